// The PDF plug-in over PDFs that cairo writes: validation, page count, render sizes in both
// modes and within the pixel limit, resolution, orientation, failures and the size cap.
#include "images/codecs/PDFSizeCap.h"
#include "images/codecs/PluginPDF.h"
#include "images/codecs/QvImage.h"
#include "images/codecs/ImageManagerBase.h"
#include "images/tests/support/ImageTestHome.h"
#include "images/tests/support/MemoryIO.h"
#include "platform/pdf/tests/support/CairoPdf.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using imagetest::ImageHome;
using imagetest::SBitmap;
using imagetest::SMemoryStream;

// Each load failure tested here puts this resource tag in front of its text. A failed open carries
// a different tag, eOpenFailContentDamaged, and the page count and close messages carry none.
constexpr const char* kResource = "<OpenContentErr>eOpenFailResource</OpenContentErr>";

// The plug-in's entries with the pixel limit read again from the registry.
Plugin Entries()
{
    Plugin table{};
    // The registry is read during this call, so a test that changes PIXEL_LIMIT must write the
    // value first and call Entries() afterwards.
    PDFInit(&table, QvImage::GetPDFFormat());
    return table;
}

// One open document through the entries, closed at the end.
class COpenPdf {
public:
    // The table is kept by reference, so the Plugin must outlive this object. The tests ensure
    // this by declaring entries before the document.
    COpenPdf(const Plugin& entries, std::vector<uint8_t> bytes) : m_entries(entries), m_stream{std::move(bytes)}
    {
        // Opening happens in the body because it needs the address of m_stream, and that same
        // address is passed to each later call. A failed open leaves m_data null, which tests
        // check through Data().
        m_data = entries.open_proc(imagetest::MemoryIO(), &m_stream, TRUE);
    }
    ~COpenPdf()
    {
        // A null handle is skipped because closing null sends a message of its own, as
        // FailuresSendTheirMessages shows.
        if (m_data)
            m_entries.close_proc(imagetest::MemoryIO(), &m_stream, m_data);
    }
    // A copy would close the same handle twice and pair it with another stream's address.
    COpenPdf(const COpenPdf&) = delete;
    COpenPdf& operator=(const COpenPdf&) = delete;
    void* Data() const { return m_data; }
    int Pages() { return m_entries.pagecount_proc(imagetest::MemoryIO(), &m_stream, m_data); }
    // Page numbers start at 0. Flags 0 renders at 300 dots per inch and 1 at the display scale.
    // The caller owns the bitmap, so the tests wrap it in SBitmap.
    FIBITMAP* Load(int page, int flags) { return m_entries.load_proc(imagetest::MemoryIO(), &m_stream, page, flags, m_data); }

private:
    const Plugin& m_entries;
    SMemoryStream m_stream;
    void* m_data = nullptr;
};

struct SSize {
    unsigned width, height;
    bool operator==(const SSize&) const = default;
};

SSize SizeOf(FIBITMAP* bitmap) { return {FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap)}; }

TEST(PluginPDF, ValidatesByTheFirstFourBytes)
{
    ImageHome home;
    home.RegisterPlugins();
    const Plugin entries = Entries();
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        BOOL valid;
    } cases[] = {
        {"a PDF", pdftest::MakePdf({{612, 792}}), TRUE},
        {"only the magic", {'%', 'P', 'D', 'F'}, TRUE},
        {"three bytes", {'%', 'P', 'D'}, FALSE},
        {"empty", {}, FALSE},
        {"other", {'%', 'P', 'S', '-', '1'}, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SMemoryStream stream{c.bytes};
        EXPECT_EQ(entries.validate_proc(imagetest::MemoryIO(), &stream), c.valid);
    }
    // The bytes are a valid PDF, so the only cause of the refusal is the stream set to fail its
    // seeks.
    SMemoryStream seekFails{pdftest::MakePdf({{612, 792}}), 0, true};
    EXPECT_FALSE(entries.validate_proc(imagetest::MemoryIO(), &seekFails));
    EXPECT_TRUE(home.Logged("Returning PDF Validate value of 1"));
}

TEST(PluginPDF, RendersAtFullAndDisplayScale)
{
    ImageHome home;
    home.RegisterPlugins();
    // The display scale is shared state that outlives a test, so it is read again from this test's
    // registry before display mode is used.
    QvImage::SetPDFDisplayScale(QvImage::ReadPDFDisplayScale());
    const Plugin entries = Entries();
    COpenPdf pdf(entries, pdftest::MakePdf({{612, 792}, {612, 792}, {612, 792}, {612, 792}, {612, 792}}));
    ASSERT_TRUE(pdf.Data());
    EXPECT_EQ(pdf.Pages(), 5);

    SBitmap full(pdf.Load(0, 0));
    ASSERT_TRUE(full) << imagetest::LastMessage();
    // 612 points times 300/72 would be 2550, but the single-precision scale is slightly below
    // 4.1666667, so the product 2549.9999 is truncated to 2549. In the same way 3300 becomes 3299.
    EXPECT_EQ(SizeOf(full.get()), (SSize{2549, 3299}));
    EXPECT_EQ(FreeImage_GetBPP(full.get()), 24u);
    // 300 dots per inch divided by 0.0254 is 11811.02 dots per metre, which is expected rounded up
    // to 11812. For display mode 96 / 0.0254 = 3779.53 gives 3780.
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(full.get()), 11812u);
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(full.get()), 11812u);
    double resolution = 0;
    ASSERT_TRUE(QvImage::CImageManagerBase::GetOriginalRes(full.get(), resolution));
    EXPECT_DOUBLE_EQ(resolution, 300.0);

    SBitmap display(pdf.Load(4, 1));
    ASSERT_TRUE(display);
    // At 96 dots per inch the scale is 4/3: 612 becomes 816 and 792 becomes 1056.
    EXPECT_EQ(SizeOf(display.get()), (SSize{816, 1056}));
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(display.get()), 3780u);
    ASSERT_TRUE(QvImage::CImageManagerBase::GetOriginalRes(display.get(), resolution));
    // The tag still says 300 although this bitmap was rendered at 96, so it does not follow the
    // display scale.
    EXPECT_DOUBLE_EQ(resolution, 300.0);

    // Page 7 of 5.
    imagetest::ClearMessages();
    EXPECT_FALSE(pdf.Load(7, 0));
    EXPECT_EQ(imagetest::LastMessage(),
              std::string(kResource) + "FreeImage Load() PDF plugin failed to load PDF page. FPDF_LoadPage failed.");
    EXPECT_TRUE(home.Logged("FPDF_LoadPage(pFIPDF->hFPDFDoc, 7) failed."));

    // "PDFDisplayResScale" 150 changes display mode only.
    ImageHome::WriteString("SOFTWARE\\Quorvane\\Talmer Quorvane\\Settings\\Image", "PDFDisplayResScale", "150");
    // Writing the registry value is not enough: the scale changes when it is read and set again.
    QvImage::SetPDFDisplayScale(QvImage::ReadPDFDisplayScale());
    SBitmap at150(pdf.Load(0, 1));
    ASSERT_TRUE(at150);
    // 150/72 in single precision is just under 2.0833333, so 1275 by 1650 truncates to 1274 by
    // 1649.
    EXPECT_EQ(SizeOf(at150.get()), (SSize{1274, 1649}));
    SBitmap stillFull(pdf.Load(0, 0));
    ASSERT_TRUE(stillFull);
    EXPECT_EQ(SizeOf(stillFull.get()), (SSize{2549, 3299}));
}

TEST(PluginPDF, PixelLimitBoundsTheDisplayArea)
{
    ImageHome home;
    home.RegisterPlugins();
    QvImage::SetPDFDisplayScale(QvImage::ReadPDFDisplayScale());
    const std::vector<uint8_t> bytes = pdftest::MakePdf({{612, 792}, {1224, 1584}});
    const struct {
        const char* what;
        bool dword;
        DWORD value;
        // The effective limit is three quarters of the registry value: 1000000 gives 750000, and
        // the raised minimum 53856 gives 40392. A limit of 0 means no limit.
        double limit;
        // A width of 0 marks a case with no exact sizes, where only the area is checked. With
        // 750000, the letter page of 612 * 792 = 484704 fits and keeps its size. The larger page
        // has 1224 * 1584 = 1938816, so both sides shrink by sqrt(750000 / 1938816) = 0.622, and
        // 1632 by 2112 becomes 1015 by 1313.
        SSize letter, tabloid;
    } cases[] = {
        {"1000000", true, 1000000, 750000, {816, 1056}, {1015, 1313}},
        {"1000 is raised to 53856", true, 1000, 40392, {0, 0}, {0, 0}},
        {"0 is none", true, 0, 0, {816, 1056}, {1632, 2112}},
        {"a text is ignored", false, 0, 0, {816, 1056}, {1632, 2112}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.dword)
            ImageHome::WriteDword("Software\\Quorvane", "PIXEL_LIMIT", c.value);
        else
            ImageHome::WriteString("Software\\Quorvane", "PIXEL_LIMIT", "1000000");
        // The table is built inside the loop so that the value just written takes effect before
        // the document is opened.
        const Plugin entries = Entries();
        EXPECT_DOUBLE_EQ(QvImage::GetPDFPixelLimit(), c.limit);
        COpenPdf pdf(entries, bytes);
        SBitmap letter(pdf.Load(0, 1)), tabloid(pdf.Load(1, 1));
        ASSERT_TRUE(letter);
        ASSERT_TRUE(tabloid);
        if (c.letter.width) {
            EXPECT_EQ(SizeOf(letter.get()), c.letter);
            EXPECT_EQ(SizeOf(tabloid.get()), c.tabloid);
        } else {
            // The area at 72 dots per inch stays within the limit.
            EXPECT_LE(FreeImage_GetWidth(tabloid.get()) * FreeImage_GetHeight(tabloid.get()) * 0.5625, c.limit);
        }
        // 300-dot rendering is not limited.
        SBitmap full(pdf.Load(1, 0));
        ASSERT_TRUE(full);
        EXPECT_EQ(SizeOf(full.get()), (SSize{5099, 6599}));
    }
    ImageHome::WriteDword("Software\\Quorvane", "PIXEL_LIMIT", 1000000);
    Entries();
    // The log names the registry value itself, not the 750000 that GetPDFPixelLimit returns for
    // it.
    EXPECT_TRUE(home.Logged("PDF pixel limit found. PDF bitmaps will be limited to 1000000 pixels (@ 72 DPI)."));
}

TEST(PluginPDF, PixelsAreThePagesTheRightWayUp)
{
    ImageHome home;
    home.RegisterPlugins();
    QvImage::SetPDFDisplayScale(QvImage::ReadPDFDisplayScale());
    const Plugin entries = Entries();
    // A square of 72 points at (72, 144) from the top left: at 96 dots per inch x 96..192 and,
    // from the top, y 192..288.
    COpenPdf pdf(entries, pdftest::MakePdf({{612, 792, 72, 144, 72}}));
    SBitmap page(pdf.Load(0, 1));
    ASSERT_TRUE(page);
    const unsigned height = FreeImage_GetHeight(page.get());
    auto blue = [&](unsigned x, unsigned yFromTop) { return FreeImage_GetScanLine(page.get(), int(height - 1 - yFromTop))[x * 3]; };
    // This is the centre of the square, and the next point lies 4 pixels inside its top left
    // corner. In an upside-down render the square would cover rows 768 to 864 and both points
    // would be white.
    EXPECT_EQ(blue(144, 240), 0);
    EXPECT_EQ(blue(100, 196), 0);
    // The white points lie above, below and to the right of the square, then in the page corner,
    // so a shifted or stretched square is noticed too.
    EXPECT_EQ(blue(144, 100), 255);
    EXPECT_EQ(blue(144, 300), 255);
    EXPECT_EQ(blue(250, 240), 255);
    EXPECT_EQ(blue(0, 0), 255);
}

TEST(PluginPDF, FailuresSendTheirMessages)
{
    ImageHome home;
    home.RegisterPlugins();
    const Plugin entries = Entries();
    // These bytes begin with the magic that validation accepts, so the failure comes from opening
    // the document.
    COpenPdf notPdf(entries, {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 'x'});
    EXPECT_FALSE(notPdf.Data());
    EXPECT_EQ(imagetest::LastMessage(),
              "<OpenContentErr>eOpenFailContentDamaged</OpenContentErr>FreeImage Open() unable to open PDF document.");
    SMemoryStream stream;
    EXPECT_EQ(entries.pagecount_proc(imagetest::MemoryIO(), &stream, nullptr), 0);
    EXPECT_EQ(imagetest::LastMessage(), "FreeImage PageCount() PDF plugin data is invalid");
    EXPECT_FALSE(entries.load_proc(imagetest::MemoryIO(), &stream, 0, 0, nullptr));
    EXPECT_EQ(imagetest::LastMessage(),
              std::string(kResource) + "FreeImage Load() PDF plugin failed to create bitmap. Input data parameter NULL.");
    // A default FIPDF is not null but holds no document handle, which must give a different
    // message from the null pointer above.
    FIPDF empty;
    EXPECT_EQ(entries.pagecount_proc(imagetest::MemoryIO(), &stream, &empty), 0);
    EXPECT_EQ(imagetest::LastMessage(), "FreeImage PageCount() PDF plugin doc handle is invalid");
    EXPECT_FALSE(entries.load_proc(imagetest::MemoryIO(), &stream, 0, 0, &empty));
    EXPECT_EQ(imagetest::LastMessage(),
              std::string(kResource) + "FreeImage Load() PDF plugin failed to create bitmap. No FDF Doc handle.");
    entries.close_proc(imagetest::MemoryIO(), &stream, nullptr);
    EXPECT_EQ(imagetest::LastMessage(), "FreeImage Close() PDF plugin data is invalid");

    // Saving writes nothing.
    const std::string path = home.folder.Path() + "/out.pdf";
    SBitmap bitmap(FreeImage_Allocate(10, 10, 24));
    EXPECT_FALSE(FreeImage_Save(QvImage::GetPDFFormat(), bitmap.get(), path.c_str()));
    EXPECT_STREQ(entries.format_proc(), "PDF");
    EXPECT_STREQ(entries.description_proc(), "Portable Document Format");
}

TEST(PluginPDF, LargePagesAreCappedOrRefused)
{
    ImageHome home;
    home.RegisterPlugins();
    const Plugin entries = Entries();
    COpenPdf pdf(entries, pdftest::MakePdf({{1600, 1400}, {612, 792}, {14400, 14400}}));
    // Without the cap a 14,400-point page at 300 dots per inch is beyond the bound.
    imagetest::ClearMessages();
    // Each side would be about 59999 pixels, which at 3 bytes per pixel is roughly 10.8 billion
    // bytes.
    EXPECT_FALSE(pdf.Load(2, 0));
    EXPECT_EQ(imagetest::LastMessage(),
              std::string(kResource) + "FreeImage Load() PDF plugin failed to create bitmap. CreateDIBSection() failed.");

    QvImage::CImageManagerBase::SetPDFSizeLimitEnabled(1);
    SBitmap capped(pdf.Load(0, 0));
    ASSERT_TRUE(capped);
    // The uncapped size is 6666 by 5833. The capped sides do not keep that proportion: 6000 / 5100
    // is 1.18, against 1.14 before.
    EXPECT_EQ(SizeOf(capped.get()), (SSize{6000, 5100}));
    EXPECT_EQ(QvImage::CImageManagerBase::WasPDFPageLimited(), 1);
    int width = 0, height = 0;
    QvImage::CImageManagerBase::GetPDFPageFullSize(width, height);
    EXPECT_EQ(width, 6666);
    EXPECT_EQ(height, 5833);
    SBitmap letter(pdf.Load(1, 0));
    ASSERT_TRUE(letter);
    // The flag describes the latest load: a letter page of 2549 by 3299 fits under the cap and
    // clears the 1 left by the page before.
    EXPECT_EQ(QvImage::CImageManagerBase::WasPDFPageLimited(), 0);
    // The switch is static and outlives this test, so it is turned off for the tests that expect
    // uncapped sizes.
    QvImage::CImageManagerBase::SetPDFSizeLimitEnabled(0);
}

TEST(PluginPDF, FreeImageOpensAPdfFileByItsPlugin)
{
    ImageHome home;
    home.RegisterPlugins();
    const std::string path = home.folder.Path() + "/two.pdf";
    const std::vector<uint8_t> bytes = pdftest::MakePdf({{612, 792}, {300, 200}});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before FreeImage reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(FreeImage_GetFileType(path.c_str()), QvImage::GetPDFFormat());
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(QvImage::GetPDFFormat(), path.c_str(), FALSE, TRUE);
    ASSERT_TRUE(multi);
    EXPECT_EQ(FreeImage_GetPageCount(multi), 2);
    FIBITMAP* second = FreeImage_LockPage(multi, 1);
    ASSERT_TRUE(second);
    // 300 points times the single-precision scale 4.1666665 truncate to 1249.
    EXPECT_EQ(SizeOf(second), (SSize{1249, 833}));
    // A locked page must be unlocked before the document is closed. FALSE says that the page was
    // not changed.
    FreeImage_UnlockPage(multi, second, FALSE);
    FreeImage_CloseMultiBitmap(multi);
    // FreeImage_Load opens, loads the first page (page -1 to the plug-in) and closes.
    SBitmap first(FreeImage_Load(QvImage::GetPDFFormat(), path.c_str(), 1));
    ASSERT_TRUE(first) << imagetest::LastMessage();
    // Flag 1 reaches the plug-in as display mode, hence 96 dots per inch here and 300 for the
    // locked page above.
    EXPECT_EQ(SizeOf(first.get()), (SSize{816, 1056}));
}

} // namespace
