/*
 * Implements the byte streams an HTTP transfer reads from or writes to: disk files, a sink that
 * splits one incoming stream between a file and memory, and a text held in memory. Read gives 0 at
 * the end of the data, for a size of 0 or less and, on the disk files, when no file is open. The
 * splitting sink sends its body through the Write and Close of the plain file writer, and keeps
 * its progress in members, so the incoming data may be cut at arbitrary bytes.
 */
#include "foundation/net/CWebFile.h"

#include <algorithm>
#include <cstring>

int CWebFileReadStd::Read(void* buffer, int size)
{
    if (!m_file || size <= 0)
        return 0;
    return static_cast<int>(fread(buffer, 1, static_cast<size_t>(size), m_file.Get()));
}

// Measures by seeking to the end and then goes back to the start, not to the earlier position. Ask
// for the length before the first Read, or reading begins again.
int32_t CWebFileReadStd::GetLength()
{
    if (!m_file)
        return 0;
    fseek(m_file.Get(), 0, SEEK_END);
    const long len = ftell(m_file.Get());
    fseek(m_file.Get(), 0, SEEK_SET);
    return len > 0 ? static_cast<int32_t>(len) : 0;
}

void CWebFileReadStd::Reset()
{
    if (m_file)
        fseek(m_file.Get(), 0, SEEK_SET);
}

bool CWebFileReadStd::Open(const char* name)
{
    Close();
    m_name = name ? name : "";
    // "rb+" neither creates nor empties the file, but it needs write permission, so a read-only
    // file is opened by the second try.
    m_file.Reset(fopen(m_name.c_str(), "rb+"));
    if (!m_file)
        m_file.Reset(fopen(m_name.c_str(), "rb"));
    return m_file.Valid();
}

void CWebFileReadStd::Close() { m_file.Reset(); }

int CWebFileWriteStd::Read(void* buffer, int size)
{
    if (!m_file || size <= 0)
        return 0;
    fflush(m_file.Get());
    fseek(m_file.Get(), 0, SEEK_SET);
    return static_cast<int>(fread(buffer, 1, static_cast<size_t>(size), m_file.Get()));
}

int CWebFileWriteStd::Write(const void* data, int size)
{
    if (!m_file || size <= 0)
        return 0;
    const size_t n = fwrite(data, 1, static_cast<size_t>(size), m_file.Get());
    m_written += static_cast<uint32_t>(n);
    return static_cast<int>(n);
}

void CWebFileWriteStd::Reset()
{
    if (m_file)
        fseek(m_file.Get(), 0, SEEK_SET);
}

bool CWebFileWriteStd::Open(const char* name)
{
    Close();
    m_name = name ? name : "";
    m_file.Reset(fopen(m_name.c_str(), "wb+"));
    return m_file.Valid();
}

void CWebFileWriteStd::Close()
{
    m_file.Reset();
    m_written = 0;
}

int CWebFileWriteEx::Read(void* buffer, int size)
{
    if (size <= 0 || m_readPos >= m_trailing.size())
        return 0;
    const size_t n = std::min(static_cast<size_t>(size), m_trailing.size() - m_readPos);
    std::memcpy(buffer, m_trailing.data() + m_readPos, n);
    m_readPos += n;
    return static_cast<int>(n);
}

// State 0 collects the length, state 1 fills the file, state 2 keeps the rest. Header bytes 00 00
// 01 02 are shifted by 24, 16, 8 and 0 and give 258; the shift then falls to -8, which ends state
// 0.
int CWebFileWriteEx::Write(const void* data, int size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    int left = size > 0 ? size : 0;
    while (left > 0 && m_state == 0) {
        m_header += static_cast<uint32_t>(*p++) << m_shift;
        m_shift -= 8;
        --left;
        if (m_shift < 0)
            m_state = 1;
    }
    if (left > 0 && m_state == 1) {
        const uint32_t owed = m_header - m_written;
        // With 5 bytes owed and 8 at hand, 5 go to the file, it is closed, and 3 fall through to
        // the trailing text. With exactly 5 at hand the file stays open until more data comes.
        if (static_cast<uint32_t>(left) > owed) {
            CWebFileWriteStd::Write(p, static_cast<int>(owed));
            CWebFileWriteStd::Close();
            p += owed;
            left -= static_cast<int>(owed);
            m_state = 2;
        } else {
            CWebFileWriteStd::Write(p, left);
            left = 0;
        }
    }
    if (left > 0 && m_state == 2)
        m_trailing.append(reinterpret_cast<const char*>(p), static_cast<size_t>(left));
    return size;
}

CWebMemFile::CWebMemFile(const char* text)
{
    if (text)
        m_content = text;
}

int CWebMemFile::Read(void* buffer, int size)
{
    if (size <= 0 || m_readPos >= m_content.size())
        return 0;
    const size_t n = std::min(static_cast<size_t>(size), m_content.size() - m_readPos);
    std::memcpy(buffer, m_content.data() + m_readPos, n);
    m_readPos += static_cast<uint32_t>(n);
    return static_cast<int>(n);
}

int CWebMemFile::Write(const void* data, int size)
{
    if (size > 0)
        m_content.append(static_cast<const char*>(data), static_cast<size_t>(size));
    return size;
}

void CWebMemFile::Reset()
{
    m_content.clear();
    m_readPos = 0;
}
