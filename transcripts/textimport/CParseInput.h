#pragma once
// The character input under the transcript tokenizer: buffers a source file in 16 KB, turns
// DOS (code page 437) bytes into Windows-1252 when asked, and keeps the current, previous and
// next character with the start of the token being built. A token may reach 8192 bytes; a
// longer one fails the input with "PI_ERRTOKENTOOLONG". A source that starts with a UTF-16
// byte-order mark (FF FE or FE FF) is read as UTF-16 and handed on as UTF-8, the mark left out
// (a unit that makes no character becomes '?'); offsets then count the UTF-8 bytes.
#include "foundation/settings/CZelSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

class XFile;

class CParseInput : public CZelSettings {
public:
    static constexpr int kBufferSize = 16384;
    static constexpr int kLongestToken = 8192;

    // Reads "AssumeDOSASCII" (also stored as "AssumeDosAscii") from "ImportWiz".
    CParseInput();
    explicit CParseInput(bool assumeDos);

    const char* GetSectionName() override { return "ImportWiz"; }

    void Reset();
    // False when the first fill fails. The byte-order mark is looked for when the source is at
    // its start.
    bool Begin(XFile* source);
    // Moves to the next character; at the end it counts the step without moving. False when a
    // refill fails (read error, token too long). Inline while the next character is in the
    // buffer: the tokenizer steps every character through here.
    bool Advance()
    {
        if (m_pos + 1 < m_last) {
            ++m_pos;
            m_prev = m_cur;
            m_cur = m_next;
            ++m_advanced;
            m_next = static_cast<unsigned char>(m_buffer[m_pos + 1]);
            return true;
        }
        return AdvanceAtEdge();
    }
    // The characters from the token start up to the current one; the token start moves on. The
    // view is into the buffer and holds until the next Advance.
    std::string_view TakeToken();
    // Back to the token start.
    void Rewind();

    int Current() const { return m_cur; }
    int Previous() const { return m_prev; }
    int Next() const { return m_next; }
    // The character after the next one while the buffer holds it, else -1: a look that far
    // ahead without moving (and without a refill).
    int AfterNext() const { return m_pos + 2 <= m_last ? ByteAt(m_pos + 2) : -1; }
    int Advanced() const { return m_advanced; }
    int TabWidth() const { return m_tabWidth; }
    bool AtEnd() const { return m_atEnd; }
    bool AssumeDos() const { return m_assumeDos; }
    // 0 for bytes, else the UTF-16 form being read: 1 little-endian, 2 big-endian.
    int Utf16() const { return m_utf16; }
    // Absolute offset of the current character in the source.
    uint32_t GetOffset() const { return m_bufferOffset + static_cast<uint32_t>(m_pos); }

private:
    // Advance near the buffer's end: refills it, or counts steps past the text's end.
    bool AdvanceAtEdge();
    bool Refill();
    // Up to room bytes of UTF-8 from the UTF-16 source; 0 at its end, -1 when a read fails.
    int ReadUtf16(char* into, int room);
    int ByteAt(int index) const
    {
        return index >= 0 && index <= m_last ? static_cast<unsigned char>(m_buffer[index]) : 0;
    }

    XFile* m_source = nullptr;
    char m_buffer[kBufferSize + 1];
    int m_tokenStart = 0;
    int m_pos = 0;
    int m_last = -1;
    int m_advanced = 0;
    int m_cur = 0;
    int m_prev = 0;
    int m_next = 0;
    int m_tabWidth = 1;
    uint32_t m_bufferOffset = 0;
    bool m_atEnd = false;
    bool m_assumeDos = false;
    int m_utf16 = 0;
    bool m_checkMark = false;   // the first read is at the source's start
    std::string m_converted;    // UTF-8 not yet in the buffer
    std::string m_rawTail;      // a unit's first byte left over from the last read
    uint32_t m_highSurrogate = 0; // waiting for its low half
    uint32_t m_handed = 0;      // UTF-8 bytes put into the buffer so far
};
