/*
 * Decides whether a selection may be added as one content item. ValidatePaths rebuilds the
 * file-name box text from full paths and hands it to ValidateFileList, which splits it with
 * SplitNames and tests name by name. The first failing name ends the check and is named in the
 * error; only an accepted text is remembered.
 */
#include "wizard/pages/CNewContentFileSelectDialogLogic.h"

#include "wizard/controls/ContentFileKinds.h"
#include "wizard/controls/ImageFileKinds.h"
#include "wizard/sheet/WizardStrings.h"

#include "platform/devkitcx/CCXLogger.h"

// Text without a quote is one name, blanks included; with quotes, "a.tif" "b.tif" gives a.tif and
// b.tif. Anything outside the quotes is dropped, as is a last name whose closing quote is absent.
std::vector<std::string> CNewContentFileSelectDialogLogic::SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    if (text.find('"') == std::string::npos) {
        if (!text.empty())
            names.push_back(text);
        return names;
    }
    size_t at = 0;
    while ((at = text.find('"', at)) != std::string::npos) {
        const size_t end = text.find('"', at + 1);
        if (end == std::string::npos)
            break;
        names.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

// An empty text has no names to fail, so it is accepted. On refusal the remembered text stays as
// it was.
bool CNewContentFileSelectDialogLogic::ValidateFileList(const std::string& folder, const std::string& text,
                                                        std::string& error)
{
    error.clear();
    CXLogPPDebugF("Path=%s, Name=%s\n", folder.c_str(), text.c_str());
    const std::vector<std::string> names = SplitNames(text);
    const std::string refused = WizardStrings::Load(WizardStrings::kRefusedExtensions);
    std::string culprit;
    for (const std::string& name : names) {
        const std::string extension = ContentFiles::GetFileExtension(name);
        // The bar is part of the search so that an extension which merely begins a listed one does
        // not match: ".do|" is not found in ".doc|".
        if (!extension.empty() && refused.find(extension + "|") != std::string::npos) {
            error = "The document import wizard does not import " + extension + " files.";
        } else if (GetImageFileKind(name) != IMAGE_UNKNOWN) {
            // The count is tested first, so a single image passes at once and IsMpTIF is asked
            // only about a TIFF chosen along with other files.
            if (names.size() >= 2 && IsPdfFile(name))
                error = "If a selected file is a PDF file it must be the only file selected.";
            else if (names.size() >= 2 && IsTiffFile(name) && ContentFiles::IsMpTIF(folder + "/" + name))
                error = "If a selected file is a multipage TIF file it must be the only file selected.";
        } else if (names.size() >= 2) {
            error = "If a selected file is not an image it must be the only file selected.";
        }
        if (!error.empty()) {
            culprit = name;
            break;
        }
    }
    if (!error.empty()) {
        error += "\nDetected while analyzing file " + culprit;
        CXLogPPDebug(error.c_str());
        return false;
    }
    m_strLastAccepted = text;
    return true;
}

// The folder is taken from the first path. For /d/a.tif and /d/b.tif it is /d, and the text
// becomes both names in quotes with a blank between; a single name stays unquoted, as SplitNames
// expects.
bool CNewContentFileSelectDialogLogic::ValidatePaths(const std::vector<std::string>& paths, std::string& error)
{
    if (paths.empty())
        return ValidateFileList(std::string(), std::string(), error);
    const std::string& first = paths.front();
    const size_t slash = first.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash);
    std::string text;
    for (const std::string& path : paths) {
        const size_t s = path.find_last_of('/');
        const std::string name = s == std::string::npos ? path : path.substr(s + 1);
        text += (paths.size() == 1 ? name : "\"" + name + "\" ");
    }
    if (paths.size() > 1)
        text.pop_back();
    return ValidateFileList(folder, text, error);
}
