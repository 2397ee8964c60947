/*
 * Two kinds of helper work here: raster helpers that convert a bitmap into another bitmap, and
 * text helpers that turn picture bytes into an RTF group. The raster side hands pixels to
 * FreeImage as separate copies held by owner objects, so early returns leave nothing behind. The
 * text side takes matching opening and closing strings from Prefixes and joins them around the hex
 * digits in AppendHexBytes. An icon passes through both: it is flattened onto white, then encoded
 * as PNG, then written as hex. No state is kept between calls.
 */
#include "images/objects/ImageManagerGdiPlusBase.h"

#include "images/codecs/FIBitmapOwner.h"
#include "images/codecs/FreeImageApi.h"
#include "images/objects/GdipFreeImage.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace QvImage {

namespace {

// The bytes that FreeImage_AcquireMemory hands out belong to the stream, so this owner has to stay
// in scope until they have been used.
struct SMemoryOwner {
    FIMEMORY* memory = FreeImage_OpenMemory();
    ~SMemoryOwner() { FreeImage_CloseMemory(memory); }
};

// The bitmap as 32 bits with alpha in a FreeImage bitmap of its own.
FIBITMAP* ToFreeImage32(const Gdiplus::Bitmap& bitmap)
{
    // The crop copies four bytes per pixel, so a bitmap in another format goes through a 32-bit
    // clone first.
    if (bitmap.GetPixelFormat() == Gdiplus::PixelFormat32bppARGB)
        return CopyFromRaster(bitmap);
    std::unique_ptr<Gdiplus::Bitmap> argb =
        bitmap.Clone(0, 0, INT(bitmap.GetWidth()), INT(bitmap.GetHeight()), Gdiplus::PixelFormat32bppARGB);
    // A failed clone gives null, which CropGdipBitmap takes as a failed scaling.
    return argb ? CopyFromRaster(*argb) : nullptr;
}

// Both strings must agree on the number of open groups: a document opens two, "{\rtf1 " and the
// picture, and so ends in "}}". The space at the end of the group text is needed as well, because
// it ends the last control word; without it the first hex digits would be read as that word's
// number.
void Prefixes(const char* group, bool bAsDocument, CString& prefix, CString& suffix)
{
    prefix = std::string(bAsDocument ? "{\\rtf1 " : "") + group;
    suffix = bAsDocument ? "}}" : "}";
}

// Turns a bitmap resource into a picture group, writing only the bytes its header accounts for.
// The block's bytes are read in place and not freed here.
CString ResourceToRtf(const ResourceBlock& block, bool bAsDocument)
{
    CString prefix;
    CString suffix;
    Prefixes("{\\pict\\dibitmap0 ", bAsDocument, prefix, suffix);
    const unsigned char* data = block.data;
    size_t size = block.size;
    // A resource kept as a .bmp file carries the file header before the bitmap.
    if (size >= sizeof(BITMAPFILEHEADER) && data[0] == 'B' && data[1] == 'M') {
        // The picture group has to start at the BITMAPINFOHEADER, so the pointer and the remaining
        // size move together.
        data += sizeof(BITMAPFILEHEADER);
        size -= sizeof(BITMAPFILEHEADER);
    }
    // Too short for a header: the result is a picture group without bytes, not an exception.
    if (size < sizeof(BITMAPINFOHEADER))
        return CImageManagerGdiPlusBase::AppendHexBytes(prefix, data, 0, suffix);
    BITMAPINFOHEADER header;
    // Copied out because resource bytes need not be aligned for the structure.
    std::memcpy(&header, data, sizeof header);
    // An ordinary BI_RGB bitmap states an image size of 0 and often no colour count: both are
    // computed, as the bitmap's pixels and colours would otherwise be left out.
    uint64_t imageSize = header.biSizeImage;
    // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes. A negative height means rows stored top-down and counts by its absolute value,
    // negated in 64 bits so that the lowest LONG does not overflow.
    if (imageSize == 0)
        imageSize = (uint64_t(header.biBitCount) * uint64_t(std::max<LONG>(header.biWidth, 0)) + 31) / 32 * 4 *
                    uint64_t(header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight));
    const uint64_t colours = header.biClrUsed ? header.biClrUsed : DIBNumColors(&header);
    // Header, colour table at 4 bytes an entry, then pixels: a 10 x 10 bitmap of 8 bits with 256
    // colours takes 40 + 1024 + 120 = 1184 bytes. Taking the smaller of this and the block's size
    // keeps a header that claims too much from causing a read past the resource.
    const uint64_t count = std::min<uint64_t>(uint64_t(header.biSize) + 4 * colours + imageSize, size);
    return CImageManagerGdiPlusBase::AppendHexBytes(prefix, data, size_t(count), suffix);
}

} // namespace

// A failed scaling is only logged, and the caller still gets a bitmap object. Its GetLastStatus
// tells whether the allocation worked.
std::shared_ptr<Gdiplus::Bitmap> CImageManagerGdiPlusBase::CropGdipBitmap(Gdiplus::Bitmap& source,
                                                                          const Gdiplus::SizeF& scaledSize,
                                                                          const Gdiplus::PointF& origin,
                                                                          const Gdiplus::SizeF& cropSize)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // Fractions are cut off, not rounded: 99.9 becomes 99, and a size below 1 becomes 0, for which
    // no scaling is tried.
    const int scaledWidth = int(scaledSize.Width);
    const int scaledHeight = int(scaledSize.Height);
    SFIBitmapOwner original(ToFreeImage32(source));
    SFIBitmapOwner scaled(original.bitmap && scaledWidth > 0 && scaledHeight > 0
                            ? FreeImage_Rescale(original.bitmap, scaledWidth, scaledHeight, FILTER_BILINEAR)
                            : nullptr);
    const int scaledStatus = scaled.bitmap ? Gdiplus::Ok : Gdiplus::InvalidParameter;
    CXLogPPDebugF("Scaled bitmap of width %d and height %d allocated with status = %d", scaledWidth, scaledHeight,
                  scaledStatus);
    CXLogPPDebugF("Scaled graphics loaded from image with status = %d", scaledStatus);
    CXLogPPDebugF("Scaling DrawImage from width %f and height %f with status %d", float(source.GetWidth()),
                  float(source.GetHeight()), scaledStatus);
    auto result = std::make_shared<Gdiplus::Bitmap>(int(cropSize.Width), int(cropSize.Height), Gdiplus::PixelFormat32bppARGB);
    CXLogPPDebugF("Crop bitmap of width %d and height %d allocated with status = %d", int(cropSize.Width),
                  int(cropSize.Height), result->GetLastStatus());
    int cropStatus = Gdiplus::InvalidParameter;
    if (scaled.bitmap && result->GetLastStatus() == Gdiplus::Ok) {
        // The scaled area at the origin, clipped to both bitmaps; the rest stays transparent.
        const int left = int(origin.X);
        // The origin may be negative or lie past the edge. With -10, result row 10 shows scaled
        // row 0, and rows 0 to 9 are skipped.
        const int top = int(origin.Y);
        for (int y = 0; y < int(result->GetHeight()); ++y) {
            const int sy = top + y;
            if (sy < 0 || sy >= scaledHeight)
                continue;
            const BYTE* line = FreeImage_GetScanLine(scaled.bitmap, scaledHeight - 1 - sy);
            BYTE* target = result->Row(UINT(y));
            for (int x = 0; x < int(result->GetWidth()); ++x) {
                const int sx = left + x;
                if (sx >= 0 && sx < scaledWidth)
                    std::memcpy(target + x * 4, line + sx * 4, 4);
            }
        }
        cropStatus = Gdiplus::Ok;
    }
    CXLogPPDebugF("Crop DrawImage from crop x %f, crop y %f, width %f, and height %f with status %d", origin.X, origin.Y,
                  cropSize.Width, cropSize.Height, cropStatus);
    return result;
}

std::shared_ptr<Gdiplus::Bitmap> CImageManagerGdiPlusBase::IconToBitmap(HICON icon)
{
    const Gdiplus::Bitmap* raster = GetIconRaster(icon);
    if (!raster || raster->GetWidth() == 0)
        return nullptr;
    auto result = std::make_shared<Gdiplus::Bitmap>(INT(raster->GetWidth()), INT(raster->GetHeight()),
                                                    Gdiplus::PixelFormat24bppRGB);
    if (result->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    // The icon drawn over opaque white.
    for (UINT y = 0; y < raster->GetHeight(); ++y)
        for (UINT x = 0; x < raster->GetWidth(); ++x) {
            Gdiplus::Color c;
            raster->GetPixel(INT(x), INT(y), &c);
            const unsigned a = c.GetA();
            // Blends one channel with white, the 127 rounding to the nearest value: alpha 255
            // keeps v, alpha 0 gives 255, and black at alpha 128 gives 32512 / 255 = 127.
            auto over = [a](unsigned v) { return BYTE((v * a + 255 * (255 - a) + 127) / 255); };
            result->SetPixel(INT(x), INT(y), Gdiplus::Color(over(c.GetR()), over(c.GetG()), over(c.GetB())));
        }
    return result;
}

bool CImageManagerGdiPlusBase::GetPngEncoderClsid(CLSID& clsid)
{
    // FreeImage always encodes PNG; the class id is the one PNG encoders are known by.
    clsid = CLSID{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    return true;
}

// Each byte becomes two digits, high half first, so 0x4D is written "4D". With a count of 0 the
// pointer is not read and may be null, which the failure paths rely on to get an empty group.
CString CImageManagerGdiPlusBase::AppendHexBytes(const CString& prefix, const void* bytes, size_t count,
                                                 const CString& suffix)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size_t(prefix.GetLength()) + 2 * count + size_t(suffix.GetLength()));
    out += prefix.str();
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 0x0F];
    }
    out += suffix.str();
    return CString(std::move(out));
}

CString CImageManagerGdiPlusBase::BitmapToRtfPng(Gdiplus::Bitmap& bitmap, bool bAsDocument)
{
    CString prefix;
    CString suffix;
    Prefixes("{\\pict\\pngblip ", bAsDocument, prefix, suffix);
    CLSID encoder;
    GetPngEncoderClsid(encoder);
    SFIBitmapOwner copy(CopyFromRaster(bitmap));
    SMemoryOwner stream;
    BYTE* data = nullptr;
    DWORD size = 0;
    // A failed encoding gives a picture group without bytes.
    if (!copy.bitmap || !stream.memory || !FreeImage_SaveToMemory(FIF_PNG, copy.bitmap, stream.memory, 0) ||
        !FreeImage_AcquireMemory(stream.memory, &data, &size))
        return AppendHexBytes(prefix, nullptr, 0, suffix);
    return AppendHexBytes(prefix, data, size, suffix);
}

// The picture has no transparency left, as the icon was already drawn on white.
CString CImageManagerGdiPlusBase::IconToRtf(HICON icon, bool bAsDocument)
{
    std::shared_ptr<Gdiplus::Bitmap> bitmap = IconToBitmap(icon);
    return bitmap ? BitmapToRtfPng(*bitmap, bAsDocument) : CString();
}

CString CImageManagerGdiPlusBase::BitmapResourceToRtf(void*, unsigned nID, bool bAsDocument)
{
    ResourceBlock block;
    if (!FindResourceBlock("BITMAP", nID, block)) {
        CString text;
        text.Format("The resource \"%d\" does not exist.", int(nID));
        throw CCXException(2, text.str(), "", "ImageManagerGdiPlusBase", __LINE__);
    }
    return ResourceToRtf(block, bAsDocument);
}

CString CImageManagerGdiPlusBase::BitmapResourceToRtf(void*, const char* name, bool bAsDocument)
{
    ResourceBlock block;
    // A null name is reported like a missing resource, and is replaced before it reaches the %s of
    // the message.
    if (!name || !FindResourceBlock("BITMAP", name, block)) {
        CString text;
        text.Format("The resource \"%s\" does not exist.", name ? name : "");
        throw CCXException(2, text.str(), "", "ImageManagerGdiPlusBase", __LINE__);
    }
    return ResourceToRtf(block, bAsDocument);
}

} // namespace QvImage
