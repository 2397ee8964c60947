/*
 * Wraps flock so that its failures become last-error values, and checks that a locked descriptor
 * still matches its path.
 */
#include "platform/win/WinFileLock.h"

#include "platform/win/WinError.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace {
bool Flock(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        // A signal can interrupt a blocking wait; the request is simply made again.
        if (errno == EINTR)
            continue;
        SetLastError(errno == EWOULDBLOCK ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}
} // namespace

bool LockFileFd(int fd, FileLockKind kind, FileLockWait wait)
{
    const int operation = (kind == FileLockKind::Exclusive ? LOCK_EX : LOCK_SH) | (wait == FileLockWait::Try ? LOCK_NB : 0);
    return Flock(fd, operation);
}

bool UnlockFileFd(int fd) { return Flock(fd, LOCK_UN); }

bool FileStillNamed(int fd, const std::string& path)
{
    struct stat open {};
    struct stat named {};
    // Device and inode together identify a file; a link at the path has its own inode and so does
    // not match.
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
