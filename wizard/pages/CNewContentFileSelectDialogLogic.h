#pragma once
// The rules of the Add dialog of the plain first page: one content item per selection. A
// refused extension (string 4010) is never taken; a PDF, a multi-page TIFF or a non-image file
// must be the only file selected. The window applies them to the selection the chooser returns
// and opens it again with the reason (GTK's chooser has no live hook for them).
#include <string>
#include <vector>

class CNewContentFileSelectDialogLogic {
public:
    // folder: the chooser's folder; names: the file-name box's text (names in double quotes, or
    // one name without). False with the reason ("...\nDetected while analyzing file <name>").
    bool ValidateFileList(const std::string& folder, const std::string& names, std::string& error);
    // The same for full paths (one folder each).
    bool ValidatePaths(const std::vector<std::string>& paths, std::string& error);
    const std::string& LastAccepted() const { return m_strLastAccepted; }
    // A folder change empties the remembered text.
    void OnFolderChange() { m_strLastAccepted.clear(); }

    // The names of a file-name box text.
    static std::vector<std::string> SplitNames(const std::string& text);

private:
    std::string m_strLastAccepted;
};
