#pragma once
// A whole file read into memory at once, with a NUL after its last byte, read from a cursor: line
// by line (cut in place) or a given number of bytes at a time. Offsets are byte offsets of the
// file, so a record's position can be noted while it is read.
#include "foundation/text/LIdent.h"

#include <cstdint>
#include <memory>

namespace QVFC {

class LRawFile;

class LFileContents {
public:
    // Reads the file from its current offset to its end; a closed file gives no contents.
    explicit LFileContents(LRawFile& file);
    LFileContents(const LFileContents&) = delete;
    LFileContents& operator=(const LFileContents&) = delete;

    // The text up to the next LF, the LF replaced by NUL; with stripCarriageReturn a CR right
    // before it becomes NUL too (else it stays part of the line). The last line needs no LF.
    // Null at the end. length, when given, receives the line's length up to its NUL, so that
    // bytes 0 inside a line stay visible to the caller.
    char* ReadLine(bool stripCarriageReturn = false, uint32_t* length = nullptr);
    // Copies the next n bytes; false, the cursor unchanged, when fewer remain.
    bool Read(void* destination, uint32_t n);
    uint32_t GetOffset() const { return m_offset; }
    uint32_t GetLength() const { return m_length; }
    const char* GetData() const { return m_data.get(); }
    // The SHA-1 digest of the whole contents (as read, before any line was cut), 20 bytes.
    LIdent GetDigest() const { return m_digest; }

private:
    std::unique_ptr<char[]> m_data;
    uint32_t m_length = 0;
    uint32_t m_offset = 0;
    LIdent m_digest;
};

} // namespace QVFC
