#pragma once
// The folders an administrator chose for imported cases, remembered per user: the values
// "CaseDestPath<index>" of HKEY_CURRENT_USER "Software\Quorvane\Talmer Admin\Settings".
#include <string>

// The remembered folder with that index; the default when there is none.
std::string ReadCaseDestPath(const char* defaultText, int index);
void WriteCaseDestPath(const std::string& text, int index);
