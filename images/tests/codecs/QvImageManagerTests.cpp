// The "OriginalRes" tag and the test whether a one-bit TIFF page must be inverted.
#include "images/codecs/PDFSizeCap.h"
#include "images/codecs/ImageManagerBase.h"
#include "images/codecs/TiffMemoryReader.h"
#include "images/tests/support/ImageTestHome.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <fstream>
#include <iterator>

namespace {

using CImageManager = QvImage::CImageManagerBase;

TEST(ImageManager, OriginalResRoundTrip)
{
    imagetest::SBitmap bitmap(FreeImage_Allocate(4, 4, 24));
    double resolution = 0;
    // A new bitmap has no tag, so the getter reports false instead of supplying a default.
    EXPECT_FALSE(CImageManager::GetOriginalRes(bitmap.get(), resolution));
    CImageManager::SetOriginalRes(bitmap.get(), 300.0);
    ASSERT_TRUE(CImageManager::GetOriginalRes(bitmap.get(), resolution));
    EXPECT_DOUBLE_EQ(resolution, 300.0);
    FITAG* tag = nullptr;
    // The tag is read directly through FreeImage to fix its stored form: one 8-byte double under
    // the custom metadata model. The bitmap owns the tag, so it is not deleted here.
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_CUSTOM, bitmap.get(), "OriginalRes", &tag));
    EXPECT_EQ(FreeImage_GetTagType(tag), FIDT_DOUBLE);
    EXPECT_EQ(FreeImage_GetTagLength(tag), 8u);
    EXPECT_EQ(FreeImage_GetTagCount(tag), 1u);
    // Setting again must replace the first value, so 96.5 is read back and not 300.
    CImageManager::SetOriginalRes(bitmap.get(), 96.5);
    ASSERT_TRUE(CImageManager::GetOriginalRes(bitmap.get(), resolution));
    EXPECT_DOUBLE_EQ(resolution, 96.5);
    EXPECT_FALSE(CImageManager::GetOriginalRes(nullptr, resolution));
}

// The values go unchanged into the libtiff fields of the same meaning.
struct STiffPage {
    uint16_t bits;
    uint16_t compression;
    uint16_t photometric;
};

// One 16 by 8 page per entry, all in one file.
void WriteTiff(const std::string& path, const std::vector<STiffPage>& pages)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(tiff);
    for (const STiffPage& page : pages) {
        // libtiff keeps these fields per directory, so they are set again for each page, and
        // before its first scan line is written.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // A row takes 2 bytes at 1 bit per sample and 16 bytes at 8 bits.
        std::vector<uint8_t> row(16 * page.bits / 8, 0x5A);
        for (uint32_t y = 0; y < 8; ++y)
            TIFFWriteScanline(tiff, row.data(), y, 0);
        // This ends the current page. The next fields and rows then belong to a new directory.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

TEST(ImageManager, InvertedTiffPagesByPathMemoryAndHandle)
{
    imagetest::ImageHome home;
    // Pages 0..4 of one file; page 5 does not exist.
    const std::vector<STiffPage> pages = {
        {1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISBLACK}, {1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE},
        {1, COMPRESSION_CCITTFAX3, PHOTOMETRIC_MINISBLACK}, {1, COMPRESSION_PACKBITS, PHOTOMETRIC_MINISWHITE},
        {8, COMPRESSION_PACKBITS, PHOTOMETRIC_MINISWHITE},
    };
    const std::string path = home.folder.Path() + "/pages.tif";
    WriteTiff(path, pages);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The file is
    // complete by now because WriteTiff has closed it.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* what;
        int page;
        // For one-bit pages the expected answer depends on the compression: the fax pages are
        // inverted when they are min-is-black, but the PackBits page when it is min-is-white. The
        // 8-bit page is not inverted although it has the same compression and photometric value as
        // page 3.
        bool inverted;
    } cases[] = {
        {"Group 4, min-is-black", 0, true},   {"Group 4, min-is-white", 1, false}, {"Group 3, min-is-black", 2, true},
        {"PackBits, min-is-white", 3, true},  {"8-bit", 4, false},                 {"past the last page", 5, false},
        {"negative page", -1, false},
    };
    // One handle serves all the cases, so the check must select the requested page itself and must
    // not close the handle, which the test closes after the loop.
    TIFF* handle = QvImage::TiffOpenQuiet(path.c_str());
    ASSERT_TRUE(handle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three overloads take a path, a memory block and an open handle, and must agree on
        // each page.
        EXPECT_EQ(CImageManager::IsInvertedTiffPage(c.page, path.c_str()), c.inverted);
        EXPECT_EQ(CImageManager::IsInvertedTiffPage(c.page, bytes.data(), bytes.size()), c.inverted);
        EXPECT_EQ(CImageManager::IsInvertedTiffPage(c.page, handle), c.inverted);
    }
    TIFFClose(handle);
    EXPECT_FALSE(CImageManager::IsInvertedTiffPage(0, (home.folder.Path() + "/missing.tif").c_str()));
    // A classic TIFF header has 8 bytes, so 7 bytes cannot hold one. Bad input is answered with
    // false, the same as a page that needs no inverting.
    EXPECT_FALSE(CImageManager::IsInvertedTiffPage(0, bytes.data(), 7));
    EXPECT_FALSE(CImageManager::IsInvertedTiffPage(0, nullptr, 0));
    // The cast selects the handle overload, since a bare nullptr would also match the path.
    EXPECT_FALSE(CImageManager::IsInvertedTiffPage(0, static_cast<TIFF*>(nullptr)));
}

TEST(ImageManager, SizeCapValuesAreSharedWithThePlugin)
{
    CImageManager::SetPDFPageWasLimited(1);
    // Width and height differ so that swapped values would be noticed.
    CImageManager::SetPDFPageFullSize(7000, 9000);
    EXPECT_EQ(CImageManager::WasPDFPageLimited(), 1);
    int width = 0, height = 0;
    CImageManager::GetPDFPageFullSize(width, height);
    EXPECT_EQ(width, 7000);
    EXPECT_EQ(height, 9000);
    // The free function in QvImage must see the value set through the class, since both names
    // stand for one shared state.
    EXPECT_EQ(QvImage::WasPDFPageLimited(), 1);
}

} // namespace
