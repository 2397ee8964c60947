#pragma once
// The folder that receives the imported case projects, as the import's options page and the
// upgrade options dialog check it: made with its missing parents when absent (the question
// about a folder that not every user reaches is AskAboutFolderOffShare's).
#include <string>

namespace UpgradeTargetFolder {

// Makes the folder with every missing parent: 0 made, 183 (ERROR_ALREADY_EXISTS) already a
// folder, 80 (ERROR_FILE_EXISTS) a file of that name is in the way, 3 (ERROR_PATH_NOT_FOUND)
// a Windows-form path without a mapping, else the Windows code of the failure.
unsigned CreateFolder(const std::string& folder);
// Whether the creation's result lets the import go on.
inline bool IsAccepted(unsigned result)
{
    return result == 0 || result == 80 || result == 183;
}
// With the separator of its form appended when it ends in none.
std::string WithFinalSeparator(const std::string& folder);

} // namespace UpgradeTargetFolder
