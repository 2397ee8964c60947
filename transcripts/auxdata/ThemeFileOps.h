#pragma once
// The few file operations the transcript auxiliary data and the theme objects need, on paths
// as the system holds them (mapped to the operating system's form first).
#include <string>

namespace txfiles {

bool Exists(const std::string& path);
// The whole file; false when it cannot be opened or reads short.
bool ReadWhole(const std::string& path, std::string& out);
// Replaces the file's content; false when it cannot be opened or written.
bool WriteWhole(const std::string& path, const std::string& data);
// Copies source over destination.
bool CopyReplace(const std::string& source, const std::string& destination);
bool Remove(const std::string& path);
// Makes the folder that holds path (one level); true when it is made or was there.
bool MakeParentFolder(const std::string& path);
// Makes the folder and every missing folder above it.
bool MakeFolders(const std::string& path);
// The part after the last '/' or '\'.
std::string NamePart(const std::string& path);
// Replaces the extension (the part from the last '.' of the name) with extension.
std::string WithExtension(const std::string& path, const char* extension);
// path is inside folder (after both are made absolute and normal; no "..").
bool IsInside(const std::string& path, const std::string& folder);

} // namespace txfiles
