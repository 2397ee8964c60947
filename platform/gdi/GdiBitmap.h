#pragma once
// Bitmaps of the graphics layer as plain pixel memory: a raster of width, height, bits per pixel
// and stride (rows top first; a negative stride walks memory kept bottom-up), with a palette for
// the indexed depths and 32-bit pixels with alpha. GDI bitmap and icon handles own a raster of
// their own. Pixels are kept blue, green, red (and alpha) byte by byte, as the Windows formats
// keep them.
#include "platform/gdi/GdiGeometry.h"
#include "platform/mfc/Guid.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

using CLSID = GUID;
// A GDI colour: red in the low byte, then green, then blue (0x00BBGGRR).
using COLORREF = uint32_t;

namespace Gdiplus {

using PixelFormat = int32_t;
constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;

inline UINT GetPixelFormatSize(PixelFormat format) { return (static_cast<UINT>(format) >> 8) & 0xFF; }
inline bool IsIndexedPixelFormat(PixelFormat format) { return (format & 0x00010000) != 0; }
inline bool IsAlphaPixelFormat(PixelFormat format) { return (format & 0x00040000) != 0; }

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    NotImplemented = 6,
    Win32Error = 7,
    UnknownImageFormat = 13,
};

using ARGB = uint32_t;

class Color {
public:
    Color() = default;
    explicit Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }
    BYTE GetA() const { return BYTE(m_argb >> 24); }
    BYTE GetR() const { return BYTE(m_argb >> 16); }
    BYTE GetG() const { return BYTE(m_argb >> 8); }
    BYTE GetB() const { return BYTE(m_argb); }
    ARGB GetValue() const { return m_argb; }
    bool operator==(const Color&) const = default;

private:
    ARGB m_argb = 0xFF000000;
};

class Bitmap {
public:
    // Owned pixels, all zero (transparent black with alpha). A size that is not positive, or
    // whose pixels cannot be held, leaves no pixels and the status that says why.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // A view of the caller's pixels, which must outlive the bitmap; scan0 is the top row.
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    virtual ~Bitmap() = default;

    Status GetLastStatus() const { return m_status; }
    UINT GetWidth() const { return m_nWidth; }
    UINT GetHeight() const { return m_nHeight; }
    PixelFormat GetPixelFormat() const { return m_format; }
    INT GetStride() const { return m_nStride; }
    // Null when there are no pixels.
    BYTE* Row(UINT y);
    const BYTE* Row(UINT y) const;
    // The colours of an indexed bitmap; an index past the palette reads as a grey ramp.
    std::vector<ARGB>& Palette() { return m_palette; }
    const std::vector<ARGB>& Palette() const { return m_palette; }

    Status GetPixel(INT x, INT y, Color* color) const;
    // Only for the 24- and 32-bit formats.
    Status SetPixel(INT x, INT y, const Color& color);
    // A copy of the area in a 24- or 32-bit format; null for an area outside the bitmap.
    std::unique_ptr<Bitmap> Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;

private:
    UINT m_nWidth = 0;
    UINT m_nHeight = 0;
    INT m_nStride = 0;
    PixelFormat m_format;
    Status m_status = Ok;
    BYTE* m_pScan0 = nullptr;
    std::vector<BYTE> m_vecOwned;
    std::vector<ARGB> m_palette;
};

} // namespace Gdiplus

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HICON__;
using HICON = HICON__*;

// A GDI bitmap holding a copy of the raster in its own format; null when it has no pixels.
HBITMAP CreateBitmapFromRaster(const Gdiplus::Bitmap& raster);
// An icon holding a copy of the raster as 32 bits with alpha; null when it has no pixels.
HICON CreateIconFromRaster(const Gdiplus::Bitmap& raster);
// The handle's pixels; null for a null handle.
const Gdiplus::Bitmap* GetBitmapRaster(HBITMAP bitmap);
const Gdiplus::Bitmap* GetIconRaster(HICON icon);
BOOL DeleteBitmap(HBITMAP bitmap);
BOOL DestroyIcon(HICON icon);

struct SBitmapHandleDeleter {
    void operator()(HBITMAP bitmap) const { DeleteBitmap(bitmap); }
};
struct SIconHandleDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using BitmapHandle = std::unique_ptr<HBITMAP__, SBitmapHandleDeleter>;
using IconHandle = std::unique_ptr<HICON__, SIconHandleDeleter>;
