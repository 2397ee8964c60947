#include "fileutil/FileCopyPrimitives.h"

#include "fileutil/XOSPath.h"
#include "platform/win/WinError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {
bool Os(const std::string& path, std::string& os)
{
    if (!XOSPath(path, os) || os.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};
} // namespace

char FolderSeparator(const std::string& path)
{
    const size_t pos = path.find_first_of("/\\");
    if (pos != std::string::npos)
        return path[pos];
    return (path.size() >= 2 && path[1] == ':') ? '\\' : '/';
}

bool CopyFileNoReplace(const std::string& source, const std::string& destination)
{
    std::string src, dst;
    if (!Os(source, src) || !Os(destination, dst))
        return false;
    Fd in{open(src.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (in.fd < 0 || fstat(in.fd, &st) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    Fd out{open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777)};
    if (out.fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno));
        return false;
    }
    std::vector<char> buffer(65536);
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in.fd, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n && ok;) {
            const ssize_t w = write(out.fd, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                ok = false;
            else
                done += w;
        }
        if (!ok)
            break;
    }
    if (ok) {
        const timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out.fd, times);
    }
    if (!ok || close(out.fd) != 0) {
        const int err = errno;
        out.fd = -1;
        unlink(dst.c_str());
        SetLastError(Win32ErrorFromErrno(err));
        return false;
    }
    out.fd = -1;
    return true;
}

bool SetNormalAndDelete(const std::string& path)
{
    std::string os;
    if (!Os(path, os))
        return false;
    struct stat st {};
    if (stat(os.c_str(), &st) == 0)
        chmod(os.c_str(), (st.st_mode & 07777) | S_IWUSR);
    if (unlink(os.c_str()) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool PathExists(const std::string& path)
{
    std::string os;
    return Os(path, os) && access(os.c_str(), F_OK) == 0;
}

bool MakeFolder(const std::string& path)
{
    std::string os;
    if (!Os(path, os))
        return false;
    if (mkdir(os.c_str(), 0777) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool FileCreationTime(const std::string& path, int64_t& seconds)
{
    std::string os;
    if (!Os(path, os))
        return false;
    struct statx sx {};
    if (statx(AT_FDCWD, os.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) != 0)
        return false;
    seconds = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    return true;
}
