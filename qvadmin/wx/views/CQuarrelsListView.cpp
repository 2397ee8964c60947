/*
 * Translates the list's events into calls on m_model and, for changes to groups, on m_pCommands.
 * Selected row numbers index m_model.m_rows directly, so the shown rows have to be filled again
 * through ShowRows when the model changes or re-sorts its rows. The Delete key and the menu items
 * meet in OnCommand, while a double click goes by the row of its own event.
 */
#include "qvadmin/wx/views/CQuarrelsListView.h"

#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/views/AdminListSupport.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>

CQuarrelsListView::CQuarrelsListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands)
    : TAdminListView(parent, doc, commands)
{
}

void CQuarrelsListView::OnKeyDown(wxKeyEvent& event)
{
    // With nothing selected the key falls through to Skip. Otherwise it is turned into the menu's
    // command, so key and menu share one path.
    if (event.GetKeyCode() == WXK_DELETE && GetSelectedItemCount() > 0) {
        wxCommandEvent command(wxEVT_MENU, ToolkitCommandId(ListCmd::GroupDelete));
        OnCommand(command);
        // Handled: skipped on, the rows' window would hand the key back and ask again.
        return;
    }
    // F5 is the repository window's (CAdminView).
    event.Skip();
}

void CQuarrelsListView::OnInitialUpdate()
{
    QVListView::OnInitialUpdate();
    AppendColumn("Group Name", wxLIST_FORMAT_LEFT, FromDIP(300));
    // The column has to exist before the arrow is set on it. The arrow follows the model's sort
    // from the start.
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
    // The model does the sorting; ShowRows is handed over as a callback because it is private to
    // this view.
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
    // Undoes ToolkitCommandId, which OnKeyDown and the menu side use to get an id the toolkit
    // accepts.
    const unsigned command = CommandFromToolkitId(event.GetId());
    const auto rows = adminlist::SelectedRows(*this);
    CEntitySelection selection = m_model.Selection(rows);
    const CEntity& shown = GetCurrentEntity();
    switch (command) {
    case ListCmd::GroupActiveView:
        if (!rows.empty()) {
            // A local built from the first selected row; the pointer passed on is good for the
            // call alone.
            const CEntity entity(*m_model.m_rows[rows.front()]);
            ShowEntity(&entity);
        }
        break;
    case ListCmd::GroupEdit:
        if (!rows.empty() && m_model.GetDocument())
            OpenEntityDialog(*m_model.GetDocument(), CEntity(*m_model.m_rows[rows.front()]));
        break;
    case ListCmd::GroupDelete:
        // Without m_pCommands, the constructor's default, the command does nothing but still
        // counts as handled.
        if (m_pCommands)
            m_model.DeleteQuarrels(rows, *m_pCommands);
        break;
    case ListCmd::GroupCopy:
        if (m_pCommands)
            m_pCommands->CopyQuarrels(selection);
        break;
    case ListCmd::GroupAddToCase:
    case ListCmd::GroupAddToUser:
        // One call serves both commands; the command number tells the model which was meant.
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
    const std::vector<int> rows = adminlist::SelectedRows(*this);
    adminlist::DragEntities(*this, m_model.m_rows, rows, m_model.Selection(rows));
}

void CQuarrelsListView::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    // Keeps out an index of -1 and one past the rows: with 3 rows, 0 to 2 pass.
    if (row >= 0 && row < static_cast<long>(m_model.m_rows.size())) {
        const CEntity entity(*m_model.m_rows[row]);
        ShowEntity(&entity);
    }
}
