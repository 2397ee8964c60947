// JBIG2 page files come from scanners, older cases and other programs. Whatever the bytes, the
// plug-in validates, counts and loads every page without a fault, and a page it loads has the
// size its stream announced, within the library's bound.
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/PluginJBIG2.h"
#include "images/codecs/QvImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct SStream {
    const uint8_t* data;
    size_t size;
    long position;
};

unsigned DLL_CALLCONV Read(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto* s = static_cast<SStream*>(handle);
    if (size == 0 || s->position < 0 || size_t(s->position) >= s->size)
        return 0;
    const size_t items = std::min<size_t>(count, (s->size - size_t(s->position)) / size);
    std::memcpy(buffer, s->data + s->position, items * size);
    s->position += long(items * size);
    return unsigned(items);
}
unsigned DLL_CALLCONV Write(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV Seek(fi_handle handle, long offset, int origin)
{
    auto* s = static_cast<SStream*>(handle);
    const long base = origin == SEEK_CUR ? s->position : origin == SEEK_END ? long(s->size) : 0;
    if (base + offset < 0)
        return -1;
    s->position = base + offset;
    return 0;
}
long DLL_CALLCONV Tell(fi_handle handle) { return static_cast<SStream*>(handle)->position; }

void Quiet(FREE_IMAGE_FORMAT, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Plugin entries = [] {
        FreeImage_SetOutputMessage(Quiet);
        Plugin table{};
        JBig2Init(&table, 40);
        return table;
    }();
    FreeImageIO io{Read, Write, Seek, Tell};
    SStream stream{data, size, 0};
    entries.validate_proc(&io, &stream);
    const int pages = entries.pagecount_proc(&io, &stream, nullptr);
    for (int page = -1; page < std::min(pages, 4); ++page) {
        FIBITMAP* bitmap = entries.load_proc(&io, &stream, page, 0, nullptr);
        if (!bitmap)
            continue;
        if (FreeImage_GetBPP(bitmap) != 1 || FreeImage_GetWidth(bitmap) > unsigned(QvImage::kMaxPageSide) ||
            FreeImage_GetHeight(bitmap) > unsigned(QvImage::kMaxPageSide)) {
            std::fprintf(stderr, "PluginJBIG2Fuzz: a page beyond the bound or not one bit deep\n");
            std::abort();
        }
        FreeImage_Unload(bitmap);
    }
    return 0;
}
