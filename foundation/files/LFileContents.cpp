/*
 * Drains a raw file into one buffer, hashes it, then serves lines or byte blocks from one shared
 * cursor, so both kinds of read can be mixed. ReadLine writes zeros into that buffer. The digest
 * is therefore taken in the constructor, before a line can be cut.
 */
#include "foundation/files/LFileContents.h"

#include "foundation/crypto/LSha1.h"
#include "foundation/files/LRawFile.h"

#include <cstring>
#include <vector>

namespace QVFC {

LFileContents::LFileContents(LRawFile& file)
{
    // The size is only a hint: a file that grows or shrinks while it is read is read as far
    // as it goes.
    std::vector<char> bytes;
    if (file.IsOpen()) {
        bytes.reserve(file.GetSize());
        char chunk[65536];
        for (;;) {
            int n = file.Read(chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    m_length = static_cast<uint32_t>(bytes.size());
    // The spare byte gives ReadLine room for a terminator when the last line has no LF.
    m_data.reset(new char[m_length + 1]);
    if (m_length)
        std::memcpy(m_data.get(), bytes.data(), m_length);
    m_data[m_length] = 0;
    LSha1 sha;
    sha.Update(m_data.get(), m_length);
    unsigned char digest[20];
    sha.Final(digest);
    m_digest.SetBytes(digest, 20);
}

char* LFileContents::ReadLine(bool stripCarriageReturn, uint32_t* length)
{
    if (m_offset >= m_length)
        return nullptr;
    char* start = m_data.get() + m_offset;
    const void* lf = std::memchr(start, '\n', m_length - m_offset);
    uint32_t end = lf ? static_cast<uint32_t>(static_cast<const char*>(lf) - m_data.get()) : m_length;
    // For "ab\r\ncd" the LF is at 3, so the cursor moves to 4; stripping then gives length 2.
    m_offset = lf ? end + 1 : m_length;
    m_data[end] = 0;
    if (stripCarriageReturn && end > static_cast<uint32_t>(start - m_data.get()) && m_data[end - 1] == '\r')
        m_data[--end] = 0;
    if (length)
        *length = end - static_cast<uint32_t>(start - m_data.get());
    return start;
}

bool LFileContents::Read(void* destination, uint32_t n)
{
    // The cursor never passes m_length, so this subtraction cannot wrap, while m_offset + n could.
    if (n > m_length - m_offset)
        return false;
    if (n)
        std::memcpy(destination, m_data.get() + m_offset, n);
    m_offset += n;
    return true;
}

} // namespace QVFC
