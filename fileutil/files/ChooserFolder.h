#pragma once
// Where a file chooser or a folder field starts. Windows programs start them at "C:\" or in the
// working folder, which here is the build or the home folder: a chooser starts at the folder it
// is given when that folder is there, else at the last folder a chooser of this run used, else in
// the user's documents folder (the home folder when there is none).
#include <string>

namespace ChooserFolder {

// The folder to show for a start path (a folder, or a file whose folder is meant). A Windows
// drive root ("C:\", "C:") or a relative path counts as none.
std::string StartFolder(const std::string& startPath);
// Where a chooser starts when nothing else says: the documents folder, else the home folder.
std::string DefaultFolder();

// The file name part of a start path that names a file (empty for a folder).
std::string StartName(const std::string& startPath);

// Notes the folder of a chosen file (or the chosen folder) as the last one used.
void Remember(const std::string& chosenPath);

// The last folder used, or empty; Forget clears it (tests).
std::string LastFolder();
void Forget();

} // namespace ChooserFolder
