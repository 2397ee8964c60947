// The PEX plug-in: document pages through the page map, page -1, the display-mode limits, TIFF
// pages left alone, PDF pages in display mode, memory streams, and its failure messages.
#include "fileutil/files/XFileSys.h"
#include "foundation/zip/ZlibEngineEx.h"
#include "images/codecs/ImageManagerBase.h"
#include "images/objects/PluginPEX.h"
#include "images/tests/support/MemoryIO.h"
#include "images/tests/support/PexTestFiles.h"
#include "platform/pdf/tests/support/CairoPdf.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace QvImage;
using imagetest::SBitmap;
namespace fs = std::filesystem;

// Holds PIXEL_LIMIT and DPI_LIMIT, which the plug-in reads as DWORD values.
constexpr const char* kQuorvane = "Software\\Quorvane";
constexpr const char* kGetFileFailed =
    "<OpenContentErr>eOpenFailContentDamaged</OpenContentErr>FreeImage Load() PEX plugin unable to get PEX image file.";

// Tests reach the plug-in in two ways: through FreeImage, as LoadPage does, and by calling the
// procedures in m_table directly. The limits set by Reregister hold for both, because they belong
// to the process and not to one table.
class PluginPEXTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the library home exists by the time the
    // plug-in's number is asked for.
    PluginPEXTest() { Reregister(); }
    // The limits would otherwise stay in force for the next test in this process. Zero means no
    // limit, and it takes effect only through the new registration. The home member is destroyed
    // after this body, so it is still there for the writes.
    ~PluginPEXTest() override
    {
        imagetest::ImageHome::WriteDword(kQuorvane, "PIXEL_LIMIT", 0);
        imagetest::ImageHome::WriteDword(kQuorvane, "DPI_LIMIT", 0);
        Reregister();
    }
    // The limits are read at registration: the plug-in's initialiser runs again on a table of
    // the test's own, under the number start-up gave it.
    void Reregister()
    {
        PEXInit(&m_table, GetPEXFormat());
    }
    // The seed a test-made page was painted with, read from its bottom-left pixel.
    static int Seed(FIBITMAP* page) { return FreeImage_GetScanLine(page, 0)[0] / 40; }

    // A copy of the page, the caller's.
    FIBITMAP* LoadPage(const std::string& pex, int page, int flags = 0)
    {
        // Opens an existing file for reading only. Flag value 1 in the tests asks for display
        // mode, 0 for the full page.
        FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(GetPEXFormat(), pex.c_str(), FALSE, TRUE, FALSE, flags);
        if (!multi)
            return nullptr;
        // Taken before the page is locked, so the count is known even when the page itself cannot
        // be loaded. If the file does not open, the previous count stays.
        m_nPageCount = FreeImage_GetPageCount(multi);
        FIBITMAP* copy = nullptr;
        if (FIBITMAP* locked = FreeImage_LockPage(multi, page)) {
            // A locked page belongs to the multi-page bitmap and is gone once that is closed; the
            // clone lets the caller keep the pixels.
            copy = FreeImage_Clone(locked);
            FreeImage_UnlockPage(multi, locked, FALSE);
        }
        FreeImage_CloseMultiBitmap(multi, 0);
        return copy;
    }

    imagetest::ImageLibraryHome home;
    Plugin m_table{};
    int m_nPageCount = 0;
};

TEST_F(PluginPEXTest, DocumentPagesMapThroughTheRecordsPageMap)
{
    const std::string tiff3 = home.Path("three.tif");
    // The pages get the seeds 0, 1, 2 in order, which the cases below rely on.
    ASSERT_TRUE(imagetest::SaveMultiTiff(tiff3, 3, 16, 8, 24));
    const std::string tiff2a = home.Path("twoA.tif");
    const std::string tiff2b = home.Path("twoB.tif");
    ASSERT_TRUE(imagetest::SaveMultiTiff(tiff2a, 2, 16, 8, 24));
    // This file is put together by hand because its pages must carry seeds 2 and 3. They continue
    // the 0 and 1 of the first file, so the four document pages can all be told apart.
    FIMULTIBITMAP* b = FreeImage_OpenMultiBitmap(FIF_TIFF, tiff2b.c_str(), TRUE, FALSE, TRUE, 0);
    for (int seed : {2, 3}) {
        SBitmap page(imagetest::MakePage(16, 8, 24, seed));
        FreeImage_AppendPage(b, page.get());
    }
    // The file is finished by the close, so it must come before the PEX is made from it.
    FreeImage_CloseMultiBitmap(b, 0);
    std::vector<imagetest::SPexEntry> singles;
    for (int i = 0; i < 3; ++i) {
        const std::string png = home.Path("s" + std::to_string(i) + ".png");
        ASSERT_TRUE(imagetest::SavePage(png, FIF_PNG, 16, 8, 24, i));
        singles.push_back({png, 1});
    }
    // The number beside each path is how many document pages that entry holds. In the last case
    // document page 2 is past the first entry's two pages, so it is page 0 of the second file and
    // has seed 2.
    struct {
        const char* name;
        std::vector<imagetest::SPexEntry> entries;
        int pages;
        std::vector<int> seeds;
    } cases[] = {
        {"one three-page entry", {{tiff3, 3}}, 3, {0, 1, 2}},
        {"three single pages", singles, 3, {0, 1, 2}},
        {"two two-page entries", {{tiff2a, 2}, {tiff2b, 2}}, 4, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pex = home.Path(std::string(c.name) + ".pex");
        ASSERT_TRUE(imagetest::MakePex(pex, c.entries));
        for (int page = 0; page < c.pages; ++page) {
            SBitmap loaded(LoadPage(pex, page));
            EXPECT_EQ(m_nPageCount, c.pages);
            ASSERT_TRUE(loaded) << page;
            // Seed divides the byte by 40 and drops the remainder, so values from 80 to 119 all
            // read as seed 2.
            EXPECT_EQ(Seed(loaded.get()), c.seeds[page]) << page;
        }
        // A single-image load asks for page -1: the first page.
        SBitmap first(FreeImage_Load(GetPEXFormat(), pex.c_str(), 0));
        ASSERT_TRUE(first);
        EXPECT_EQ(Seed(first.get()), 0);
    }
    // Past the last document page no entry holds the page.
    const std::string pex = home.Path("two two-page entries.pex");
    // Emptied so that the text compared below can only come from this load. The file has pages 0
    // to 3, which makes 4 the first number out of range.
    CQvImageFIImpl::s_strLastMessage.Empty();
    EXPECT_FALSE(SBitmap(LoadPage(pex, 4)));
    EXPECT_EQ(home.LastMessage(), kGetFileFailed);
}

TEST_F(PluginPEXTest, DisplayModeScalesSinglePagesToTheResolutionLimit)
{
    const std::string jpeg = home.Path("page.jpg");
    // 11811 dots per metre are 11811 * 0.0254 = 299.9994 dots per inch, the original resolution
    // expected below.
    ASSERT_TRUE(imagetest::SavePage(jpeg, FIF_JPEG, 2550, 3300, 24, 0, 11811));
    const std::string pex = home.Path("jpeg.pex");
    const std::string nativePex = home.Path("native.pex");
    ASSERT_TRUE(imagetest::MakePex(pex, {{jpeg, 1}}));
    // The third value is a resolution stored with the entry; it takes precedence over the one in
    // the JPEG itself.
    ASSERT_TRUE(imagetest::MakePex(nativePex, {{jpeg, 1, 200}}));
    imagetest::ImageHome::WriteDword(kQuorvane, "DPI_LIMIT", 150);
    // The new limit is not seen until the initialiser runs again. 150 / 0.0254 = 5905.5 is rounded
    // up to 5906 dots per metre.
    Reregister();
    EXPECT_EQ(GetPEXResolutionLimit(), 5906u);

    // The scale is 5906 / 11811, just over a half, so 2550 by 3300 pixels become 1275 by 1650.
    SBitmap scaled(LoadPage(pex, 0, 1));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(FreeImage_GetWidth(scaled.get()), 1275u);
    EXPECT_EQ(FreeImage_GetHeight(scaled.get()), 1650u);
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(scaled.get()), 5906u);
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(scaled.get()), 5906u);
    double original = 0;
    // The scaled page states the limit as its own resolution, so the one it had before is attached
    // to it separately.
    ASSERT_TRUE(CImageManagerBase::GetOriginalRes(scaled.get(), original));
    EXPECT_NEAR(original, 299.9994, 1e-6);
    SBitmap scaledNative(LoadPage(nativePex, 0, 1));
    ASSERT_TRUE(CImageManagerBase::GetOriginalRes(scaledNative.get(), original));
    EXPECT_EQ(original, 200.0);

    SBitmap full(LoadPage(pex, 0, 0));
    ASSERT_TRUE(full);
    EXPECT_EQ(FreeImage_GetWidth(full.get()), 2550u);
    // A page that was not scaled and whose entry states no resolution gets no original resolution.
    // An entry that does state one passes it on at full size too.
    EXPECT_FALSE(CImageManagerBase::GetOriginalRes(full.get(), original));
    SBitmap fullNative(LoadPage(nativePex, 0, 0));
    ASSERT_TRUE(CImageManagerBase::GetOriginalRes(fullNative.get(), original));
    EXPECT_EQ(original, 200.0);

    // A TIFF page is never scaled.
    const std::string tiff = home.Path("big.tif");
    // At twice the limit this page would come out 300 pixels wide if it were scaled like the JPEG.
    ASSERT_TRUE(imagetest::SavePage(tiff, FIF_TIFF, 600, 400, 24, 0, 11811));
    const std::string tiffPex = home.Path("tiff.pex");
    ASSERT_TRUE(imagetest::MakePex(tiffPex, {{tiff, 1}}));
    SBitmap tiffPage(LoadPage(tiffPex, 0, 1));
    ASSERT_TRUE(tiffPage);
    EXPECT_EQ(FreeImage_GetWidth(tiffPage.get()), 600u);
}

TEST_F(PluginPEXTest, LimitsFromTheRegistry)
{
    // Small values are raised to a minimum: 1000 pixels to 53856, and 10 dots per inch to 32. The
    // resolution is kept in dots per metre, rounded up: 32 / 0.0254 = 1259.8 gives 1260, and 300 /
    // 0.0254 = 11811.02 gives 11812. Values stored as text are ignored, and 0 stands for no limit.
    struct {
        DWORD pixels;
        DWORD dpi;
        bool asText;
        uint32_t pixelLimit;
        uint32_t resolutionLimit;
    } cases[] = {
        {1000, 10, false, 53856, 1260},
        {2000000, 300, false, 2000000, 11812},
        {1000, 10, true, 0, 0},
        {0, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        if (c.asText) {
            imagetest::ImageHome::WriteString(kQuorvane, "PIXEL_LIMIT", std::to_string(c.pixels));
            imagetest::ImageHome::WriteString(kQuorvane, "DPI_LIMIT", std::to_string(c.dpi));
        } else {
            imagetest::ImageHome::WriteDword(kQuorvane, "PIXEL_LIMIT", c.pixels);
            imagetest::ImageHome::WriteDword(kQuorvane, "DPI_LIMIT", c.dpi);
        }
        Reregister();
        EXPECT_EQ(GetPEXPixelLimit(), c.pixelLimit) << c.pixels;
        EXPECT_EQ(GetPEXResolutionLimit(), c.resolutionLimit) << c.dpi;
    }
    // The log states the limits after they were raised, not the 1000 and 10 that were written.
    EXPECT_TRUE(home.Logged("Pixel limit found. Bitmaps will be limited to 53856 pixels."));
    EXPECT_TRUE(home.Logged("DPI limit found, bitmaps will be limited to 32 DPI."));

    // The pixel product is taken in 64 bits: 65536 by 65536 pixels no longer wrap to none.
    EXPECT_NEAR(ApplyPixelLimit(65536, 65536, 1.0f, 53856), std::sqrt(53856.0) / 65536, 1e-7);
    // 100 by 100 is 10000 pixels, under the limit, so the scale passed in comes back unchanged. A
    // limit of 0 leaves it unchanged as well.
    EXPECT_EQ(ApplyPixelLimit(100, 100, 1.0f, 53856), 1.0f);
    EXPECT_EQ(ApplyPixelLimit(1000, 1000, 1.0f, 0), 1.0f);
}

TEST_F(PluginPEXTest, PdfPageFilesGetTheLoadFlags)
{
    const std::string pdf = home.Path("doc.pdf");
    // The page is one inch square, so its width in pixels equals the resolution it was rendered
    // at.
    const std::vector<uint8_t> bytes = pdftest::MakePdf({{72, 72}});
    std::ofstream(pdf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    const std::string pex = home.Path("pdf.pex");
    ASSERT_TRUE(imagetest::MakePex(pex, {{pdf, 1}}));
    SBitmap full(LoadPage(pex, 0, 0));
    SBitmap display(LoadPage(pex, 0, 1));
    ASSERT_TRUE(full);
    ASSERT_TRUE(display);
    // 300 dots per inch, or the display scale.
    EXPECT_NEAR(FreeImage_GetWidth(full.get()), 300, 1);
    EXPECT_NEAR(FreeImage_GetWidth(display.get()), GetPDFDisplayScale() * 72, 1);
    // The two widths are also compared with each other, so that a flag without effect is noticed.
    EXPECT_LT(FreeImage_GetWidth(display.get()), FreeImage_GetWidth(full.get()));
}

TEST_F(PluginPEXTest, AMemoryStreamIsReadThroughACopyOfItsBytes)
{
    const std::string png = home.Path("p.png");
    ASSERT_TRUE(imagetest::SavePage(png, FIF_PNG, 12, 6, 24, 2));
    const std::string pex = home.Path("m.pex");
    // The same picture is entered twice, which gives two document pages; page 1 then has to come
    // from the second entry.
    ASSERT_TRUE(imagetest::MakePex(pex, {{png, 1}, {png, 1}}));
    std::ifstream in(pex, std::ios::binary);
    imagetest::SMemoryStream stream{std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})};
    // A temporary folder of this test's own: tests running beside it use the user's shared one.
    const std::string ownTemp = home.Path("tmp");
    fs::create_directories(ownTemp);
    const char* oldTemp = std::getenv("TMPDIR");
    // The text is copied because setenv may invalidate the pointer getenv returned. After that the
    // pointer only tells whether the variable was set at all.
    const std::string keptTemp = oldTemp ? oldTemp : "";
    setenv("TMPDIR", ownTemp.c_str(), 1);
    // The destructor puts the variable back even when an ASSERT leaves the test early. A variable
    // that was not set is removed again, which is not the same as setting it to an empty text.
    struct SRestoreTemp {
        const char* old;
        std::string kept;
        ~SRestoreTemp() { old ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR"); }
    } restoreTemp{oldTemp, keptTemp};
    // Counts the entries before the stream is opened; the same count after closing shows that the
    // temporary copies were deleted.
    const auto before = std::distance(fs::directory_iterator(XFileSys::GetTempPath()), fs::directory_iterator());
    EXPECT_EQ(FreeImage_GetFileTypeFromHandle(imagetest::MemoryIO(), &stream, 0), GetPEXFormat());
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmapFromHandle(GetPEXFormat(), imagetest::MemoryIO(), &stream, 0);
    ASSERT_TRUE(multi);
    EXPECT_EQ(FreeImage_GetPageCount(multi), 2);
    FIBITMAP* page = FreeImage_LockPage(multi, 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(Seed(page), 2);
    // The page is unlocked before the close, because the close releases what the page belongs to.
    FreeImage_UnlockPage(multi, page, FALSE);
    FreeImage_CloseMultiBitmap(multi, 0);
    // The copies went with the plug-in data.
    EXPECT_EQ(std::distance(fs::directory_iterator(XFileSys::GetTempPath()), fs::directory_iterator()), before);

    imagetest::SMemoryStream notZip{{'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'}};
    // Validation is called directly on the plug-in, so no other format's check can influence the
    // answer.
    EXPECT_FALSE(m_table.validate_proc(imagetest::MemoryIO(), &notZip));
}

TEST_F(PluginPEXTest, FailureMessages)
{
    auto last = [&] { return home.LastMessage(); };
    // The procedures are called from the table because null plug-in data cannot be passed through
    // the FreeImage functions. Each one reports its own message and returns a neutral result:
    // nothing, 0 pages or a null bitmap.
    m_table.close_proc(nullptr, nullptr, nullptr);
    EXPECT_EQ(last(), "FreeImage Close() PEX plugin data is invalid");
    EXPECT_EQ(0, m_table.pagecount_proc(nullptr, nullptr, nullptr));
    EXPECT_EQ(last(), "FreeImage PageCount() PEX plugin data is invalid");
    EXPECT_EQ(nullptr, m_table.load_proc(nullptr, nullptr, 0, 0, nullptr));
    EXPECT_EQ(last(), "FreeImage Load() PEX plugin data is invalid.");
    EXPECT_TRUE(home.Logged("Load failure"));

    // A zip that is no PEX file: the factory's refusal is the message.
    const std::string notPex = home.Path("plain.zip");
    {
        const std::string png = home.Path("z.png");
        ASSERT_TRUE(imagetest::SavePage(png, FIF_PNG, 4, 4, 24, 0));
        QVFC::ZlibEngineEx engine;
        const char* sources[] = {png.c_str()};
        const char* names[] = {"z.png"};
        ASSERT_EQ(0, engine.ZIPcompressEx(1, sources, names, notPex.c_str(), 6, nullptr));
    }
    FILE* file = std::fopen(notPex.c_str(), "rb");
    ASSERT_TRUE(file);
    // The zip itself is sound but has no PEX content, so opening fails. The message is only
    // required to be there; its wording is not fixed here.
    EXPECT_EQ(nullptr, m_table.open_proc(&FileIO(), file, TRUE));
    EXPECT_FALSE(last().empty());
    std::fclose(file);

    // An empty content stands for a real TIFF of one page that is entered as three. Document page
    // 2 then passes the page map and fails only when the page is locked in the file. A null
    // message selects the check for a disabled format.
    struct {
        const char* name;
        std::string content;
        int page;
        const char* message;
    } cases[] = {
        {"damaged.jpg", "not a jpeg at all", 0,
         "<OpenContentErr>eOpenFailResource</OpenContentErr>FreeImage Load() PEX plugin unable to load bitmap."},
        {"short.tif", "", 2,
         "<OpenContentErr>eOpenFailResource</OpenContentErr>FreeImage Load() PEX plugin unable to lock MultiBitmap page."},
        {"other.pcx", "PCX bytes", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = home.Path(c.name);
        if (c.content.empty())
            ASSERT_TRUE(imagetest::SaveMultiTiff(source, 1, 4, 4, 24));
        else
            std::ofstream(source) << c.content;
        const std::string pex = source + ".pex";
        // The page count must be overstated for the TIFF; with the true count of 1, page 2 would
        // already fail in the page map with a different message.
        ASSERT_TRUE(imagetest::MakePex(pex, {{source, c.content.empty() ? 3 : 1}}));
        CQvImageFIImpl::s_strLastMessage.Empty();
        EXPECT_FALSE(SBitmap(LoadPage(pex, c.page)));
        if (c.message) {
            EXPECT_EQ(last(), c.message);
        } else {
            // A format start-up left disabled is refused as a file of that format alone is.
            EXPECT_NE(last().find("It is not in the required format."), std::string::npos) << last();
        }
    }

    // A page file wider than a page may be is refused before it is decoded.
    const std::string wide = home.Path("wide.png");
    // Only the width is out of range: 20000 by 2 is just 40000 pixels, so a check on the area
    // alone would let it pass.
    ASSERT_TRUE(imagetest::SavePage(wide, FIF_PNG, 20000, 2, 24, 0));
    const std::string widePex = home.Path("wide.pex");
    ASSERT_TRUE(imagetest::MakePex(widePex, {{wide, 1}}));
    EXPECT_FALSE(SBitmap(LoadPage(widePex, 0)));
    EXPECT_EQ(last(), "<OpenContentErr>eOpenFailResource</OpenContentErr>FreeImage Load() PEX plugin unable to load bitmap.");

    const std::string png = home.Path("ok.png");
    ASSERT_TRUE(imagetest::SavePage(png, FIF_PNG, 4, 4, 24, 0));
    const std::string pex = home.Path("one.pex");
    ASSERT_TRUE(imagetest::MakePex(pex, {{png, 1}}));
    // The only page is number 0, so page 1 is one past the end and gives the same message as in
    // the page map test.
    EXPECT_FALSE(SBitmap(LoadPage(pex, 1)));
    EXPECT_EQ(last(), kGetFileFailed);
}

} // namespace
