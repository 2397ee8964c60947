#pragma once
// A serialising stream over a memory file: stores or loads numbers, bytes and texts in the
// little-endian layout of the Windows archives (texts carry a length prefix of 1, 3 or 7 bytes).
#include "platform/mfc/CMemFile.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CArchiveException : public std::runtime_error {
public:
    enum Cause { endOfFile = 1, writeOnly = 2, readOnly = 3 };
    explicit CArchiveException(Cause cause);
    Cause m_cause;
};

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CMemFile* file, UINT mode, int bufferSize = 4096);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // A storing archive flushes what it holds unless bNoFlushOnDelete was given.
    ~CArchive();

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    CMemFile* GetFile() const { return m_file; }

    void Write(const void* data, UINT count);
    // Reads up to count bytes; the number read.
    UINT Read(void* data, UINT count);
    void Flush();
    void Close();

    CArchive& operator<<(BYTE v) { return Put(&v, 1); }
    CArchive& operator<<(bool v) { return *this << static_cast<BYTE>(v ? 1 : 0); }
    CArchive& operator<<(WORD v);
    CArchive& operator<<(int32_t v) { return *this << static_cast<uint32_t>(v); }
    CArchive& operator<<(uint32_t v);
    CArchive& operator<<(int64_t v) { return *this << static_cast<uint64_t>(v); }
    CArchive& operator<<(uint64_t v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const std::string& text);

    CArchive& operator>>(BYTE& v) { return Get(&v, 1); }
    CArchive& operator>>(bool& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(int32_t& v);
    CArchive& operator>>(uint32_t& v);
    CArchive& operator>>(int64_t& v);
    CArchive& operator>>(uint64_t& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(std::string& text);

private:
    CArchive& Put(const void* data, UINT count);
    CArchive& Get(void* data, UINT count);
    uint64_t GetLittle(int bytes);
    void PutLittle(uint64_t v, int bytes);

    CMemFile* m_file;
    UINT m_mode;
    size_t m_bufferSize;
    std::vector<BYTE> m_pending;
    bool m_closed = false;
};
