/*
 * Converts between device-independent bitmaps in global memory and wxWidgets images, and paints
 * them. DibToImage checks and decodes an uncompressed bitmap, and PaintDIB builds on it to clip,
 * scale and blit; DibFromBitmap goes the other way. The functions share no state, and the two that
 * read a DIB's memory hold it locked for their whole run.
 */
#include "fileutil/wx/DibPaint.h"

#include <wx/dcmemory.h>

#include <cstring>
#include <vector>

namespace {
} // namespace

wxImage DibToImage(HDIB dib)
{
    GlobalLockScope lock(dib);
    if (!lock.data || GlobalSize(dib) < sizeof(BITMAPINFOHEADER))
        return wxImage();
    BITMAPINFOHEADER info;
    std::memcpy(&info, lock.data, sizeof info);
    if (info.biSize != sizeof info || info.biCompression != 0 || info.biWidth <= 0 || info.biHeight == 0)
        return wxImage();
    const int width = info.biWidth;
    const bool topDown = info.biHeight < 0;
    const int height = topDown ? -info.biHeight : info.biHeight;
    const int bpp = info.biBitCount;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to
    // 128, or 16 bytes.
    const size_t row = (static_cast<size_t>(bpp) * static_cast<size_t>(width) + 31) / 32 * 4;
    const auto* base = static_cast<const unsigned char*>(lock.data);
    const unsigned char* bits = FindDIBBits(lock.data);
    const auto* table = reinterpret_cast<const RGBQUAD*>(base + info.biSize);
    const size_t colours = DIBNumColors(lock.data);
    // The pixel rows must fit inside the global block; otherwise a header claiming too large a
    // size would send the loop past its end.
    if (static_cast<size_t>(bits - base) + row * static_cast<size_t>(height) > GlobalSize(dib))
        return wxImage();
    wxImage image(width, height, false);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first, so with height 10 the image's
        // row 0 is read from stored row 9.
        const unsigned char* src = bits + static_cast<size_t>(topDown ? y : height - 1 - y) * row;
        for (int x = 0; x < width; ++x) {
            unsigned char r = 0, g = 0, b = 0;
            if (bpp == 24 || bpp == 32) {
                const unsigned char* p = src + static_cast<size_t>(x) * (bpp / 8);
                b = p[0];
                g = p[1];
                r = p[2];
            } else if (bpp == 1 || bpp == 4 || bpp == 8) {
                const size_t bit = static_cast<size_t>(x) * bpp;
                // Pixels are packed from the high bits down: at 4 bits, x = 3 starts at bit 12, so
                // byte 1 is shifted by 0 and masked with 15. An index beyond the table leaves the
                // pixel black.
                const unsigned index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                if (index < colours) {
                    r = table[index].rgbRed;
                    g = table[index].rgbGreen;
                    b = table[index].rgbBlue;
                }
            } else {
                // Other depths, 16 bits among them, give an invalid image, which PaintDIB answers
                // with false.
                return wxImage();
            }
            image.SetRGB(x, y, r, g, b);
        }
    }
    return image;
}

bool PaintDIB(wxDC& dc, const wxRect& destination, HDIB dib, const wxRect& source, const wxPalette* palette,
              wxRasterOperationMode rop)
{
    wxImage image = DibToImage(dib);
    if (!image.IsOk())
        return false;
    const wxRect src = source.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (src.IsEmpty() || destination.IsEmpty())
        return true; // nothing to draw
    wxImage part = image.GetSubImage(src).Scale(destination.width, destination.height, wxIMAGE_QUALITY_NORMAL);
    wxBitmap bitmap(part);
    if (palette && palette->IsOk())
        dc.SetPalette(*palette);
    wxMemoryDC memory(bitmap);
    const bool ok = dc.Blit(destination.x, destination.y, destination.width, destination.height, &memory, 0, 0, rop);
    // Lets go of the bitmap before either object is destroyed.
    memory.SelectObject(wxNullBitmap);
    return ok;
}

bool CreateDIBPalette(HDIB dib, wxPalette& palette)
{
    GlobalLockScope lock(dib);
    if (!lock.data)
        return false;
    const WORD colours = DIBNumColors(lock.data);
    // Without a colour table there is nothing to build a palette from, so false here need not mean
    // a damaged bitmap.
    if (colours == 0)
        return false;
    // The header starts with its own size, so adding that value to the base reaches the colour
    // table behind it.
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(static_cast<const unsigned char*>(lock.data) + *static_cast<const DWORD*>(lock.data));
    std::vector<unsigned char> r(colours), g(colours), b(colours);
    for (WORD i = 0; i < colours; ++i) {
        r[i] = table[i].rgbRed;
        g[i] = table[i].rgbGreen;
        b[i] = table[i].rgbBlue;
    }
    return palette.Create(colours, r.data(), g.data(), b.data());
}

HDIB DibFromBitmap(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return nullptr;
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are written bottom first, four bytes a pixel: with h = 10, image row 0 lands in
            // row 9. The fourth byte stays 0.
            unsigned char* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            p[0] = image.GetRed(x, y);
            p[1] = image.GetGreen(x, y);
            p[2] = image.GetBlue(x, y);
        }
    return CreateDIB(w, h, px.data(), static_cast<unsigned long>(px.size()));
}

wxBitmap CopyRectToBitmap(wxDC& dc, const wxRect& rect)
{
    wxBitmap bitmap(rect.width, rect.height, 24);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &dc, rect.x, rect.y);
    // The bitmap must be deselected before it is handed out, as a bitmap still held by a memory DC
    // is not free for other use.
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}
