#pragma once
// What lies at a path, as GetFileAttributes tells it: nothing (INVALID_FILE_ATTRIBUTES), a folder
// (FILE_ATTRIBUTE_DIRECTORY) or a file (FILE_ATTRIBUTE_NORMAL). The path is a POSIX path;
// Windows forms from stored data are mapped with XOSPath first. Links are followed.
#include "platform/win/WinTypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10u;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80u;

// INVALID_FILE_ATTRIBUTES (with the error of the look-up) for nothing there or an empty path;
// anything that is neither a folder nor a regular file (a device, a socket) counts as a file.
DWORD GetFileAttributes(const char* path);

// Whether the path names a regular file (no folder, device or socket).
bool IsRegularFile(const char* path);
