/*
 * Bridges FreeImage bitmaps and GDI+ rasters, either by laying a raster over the same pixels or by
 * copying rows one way or the other. GdipFormatOf decides which bitmaps can become rasters, and
 * both functions going that way stop with null when it answers 0. Since the two sides order rows
 * oppositely, each path turns the picture over, and palettes are carried across separately from
 * pixels.
 */
#include "images/objects/GdipFreeImage.h"

#include <cstring>

namespace QvImage {

Gdiplus::PixelFormat GdipFormatOf(FIBITMAP* bitmap)
{
    // Types other than FIT_BITMAP, such as 16-bit grey or float pixels, have no match here, and a
    // bitmap loaded as header only has no pixels to show.
    if (!bitmap || FreeImage_GetImageType(bitmap) != FIT_BITMAP || !FreeImage_HasPixels(bitmap))
        return 0;
    switch (FreeImage_GetBPP(bitmap)) {
    case 1:
        return Gdiplus::PixelFormat1bppIndexed;
    case 4:
        return Gdiplus::PixelFormat4bppIndexed;
    case 8:
        return Gdiplus::PixelFormat8bppIndexed;
    case 24:
        return Gdiplus::PixelFormat24bppRGB;
    case 32:
        return FreeImage_GetColorType(bitmap) == FIC_RGBALPHA ? Gdiplus::PixelFormat32bppARGB
                                                              : Gdiplus::PixelFormat32bppRGB;
    default:
        return 0;
    }
}

namespace {

void CopyPalette(FIBITMAP* bitmap, Gdiplus::Bitmap& raster)
{
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    const unsigned colours = FreeImage_GetColorsUsed(bitmap);
    // Any palette the raster was created with is dropped first. Bitmaps of 24 or 32 bits have no
    // palette, so the list then stays empty.
    raster.Palette().clear();
    for (unsigned i = 0; palette && i < colours; ++i)
        raster.Palette().push_back(
            Gdiplus::Color::MakeARGB(255, palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue));
}

} // namespace

std::shared_ptr<Gdiplus::Bitmap> MakeGdipView(FIBITMAP* bitmap)
{
    const Gdiplus::PixelFormat format = GdipFormatOf(bitmap);
    if (!format)
        return nullptr;
    const int height = int(FreeImage_GetHeight(bitmap));
    // The top row is FreeImage's last; walking down the raster walks back through memory.
    auto view = std::make_shared<Gdiplus::Bitmap>(int(FreeImage_GetWidth(bitmap)), height,
                                                  -int(FreeImage_GetPitch(bitmap)), format,
                                                  FreeImage_GetScanLine(bitmap, height - 1));
    if (view->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    CopyPalette(bitmap, *view);
    return view;
}

std::unique_ptr<Gdiplus::Bitmap> CopyToRaster(FIBITMAP* bitmap)
{
    const Gdiplus::PixelFormat format = GdipFormatOf(bitmap);
    if (!format)
        return nullptr;
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    auto copy = std::make_unique<Gdiplus::Bitmap>(int(width), int(height), format);
    if (copy->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    // The line length leaves out the padding, which the two sides may lay out differently: 10
    // pixels at 24 bits are 30 bytes in a pitch of 32.
    const size_t rowBytes = FreeImage_GetLine(bitmap);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(copy->Row(y), FreeImage_GetScanLine(bitmap, int(height - 1 - y)), rowBytes);
    CopyPalette(bitmap, *copy);
    return copy;
}

FIBITMAP* CopyFromRaster(const Gdiplus::Bitmap& raster)
{
    if (raster.GetLastStatus() != Gdiplus::Ok || raster.GetWidth() == 0)
        return nullptr;
    const Gdiplus::PixelFormat format = raster.GetPixelFormat();
    const int bpp = int(Gdiplus::GetPixelFormatSize(format));
    FIBITMAP* bitmap = FreeImage_Allocate(int(raster.GetWidth()), int(raster.GetHeight()), bpp);
    if (!bitmap)
        return nullptr;
    const unsigned height = raster.GetHeight();
    const size_t rowBytes = FreeImage_GetLine(bitmap);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(FreeImage_GetScanLine(bitmap, int(height - 1 - y)), raster.Row(y), rowBytes);
    if (Gdiplus::IsIndexedPixelFormat(format)) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        const unsigned colours = FreeImage_GetColorsUsed(bitmap);
        for (unsigned i = 0; palette && i < colours; ++i) {
            Gdiplus::Color colour;
            if (i < raster.Palette().size()) {
                colour = Gdiplus::Color(raster.Palette()[i]);
            } else {
                // Entries the raster's palette lacks get an even grey ramp: with 16 colours, entry
                // 1 is 17 and entry 15 is 255. Indexed depths have at least 2 colours, so the
                // divisor is not zero.
                const BYTE level = BYTE(i * 255 / (colours - 1));
                colour = Gdiplus::Color(level, level, level);
            }
            palette[i].rgbRed = colour.GetR();
            palette[i].rgbGreen = colour.GetG();
            palette[i].rgbBlue = colour.GetB();
            palette[i].rgbReserved = 0;
        }
    }
    return bitmap;
}

} // namespace QvImage
