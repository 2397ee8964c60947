#include "platform/win/WinFileLock.h"

#include "platform/win/WinError.h"

#include <sys/file.h>

#include <cerrno>

namespace {
bool Flock(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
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
