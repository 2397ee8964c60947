#pragma once
// The print preview's logic: the document (a preview handler) shown page by page at a zoom, the
// zoom list, page navigation with its status text, scrolling and the wheel, the toolbar's
// commands, and printing through its print engine. The window (IPreviewView) paints and lays
// out; this class decides.
#include "CorvantisDB/connection/CEventHub.h"
#include "qvadmin/printing/CPreviewHandler.h"
#include "qvadmin/printing/CPrintEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The window side of the preview.
class IPreviewView {
public:
    virtual ~IPreviewView() = default;
    // Creates the container, toolbar, status bar and page view; false when it cannot.
    virtual bool CreateWindows() = 0;
    virtual void DestroyWindows() = 0;
    virtual bool HasWindows() const = 0;
    virtual void Repaint() = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void EnableCommand(int command, bool enabled) = 0;
    virtual void ShowZoomButtons(bool shown) = 0;
    virtual void SetZoomList(const std::vector<std::string>& entries, int selected) = 0;
    virtual void CheckBestFit(bool checked) = 0;
    // The page view's client size and the scroll bars' thickness.
    virtual void ViewSize(int& width, int& height, int& hScrollHeight, int& vScrollWidth) const = 0;
    // The screen's drawing context (measuring) of the page view.
    virtual gdi::HDC ScreenDC() = 0;
    // Message 3124 with the print-setup kind to the container's parent.
    virtual void SendPageSetup(int kind) = 0;
    virtual void HideWindow(void* window) = 0;
};

// The wheel's accumulated delta: lines to scroll, negative down.
class CZelMouseWheel {
public:
    virtual ~CZelMouseWheel() = default;
    virtual void Scroll(void*, int, int direction, int) {}
    // Each message adds twice its delta; a line scrolls for every 120 away from 0.
    int OnWheel(int delta);

private:
    int m_sum = 0;
};

// The sides of a stored rectangle that stay fixed while a sizing drag moves the others, by the
// drag's hit-test code (10 left to 17 bottom-right, 1 client area, 4 size box).
struct FixedSides {
    bool left, top, right, bottom;
};
FixedSides FixedSidesForHitTest(int hitTest);

class CPreviewUI : public CPrintEngine, public CZelMouseWheel, public CEventProducer {
public:
    enum Command { kPrint = 50, kPageSetup = 51, kClose = 52, kFirst = 53, kPrevious = 54, kNext = 55, kLast = 56,
                   kExtra = 57, kZoomList = 60, kZoomIn = 5000, kZoomOut = 5001, kBestFit = 5002 };

    explicit CPreviewUI(IPreviewView& view);
    ~CPreviewUI() override;
    std::string GetName() const override { return "CPreviewUI"; }

    void SetOwner(void* owner, std::function<void(void*)> closeCallback, void* data);
    void ShowPreview(const RECT& rect, CPreviewHandler* document, int page);
    void ShowPreviewWithPrinter(const RECT& rect, CPreviewHandler* document, int page, void* windowToHide);
    void ClosePreview(bool callBack);
    void GoToPage(int index, bool force);
    int PrintDocument(CPreviewHandler* document, int from, int to, bool documentNumbers);
    void SetZoomPercent(int percent);
    void OnCommand(int command, int value = 0);
    bool OnPrintPage(gdi::HDC dc, int pageIndex, bool backSide, int flag) override;
    void Scroll(void* window, int, int direction, int) override;
    void ScrollVertically(int lines);
    // The layout at the zoom: the page rectangle, the ranges, the zoom list.
    void ZoomLayout();

    static double ZoomFromPercent(int percent) { return percent * 2 / 100.0 + 0.001; }
    int ZoomPercent() const { return static_cast<int>(m_zoom * 50); }
    std::vector<int> ZoomEntries() const;

    double Zoom() const { return m_zoom; }
    int CurrentPage() const { return m_currentPage; }
    int PageCount() const { return m_pageCount; }
    int VerticalPosition() const { return m_vPos; }
    int VerticalRange() const { return m_vRange; }
    int HorizontalRange() const { return m_hRange; }
    const RECT& PageRect() const { return m_pageRect; }
    CPreviewHandler* Document() const { return m_document; }
    gdi::HDC PrinterContext() const { return m_printer.get(); }
    bool IsBackSide(int index) const { return IsDuplexActive() && index % 2 == 1; }
    // The page as the view paints it: the document draws the current page on the target.
    void DrawCurrentPage(gdi::HDC target);

private:
    bool Show(const RECT& rect, CPreviewHandler* document, int page, bool withPrinter, void* windowToHide);
    void Paginate();

    IPreviewView& m_view;
    void* m_owner = nullptr;
    std::function<void(void*)> m_closeCallback;
    void* m_closeData = nullptr;
    CPreviewHandler* m_document = nullptr;
    int m_currentPage = 0;
    int m_pageCount = 0;
    int m_vPos = 0, m_hPos = 0, m_vRange = 0, m_hRange = 0;
    std::unique_ptr<gdi::DeviceContext> m_printer;
    double m_zoom = 1.0;
    RECT m_pageRect{};
    RECT m_printableRect{};
    bool m_starting = false;
};
