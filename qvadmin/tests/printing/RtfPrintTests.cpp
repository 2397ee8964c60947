// The RTF print handlers: the printing rectangle and the back side as tables, pagination and
// drawing through the hidden rich-edit control, the limit setting, the re-entrancy guard.
#include "platform/gdi/CCairoDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CPrintUtil.h"
#include "qvadmin/printing/CRTFPrintHandler.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <filesystem>
#include <fstream>

using namespace gdi;
namespace fs = std::filesystem;

namespace {

// Gives each test its own cover page setup and installs it in the global print objects. The order
// of the members matters: home is built first and destroyed last, and hdrFtr must exist before
// setup takes its address. The destructor clears the globals so that they do not point at a setup
// that is gone.
struct Cover {
    TempHome home;
    CHdrFtr hdrFtr{nullptr, nullptr, nullptr};
    CCoverPagePS setup{&hdrFtr, nullptr, nullptr, nullptr};
    Cover()
    {
        SetPrintObjects(nullptr, nullptr, nullptr, &setup, nullptr, nullptr, nullptr);
        setup.SetInt("BorderCover", 0);
        setup.SetInt("BorderBody", 0);
    }
    ~Cover() { SetPrintObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }
};

// Each paragraph carries its own number, so the text of a page shows which paragraphs landed on
// it. The " of" after the number lets a search for paragraph 1 pass over 11 and 110.
std::string LongRtf(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
    for (int i = 1; i <= paragraphs; ++i)
        rtf += "Cover paragraph " + std::to_string(i) + " of the deposition summary, a line long enough.\\par ";
    return rtf + "}";
}

// Reads a PDF back as one string per page. A file that cannot be opened gives an empty list, so
// the caller's check of the page count fails. The width returned is that of the last page.
std::vector<std::string> PdfTexts(const fs::path& path, double* widthPt = nullptr)
{
    std::vector<std::string> texts;
    // Poppler opens documents by URI and not by plain path, hence the file scheme in front of the
    // absolute path.
    std::string uri = "file://" + path.string();
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_file(uri.c_str(), nullptr, &error);
    if (!doc) {
        g_clear_error(&error);
        return texts;
    }
    for (int i = 0; i < poppler_document_get_n_pages(doc); ++i) {
        PopplerPage* page = poppler_document_get_page(doc, i);
        char* text = poppler_page_get_text(page);
        // A page without text still adds an entry, which keeps the index in the list equal to the
        // page number.
        texts.push_back(text ? text : "");
        // The caller owns the string from Poppler; it is freed only after the copy into the list.
        g_free(text);
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        if (widthPt)
            *widthPt = w;
        g_object_unref(page);
    }
    g_object_unref(doc);
    return texts;
}

} // namespace

// At 1000 dpi a thousandth of an inch is one pixel, so the numbers can be checked by eye. The
// paper of 8500 by 11000 loses 300 on each side, which leaves 7900 by 10400, and positions count
// from the printable corner: a margin of 1000 gives 1000 - 300 = 700. A left margin of 250 gives
// -50, or 0 once it is raised to 300.
TEST(RtfPrint, PrintingRectangleKeepsMarginsAtTheBorder)
{
    struct Case {
        int left, top, right, bottom;  // thousandths of an inch
        bool adjust;
        int newLeft, newTop, newRight, newBottom;
        RECT print;  // at 1000 dpi with a 300 border, one context
    } cases[] = {
        // The left margin under the border rises with the others (the left edge at 0, not -0.05").
        {250, 1000, 1000, 1000, true, 300, 1000, 1000, 1000, {0, 700, 7900 - 700, 10400 - 700}},
        {1000, 200, 1000, 1000, true, 1000, 300, 1000, 1000, {700, 0, 7900 - 700, 10400 - 700}},
        {1000, 1000, 1000, 1000, true, 1000, 1000, 1000, 1000, {700, 700, 7900 - 700, 10400 - 700}},
        // Not adjusted: the margins stay and the edge lies outside the printable area.
        {250, 1000, 1000, 1000, false, 250, 1000, 1000, 1000, {-50, 700, 7900 - 700, 10400 - 700}},
    };
    for (const Case& c : cases) {
        // CalcPrintRect writes raised margins back into the setup, so each case needs a fresh one.
        Cover cover;
        cover.setup.SetInt("LeftMargin", c.left);
        cover.setup.SetInt("TopMargin", c.top);
        cover.setup.SetInt("RightMargin", c.right);
        cover.setup.SetInt("BottomMargin", c.bottom);
        CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 1000, 0.3));
        CPreviewHandler handler;
        handler.SetAdjustMargins(c.adjust);
        RECT page, print;
        handler.CalcPrintRect(&printer, 0, 0, cover.setup, page, print);
        EXPECT_EQ(cover.setup.GetInt("LeftMargin"), c.newLeft) << c.left << "," << c.top;
        EXPECT_EQ(cover.setup.GetInt("TopMargin"), c.newTop) << c.left << "," << c.top;
        EXPECT_EQ(cover.setup.GetInt("RightMargin"), c.newRight);
        EXPECT_EQ(cover.setup.GetInt("BottomMargin"), c.newBottom);
        EXPECT_EQ(print.left, c.print.left) << c.left << "," << c.top;
        EXPECT_EQ(print.top, c.print.top) << c.left << "," << c.top;
        EXPECT_EQ(print.right, c.print.right);
        EXPECT_EQ(print.bottom, c.print.bottom);
        // The page rectangle is the same in each case: it follows from the border alone and not
        // from the margins.
        EXPECT_EQ(page.left, 300);
        EXPECT_EQ(page.right, 7900 - 300);
    }
}

// Mirroring swaps the left and right margins in the setup and moves the rectangle to match. With
// the swap on, page number positions 0 and 2 change places, as do 3 and 5, while 1 and 4 stay;
// with it off, the position is left as it is.
TEST(RtfPrint, BackSidesMirrorTheMarginsAndThePageNumber)
{
    struct Case {
        int position;
        bool swap;
        int expected;
    } cases[] = {{0, true, 2}, {2, true, 0}, {3, true, 5}, {5, true, 3}, {1, true, 1}, {4, true, 4}, {0, false, 0}};
    for (const Case& c : cases) {
        Cover cover;
        cover.setup.SetInt("LeftMargin", 1500);
        cover.setup.SetInt("RightMargin", 500);
        cover.setup.SetInt("PageNumPos", c.position);
        cover.setup.SetInt("PageNumSwapDuplex", c.swap ? 1 : 0);
        CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 100, 0));
        CPreviewHandler handler;
        // At 100 dpi without a border the paper is 850 wide. Margins of 1500 and 500 thousandths
        // are 150 and 50 pixels, so the rectangle runs from 150 to 800, and after the swap from 50
        // to 700.
        RECT print{150, 0, 800, 1000};
        handler.MirrorMargins(&printer, cover.setup, print);
        EXPECT_EQ(print.left, 50);
        EXPECT_EQ(print.right, 700);
        EXPECT_EQ(cover.setup.GetInt("LeftMargin"), 500);
        EXPECT_EQ(cover.setup.GetInt("RightMargin"), 1500);
        EXPECT_EQ(cover.setup.GetInt("PageNumPos"), c.expected) << c.position;
        // Twice: as it began.
        handler.MirrorMargins(&printer, cover.setup, print);
        // The call changes the setup and the rectangle in place and is its own inverse, so a
        // caller that mirrors for a back side gets the front side again with a second call.
        EXPECT_EQ(print.left, 150);
        EXPECT_EQ(cover.setup.GetInt("PageNumPos"), c.position);
    }
}

TEST(RtfPrint, PaginationEdgeCases)
{
    Cover cover;
    CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 100, 0.25));
    // No text: 0 pages and nothing drawn.
    CRTFPrintHandler empty(nullptr, nullptr, nullptr, &cover.setup, false);
    empty.SetText("", 0, false, 0, nullptr);
    EXPECT_EQ(empty.Paginate(nullptr, &printer, &printer, false), 0);
    // Drawing page 0 of an empty text is not an error: it succeeds and sends nothing to the
    // context.
    EXPECT_TRUE(empty.DrawPage(&printer, &printer, 0, 2.0, false));
    EXPECT_TRUE(printer.Calls().empty());
    // Duplex with a blank after the cover: 5 pages count 6.
    struct Five : CRTFPrintHandler {
        using CRTFPrintHandler::CRTFPrintHandler;
        int PaginateContexts(HDC, HDC) override { return 5; }
    } five(nullptr, nullptr, nullptr, &cover.setup, false);
    cover.setup.SetInt("BlankDuplexAfterCover", 1);
    // The extra page needs both the duplex argument and the setting; the next two checks switch
    // off one at a time and get 5.
    EXPECT_EQ(five.Paginate(nullptr, &printer, &printer, true), 6);
    EXPECT_EQ(five.Paginate(nullptr, &printer, &printer, false), 5);
    cover.setup.SetInt("BlankDuplexAfterCover", 0);
    EXPECT_EQ(five.Paginate(nullptr, &printer, &printer, true), 5);
    // A single page is one page whatever the text.
    CRTFPrintHandler single(nullptr, nullptr, nullptr, &cover.setup, false);
    std::string rtf = LongRtf(200);
    // The fifth argument comes back from GetPrintSetupKind and the last from GetDocumentName. The
    // true before them forces a single page, even for 200 paragraphs.
    single.SetText(rtf.data(), static_cast<long>(rtf.size()), true, 3, "Cover");
    EXPECT_EQ(single.Paginate(nullptr, &printer, &printer, false), 1);
    EXPECT_STREQ(single.GetDocumentName(), "Cover");
    EXPECT_EQ(single.GetPrintSetupKind(), 3);
}

TEST(RtfPrint, PreviewAtZoomOneOhFourHasViewportFactorOneHalf)
{
    Cover cover;
    CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    CRecordingDC screen(DeviceMetrics::ForPaper(8.5, 11, 96, 0));
    CRTFPrintHandler handler(nullptr, nullptr, nullptr, &cover.setup, false);
    std::string rtf = "{\\rtf1\\ansi Short cover}";
    handler.SetText(rtf.data(), static_cast<long>(rtf.size()), false, 0, nullptr);
    // The contexts come in a different order in the two calls: screen then printer here, printer
    // then screen in DrawPage. The text must end up on the screen context, which is where it is
    // looked for below.
    ASSERT_EQ(handler.Paginate(nullptr, &screen, &printer, false), 1);
    ASSERT_TRUE(handler.DrawPage(&printer, &screen, 0, 1.04, false));
    // The factor is exactly 0.5, where a plain half of the zoom of 1.04 would be 0.52.
    EXPECT_DOUBLE_EQ(handler.LastViewportFactor(), 0.5);
    auto texts = screen.CallsOf(RecordedCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Short cover");
    EXPECT_EQ(screen.GetMapMode(), MM_TEXT);  // the mapping is restored
}

// Runs the whole path to a real file: paginate, start the document, draw each page between
// StartPage and EndPage, end the document, then read the PDF back.
TEST(RtfPrint, ThreePageRtfPrintsThreeLetterPages)
{
    Cover cover;
    cover.setup.SetInt("LeftMargin", 1000);
    cover.setup.SetInt("RightMargin", 1000);
    cover.setup.SetInt("TopMargin", 1000);
    cover.setup.SetInt("BottomMargin", 1000);
    char tmpl[] = "/tmp/rtfprint-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    auto pdf = CCairoDC::CreateDocument(CCairoDC::Kind::Pdf, DeviceMetrics::ForPaper(8.5, 11, 600, 0.25),
                                        MakeFileSink((dir / "cover.pdf").string()));
    std::string rtf = LongRtf(110);
    CRTFPrintHandler handler(nullptr, nullptr, nullptr, &cover.setup, false);
    {
        std::string copy = rtf;  // the handler keeps its own copy
        handler.SetText(copy.data(), static_cast<long>(copy.size()), false, 0, "Summary");
    }
    ASSERT_EQ(handler.Paginate(nullptr, pdf.get(), pdf.get(), false), 3);
    // GDI's StartDoc and EndDoc return a value above 0 on success, so 0 or less stops the test
    // before it draws or reads a bad file.
    ASSERT_GT(pdf->StartDoc(handler.GetDocumentName()), 0);
    for (int page = 0; page < 3; ++page) {
        pdf->StartPage();
        ASSERT_TRUE(handler.DrawPage(pdf.get(), pdf.get(), page, 2.0, false));
        pdf->EndPage();
    }
    ASSERT_GT(pdf->EndDoc(), 0);
    double width = 0;
    // The file can be read only after EndDoc, because a PDF is not complete until the document has
    // been finished.
    auto texts = PdfTexts(dir / "cover.pdf", &width);
    ASSERT_EQ(texts.size(), 3u);
    // PDF sizes are in points, 72 to the inch: 8.5 × 72 = 612, whatever the 600 dpi of the
    // context.
    EXPECT_NEAR(width, 612, 0.5);
    EXPECT_NE(texts[0].find("Cover paragraph 1 of"), std::string::npos);
    EXPECT_EQ(texts[0].find("Cover paragraph 60 of"), std::string::npos);
    EXPECT_NE(texts[2].find("Cover paragraph 110 of"), std::string::npos);
    // Every paragraph on exactly one page.
    for (int i : {30, 50, 70, 90}) {
        std::string needle = "Cover paragraph " + std::to_string(i) + " of";
        // Counts the pages that hold the paragraph. A count of 0 would mean text lost at a page
        // break, and 2 text drawn on both sides of it.
        int found = 0;
        for (const auto& t : texts)
            found += t.find(needle) != std::string::npos;
        EXPECT_EQ(found, 1) << i;
    }
    fs::remove_all(dir);
}

TEST(RtfPrint, FileHandlerReadsTheLimitAndPagesItsFile)
{
    Cover cover;
    // This check of the default must come before the value is written. The second check, after the
    // write, shows that the setting is read again on a later call.
    EXPECT_EQ(CRTFPrintHandler2::GetRichEditLimit(), 0x200000);
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\Settings\\PDFPrinting", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    RegKeyHandle key(raw);
    DWORD limit = 40;
    ASSERT_EQ(RegSetValueExA(key.Get(), "RichEditLimit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit),
                             sizeof limit),
              ERROR_SUCCESS);
    EXPECT_EQ(CRTFPrintHandler2::GetRichEditLimit(), 40);
    fs::path file = fs::path(cover.home.Path()) / "doc.rtf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the handler opens it.
    std::ofstream(file) << LongRtf(110);
    CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    CRTFPrintHandler2 handler(nullptr, nullptr, nullptr, &cover.setup);
    handler.SetFile(file.string(), 4);
    EXPECT_EQ(handler.Paginate(nullptr, &printer, &printer, false), 1);  // 40 characters fit one page
    ASSERT_TRUE(handler.DrawPage(&printer, &printer, 0, 2.0, false));
    auto texts = printer.Texts();
    ASSERT_FALSE(texts.empty());
    // The limit counts characters of visible text, not RTF markup: these are exactly 40, cut in
    // the middle of "summary".
    EXPECT_EQ(texts[0], std::string("Cover paragraph 1 of the deposition summ"));
    EXPECT_STREQ(handler.GetDocumentName(), "Rich Text Document");
}

// CPrintUtil reaches the RTF code through a registered function, so the printer must be set before
// DrawStationery is called.
TEST(RtfPrint, StationeryRtfPrintsThroughAHandler)
{
    Cover cover;
    CPrintUtil::SetRtfStationeryPrinter(&PrintRtfStationery);
    CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    StationeryRecord st;
    st.kind = 1;
    st.rtf = "{\\rtf1\\ansi Letterhead}";
    // The printable area at 600 dpi with a quarter-inch border: 8 × 600 = 4800 by 10.5 × 600 =
    // 6300.
    RECT page{0, 0, 4800, 6300};
    CPrintUtil::DrawStationery(&printer, &printer, page, 2.0f, true, st, page, 0);
    EXPECT_EQ(printer.Texts(), (std::vector<std::string>{"Letterhead"}));
    // The registration is global and outlives the test, so it is taken back for those that follow.
    CPrintUtil::SetRtfStationeryPrinter(nullptr);
}
