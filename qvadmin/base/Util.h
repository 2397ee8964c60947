#pragma once
// Paths beside the program and in the user's own data folder, and the next free variant of a name.
#include <cstddef>
#include <string>

namespace Util {

// The program's folder joined with fileName and extension (a dot put in front when missing);
// false, leaving `path` alone, when either is empty or the program's folder is not known.
bool GetProgramFolderPath(std::string& path, const std::string& fileName, const std::string& extension);
// The user's application-data folder, ending in a separator.
std::string GetAppDataFolder();
// fileName.extension in the program's folder under the application-data folder, which is made
// (with its parents) when missing; the path is returned even when it cannot be made.
std::string GetUserPath(const std::string& fileName, const std::string& extension);
// "Case" → "Case_1", "Case_9" → "Case_10", "Case5" → "Case5_6", "123" → "123_124".
std::string MakeNextUniqueName(const std::string& name);
// The first `characters` characters of UTF-8 text: the cut never splits a character's bytes
// (a byte that starts no well-formed character counts as one character of its own).
std::string CutToCharacters(const std::string& text, size_t characters);

} // namespace Util
