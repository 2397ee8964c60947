#pragma once
// The graphics layer's rasters beside FreeImage bitmaps: a raster that views a FreeImage bitmap's
// pixels (as a GDI+ bitmap made over a DIB does), and copies either way. FreeImage keeps its rows
// bottom-up; a raster's rows are top first.
#include "images/codecs/FreeImageApi.h"
#include "platform/gdi/GdiBitmap.h"

#include <memory>

namespace QvImage {

// The raster's format for a FreeImage bitmap of 1, 4, 8, 24 or 32 bits (with alpha when its
// colour type says so); 0 for any other kind.
Gdiplus::PixelFormat GdipFormatOf(FIBITMAP* bitmap);
// Shares the bitmap's pixels, which must outlive the view; null for a kind the raster lacks.
std::shared_ptr<Gdiplus::Bitmap> MakeGdipView(FIBITMAP* bitmap);
// An owned copy of the bitmap's pixels; null for a kind the raster lacks.
std::unique_ptr<Gdiplus::Bitmap> CopyToRaster(FIBITMAP* bitmap);
// A new FreeImage bitmap of the raster's depth with its pixels and palette; null on failure.
FIBITMAP* CopyFromRaster(const Gdiplus::Bitmap& raster);

} // namespace QvImage
