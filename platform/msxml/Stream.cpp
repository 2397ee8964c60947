/*
 * Implements the memory stream over one string and one position that Read, Write, Seek and CopyTo
 * share. The position may lie beyond the end: reading there yields nothing, and writing there
 * first grows the string.
 */
#include "platform/msxml/Stream.h"

#include <algorithm>
#include <cstring>

HRESULT CMemoryStream::Read(void* data, ULONG count, ULONG* read)
{
    // With 10 bytes held and the position at 8, a request for 4 yields 2, moves to 10 and answers
    // S_FALSE.
    size_t n = m_position < m_data.size() ? std::min<size_t>(count, m_data.size() - m_position) : 0;
    if (n)
        std::memcpy(data, m_data.data() + m_position, n);
    m_position += n;
    if (read)
        *read = static_cast<ULONG>(n);
    return n < count ? S_FALSE : S_OK;
}

HRESULT CMemoryStream::Write(const void* data, ULONG count, ULONG* written)
{
    // Growing fills any gap with zero bytes: 2 bytes written at position 5 of a 3-byte stream make
    // 7, with bytes 3 and 4 zero.
    if (m_position + count > m_data.size())
        m_data.resize(m_position + count);
    if (count)
        std::memcpy(m_data.data() + m_position, data, count);
    m_position += count;
    if (written)
        *written = count;
    return S_OK;
}

HRESULT CMemoryStream::Seek(LONGLONG move, int origin, ULONGLONG* newPosition)
{
    LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                    : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(m_position)
                                                : static_cast<LONGLONG>(m_data.size());
    // A target before the start is refused and the position stays as it was.
    if (base + move < 0)
        return STG_E_INVALIDFUNCTION;
    m_position = static_cast<size_t>(base + move);
    if (newPosition)
        *newPosition = m_position;
    return S_OK;
}

HRESULT CMemoryStream::SetSize(ULONGLONG size)
{
    m_data.resize(static_cast<size_t>(size));
    return S_OK;
}

HRESULT CMemoryStream::CopyTo(IStream* target, ULONGLONG count, ULONGLONG* read, ULONGLONG* written)
{
    size_t n = m_position < m_data.size() ? std::min<size_t>(count, m_data.size() - m_position) : 0;
    ULONG done = 0;
    HRESULT hr = target ? target->Write(m_data.data() + m_position, static_cast<ULONG>(n), &done) : E_POINTER;
    m_position += n;
    if (read)
        *read = n;
    if (written)
        *written = done;
    return hr;
}

HRESULT CMemoryStream::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return E_POINTER;
    stat->cbSize = m_data.size();
    return S_OK;
}

HRESULT CMemoryStream::Clone(std::shared_ptr<IStream>* clone)
{
    if (!clone)
        return E_POINTER;
    // The copy has its own bytes and position, so later writes to either do not show in the other.
    auto copy = std::make_shared<CMemoryStream>(*this);
    *clone = copy;
    return S_OK;
}
