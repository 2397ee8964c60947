// Rasters of the graphics layer: owned and viewed pixels in each format, indexed colours, copies
// of areas, sizes that cannot be held, and the GDI handles that own a copy.
#include "platform/gdi/GdiBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Gdiplus;

TEST(GdiBitmap, SizesAndFormats)
{
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and get 12, and
    // 33 pixels of 1 bit take 5 bytes and get 8. A failed bitmap reports stride 0 and a null row.
    struct {
        INT width;
        INT height;
        PixelFormat format;
        Status status;
        INT stride;
    } cases[] = {
        {3, 2, PixelFormat24bppRGB, Ok, 12},      {3, 2, PixelFormat32bppARGB, Ok, 12},
        {9, 1, PixelFormat1bppIndexed, Ok, 4},    {33, 1, PixelFormat1bppIndexed, Ok, 8},
        {0, 5, PixelFormat24bppRGB, InvalidParameter, 0}, {5, -1, PixelFormat24bppRGB, InvalidParameter, 0},
        {5, 5, 0x1234, InvalidParameter, 0},       {1 << 30, 1 << 30, PixelFormat32bppARGB, OutOfMemory, 0},
    };
    for (const auto& c : cases) {
        Bitmap bitmap(c.width, c.height, c.format);
        EXPECT_EQ(bitmap.GetLastStatus(), c.status) << c.width;
        EXPECT_EQ(bitmap.GetStride(), c.stride) << c.width;
        EXPECT_EQ(bitmap.Row(0) != nullptr, c.status == Ok) << c.width;
    }
    EXPECT_EQ(GetPixelFormatSize(PixelFormat24bppRGB), 24u);
    EXPECT_TRUE(IsIndexedPixelFormat(PixelFormat8bppIndexed));
    EXPECT_TRUE(IsAlphaPixelFormat(PixelFormat32bppARGB));
    EXPECT_FALSE(IsAlphaPixelFormat(PixelFormat32bppRGB));
}

TEST(GdiBitmap, PixelsOwnedAndViewed)
{
    Bitmap owned(2, 2, PixelFormat32bppARGB);
    Color c;
    ASSERT_EQ(owned.GetPixel(1, 1, &c), Ok);
    EXPECT_EQ(c.GetValue(), 0u);
    ASSERT_EQ(owned.SetPixel(1, 0, Color(10, 20, 30, 40)), Ok);
    owned.GetPixel(1, 0, &c);
    EXPECT_EQ(c, Color(10, 20, 30, 40));
    // Pixel 1 starts at byte 4 and blue comes first in memory, so the blue value 40 is found
    // there.
    EXPECT_EQ(owned.Row(0)[4], 40);
    EXPECT_EQ(owned.SetPixel(2, 0, c), InvalidParameter);
    EXPECT_EQ(owned.GetPixel(0, -1, &c), InvalidParameter);

    // Memory kept bottom-up, seen top first through a negative stride.
    std::vector<BYTE> memory = {1, 2, 3, 0, 4, 5, 6, 0};
    // The pointer names the last row in memory and the stride of -4 steps back from it. Row 0 is
    // therefore the bytes 4, 5, 6, which read as blue, green, red give Color(6, 5, 4).
    Bitmap view(1, 2, -4, PixelFormat24bppRGB, memory.data() + 4);
    ASSERT_EQ(view.GetLastStatus(), Ok);
    view.GetPixel(0, 0, &c);
    EXPECT_EQ(c, Color(6, 5, 4));
    view.SetPixel(0, 1, Color(9, 8, 7));
    EXPECT_EQ(memory[0], 7);
    // One 24-bit pixel needs 3 bytes, more than a stride of 2 can hold.
    EXPECT_EQ(Bitmap(1, 2, 2, PixelFormat24bppRGB, memory.data()).GetLastStatus(), InvalidParameter);

    // Indexed pixels read through the palette, or as a grey ramp past it.
    std::vector<BYTE> bits = {0x80, 0, 0, 0};
    // The highest bit is the leftmost pixel, so 0x80 holds index 1 followed by index 0.
    Bitmap mono(2, 1, 4, PixelFormat1bppIndexed, bits.data());
    mono.GetPixel(0, 0, &c);
    EXPECT_EQ(c, Color(255, 255, 255));
    mono.Palette() = {Color::MakeARGB(255, 0, 0, 255), Color::MakeARGB(255, 255, 0, 0)};
    mono.GetPixel(0, 0, &c);
    EXPECT_EQ(c, Color(255, 0, 0));
    mono.GetPixel(1, 0, &c);
    EXPECT_EQ(c, Color(0, 0, 255));
    EXPECT_EQ(mono.SetPixel(0, 0, c), InvalidParameter);
}

TEST(GdiBitmap, ClonesAndHandles)
{
    Bitmap source(4, 3, PixelFormat24bppRGB);
    source.SetPixel(2, 1, Color(1, 2, 3));
    // The area starts at (1, 1), so the source pixel (2, 1) lands at (1, 0). The source has no
    // alpha, and the copy gets 255.
    auto area = source.Clone(1, 1, 2, 2, PixelFormat32bppARGB);
    ASSERT_TRUE(area);
    Color c;
    area->GetPixel(1, 0, &c);
    EXPECT_EQ(c, Color(255, 1, 2, 3));
    // Column 3 plus a width of 2 ends at 5, past the source width of 4; such an area is refused,
    // not cut.
    EXPECT_FALSE(source.Clone(3, 0, 2, 1, PixelFormat24bppRGB));
    EXPECT_FALSE(source.Clone(0, 0, 1, 1, PixelFormat8bppIndexed));

    BitmapHandle bitmap(CreateBitmapFromRaster(source));
    ASSERT_TRUE(bitmap);
    // Changing the source after the handle was made shows that the handle holds its own pixels.
    source.SetPixel(2, 1, Color(9, 9, 9));
    GetBitmapRaster(bitmap.get())->GetPixel(2, 1, &c);
    EXPECT_EQ(c, Color(1, 2, 3));
    EXPECT_EQ(GetBitmapRaster(bitmap.get())->GetPixelFormat(), PixelFormat24bppRGB);
    IconHandle icon(CreateIconFromRaster(source));
    EXPECT_EQ(GetIconRaster(icon.get())->GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_FALSE(CreateBitmapFromRaster(Bitmap(0, 0)));
    EXPECT_EQ(GetBitmapRaster(nullptr), nullptr);
    EXPECT_EQ(DeleteBitmap(nullptr), FALSE);
}

} // namespace
