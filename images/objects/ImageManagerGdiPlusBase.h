#pragma once
// Helpers over graphics-layer bitmaps: scale and crop in one step, an icon on white, and a bitmap,
// an icon or a bitmap resource as an RTF picture (upper-case hex of PNG bytes or of a
// device-independent bitmap) for rich text. Scaling goes through FreeImage (bilinear), PNG
// encoding too.
#include "platform/gdi/GdiBitmap.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <memory>

namespace QvImage {

class CImageManagerGdiPlusBase {
public:
    // The source scaled to the scaled size, then the area at the origin of the crop size; the
    // result is always of the crop size, 32 bits with alpha, transparent where nothing was drawn.
    static std::shared_ptr<Gdiplus::Bitmap> CropGdipBitmap(Gdiplus::Bitmap& source, const Gdiplus::SizeF& scaledSize,
                                                           const Gdiplus::PointF& origin, const Gdiplus::SizeF& cropSize);
    // A 24-bit bitmap of the icon, its transparent parts white; null without one.
    static std::shared_ptr<Gdiplus::Bitmap> IconToBitmap(HICON icon);
    static CString BitmapToRtfPng(Gdiplus::Bitmap& bitmap, bool bAsDocument);
    // Empty when the icon gives no bitmap.
    static CString IconToRtf(HICON icon, bool bAsDocument);
    // A bitmap resource (type "BITMAP") of the program's; a missing one raises CCXException.
    static CString BitmapResourceToRtf(void* hInstance, unsigned nID, bool bAsDocument);
    static CString BitmapResourceToRtf(void* hInstance, const char* name, bool bAsDocument);
    static bool GetPngEncoderClsid(CLSID& clsid);
    static CString AppendHexBytes(const CString& prefix, const void* bytes, size_t count, const CString& suffix);
};

} // namespace QvImage
