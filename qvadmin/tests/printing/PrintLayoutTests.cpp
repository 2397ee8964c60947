// The page-layout routines on the recording context: conversions, header and footer rows,
// page numbers, borders, the draft stamp, the watermark, stationery and baseline images.
#include "platform/gdi/CRecordingDC.h"
#include "qvadmin/printing/CPrintUtil.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/IHdrFtr.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gdi;
using Kind = RecordedCall::Kind;

namespace {

// Header and footer texts from a plain table. A row outside 0 to 3 gives empty text, the same as a
// row that was never filled.
class Rows : public IHdrFtr {
public:
    // The columns are left, centre and right. In the tests below, row 0 comes out at the top of
    // the page and row 2 at the bottom.
    std::string cells[4][3];
    std::string GetLeft(int row) const override { return row >= 0 && row < 4 ? cells[row][0] : ""; }
    std::string GetCenter(int row) const override { return row >= 0 && row < 4 ? cells[row][1] : ""; }
    std::string GetRight(int row) const override { return row >= 0 && row < 4 ? cells[row][2] : ""; }
};

// The printer is the reference for the layout and the screen the smaller drawing context. At 144
// and 72 dpi every conversion between them is a plain half. `hdrFtr` comes first because the setup
// keeps to its address.
struct Page {
    CHdrFtr hdrFtr{nullptr, nullptr, nullptr};
    CTxPS setup{&hdrFtr, nullptr, nullptr, nullptr, false};
    CRecordingDC printer{DeviceMetrics::ForPaper(8.5, 11, 144, 0)};  // 1 half-point = 1 unit
    CRecordingDC screen{DeviceMetrics::ForPaper(8.5, 11, 72, 0)};
};

} // namespace

TEST(PrintLayout, ConversionsAndHelpers)
{
    Page p;
    // With the same context on both sides the value passes unchanged and the factor is ignored.
    EXPECT_EQ(CPrintUtil::ConvertX(&p.printer, &p.printer, 1234, 0.7f), 1234);
    // A factor of 2.0 is actual size: 1440 × 72 ÷ 144 = 720. A factor of 1.0 halves that to 360.
    EXPECT_EQ(CPrintUtil::ConvertX(&p.screen, &p.printer, 1440, 2.0f), 720);
    EXPECT_EQ(CPrintUtil::ConvertY(&p.screen, &p.printer, 1440, 1.0f), 360);
    RECT r{144, 288, 432, 576};
    CPrintUtil::ConvertRect(&p.screen, &p.printer, r, 2.0f);
    EXPECT_EQ(r.left, 72);
    EXPECT_EQ(r.bottom, 288);
    // Works in place on the converted rectangle, with separate factors across and down: 72 × 0.5 =
    // 36 and 144 × 1.5 = 216.
    CPrintUtil::ScaleRect(r, 0.5, 1.5);
    EXPECT_EQ(r.left, 36);
    EXPECT_EQ(r.top, 216);
    EXPECT_EQ(CPrintUtil::HundredthsToX(&p.printer, 50), 72);
    // Only the low byte of each argument counts and the first becomes the highest: 0x101 gives 01
    // and 0xFF04 gives 04.
    EXPECT_EQ(CPrintUtil::PackBytes(0x101, 2, 3, 0xFF04), 0x01020304u);
    // An image sits on the baseline with two fifths of its height below and three fifths above.
    // For a height of 50 that is 20 below and 30 above 100.
    EXPECT_EQ(CPrintUtil::ImageBottom(100, 50), 120);
    EXPECT_EQ(CPrintUtil::ImageTop(100, 50), 70);
    EXPECT_EQ(CPrintUtil::ImageOverhang(100, 125), 75 - 106);
    EXPECT_EQ(CPrintUtil::ImageOverhang(100, 0), 0);
    RECT page;
    POINT offsets;
    CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    // The preview shows the whole sheet, 8.5 × 72 = 612 by 11 × 72 = 792. The printer's margin of
    // 0.25 inch comes back separately as the offset of 18.
    CPrintUtil::GetPreviewPageRect(&p.screen, &printer, 2.0f, page, offsets);
    EXPECT_EQ(offsets.x, 18);
    EXPECT_EQ(page.right, 612);
    EXPECT_EQ(page.bottom, 792);
    std::string out;
    p.screen.SelectFont(CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    CPrintUtil::TruncateToWidth(&p.screen, "abcdef", out, 25);  // 6 each: 4 characters are 24
    EXPECT_EQ(out, "abcd");
}

TEST(PrintLayout, MatchedFontMakesOneStepOnOneContextAndShrinksOnAnother)
{
    Page p;
    HFONT ref, draw;
    // 10 points at 144 dpi are 20 units. Both contexts are the same, so the drawing font needs no
    // fitting and equals the reference font.
    CPrintUtil::CreateMatchedFont(&p.printer, &p.printer, 10, 2.0f, true, 0, "Arial", ref, draw);
    EXPECT_EQ(ref->GetLogFont().lfHeight, -20);
    EXPECT_EQ(draw->GetLogFont().lfHeight, -20);
    EXPECT_TRUE(ref->IsBold());
    CPrintUtil::CreateMatchedFont(&p.screen, &p.printer, 10, 2.0f, false, 0, "Arial", ref, draw);
    // Line height 24 on the printer is 12 on the screen; the screen font starts at -10 (12 high).
    EXPECT_EQ(draw->GetLogFont().lfHeight, -10);
}

TEST(PrintLayout, HeaderRowsConsumeTheirHeightAndEmptyRowsNothing)
{
    Page p;
    Rows rows;
    RECT rect{0, 0, 1000, 1400};
    // The rectangle is passed by reference and stands for the space still free. An empty row must
    // leave it alone, so that the text below moves up.
    CPrintUtil::DrawHdrFtrRow(&p.printer, &p.printer, rect, 2.0f, 0, p.setup, nullptr, rows, true, false);
    EXPECT_EQ(rect.top, 0);
    EXPECT_TRUE(p.printer.Calls().empty());
    // No rows, no padding.
    CPrintUtil::DrawPageDecorations(&p.printer, &p.printer, rect, 2.0f, true, false, 1, p.setup, true, &rows, "",
                                    false, 36, false);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 1400);

    rows.cells[0][0] = "Smith v. Jones";
    rows.cells[0][2] = "Vol. 1";
    rows.cells[2][1] = "Reporter";
    p.setup.SetInt("HdrFtrPitch", 10);
    // Takes from the top for the header and from the bottom for the footer. What remains is the
    // area for the page's text.
    CPrintUtil::DrawPageDecorations(&p.printer, &p.printer, rect, 2.0f, true, false, 1, p.setup, true, &rows, "",
                                    false, 36, false);
    // 10 points at 144 dpi: em 20, text height 24; padding 36 half-points = 36.
    EXPECT_EQ(rect.top, 24 + 36);
    EXPECT_EQ(rect.bottom, 1400 - 24 - 36);
    auto texts = p.printer.CallsOf(Kind::Text);
    // Two rows hold text and each records three texts, empty cells included. Index 2 is thus the
    // right cell of the header and index 4 the centre of the footer.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "Smith v. Jones");
    EXPECT_DOUBLE_EQ(texts[0].x, 0);
    EXPECT_EQ(texts[2].text, "Vol. 1");
    // Right aligned by measured width: characters are 12 wide at an em of 20, narrow ones 6.
    EXPECT_DOUBLE_EQ(texts[2].x, 1000 - 5 * 12 - 6);  // "l" is narrow
    EXPECT_EQ(texts[4].text, "Reporter");
    // The footer row starts at 1400 - 24 and the baseline lies 20 below that.
    EXPECT_DOUBLE_EQ(texts[4].baseline, 1400 - 24 + 20);
}

TEST(PrintLayout, HeaderTextsThatNeverFitStopAtFourPoints)
{
    Page p;
    HFONT draw, ref;
    RECT narrow{0, 0, 30, 100};
    // The size goes down from 12 until the three texts fit, but not under 4. These texts don't fit
    // at 4 either, so a result of 4 is no promise of a fit. 4 points are 8 units here.
    int size = CPrintUtil::FitHdrFtrFont(&p.printer, &p.printer, narrow, 2.0f, draw, ref, "a long left text",
                                         "centre", "right", 12, false, "Arial");
    EXPECT_EQ(size, 4);
    EXPECT_EQ(ref->GetLogFont().lfHeight, -8);
    RECT wide{0, 0, 5000, 100};
    EXPECT_EQ(CPrintUtil::FitHdrFtrFont(&p.printer, &p.printer, wide, 2.0f, draw, ref, "l", "c", "r", 12, true,
                                        "Arial"),
              12);
}

// The left text is held to its own third even though the centre needs just 60 of its 100. Twelve
// characters take 72, and a thirteenth would reach 78 and pass the 76 left beside the ellipsis.
TEST(PrintLayout, HeaderTextsTruncateByThirds)
{
    Page p;
    p.printer.SelectFont(CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));  // 6 a character
    std::string left(40, 'a'), centre(10, 'c'), right = "r";
    CPrintUtil::TruncateHdrFtrTexts(&p.printer, left, centre, right, 300);
    // third 100, ellipsis width ("... ") 24: the prefix under 76 is 12 characters.
    EXPECT_EQ(left, std::string(12, 'a') + "...   ");
    EXPECT_EQ(centre, std::string(10, 'c'));
    EXPECT_EQ(right, "r");
}

TEST(PrintLayout, PageNumbers)
{
    Page p;
    // The first argument adds the word "Page" and the last the brackets, which enclose the number
    // but not the suffix. Number 0 means no number, so the suffix stands alone.
    EXPECT_EQ(CPrintUtil::PageNumberLabel(true, 3, "", true), "[Page 3]");
    EXPECT_EQ(CPrintUtil::PageNumberLabel(true, 3, "", false), "Page 3");
    EXPECT_EQ(CPrintUtil::PageNumberLabel(false, 3, " (1-4)", true), "[3] (1-4)");
    EXPECT_EQ(CPrintUtil::PageNumberLabel(false, 0, "1-4", false), "1-4");
    RECT rect{0, 0, 1000, 1400};
    // Position -1: nothing drawn, nothing reserved.
    CPrintUtil::DrawPageNumber(&p.printer, &p.printer, 2.0f, p.setup, rect, true, -1, 20, false, 5, "", false, true);
    EXPECT_TRUE(p.printer.Calls().empty());
    EXPECT_EQ(rect.bottom, 1400);
    // Bottom right, reserved: h = int(20 × 1.1) = 22, the bottom rises by int(22 × 1.25).
    p.printer.SelectFont(CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    // The last argument keeps the reserved strip in the rectangle: 22 × 1.25 = 27.5, cut to 27.
    CPrintUtil::DrawPageNumber(&p.printer, &p.printer, 2.0f, p.setup, rect, true, 5, 20, false, 0, "suffix", false,
                               true);
    EXPECT_EQ(rect.bottom, 1400 - 27);
    auto texts = p.printer.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "suffix");
    // The text ends 14 units in from the right edge.
    EXPECT_DOUBLE_EQ(texts[0].x, 1000 - 14 - 5 * 12 - 6);  // "i" is narrow
    EXPECT_DOUBLE_EQ(texts[0].baseline, 1373 + 44 - 16 - 4);  // bottom aligned: the descent above y
    // Without keeping the reservation the rectangle is as before.
    RECT again{0, 0, 1000, 1400};
    CPrintUtil::DrawPageNumber(&p.printer, &p.printer, 2.0f, p.setup, again, false, 1, 20, true, 7, "", false, false);
    EXPECT_EQ(again.top, 0);
}

// Each side is one filled bar, so four sides give four fills. The double border draws two bars a
// side with a gap as wide as a bar, which takes 3 × 2 = 6 units from each edge. The rectangle
// shrinks by what was drawn.
TEST(PrintLayout, BordersByStyleAndTheDoubleBorder)
{
    struct Case {
        int style;
        int thickness;
        int bars;
    } cases[] = {{0, 0, 0}, {1, 1, 4}, {2, 2, 4}, {3, 6, 4}, {4, 2, 8}};
    for (const Case& c : cases) {
        Page p;
        p.setup.SetInt("ExternalBorder", c.style);
        p.setup.SetInt("ExternalShadow", 0);
        for (const char* side : {"BorderTop", "BorderLeft", "BorderBottom", "BorderRight"})
            p.setup.SetInt(side, 1);
        RECT rect{100, 100, 900, 1300};
        CPrintUtil::DrawBordersAndStamp(&p.printer, &p.printer, p.setup, rect, 2.0f, true, false, true);
        auto fills = p.printer.CallsOf(Kind::Fill);
        ASSERT_EQ(static_cast<int>(fills.size()), c.bars) << "style " << c.style;
        int inset = c.style == 4 ? 3 * c.thickness : c.thickness;
        EXPECT_EQ(rect.left, 100 + inset) << "style " << c.style;
        EXPECT_EQ(rect.bottom, 1300 - inset) << "style " << c.style;
        if (c.bars) {
            // The first bar is a horizontal one, so its height is the thickness.
            EXPECT_DOUBLE_EQ(fills[0].rect.bottom - fills[0].rect.top, c.thickness);
            EXPECT_EQ(fills[0].colour, RGB(0, 0, 0));
        }
    }
    // The shadow: light grey bars along the right and bottom edges, consumed.
    Page p;
    p.setup.SetInt("ExternalBorder", 1);
    p.setup.SetInt("ExternalShadow", 1);
    // With all sides off, the two fills counted below can only be the shadow.
    for (const char* side : {"BorderTop", "BorderLeft", "BorderBottom", "BorderRight"})
        p.setup.SetInt(side, 0);
    RECT rect{100, 100, 900, 1300};
    CPrintUtil::DrawBordersAndStamp(&p.printer, &p.printer, p.setup, rect, 2.0f, true, false, true);
    auto fills = p.printer.CallsOf(Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].colour, RGB(192, 192, 192));
    EXPECT_DOUBLE_EQ(fills[0].rect.left, 894);
    // The shadow on the right starts 18 units below the top edge, which makes it look offset. It
    // is 6 wide: 900 - 6 = 894.
    EXPECT_DOUBLE_EQ(fills[0].rect.top, 118);
    EXPECT_EQ(rect.right, 894);
    EXPECT_EQ(rect.bottom, 1294);
}

TEST(PrintLayout, DraftStampAndWatermark)
{
    Page p;
    p.setup.SetInt("ExternalBorder", 0);
    RECT rect{0, 0, 1000, 1400};
    CPrintUtil::DrawBordersAndStamp(&p.printer, &p.printer, p.setup, rect, 2.0f, true, true, true);
    auto texts = p.printer.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "DRAFT COPY");
    EXPECT_EQ(texts[0].colour, RGB(224, 224, 224));
    EXPECT_EQ(texts[0].face, "Times New Roman");
    EXPECT_DOUBLE_EQ(texts[0].emSize, 96);
    // The grey of the stamp must not stay selected, or the page's text after it would print grey.
    EXPECT_EQ(p.printer.GetTextColor(), RGB(0, 0, 0));

    // Forgets the calls recorded so far, so the counts below belong to the watermark alone.
    p.printer.Clear();
    CPrintUtil::DrawCustomWatermark(&p.printer, &p.printer, "ONE|TWO|THREE", RECT{0, 0, 1000, 1200}, 2.0f);
    texts = p.printer.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Three lines divide the height of 1200 into four parts, so their tops lie at 300, 600 and
        // 900.
        EXPECT_DOUBLE_EQ(texts[i].baseline - texts[i].emSize, (i + 1) * 300) << i;
        EXPECT_NEAR(texts[i].alpha, 140 / 255.0, 1e-9);
        EXPECT_EQ(texts[i].colour, RGB(192, 192, 192));
    }
    // 144 points at 144 dpi is 288 units; "THREE" (5 × 173) passes 800 and shrinks all lines.
    EXPECT_LT(texts[0].emSize, 288);
    // Each line is centred by its own width, while all share the size that the longest one forced.
    EXPECT_DOUBLE_EQ(texts[0].x, (1000 - 3 * std::lround(texts[0].emSize * 0.6)) / 2);
}

// Positions 1 to 3 are left, centre and right at the top, and 4 to 6 the same at the bottom. The
// image takes a third of the page width, 300, and keeps its 3 to 1 shape, so it is 100 high.
TEST(PrintLayout, StationeryPositionsOneToSix)
{
    for (int position = 1; position <= 6; ++position) {
        Page p;
        StationeryRecord st;
        st.kind = 0;
        st.width = 30;
        st.height = 10;
        // One value a pixel, 30 × 10 = 300; the count has to match width and height.
        st.pixels.assign(300, 0xFF000000);
        st.position = position;
        RECT page{0, 0, 900, 1200};
        RECT area{0, 0, 900, 1200};
        CPrintUtil::DrawStationery(&p.printer, &p.printer, page, 2.0f, true, st, area, 10);
        auto images = p.printer.CallsOf(Kind::Image);
        ASSERT_EQ(images.size(), 1u);
        const RectD& r = images[0].rect;
        EXPECT_DOUBLE_EQ(r.right - r.left, 300);
        EXPECT_DOUBLE_EQ(r.bottom - r.top, 100);
        double expectedLeft[] = {0, 300, 600};
        EXPECT_DOUBLE_EQ(r.left, expectedLeft[(position - 1) % 3]) << position;
        if (position <= 3) {
            EXPECT_DOUBLE_EQ(r.top, 0);
            // The image height plus the padding of 10 is taken from the edge it stands on; the
            // other edge doesn't move.
            EXPECT_EQ(page.top, 110);
            EXPECT_EQ(page.bottom, 1200);
        } else {
            EXPECT_DOUBLE_EQ(r.bottom, 1200);
            EXPECT_EQ(page.bottom, 1090);
        }
    }
}

TEST(PrintLayout, BitmapsOnTheBaseline)
{
    Page p;
    BaselineImage image;
    image.width = 10;
    image.height = 20;
    image.pixels.assign(200, 0xFF000000);
    EXPECT_TRUE(CPrintUtil::DrawBitmapAtBaseline(&p.printer, image, 100, 500, 1.0f, true, 0, 1000, 30));
    auto images = p.printer.CallsOf(Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_DOUBLE_EQ(images[0].rect.top, 488);
    EXPECT_DOUBLE_EQ(images[0].rect.bottom, 508);
    // Combining by AND leaves the paper or text under white pixels as it was, so the image needs
    // no mask.
    EXPECT_EQ(images[0].rop, SRCAND);
    // Wholly above the page, or right of the limit: nothing.
    EXPECT_FALSE(CPrintUtil::DrawBitmapAtBaseline(&p.printer, image, 100, 5, 1.0f, true, 100, 1000, 30));
    EXPECT_FALSE(CPrintUtil::DrawBitmapAtBaseline(&p.printer, image, 1001, 500, 1.0f, true, 0, 1000, 30));
    // Reaching the limit shifts left; not full size draws at 0.8.
    p.printer.Clear();
    // At 0.8 the image is 8 wide, and 995 + 8 passes the limit of 1000. The last argument is the
    // shift: 995 - 30 = 965.
    CPrintUtil::DrawBitmapAtBaseline(&p.printer, image, 995, 500, 1.0f, false, 0, 1000, 30);
    EXPECT_DOUBLE_EQ(p.printer.CallsOf(Kind::Image)[0].rect.left, 965);
    EXPECT_DOUBLE_EQ(p.printer.CallsOf(Kind::Image)[0].rect.right, 973);
    // An image of another kind is turned down here even though its position would fit.
    image.kind = 1;
    EXPECT_FALSE(CPrintUtil::DrawBitmapAtBaseline(&p.printer, image, 100, 500, 1.0f, true, 0, 1000, 30));

    // Colour runs: one rectangle a run of one colour that is not white.
    p.printer.Clear();
    BaselineImage runs;
    runs.width = 4;
    runs.height = 1;
    // Two red pixels, a white one and a blue one. Stretched over 8 units each pixel is 2 wide, so
    // the red run ends at 4 and the white one leaves a gap.
    runs.pixels = {0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF};
    CPrintUtil::DrawBitmapByColourRuns(&p.printer, runs, RECT{0, 0, 8, 2}, false);
    auto fills = p.printer.CallsOf(Kind::Fill);
    // There are two coloured runs, and the target is 2 units high: red and blue are each drawn
    // twice.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_DOUBLE_EQ(fills[0].rect.right, 4);
    EXPECT_EQ(fills[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(fills[1].colour, RGB(0, 0, 255));
}
