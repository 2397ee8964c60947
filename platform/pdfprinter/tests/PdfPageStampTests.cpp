/*
 * Runs StampPages on real files in a temporary directory and checks what comes out. The PDFs are
 * drawn with cairo, stamped in place, then read back with poppler, either as text per page or as
 * words with their boxes. The cases cover the title and numbers added to kept pages, the place of
 * the foot line on several papers, and input that must be refused without being changed.
 */
#include "platform/pdfprinter/PdfPageStamp.h"
#include "platform/pdfprinter/tests/support/PdfFootCheck.h"

#include <cairo-pdf.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <poppler.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class PdfPageStamp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        m_dir = std::filesystem::temp_directory_path() /
                ("pdfstamp-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A file of the given pages, each with one line of text, as a print job writes one.
    std::string WritePdf(const std::vector<std::string>& lines)
    {
        const std::string path = (m_dir / "report.pdf").string();
        // The size is in points, about that of an A4 page.
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
        cairo_t* context = cairo_create(surface);
        for (const std::string& line : lines) {
            cairo_move_to(context, 72, 72);
            cairo_show_text(context, line.c_str());
            // Ends the page; without it all lines would be drawn on the same one.
            cairo_show_page(context);
        }
        cairo_destroy(context);
        // The context holds a reference to the surface, so it goes first; dropping the last
        // reference finishes the PDF, and the file is complete only then.
        cairo_surface_destroy(surface);
        return path;
    }

    struct SRead {
        std::string title;
        std::vector<std::string> pages;
        // Overwritten for each page, so it ends as the width of the last one.
        double width = 0;
    };
    // A file that poppler cannot open gives an empty result, which the caller's check of the page
    // count then catches.
    static SRead Read(const std::string& path)
    {
        SRead read;
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
        g_free(uri);
        if (!document)
            return read;
        if (gchar* title = poppler_document_get_title(document)) {
            read.title = title;
            g_free(title);
        }
        for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
            PopplerPage* page = poppler_document_get_page(document, i);
            gchar* text = poppler_page_get_text(page);
            // A page without text still adds an entry, so the index into pages stays the page's
            // index.
            read.pages.emplace_back(text ? text : "");
            g_free(text);
            double h = 0;
            poppler_page_get_size(page, &read.width, &h);
            g_object_unref(page);
        }
        g_object_unref(document);
        return read;
    }

    std::filesystem::path m_dir;
};

// Read in binary so that the comparison with the original content is exact.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(PdfPageStamp, KeepsEveryPageAndAddsTheTitleAndItsNumber)
{
    const std::string path = WritePdf({"First body", "Second body", "Third body"});
    std::string error;
    ASSERT_TRUE(PdfPrinter::StampPages(path, "Audit Report", {36, 36, 36}, error)) << error;
    const SRead read = Read(path);
    EXPECT_EQ("Audit Report", read.title);
    ASSERT_EQ(3u, read.pages.size());
    const char* bodies[] = {"First body", "Second body", "Third body"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(std::string::npos, read.pages[i].find(bodies[i])) << read.pages[i];
        // The index starts at 0 and the printed number at 1: the first page must say "Page 1 of
        // 3".
        EXPECT_NE(std::string::npos, read.pages[i].find("Page " + std::to_string(i + 1) + " of 3")) << read.pages[i];
        EXPECT_NE(std::string::npos, read.pages[i].find("Audit Report")) << read.pages[i];
    }
    EXPECT_DOUBLE_EQ(595, read.width) << "the page keeps its size";
    // No file of that name may remain beside the stamped one.
    EXPECT_FALSE(std::filesystem::exists(path + ".stamp"));
}

// Pages filled as a report laid out on the paper fills them, from the top margin down to the
// bottom margin raised by the foot's band: the foot line lies below the last line and inside the
// printable area, on each paper and its margins (a printer's quarter inch, the toolkit's own
// defaults for a file, a wide bottom).
TEST_F(PdfPageStamp, PutsTheFootLineInTheBandTheReportLeavesOnEveryPaper)
{
    struct SPaper {
        const char* name;
        double width, height;
        PdfPrinter::SPageMargins margins;
    };
    const SPaper papers[] = {
        {"Letter", 612, 792, {18, 18, 18}},
        {"A4", 595.28, 841.89, {18, 18, 40.32}},
        {"Legal", 612, 1008, {18, 18, 18}},
        {"A4 wide bottom", 595.28, 841.89, {54, 36, 90}},
    };
    for (const SPaper& paper : papers) {
        SCOPED_TRACE(paper.name);
        // The same name serves every paper; each round writes the file anew before stamping it.
        const std::string path = (m_dir / "filled.pdf").string();
        {
            cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), paper.width, paper.height);
            cairo_t* context = cairo_create(surface);
            cairo_set_font_size(context, 10);
            cairo_font_extents_t font;
            cairo_font_extents(context, &font);
            // The lowest baseline whose descenders still end above the raised bottom margin. For
            // Letter that is 792 - (18 + 24) = 750 points, less the font's descent.
            const double last = paper.height - PdfPrinter::ReportBottomMargin(paper.margins) - font.descent;
            for (int page = 0; page < 2; ++page) {
                int row = 0;
                // Starts one ascent below a top margin of 18 points and goes down by whole lines,
                // so less than one line is left free above the band.
                for (double baseline = 18 + font.ascent; baseline <= last; baseline += font.height, ++row) {
                    cairo_move_to(context, paper.margins.left, baseline);
                    // The letters with descenders make the last row reach as low as the font's
                    // text can.
                    cairo_show_text(context, ("Row " + std::to_string(row) + " Mm Gg Yy Jj").c_str());
                }
                cairo_show_page(context);
            }
            cairo_destroy(context);
            cairo_surface_destroy(surface);
        }
        std::string error;
        ASSERT_TRUE(PdfPrinter::StampPages(path, "Audit Report", paper.margins, error)) << error;
        // Boxes are needed here, since plain text would not show whether the foot line overlaps a
        // row.
        const std::vector<pdftest::SPageWords> pages = pdftest::ReadWords(path);
        ASSERT_EQ(2u, pages.size());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ("", pdftest::FootProblem(pages[i], i + 1, 2, "Audit Report", paper.margins.left,
                                               paper.margins.right, paper.margins.bottom))
                << "page " << i + 1;
    }
}

TEST_F(PdfPageStamp, RefusesWhatIsNoPdfAndLeavesItAsItWas)
{
    // One content has no PDF header at all, the other has the header but none of the structure
    // that must follow it.
    for (const char* content : {"not a pdf at all", "%PDF-1.5\n% cut short"}) {
        const std::string path = (m_dir / "broken.pdf").string();
        std::ofstream(path, std::ios::binary) << content;
        std::string error;
        EXPECT_FALSE(PdfPrinter::StampPages(path, "Report", {}, error)) << content;
        EXPECT_FALSE(error.empty());
        // Compares the whole file, so even a partly written result would show.
        EXPECT_EQ(content, Bytes(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".stamp"));
    }
    std::string error;
    // A path with no file behind it must come back as a failure too.
    EXPECT_FALSE(PdfPrinter::StampPages((m_dir / "missing.pdf").string(), "Report", {}, error));
}

} // namespace
