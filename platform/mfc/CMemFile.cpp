/*
 * Reads and writes through one shared position, which both move past the bytes they handle. Seek
 * may set it beyond the end: Read then answers 0, and Write fills the gap with zero bytes.
 */
#include "platform/mfc/CMemFile.h"

#include <algorithm>
#include <cstring>

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (m_position >= m_data.size() || count == 0)
        return 0;
    size_t n = std::min<size_t>(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    size_t needed = m_position + count;
    // Capacity rounds up to whole growth steps: with 1024, a write ending at byte 1500 reserves
    // 2048.
    if (needed > m_data.capacity())
        m_data.reserve(((needed + m_growBytes - 1) / m_growBytes) * m_growBytes);
    if (needed > m_data.size())
        m_data.resize(needed);
    std::memcpy(m_data.data() + m_position, buffer, count);
    m_position = needed;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_position)
                                                        : static_cast<LONGLONG>(m_data.size());
    LONGLONG target = base + offset;
    m_position = target < 0 ? 0 : static_cast<size_t>(target);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG length)
{
    // Growing adds zero bytes; shrinking can leave the position past the end, so it is pulled
    // back.
    m_data.resize(static_cast<size_t>(length));
    if (m_position > m_data.size())
        m_position = m_data.size();
}

void CMemFile::Close()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
}

void CMemFile::Attach(std::vector<BYTE> bytes)
{
    m_data = std::move(bytes);
    m_position = 0;
}

std::vector<BYTE> CMemFile::Detach()
{
    std::vector<BYTE> out = std::move(m_data);
    // A moved-from vector has no promised contents, so clearing it makes the file surely empty.
    m_data.clear();
    m_position = 0;
    return out;
}
