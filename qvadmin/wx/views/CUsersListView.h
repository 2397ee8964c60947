#pragma once
// The users list of a repository window: the rows of CUsersListModel, tool tips, the sort by
// column, the context menu with "Set user type", the drag of users.
#include "qvadmin/views/CUsersListModel.h"
#include "qvadmin/wx/views/TAdminListView.h"
#include "qvadmin/wx/views/AdminListSupport.h"

class CUsersListView : public TAdminListView<CUsersListModel> {
public:
    CUsersListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands = nullptr);
    void OnInitialUpdate() override;
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    void ShowRows();

private:
    void OnColumnClick(wxListEvent& event) override;
    void OnContextMenu(wxContextMenuEvent& event) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnBeginDrag(wxListEvent& event) override;
    void OnActivated(wxListEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnMotion(wxMouseEvent& event);

    adminlist::CLoadedRows m_loadedRows;
    long m_tipRow = -1;
};
