/*
 * Drives one document at a time through the engine: opening, loading, classification, page moves
 * and page capture. ViewFile sends the open request and sets m_busy; the engine's notifications,
 * taken by WaitUntilDocumentLoaded or PumpNotifications, go to HandleNotification, and the loading
 * one with -1 classifies the file, settles its end and clears m_busy. GoToPage does nothing before
 * that. m_kind, set by classification, decides which files have pages and how a move is made. Send
 * answers with an error code when there is no engine, and CloseFile clears the document's state.
 */
#include "viewertechctrl/window/CViewerTechWnd.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <thread>

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/docfilter/DocFilterTypes.h"
#include "platform/registry/WinReg.h"
#include "platform/win/MsFormat.h"
#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"
#include "viewertechctrl/binding/VTErrorTexts.h"

namespace {

constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Quorvane";

uint32_t ReadLoadTimeoutMs()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, false, true);
    int ms = key.ReadInt("ViewerLoadTimeoutMs", static_cast<int>(kDefaultLoadTimeoutMs));
    return ms > 0 ? static_cast<uint32_t>(ms) : kDefaultLoadTimeoutMs;
}

// Word processing, spreadsheet, ASCII and HTML files: the kinds for which this class tracks a
// current page. UsesPageInformation takes in more kinds, such as 2 and 4.
bool IsPaginatedKind(int kind) { return kind == 1 || kind == 3 || kind == 11 || kind == 13; }

}  // namespace

CViewerTechWnd::CViewerTechWnd() : m_pageList(std::make_unique<CViewerTechPageList>())
{
    m_loadTimeoutMs = ReadLoadTimeoutMs();
    CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechWnd::CViewerTechWnd()");
}

// The order matters: the drawing window works on a binding to the engine, so it goes first, and
// CloseFile still needs the engine to send its messages. A CCXException from CloseFile is logged
// here, since one leaving a destructor would end the program.
CViewerTechWnd::~CViewerTechWnd()
{
    m_starAnnotations.clear();
    m_drawingWindow.reset();
    if (m_engine) {
        try {
            CloseFile();
        } catch (const CCXException& e) {
            LogCXException(e, __FILE__, __LINE__);
        }
        m_engine.reset();  // gives back the binding's reference
    }
}

// Returns 1 on success and 0 after telling the user that the engine could not be made; in that
// case m_native and m_engine stay as they were.
int CViewerTechWnd::Create(TvrAx::TvrAxHwnd window)
{
    std::unique_ptr<CViewerTechEngine> engine = CViewerTechEngine::Make();
    if (!engine) {
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox("Viewer Tech DLL load failed.  Verify the SCCVW.DLL is in the same directory as the "
                           "executable.",
                           XMB_ICONEXCLAMATION, 0);
        return 0;
    }
    m_native = window;
    AttachEngine(std::move(engine));
    return 1;
}

int CViewerTechWnd::CreateHidden() { return Create(nullptr); }

void CViewerTechWnd::AttachEngine(std::unique_ptr<IViewerTechEngine> engine)
{
    m_engine = std::move(engine);
    for (uint32_t option : {337886u, 338482u, 337794u, 337892u})
        SetOption(option, 2, 1);
}

intptr_t CViewerTechWnd::Send(uint32_t message, uintptr_t wParam, void* record)
{
    // Lets methods send without testing for an engine first: the error code takes their failure
    // path, and CloseFile can run on a window that has no engine.
    if (!m_engine)
        return VT_ERR_NOT_INITIALIZED;
    return m_engine->Send(message, wParam, reinterpret_cast<intptr_t>(record));
}

int CViewerTechWnd::SetOption(uint32_t option, uint32_t flags, uint32_t value)
{
    VWOPTION record{sizeof(VWOPTION), option, flags, &value};
    return static_cast<int>(Send(VW_SET_OPTION, 0, &record));
}

void CViewerTechWnd::ThrowVTError(int kind, uint32_t code)
{
    throw CCXException(kind, GetVTErrorName(code), GetVTErrorDescription(code), "ViewerTechWnd", 0);
}

void CViewerTechWnd::ThrowNotImplemented(const char* message, const char* operation)
{
    throw CCXException(0, message, operation, "ViewerTechWnd", 0);
}

void CViewerTechWnd::ViewFile(const std::string& path)
{
    CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechWnd::ViewFile()");
    // Content creation classifies files without making the window: the engine is made here then.
    if (!m_engine) {
        std::unique_ptr<CViewerTechEngine> engine = CViewerTechEngine::Make();
        if (!engine)
            ThrowVTError(2, VT_ERR_NOT_INITIALIZED);
        AttachEngine(std::move(engine));
    }
    // Looking for the last dot or slash keeps a dot in a folder name from counting:
    // "/a.txt/readme" ends the search at the slash and is no text file, while "/a/B.TXT" is one,
    // as case is ignored.
    size_t dot = path.find_last_of("./");
    if (dot != std::string::npos && path[dot] == '.' && strcasecmp(path.c_str() + dot, ".txt") == 0) {
        SetOption(342980, 2, 0);
        SetOption(338486, 2, 1);
    }
    // State of the previous document is dropped before the request goes out, so that its sizes,
    // offsets and highest drawn page cannot be taken for the new one's. After a successful open,
    // m_busy stays set until OnFileLoading gets -1 or the file is closed.
    m_documentEnd = m_documentStart = 0xFFFFFFFF;
    m_documentEndKnown = false;
    m_busy = true;
    m_ready = false;
    m_highestPageDrawn = -1;
    m_pageSizes.clear();
    VWVIEWFILE record{sizeof(VWVIEWFILE), 2, path.c_str()};
    auto result = static_cast<uint32_t>(Send(VW_VIEW_FILE, 0, &record));
    // A format without a filter gets its own exception type so that callers can tell it from other
    // open failures. m_busy is cleared first in both branches, or a later wait would run to its
    // limit.
    if (result == VT_ERR_FILEOPEN_UNSUPPORTED) {
        m_busy = false;
        throw CVTNoFilterException(GetVTErrorName(result), GetVTErrorDescription(result));
    }
    if (result != 0) {
        m_busy = false;
        ThrowVTError(2, result);
    }
    m_filePath = path;
    SetOption(337886, 2, 1);
    SetOption(338482, 2, 1);
    m_drawingPrepared = false;
}

bool CViewerTechWnd::PumpNotifications()
{
    if (!m_engine)
        return false;
    bool any = false;
    VWNOTIFICATION notification{};
    while (m_engine->NextNotification(notification)) {
        any = true;
        HandleNotification(notification);
    }
    return any;
}

void CViewerTechWnd::WaitUntilDocumentLoaded()
{
    CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechWnd::WaitUntilDocumentLoaded()");
    if (m_engine) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_loadTimeoutMs);
        VWNOTIFICATION notification{};
        // Ends when OnFileLoading clears m_busy. The deadline is looked at when the queue is
        // empty, so notifications that are already there are handled first; those after the end of
        // loading stay queued for PumpNotifications.
        while (m_busy) {
            if (m_engine->NextNotification(notification)) {
                HandleNotification(notification);
                continue;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                // Nothing is thrown: m_busy stays true and tells the caller that loading did not
                // finish.
                CXLogPPErrorF("The document did not finish loading within %u ms.", m_loadTimeoutMs);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    CXLogPPDebugF("Exiting %s, m_bBusy = %d", "CViewerTechWnd::WaitUntilDocumentLoaded", m_busy ? 1 : 0);
}

intptr_t CViewerTechWnd::HandleNotification(const VWNOTIFICATION& n)
{
    switch (n.message) {
    case VWN_FILE_LOADING: OnFileLoading(n.lParam); return 0;
    case VWN_DISPLAY_READY:
        m_ready = true;
        m_documentStart = 0xFFFFFFFF;
        GetDocumentStart();
        return 0;
    case VWN_SCROLL_MIN: m_scrollMin = n.lParam; return 0;
    case VWN_SCROLL_MAX: m_scrollMax = n.lParam; return 0;
    case VWN_PAGE_SIZE: return 0;
    case VWN_DISPLAY_CHANGED:
        // Changes during loading are passed over, because the kind and the current page are
        // settled when loading ends.
        if (!m_busy)
            OnDisplayChange();
        return 0;
    case VWN_DRAWING_WINDOW:
        if (!m_drawingWindow) {
            m_drawingWindow = std::make_unique<CViewerTechSubclassedWnd>();
            m_drawingWindow->Attach(this);
        }
        if (m_kind == 3 && !m_busy)
            OnDisplayChange();
        return 0;
    case VWN_SELECTION_CHANGED: return OnSelChange();
    case VWN_ANNOTATION_EVENT: return (this->*m_clickHandler)(n.wParam, n.lParam);
    case VWN_RIGHT_CLICK:
        // The point is packed as two signed 16-bit halves, x low and y high: 0xFFFB000A gives x =
        // 10 and y = -5.
        return OnRightClick(static_cast<int16_t>(n.lParam & 0xFFFF), static_cast<int16_t>((n.lParam >> 16) & 0xFFFF),
                            nullptr);
    case VWN_COMMAND: return OnCommandRequest(static_cast<uint32_t>(n.lParam));
    default: return 0;
    }
}

void CViewerTechWnd::OnFileLoading(intptr_t lParam)
{
    // Values other than -1 are taken as the document's end so far, which lets GetDocumentEnd
    // answer while loading goes on.
    if (lParam != -1) {
        m_documentEnd = static_cast<uint32_t>(lParam);
        m_documentEndKnown = true;
        return;
    }
    // Works in two steps: the engine names its end position, then VW_CONVERT turns that into a raw
    // offset. VW_RESULT_CONVERTED counts as success just as 0 does.
    auto endOffset = [this](bool& converted) -> uint32_t {
        VWPOSITIONOFKIND kind{};
        kind.size = sizeof kind;
        kind.kind = VW_POS_END;
        converted = false;
        if (Send(VW_POSITION_OF_KIND, 0, &kind) != 0)
            return 0;
        VWCONVERT convert{};
        convert.size = sizeof convert;
        convert.direction = 2;
        convert.position = kind.result;
        intptr_t result = Send(VW_CONVERT, 0, &convert);
        converted = result == 0 || result == VW_RESULT_CONVERTED;
        return convert.offset;
    };
    bool converted = false;
    uint32_t end = endOffset(converted);
    if (converted && end != 0) {
        m_documentEnd = end;
        m_documentEndKnown = true;
    }
    // Must come before the check of m_kind below, which decides between page 1 and 0, the value
    // for a document without pages.
    DetermineVTFileType();
    if (m_ready && IsPaginatedKind(m_kind)) {
        m_currentPage = 1;
        ReadMarkersAndBookmarks();
    } else {
        m_currentPage = 0;
    }
    // Cleared before OnDocumentLoaded on all three exits, since GoToPage does nothing while the
    // flag is set.
    m_busy = false;
    VWPOSITIONOFKIND kind{};
    kind.size = sizeof kind;
    kind.kind = VW_POS_END;
    if (Send(VW_POSITION_OF_KIND, 0, &kind) == 0) {
        VWCONVERT convert{};
        convert.size = sizeof convert;
        convert.direction = 2;
        convert.position = kind.result;
        intptr_t result = Send(VW_CONVERT, 0, &convert);
        // When the conversion fails, the end found earlier stays in place and loading still counts
        // as complete.
        if (result != 0 && result != VW_RESULT_CONVERTED) {
            CXLOG_REPORT(CXLOG_WARN, "Viewer Tech window unable to translate internal map position to raw position "
                                     "data in file loading complete handler.");
            OnDocumentLoaded();
            return;
        }
        if (convert.offset != 0) {
            m_documentEnd = convert.offset;
            m_documentEndKnown = true;
            OnDocumentLoaded();
            return;
        }
    }
    m_documentEndKnown = false;
    // Reached when the end position cannot be had or its offset is 0. GetDocumentEnd then waits
    // for nothing, as m_busy is already false, and returns 0x0FFFFFFF.
    m_documentEnd = 0x0FFFFFFF;
    OnDocumentLoaded();
}

// Maps a type number to one of 14 kinds, or to 0 for a number in no range. The ASCII and HTML
// numbers lie scattered between those of kind 12, which fill the gaps up to 4132: 4026 is 11, 4027
// is 12 and 4038 is 13.
int CViewerTechWnd::ClassifyFileType(uint32_t t, const char** name)
{
    static const struct {
        int kind;
        const char* name;
    } kKinds[] = {{1, "Word Processing"}, {2, "Database"}, {3, "SpreadSheet"}, {4, "Graphic"},  {5, "Other Type"},
                  {6, "MultiMedia"},      {7, "Special"},  {8, "XML"},         {9, "Reserved"}, {10, "OEM"},
                  {11, "ASCII"},          {12, "Generic"}, {13, "HTML"},       {14, "Bitmap"}};
    auto in = [t](uint32_t low, uint32_t high) { return t >= low && t <= high; };
    int kind = 0;
    if ((in(1000, 1199) || in(1300, 1375)) && t != 1170)
        kind = 1;
    else if (in(1200, 1232))
        kind = 2;
    else if (in(1400, 1493))
        kind = 3;
    else if (in(1500, 1649) || in(2200, 2243))
        kind = 4;
    else if (in(1650, 1656))
        kind = 5;
    else if (in(1700, 1728))
        kind = 6;
    else if (in(1800, 1829))
        kind = 7;
    else if (in(2001, 2099))
        kind = 8;
    else if (in(2990, 2997))
        kind = 9;
    else if (in(3000, 3999))
        kind = 10;
    else if (t == 4000 || in(4002, 4005) || t == 4007 || t == 4008 || t == 4022 || t == 4025 || t == 4026)
        kind = 11;
    else if (t == 4038 || t == 4044)
        kind = 13;
    else if (t == 4001 || t == 4006 || in(4009, 4021) || t == 4023 || t == 4024 || in(4027, 4037) ||
             in(4039, 4043) || in(4045, 4132))
        kind = 12;
    else if (in(5000, 5015))
        kind = 14;
    // The table is read at kind - 1, so its entries must stay in kind order without gaps: kind 11
    // reads index 10, "ASCII". The names are literals and outlive the call.
    if (name)
        *name = kind ? kKinds[kind - 1].name : "Indeterminate";
    return kind;
}

void CViewerTechWnd::DetermineVTFileType()
{
    auto info = std::make_unique<VWFILEINFO>();
    std::memset(info.get(), 0, sizeof(VWFILEINFO));
    info->size = sizeof(VWFILEINFO);
    if (Send(VW_FILE_INFO, 0, info.get()) != 0) {
        CXLOG_REPORT(CXLOG_ERROR, "Could not determine file type of currently displayed document.");
        return;
    }
    CXLogPPInfoF("VT File Type Display Name: %s", info->displayName);
    CXLogPPInfoF("VT File Type Path: %s", info->filePath);
    CXLogPPInfoF("VT File Type Format Name: %s", info->formatName);
    m_fileType = info->fileType;
    CXLogPPInfoF("VT File Type Number: %d", static_cast<int>(m_fileType));
    const char* name = nullptr;
    int kind = ClassifyFileType(m_fileType, &name);
    if (kind)
        m_kind = kind;
    CXLogPPInfoF("VT File Type Name: %s", name);
}

uint32_t CViewerTechWnd::GetDocumentEnd()
{
    if (!m_documentEndKnown)
        WaitUntilDocumentLoaded();
    return m_documentEnd;
}

uint32_t CViewerTechWnd::GetDocumentStart()
{
    // 0xFFFFFFFF means not yet known. A failed request leaves it in place, so the next call asks
    // again.
    if (m_documentStart != 0xFFFFFFFF)
        return m_documentStart;
    VWPOSITIONOFKIND kind{};
    kind.size = sizeof kind;
    kind.kind = VW_POS_START;
    if (Send(VW_POSITION_OF_KIND, 0, &kind) != 0)
        return m_documentStart;
    VWCONVERT convert{};
    convert.size = sizeof convert;
    convert.direction = 2;
    convert.position = kind.result;
    intptr_t result = Send(VW_CONVERT, 0, &convert);
    if (result == 0 || result == VW_RESULT_CONVERTED)
        m_documentStart = convert.offset;
    return m_documentStart;
}

bool CViewerTechWnd::UsesPageInformation() const
{
    return (m_kind >= 1 && m_kind <= 4) || m_kind == 8 || m_kind == 11 || m_kind == 13 || m_kind == 14;
}

bool CViewerTechWnd::IsReadyAndPaginated() const { return m_ready && IsPaginatedKind(m_kind); }

bool CViewerTechWnd::IsReadyAndPaginatedNotSpreadsheet() const
{
    return m_ready && (m_kind == 1 || m_kind == 11 || m_kind == 13);
}

void CViewerTechWnd::CloseFile()
{
    if (m_drawingPrepared) {
        Send(VW_END_DRAWING, 0, nullptr);
        m_drawingPrepared = false;
    }
    Send(VW_CLOSE, 0, nullptr);
    m_starAnnotations.clear();
    m_bookmarks.clear();
    m_styles.clear();
    m_textRangeEnd = m_textRangeStart = 0xFFFFFFFF;
    m_documentEnd = m_documentStart = 0xFFFFFFFF;
    m_documentEndKnown = false;
    m_kind = 0;
    m_fileType = 1999;
    m_filePath.clear();
    m_positionMap.reset();
    m_pageSizes.clear();
    m_busy = false;
    m_ready = false;
    m_currentPage = 0;
}

// Pages count from 0 here, unlike in GoToPage. A size the engine gives is stored per page until
// the file is changed or closed; a failure returns 0 x 0 and is not stored, so the next call asks
// again.
SIZE CViewerTechWnd::GetPageSizeTwips(int page)
{
    auto cached = m_pageSizes.find(page);
    if (cached != m_pageSizes.end())
        return cached->second;
    VWPAGESIZE record{};
    record.size = sizeof record;
    record.page = static_cast<uint32_t>(page);
    record.unitsPerInch = 1440;
    auto result = static_cast<uint32_t>(Send(VW_PAGE_SIZE, 0, &record));
    if (result == 0 || result == VW_RESULT_PAGE_SHORT) {
        CXLOG_REPORT(CXLOG_DEBUG, "VT Page Dimensions - Page " + std::to_string(page) + " (" +
                                      std::to_string(record.width) + " x " + std::to_string(record.height) + ")");
        SIZE size{static_cast<LONG>(record.width), static_cast<LONG>(record.height)};
        m_pageSizes[page] = size;
        return size;
    }
    CXLOG_REPORT(CXLOG_ERROR, "Could not get page info - Page " + std::to_string(page) + " - " +
                                  GetVTErrorName(result) + " - " + GetVTErrorDescription(result));
    return SIZE{};
}

HDIB CViewerTechWnd::DrawPageToBitmap(int page, int dotsPerInch)
{
    if (!m_drawingPrepared) {
        Send(VW_PREPARE_DRAWING, 0, nullptr);
        m_drawingPrepared = true;
    }
    // A page past the highest one drawn is reached by drawing the pages from that one on: with h =
    // 3, page 5 draws 3, 4 and 5. With nothing drawn, page 3 starts at 0. A page at or below h is
    // drawn alone.
    int h = m_highestPageDrawn;
    int from = (h > 0 && h < page) ? h : (h < page ? 0 : page);
    GlobalBlockOwner bitmap;
    LONG width = 0, height = 0;
    for (int p = from; p <= page; ++p) {
        SIZE size = GetPageSizeTwips(p);
        auto pixelWidth = static_cast<LONG>(static_cast<float>(dotsPerInch) * size.cx / 1440.0f);
        auto pixelHeight = static_cast<LONG>(static_cast<float>(dotsPerInch) * size.cy / 1440.0f);
        // Also catches the 0 x 0 size of a page the engine gave no size for.
        if (pixelWidth > kMaxCaptureSide || pixelHeight > kMaxCaptureSide || pixelWidth <= 0 || pixelHeight <= 0) {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to create bitmap for VT image capture");
            return nullptr;
        }
        // Rows of a device-independent bitmap are padded to a multiple of 4 bytes: 817 pixels take
        // 2451 bytes, which become 2452.
        LONG stride = (pixelWidth * 3 + 3) & ~3;
        if (!bitmap.Get() || pixelWidth != width || pixelHeight != height) {
            bitmap.Reset(GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + size_t(stride) * size_t(pixelHeight)));
            if (!bitmap.Get()) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to create bitmap for VT image capture");
                return nullptr;
            }
            width = pixelWidth;
            height = pixelHeight;
        }
        // GHND memory is movable, so its address holds just while it is locked. The scope ends
        // with each turn of the loop, before the handle is released to the caller.
        GlobalLockScope lock(bitmap.Get());
        auto* header = static_cast<BITMAPINFOHEADER*>(lock.data);
        *header = BITMAPINFOHEADER{};
        header->biSize = 40;
        header->biWidth = width;
        header->biHeight = height;
        header->biPlanes = 1;
        header->biBitCount = 24;
        header->biCompression = 0;
        header->biSizeImage = static_cast<DWORD>(stride * height);
        unsigned char* bits = reinterpret_cast<unsigned char*>(header + 1);
        // Gives this page a white ground; without it, the page drawn before would show through in
        // a reused block.
        std::memset(bits, 0xFF, size_t(stride) * size_t(height));
        VWDRAWTARGET target{bits, width, height, stride};
        VWDRAWPAGE record{};
        record.size = sizeof record;
        record.page = static_cast<uint32_t>(p);
        record.mode = 10;
        record.unitsPerInch = 1440;
        record.width = static_cast<uint32_t>(size.cx);
        record.height = static_cast<uint32_t>(size.cy);
        record.bottom = height;
        record.right = width;
        record.target = &target;
        auto result = static_cast<uint32_t>(Send(VW_DRAW_PAGE, 0, &record));
        if (result != 0 && result != VW_RESULT_PAGE_SHORT) {
            CXLOG_REPORT(CXLOG_ERROR, "Could not draw the page - Page " + std::to_string(p) + " - " +
                                          GetVTErrorName(result) + " - " + GetVTErrorDescription(result));
            return nullptr;
        }
    }
    m_highestPageDrawn = std::max(m_highestPageDrawn, page);
    // The caller takes over the block and must free it; the early exits leave it with the owner
    // object.
    return bitmap.Release();
}

int CViewerTechWnd::GetPageCount() { return static_cast<int>(m_pageList->GetCount()); }

// Pages count from 1. Before loading is done, or for a kind without pages, the call is silently
// ignored. The page number is set without NotifyPageChanged, so a host hears nothing of it from
// here.
void CViewerTechWnd::GoToPage(int n)
{
    if (m_busy || !m_ready || !IsPaginatedKind(m_kind))
        return;
    int count = GetPageCount();
    // This also keeps count at 1 or more for the division below, as an empty page list refuses
    // every n.
    if (n < 1 || n > count)
        throw CCXException(0, FormatString("Enter a number between 1 and %d.", count), "", "ViewerTechWnd", 0);
    if (n == 1 && m_kind == 1) {
        FirstPage();
        m_currentPage = 1;
        return;
    }
    if (m_kind == 3) {
        // A spreadsheet moves to the text offset the page list holds for the page; without a
        // position above 0 the view and the page number stay.
        int64_t start = m_pageList->GetFirstPosition(n);
        if (start > 0) {
            GoToOffset(AdjustToWordStart(static_cast<uint32_t>(start)));
            m_currentPage = n;
        }
        return;
    }
    // Pages are taken as equal shares of the scroll range. For a range of 0 to 100 and 3 pages,
    // page 3 lies at 33.33 * 2 + 0.5, cut to 67.
    double step = double(m_scrollMax - m_scrollMin) / count;
    auto position = static_cast<uint32_t>(step * (n - 1) + 0.5);
    if (Send(VW_MOVE_VIEW, VW_MOVE_SCROLL_TO, reinterpret_cast<void*>(static_cast<intptr_t>(position))) == 0)
        m_currentPage = n;
}

void CViewerTechWnd::PrevPage()
{
    if (m_currentPage < 2)
        throw CCXException(0, "Cannot move to previous page, current page is 1.", "PrevPage()", "ViewerTechWnd", 0);
    GoToPage(m_currentPage - 1);
}

void CViewerTechWnd::NextPage()
{
    if (m_currentPage < GetPageCount()) {
        GoToPage(m_currentPage + 1);
        return;
    }
    throw CCXException(0, "There are no more pages to view.", "NextPage()", "ViewerTechWnd", 0);
}

void CViewerTechWnd::FirstPage()
{
    // GoToPage turns to this method for kind 1 and handles kind 3 itself, so the two do not call
    // each other without end.
    if (m_kind == 3)
        GoToPage(1);
    else
        Send(VW_MOVE_VIEW, VW_MOVE_FIRST_PAGE, nullptr);
}

void CViewerTechWnd::LastPage()
{
    if (m_kind == 3)
        GoToPage(GetPageCount());
    else
        Send(VW_MOVE_VIEW, VW_MOVE_LAST_PAGE, nullptr);
}

int CViewerTechWnd::Move(uint32_t command) { return static_cast<int>(Send(VW_MOVE_VIEW, command, nullptr)); }

void CViewerTechWnd::OnDisplayChange()
{
    OnDisplayChanged();
    if (!ReadyPaginated())
        return;
    auto page = static_cast<int>(Send(VW_CURRENT_PAGE, 0, nullptr));
    int count = GetPageCount();
    // A page of 0 or past the count, such as 5 of 3, is taken as page 1. The host is told when the
    // number differs from the stored one, so repeated display changes stay quiet.
    if (page != 0 && page <= count) {
        if (page != m_currentPage) {
            m_currentPage = page;
            NotifyPageChanged(page);
        }
    } else if (m_currentPage != 1) {
        m_currentPage = 1;
        NotifyPageChanged(1);
    }
}

int CViewerTechWnd::SetDisplayMode4() { return SetOption(VW_OPTION_DISPLAY_MODE, 3, 4); }
int CViewerTechWnd::SetDisplayMode2() { return SetOption(VW_OPTION_DISPLAY_MODE, 3, 2); }
int CViewerTechWnd::SetDisplayMode1() { return SetOption(VW_OPTION_DISPLAY_MODE, 3, 1); }

void CViewerTechWnd::SetTextInfo(IViewerTechWordInfo* words, IViewerTechPageInfo* pages)
{
    m_wordInfo = words;
    m_pageInfo = pages;
}

void CViewerTechWnd::SetCitation(uint8_t kind, const std::string& title, const std::string& suffix)
{
    m_citationKind = kind;
    m_citationTitle = title;
    m_citationSuffix = suffix;
}

void CViewerTechWnd::SetCurrentPage(int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    NotifyPageChanged(page);
}

void CViewerTechWnd::ViewFileWithPageList(const std::string& path, const std::string& pageListXml)
{
    // The list is loaded before the file, so the page count is there when loading ends. An empty
    // path keeps the list of an earlier call.
    if (!pageListXml.empty()) {
        m_pageListPath = pageListXml;
        m_pageList->Load(pageListXml);
    }
    ViewFile(path);
}

bool CViewerTechWnd::HasSelection()
{
    if (!m_engine)
        return false;
    return CViewerTechApi(m_engine.get()).HasSelection();
}

void CViewerTechWnd::CopySelectionToClipboard()
{
    // Our engine keeps no clipboard: the selection goes to the program's clipboard as text.
    if (Send(VW_COPY_SELECTION, 0, nullptr) == 0)
        return;
    std::string text = GetSelectedText();
    if (IUIServices* ui = GetUIServices())
        ui->CopyTextToClipboard(text);
}

void CViewerTechWnd::ScrollToExhibitLink(const std::string&)
{
    ThrowNotImplemented("This method is not implemented for this content type.", "ScrollToExhibitLink()");
}
void CViewerTechWnd::PrevReportItem()
{
    ThrowNotImplemented("This method is not implemented for this content type.", "PrevReportItem()");
}
void CViewerTechWnd::NextReportItem()
{
    ThrowNotImplemented("This method is not implemented for this content type.", "NextReportItem()");
}
void CViewerTechWnd::CopySelectionToClipboardWithCitation()
{
    ThrowNotImplemented("This method must be implemented by a derived class.",
                        "CViewerTechWnd::CopySelectionToClipboardWithCitation()");
}
void CViewerTechWnd::CopyOCRSelectionToClipboard()
{
    ThrowNotImplemented("This method should not be called for a viewer tech window.",
                        "CViewerTechWnd::CopyOCRSelectionToClipboard()");
}
void CViewerTechWnd::CopyOCRSelectionToClipboard(bool)
{
    ThrowNotImplemented("This method should not be called for a native document types.",
                        "CViewerTechWnd::CopyOCRSelectionToClipboard()");
}
void CViewerTechWnd::CopyActiveReportItemToClipboardWithCitation()
{
    ThrowNotImplemented("This method is not implemented for this content type.",
                        "CopyActiveReportItemToClipboardWithCitation()");
}
void CViewerTechWnd::CopyFullReportToClipboardWithCitation()
{
    ThrowNotImplemented("This method is not implemented for this content type.",
                        "CopyFullReportToClipboardWithCitation()");
}
std::vector<std::string> CViewerTechWnd::GetReportItems()
{
    // No return statement is needed, as ThrowNotImplemented throws on every path.
    ThrowNotImplemented("This method is not implemented for this content type.", "GetReportItems()");
}
int CViewerTechWnd::GetActiveReportItem()
{
    ThrowNotImplemented("This method is not implemented for this content type.", "GetActiveReportItem()");
}
void CViewerTechWnd::SetActiveReportItem(int)
{
    ThrowNotImplemented("This method is not implemented for this content type.", "SetActiveReportItem()");
}

// Translates the engine's command numbers to 1 to 20. No entry maps to 0, so 0 can stand for an
// unknown command.
uint32_t CViewerTechWnd::MapEngineCommand(uint32_t engineCommand)
{
    static const std::map<uint32_t, uint32_t> kCommands = {
        {65568, 8},  {65569, 16}, {65570, 5},  {65571, 9},  {65572, 1},  {65573, 15}, {65574, 17},
        {65575, 18}, {65576, 3},  {65578, 12}, {65579, 20}, {65580, 4},  {65581, 7},  {65582, 2},
        {65583, 13}, {65584, 14}, {65585, 11}, {65586, 19}, {65587, 6},  {83038, 10}};
    auto it = kCommands.find(engineCommand);
    return it == kCommands.end() ? 0 : it->second;
}

intptr_t CViewerTechWnd::OnCommandRequest(uint32_t engineCommand)
{
    uint32_t command = MapEngineCommand(engineCommand);
    if (command == 0)
        return 0;
    // All handlers are asked, even after one has refused. The count is returned when all of them
    // agree: two that accept give 2, one refusal gives 0, and so does an empty list.
    intptr_t accepted = 0;
    for (IViewerTechCommandHandler* handler : m_commandHandlers)
        if (handler->HandleCommand(command))
            ++accepted;
    return accepted == static_cast<intptr_t>(m_commandHandlers.size()) ? accepted : 0;
}
