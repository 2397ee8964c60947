/*
 * Keeps a page's source resolution as a custom metadata tag on its FreeImage bitmap, and reads
 * TIFF tags to tell whether a one-bit page needs inverting. The path and memory overloads of the
 * TIFF test open a handle and pass it to the handle overload, which decides. The size-cap calls
 * forward to free functions of the same names, so the class holds no state of its own.
 */
#include "images/codecs/ImageManagerBase.h"

#include "images/codecs/PDFSizeCap.h"
#include "images/codecs/TiffMemoryReader.h"
#include "platform/devkitcx/CCXLogger.h"

#include <tiffio.h>

#include <memory>

namespace QvImage {

namespace {

constexpr const char* kOriginalRes = "OriginalRes";

struct STagDeleter {
    void operator()(FITAG* tag) const { FreeImage_DeleteTag(tag); }
};

struct STiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, STiffCloser>;

} // namespace

void CImageManagerBase::SetOriginalRes(FIBITMAP* bitmap, double resolution)
{
    std::unique_ptr<FITAG, STagDeleter> tag(FreeImage_CreateTag());
    if (!tag) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to create FreeImage metadata tag. Original resolution could not be stored.");
        return;
    }
    // FreeImage checks a value against the tag's type, count and length, so these are set first:
    // here one double, 8 bytes.
    FreeImage_SetTagKey(tag.get(), kOriginalRes);
    FreeImage_SetTagType(tag.get(), FIDT_DOUBLE);
    FreeImage_SetTagLength(tag.get(), sizeof(double));
    FreeImage_SetTagCount(tag.get(), 1);
    FreeImage_SetTagValue(tag.get(), &resolution);
    // The bitmap gets its own copy of the tag, so the one made here is still freed by the deleter.
    FreeImage_SetMetadata(FIMD_CUSTOM, bitmap, FreeImage_GetTagKey(tag.get()), tag.get());
}

bool CImageManagerBase::GetOriginalRes(FIBITMAP* bitmap, double& resolution)
{
    // A tag found here belongs to the bitmap and must not be deleted.
    FITAG* tag = nullptr;
    if (!bitmap || !FreeImage_GetMetadata(FIMD_CUSTOM, bitmap, kOriginalRes, &tag) || !tag)
        return false;
    const void* value = FreeImage_GetTagValue(tag);
    // A tag of another type, or shorter than a double, is refused before the cast below reads it;
    // resolution then keeps its old value.
    if (!value || FreeImage_GetTagType(tag) != FIDT_DOUBLE || FreeImage_GetTagLength(tag) < sizeof(double))
        return false;
    resolution = *static_cast<const double*>(value);
    return true;
}

bool CImageManagerBase::IsInvertedTiffPage(int page, TIFF* handle)
{
    if (!handle || page < 0)
        return false;
    // Going back to the first directory makes the result independent of where the handle stood;
    // page 2 then takes two reads.
    if (!TIFFSetDirectory(handle, 0))
        return false;
    for (int i = 0; i < page; ++i)
        if (!TIFFReadDirectory(handle))
            return false;
    uint16_t bits = 0, compression = 0, photometric = 0;
    if (TIFFGetField(handle, TIFFTAG_BITSPERSAMPLE, &bits) != 1 || TIFFGetField(handle, TIFFTAG_COMPRESSION, &compression) != 1 ||
        TIFFGetField(handle, TIFFTAG_PHOTOMETRIC, &photometric) != 1)
        return false;
    if (bits != 1)
        return false;
    if ((compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4) && photometric == PHOTOMETRIC_MINISBLACK)
        return true;
    return compression == COMPRESSION_PACKBITS && photometric == PHOTOMETRIC_MINISWHITE;
}

bool CImageManagerBase::IsInvertedTiffPage(int page, const char* path)
{
    if (!path)
        return false;
    TiffHandle tiff(TiffOpenQuiet(path));
    return IsInvertedTiffPage(page, tiff.get());
}

bool CImageManagerBase::IsInvertedTiffPage(int page, const void* data, size_t size)
{
    CTiffMemoryReader reader(data, size);
    // Declared after the reader so that it is closed first, while the reader it works on still
    // exists.
    TiffHandle tiff(reader.Open());
    return IsInvertedTiffPage(page, tiff.get());
}

// The QvImage:: prefix is needed: without it the name would find the member itself and recurse.
void CImageManagerBase::SetPDFSizeLimitEnabled(int enabled) { QvImage::SetPDFSizeLimitEnabled(enabled); }
void CImageManagerBase::SetPDFPageWasLimited(int limited) { QvImage::SetPDFPageWasLimited(limited); }
int CImageManagerBase::WasPDFPageLimited() { return QvImage::WasPDFPageLimited(); }
void CImageManagerBase::SetPDFPageFullSize(int width, int height) { QvImage::SetPDFPageFullSize(width, height); }
void CImageManagerBase::GetPDFPageFullSize(int& width, int& height) { QvImage::GetPDFPageFullSize(width, height); }

} // namespace QvImage
