/*
 * Adds a foot line to each page of a PDF by drawing the whole file anew: poppler renders every
 * page into a cairo PDF surface, DrawFoot writes over it, and the result is renamed over the
 * original. The error text doubles as the state of the run: the later steps go on only while it is
 * empty, so the caller must pass it in empty. Failures from the page loop onward meet in one
 * place, where the temporary file is removed.
 */
#include "platform/pdfprinter/PdfPageStamp.h"

#include "platform/pdfprinter/GObjectPtr.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <glib-object.h>
#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace PdfPrinter {
namespace {

// This deleter and those below let unique_ptr release C objects on each way out; it does not call
// them for null.
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

using DocumentPtr = GObjectPtr<PopplerDocument>;
using PagePtr = GObjectPtr<PopplerPage>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDestroy>;

// The foot line of every page, in the band above the bottom margin that the report leaves free:
// the title at the left margin, "Page N of M" at the right; a title too long for the room left
// is cut. Its 9-point text stands a third of the band above the margin, its descenders clear of
// the margin and its capitals clear of the report.
void DrawFoot(cairo_t* context, const std::string& title, const SPageMargins& margins, double width, double height,
              int page, int pages)
{
    // Cairo's y grows downwards. With a height of 792, a bottom margin of 36 and a band of 24, the
    // baseline would lie at 748.
    const double baseline = height - margins.bottom - kFootBand / 3;
    char number[64];
    std::snprintf(number, sizeof number, "Page %d of %d", page, pages);
    cairo_save(context);
    cairo_select_font_face(context, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context, 9.0);
    cairo_set_source_rgb(context, 0.2, 0.2, 0.2);
    cairo_text_extents_t extents;
    cairo_text_extents(context, number, &extents);
    // The advance is the width of the text, so the number ends at the right margin: with a width
    // of 612, a margin of 36 and an advance of 50 it starts at 526.
    const double numberLeft = width - margins.right - extents.x_advance;
    cairo_move_to(context, numberLeft, baseline);
    cairo_show_text(context, number);
    if (!title.empty()) {
        // Ends the title 18 points before the number. The maximum keeps the width from going
        // negative on a narrow page, and the restore below lifts the clip again.
        cairo_rectangle(context, 0, 0, std::max(0.0, numberLeft - 18.0), height);
        cairo_clip(context);
        cairo_move_to(context, margins.left, baseline);
        cairo_show_text(context, title.c_str());
    }
    cairo_restore(context);
}

} // namespace

bool StampPages(const std::string& path, const std::string& title, const SPageMargins& margins, std::string& error)
{
    GError* raw = nullptr;
    std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
    // Takes over the error, if there was one. GLib wants raw to be null when it is passed again,
    // which holds because a failed conversion returns first.
    std::unique_ptr<GError, GErrorFree> failure(raw);
    if (!uri) {
        error = failure ? failure->message : "not a file name";
        return false;
    }
    DocumentPtr document(poppler_document_new_from_file(uri.get(), nullptr, &raw));
    failure.reset(raw);
    if (!document) {
        error = failure ? failure->message : "not a PDF file";
        return false;
    }
    const int pages = poppler_document_get_n_pages(document.get());
    if (pages <= 0) {
        error = "the file has no pages";
        return false;
    }

    // Written beside the original and renamed over it: a failure leaves the original as it was.
    const std::string temporary = path + ".stamp";
    // The size here is only a start; the loop sets each page's own before drawing on it.
    SurfacePtr surface(cairo_pdf_surface_create(temporary.c_str(), 612, 792));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    ContextPtr context(cairo_create(surface.get()));
    for (int index = 0; index < pages; ++index) {
        PagePtr page(poppler_document_get_page(document.get(), index));
        if (!page) {
            error = "page " + std::to_string(index + 1) + " cannot be read";
            // Leaves only the loop, so that the cleanup below still runs.
            break;
        }
        double width = 0, height = 0;
        poppler_page_get_size(page.get(), &width, &height);
        cairo_pdf_surface_set_size(surface.get(), width, height);
        // Whatever the rendering changes in the context is undone, so DrawFoot starts from plain
        // page coordinates.
        cairo_save(context.get());
        poppler_page_render_for_printing(page.get(), context.get());
        cairo_restore(context.get());
        DrawFoot(context.get(), title, margins, width, height, index + 1, pages);
        cairo_show_page(context.get());
    }
    // Cairo keeps the first error of a context, so one look after the loop covers every page. It
    // must come before the context is released.
    const cairo_status_t status = cairo_status(context.get());
    context.reset();
    // Finishing writes out what is left of the file, so the surface's status is asked for only
    // afterwards, and the rename waits for both.
    cairo_surface_finish(surface.get());
    if (error.empty() && status != CAIRO_STATUS_SUCCESS)
        error = cairo_status_to_string(status);
    if (error.empty() && cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        error = cairo_status_to_string(cairo_surface_status(surface.get()));
    surface.reset();
    if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = "the stamped file cannot replace the printed one";
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace PdfPrinter
