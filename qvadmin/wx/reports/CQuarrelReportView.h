#pragma once
// The report pane's view of one group: the tree of CQuarrelReportModel (TReportView), with its
// tips, context menus and commands, the Delete and F5 keys, and the drops on "Users" and "Cases".
#include "qvadmin/reports/CQuarrelReportModel.h"
#include "qvadmin/views/TReportLoader.h"
#include "qvadmin/wx/views/TReportView.h"

class CQuarrelReportView : public TReportView<CQuarrelReportModel, TReportLoader<SQuarrelReportData>> {
public:
    CQuarrelReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load, IAdminListCommands* commands = nullptr);

    // Takes the selected users, then cases, out of the group; reloads when that changed it.
    void RemoveSelected() override;

private:
    void Merge(SQuarrelReportData& data) override;
    void OnCommand(wxCommandEvent& event) override;
};
