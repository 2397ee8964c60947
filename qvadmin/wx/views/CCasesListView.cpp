/*
 * Shows the case rows of the model in a list and turns mouse, key and menu events into calls on
 * that model, which decides what they change. Document hints go through the model's OnUpdate, and
 * its answer says whether rows are shown again, selected or sent to the report pane. Row numbers
 * serve both as list positions and as indexes into m_model.m_rows, so list and model must keep the
 * same order. OnInitialUpdate has to run before the flag images can appear, since it puts them
 * into the image list.
 */
#include "qvadmin/wx/views/CCasesListView.h"

#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/cases/CCaseMove.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/views/AdminListSupport.h"

#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/renderer.h>

namespace {
// A 13 x 13 check box on a 16 x 16 image, ticked or empty.
wxBitmap CheckImage(wxWindow* window, bool ticked)
{
    wxBitmap bitmap(16, 16, 32);
    bitmap.UseAlpha();
    {
        // The inner block ends the DC's life before the conversion below, because a bitmap must
        // not be selected into a DC while it is read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 1, 13, 13), ticked ? static_cast<int>(wxCONTROL_CHECKED) : 0);
    }
    wxImage image = bitmap.ConvertToImage();
    // White becomes the mask, so the row's own background shows around the box.
    image.SetMaskColour(255, 255, 255);
    return wxBitmap(image);
}
} // namespace

CCasesListView::CCasesListView(wxWindow* parent, CAdminDoc* doc, IAdminListCommands* commands)
    : TAdminListView(parent, doc, commands)
{
    Bind(wxEVT_LEFT_DOWN, &CCasesListView::OnLeftDown, this);
}

void CCasesListView::OnInitialUpdate()
{
    QVListView::OnInitialUpdate();
    if (wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL)) {
        // Add returns the index of the ticked image and the empty one follows it directly;
        // ShowRows relies on this order. Without an image list m_checkBase stays -1 and no flag
        // image is drawn.
        m_checkBase = images->Add(CheckImage(this, true));
        images->Add(CheckImage(this, false));
    }
    int index = 0;
    for (const auto& column : m_model.Columns())
        AppendColumn(column.header, wxLIST_FORMAT_LEFT, adminlist::ColumnWidth(*this, column.header, column.width, index++));
    ClearSortImages();
    SetSortImage(m_model.m_nSortColumn, m_model.m_bSortAscending);
}

void CCasesListView::ShowRows()
{
    // A list with virtual rows keeps these functions after this method returns, so the base is
    // captured by value and the model through a reference to the member.
    const int base = m_checkBase;
    const CCasesListModel& model = m_model;
    adminlist::ShowRows<QVDB::SCaseEntry>(
        *this, m_model.m_rows, static_cast<int>(m_model.Columns().size()),
        [](const QVDB::SCaseEntry& e, int c) { return CCasesListModel::CellText(e, c); },
        [](const QVDB::SCaseEntry& e) { return CCasesListModel::RowImage(e); },
        [base, &model](const QVDB::SCaseEntry& e, int c) {
            // The model's image number is an offset from the base: with base 5, image 1 gives 6,
            // the empty box. A negative number on either side means no image.
            const int image = model.CellImage(e, c);
            return image < 0 || base < 0 ? -1 : base + image;
        });
}

void CCasesListView::ApplyUpdate(const SListUpdate& update, long hint)
{
    adminlist::ApplyUpdate(*this, update, [this] { ShowRows(); }, hint, m_loadedRows);
}

void CCasesListView::OnUpdate(IAdminView*, long hint, const void* object)
{
    ApplyUpdate(m_model.OnUpdate(hint, object, GetCurrentEntity()), hint);
}

void CCasesListView::OnColumnClick(wxListEvent& event)
{
    adminlist::ClickColumn(*this, m_model, event.GetColumn(), [this] { ShowRows(); });
}

void CCasesListView::OnLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    long column = -1;
    const long row = HitTest(event.GetPosition(), flags, &column);
    // The selected rows go along with the clicked one, so the model can tell a click within a
    // multiple selection from one outside it.
    if (row >= 0 && column >= 0 && m_model.ClickCell(static_cast<int>(row), static_cast<int>(column),
                                                     adminlist::SelectedRows(*this))) {
        // The document's hint 22 sorted the rows and showed them again; other lists ignore it.
        ShowRows();
        // Not skipped, so the list's default handling does not change the selection when a flag
        // cell took the click.
        return;
    }
    event.Skip();
}

void CCasesListView::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point;
    if (!adminlist::ContextMenuPoint(*this, event, point))
        return;
    const SContextMenu menu = m_model.ContextMenu(adminlist::SelectedRows(*this), GetCurrentEntity(),
                                                  IsUserTrackingEnabled(), IsHostedSolution());
    adminlist::PopupContextMenu(*this, menu, point);
}

int CCasesListView::MarkedRow()
{
    // The row under the selection mark: the focused one when it is selected, else the first selected.
    const long focused = GetFocusedItem();
    // With rows 2 and 5 selected, focus on 5 gives 5, while focus on an unselected 7 gives 2. With
    // nothing selected the result is -1.
    if (focused >= 0 && IsSelected(focused))
        return static_cast<int>(focused);
    return static_cast<int>(GetFirstSelected());
}

void CCasesListView::OnCommand(wxCommandEvent& event)
{
    const unsigned command = CommandFromToolkitId(event.GetId());
    const auto rows = adminlist::SelectedRows(*this);
    const int marked = MarkedRow();
    // Some commands act on this one marked entry, others on all selected rows. The entry is null
    // when nothing is selected or the row lies beyond the model's rows.
    QVDB::SCaseEntry* entry = marked >= 0 && marked < static_cast<int>(m_model.m_rows.size()) ? m_model.m_rows[marked]
                                                                                             : nullptr;
    CAdminDoc* doc = m_model.GetDocument();
    const CEntity& shown = GetCurrentEntity();
    switch (command) {
    case ListCmd::CaseActiveView:
        if (entry) {
            const CEntity entity(*entry);
            ShowEntity(&entity);
        }
        break;
    case ListCmd::CaseEdit:
        m_model.EditCase(marked);
        break;
    case ListCmd::CaseDelete:
        if (m_pCommands)
            m_model.DeleteCases(rows, *m_pCommands);
        break;
    case ListCmd::CaseMove:
        if (entry && doc && GetCaseManagementServices()) {
            CCaseMove move(*doc);
            move.Run(*entry);
        }
        break;
    case ListCmd::CasePrintPermissions:
        if (IReportServices* reports = GetReportServices(); reports && entry && doc)
            reports->ShowCasePermissionsReport(*doc, *entry);
        break;
    case ListCmd::CaseUserTracking:
        m_model.ShowUserTracking(rows);
        break;
    case ListCmd::CaseAddToGroup:
    case ListCmd::CaseAddToUser:
        if (m_pCommands)
            m_model.AddToShown(command, rows, shown, *m_pCommands);
        break;
    default:
        event.Skip();
    }
}

void CCasesListView::OnBeginDrag(wxListEvent&)
{
    const std::vector<int> rows = adminlist::SelectedRows(*this);
    CEntitySelection cases = m_model.Selection(rows, true);
    // Nothing in the selection can be dragged: the process-wide drag selection is emptied, so that
    // entities of an earlier drag do not remain in it.
    if (cases.empty()) {
        GetDragSelection().clear();
        return;
    }
    adminlist::DragEntities(*this, m_model.m_rows, rows, std::move(cases));
}

void CCasesListView::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    // A show of loaded rows can be deferred, so the list may still hold 10 rows when the model has
    // 8; row 9 is then ignored.
    if (row >= 0 && row < static_cast<long>(m_model.m_rows.size())) {
        const CEntity entity(*m_model.m_rows[row]);
        ShowEntity(&entity);
    }
}

void CCasesListView::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        // The key takes the same path as the menu item. The id is converted to the toolkit's here
        // because OnCommand converts it back.
        wxCommandEvent command(wxEVT_MENU, ToolkitCommandId(ListCmd::CaseDelete));
        OnCommand(command);
        // Handled: skipped on, the rows' window would hand the key back and ask again.
        return;
    }
    // F5 is the repository window's (CAdminView).
    event.Skip();
}
