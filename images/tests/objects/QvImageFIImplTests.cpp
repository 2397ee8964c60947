// The image object over FreeImage and the program's plug-ins: pages of multi-page files, load
// failures with their last message, saving with the JPEG adjustment, JBIG2 round trips,
// resolutions, inverted TIFF pages, PEX files of PDF pages, the OCR views and GDI bitmaps.
#include "images/codecs/ImageManagerBase.h"
#include "images/ocr/COCRData.h"
#include "images/tests/support/PexTestFiles.h"
#include "platform/pdf/tests/support/CairoPdf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace QvImage;
using imagetest::SBitmap;
namespace fs = std::filesystem;

class QvImageFIImplTest : public ::testing::Test {
protected:
    imagetest::ImageLibraryHome home;
};

// Copies the rows from the bottom up, as FreeImage stores them. GetLine counts the bytes of a row
// without its padding, so unused bytes cannot make two equal pages differ.
std::vector<uint8_t> Bits(FIBITMAP* bitmap)
{
    std::vector<uint8_t> bits;
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
        bits.insert(bits.end(), line, line + FreeImage_GetLine(bitmap));
    }
    return bits;
}

TEST_F(QvImageFIImplTest, PagesOfAMultiPageFile)
{
    const std::string tiff = home.Path("three.tif");
    ASSERT_TRUE(imagetest::SaveMultiTiff(tiff, 3, 40, 30, 24));
    CQvImageFIImpl image(false);
    std::vector<int> changed;
    // Collects each page number the image announces, so the test can tell a page that was shown
    // from one that was refused.
    image.m_sigPageChanged.connect([&](int page) { changed.push_back(page); });
    ASSERT_EQ(1, image.Load(tiff.c_str(), 1));
    EXPECT_EQ(image.GetPageCount(), 3);
    EXPECT_EQ(image.GetCurrentPage(), 1);
    EXPECT_TRUE(image.IsMultiPageImage());
    EXPECT_EQ(image.GetFormat(), FIF_TIFF);
    // The first load announces its page as well, not just later changes.
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_EQ(image.GetSize(), Gdiplus::SizeF(40, 30));
    // Asking for the page already shown returns 0 and announces nothing.
    EXPECT_EQ(0, image.SetNewPage(1));
    // A page past the end also returns 0, but the old page is given up. The image is then not
    // loaded and has size 0 by 0, while the current page number stays at the 5 that was asked for.
    // A later call with a valid page recovers from this.
    EXPECT_EQ(0, image.SetNewPage(5));
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(image.GetCurrentPage(), 5);
    EXPECT_FALSE(image.GetGdipBitmap());
    EXPECT_EQ(image.GetSize(), Gdiplus::SizeF(0, 0));
    EXPECT_EQ(1, image.SetNewPage(2));
    EXPECT_EQ(changed, (std::vector<int>{1, 2}));

    // The raster view shares the page's pixels, top row first.
    auto raster = image.GetGdipBitmap();
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->GetWidth(), 40u);
    EXPECT_EQ(raster->GetPixelFormat(), Gdiplus::PixelFormat24bppRGB);
    FIBITMAP* dib = image.GetFIBITMAP();
    RGBQUAD pixel;
    // FreeImage counts rows from the bottom and GDI+ from the top. With 30 rows, FreeImage row 29
    // is raster row 0.
    FreeImage_GetPixelColor(dib, 3, FreeImage_GetHeight(dib) - 1, &pixel);
    Gdiplus::Color colour;
    raster->GetPixel(3, 0, &colour);
    EXPECT_EQ(colour, Gdiplus::Color(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue));
    EXPECT_NE(image.GetBitmapInfoHeader(), nullptr);
    EXPECT_NE(image.GetBitmapInfo(), nullptr);
    EXPECT_NE(image.GetBitmapBits(), nullptr);
}

TEST_F(QvImageFIImplTest, FilesFreeImageDoesNotKnowFailWithTheLastMessage)
{
    const std::string path = home.Path("notes.txt");
    // The content is no image either, so neither the name nor the bytes lead to a format.
    std::ofstream(path) << "plain text, no image";
    CQvImageFIImpl image(false);
    EXPECT_EQ(0, image.Load(path.c_str(), 0));
    EXPECT_EQ(home.LastMessage(), "Unable to load file \"" + path + "\". It is not in the required format.");
    EXPECT_FALSE(image.IsLoaded());

    // The message belongs to the thread that failed.
    std::string other = "unset";
    // A new thread starts with its own empty message. The variable begins as "unset", so the empty
    // text shows that the thread read it, and the join comes before the comparison.
    std::thread([&] { other = CQvImageFIImpl::s_strLastMessage.str(); }).join();
    EXPECT_EQ(other, "");
}

// JPEG holds 8-bit grey or 24-bit colour, so 32 bits lose the alpha channel and one bit is widened
// to eight, while 8-bit grey is kept as it is.
TEST_F(QvImageFIImplTest, SavingConvertsForJpegAndRefusesFormatsNotWritten)
{
    struct {
        const char* name;
        int bpp;
        bool greyFirst;
        unsigned savedBpp;
    } cases[] = {
        {"colour32", 32, false, 24},
        {"grey8", 8, true, 8},
        {"mono1", 1, true, 8},
    };
    for (const auto& c : cases) {
        SBitmap page(imagetest::MakePage(20, 10, c.bpp, 1));
        if (c.greyFirst) {
            RGBQUAD* palette = FreeImage_GetPalette(page.get());
            const unsigned n = FreeImage_GetColorsUsed(page.get());
            // Spreads the entries evenly from black to white: two colours give 0 and 255, and 256
            // colours give each index its own value. FreeImage then sees the page as grey, which
            // the assertion after the loop confirms.
            for (unsigned i = 0; i < n; ++i) {
                const BYTE level = BYTE(i * 255 / (n - 1));
                palette[i] = RGBQUAD{level, level, level, 0};
            }
            ASSERT_EQ(FreeImage_GetColorType(page.get()), FIC_MINISBLACK) << c.name;
        }
        const std::string source = home.Path(std::string(c.name) + (c.bpp == 32 ? ".png" : ".tif"));
        ASSERT_TRUE(FreeImage_Save(c.bpp == 32 ? FIF_PNG : FIF_TIFF, page.get(), source.c_str(), 0)) << c.name;
        CQvImageFIImpl image(false);
        ASSERT_EQ(1, image.Load(source.c_str(), 0)) << c.name;
        const std::string jpeg = home.Path(std::string(c.name) + ".jpg");
        ASSERT_EQ(1, image.Save(jpeg.c_str(), true)) << c.name;
        // The result is read with FreeImage directly, so the depth is that of the file and not of
        // the image object.
        SBitmap saved(FreeImage_Load(FIF_JPEG, jpeg.c_str(), 0));
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(FreeImage_GetBPP(saved.get()), c.savedBpp) << c.name;
    }

    CQvImageFIImpl image(false);
    const std::string png = home.Path("page.png");
    ASSERT_TRUE(imagetest::SavePage(png, FIF_PNG, 8, 8, 24, 0));
    ASSERT_EQ(1, image.Load(png.c_str(), 0));
    // PDF pages can be loaded but not saved. Either no file or an empty one may be there
    // afterwards.
    EXPECT_EQ(0, image.Save(home.Path("page.pdf").c_str(), false));
    EXPECT_FALSE(fs::exists(home.Path("page.pdf")) && fs::file_size(home.Path("page.pdf")) > 0);
    const std::string unknown = home.Path("page.zzz");
    EXPECT_EQ(0, image.Save(unknown.c_str(), false));
    EXPECT_EQ(home.LastMessage(), "File \"" + unknown + "\" cannot be saved. It is not in the required format.");

    CQvImageFIImpl empty(false);
    // The name asks for a format that can be written, so it is the missing page that makes this
    // fail, with a different message from the unknown extension above.
    EXPECT_EQ(0, empty.Save(home.Path("x.png").c_str(), false));
    EXPECT_EQ(home.LastMessage(), "File \"" + home.Path("x.png") + "\" cannot be saved. Unable to create it in required format.");
    EXPECT_EQ(0, empty.AppendPage(nullptr));
    EXPECT_EQ(home.LastMessage(), "A new page cannot be appended to the image. Unable to convert to the required save format.");
}

TEST_F(QvImageFIImplTest, AOneBitPageSavedAsJbig2DecodesBackTheSame)
{
    const std::string tiff = home.Path("mono.tif");
    // 97 is twelve bytes and one pixel, so the last byte of each row is only partly used and a
    // mistake with row ends would show.
    ASSERT_TRUE(imagetest::SavePage(tiff, FIF_TIFF, 97, 41, 1, 3));
    CQvImageFIImpl image(false);
    ASSERT_EQ(1, image.Load(tiff.c_str(), 0));
    const std::string jb2 = home.Path("mono.jb2");
    ASSERT_EQ(1, image.Save(jb2.c_str(), true));
    CQvImageFIImpl back(false);
    ASSERT_EQ(1, back.Load(jb2.c_str(), 0));
    EXPECT_EQ(back.GetFormat(), GetJBIG2Format());
    // Must hold before the comparison: the lambda below reads a palette index for each pixel,
    // which a 24-bit page does not have.
    ASSERT_EQ(FreeImage_GetBPP(back.GetFIBITMAP()), 1u);
    SBitmap original(FreeImage_Load(FIF_TIFF, tiff.c_str(), 0));
    // Compare what each pixel shows: the decoder's palette may order black and white either way.
    auto shade = [](FIBITMAP* bitmap, unsigned x, unsigned y) {
        BYTE index = 0;
        FreeImage_GetPixelIndex(bitmap, x, y, &index);
        return FreeImage_GetPalette(bitmap)[index].rgbRed;
    };
    int black = 0;
    for (unsigned y = 0; y < 41; ++y)
        for (unsigned x = 0; x < 97; ++x) {
            ASSERT_EQ(shade(original.get(), x, y), shade(back.GetFIBITMAP(), x, y)) << x << "," << y;
            black += shade(original.get(), x, y) == 0;
        }
    // More than 388 of the 3977 pixels must be black; otherwise two blank pages would count as a
    // match.
    EXPECT_GT(black, 97 * 4);
}

TEST_F(QvImageFIImplTest, ResolutionsAndTheOriginalResolution)
{
    CQvImageFIImpl image(false);
    // Without a page the resolution is given as 300 by 300.
    EXPECT_EQ(image.GetRes(), Gdiplus::SizeF(300, 300));
    const std::string zero = home.Path("zero.png");
    ASSERT_TRUE(imagetest::SavePage(zero, FIF_PNG, 4, 4, 24, 0));
    ASSERT_EQ(1, image.Load(zero.c_str(), 0));
    // A page that states no resolution is taken as 96 dots per inch, unlike the 300 of an image
    // with no page.
    FreeImage_SetDotsPerMeterX(image.GetFIBITMAP(), 0);
    FreeImage_SetDotsPerMeterY(image.GetFIBITMAP(), 0);
    EXPECT_EQ(image.GetRes(), Gdiplus::SizeF(96, 96));
    FreeImage_SetDotsPerMeterX(image.GetFIBITMAP(), 11811);
    EXPECT_NEAR(image.GetRes().Width, 299.9994, 1e-3);
    // While nothing is attached to the page, the original resolution is the page's own. Once
    // SetOriginalRes has stored a value, that value is returned instead.
    EXPECT_NEAR(image.GetOriginalRes().Width, 299.9994, 1e-3);
    CImageManagerBase::SetOriginalRes(image.GetFIBITMAP(), 200.0);
    EXPECT_EQ(image.GetOriginalRes(), Gdiplus::SizeF(200, 200));
}

TEST_F(QvImageFIImplTest, InvertedTiffPagesAreInverted)
{
    // A one-bit G4 page written min-is-black is one the scanner software stored inverted.
    SBitmap page(imagetest::MakePage(64, 16, 1, 2));
    // Index 0 is black and index 1 white, which makes the page min-is-black when it is written as
    // G4.
    RGBQUAD* palette = FreeImage_GetPalette(page.get());
    palette[0] = RGBQUAD{0, 0, 0, 0};
    palette[1] = RGBQUAD{255, 255, 255, 0};
    const std::string inverted = home.Path("g4.tif");
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, page.get(), inverted.c_str(), TIFF_CCITTFAX4));
    ASSERT_TRUE(CImageManagerBase::IsInvertedTiffPage(0, inverted.c_str()));
    // FreeImage alone does not invert the page, so this copy serves as the reference for the
    // stored bits.
    SBitmap plain(FreeImage_Load(FIF_TIFF, inverted.c_str(), 0));
    CQvImageFIImpl image(false);
    ASSERT_EQ(1, image.Load(inverted.c_str(), 0));
    const std::vector<uint8_t> loaded = Bits(image.GetFIBITMAP());
    const std::vector<uint8_t> stored = Bits(plain.get());
    ASSERT_EQ(loaded.size(), stored.size());
    // 64 pixels of one bit are 8 bytes, so this compares one full row, the bottom one.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(uint8_t(~stored[i]), loaded[i]) << i;
}

TEST_F(QvImageFIImplTest, APexOfPdfPagesOpensATemporaryCopyOfThePdf)
{
    const std::string pdf = home.Path("source.pdf");
    {
        // One upright and one wide page: a width greater than the height later proves that page 1
        // was loaded and not page 0.
        const std::vector<uint8_t> bytes = pdftest::MakePdf({{72, 144}, {144, 72}});
        std::ofstream(pdf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    const std::string pex = home.Path("pdf.pex");
    ASSERT_TRUE(imagetest::MakePex(pex, {{pdf, 2}}));
    CQvImageFIImpl image(true);
    EXPECT_TRUE(image.IsPDFDocument(pex.c_str()));
    ASSERT_EQ(1, image.Load(pex.c_str(), 1));
    const std::string copy = image.GetTempFile().str();
    // The temporary name keeps four characters of its prefix.
    EXPECT_NE(fs::path(copy).filename().string().find("Cach"), std::string::npos);
    EXPECT_TRUE(copy.size() > 4 && copy.substr(copy.size() - 4) == ".PDF");
    EXPECT_TRUE(fs::exists(copy));
    // From here on the image works on the PDF copy: path, format and page count are those of the
    // copy and not of the PEX file.
    EXPECT_EQ(image.GetFilePath(), copy);
    EXPECT_EQ(image.GetFormat(), GetPDFFormat());
    EXPECT_EQ(image.GetPageCount(), 2);
    // Display mode renders the wide second page at the display scale.
    EXPECT_GT(image.GetSize().Width, image.GetSize().Height);
    // Init gives up the open document and deletes the temporary copy with it.
    image.Init(1);
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(QvImageFIImplTest, TheOcrViewsReadTheDocumentsOcrFile)
{
    const std::string cache = home.Path("cache");
    fs::create_directories(cache + "/OCR");
    // The name given here becomes the file name, DOC-OCR.xml, and must equal the GUID in the PEX
    // for the image to find it.
    COCRData ocr("DOC-OCR");
    // OCR pages count from 1 while image pages count from 0, so this is the text of the image's
    // page 0.
    ocr.BeginPage(1);
    ocr.AddWord(std::string("alpha"), RECT{0, 0, 30, 10});
    ocr.AddWord(std::string("beta"), RECT{40, 0, 70, 10});
    ocr.EndPage();
    ASSERT_TRUE(ocr.SaveToFolder(cache + "/OCR", false, 1.0));

    const std::string page = home.Path("p.png");
    ASSERT_TRUE(imagetest::SavePage(page, FIF_PNG, 80, 20, 24, 0));
    // The GUID becomes part of a path below the cache folder. Names with a separator or ".." could
    // point out of the OCR folder, so they give no OCR file, but the image itself still loads.
    struct {
        const char* guid;
        bool hasOcr;
    } cases[] = {{"DOC-OCR", true}, {"../DOC-OCR", false}, {"..", false}};
    for (const auto& c : cases) {
        // The file name uses the index of the case, since the GUIDs in the list do not all make a
        // valid file name.
        const std::string pex = home.Path(std::string("ocr") + std::to_string(&c - cases) + ".pex");
        ASSERT_TRUE(imagetest::MakePex(pex, {{page, 1}}, c.guid));
        CQvImageFIImpl image(false);
        ASSERT_EQ(1, image.Load(pex.c_str(), cache.c_str(), 0, nullptr, nullptr)) << c.guid;
        EXPECT_EQ(image.GetFormat(), GetPEXFormat());
        if (!c.hasOcr) {
            // A GUID that is not a plain file name names no OCR file.
            EXPECT_TRUE(image.GetOcrFile().IsEmpty()) << c.guid;
            // Without an OCR file the text is simply empty; this is not treated as an error.
            EXPECT_EQ(image.GetRectText(RECT{0, 0, 80, 10}), "");
            continue;
        }
        EXPECT_EQ(image.GetOcrFile(), cache + "/OCR/DOC-OCR.xml");
        // The rectangle is 8 high and the words are 10, so a word need not lie fully inside to be
        // included. The words are joined by a space after the "[Image] " mark.
        EXPECT_EQ(image.GetRectText(RECT{0, 0, 80, 8}), "[Image] alpha beta");
        const std::string rtf = home.Path("out.rtf");
        ASSERT_TRUE(image.CreateRtfFile(rtf.c_str()));
        std::ifstream in(rtf, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("alpha beta"), std::string::npos);
    }
}

TEST_F(QvImageFIImplTest, AGdiBitmapReplacesWhatWasOpen)
{
    Gdiplus::Bitmap raster(5, 3, Gdiplus::PixelFormat32bppARGB);
    raster.SetPixel(0, 0, Gdiplus::Color(255, 10, 20, 30));
    BitmapHandle handle(CreateBitmapFromRaster(raster));
    ASSERT_TRUE(handle);
    const std::string tiff = home.Path("two.tif");
    ASSERT_TRUE(imagetest::SaveMultiTiff(tiff, 2, 8, 8, 24));
    CQvImageFIImpl image(false);
    // A two-page file is open first, so the page count of 0 afterwards shows that it was let go.
    ASSERT_EQ(1, image.Load(tiff.c_str(), 0));
    ASSERT_TRUE(image.CreateFromHBITMAP(handle.get()));
    EXPECT_EQ(image.GetPageCount(), 0);
    EXPECT_EQ(image.GetSize(), Gdiplus::SizeF(5, 3));
    EXPECT_EQ(FreeImage_GetBPP(image.GetFIBITMAP()), 32u);
    RGBQUAD pixel;
    // Row 2 of three is the top row in FreeImage's count, the one painted as y = 0 in the raster.
    FreeImage_GetPixelColor(image.GetFIBITMAP(), 0, 2, &pixel);
    EXPECT_EQ(pixel.rgbRed, 10);
    EXPECT_EQ(pixel.rgbBlue, 30);
    // A null bitmap is refused, and what was open before is closed all the same.
    EXPECT_FALSE(image.CreateFromHBITMAP(nullptr));
    EXPECT_FALSE(image.IsLoaded());
}

TEST_F(QvImageFIImplTest, MultiPageFormatsStopAtTheFirstPluginNotRegistered)
{
    // The numbers are kept first because SetPluginFormats changes them for the whole process.
    const FREE_IMAGE_FORMAT jbig2 = GetJBIG2Format();
    const FREE_IMAGE_FORMAT pex = GetPEXFormat();
    const FREE_IMAGE_FORMAT pdf = GetPDFFormat();
    EXPECT_TRUE(CQvImageFIImpl::IsMultiPage(pdf));
    EXPECT_TRUE(CQvImageFIImpl::IsMultiPage(pex));
    EXPECT_FALSE(CQvImageFIImpl::IsMultiPage(FIF_PNG));
    // The check goes through the plug-ins in order and ends at the first unknown number. With
    // JBIG2 unknown, PEX and PDF no longer count as multi-page although their numbers are valid,
    // while TIFF still does.
    SetPluginFormats(FIF_UNKNOWN, pex, pdf);
    EXPECT_TRUE(CQvImageFIImpl::IsMultiPage(FIF_TIFF));
    EXPECT_FALSE(CQvImageFIImpl::IsMultiPage(pdf));
    EXPECT_FALSE(CQvImageFIImpl::IsMultiPage(pex));
    // Puts the numbers back for later tests. The checks above are EXPECT and not ASSERT, so a
    // failed one does not skip this line.
    SetPluginFormats(jbig2, pex, pdf);
}

} // namespace
