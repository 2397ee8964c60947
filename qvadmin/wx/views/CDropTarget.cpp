/*
 * Decides where entities dragged from the lists may be dropped in a report tree, and hands them to
 * that tree. The drag data is only a marker; the entities themselves are read from the
 * process-wide drag selection. Hovering, dropping and receiving the data each work out the target
 * anew through FindTarget, so they follow the same rule at their own point. A target made for a
 * list refuses the drop.
 */
#include "qvadmin/wx/views/CDropTarget.h"

#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/views/CDropTest.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/views/QVTreeView.h"

#include <wx/utils.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kMarker = "entities";

wxDragResult FromEffect(int effect)
{
    switch (effect) {
    case DropTest::kDropEffectMove: return wxDragMove;
    case DropTest::kDropEffectCopy: return wxDragCopy;
    default: return wxDragNone;
    }
}

} // namespace

wxDataFormat CEntityDragData::Format()
{
    // Built on the first call and then shared, so the drag data and the drop target's data object
    // carry the same format.
    static const wxDataFormat format("application/x-tavrel-admin-entities");
    return format;
}

CEntityDragData::CEntityDragData() : wxCustomDataObject(Format())
{
    // Stores the marker's 8 characters without the terminating null.
    SetData(std::char_traits<char>::length(kMarker), kMarker);
}

// The base class owns the data object. The casts tell which kind of window this is, and the
// pointer of the other kind stays null.
CDropTarget::CDropTarget(wxWindow* window, CAdminDoc* doc)
    : wxDropTarget(new CEntityDragData), m_pTree(dynamic_cast<QVTreeView*>(window)),
      m_pList(dynamic_cast<QVListView*>(window)), m_pDoc(doc)
{
}

bool CDropTarget::IsShiftDown() const
{
    // Read afresh on every call, so pressing or releasing Shift during a drag changes the effect.
    return wxGetKeyState(WXK_SHIFT);
}

wxDragResult CDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult)
{
    // A first answer, given before the item under the pointer is known; OnDragOver gives the one
    // that depends on it.
    return FromEffect(DropTest::DropEffect(IsShiftDown()));
}

wxTreeItemId CDropTarget::FindTarget(wxCoord x, wxCoord y)
{
    const CEntitySelection& dragged = GetDragSelection();
    // The early return also guards dragged.begin() below, which needs at least one entity.
    if (!m_pTree || dragged.empty())
        return {};
    int flags = 0;
    const wxTreeItemId hit = m_pTree->HitTest(wxPoint(x, y), flags);
    if (!hit.IsOk() || !(flags & wxTREE_HITTEST_ONITEM))
        return {};
    // The control's own root is hidden in the report trees: the first item shown is the root.
    wxTreeItemId root = m_pTree->GetRootItem();
    if (root.IsOk() && m_pTree->HasFlag(wxTR_HIDE_ROOT)) {
        wxTreeItemIdValue cookie;
        root = m_pTree->GetFirstChild(root, cookie);
    }
    DropTest::SDropQuery query;
    // The first entity's kind stands for the whole selection.
    query.draggedKind = dragged.begin()->second.m_nType;
    query.rootImage = root.IsOk() ? m_pTree->GetItemImage(root) : -1;
    query.hitImage = m_pTree->GetItemImage(hit);
    const wxTreeItemId parent = m_pTree->GetItemParent(hit);
    // A hidden root does not count as a parent: an item directly below it gets parentImage -1,
    // like an item with no parent.
    const bool parentShown =
        parent.IsOk() && !(m_pTree->HasFlag(wxTR_HIDE_ROOT) && parent == m_pTree->GetRootItem());
    query.parentImage = parentShown ? m_pTree->GetItemImage(parent) : -1;
    if (query.rootImage == 1 && m_pDoc) {
        auto* data = dynamic_cast<QVTreeItemData*>(m_pTree->GetItemData(root));
        if (data)
            if (const QVDB::SCaseEntry* entry = m_pDoc->GetCaseEntry(data->m_entity.m_id))
                query.rootCaseFlags = static_cast<uint32_t>(entry->m_nState);
    }
    switch (DropTest::TreeDropTarget(query)) {
    case DropTest::ETarget::eHit: return hit;
    case DropTest::ETarget::eParent: return parent;
    default: return {};
    }
}

void CDropTarget::Highlight(const wxTreeItemId& item)
{
    // Pointer moves within the same item end here, so the item is not expanded again on each move.
    if (m_highlighted == item)
        return;
    if (m_highlighted.IsOk())
        m_pTree->SetItemDropHighlight(m_highlighted, false);
    m_highlighted = item;
    if (m_highlighted.IsOk()) {
        // Opening the item lets the drag go on to its children.
        m_pTree->Expand(m_highlighted);
        m_pTree->SetItemDropHighlight(m_highlighted, true);
    }
}

void CDropTarget::EdgeScroll(wxCoord x, wxCoord y)
{
    const wxSize client = m_pTree->GetClientSize();
    const DropTest::SScroll scroll = DropTest::EdgeScroll(0, 0, client.x, client.y, x, y);
    if (scroll.vertical)
        m_pTree->ScrollLines(scroll.vertical);
    if (scroll.horizontal) {
        int column = 0, row = 0;
        m_pTree->GetViewStart(&column, &row);
        // The column is kept from going below 0, and -1 leaves the vertical position alone.
        m_pTree->Scroll(std::max(0, column + scroll.horizontal), -1);
    }
}

wxDragResult CDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    if (m_pList || !m_pTree)
        return wxDragNone;
    const wxTreeItemId target = FindTarget(x, y);
    Highlight(target);
    // Scrolls even when no item accepts the drop, so that a target out of view can be reached.
    EdgeScroll(x, y);
    if (!target.IsOk())
        return wxDragNone;
    return FromEffect(DropTest::DropEffect(IsShiftDown()));
}

// The drop decides from its own point, not from the highlight: GTK calls OnLeave before
// OnDrop, and OnLeave takes the highlight away.
bool CDropTarget::OnDrop(wxCoord x, wxCoord y)
{
    return m_pTree && !m_pList && FindTarget(x, y).IsOk();
}

wxDragResult CDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // The data is only the marker, and the toolkit matched its format already: the entities
    // are the drag selection.
    if (!m_pTree || m_pList)
        return wxDragNone;
    const wxTreeItemId target = FindTarget(x, y);
    // The mark is removed before the tree handles the drop, so m_highlighted refers to no item
    // should the tree change its items.
    Highlight(wxTreeItemId());
    if (!target.IsOk())
        return wxDragNone;
    m_pTree->OnDropEntities(GetDragSelection(), target);
    return def;
}

void CDropTarget::OnLeave()
{
    if (m_pTree)
        Highlight(wxTreeItemId());
}
