/*
 * Exercises the Cairo-backed drawing contexts and the recording one through the same GDI-style
 * calls. PDF output goes to a temporary directory and is read back with poppler, so page count,
 * text and paper size are judged from the finished file. Mapping, alignment and clipping are
 * checked on recorded calls, where the expected coordinates are exact. Several expectations need
 * the Liberation fonts installed and chosen by fontconfig.
 */
#include "platform/gdi/CCairoDC.h"
#include "platform/gdi/CRecordingDC.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace gdi;

namespace {

// Gives a test its own directory and removes it with its contents on scope exit, including when an
// ASSERT returns early. The tests declare it before the context, so the context is destroyed
// first.
class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/gdi-test-XXXXXX";
        m_path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

struct PdfText {
    int pages = 0;
    std::vector<std::string> texts;
    double widthPt = 0, heightPt = 0;
};

// Reads a PDF back as page count, text per page and the first page's size in points. A file
// poppler cannot open gives zero pages, which the caller's page count check then reports.
PdfText ReadPdf(const fs::path& path)
{
    PdfText out;
    std::string uri = "file://" + path.string();
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_file(uri.c_str(), nullptr, &error);
    if (!doc) {
        g_clear_error(&error);
        return out;
    }
    out.pages = poppler_document_get_n_pages(doc);
    for (int i = 0; i < out.pages; ++i) {
        PopplerPage* page = poppler_document_get_page(doc, i);
        // The returned text is the caller's to release with g_free; the page and the document are
        // reference counted.
        char* text = poppler_page_get_text(page);
        out.texts.push_back(text ? text : "");
        g_free(text);
        if (i == 0)
            poppler_page_get_size(page, &out.widthPt, &out.heightPt);
        g_object_unref(page);
    }
    g_object_unref(doc);
    return out;
}

LOGFONTA Face(const char* face, int height, bool bold = false)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
}

} // namespace

TEST(CairoDC, PdfPagesCarryTheirTextAndEmptyPagesAreEmitted)
{
    TempDir dir;
    fs::path out = dir.Path() / "doc.pdf";
    auto dc = CCairoDC::CreateDocument(CCairoDC::Kind::Pdf, DeviceMetrics::ForPaper(8.5, 11, 600, 0.25),
                                       MakeFileSink(out.string()));
    ASSERT_GT(dc->StartDoc("Test document"), 0);
    // At 600 dots per inch a character height of 100 units is 100 / 600 × 72 = 12 points.
    dc->SelectFont(CreateFontIndirect(Face("Times New Roman", -100)));
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(dc->StartPage(), 0);
        // Page 2 is started and ended without drawing; it must still count as a page and hold no
        // text.
        if (page != 2) {
            std::string text = "Page " + std::to_string(page) + " caf\xE9";
            dc->TextOut(100, 100, text.data(), static_cast<int>(text.size()));
            dc->FillRect(RECT{0, 300, 1000, 320}, RGB(0, 0, 0));
        }
        ASSERT_GT(dc->EndPage(), 0);
    }
    ASSERT_GT(dc->EndDoc(), 0);
    PdfText pdf = ReadPdf(out);
    ASSERT_EQ(pdf.pages, 3);
    // The single byte E9 that was drawn must come back as the UTF-8 pair C3 A9.
    EXPECT_NE(pdf.texts[0].find("Page 1 caf\xC3\xA9"), std::string::npos) << pdf.texts[0];
    EXPECT_EQ(pdf.texts[1], "");
    EXPECT_NE(pdf.texts[2].find("Page 3"), std::string::npos);
    // 8.5 × 72 = 612 and 11 × 72 = 792 points.
    EXPECT_NEAR(pdf.widthPt, 612, 0.5);
    EXPECT_NEAR(pdf.heightPt, 792, 0.5);
}

TEST(CairoDC, AbortedDocumentLeavesNoFile)
{
    TempDir dir;
    fs::path out = dir.Path() / "gone.pdf";
    auto dc = CCairoDC::CreateDocument(CCairoDC::Kind::Pdf, DeviceMetrics::ForPaper(8.5, 11, 300, 0),
                                       MakeFileSink(out.string()));
    ASSERT_GT(dc->StartDoc("x"), 0);
    dc->StartPage();
    dc->AbortDoc();
    EXPECT_FALSE(fs::exists(out));
}

TEST(CairoDC, InformationContextMeasuresAndRefusesToPrint)
{
    auto ic = CCairoDC::CreateInformation(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    EXPECT_EQ(ic->GetDeviceCaps(LOGPIXELSX), 600);
    // 8.5 × 600 = 5100 dots, less a margin of 0.25 × 600 = 150 on both sides, leaves 4800.
    EXPECT_EQ(ic->GetDeviceCaps(HORZRES), 4800);
    EXPECT_EQ(ic->GetDeviceCaps(PHYSICALOFFSETY), 150);
    EXPECT_LE(ic->StartDoc("x"), 0);
    ic->SelectFont(CreateFontIndirect(Face("Courier New", -120)));
    TEXTMETRICA tm;
    ASSERT_TRUE(ic->GetTextMetrics(tm));
    // A negative lfHeight leaves out the internal leading, so the cell comes out taller than 120.
    EXPECT_GT(tm.tmHeight, 120);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    int widths[256];
    ASSERT_TRUE(ic->GetCharWidth(0, 255, widths));
    // Courier New resolves to a fixed-pitch face: 0.6 em a character
    EXPECT_EQ(widths['i'], widths['W']);
    EXPECT_NEAR(widths['A'], 72, 1);
    EXPECT_TRUE(ic->GetCharABCWidthsFloat(0, 255));
    SIZE extent = ic->GetTextExtentPoint("AAAA", 4);
    EXPECT_EQ(extent.cx, 4 * widths['A']);
}

TEST(GdiFont, FacesResolveThroughFontconfig)
{
    EXPECT_EQ(CreateFontIndirect(Face("Times New Roman", -10))->ResolvedFamily(), "Liberation Serif");
    EXPECT_EQ(CreateFontIndirect(Face("Courier New", -10))->ResolvedFamily(), "Liberation Mono");
    // A face not installed gets fontconfig's choice, which still measures.
    HFONT missing = CreateFontIndirect(Face("No Such Face Anywhere", -50));
    EXPECT_FALSE(missing->ResolvedFamily().empty());
    EXPECT_GT(missing->MetricsAt(50).widths['A'], 0);
    std::vector<std::string> families = EnumerateFontFamilies();
    EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Serif"), families.end());
}

TEST(DeviceContext, IsotropicMappingScalesByTheSmallerRatioAndFontsFollow)
{
    CRecordingDC dc(DeviceMetrics::ForPaper(8.5, 11, 100, 0));
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExtEx(100, 100);
    dc.SetViewportExtEx(50, 200);
    dc.SetViewportOrgEx(10, 20);
    // The ratios are 50 / 100 = 0.5 and 200 / 100 = 2. With 0.5 on both axes, x is 40 × 0.5 + 10 =
    // 30 and y is 40 × 0.5 + 20 = 40.
    POINT p = dc.LPtoDP(POINT{40, 40});
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    dc.SelectFont(CreateFontIndirect(Face("Arial", -20)));
    dc.TextOut(0, 0, "ab", 2);
    auto texts = dc.CallsOf(RecordedCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0].emSize, 10);
    EXPECT_DOUBLE_EQ(texts[0].x, 10);
    EXPECT_DOUBLE_EQ(texts[0].baseline, 30);  // top aligned: the ascent (10) below the origin
    dc.SetMapMode(MM_TEXT);
    // MM_TEXT drops the scale but keeps the viewport origin: 40 + 10 = 50.
    EXPECT_EQ(dc.LPtoDP(POINT{40, 40}).x, 50);
}

TEST(DeviceContext, TextAlignmentAndSaveRestore)
{
    CRecordingDC dc(DeviceMetrics::ForPaper(8.5, 11, 100, 0));
    dc.SelectFont(CreateFontIndirect(Face("Arial", -10)));
    dc.SetBkMode(TRANSPARENT);
    int saved = dc.SaveDC();
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.IntersectClipRect(RECT{0, 0, 50, 50});
    dc.TextOut(100, 100, "abc", 3);  // 3 × 6 wide
    ASSERT_TRUE(dc.RestoreDC(saved));
    dc.TextOut(100, 100, "abc", 3);
    auto texts = dc.CallsOf(RecordedCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // Right aligned, the 18 wide text starts at 100 - 18 = 82; bottom aligned, its baseline lies
    // the descent of 2 above 100. After the restore, left and top alignment apply again and the
    // clip is gone.
    EXPECT_DOUBLE_EQ(texts[0].x, 82);
    EXPECT_DOUBLE_EQ(texts[0].baseline, 98);
    ASSERT_TRUE(texts[0].clip.has_value());
    EXPECT_DOUBLE_EQ(texts[1].x, 100);
    EXPECT_DOUBLE_EQ(texts[1].baseline, 110);
    EXPECT_FALSE(texts[1].clip.has_value());
}

TEST(CairoDC, ImageContextPaintsAtTheDeviceOrigin)
{
    auto dc = CCairoDC::CreateImage(DeviceMetrics::ForPaper(8.5, 11, 96, 0), 40, 40);
    dc->SetDeviceOrigin(10, 10);
    dc->FillRect(RECT{0, 0, 10, 10}, RGB(0, 0, 255));
    const auto* px = reinterpret_cast<const uint32_t*>(dc->ImageData());
    int stride = dc->ImageStride() / 4;
    // The rectangle covers device pixels 10 to 19, so (15, 15) is painted and (5, 5) keeps the
    // white background. Blue is the high byte of a COLORREF but the low byte of a pixel here.
    EXPECT_EQ(px[15 * stride + 15] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(px[5 * stride + 5] & 0xFFFFFF, 0xFFFFFFu);
}
