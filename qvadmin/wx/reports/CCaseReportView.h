#pragma once
// The report pane's view of one case: the tree of CCaseReportModel (TReportView), with its tips,
// its menus and their commands, the Delete and F5 keys, and the drops on "Groups" and "Users".
#include "qvadmin/reports/CCaseReportModel.h"
#include "qvadmin/views/TReportLoader.h"
#include "qvadmin/wx/views/TReportView.h"

class CCaseReportView : public TReportView<CCaseReportModel, TReportLoader<SCaseReportData>> {
public:
    CCaseReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load, IAdminListCommands* commands = nullptr);

    // Takes the selected users, then groups, out of the case; reloads when that changed it.
    void RemoveSelected() override;

private:
    void Merge(SCaseReportData& data) override;
    void OnCommand(wxCommandEvent& event) override;
};
