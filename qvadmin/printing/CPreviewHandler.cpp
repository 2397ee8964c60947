/*
 * Passes progress on to the preview's listeners and works out where a page may be printed.
 * CalcPrintRect turns the margins of a page setup into device pixels and, with the user's consent,
 * raises those that fall inside the unprintable border. MirrorMargins then moves such a rectangle
 * for the facing page. Both can change the setup they are given, so the order of calls matters.
 */
#include "qvadmin/printing/CPreviewHandler.h"

#include "fileutil/files/XMessageBox.h"
#include "qvadmin/printing/CPrintEngine.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "transcripts/auxdata/CBasePS.h"

#include <cmath>

namespace {
// A margins question is open somewhere in the process.
bool g_marginsQuestionOpen = false;
}

int CPreviewHandlerMessageUI::ShowMessage(void*, const std::string& text, const std::string& caption, unsigned type)
{
    return XMessageBox(text, caption, type);
}

CPreviewHandler::CPreviewHandler(CBasePS*, CBasePS*, CBasePS*, CBasePS*)
    : m_sink(std::make_shared<CPreviewHandlerMessageUI>())
{
}

CPreviewHandler::~CPreviewHandler() = default;

CBasePS* CPreviewHandler::CoverSetup() const
{
    return PrintObjects().coverPage;
}

int CPreviewHandler::Paginate(void*, gdi::HDC screen, gdi::HDC printer, bool)
{
    return PaginateContexts(screen, printer);
}

void CPreviewHandler::SetDCOrientation(gdi::HDC dc, bool portrait)
{
    CPrintEngine::SetDCOrientation(dc, portrait);
}

void CPreviewHandler::NotifyStatusText(const std::string& text)
{
    for (const auto& l : m_listeners)
        l->OnStatusText(text);
}

void CPreviewHandler::NotifyListenersValue(int value)
{
    for (const auto& l : m_listeners)
        l->OnValue(value);
}

void CPreviewHandler::NotifyFinished()
{
    for (const auto& l : m_listeners)
        l->OnFinished();
}

void CPreviewHandler::NotifyOther(int value)
{
    for (const auto& l : m_listeners)
        l->OnOther(value);
}

void CPreviewHandler::CalcPrintRect(gdi::HDC draw, int extraLeft, int extraRight, CBasePS& setup, RECT& pageRect,
                                    RECT& printRect)
{
    // Without a reference context the drawing context stands for itself, which selects the first
    // pair of formulas at the end.
    gdi::HDC reference = m_reference ? m_reference : draw;
    int dx = draw->GetDeviceCaps(gdi::PHYSICALOFFSETX), dy = draw->GetDeviceCaps(gdi::PHYSICALOFFSETY);
    int W = draw->GetDeviceCaps(gdi::HORZRES), H = draw->GetDeviceCaps(gdi::VERTRES);
    int px = draw->GetDeviceCaps(gdi::LOGPIXELSX), py = draw->GetDeviceCaps(gdi::LOGPIXELSY);
    int lm, rm, tm, bm;
    auto convert = [&] {
        // Margins are thousandths of an inch: 500 at 600 pixels per inch gives 300 pixels.
        lm = setup.GetInt("LeftMargin") * px / 1000;
        rm = setup.GetInt("RightMargin") * px / 1000;
        tm = setup.GetInt("TopMargin") * py / 1000;
        bm = setup.GetInt("BottomMargin") * py / 1000;
    };
    convert();
    if (lm < extraLeft + dx || rm < extraRight + dx || tm < dy || bm < dy) {
        // The process-wide flag keeps a second question from opening while the first box is up.
        // The answer is remembered, so a yes also adjusts later pages without asking.
        if (m_askMargins && !g_marginsQuestionOpen && m_sink) {
            g_marginsQuestionOpen = true;
            int answer = m_sink->ShowMessage(nullptr,
                                             "The margins need to be adjusted for this document to print "
                                             "properly.\r\nWould you like them to be automatically adjusted?",
                                             "Vorbex Tavrel Administration", XMB_YESNO);
            g_marginsQuestionOpen = false;
            if (answer == XID_YES)
                m_adjustMargins = true;
            m_askMargins = false;
        }
        if (m_adjustMargins) {
            // Every margin rises to the unprintable border, in thousandths of an inch rounded up.
            auto raise = [&](const char* name, int border, int perInch) {
                // Rounding up keeps the margin from falling short when converted back: a border of
                // 101 pixels at 600 per inch needs 169, which gives 101 again, while 168 would
                // give 100.
                int needed = static_cast<int>(std::ceil(border * 1000.0 / perInch));
                if (setup.GetInt(name) < needed)
                    setup.SetInt(name, needed);
            };
            raise("LeftMargin", extraLeft + dx, px);
            raise("RightMargin", extraRight + dx, px);
            raise("TopMargin", dy, py);
            raise("BottomMargin", dy, py);
            setup.Save("Registry");
            // The pixel values still hold the old margins, and the rectangles below need the
            // raised ones.
            convert();
        }
    }
    bool same = draw == reference;
    pageRect = same ? RECT{dx, dy, W - dx, H - dy} : RECT{dx, dy, W + dx, H + dy};
    // With an offset of 100, a width of 5000 and both side margins 300, this gives left 200 and
    // right 4800, counted from the printable corner. The other case counts from the paper's corner
    // and gives 300 and 4900, the same width.
    if (same)
        printRect = RECT{lm - dx, tm - dy, W + dx - rm, H + dy - bm};
    else
        printRect = RECT{lm, tm, W + 2 * dx - rm, H + 2 * dy - bm};
}

void CPreviewHandler::MirrorMargins(gdi::HDC draw, CBasePS& setup, RECT& printRect)
{
    int px = draw->GetDeviceCaps(gdi::LOGPIXELSX);
    int lm = setup.GetInt("LeftMargin"), rm = setup.GetInt("RightMargin");
    // Margins of 500 left and 1000 right at 600 pixels per inch move the rectangle 300 pixels to
    // the right; its width stays.
    int shift = (rm - lm) * px / 1000;
    printRect.left += shift;
    printRect.right += shift;
    // The swap is stored in the setup, so a second call with the same rectangle and setup undoes
    // the first.
    setup.SetInt("LeftMargin", rm);
    setup.SetInt("RightMargin", lm);
    if (setup.GetFlag("PageNumSwapDuplex")) {
        int pos = setup.GetInt("PageNumPos");
        // Positions mirror within each group of three: 0 and 2 change places, as do 3 and 5, while
        // 1 and 4 stay. Values outside 0 to 5 are left as they are.
        static const int swapped[] = {2, 1, 0, 5, 4, 3};
        if (pos >= 0 && pos <= 5)
            setup.SetInt("PageNumPos", swapped[pos]);
    }
}
