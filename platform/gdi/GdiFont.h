#pragma once
// Fonts of the drawing contexts: a font is made from a LOGFONT-like record and resolved through
// pango and fontconfig. Its metrics at a given size in device units (the ascent, descent and
// leading, and the widths of the 256 Windows-1252 characters) are laid out without hinting, so
// a printer, a PDF and a preview measure alike; the drawing contexts use the same layouts.
#include "platform/gdi/GdiTypes.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace gdi {

// The metrics of a font at one pixel height: what GetTextMetrics and GetCharWidth answer.
struct FontMetrics {
    TEXTMETRICA tm;
    std::array<int, 256> widths{};  // advance of every Windows-1252 character, device units
    double emSize = 0;              // the size the font was laid out at, device units
};

class Font {
public:
    explicit Font(const LOGFONTA& lf);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const LOGFONTA& GetLogFont() const { return m_lf; }
    // The family the face resolved to (fontconfig's best match).
    const std::string& ResolvedFamily() const { return m_resolvedFamily; }
    // Whether the resolved face is an outline face, which ABC widths need.
    bool IsScalable() const { return m_scalable; }
    bool IsBold() const { return m_lf.lfWeight >= 600; }
    bool IsItalic() const { return m_lf.lfItalic != 0; }

    // The em size in device units for a logical height scaled to the device by `scale`
    // (negative heights name the character height, positive ones the cell height).
    double EmSizeFor(double scale) const;
    // Metrics at the em size (cached per size).
    const FontMetrics& MetricsAt(double emSize) const;
    // The advance of a Windows-1252 text at the em size, device units, unrounded.
    double TextWidth(const std::string& text, double emSize) const;

private:
    LOGFONTA m_lf;
    std::string m_resolvedFamily;
    bool m_scalable = true;
    double m_cellToEm = 1.0;  // em / (ascent + descent)
    mutable std::mutex m_mutex;
    mutable std::map<long, std::unique_ptr<FontMetrics>> m_metrics;  // by em size × 64
};

using HFONT = std::shared_ptr<Font>;

// CreateFontIndirect: never fails; a face that is not installed gets fontconfig's choice.
HFONT CreateFontIndirect(const LOGFONTA& lf);
// CreateFont with the arguments in GDI's order.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, const char* face);

// The font families installed, each once, in the font map's order.
std::vector<std::string> EnumerateFontFamilies();

// The pango description of a font at an em size in device units (for the drawing contexts).
struct PangoDescriptionDeleter {
    void operator()(void* description) const;
};
using PangoDescription = std::unique_ptr<void, PangoDescriptionDeleter>;
PangoDescription MakePangoDescription(const Font& font, double emSize);

// Lays text out as the fonts here are measured (unhinted, sizes in device units): `use` gets a
// new layout of the one measuring context, under its lock, so it must make no Font itself.
void WithMeasuringLayout(const std::function<void(PangoLayout*)>& use);

// The Windows-1252 text as UTF-8 with every control character as a space, so that one byte is
// one character of the laid-out text.
std::string DrawableUtf8(const std::string& text);

} // namespace gdi
