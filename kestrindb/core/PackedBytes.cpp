/*
 * Reads and writes packed little-endian fields one after another. Number reads go through Take,
 * which checks the length, moves the position and sets the short mark that stops later reads; the
 * text reads do the same checks themselves because they also hand over a partial text. The writer
 * appends to the caller's vector and cuts texts so that the reader can take them back.
 */
#include "kestrindb/core/PackedBytes.h"

#include "platform/win/Utf8.h"

#include <algorithm>
#include <cstring>

bool CPackedReader::Take(size_t count, const uint8_t*& at)
{
    // Comparing count with what remains, not position plus count with the length, keeps a huge
    // count from wrapping round.
    if (m_bShort || count > GetRemaining()) {
        m_bShort = true;
        return false;
    }
    at = m_pData + m_nPos;
    m_nPos += count;
    return true;
}

bool CPackedReader::ReadU32(uint32_t& value)
{
    const uint8_t* at = nullptr;
    if (!Take(4, at))
        return false;
    // Put together byte by byte, so the result does not depend on the machine's byte order or on
    // alignment. The casts come before the shifts so that a top byte of 0x80 or more does not
    // shift into an int's sign bit.
    value = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
            static_cast<uint32_t>(at[3]) << 24;
    return true;
}

bool CPackedReader::ReadI32(int32_t& value)
{
    // Read into a local first, so value stays as it was when the buffer is short.
    uint32_t v = 0;
    if (!ReadU32(v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool CPackedReader::ReadU16(uint16_t& value)
{
    const uint8_t* at = nullptr;
    if (!Take(2, at))
        return false;
    value = static_cast<uint16_t>(at[0] | at[1] << 8);
    return true;
}

bool CPackedReader::ReadI16(int16_t& value)
{
    uint16_t v = 0;
    if (!ReadU16(v))
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

bool CPackedReader::ReadU8(uint8_t& value)
{
    const uint8_t* at = nullptr;
    if (!Take(1, at))
        return false;
    value = *at;
    return true;
}

bool CPackedReader::ReadText(std::string& text)
{
    if (m_bShort)
        return false;
    const size_t remaining = GetRemaining();
    const uint8_t* start = m_pData + m_nPos;
    const void* zero = remaining ? std::memchr(start, 0, remaining) : nullptr;
    if (!zero) {
        text.assign(reinterpret_cast<const char*>(start), remaining);
        m_nPos = m_nLength;
        m_bShort = true;
        return false;
    }
    const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - start);
    text.assign(reinterpret_cast<const char*>(start), n);
    m_nPos += n + 1;
    return true;
}

bool CPackedReader::ReadSizedText(std::string& text)
{
    uint16_t length = 0;
    if (!ReadU16(length))
        return false;
    // The length counts the zero too: "Hello" is stored as 6, then six bytes.
    return ReadFixedText(text, length);
}

bool CPackedReader::ReadFixedText(std::string& text, size_t fieldSize)
{
    if (m_bShort)
        return false;
    const size_t available = std::min(fieldSize, GetRemaining());
    const uint8_t* start = m_pData + m_nPos;
    const void* zero = available ? std::memchr(start, 0, available) : nullptr;
    // In an 8-byte field "abc" ends at its zero, yet the position moves on by 8; a field without a
    // zero gives all its bytes.
    const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : available;
    text.assign(reinterpret_cast<const char*>(start), n);
    m_nPos += available;
    if (available < fieldSize) {
        m_bShort = true;
        return false;
    }
    return true;
}

bool CPackedReader::Skip(size_t count)
{
    const uint8_t* at = nullptr;
    if (Take(count, at))
        return true;
    // A failed skip uses up the rest of the buffer, whereas a failed Take leaves the position
    // where it was.
    m_nPos = m_nLength;
    return false;
}

void CPackedWriter::WriteU32(uint32_t value)
{
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        m_out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void CPackedWriter::WriteU16(uint16_t value)
{
    m_out.push_back(static_cast<uint8_t>(value));
    m_out.push_back(static_cast<uint8_t>(value >> 8));
}

void CPackedWriter::WriteText(const std::string& text)
{
    // A zero inside the text would end it early for every reader: the text ends there.
    const std::string cut(text.c_str());
    m_out.insert(m_out.end(), cut.begin(), cut.end());
    m_out.push_back(0);
}

void CPackedWriter::WriteSizedText(const std::string& text)
{
    // Cut to 0xFFFE bytes so that the length plus 1 still fits 16 bits. The text is ended at its
    // first zero before it is measured, or the length would not match what WriteText puts out.
    const std::string cut = CutText(std::string(text.c_str()), 0xFFFE);
    WriteU16(static_cast<uint16_t>(cut.size() + 1));
    WriteText(cut);
}

void CPackedWriter::WriteFixedText(const std::string& text, size_t fieldSize)
{
    if (fieldSize == 0)
        return;
    // One byte is held back so that at least one zero follows the text.
    const std::string cut = CutText(std::string(text.c_str()), fieldSize - 1);
    m_out.insert(m_out.end(), cut.begin(), cut.end());
    m_out.insert(m_out.end(), fieldSize - cut.size(), 0);
}

std::string CutText(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    return Utf8LeftBytes(text, maxBytes);
}
