#pragma once
// Whether a folder lies on a network share, as the case commands ask before they put a case
// where other computers may not reach it (the Move command, the network test of case
// management, the import choices), and the question they ask about a folder that does not.
#include <string>

// The operating system's form of a folder, without a trailing separator; empty when it has none.
std::string OsFolder(const std::string& folder);

// A "\\server\share" form, or a folder at or below the folder a share of the path map is
// mapped to.
bool IsFolderOnShare(const std::string& folder);

// Asks the question of string 59142 (warning icon, Yes and No, No the default) before cases go
// to a folder on no network share (CCaseManagement::IsNetworkFolder), and answers the button:
// Yes without asking for a network folder or for a folder the person has accepted before in this
// run, else the button pressed (-1 with nobody to ask). A Yes is kept for the folder, so that
// creating, copying, moving and importing case after case into one folder asks once; a No is
// not, as it sends the person back to choose again.
int AskAboutFolderOffShare(const std::string& folder);
// Forgets the folders accepted so far, as a new run starts without them.
void ForgetFoldersAcceptedOffShare();
