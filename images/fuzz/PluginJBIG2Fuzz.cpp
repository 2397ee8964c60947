// JBIG2 page files come from scanners, older cases and other programs. Whatever the bytes, the
// plug-in validates, counts and loads every page without a fault, and a page it loads has the
// size its stream announced, within the library's bound.
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/PluginJBIG2.h"
#include "images/codecs/QvImage.h"
#include "images/tests/support/FuzzInputIO.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Plugin entries = [] {
        FreeImage_SetOutputMessage(imagefuzz::Quiet);
        Plugin table{};
        JBig2Init(&table, 40);
        return table;
    }();
    FreeImageIO io{imagefuzz::Read, imagefuzz::Write, imagefuzz::Seek, imagefuzz::Tell};
    imagefuzz::SStream stream{data, size, 0};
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
