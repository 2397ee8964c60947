#pragma once
// The viewer's window: the engine's pages painted one below the other in a scrolled view, the
// mouse fed to the drawing surface's logic (CViewerTechSubclassedWnd) and the keys kept. No
// command of the program opens it; a host places it through the window interface of its viewer.
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"
#include "viewertechctrl/window/CViewerTechWnd.h"

class CViewerTechPanel : public wxScrolledCanvas, public TvrAx::ITvrAxNativeWindow {
public:
    // The viewer is not owned; it must outlive the panel.
    CViewerTechPanel(wxWindow* parent, CViewerTechWnd& viewer, int dotsPerInch = 96);
    ~CViewerTechPanel() override;

    void SetPosition(int x, int y, int width, int height, bool show) override;
    void Hide() override;

    // The pages again from the engine (after a new document, or annotations changed).
    void Reload();
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // The page and the point on it under a point of the panel's client area; false between pages.
    bool PagePoint(const wxPoint& client, SViewPoint& point) const;
    // The top of a page in the scrolled area.
    int PageTop(int page) const;

    static constexpr int kGap = 12;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSize(wxSizeEvent& event);
    void Invalidate();

    CViewerTechWnd& m_viewer;
    int m_dpi;
    struct Page {
        wxSize size;
        wxBitmap bitmap;  // drawn on demand
    };
    std::vector<Page> m_pages;
    wxTimer m_timer;
};
