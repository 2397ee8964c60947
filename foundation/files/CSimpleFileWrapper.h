#pragma once
// Owns one output file: opens it, writes bytes or text without letting failures escape, and
// closes it once.
#include "platform/win/WinHandle.h"

#include <cstddef>

class CSimpleFileWrapper {
public:
    // The open flags of XFile: modeCreate (0x1000) creates or empties the file, modeWrite and
    // modeReadWrite open an existing one for writing.
    enum : unsigned { modeWrite = 0x0001, modeReadWrite = 0x0002, modeCreate = 0x1000 };

    CSimpleFileWrapper() = default;
    ~CSimpleFileWrapper();
    CSimpleFileWrapper(const CSimpleFileWrapper&) = delete;
    CSimpleFileWrapper& operator=(const CSimpleFileWrapper&) = delete;

    // Non-zero on success; a failure is logged with the name and the system's message.
    int Open(const char* name, unsigned flags);
    bool Write(const void* data, size_t length);
    bool WriteString(const char* text);
    void Close();
    bool IsOpen() const { return m_bOpened != 0 && !m_bClosed; }

private:
    WinStdioFile m_file;
    int m_bOpened = 0;
    bool m_bClosed = false;
};
