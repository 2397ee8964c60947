// TIFF pages arrive inside content files and from scanners. Whatever the bytes, the inversion
// test reads them from memory without a fault.
#include "images/codecs/ImageManagerBase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int page = 0; page < 3; ++page)
        QvImage::CImageManagerBase::IsInvertedTiffPage(page, data, size);
    return 0;
}
