#pragma once
// One file named by a path, with its open handle and the text of its last failure kept in the
// object; every operation answers a bool. The common part of FileOp and LFileOp.
#include "foundation/text/LString.h"
#include "platform/win/WinHandle.h"

#include <sys/types.h>

#include <cstdint>

struct stat;

class FileOpCore {
public:
    enum Flags { kPathSet = 0x1, kOpen = 0x2, kRead = 0x4, kWrite = 0x8 };

    FileOpCore();
    virtual ~FileOpCore();
    FileOpCore(const FileOpCore&) = delete;
    FileOpCore& operator=(const FileOpCore&) = delete;

    bool Exists();
    // The size's low part; a size of all bits set fails unless the high part was asked for.
    bool GetSize(uint32_t* size, uint32_t* high);
    bool Rename(const char* newPath);
    // r, w or rw, optionally followed by a comma and one of cn, ca, oe, oa, te.
    bool Open(const char* mode);
    bool Read(void* buffer, uint32_t* count);
    bool Write(const void* buffer, uint32_t* count);
    // b from the start, c from the current position, e from the end.
    bool Seek(char method, int32_t distance);
    bool Close();
    // "%02d/%02d/%04d" (day, month, year) and "%d:%02d:%02d", the time shifted by the time
    // zone's standard bias.
    bool GetLastWriteTime(QVFC::LString& date, QVFC::LString& time);
    bool GetLastErrorText(char* buffer, int length) const;

    const char* GetPathText() const { return m_path; }
    int GetFlags() const { return m_flags; }

protected:
    void StorePath(const char* path);
    void SetErrorText(const char* text);
    // The system's text for the Windows error.
    void SetSystemError(uint32_t code);
    void ClearError() { m_error[0] = '\0'; }
    // Closes an open file; false with the system's text when that failed.
    bool CloseOpenFile();
    // The file's status, opening it for the moment when it is not open; false with the error set.
    bool StatFile(struct stat& st);
    bool DeleteNow();
    // Open with the access, else false with "File not open" or the failure text.
    bool OpenFor(int access, const char* failure);
    bool OsPath(QVFC::LString& os) const;
    // The answer of a read or write: the bytes it moved, or none and the system's error.
    bool Transferred(ssize_t result, uint32_t* count);

    char m_path[260];
    WinFd m_handle;
    int m_flags = 0;
    char m_error[256];
};
