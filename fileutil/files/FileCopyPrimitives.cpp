/*
 * Does the single-file work of the folder walks: each function maps its path through Os and then
 * makes the POSIX calls. Copying, deleting and making a folder report failure as false with a
 * Windows error code as the last error, which callers such as FolderOp turn into text.
 */
#include "fileutil/files/FileCopyPrimitives.h"

#include "platform/win/ContentFileMode.h"
#include "platform/win/WinError.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
bool Os(const std::string& path, std::string& os)
{
    if (!XOSPath(path, os) || os.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}
} // namespace

// The first separator found decides, so "C:/a\b" gives a slash; a bare "C:" gives a backslash and
// a plain name a slash.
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
    WinFd in(open(src.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!in.Valid() || fstat(in.Get(), &st) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    // A content file's mode, never the source's; a read-only source gives a read-only copy
    // (made so: the new file's descriptor writes all the same).
    const mode_t mode = (st.st_mode & S_IWUSR) ? kContentFileMode : kContentFileMode & 0444;
    // O_EXCL makes the existence test and the creation one step, so a file that appears at the
    // last moment is not overwritten.
    WinFd out(open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!out.Valid()) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno));
        return false;
    }
    const bool ok = CopyAll(in.Get(), out.Get());
    if (ok) {
        // Set after the data, since each write moves the last-write time. The result is not
        // checked: a copy whose times cannot be set still counts.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out.Get(), times);
    }
    // The close is checked because some file systems report a failed write only then.
    if (!ok || !out.Close()) {
        // The code is taken before unlink, which can change errno.
        const DWORD err = ok ? GetLastError() : Win32ErrorFromErrno(errno);
        unlink(dst.c_str());
        SetLastError(err);
        return false;
    }
    return true;
}

bool SetNormalAndDelete(const std::string& path)
{
    std::string os;
    if (!Os(path, os))
        return false;
    struct stat st {};
    // A file that stat cannot read still goes on to unlink, whose error is the one reported.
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

// Makes one level only; a folder that is already there counts as a failure.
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
    // The mask tells whether the file system filled in the birth time; without the test a missing
    // one would read as 0, the year 1970.
    seconds = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    return true;
}
