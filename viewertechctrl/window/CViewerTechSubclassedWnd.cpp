/*
 * Turns mouse events on a drawn page into engine messages, while keeping an existing selection
 * when a click falls inside it. Handlers other than the double click hold a busy flag, so one
 * called from another passes the event to Default or returns at once. A press inside the selection
 * marks a drag as pending, the next move reports it to the listeners, and a release cancels it.
 * Until Attach has found an engine, Default sends nothing.
 */
#include "viewertechctrl/window/CViewerTechSubclassedWnd.h"

#include "platform/devkitcx/CCXLogger.h"

// Sets the busy flag for one handler and clears it however the handler ends.
class CViewerTechSubclassedWnd::Guard {
public:
    explicit Guard(bool& busy) : m_busy(busy) { m_busy = true; }
    // Clears the flag rather than restoring an earlier value, so a handler must test m_busy before
    // it makes a Guard.
    ~Guard() { m_busy = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& m_busy;
};

void CViewerTechSubclassedWnd::Attach(IViewerTechSurfaceOwner* viewer)
{
    if (!viewer || !viewer->GetEngine())
        return;
    m_viewer = viewer;
    m_api = std::make_unique<CViewerTechApi>(viewer->GetEngine());
}

bool CViewerTechSubclassedWnd::TakeMoved(CViewerTechSubclassedWnd* window)
{
    if (!window)
        return false;
    bool moved = window->m_moved;
    window->m_moved = false;
    return moved;
}

void CViewerTechSubclassedWnd::Default(uint32_t action, uint32_t flags, const SViewPoint& point)
{
    if (!m_api)
        return;
    if (action == VW_MOUSE_LEFT_DOWN)
        m_leftDown = true;
    else if (action == VW_MOUSE_LEFT_UP)
        m_leftDown = false;
    VWMOUSE record{sizeof(VWMOUSE), action, point.page, point.x, point.y, point.dpi, (flags & kShift) ? 1u : 0u};
    m_api->GetEngine()->Send(VW_MOUSE, 0, reinterpret_cast<intptr_t>(&record));
}

void CViewerTechSubclassedWnd::OnLButtonDown(uint32_t flags, const SViewPoint& point)
{
    if (m_busy || !m_api) {
        Default(VW_MOUSE_LEFT_DOWN, flags, point);
        return;
    }
    Guard guard(m_busy);
    VTPOS a{}, b{};
    m_api->GetSelection(a, b);
    Default(VW_MOUSE_LEFT_DOWN, flags, point);
    VTPOS c{}, d{};
    m_api->GetSelection(c, d);
    // c is where the engine's selection starts after the press. If that lies within the former,
    // non-empty selection, the press is ended at once and the former range selected again.
    if (m_api->ComparePositions(a, b) != 0 && m_api->IsPositionInRange(c, a, b)) {
        // The guard is held, so this call just passes the release to the engine; m_dragPending and
        // the last point stay untouched.
        OnLButtonUp(flags, point);
        m_api->SelectRange(a, b);
        m_dragPending = true;
    }
    m_anchor = a;
    m_end = b;
}

void CViewerTechSubclassedWnd::OnLButtonUp(uint32_t flags, const SViewPoint& point)
{
    if (m_busy) {
        Default(VW_MOUSE_LEFT_UP, flags, point);
        return;
    }
    Guard guard(m_busy);
    m_dragPending = false;
    // Compares with the last release or double click, not with the press.
    if (point.x != m_lastX || point.y != m_lastY)
        m_moved = true;
    m_lastX = point.x;
    m_lastY = point.y;
    Default(VW_MOUSE_LEFT_UP, flags, point);
}

void CViewerTechSubclassedWnd::OnRButtonDown(uint32_t flags, const SViewPoint& point)
{
    if (m_busy || !m_api)
        return;
    Guard guard(m_busy);
    VTPOS a{}, b{};
    m_api->GetSelection(a, b);
    m_anchor = a;
    m_end = b;
    OnLButtonDown(flags, point);  // the guard makes it the engine's own: the caret moves there
    m_caretFlag = m_api->GetCaret(m_caretPosition);
    OnLButtonUp(flags, point);
    if (m_caretFlag && m_api->ComparePositions(a, b) != 0 && m_api->IsPositionInRange(m_caretPosition, a, b))
        m_api->SelectRange(a, b);
}

void CViewerTechSubclassedWnd::OnRButtonUp(const SViewPoint& point)
{
    if (m_busy)
        return;
    Guard guard(m_busy);
    m_moved = false;
    if (m_viewer)
        m_viewer->OnContextMenuRequest(point.screenX, point.screenY);
}

void CViewerTechSubclassedWnd::OnLButtonDblClk(const SViewPoint& point)
{
    CXLOG_REPORT(CXLOG_DEBUG, "CViewerTechSubclassedWnd::OnLButtonDblClk()");
    // The release that ends the double click at the same place then does not count as a move.
    m_lastX = point.x;
    m_lastY = point.y;
    m_moved = false;
    if (!m_api)
        return;
    m_caretFlag = m_api->GetCaret(m_caretPosition);
    if (m_viewer)
        m_viewer->OnDrawingWindowDoubleClick();
}

void CViewerTechSubclassedWnd::OnMouseMove(uint32_t flags, const SViewPoint& point)
{
    if (m_busy) {
        Default(VW_MOUSE_MOVE, flags, point);
        return;
    }
    Guard guard(m_busy);
    if (m_dragPending) {
        if (m_viewer)
            for (IViewerTechWndListener* listener : m_viewer->GetListeners())
                listener->OnDragStart(point.x, point.y);
        m_dragPending = false;
        return;
    }
    Default(VW_MOUSE_MOVE, flags, point);
}
