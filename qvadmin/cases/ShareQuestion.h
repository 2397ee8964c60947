#pragma once
// The question the case commands ask before they put cases in a folder that other computers may
// not reach.
#include <string>

// Asks the question of string 59142 (warning icon, Yes and No, No the default) before cases go
// to a folder on no network share (CCaseManagement::IsNetworkFolder), and answers the button:
// Yes without asking for a network folder or for a folder the person has accepted before in this
// run, else the button pressed (-1 with nobody to ask). A Yes is kept for the folder, so that
// creating, copying, moving and importing case after case into one folder asks once; a No is
// not, as it sends the person back to choose again.
int AskAboutFolderOffShare(const std::string& folder);
// Forgets the folders accepted so far, as a new run starts without them.
void ForgetFoldersAcceptedOffShare();
