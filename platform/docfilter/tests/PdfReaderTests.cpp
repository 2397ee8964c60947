// PDF through the whole export, on files drawn with cairo: a page of ours a page of the file,
// a paragraph a line; damaged and empty files get their codes.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterSession.h"

using namespace docfilter;

namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// One page a list of lines, drawn from the top at 14-point steps.
std::string DrawPdf(const std::vector<std::vector<std::string>>& pages)
{
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &bytes, 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    for (const auto& lines : pages) {
        double y = 72;
        for (const std::string& line : lines) {
            cairo_move_to(cr, 72, y);
            cairo_show_text(cr, line.c_str());
            y += 14;
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

std::string Export(const std::string& bytes, uint32_t outputType)
{
    OpenDocument document;
    document.bytes = bytes;
    document.type = SniffFileType(bytes, "pdf");
    std::string xml;
    uint32_t result = ExportDocument(document, outputType, xml);
    return result == VT_OK ? xml : "error " + std::to_string(result);
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string Page(int n, uint32_t first, uint32_t last)
{
    std::string s = std::to_string(n);
    return "<page ordinal=\"" + s + "\" name=\"" + s + "\"><body><block startoffset=\"" +
           std::to_string(first) + "\" endoffset=\"" + std::to_string(last) + "\"/></body></page>";
}

TEST(PdfReader, ThreePagesInReadingOrder)
{
    std::string pdf = DrawPdf({{"First page", "second line"}, {}, {"Third page"}});
    EXPECT_EQ(SniffFileType(pdf, "").formatId, 1100u);
    EXPECT_EQ(Export(pdf, VT_OUTPUT_SEARCHML),
              kHead + "<searchml><document type=\"Adobe PDF\"><doc_content>"
                      "<p offset=\"0\">First page</p><p offset=\"11\">second line</p>"
                      "<p offset=\"23\"/><p offset=\"24\">Third page</p>"
                      "</doc_content></document></searchml>");
    // The empty middle page keeps its number and the position between the pages.
    EXPECT_EQ(Export(pdf, VT_OUTPUT_PAGEML),
              kHead + "<pageml><document type=\"Adobe PDF\">" + Page(1, 0, 22) + Page(2, 23, 23) +
                  Page(3, 24, 33) + "</document></pageml>");
}

TEST(PdfReader, DamagedEncryptedAndEmptyFiles)
{
    // One empty page under the standard security handler (RC4, 40 bits) with a user password.
    std::ifstream in(std::string(TAVREL_SOURCE_ROOT) + "/platform/docfilter/tests/data/encrypted.pdf",
                     std::ios::binary);
    std::string encrypted((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(encrypted.empty());
    EXPECT_EQ(Export(encrypted, VT_OUTPUT_SEARCHML), "error 11");

    std::string pdf = DrawPdf({{"Some text"}});
    EXPECT_EQ(Export(pdf.substr(0, pdf.size() / 3), VT_OUTPUT_SEARCHML).substr(0, 5), "error");
    EXPECT_EQ(Export("%PDF-1.4\ngarbage", VT_OUTPUT_SEARCHML), "error 9");
    EXPECT_EQ(Export(DrawPdf({{}}), VT_OUTPUT_PAGEML),
              kHead + "<pageml><document type=\"Adobe PDF\">" + Page(1, 0, 0) + "</document></pageml>");
}

}  // namespace
