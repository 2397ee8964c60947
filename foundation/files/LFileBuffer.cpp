#include "foundation/files/LFileBuffer.h"

#include "foundation/files/LRawFile.h"
#include "foundation/crypto/LSha1.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace QVFC {

void LFileBuffer::Allocate(uint32_t size)
{
    m_data.reset(new char[static_cast<size_t>(size) + 1]);
    m_data[size] = 0;
    m_cursor = m_data.get();
}

LFileBuffer::LFileBuffer(LRawFile& file)
{
    uint32_t size = file.IsOpen() ? file.GetSize() : 0;
    if (size == 0)
        return;
    Allocate(size);
    uint32_t got = 0;
    while (got < size) {
        int n = file.Read(m_data.get() + got, static_cast<int>(size - got));
        if (n <= 0)
            break;
        got += static_cast<uint32_t>(n);
    }
    m_length = got;
    m_data[got] = 0;
}

LFileBuffer::LFileBuffer(int descriptor)
{
    struct stat st {};
    if (descriptor <= 0 || fstat(descriptor, &st) != 0 || st.st_size == 0)
        return;
    uint32_t size = static_cast<uint32_t>(st.st_size);
    Allocate(size);
    uint32_t got = 0;
    while (got < size) {
        ssize_t n = ::read(descriptor, m_data.get() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<uint32_t>(n);
    }
    m_length = got;
    m_data[got] = 0;
}

LFileBuffer::LFileBuffer(FILE* stream)
{
    struct stat st {};
    if (!stream || fstat(fileno(stream), &st) != 0 || st.st_size == 0)
        return;
    uint32_t size = static_cast<uint32_t>(st.st_size);
    Allocate(size);
    m_length = static_cast<uint32_t>(std::fread(m_data.get(), 1, size, stream));
    m_data[m_length] = 0;
}

char* LFileBuffer::ReadLine(bool strip)
{
    if (!m_data || m_cursor >= m_data.get() + m_length)
        return nullptr;
    char* start = m_cursor;
    char* end = m_data.get() + m_length;
    while (m_cursor < end && *m_cursor != '\n') {
        if (strip && *m_cursor == '\r')
            *m_cursor = 0;
        ++m_cursor;
    }
    if (m_cursor < end) {
        *m_cursor = 0;
        ++m_cursor;
    }
    return start;
}

bool LFileBuffer::Read(void* destination, uint32_t n)
{
    if (!destination)
        return n == 0;
    uint32_t left = m_data ? static_cast<uint32_t>(m_data.get() + m_length - m_cursor) : 0;
    if (left < n)
        return false;
    if (n)
        std::memcpy(destination, m_cursor, n);
    m_cursor += n;
    return true;
}

int32_t LFileBuffer::Seek(uint32_t offset)
{
    if (offset > m_length || (!m_data && offset > 0))
        return -1;
    if (m_data)
        m_cursor = m_data.get() + offset;
    return static_cast<int32_t>(offset);
}

LIdent LFileBuffer::Digest() const
{
    LSha1 sha;
    if (m_data)
        sha.Update(m_data.get(), m_length);
    unsigned char digest[20];
    sha.Final(digest);
    return LIdent(reinterpret_cast<const char*>(digest), 20);
}

// The monotonic clock stands in for the performance counter: a frequency of 10^9 ticks.
LPerfTimer::LPerfTimer() : m_frequency(1000000000)
{
    Start();
}

void LPerfTimer::Start()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    m_start = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double LPerfTimer::ElapsedMs() const
{
    if (m_start == 0 || m_frequency == 0)
        return 0.0;
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t ticks = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return static_cast<double>(ticks - m_start) / static_cast<double>(m_frequency) * 1000.0;
}

} // namespace QVFC
