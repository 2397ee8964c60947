/*
 * Drives a group's report tree: menu commands lead to the model's edit, to the selected entity's
 * report or to removal, and ids it does not know are skipped so that other handlers can take them.
 * Removal reloads the report only if the model answers that something changed.
 */
#include "qvadmin/wx/reports/CQuarrelReportView.h"

#include "qvadmin/base/CAdminMenus.h"

CQuarrelReportView::CQuarrelReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load,
                                       IAdminListCommands* commands)
    : TReportView(parent, doc, std::move(load), commands, eHintGroupMergeEnded)
{
    ShowTipsOnHover();
    TakeRemoveAndRefreshKeys();
}

void CQuarrelReportView::Merge(SQuarrelReportData& data)
{
    // The busy cursor lasts until this object goes out of scope, so it has to be declared ahead of
    // the merge.
    wxBusyCursor wait;
    m_model.Merge(data, ShowsInactiveUsers());
}

void CQuarrelReportView::RemoveSelected()
{
    // Both callbacks below call through the document pointer, so a view without one removes
    // nothing.
    if (!m_pDoc)
        return;
    CAdminDoc* doc = m_pDoc;
    const bool changed = m_model.Remove(
        SelectedItems(),
        [doc](const QVFC::LIdent& group, const CEntitySelection& users) { return doc->RemoveQuarrelUsers(group, users); },
        [doc](const QVFC::LIdent& group, const CEntitySelection& cases) { return doc->RemoveQuarrelCases(group, cases); });
    if (changed)
        Reload();
}

void CQuarrelReportView::OnCommand(wxCommandEvent& event)
{
    const auto items = SelectedItems();
    switch (CommandFromToolkitId(event.GetId())) {
    case ListCmd::GroupReportGroupEdit:
    case ListCmd::GroupReportCaseEdit:
    case ListCmd::GroupReportUserEdit:
        m_model.Edit(items);
        break;
    case ListCmd::GroupReportGroupReport:
    case ListCmd::GroupReportCaseReport:
    case ListCmd::GroupReportUserReport:
        ShowSelectedEntity(items);
        break;
    case ListCmd::GroupReportCaseRemove:
    case ListCmd::GroupReportUserRemove:
    case ListCmd::GroupReportRemove:
        RemoveSelected();
        break;
    default:
        event.Skip();
    }
}
