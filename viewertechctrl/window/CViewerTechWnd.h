#pragma once
// The viewer of a native document over our display engine, without a window of the toolkit: it
// makes the engine, opens a file in it, drains the engine's notifications until the document is
// loaded, classifies the file by the filter's number, answers page questions (count, size, a page
// drawn into a bitmap) and moves between pages; its annotations, markers and events, its text and
// words, and the content-window operations hosts drive it by. Every engine request is one of the
// display engine's messages. A thin panel (viewertechctrl/wx) shows it.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fileutil/text/dibapi.h"
#include "platform/devkitcx/CCXException.h"
#include "viewertechctrl/info/CStarAnnotation.h"
#include "viewertechctrl/binding/CViewerTechApi.h"
#include "viewertechctrl/binding/CViewerTechEngine.h"
#include "viewertechctrl/info/CViewerTechPageInfo.h"
#include "viewertechctrl/info/CViewerTechPageList.h"
#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"
#include "viewertechctrl/info/CViewerTechWordInfo.h"
#include "viewertechctrl/window/ITvrAxWindowBase.h"
#include "viewertechctrl/info/IVTPositionMap.h"
#include "viewertechctrl/window/IViewerTechWndListener.h"

struct ParagraphData;

// No filter reads the file (code 4).
class CVTNoFilterException : public CCXException {
public:
    CVTNoFilterException(std::string text, std::string detail)
        : CCXException(2, std::move(text), std::move(detail), "ViewerTechWnd", 0)
    {
    }
};

enum EAnnotationType { eHighlight = 0, eFrame = 1 };

struct SMarkedRange {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t pageKey = 0;
};

// A handler of the engine's command requests.
class IViewerTechCommandHandler {
public:
    virtual ~IViewerTechCommandHandler() = default;
    virtual bool HandleCommand(uint32_t command) = 0;
};

// The time WaitUntilDocumentLoaded waits for the engine, in milliseconds: the setting
// "ViewerLoadTimeoutMs" under the viewer's section, else this.
constexpr uint32_t kDefaultLoadTimeoutMs = 120000;

// The largest side of a captured page, in pixels.
constexpr int32_t kMaxCaptureSide = 30000;

class CViewerTechWnd : public TvrAx::ITvrAxWindowBase, public IViewerTechSurfaceOwner {
public:
    CViewerTechWnd();
    ~CViewerTechWnd() override;
    CViewerTechWnd(const CViewerTechWnd&) = delete;
    CViewerTechWnd& operator=(const CViewerTechWnd&) = delete;

    // Makes the engine (the binding's reference taken): 1, or 0 after the message box when the
    // filter does not load. The window of the toolkit, when there is one, is the native window.
    int Create(TvrAx::TvrAxHwnd window = nullptr);
    int CreateHidden();
    // A test's engine in place of the filter's (owned).
    void AttachEngine(std::unique_ptr<IViewerTechEngine> engine);
    IViewerTechEngine* GetEngine() const override { return m_engine.get(); }
    void SetNativeWindow(TvrAx::TvrAxHwnd window) { m_native = window; }

    // Documents.
    virtual void ViewFile(const std::string& path);
    virtual void CloseFile();
    void WaitUntilDocumentLoaded();
    void SetLoadTimeoutMs(uint32_t ms) { m_loadTimeoutMs = ms; }
    // Handles every queued notification; false when there was none.
    bool PumpNotifications();
    void DetermineVTFileType();
    uint32_t GetDocumentEnd();
    uint32_t GetDocumentStart();
    bool IsWordProcessing() const { return m_kind == 1; }
    bool UsesPageInformation() const;
    bool IsReadyAndPaginated() const;
    bool IsReadyAndPaginated2() const { return IsReadyAndPaginated(); }
    bool IsReadyAndPaginated3() const { return IsReadyAndPaginated(); }
    bool IsReadyAndPaginatedNotSpreadsheet() const;
    int GetKind() const { return m_kind; }
    uint32_t GetFileTypeNumber() const { return m_fileType; }
    bool IsBusy() const { return m_busy; }
    bool IsReady() const { return m_ready; }
    const std::string& GetFilePath() const { return m_filePath; }
    // The kind and name the file type number classifies as (name "Indeterminate", kind 0).
    static int ClassifyFileType(uint32_t type, const char** name);

    // Pages.
    SIZE GetPageSizeTwips(int page);
    // A 24-bit bottom-up DIB of the page, owned by the caller; none on failure.
    HDIB DrawPageToBitmap(int page, int dotsPerInch);
    void FirstPage();
    void LastPage();
    int MoveCommand5() { return Move(5); }
    int MoveCommand11() { return Move(11); }
    int MoveCommand6() { return Move(6); }
    int MoveCommand10() { return Move(10); }
    int MoveCommand3() { return Move(3); }
    int MoveCommand4() { return Move(4); }

    // Setters and accessors.
    void SetTextInfo(IViewerTechWordInfo* words, IViewerTechPageInfo* pages);
    void SetCitation(uint8_t kind, const std::string& title, const std::string& suffix);
    void SetPositionMap(std::shared_ptr<IVTPositionMap> map) { m_positionMap = std::move(map); }
    void SetCurrentPage(int page);
    CViewerTechPageList& GetPageList() { return *m_pageList; }
    const std::string& GetPageListPath() const { return m_pageListPath; }
    void ViewFileWithPageList(const std::string& path, const std::string& pageListXml);
    IViewerTechWordInfo* GetWordInfo() const { return m_wordInfo; }
    IViewerTechPageInfo* GetPageInfo() const { return m_pageInfo; }

    // The window interface.
    TvrAx::TvrAxHwnd GetHwnd() override { return m_native; }
    void ScrollToAnnotation(int32_t data) override;
    void ScrollToExhibitLink(const std::string& link) override;
    void ScrollToLocation(std::shared_ptr<TvrAx::ITvrAxLocation> location) override;
    void PrevPage() override;
    void NextPage() override;
    void PrevReportItem() override;
    void NextReportItem() override;
    int SetDisplayMode4() override;
    int SetDisplayMode2() override;
    int SetDisplayMode1() override;
    void SetZoom(float zoom) override { SetZoomValue(static_cast<int>(zoom * 100)); }
    float GetZoom() override { return m_zoom / 100; }
    bool HasSelection() override;
    void CopySelectionToClipboard() override;
    void CopySelectionToClipboardWithCitation() override;
    void CopyOCRSelectionToClipboard() override;
    void CopyOCRSelectionToClipboard(bool withCitation) override;
    void CopyActiveReportItemToClipboardWithCitation() override;
    void CopyFullReportToClipboardWithCitation() override;
    int GetPageCount() override;
    int GetCurrentPage() override { return m_currentPage; }
    void GoToPage(int page) override;
    std::vector<std::string> GetReportItems() override;
    int GetActiveReportItem() override;
    void SetActiveReportItem(int item) override;

    // Text, words and selection (CViewerTechWndText.cpp).
    virtual std::string GetWordsBefore(uint32_t offset, int count);
    virtual std::string GetWordsAfter(uint32_t offset, int count);
    virtual std::string GetRealWord(uint32_t offset, const std::string& word);
    virtual std::string GetWordBefore(uint32_t offset, int count) { return GetWordsAround(offset, count); }
    virtual std::string GetWordAfter(uint32_t offset, int count) { return GetWordsAround(offset, -count); }
    virtual std::string GetTextFromWordStart(uint32_t offset);
    virtual std::string GetTextToWordEnd(uint32_t offset);
    std::string GetText(uint32_t start, uint32_t end);
    std::string GetTextRuntime(uint32_t start, uint32_t end, bool flag = false);
    std::string GetEngineText(uint32_t start, uint32_t end);
    std::string GetEngineTextForm2(uint32_t start, uint32_t end);
    std::string GetSelectedText();
    uint32_t GetWordStart(uint32_t offset);
    uint32_t GetWordEnd(uint32_t offset);
    uint32_t AdjustToWordStart(uint32_t offset);
    bool IsTextPosition(uint32_t offset);
    std::string GetWordsAround(uint32_t offset, int count);
    uint32_t ReadWordAt(uint32_t offset, std::string& out);
    int SelectOffsets(uint32_t start, uint32_t end);
    void GetSelectionOffsets(uint32_t& start, uint32_t& end);
    void GetSelectionOffsetsRaw(uint32_t& start, uint32_t& end);
    bool ShowOffset(uint32_t offset);
    bool ShowMappedOffset(uint32_t offset);
    bool GoToOffset(uint32_t offset);
    uint32_t OffsetOf(const VTPOS& position);
    uint32_t GetPositionOffset7();
    uint32_t GetPositionOffset8();
    void SetTextRangeFromParagraphs(const std::vector<ParagraphData>& paragraphs);
    const std::list<std::unique_ptr<CStarAnnotation>>& GetStarAnnotations(bool wait);

    // Annotations, markers and events (CViewerTechWndAnnotations.cpp).
    void AddListener(IViewerTechWndListener* listener) { m_listeners.push_back(listener); }
    void RemoveListener(IViewerTechWndListener* listener) { m_listeners.remove(listener); }
    void AddCommandHandler(IViewerTechCommandHandler* handler) { m_commandHandlers.push_back(handler); }
    void RemoveCommandHandler(IViewerTechCommandHandler* handler) { m_commandHandlers.remove(handler); }
    const std::list<IViewerTechWndListener*>& GetListeners() const override { return m_listeners; }
    void SetAnnotationStyleID(uint32_t textColor, uint32_t backColor, int type);
    // The style id of a key "%d:%d" (background colour, type); 0 when there is none.
    uint32_t GetStyleId(uint32_t backColor, int type) const;
    void AddAnnotationToSelection(int32_t user, int32_t data, uint32_t textColor, uint32_t backColor, int type);
    void AddAnnotation(int32_t user, int32_t data, uint32_t textColor, uint32_t backColor, uint32_t start,
                       uint32_t end);
    void ReplaceAnnotation(int32_t user, int32_t data, uint32_t textColor, uint32_t backColor, uint32_t start,
                           uint32_t end);
    void RemoveAllAnnotations();
    void RemoveItemsWithText();
    void RemoveAnnotation(int32_t data, bool repaint = true);
    void GoToFirstAnnotation() { GoToAnnotation(VW_QUERY_FIRST); }
    void GoToLastAnnotation() { GoToAnnotation(VW_QUERY_LAST); }
    void GoToNextAnnotation() { GoToAnnotation(VW_QUERY_NEXT); }
    void GoToPreviousAnnotation() { GoToAnnotation(VW_QUERY_PREVIOUS); }
    void SelectAnnotation(int32_t data);
    void GetSelectionOffsetsOfEngine(uint32_t& start, uint32_t& end);
    int32_t GetAnnotationOfSelection(int32_t* user = nullptr);
    bool GetAnnotationOffsets(int32_t data, uint32_t& start, uint32_t& end);
    bool FindAnnotationByOffsets(uint32_t start, uint32_t end, int32_t& data, int32_t& user);
    void CollectAnnotations(uint32_t low, uint32_t high, int32_t user, std::vector<int32_t>& data);
    const std::map<std::string, SMarkedRange>& GetMarkedRanges() const { return m_markedRanges; }
    const std::map<std::string, uint32_t>& GetBookmarks() const { return m_bookmarks; }
    const std::map<std::string, uint32_t>& GetStyles() const { return m_styles; }
    // The text and kind of an annotation (message 2101); the engine's result.
    uint32_t GetAnnotationText(int32_t data, int32_t user, std::string& text, uint32_t& kind);

    // Notifications, as the engine queues them; the result the handler gives.
    intptr_t HandleNotification(const VWNOTIFICATION& notification);
    // The framework's context menu at a point (screen coordinates) and a double click from the
    // drawing window.
    void OnContextMenuRequest(int x, int y) override;
    void OnDrawingWindowDoubleClick() override;
    // A right click at a point of the view, as the engine reports it (2139): the item under the
    // point (found by hit test) reports as a right click and the selection is left as it was.
    intptr_t OnRightClick(int16_t x, int16_t y, const VWHITTEST* hit);
    CViewerTechSubclassedWnd* GetDrawingWindow() const { return m_drawingWindow.get(); }
    // A right click's hit test: set by the panel, which knows the page and scale under a point.
    void SetHitTester(std::function<bool(int16_t x, int16_t y, VWHITTEST& hit)> tester)
    {
        m_hitTester = std::move(tester);
    }

    // Event operations: each tells the listeners in registration order.
    virtual void SetZoomValue(int value) { m_zoom = static_cast<float>(value); }
    virtual void OnDocumentLoaded() {}
    virtual void OnAnnotationAdded(uint32_t start, uint32_t end);
    virtual intptr_t OnLinkClick(int32_t user, int32_t data);
    virtual intptr_t OnLinkRightClick(int32_t user, int32_t data, int x, int y);
    virtual intptr_t OnBookmarkClick(int32_t user, int32_t data);
    virtual intptr_t OnBookmarkRightClick(int32_t user, int32_t data, int x, int y);
    virtual void OnItemClick(int32_t user, int32_t data);
    virtual void OnAnnotationContextMenu(int32_t zero, int32_t data, int x, int y);
    virtual void OnAnnotationDoubleClick(int32_t data);
    virtual void OnItemEvent4(int32_t user, int32_t data);
    virtual void OnItemEvent8(int32_t user, int32_t data);
    virtual void OnSelectionContextMenu(int32_t zero, int32_t data, int x, int y);
    virtual void OnSelectionChanged(uint32_t low, uint32_t high);
    virtual void OnDisplayChanged();
    virtual void OnContextMenu(int x, int y);

    // The engine's command number as the system's; 0 when it has none.
    static uint32_t MapEngineCommand(uint32_t engineCommand);

protected:
    intptr_t OnLeftClickAnnotationEvent(uintptr_t wParam, intptr_t lParam);
    intptr_t OnRightClickAnnotationEvent(uintptr_t wParam, intptr_t lParam);
    void OnFileLoading(intptr_t lParam);
    void OnDisplayChange();
    void ReadMarkersAndBookmarks();
    void GoToAnnotation(uint32_t query);
    intptr_t OnSelChange();
    intptr_t OnCommandRequest(uint32_t engineCommand);
    // The offsets in and out through the position map; false when it cannot translate.
    bool MapIn(uint32_t& offset) const;
    uint32_t MapOut(uint32_t offset) const;
    bool InDocument(uint32_t offset);
    bool ReadyPaginated() const { return IsReadyAndPaginated(); }
    intptr_t Send(uint32_t message, uintptr_t wParam, void* record);
    int Move(uint32_t command);
    int SetOption(uint32_t option, uint32_t flags, uint32_t value);
    bool PositionOf(uint32_t offset, VTPOS& position);
    // The engine's text between two offsets in the form asked for (1 as shown, 2 as stored);
    // empty when an offset has no position or the engine gives none.
    std::string TextOfForm(uint32_t start, uint32_t end, int form);
    // The annotation's text handed to every listener in registration order; the lookup's code
    // when it fails, and no listener is told.
    intptr_t TellListeners(int32_t user, int32_t data,
                           const std::function<void(IViewerTechWndListener&, const std::string&)>& tell);
    // A failed request's exception with the filter's texts for the code.
    [[noreturn]] static void ThrowVTError(int kind, uint32_t code);
    [[noreturn]] static void ThrowNotImplemented(const char* message, const char* operation);

    float m_zoom = 0;
    intptr_t (CViewerTechWnd::*m_clickHandler)(uintptr_t, intptr_t) = &CViewerTechWnd::OnLeftClickAnnotationEvent;
    uint32_t m_programSelection = 0;
    std::list<std::unique_ptr<CStarAnnotation>> m_starAnnotations;
    std::map<std::string, SMarkedRange> m_markedRanges;
    std::list<IViewerTechWndListener*> m_listeners;
    std::list<IViewerTechCommandHandler*> m_commandHandlers;
    int16_t m_rightClickX = 0;
    int16_t m_rightClickY = 0;
    std::map<std::string, uint32_t> m_bookmarks;
    std::map<std::string, uint32_t> m_styles;
    std::unique_ptr<IViewerTechEngine> m_engine;
    uint32_t m_textRangeEnd = 0xFFFFFFFF;
    uint32_t m_textRangeStart = 0xFFFFFFFF;
    uint32_t m_documentEnd = 0xFFFFFFFF;
    uint32_t m_documentStart = 0xFFFFFFFF;
    bool m_busy = false;
    bool m_ready = false;
    int32_t m_highestPageDrawn = -1;
    bool m_drawingPrepared = false;
    std::unordered_map<int, SIZE> m_pageSizes;
    std::unique_ptr<CViewerTechPageList> m_pageList;
    int m_currentPage = 0;
    std::unique_ptr<CViewerTechSubclassedWnd> m_drawingWindow;
    IViewerTechWordInfo* m_wordInfo = nullptr;
    IViewerTechPageInfo* m_pageInfo = nullptr;
    int m_kind = 0;
    uint32_t m_fileType = 1999;
    intptr_t m_scrollMin = 0;
    intptr_t m_scrollMax = 0;
    std::string m_filePath;
    std::string m_pageListPath;
    std::string m_citationTitle;
    std::string m_citationSuffix;
    uint8_t m_citationKind = 0;
    bool m_documentEndKnown = false;
    std::shared_ptr<IVTPositionMap> m_positionMap;
    TvrAx::TvrAxHwnd m_native = nullptr;
    uint32_t m_loadTimeoutMs = kDefaultLoadTimeoutMs;
    std::function<bool(int16_t, int16_t, VWHITTEST&)> m_hitTester;
};
