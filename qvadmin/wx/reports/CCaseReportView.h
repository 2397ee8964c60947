#pragma once
// The report pane's view of one case: the tree of CCaseReportModel, loaded on its own thread
// and merged on the user-interface thread, with its tips, its menus and their commands (the
// model decides, the view forwards and reloads), and the drops on "Groups" and "Users".
#include "qvadmin/reports/CCaseReportModel.h"
#include "qvadmin/views/TReportLoader.h"
#include "qvadmin/wx/views/CReportTreeView.h"

#include <memory>

class CCaseReportView : public CReportTreeView {
public:
    using Loader = TReportLoader<SCaseReportData>;
    CCaseReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load, IAdminListCommands* commands = nullptr);
    // Stops a running load and waits for it before the window goes.
    ~CCaseReportView() override;

    void OnUpdate(IAdminView* sender, long hint, const void* object) override;
    void OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target) override;
    // A double click edits the item, as Edit does.
    void OnItemDoubleClick() override;
    CCaseReportModel& Model() { return m_model; }
    // Shows the case's report: loads it and waits.
    void ShowReportOf(const CEntity& entity);
    // The tip of the item, as the hover shows it.
    std::string TipOf(const wxTreeItemId& item) const;

    // Takes the selected users, then groups, out of the case; reloads when that changed it.
    void RemoveSelected();

private:
    void Reload();
    void OnMotion(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);

    CAdminDoc* m_pDoc;
    IAdminListCommands* m_pCommands;
    CCaseReportModel m_model;
    std::unique_ptr<Loader> m_loader;
    wxTreeItemId m_hTipItem;
};
