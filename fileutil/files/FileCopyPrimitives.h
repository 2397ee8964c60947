#pragma once
// The file steps the folder copies share, on paths as the system holds them (mapped to the
// operating system's form through XOSPath).
#include <cstdint>
#include <string>

// The separator a folder path uses: a backslash for Windows forms, else a slash.
char FolderSeparator(const std::string& path);
// Copies a file to a destination that must not exist yet, keeping the source's last-write time
// as the system's file copy does; false (last error set) on any failure, leaving no partial
// destination behind.
bool CopyFileNoReplace(const std::string& source, const std::string& destination);
// Clears the read-only attribute and deletes the file.
bool SetNormalAndDelete(const std::string& path);
bool PathExists(const std::string& path);
bool MakeFolder(const std::string& path);
// When the file came into being: its birth time where the file system keeps one, else the
// time of its last status change.
bool FileCreationTime(const std::string& path, int64_t& seconds);
