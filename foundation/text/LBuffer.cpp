#include "foundation/text/LBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace QVFC {

LBuffer::LBuffer(const LBuffer& other) { *this = other; }

LBuffer::LBuffer(LBuffer&& other) noexcept
    : m_capacity(other.m_capacity), m_length(other.m_length), m_position(other.m_position), m_data(other.m_data)
{
    other.m_capacity = other.m_length = other.m_position = 0;
    other.m_data = nullptr;
}

LBuffer::~LBuffer() { std::free(m_data); }

LBuffer& LBuffer::operator=(const LBuffer& other)
{
    if (this == &other)
        return *this;
    if (other.m_length > 0) {
        if (!Reserve(other.m_length))
            throw std::bad_alloc();
        std::memcpy(m_data, other.m_data, static_cast<size_t>(other.m_length));
    }
    m_length = m_position = other.m_length;
    return *this;
}

LBuffer& LBuffer::operator=(LBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_capacity = other.m_capacity;
        m_length = other.m_length;
        m_position = other.m_position;
        m_data = other.m_data;
        other.m_capacity = other.m_length = other.m_position = 0;
        other.m_data = nullptr;
    }
    return *this;
}

bool LBuffer::operator==(const LBuffer& other) const
{
    return m_length == other.m_length &&
           (m_length == 0 || std::memcmp(m_data, other.m_data, static_cast<size_t>(m_length)) == 0);
}

bool LBuffer::Reserve(int32_t n)
{
    if (m_capacity >= n)
        return true;
    int64_t capacity = m_capacity == 0 ? 256 : m_capacity;
    while (capacity < n)
        capacity *= 2;
    // Past the 32-bit limit the request itself is the last size that can be had.
    return Realloc(static_cast<int32_t>(std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max())));
}

bool LBuffer::Realloc(int32_t n)
{
    if (m_capacity >= n)
        return true;
    auto* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(n), 1));
    if (!block)
        return false;
    if (m_length > 0)
        std::memcpy(block, m_data, static_cast<size_t>(m_length));
    std::free(m_data);
    m_data = block;
    m_capacity = n;
    return true;
}

bool LBuffer::ReserveFrom(int32_t base, int32_t extra)
{
    if (static_cast<int64_t>(base) + extra > std::numeric_limits<int32_t>::max())
        return false;
    return Reserve(base + extra);
}

int32_t LBuffer::Read(void* destination, int32_t n)
{
    n = std::clamp(n, 0, m_length - m_position);
    if (n > 0) {
        std::memcpy(destination, m_data + m_position, static_cast<size_t>(n));
        m_position += n;
    }
    return n;
}

namespace {
// n bytes of source, or n copies of fill when there is no source.
void Place(uint8_t* destination, const void* source, uint8_t fill, int32_t n)
{
    if (source)
        std::memmove(destination, source, static_cast<size_t>(n));
    else
        std::memset(destination, fill, static_cast<size_t>(n));
}
} // namespace

int32_t LBuffer::WriteBytes(const void* source, uint8_t fill, int32_t n)
{
    if (n <= 0 || !ReserveFrom(m_position, n))
        return 0;
    Place(m_data + m_position, source, fill, n);
    m_position += n;
    m_length = std::max(m_length, m_position);
    return n;
}

int32_t LBuffer::AppendBytes(const void* source, uint8_t fill, int32_t n)
{
    if (n <= 0 || !ReserveFrom(m_length, n))
        return 0;
    Place(m_data + m_length, source, fill, n);
    m_length += n;
    m_position = m_length;
    return n;
}

int32_t LBuffer::InsertBytes(const void* source, uint8_t fill, int32_t n)
{
    if (n <= 0 || !ReserveFrom(m_length, n))
        return 0;
    std::memmove(m_data + m_position + n, m_data + m_position, static_cast<size_t>(m_length - m_position));
    Place(m_data + m_position, source, fill, n);
    m_length += n;
    m_position += n;
    return n;
}

int32_t LBuffer::Erase(int32_t n)
{
    n = std::clamp(n, 0, m_length - m_position);
    if (n > 0) {
        std::memmove(m_data + m_position, m_data + m_position + n, static_cast<size_t>(m_length - m_position - n));
        m_length -= n;
    }
    return n;
}

bool LBuffer::Shift(int32_t count, int32_t offset, uint8_t fill)
{
    count = std::clamp(count, 0, m_length - m_position);
    if (count == 0 || offset == 0)
        return true;
    const int64_t p = m_position;
    const int64_t end = p + count; // end of the run
    if (offset < 0) {
        for (int64_t i = p; i < end; ++i)
            if (i + offset >= 0)
                m_data[i + offset] = m_data[i];
        for (int64_t i = std::max(p, end + offset); i < end; ++i)
            m_data[i] = fill;
        return true;
    }
    if (end + offset > std::numeric_limits<int32_t>::max() || !Reserve(static_cast<int32_t>(end + offset)))
        return false;
    for (int64_t i = end - 1; i >= p; --i)
        m_data[i + offset] = m_data[i];
    std::memset(m_data + p, fill, static_cast<size_t>(std::min<int64_t>(count, offset)));
    if (p + offset > m_length)
        std::memset(m_data + m_length, fill, static_cast<size_t>(p + offset - m_length));
    m_length = static_cast<int32_t>(std::max<int64_t>(m_length, end + offset));
    return true;
}

uint8_t LBuffer::At(int32_t index) const
{
    return (index < 0 || index >= m_length) ? 0 : m_data[index];
}

bool LBuffer::Seek(int32_t position)
{
    m_position = std::clamp(position, 0, m_length);
    return true;
}

int32_t LBuffer::Skip(int32_t delta)
{
    m_position = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_position) + delta, 0, m_length));
    return m_position;
}

LBuffer& LBuffer::operator<<(const char* text)
{
    if (text)
        Write(text, static_cast<int32_t>(std::strlen(text)));
    return *this;
}

} // namespace QVFC
