/*
 * Owns one POSIX descriptor, where -1 means closed. Open converts the path, opens it and, in the
 * writing modes, takes a lock before the content may be touched. OpenWithRetry repeats Open until
 * it succeeds or its time runs out, and leaves the reason in the thread's last error. Reads,
 * writes and seeks share the descriptor's position.
 */
#include "foundation/files/LRawFile.h"

#include "platform/win/CaseBlindPath.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/WinError.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WriteAll.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QVFC {

LRawFile::LRawFile(const char* path, int mode)
{
    Open(path, mode);
}

LRawFile::LRawFile(const char* path, int mode, uint32_t limitMs)
{
    OpenWithRetry(path, mode, limitMs);
}

namespace {
// Held while the hook runs, so a hook must not call SetOpenHook or OpenWithRetry.
std::mutex g_openHookMutex;
LRawFile::OpenHook g_openHook;
} // namespace

void LRawFile::SetOpenHook(OpenHook hook)
{
    std::lock_guard<std::mutex> lock(g_openHookMutex);
    g_openHook = std::move(hook);
}

bool LRawFile::OpenWithRetry(const char* path, int mode, uint32_t limitMs)
{
    Close();
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        DWORD error = 0;
        {
            std::lock_guard<std::mutex> lock(g_openHookMutex);
            if (g_openHook)
                error = g_openHook(path, mode);
        }
        if (error == 0) {
            std::string os, found;
            if (!path || !XOSPath(path, os) || os.empty()) {
                error = ERROR_PATH_NOT_FOUND;
            } else {
                // Without a match the path stays as given, so the writing modes can still create
                // the file.
                if (FindPathCaseBlind(os, found))
                    os = found;
                // Both codes are cleared so that a value left by an earlier call is not taken for
                // the reason of this failure.
                SetLastError(0);
                errno = 0;
                if (Open(os.c_str(), mode))
                    return true;
                error = GetLastError();
                if (error == 0)
                    error = errno ? Win32ErrorFromErrno(errno) : ERROR_INVALID_FUNCTION;
            }
        }
        SetLastError(error);
        // The time is checked after an attempt and before the sleep, so a limit of 25 ms gives
        // attempts at about 0, 10, 20 and 30 ms.
        if (limitMs == 0 || error == ERROR_ACCESS_DENIED)
            return false;
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed.count() >= static_cast<int64_t>(limitMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SetLastError(error);
    }
}

LRawFile::LRawFile(LRawFile&& other) noexcept : m_eof(other.m_eof), m_handle(other.m_handle)
{
    // The source becomes closed, otherwise both destructors would close the same descriptor.
    other.m_handle = -1;
}

LRawFile& LRawFile::operator=(LRawFile&& other) noexcept
{
    // Assigning an object to itself would otherwise close its own file.
    if (this != &other) {
        Close();
        m_eof = other.m_eof;
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

LRawFile::~LRawFile()
{
    Close();
}

bool LRawFile::Open(const char* path, int mode)
{
    Close();
    m_eof = false;
    std::string os;
    if (!path || !XOSPath(path, os) || os.empty())
        return false;
    int flags = mode == modeUpdate ? O_RDWR | O_CREAT : mode == modeRewrite ? O_RDWR | O_CREAT : O_RDONLY;
    WinFd fd(::open(os.c_str(), flags | O_CLOEXEC, kContentFileMode));
    if (!fd.Valid())
        return false;
    // Writers let others read only: a second writer is refused, readers take no lock.
    if ((mode == modeUpdate || mode == modeRewrite) &&
        !LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try))
        return false;
    // Emptying waits for the lock. O_TRUNC among the open flags would wipe a file that another
    // writer still holds.
    if (mode == modeRewrite && ftruncate(fd.Get(), 0) != 0)
        return false;
    m_handle = fd.Release();
    return true;
}

int LRawFile::Read(void* buffer, int count)
{
    m_eof = false;
    if (!IsOpen() || count < 0)
        return -1;
    ssize_t n;
    do {
        n = ::read(m_handle, buffer, static_cast<size_t>(count));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return -1;
    // A short read does not set the flag. Reading a 10-byte file with count 16 gives 10, and the
    // next read gives 0 and sets it.
    if (n == 0 && count > 0)
        m_eof = true;
    return static_cast<int>(n);
}

int LRawFile::Write(const void* buffer, int count)
{
    m_eof = false;
    if (!IsOpen() || count < 0)
        return -1;
    // The answer is the full count or -1, never a partial count.
    return WriteAll(m_handle, buffer, static_cast<size_t>(count)) ? count : -1;
}

int LRawFile::Write(const LString& text)
{
    return Write(text.data(), static_cast<int>(text.size()));
}

int LRawFile::ReadByte()
{
    unsigned char byte = 0;
    // Bytes come back as 0 to 255, so -1 is unambiguous; IsEndOfFile tells the end from an error.
    return Read(&byte, 1) == 1 ? byte : -1;
}

int LRawFile::WriteByte(int value)
{
    unsigned char byte = static_cast<unsigned char>(value & 0xFF);
    return Write(&byte, 1);
}

bool LRawFile::SetEndOfFile()
{
    if (!IsOpen())
        return false;
    // The current position becomes the file's length, so a caller seeks first and then cuts or
    // extends.
    off_t position = lseek(m_handle, 0, SEEK_CUR);
    return position >= 0 && ftruncate(m_handle, position) == 0;
}

int64_t LRawFile::Seek(int32_t distance, int method)
{
    if (!IsOpen())
        return -1;
    // An unknown method counts from the beginning.
    int whence = method == seekCurrent ? SEEK_CUR : method == seekEnd ? SEEK_END : SEEK_SET;
    off_t position = lseek(m_handle, static_cast<off_t>(static_cast<uint32_t>(distance)), whence);
    if (position < 0)
        return -1;
    m_eof = false;
    return position;
}

int64_t LRawFile::Tell() const
{
    return IsOpen() ? lseek(m_handle, 0, SEEK_CUR) : -1;
}

uint32_t LRawFile::GetSize() const
{
    struct stat st {};
    if (!IsOpen() || fstat(m_handle, &st) != 0)
        return 0;
    return static_cast<uint32_t>(st.st_size);
}

bool LRawFile::Flush()
{
    return IsOpen() && fsync(m_handle) == 0;
}

void LRawFile::Close()
{
    // Closing twice does nothing, which lets Open, OpenWithRetry, move assignment and the
    // destructor call it freely.
    if (!IsOpen())
        return;
    fsync(m_handle);
    ::close(m_handle);
    m_handle = -1;
}

} // namespace QVFC
