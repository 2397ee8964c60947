/*
 * Carries out Win32-style file work with POSIX calls: opening with share modes, reading and
 * writing, mapping, deleting, renaming and listing. Failing system calls pass their errno through
 * Fail, which records the last error and answers false. Opening, deleting, renaming and making or
 * removing folders first ask the fault hook, which may make the step fail before the system is
 * touched. Open files come back as WinFd, which closes them and so ends the lock taken at opening.
 */
#include "platform/win/WinMappedFile.h"

#include "platform/win/WinError.h"
#include "platform/win/WinFileLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace {
// Guards g_hook, which all threads share.
std::mutex g_hookLock;
WinFileFaultHook g_hook;

// The injected failure of the step, set as the last error; false when the step may run.
bool Injected(WinFileOp op, const std::string& path)
{
    WinFileFaultHook hook;
    {
        std::lock_guard<std::mutex> hold(g_hookLock);
        // The hook is copied under the lock and called after it is let go, so a hook may itself
        // call SetWinFileFaultHook without deadlock.
        hook = g_hook;
    }
    if (!hook)
        return false;
    const DWORD error = hook(op, path);
    if (error == 0)
        return false;
    SetLastError(error);
    return true;
}

bool Fail(int err)
{
    SetLastError(Win32ErrorFromErrno(err));
    return false;
}
} // namespace

void SetWinFileFaultHook(WinFileFaultHook hook)
{
    std::lock_guard<std::mutex> hold(g_hookLock);
    g_hook = std::move(hook);
}

WinFd WinOpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition)
{
    return WinOpenFileAt(AT_FDCWD, path, path, access, share, disposition);
}

// The file opened is name, taken relative to folder; path goes only to the fault hook. On every
// failure the answer is an invalid WinFd with the last error set.
WinFd WinOpenFileAt(int folder, const std::string& name, const std::string& path, DWORD access, DWORD share,
                    DWORD disposition)
{
    if (Injected(WinFileOp::Open, path))
        return WinFd();
    const bool write = (access & GENERIC_WRITE) != 0;
    // With a folder descriptor given, a link as the last part of the name is refused; a plain path
    // follows it.
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | (folder == AT_FDCWD ? 0 : O_NOFOLLOW);
    bool truncate = false;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    // O_TRUNC is left out on purpose of the flags: it would empty the file before the lock is
    // tried, destroying data another holder is using.
    case CREATE_ALWAYS: flags |= O_CREAT; truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: truncate = true; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return WinFd();
    }
    if (truncate && !write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WinFd();
    }
    WinFd fd;
    do
        fd.Reset(::openat(folder, name.c_str(), flags, 0666));
    while (!fd.Valid() && errno == EINTR);
    if (!fd.Valid()) {
        // CREATE_NEW on an existing name must answer 80 here, while the general mapping would give
        // 183.
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno));
        return WinFd();
    }
    // Opened for writing it cannot be a folder (the open itself fails with EISDIR).
    struct stat st {};
    // POSIX lets a folder be opened for reading, so it has to be turned away by hand.
    if (!write && ::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return WinFd();
    }
    // Share mode 0 asks for an exclusive lock and any other value for a shared one, so the
    // separate share bits are not told apart. The try does not wait; on refusal LockFileFd has set
    // the error and fd closes on return.
    if (!LockFileFd(fd.Get(), share == 0 ? FileLockKind::Exclusive : FileLockKind::Shared, FileLockWait::Try))
        return WinFd();
    // Only now that nobody else holds the file may it be cut.
    if (truncate && ::ftruncate(fd.Get(), 0) != 0) {
        Fail(errno);
        return WinFd();
    }
    return fd;
}

bool WinGetFileSize(int fd, uint64_t& size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Fail(errno);
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Growing the file fills the gain with zeros; the file position stays where it was.
bool WinSetFileLength(int fd, uint64_t size)
{
    int rc;
    do
        rc = ::ftruncate(fd, static_cast<off_t>(size));
    while (rc != 0 && errno == EINTR);
    return rc == 0 || Fail(errno);
}

// Moves the position as well as reporting it; end may be null when only the move matters.
bool WinSeekToEnd(int fd, uint64_t* end)
{
    const off_t at = ::lseek(fd, 0, SEEK_END);
    if (at < 0)
        return Fail(errno);
    if (end)
        *end = static_cast<uint64_t>(at);
    return true;
}

bool WinSeekTo(int fd, uint64_t offset) { return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 || Fail(errno); }

// One write may take fewer bytes than asked: of 10 bytes it may take 4, and the next round offers
// the other 6 from offset 4. On failure written still tells how many bytes went out.
bool WinWriteFile(int fd, const void* data, size_t count, size_t& written)
{
    written = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (written < count) {
        const ssize_t n = ::write(fd, bytes + written, count - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        if (n == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool WinReadFile(int fd, void* data, size_t count, size_t& read)
{
    read = 0;
    auto* bytes = static_cast<uint8_t*>(data);
    while (read < count) {
        const ssize_t n = ::read(fd, bytes + read, count - read);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        // End of file is not an error: the answer is true with read below count, so callers
        // needing every byte must compare the two.
        if (n == 0)
            break;
        read += static_cast<size_t>(n);
    }
    return true;
}

// Drops any earlier view first, so even a failed call leaves the object empty. A size of 0 answers
// false without setting an error, as mmap cannot map nothing. Writes to a writable view reach the
// file, because the mapping is shared.
bool WinFileView::Map(int fd, size_t size, bool writable)
{
    Unmap();
    if (size == 0)
        return false;
    void* data = ::mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return Fail(errno);
    m_data = static_cast<uint8_t*>(data);
    m_size = size;
    return true;
}

bool WinFileView::Flush()
{
    if (!m_data)
        return true;
    // FlushViewOfFile starts the writing and does not wait for the disk.
    return ::msync(m_data, m_size, MS_ASYNC) == 0 || Fail(errno);
}

bool WinFileView::Unmap()
{
    if (!m_data)
        return true;
    const int rc = ::munmap(m_data, m_size);
    const int err = errno;
    // Cleared even when munmap fails, so a second Unmap does nothing.
    m_data = nullptr;
    m_size = 0;
    return rc == 0 || Fail(err);
}

bool WinDeleteFile(const std::string& path) { return WinDeleteFileAt(AT_FDCWD, path, path); }

bool WinDeleteFileAt(int folder, const std::string& name, const std::string& path)
{
    if (Injected(WinFileOp::Delete, path))
        return false;
    if (::unlinkat(folder, name.c_str(), 0) == 0)
        return true;
    // A folder is refused as DeleteFile refuses it; unlink tells it without a look first.
    if (errno == EISDIR) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return Fail(errno);
}

bool WinCreateFolder(const std::string& path)
{
    if (Injected(WinFileOp::MakeFolder, path))
        return false;
    // The umask narrows the mode. An existing folder is a failure, ERROR_ALREADY_EXISTS.
    return ::mkdir(path.c_str(), 0777) == 0 || Fail(errno);
}

bool WinRemoveFolder(const std::string& path)
{
    if (Injected(WinFileOp::RemoveFolder, path))
        return false;
    return ::rmdir(path.c_str()) == 0 || Fail(errno);
}

bool WinMoveFileReplace(const std::string& from, const std::string& to)
{
    // The hook is given the target path, not the source.
    if (Injected(WinFileOp::Rename, to))
        return false;
    // An existing target file is replaced in one step; a move across file systems fails with
    // ERROR_NOT_SAME_DEVICE.
    return std::rename(from.c_str(), to.c_str()) == 0 || Fail(errno);
}

bool WinListFolder(const std::string& path, std::vector<WinFolderEntry>& entries)
{
    entries.clear();
    WinDirStream dir(::opendir(path.c_str()));
    if (!dir)
        return Fail(errno);
    const std::string base = !path.empty() && path.back() == '/' ? path : path + '/';
    // readdir answers null both at the end and on an error, and only errno tells them apart. It is
    // cleared again after each entry because the lstat below may leave a value behind.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.Get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        WinFolderEntry item;
        item.name = name;
        if (entry->d_type == DT_DIR) {
            // A link to a folder is not marked as a folder, in this branch or by the lstat used
            // when the file system gives no type.
            item.folder = true;
        } else if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            item.folder = ::lstat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(item));
        errno = 0;
    }
    // After a read error, entries keeps what was listed up to then.
    return errno == 0 || Fail(errno);
}

// Gives 2 for a folder, 1 for anything else including a link, and 0 when the look-up fails for
// whatever reason; the last error is left alone.
int WinPathKind(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}
