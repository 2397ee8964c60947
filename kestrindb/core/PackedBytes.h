#pragma once
// Little-endian byte images of the case object model (packed buffers and fixed-layout table
// records), read and written field by field. The reader never leaves its buffer: a field the
// buffer is too short for keeps the value it had and marks the reader short, and once short it
// reads nothing more (the fields after a missing one would come from the wrong place).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPackedReader {
public:
    CPackedReader(const void* data, size_t length)
        : m_pData(static_cast<const uint8_t*>(data)), m_nLength(data ? length : 0)
    {
    }

    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadI16(int16_t& value);
    bool ReadU8(uint8_t& value);
    // A text ended by a zero byte; without one the text runs to the buffer's end and the
    // reader is short.
    bool ReadText(std::string& text);
    // A 16-bit length (text length + 1), then that many bytes holding the text and its zero.
    bool ReadSizedText(std::string& text);
    // A text field of fixed size: the text up to the first zero inside the field; the reader
    // moves past the whole field.
    bool ReadFixedText(std::string& text, size_t fieldSize);
    bool Skip(size_t count);

    size_t GetConsumed() const { return m_nPos; }
    size_t GetRemaining() const { return m_nLength - m_nPos; }
    bool IsShort() const { return m_bShort; }

private:
    bool Take(size_t count, const uint8_t*& at);

    const uint8_t* m_pData;
    size_t m_nLength;
    size_t m_nPos = 0;
    bool m_bShort = false;
};

class CPackedWriter {
public:
    explicit CPackedWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteU16(uint16_t value);
    void WriteU8(uint8_t value) { m_out.push_back(value); }
    // The text and a zero byte.
    void WriteText(const std::string& text);
    // A 16-bit length (text length + 1), the text and a zero byte; a text that does not fit the
    // length is cut at a character boundary.
    void WriteSizedText(const std::string& text);
    // A text field of fixed size, zero-filled; the text is cut to the size less one byte, at a
    // character boundary.
    void WriteFixedText(const std::string& text, size_t fieldSize);

private:
    std::vector<uint8_t>& m_out;
};

// The text cut to at most maxBytes bytes without splitting a UTF-8 character.
std::string CutText(const std::string& text, size_t maxBytes);
