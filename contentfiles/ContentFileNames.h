#pragma once
// The file-name pieces the content file creators work with. Locators written on Windows use "\":
// "\" and "/" are read alike here.
#include <string>

namespace ContentFileNames {
// The name after the last separator.
std::string FileName(const std::string& path);
// The extension with its dot (".jpg"), empty without one.
std::string Extension(const std::string& path);
// The file name without its extension.
std::string BaseName(const std::string& path);
// The GUID form 8-4-4-4-12 hexadecimal digits, in braces or not: the only text that names a file.
bool IsGuidText(const std::string& text);
} // namespace ContentFileNames
