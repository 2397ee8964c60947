/*
 * Measures a font once on a reference context and keeps the metrics and widths, so that later
 * layout needs no context. Construction either completes with the font still selected in that
 * context or throws, and copies share the handles without owning them.
 */
#include "qvadmin/printing/CFontSpec.h"

#include "platform/devkitcx/CCXException.h"

CFontSpec::CFontSpec(gdi::HDC reference, gdi::HFONT font, gdi::HFONT second, bool ownsFonts)
    : m_font(std::move(font)), m_second(std::move(second)), m_ownsFonts(ownsFonts)
{
    gdi::HFONT previous = reference->SelectFont(m_font);
    reference->GetTextMetrics(m_tm);
    reference->GetCharWidth(0, 255, m_widths.data());
    if (!reference->GetCharABCWidthsFloat(0, 255)) {
        std::string face = m_font ? m_font->GetLogFont().lfFaceName : "";
        // The previous font goes back before the throw, since no destructor runs for an object
        // whose constructor failed.
        reference->SelectFont(previous);
        std::string message = "The selected printer does not support the following font:  " + face + ".";
        ThrowCXExceptionFn(1, message.c_str(), __FILE__, __LINE__, "%s", "");
    }
}

// A copy takes the handles, the metrics and the widths, never the ownership.
CFontSpec::CFontSpec(const CFontSpec& other)
    : m_font(other.m_font), m_second(other.m_second), m_tm(other.m_tm), m_widths(other.m_widths), m_ownsFonts(false)
{
}

CFontSpec& CFontSpec::operator=(const CFontSpec& other)
{
    if (this != &other) {
        m_font = other.m_font;
        m_second = other.m_second;
        m_tm = other.m_tm;
        m_widths = other.m_widths;
        // The target may have owned its former fonts; those handles are replaced above, so the
        // flag must not carry over to the shared ones.
        m_ownsFonts = false;
    }
    return *this;
}

CFontSpec::~CFontSpec()
{
    if (m_ownsFonts) {
        m_second.reset();
        m_font.reset();
    }
}
