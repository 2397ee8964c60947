// Printing: a 500-page transcript-like job (25 numbered lines a page, a header, a footer and a
// border) through the print engine into a PDF, against the same lines drawn straight with cairo
// and pango; paginating a 200-page RTF through the RTF print handler against pango laying out
// its text.
#include "benchmarks/support/Timing.h"
#include "platform/gdi/CCairoDC.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/printing/CPrintEngine.h"
#include "qvadmin/printing/CPrintUtil.h"
#include "qvadmin/printing/CRTFPrintHandler.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>

namespace {

constexpr int kPages = 500;
constexpr int kLines = 25;

// Both jobs take their body text from here, so the engine and the direct drawing set the same
// characters on the same page and line.
std::string LineText(int page, int line)
{
    return "Q. And on page " + std::to_string(page) + ", line " + std::to_string(line) +
           ", what did the witness say about the shipment?";
}

// Row 0 carries text at both ends and row 2 at the left alone. Row 1 comes back empty, which is
// why the page drawing below goes from row 0 straight to row 2.
class Rows : public IHdrFtr {
public:
    std::string GetLeft(int row) const override { return row == 0 ? "Smith v. Jones" : row == 2 ? "Reporter" : ""; }
    std::string GetCenter(int) const override { return ""; }
    std::string GetRight(int row) const override { return row == 0 ? "Volume 1" : ""; }
};

// Draws one page per callback of the print engine. The font is made in the constructor, but its
// measurements need a device context and so wait for the first page.
class TranscriptEngine : public CPrintEngine {
public:
    TranscriptEngine(CBasePS& setup) : m_setup(setup)
    {
        gdi::LOGFONTA lf;
        lf.lfHeight = -100;  // 12 points at 600 dpi
        std::strncpy(lf.lfFaceName, "Courier New", gdi::LF_FACESIZE - 1);
        m_font = gdi::CreateFontIndirect(lf);
    }
    bool OnPrintPage(gdi::HDC dc, int index, bool, int) override
    {
        // Measured once and kept for the remaining pages of the job, so a 500-page run pays for
        // the character widths a single time.
        if (!m_spec)
            m_spec = std::make_unique<CFontSpec>(dc, m_font, nullptr, false);
        // The inset is in device units: 300 at 600 dpi is half an inch on each side.
        RECT rect{300, 300, dc->GetDeviceCaps(gdi::HORZRES) - 300, dc->GetDeviceCaps(gdi::VERTRES) - 300};
        CPrintUtil::DrawBordersAndStamp(dc, dc, m_setup, rect, 2.0f, true, false, true);
        CPrintUtil::DrawHdrFtrRow(dc, dc, rect, 2.0f, 0, m_setup, m_spec.get(), m_rows, true, false);
        CPrintUtil::DrawHdrFtrRow(dc, dc, rect, 2.0f, 2, m_setup, m_spec.get(), m_rows, true, false);
        dc->SelectFont(m_font);
        // Double spacing. Lines count from 1, so the first one starts a full step below the top of
        // the rectangle and leaves that space to the header row.
        int height = m_spec->GetTextMetrics().tmHeight * 2;
        for (int line = 1; line <= kLines; ++line) {
            std::string number = std::to_string(line);
            dc->TextOut(rect.left, rect.top + line * height, number.data(), static_cast<int>(number.size()));
            // The index becomes a page number by adding one: index 0 gives the text of page 1,
            // where the direct job's loop starts.
            std::string text = LineText(index + 1, line);
            // The text begins 400 units (two thirds of an inch at 600 dpi) right of its line
            // number and is placed with the widths measured above.
            CPrintUtil::DrawCharacters(dc, dc, m_spec->Widths(), rect.left + 400, rect.top + line * height, 2.0f,
                                       text, static_cast<int>(text.size()), 0, 0, nullptr);
        }
        return true;
    }

private:
    // Held by reference: the page setup must outlive the engine. The job below makes it once,
    // ahead of its loop.
    CBasePS& m_setup;
    Rows m_rows;
    gdi::HFONT m_font;
    std::unique_ptr<CFontSpec> m_spec;
};

void BM_EngineTranscriptJob(benchmark::State& state)
{
    TempHome home;
    CHdrFtr hdrFtr(nullptr, nullptr, nullptr);
    CTxPS setup(&hdrFtr, nullptr, nullptr, nullptr, false);
    setup.SetInt("ExternalBorder", 1);
    for (const char* side : {"BorderTop", "BorderLeft", "BorderBottom", "BorderRight"})
        setup.SetInt(side, 1);
    setup.SetText("HdrFtrFont", "Courier New");
    for (auto _ : state) {
        // Creating the document is part of the timed work. The engine is declared after the
        // context and so is destroyed before it, along with the font measurements taken from that
        // context.
        auto dc = gdi::CCairoDC::CreateDocument(gdi::CCairoDC::Kind::Pdf,
                                                gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0.25),
                                                gdi::MakeFileSink(home.File("job.pdf")));
        TranscriptEngine engine(setup);
        if (engine.PrintPages(nullptr, "Transcript", dc.get(), 1, kPages, true, true, 1) != 1)
            state.SkipWithError("the job failed");
    }
    // Counts pages as items, so the reported rate is pages per second: 3 iterations of 500 pages
    // make 1,500.
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_EngineTranscriptJob)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DirectCairoPangoJob(benchmark::State& state)
{
    TempHome home;
    for (auto _ : state) {
        // Cairo's PDF sizes are in points: 612 by 792 is 8.5 by 11 inches at 72 to the inch.
        cairo_surface_t* surface = cairo_pdf_surface_create(home.File("direct.pdf").c_str(), 612, 792);
        cairo_t* cr = cairo_create(surface);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_from_string("Courier New 12");
        pango_layout_set_font_description(layout, font);
        for (int page = 1; page <= kPages; ++page) {
            // Leaves 48 points on every side: 48 + 516 = 564 of 612 across, 48 + 696 = 744 of 792
            // down.
            cairo_rectangle(cr, 48, 48, 516, 696);
            cairo_set_line_width(cr, 0.5);
            cairo_stroke(cr);
            cairo_move_to(cr, 54, 54);
            pango_layout_set_text(layout, "Smith v. Jones                                   Volume 1", -1);
            pango_cairo_show_layout(cr, layout);
            for (int line = 1; line <= kLines; ++line) {
                cairo_move_to(cr, 54, 54 + line * 24);
                std::string text = std::to_string(line) + "   " + LineText(page, line);
                pango_layout_set_text(layout, text.c_str(), -1);
                pango_cairo_show_layout(cr, layout);
            }
            cairo_move_to(cr, 54, 720);
            pango_layout_set_text(layout, "Reporter", -1);
            pango_cairo_show_layout(cr, layout);
            cairo_show_page(cr);
        }
        pango_font_description_free(font);
        g_object_unref(layout);
        cairo_destroy(cr);
        // The context gives up its hold on the surface first; this last release then finishes the
        // PDF, so completing the file is inside the measured time.
        cairo_surface_destroy(surface);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_DirectCairoPangoJob)->Unit(benchmark::kMillisecond)->Iterations(3);

// The size in \fs is in half-points, so 24 is the 12 points the pango run asks for. The loop makes
// 9,000 paragraphs.
std::string LongRtf()
{
    // About 45 one-line paragraphs a Letter page at 12 points: 200 pages.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
    for (int i = 1; i <= 200 * 45; ++i)
        rtf += "Paragraph " + std::to_string(i) + " of the summary, a line long enough to read.\\par ";
    return rtf + "}";
}

void BM_RtfHandlerPaginate(benchmark::State& state)
{
    TempHome home;
    CHdrFtr hdrFtr(nullptr, nullptr, nullptr);
    CCoverPagePS cover(&hdrFtr, nullptr, nullptr, nullptr);
    cover.SetInt("BorderCover", 0);
    for (const char* m : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        cover.SetInt(m, 1000);
    // Hands out the address of a local object, so the call with nulls at the end has to come
    // before the cover page goes out of scope.
    SetPrintObjects(nullptr, nullptr, nullptr, &cover, nullptr, nullptr, nullptr);
    std::string rtf = LongRtf();
    // Pagination needs a device to measure against but writes no document, so one context made
    // ahead of the loop serves all iterations.
    auto printer = gdi::CCairoDC::CreateInformation(gdi::DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    int pages = 0;
    for (auto _ : state) {
        // A fresh handler each time makes every iteration take in the text and paginate it from
        // the start.
        CRTFPrintHandler handler(nullptr, nullptr, nullptr, &cover, false);
        handler.SetText(rtf.data(), static_cast<long>(rtf.size()), false, 0, nullptr);
        pages = handler.Paginate(nullptr, printer.get(), printer.get(), false);
    }
    state.counters["pages"] = pages;
    SetPrintObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
BENCHMARK(BM_RtfHandlerPaginate)->Unit(benchmark::kMillisecond)->Iterations(2);

// Lays out the same 9,000 paragraphs as plain text, with a newline where the RTF has \par. It
// breaks lines but does not divide them into pages.
void BM_PangoLayoutRtfText(benchmark::State& state)
{
    std::string text;
    for (int i = 1; i <= 200 * 45; ++i)
        text += "Paragraph " + std::to_string(i) + " of the summary, a line long enough to read.\n";
    // Nothing is drawn here; the one-pixel surface exists to give pango a cairo context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    int lines = 0;
    for (auto _ : state) {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_from_string("Times New Roman 12");
        pango_layout_set_font_description(layout, font);
        // The width is 8.5 inches less one on each side: 6.5 * 72 = 468 points, scaled to pango's
        // units.
        pango_layout_set_width(layout, static_cast<int>(6.5 * 72 * PANGO_SCALE));
        pango_layout_set_text(layout, text.c_str(), -1);
        // Pango puts off the layout until a result is asked for. Without this call the loop would
        // time little more than setting properties.
        lines = pango_layout_get_line_count(layout);
        pango_font_description_free(font);
        g_object_unref(layout);
    }
    state.counters["lines"] = lines;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoLayoutRtfText)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
