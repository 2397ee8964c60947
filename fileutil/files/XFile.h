#pragma once
// A handle-based file: create, open, read, write, seek, length, flush and close. Failures are
// raised through the thread's error handler and answered with false or -1. Only regular files
// are opened: a directory, FIFO, device or socket is refused at once, never waited on.
#include "fileutil/files/XFileErrObj.h"

#include <cstdint>
#include <string>

struct stat;

// The status of a file as the run time's find functions give it.
struct XFileStatus {
    int64_t m_ctime = 0; // seconds since 1970 UTC
    int64_t m_mtime = 0;
    int64_t m_atime = 0;
    uint32_t m_size = 0;
    uint8_t m_attribute = 0;
};

constexpr uint8_t XFILE_ATTR_READONLY = 0x01;
constexpr uint8_t XFILE_ATTR_HIDDEN = 0x02;
constexpr uint8_t XFILE_ATTR_SYSTEM = 0x04;
constexpr uint8_t XFILE_ATTR_DIRECTORY = 0x10;
constexpr uint8_t XFILE_ATTR_ARCHIVE = 0x20;

class XFile : public XFileErrObj {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekOrigin { begin = 0, current = 1, end = 2 };

    XFile() = default;
    XFile(const XFile&) = delete;
    XFile& operator=(const XFile&) = delete;
    ~XFile() override;

    virtual bool IsOpen() const { return m_handle >= 0; }
    virtual int64_t GetPosition() const;
    virtual bool Open(const char* path, unsigned flags);
    virtual int64_t Seek(int64_t offset, int origin);
    virtual bool SetLength(int64_t length);
    virtual int64_t GetLength();
    virtual int Read(void* buffer, unsigned count);
    virtual bool Write(const void* buffer, unsigned count);
    virtual bool Flush();
    virtual bool Close();

    // Takes over an open descriptor and its name.
    bool Attach(int handle, const char* path);
    int GetHandle() const { return m_handle; }
    uint32_t GetLastErrorCode() const { return m_lastError; }

    static bool GetStatus(const char* path, XFileStatus& status);

protected:
    // Stores the Windows error (or errno's Windows form) as the last error and raises it with
    // the path.
    void RaiseLastErrno(int err);
    void RaiseLastError(uint32_t code);
    // True, with "XERR_FILEACCESSDENIED" raised, when the file is not a regular file; the path
    // form tests an existing name (a directory is left to the open's own error).
    bool RefuseNotRegular(const struct stat& st);
    bool RefuseNotRegular(int fd);
    bool RefuseNotRegular(const std::string& osPath);

    int m_handle = -1;
    uint32_t m_lastError = 0;
};
