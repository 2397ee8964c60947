/*
 * Keeps rasters in plain memory, reads and writes their pixels, and wraps copies of them in GDI
 * handles. A Bitmap either owns zeroed rows or views the caller's, and both kinds go through Row,
 * which hides the stride's sign. A constructor that refuses its arguments leaves size 0 and no
 * pixels, so later pixel access fails cleanly. Handles are made through CopyRaster, so they share
 * no memory with the source raster.
 */
#include "platform/gdi/GdiBitmap.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Gdiplus {

namespace {

// Rows of whole 32-bit words, as DIBs keep them.
int64_t StrideOf(INT width, PixelFormat format)
{
    // Three pixels of 24 bits are 72 bits; (72 + 31) / 32 is 3 words, or 12 bytes. Widening the
    // width first keeps the product from overflowing.
    return (int64_t(width) * GetPixelFormatSize(format) + 31) / 32 * 4;
}

bool KnownFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
        return true;
    default:
        return false;
    }
}

} // namespace

Bitmap::Bitmap(INT width, INT height, PixelFormat format) : m_format(format)
{
    if (width <= 0 || height <= 0 || !KnownFormat(format)) {
        m_status = InvalidParameter;
        return;
    }
    const int64_t stride = StrideOf(width, format);
    // The stride must fit the INT member, and the whole raster may take at most 4 GiB. With both
    // factors below 2^31 the 64-bit product cannot wrap.
    if (stride > std::numeric_limits<INT>::max() || uint64_t(stride) * uint64_t(height) > (uint64_t(1) << 32)) {
        m_status = OutOfMemory;
        return;
    }
    try {
        m_vecOwned.assign(size_t(stride) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        m_status = OutOfMemory;
        return;
    }
    // The size is set only once the memory is there, so a failed bitmap reports 0 by 0.
    m_nWidth = UINT(width);
    m_nHeight = UINT(height);
    m_nStride = INT(stride);
    m_pScan0 = m_vecOwned.data();
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) : m_format(format)
{
    const int64_t need = StrideOf(width, format);
    // The stride is negated in 64 bits because the lowest INT has no positive counterpart. Its
    // size must reach the word-aligned row length: 9 bytes for three 24-bit pixels are refused, as
    // 12 are needed.
    if (width <= 0 || height <= 0 || !KnownFormat(format) || !scan0 || (stride < 0 ? -int64_t(stride) : stride) < need) {
        m_status = InvalidParameter;
        return;
    }
    m_nWidth = UINT(width);
    m_nHeight = UINT(height);
    m_nStride = stride;
    m_pScan0 = scan0;
}

BYTE* Bitmap::Row(UINT y)
{
    // The signed 64-bit row number lets a negative stride step backwards from the top row;
    // unsigned arithmetic would wrap.
    return m_pScan0 && y < m_nHeight ? m_pScan0 + int64_t(y) * m_nStride : nullptr;
}

const BYTE* Bitmap::Row(UINT y) const
{
    return m_pScan0 && y < m_nHeight ? m_pScan0 + int64_t(y) * m_nStride : nullptr;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!color || x < 0 || y < 0 || UINT(x) >= m_nWidth || UINT(y) >= m_nHeight || !m_pScan0)
        return InvalidParameter;
    const BYTE* row = Row(UINT(y));
    const UINT bits = GetPixelFormatSize(m_format);
    if (IsIndexedPixelFormat(m_format)) {
        const UINT bit = UINT(x) * bits;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 starts at bit 8
        // and takes byte 1 shifted by 4, while x = 3 starts at bit 12 and takes the same byte
        // shifted by 0.
        const UINT index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index < m_palette.size()) {
            *color = Color(m_palette[index]);
        } else {
            // Spreads the index over 0 to 255: index 5 of a 4-bit bitmap gives 5 * 255 / 15 = 85.
            const BYTE level = BYTE(index * 255 / ((1u << bits) - 1));
            *color = Color(level, level, level);
        }
        return Ok;
    }
    const BYTE* p = row + size_t(x) * (bits / 8);
    *color = Color(m_format == PixelFormat32bppARGB ? p[3] : BYTE(255), p[2], p[1], p[0]);
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (x < 0 || y < 0 || UINT(x) >= m_nWidth || UINT(y) >= m_nHeight || !m_pScan0 || IsIndexedPixelFormat(m_format))
        return InvalidParameter;
    BYTE* p = Row(UINT(y)) + size_t(x) * (GetPixelFormatSize(m_format) / 8);
    p[0] = color.GetB();
    p[1] = color.GetG();
    p[2] = color.GetR();
    // A 24-bit pixel has no fourth byte; writing one would overwrite the blue of the next pixel.
    if (m_format == PixelFormat32bppARGB)
        p[3] = color.GetA();
    else if (m_format == PixelFormat32bppRGB)
        p[3] = 0;
    return Ok;
}

// Goes pixel by pixel through Color, so palette indexes become real colours and the copy needs no
// palette. Sources without alpha come out opaque; going from alpha to a format without it drops
// the alpha and blends nothing. The edges are summed in 64 bits so that x + width cannot overflow.
std::unique_ptr<Bitmap> Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const
{
    if (!m_pScan0 || x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t(x) + width > int64_t(m_nWidth) ||
        int64_t(y) + height > int64_t(m_nHeight) ||
        (format != PixelFormat24bppRGB && format != PixelFormat32bppRGB && format != PixelFormat32bppARGB))
        return nullptr;
    auto copy = std::make_unique<Bitmap>(width, height, format);
    if (copy->GetLastStatus() != Ok)
        return nullptr;
    for (INT row = 0; row < height; ++row)
        for (INT column = 0; column < width; ++column) {
            Color color;
            GetPixel(x + column, y + row, &color);
            copy->SetPixel(column, row, color);
        }
    return copy;
}

} // namespace Gdiplus

struct HBITMAP__ {
    std::unique_ptr<Gdiplus::Bitmap> raster;
};

struct HICON__ {
    std::unique_ptr<Gdiplus::Bitmap> raster;
};

namespace {

std::unique_ptr<Gdiplus::Bitmap> CopyRaster(const Gdiplus::Bitmap& raster, Gdiplus::PixelFormat format)
{
    if (raster.GetLastStatus() != Gdiplus::Ok || raster.GetWidth() == 0)
        return nullptr;
    // Clone refuses indexed targets, so a copy in the same format moves raw rows and takes the
    // palette along.
    if (format == raster.GetPixelFormat()) {
        auto copy = std::make_unique<Gdiplus::Bitmap>(INT(raster.GetWidth()), INT(raster.GetHeight()), format);
        if (copy->GetLastStatus() != Gdiplus::Ok)
            return nullptr;
        // The copy has the shortest aligned stride, and a source row is at least that long, so
        // padding beyond it is left out. Fetching rows by number also turns a bottom-up source
        // into a top-down copy.
        const size_t rowBytes = size_t(std::abs(copy->GetStride()));
        for (UINT y = 0; y < raster.GetHeight(); ++y)
            std::memcpy(copy->Row(y), raster.Row(y), rowBytes);
        copy->Palette() = raster.Palette();
        return copy;
    }
    return raster.Clone(0, 0, INT(raster.GetWidth()), INT(raster.GetHeight()), format);
}

} // namespace

HBITMAP CreateBitmapFromRaster(const Gdiplus::Bitmap& raster)
{
    auto copy = CopyRaster(raster, raster.GetPixelFormat());
    // If the handle itself cannot be allocated the result is null, and the copied raster is
    // released with the local pointer.
    return copy ? new (std::nothrow) HBITMAP__{std::move(copy)} : nullptr;
}

HICON CreateIconFromRaster(const Gdiplus::Bitmap& raster)
{
    auto copy = CopyRaster(raster, Gdiplus::PixelFormat32bppARGB);
    return copy ? new (std::nothrow) HICON__{std::move(copy)} : nullptr;
}

// The handle keeps ownership, so the pointer is good only until the handle is deleted.
const Gdiplus::Bitmap* GetBitmapRaster(HBITMAP bitmap) { return bitmap ? bitmap->raster.get() : nullptr; }
const Gdiplus::Bitmap* GetIconRaster(HICON icon) { return icon ? icon->raster.get() : nullptr; }

// Frees the raster with the handle. A null handle is accepted and answers FALSE.
BOOL DeleteBitmap(HBITMAP bitmap)
{
    delete bitmap;
    return bitmap ? TRUE : FALSE;
}

BOOL DestroyIcon(HICON icon)
{
    delete icon;
    return icon ? TRUE : FALSE;
}
