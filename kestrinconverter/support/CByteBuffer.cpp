/*
 * Adds growth, text and create-only file writing to the base buffer, which holds the bytes and
 * their length.
 */
#include "kestrinconverter/support/CByteBuffer.h"
#include "platform/win/ContentFileMode.h"

#include "platform/win/WriteAll.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace KestrinConv {

bool CByteBuffer::SetSize(uint32_t size)
{
    if (size <= GetCapacity())
        return CBinData::SetSize(size);
    // SetBytes replaces the whole content, so the old bytes are copied out and padded with zeros
    // first.
    std::vector<unsigned char> kept(GetData(), GetData() + GetLength());
    kept.resize(size, 0);
    return SetBytes(kept.data(), static_cast<int>(size));
}

bool CByteBuffer::SetText(const char* text)
{
    return SetBytes(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
}

uint32_t CByteBuffer::AppendChar(char c)
{
    uint32_t before = GetLength();
    AppendByte(c);
    return GetLength() > before ? GetLength() : 0;
}

bool CByteBuffer::WriteNewFile(const char* path) const
{
    if (!path || !*path)
        return false;
    int fd = ContentFile::Open(path, O_WRONLY | O_EXCL | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, GetData(), GetLength());
    if (::close(fd) != 0)
        ok = false;
    // Reached only when this call made the file, so a file that was there before is not removed.
    if (!ok)
        ::unlink(path);
    return ok;
}

} // namespace KestrinConv
