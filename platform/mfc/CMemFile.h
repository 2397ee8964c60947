#pragma once
// A file held in memory: a growable run of bytes with a position.
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <vector>

class CMemFile {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    explicit CMemFile(UINT growBytes = 1024) : m_growBytes(growBytes ? growBytes : 1024) {}
    CMemFile(const CMemFile&) = delete;
    CMemFile& operator=(const CMemFile&) = delete;
    virtual ~CMemFile() = default;

    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // The new position; a position before the start is clamped to 0.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetLength() const { return m_data.size(); }
    virtual ULONGLONG GetPosition() const { return m_position; }
    virtual void SetLength(ULONGLONG length);
    // Empties the file.
    virtual void Close();

    // The bytes become the file's contents, positioned at the start.
    void Attach(std::vector<BYTE> bytes);
    // Hands the contents over and leaves the file empty.
    std::vector<BYTE> Detach();
    const std::vector<BYTE>& Contents() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    size_t m_position = 0;
    UINT m_growBytes;
};
