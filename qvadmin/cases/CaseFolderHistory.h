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
bool WriteCaseImportPath(const std::string& text);
