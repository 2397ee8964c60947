#pragma once
// A font measured on the reference context (the printer): the font, its match for the drawing
// context, the text metrics and the widths of characters 0 to 255. Fonts are shared handles, so
// a copy never owns: the ownership flag only says whether this spec lets its fonts go when it
// ends, and a copy that outlives the original still holds fonts that live.
#include "platform/gdi/CDeviceContext.h"

#include <array>
#include <memory>

class CFontSpec {
public:
    CFontSpec() = default;
    // Selects the font into the context and measures it; a face without ABC widths (a bitmap
    // face) raises CCXException "The selected printer does not support the following font:  %s."
    // with the previous font selected again.
    CFontSpec(gdi::HDC reference, gdi::HFONT font, gdi::HFONT second, bool ownsFonts);
    CFontSpec(const CFontSpec& other);
    CFontSpec& operator=(const CFontSpec& other);
    virtual ~CFontSpec();

    const gdi::HFONT& GetFont() const { return m_font; }
    const gdi::HFONT& GetSecondFont() const { return m_second; }
    // The font for the drawing context: the second font when there is one.
    const gdi::HFONT& GetDrawingFont() const { return m_second ? m_second : m_font; }
    const gdi::TEXTMETRICA& GetTextMetrics() const { return m_tm; }
    const std::array<int, 256>& GetWidths() const { return m_widths; }
    const int* Widths() const { return m_widths.data(); }
    bool OwnsFonts() const { return m_ownsFonts; }

private:
    gdi::HFONT m_font;
    gdi::HFONT m_second;
    gdi::TEXTMETRICA m_tm{};
    std::array<int, 256> m_widths{};
    bool m_ownsFonts = false;
};

using CFontSpecPtr = std::shared_ptr<CFontSpec>;
