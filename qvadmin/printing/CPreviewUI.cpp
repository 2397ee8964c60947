/*
 * Runs the print preview for one document at a time and sends its pages to the printer through the
 * inherited print engine. Showing a document goes in a fixed order: settings are loaded, a printer
 * context and the windows are made if none exist, the document is paginated, the zoom layout is
 * computed and the page is selected. Toolbar commands then move the page index, the zoom or the
 * scroll position, and the view repaints by calling back into DrawCurrentPage. m_document ties
 * this together: painting and printing both draw whatever it points to, and printing swaps it for
 * the length of a job.
 */
#include "qvadmin/printing/CPreviewUI.h"

#include "fileutil/files/XMessageBox.h"
#include "qvadmin/printing/CPrintUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* kCaption = "Vorbex Tavrel Administration";
}

// The remainder below 120 stays in m_sum, so small movements add up across messages. A delta of 40
// adds 80 and gives no line; a second one makes 160, which gives one line and leaves 40.
int CZelMouseWheel::OnWheel(int delta)
{
    m_sum += 2 * delta;
    int lines = 0;
    while (std::abs(m_sum) >= 120) {
        if (m_sum > 0) {
            ++lines;  // up
            m_sum -= 120;
        } else {
            --lines;  // down
            m_sum += 120;
        }
    }
    return lines;
}

// The four values are left, top, right and bottom, and false marks a side that the drag moves.
// Corner codes free two sides. Any code not listed is treated like the bottom-right corner.
FixedSides FixedSidesForHitTest(int hitTest)
{
    switch (hitTest) {
    case 10: return {false, true, true, true};   // left edge
    case 11: return {true, true, false, true};   // right edge
    case 12: return {true, false, true, true};   // top edge
    case 15: return {true, true, true, false};   // bottom edge
    case 13: return {false, false, true, true};  // top-left
    case 14: return {true, false, false, true};  // top-right
    case 16: return {false, true, true, false};  // bottom-left
    default: return {true, true, false, false};  // bottom-right, client area, size box
    }
}

CPreviewUI::CPreviewUI(IPreviewView& view) : CPrintEngine(false), m_view(view)
{
    char buffer[256] = {};
    ReadStringToBuffer("PreviewZoom", buffer, "1.0", sizeof buffer - 1);
    m_zoom = std::atof(buffer);
    // atof answers 0 for text that is not a number, so an unreadable or negative setting falls
    // back to 1.0.
    if (m_zoom <= 0)
        m_zoom = 1.0;
    // These two events are the ones that the page setup command sends from OnCommand.
    RegisterEvent(14100, 21);
    RegisterEvent(14200, 21);
}

CPreviewUI::~CPreviewUI()
{
    m_view.DestroyWindows();
    UnregisterAll();
}

void CPreviewUI::SetOwner(void* owner, std::function<void(void*)> closeCallback, void* data)
{
    m_owner = owner;
    m_closeCallback = std::move(closeCallback);
    m_closeData = data;
}

// Needs a document. Refresh comes first so that the page count is taken from the refreshed
// content; the count then bounds GoToPage.
void CPreviewUI::Paginate()
{
    m_document->Refresh();
    m_pageCount = m_document->Paginate(m_owner, m_view.ScreenDC(), m_printer.get(), IsDuplexActive());
}

bool CPreviewUI::Show(const RECT&, CPreviewHandler* document, int page, bool withPrinter, void* windowToHide)
{
    Load();
    // Switching documents closes the old preview without the close callback. That also destroys
    // the windows and drops the printer context, so the block below builds both again. Showing the
    // same document again keeps them.
    if (m_document && m_document != document)
        ClosePreview(false);
    m_document = document;
    if (!m_view.HasWindows()) {
        m_printer = GetDefaultPrinterIC(nullptr, nullptr, nullptr, this);
        if (!m_printer) {
            ShowPrintError(m_owner);
            ClosePreview(true);
            return false;
        }
        if (!m_view.CreateWindows()) {
            ClosePreview(true);
            return false;
        }
        if (withPrinter && windowToHide)
            m_view.HideWindow(windowToHide);
    }
    if (withPrinter) {
        // The engine's duplex and copies follow the chosen printer.
        PrintDialogRecord record;
        // Silent, so no dialog appears. The record and its context are dropped at the end of the
        // block; what stays is the duplex and copies state in the engine. This has to precede
        // Paginate, which passes IsDuplexActive() to the document.
        DoPrintDialog(m_owner, record, true);
    }
    Paginate();
    if (m_pageCount <= 0) {
        XMessageBox("Nothing to preview.", kCaption, XMB_OK | XMB_ICONINFORMATION);
        ClosePreview(true);
        return false;
    }
    ZoomLayout();
    // Forced because the requested page may equal m_currentPage, and GoToPage would then return
    // before setting the status text and the buttons.
    GoToPage(page, true);
    // The callback captures this object and is removed in ClosePreview. A change can alter the
    // number of pages, so the document is paginated again and the current page is clamped to the
    // new count.
    document->SetChangedCallback(
        [this](void*) {
            Paginate();
            GoToPage(m_currentPage, true);
        },
        nullptr);
    m_view.ShowZoomButtons(document->HasZoomState());
    return true;
}

// Takes the zoom from the "Zoom" percentage, unlike ShowPreviewWithPrinter, which keeps the zoom
// already in m_zoom. 100 percent becomes 2.001, and the small surplus keeps ZoomPercent from
// truncating to 99.
void CPreviewUI::ShowPreview(const RECT& rect, CPreviewHandler* document, int page)
{
    int percent = 100;
    ReadInt("Zoom", percent, 100);
    m_zoom = ZoomFromPercent(percent);
    Show(rect, document, page, false, nullptr);
}

void CPreviewUI::ShowPreviewWithPrinter(const RECT& rect, CPreviewHandler* document, int page, void* windowToHide)
{
    Show(rect, document, page, true, windowToHide);
}

// The document is released and its callback removed while the pointer is still held. The owner's
// callback comes last, when the preview no longer refers to a document or a printer. With no
// document shown, that part is skipped.
void CPreviewUI::ClosePreview(bool callBack)
{
    m_view.DestroyWindows();
    if (m_document) {
        m_document->ReleasePreview();
        m_document->SetChangedCallback({}, nullptr);
    }
    m_document = nullptr;
    m_printer.reset();
    if (callBack && m_closeCallback)
        m_closeCallback(m_closeData);
}

std::vector<int> CPreviewUI::ZoomEntries() const
{
    std::vector<int> entries{50, 75, 87, 100, 125, 150, 200};
    int current = ZoomPercent();
    // A zoom outside the fixed steps is inserted in sorted position, without duplicates: 110 lands
    // between 100 and 125. ZoomLayout relies on this to find the current zoom in the list.
    if (std::find(entries.begin(), entries.end(), current) == entries.end())
        entries.insert(std::upper_bound(entries.begin(), entries.end(), current), current);
    return entries;
}

void CPreviewUI::ZoomLayout()
{
    // Without a printer context the page rectangle keeps its previous value. When the view has no
    // screen context, the printer's own one is used for measuring.
    if (m_printer) {
        POINT offsets;
        gdi::HDC screen = m_view.ScreenDC();
        CPrintUtil::GetPreviewPageRect(screen ? screen : m_printer.get(), m_printer.get(),
                                       static_cast<float>(m_zoom), m_pageRect, offsets);
        m_printableRect = RECT{offsets.x, offsets.y, m_pageRect.right - offsets.x, m_pageRect.bottom - offsets.y};
    }
    int width = 0, height = 0, hBar = 0, vBar = 0;
    m_view.ViewSize(width, height, hBar, vBar);
    int pageWidth = m_pageRect.right - m_pageRect.left, pageHeight = m_pageRect.bottom - m_pageRect.top;
    // A range is the part of the page that does not fit, plus 32 and the scroll bar's thickness. A
    // page 1000 high in a view of 700 with a bar of 17 gives 349; a page that fits gives 0.
    // Scrolling restarts at the top left.
    m_vRange = std::max(0, pageHeight - height + 32 + hBar);
    m_hRange = std::max(0, pageWidth - width + 32 + vBar);
    m_vPos = m_hPos = 0;
    std::vector<int> entries = ZoomEntries();
    std::vector<std::string> texts;
    int selected = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        texts.push_back(std::to_string(entries[i]) + "%");
        if (entries[i] == ZoomPercent())
            selected = static_cast<int>(i);
    }
    m_view.SetZoomList(texts, selected);
    m_view.Repaint();
}

void CPreviewUI::GoToPage(int index, bool force)
{
    // OnCommand passes index - 1 and index + 1 unchecked and relies on this clamp. Previous on the
    // first page asks for -1, becomes 0 and returns below as unchanged. With no pages the index is
    // 0.
    index = std::clamp(index, 0, std::max(0, m_pageCount - 1));
    if (!force && index == m_currentPage)
        return;
    m_currentPage = index;
    m_view.Repaint();
    m_view.EnableCommand(kFirst, index > 0);
    m_view.EnableCommand(kPrevious, index > 0);
    m_view.EnableCommand(kNext, index < m_pageCount - 1);
    m_view.EnableCommand(kLast, index < m_pageCount - 1);
    char text[128];
    // The first number is the document's own page number, the second the position in the preview;
    // a document may number its pages differently.
    std::snprintf(text, sizeof text, " Page %d (%d of %d)",
                  m_document ? m_document->GetPageNumberForIndex(index) : index + 1, index + 1, m_pageCount);
    m_view.SetStatusText(text);
}

void CPreviewUI::SetZoomPercent(int percent)
{
    // Choosing the current zoom again returns here, because ZoomLayout would reset the scroll
    // position.
    if (percent == ZoomPercent())
        return;
    m_zoom = ZoomFromPercent(percent);
    ZoomLayout();
}

void CPreviewUI::ScrollVertically(int lines)
{
    m_vPos = std::clamp(m_vPos + lines * 16, 0, m_vRange);
    m_view.Repaint();
}

void CPreviewUI::Scroll(void*, int, int direction, int)
{
    ScrollVertically(direction);
}

void CPreviewUI::OnCommand(int command, int value)
{
    switch (command) {
    case kPrint:
        // 0xFFFF for both ends means that no range was given.
        PrintDocument(m_document, 0xFFFF, 0xFFFF, false);
        break;
    case kPageSetup: {
        char zoom[32];
        std::snprintf(zoom, sizeof zoom, "%2.1f", m_zoom);
        WriteString("PreviewZoom", zoom);
        int kind = m_document ? m_document->GetPrintSetupKind() : -1;
        m_view.SendPageSetup(kind);
        // Kind 1 selects event 14100; any other kind, including the -1 used without a document,
        // selects 14200. The payload starts with the integer 1.
        CZelEvent event(kind == 1 ? 14100 : 14200, 21);
        int one = 1;
        std::memcpy(event.m_payload.data(), &one, sizeof one);
        SendEvent(event);
        break;
    }
    case kClose: ClosePreview(true); break;
    case kFirst: GoToPage(0, false); break;
    case kPrevious: GoToPage(m_currentPage - 1, false); break;
    case kNext: GoToPage(m_currentPage + 1, false); break;
    case kLast: GoToPage(m_pageCount - 1, false); break;
    case kExtra:
        if (m_document)
            m_document->DoCommand(1);
        break;
    case kZoomList: SetZoomPercent(value); break;
    case kZoomIn:
    case kZoomOut:
    case kBestFit:
        if (m_document) {
            if (command == kZoomIn)
                m_document->ZoomIn();
            else if (command == kZoomOut)
                m_document->ZoomOut();
            else
                m_document->BestFit();
        }
        m_view.Repaint();
        if (command == kBestFit)
            m_view.CheckBestFit(true);
        break;
    default: break;
    }
}

// Returns 1 when the pages were printed and 0 otherwise. While a preview is open, just the
// document it shows is accepted.
int CPreviewUI::PrintDocument(CPreviewHandler* document, int from, int to, bool documentNumbers)
{
    CPreviewHandler* shown = m_document;
    if (!document || (m_document && document != m_document) || !document->CanPrint())
        return 0;
    std::unique_ptr<gdi::DeviceContext> ic;
    int count = m_pageCount;
    // Without windows m_pageCount does not describe this document, so it is paginated against a
    // temporary context to obtain a count.
    if (!m_view.HasWindows()) {
        ic = GetDefaultPrinterIC(nullptr, nullptr, nullptr, this);
        count = ic ? document->Paginate(m_owner, ic.get(), ic.get(), IsDuplexActive()) : 0;
    }
    PrintDialogRecord record;
    int first = document->GetFirstPageNumber();
    record.minPage = first;
    record.maxPage = document->GetLastPageNumber(count);
    // The last page is first + count - 1.
    if (record.maxPage < first + count - 1)
        record.maxPage = first + count - 1;
    if (from != 0xFFFF || to != 0xFFFF) {
        record.fromPage = from;
        record.toPage = to;
        // Without this flag the two numbers merely prefill the dialog, which then starts with all
        // pages selected.
        if (documentNumbers)
            record.flags |= PD_PAGENUMS;
    }
    int result = 0;
    if (count > 0 && DoPrintDialog(m_owner, record, false)) {
        // OnPrintPage draws m_document, so it must point to the printed document during the job.
        // The former pointer is put back below.
        m_document = document;
        // Paginated again because the chosen printer may break pages differently from the one used
        // for the count.
        int pages = document->Paginate(m_owner, record.dc.get(), record.dc.get(), IsDuplexActive());
        int firstIndex = 1, lastIndex = pages;
        if (record.flags & PD_PAGENUMS) {
            // GetPageIndex counts from 0 and PrintPages from 1. With the default mapping, page
            // number 3 gives index 2 and is printed as page 3.
            firstIndex = document->GetPageIndex(record.fromPage) + 1;
            lastIndex = document->GetPageIndex(record.toPage) + 1;
        }
        result = PrintPages(m_owner, document->GetDocumentName() ? document->GetDocumentName() : "", record.dc.get(),
                            firstIndex, lastIndex, true, true, 1);
        record.dc.reset();
    } else if (count <= 0 && !ic && !m_view.HasWindows()) {
        ShowPrintError(m_owner);
    }
    m_document = shown;
    m_view.Repaint();
    return result;
}

// 2.0 is what ZoomPercent reports as 100 percent, so print ignores the preview's zoom. A false
// result makes the engine abort the job.
bool CPreviewUI::OnPrintPage(gdi::HDC dc, int pageIndex, bool backSide, int)
{
    return m_document && m_document->DrawPage(dc, dc, pageIndex, 2.0, backSide);
}

void CPreviewUI::DrawCurrentPage(gdi::HDC target)
{
    // The printer context serves as the reference while the drawing goes to the target, so both
    // contexts are needed.
    if (m_document && m_printer)
        m_document->DrawPage(m_printer.get(), target, m_currentPage, m_zoom, IsBackSide(m_currentPage));
}
