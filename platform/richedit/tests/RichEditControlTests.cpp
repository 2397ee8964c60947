// The hidden rich-edit control: streaming, the limit, and format range paging a long RTF onto
// Letter pages of a PDF whose texts read back in order.
#include "platform/gdi/CCairoDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/richedit/CRichEditControl.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace richedit;
namespace fs = std::filesystem;

namespace {

// Builds the body one \par at a time; \fs counts half-points, so \fs24 is 12-point text, and the
// numbers in the text let a reader of the pages tell where each one starts.
std::string Rtf(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
    for (int i = 1; i <= paragraphs; ++i)
        rtf += "Paragraph " + std::to_string(i) +
               " of the exhibit list, with enough words to wrap across the line at least once here.\\par ";
    return rtf + "}";
}

// Answers one string per page, in page order, and an empty vector when the document can't be
// opened, so a broken PDF shows up as a failed page count in the caller.
std::vector<std::string> PdfTexts(const fs::path& path)
{
    std::vector<std::string> texts;
    // The path is pasted in without percent-escaping, so it must be absolute and free of
    // characters a URI reserves, as names made from the /tmp template are.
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
        // poppler hands over ownership of the text, so it is copied before g_free; a page without
        // text still adds an entry, keeping index and page in step.
        texts.push_back(text ? text : "");
        g_free(text);
        g_object_unref(page);
    }
    g_object_unref(doc);
    return texts;
}

} // namespace

TEST(RichEditControl, StreamsTextAndKeepsTheLimit)
{
    CRichEditControl control;
    ASSERT_TRUE(control.StreamInText("{\\rtf1\\ansi First\\par Caf\\'e9\\par}"));
    // The expected text is 10 characters while substr asks for up to 11, so this also requires
    // that the closing \par leaves no trailing "\r".
    EXPECT_EQ(control.Text().substr(0, 11), "First\rCaf\xE9");
    control.LimitText(3);
    ASSERT_TRUE(control.StreamInText("{\\rtf1\\ansi abcdef}"));
    // Six letters against a limit of 3: the stream succeeds and the text is cut, and the 10
    // characters of the earlier stream don't count towards it.
    EXPECT_EQ(control.GetTextLength(), 3);
    // A stream error and a damaged file are reported.
    EXPECT_FALSE(control.StreamIn([](char*, long) { return -5L; }));
    // The reader's negative answer is kept with its sign turned: -5 becomes 5.
    EXPECT_EQ(control.StreamError(), 5);
    std::string deep(300, '{');
    EXPECT_FALSE(control.StreamInText("{\\rtf1" + deep));
}

TEST(RichEditControl, FormatRangeMeasuresAndRendersPageByPage)
{
    CRichEditControl control;
    control.LimitText(0x200000);
    ASSERT_TRUE(control.StreamInText(Rtf(120)));
    char tmpl[] = "/tmp/richedit-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why the template is a writable array.
    fs::path dir = mkdtemp(tmpl);
    auto pdf = gdi::CCairoDC::CreateDocument(gdi::CCairoDC::Kind::Pdf, gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0.25),
                                             gdi::MakeFileSink((dir / "rtf.pdf").string()));
    ASSERT_GT(pdf->StartDoc("RTF"), 0);
    FormatRange range;
    range.target = pdf.get();
    range.draw = pdf.get();
    range.rcPage = RECT{0, 0, 12240, 15840};
    // In twips the page is 8.5 × 1440 = 12240 by 11 × 1440 = 15840, which leaves 9360 by 12960 for
    // text, or 6.5 by 9 inches.
    range.rc = RECT{1440, 1440, 12240 - 1440, 15840 - 1440};  // one-inch margins
    // Holds the first character of each page and, after the loop, the text length as a last entry:
    // three pages give four entries.
    std::vector<int32_t> starts{0};
    int32_t cp = 0;
    while (cp < control.GetTextLength()) {
        range.cpMin = cp;
        pdf->StartPage();
        int32_t next = control.FormatRangeCall(true, &range);
        pdf->EndPage();
        // Each answer becomes the next cpMin, so an answer that didn't advance would repeat the
        // same page forever; the assertion ends the test instead.
        ASSERT_GT(next, cp);
        cp = next;
        starts.push_back(cp);
    }
    EXPECT_EQ(control.FormatRangeCall(false, nullptr), 0);
    // The document has to be ended before the file is read back.
    ASSERT_GT(pdf->EndDoc(), 0);
    auto texts = PdfTexts(dir / "rtf.pdf");
    ASSERT_EQ(texts.size(), starts.size() - 1);
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("Paragraph 1 of"), std::string::npos);
    EXPECT_NE(texts.back().find("Paragraph 120 of"), std::string::npos);
    // Measuring on a reference context without drawing answers the same breaks.
    auto ic = gdi::CCairoDC::CreateInformation(gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    range.target = ic.get();
    range.draw = nullptr;
    range.cpMin = 0;
    // With cpMin back at 0, the answer must be where the second page began in the drawn run.
    EXPECT_EQ(control.FormatRangeCall(false, &range), starts[1]);
    fs::remove_all(dir);
}

TEST(RichEditControl, RenderOnAnotherContextScalesTheLayout)
{
    CRichEditControl control;
    ASSERT_TRUE(control.StreamInText("{\\rtf1\\ansi One line}"));
    gdi::CRecordingDC printer(gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0));
    gdi::CRecordingDC screen(gdi::DeviceMetrics::ForPaper(8.5, 11, 150, 0));
    FormatRange range;
    range.target = &printer;
    range.draw = &screen;
    // The left edge of 1440 twips is one inch: 600 units on the target but 150 on the drawing
    // context, the x expected below.
    range.rc = RECT{1440, 2880, 10000, 14000};
    EXPECT_EQ(control.FormatRangeCall(true, &range), control.GetTextLength());
    auto texts = screen.CallsOf(gdi::RecordedCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "One line");
    EXPECT_DOUBLE_EQ(texts[0].x, 150);
    // 12 points at 600 dpi is em 100, laid out as the fonts measure; on the screen a quarter.
    gdi::HFONT font = gdi::CreateFont(-100, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET, gdi::OUT_TT_PRECIS,
                                      gdi::CLIP_DEFAULT_PRECIS, gdi::PROOF_QUALITY, 0, "Times New Roman");
    EXPECT_NEAR(texts[0].advances[0], font->TextWidth("O", 100) / 4, 1.0);
    double total = 0;
    for (double advance : texts[0].advances)
        total += advance;
    // Summing the advances catches small errors that each pass alone but add up along the line.
    EXPECT_NEAR(total, font->TextWidth("One line", 100) / 4, 1.0);
}

TEST(RichEditControl, RunsKeepTheirStylesAndParagraphsTheirAlignmentAndIndents)
{
    CRichEditControl control;
    // \fs36 is 18 points. \pard drops the centring before the indented body, while \qr comes
    // without a \pard, so the left indent still holds for the last paragraph but doesn't move its
    // right edge.
    ASSERT_TRUE(control.StreamInText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 DejaVu Sans;}}"
                                     "{\\colortbl;\\red255\\green0\\blue0;}"
                                     "\\qc\\b\\fs36 Title\\par\\pard\\li720\\b0\\fs24 Body {\\cf1 red} "
                                     "{\\f1\\i sans}\\par\\qr End}"));
    gdi::CRecordingDC printer(gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0));
    FormatRange range;
    range.target = range.draw = &printer;
    range.rc = RECT{1440, 1440, 1440 + 6 * 1440, 1440 + 9 * 1440};  // 6 × 9 inches from (1, 1)
    ASSERT_EQ(control.FormatRangeCall(true, &range), control.GetTextLength());
    auto texts = printer.CallsOf(gdi::RecordedCall::Kind::Text);
    // Keyed by the drawn text, so a repeated text would keep only its last call; the texts looked
    // up here each occur once.
    std::map<std::string, gdi::RecordedCall> byText;
    for (const auto& t : texts)
        byText[t.text] = t;
    ASSERT_EQ(byText.count("Title"), 1u);
    ASSERT_EQ(byText.count("red"), 1u);
    ASSERT_EQ(byText.count("sans"), 1u);
    ASSERT_EQ(byText.count("End"), 1u);
    // The font is created at a fixed height, and the em passed to TextWidth sets the size
    // measured, so one helper serves both the 150 and the 100 em runs.
    auto width = [](const char* face, bool bold, double em, const std::string& text) {
        return gdi::CreateFont(-100, 0, 0, 0, bold ? gdi::FW_BOLD : gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET,
                               gdi::OUT_TT_PRECIS, gdi::CLIP_DEFAULT_PRECIS, gdi::PROOF_QUALITY, 0, face)
            ->TextWidth(text, em);
    };
    const gdi::RecordedCall& title = byText["Title"];
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(title.emSize, 150);  // 18 points at 600 dpi
    EXPECT_NEAR(title.x, 600 + (3600 - width("Times New Roman", true, 150, "Title")) / 2, 2) << "centred";
    // The space before the coloured run may be drawn with "Body" or apart from it, so both
    // spellings are accepted; count is asked first because operator[] would insert an empty call.
    const gdi::RecordedCall& body = byText.count("Body ") ? byText["Body "] : byText["Body"];
    EXPECT_FALSE(body.bold);
    EXPECT_DOUBLE_EQ(body.emSize, 100);
    EXPECT_NEAR(body.x, 600 + 300, 1) << "the half-inch left indent";
    EXPECT_GT(body.baseline, title.baseline);
    EXPECT_EQ(byText["red"].colour, gdi::RGB(255, 0, 0));
    EXPECT_EQ(body.colour, gdi::RGB(0, 0, 0));
    EXPECT_EQ(byText["sans"].face, "DejaVu Sans");
    EXPECT_EQ(byText["red"].baseline, body.baseline) << "one line";
    const gdi::RecordedCall& end = byText["End"];
    EXPECT_NEAR(end.x + width("Times New Roman", false, 100, "End"), 600 + 3600, 2) << "right aligned, no indent";

    // A hanging first line: the first line at the left indent less the hanging part, the lines
    // after it at the left indent.
    CRichEditControl hanging;
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word ";
    ASSERT_TRUE(hanging.StreamInText("{\\rtf1\\ansi\\li720\\fi-360 " + words + "}"));
    // Drops the first control's calls, or lines[0] would be its title.
    printer.Clear();
    ASSERT_EQ(hanging.FormatRangeCall(true, &range), hanging.GetTextLength());
    auto lines = printer.CallsOf(gdi::RecordedCall::Kind::Text);
    ASSERT_GE(lines.size(), 2u);
    // 720 - 360 = 360 twips, a quarter inch or 150 units at 600 dpi; the following lines get the
    // full 720, or 300 units.
    EXPECT_NEAR(lines[0].x, 600 + 150, 1);
    EXPECT_NEAR(lines[1].x, 600 + 300, 1);
    EXPECT_GT(lines[1].baseline, lines[0].baseline);

    // Measured only, on a page lower than the title's line: the line stands alone on the page,
    // so paging moves on.
    range.draw = nullptr;
    // 100 twips is 5 points, too low for an 18-point line.
    range.rc.bottom = range.rc.top + 100;
    EXPECT_EQ(control.FormatRangeCall(false, &range), 6) << "after \"Title\" and its break";
}
