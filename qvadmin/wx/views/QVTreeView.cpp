/*
 * Gives the tree its multiple selection by leaving the decisions to m_selection: the mouse, key
 * and collapse handlers report what happened, and it answers through Host, which reads the visible
 * items, sets states and caret, and sends notices. Items cross that border as bare pointers,
 * converted by Id and Key. A press handled this way is kept from the control, so the drag is
 * started here and its event sent straight to the parent. m_caret is this class's own record of
 * the current item, and DeleteChain clears it before the item goes.
 */
#include "qvadmin/wx/views/QVTreeView.h"

#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/document/QVListView.h"

#include "platform/devkitcx/CCXLogger.h"

#include <wx/settings.h>

#include <algorithm>

namespace {
// Ties m_editTimer to its entry in the event table; both must use the same id.
constexpr int kEditTimer = 1;

// A null key gives an id that is not ok, and Key turns such an id back into null, so "no item"
// survives both ways.
wxTreeItemId Id(CTreeSelection::Item item) { return wxTreeItemId(const_cast<void*>(item)); }
CTreeSelection::Item Key(const wxTreeItemId& id) { return id.GetID(); }
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(QVTreeView, wxGenericTreeCtrl)
    EVT_LEFT_DOWN(QVTreeView::OnLeftDown)
    EVT_LEFT_UP(QVTreeView::OnLeftUp)
    EVT_MOTION(QVTreeView::OnMotion)
    EVT_LEFT_DCLICK(QVTreeView::OnLeftDoubleClick)
    EVT_RIGHT_DOWN(QVTreeView::OnRightDown)
    EVT_KEY_DOWN(QVTreeView::OnKeyDown)
    EVT_TIMER(kEditTimer, QVTreeView::OnEditTimer)
    EVT_TREE_ITEM_COLLAPSING(wxID_ANY, QVTreeView::OnItemCollapsing)
    EVT_TREE_SEL_CHANGING(wxID_ANY, QVTreeView::OnSelectionEvent)
    EVT_TREE_SEL_CHANGED(wxID_ANY, QVTreeView::OnSelectionEvent)
    EVT_TREE_BEGIN_DRAG(wxID_ANY, QVTreeView::OnControlBeginDrag)
    EVT_SET_FOCUS(QVTreeView::OnFocus)
    EVT_KILL_FOCUS(QVTreeView::OnFocus)
wxEND_EVENT_TABLE()
// clang-format on

QVTreeView::QVTreeView(wxWindow* parent, wxWindowID id, long extraStyle)
    : wxGenericTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                        wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_MULTIPLE | extraStyle),
      m_host(*this), m_selection(m_host), m_editTimer(this, kEditTimer)
{
    // SetImageList leaves the ownership with the caller, so m_images has to keep the list while
    // the tree uses it.
    m_images.reset(AdminImages::LoadImageList(AdminImages::ItemStrip, 16, 16));
    if (m_images)
        SetImageList(m_images.get());
    // The hidden root must be there from the start, as top items are appended to it and walks over
    // the tree begin at it.
    AddRoot(wxString());
}

QVTreeView::~QVTreeView()
{
    // The items are deleted here, while m_selection still exists for DeleteChain to call. The root
    // itself is left to the base class.
    m_editTimer.Stop();
    DeleteItems(FirstChild(GetRootItem()));
}

void QVTreeView::OnUpdate(IAdminView*, long, const void*) { Refresh(); }

wxTreeItemId QVTreeView::InsertItem(const wxTreeItemId& parent, const wxString& text, int image)
{
    // A parent that is not ok means a top item. The one image serves both the normal and the
    // selected state.
    return AppendItem(parent.IsOk() ? parent : GetRootItem(), text, image, image);
}

wxTreeItemId QVTreeView::FirstChild(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return {};
    wxTreeItemIdValue cookie;
    return wxGenericTreeCtrl::GetFirstChild(item, cookie);
}

// Takes away the item, its later siblings and all their descendants. With siblings A, B and C,
// passing B removes B and C and leaves A.
void QVTreeView::DeleteItems(const wxTreeItemId& item) { DeleteChain(item); }

void QVTreeView::DeleteChain(wxTreeItemId item)
{
    while (item.IsOk()) {
        // Children go first, so that they too are forgotten one by one and not just swept away
        // with their parent.
        DeleteChain(FirstChild(item));
        // Must be read before Delete, after which the item can no longer be asked for its sibling.
        const wxTreeItemId next = GetNextSibling(item);
        // m_selection keeps bare pointers, so it has to drop this one before the item is freed.
        // The two ids below are cleared for the same reason.
        m_selection.Forget(Key(item));
        if (m_hDoubleClicked == item)
            m_hDoubleClicked = wxTreeItemId();
        if (m_caret == item)
            m_caret = wxTreeItemId();
        Delete(item);
        item = next;
    }
}

// Visible means that all parents are expanded; items scrolled out of the window are included.
std::vector<wxTreeItemId> QVTreeView::GetVisibleItems()
{
    std::vector<wxTreeItemId> items;
    std::vector<wxTreeItemId> stack;
    // Depth first in display order; the hidden root's children are the top items.
    auto pushChildren = [&](const wxTreeItemId& parent) {
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = wxGenericTreeCtrl::GetFirstChild(parent, cookie); c.IsOk();
             c = GetNextChild(parent, cookie))
            children.push_back(c);
        // Pushed in reverse, so the first child is popped first. With A expanded over a1 and a2,
        // and B after it, the stack goes from B, A to B, a2, a1, and the result is A, a1, a2, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    };
    if (GetRootItem().IsOk())
        pushChildren(GetRootItem());
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        items.push_back(item);
        if (ItemHasChildren(item) && IsExpanded(item))
            pushChildren(item);
    }
    return items;
}

std::vector<CTreeSelection::Item> QVTreeView::Host::VisibleItems()
{
    std::vector<CTreeSelection::Item> keys;
    for (const wxTreeItemId& id : m_tree.GetVisibleItems())
        keys.push_back(Key(id));
    return keys;
}

// Covers items below collapsed parents too, unlike VisibleItems, and leaves out the item itself.
// The order is not that of the display: for children a and b, both are listed first, then b's
// children, then a's.
std::vector<CTreeSelection::Item> QVTreeView::Host::Descendants(CTreeSelection::Item item)
{
    std::vector<CTreeSelection::Item> keys;
    std::vector<wxTreeItemId> stack{Id(item)};
    while (!stack.empty()) {
        const wxTreeItemId parent = stack.back();
        stack.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_tree.wxGenericTreeCtrl::GetFirstChild(parent, cookie); c.IsOk();
             c = m_tree.GetNextChild(parent, cookie)) {
            keys.push_back(Key(c));
            stack.push_back(c);
        }
    }
    return keys;
}

bool QVTreeView::Host::IsSelected(CTreeSelection::Item item) { return m_tree.IsSelected(Id(item)); }

void QVTreeView::Host::SetSelected(CTreeSelection::Item item, bool selected)
{
    m_tree.SelectItem(Id(item), selected);
}

CTreeSelection::Item QVTreeView::Host::GetCaret() { return Key(m_tree.m_caret); }

void QVTreeView::Host::SetCaret(CTreeSelection::Item item)
{
    // A null item clears m_caret but leaves the control's focused item as it was, since
    // SetFocusedItem needs a valid one.
    m_tree.m_caret = Id(item);
    if (item)
        m_tree.SetFocusedItem(Id(item));
}

void QVTreeView::SendToParent(wxEventType type, const wxTreeItemId& item, const wxTreeItemId& oldItem)
{
    if (!GetParent())
        return;
    // Handed straight to the parent's handler. Sent through this tree, it would meet the table
    // above, whose handlers stop or veto events of these types.
    wxTreeEvent event(type, this, item);
    event.SetOldItem(oldItem);
    GetParent()->GetEventHandler()->ProcessEvent(event);
}

void QVTreeView::Host::NotifySelChanging(CTreeSelection::Item item)
{
    m_tree.SendToParent(wxEVT_TREE_SEL_CHANGING, Id(item), wxTreeItemId());
}

void QVTreeView::Host::NotifySelChanged(CTreeSelection::Item oldItem, CTreeSelection::Item newItem)
{
    // The caret's image is looked up only when debug logging is on; with no caret, -1 is passed
    // for it.
    if (CXLogEnabled(CXLOG_DEBUG)) {
        const wxTreeItemId caret = m_tree.m_caret;
        char other[32];
        CXLogPPDebugF("QVTreeView\tselection changed: %s",
                      TreeImageKindName(caret.IsOk() ? m_tree.GetItemImage(caret) : -1, other));
    }
    // The order turns round here: this method takes the old item first, SendToParent the new one.
    m_tree.SendToParent(wxEVT_TREE_SEL_CHANGED, Id(newItem), Id(oldItem));
}

void QVTreeView::Host::NotifyKeyDown(int key)
{
    if (!m_tree.GetParent())
        return;
    wxTreeEvent event(wxEVT_TREE_KEY_DOWN, &m_tree);
    // A key event made up for the parent. It carries the key code alone, so Shift and Ctrl cannot
    // be read from it.
    wxKeyEvent keyEvent(wxEVT_KEY_DOWN);
    keyEvent.m_keyCode = key;
    event.SetKeyEvent(keyEvent);
    m_tree.GetParent()->GetEventHandler()->ProcessEvent(event);
}

wxTreeItemId QVTreeView::GetFirstSelectedItem()
{
    for (const wxTreeItemId& id : GetVisibleItems())
        if (IsSelected(id))
            return id;
    return {};
}

wxTreeItemId QVTreeView::GetNextSelectedItem(const wxTreeItemId& item)
{
    const std::vector<wxTreeItemId> items = GetVisibleItems();
    // The place is found afresh at each step, so the selection may change during a walk. An item
    // hidden by a collapse in between ends the walk.
    auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end())
        return {};
    for (++at; at != items.end(); ++at)
        if (IsSelected(*at))
            return *at;
    return {};
}

wxTreeItemId QVTreeView::GetPrevSelectedItem(const wxTreeItemId& item)
{
    const std::vector<wxTreeItemId> items = GetVisibleItems();
    auto at = std::find(items.begin(), items.end(), item);
    // An item that is not found stands at the end and stops the loop at once; the first item has
    // nothing before it and does the same.
    while (at != items.begin() && at != items.end()) {
        --at;
        if (IsSelected(*at))
            return *at;
    }
    return {};
}

wxTreeItemId QVTreeView::FindItem(const wxTreeItemId& start, const CEntity& entity)
{
    return FindIn(start, entity);
}

wxTreeItemId QVTreeView::FindIn(wxTreeItemId item, const CEntity& entity)
{
    // Searches the item, what is below it, then its later siblings, collapsed branches included.
    // Parents and earlier siblings of the start are not looked at.
    for (; item.IsOk(); item = GetNextSibling(item)) {
        // Items with no entity attached are passed over, but their children are still searched.
        if (auto* data = dynamic_cast<QVTreeItemData*>(GetItemData(item)); data && data->m_entity == entity)
            return item;
        if (const wxTreeItemId found = FindIn(FirstChild(item), entity); found.IsOk())
            return found;
    }
    return {};
}

bool QVTreeView::SelectRange(const wxTreeItemId& anchor, const wxTreeItemId& item)
{
    return m_selection.SelectRange(Key(anchor), Key(item));
}

void QVTreeView::SelectOnClick(const wxTreeItemId& item, bool shift, bool ctrl)
{
    m_selection.SelectOnClick(Key(item), shift, ctrl);
}

CEntity& QVTreeView::GetCurrentEntity()
{
    // Inside a frame the reference is to the frame's entity, so writing to it changes what the
    // whole frame sees; m_entity serves a tree standing alone.
    if (IEntityFrame* frame = FindEntityFrame(this))
        return frame->GetCurrentEntity();
    return m_entity;
}

void QVTreeView::ShowEntity(const CEntity* entity)
{
    if (entity)
        if (IEntityFrame* frame = FindEntityFrame(this))
            frame->ShowEntity(*entity);
}

void QVTreeView::OnLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId hit = HitTest(event.GetPosition(), flags);
    // A hit on the expand button or beside the text also yields an item, so the flags decide. For
    // such places m_selection is told null.
    const bool onItem = hit.IsOk() && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                                wxTREE_HITTEST_ONITEMSTATEICON));
    // Worked out before m_selection sees the press, which can move the caret. A label is edited
    // only when the pressed item already was the caret.
    const bool onCaretLabel = HasFlag(wxTR_EDIT_LABELS) && hit.IsOk() && hit == m_caret &&
                              (flags & wxTREE_HITTEST_ONITEMLABEL);
    // Kept for OnMotion: when the drag begins, the mouse has already left this point.
    m_ptPress = event.GetPosition();
    if (onItem)
        SetFocus();
    switch (m_selection.OnLeftDown(onItem ? Key(hit) : nullptr, event.ShiftDown(), event.ControlDown(),
                                   event.GetX(), event.GetY(), onCaretLabel)) {
    case CTreeSelection::Press::StartEditTimer:
        // Waits for the double-click time, so that a second click can still turn up before the
        // edit opens. A system giving -1 or 0 gets 400 ms.
        m_editTimer.StartOnce(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) > 0
                                  ? wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC)
                                  : 400);
        break;
    case CTreeSelection::Press::Handled: break;
    case CTreeSelection::Press::Default: event.Skip(); break;
    }
}

void QVTreeView::OnLeftUp(wxMouseEvent& event)
{
    m_selection.OnLeftUp(event.ShiftDown(), event.ControlDown());
    event.Skip();
}

void QVTreeView::OnMotion(wxMouseEvent& event)
{
    if (!m_selection.Pressed()) {
        // The control's own dragging never starts: it did not see the press.
        if (!event.LeftIsDown())
            event.Skip();
        return;
    }
    // The metric can be -1 when the system has none; the drag then starts from a distance of one
    // pixel.
    const int dx = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
    const int dy = std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
    // Null until the mouse has gone far enough from the press; after that, the item to drag.
    if (CTreeSelection::Item dragged = m_selection.OnMouseMove(event.GetX(), event.GetY(), dx, dy)) {
        wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, this, Id(dragged));
        begin.SetPoint(m_ptPress);
        if (GetParent())
            GetParent()->GetEventHandler()->ProcessEvent(begin);
    }
}

void QVTreeView::OnControlBeginDrag(wxTreeEvent& event)
{
    // Only the drag this tree starts itself (sent to the parent) counts.
    event.Veto();
}

void QVTreeView::OnEditTimer(wxTimerEvent&)
{
    // The caret is checked as well, because its item may have been deleted while the timer ran.
    if (m_selection.OnEditTimer() && m_caret.IsOk())
        EditLabel(m_caret);
}

void QVTreeView::OnLeftDoubleClick(wxMouseEvent& event)
{
    m_selection.OnLeftDoubleClick();
    const wxTreeItemId caret = m_caret;
    int flags = 0;
    const wxTreeItemId hit = HitTest(event.GetPosition(), flags);
    // Applies to the caret's item when its image is one that takes double clicks; otherwise the
    // control handles the click. The item is stored before OnItemDoubleClick runs, so it can be
    // read there.
    if (caret.IsOk() && hit == caret && IsDoubleClickImage(GetItemImage(caret))) {
        m_hDoubleClicked = caret;
        OnItemDoubleClick();
        return;
    }
    event.Skip();
}

void QVTreeView::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId hit = HitTest(event.GetPosition(), flags);
    // The click selects an unselected item, then goes on to the control, whose item-menu event
    // opens the menu of what is now selected.
    if (hit.IsOk() && (flags & wxTREE_HITTEST_ONITEM) && !IsSelected(hit))
        m_selection.OnRightDown(Key(hit));
    event.Skip();
}

wxTreeItemId QVTreeView::PageTarget(bool down)
{
    const std::vector<wxTreeItemId> items = GetVisibleItems();
    if (items.empty())
        return {};
    auto at = std::find(items.begin(), items.end(), m_caret);
    // A caret that is not among the visible items counts as the first one.
    const long index = at == items.end() ? 0 : at - items.begin();
    wxRect line;
    int rows = 1;
    // One row less than fits, so a row of the old page stays in sight: 200 pixels with lines of 20
    // give 10 - 1 = 9. Without a usable line height a page is one row.
    if (GetBoundingRect(items[static_cast<size_t>(index)], line) && line.height > 0)
        rows = std::max(1, GetClientSize().y / line.height - 1);
    // Stops at the ends: with 30 items and a page of 9, index 4 goes down to 13, and up to 0
    // instead of -5.
    const long target = std::clamp<long>(down ? index + rows : index - rows, 0, static_cast<long>(items.size()) - 1);
    return items[static_cast<size_t>(target)];
}

void QVTreeView::OnKeyDown(wxKeyEvent& event)
{
    const bool shift = event.ShiftDown();
    // The keys taken here are not skipped, so the control does not move its own focus a second
    // time.
    switch (event.GetKeyCode()) {
    case WXK_UP: m_selection.OnKey(CTreeSelection::Key::Up, WXK_UP, shift); break;
    case WXK_DOWN: m_selection.OnKey(CTreeSelection::Key::Down, WXK_DOWN, shift); break;
    case WXK_PAGEUP:
        m_selection.OnKey(CTreeSelection::Key::PageUp, WXK_PAGEUP, shift, Key(PageTarget(false)));
        break;
    case WXK_PAGEDOWN:
        m_selection.OnKey(CTreeSelection::Key::PageDown, WXK_PAGEDOWN, shift, Key(PageTarget(true)));
        break;
    default: event.Skip(); return;
    }
    // m_selection may have moved the caret through Host::SetCaret, so it is scrolled into view
    // afterwards.
    if (m_caret.IsOk())
        EnsureVisible(m_caret);
}

void QVTreeView::OnItemCollapsing(wxTreeEvent& event)
{
    // Told before the branch closes, while VisibleItems still lists what is in it. The skip then
    // lets the collapse go on.
    m_selection.OnCollapsing(Key(event.GetItem()));
    event.Skip();
}

void QVTreeView::OnSelectionEvent(wxTreeEvent& event)
{
    // The control's own notices while the selection changes the states itself stop here.
    if (m_selection.Notifying())
        event.Skip();
}

void QVTreeView::OnFocus(wxFocusEvent& event)
{
    // Selected items are drawn differently with and without the focus, so all of them need
    // painting again, not just the current one.
    Refresh();
    event.Skip();
}
