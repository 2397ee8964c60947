/*
 * Shows a viewer's pages as cached bitmaps in a scrolled canvas and passes mouse input back to the
 * viewer's drawing surface. Reload fetches the page sizes and sets the scroll range, and painting
 * then fills in a bitmap when its page first becomes visible. PagePoint turns window positions
 * into page positions for both the mouse handler and the viewer's hit tester. Mouse input and
 * timer ticks deliver the engine's notifications, after which the bitmaps may be dropped and drawn
 * again. The constructor links the panel to the viewer and the destructor undoes this, so the
 * viewer must live longer.
 */
#include "viewertechctrl/wx/CViewerTechPanel.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "fileutil/wx/DibPaint.h"
#include "platform/win/WinGlobalMem.h"
#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"

CViewerTechPanel::CViewerTechPanel(wxWindow* parent, CViewerTechWnd& viewer, int dotsPerInch)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxWANTS_CHARS),
      m_viewer(viewer), m_dpi(dotsPerInch), m_timer(this)
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(128, 128, 128));
    Bind(wxEVT_PAINT, &CViewerTechPanel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CViewerTechPanel::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CViewerTechPanel::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CViewerTechPanel::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CViewerTechPanel::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CViewerTechPanel::OnMouse, this);
    Bind(wxEVT_MOTION, &CViewerTechPanel::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CViewerTechPanel::OnKey, this);
    Bind(wxEVT_TIMER, &CViewerTechPanel::OnTimer, this);
    Bind(wxEVT_SIZE, &CViewerTechPanel::OnSize, this);
    m_viewer.SetNativeWindow(this);
    // The lambda keeps a pointer to this panel, which is why the destructor has to clear it. A
    // point off the pages or a missing engine gives false and leaves hit untouched; otherwise an
    // engine result of 0 counts as a hit.
    m_viewer.SetHitTester([this](int16_t x, int16_t y, VWHITTEST& hit) {
        SViewPoint point;
        if (!PagePoint(wxPoint(x, y), point) || !m_viewer.GetEngine())
            return false;
        hit = VWHITTEST{};
        hit.size = sizeof hit;
        hit.page = point.page;
        hit.x = point.x;
        hit.y = point.y;
        hit.dpi = point.dpi;
        return m_viewer.GetEngine()->Send(VW_HIT_TEST, 0, reinterpret_cast<intptr_t>(&hit)) == 0;
    });
    // The engine's notifications are handled on this thread, as the viewer expects.
    m_timer.Start(30);
    Reload();
}

CViewerTechPanel::~CViewerTechPanel()
{
    m_timer.Stop();
    // The viewer holds both the hit tester and the native window pointer; left in place, they
    // would refer to a destroyed panel.
    m_viewer.SetHitTester(nullptr);
    m_viewer.SetNativeWindow(nullptr);
}

// With show false only the position and size change; a visible panel is not hidden.
void CViewerTechPanel::SetPosition(int x, int y, int width, int height, bool show)
{
    SetSize(x, y, width, height);
    if (show)
        Show();
}

// The qualified name matters: a plain Hide() here would call this method again without end.
void CViewerTechPanel::Hide() { wxScrolledCanvas::Hide(); }

void CViewerTechPanel::Reload()
{
    // Cached bitmaps go with the old pages. Without an engine, or when it does not return 0, the
    // list stays empty and the panel shows only background.
    m_pages.clear();
    if (IViewerTechEngine* engine = m_viewer.GetEngine()) {
        VWDISPLAYVALUES values{};
        values.size = sizeof values;
        if (engine->Send(VW_DISPLAY_VALUES, 0, reinterpret_cast<intptr_t>(&values)) == 0)
            for (uint32_t page = 0; page < values.second; ++page) {
                SIZE twips = m_viewer.GetPageSizeTwips(static_cast<int>(page));
                // A twip is 1/1440 inch: at 96 dots per inch, a width of 12240 twips becomes 816
                // pixels. Fractions are cut off.
                m_pages.push_back({wxSize(int(float(m_dpi) * twips.cx / 1440.0f), int(float(m_dpi) * twips.cy / 1440.0f)),
                                   wxBitmap()});
            }
    }
    int width = 0, height = kGap;
    // This layout must agree with PageTop: one gap above the first page and one below each. Three
    // pages 1056 high give 12 + 3 * 1068 = 3216.
    for (const Page& page : m_pages) {
        width = std::max(width, page.size.x + 2 * kGap);
        height += page.size.y + kGap;
    }
    SetVirtualSize(width, height);
    // OnKey counts in these 16-pixel steps, so a new rate has to be changed there too.
    SetScrollRate(16, 16);
    Refresh();
}

int CViewerTechPanel::PageTop(int page) const
{
    int top = kGap;
    // A number past the end stops at the last page, giving the position just below it and its gap.
    for (int i = 0; i < page && i < PageCount(); ++i)
        top += m_pages[i].size.y + kGap;
    return top;
}

bool CViewerTechPanel::PagePoint(const wxPoint& client, SViewPoint& point) const
{
    // Page tops are measured in the whole scrolled area, so the scroll offset is added first.
    // Unscrolled, client point 20,30 lies on page 0 at 8,18. Right and bottom edges are exclusive,
    // and point is written only on success.
    wxPoint at = CalcUnscrolledPosition(client);
    for (int i = 0; i < PageCount(); ++i) {
        int top = PageTop(i);
        const wxSize& size = m_pages[i].size;
        if (at.y >= top && at.y < top + size.y && at.x >= kGap && at.x < kGap + size.x) {
            wxPoint screen = ClientToScreen(client);
            point = SViewPoint{static_cast<uint32_t>(i), at.x - kGap, at.y - top, static_cast<uint32_t>(m_dpi), screen.x,
                               screen.y};
            return true;
        }
    }
    return false;
}

void CViewerTechPanel::Invalidate()
{
    // Page sizes stay, so the layout and scroll position do not move; a page is rendered again
    // only when it is next painted in view.
    for (Page& page : m_pages)
        page.bitmap = wxBitmap();
    Refresh();
}

void CViewerTechPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll offset, so that pages can be drawn at their PageTop
    // coordinates.
    DoPrepareDC(dc);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    wxRect visible(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
    for (int i = 0; i < PageCount(); ++i) {
        Page& page = m_pages[i];
        wxRect rect(kGap, PageTop(i), page.size.x, page.size.y);
        if (!rect.Intersects(visible))
            continue;
        // If rendering or conversion fails, the bitmap stays empty: a white rectangle is drawn for
        // now and the next paint tries again.
        if (!page.bitmap.IsOk()) {
            GlobalBlockOwner dib(m_viewer.DrawPageToBitmap(i, m_dpi));
            if (dib.Get()) {
                wxImage image = DibToImage(dib.Get());
                if (image.IsOk())
                    page.bitmap = wxBitmap(image);
            }
        }
        if (page.bitmap.IsOk())
            dc.DrawBitmap(page.bitmap, rect.GetTopLeft());
        else {
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(rect);
        }
    }
}

void CViewerTechPanel::OnMouse(wxMouseEvent& event)
{
    CViewerTechSubclassedWnd* surface = m_viewer.GetDrawingWindow();
    SViewPoint point;
    // Focus is taken before the page test, so a press in a gap between pages also brings the keys
    // here.
    if (event.ButtonDown())
        SetFocus();  // the keys come here
    if (!surface || !PagePoint(event.GetPosition(), point)) {
        event.Skip();
        return;
    }
    uint32_t flags = event.ShiftDown() ? CViewerTechSubclassedWnd::kShift : 0;
    if (event.LeftDClick())
        surface->OnLButtonDblClk(point);
    else if (event.LeftDown()) {
        CaptureMouse();
        surface->OnLButtonDown(flags, point);
    } else if (event.LeftUp()) {
        if (HasCapture())
            ReleaseMouse();
        surface->OnLButtonUp(flags, point);
    } else if (event.RightDown())
        surface->OnRButtonDown(flags, point);
    else if (event.RightUp())
        surface->OnRButtonUp(point);
    else if (event.Dragging() || event.Moving())
        surface->OnMouseMove(flags, point);
    // Delivers what the surface has just caused without waiting for the next timer tick. The
    // bitmaps are dropped afterwards whatever the result, unlike in OnTimer.
    m_viewer.PumpNotifications();
    Invalidate();
}

void CViewerTechPanel::OnKey(wxKeyEvent& event)
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // Converted to scroll steps: a client height of 700 moves 43 steps, or 688 pixels.
    int page = GetClientSize().y / 16;
    switch (event.GetKeyCode()) {
    case WXK_PAGEDOWN: Scroll(x, y + page); break;
    case WXK_PAGEUP: Scroll(x, std::max(0, y - page)); break;
    case WXK_DOWN: Scroll(x, y + 1); break;
    case WXK_UP: Scroll(x, std::max(0, y - 1)); break;
    case WXK_HOME: Scroll(x, 0); break;
    case WXK_END: Scroll(x, GetVirtualSize().y / 16); break;
    default:
        // Keys handled here are not skipped, so the toolkit does not go on to scroll for them a
        // second time.
        if (event.ControlDown() && (event.GetKeyCode() == 'C' || event.GetKeyCode() == 'c'))
            m_viewer.CopySelectionToClipboard();
        else
            event.Skip();
        return;
    }
}

void CViewerTechPanel::OnTimer(wxTimerEvent&)
{
    if (m_viewer.PumpNotifications())
        Invalidate();
}

void CViewerTechPanel::OnSize(wxSizeEvent& event)
{
    // The bitmaps are kept, since page sizes depend on the resolution and not on the window.
    Refresh();
    event.Skip();
}
