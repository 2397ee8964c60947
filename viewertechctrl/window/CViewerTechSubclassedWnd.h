#pragma once
// The mouse behaviour of the viewer's drawing surface, without a window of the toolkit: a left
// click inside the selection keeps it (so that it can be dragged), a right click moves the caret
// but keeps a selection it falls into, the right-button release asks the viewer for its context
// menu, a double click goes to the viewer's annotation handling, and a move after a click inside
// the selection starts a drag. "Default processing" is the engine's own answer to the button
// (VW_MOUSE). Points are pixels of a drawn page (page, dpi); the panel feeds them in.
#include <cstdint>
#include <list>
#include <memory>

#include "viewertechctrl/binding/CViewerTechApi.h"
#include "viewertechctrl/window/IViewerTechWndListener.h"

// What the drawing surface asks of the viewer window that holds it.
class IViewerTechSurfaceOwner {
public:
    virtual ~IViewerTechSurfaceOwner() = default;
    virtual IViewerTechEngine* GetEngine() const = 0;
    virtual const std::list<IViewerTechWndListener*>& GetListeners() const = 0;
    // The context menu at a point of the screen, and a double click.
    virtual void OnContextMenuRequest(int x, int y) = 0;
    virtual void OnDrawingWindowDoubleClick() = 0;
};

struct SViewPoint {
    uint32_t page = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t dpi = 96;
    // Where the point lies on the screen, for the context menu.
    int32_t screenX = 0;
    int32_t screenY = 0;
};

class CViewerTechSubclassedWnd {
public:
    CViewerTechSubclassedWnd() = default;
    virtual ~CViewerTechSubclassedWnd() = default;
    CViewerTechSubclassedWnd(const CViewerTechSubclassedWnd&) = delete;
    CViewerTechSubclassedWnd& operator=(const CViewerTechSubclassedWnd&) = delete;

    // Attaches to the viewer's engine; nothing when the viewer has none.
    void Attach(IViewerTechSurfaceOwner* viewer);
    // The window's moved flag, cleared; false for no window.
    static bool TakeMoved(CViewerTechSubclassedWnd* window);
    bool GetCaretFlag() const { return m_caretFlag; }
    const VTPOS& GetCaretPosition() const { return m_caretPosition; }
    IViewerTechSurfaceOwner* GetViewerWindow() const { return m_viewer; }
    bool IsLeftButtonDown() const { return m_leftDown; }
    bool IsDragPending() const { return m_dragPending; }

    void OnLButtonDown(uint32_t flags, const SViewPoint& point);
    void OnLButtonUp(uint32_t flags, const SViewPoint& point);
    void OnRButtonDown(uint32_t flags, const SViewPoint& point);
    void OnRButtonUp(const SViewPoint& point);
    void OnLButtonDblClk(const SViewPoint& point);
    void OnMouseMove(uint32_t flags, const SViewPoint& point);

    // Shift held with the button: the selection is extended.
    static constexpr uint32_t kShift = 0x0004;

private:
    void Default(uint32_t action, uint32_t flags, const SViewPoint& point);
    class Guard;

    bool m_moved = false;
    int32_t m_lastX = -1;
    int32_t m_lastY = -1;
    bool m_dragPending = false;
    bool m_busy = false;
    VTPOS m_anchor{};
    VTPOS m_end{};
    bool m_caretFlag = false;
    VTPOS m_caretPosition{};
    bool m_leftDown = false;
    IViewerTechSurfaceOwner* m_viewer = nullptr;
    std::unique_ptr<CViewerTechApi> m_api;
};
