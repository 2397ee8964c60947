// The image manager's conversions (crop and save, PEX files saved page by page, PDF pages as
// JPEG or as the earlier export's files) and its analysis of GDI bitmaps painted by the test.
#include "images/objects/QvImageManager.h"
#include "images/tests/support/PexTestFiles.h"
#include "platform/pdf/tests/support/CairoPdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>

namespace {

using namespace QvImage;
using imagetest::SBitmap;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each test has its own home and the file
// names used in one test can't collide with those of another.
class ImageManagerOps : public ::testing::Test {
protected:
    // Writes a PDF of the given number of equal pages into the home and returns its path. A page
    // is 72 by 72 units, which is one inch square in PDF's default space, so its width in rendered
    // pixels equals the resolution used.
    std::string WritePdf(const std::string& name, int pages)
    {
        const std::string path = home.Path(name);
        const std::vector<uint8_t> bytes = pdftest::MakePdf(std::vector<pdftest::SPageSpec>(size_t(pages), {72, 72}));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller opens the path. Binary mode keeps the bytes from newline translation.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    imagetest::ImageLibraryHome home;
};

TEST_F(ImageManagerOps, CropFixesTheRectangleAndScales)
{
    const std::string source = home.Path("wide.png");
    ASSERT_TRUE(imagetest::SavePage(source, FIF_PNG, 90, 60, 24, 0));
    // Each rectangle is clipped to the 90 by 60 source. The first spans x from -5 to 95 and
    // becomes 0 to 90; the second reaches down to 80 and stops at 60. With the simple flag set, a
    // width of 50 gives scale 2 and a saved width of 100; without it the scale stays 1. The
    // resolution is expected only where the flag is set and the dpi isn't zero: 300 / 0.0254 =
    // 11811 dots per metre.
    struct {
        Gdiplus::RectF asked;
        bool simple;
        int dpi;
        Gdiplus::RectF fixed;
        float scale;
        unsigned width;
        unsigned dotsPerMetre;
    } cases[] = {
        {{-5, 10, 100, 20}, false, 300, {0, 10, 90, 20}, 1.0f, 90, 0},
        {{10, 0, 50, 80}, true, 300, {10, 0, 50, 60}, 2.0f, 100, 11811},
        {{10, 0, 50, 30}, true, 0, {10, 0, 50, 30}, 2.0f, 100, 0},
    };
    for (const auto& c : cases) {
        // The rectangle and the scale are both read back after the call, so each case works on a
        // copy of its asked rectangle and starts the scale at 0, a value that no case expects.
        Gdiplus::RectF rect = c.asked;
        float scale = 0;
        const std::string out = home.Path("crop.png");
        ASSERT_TRUE(CImageManager::CropImageFromFileAndSaveToFile(source.c_str(), 0, scale, rect, out.c_str(), c.simple, c.dpi));
        EXPECT_EQ(rect, c.fixed);
        EXPECT_EQ(scale, c.scale);
        SBitmap saved(FreeImage_Load(FIF_PNG, out.c_str(), 0));
        ASSERT_TRUE(saved);
        EXPECT_EQ(FreeImage_GetWidth(saved.get()), c.width);
        EXPECT_EQ(FreeImage_GetBPP(saved.get()), 24u);
        // A zero in the table doesn't mean a stored resolution of zero. It means only that the
        // file must not carry the 300 dpi value, as in the first case, where 300 is passed but the
        // simple flag is off.
        if (c.dotsPerMetre)
            EXPECT_EQ(FreeImage_GetDotsPerMeterX(saved.get()), c.dotsPerMetre);
        else
            EXPECT_NE(FreeImage_GetDotsPerMeterX(saved.get()), 11811u);
    }
    // The scale depends on the width here: a narrow rectangle is doubled, a middling one is kept
    // and a wide one is halved.
    EXPECT_EQ(CImageManager::ComputeSimpleScale({0, 0, 150, 1}), 2.0f);
    EXPECT_EQ(CImageManager::ComputeSimpleScale({0, 0, 400, 1}), 1.0f);
    EXPECT_EQ(CImageManager::ComputeSimpleScale({0, 0, 1200, 1}), 0.5f);
    float scale = 0;
    Gdiplus::RectF rect(0, 0, 10, 10);
    // The rectangle is valid for the source, so the unknown extension is what makes this call
    // return 0.
    EXPECT_EQ(0, CImageManager::CropImageFromFileAndSaveToFile(source.c_str(), 0, scale, rect, home.Path("x.zzz").c_str(), false, 0));
}

TEST_F(ImageManagerOps, SavePexAsWritesOneTiffOrAFilePerPage)
{
    std::vector<imagetest::SPexEntry> entries;
    for (int i = 0; i < 3; ++i) {
        const std::string png = home.Path("p" + std::to_string(i) + ".png");
        ASSERT_TRUE(imagetest::SavePage(png, FIF_PNG, 20, 10, 24, i));
        entries.push_back({png, 1});
    }
    const std::string pex = home.Path("doc.pex");
    ASSERT_TRUE(imagetest::MakePex(pex, entries));
    // The extension is accepted with or without its dot, and the base name "Doc." does not produce
    // a double dot. TIFF takes all pages in one file. JPEG takes one file per page, where the
    // first has no number unless numbering is asked for, so page index 1 becomes "Doc-2.jpg" in
    // both JPEG cases.
    struct {
        const char* folder;
        const char* extension;
        bool number;
        std::vector<std::string> files;
    } cases[] = {
        {"tif", ".tif", false, {"Doc.tif"}},
        {"jpg", "jpg", false, {"Doc.jpg", "Doc-2.jpg", "Doc-3.jpg"}},
        {"numbered", "jpg", true, {"Doc-1.jpg", "Doc-2.jpg", "Doc-3.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = home.Path(c.folder);
        fs::create_directories(folder);
        std::vector<short> pages;
        // The lambda captures nothing so that it can convert to a plain function pointer; the
        // vector reaches it through the context argument. The page numbers it receives are
        // zero-based and ascending.
        auto progress = [](short page, void* context) { static_cast<std::vector<short>*>(context)->push_back(page); };
        ASSERT_EQ(1, CImageManager::SavePEXAs(pex.c_str(), (folder + "/").c_str(), "Doc.", c.extension, progress, &pages, c.number));
        EXPECT_EQ(pages, (std::vector<short>{0, 1, 2}));
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(folder))
            written.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so both lists are sorted before they are
        // compared. Comparing whole lists also catches an extra file, not just an absent one.
        std::vector<std::string> expected = c.files;
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected);
    }
    // The flags open the existing file read-only, without creating it, so counting the pages can't
    // change it.
    FIMULTIBITMAP* tiff = FreeImage_OpenMultiBitmap(FIF_TIFF, home.Path("tif/Doc.tif").c_str(), FALSE, TRUE, FALSE, 0);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(FreeImage_GetPageCount(tiff), 3);
    FreeImage_CloseMultiBitmap(tiff, 0);

    const std::string none = home.Path("none");
    fs::create_directories(none);
    // An extension with no known format is refused before anything is created, so the folder stays
    // empty. Here the folder is passed without a trailing slash, and the extension appears in
    // upper case in the log.
    EXPECT_EQ(0, CImageManager::SavePEXAs(pex.c_str(), none.c_str(), "Doc", "zzz", nullptr, nullptr, false));
    EXPECT_TRUE(fs::is_empty(none));
    // The PDF plug-in takes the save and writes no page.
    EXPECT_EQ(0, CImageManager::SavePEXAs(pex.c_str(), none.c_str(), "Doc", "pdf", nullptr, nullptr, false));
    EXPECT_TRUE(home.Logged("Unable to save page 0 to destination file"));
    EXPECT_TRUE(home.Logged("Format for \"ZZZ Save As\" is not supported."));
    EXPECT_EQ(0, CImageManager::SavePEXAs(home.Path("missing.pex").c_str(), none.c_str(), "Doc", "jpg", nullptr, nullptr, false));

    // A page that does not load ends the save; the TIFF keeps the pages written before it.
    const std::string damaged = home.Path("damaged.jpg");
    std::ofstream(damaged) << "not a jpeg";
    // The last entry is page index 2, so pages 0 and 1 still load. That explains both the count of
    // 2 below and the page number in the log message.
    entries.back().file = damaged;
    const std::string broken = home.Path("broken.pex");
    ASSERT_TRUE(imagetest::MakePex(broken, entries));
    const std::string partial = home.Path("partial");
    fs::create_directories(partial);
    // A return of 0 does not mean that nothing was written: "Doc.tif" remains on disk and opens as
    // a valid two-page file.
    EXPECT_EQ(0, CImageManager::SavePEXAs(broken.c_str(), partial.c_str(), "Doc", "tif", nullptr, nullptr, false));
    FIMULTIBITMAP* two = FreeImage_OpenMultiBitmap(FIF_TIFF, (partial + "/Doc.tif").c_str(), FALSE, TRUE, FALSE, 0);
    ASSERT_TRUE(two);
    EXPECT_EQ(FreeImage_GetPageCount(two), 2);
    FreeImage_CloseMultiBitmap(two, 0);
    EXPECT_TRUE(home.Logged("Unable to append page 2 to destination file"));
}

TEST_F(ImageManagerOps, PdfPagesAsJpegAndAsTheEarlierExportsFiles)
{
    const std::string pdf = WritePdf("doc.pdf", 4);
    const std::string jpeg = home.Path("into.jpg");
    // The caller opens and closes this stream. The page data goes into it, and not to a file of
    // the name given as the first argument, whose extension still has to be that of a JPEG.
    FILE* file = std::fopen(jpeg.c_str(), "wb");
    ASSERT_TRUE(file);
    EXPECT_EQ(1, CImageManager::SavePdfPageAsJpg("page.jpg", pdf.c_str(), file, 1, false));
    // Page indexes are zero-based, so 4 is one past the end of a four-page document. The two
    // refused calls share the stream with the page already written, and the result must still load
    // as a JPEG.
    EXPECT_EQ(0, CImageManager::SavePdfPageAsJpg("page.jpg", pdf.c_str(), file, 4, false));
    EXPECT_EQ(0, CImageManager::SavePdfPageAsJpg("page.png", pdf.c_str(), file, 0, false));
    // Closing flushes the buffered bytes, so it has to come before the file is loaded by name.
    std::fclose(file);
    SBitmap written(FreeImage_Load(FIF_JPEG, jpeg.c_str(), 0));
    ASSERT_TRUE(written);
    // One inch at 300 dpi gives 300 pixels; the tolerance of one allows for rounding.
    EXPECT_NEAR(FreeImage_GetWidth(written.get()), 300, 1);
    EXPECT_EQ(0, CImageManager::SavePdfPageAsJpg("page.jpg", pdf.c_str(), nullptr, 0, false));

    // These options together yield a one-bit TIFF with Group 4 compression. The 200 dpi is stored
    // as 200 / 0.0254 = 7874 dots per metre.
    CPdfExportOptions mono;
    mono.m_bTiff = 1;
    mono.m_nColorMode = 2;
    mono.m_nTiffCompression = 0;
    mono.m_nDPI = 200;
    CString out;
    // The method composes the file name itself and hands it back in the out string: the letter p,
    // the zero-based page index unchanged, then the extension chosen by the options.
    ASSERT_TRUE(CImageManager::SavePdfPageBackwardsCompatability(home.folder.Path().c_str(), pdf.c_str(), out, 3, mono));
    EXPECT_EQ(out, home.Path("p3.tif"));
    SBitmap tiff(FreeImage_Load(FIF_TIFF, out.GetString(), 0));
    ASSERT_TRUE(tiff);
    EXPECT_EQ(FreeImage_GetBPP(tiff.get()), 1u);
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(tiff.get()), 7874u);
    // Thresholded, its bits inverted and stored as Group 4 min-is-black: a page the readers invert.
    EXPECT_TRUE(CImageManager::IsInvertedTiffPage(0, out.GetString()));
    std::ifstream in(out.GetString(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Tag 259 (compression) of type SHORT, count 1, value 4.
    EXPECT_NE(bytes.find(std::string("\x03\x01\x03\x00\x01\x00\x00\x00\x04\x00", 10)), std::string::npos);

    // Only the quality is set, so the default options select JPEG. The out string still holds the
    // TIFF path and must be replaced.
    CPdfExportOptions jpegOptions;
    jpegOptions.m_nJpegQuality = 50;
    ASSERT_TRUE(CImageManager::SavePdfPageBackwardsCompatability(home.folder.Path().c_str(), pdf.c_str(), out, 3, jpegOptions));
    EXPECT_EQ(out, home.Path("p3.jpg"));
    EXPECT_TRUE(fs::exists(home.Path("p3.jpg")));
    EXPECT_EQ(0, CImageManager::SavePdfPageBackwardsCompatability(home.folder.Path().c_str(), pdf.c_str(), out, 9, jpegOptions));
    EXPECT_EQ(0, CImageManager::SavePdfPageBackwardsCompatability(home.folder.Path().c_str(), home.Path("x.png").c_str(), out, 0, jpegOptions));
}

TEST_F(ImageManagerOps, ColoursOfAPaintedBitmap)
{
    Gdiplus::Bitmap raster(10, 8, Gdiplus::PixelFormat24bppRGB);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            raster.SetPixel(x, y, Gdiplus::Color(255, 255, 255));
    // Red (COLORREF 0x0000FF) from (2, 1) to (4, 3); blue (0xFF0000) at (7, 6).
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x)
            raster.SetPixel(x, y, Gdiplus::Color(255, 0, 0));
    raster.SetPixel(7, 6, Gdiplus::Color(0, 0, 255));
    BitmapHandle bitmap(CreateBitmapFromRaster(raster));
    ASSERT_TRUE(bitmap);

    std::vector<RECT> rects;
    SIZE size;
    // One rectangle comes back for each colour asked, in the same order. Green isn't in the
    // bitmap, yet it keeps its slot as an all-zero rectangle and the call still succeeds.
    ASSERT_TRUE(CImageManager::GetColorRegions(bitmap.get(), {0x0000FF, 0x00FF00, 0xFF0000}, rects, &size));
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 8);
    ASSERT_EQ(rects.size(), 3u);
    // Rows count up from the stored bottom row: top = height - highest row, bottom one past it.
    EXPECT_EQ(rects[0].left, 2);
    // The right edge is the last red column itself, while the bottom is one past. Painted rows 1
    // to 3 are stored rows 6 to 4, so top = 8 - 6 = 2 and bottom = 8 - 4 + 1 = 5.
    EXPECT_EQ(rects[0].right, 4);
    EXPECT_EQ(rects[0].top, 2);
    EXPECT_EQ(rects[0].bottom, 5);
    EXPECT_EQ(rects[1].left + rects[1].top + rects[1].right + rects[1].bottom, 0);
    EXPECT_EQ(rects[2].left, 7);
    EXPECT_EQ(rects[2].top, 7);

    Gdiplus::RectF rect;
    ASSERT_TRUE(CImageManager::GetColorRect(0x0000FF, bitmap.get(), rect));
    // The size counts both edge columns: width 4 - 2 + 1 = 3 and height 5 - 2 = 3. Unlike the call
    // for several colours, this one returns false for an absent colour.
    EXPECT_EQ(rect, Gdiplus::RectF(2, 2, 3, 3));
    EXPECT_FALSE(CImageManager::GetColorRect(0x00FF00, bitmap.get(), rect));

    std::set<COLORREF> colours;
    ASSERT_TRUE(CImageManager::GetColorsInBitmap(bitmap.get(), colours, 0xFFFFFF, 1));
    EXPECT_EQ(colours, (std::set<COLORREF>{0x0000FF, 0xFF0000, 0xFFFFFF}));
    // The set is replaced, not added to: white from the previous call is gone. The third argument
    // behaves as an inclusive upper limit, since blue equals it and stays while white lies above
    // it.
    ASSERT_TRUE(CImageManager::GetColorsInBitmap(bitmap.get(), colours, 0xFF0000, 1));
    EXPECT_EQ(colours, (std::set<COLORREF>{0x0000FF, 0xFF0000}));
    // The last argument behaves as a step. Blue, 0xFF0000, is a multiple of 0x10000 and is found;
    // red and white are not. A step of zero is refused.
    ASSERT_TRUE(CImageManager::GetColorsInBitmap(bitmap.get(), colours, 0xFFFFFF, 0x10000));
    EXPECT_EQ(colours, (std::set<COLORREF>{0xFF0000}));
    EXPECT_FALSE(CImageManager::GetColorsInBitmap(bitmap.get(), colours, 0xFFFFFF, 0));

    float scale = 0;
    const std::string out = home.Path("crop.bmp");
    ASSERT_TRUE(CImageManager::CropBitmapAndSaveToFile(bitmap.get(), scale, Gdiplus::RectF(2, 1, 3, 3), out.c_str(), false));
    EXPECT_EQ(scale, 1.0f);
    SBitmap crop(FreeImage_Load(FIF_BMP, out.c_str(), 0));
    ASSERT_TRUE(crop);
    EXPECT_EQ(FreeImage_GetWidth(crop.get()), 3u);
    RGBQUAD pixel;
    // This is the centre of a 3 by 3 crop, so it is the same pixel whether rows are counted from
    // the top or the bottom.
    FreeImage_GetPixelColor(crop.get(), 1, 1, &pixel);
    EXPECT_EQ(pixel.rgbRed, 255);
    EXPECT_EQ(pixel.rgbGreen, 0);
    // The rectangle lies wholly outside the 10 by 8 bitmap. With the last flag off the call fails;
    // with it on, the whole bitmap is saved over the earlier crop, hence the width of 10.
    EXPECT_EQ(0, CImageManager::CropBitmapAndSaveToFile(bitmap.get(), scale, Gdiplus::RectF(20, 20, 3, 3), out.c_str(), false));
    ASSERT_TRUE(CImageManager::CropBitmapAndSaveToFile(bitmap.get(), scale, Gdiplus::RectF(20, 20, 3, 3), out.c_str(), true));
    SBitmap whole(FreeImage_Load(FIF_BMP, out.c_str(), 0));
    EXPECT_EQ(FreeImage_GetWidth(whole.get()), 10u);

    // An indexed bitmap is refused by both methods, and the flag that rescued the outside
    // rectangle does not help here.
    Gdiplus::Bitmap grey(4, 4, Gdiplus::PixelFormat8bppIndexed);
    BitmapHandle greyHandle(CreateBitmapFromRaster(grey));
    EXPECT_FALSE(CImageManager::GetColorRegions(greyHandle.get(), {0}, rects, nullptr));
    EXPECT_EQ(0, CImageManager::CropBitmapAndSaveToFile(greyHandle.get(), scale, Gdiplus::RectF(0, 0, 2, 2), out.c_str(), true));
}

} // namespace
