/*
 * Makes, opens and copies content files so that a new one gets its mode in the call that makes it.
 * Open is the one place that passes the mode; OpenStream, MakeUnique and Copy make their files
 * through it. Copy writes into a fresh file and, with replace, renames that over the target as its
 * last step.
 */
#include "platform/win/ContentFileMode.h"

#include "platform/win/WinHandle.h"
#include "platform/win/WinRandom.h"
#include "platform/win/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

} // namespace

bool SetServerFileMode(int fd)
{
    return fd >= 0 && ::fchmod(fd, kServerFileMode) == 0;
}

namespace ContentFile {

int Open(const std::string& path, int flags)
{
    // The mode argument counts only when this call makes the file.
    return ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, kContentFileMode);
}

FILE* OpenStream(const std::string& path, const char* mode)
{
    const std::string text = mode ? mode : "";
    const bool plus = text.find('+') != std::string::npos;
    int flags = plus ? O_RDWR : O_WRONLY;
    switch (text.empty() ? '\0' : text[0]) {
    // Reading never makes a file, so fopen does it directly; the "e" asks for the close-on-exec
    // flag that Open adds on the other ways.
    case 'r': return std::fopen(path.c_str(), plus ? "r+be" : "rbe");
    case 'w': flags |= O_TRUNC; break;
    case 'a': flags |= O_APPEND; break;
    default: errno = EINVAL; return nullptr;
    }
    if (text.find('x') != std::string::npos)
        flags |= O_EXCL;
    const int fd = Open(path, flags);
    if (fd < 0)
        return nullptr;
    // The stream mode must agree with the descriptor's access: "w+x" opens with O_RDWR, O_TRUNC
    // and O_EXCL and becomes "w+b" here. fdopen itself does not truncate.
    FILE* file = ::fdopen(fd, text[0] == 'a' ? (plus ? "a+b" : "ab") : (plus ? "w+b" : "wb"));
    if (!file) {
        // close may overwrite errno, and the caller needs the error of fdopen.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

int MakeUnique(std::string& pathTemplate)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t size = pathTemplate.size();
    // The size is tested first, since size - 6 would wrap on a shorter template.
    if (size < 6 || pathTemplate.compare(size - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (!RandomBytes(random, sizeof random)) {
            errno = EIO;
            return -1;
        }
        for (size_t i = 0; i < 6; ++i)
            pathTemplate[size - 6 + i] = kLetters[random[i] % (sizeof kLetters - 1)];
        const int fd = Open(pathTemplate, O_RDWR | O_EXCL | O_NOFOLLOW);
        // O_EXCL claims the name in one step. Only a taken name is worth new letters; another
        // error would come back on each attempt.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool Copy(const std::string& from, const std::string& to, bool replace, std::error_code& ec)
{
    ec.clear();
    // Opened without waiting, and only a regular file is copied: a FIFO would hold the copy.
    WinFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!in.Valid() || ::fstat(in.Get(), &st) != 0) {
        ec = LastError();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    std::string target = to;
    // Beside the target means on the same file system, which rename needs.
    if (replace)
        target = to + ".~copy-XXXXXX";
    WinFd out(replace ? MakeUnique(target) : Open(target, O_WRONLY | O_EXCL | O_NOFOLLOW));
    if (!out.Valid()) {
        ec = LastError();
        return false;
    }
    bool ok = CopyAll(in.Get(), out.Get());
    if (!ok)
        ec = LastError();
    // Closed before the rename, because close can still report a failed write. Release keeps the
    // holder from closing the descriptor again.
    if (ok && ::close(out.Release()) != 0) {
        ec = LastError();
        ok = false;
    }
    if (ok && replace && ::rename(target.c_str(), to.c_str()) != 0) {
        ec = LastError();
        ok = false;
    }
    // Reached only after this call made the file at target, so no older file is removed.
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

} // namespace ContentFile
