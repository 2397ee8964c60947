#include "qvadmin/wx/views/CQuarrelsListView.h"

#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/views/AdminListSupport.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>

CQuarrelsListView::CQuarrelsListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands)
    : QVListView(parent, wxID_ANY, true), m_model(doc), m_pCommands(commands)
{
    m_nSortColumn = m_model.m_nSortColumn;
    m_bSortAscending = m_model.m_bSortAscending;
    Bind(wxEVT_LIST_COL_CLICK, &CQuarrelsListView::OnColumnClick, this);
    Bind(wxEVT_CONTEXT_MENU, &CQuarrelsListView::OnContextMenu, this);
    Bind(wxEVT_MENU, &CQuarrelsListView::OnCommand, this);
    Bind(wxEVT_LIST_BEGIN_DRAG, &CQuarrelsListView::OnBeginDrag, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CQuarrelsListView::OnActivated, this);
    // A click on one row shows its report, as a double click does (a row chosen with the
    // keys too); the click on a row that was selected already selects nothing anew.
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        if (IsPersonsSelection(event) && !wxGetMouseState().LeftIsDown())
            OnActivated(event);
    });
    OnRowClicked([this](long row) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, GetId());
        event.m_itemIndex = row;
        OnActivated(event);
    });
    Bind(wxEVT_KEY_DOWN, &CQuarrelsListView::OnKeyDown, this);
}

void CQuarrelsListView::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE && GetSelectedItemCount() > 0) {
        wxCommandEvent command(wxEVT_MENU, ToolkitCommandId(ListCmd::GroupDelete));
        OnCommand(command);
        // Handled: skipped on, the rows' window would hand the key back and ask again.
        return;
    }
    // F5 is the repository window's (CAdminView).
    event.Skip();
}

CQuarrelsListView::~CQuarrelsListView() { m_model.SaveSortSettings(); }

void CQuarrelsListView::OnInitialUpdate()
{
    QVListView::OnInitialUpdate();
    AppendColumn("Group Name", wxLIST_FORMAT_LEFT, FromDIP(300));
    ClearSortImages();
    SetSortImage(m_model.m_nSortColumn, m_model.m_bSortAscending);
}

void CQuarrelsListView::ShowRows()
{
    adminlist::ShowRows<QVDB::SQuarrelEntry>(
        *this, m_model.m_rows, 1, [](const QVDB::SQuarrelEntry& e, int) { return std::string(e.m_strName); },
        [](const QVDB::SQuarrelEntry&) { return CQuarrelsListModel::kRowImage; });
}

void CQuarrelsListView::OnUpdate(IAdminView*, long hint, const void* object)
{
    adminlist::ApplyUpdate(*this, m_model.OnUpdate(hint, object, GetCurrentEntity()), [this] { ShowRows(); }, hint,
                           m_loadedRows);
}

void CQuarrelsListView::OnColumnClick(wxListEvent& event)
{
    adminlist::ClickColumn(*this, m_model, event.GetColumn(), [this] { ShowRows(); });
}

void CQuarrelsListView::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point;
    if (!adminlist::ContextMenuPoint(*this, event, point))
        return;
    adminlist::PopupContextMenu(*this, m_model.ContextMenu(adminlist::SelectedRows(*this), GetCurrentEntity()), point);
}

void CQuarrelsListView::OnCommand(wxCommandEvent& event)
{
    const unsigned command = CommandFromToolkitId(event.GetId());
    const auto rows = adminlist::SelectedRows(*this);
    CEntitySelection selection = m_model.Selection(rows);
    const CEntity& shown = GetCurrentEntity();
    switch (command) {
    case ListCmd::GroupActiveView:
        if (!rows.empty()) {
            const CEntity entity(*m_model.m_rows[rows.front()]);
            ShowEntity(&entity);
        }
        break;
    case ListCmd::GroupEdit:
        if (!rows.empty() && m_model.GetDocument())
            OpenEntityDialog(*m_model.GetDocument(), CEntity(*m_model.m_rows[rows.front()]));
        break;
    case ListCmd::GroupDelete:
        if (m_pCommands)
            m_model.DeleteQuarrels(rows, *m_pCommands);
        break;
    case ListCmd::GroupCopy:
        if (m_pCommands)
            m_pCommands->CopyQuarrels(selection);
        break;
    case ListCmd::GroupAddToCase:
    case ListCmd::GroupAddToUser:
        if (m_pCommands)
            m_model.AddToShown(command, rows, shown, *m_pCommands);
        break;
    default:
        event.Skip();
    }
}

void CQuarrelsListView::OnBeginDrag(wxListEvent&)
{
    // The groups go into the drag selection even when none is selected.
    adminlist::DragEntities(*this, m_model.Selection(adminlist::SelectedRows(*this)), "groups");
}

void CQuarrelsListView::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row >= 0 && row < static_cast<long>(m_model.m_rows.size())) {
        const CEntity entity(*m_model.m_rows[row]);
        ShowEntity(&entity);
    }
}
