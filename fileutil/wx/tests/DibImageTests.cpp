/*
 * Checks DibToImage on a small colour DIB, a null handle and a 1-bit DIB assembled by hand.
 */
#include "fileutil/wx/DibPaint.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DibImage, PixelsComeOutTopRowFirst)
{
    // Bottom row red, green; top row blue, white.
    const unsigned char px[] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};
    HDIB dib = CreateDIB(2, 2, px, sizeof px);
    const wxImage image = DibToImage(dib);
    ASSERT_TRUE(image.IsOk());
    struct Case {
        int x, y;
        // The first four bytes, 255 0 0 0, are expected as red at x 0, y 1: the source rows run
        // from the bottom up, the image's from the top down.
        unsigned char r, g, b;
    } cases[] = {{0, 1, 255, 0, 0}, {1, 1, 0, 255, 0}, {0, 0, 0, 0, 255}, {1, 0, 255, 255, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(image.GetRed(c.x, c.y), c.r) << c.x << "," << c.y;
        EXPECT_EQ(image.GetGreen(c.x, c.y), c.g);
        EXPECT_EQ(image.GetBlue(c.x, c.y), c.b);
    }
    GlobalFree(dib);
    EXPECT_FALSE(DibToImage(nullptr).IsOk());

    // A 1-bit DIB reads through its colour table.
    const size_t size = 40 + 2 * 4 + 4;
    HDIB mono = GlobalAlloc(GHND, size);
    auto* p = static_cast<unsigned char*>(GlobalLock(mono));
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biWidth = 3;
    info.biHeight = 1;
    info.biPlanes = 1;
    info.biBitCount = 1;
    std::memcpy(p, &info, sizeof info);
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {10, 20, 30, 0}};
    std::memcpy(p + 40, table, sizeof table);
    // The pixels start at 40 + 8 = 48.
    p[48] = 0xA0; // 1 0 1
    GlobalUnlock(mono);
    const wxImage m = DibToImage(mono);
    ASSERT_TRUE(m.IsOk());
    // RGBQUAD stores blue first, so entry {10, 20, 30} has red 30 and blue 10.
    EXPECT_EQ(m.GetRed(0, 0), 30);
    EXPECT_EQ(m.GetBlue(0, 0), 10);
    EXPECT_EQ(m.GetRed(1, 0), 0);
    EXPECT_EQ(m.GetRed(2, 0), 30);
    GlobalFree(mono);
}
