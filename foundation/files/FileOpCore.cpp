#include "foundation/files/FileOpCore.h"

#include "platform/win/ContentFileMode.h"
#include "platform/win/WinError.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/XOSPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

using QVFC::LString;

FileOpCore::FileOpCore()
{
    m_path[0] = '\0';
    m_error[0] = '\0';
}

FileOpCore::~FileOpCore() = default;

void FileOpCore::StorePath(const char* path)
{
    std::snprintf(m_path, sizeof m_path, "%s", path ? path : "");
    m_flags |= kPathSet;
}

void FileOpCore::SetErrorText(const char* text) { std::snprintf(m_error, sizeof m_error, "%s", text); }

void FileOpCore::SetSystemError(uint32_t code)
{
    std::string text = Win32ErrorText(code);
    if (text.empty())
        text = "Error " + std::to_string(code);
    SetErrorText(text.c_str());
}

bool FileOpCore::OsPath(LString& os) const
{
    std::string p;
    if (!XOSPath(m_path, p) || p.empty())
        return false;
    os = p;
    return true;
}

bool FileOpCore::StatFile(struct stat& st)
{
    const bool openedHere = !m_handle.Valid();
    if (openedHere && !Open("r"))
        return false;
    const bool ok = fstat(m_handle.Get(), &st) == 0;
    const int err = errno;
    if (openedHere)
        CloseOpenFile();
    if (!ok)
        SetSystemError(Win32ErrorFromErrno(err));
    return ok;
}

bool FileOpCore::CloseOpenFile()
{
    if (!m_handle.Valid())
        return true;
    m_flags &= ~(kOpen | kRead | kWrite);
    if (!m_handle.Close()) {
        SetSystemError(GetLastError());
        return false;
    }
    return true;
}

bool FileOpCore::DeleteNow()
{
    LString os;
    if (!OsPath(os)) {
        SetSystemError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (unlink(os.c_str()) != 0) {
        SetSystemError(Win32ErrorFromErrno(errno));
        return false;
    }
    ClearError();
    return true;
}

bool FileOpCore::Exists()
{
    if (!(m_flags & kPathSet)) {
        SetErrorText("Invalid path");
        return false;
    }
    LString os;
    return OsPath(os) && access(os.c_str(), F_OK) == 0;
}

bool FileOpCore::GetSize(uint32_t* size, uint32_t* high)
{
    if (!(m_flags & kPathSet)) {
        SetErrorText("Invalid path");
        return false;
    }
    struct stat st {};
    if (!StatFile(st))
        return false;
    const uint64_t bytes = static_cast<uint64_t>(st.st_size);
    *size = static_cast<uint32_t>(bytes);
    if (high)
        *high = static_cast<uint32_t>(bytes >> 32);
    if (*size == 0xFFFFFFFFu && !high) {
        SetSystemError(ERROR_INVALID_FUNCTION);
        return false;
    }
    return true;
}

bool FileOpCore::Rename(const char* newPath)
{
    if (!(m_flags & kPathSet)) {
        SetErrorText("Source file does not exist");
        return false;
    }
    LString from;
    std::string to;
    if (!OsPath(from) || !newPath || !XOSPath(newPath, to) || to.empty()) {
        SetSystemError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // The system's move does not replace an existing file.
    if (access(to.c_str(), F_OK) == 0) {
        SetSystemError(ERROR_ALREADY_EXISTS);
        return false;
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        SetSystemError(Win32ErrorFromErrno(errno));
        return false;
    }
    std::snprintf(m_path, sizeof m_path, "%s", newPath);
    return true;
}

bool FileOpCore::Open(const char* mode)
{
    if (m_flags & kOpen) {
        SetErrorText("File already open");
        return false;
    }
    if (!(m_flags & kPathSet)) {
        SetErrorText("Invalid path");
        return false;
    }
    const std::string text = mode ? mode : "";
    const size_t comma = text.find(',');
    const std::string access = text.substr(0, comma);
    const bool read = access.find('r') != std::string::npos;
    const bool write = access.find('w') != std::string::npos;
    if (!read && !write) {
        SetErrorText("Invalid access mode");
        return false;
    }
    int creation = write ? (O_CREAT | O_TRUNC) : 0;
    if (comma != std::string::npos) {
        const std::string code = text.substr(comma + 1);
        if (code == "cn")
            creation = O_CREAT | O_EXCL;
        else if (code == "ca")
            creation = O_CREAT | O_TRUNC;
        else if (code == "oe")
            creation = 0;
        else if (code == "oa")
            creation = O_CREAT;
        else if (code == "te")
            creation = O_TRUNC;
        else {
            SetErrorText("Invalid creation mode string");
            return false;
        }
    }
    LString os;
    if (!OsPath(os)) {
        SetSystemError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    const int accessFlags = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    WinFd fd(open(os.c_str(), accessFlags | creation | O_CLOEXEC, kContentFileMode));
    if (!fd.Valid()) {
        SetSystemError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno));
        return false;
    }
    // Opened without sharing: nobody else holds the file while it is open here.
    if (!LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try)) {
        SetSystemError(ERROR_SHARING_VIOLATION);
        return false;
    }
    m_handle = std::move(fd);
    m_flags |= kOpen | (read ? kRead : 0) | (write ? kWrite : 0);
    ClearError();
    return true;
}

bool FileOpCore::OpenFor(int access, const char* failure)
{
    if (!(m_flags & kOpen)) {
        SetErrorText("File not open");
        return false;
    }
    if (!(m_flags & access)) {
        SetErrorText(failure);
        return false;
    }
    return true;
}

bool FileOpCore::Read(void* buffer, uint32_t* count)
{
    if (!OpenFor(kRead, "File not open for reading"))
        return false;
    return Transferred(read(m_handle.Get(), buffer, *count), count);
}

bool FileOpCore::Write(const void* buffer, uint32_t* count)
{
    if (!OpenFor(kWrite, "File not open for writing"))
        return false;
    return Transferred(write(m_handle.Get(), buffer, *count), count);
}

bool FileOpCore::Transferred(ssize_t result, uint32_t* count)
{
    if (result < 0) {
        *count = 0;
        SetSystemError(Win32ErrorFromErrno(errno));
        return false;
    }
    *count = static_cast<uint32_t>(result);
    return true;
}

bool FileOpCore::Seek(char method, int32_t distance)
{
    if (!(m_flags & kOpen)) {
        SetErrorText("File not open");
        return false;
    }
    int whence;
    switch (method) {
    case 'b': whence = SEEK_SET; break;
    case 'c': whence = SEEK_CUR; break;
    case 'e': whence = SEEK_END; break;
    default: SetErrorText("Invalid move method"); return false;
    }
    lseek(m_handle.Get(), distance, whence);
    return true;
}

bool FileOpCore::Close()
{
    ClearError();
    return CloseOpenFile();
}

bool FileOpCore::GetLastWriteTime(LString& date, LString& time)
{
    if ((m_flags & kOpen) && !(m_flags & kRead)) {
        SetErrorText("File not open for reading");
        return false;
    }
    struct stat st {};
    if (!StatFile(st))
        return false;
    tm utc{};
    const time_t when = st.st_mtime;
    gmtime_r(&when, &utc);
    // The standard bias of the time zone in minutes (UTC minus local), daylight saving left out.
    tzset();
    const long bias = ::timezone / 60;
    int minutes = utc.tm_min - static_cast<int>(bias % 60);
    int hours = utc.tm_hour - static_cast<int>(bias / 60);
    while (minutes < 0) {
        minutes += 60;
        --hours;
    }
    while (minutes > 59) {
        minutes -= 60;
        ++hours;
    }
    hours = ((hours % 24) + 24) % 24; // the date stays the UTC date
    date = LString::Formatted("%02d/%02d/%04d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
    time = LString::Formatted("%d:%02d:%02d", hours, minutes, utc.tm_sec);
    return true;
}

bool FileOpCore::GetLastErrorText(char* buffer, int length) const
{
    if (!buffer || length <= 0)
        return false;
    if (m_error[0] == '\0') {
        buffer[0] = '\0';
        return false;
    }
    std::snprintf(buffer, static_cast<size_t>(length), "%s", m_error);
    return true;
}
