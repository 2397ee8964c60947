#include "transcripts/textimport/CParseInput.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "platform/win/Cp437.h"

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
    m_token.clear();
    m_atEnd = false;
}

bool CParseInput::Begin(XFile* source)
{
    Reset();
    m_source = source;
    if (!m_source || !Refill())
        return false;
    // A first read of a single byte leaves nothing after it: read on so the next one is known.
    if (m_pos >= m_last && !m_atEnd && !Refill())
        return false;
    m_cur = ByteAt(m_pos);
    m_next = ByteAt(m_pos + 1);
    return true;
}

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
        m_bufferOffset = static_cast<uint32_t>(m_source->GetPosition() - keep);
        int got = m_source->Read(m_buffer + keep, static_cast<unsigned>(kBufferSize - keep));
        if (got < 0) {
            m_last = -1;
            return false;
        }
        if (got > 0 && m_assumeDos)
            Cp437ToWindows1252(m_buffer + keep, static_cast<size_t>(got));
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

bool CParseInput::Advance()
{
    if (m_cur == 0 && m_atEnd && m_pos >= m_last) {
        ++m_advanced;
        return true;
    }
    ++m_pos;
    m_prev = m_cur;
    m_cur = m_next;
    if (m_pos >= m_last && !m_atEnd) {
        if (!Refill())
            return false;
    }
    ++m_advanced;
    m_next = ByteAt(m_pos + 1);
    return true;
}

const std::string& CParseInput::TakeToken()
{
    m_token.assign(m_buffer + m_tokenStart, static_cast<size_t>(m_pos - m_tokenStart));
    m_tokenStart = m_pos;
    m_advanced = 0;
    m_prev = 0;
    return m_token;
}

void CParseInput::Rewind()
{
    m_pos = m_tokenStart;
    m_prev = 0;
    m_cur = ByteAt(m_pos);
    m_next = ByteAt(m_pos + 1);
    m_advanced = 0;
}
