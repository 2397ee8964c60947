#pragma once
// Little-endian packed forms, written and read field by field. The reader never steps past the
// length it was given: a read that does not fit answers false and leaves its target alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KestrinConv {

class CPackedReader {
public:
    CPackedReader(const uint8_t* bytes, size_t length) : m_bytes(bytes), m_length(bytes ? length : 0) {}

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_length - m_pos; }
    bool AtEnd() const { return m_pos >= m_length; }

    bool U8(uint8_t& out);
    bool U16(uint16_t& out);
    bool U32(uint32_t& out);
    bool Skip(size_t n);
    // A text ended by its NUL; false when no NUL lies within the length.
    bool Text(std::string& out);
    // A 16-bit count n, then n bytes holding the text and its NUL; the text ends at the first
    // NUL inside the n bytes, or at their end.
    bool CountedText(std::string& out);

private:
    const uint8_t* m_bytes;
    size_t m_length;
    size_t m_pos = 0;
};

class CPackedWriter {
public:
    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void Text(const std::string& text);
    // Counts are 16 bits: a longer text is cut to 65534 bytes, never inside a UTF-8 character.
    void CountedText(const std::string& text);
    std::vector<uint8_t>& Bytes() { return m_out; }

private:
    std::vector<uint8_t> m_out;
};

} // namespace KestrinConv
