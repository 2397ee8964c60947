#pragma once
// A report pane's tree control as its model sees it: the tree operations of IReportTree over a
// QVTreeView whose own root is hidden, so the shown entity's item is its first child.
#include "qvadmin/views/IReportTree.h"
#include "qvadmin/wx/views/QVTreeView.h"

#include <functional>
#include <string>
#include <vector>

class CAdminDoc;

class CReportTreeView : public QVTreeView, public IReportTree {
public:
    explicit CReportTreeView(wxWindow* parent) : QVTreeView(parent) {}

    Item AddItem(Item parent, const std::string& text, int image, const CEntity& entity) override;
    void SetItem(Item item, const std::string& text, int image, const CEntity& entity) override;
    void DeleteItem(Item item) override;
    std::vector<Item> Children(Item item) override;
    std::string Text(Item item) override;
    int Image(Item item) override;
    void Expand(Item item) override;
    void SortChildren(Item item) override;

protected:
    std::vector<Item> SelectedItems();
    // The load threads' hand-over to the user-interface thread, and what they do when the
    // repository connection is lost (the document closes).
    static bool PostToUIThread(std::function<void()> call);
    static std::function<void()> CloseOnConnectionLost(CAdminDoc* doc);
    static wxTreeItemId Id(Item item) { return wxTreeItemId(reinterpret_cast<void*>(item)); }
    static Item Handle(const wxTreeItemId& id) { return reinterpret_cast<Item>(id.GetID()); }
};
