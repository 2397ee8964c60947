/*
 * Gives a POSIX descriptor the manner of a Windows file object. Open translates the name to a
 * system path, refuses whatever is not a regular file, takes an advisory lock for the share mode
 * and only then keeps the descriptor in m_handle. Reading, writing and seeking share that
 * descriptor's single position until Close gives it up. RaiseLastErrno turns errno into a Windows
 * error, which RaiseLastError keeps for GetLastErrorCode and turns back into a run-time number
 * that picks the code to raise.
 */
#include "fileutil/files/XFile.h"

#include "fileutil/files/XErrHandler.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WinError.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read-only reflects the owner's write bit, not whether this process may write. Names with a
// leading dot count as hidden: .profile does, while "." and ".." do not.
uint8_t AttributesOf(const struct stat& st, const std::string& path)
{
    uint8_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= XFILE_ATTR_DIRECTORY;
    else
        attributes |= XFILE_ATTR_ARCHIVE;
    if (!(st.st_mode & S_IWUSR))
        attributes |= XFILE_ATTR_READONLY;
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.size() > 1 && base[0] == '.' && base != "..")
        attributes |= XFILE_ATTR_HIDDEN;
    return attributes;
}

// Windows share modes over advisory locks: exclusive takes the file alone, deny-write shares it
// with readers that deny writing too.
bool ShareModeLocks(unsigned flags, FileLockKind& kind)
{
    // The mask cuts the share bits out of the open flags. Other share modes, such as
    // shareDenyNone, take no lock.
    switch (flags & 0x70) {
    case XFile::shareExclusive: kind = FileLockKind::Exclusive; return true;
    case XFile::shareDenyWrite: kind = FileLockKind::Shared; return true;
    default: return false;
    }
}

} // namespace

// A virtual call in a destructor does not reach a derived class, so this runs XFile's own Close.
XFile::~XFile()
{
    Close();
}

void XFile::RaiseLastErrno(int err)
{
    RaiseLastError(Win32ErrorFromErrno(err));
}

// SetLastError has to come first, because XSetErrnoFromWin32 reads the thread's last error.
// ERROR_PATH_NOT_FOUND, which is 3, becomes 20 and is raised as XERR_FILEBADPATH.
void XFile::RaiseLastError(uint32_t code)
{
    m_lastError = code;
    SetLastError(m_lastError);
    RaiseErrno(XSetErrnoFromWin32(), m_name.c_str());
}

bool XFile::Open(const char* path, unsigned flags)
{
    // The old file is closed and the new name stored before anything can fail, since the errors
    // below are raised with m_name.
    Close();
    m_name = path ? path : "";
    std::string osPath;
    if (!XOSPath(m_name, osPath) || osPath.empty()) {
        RaiseLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Opened without waiting: a FIFO would otherwise hold the open until a writer (or reader)
    // came, for good. Anything but a regular file is refused once it is open; what is kept
    // reads and writes as a blocking file again.
    if (flags & modeCreate) {
        // O_TRUNC is left out on purpose of order: the file is emptied further down, once it is
        // known to be regular and the lock was granted.
        WinFd fd(ContentFile::Open(osPath, O_WRONLY | O_NONBLOCK));
        if (!fd.Valid()) {
            // Saved because the stat in RefuseNotRegular can overwrite errno.
            const int err = errno;
            if (!RefuseNotRegular(osPath))
                RaiseLastErrno(err);
            return false;
        }
        if (RefuseNotRegular(fd.Get()))
            return false;
        // A file another holder keeps to itself is not emptied under it.
        if (!LockFileFd(fd.Get(), FileLockKind::Shared, FileLockWait::Try)) {
            RaiseLastError(GetLastError());
            return false;
        }
        if (ftruncate(fd.Get(), 0) != 0) {
            RaiseLastErrno(errno);
            return false;
        }
    }
    // modeWrite also opens for reading and writing, so Read works on such a file.
    int access = (flags & (modeWrite | modeReadWrite)) ? O_RDWR : O_RDONLY;
    WinFd fd(::open(osPath.c_str(), access | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        RaiseLastErrno(errno);
        return false;
    }
    struct stat st {};
    // Opening a folder read-only succeeds on POSIX systems, so it has to be refused here.
    if (fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        RaiseLastErrno(EACCES);
        return false;
    }
    if (RefuseNotRegular(fd.Get()))
        return false;
    const int status = ::fcntl(fd.Get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        RaiseLastErrno(errno);
        return false;
    }
    FileLockKind kind;
    if (ShareModeLocks(flags, kind) && !LockFileFd(fd.Get(), kind, FileLockWait::Try)) {
        // GetLastErrorCode keeps the sharing violation. The raised code is XERR_FILEACCESSDENIED,
        // as XSetErrnoFromWin32 has no entry for that error.
        RaiseLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    // Set last, so a failure above leaves the object closed.
    m_handle = fd.Release();
    return true;
}

bool XFile::RefuseNotRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return false;
    m_lastError = ERROR_ACCESS_DENIED;
    SetLastError(m_lastError);
    XRaiseErrorFmt("XERR_FILEACCESSDENIED", "\"%s\" is not a regular file.", m_name.c_str());
    return true;
}

// A failed fstat answers true as well, with its own error raised, so callers stop in both cases.
bool XFile::RefuseNotRegular(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        RaiseLastErrno(errno);
        return true;
    }
    return RefuseNotRegular(st);
}

// Needed after a failed open, when there is no descriptor to test: a FIFO without a reader refuses
// a non-blocking open for writing. A missing name answers false and raises nothing.
bool XFile::RefuseNotRegular(const std::string& osPath)
{
    struct stat st {};
    return ::stat(osPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && RefuseNotRegular(st);
}

// The object now owns the descriptor and closes it in Close. Neither its kind nor its validity is
// tested here.
bool XFile::Attach(int handle, const char* path)
{
    Close();
    m_handle = handle;
    m_name = path ? path : "";
    return true;
}

// 0 means the end of the file, and fewer bytes than asked for are no error. A read interrupted by
// a signal is repeated.
int XFile::Read(void* buffer, unsigned count)
{
    if (!IsOpen()) {
        RaiseLastErrno(EBADF);
        return -1;
    }
    ssize_t n;
    do {
        n = ::read(m_handle, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        RaiseLastErrno(errno);
        return -1;
    }
    return static_cast<int>(n);
}

bool XFile::Write(const void* buffer, unsigned count)
{
    // Tested before IsOpen, so writing nothing succeeds on a closed file too.
    if (count == 0)
        return true;
    if (!IsOpen()) {
        RaiseLastErrno(EBADF);
        return false;
    }
    const char* data = static_cast<const char*>(buffer);
    size_t written = 0;
    // One write may take only part of the data: if 4 of 10 bytes were accepted, the next round
    // offers the remaining 6 from data + 4.
    while (written < count) {
        ssize_t n = ::write(m_handle, data + written, count - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            RaiseLastErrno(errno);
            return false;
        }
        // A write that takes nothing and reports no error would loop for ever; it ends here and is
        // raised as a full disk.
        if (n == 0)
            break;
        written += static_cast<size_t>(n);
    }
    if (written < count) {
        XRaiseError("XERR_FILEDISKFULL", m_name.c_str());
        return false;
    }
    return true;
}

// An origin other than begin or end counts from the current position. A closed file also raises
// XERR_FILEBADSEEK, and m_lastError is not changed.
int64_t XFile::Seek(int64_t offset, int origin)
{
    int whence = origin == begin ? SEEK_SET : origin == end ? SEEK_END : SEEK_CUR;
    off_t position = IsOpen() ? lseek(m_handle, offset, whence) : -1;
    if (position < 0) {
        XRaiseError("XERR_FILEBADSEEK", m_name.c_str());
        return -1;
    }
    return position;
}

int64_t XFile::GetPosition() const
{
    return IsOpen() ? lseek(m_handle, 0, SEEK_CUR) : -1;
}

// Measures by seeking to the end and back, so the position is briefly moved. If the way back fails
// the answer is -1, because the position is lost.
int64_t XFile::GetLength()
{
    int64_t position = Seek(0, current);
    if (position < 0)
        return -1;
    int64_t length = Seek(0, end);
    if (Seek(position, begin) < 0)
        return -1;
    return length;
}

// Leaves the position at the new end. When the file grows, the added part reads as zeros.
bool XFile::SetLength(int64_t length)
{
    if (!IsOpen() || lseek(m_handle, length, SEEK_SET) < 0 || ftruncate(m_handle, length) != 0) {
        RaiseLastErrno(IsOpen() ? errno : EBADF);
        return false;
    }
    return true;
}

bool XFile::Flush()
{
    if (!IsOpen() || fsync(m_handle) != 0) {
        RaiseLastErrno(IsOpen() ? errno : EBADF);
        return false;
    }
    return true;
}

bool XFile::Close()
{
    if (!IsOpen())
        return true;
    // Forgotten before the close: Linux frees the descriptor even when close reports an error, and
    // a second attempt could hit a file opened meanwhile.
    int fd = m_handle;
    m_handle = -1;
    if (::close(fd) != 0) {
        RaiseLastErrno(errno);
        return false;
    }
    return true;
}

// Raises no error; on false the status is left as it was. Symbolic links are followed.
bool XFile::GetStatus(const char* path, XFileStatus& status)
{
    std::string osPath;
    struct stat st {};
    if (!path || !XOSPath(path, osPath) || osPath.empty() || stat(osPath.c_str(), &st) != 0)
        return false;
    status.m_ctime = st.st_ctime;
    status.m_mtime = st.st_mtime;
    status.m_atime = st.st_atime;
    status.m_size = static_cast<uint32_t>(st.st_size);
    status.m_attribute = AttributesOf(st, osPath);
    return true;
}
