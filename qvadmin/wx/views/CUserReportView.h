#pragma once
// The report pane's view of one user: the tree of CUserReportModel, loaded by
// CUserReportLoader on its own thread and merged on the user-interface thread, its context
// menus, commands, tool tips, drops and printout.
#include "qvadmin/views/CUserReportLoader.h"
#include "qvadmin/views/CUserReportModel.h"
#include "qvadmin/wx/views/CReportTreeView.h"

#include <memory>

class CUserReportView : public CReportTreeView {
public:
    // load: the document's relation load of a user (LoadUR).
    CUserReportView(wxWindow* parent, CAdminDoc* doc, CUserReportLoader::LoadFn load,
                    IAdminListCommands* commands = nullptr);
    // Stops a running load and waits for it before the window goes.
    ~CUserReportView() override;

    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    void OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target) override;
    void OnItemDoubleClick() override;
    CUserReportModel& Model() { return m_model; }
    // Shows the entity's report: loads it and waits.
    void ShowReportOf(const CEntity& entity);


private:
    void Reload();
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnTip(wxTreeEvent& event);

    CAdminDoc* m_pDoc;
    IAdminListCommands* m_pCommands;
    CUserReportModel m_model;
    std::unique_ptr<CUserReportLoader> m_loader;
};
