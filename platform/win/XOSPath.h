#pragma once
// The one road from a path as the system holds it to a path the operating system is given:
// POSIX paths pass unchanged, relative paths have their backslashes turned into slashes, and
// drive letters and network shares go through the process's path map; a Windows form that the
// map does not cover is refused.
#include <string>

// The operating system's form of a path; false (and osPath empty) when it has none.
bool XOSPath(const std::string& path, std::string& osPath);
