// Bitmap helpers: hex of bytes, PNG and bitmap-resource pictures for rich text, the scaled crop,
// and icons on white.
#include "images/objects/ImageManagerGdiPlusBase.h"
#include "images/tests/support/PexTestFiles.h"
#include "platform/devkitcx/CCXException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QvImage;
using Gdiplus::Color;

// Returns what lies between prefix and suffix. When either does not match, the whole text comes
// back in angle brackets, so the failed comparison in the caller prints what was really produced.
std::string Between(const std::string& text, const std::string& prefix, const std::string& suffix)
{
    // The length test stands before the suffix comparison because the unsigned subtraction there
    // would wrap for a short text. It also refuses an overlap: with prefix "ab" and suffix "bc",
    // the text "abc" matches both ends but is shorter than four characters.
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() < prefix.size() + suffix.size() ||
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "<" + text + ">";
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

TEST(ImageManagerGdiPlusBase, HexBytesAndPictures)
{
    // The zero byte shows that the length decides how much is written, not a terminator, and that
    // small values keep their leading zero.
    const unsigned char bytes[] = {0x00, 0xAB, 0x10};
    EXPECT_EQ(CImageManagerGdiPlusBase::AppendHexBytes("<", bytes, 3, ">"), "<00AB10>");
    CLSID clsid;
    EXPECT_TRUE(CImageManagerGdiPlusBase::GetPngEncoderClsid(clsid));

    imagetest::ImageLibraryHome home;
    Gdiplus::Bitmap one(1, 1, Gdiplus::PixelFormat32bppARGB);
    one.SetPixel(0, 0, Color(255, 1, 2, 3));
    // With true the picture is wrapped as a complete RTF document; with false it is a bare group
    // that can be put inside another document. The picture bytes are the same in both.
    const std::string document = CImageManagerGdiPlusBase::BitmapToRtfPng(one, true).str();
    const std::string group = CImageManagerGdiPlusBase::BitmapToRtfPng(one, false).str();
    const std::string hex = Between(document, "{\\rtf1 {\\pict\\pngblip ", "}}");
    // Sixteen digits are the eight bytes of the PNG signature.
    EXPECT_EQ(hex.substr(0, 16), "89504E470D0A1A0A");
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(Between(group, "{\\pict\\pngblip ", "}"), hex);

    // The resource states no image size: its pixels are counted all the same.
    const std::string dib = Between(CImageManagerGdiPlusBase::BitmapResourceToRtf(nullptr, 300, false).str(),
                                    "{\\pict\\dibitmap0 ", "}");
    // Each byte takes two digits, so a 40-byte header and 16 bytes of pixels make 112. The pixels
    // start at digit 80, just after the header.
    EXPECT_EQ(dib.size(), 2u * (40 + 16));
    EXPECT_EQ(dib.substr(80, 12), "0000FF00FF00");
    try {
        CImageManagerGdiPlusBase::BitmapResourceToRtf(nullptr, 77, true);
        // Reached only when the call returns normally; without this line a missing exception would
        // let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Text(), "The resource \"77\" does not exist.");
        EXPECT_EQ(e.Kind(), 2);
    }
    EXPECT_THROW(CImageManagerGdiPlusBase::BitmapResourceToRtf(nullptr, "NOSUCH", true), CCXException);
}

TEST(ImageManagerGdiPlusBase, TheScaledCropIsTheCentreOfTheDoubledImage)
{
    imagetest::ImageLibraryHome home;
    Gdiplus::Bitmap source(100, 100, Gdiplus::PixelFormat24bppRGB);
    // Each quarter gets its own colour: red top left, green bottom left, blue top right and
    // near-black bottom right.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            source.SetPixel(x, y, x < 50 ? (y < 50 ? Color(255, 0, 0) : Color(0, 255, 0)) : (y < 50 ? Color(0, 0, 255) : Color(9, 9, 9)));
    // The image is scaled to 200 by 200 first, and the crop origin counts in scaled pixels. Crop
    // pixel (99, 0) is scaled pixel (149, 50), about source pixel (74, 25), which is blue. The
    // sample points stay clear of the seams at crop position 50, where scaling may mix
    // neighbouring colours.
    auto crop = CImageManagerGdiPlusBase::CropGdipBitmap(source, {200, 200}, {50, 50}, {100, 100});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->GetWidth(), 100u);
    EXPECT_EQ(crop->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    struct { int x, y; Color colour; } cases[] = {
        {0, 0, Color(255, 255, 0, 0)}, {99, 0, Color(255, 0, 0, 255)}, {0, 99, Color(255, 0, 255, 0)},
        {99, 99, Color(255, 9, 9, 9)}, {40, 10, Color(255, 255, 0, 0)},
    };
    for (const auto& c : cases) {
        Color got;
        crop->GetPixel(c.x, c.y, &got);
        EXPECT_EQ(got, c.colour) << c.x << "," << c.y;
    }
    // Past the scaled image nothing is drawn.
    auto edge = CImageManagerGdiPlusBase::CropGdipBitmap(source, {200, 200}, {150, 150}, {100, 100});
    Color got;
    // Crop pixel 80 is scaled pixel 230, beyond the width of 200, so it stays transparent. Pixel
    // 10 is scaled pixel 160, about source pixel 80, in the near-black quarter.
    edge->GetPixel(80, 80, &got);
    EXPECT_EQ(got.GetA(), 0);
    edge->GetPixel(10, 10, &got);
    EXPECT_EQ(got, Color(255, 9, 9, 9));
}

TEST(ImageManagerGdiPlusBase, IconsOnWhite)
{
    imagetest::ImageLibraryHome home;
    Gdiplus::Bitmap raster(4, 4, Gdiplus::PixelFormat32bppARGB);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            raster.SetPixel(x, y, Color(255, 200, 10, 20));
    // Half-transparent black over white leaves 255 - 128 = 127 in each channel, the grey expected
    // below. The pixels not set here are fully transparent and come out white.
    raster.SetPixel(3, 0, Color(128, 0, 0, 0));
    IconHandle icon(CreateIconFromRaster(raster));
    auto bitmap = CImageManagerGdiPlusBase::IconToBitmap(icon.get());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetPixelFormat(), Gdiplus::PixelFormat24bppRGB);
    Color c;
    bitmap->GetPixel(0, 0, &c);
    EXPECT_EQ(c, Color(255, 255, 255));
    bitmap->GetPixel(1, 1, &c);
    EXPECT_EQ(c, Color(200, 10, 20));
    bitmap->GetPixel(3, 0, &c);
    EXPECT_EQ(c, Color(127, 127, 127));
    // A null icon is an accepted input: it gives no bitmap and an empty RTF text, even when a
    // whole document is asked for.
    EXPECT_FALSE(CImageManagerGdiPlusBase::IconToBitmap(nullptr));
    EXPECT_EQ(CImageManagerGdiPlusBase::IconToRtf(nullptr, true), "");
    EXPECT_EQ(CImageManagerGdiPlusBase::IconToRtf(icon.get(), false).Left(15), "{\\pict\\pngblip ");
}

} // namespace
