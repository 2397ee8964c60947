/*
 * Opens first and then judges the open descriptor with fstat, so the file checked is the file
 * handed out even when the name is changed meanwhile. Kind, owner, link count and size are tested
 * in that order, and the first failure gives the answer. The descriptor stays in a local holder
 * until the end moves it to the caller.
 */
#include "platform/win/OwnFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "no regular file";
}

} // namespace

EOwnFile OpenOwnFile(const std::string& path, int flags, uint64_t maxBytes, WinFd& fd, std::string& why)
{
    // Cleared first, so a failed call leaves no earlier descriptor or reason with the caller.
    fd.Reset();
    why.clear();
    if (flags & O_CREAT) {
        why = "it would be made";
        return EOwnFile::eFailed;
    }
    WinFd opened(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!opened) {
        // Saved because lstat below may change errno. ENOTDIR means that a parent in the path is
        // no folder, so nothing can stand at the name.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return EOwnFile::eAbsent;
        struct stat named {};
        // O_NOFOLLOW answers ELOOP at a link; a folder opened for writing answers EISDIR.
        if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            why = std::string("it is ") + KindOf(named.st_mode);
            return EOwnFile::eNotOwn;
        }
        why = std::strerror(error);
        return EOwnFile::eFailed;
    }
    struct stat status {};
    if (::fstat(opened.Get(), &status) != 0) {
        why = std::strerror(errno);
        return EOwnFile::eFailed;
    }
    if (!S_ISREG(status.st_mode)) {
        why = std::string("it is ") + KindOf(status.st_mode);
        return EOwnFile::eNotOwn;
    }
    if (status.st_uid != ::geteuid()) {
        why = "it is another user's";
        return EOwnFile::eNotOwn;
    }
    // This also turns away a file with no links, one deleted since the open.
    if (status.st_nlink != 1) {
        why = "it has " + std::to_string(status.st_nlink) + " links";
        return EOwnFile::eNotOwn;
    }
    // A file of exactly maxBytes passes.
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        why = "it holds " + std::to_string(status.st_size) + " bytes, more than " + std::to_string(maxBytes);
        return EOwnFile::eTooLarge;
    }
    // O_NONBLOCK was needed for the open alone; the other status flags, such as O_APPEND, are
    // kept.
    const int fileFlags = ::fcntl(opened.Get(), F_GETFL);
    if (fileFlags >= 0)
        ::fcntl(opened.Get(), F_SETFL, fileFlags & ~O_NONBLOCK);
    fd = std::move(opened);
    return EOwnFile::eOpened;
}
