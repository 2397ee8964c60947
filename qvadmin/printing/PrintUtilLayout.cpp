// The page-layout routines of CPrintUtil: conversions, header and footer rows, page numbers,
// borders, shadow, draft stamp, watermark, stationery and images on a baseline.
#include "qvadmin/printing/CPrintUtil.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/printing/TxFontCache.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/IHdrFtr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi;

namespace {

// Indexed by what BorderStyle returns, so a new style needs both an entry here and a wider range
// there. Style 3 at 600 dpi gives 600 * 6 / 144 = 25 pixels; style 0 gives no border.
constexpr int kBorderThickness[] = {0, 1, 2, 6, 2};  // half-points, styles 0 to 4
// Shared by the whole program and null until SetRtfStationeryPrinter is called; while it is null,
// DrawStationery leaves RTF stationery undrawn.
RtfStationeryPrinter g_rtfStationery = nullptr;

int BorderStyle(const CBasePS& setup)
{
    // A stored value outside 0 to 4 counts as no border, which also keeps the index into
    // kBorderThickness within the array.
    int style = setup.GetInt("ExternalBorder");
    return style >= 0 && style <= 4 ? style : 0;
}

HFONT MakeFont(int height, bool bold, const std::string& face, BYTE pitchAndFamily = 0, bool italic = false,
               bool underline = false)
{
    // The face's own LOGFONT is the starting point, so fields not set below, such as the character
    // set, keep the values it came with.
    LOGFONTA lf = GetFaceLogFont(face);
    if (lf.lfFaceName[0] == '\0')
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    // Callers pass a negative height, which asks for the character height without internal
    // leading, as point sizes are meant.
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    // Zero means the caller has no preference, and the face keeps its own pitch and family.
    if (pitchAndFamily)
        lf.lfPitchAndFamily = pitchAndFamily;
    return CreateFontIndirect(lf);
}

int TextWidth(HDC dc, const std::string& text)
{
    // Measures with whatever font is selected in the context, so the caller must select the right
    // one first.
    return dc->GetTextExtentPoint(text.data(), static_cast<int>(text.size())).cx;
}

// The prefix of the text that fits the width, followed by the ellipsis.
std::string Shorten(HDC dc, const std::string& text, int width, const std::string& ellipsis)
{
    std::string prefix;
    // The ellipsis is added after the cut and may carry the result past the width; callers
    // subtract its room beforehand.
    CPrintUtil::TruncateToWidth(dc, text, prefix, width);
    return prefix + ellipsis;
}

} // namespace

// ---- conversions and small helpers ----

int CPrintUtil::ConvertX(HDC draw, HDC reference, int length, float s)
{
    // On the same device lengths are already in its pixels, and the zoom s is ignored.
    if (draw == reference)
        return length;
    // The zoom counts in halves, so s = 2 is actual size. A length of 600 from a 600 dpi reference
    // drawn at 96 dpi with s = 2 gives 96 * 1200 / 600 * 0.5 = 96 pixels. The fraction is cut off,
    // not rounded.
    return static_cast<int>(draw->GetDeviceCaps(LOGPIXELSX) * (length * static_cast<double>(s)) /
                            reference->GetDeviceCaps(LOGPIXELSX) * 0.5);
}

int CPrintUtil::ConvertY(HDC draw, HDC reference, int length, float s)
{
    if (draw == reference)
        return length;
    return static_cast<int>(draw->GetDeviceCaps(LOGPIXELSY) * (length * static_cast<double>(s)) /
                            reference->GetDeviceCaps(LOGPIXELSY) * 0.5);
}

// Each edge is converted on its own, so rectangles that share an edge still share it afterwards. A
// thin rectangle can end up with both edges on one pixel, which is why the fill routines restore a
// minimum size. The result is 1 in every case.
int CPrintUtil::ConvertRect(HDC draw, HDC reference, RECT& r, float s)
{
    r.left = ConvertX(draw, reference, r.left, s);
    r.right = ConvertX(draw, reference, r.right, s);
    r.top = ConvertY(draw, reference, r.top, s);
    r.bottom = ConvertY(draw, reference, r.bottom, s);
    return 1;
}

// Scales about the origin, not the rectangle's corner, so the position moves along with the size.
void CPrintUtil::ScaleRect(RECT& r, double fx, double fy)
{
    r.left = static_cast<LONG>(r.left * fx);
    r.right = static_cast<LONG>(r.right * fx);
    r.top = static_cast<LONG>(r.top * fy);
    r.bottom = static_cast<LONG>(r.bottom * fy);
}

void CPrintUtil::LogRect(const char* label, const RECT& r)
{
    // Checked first so that no string is built when debug logging is off.
    if (!CXLogEnabled(CXLOG_DEBUG))
        return;
    std::string text = std::string(label ? label : "") + ": " + std::to_string(r.left) + "," + std::to_string(r.top) +
                       "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
    CXLOG_REPORT(CXLOG_DEBUG, text);
}

int CPrintUtil::HundredthsToX(HDC dc, int value)
{
    return static_cast<int>(dc->GetDeviceCaps(LOGPIXELSX) / 100.0 * value);
}

int CPrintUtil::HundredthsToY(HDC dc, int value)
{
    return static_cast<int>(dc->GetDeviceCaps(LOGPIXELSY) / 100.0 * value);
}

int CPrintUtil::HalfPointsToX(HDC dc, int value)
{
    if (value == 0)
        return 0;
    // A value other than zero gives at least one pixel, so thin lines do not vanish on coarse
    // devices: 1 half-point at 96 dpi is 96 / 144 = 0 and becomes 1. Zero stays zero above, which
    // keeps a missing border without width.
    return std::max(1, dc->GetDeviceCaps(LOGPIXELSX) * value / 144);
}

int CPrintUtil::HalfPointsToY(HDC dc, int value)
{
    if (value == 0)
        return 0;
    return std::max(1, dc->GetDeviceCaps(LOGPIXELSY) * value / 144);
}

void CPrintUtil::GetPreviewPageRect(HDC display, HDC printer, float s, RECT& rect, POINT& offsets)
{
    // Brings printer pixels to display pixels before the zoom. A 600 dpi printer with 4800
    // printable pixels and an offset of 150 on a 96 dpi display gives a width of 768 and an offset
    // of 24.
    double rx = static_cast<double>(display->GetDeviceCaps(LOGPIXELSX)) / printer->GetDeviceCaps(LOGPIXELSX);
    double ry = static_cast<double>(display->GetDeviceCaps(LOGPIXELSY)) / printer->GetDeviceCaps(LOGPIXELSY);
    double width = printer->GetDeviceCaps(HORZRES) * rx, height = printer->GetDeviceCaps(VERTRES) * ry;
    double ox = printer->GetDeviceCaps(PHYSICALOFFSETX) * rx, oy = printer->GetDeviceCaps(PHYSICALOFFSETY) * ry;
    offsets.x = static_cast<LONG>(ox * s * 0.5);
    offsets.y = static_cast<LONG>(oy * s * 0.5);
    // The page is the printable area plus the offset on both sides, so the right and bottom
    // margins are taken to equal the left and top ones. With a width of 768, an offset of 24 and s
    // = 2 the page is 816 pixels wide.
    rect = RECT{0, 0, static_cast<LONG>((width + 2 * ox) * s * 0.5), static_cast<LONG>((height + 2 * oy) * s * 0.5)};
}

void CPrintUtil::FillHorzBar(HDC draw, HDC reference, int left, int right, int top, int height, COLORREF brush, float s)
{
    // No height means no bar; without this test the one-pixel minimum below would draw one.
    if (height == 0)
        return;
    RECT r{left, top, right, top + height};
    ConvertRect(draw, reference, r, s);
    // A bar that the conversion flattens is still drawn one pixel thick, so borders stay visible
    // in a small preview.
    if (r.bottom <= r.top)
        r.bottom = r.top + 1;
    draw->FillRect(r, brush);
}

void CPrintUtil::FillVertBar(HDC draw, HDC reference, int left, int top, int bottom, int width, COLORREF brush, float s)
{
    if (width == 0)
        return;
    RECT r{left, top, left + width, bottom};
    ConvertRect(draw, reference, r, s);
    if (r.right <= r.left)
        r.right = r.left + 1;
    draw->FillRect(r, brush);
}

void CPrintUtil::FillRectScaled(HDC draw, HDC reference, const RECT& source, COLORREF brush, float s)
{
    RECT r = source;
    ConvertRect(draw, reference, r, s);
    // The minimum applies to an axis only where the source had some extent, so an empty source
    // rectangle does not grow into a visible one.
    if (source.right > source.left && r.right <= r.left)
        r.right = r.left + 1;
    if (source.bottom > source.top && r.bottom <= r.top)
        r.bottom = r.top + 1;
    draw->FillRect(r, brush);
}

void CPrintUtil::DrawLine(HDC draw, HDC reference, int x1, int y1, int x2, int y2, float s)
{
    // Selects no pen; the line takes the one current in the drawing context, and that context's
    // current position moves.
    draw->MoveToEx(ConvertX(draw, reference, x1, s), ConvertY(draw, reference, y1, s));
    draw->LineTo(ConvertX(draw, reference, x2, s), ConvertY(draw, reference, y2, s));
}

void CPrintUtil::TruncateToWidth(HDC dc, const std::string& text, std::string& out, int width)
{
    // Tries the whole text first and drops one character at a time from the end, measuring with
    // the selected font.
    for (int length = static_cast<int>(text.size()); length >= 0; --length) {
        // The width must be strictly less, so a text exactly as wide as the limit loses a
        // character. Length 0 is accepted whatever its width, so out is set even for a zero or
        // negative limit.
        if (dc->GetTextExtentPoint(text.data(), length).cx < width || length == 0) {
            out = text.substr(0, length);
            return;
        }
    }
}

uint32_t CPrintUtil::PackBytes(int a, int b, int c, int d)
{
    // Each value is cut to its low byte, the first going highest: 1, 2, 3, 4 gives 0x01020304. The
    // cast comes before the shift so that a first byte above 127 does not overflow a signed int.
    return (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(b & 0xFF) << 16) |
           (static_cast<uint32_t>(c & 0xFF) << 8) | static_cast<uint32_t>(d & 0xFF);
}

int CPrintUtil::ImageBottom(int y, int h)
{
    // With ImageTop this puts 60 percent of an image above the baseline and 40 below. Both cut off
    // fractions: a height of 7 gives 4 above and 2 below, one short, so the drawing routines here
    // compute the bottom as top plus height.
    return y + static_cast<int>(0.4 * h);
}

int CPrintUtil::ImageTop(int y, int h)
{
    return y - static_cast<int>(0.6 * h);
}

int CPrintUtil::ImageOverhang(int, int h)
{
    // Zero or negative. A height of 125 gives 75 - 106 = -31; the minimum keeps a negative height
    // from giving a positive result. The first argument has no effect.
    return std::min(0, static_cast<int>(0.6 * h) - static_cast<int>(h * 106.0 / 125.0));
}

// ---- header and footer rows ----

int CPrintUtil::FitHdrFtrFont(HDC draw, HDC reference, const RECT& rect, float s, HFONT& drawFont,
                              HFONT& referenceFont, const std::string& left, const std::string& centre,
                              const std::string& right, int size, bool bold, const std::string& face)
{
    drawFont.reset();
    referenceFont.reset();
    // Both fonts are made anew for each size, and the size falls by one point until the three
    // texts fit side by side as measured on the reference device.
    for (;; --size) {
        referenceFont = MakeFont(-(size * reference->GetDeviceCaps(LOGPIXELSY) / 72), bold, face);
        drawFont = MakeFont(static_cast<int>(draw->GetDeviceCaps(LOGPIXELSY) * (-size * static_cast<double>(s)) /
                                             72.0 * 0.5),
                            bold, face);
        // Four points is the floor: the fonts are returned there without measuring, so the texts
        // may still overlap. A starting size of 4 or less is used as it is.
        if (size <= 4)
            return size;
        HFONT previous = reference->SelectFont(referenceFont);
        int lw = TextWidth(reference, left), cw = TextWidth(reference, centre), rw = TextWidth(reference, right);
        reference->SelectFont(previous);
        int cx = (rect.left + rect.right - cw) / 2;
        // The centre text must clear both neighbours. In a rectangle from 0 to 1000 with a centre
        // text 300 wide, cx is 350, so the left and right texts must each be under 350. With no
        // centre text each side must still stay within its half.
        if (rect.left + lw < cx && cx + cw < rect.right - rw)
            return size;
    }
}

CFontSpecPtr CPrintUtil::MakeHdrFtrFontSpec(HDC draw, HDC reference, const RECT& rect, float s, const CBasePS& setup,
                                            const IHdrFtr& hdrFtr)
{
    // The size carries over from row to row and only falls, so the fonts left by the last row with
    // text suit every earlier row too.
    int size = setup.GetInt("HdrFtrPitch");
    HFONT drawFont, referenceFont;
    for (int row = 0; row < 4; ++row) {
        std::string l = hdrFtr.GetLeft(row), c = hdrFtr.GetCenter(row), r = hdrFtr.GetRight(row);
        if (l.empty() && c.empty() && r.empty())
            continue;
        size = FitHdrFtrFont(draw, reference, rect, s, drawFont, referenceFont, l, c, r, size,
                             setup.GetFlag("HdrFtrBold"), setup.GetText("HdrFtrFont"));
    }
    // With all four rows empty no font was made, and the caller gets null.
    if (!referenceFont)
        return nullptr;
    return std::make_shared<CFontSpec>(reference, referenceFont, drawFont, true);
}

void CPrintUtil::TruncateHdrFtrTexts(HDC reference, std::string& left, std::string& centre, std::string& right,
                                     int width)
{
    const std::string ellipsis = "...   ";
    int third = width / 3, half = width / 2;
    // The room kept for the ellipsis is its three dots and the first space; the two further spaces
    // are not counted.
    int ew = reference->GetTextExtentPoint(ellipsis.data(), 4).cx;
    int lw = TextWidth(reference, left), cw = TextWidth(reference, centre), rw = TextWidth(reference, right);
    bool centreCut = false;
    // The left text meets the centred one when it and half the centre reach the middle. At a width
    // of 900, a left text of 350 and a centre of 240 give 470 against 450, so the left is cut to a
    // third less the ellipsis, while the centre, under 300, stays whole.
    if (lw + cw / 2 >= half) {
        if (lw > third)
            left = Shorten(reference, left, third - ew, ellipsis);
        if (cw > third) {
            centre = Shorten(reference, centre, third - ew, ellipsis);
            centreCut = true;
            // Measured again so that the test against the right text uses the shortened centre.
            cw = TextWidth(reference, centre);
        }
    }
    if (rw + cw / 2 >= half) {
        // The flag keeps a centre already shortened against the left text from getting a second
        // ellipsis.
        if (!centreCut && cw > third)
            centre = Shorten(reference, centre, third - ew, ellipsis);
        if (rw > third)
            right = Shorten(reference, right, third - ew, ellipsis);
    }
}

void CPrintUtil::DrawHdrFtrRow(HDC draw, HDC reference, RECT& rect, float s, int row, const CBasePS& setup,
                               const CFontSpec* spec, const IHdrFtr& hdrFtr, bool drawIt, bool truncate)
{
    std::string left = hdrFtr.GetLeft(row), centre = hdrFtr.GetCenter(row), right = hdrFtr.GetRight(row);
    // An empty row takes no height, so the rows after it move up to the page edge.
    if (left.empty() && centre.empty() && right.empty())
        return;
    HFONT drawFont, referenceFont;
    // A shared spec gives all rows one size; without it each row fits its own fonts and may differ
    // in size from its neighbours.
    if (spec) {
        referenceFont = spec->GetFont();
        drawFont = spec->GetDrawingFont();
    } else {
        FitHdrFtrFont(draw, reference, rect, s, drawFont, referenceFont, left, centre, right,
                      setup.GetInt("HdrFtrPitch"), setup.GetFlag("HdrFtrBold"), setup.GetText("HdrFtrFont"));
    }
    // FitHdrFtrFont puts the old font back, so the row's font must be selected here before the
    // metrics are read and the texts are cut.
    HFONT previousReference = reference->SelectFont(referenceFont);
    TEXTMETRICA tm;
    if (spec)
        tm = spec->GetTextMetrics();
    else
        reference->GetTextMetrics(tm);
    int oldReferenceBk = reference->SetBkMode(TRANSPARENT);
    int textHeight = tm.tmHeight;
    // Rows 0 and 1 stack downwards from the top, rows 2 and 3 upwards from the bottom, each at the
    // edge the previous row left.
    int y = row < 2 ? rect.top : rect.bottom - textHeight;
    // Comes after the fit, for rows that are still too wide at the smallest size.
    if (truncate)
        TruncateHdrFtrTexts(reference, left, centre, right, rect.right - rect.left);
    if (drawIt) {
        HFONT previousDraw = draw->SelectFont(drawFont);
        int oldBk = draw->SetBkMode(TRANSPARENT);
        UINT oldAlign = draw->GetTextAlign();
        int dy = ConvertY(draw, reference, y, s);
        draw->SetTextAlign(TA_LEFT | TA_TOP);
        draw->TextOut(ConvertX(draw, reference, rect.left, s), dy, left.data(), static_cast<int>(left.size()));
        draw->SetTextAlign(TA_CENTER | TA_TOP);
        draw->TextOut(ConvertX(draw, reference, (rect.left + rect.right) / 2, s), dy, centre.data(),
                      static_cast<int>(centre.size()));
        draw->SetTextAlign(TA_RIGHT | TA_TOP);
        draw->TextOut(ConvertX(draw, reference, rect.right, s), dy, right.data(), static_cast<int>(right.size()));
        draw->SetTextAlign(oldAlign);
        draw->SetBkMode(oldBk);
        draw->SelectFont(previousDraw);
    }
    reference->SetBkMode(oldReferenceBk);
    reference->SelectFont(previousReference);
    // The height is taken off even when nothing is drawn, so a measuring pass leaves the same
    // rectangle as a drawing pass.
    if (row < 2)
        rect.top += textHeight;
    else
        rect.bottom -= textHeight;
}

// ---- page numbers ----

std::string CPrintUtil::PageNumberLabel(bool withWord, int number, const std::string& suffix, bool brackets)
{
    std::string label;
    // Number 0 leaves out the number and its word and brackets, so only the suffix remains;
    // DrawPageDecorations uses this for the range text. Number 7 with word and brackets gives
    // [Page 7].
    if (number != 0) {
        std::string n = std::to_string(number);
        if (withWord && brackets)
            label = "[Page " + n + "]";
        else if (withWord)
            label = "Page " + n;
        else if (brackets)
            label = "[" + n + "]";
        else
            label = n;
    }
    return label + suffix;
}

void CPrintUtil::DrawPageNumber(HDC draw, HDC reference, float s, const CBasePS&, RECT& rect, bool drawIt,
                                int position, int textHeight, bool withWord, int number, const std::string& suffix,
                                bool brackets, bool keepReservation)
{
    // Positions 0 to 2 are top left, centre and right, 3 to 5 the same at the bottom; others draw
    // and reserve nothing.
    if (position < 0 || position > 5)
        return;
    std::string label = PageNumberLabel(withWord, number, suffix, brackets);
    RECT before = rect;
    double g = textHeight * 1.1;
    int h = static_cast<int>(g);
    bool bottom = position >= 3;
    // The strip is reserved before the label is placed, and the y values below count from the new
    // edge. A text height of 20 gives h = 22, so the top loses 22 pixels and the bottom 27.
    if (bottom)
        rect.bottom += static_cast<int>(h * -1.25);
    else
        rect.top += h;
    if (drawIt) {
        int y;
        UINT align;
        if (bottom) {
            // With h = 22 and a bottom moved from 1000 to 973, the label's lower edge is at 973 +
            // 44 = 1017, beyond the old edge. A suffix lifts it by 16 to 1001.
            y = rect.bottom + 2 * h - (suffix.empty() ? 0 : static_cast<int>(h * 0.75));
            align = TA_BOTTOM;
        } else {
            // With h = 22 and a top moved from 0 to 22, the label starts at 22 - 33 = -11, above
            // the old edge. A suffix lowers it by 11 to 0.
            y = rect.top - static_cast<int>(h * 1.5) + (suffix.empty() ? 0 : h / 2);
            align = TA_TOP;
        }
        int x;
        int column = position % 3;
        if (column == 0) {
            // The outer columns stand 14 half-points, that is 7 points, in from the sides.
            x = rect.left + HalfPointsToX(reference, 14);
            align |= TA_LEFT;
        } else if (column == 1) {
            x = (rect.left + rect.right) / 2;
            align |= TA_CENTER;
        } else {
            x = rect.right - HalfPointsToX(reference, 14);
            align |= TA_RIGHT;
        }
        int oldBk = draw->SetBkMode(TRANSPARENT);
        UINT oldAlign = draw->SetTextAlign(align);
        draw->TextOut(ConvertX(draw, reference, x, s), ConvertY(draw, reference, y, s), label.data(),
                      static_cast<int>(label.size()));
        draw->SetTextAlign(oldAlign);
        draw->SetBkMode(oldBk);
    }
    // Giving the strip back lets a second label be placed on the same line.
    if (!keepReservation)
        rect = before;
}

void CPrintUtil::CreateMatchedFont(HDC draw, HDC reference, double size, float s, bool bold, BYTE pitchAndFamily,
                                   const std::string& face, HFONT& referenceFont, HFONT& drawFont, bool italic,
                                   bool underline)
{
    referenceFont = MakeFont(static_cast<int>(-(reference->GetDeviceCaps(LOGPIXELSY) * size / 72.0)), bold, face,
                             pitchAndFamily, italic, underline);
    HFONT previous = reference->SelectFont(referenceFont);
    TEXTMETRICA tm;
    reference->GetTextMetrics(tm);
    reference->SelectFont(previous);
    // The limit is the reference font's full line, external leading included, brought to the
    // drawing device. The drawing font then shrinks by quarter points until its height fits, so
    // preview lines do not outgrow the space laid out for them.
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int limit = ConvertY(draw, reference, lineHeight, s);
    for (double points = size;; points -= 0.25) {
        // The divisor 144 is 72 points times the 2 that takes the halves out of the zoom.
        drawFont = MakeFont(static_cast<int>(draw->GetDeviceCaps(LOGPIXELSY) * (s * points) / -144.0), bold, face,
                            pitchAndFamily, italic, underline);
        // On one device no matching is needed. The lower bound of a quarter point ends the loop
        // when no size fits.
        if (draw == reference || points <= 0.25)
            return;
        HFONT was = draw->SelectFont(drawFont);
        TEXTMETRICA dtm;
        draw->GetTextMetrics(dtm);
        draw->SelectFont(was);
        if (dtm.tmHeight <= limit)
            return;
    }
}

void CPrintUtil::DrawPageNumberWithFont(HDC draw, HDC reference, float s, const CBasePS& setup, RECT& rect,
                                        bool drawIt, int position, int number, const std::string& suffix, double size,
                                        bool keepReservation)
{
    // A negative position means no label, so no fonts are made and no space is taken.
    if (position < 0)
        return;
    HFONT referenceFont, drawFont;
    CreateMatchedFont(draw, reference, size, s, setup.GetFlag("PageNumberBold"), 0, setup.GetText("PageNumberFont"),
                      referenceFont, drawFont);
    // Both contexts need their font: the reference for the height read below, the drawing one
    // because DrawPageNumber selects none itself.
    HFONT previousReference = reference->SelectFont(referenceFont);
    HFONT previousDraw = draw->SelectFont(drawFont);
    TEXTMETRICA tm;
    reference->GetTextMetrics(tm);
    DrawPageNumber(draw, reference, s, setup, rect, drawIt, position, tm.tmHeight, setup.GetFlag("PageNumPage"), number,
                   suffix, setup.GetFlag("PageNumberBrackets"), keepReservation);
    draw->SelectFont(previousDraw);
    reference->SelectFont(previousReference);
}

void CPrintUtil::DrawPageDecorations(HDC draw, HDC reference, RECT& rect, float s, bool drawIt, bool numberPages,
                                     int pageNumber, const CBasePS& setup, bool fullSizePage, const IHdrFtr* hdrFtr,
                                     const std::string& rangeText, bool numbersInsideRows, int padding,
                                     bool separateFonts)
{
    // Condensed pages shrink the label with the rows on the sheet: 4 rows give 2 / 4 = 0.5, so the
    // default 8 points become 4. Fewer than 2 rows count as 2, which also rules out a division by
    // zero.
    double h = fullSizePage ? 1.0 : 2.0 / std::max(setup.GetInt("TranscriptRows"), 2);
    int pitch = setup.GetInt("PageNumberPitch");
    double size = (pitch == 0 ? 8 : pitch) * h;

    auto numbers = [&] {
        if (fullSizePage) {
            DrawPageNumberWithFont(draw, reference, s, setup, rect, drawIt, setup.GetInt("PageNumPos"), pageNumber, "",
                                   size, true);
            return;
        }
        int p = setup.GetInt("PageOrderPos"), r = setup.GetInt("PageRangePos");
        // Number and range in the same place become one label with the range as suffix. Without a
        // range text the number goes to the position for condensed pages instead.
        if (p == r && p >= 0) {
            if (rangeText.empty())
                DrawPageNumberWithFont(draw, reference, s, setup, rect, drawIt, setup.GetInt("CondensedPagePos"),
                                       pageNumber, "", size, true);
            else
                DrawPageNumberWithFont(draw, reference, s, setup, rect, drawIt, p, pageNumber, rangeText, size, true);
        } else if (p >= 0 && r >= 0 && (p <= 2) == (r <= 2)) {
            // Both labels are on the same edge, so the number gives its strip back and the range
            // reuses it; together they take one line. The 0 passed for the range keeps the page
            // number from appearing twice.
            DrawPageNumberWithFont(draw, reference, s, setup, rect, drawIt, p, pageNumber, "", size, false);
            DrawPageNumberWithFont(draw, reference, s, setup, rect, drawIt, r, 0, rangeText, size, true);
        } else {
            // On different edges each label keeps its own strip, and a negative position leaves
            // its label out.
            if (p >= 0)
                DrawPageNumberWithFont(draw, reference, s, setup, rect, drawIt, p, pageNumber, "", size, true);
            if (r >= 0)
                DrawPageNumberWithFont(draw, reference, s, setup, rect, drawIt, r, 0, rangeText, size, true);
        }
    };

    // Each step shrinks rect for the next, so numbers drawn now lie outside the header and footer
    // rows and those drawn at the end lie inside them.
    if (numberPages && !numbersInsideRows)
        numbers();
    if (hdrFtr) {
        RECT before = rect;
        CFontSpecPtr spec;
        // Must run before any row is drawn, as it fits all rows to the same rectangle. With
        // separate fonts the spec stays null, and rows are fitted and cut one by one.
        if (!separateFonts)
            spec = MakeHdrFtrFontSpec(draw, reference, rect, s, setup, *hdrFtr);
        // Row 3 comes before row 2 because the bottom rows stack upwards; this leaves row 2 above
        // row 3.
        for (int row : {0, 1, 3, 2})
            DrawHdrFtrRow(draw, reference, rect, s, row, setup, spec.get(), *hdrFtr, drawIt, separateFonts);
        int pad = HalfPointsToY(reference, padding);
        // Padding is added only on a side where a row took space, so a page without header text
        // loses nothing at the top.
        if (rect.top != before.top)
            rect.top += pad;
        if (rect.bottom != before.bottom)
            rect.bottom -= pad;
    }
    if (numberPages && numbersInsideRows)
        numbers();
}

// ---- borders, shadow and the draft stamp ----

void CPrintUtil::DrawBorderLines(HDC draw, HDC reference, const CBasePS& setup, RECT& rect, float s, bool drawIt,
                                 bool consume, int tx, int ty)
{
    RECT r = rect;
    // Each side is taken off r before the next is drawn, so bars do not overlap at the corners.
    // The shrinking happens without drawing too, which gives a measuring pass the same result.
    auto pass = [&] {
        if (setup.GetFlag("BorderTop")) {
            if (drawIt)
                FillHorzBar(draw, reference, r.left, r.right, r.top, ty, BLACK_BRUSH_COLOUR, s);
            r.top += ty;
        }
        if (setup.GetFlag("BorderLeft")) {
            if (drawIt)
                FillVertBar(draw, reference, r.left, r.top, r.bottom, tx, BLACK_BRUSH_COLOUR, s);
            r.left += tx;
        }
        if (setup.GetFlag("BorderBottom")) {
            r.bottom -= ty;
            if (drawIt)
                FillHorzBar(draw, reference, r.left, r.right, r.bottom, ty, BLACK_BRUSH_COLOUR, s);
        }
        if (setup.GetFlag("BorderRight")) {
            r.right -= tx;
            if (drawIt)
                FillVertBar(draw, reference, r.right, r.top, r.bottom, tx, BLACK_BRUSH_COLOUR, s);
        }
    };
    // The second pass for style 4 starts from what this one left of r. With lines of 8 pixels a
    // double side takes 8 + 8 + 8 = 24.
    pass();
    if (BorderStyle(setup) == 4) {
        // The double border: the gap, then the sides once more.
        if (setup.GetFlag("BorderTop"))
            r.top += ty;
        if (setup.GetFlag("BorderLeft"))
            r.left += tx;
        if (setup.GetFlag("BorderBottom"))
            r.bottom -= ty;
        if (setup.GetFlag("BorderRight"))
            r.right -= tx;
        pass();
    }
    if (consume)
        rect = r;
}

void CPrintUtil::DrawBordersAndStamp(HDC draw, HDC reference, const CBasePS& setup, RECT& rect, float s, bool drawIt,
                                     bool draft, bool consume)
{
    int style = BorderStyle(setup);
    // The shadow belongs to a border; with style 0 the flag has no effect.
    if (setup.GetFlag("ExternalShadow") && style != 0) {
        int sw = HalfPointsToX(reference, 6), sh = HalfPointsToY(reference, 6);
        if (drawIt) {
            // Both strips start three shadow widths in from the corner, which gives the offset
            // look. At 600 dpi the strip is 25 pixels wide and starts 75 down.
            FillVertBar(draw, reference, rect.right - sw, rect.top + 3 * sh, rect.bottom, sw, LTGRAY_BRUSH_COLOUR, s);
            FillHorzBar(draw, reference, rect.left + 3 * sw, rect.right, rect.bottom - sh, sh, LTGRAY_BRUSH_COLOUR, s);
        }
        // Taking the shadow off first puts the border inside it. Without consume the border uses
        // the full rectangle and is drawn over the shadow.
        if (consume) {
            rect.right -= sw;
            rect.bottom -= sh;
        }
    }
    int tx = HalfPointsToX(reference, kBorderThickness[style]);
    int ty = HalfPointsToY(reference, kBorderThickness[style]);
    if (style != 0)
        DrawBorderLines(draw, reference, setup, rect, s, drawIt, consume, tx, ty);
    // Runs after shadow and border, so with consume set the text is placed in the area left inside
    // them.
    if (draft && drawIt)
        DrawStampText(draw, reference, rect, s);
}

void CPrintUtil::DrawStampText(HDC draw, HDC reference, const RECT& rect, float s)
{
    // The stamp is 48 points high: 400 pixels on a 600 dpi device, scaled by the zoom only when
    // drawing on another device.
    int height = draw == reference ? -48 * reference->GetDeviceCaps(LOGPIXELSY) / 72
                                   : static_cast<int>(draw->GetDeviceCaps(LOGPIXELSY) * (s * -48.0) / 72.0 * 0.5);
    HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                            PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "Times New Roman");
    int saved = draw->SaveDC();
    draw->SelectFont(font);
    draw->SetTextColor(RGB(224, 224, 224));
    draw->SetBkMode(TRANSPARENT);
    RECT r = rect;
    ConvertRect(draw, reference, r, s);
    // DT_BOTTOM works only together with DT_SINGLELINE, and DT_NOCLIP lets the text run past a
    // rectangle too small for it.
    draw->DrawText("DRAFT COPY", -1, r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    draw->SetTextColor(RGB(0, 0, 0));
    draw->RestoreDC(saved);
}

void CPrintUtil::DrawCustomWatermark(HDC draw, HDC reference, const std::string& text, const RECT& rect, float s)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at each bar and keeps empty pieces as blank lines. An empty text gives one empty
    // line, so the line count is never zero.
    while (true) {
        size_t bar = text.find('|', start);
        lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    int pageWidth = ConvertX(draw, reference, rect.right - rect.left, s);
    int pageHeight = ConvertY(draw, reference, rect.bottom - rect.top, s);
    int saved = draw->SaveDC();
    draw->SetMapMode(MM_TEXT);
    auto fontAt = [&](int v) {
        return CreateFont(static_cast<int>(draw->GetDeviceCaps(LOGPIXELSY) * (s * v) / 72.0 * 0.5), 0, 0, 0, FW_NORMAL,
                          0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                          FIXED_PITCH | FF_MODERN, "Times New Roman");
    };
    // Heights are negative points: the text starts at 144 points and rises in steps of 12 to -24,
    // the smallest size.
    int v = -144;
    HFONT font = fontAt(v);
    // A line shrinks the shared font by one step per pass, so the passes repeat until every line
    // fits or the smallest size is reached.
    for (bool changed = true; changed;) {
        changed = false;
        for (const std::string& line : lines) {
            draw->SelectFont(font);
            // A line may take at most 80 percent of the page width.
            if (TextWidth(draw, line) > static_cast<int>(0.8 * pageWidth) && v < -24) {
                v += 12;
                font = fontAt(v);
                changed = true;
            }
        }
    }
    draw->SelectFont(font);
    int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        int width = TextWidth(draw, lines[i]);
        int x = ConvertX(draw, reference, rect.left, s) + (pageWidth - width) / 2;
        // The lines divide the height into equal parts: two lines on a page of 900 pixels stand at
        // 300 and 600.
        int y = (i + 1) * pageHeight / (n + 1);
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("Text: %s; sz.cx: %d; nPageWidth: %d; nX: %d", lines[i].c_str(), width, pageWidth, x);
        draw->DrawStringAlpha(lines[i], font, x, y, 0x8CC0C0C0);
    }
    draw->RestoreDC(saved);
}

// ---- stationery and images ----

void CPrintUtil::SetRtfStationeryPrinter(RtfStationeryPrinter printer)
{
    // Replaces the previous printer for all later pages; null turns RTF stationery off.
    g_rtfStationery = printer;
}

void CPrintUtil::DrawStationery(HDC draw, HDC reference, RECT& page, float s, bool drawIt,
                                const StationeryRecord& stationery, const RECT& area, int padding)
{
    // Kind 1 is RTF stationery, which covers the whole page and leaves the page rectangle as it
    // was, so text is laid out over it.
    if (stationery.kind == 1) {
        RECT whole{0, 0, reference->GetDeviceCaps(HORZRES), reference->GetDeviceCaps(VERTRES)};
        // Drawing straight to the reference device shifts the area by the physical offsets; on
        // another device it starts at 0.
        if (draw == reference) {
            whole.left += reference->GetDeviceCaps(PHYSICALOFFSETX);
            whole.right += reference->GetDeviceCaps(PHYSICALOFFSETX);
            whole.top += reference->GetDeviceCaps(PHYSICALOFFSETY);
            whole.bottom += reference->GetDeviceCaps(PHYSICALOFFSETY);
        }
        if (drawIt && g_rtfStationery && !stationery.rtf.empty())
            g_rtfStationery(draw, reference, stationery.rtf, whole, s);
        return;
    }
    // Only kind 0 is an image. The size test also guards the division by the width below.
    if (stationery.kind != 0 || stationery.width <= 0 || stationery.height <= 0)
        return;
    int width = (area.right - area.left) / 3;
    // The image takes a third of the area's width and keeps its proportions: an area of 4800 makes
    // an image of 400 by 100 into 1600 by 400. The product is formed in 64 bits so that it cannot
    // overflow.
    int height = static_cast<int>(static_cast<long long>(width) * stationery.height / stationery.width);
    int position = stationery.position;
    RECT place;
    // Positions count from 1, so 5 gives column 1, the centre. Positions outside 1 to 3 go to the
    // bottom.
    int column = (position - 1) % 3;
    place.left = column == 0 ? area.left : column == 1 ? (area.left + area.right - width) / 2 : area.right - width;
    place.right = place.left + width;
    bool top = position >= 1 && position <= 3;
    place.top = top ? area.top : area.bottom - height;
    place.bottom = place.top + height;
    if (drawIt) {
        RECT converted = place;
        ConvertRect(draw, reference, converted, s);
        draw->StretchImage(stationery.pixels, stationery.width, stationery.height, converted, SRCCOPY);
    }
    int pad = HalfPointsToY(reference, padding);
    // The page gives up the image's height and padding even when drawIt is false, so measuring and
    // drawing agree.
    if (top)
        page.top += height + pad;
    else
        page.bottom -= height + pad;
}

bool CPrintUtil::DrawBitmapAtBaseline(HDC draw, const BaselineImage& image, int x, int baseline, float s,
                                      bool fullSize, int pageTop, int rightLimit, int shiftLeft)
{
    if (image.kind == 1 || image.width <= 0 || image.height <= 0)
        return false;
    // Images that are not full size are drawn at 80 percent of the scale.
    double factor = fullSize ? s : 0.8 * s;
    int w = static_cast<int>(image.width * factor), h = static_cast<int>(image.height * factor);
    int top = ImageTop(baseline, h), bottom = top + h;
    // An image wholly above the page or starting past the right limit is not drawn, and false
    // tells the caller so.
    if (bottom <= pageTop || x > rightLimit)
        return false;
    // The shift is applied once and not tested again.
    if (x + w >= rightLimit)
        x -= shiftLeft;
    const std::vector<uint32_t>* pixels = &image.pixels;
    std::vector<uint32_t> cut;
    int rows = image.height;
    if (top < pageTop) {
        // The part above the page is cut off: only the source rows below it are drawn.
        int skip = static_cast<int>(std::ceil((pageTop - top) / factor));
        // At least one source row is left to draw, even when rounding up would skip them all.
        skip = std::min(skip, image.height - 1);
        cut.assign(image.pixels.begin() + static_cast<size_t>(skip) * image.width, image.pixels.end());
        pixels = &cut;
        rows = image.height - skip;
        // Set from the rows left, so the scale does not change. A 100-row image at factor 1 with
        // its top at -10 and the page at 0 skips 10 rows, and the top becomes 90 - 90 = 0.
        top = bottom - static_cast<int>(rows * factor);
    }
    // SRCAND leaves the page unchanged under white pixels, so the image's white background does
    // not cover what is there.
    draw->StretchImage(*pixels, image.width, rows, RECT{x, top, x + w, bottom}, SRCAND);
    return true;
}

bool CPrintUtil::DrawTransparentImageAtBaseline(HDC draw, HDC reference, const BaselineImage& image, int x,
                                                int baseline, int widthHundredths, int heightHundredths, float s,
                                                bool black)
{
    if (image.kind == 1 || image.width <= 0 || image.height <= 0)
        return false;
    // The size comes from the given hundredths of an inch, not from the image's pixel count: 150
    // at 600 dpi is 900 pixels.
    int w = HundredthsToX(reference, widthHundredths), h = HundredthsToY(reference, heightHundredths);
    RECT place{x, ImageTop(baseline, h), x + w, ImageTop(baseline, h) + h};
    ConvertRect(draw, reference, place, s);
    if (!image.mask.empty()) {
        // The mask must come first: it clears the places the image will fill and keeps the page
        // where it is white. The second call then adds the image's colours; in the other order the
        // mask would wipe them.
        draw->StretchImage(image.mask, image.width, image.height, place, SRCAND);
        draw->StretchImage(image.pixels, image.width, image.height, place, SRCPAINT);
    } else {
        // Without a mask white counts as transparent, and only here does the black flag take
        // effect.
        DrawBitmapByColourRuns(draw, image, place, black);
    }
    return true;
}

void CPrintUtil::DrawBitmapByColourRuns(HDC draw, const BaselineImage& image, const RECT& dest, bool black)
{
    int tw = dest.right - dest.left, th = dest.bottom - dest.top;
    if (tw <= 0 || th <= 0 || image.width <= 0 || image.height <= 0)
        return;
    for (int y = 0; y < th; ++y) {
        // Picks the nearest earlier source row: 2 rows stretched to 4 are read as 0, 0, 1, 1. As y
        // stays below th, the result stays below the image height.
        int sy = static_cast<int>(static_cast<long long>(y) * image.height / th);
        int x = 0;
        while (x < tw) {
            auto at = [&](int tx) {
                int sx = static_cast<int>(static_cast<long long>(tx) * image.width / tw);
                // The top byte is dropped, so pixels that differ only there count as the same
                // colour.
                return image.pixels[static_cast<size_t>(sy) * image.width + sx] & 0xFFFFFF;
            };
            uint32_t colour = at(x);
            int end = x + 1;
            // Neighbouring pixels of one colour are joined into one rectangle, which saves a fill
            // call for each pixel.
            while (end < tw && at(end) == colour)
                ++end;
            // White runs are skipped, so the page shows through.
            if (colour != 0xFFFFFF) {
                // Pixels hold red in the third byte and blue in the lowest, while a COLORREF has
                // red lowest, so the parts are taken out and packed again.
                COLORREF c = black ? RGB(0, 0, 0) : RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
                draw->FillRect(RECT{dest.left + x, dest.top + y, dest.left + end, dest.top + y + 1}, c);
            }
            x = end;
        }
    }
}
