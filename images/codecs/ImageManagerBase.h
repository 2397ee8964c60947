#pragma once
// The base of the image manager: the static helpers that every page load uses, the "OriginalRes"
// tag (the resolution a page had in its source, in dots per inch, FIMD_CUSTOM, one double), the
// test whether a one-bit TIFF page must be inverted after FreeImage loaded it, and the PDF
// plug-in's size-cap values.
#include "images/codecs/FreeImageApi.h"

#include <cstddef>

struct tiff;

namespace QvImage {

class CImageManagerBase {
public:
    static void SetOriginalRes(FIBITMAP* bitmap, double resolution);
    static bool GetOriginalRes(FIBITMAP* bitmap, double& resolution);

    // True only for a one-bit page with CCITT Group 3 or 4 compression and min-is-black, or
    // PackBits and min-is-white; false when the TIFF, the page or a tag is missing.
    static bool IsInvertedTiffPage(int page, const char* path);
    static bool IsInvertedTiffPage(int page, const void* data, size_t size);
    // The handle stays open; its current directory moves.
    static bool IsInvertedTiffPage(int page, tiff* handle);

    static void SetPDFSizeLimitEnabled(int enabled);
    static void SetPDFPageWasLimited(int limited);
    static int WasPDFPageLimited();
    static void SetPDFPageFullSize(int width, int height);
    static void GetPDFPageFullSize(int& width, int& height);
};

} // namespace QvImage
