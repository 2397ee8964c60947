// PEX files come from anywhere. Whatever the bytes, FreeImage opens them through the PEX plug-in
// as a multi-page bitmap from memory, counts the pages and locks each of the first pages, without
// a fault; what the plug-in extracted and copied goes with the bitmap.
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/QvImage.h"
#include "images/objects/ImageLibrary.h"
#include "images/tests/support/FuzzInputIO.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Start-up in a registry store of the run's own.
bool Start()
{
    setenv("TAVREL_HOME", fuzzsupport::ScratchFolder().c_str(), 1);
    ULONG_PTR token = 0;
    QvImage::InitImageLibrary(token);
    FreeImage_SetOutputMessage(imagefuzz::Quiet);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    (void)started;
    FreeImageIO io{imagefuzz::Read, imagefuzz::Write, imagefuzz::Seek, imagefuzz::Tell};
    imagefuzz::SStream stream{data, size, 0};
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmapFromHandle(QvImage::GetPEXFormat(), &io, &stream, 0);
    if (!multi)
        return 0;
    const int pages = FreeImage_GetPageCount(multi);
    for (int page = 0; page < std::min(pages, 8); ++page)
        if (FIBITMAP* bitmap = FreeImage_LockPage(multi, page))
            FreeImage_UnlockPage(multi, bitmap, FALSE);
    FreeImage_CloseMultiBitmap(multi, 0);
    return 0;
}
