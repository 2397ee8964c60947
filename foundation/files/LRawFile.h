#pragma once
// A thin owner of a file descriptor with byte-level reads, writes and seeks and an end-of-file
// flag. Failure is answered with -1 or false, never thrown.
#include "foundation/text/LString.h"

#include <cstdint>
#include <functional>

namespace QVFC {

class LRawFile {
public:
    enum Mode { modeRead = 0, modeUpdate = 1, modeRewrite = 2 };
    enum SeekMethod { seekBegin = 0, seekCurrent = 1, seekEnd = 2 };

    LRawFile() = default;
    LRawFile(const char* path, int mode);
    // OpenWithRetry.
    LRawFile(const char* path, int mode, uint32_t limitMs);
    LRawFile(LRawFile&& other) noexcept;
    LRawFile(const LRawFile&) = delete;
    LRawFile& operator=(const LRawFile&) = delete;
    // Closes this file first, then takes the other's.
    LRawFile& operator=(LRawFile&& other) noexcept;
    ~LRawFile();

    // Mode 1 opens or creates keeping the content, 2 creates or empties, anything else reads an
    // existing file.
    bool Open(const char* path, int mode);
    // Open as the files of Windows programs are opened: a path that names no file finds the one
    // whose name differs only in letter case, and a failed open is tried again every 10 ms until
    // limitMs have passed (never with a limit of 0), except when access is denied. The thread's
    // last error tells why it failed.
    bool OpenWithRetry(const char* path, int mode, uint32_t limitMs);
    // Tests: called before every attempt of OpenWithRetry; a nonzero Win32 error fails that
    // attempt with it. Null removes the hook.
    using OpenHook = std::function<uint32_t(const char* path, int mode)>;
    static void SetOpenHook(OpenHook hook);
    bool IsOpen() const { return m_handle >= 0; }
    bool IsEndOfFile() const { return m_eof; }
    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    int Write(const LString& text);
    int ReadByte();
    int WriteByte(int value);
    bool SetEndOfFile();
    // The distance is taken as unsigned: it moves forward or to an absolute position only.
    int64_t Seek(int32_t distance, int method);
    int64_t Tell() const;
    uint32_t GetSize() const;
    bool Flush();
    void Close();

private:
    bool m_eof = false;
    int m_handle = -1;
};

} // namespace QVFC
