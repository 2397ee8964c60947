#pragma once
// The report pane's view of one group: the tree of CQuarrelReportModel, loaded on its own thread
// and merged on the user-interface thread, with its tips, context menus and commands, the Delete
// and F5 keys, and the drops on "Users" and "Cases".
#include "qvadmin/reports/CQuarrelReportModel.h"
#include "qvadmin/views/TReportLoader.h"
#include "qvadmin/wx/views/CReportTreeView.h"

#include <memory>

class CQuarrelReportView : public CReportTreeView {
public:
    using Loader = TReportLoader<SQuarrelReportData>;
    CQuarrelReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load, IAdminListCommands* commands = nullptr);
    // Stops a running load and waits for it before the window goes.
    ~CQuarrelReportView() override;

    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    void OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target) override;
    void OnItemDoubleClick() override;
    CQuarrelReportModel& Model() { return m_model; }
    // Shows the group's report: loads it and waits.
    void ShowReportOf(const CEntity& entity);
    // The tip of the item, as the hover shows it.
    std::string TipOf(const wxTreeItemId& item) const;
    // Takes the selected users, then cases, out of the group; reloads when that changed it.
    void RemoveSelected();


private:
    void Reload();
    void OnMotion(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnKey(wxKeyEvent& event);

    CAdminDoc* m_pDoc;
    IAdminListCommands* m_pCommands;
    CQuarrelReportModel m_model;
    std::unique_ptr<Loader> m_loader;
    wxTreeItemId m_hTipItem;
};
