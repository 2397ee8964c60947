// PDFs come from anywhere. Whatever the bytes, the plug-in validates, opens, counts and renders
// the first pages in display mode (bounded by a pixel limit) without a fault, and closes.
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/PluginPDF.h"
#include "images/codecs/QvImage.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/registry/RegKeyHandle.h"
#include "images/tests/support/FuzzInputIO.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A registry store of the run's own whose pixel limit keeps each render near a million pixels.
Plugin Register()
{
    setenv("TAVREL_HOME", fuzzsupport::ScratchFolder().c_str(), 1);
    RegKeyHandle key;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane", 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr);
    const DWORD limit = 1000000;
    RegSetValueExA(key.Get(), "PIXEL_LIMIT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
    FreeImage_SetOutputMessage(imagefuzz::Quiet);
    Plugin table{};
    PDFInit(&table, 41);
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Plugin entries = Register();
    FreeImageIO io{imagefuzz::Read, imagefuzz::Write, imagefuzz::Seek, imagefuzz::Tell};
    imagefuzz::SStream stream{data, size, 0};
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
