/*
 * Resolves logical fonts to installed families and measures their text through pango. Building a
 * Font asks fontconfig for the family, then measures once at a large size to learn how cell height
 * relates to em size. EmSizeFor turns a logical height into an em size, which MetricsAt and
 * TextWidth then take. Measuring shares one pango context and is serialised by that context's
 * mutex, while each Font guards its own metrics cache with a second mutex.
 */
#include "platform/gdi/GdiFont.h"

#include "platform/win/Windows1252.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <set>

namespace gdi {

namespace {

// The one measuring context: its own font map, unhinted metrics, guarded by its mutex.
struct Measurer {
    // Held around each use of the map, context and layout below, since measuring changes the
    // shared layout's font and text.
    std::mutex mutex;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;

    Measurer()
    {
        map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // With metric hinting on, advances would be rounded to whole pixels, and widths would no
        // longer scale evenly with the size.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        // At 72 dots per inch one point equals one device unit.
        pango_cairo_context_set_resolution(context, 72.0);
        layout = pango_layout_new(context);
    }
};

Measurer& TheMeasurer()
{
    // Never deleted, so fonts that outlive other static objects can still measure during shutdown.
    // The static's initialisation is thread-safe.
    static Measurer* measurer = new Measurer;  // lives as long as the process
    return *measurer;
}

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

// fontconfig's match for a face: its family and whether it is an outline face.
void ResolveFace(const std::string& face, bool bold, bool italic, std::string& family, bool& scalable)
{
    // An empty face adds no family, which leaves the choice to fontconfig's configuration and
    // defaults.
    std::unique_ptr<FcPattern, FcPatternDeleter> pattern(FcPatternCreate());
    if (!face.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before the match; they apply the configured aliases and fill in
    // the properties the pattern lacks.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, FcPatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
    // These answers stand when there is no match or the match lacks a property: the face as
    // requested, taken as an outline.
    family = face;
    scalable = true;
    if (!match)
        return;
    FcChar8* name = nullptr;
    // The string belongs to the match pattern, so it is copied before the pattern is destroyed.
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = reinterpret_cast<const char*>(name);
    FcBool outline = FcTrue;
    if (FcPatternGetBool(match.get(), FC_SCALABLE, 0, &outline) == FcResultMatch)
        scalable = outline != FcFalse;
}

// The caller must hold the measuring lock and have set the layout's font. The logical extents are
// used because they count the advance of spaces, which have no ink. They come in units of 1/1024:
// 6656 gives 6.5.
double LayoutWidth(PangoLayout* layout, const std::string& utf8)
{
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

} // namespace

// The pointer is untyped so that the header needs no pango include; the cast restores the type for
// the matching free call.
void PangoDescriptionDeleter::operator()(void* description) const
{
    pango_font_description_free(static_cast<PangoFontDescription*>(description));
}

// Takes no lock, so it can be called while the measuring lock is held. The size is absolute, in
// device units rather than points, and the floor of 0.01 keeps it above zero.
PangoDescription MakePangoDescription(const Font& font, double emSize)
{
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.ResolvedFamily().c_str());
    pango_font_description_set_weight(d, font.IsBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, font.IsItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, std::max(emSize, 0.01) * PANGO_SCALE);
    return PangoDescription(d);
}

// The mutex is not recursive: a callback that calls TextWidth, or MetricsAt for a size not yet
// cached, would deadlock. A fresh layout keeps the callback's settings off the shared one, and
// being declared after the lock it is released before the mutex is unlocked.
void WithMeasuringLayout(const std::function<void(PangoLayout*)>& use)
{
    Measurer& m = TheMeasurer();
    std::lock_guard<std::mutex> lock(m.mutex);
    std::unique_ptr<PangoLayout, void (*)(gpointer)> layout(pango_layout_new(m.context), g_object_unref);
    use(layout.get());
}

std::string DrawableUtf8(const std::string& text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (unsigned char c : text) {
        char32_t cp = Windows1252ToCodePoint(c);
        // The test is on the code point, not the byte: byte 0x80 is the euro sign, U+20AC, and is
        // kept. Tabs and line breaks become spaces, so a text stays on one line.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            cp = U' ';
        if (cp < 0x80) {
            utf8 += static_cast<char>(cp);
        } else {
            std::string one(1, static_cast<char>(c));
            utf8 += Windows1252ToUtf8(one);
        }
    }
    return utf8;
}

Font::Font(const LOGFONTA& lf) : m_lf(lf)
{
    // The caller's name may fill the whole array, so the last byte is forced to end the string
    // before it is read as one.
    m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Must run before the description is made below, which uses the resolved family.
    ResolveFace(m_lf.lfFaceName, IsBold(), IsItalic(), m_resolvedFamily, m_scalable);
    Measurer& m = TheMeasurer();
    std::lock_guard<std::mutex> lock(m.mutex);
    PangoDescription d = MakePangoDescription(*this, 1000.0);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(m.context, static_cast<PangoFontDescription*>(d.get()), nullptr);
    // Measuring at 1000 units keeps rounding small. An ascent and descent of 1250 together give a
    // factor of 0.8; if they come to nothing the factor stays 1.
    double cell = static_cast<double>(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                  PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    if (cell > 0)
        m_cellToEm = 1000.0 / cell;
}

// A height of 0 counts as -12. With scale 2, -12 gives 24 directly; with scale 1 and a factor of
// 0.8, a cell height of 20 gives 16.
double Font::EmSizeFor(double scale) const
{
    double h = m_lf.lfHeight == 0 ? -12.0 : static_cast<double>(m_lf.lfHeight);
    double device = std::fabs(h * scale);
    return h < 0 ? device : device * m_cellToEm;
}

// Looks in the cache, lays the characters out with the cache unlocked, then locks it again to
// store the result. The two mutexes are never held together here, so no lock order can deadlock.
// Entries are never removed and live behind their own pointers, so the reference lasts as long as
// the Font. Size 12.5 has key 800, and sizes that round to the same key get the metrics of the
// first one stored.
const FontMetrics& Font::MetricsAt(double emSize) const
{
    long key = std::lround(emSize * 64.0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_metrics.find(key);
        if (it != m_metrics.end())
            return *it->second;
    }
    auto fm = std::make_unique<FontMetrics>();
    fm->emSize = emSize;
    {
        Measurer& m = TheMeasurer();
        std::lock_guard<std::mutex> lock(m.mutex);
        PangoDescription d = MakePangoDescription(*this, emSize);
        auto* desc = static_cast<PangoFontDescription*>(d.get());
        PangoFontMetrics* metrics = pango_context_get_metrics(m.context, desc, nullptr);
        double ascent = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        double descent = static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        double height = static_cast<double>(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
        double average = static_cast<double>(pango_font_metrics_get_approximate_char_width(metrics)) / PANGO_SCALE;
        pango_font_metrics_unref(metrics);
        TEXTMETRICA& tm = fm->tm;
        tm.tmAscent = static_cast<LONG>(std::lround(ascent));
        tm.tmDescent = static_cast<LONG>(std::lround(descent));
        // Summed from the rounded parts so that the three values always agree. Ascent 11 and
        // descent 3 give 14, and at em size 12 an internal leading of 2.
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(emSize)));
        tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(height - ascent - descent)));
        tm.tmAveCharWidth = static_cast<LONG>(std::lround(average));
        tm.tmWeight = m_lf.lfWeight == 0 ? FW_NORMAL : m_lf.lfWeight;
        tm.tmItalic = m_lf.lfItalic;
        tm.tmUnderlined = m_lf.lfUnderline;
        tm.tmCharSet = m_lf.lfCharSet;
        tm.tmPitchAndFamily = m_lf.lfPitchAndFamily;
        // The layout is shared, so its font must be set before any width is taken.
        pango_layout_set_font_description(m.layout, desc);
        double space = LayoutWidth(m.layout, " ");
        LONG widest = 0;
        for (int c = 0; c < 256; ++c) {
            std::string one = DrawableUtf8(std::string(1, static_cast<char>(c)));
            // Control characters come back as a space, so they reuse its width instead of being
            // laid out again.
            double w = one == " " ? space : LayoutWidth(m.layout, one);
            // Each width is rounded on its own, so their sum can differ from TextWidth: three
            // advances of 5.4 add up to 15 here but 16.2 there.
            fm->widths[c] = static_cast<int>(std::lround(w));
            widest = std::max<LONG>(widest, fm->widths[c]);
        }
        tm.tmMaxCharWidth = widest;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Another thread may have stored this size in the meantime; its entry is kept, as references
    // to it may be in use, and this one is dropped.
    auto& slot = m_metrics[key];
    if (!slot)
        slot = std::move(fm);
    return *slot;
}

// Lays the text out as a whole, so kerning between characters counts, unlike in a sum of the
// single widths.
double Font::TextWidth(const std::string& text, double emSize) const
{
    Measurer& m = TheMeasurer();
    std::lock_guard<std::mutex> lock(m.mutex);
    PangoDescription d = MakePangoDescription(*this, emSize);
    pango_layout_set_font_description(m.layout, static_cast<PangoFontDescription*>(d.get()));
    return LayoutWidth(m.layout, DrawableUtf8(text));
}

HFONT CreateFontIndirect(const LOGFONTA& lf)
{
    return std::make_shared<Font>(lf);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, const char* face)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // A null face leaves the record's own default name. Longer names are cut to fit, and the Font
    // constructor ends the string.
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(lf);
}

std::vector<std::string> EnumerateFontFamilies()
{
    Measurer& m = TheMeasurer();
    std::lock_guard<std::mutex> lock(m.mutex);
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(m.map, &families, &count);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (int i = 0; i < count; ++i) {
        std::string name = pango_font_family_get_name(families[i]);
        // The set only detects repeats; the vector keeps the order of the font map.
        if (seen.insert(name).second)
            names.push_back(name);
    }
    // Only the array is the caller's to free; the families belong to the font map.
    g_free(families);
    return names;
}

} // namespace gdi
