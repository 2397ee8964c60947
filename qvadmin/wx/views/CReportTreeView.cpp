/*
 * Lets a report model work on the tree through opaque handles, which are the control's own item
 * pointers cast back and forth by Id and Handle. A handle is therefore good only as long as its
 * item exists. A null handle stands for the hidden root in AddItem and Children.
 */
#include "qvadmin/wx/views/CReportTreeView.h"

#include "fileutil/progress/IUIServices.h"
#include "qvadmin/document/CAdminDoc.h"

IReportTree::Item CReportTreeView::AddItem(Item parent, const std::string& text, int image, const CEntity& entity)
{
    // An emptied tree has lost its root, and InsertItem needs one to fall back on for a top item.
    if (!parent && !GetRootItem().IsOk())
        AddRoot(wxString());
    const wxTreeItemId id = InsertItem(parent ? Id(parent) : wxTreeItemId(), wxString::FromUTF8(text), image);
    // The tree owns this data and frees it along with the item.
    SetItemData(id, new QVTreeItemData(entity));
    return Handle(id);
}

void CReportTreeView::SetItem(Item item, const std::string& text, int image, const CEntity& entity)
{
    SetItemText(Id(item), wxString::FromUTF8(text));
    // InsertItem gave both states the same image, so both are changed; otherwise a selected item
    // would keep its old one.
    SetItemImage(Id(item), image);
    SetItemImage(Id(item), image, wxTreeItemIcon_Selected);
    SetItemData(Id(item), new QVTreeItemData(entity));
}

void CReportTreeView::DeleteItem(Item item) { Delete(Id(item)); }

std::vector<IReportTree::Item> CReportTreeView::Children(Item item)
{
    std::vector<Item> children;
    const wxTreeItemId parent = item ? Id(item) : GetRootItem();
    if (!parent.IsOk())
        return children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie))
        children.push_back(Handle(child));
    return children;
}

std::string CReportTreeView::Text(Item item) { return GetItemText(Id(item)).utf8_string(); }
int CReportTreeView::Image(Item item) { return GetItemImage(Id(item)); }
void CReportTreeView::Expand(Item item) { QVTreeView::Expand(Id(item)); }
void CReportTreeView::SortChildren(Item item) { QVTreeView::SortChildren(Id(item)); }

std::vector<IReportTree::Item> CReportTreeView::SelectedItems()
{
    std::vector<Item> items;
    // Walks the items in display order, leaving out those below a collapsed parent.
    for (wxTreeItemId id = GetFirstSelectedItem(); id.IsOk(); id = GetNextSelectedItem(id))
        items.push_back(Handle(id));
    return items;
}

bool CReportTreeView::PostToUIThread(std::function<void()> call)
{
    IUIServices* ui = GetUIServices();
    // With no UI services the result is false and the call is dropped, not run on this thread.
    return ui && ui->PostToUIThread(std::move(call));
}

std::function<void()> CReportTreeView::CloseOnConnectionLost(CAdminDoc* doc)
{
    // Captures the bare pointer, so the document must outlive the returned function.
    return [doc] {
        if (doc)
            doc->RequestClose();
    };
}
