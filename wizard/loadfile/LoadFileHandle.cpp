/*
 * Wraps one POSIX file descriptor, where -1 means closed. Open and Opens both go through
 * OpenRegular, so they accept the same paths; Read and Rewind fail when no file is open.
 */
#include "wizard/loadfile/LoadFileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int CauseOf(int error)
{
    switch (error) {
    case ENOENT:
        return LoadFileHandle::causeFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return LoadFileHandle::causeBadPath;
    case EMFILE:
    case ENFILE:
        return LoadFileHandle::causeTooManyOpenFiles;
    case EACCES:
    case EPERM:
        return LoadFileHandle::causeAccessDenied;
    default:
        return LoadFileHandle::causeGeneric;
    }
}

} // namespace

bool LoadFileHandle::OpenRegular(const std::string& path, int& cause)
{
    Close();
    cause = causeNone;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before its type could be
    // checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        cause = CauseOf(errno);
        return false;
    }
    m_fd = fd;
    struct stat info {};
    // The open descriptor is examined, not the path, so the answer concerns the very file that
    // will be read. Directories also open read-only and are refused here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        cause = causeAccessDenied;
        return false;
    }
    return true;
}

bool LoadFileHandle::Open(const std::string& path, int& cause)
{
    if (!OpenRegular(path, cause))
        return false;
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

bool LoadFileHandle::Opens(const std::string& path)
{
    LoadFileHandle file;
    int cause = 0;
    return file.OpenRegular(path, cause);
}

void LoadFileHandle::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

ssize_t LoadFileHandle::Read(char* buffer, size_t size)
{
    if (m_fd < 0)
        return -1;
    // A signal can interrupt a read before any data arrives; that is retried, not reported as an
    // error.
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool LoadFileHandle::Rewind()
{
    return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) == 0;
}
