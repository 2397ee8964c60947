/*
 * Runs the commands of a case's report tree: the toolkit id is mapped to a command, which is
 * applied to the current selection through the model, the base view or the report services. Force
 * open and close, the offline and online marks and removal reload the report only when the model
 * answers true. Merge hands report data to the model with the inactive users setting in force at
 * that moment.
 */
#include "qvadmin/wx/reports/CCaseReportView.h"

#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/AdminServices.h"

CCaseReportView::CCaseReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load, IAdminListCommands* commands)
    : TReportView(parent, doc, std::move(load), commands, eHintCaseMergeEnded)
{
    ShowTipsOnHover();
    TakeRemoveAndRefreshKeys();
}

void CCaseReportView::Merge(SCaseReportData& data) { m_model.Merge(data, ShowsInactiveUsers()); }

void CCaseReportView::OnCommand(wxCommandEvent& event)
{
    const auto items = SelectedItems();
    const unsigned command = CommandFromToolkitId(event.GetId());
    // The user types take a run of ids as long as the model's list of names, so fixed case labels
    // cannot cover them: with three names, offsets 0 to 2 are handled here and 3 goes on to the
    // switch.
    if (command >= ListCmd::CaseReportTypeFirst &&
        command < ListCmd::CaseReportTypeFirst + m_model.UserTypeNames().size()) {
        if (!m_model.SetUserType(command, items))
            event.Skip(); // a user type that went away: not handled
        return;
    }
    switch (command) {
    case ListCmd::CaseReportCaseEdit:
    case ListCmd::CaseReportGroupEdit:
    case ListCmd::CaseReportUserEdit:
        m_model.Edit(items);
        break;
    case ListCmd::CaseReportForceClose:
        if (m_model.ForceClose(items))
            Reload();
        break;
    case ListCmd::CaseReportForceOpen:
        if (m_model.ForceOpen(items))
            Reload();
        break;
    case ListCmd::CaseReportMarkOffline:
        if (m_model.MarkOffline(items))
            Reload();
        break;
    case ListCmd::CaseReportMarkOnline:
        if (m_model.MarkOnline(items))
            Reload();
        break;
    case ListCmd::CaseReportUserReport:
    case ListCmd::CaseReportGroupReport:
        ShowSelectedEntity(items);
        break;
    case ListCmd::CaseReportGroupRemove:
    case ListCmd::CaseReportUserRemove:
    case ListCmd::CaseReportRemove:
        RemoveSelected();
        break;
    case ListCmd::CaseReportPrintPermissions:
        // Without report services, a document or a shown case nothing opens, yet the event still
        // counts as handled, since Skip is not called.
        if (IReportServices* reports = GetReportServices(); reports && m_pDoc && m_model.ShowsCase())
            reports->ShowCasePermissionsReport(*m_pDoc, m_model.ShownCase());
        break;
    default:
        event.Skip();
    }
}

void CCaseReportView::RemoveSelected()
{
    if (!m_pDoc)
        return;
    const std::vector<Item> items = SelectedItems();
    CAdminDoc* doc = m_pDoc;
    // The model calls back with the case and the users or groups to take out; the callbacks use
    // the document pointer unchecked, hence the early return above.
    const bool changed = m_model.Remove(
        items, [doc](const QVFC::LIdent& c, const CEntitySelection& users) { return doc->RemoveCaseUsers(c, users); },
        [doc](const QVFC::LIdent& c, const CEntitySelection& groups) { return doc->RemoveCaseQuarrels(c, groups); });
    if (changed)
        Reload();
}
