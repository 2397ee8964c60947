/*
 * Runs the report's commands on the selected items through m_model. Where the model reports a
 * change from removing or marking, the tree is loaded again. Those changes need m_pCommands and
 * are passed over without it.
 */
#include "qvadmin/wx/views/CUserReportView.h"

CUserReportView::CUserReportView(wxWindow* parent, CAdminDoc* doc, CUserReportLoader::LoadFn load,
                                 IAdminListCommands* commands)
    : TReportView(parent, doc, std::move(load), commands, eHintUserMergeEnded)
{
    Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &CUserReportView::OnTip, this);
}

void CUserReportView::Merge(SUserReportData& data) { m_model.Merge(data); }

void CUserReportView::RemoveSelected()
{
    if (m_pCommands && m_model.Remove(SelectedItems(), *m_pCommands))
        Reload();
}

void CUserReportView::OnCommand(wxCommandEvent& event)
{
    const unsigned command = CommandFromToolkitId(event.GetId());
    const auto items = SelectedItems();
    // The user types take consecutive numbers from ReportTypeFirst, one per role name. With 3
    // names, offsets 0, 1 and 2 are types and offset 3 goes on to the switch. The number of names
    // is read at run time, so case labels could not cover them.
    if (command >= ListCmd::ReportTypeFirst && command < ListCmd::ReportTypeFirst + m_model.RoleNames().size()) {
        m_model.SetUserTypeInCases(command, items);
        return;
    }
    switch (command) {
    // The three commands remove alike: the model is given the items, not the command chosen.
    case ListCmd::ReportRemove:
    case ListCmd::ReportRemoveFromGroups:
    case ListCmd::ReportRemoveFromCase:
        RemoveSelected();
        break;
    case ListCmd::ReportMarkOnline:
        if (m_pCommands && m_model.MarkOnline(items, *m_pCommands))
            Reload();
        break;
    case ListCmd::ReportMarkOffline:
        if (m_pCommands && m_model.MarkOffline(items, *m_pCommands))
            Reload();
        break;
    case ListCmd::ReportCaseReport:
    case ListCmd::ReportGroupReport:
        if (!items.empty()) {
            // The item itself yields the entity, so one branch serves cases and groups. Of several
            // selected items the first is shown.
            const CEntity entity = m_model.EntityOf(items.front());
            ShowEntity(&entity);
        }
        break;
    case ListCmd::ReportPrint:
        m_model.Print();
        break;
    case ListCmd::ReportCaseEdit:
    case ListCmd::ReportUserEdit:
    case ListCmd::ReportGroupEdit:
        m_model.Edit(items);
        break;
    default:
        event.Skip();
    }
}

void CUserReportView::OnTip(wxTreeEvent& event) { event.SetToolTip(wxString::FromUTF8(TipOf(event.GetItem()))); }
