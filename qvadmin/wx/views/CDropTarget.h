#pragma once
// The drop target of the list and tree views. What is dragged is the process-wide drag
// selection; the drag itself carries only a marker of a private format, so that nothing else
// accepts the drop and nothing from elsewhere is taken for entities. Over a tree it decides,
// while the mouse moves, which item takes the dragged kind (CDropTest), highlights it, scrolls
// the view near its edges, and hands a drop to the tree. Over a list view nothing is dropped.
// Shift moves, anything else copies.
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/treebase.h>

class CAdminDoc;
class QVListView;
class QVTreeView;
class wxWindow;

// The marker of a drag of the views' entities.
class CEntityDragData : public wxCustomDataObject {
public:
    CEntityDragData();
    static wxDataFormat Format();
};

class CDropTarget : public wxDropTarget {
public:
    // The window the target is registered on; the document gives the flags of a case at a
    // tree's root (none: such a root counts as a managed case).
    CDropTarget(wxWindow* window, CAdminDoc* doc);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;

    // The item highlighted as taking the drop; not ok when none.
    wxTreeItemId GetHighlighted() const { return m_highlighted; }

protected:
    // Whether Shift is held; the toolkit's key state.
    virtual bool IsShiftDown() const;

private:
    wxTreeItemId FindTarget(wxCoord x, wxCoord y);
    void Highlight(const wxTreeItemId& item);
    void EdgeScroll(wxCoord x, wxCoord y);

    QVTreeView* m_pTree;
    QVListView* m_pList;
    CAdminDoc* m_pDoc;
    wxTreeItemId m_highlighted;
};
