#pragma once
// The one road from a path as the system holds it to a path the operating system is given.
// POSIX paths pass unchanged; relative paths have their backslashes turned into slashes; drive
// letters and network shares (C:\..., \\server\share\...) go through the installed path mapper
// and are refused when no mapping covers them.
#include <functional>
#include <string>

// Maps a Windows-form path to a POSIX path; false when the path is not covered.
using XPathMapper = std::function<bool(const std::string& windowsPath, std::string& posixPath)>;

// Installs the process-wide mapper (null removes it).
void XSetPathMapper(XPathMapper mapper);

// The operating system's form of a path; false (and osPath empty) when it has none.
bool XOSPath(const std::string& path, std::string& osPath);
