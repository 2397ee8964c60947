/*
 * Stores values in a CMemFile and loads them back, in one direction per archive; using the wrong
 * one throws. The storing operators go through Put and Write into m_pending, which reaches the
 * file when it is full or on Flush, Close or destruction. Loading goes through Get and Read
 * straight to the file, without a buffer. Numbers are laid out lowest byte first, and values must
 * be loaded in the order and widths they were stored.
 */
#include "platform/mfc/CArchive.h"

#include <cstring>

// The cause names the archive's state, not the attempted call: writeOnly is a read from a storing
// archive, readOnly a write to a loading one.
CArchiveException::CArchiveException(Cause cause)
    : std::runtime_error(cause == endOfFile   ? "Unexpected end of archive."
                         : cause == writeOnly ? "Tried to read from an archive opened for storing."
                                              : "Tried to write to an archive opened for loading."),
      m_cause(cause)
{
}

CArchive::CArchive(CMemFile* file, UINT mode, int bufferSize)
    : m_file(file), m_mode(mode), m_bufferSize(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 4096)
{
}

// With bNoFlushOnDelete, bytes still pending are dropped unless Flush or Close was called before.
CArchive::~CArchive()
{
    if (!m_closed && IsStoring() && !(m_mode & bNoFlushOnDelete))
        Flush();
}

void CArchive::Write(const void* data, UINT count)
{
    if (IsLoading())
        throw CArchiveException(CArchiveException::readOnly);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // Data larger than the buffer is not split: it is appended whole and flushed at once.
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    if (m_pending.size() >= m_bufferSize)
        Flush();
}

// May return fewer bytes than asked; Get turns such a short read into an exception.
UINT CArchive::Read(void* data, UINT count)
{
    if (IsStoring())
        throw CArchiveException(CArchiveException::writeOnly);
    return m_file ? m_file->Read(data, count) : 0;
}

void CArchive::Flush()
{
    if (IsStoring() && m_file && !m_pending.empty())
        m_file->Write(m_pending.data(), static_cast<UINT>(m_pending.size()));
    m_pending.clear();
}

void CArchive::Close()
{
    if (!m_closed)
        Flush();
    m_closed = true;
}

CArchive& CArchive::Put(const void* data, UINT count)
{
    Write(data, count);
    return *this;
}

CArchive& CArchive::Get(void* data, UINT count)
{
    if (Read(data, count) != count)
        throw CArchiveException(CArchiveException::endOfFile);
    return *this;
}

void CArchive::PutLittle(uint64_t v, int bytes)
{
    // Holds the widest value, so bytes must not exceed 8. Shifting makes the layout independent of
    // the machine: 0x1234 in two bytes is stored as 34 12.
    BYTE b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<BYTE>(v >> (8 * i));
    Put(b, static_cast<UINT>(bytes));
}

uint64_t CArchive::GetLittle(int bytes)
{
    BYTE b[8];
    Get(b, static_cast<UINT>(bytes));
    uint64_t v = 0;
    // Starts at the highest byte: 34 12 gives 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

CArchive& CArchive::operator<<(WORD v)
{
    PutLittle(v, 2);
    return *this;
}

CArchive& CArchive::operator<<(uint32_t v)
{
    PutLittle(v, 4);
    return *this;
}

CArchive& CArchive::operator<<(uint64_t v)
{
    PutLittle(v, 8);
    return *this;
}

CArchive& CArchive::operator<<(double v)
{
    uint64_t bits;
    // Copies the bit pattern, so the double comes back exactly and not rounded.
    std::memcpy(&bits, &v, 8);
    PutLittle(bits, 8);
    return *this;
}

CArchive& CArchive::operator<<(const std::string& text)
{
    size_t n = text.size();
    // The length prefix grows with the text: 200 is the byte C8, 300 is FF 2C 01, and 70000 is FF
    // FF FF 70 11 01 00. FF and FFFF announce the next wider form, so they cannot be lengths
    // themselves.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<uint32_t>(n);
    }
    return Put(text.data(), static_cast<UINT>(n));
}

CArchive& CArchive::operator>>(bool& v)
{
    BYTE b = 0;
    *this >> b;
    v = b != 0;
    return *this;
}

CArchive& CArchive::operator>>(WORD& v)
{
    v = static_cast<WORD>(GetLittle(2));
    return *this;
}

CArchive& CArchive::operator>>(int32_t& v)
{
    v = static_cast<int32_t>(GetLittle(4));
    return *this;
}

CArchive& CArchive::operator>>(uint32_t& v)
{
    v = static_cast<uint32_t>(GetLittle(4));
    return *this;
}

CArchive& CArchive::operator>>(int64_t& v)
{
    v = static_cast<int64_t>(GetLittle(8));
    return *this;
}

CArchive& CArchive::operator>>(uint64_t& v)
{
    v = GetLittle(8);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    uint64_t bits = GetLittle(8);
    std::memcpy(&v, &bits, 8);
    return *this;
}

CArchive& CArchive::operator>>(std::string& text)
{
    BYTE b = 0;
    *this >> b;
    size_t n = b;
    if (b == 0xFF) {
        WORD w = 0;
        *this >> w;
        n = w;
        if (w == 0xFFFF) {
            uint32_t d = 0;
            *this >> d;
            n = d;
        }
    }
    // The length is checked against what the file has left before memory is taken, so a damaged
    // prefix cannot demand 4 GB. This works because loading keeps no buffer: the file position is
    // the archive's own.
    if (!m_file || n > m_file->GetLength() - m_file->GetPosition())
        throw CArchiveException(CArchiveException::endOfFile);
    text.assign(n, '\0');
    if (n)
        Get(text.data(), static_cast<UINT>(n));
    return *this;
}
