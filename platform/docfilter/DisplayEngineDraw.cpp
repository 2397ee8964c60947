// The display engine's pages as pixels: flowing text set with pango in the layout's fixed-pitch
// face on its page, PDF pages through the PDF library, annotations in their style's colours and
// the selection inverted; and the way back from a point of a page to an offset.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/docfilter/DisplayEngine.h"
#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/LibraryPin.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/win/Utf8.h"

namespace docfilter {

namespace {

// Cells are 6 points wide and 12 high. DrawPage places characters on this grid and OffsetAtPoint
// reads it back, so both must use the same constants or a click would land on a different
// character than the one drawn.
constexpr double kCharWidthPoints = 72.0 / 12.0;  // 12 characters an inch
constexpr double kLineHeightPoints = 72.0 / 6.0;  // 6 lines an inch
constexpr double kMarginPoints = PageLayout::kMarginInches * 72.0;

// These owners release their object at the end of the scope, so the early returns in DrawPage need
// no cleanup. Destruction runs in reverse order, the context before its surface.
struct SurfaceOwner {
    cairo_surface_t* p;
    ~SurfaceOwner() { cairo_surface_destroy(p); }
};
struct CairoOwner {
    cairo_t* p;
    ~CairoOwner() { cairo_destroy(p); }
};
struct GObjectOwner {
    void* p;
    ~GObjectOwner()
    {
        // The check is needed because g_object_unref does not accept null.
        if (p)
            g_object_unref(p);
    }
};
struct FontOwner {
    PangoFontDescription* p;
    ~FontOwner() { pango_font_description_free(p); }
};

// Red sits in the lowest byte and blue in the third, so 0xCC0000 is a blue of 0.8.
void SetColor(cairo_t* cr, uint32_t bgr)
{
    cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0);
}

// Counts characters, not bytes, and stops quietly at the end of the text. Control characters
// become blanks, which keeps pango from starting a new line inside a cell.
std::string Utf8(const std::u32string& text, size_t from, size_t count)
{
    std::string out;
    for (size_t i = from; i < from + count && i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n' || c == U'\t' || c < 0x20)
            c = U' ';
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

// Rebuilds a page's rows from paragraph offsets and line breaks. The index in the result is the
// row on the page, which both the drawing and the hit test rely on.
std::vector<DisplayEngine::Line> DisplayEngine::PageLines(uint32_t page) const
{
    std::vector<Line> lines;
    if (page >= m_pages.size())
        return lines;
    const PageRange& range = m_pages[page];
    // Finds the paragraph that contains the page's first offset: with paragraphs at 0, 40 and 90
    // and a page starting at 50, the search stops at 90 and steps back to 40. Its lines from the
    // previous page are dropped by the range test below.
    auto first = std::upper_bound(m_paragraphOffsets.begin(), m_paragraphOffsets.end(), range.first);
    size_t index = first == m_paragraphOffsets.begin() ? 0 : size_t(first - m_paragraphOffsets.begin() - 1);
    bool ownPages = !m_document.pageStarts.empty();
    for (; index < m_document.paragraphs.size(); ++index) {
        uint32_t offset = m_paragraphOffsets[index];
        if (offset > range.last)
            break;
        const std::u32string& text = m_document.paragraphs[index].text;
        // A document with its own page starts has one line for each paragraph, so it is not broken
        // again.
        std::vector<uint32_t> starts = ownPages ? std::vector<uint32_t>{0} : LineStarts(text);
        for (size_t i = 0; i < starts.size(); ++i) {
            uint32_t start = offset + starts[i];
            // A wrapped line runs up to the start of the next one. The last line ends with the
            // paragraph's text, which leaves the break itself out of its length.
            uint32_t end = i + 1 < starts.size() ? offset + starts[i + 1] : offset + uint32_t(text.size());
            if (start < range.first || start > range.last)
                continue;
            lines.push_back({start, end - start});
        }
    }
    return lines;
}

namespace {

// A rectangle of target pixels from a box in points.
struct PixelRect {
    // Right and bottom are exclusive, in pixels counted from the top left.
    int left, top, right, bottom;
};

PixelRect ToPixels(const pdf::SPdfBox& box, double scale)
{
    return {int(std::floor(box.x * scale)), int(std::floor(box.y * scale)),
            int(std::ceil((box.x + box.width) * scale)), int(std::ceil((box.y + box.height) * scale))};
}

// Calls paint(pixel) for every pixel of the rectangle inside the target (rows bottom-up).
template <typename Paint>
void ForPixels(const VWDRAWTARGET& target, PixelRect r, Paint paint)
{
    // Clipped here so that callers may pass rectangles reaching beyond the target. One that ends
    // up empty or reversed paints nothing.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, target.width);
    r.bottom = std::min(r.bottom, target.height);
    for (int y = r.top; y < r.bottom; ++y) {
        // The target's last row in memory is the top of the picture: with a height of 100, y 0 is
        // row 99. The size_t conversion comes before the multiplication to keep the product from
        // overflowing int.
        unsigned char* row = target.bits + size_t(target.height - 1 - y) * target.stride;
        for (int x = r.left; x < r.right; ++x)
            paint(row + 3 * x);
    }
}

}  // namespace

// Pairs the k-th text line of a page with its k-th paragraph. The result points into lines, so the
// caller must keep that vector alive and unchanged while using it. A page without a start entry
// gives an empty result.
std::vector<std::pair<uint32_t, const pdf::SPdfTextLine*>> DisplayEngine::PdfLineOffsets(
    uint32_t page, const std::vector<pdf::SPdfTextLine>& lines) const
{
    // The page's paragraphs are its lines, in the order the reader took them.
    std::vector<std::pair<uint32_t, const pdf::SPdfTextLine*>> out;
    if (page >= m_document.pageStarts.size())
        return out;
    size_t first = m_document.pageStarts[page];
    size_t end = page + 1 < m_document.pageStarts.size() ? m_document.pageStarts[page + 1] : m_document.paragraphs.size();
    for (size_t k = 0; k < lines.size() && first + k < end; ++k)
        out.emplace_back(m_paragraphOffsets[first + k], &lines[k]);
    return out;
}

// Paints onto pixels that already hold the rendered page, so it has to run after the copy in
// DrawPage and with the same scale. Annotations come first and the selection last, which inverts
// their colours too.
void DisplayEngine::OverlayPdfPage(uint32_t pageIndex, const pdf::CPdfPage& page, double scale,
                                   const VWDRAWTARGET& target) const
{
    std::vector<pdf::SPdfTextLine> lines = page.TextLineBoxes();
    auto spans = PdfLineOffsets(pageIndex, lines);
    // The union of the boxes of the characters from..to on each line.
    auto forRuns = [&](uint32_t from, uint32_t to, auto paint) {
        for (const auto& [offset, line] : spans) {
            bool any = false;
            pdf::SPdfBox run;
            double right = 0, bottom = 0;
            for (size_t j = 0; j < line->boxes.size(); ++j) {
                // Box j belongs to the character at the line's offset plus j; this is how a text
                // range finds its place on the page.
                uint32_t o = offset + uint32_t(j);
                if (o < from || o >= to)
                    continue;
                const pdf::SPdfBox& b = line->boxes[j];
                if (!any) {
                    run = b;
                    right = b.x + b.width;
                    bottom = b.y + b.height;
                    any = true;
                } else {
                    run.x = std::min(run.x, b.x);
                    run.y = std::min(run.y, b.y);
                    right = std::max(right, b.x + b.width);
                    bottom = std::max(bottom, b.y + b.height);
                }
            }
            // One rectangle is painted for each line instead of one for each character.
            // Neighbouring boxes can share a pixel column after rounding, and inverting or
            // multiplying it twice would leave visible stripes.
            if (any) {
                run.width = right - run.x;
                run.height = bottom - run.y;
                paint(ToPixels(run, scale));
            }
        }
    };
    for (const EngineAnnotation& a : m_annotations) {
        auto style = m_styles.find(a.style);
        // Links and bookmarks are not marked here, nor are annotations whose style number is
        // undefined.
        if (a.kind != 0 || style == m_styles.end())
            continue;
        uint32_t color = style->second.backColor;
        // Reordered to blue, green, red, the byte order of the target's pixels.
        unsigned char bgr[3] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)};
        forRuns(a.start, a.end, [&](PixelRect r) {
            if (style->second.flags == 3) {
                // The page's ink stays readable: the colour multiplies what is there.
                ForPixels(target, r, [&](unsigned char* p) {
                    // White paper takes the full colour and black ink stays black: 255 * 200 / 255
                    // is 200, and 0 stays 0.
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(p[c] * bgr[c] / 255);
                });
            } else {
                auto frame = [&](PixelRect edge) {
                    ForPixels(target, edge, [&](unsigned char* p) { std::memcpy(p, bgr, 3); });
                };
                // Four edges, each one pixel thick and inside the rectangle, leave the text within
                // untouched.
                frame({r.left, r.top, r.right, r.top + 1});
                frame({r.left, r.bottom - 1, r.right, r.bottom});
                frame({r.left, r.top, r.left + 1, r.bottom});
                frame({r.right - 1, r.top, r.right, r.bottom});
            }
        });
    }
    uint32_t low = std::min(m_anchor, m_selectionEnd), high = std::max(m_anchor, m_selectionEnd);
    // Equal ends mean a bare caret, for which nothing is drawn.
    if (low < high)
        forRuns(low, high, [&](PixelRect r) {
            ForPixels(target, r, [](unsigned char* p) {
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(255 - p[c]);
            });
        });
}

// Works back from pixels to points and then to an offset, never beyond the page's last. The caller
// must have checked that the page exists and dpi is not 0. A page that cannot be loaded or has no
// lines answers with its first offset.
uint32_t DisplayEngine::OffsetAtPoint(uint32_t page, int32_t x, int32_t y, uint32_t dpi) const
{
    const PageRange& range = m_pages[page];
    double scale = dpi / 72.0;
    double px = x / scale, py = y / scale;
    if (m_pdf && m_pdfDocument) {
        std::unique_ptr<pdf::CPdfPage> pdfPage = m_pdfDocument->LoadPage(int(page));
        if (!pdfPage)
            return range.first;
        std::vector<pdf::SPdfTextLine> lines = pdfPage->TextLineBoxes();
        auto spans = PdfLineOffsets(page, lines);
        // The line nearest the point's height, then the character nearest its place on it.
        const std::pair<uint32_t, const pdf::SPdfTextLine*>* best = nullptr;
        double bestDistance = 0;
        for (const auto& span : spans) {
            // Must come before front() is called, which is undefined on an empty vector.
            if (span.second->boxes.empty())
                continue;
            double top = span.second->boxes.front().y, bottom = top + span.second->boxes.front().height;
            // Zero inside the line, otherwise the gap above or below it. The strict comparison
            // keeps the earlier line when two are equally near.
            double distance = py < top ? top - py : (py > bottom ? py - bottom : 0);
            if (!best || distance < bestDistance) {
                best = &span;
                bestDistance = distance;
            }
        }
        if (!best)
            return range.first;
        const auto& boxes = best->second->boxes;
        uint32_t j = 0;
        // Passes every character whose middle lies left of the point, which gives the nearest gap
        // between characters. With boxes from 10 to 16 and 16 to 22, a point at 14 is past 13 but
        // not 19, so the result is 1.
        while (j < boxes.size() && px > boxes[j].x + boxes[j].width / 2)
            ++j;
        return std::min(best->first + j, range.last);
    }
    std::vector<Line> lines = PageLines(page);
    if (lines.empty())
        return range.first;
    // Points above the text go to the first row and points below it to the last. The sign is
    // tested before the conversion because a negative double has no defined value as an unsigned
    // number.
    double row = std::floor((py - kMarginPoints) / kLineHeightPoints);
    size_t index = row < 0 ? 0 : std::min(lines.size() - 1, size_t(row));
    const Line& line = lines[index];
    // Adding 0.5 picks the nearest cell edge: 20 points into the line gives column 3, 22 points
    // gives 4. Beyond the end of the line the result is the line's end.
    double column = std::floor((px - kMarginPoints) / kCharWidthPoints + 0.5);
    uint32_t within = column < 0 ? 0 : std::min<uint32_t>(line.length, uint32_t(column));
    return std::min(line.start + within, range.last);
}

// Draws one page into the caller's buffer of 3 bytes a pixel, bottom row first. PDF pages are
// rendered by the library and then overlaid; other pages are drawn on a cairo surface and copied
// at the end.
uint32_t DisplayEngine::DrawPage(const VWDRAWPAGE& record) const
{
    const VWDRAWTARGET* target = record.target;
    if (record.page >= m_pages.size() || !target || !target->bits || target->width <= 0 ||
        target->height <= 0 || target->width > kMaxDrawSide || target->height > kMaxDrawSide ||
        target->stride < target->width * 3 || record.unitsPerInch == 0 || record.width == 0)
        return VT_ERR_BAD_PARAMETER;
    // A page 816 units wide at 96 an inch is 612 points; on a target 1224 pixels wide the scale is
    // 2. The height plays no part in it, so a target that is too short cuts off the bottom of the
    // page.
    int width = target->width, height = target->height;
    // The scale that fits the page's width into the target's.
    double scale = double(width) / (double(record.width) / record.unitsPerInch * 72.0);

    if (m_pdf && m_pdfDocument) {
        // The PDF library's rows (top first, blue, green, red) straight into the target's.
        std::unique_ptr<pdf::CPdfPage> page = m_pdfDocument->LoadPage(int(record.page));
        pdf::SPdfBitmap bitmap;
        if (!page || !page->Render(width, height, scale, scale, bitmap))
            return VT_ERR_DAMAGED;
        // Limited by both sizes, as the rendered bitmap may be smaller than the target.
        for (int y = 0; y < height && y < bitmap.height; ++y)
            std::memcpy(target->bits + size_t(height - 1 - y) * target->stride, bitmap.Row(y),
                        size_t(std::min(width, bitmap.width)) * 3);
        OverlayPdfPage(record.page, *page, scale, *target);
        return VT_OK;
    }

    SurfaceOwner surface{cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)};
    // Cairo reports failure through the status and never by a null surface.
    if (cairo_surface_status(surface.p) != CAIRO_STATUS_SUCCESS)
        return VT_ERR_ALLOC;
    CairoOwner cr{cairo_create(surface.p)};
    cairo_set_source_rgb(cr.p, 1, 1, 1);
    cairo_paint(cr.p);

    {
        static std::once_flag pinned;
        std::call_once(pinned, [] { PinLibraryOf(reinterpret_cast<const void*>(&pango_cairo_create_layout)); });
        // Set after the white fill; from here on all coordinates are in points.
        cairo_scale(cr.p, scale, scale);
        GObjectOwner layout{pango_cairo_create_layout(cr.p)};
        FontOwner font{pango_font_description_from_string("DejaVu Sans Mono")};
        // An absolute size is not converted by the font map's resolution, so the text grows only
        // with the scale set above and stays in step with the cells.
        pango_font_description_set_absolute_size(font.p, PageLayout::kPointSize * PANGO_SCALE);
        pango_layout_set_font_description(static_cast<PangoLayout*>(layout.p), font.p);
        std::vector<Line> lines = PageLines(record.page);
        uint32_t selLow = std::min(m_anchor, m_selectionEnd), selHigh = std::max(m_anchor, m_selectionEnd);
        for (size_t row = 0; row < lines.size(); ++row) {
            const Line& line = lines[row];
            double top = kMarginPoints + row * kLineHeightPoints;
            // Annotations behind the text, in their style's background colour.
            for (const EngineAnnotation& a : m_annotations) {
                auto style = m_styles.find(a.style);
                if (a.kind != 0 || style == m_styles.end())
                    continue;
                // Cuts the annotation down to this line, so one that spans several lines is drawn
                // piece by piece.
                uint32_t from = std::max(a.start, line.start), to = std::min(a.end, line.start + line.length);
                if (from >= to)
                    continue;
                double left = kMarginPoints + (from - line.start) * kCharWidthPoints;
                double w = (to - from) * kCharWidthPoints;
                SetColor(cr.p, style->second.backColor);
                if (style->second.flags == 3) {
                    cairo_rectangle(cr.p, left, top, w, kLineHeightPoints);
                    cairo_fill(cr.p);
                } else {
                    cairo_set_line_width(cr.p, 1.0);
                    // A stroke lies half on each side of its path. The half-point inset keeps the
                    // frame of width 1 inside the cells it surrounds.
                    cairo_rectangle(cr.p, left + 0.5, top + 0.5, w - 1, kLineHeightPoints - 1);
                    cairo_stroke(cr.p);
                }
            }
            // Text, one character a cell, so the grid the hit test reads is the one drawn.
            for (uint32_t i = 0; i < line.length; ++i) {
                uint32_t offset = line.start + i;
                uint32_t color = 0;
                // Walked to the end without a break, so the last filled style covering the
                // character decides. A link gives its blue only while the colour is still 0.
                for (const EngineAnnotation& a : m_annotations) {
                    auto style = m_styles.find(a.style);
                    if (a.kind == 0 && style != m_styles.end() && style->second.flags == 3 && a.start <= offset &&
                        offset < a.end)
                        color = style->second.textColor;
                    else if (a.kind == VW_ITEM_LINK && a.start <= offset && offset < a.end && color == 0)
                        color = 0xCC0000;  // links in blue
                }
                std::string glyph = Utf8(m_text, offset, 1);
                if (glyph == " ")
                    continue;
                pango_layout_set_text(static_cast<PangoLayout*>(layout.p), glyph.c_str(), int(glyph.size()));
                SetColor(cr.p, color);
                // Placed by cell and not by the width of the glyph before it, so a character from
                // a wider fallback font does not shift the rest of the line.
                cairo_move_to(cr.p, kMarginPoints + i * kCharWidthPoints, top);
                pango_cairo_show_layout(cr.p, static_cast<PangoLayout*>(layout.p));
            }
            // The selection, inverted.
            uint32_t from = std::max(selLow, line.start), to = std::min(selHigh, line.start + line.length);
            if (from < to) {
                cairo_save(cr.p);
                // The difference from white inverts what is already drawn. Without the restore
                // below, the text of the next rows would be drawn with this operator as well.
                cairo_set_operator(cr.p, CAIRO_OPERATOR_DIFFERENCE);
                cairo_set_source_rgb(cr.p, 1, 1, 1);
                cairo_rectangle(cr.p, kMarginPoints + (from - line.start) * kCharWidthPoints, top,
                                (to - from) * kCharWidthPoints, kLineHeightPoints);
                cairo_fill(cr.p);
                cairo_restore(cr.p);
            }
        }
    }
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface.p);
    const unsigned char* data = cairo_image_surface_get_data(surface.p);
    int stride = cairo_image_surface_get_stride(surface.p);
    for (int y = 0; y < height; ++y) {
        // Each pixel is a native 32-bit number with blue in its lowest byte, so shifting gives the
        // right colours whatever the machine's byte order.
        const auto* in = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        unsigned char* out = target->bits + size_t(height - 1 - y) * target->stride;  // bottom-up
        for (int x = 0; x < width; ++x) {
            out[3 * x] = uint8_t(in[x]);
            out[3 * x + 1] = uint8_t(in[x] >> 8);
            out[3 * x + 2] = uint8_t(in[x] >> 16);
        }
    }
    return VT_OK;
}

}  // namespace docfilter
