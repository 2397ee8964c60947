#pragma once
// The report pane's view of one user: the tree of CUserReportModel (TReportView), loaded by
// CUserReportLoader, its context menus, commands, tool tips, drops and printout.
#include "qvadmin/views/CUserReportLoader.h"
#include "qvadmin/views/CUserReportModel.h"
#include "qvadmin/wx/views/TReportView.h"

class CUserReportView : public TReportView<CUserReportModel, CUserReportLoader> {
public:
    // load: the document's relation load of a user (LoadUR).
    CUserReportView(wxWindow* parent, CAdminDoc* doc, CUserReportLoader::LoadFn load,
                    IAdminListCommands* commands = nullptr);

    // Takes the selected groups and cases out of the user; reloads when that changed it.
    void RemoveSelected() override;

private:
    void Merge(SUserReportData& data) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnTip(wxTreeEvent& event);
};
