#pragma once
// The cases list of a repository window: the rows of CCasesListModel, the flag cells ticked by
// a click, the sort by column, the context menu, the drag of managed cases.
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/CCasesListModel.h"
#include "qvadmin/wx/views/TAdminListView.h"
#include "qvadmin/wx/views/AdminListSupport.h"

class CCasesListView : public TAdminListView<CCasesListModel> {
public:
    CCasesListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    // Where the flag images start in the small image list (ticked, then empty).
    int CheckImageBase() const { return m_checkBase; }

private:
    void ShowRows();
    void ApplyUpdate(const SListUpdate& update, long hint);
    void OnColumnClick(wxListEvent& event) override;
    void OnLeftDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event) override;
    void OnCommand(wxCommandEvent& event) override;
    int MarkedRow();
    void OnBeginDrag(wxListEvent& event) override;
    void OnActivated(wxListEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;

    int m_checkBase = -1;
    adminlist::CLoadedRows m_loadedRows;
};
