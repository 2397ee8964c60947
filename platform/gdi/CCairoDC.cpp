#include "platform/gdi/CCairoDC.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace gdi {

namespace {

class FileSink : public IDocumentSink {
public:
    explicit FileSink(std::string path) : m_path(std::move(path)) {}
    ~FileSink() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    bool Open(const std::string&) override
    {
        m_file = std::fopen(m_path.c_str(), "wb");
        return m_file != nullptr;
    }
    bool Write(const unsigned char* data, size_t length) override
    {
        return m_file && std::fwrite(data, 1, length, m_file) == length;
    }
    bool Close(bool aborted) override
    {
        bool ok = m_file && std::fclose(m_file) == 0;
        m_file = nullptr;
        if (aborted) {
            std::error_code ec;
            std::filesystem::remove(m_path, ec);
            return false;
        }
        return ok;
    }

private:
    std::string m_path;
    FILE* m_file = nullptr;
};

void SetColour(cairo_t* cr, COLORREF c, double alpha)
{
    cairo_set_source_rgba(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, alpha);
}

} // namespace

struct CairoWriter {
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length)
    {
        return static_cast<cairo_status_t>(CCairoDC::WriteToSink(closure, data, length));
    }
};

std::unique_ptr<IDocumentSink> MakeFileSink(const std::string& path)
{
    return std::make_unique<FileSink>(path);
}

CCairoDC::CCairoDC(Kind kind, const DeviceMetrics& metrics) : DeviceContext(metrics), m_kind(kind) {}

std::unique_ptr<CCairoDC> CCairoDC::CreateDocument(Kind kind, const DeviceMetrics& metrics,
                                                   std::unique_ptr<IDocumentSink> sink)
{
    std::unique_ptr<CCairoDC> dc(new CCairoDC(kind == Kind::PostScript ? Kind::PostScript : Kind::Pdf, metrics));
    dc->m_sink = std::move(sink);
    return dc;
}

std::unique_ptr<CCairoDC> CCairoDC::CreateInformation(const DeviceMetrics& metrics)
{
    return std::unique_ptr<CCairoDC>(new CCairoDC(Kind::Information, metrics));
}

std::unique_ptr<CCairoDC> CCairoDC::CreateImage(const DeviceMetrics& metrics, int width, int height)
{
    std::unique_ptr<CCairoDC> dc(new CCairoDC(Kind::Image, metrics));
    dc->m_imageWidth = std::max(width, 1);
    dc->m_imageHeight = std::max(height, 1);
    dc->m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dc->m_imageWidth, dc->m_imageHeight);
    dc->m_cr = cairo_create(dc->m_surface);
    dc->m_layout = pango_cairo_create_layout(dc->m_cr);
    dc->ClearImage(RGB(255, 255, 255));
    return dc;
}

CCairoDC::~CCairoDC()
{
    if (m_inDoc)
        AbortDoc();
    if (m_layout)
        g_object_unref(m_layout);
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

int CCairoDC::WriteToSink(void* closure, const unsigned char* data, unsigned int length)
{
    auto* self = static_cast<CCairoDC*>(closure);
    if (self->m_writeFailed || !self->m_sink->Write(data, length)) {
        self->m_writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

int CCairoDC::StartDoc(const std::string& documentName)
{
    if ((m_kind != Kind::Pdf && m_kind != Kind::PostScript) || m_inDoc || !m_sink)
        return -1;
    if (!m_sink->Open(documentName))
        return -1;
    double w = m_metrics.physicalWidth * 72.0 / m_metrics.logPixelsX;
    double h = m_metrics.physicalHeight * 72.0 / m_metrics.logPixelsY;
    m_writeFailed = false;
    m_surface = m_kind == Kind::Pdf ? cairo_pdf_surface_create_for_stream(&CairoWriter::Write, this, w, h)
                                    : cairo_ps_surface_create_for_stream(&CairoWriter::Write, this, w, h);
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        m_sink->Close(true);
        return -1;
    }
    if (m_kind == Kind::Pdf && !documentName.empty())
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, documentName.c_str());
    m_cr = cairo_create(m_surface);
    m_layout = pango_cairo_create_layout(m_cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(m_layout), options);
    cairo_font_options_destroy(options);
    m_inDoc = true;
    m_pagesEnded = 0;
    return 1;
}

int CCairoDC::StartPage()
{
    if (!m_inDoc || m_inPage)
        return m_kind == Kind::Image ? 1 : -1;
    double w = m_metrics.physicalWidth * 72.0 / m_metrics.logPixelsX;
    double h = m_metrics.physicalHeight * 72.0 / m_metrics.logPixelsY;
    if (m_kind == Kind::Pdf)
        cairo_pdf_surface_set_size(m_surface, w, h);
    else
        cairo_ps_surface_set_size(m_surface, w, h);
    m_inPage = true;
    return 1;
}

int CCairoDC::EndPage()
{
    if (!m_inPage)
        return m_kind == Kind::Image ? 1 : -1;
    // An empty page is a page too: the surface emits it.
    cairo_show_page(m_cr);
    m_inPage = false;
    ++m_pagesEnded;
    return m_writeFailed || cairo_status(m_cr) != CAIRO_STATUS_SUCCESS ? -1 : 1;
}

int CCairoDC::EndDoc()
{
    if (!m_inDoc)
        return -1;
    if (m_inPage)
        EndPage();
    g_object_unref(m_layout);
    m_layout = nullptr;
    cairo_destroy(m_cr);
    m_cr = nullptr;
    cairo_surface_finish(m_surface);
    bool ok = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS && !m_writeFailed;
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_inDoc = false;
    ok = m_sink->Close(!ok) && ok;
    return ok ? 1 : -1;
}

int CCairoDC::AbortDoc()
{
    if (!m_inDoc)
        return -1;
    m_inPage = false;
    g_object_unref(m_layout);
    m_layout = nullptr;
    cairo_destroy(m_cr);
    m_cr = nullptr;
    m_writeFailed = true;  // nothing more reaches the sink
    cairo_surface_finish(m_surface);
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_inDoc = false;
    m_sink->Close(true);
    return 1;
}

void CCairoDC::SetDeviceOrigin(double x, double y)
{
    m_originX = x;
    m_originY = y;
}

const unsigned char* CCairoDC::ImageData()
{
    if (m_kind != Kind::Image)
        return nullptr;
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

int CCairoDC::ImageStride() const
{
    return m_kind == Kind::Image ? cairo_image_surface_get_stride(m_surface) : 0;
}

void CCairoDC::ClearImage(COLORREF colour)
{
    if (m_kind != Kind::Image)
        return;
    cairo_save(m_cr);
    SetColour(m_cr, colour, 1.0);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void CCairoDC::BeginPageTransform()
{
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    if (m_kind == Kind::Image) {
        cairo_translate(m_cr, m_originX, m_originY);
    } else {
        cairo_scale(m_cr, 72.0 / m_metrics.logPixelsX, 72.0 / m_metrics.logPixelsY);
        cairo_translate(m_cr, m_metrics.physicalOffsetX, m_metrics.physicalOffsetY);
    }
    if (const auto& clip = ClipRect()) {
        cairo_rectangle(m_cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(m_cr);
    }
    for (const RectD& ex : ExcludedRects()) {
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(m_cr, -1e6, -1e6, 2e6, 2e6);
        cairo_rectangle(m_cr, ex.left, ex.top, ex.right - ex.left, ex.bottom - ex.top);
        cairo_clip(m_cr);
    }
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
}

void CCairoDC::DoClipChanged() {}

void CCairoDC::DoFillRect(const RectD& r, COLORREF colour, double alpha)
{
    if (!Drawing())
        return;
    BeginPageTransform();
    SetColour(m_cr, colour, alpha);
    cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void CCairoDC::DoLine(double x1, double y1, double x2, double y2, COLORREF colour, double width)
{
    if (!Drawing())
        return;
    BeginPageTransform();
    SetColour(m_cr, colour, 1.0);
    cairo_set_line_width(m_cr, width);
    double half = m_kind == Kind::Image ? 0.5 : 0.0;
    cairo_move_to(m_cr, x1 + half, y1 + half);
    cairo_line_to(m_cr, x2 + half, y2 + half);
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
}

void CCairoDC::DoText(double x, double baseline, const std::string& text, const Font& font, double emSize,
                      COLORREF colour, double alpha, const std::vector<double>& advances)
{
    if (!Drawing() || text.empty())
        return;
    BeginPageTransform();
    PangoDescription d = MakePangoDescription(font, emSize);
    pango_layout_set_font_description(m_layout, static_cast<PangoFontDescription*>(d.get()));
    std::string utf8 = DrawableUtf8(text);
    pango_layout_set_text(m_layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_cairo_update_layout(m_cr, m_layout);
    // The byte of every character start: each Windows-1252 byte is one character.
    std::vector<int> charOfByte(utf8.size() + 1, 0);
    for (size_t b = 0, c = 0; b < utf8.size(); ++b) {
        if ((static_cast<unsigned char>(utf8[b]) & 0xC0) != 0x80 && b > 0)
            ++c;
        charOfByte[b] = static_cast<int>(c);
    }
    PangoLayoutLine* line = pango_layout_get_line(m_layout, 0);
    if (line) {
        // Place every character at the advance given: the glyphs of a cluster share its advance.
        for (GSList* run = line->runs; run; run = run->next) {
            auto* item = static_cast<PangoGlyphItem*>(run->data);
            PangoGlyphString* glyphs = item->glyphs;
            for (int g = 0; g < glyphs->num_glyphs; ++g) {
                int byte = item->item->offset + glyphs->log_clusters[g];
                bool first = g == 0 || glyphs->log_clusters[g - 1] != glyphs->log_clusters[g];
                int c = charOfByte[std::min<size_t>(byte, utf8.size())];
                double advance = 0;
                if (first) {
                    // The cluster's characters up to the next cluster.
                    int next = g + 1 < glyphs->num_glyphs ? item->item->offset + glyphs->log_clusters[g + 1]
                                                          : item->item->offset + item->item->length;
                    int cEnd = next >= static_cast<int>(utf8.size()) ? static_cast<int>(text.size())
                                                                     : charOfByte[next];
                    if (cEnd <= c)
                        cEnd = c + 1;
                    for (int k = c; k < cEnd && k < static_cast<int>(advances.size()); ++k)
                        advance += advances[k];
                }
                glyphs->glyphs[g].geometry.width = static_cast<int>(std::lround(advance * PANGO_SCALE));
            }
        }
        SetColour(m_cr, colour, alpha);
        cairo_move_to(m_cr, x, baseline);
        pango_cairo_show_layout_line(m_cr, line);
    }
    cairo_restore(m_cr);
}

void CCairoDC::DoImage(const std::vector<uint32_t>& pixels, int width, int height, const RectD& dest, DWORD rop)
{
    if (!Drawing() || dest.right <= dest.left || dest.bottom <= dest.top)
        return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            uint32_t a = p >> 24;
            // premultiplied, as cairo keeps it
            uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    cairo_surface_mark_dirty(image);
    BeginPageTransform();
    cairo_translate(m_cr, dest.left, dest.top);
    cairo_scale(m_cr, (dest.right - dest.left) / width, (dest.bottom - dest.top) / height);
    cairo_set_source_surface(m_cr, image, 0, 0);
    cairo_set_operator(m_cr, rop == SRCAND ? CAIRO_OPERATOR_MULTIPLY
                             : rop == SRCPAINT ? CAIRO_OPERATOR_LIGHTEN
                                               : CAIRO_OPERATOR_OVER);
    cairo_rectangle(m_cr, 0, 0, width, height);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
    cairo_surface_destroy(image);
}

} // namespace gdi
