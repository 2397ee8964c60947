#include "qvadmin/wx/reports/CQuarrelReportView.h"

#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/wx/views/AdminListSupport.h"
#include "qvadmin/wx/views/CDropTarget.h"

#include <wx/utils.h>

CQuarrelReportView::CQuarrelReportView(wxWindow* parent, CAdminDoc* doc, Loader::LoadFn load,
                                       IAdminListCommands* commands)
    : CReportTreeView(parent), m_pDoc(doc), m_pCommands(commands), m_model(doc, *this)
{
    m_loader = std::make_unique<Loader>(
        std::move(load),
        [this](SQuarrelReportData& data) {
            wxBusyCursor wait;
            m_model.Merge(data, !m_pDoc || m_pDoc->m_bShowInactiveUsers);
        },
        PostToUIThread, CloseOnConnectionLost(doc));
    // GTK has no per-item tip event: the tip follows the item under the pointer.
    Bind(wxEVT_MOTION, &CQuarrelReportView::OnMotion, this);
    Bind(wxEVT_CONTEXT_MENU, &CQuarrelReportView::OnContextMenu, this);
    Bind(wxEVT_MENU, &CQuarrelReportView::OnCommand, this);
    // Bound handlers run before the tree's own key handling.
    Bind(wxEVT_KEY_DOWN, &CQuarrelReportView::OnKey, this);
    SetDropTarget(new CDropTarget(this, doc));
}

CQuarrelReportView::~CQuarrelReportView() { m_loader.reset(); }


void CQuarrelReportView::Reload()
{
    wxBusyCursor wait;
    m_loader->ReloadAndWait();
}

void CQuarrelReportView::ShowReportOf(const CEntity& entity)
{
    m_loader->SetEntity(entity);
    Reload();
}

void CQuarrelReportView::OnUpdate(IAdminView*, long hint, const void* object)
{
    switch (hint) {
    case eHintShownEntity:
        m_loader->SetEntity(object ? *static_cast<const CEntity*>(object) : GetCurrentEntity());
        Reload();
        break;
    case eHintCaseChanged:
    case eHintUserChanged:
    case eHintGroupChanged:
    case eHintGroupMergeEnded:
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

void CQuarrelReportView::OnDropEntities(CEntitySelection& selection, const wxTreeItemId& target)
{
    if (m_pCommands && m_model.Drop(selection, Handle(target), *m_pCommands))
        Reload();
    selection.clear();
}

void CQuarrelReportView::OnItemDoubleClick()
{
    const CEntity entity = m_hDoubleClicked.IsOk() ? m_model.EntityOf(Handle(m_hDoubleClicked)) : CEntity();
    if (m_pDoc && entity.m_nType != CEntity::eNone)
        OpenEntityDialog(*m_pDoc, entity);
}

void CQuarrelReportView::RemoveSelected()
{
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

void CQuarrelReportView::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    adminlist::PopupContextMenu(*this, m_model.ContextMenu(SelectedItems()), ScreenToClient(point));
}

void CQuarrelReportView::OnCommand(wxCommandEvent& event)
{
    const auto items = SelectedItems();
    switch (CommandFromToolkitId(event.GetId())) {
    case ListCmd::GroupReportGroupEdit:
    case ListCmd::GroupReportCaseEdit:
    case ListCmd::GroupReportUserEdit:
        if (m_pDoc && m_model.SingleEntity(items).m_nType != CEntity::eNone)
            OpenEntityDialog(*m_pDoc, m_model.SingleEntity(items));
        break;
    case ListCmd::GroupReportGroupReport:
    case ListCmd::GroupReportCaseReport:
    case ListCmd::GroupReportUserReport: {
        const CEntity entity = m_model.SingleEntity(items);
        if (entity.m_nType != CEntity::eNone)
            ShowEntity(&entity);
        break;
    }
    case ListCmd::GroupReportCaseRemove:
    case ListCmd::GroupReportUserRemove:
    case ListCmd::GroupReportRemove:
        RemoveSelected();
        break;
    default:
        event.Skip();
    }
}

void CQuarrelReportView::OnKey(wxKeyEvent& event)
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

std::string CQuarrelReportView::TipOf(const wxTreeItemId& item) const
{
    return item.IsOk() ? m_model.ToolTip(Handle(item)) : std::string();
}

void CQuarrelReportView::OnMotion(wxMouseEvent& event)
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
