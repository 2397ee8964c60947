/*
 * Moves fixed-width numbers and texts between memory and a little-endian byte run. The reader
 * walks one cursor over bytes it does not own, and each read checks what remains before it touches
 * memory, so a failed read leaves the cursor where it stood and another form can be tried there.
 * The writer appends the matching forms to its own vector, field after field, so both sides must
 * use the same order of calls.
 */
#include "kestrinconverter/model/CPackedReader.h"

#include "platform/win/Utf8.h"

#include <cstring>

namespace KestrinConv {

bool CPackedReader::U8(uint8_t& out)
{
    if (Remaining() < 1)
        return false;
    out = m_bytes[m_pos++];
    return true;
}

bool CPackedReader::U16(uint16_t& out)
{
    if (Remaining() < 2)
        return false;
    // The low byte comes first: bytes 34 12 give 0x1234.
    out = static_cast<uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return true;
}

bool CPackedReader::U32(uint32_t& out)
{
    if (Remaining() < 4)
        return false;
    out = static_cast<uint32_t>(m_bytes[m_pos]) | (static_cast<uint32_t>(m_bytes[m_pos + 1]) << 8) |
          (static_cast<uint32_t>(m_bytes[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_bytes[m_pos + 3]) << 24);
    m_pos += 4;
    return true;
}

bool CPackedReader::Skip(size_t n)
{
    if (Remaining() < n)
        return false;
    m_pos += n;
    return true;
}

bool CPackedReader::Text(std::string& out)
{
    const void* nul = std::memchr(m_bytes + m_pos, 0, Remaining());
    if (!nul)
        return false;
    size_t n = static_cast<const uint8_t*>(nul) - (m_bytes + m_pos);
    out.assign(reinterpret_cast<const char*>(m_bytes + m_pos), n);
    // The step covers the NUL as well: "abc" gives n = 3 and moves the cursor by 4.
    m_pos += n + 1;
    return true;
}

bool CPackedReader::CountedText(std::string& out)
{
    size_t start = m_pos;
    uint16_t n = 0;
    if (!U16(n))
        return false;
    if (Remaining() < n) {
        // U16 has already moved past the count, so the cursor goes back to it.
        m_pos = start;
        return false;
    }
    const char* text = reinterpret_cast<const char*>(m_bytes + m_pos);
    const void* nul = std::memchr(text, 0, n);
    out.assign(text, nul ? static_cast<const char*>(nul) - text : n);
    // Moves past the n bytes even when the text ended earlier at a NUL, so the next field is
    // found.
    m_pos += n;
    return true;
}

void CPackedWriter::U16(uint16_t v)
{
    m_out.push_back(static_cast<uint8_t>(v));
    m_out.push_back(static_cast<uint8_t>(v >> 8));
}

void CPackedWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CPackedWriter::Text(const std::string& text)
{
    m_out.insert(m_out.end(), text.begin(), text.end());
    m_out.push_back(0);
}

void CPackedWriter::CountedText(const std::string& text)
{
    std::string kept = text.size() > 65534 ? Utf8LeftBytes(text, 65534) : text;
    // The count includes the NUL: 65534 bytes of text give 65535, the largest 16-bit value, and an
    // empty text gives 1.
    U16(static_cast<uint16_t>(kept.size() + 1));
    Text(kept);
}

} // namespace KestrinConv
