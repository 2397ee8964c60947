/*
 * Four callbacks share one SMemoryStream, passed as the handle, and move its position just as file
 * calls would. A test fills bytes, hands MemoryIO() and the stream's address to a plug-in, then
 * inspects bytes or position. The failure flags act on reads and seeks only.
 */
#pragma once
// A FreeImage I/O table over a byte vector, for calling plug-in entries directly; a stream can be
// told to fail its seeks or reads.
#include "images/codecs/FreeImageApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imagetest {

struct SMemoryStream {
    std::vector<uint8_t> bytes;
    long position = 0;
    bool failSeek = false;
    bool failRead = false;
};

inline unsigned DLL_CALLCONV MemRead(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto* s = static_cast<SMemoryStream*>(handle);
    if (s->failRead || size == 0 || s->position < 0 || size_t(s->position) >= s->bytes.size())
        return 0;
    // Counts whole items only: with 10 bytes left and a size of 4, it copies 2 items and leaves 2
    // bytes unread.
    const size_t items = std::min<size_t>(count, (s->bytes.size() - size_t(s->position)) / size);
    std::memcpy(buffer, s->bytes.data() + s->position, items * size);
    s->position += long(items * size);
    return unsigned(items);
}

inline unsigned DLL_CALLCONV MemWrite(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto* s = static_cast<SMemoryStream*>(handle);
    const size_t end = size_t(s->position) + size_t(size) * count;
    // Grows but never shrinks; after a seek past the end, the gap is filled with zeros.
    if (s->bytes.size() < end)
        s->bytes.resize(end);
    std::memcpy(s->bytes.data() + s->position, buffer, size_t(size) * count);
    s->position = long(end);
    return count;
}

inline int DLL_CALLCONV MemSeek(fi_handle handle, long offset, int origin)
{
    auto* s = static_cast<SMemoryStream*>(handle);
    if (s->failSeek)
        return -1;
    const long base = origin == SEEK_CUR ? s->position : origin == SEEK_END ? long(s->bytes.size()) : 0;
    // Positions before the start are refused and leave the stream where it was.
    if (base + offset < 0)
        return -1;
    s->position = base + offset;
    return 0;
}

inline long DLL_CALLCONV MemTell(fi_handle handle) { return static_cast<SMemoryStream*>(handle)->position; }

inline FreeImageIO* MemoryIO()
{
    static FreeImageIO io{MemRead, MemWrite, MemSeek, MemTell};
    return &io;
}

} // namespace imagetest
