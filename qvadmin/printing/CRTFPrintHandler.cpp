/*
 * Lays out RTF with a rich-edit control and measures or draws it page by page. The in-memory
 * handler records the character each page starts at while it paginates, and DrawOne later formats
 * from that entry. The file handler keeps no starts: MultiPage formats from the first character on
 * each call and renders just the wanted page. Both stream the text into a new control for each
 * drawing. Pagination has to run before DrawPage, which draws nothing for a page at or past the
 * count, and m_measuring lets the in-memory handler use the same DrawPage path for measuring and
 * drawing.
 */
#include "qvadmin/printing/CRTFPrintHandler.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "qvadmin/printing/CPrintUtil.h"
#include "qvadmin/printing/CZelMutex.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "transcripts/auxdata/CBasePS.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Rich edit takes its format rectangles in twips, 1440 to the inch. At 96 units per inch the
// factor is 15, so an edge at 96 becomes 1440. Fractions are cut toward zero.
RECT ToTwips(const RECT& r, double tx, double ty)
{
    return RECT{static_cast<LONG>(r.left * tx), static_cast<LONG>(r.top * ty), static_cast<LONG>(r.right * tx),
                static_cast<LONG>(r.bottom * ty)};
}

// The mapping a drawing sets, restored when it ends.
class MappingScope {
public:
    // Saves the context's state before the mode and extents change. The destructor restores that
    // state by its saved index, so every way out of the block puts the caller's mapping back.
    explicit MappingScope(gdi::HDC dc) : m_dc(dc), m_saved(dc->SaveDC()) {}
    ~MappingScope() { m_dc->RestoreDC(m_saved); }
    MappingScope(const MappingScope&) = delete;
    MappingScope& operator=(const MappingScope&) = delete;

private:
    gdi::HDC m_dc;
    int m_saved;
};

constexpr int kExtent = 10000;  // the window extent the viewport factors scale

} // namespace

CRTFPrintHandler::CRTFPrintHandler(CBasePS* fullSize, CBasePS* wordIndex, CBasePS* dictionary, CBasePS* coverPage,
                                   bool body, bool richEdit20)
    : CPreviewHandler(fullSize, wordIndex, dictionary, coverPage), m_body(body), m_richEdit20(richEdit20)
{
    // Page 0 starts at character 0. With this entry in place a page can be drawn without any
    // pagination, as PrintRtfStationery does.
    m_pageStarts.push_back(0);
}

CRTFPrintHandler::~CRTFPrintHandler() = default;

// A null pointer or a length of zero or less gives an empty text, which PaginateContexts counts as
// 0 pages. The page starts of an earlier text stay until the next pagination.
void CRTFPrintHandler::SetText(const char* rtf, long length, bool singlePage, int printSetupKind, const char* name)
{
    // Copies: the handler owns what it prints.
    m_rtf = rtf && length > 0 ? std::string(rtf, static_cast<size_t>(length)) : std::string();
    m_singlePage = singlePage;
    m_printSetupKind = printSetupKind;
    m_name = name ? name : "";
}

// The pointer leads into m_name, so it holds only until the next SetText.
const char* CRTFPrintHandler::GetDocumentName() const
{
    return m_name.empty() ? "Rich Text Document" : m_name.c_str();
}

bool CRTFPrintHandler::Stream(richedit::CRichEditControl& control)
{
    // Raises the control's limit to the size of the RTF so that a long text is not cut off, and
    // keeps it at 32767 or more: 100000 bytes give 100000, 500 bytes give 32767.
    control.LimitText(static_cast<int32_t>(std::max<size_t>(m_rtf.size(), 32767)));
    if (!control.StreamInText(m_rtf)) {
        CXLOG_REPORT(CXLOG_ERROR, "RichEdit Streaming Error: " + std::to_string(control.StreamError()));
        return false;
    }
    return true;
}

// Formats one page from its recorded start. While measuring, nothing is rendered and the character
// where formatting stopped becomes the start of the next page. Otherwise the page is rendered and
// the page starts stay as they are.
bool CRTFPrintHandler::DrawOne(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, const RECT& rect,
                               bool singlePass, double fx, double fy, POINT logicalOrigin)
{
    double tx = 1440.0 / reference->GetDeviceCaps(gdi::LOGPIXELSX);
    double ty = 1440.0 / reference->GetDeviceCaps(gdi::LOGPIXELSY);
    // The reference resolution cancels out, leaving 1440 over the drawing context's own. With a
    // 600 dpi reference and a 96 dpi drawing, 2.4 * 600 / 96 gives 15 twips per pixel.
    if (draw != reference) {
        tx = tx * reference->GetDeviceCaps(gdi::LOGPIXELSX) / draw->GetDeviceCaps(gdi::LOGPIXELSX);
        ty = ty * reference->GetDeviceCaps(gdi::LOGPIXELSY) / draw->GetDeviceCaps(gdi::LOGPIXELSY);
    }
    richedit::FormatRange range;
    range.target = reference;
    range.draw = draw;
    range.rcPage = ToTwips(m_pageRect, tx, ty);
    range.rc = ToTwips(rect, tx, ty);
    size_t index = static_cast<size_t>(std::max(pageIndex, 0));
    // A page without a recorded start is formatted from character 0.
    range.cpMin = index < m_pageStarts.size() ? m_pageStarts[index] : 0;
    bool ok = true;
    {
        MappingScope scope(draw);
        // The order matters: extents take effect only in a scalable mode, and an isotropic mapping
        // needs its window extent before its viewport extent. A factor of 0.5 gives a viewport of
        // 5000 against 10000, which is half size.
        draw->SetMapMode(gdi::MM_ISOTROPIC);
        draw->SetWindowExtEx(kExtent, kExtent);
        draw->SetViewportExtEx(static_cast<int>(kExtent * fx), static_cast<int>(kExtent * fy));
        // The viewport keeps the drawing's origin: moving it back by the device position of a
        // logical point would push the first lines above the printing rectangle and cut them.
        (void)logicalOrigin;
        m_lastFactor = fx;
        richedit::CRichEditControl control;
        if (!Stream(control)) {
            ok = false;
        } else {
            int32_t length = control.GetTextLength();
            int32_t next = control.FormatRangeCall(!m_measuring, &range);
            if (m_measuring) {
                // Formatting returns the first character that did not fit, so a value below the
                // text length means another page follows.
                m_morePages = next < length;
                if (pageIndex == 0 || next > range.cpMin) {
                    if (m_morePages) {
                        if (m_pageStarts.size() <= index + 1)
                            m_pageStarts.resize(index + 2);
                        m_pageStarts[index + 1] = next;
                    }
                } else {
                    m_finished = true;
                }
                // A page that consumed no characters would repeat for ever, so it ends the
                // pagination loop.
                if (next <= range.cpMin)
                    m_finished = true;
            }
            if (!m_morePages || singlePass || !m_measuring)
                control.FormatRangeCall(false, nullptr);
        }
    }
    AfterPage(rect, zoom, fx);
    return ok;
}

// On a single context the scale is 1. Otherwise it follows the zoom: 2.0 gives 2.0 * 0.5 / 1.04,
// about 0.96.
bool CRTFPrintHandler::DrawRtf(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, const RECT& rect,
                               bool singlePass)
{
    double f = draw == reference ? 1.0 : zoom * 0.5 / 1.04;
    return DrawOne(reference, draw, pageIndex, zoom, rect, singlePass, f, f, POINT{100, 100});
}

bool CRTFPrintHandler::DrawStationeryRtf(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom,
                                         const RECT& rect)
{
    double fx, fy;
    if (draw == reference) {
        // Each axis is enlarged by 1.02, or by 1.06 when the device reports no unprintable offset
        // on that axis.
        fx = 1.02 + (draw->GetDeviceCaps(gdi::PHYSICALOFFSETX) == 0 ? 0.04 : 0.0);
        fy = 1.02 + (draw->GetDeviceCaps(gdi::PHYSICALOFFSETY) == 0 ? 0.04 : 0.0);
    } else {
        fx = fy = zoom / 1.88;
    }
    return DrawOne(reference, draw, pageIndex, zoom, rect, true, fx, fy, POINT{0, 0});
}

// Counts the pages and, unless measuring, renders the one wanted. Pages before it must be
// formatted too, because each begins where the last one stopped. A pageLimit of 0 means no limit.
// Returns 0 if the text can't be streamed, while an empty text still counts as one page.
int CRTFPrintHandler::MultiPage(gdi::HDC reference, gdi::HDC draw, int pageWanted, double zoom, const RECT& rect,
                                bool measure, int pageLimit)
{
    // Multiplies in 64 bits before dividing, which keeps precision and avoids overflow: 5100 units
    // at 600 per inch are 7344000 / 600 = 12240 twips.
    auto twips = [](int units, int perInch) { return static_cast<LONG>(static_cast<long long>(units) * 1440 / perInch); };
    int px = draw->GetDeviceCaps(gdi::LOGPIXELSX), py = draw->GetDeviceCaps(gdi::LOGPIXELSY);
    richedit::FormatRange range;
    range.target = reference;
    range.draw = draw;
    range.rcPage = RECT{0, 0, twips(draw->GetDeviceCaps(gdi::PHYSICALWIDTH), px),
                        twips(draw->GetDeviceCaps(gdi::PHYSICALHEIGHT), py)};
    range.rc = RECT{twips(rect.left, px), twips(rect.top, py), twips(rect.right, px), twips(rect.bottom, py)};
    if (CXLogEnabled(CXLOG_DEBUG)) {
        CPrintUtil::LogRect("fmtRange.rcPage", range.rcPage);
        CPrintUtil::LogRect("fmtRange.rc", range.rc);
    }
    // Only the first measuring pass sets the resolution; later ones leave it alone.
    if (measure && m_printerResolution == 0)
        m_printerResolution = px;
    richedit::CRichEditControl control;
    if (!Stream(control))
        return 0;
    int32_t length = control.GetTextLength();
    if (CXLogEnabled(CXLOG_DEBUG)) {
        CXLogPPDebugF("lTextLength: %d", length);
        CXLogPPDebugF("lLineCount: %d", control.GetLineCount());
    }
    int pages = 0;
    int32_t cp = 0;
    for (int page = 0;; ++page) {
        range.cpMin = cp;
        bool render = !measure && page == pageWanted;
        int32_t next = control.FormatRangeCall(render, &range);
        ++pages;
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("DrawMultiPage - Page: %d; Draw: %s", page, control.TextRange(cp, next).c_str());
        bool moved = next > cp;
        cp = next;
        if (!moved || next == 0 || next >= length || (pageLimit > 0 && pages >= pageLimit))
            break;
    }
    // A null range tells rich edit to drop the layout data it cached for the device, which is due
    // once the last range is done.
    control.FormatRangeCall(false, nullptr);
    return pages;
}

int CRTFPrintHandler::DrawMultiPageRtf(gdi::HDC reference, gdi::HDC draw, int pageWanted, double zoom, const RECT& rect,
                                       bool measure)
{
    // The limit of 2 stops formatting after the second page, so the result is 0, 1 or 2 and a
    // pageWanted above 1 is not rendered.
    int pages = MultiPage(reference, draw, pageWanted, zoom, rect, measure, 2);
    AfterPass();
    return pages;
}

bool CRTFPrintHandler::DrawPage(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, bool backSide)
{
    // Returns false if a drawing on this handler is already running, for example when a hook
    // called from it asks for a page.
    CZelMutex guard(&m_drawing);
    if (!guard.IsOwner())
        return false;
    if (!m_measuring && pageIndex >= m_pageCount)
        return true;
    m_reference = reference;
    m_draw = draw;
    m_zoom = zoom;
    CBasePS* setup = CoverSetup();
    // Mirroring and border gaps change the local printRect alone. The members keep the plain
    // rectangles, so the gaps don't add up from page to page.
    RECT pageRect = m_pageRect, printRect = m_printRect;
    if (setup && GetApplyMargins()) {
        CalcPrintRect(draw, 0, 0, *setup, pageRect, printRect);
        m_pageRect = pageRect;
        m_printRect = printRect;
    }
    if (setup && backSide)
        MirrorMargins(draw, *setup, printRect);
    if (setup && !m_measuring && setup->GetFlag(m_body ? "BorderBody" : "BorderCover")) {
        // This writes to the setup object itself, so the value remains after the page is drawn.
        setup->SetInt("InternalBorder", 0);
        CPrintUtil::DrawBordersAndStamp(draw, draw, *setup, printRect, static_cast<float>(zoom), true, false, true);
        if (setup->GetInt("ExternalBorder") != 0) {
            int gx = CPrintUtil::HalfPointsToX(draw, 18), gy = CPrintUtil::HalfPointsToY(draw, 18);
            if (setup->GetFlag("BorderLeft"))
                printRect.left += gx;
            if (setup->GetFlag("BorderRight"))
                printRect.right -= gx;
            if (setup->GetFlag("BorderTop"))
                printRect.top += gy;
            if (setup->GetFlag("BorderBottom"))
                printRect.bottom -= gy * (draw == reference ? 2 : 4);
        }
    }
    DrawRtf(reference, draw, pageIndex, zoom, printRect, m_singlePage);
    if (setup && backSide) {
        RECT ignored = printRect;
        MirrorMargins(draw, *setup, ignored);
    }
    return true;
}

int CRTFPrintHandler::PaginateContexts(gdi::HDC, gdi::HDC printer)
{
    if (m_rtf.empty())
        return m_pageCount = 0;
    if (m_singlePage)
        return m_pageCount = 1;
    // Must be set before the loop, since DrawPage would otherwise compare the page with the old
    // count and skip it.
    m_measuring = true;
    m_finished = false;
    m_pageStarts.assign(1, 0);
    for (int page = 0; page < 100000; ++page) {
        m_morePages = false;
        if (!DrawPage(printer, printer, page, 2.0, false))
            break;
        if (!m_morePages || m_finished)
            break;
    }
    m_measuring = false;
    // There is one start per page. A text of 5000 characters breaking at 2000 and 4000 leaves the
    // starts 0, 2000 and 4000, so the count is 3.
    m_pageCount = static_cast<int>(m_pageStarts.size());
    return m_pageCount;
}

int CRTFPrintHandler::Paginate(void*, gdi::HDC screen, gdi::HDC printer, bool duplexActive)
{
    int count = PaginateContexts(screen, printer);
    CBasePS* setup = CoverSetup();
    // Rounds an odd count up to an even one when duplex and the setup flag are both on: 3 becomes
    // 4, 4 stays.
    if (duplexActive && setup && setup->GetFlag("BlankDuplexAfterCover") && count % 2 == 1)
        ++count;
    return m_pageCount = count;
}

// ---- the file handler ----

CRTFPrintHandler2::CRTFPrintHandler2(CBasePS* fullSize, CBasePS* wordIndex, CBasePS* dictionary, CBasePS* coverPage)
    : CRTFPrintHandler(fullSize, wordIndex, dictionary, coverPage, true, true)
{
}

void CRTFPrintHandler2::SetFile(const std::string& path, int printSetupKind)
{
    m_path = path;
    m_printSetupKind = printSetupKind;
    // Makes the next Paginate measure the new file instead of answering with the old count.
    m_cachedCount = -1;
}

// The default also applies when the key can't be opened or the value is not a DWORD. Stream calls
// this each time, so a changed setting counts from the next drawing.
int32_t CRTFPrintHandler2::GetRichEditLimit()
{
    char key[512];
    std::snprintf(key, sizeof key, "%s\\Settings\\PDFPrinting", "Software\\Quorvane\\Talmer Quorvane");
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return 0x200000;
    RegKeyHandle handle(raw);
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(handle.Get(), "RichEditLimit", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0x200000;
    CXLOG_REPORT(CXLOG_INFO, "Updating RTF limit: " + std::to_string(value));
    return static_cast<int32_t>(value);
}

bool CRTFPrintHandler2::Stream(richedit::CRichEditControl& control)
{
    control.LimitText(GetRichEditLimit());
    std::ifstream in(m_path, std::ios::binary);
    bool ok = in.good() && control.StreamIn([&](char* buffer, long size) -> long {
        in.read(buffer, size);
        // The last read normally comes up short and sets the end and fail bits, which is no error
        // here. The short count is passed on, and a count of 0 ends the stream.
        if (in.bad())
            return -1;
        return static_cast<long>(in.gcount());
    });
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, "RichEdit Streaming Error: " + std::to_string(control.StreamError()));
    return ok;
}

int CRTFPrintHandler2::DrawMultiPageRtf(gdi::HDC reference, gdi::HDC draw, int pageWanted, double zoom,
                                        const RECT& rect, bool measure)
{
    return MultiPage(reference, draw, pageWanted, zoom, rect, measure, 0);
}

// Measures once per file and then answers from the cache. The rectangle used is kept in
// m_printRect because DrawPage lays out with it, so Paginate must come first. With no path set the
// count is 0.
int CRTFPrintHandler2::Paginate(void*, gdi::HDC, gdi::HDC printer, bool)
{
    if (m_cachedCount < 0 && !m_path.empty()) {
        m_reference = m_draw = printer;
        RECT pageRect, printRect{0, 0, printer->GetDeviceCaps(gdi::HORZRES), printer->GetDeviceCaps(gdi::VERTRES)};
        if (CBasePS* setup = CoverSetup(); setup && GetApplyMargins())
            CalcPrintRect(printer, 0, 0, *setup, pageRect, printRect);
        m_printRect = printRect;
        m_cachedCount = DrawMultiPageRtf(printer, printer, 0, 2.0, printRect, true);
    }
    return m_pageCount = std::max(m_cachedCount, 0);
}

bool CRTFPrintHandler2::DrawPage(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, bool)
{
    CZelMutex guard(&m_drawing);
    if (!guard.IsOwner())
        return false;
    if (pageIndex < m_pageCount)
        DrawMultiPageRtf(reference, draw, pageIndex, zoom, m_printRect, false);
    return true;
}

// The contexts come in as draw, reference, while the handler's methods take reference, draw. The
// page serves as both page and printing rectangle, with margins off so that the whole of it is
// used.
void PrintRtfStationery(gdi::HDC draw, gdi::HDC reference, const std::string& rtf, const RECT& page, float s)
{
    CurrentPrintObjects& o = PrintObjects();
    CRTFPrintHandler handler(o.fullSize, o.wordIndex, o.dictionary, o.coverPage, false, true);
    handler.SetText(rtf.data(), static_cast<long>(rtf.size()), true, 0, nullptr);
    handler.SetPageRect(page);
    handler.SetApplyMargins(false);
    handler.DrawStationeryRtf(reference, draw, 0, s, page);
}
