#pragma once
// The character input under the transcript tokenizer: buffers a source file in 16 KB, turns
// DOS (code page 437) bytes into Windows-1252 when asked, and keeps the current, previous and
// next character with the start of the token being built. A token may reach 8192 bytes; a
// longer one fails the input with "PI_ERRTOKENTOOLONG".
#include "foundation/settings/CZelSettings.h"

#include <cstdint>
#include <string>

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
    // False when the first fill fails.
    bool Begin(XFile* source);
    // Moves to the next character; at the end it counts the step without moving. False when a
    // refill fails (read error, token too long).
    bool Advance();
    // The characters from the token start up to the current one; the token start moves on.
    const std::string& TakeToken();
    // Back to the token start.
    void Rewind();

    int Current() const { return m_cur; }
    int Previous() const { return m_prev; }
    int Next() const { return m_next; }
    int Advanced() const { return m_advanced; }
    int TabWidth() const { return m_tabWidth; }
    bool AtEnd() const { return m_atEnd; }
    bool AssumeDos() const { return m_assumeDos; }
    // Absolute offset of the current character in the source.
    uint32_t GetOffset() const { return m_bufferOffset + static_cast<uint32_t>(m_pos); }

private:
    bool Refill();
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
    std::string m_token;
    bool m_atEnd = false;
    bool m_assumeDos = false;
};
