/*
 * Turns the filter picked in the chooser into a format name: below index 2 the file's extension
 * decides, from 2 up the filter's own description, cut at the separator.
 */
#include "wizard/pages/CLoadFileSelectDialogLogic.h"

#include "wizard/controls/CFileOpenDialogLogic.h"
#include "wizard/controls/ContentFileKinds.h"

#include "platform/devkitcx/CCXLogger.h"

std::string CLoadFileSelectDialogLogic::GetCustomFilterDescription(const std::string& separator, int filterIndex,
                                                                   const std::string& path) const
{
    CXLogPPDebug("CLoadFileSelectDialog::GetCustomFilterDescription(const CString& strSeperator)");
    if (filterIndex < 2) {
        const std::string extension = ContentFiles::GetFileExtension(path);
        if (extension == ".csv")
            return "Comma Separated Values";
        if (extension == ".dat")
            return "Concordance";
        return std::string();
    }
    std::string description = CFileOpenDialogLogic::FilterDescription(m_strFilter, filterIndex);
    // Tested before the cut, because a blank as separator would shorten "Comma Separated Values"
    // to "Comma".
    for (const char* known : {"Comma Separated Values", "Summation ASCII"})
        if (description.rfind(known, 0) == 0)
            return known;
    // An empty separator would be found at position 0 and erase the whole description, so it
    // counts as not found.
    const size_t at = separator.empty() ? std::string::npos : description.find(separator);
    if (at != std::string::npos)
        description.erase(at);
    return description;
}
