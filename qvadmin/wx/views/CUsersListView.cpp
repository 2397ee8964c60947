/*
 * Connects the users list's events to m_model, which holds the rows, decides on the menu and
 * prepares the changes, and to m_pCommands, which carries them out. Selected row numbers index
 * m_model.m_rows, so ShowRows has to run when the model changes or re-sorts its rows. The Delete
 * key builds the same menu as a right click, without showing it, to learn whether deleting is
 * allowed. The tool tip follows the row under the mouse, remembered in m_tipRow.
 */
#include "qvadmin/wx/views/CUsersListView.h"

#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/views/AdminListSupport.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>

CUsersListView::CUsersListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands)
    : TAdminListView(parent, doc, commands)
{
    // OnMotion overrides nothing in the base, so it has to be bound here.
    Bind(wxEVT_MOTION, &CUsersListView::OnMotion, this);
}

void CUsersListView::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        // The key does what the menu's item would, and nothing where the menu offers none.
        const SContextMenu menu = m_model.ContextMenu(adminlist::SelectedRows(*this), GetCurrentEntity(),
                                                      IsUserTrackingEnabled(), IsHostedSolution());
        // Both tests are needed, as an item can be in the menu and still be greyed.
        if (menu.Has(ListCmd::UserDelete) && !menu.greyed.count(ListCmd::UserDelete)) {
            wxCommandEvent command(wxEVT_MENU, ToolkitCommandId(ListCmd::UserDelete));
            OnCommand(command);
        }
        // Handled: skipped on, the rows' window would hand the key back and ask again.
        return;
    }
    // F5 is the repository window's (CAdminView).
    event.Skip();
}

void CUsersListView::OnInitialUpdate()
{
    QVListView::OnInitialUpdate();
    // Counts the columns in the order they are appended, so ColumnWidth is told the position of
    // the one it is sizing.
    int index = 0;
    for (const auto& column : CUsersListModel::Columns())
        AppendColumn(column.header, wxLIST_FORMAT_LEFT, adminlist::ColumnWidth(*this, column.header, column.width, index++));
    // Set after the columns exist, so the arrow has a column to sit on.
    ClearSortImages();
    SetSortImage(m_model.m_nSortColumn, m_model.m_bSortAscending);
}

void CUsersListView::ShowRows()
{
    adminlist::ShowRows<QVDB::SUserEntryEx>(
        *this, m_model.m_rows, 4, [](const QVDB::SUserEntryEx& e, int c) { return CUsersListModel::CellText(e, c); },
        [](const QVDB::SUserEntryEx& e) { return CUsersListModel::RowImage(e); });
}

void CUsersListView::OnUpdate(IAdminView*, long hint, const void* object)
{
    // The model judges the hint against the shown entity, and ApplyUpdate carries its answer over
    // to the control, calling ShowRows back to fill it.
    adminlist::ApplyUpdate(*this, m_model.OnUpdate(hint, object, GetCurrentEntity()), [this] { ShowRows(); }, hint,
                           m_loadedRows);
}

void CUsersListView::OnColumnClick(wxListEvent& event)
{
    adminlist::ClickColumn(*this, m_model, event.GetColumn(), [this] { ShowRows(); });
}

void CUsersListView::OnMotion(wxMouseEvent& event)
{
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    // The tip is set anew only when the row changes. Moving about within row 3 leaves it alone;
    // going on to row 4, or to -1 beside the rows, replaces it.
    if (row != m_tipRow) {
        m_tipRow = row;
        // The row's data is read as a pointer to its SUserEntryEx, so the entries must live as
        // long as the rows showing them. Off the rows ToolTip gets null.
        const auto* entry = row >= 0 ? reinterpret_cast<const QVDB::SUserEntryEx*>(RowData(row)) : nullptr;
        SetToolTip(wxString::FromUTF8(CUsersListModel::ToolTip(entry)));
    }
    // Passed on so that the control still sees the mouse move.
    event.Skip();
}

void CUsersListView::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point;
    // With no point for a menu the event ends here, as it is not skipped.
    if (!adminlist::ContextMenuPoint(*this, event, point))
        return;
    adminlist::PopupContextMenu(
        *this, m_model.ContextMenu(adminlist::SelectedRows(*this), GetCurrentEntity(), IsUserTrackingEnabled(),
                           IsHostedSolution()),
        point);
}

void CUsersListView::OnCommand(wxCommandEvent& event)
{
    const unsigned command = CommandFromToolkitId(event.GetId());
    const auto rows = adminlist::SelectedRows(*this);
    CEntitySelection selection = m_model.Selection(rows);
    const CEntity& shown = GetCurrentEntity();
    // A range test, since the number of user types is the number of role names at run time. With 4
    // names, offsets 0 to 3 from UserTypeFirst are taken here, and the offset gives the role its
    // place.
    if (command >= ListCmd::UserTypeFirst && command < ListCmd::UserTypeFirst + m_model.RoleNames().size()) {
        if (m_pCommands)
            m_model.SetUserType(command, rows, *m_pCommands);
        return;
    }
    switch (command) {
    case ListCmd::UserActiveView:
        if (!rows.empty()) {
            // A user's entity is put together from its kind, id and name, here from the first
            // selected row.
            const CEntity entity(CEntity::eUser, m_model.m_rows[rows.front()]->m_ident,
                                 m_model.m_rows[rows.front()]->m_strUserName.c_str());
            ShowEntity(&entity);
        }
        break;
    case ListCmd::UserEdit:
        if (!rows.empty() && m_model.GetDocument())
            OpenEntityDialog(*m_model.GetDocument(), CEntity(CEntity::eUser, m_model.m_rows[rows.front()]->m_ident,
                                                             m_model.m_rows[rows.front()]->m_strUserName.c_str()));
        break;
    case ListCmd::UserActivate:
    case ListCmd::UserDeactivate:
        // UserActivate sends 'A'; the one other command that gets here, UserDeactivate, sends 'I'.
        if (m_pCommands)
            m_pCommands->SetUsersState(selection, command == ListCmd::UserActivate ? 'A' : 'I');
        break;
    case ListCmd::UserDelete:
        if (m_pCommands)
            m_model.DeleteUsers(rows, *m_pCommands);
        break;
    case ListCmd::UserTracking:
        // Goes through the model alone, so it works without m_pCommands too.
        m_model.ShowUserTracking(rows);
        break;
    case ListCmd::UserAddToCase:
    case ListCmd::UserAddToGroup:
        // The selected users are added to the shown entity, and the command tells whether a case
        // or a group is meant.
        if (m_pCommands)
            m_model.AddToShown(command, rows, shown, *m_pCommands);
        break;
    default:
        event.Skip();
    }
}

void CUsersListView::OnBeginDrag(wxListEvent&)
{
    const std::vector<int> rows = adminlist::SelectedRows(*this);
    // The row numbers and the selection come from the same reading of the control, so they
    // describe the same users.
    adminlist::DragEntities(*this, m_model.m_rows, rows, m_model.Selection(rows));
}

void CUsersListView::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    // The index must fit the model's rows; -1, or 5 with 5 rows, is ignored.
    if (row >= 0 && row < static_cast<long>(m_model.m_rows.size())) {
        const CEntity entity(CEntity::eUser, m_model.m_rows[row]->m_ident, m_model.m_rows[row]->m_strUserName.c_str());
        ShowEntity(&entity);
    }
}
