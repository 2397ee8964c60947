#pragma once
// PDFs the tests write with cairo's PDF surface: pages of given sizes in points, each optionally
// with a black square at a known place (from the page's top left corner, in points).
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pdftest {

struct SPageSpec {
    double width = 612;
    double height = 792;
    // A black square of this side at (x, y); none when 0.
    double squareX = 0;
    double squareY = 0;
    double squareSide = 0;
};

inline cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

inline std::vector<uint8_t> MakePdf(const std::vector<SPageSpec>& pages)
{
    std::vector<uint8_t> bytes;
    if (pages.empty())
        return bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, pages[0].width, pages[0].height);
    cairo_t* cr = cairo_create(surface);
    for (const SPageSpec& page : pages) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        if (page.squareSide > 0) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_rectangle(cr, page.squareX, page.squareY, page.squareSide, page.squareSide);
            cairo_fill(cr);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

} // namespace pdftest
