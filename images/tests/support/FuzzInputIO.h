#pragma once
// The fuzz targets' FreeImage I/O table over their input, read in place: reads and seeks as a
// file would answer them, writes refused.
#include "images/codecs/FreeImageApi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace imagefuzz {

struct SStream {
    const uint8_t* data;
    size_t size;
    long position;
};

inline unsigned DLL_CALLCONV Read(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto* s = static_cast<SStream*>(handle);
    if (size == 0 || s->position < 0 || size_t(s->position) >= s->size)
        return 0;
    const size_t items = std::min<size_t>(count, (s->size - size_t(s->position)) / size);
    std::memcpy(buffer, s->data + s->position, items * size);
    s->position += long(items * size);
    return unsigned(items);
}
inline unsigned DLL_CALLCONV Write(void*, unsigned, unsigned, fi_handle) { return 0; }
inline int DLL_CALLCONV Seek(fi_handle handle, long offset, int origin)
{
    auto* s = static_cast<SStream*>(handle);
    const long base = origin == SEEK_CUR ? s->position : origin == SEEK_END ? long(s->size) : 0;
    if (base + offset < 0)
        return -1;
    s->position = base + offset;
    return 0;
}
inline long DLL_CALLCONV Tell(fi_handle handle) { return static_cast<SStream*>(handle)->position; }

// FreeImage's messages, which a fuzz run does not want.
inline void Quiet(FREE_IMAGE_FORMAT, const char*) {}

} // namespace imagefuzz
