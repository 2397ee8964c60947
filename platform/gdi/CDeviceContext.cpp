/*
 * Turns logical drawing calls into device coordinates and hands them to the backend's Do...
 * methods. One state record holds font, colours, modes, mapping, clip and position; SaveDC and
 * RestoreDC copy it whole to and from a stack. Points go through LPtoDP and are rounded, while
 * rectangles go through ToDevice and keep their fractions. Fonts are measured at their device
 * size, so text is laid out with device advances, and the query methods divide by the scale to
 * answer in logical units. TextOut, ExtTextOut and DrawText all end in TextAt, which applies
 * alignment and background.
 */
#include "platform/gdi/CDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace gdi {

// The border comes off both sides: 8.5 × 11 inches at 600 dpi with 0.25 inch gives paper of 5100 ×
// 6600, offsets of 150 and a printable area of 4800 × 6300.
DeviceMetrics DeviceMetrics::ForPaper(double widthInches, double heightInches, int dpi, double borderInches)
{
    DeviceMetrics m;
    m.logPixelsX = m.logPixelsY = dpi;
    m.physicalWidth = static_cast<int>(std::lround(widthInches * dpi));
    m.physicalHeight = static_cast<int>(std::lround(heightInches * dpi));
    m.physicalOffsetX = m.physicalOffsetY = static_cast<int>(std::lround(borderInches * dpi));
    m.horzRes = m.physicalWidth - 2 * m.physicalOffsetX;
    m.vertRes = m.physicalHeight - 2 * m.physicalOffsetY;
    return m;
}

namespace {

// Built on the first call and shared by all contexts from then on.
const HFONT& DefaultFont()
{
    static const HFONT font = [] {
        LOGFONTA lf;
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        return CreateFontIndirect(lf);
    }();
    return font;
}

} // namespace

DeviceContext::DeviceContext(const DeviceMetrics& metrics) : m_metrics(metrics)
{
    m_state.font = DefaultFont();
}

DeviceContext::~DeviceContext() = default;

int DeviceContext::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX: return m_metrics.logPixelsX;
    case LOGPIXELSY: return m_metrics.logPixelsY;
    case HORZRES: return m_metrics.horzRes;
    case VERTRES: return m_metrics.vertRes;
    case PHYSICALWIDTH: return m_metrics.physicalWidth;
    case PHYSICALHEIGHT: return m_metrics.physicalHeight;
    case PHYSICALOFFSETX: return m_metrics.physicalOffsetX;
    case PHYSICALOFFSETY: return m_metrics.physicalOffsetY;
    default: return 0;
    }
}

// A null font selects the default instead, because the text methods dereference the selected font
// without a check.
HFONT DeviceContext::SelectFont(HFONT font)
{
    HFONT old = m_state.font;
    m_state.font = font ? std::move(font) : DefaultFont();
    return old;
}

COLORREF DeviceContext::SetTextColor(COLORREF colour)
{
    // Only the low 24 bits are kept, so flag bits in the top byte never reach a backend:
    // 0x02123456 is stored as 0x00123456.
    return std::exchange(m_state.textColour, colour & 0x00FFFFFF);
}

COLORREF DeviceContext::SetBkColor(COLORREF colour)
{
    return std::exchange(m_state.bkColour, colour & 0x00FFFFFF);
}

int DeviceContext::SetBkMode(int mode)
{
    return std::exchange(m_state.bkMode, mode);
}

UINT DeviceContext::SetTextAlign(UINT align)
{
    return std::exchange(m_state.textAlign, align);
}

COLORREF DeviceContext::SetPenColor(COLORREF colour)
{
    return std::exchange(m_state.penColour, colour & 0x00FFFFFF);
}

// The answer is the new stack depth, counted from 1, which RestoreDC accepts as an absolute level.
int DeviceContext::SaveDC()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

// A negative number counts back from the top: with three states saved, -1 becomes 3 + 1 - 1 = 3,
// the newest. Restoring a level also drops every state saved after it, so level 1 empties the
// stack. Zero or a level out of range changes nothing.
bool DeviceContext::RestoreDC(int saved)
{
    if (saved < 0)
        saved = static_cast<int>(m_saved.size()) + 1 + saved;
    if (saved < 1 || saved > static_cast<int>(m_saved.size()))
        return false;
    m_state = m_saved[saved - 1];
    m_saved.resize(saved - 1);
    // Comes after the state is replaced, since a backend reads the clip through ClipRect and
    // ExcludedRects.
    DoClipChanged();
    return true;
}

int DeviceContext::SetMapMode(int mode)
{
    int old = m_state.mapMode;
    m_state.mapMode = mode;
    // MM_TEXT goes back to one unit per pixel, but the window and viewport origins stay in force.
    // Other modes start from the extents already stored.
    if (mode == MM_TEXT) {
        m_state.windowExt = SIZE{1, 1};
        m_state.viewportExt = SIZE{1, 1};
    }
    return old;
}

bool DeviceContext::SetWindowExtEx(int cx, int cy, SIZE* old)
{
    if (old)
        *old = m_state.windowExt;
    // Zero extents are not stored, here or in SetViewportExtEx, so the divisions in ScaleX and
    // ScaleY have a non-zero divisor. The old extent is handed out even when the new one is
    // refused.
    if (m_state.mapMode == MM_TEXT || cx == 0 || cy == 0)
        return m_state.mapMode != MM_TEXT;
    m_state.windowExt = SIZE{cx, cy};
    return true;
}

bool DeviceContext::SetViewportExtEx(int cx, int cy, SIZE* old)
{
    if (old)
        *old = m_state.viewportExt;
    if (m_state.mapMode == MM_TEXT || cx == 0 || cy == 0)
        return m_state.mapMode != MM_TEXT;
    m_state.viewportExt = SIZE{cx, cy};
    return true;
}

bool DeviceContext::SetWindowOrgEx(int x, int y, POINT* old)
{
    if (old)
        *old = m_state.windowOrg;
    m_state.windowOrg = POINT{x, y};
    return true;
}

bool DeviceContext::SetViewportOrgEx(int x, int y, POINT* old)
{
    if (old)
        *old = m_state.viewportOrg;
    m_state.viewportOrg = POINT{x, y};
    return true;
}

double DeviceContext::ScaleX() const
{
    if (m_state.mapMode == MM_TEXT)
        return 1.0;
    double sx = static_cast<double>(m_state.viewportExt.cx) / m_state.windowExt.cx;
    // Both axes take the smaller magnitude, and each keeps its own sign. A 1000 × 1000 window on a
    // 600 × -300 viewport gives 0.6 and -0.3, so ScaleX answers 0.3 and ScaleY -0.3. The stored
    // viewport extent is not adjusted to match.
    if (m_state.mapMode == MM_ISOTROPIC) {
        double sy = static_cast<double>(m_state.viewportExt.cy) / m_state.windowExt.cy;
        double s = std::min(std::fabs(sx), std::fabs(sy));
        return sx < 0 ? -s : s;
    }
    return sx;
}

double DeviceContext::ScaleY() const
{
    if (m_state.mapMode == MM_TEXT)
        return 1.0;
    double sy = static_cast<double>(m_state.viewportExt.cy) / m_state.windowExt.cy;
    if (m_state.mapMode == MM_ISOTROPIC) {
        double sx = static_cast<double>(m_state.viewportExt.cx) / m_state.windowExt.cx;
        double s = std::min(std::fabs(sx), std::fabs(sy));
        return sy < 0 ? -s : s;
    }
    return sy;
}

POINT DeviceContext::LPtoDP(POINT pt) const
{
    double x = (pt.x - m_state.windowOrg.x) * ScaleX() + m_state.viewportOrg.x;
    double y = (pt.y - m_state.windowOrg.y) * ScaleY() + m_state.viewportOrg.y;
    return POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
}

RectD DeviceContext::ToDevice(const RECT& r) const
{
    double sx = ScaleX(), sy = ScaleY();
    RectD d;
    d.left = (r.left - m_state.windowOrg.x) * sx + m_state.viewportOrg.x;
    d.right = (r.right - m_state.windowOrg.x) * sx + m_state.viewportOrg.x;
    d.top = (r.top - m_state.windowOrg.y) * sy + m_state.viewportOrg.y;
    d.bottom = (r.bottom - m_state.windowOrg.y) * sy + m_state.viewportOrg.y;
    // A negative scale or a reversed rectangle turns the edges round; they are put in order
    // because clipping and FillRect compare them as left to right and top to bottom.
    if (d.left > d.right)
        std::swap(d.left, d.right);
    if (d.top > d.bottom)
        std::swap(d.top, d.bottom);
    return d;
}

// The clip is kept in device units, so later mapping changes do not move it.
void DeviceContext::IntersectClipRect(const RECT& r)
{
    RectD d = ToDevice(r);
    if (m_state.clip) {
        RectD& c = *m_state.clip;
        c.left = std::max(c.left, d.left);
        c.top = std::max(c.top, d.top);
        // Uses the left edge just updated, so rectangles that do not meet leave an empty clip, not
        // an inverted one: 0..100 cut with 150..200 gives 150..150. An empty clip hides
        // everything, whereas an unset one means no clipping.
        c.right = std::max(c.left, std::min(c.right, d.right));
        c.bottom = std::max(c.top, std::min(c.bottom, d.bottom));
    } else {
        m_state.clip = d;
    }
    DoClipChanged();
}

void DeviceContext::ExcludeClipRect(const RECT& r)
{
    // Exclusions pile up until SelectClipRect clears them or RestoreDC brings back an earlier
    // list.
    m_state.excluded.push_back(ToDevice(r));
    DoClipChanged();
}

void DeviceContext::SelectClipRect(const RECT* r)
{
    m_state.clip.reset();
    m_state.excluded.clear();
    if (r)
        m_state.clip = ToDevice(*r);
    DoClipChanged();
}

// Font size follows the vertical scale alone, and its sign is dropped so that a flipped axis still
// gives a positive size.
double DeviceContext::EmSize() const
{
    return m_state.font->EmSizeFor(std::fabs(ScaleY()));
}

const FontMetrics& DeviceContext::FontMetricsAt(const Font& font, double emSize) const
{
    return font.MetricsAt(emSize);
}

double DeviceContext::MeasureWidth(const Font& font, double emSize, const std::string& text) const
{
    const FontMetrics& fm = FontMetricsAt(font, emSize);
    double w = 0;
    // Bytes are read as unsigned, since a signed char above 127 would give a negative index into
    // the width table.
    for (unsigned char c : text)
        w += fm.widths[c];
    return w;
}

bool DeviceContext::GetTextMetrics(TEXTMETRICA& tm) const
{
    const FontMetrics& fm = FontMetricsAt(*m_state.font, EmSize());
    tm = fm.tm;
    double s = std::fabs(ScaleY());
    if (s != 1.0 && s > 0) {
        auto back = [s](LONG v) { return static_cast<LONG>(std::lround(v / s)); };
        tm.tmHeight = back(tm.tmHeight);
        tm.tmAscent = back(tm.tmAscent);
        // Taken from the rounded values so that ascent plus descent still equals height. At scale
        // 0.3, a height of 10 and an ascent of 8 become 33 and 27, leaving 6; rounding the descent
        // of 2 by itself would give 7 and a sum of 34.
        tm.tmDescent = tm.tmHeight - tm.tmAscent;
        tm.tmInternalLeading = back(tm.tmInternalLeading);
        tm.tmExternalLeading = back(tm.tmExternalLeading);
        tm.tmAveCharWidth = back(tm.tmAveCharWidth);
        tm.tmMaxCharWidth = back(tm.tmMaxCharWidth);
    }
    return true;
}

// `widths` must have room for last - first + 1 entries. Each width is rounded separately, so their
// sum can differ from GetTextExtentPoint, which rounds only the total: at scale 0.3, two
// characters 5 device units wide give 17 + 17 here but 33 there.
bool DeviceContext::GetCharWidth(UINT first, UINT last, int* widths) const
{
    if (first > last || last > 255 || !widths)
        return false;
    const FontMetrics& fm = FontMetricsAt(*m_state.font, EmSize());
    double s = std::fabs(ScaleX());
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = s == 1.0 || s <= 0 ? fm.widths[c] : static_cast<int>(std::lround(fm.widths[c] / s));
    return true;
}

bool DeviceContext::GetCharABCWidthsFloat(UINT first, UINT last) const
{
    return first <= last && last <= 255 && m_state.font->IsScalable();
}

SIZE DeviceContext::GetTextExtentPoint(const char* text, int length) const
{
    TEXTMETRICA tm;
    GetTextMetrics(tm);
    // Null text or a negative length measures as empty: the width is 0, but the height is still
    // that of a line.
    std::string s(text ? text : "", text ? static_cast<size_t>(std::max(length, 0)) : 0);
    double w = MeasureWidth(*m_state.font, EmSize(), s);
    double sx = std::fabs(ScaleX());
    return SIZE{static_cast<LONG>(std::lround(sx > 0 ? w / sx : w)), tm.tmHeight};
}

// Takes a logical position but advances in device units. The fraction of x and y is dropped before
// mapping, and alignment is applied after it, because the total width is already in device units.
void DeviceContext::TextAt(double x, double y, const std::string& text, const std::vector<double>& advances)
{
    const Font& font = *m_state.font;
    double em = EmSize();
    const FontMetrics& fm = FontMetricsAt(font, em);
    POINT dp = LPtoDP(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
    double dx = dp.x, dy = dp.y;
    double total = 0;
    for (double a : advances)
        total += a;
    // TA_CENTER includes the TA_RIGHT bit, so the masked value is compared whole; testing single
    // bits would take centred text for right-aligned.
    UINT horizontal = m_state.textAlign & TA_CENTER;
    if (horizontal == TA_CENTER)
        dx -= total / 2;
    else if (horizontal == TA_RIGHT)
        dx -= total;
    double baseline = dy + fm.tm.tmAscent;
    // TA_BASELINE contains the TA_BOTTOM bit, so it has to be tested first and in full.
    if ((m_state.textAlign & TA_BASELINE) == TA_BASELINE)
        baseline = dy;
    else if (m_state.textAlign & TA_BOTTOM)
        baseline = dy - fm.tm.tmDescent;
    // The background spans the full advance width from ascent to descent, and must be painted
    // before the text or it would cover it.
    if (m_state.bkMode == OPAQUE)
        DoFillRect(RectD{dx, baseline - fm.tm.tmAscent, dx + total, baseline + fm.tm.tmDescent}, m_state.bkColour, 1.0);
    DoText(dx, baseline, text, font, em, m_state.textColour, 1.0, advances);
}

bool DeviceContext::TextOut(int x, int y, const char* text, int length)
{
    return ExtTextOut(x, y, 0, nullptr, text, length, nullptr);
}

bool DeviceContext::ExtTextOut(int x, int y, UINT options, const RECT* clip, const char* text, int length,
                               const int* advances)
{
    if (!text || length < 0)
        return false;
    std::string s(text, static_cast<size_t>(length));
    const FontMetrics& fm = FontMetricsAt(*m_state.font, EmSize());
    std::vector<double> device(s.size());
    double sx = std::fabs(ScaleX());
    // Caller advances are logical and need scaling, while the font's widths were measured at
    // device size already. When given, `advances` must hold one entry for each byte of text.
    for (size_t i = 0; i < s.size(); ++i)
        device[i] = advances ? advances[i] * sx : fm.widths[static_cast<unsigned char>(s[i])];
    // The clip applies to this one call: the saved state is popped right after the text is drawn.
    if (clip) {
        SaveDC();
        IntersectClipRect(*clip);
    }
    TextAt(x, y, s, device);
    if (clip)
        RestoreDC(-1);
    return true;
}

int DeviceContext::DrawText(const char* text, int length, RECT& r, UINT flags)
{
    if (!text)
        return 0;
    std::string s = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    SIZE extent = GetTextExtentPoint(s.data(), static_cast<int>(s.size()));
    // Measuring moves only the right and bottom edges and returns before anything is drawn.
    if (flags & DT_CALCRECT) {
        r.right = r.left + extent.cx;
        r.bottom = r.top + extent.cy;
        return extent.cy;
    }
    double x = r.left;
    // DT_CENTER wins over DT_RIGHT, and below DT_BOTTOM wins over DT_VCENTER, when both are set.
    // Centring can give a half, which TextAt drops: a width of 20 in 0..101 starts at 40.5 and is
    // drawn from 40.
    if (flags & DT_CENTER)
        x = (r.left + r.right - extent.cx) / 2.0;
    else if (flags & DT_RIGHT)
        x = r.right - extent.cx;
    double y = r.top;
    if (flags & DT_BOTTOM)
        y = r.bottom - extent.cy;
    else if (flags & DT_VCENTER)
        y = (r.top + r.bottom - extent.cy) / 2.0;
    // The position computed above is the text's top-left corner, so the caller's alignment would
    // shift it again. It is put back after RestoreDC, whose saved copy holds this temporary value.
    UINT align = SetTextAlign(TA_LEFT | TA_TOP);
    bool clip = !(flags & DT_NOCLIP);
    if (clip) {
        SaveDC();
        IntersectClipRect(r);
    }
    const FontMetrics& fm = FontMetricsAt(*m_state.font, EmSize());
    std::vector<double> device(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        device[i] = fm.widths[static_cast<unsigned char>(s[i])];
    TextAt(x, y, s, device);
    if (clip)
        RestoreDC(-1);
    SetTextAlign(align);
    return extent.cy;
}

void DeviceContext::FillRect(const RECT& r, COLORREF brush)
{
    RectD d = ToDevice(r);
    // Empty rectangles are skipped; reversed ones are drawn, as ToDevice has put their edges in
    // order.
    if (d.right > d.left && d.bottom > d.top)
        DoFillRect(d, brush & 0x00FFFFFF, 1.0);
}

bool DeviceContext::MoveToEx(int x, int y, POINT* old)
{
    if (old)
        *old = m_state.position;
    m_state.position = POINT{x, y};
    return true;
}

bool DeviceContext::LineTo(int x, int y)
{
    // The position is stored in logical units and mapped only now, so a mapping change since
    // MoveToEx moves the start of the line too. The line is one device unit wide at any scale.
    POINT a = LPtoDP(m_state.position);
    POINT b = LPtoDP(POINT{x, y});
    DoLine(a.x, a.y, b.x, b.y, m_state.penColour, 1.0);
    m_state.position = POINT{x, y};
    return true;
}

// Uses the font passed in and leaves the selected font, alignment and background mode out of
// account.
void DeviceContext::DrawStringAlpha(const std::string& text, const HFONT& font, double x, double y, uint32_t argb)
{
    if (!font)
        return;
    double em = font->EmSizeFor(std::fabs(ScaleY()));
    const FontMetrics& fm = FontMetricsAt(*font, em);
    std::vector<double> device(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        device[i] = fm.widths[static_cast<unsigned char>(text[i])];
    POINT dp = LPtoDP(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
    // Red sits in the high colour byte of the ARGB value but in the low byte of a COLORREF, hence
    // the repacking. 0x80FF0000 becomes pure red with alpha 128 / 255, about 0.5.
    COLORREF colour = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    DoText(dp.x, dp.y + fm.tm.tmAscent, text, *font, em, colour, ((argb >> 24) & 0xFF) / 255.0, device);
}

void DeviceContext::StretchImage(const std::vector<uint32_t>& pixels, int width, int height, const RECT& dest, DWORD rop)
{
    // The cast makes the product a size_t, so large dimensions do not overflow int. Extra pixels
    // are accepted; too few draw nothing.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
        return;
    DoImage(pixels, width, height, ToDevice(dest), rop);
}

// The document calls succeed by default, so a backend without pages need not override them.
int DeviceContext::StartDoc(const std::string&)
{
    return 1;
}
int DeviceContext::StartPage()
{
    return 1;
}
int DeviceContext::EndPage()
{
    return 1;
}
int DeviceContext::EndDoc()
{
    return 1;
}
int DeviceContext::AbortDoc()
{
    return 1;
}

// Swaps paper, printable area and offsets together so that they stay consistent: 5100 × 6600
// becomes 6600 × 5100. The mapping, clip and selected font are left as they were.
bool DeviceContext::SetOrientation(bool portrait)
{
    if (portrait == IsPortrait())
        return true;
    std::swap(m_metrics.physicalWidth, m_metrics.physicalHeight);
    std::swap(m_metrics.horzRes, m_metrics.vertRes);
    std::swap(m_metrics.physicalOffsetX, m_metrics.physicalOffsetY);
    return true;
}

} // namespace gdi
