#pragma once
// The folder histories of the case dialogs, the import choice dialogs, the import wizard and
// the repository import, remembered per user: the values "CaseDestPath<index>" (the chosen
// destination as number 0) and "CaseImportPath" of HKEY_CURRENT_USER
// "Software\Quorvane\Talmer Admin\Settings". The callers decide how many numbered values they
// keep and in which order; a missing value gives the default.
#include <string>

std::string ReadCaseDestPath(const char* defaultText, int index);
bool WriteCaseDestPath(const std::string& text, int index);
// Default: the documents folder (or the last folder a chooser used).
std::string ReadCaseImportPath();

// Where imported cases go while no destination was chosen yet: the configured cases folder
// (CCaseDlgLogic::ConfiguredCasesFolder), else "Vorbex Tavrel/Cases/" below the documents
// folder (the home folder when there is none), as the log has "Vorbex Tavrel/Log/" there;
// never the documents folder itself, among the person's own files.
std::string DefaultCaseFolder();
// Makes the folder with its missing parents when it is DefaultCaseFolder() (however written)
// and missing, so that the proposal works as it stands; any other folder is left as it is.
void MakeDefaultCaseFolder(const std::string& folder);
bool WriteCaseImportPath(const std::string& text);
