#pragma once
// The groups list of a repository window: the rows of CQuarrelsListModel, the sort, the
// context menus and the drag of groups.
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/CQuarrelsListModel.h"
#include "qvadmin/wx/views/TAdminListView.h"
#include "qvadmin/wx/views/AdminListSupport.h"

class CQuarrelsListView : public TAdminListView<CQuarrelsListModel> {
public:
    CQuarrelsListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands = nullptr);
    void OnInitialUpdate() override;
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;

private:
    void ShowRows();
    void OnColumnClick(wxListEvent& event) override;
    void OnContextMenu(wxContextMenuEvent& event) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnBeginDrag(wxListEvent& event) override;
    void OnActivated(wxListEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;

    adminlist::CLoadedRows m_loadedRows;
};
