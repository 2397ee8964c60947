/*
 * Answers what stands at a path by one stat call each time, keeping no state but the last error
 * that GetFileAttributes sets.
 */
#include "platform/win/WinFileAttributes.h"

#include "platform/win/WinError.h"

#include <cerrno>
#include <sys/stat.h>

DWORD GetFileAttributes(const char* path)
{
    struct stat info {};
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (::stat(path, &info) != 0) {
        // Failures other than a missing name or a non-folder on the way, a link loop for instance,
        // count as denied access.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

bool IsRegularFile(const char* path)
{
    struct stat info {};
    return path && *path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}
