#include "qvadmin/wx/reports/CCaseReportView.h"

#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/wx/views/AdminListSupport.h"
#include "qvadmin/wx/views/CDropTarget.h"

#include <wx/utils.h>

CCaseReportView::CCaseReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load, IAdminListCommands* commands)
    : CReportTreeView(parent), m_pDoc(doc), m_pCommands(commands), m_model(doc, *this)
{
    m_loader = std::make_unique<Loader>(
        std::move(load),
        [this](SCaseReportData& data) { m_model.Merge(data, !m_pDoc || m_pDoc->m_bShowInactiveUsers); },
        PostToUIThread, CloseOnConnectionLost(doc));
    // GTK has no per-item tip event: the tip follows the item under the pointer.
    Bind(wxEVT_MOTION, &CCaseReportView::OnMotion, this);
    // Bound handlers run before the tree's own key handling.
    Bind(wxEVT_KEY_DOWN, &CCaseReportView::OnKey, this);
    Bind(wxEVT_CONTEXT_MENU, &CCaseReportView::OnContextMenu, this);
    Bind(wxEVT_MENU, &CCaseReportView::OnCommand, this);
    SetDropTarget(new CDropTarget(this, doc));
}

CCaseReportView::~CCaseReportView() { m_loader.reset(); }


void CCaseReportView::Reload()
{
    wxBusyCursor wait;
    m_loader->ReloadAndWait();
}

void CCaseReportView::ShowReportOf(const CEntity& entity)
{
    m_loader->SetEntity(entity);
    Reload();
}

void CCaseReportView::OnUpdate(IAdminView*, long hint, const void* object)
{
    switch (hint) {
    case eHintShownEntity:
        m_loader->SetEntity(object ? *static_cast<const CEntity*>(object) : GetCurrentEntity());
        Reload();
        break;
    case eHintCaseChanged:
    case eHintUserChanged:
    case eHintGroupChanged:
    case eHintCaseMergeEnded:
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

void CCaseReportView::OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target)
{
    if (m_pCommands && m_model.Drop(selection, Handle(target), *m_pCommands))
        Reload();
    selection.clear();
}

void CCaseReportView::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    adminlist::PopupContextMenu(*this, m_model.ContextMenu(SelectedItems()), ScreenToClient(point));
}

void CCaseReportView::OnItemDoubleClick()
{
    if (m_hDoubleClicked.IsOk())
        m_model.Edit({Handle(m_hDoubleClicked)});
}

void CCaseReportView::OnCommand(wxCommandEvent& event)
{
    const auto items = SelectedItems();
    const unsigned command = CommandFromToolkitId(event.GetId());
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
    case ListCmd::CaseReportGroupReport: {
        const CEntity entity = m_model.SingleEntity(items);
        if (entity.m_nType != CEntity::eNone)
            ShowEntity(&entity);
        break;
    }
    case ListCmd::CaseReportGroupRemove:
    case ListCmd::CaseReportUserRemove:
    case ListCmd::CaseReportRemove:
        RemoveSelected();
        break;
    case ListCmd::CaseReportPrintPermissions:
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
    const bool changed = m_model.Remove(
        items, [doc](const QVFC::LIdent& c, const CEntitySelection& users) { return doc->RemoveCaseUsers(c, users); },
        [doc](const QVFC::LIdent& c, const CEntitySelection& groups) { return doc->RemoveCaseQuarrels(c, groups); });
    if (changed)
        Reload();
}

void CCaseReportView::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE && GetSelectedCount() > 0) {
        RemoveSelected();
        return;
    }
    if (event.GetKeyCode() == WXK_F5 && m_pDoc) {
        m_pDoc->UpdateNow();
        return;
    }
    event.Skip();
}

std::string CCaseReportView::TipOf(const wxTreeItemId& item) const
{
    return item.IsOk() ? m_model.ToolTip(Handle(item)) : std::string();
}

void CCaseReportView::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item == m_hTipItem)
        return;
    m_hTipItem = item;
    const std::string tip = TipOf(item);
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(wxString::FromUTF8(tip));
}
