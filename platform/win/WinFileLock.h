#pragma once
// Whole-file locks on an open descriptor, standing in for the share modes of Windows: shared
// locks admit each other, an exclusive lock admits nobody. A lock belongs to the open file and
// ends with it, or with UnlockFileFd. Other processes and other opens of the same file in this
// process see it; the same open taking a lock again converts it.
// Failures answer false and set the thread's last error: ERROR_SHARING_VIOLATION when another
// holder's lock is in the way of a try, the system's error otherwise.

#include <string>

enum class FileLockKind { Shared, Exclusive };
enum class FileLockWait { Block, Try };

bool LockFileFd(int fd, FileLockKind kind, FileLockWait wait);
bool UnlockFileFd(int fd);

// Whether the open file is still the one at the path (never followed through a link): a file
// locked by name may have been removed by its last holder, and a new one may stand there since.
bool FileStillNamed(int fd, const std::string& path);

// Holds a lock on a descriptor it does not own, for its own lifetime.
class FileLockScope {
public:
    FileLockScope(int fd, FileLockKind kind, FileLockWait wait)
        : m_fd(LockFileFd(fd, kind, wait) ? fd : -1)
    {
    }
    ~FileLockScope()
    {
        if (m_fd >= 0)
            UnlockFileFd(m_fd);
    }
    FileLockScope(const FileLockScope&) = delete;
    FileLockScope& operator=(const FileLockScope&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};
