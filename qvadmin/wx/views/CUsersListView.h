#pragma once
// The users list of a repository window: the rows of CUsersListModel, tool tips, the sort by
// column, the context menu with "Set user type", the drag of users.
#include "qvadmin/views/CUsersListModel.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/views/AdminListSupport.h"

class CUsersListView : public QVListView {
public:
    CUsersListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands = nullptr);
    ~CUsersListView() override;
    void OnInitialUpdate() override;
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    CUsersListModel& Model() { return m_model; }
    void ShowRows();

private:
    void OnColumnClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMotion(wxMouseEvent& event);

    CUsersListModel m_model;
    adminlist::CLoadedRows m_loadedRows;
    IAdminListCommands* m_pCommands;
    long m_tipRow = -1;
};
