#pragma once
// The file-name pieces the content file creators work with. Locators written on Windows use "\":
// "\" and "/" are read alike here.
#include <string>

namespace ContentFileNames {
// The name after the last separator.
std::string FileName(const std::string& path);
// The extension with its dot (".jpg"), empty without one.
std::string Extension(const std::string& path);
// Whether the path names a PEX file (".pex" in any letter case): the PEX road's files.
bool IsPexName(const std::string& path);
// The file name without its extension.
std::string BaseName(const std::string& path);
// The GUID form 8-4-4-4-12 hexadecimal digits, in braces or not: the only text that names a file.
bool IsGuidText(const std::string& text);
// Where the whole path component (exact case) begins with the separator before it: "a\\X\\b"
// has "X" at 1. npos when no component between two separators is the name.
size_t FindFolderComponent(const std::string& path, const std::string& name);
// The existing file whose path matches the path with the case of its components ignored,
// the path itself when it exists; empty when none does.
std::string FindIgnoringCase(const std::string& path);
} // namespace ContentFileNames
