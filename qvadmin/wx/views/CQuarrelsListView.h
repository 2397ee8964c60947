#pragma once
// The groups list of a repository window: the rows of CQuarrelsListModel, the sort, the
// context menus and the drag of groups.
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/CQuarrelsListModel.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/views/AdminListSupport.h"

class CQuarrelsListView : public QVListView {
public:
    CQuarrelsListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands = nullptr);
    ~CQuarrelsListView() override;
    void OnInitialUpdate() override;
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    CQuarrelsListModel& Model() { return m_model; }

private:
    void ShowRows();
    void OnColumnClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CQuarrelsListModel m_model;
    adminlist::CLoadedRows m_loadedRows;
    IAdminListCommands* m_pCommands;
};
