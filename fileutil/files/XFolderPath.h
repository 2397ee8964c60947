#pragma once
// Folders as the file layer finds and makes them: the folder a path names, whether it exists,
// the levels of its path and their creation. The folder object (XDirectory) and the file
// system's copy, which makes a missing target folder, share them.
#include "fileutil/files/XFile.h"

#include <string>
#include <vector>

// The folder a path names: the path without trailing separators (a lone separator stays).
std::string XFolderName(const char* path);
// The separator a path is written with: its first one, else a backslash after a drive, else a
// slash.
char XPathSeparator(const std::string& path);
// Whether the folder exists; a root, or the root of a share, always does. The status found goes
// to status when given.
bool XIsExistingFolder(const std::string& folder, XFileStatus* status = nullptr);
// Each level of a folder path from its first component down: an absolute path from its root, a
// relative one from its first component.
std::vector<std::string> XFolderLevels(const std::string& path);
// Makes the folder, and first every missing level above it when withParents. A failure is raised
// through the thread's error handler with the folder that could not be made, and answered with
// false.
bool XCreateFolder(const std::string& folder, bool withParents);
