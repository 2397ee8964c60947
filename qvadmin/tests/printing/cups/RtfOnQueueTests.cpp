// A styled RTF printed by the memory handler to the throw-away scheduler's queue, its job's PDF
// read back with poppler: the bold title at its size centred between the margins, the body at
// its own size after its indent, and a right-aligned line ending at the right margin.
#include "platform/print/PrintSpooler.h"
#include "platform/print/tests/support/CupsTestServer.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CRTFPrintHandler.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <string>
#include <vector>

namespace {

// One word of a page: its text, its box (points from the top left) and its font.
struct PdfWord {
    std::string text;
    // The vertical position grows down the page, so a smaller bottom lies higher up.
    double left = 0, right = 0, bottom = 0;
    // The weight is part of the name, which is why the test looks for "Bold" in it.
    std::string font;
    // Stays 0, with an empty font name, when no attribute run covers the word's first character.
    double size = 0;
};

// Splits the text of the first page into words, joining poppler's text, character boxes and
// attribute runs by character index. A file that cannot be opened gives no words.
std::vector<PdfWord> PdfWords(const std::string& path)
{
    std::vector<PdfWord> words;
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_file(("file://" + path).c_str(), nullptr, &error);
    if (!doc) {
        g_clear_error(&error);
        return words;
    }
    PopplerPage* page = poppler_document_get_page(doc, 0);
    char* text = poppler_page_get_text(page);
    PopplerRectangle* boxes = nullptr;
    guint count = 0;
    poppler_page_get_text_layout(page, &boxes, &count);
    GList* attributes = poppler_page_get_text_attributes(page);
    // Characters to words; the layout gives one box per character of the text (UTF-8 aside,
    // the words here are ASCII).
    const std::string all = text ? text : "";
    PdfWord word;
    // Closes the word being built and starts an empty one. An empty word is not stored, so several
    // blanks in a row add nothing.
    auto flush = [&] {
        if (!word.text.empty())
            words.push_back(word);
        word = PdfWord();
    };
    // Stops at the shorter of text and boxes, so neither is read past its end; with no text the
    // loop does not run.
    for (guint i = 0; i < count && i < all.size(); ++i) {
        const char c = all[i];
        if (c == ' ' || c == '\n') {
            flush();
            continue;
        }
        // The first character fixes the left edge, font and size. Later ones only move the right
        // edge and the bottom, so a change of font inside a word is not seen.
        if (word.text.empty()) {
            word.left = boxes[i].x1;
            for (GList* a = attributes; a; a = a->next) {
                auto* at = static_cast<PopplerTextAttributes*>(a->data);
                // A run's start and end index are both inclusive.
                if (static_cast<guint>(at->start_index) <= i && i <= static_cast<guint>(at->end_index)) {
                    word.font = at->font_name ? at->font_name : "";
                    word.size = at->font_size;
                }
            }
        }
        word.text += c;
        word.right = boxes[i].x2;
        word.bottom = boxes[i].y2;
    }
    // The last word may have no blank after it to close it.
    flush();
    poppler_page_free_text_attributes(attributes);
    g_free(boxes);
    g_free(text);
    g_object_unref(page);
    g_object_unref(doc);
    return words;
}

// Returns the first exact match, or null. The pointer goes into the caller's vector and holds only
// while that vector is unchanged.
const PdfWord* Find(const std::vector<PdfWord>& words, const std::string& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

TEST(RtfOnQueue, BoldSizesAndAlignmentReachThePrintedPage)
{
    if (!cupstest::TheServer().Ready())
        GTEST_SKIP() << "no scheduler";
    TempHome home;
    CHdrFtr hdrFtr{nullptr, nullptr, nullptr};
    CCoverPagePS setup{&hdrFtr, nullptr, nullptr, nullptr};
    // Registers the address of a local object; the matching call with nulls below takes it out
    // again before setup is destroyed.
    SetPrintObjects(nullptr, nullptr, nullptr, &setup, nullptr, nullptr, nullptr);
    setup.SetInt("BorderCover", 0);
    setup.SetInt("BorderBody", 0);
    // A value of 1000 comes out as one inch, 72 points, on the page.
    for (const char* margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        setup.SetInt(margin, 1000);

    // RTF gives font sizes in half points and indents in twips, 1440 to the inch: \fs40 is 20
    // points, \fs24 is 12, and \li720 is half an inch. \pard ends the title's centring, and \li0
    // takes the indent off the last line.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Serif;}}"
                            "\\qc\\b\\fs40 Deposition\\par"
                            "\\pard\\li720\\b0\\fs24 Taken at the offices of counsel.\\par"
                            "\\qr\\li0 Page end}";
    print::DevMode mode;
    ASSERT_TRUE(print::GetDocumentDefaults("tavrel-simplex", mode));
    auto printer = print::CreatePrinterContext("tavrel-simplex", mode);
    ASSERT_NE(printer, nullptr);
    CRTFPrintHandler handler(nullptr, nullptr, nullptr, &setup, false);
    handler.SetText(rtf.data(), static_cast<long>(rtf.size()), false, 0, "Cover");
    // The text must fit on one page, since only page 0 is drawn and only the first page is read
    // back.
    ASSERT_EQ(handler.Paginate(nullptr, printer.get(), printer.get(), false), 1);
    // The usual GDI order: document, page, drawing, end of page, end of document. The job id is
    // read only after EndDoc.
    ASSERT_GT(printer->StartDoc(handler.GetDocumentName()), 0);
    printer->StartPage();
    ASSERT_TRUE(handler.DrawPage(printer.get(), printer.get(), 0, 2.0, false));
    printer->EndPage();
    ASSERT_GT(printer->EndDoc(), 0);
    const int job = print::LastJobId();
    ASSERT_TRUE(cupstest::WaitForJob("tavrel-simplex", job));
    SetPrintObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    const auto words = PdfWords(cupstest::TheServer().out + "/simplex-" + std::to_string(job) + ".pdf");
    const PdfWord* title = Find(words, "Deposition");
    const PdfWord* body = Find(words, "Taken");
    // The last word of the right-aligned line, so its right edge is where the line ends.
    const PdfWord* last = Find(words, "end");
    // Find may return null, and the checks below go through all three pointers.
    ASSERT_TRUE(title && body && last) << words.size() << " words";
    EXPECT_NE(title->font.find("Bold"), std::string::npos) << title->font;
    EXPECT_EQ(body->font.find("Bold"), std::string::npos) << body->font;
    EXPECT_NEAR(title->size, 20, 0.5);
    EXPECT_NEAR(body->size, 12, 0.5);
    // Letter paper, one-inch margins: the text runs from 72 to 540 points.
    EXPECT_NEAR((title->left + title->right) / 2, 306, 2) << "centred";
    EXPECT_NEAR(body->left, 72 + 36, 1.5) << "the half-inch indent";
    // Letter is 612 points wide; less the 72-point margin that leaves 540. The centre expected
    // above, 306, is half of 612.
    EXPECT_NEAR(last->right, 540, 1.5) << "right aligned";
    EXPECT_LT(title->bottom, body->bottom);
    EXPECT_LT(body->bottom, last->bottom);
}
