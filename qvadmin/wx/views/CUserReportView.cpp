#include "qvadmin/wx/views/CUserReportView.h"

#include "qvadmin/wx/views/AdminListSupport.h"
#include "qvadmin/wx/views/CDropTarget.h"

#include <wx/utils.h>

CUserReportView::CUserReportView(wxWindow* parent, CAdminDoc* doc, CUserReportLoader::LoadFn load,
                                 IAdminListCommands* commands)
    : CReportTreeView(parent), m_pDoc(doc), m_pCommands(commands), m_model(doc, *this)
{
    m_loader = std::make_unique<CUserReportLoader>(
        std::move(load), [this](SUserReportData& data) { m_model.Merge(data); },
        PostToUIThread, CloseOnConnectionLost(doc));
    Bind(wxEVT_CONTEXT_MENU, &CUserReportView::OnContextMenu, this);
    Bind(wxEVT_MENU, &CUserReportView::OnCommand, this);
    Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &CUserReportView::OnTip, this);
    SetDropTarget(new CDropTarget(this, doc));
}

CUserReportView::~CUserReportView() { m_loader.reset(); }


void CUserReportView::Reload()
{
    wxBusyCursor wait;
    m_loader->ReloadAndWait();
}

void CUserReportView::ShowReportOf(const CEntity& entity)
{
    m_loader->SetEntity(entity);
    Reload();
}

void CUserReportView::OnUpdate(IAdminView*, long hint, const void* object)
{
    switch (hint) {
    case eHintShownEntity:
        m_loader->SetEntity(object ? *static_cast<const CEntity*>(object) : GetCurrentEntity());
        Reload();
        break;
    case eHintCaseChanged:
    case eHintUserChanged:
    case eHintGroupChanged:
    case eHintUserMergeEnded:
    case eHintEntryRefetchRemoved:
        Reload();
        break;
    case eHintBulkChangeEnded:
        m_loader->Start();
        break;
    default:
        break;
    }
}

void CUserReportView::OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target)
{
    if (m_pCommands && m_model.Drop(selection, Handle(target), *m_pCommands))
        Reload();
    selection.clear();
}

void CUserReportView::OnItemDoubleClick()
{
    if (m_hDoubleClicked.IsOk())
        m_model.Edit({Handle(m_hDoubleClicked)});
}

void CUserReportView::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    adminlist::PopupContextMenu(*this, m_model.ContextMenu(SelectedItems()), ScreenToClient(point));
}

void CUserReportView::OnCommand(wxCommandEvent& event)
{
    const unsigned command = CommandFromToolkitId(event.GetId());
    const auto items = SelectedItems();
    if (command >= ListCmd::ReportTypeFirst && command < ListCmd::ReportTypeFirst + m_model.RoleNames().size()) {
        m_model.SetUserTypeInCases(command, items);
        return;
    }
    switch (command) {
    case ListCmd::ReportRemove:
    case ListCmd::ReportRemoveFromGroups:
    case ListCmd::ReportRemoveFromCase:
        if (m_pCommands && m_model.Remove(items, *m_pCommands))
            Reload();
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

void CUserReportView::OnTip(wxTreeEvent& event)
{
    event.SetToolTip(wxString::FromUTF8(m_model.ToolTip(Handle(event.GetItem()))));
}
