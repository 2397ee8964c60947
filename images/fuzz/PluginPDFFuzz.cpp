// PDFs come from anywhere. Whatever the bytes, the plug-in validates, opens, counts and renders
// the first pages in display mode (bounded by a pixel limit) without a fault, and closes.
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/PluginPDF.h"
#include "images/codecs/QvImage.h"
#include "platform/registry/RegKeyHandle.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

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

// A registry store of the run's own whose pixel limit keeps each render near a million pixels.
Plugin Register()
{
    char folder[] = "/tmp/tavrel-pdffuzz-XXXXXX";
    if (mkdtemp(folder))
        setenv("TAVREL_HOME", folder, 1);
    RegKeyHandle key;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane", 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr);
    const DWORD limit = 1000000;
    RegSetValueExA(key.Get(), "PIXEL_LIMIT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
    FreeImage_SetOutputMessage(Quiet);
    Plugin table{};
    PDFInit(&table, 41);
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Plugin entries = Register();
    FreeImageIO io{Read, Write, Seek, Tell};
    SStream stream{data, size, 0};
    if (!entries.validate_proc(&io, &stream))
        return 0;
    void* document = entries.open_proc(&io, &stream, TRUE);
    if (!document)
        return 0;
    const int pages = entries.pagecount_proc(&io, &stream, document);
    for (int page = 0; page < std::min(pages, 2); ++page)
        if (FIBITMAP* bitmap = entries.load_proc(&io, &stream, page, 1, document))
            FreeImage_Unload(bitmap);
    entries.close_proc(&io, &stream, document);
    return 0;
}
