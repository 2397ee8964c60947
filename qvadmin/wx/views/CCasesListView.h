#pragma once
// The cases list of a repository window: the rows of CCasesListModel, the flag cells ticked by
// a click, the sort by column, the context menu, the drag of managed cases.
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/CCasesListModel.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/views/AdminListSupport.h"

class CCasesListView : public QVListView {
public:
    CCasesListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands = nullptr);
    ~CCasesListView() override;

    void OnInitialUpdate() override;
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    CCasesListModel& Model() { return m_model; }
    // Where the flag images start in the small image list (ticked, then empty).
    int CheckImageBase() const { return m_checkBase; }

private:
    void ShowRows();
    void ApplyUpdate(const SListUpdate& update, long hint);
    void OnColumnClick(wxListEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    int MarkedRow();
    void OnBeginDrag(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CCasesListModel m_model;
    IAdminListCommands* m_pCommands;
    int m_checkBase = -1;
    adminlist::CLoadedRows m_loadedRows;
};
