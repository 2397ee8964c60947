#pragma once
// The tree the report trees derive from: any number of selected items, chosen with the mouse
// and keys as CTreeSelection decides, items carrying entity references, images of strip 145,
// and entities dropped on an item.
#include "qvadmin/document/CEntity.h"
#include "qvadmin/views/CTreeSelection.h"
#include "qvadmin/base/IAdminView.h"

#include <wx/imaglist.h>
#include <wx/treectrl.h>
#include <wx/generic/treectlg.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

// The item data of a tree item: the entity it stands for.
class QVTreeItemData : public wxTreeItemData {
public:
    explicit QVTreeItemData(const CEntity& entity) : m_entity(entity) {}
    CEntity m_entity;
};

class QVTreeView : public wxGenericTreeCtrl, public IAdminView {
public:
    QVTreeView(wxWindow* parent, wxWindowID id = wxID_ANY, long extraStyle = 0);
    ~QVTreeView() override;

    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    // The entities of the drag selection were dropped on the item; nothing by default.
    virtual void OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target) {}
    // An item of a case, user or group was double-clicked (m_hDoubleClicked); nothing by default.
    virtual void OnItemDoubleClick() {}

    // The last child of parent (none: a top item), the same image selected or not, no data.
    wxTreeItemId InsertItem(const wxTreeItemId& parent, const wxString& text, int image);
    // Deletes item with its descendants and every following sibling.
    void DeleteItems(const wxTreeItemId& item);
    void ClearSelection() { m_selection.ClearSelection(); }
    // The visible selected items in display order.
    wxTreeItemId GetFirstSelectedItem();
    wxTreeItemId GetNextSelectedItem(const wxTreeItemId& item);
    wxTreeItemId GetPrevSelectedItem(const wxTreeItemId& item);
    int GetSelectedCount() { return m_selection.GetSelectedCount(); }
    // The item whose entity equals entity: start, its descendants and its following siblings,
    // depth first; none when absent.
    wxTreeItemId FindItem(const wxTreeItemId& start, const CEntity& entity);
    bool SelectRange(const wxTreeItemId& anchor, const wxTreeItemId& item);
    void SelectOnClick(const wxTreeItemId& item, bool shift, bool ctrl);
    // The visible items in display order (all ancestors expanded).
    std::vector<wxTreeItemId> GetVisibleItems();

    CEntity& GetCurrentEntity();
    void ShowEntity(const CEntity* entity);

    CTreeSelection& Selection() { return m_selection; }
    // The caret: the item the keys move from and the selection's notices name.
    wxTreeItemId GetCaret() const { return m_caret; }
    wxTreeItemId m_hDoubleClicked;
    CEntity m_entity;

private:
    // The control as the selection sees it.
    class Host : public CTreeSelection::IHost {
    public:
        explicit Host(QVTreeView& tree) : m_tree(tree) {}
        std::vector<CTreeSelection::Item> VisibleItems() override;
        std::vector<CTreeSelection::Item> Descendants(CTreeSelection::Item item) override;
        bool IsSelected(CTreeSelection::Item item) override;
        void SetSelected(CTreeSelection::Item item, bool selected) override;
        CTreeSelection::Item GetCaret() override;
        void SetCaret(CTreeSelection::Item item) override;
        void NotifySelChanging(CTreeSelection::Item item) override;
        void NotifySelChanged(CTreeSelection::Item oldItem, CTreeSelection::Item newItem) override;
        void NotifyKeyDown(int key) override;

    private:
        QVTreeView& m_tree;
    };

    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnEditTimer(wxTimerEvent& event);
    void OnItemCollapsing(wxTreeEvent& event);
    void OnSelectionEvent(wxTreeEvent& event);
    void OnControlBeginDrag(wxTreeEvent& event);
    void OnFocus(wxFocusEvent& event);
    void SendToParent(wxEventType type, const wxTreeItemId& item, const wxTreeItemId& oldItem);
    wxTreeItemId PageTarget(bool down);
    void DeleteChain(wxTreeItemId item);
    wxTreeItemId FirstChild(const wxTreeItemId& item);
    wxTreeItemId FindIn(wxTreeItemId item, const CEntity& entity);

    std::unique_ptr<wxImageList> m_images;
    Host m_host;
    CTreeSelection m_selection;
    wxTimer m_editTimer;
    wxPoint m_ptPress;
    // Kept here: the control moves its own focus item when it selects one.
    wxTreeItemId m_caret;

    wxDECLARE_EVENT_TABLE();
};
