/*
 * Feeds a source to its caller one byte at a time, with the previous and next byte at hand, and
 * cuts tokens out of a sliding buffer. Begin must succeed first; advancing then calls Refill near
 * the end of the loaded bytes. New bytes pass through UTF-16 or, if chosen, code page 437
 * conversion on their way into the buffer. TakeToken closes the current token, while Rewind goes
 * back to its start.
 */
#include "transcripts/textimport/CParseInput.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "platform/win/Cp437.h"
#include "platform/win/Utf8.h"

#include <algorithm>

#include <cstring>

CParseInput::CParseInput()
{
    int dos = 0;
    // Older setups wrote the name in another case; either spelling reaches the one value.
    ReadInt("AssumeDosAscii", dos, 0);
    ReadInt("AssumeDOSASCII", dos, dos);
    m_assumeDos = dos != 0;
    Reset();
}

CParseInput::CParseInput(bool assumeDos) : m_assumeDos(assumeDos)
{
    Reset();
}

void CParseInput::Reset()
{
    m_source = nullptr;
    m_tokenStart = 0;
    m_pos = 0;
    m_last = -1;
    m_advanced = 0;
    m_cur = m_prev = m_next = 0;
    m_tabWidth = 1;
    m_bufferOffset = 0;
    m_atEnd = false;
    m_utf16 = 0;
    m_checkMark = false;
    m_converted.clear();
    m_rawTail.clear();
    m_highSurrogate = 0;
    m_handed = 0;
}

bool CParseInput::Begin(XFile* source)
{
    Reset();
    m_source = source;
    if (!m_source)
        return false;
    // A byte-order mark counts only at the very start of the source; text attached further in is
    // read as plain bytes.
    m_checkMark = m_source->GetPosition() == 0;
    if (!Refill())
        return false;
    // A first read of a single byte leaves nothing after it: read on so the next one is known.
    if (m_pos >= m_last && !m_atEnd && !Refill())
        return false;
    m_cur = ByteAt(m_pos);
    m_next = ByteAt(m_pos + 1);
    return true;
}

// Moves the unfinished token to the front of the buffer and reads behind it. With token start 10,
// position 19 and last 19, ten bytes are kept; reading 5 more makes last 14 and position 9. The
// indices are relative to the buffer, so they must shift together.
bool CParseInput::Refill()
{
    int keep = m_last - m_tokenStart + 1;
    if (keep > 0) {
        if (m_tokenStart != 0) {
            std::memmove(m_buffer, m_buffer + m_tokenStart, static_cast<size_t>(keep));
        } else if (keep > kLongestToken) {
            XSetError("PI_ERRTOKENTOOLONG", "Token too long.");
            return false;
        }
    } else {
        keep = 0;
    }
    if (m_atEnd) {
        // The end byte is already in the kept bytes; nothing more to read.
        m_last = keep - 1;
    } else {
        int got;
        if (m_utf16) {
            m_bufferOffset = m_handed - static_cast<uint32_t>(keep);
            got = ReadUtf16(m_buffer + keep, kBufferSize - keep);
        } else {
            m_bufferOffset = static_cast<uint32_t>(m_source->GetPosition() - keep);
            got = m_source->Read(m_buffer + keep, static_cast<unsigned>(kBufferSize - keep));
            // The first bytes of the source may be a UTF-16 byte-order mark: what follows it
            // is decoded instead.
            const auto* head = reinterpret_cast<const unsigned char*>(m_buffer);
            if (m_checkMark && keep == 0 && got >= 2 &&
                ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
                m_utf16 = head[0] == 0xFF ? 1 : 2;
                m_rawTail.assign(m_buffer + 2, static_cast<size_t>(got - 2));
                m_bufferOffset = 0;
                got = ReadUtf16(m_buffer, kBufferSize);
            }
            m_checkMark = false;
        }
        if (got < 0) {
            m_last = -1;
            return false;
        }
        // Only the bytes just read are converted; the kept ones already were, and a second pass
        // would garble them.
        if (got > 0 && m_assumeDos && !m_utf16)
            Cp437ToWindows1252(m_buffer + keep, static_cast<size_t>(got));
        // The end of the source becomes one zero byte in the buffer; m_atEnd is needed to tell it
        // from a zero in the text.
        if (got == 0) {
            m_atEnd = true;
            m_buffer[keep] = 0;
            got = 1;
        }
        m_last = keep - 1 + got;
    }
    m_pos -= m_tokenStart;
    m_tokenStart = 0;
    return true;
}

// Returns up to room bytes of UTF-8, 0 at the end, -1 on a read error. It loops because a chunk
// may yield nothing yet, such as one holding only a high surrogate.
int CParseInput::ReadUtf16(char* into, int room)
{
    while (m_converted.empty()) {
        std::string raw;
        raw.swap(m_rawTail);
        if (raw.size() < 2) {
            char chunk[8192];
            const int got = m_source->Read(chunk, sizeof chunk);
            if (got < 0)
                return -1;
            if (got == 0) {
                // A unit cut short or a high half without its low one ends the text as '?'.
                if (!raw.empty() || m_highSurrogate)
                    m_converted = "?";
                m_highSurrogate = 0;
                if (m_converted.empty())
                    return 0;
                break;
            }
            raw.append(chunk, static_cast<size_t>(got));
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
        size_t at = 0;
        for (; at + 1 < raw.size(); at += 2) {
            const uint32_t unit =
                m_utf16 == 1 ? bytes[at] | (bytes[at + 1] << 8) : (bytes[at] << 8) | bytes[at + 1];
            // A pair may straddle two chunks, so the high half waits in a member. D83D then DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600; D83D then 0041 gives "?A".
            if (m_highSurrogate) {
                const uint32_t high = m_highSurrogate;
                m_highSurrogate = 0;
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    AppendUtf8(m_converted,
                               static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00)));
                    continue;
                }
                m_converted += '?';
            }
            if (unit >= 0xD800 && unit <= 0xDBFF)
                m_highSurrogate = unit;
            else if (unit >= 0xDC00 && unit <= 0xDFFF)
                m_converted += '?';
            else
                AppendUtf8(m_converted, static_cast<char32_t>(unit));
        }
        // An odd last byte is half a unit and goes in front of the next chunk.
        m_rawTail.assign(raw, at, std::string::npos);
    }
    // UTF-8 can be longer than its UTF-16 source, so what does not fit stays in m_converted for
    // the next call. m_handed counts converted bytes, which makes offsets in UTF-16 input
    // positions in the UTF-8 text.
    const size_t n = std::min(m_converted.size(), static_cast<size_t>(room));
    std::memcpy(into, m_converted.data(), n);
    m_converted.erase(0, n);
    m_handed += static_cast<uint32_t>(n);
    return static_cast<int>(n);
}

bool CParseInput::AdvanceAtEdge()
{
    // At the end byte the position stays put and only the count grows, so callers may keep
    // advancing there.
    if (m_cur == 0 && m_atEnd && m_pos >= m_last) {
        ++m_advanced;
        return true;
    }
    ++m_pos;
    m_prev = m_cur;
    m_cur = m_next;
    // Refills while one byte is still left, because m_next needs the byte after the current one.
    if (m_pos >= m_last && !m_atEnd) {
        if (!Refill())
            return false;
    }
    ++m_advanced;
    m_next = ByteAt(m_pos + 1);
    return true;
}

// The view points into the buffer, so it must be used or copied before an advance that refills and
// moves the bytes.
std::string_view CParseInput::TakeToken()
{
    const std::string_view token(m_buffer + m_tokenStart, static_cast<size_t>(m_pos - m_tokenStart));
    m_tokenStart = m_pos;
    m_advanced = 0;
    m_prev = 0;
    return token;
}

// Works however far the scan went, since Refill keeps everything from the token start on.
void CParseInput::Rewind()
{
    m_pos = m_tokenStart;
    m_prev = 0;
    m_cur = ByteAt(m_pos);
    m_next = ByteAt(m_pos + 1);
    m_advanced = 0;
}
