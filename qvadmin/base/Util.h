#pragma once
// Paths beside the program and in the user's own data folder, and the next free variant of a name.
#include <cstddef>
#include <string>

namespace Util {

// The folder below an installation's share/ that holds the programs' data files.
constexpr const char* kDataFolderName = "tavrel-admin";

// The data file fileName and extension (a dot put in front when missing) of the program: in the
// program's folder (the build puts the files beside its programs), else in the installation's
// <program folder>/../share/tavrel-admin/ when it is there, else the program's folder's path;
// false, leaving `path` alone, when either is empty or the program's folder is not known.
bool GetProgramFolderPath(std::string& path, const std::string& fileName, const std::string& extension);
// The user's application-data folder, ending in a separator.
std::string GetAppDataFolder();
// The user's documents folder, where file fields and choosers start when no path was kept
// (on Windows they started at "C:\\", which is no folder here).
std::string GetDocumentsFolder();
// A kept path, or the documents folder when none was kept or it is a Windows drive root.
std::string StartPath(const std::string& kept);
// fileName.extension in the program's folder under the application-data folder, which is made
// (with its parents) when missing; the path is returned even when it cannot be made.
std::string GetUserPath(const std::string& fileName, const std::string& extension);
// "Case" → "Case_1", "Case_9" → "Case_10", "Case5" → "Case5_6", "123" → "123_124".
std::string MakeNextUniqueName(const std::string& name);
// How many names a search for a free one through MakeNextUniqueName tries before it gives up.
constexpr int kUniqueNameTries = 1000;

} // namespace Util
