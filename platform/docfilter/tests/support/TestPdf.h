#pragma once
// PDF files for the tests, drawn with cairo's PDF surface on US Letter: one list of lines a page,
// from the top at 14-point steps.
#include <cairo-pdf.h>
#include <cairo.h>

#include <string>
#include <vector>

namespace docfiltertest {

inline cairo_status_t AppendPdfBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

inline std::string DrawTestPdf(const std::vector<std::vector<std::string>>& pages)
{
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendPdfBytes, &bytes, 612, 792);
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

}  // namespace docfiltertest
