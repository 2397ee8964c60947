/*
 * A virtual list over an information manager: it stores no cell text and asks the manager for text
 * and pictures whenever a cell is needed. DoOnInit must run first, as it asks the manager for the
 * column set-up and then sets the row count. Columns and the first sort come in through
 * OnPrepColumnItem and OnPrepSort. A header click sorts through the dialog logic, after which
 * Refresh finds the formerly selected entry at its new row. Widths are exchanged with the manager
 * in device-independent units and turned into pixels only for the control.
 */
#include "qvadmin/wx/document/CProcInfoListCtrl.h"

#include "platform/devkitcx/CCXLogger.h"

#include <wx/utils.h>

#include <algorithm>

namespace ProcInfoMgmt {

namespace {
// What the list holds of one cell's text, as the manager fills it.
constexpr int kCellBuffer = 1024;
} // namespace

CProcInfoListCtrl::CProcInfoListCtrl(wxWindow* parent, wxWindowID id, CProcessInformationDlgLogic& logic)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN | wxTAB_TRAVERSAL),
      m_logic(logic)
{
    Bind(wxEVT_LIST_COL_CLICK, &CProcInfoListCtrl::OnHeaderClick, this);
    Bind(wxEVT_LIST_COL_BEGIN_DRAG, &CProcInfoListCtrl::OnColumnDrag, this);
    Bind(wxEVT_LIST_COL_END_DRAG, &CProcInfoListCtrl::OnColumnDrag, this);
    // The rows are drawn in a child window of the list, which gets the mouse.
    for (wxWindow* child : GetChildren())
        child->Bind(wxEVT_MOTION, &CProcInfoListCtrl::OnMotion, this);
}

void CProcInfoListCtrl::DoOnInit()
{
    IProcessInformationMgr* manager = m_logic.Manager();
    if (!manager) {
        CXLogPPError("CProcInfoListCtrl::DoOnInit - Info manager is invalid");
        return;
    }
    manager->RequestColumnPrep(this);
    // Comes after the column request so that the rows are drawn with their columns. With no entry
    // to keep, the first row gets selected.
    Refresh(nullptr);
}

void CProcInfoListCtrl::DoOnClose()
{
    IProcessInformationMgr* manager = m_logic.Manager();
    if (!manager) {
        CXLogPPError("CProcInfoListCtrl::DoOnClose - Info manager is invalid");
        return;
    }
    // The manager gets the list itself, so this has to be called while the control and its columns
    // still exist.
    manager->RequestColumnStore(this);
}

void CProcInfoListCtrl::OnPrepColumnItem(const LCColPrep* item)
{
    if (!item || !item->pColumn) {
        CXLogPPError("CProcInfoListCtrl::OnPrepItem - invalid item");
        return;
    }
    const SListColumn& column = *item->pColumn;
    const wxListColumnFormat format = column.format == eFormatCentre  ? wxLIST_FORMAT_CENTRE
                                      : column.format == eFormatRight ? wxLIST_FORMAT_RIGHT
                                                                      : wxLIST_FORMAT_LEFT;
    // A column whose mask has no width flag is made as wide as its header needs.
    const int width = (column.mask & SListColumn::eMaskWidth) ? FromDIP(column.width) : wxLIST_AUTOSIZE_USEHEADER;
    // A position past the end is cut to the column count: with 2 columns, a requested 5 becomes 2.
    // Without a position the column is appended.
    const long index = item->pIndex ? std::min<long>(*item->pIndex, GetColumnCount()) : GetColumnCount();
    InsertColumn(index, wxString::FromUTF8(column.caption), format, width);
    if (item->bFreeze)
        m_frozen.insert(static_cast<int>(index));
}

int CProcInfoListCtrl::GetColumnWidth(int column)
{
    // Hides the toolkit's method of the same name and undoes the FromDIP of OnPrepColumnItem. On
    // Windows at 150% scaling, a width of 100 is 150 pixels in the control and is reported as 100
    // again.
    return ToDIP(wxListCtrl::GetColumnWidth(column));
}

void CProcInfoListCtrl::OnPrepSort(const LCSortPrep* sort)
{
    if (!sort)
        return;
    // Kept in device-independent units, the same as GetColumnWidth returns. Zero or less turns the
    // minimum off.
    m_nMinWidth = sort->nMinWidth;
    if (sort->bAutoSize)
        for (int i = 0; i < GetColumnCount(); ++i)
            SetColumnWidth(i, wxLIST_AUTOSIZE_USEHEADER);
    IProcessInformationMgr* manager = m_logic.Manager();
    if (manager && manager->IsSortable()) {
        manager->Sort(sort->nColumn, true);
        // The logic is told of the column because the manager was sorted directly; ShowSortMark
        // reads the column from the logic.
        m_logic.SetInitialSort(sort->nColumn);
    }
    ShowSortMark();
}

void CProcInfoListCtrl::Refresh(const IProcessInformation* keep)
{
    IProcessInformationMgr* manager = m_logic.Manager();
    SetItemCount(manager ? static_cast<long>(manager->Size()) : 0);
    // Qualified because this class's own Refresh hides the toolkit's.
    wxListCtrl::Refresh();
    Update();
    if (GetItemCount() == 0)
        return;
    // The entry is looked up again because its row may have changed. If it moved from row 3 to row
    // 7, row 7 is selected; if it is gone, the negative index falls back to row 0.
    const long row = keep && manager ? manager->FindIndex(keep) : 0;
    SelectRow(row < 0 ? 0 : row);
}

int CProcInfoListCtrl::SelectedRow() const
{
    // Gives -1 when nothing is selected.
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

wxString CProcInfoListCtrl::OnGetItemText(long item, long column) const
{
    IProcessInformationMgr* manager = m_logic.Manager();
    if (!manager) {
        CXLogPPError("CProcInfoListCtrl::OnGetdispinfo - Info manager is invalid");
        return {};
    }
    // Starts empty, so a manager that writes nothing yields a blank cell. The manager is told the
    // buffer's size through cchTextMax.
    char buffer[kCellBuffer] = "";
    SDispInfo info;
    info.item = static_cast<int>(item);
    info.subItem = static_cast<int>(column);
    info.mask = SDispInfo::eText;
    info.pszText = buffer;
    info.cchTextMax = kCellBuffer;
    long result = 0;
    manager->Getdispinfo(&info, &result);
    return wxString::FromUTF8(buffer);
}

int CProcInfoListCtrl::OnGetItemColumnImage(long item, long column) const
{
    IProcessInformationMgr* manager = m_logic.Manager();
    // The type's picture shows in the first column only.
    if (!manager || column != 0)
        return -1;
    SDispInfo info;
    info.item = static_cast<int>(item);
    info.subItem = 0;
    info.mask = SDispInfo::eImage;
    long result = 0;
    manager->Getdispinfo(&info, &result);
    return info.iImage;
}

void CProcInfoListCtrl::ShowSortMark()
{
    IProcessInformationMgr* manager = m_logic.Manager();
    // The column is checked against the present columns, as the logic may have no sort column or
    // one the list does not have.
    if (manager && manager->IsSortable() && m_logic.SortColumn() >= 0 && m_logic.SortColumn() < GetColumnCount())
        ShowSortIndicator(m_logic.SortColumn(), m_logic.SortAscending());
    else
        RemoveSortIndicator();
}

void CProcInfoListCtrl::OnHeaderClick(wxListEvent& event)
{
    IProcessInformationMgr* manager = m_logic.Manager();
    if (!manager)
        return;
    const int selected = SelectedRow();
    // The entry is remembered rather than its row, since sorting moves rows. It must be fetched
    // before the sort.
    const IProcessInformation* keep = selected >= 0 ? manager->FindEntry(static_cast<unsigned>(selected)) : nullptr;
    bool sorted = false;
    {
        wxBusyCursor wait;
        sorted = m_logic.OnHeaderClick(event.GetColumn());
    }
    if (!sorted)
        return;
    ShowSortMark();
    Refresh(keep);
}

void CProcInfoListCtrl::OnColumnDrag(wxListEvent& event)
{
    // A frozen column keeps its width; no column is made narrower than the minimum.
    if (event.GetEventType() == wxEVT_LIST_COL_BEGIN_DRAG && m_frozen.count(event.GetColumn())) {
        event.Veto();
        return;
    }
    // Lets the control carry out the drag itself.
    event.Skip();
    if (event.GetEventType() == wxEVT_LIST_COL_END_DRAG && m_nMinWidth > 0) {
        const int column = event.GetColumn();
        // The width is corrected after the event, once the control has applied the dragged one.
        // With a minimum of 50, a column dragged to 30 goes back to 50. The column is checked
        // again because the call runs later.
        CallAfter([this, column] {
            if (column >= 0 && column < GetColumnCount() && GetColumnWidth(column) < m_nMinWidth)
                SetColumnWidth(column, FromDIP(m_nMinWidth));
        });
    }
}

void CProcInfoListCtrl::SelectRow(long row)
{
    // Only that row stays selected and focused, and it is scrolled into view.
    for (long other = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); other != -1;
         other = GetNextItem(other, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (other != row)
            SetItemState(other, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // The old selection is already cleared here, so a row out of range leaves nothing selected.
    if (row < 0 || row >= GetItemCount())
        return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

void CProcInfoListCtrl::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    // The full text of the cell under the mouse shows as a tip over it. The cell is found by
    // its rectangle, since the list's hit test does not tell the column on every platform.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window)
        return;
    // The mouse position is relative to the child window, while cell rectangles are relative to
    // the list, so it is converted by way of the screen.
    const wxPoint point = ScreenToClient(window->ClientToScreen(event.GetPosition()));
    long row = -1, column = -1;
    const long first = std::max(GetTopItem(), 0L);
    // Only rows that can be visible are searched. With 100 rows, row 10 on top and 20 per page,
    // that is rows 10 to 31. In an empty list the last row is -1 and the search does not run.
    const long last = std::min<long>(GetItemCount() - 1, first + GetCountPerPage() + 1);
    for (long r = first; r <= last && row < 0; ++r)
        for (int c = 0; c < GetColumnCount(); ++c) {
            wxRect cell;
            if (GetSubItemRect(r, c, cell) && cell.Contains(point)) {
                row = r;
                column = c;
                break;
            }
        }
    // Within the same cell the tip is left alone, so the manager is not asked for text on every
    // mouse move.
    if (row == m_nTipRow && column == m_nTipColumn)
        return;
    m_nTipRow = row;
    m_nTipColumn = column;
    const wxString text = row >= 0 && column >= 0 ? OnGetItemText(row, column) : wxString();
    if (text.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(text);
}

} // namespace ProcInfoMgmt
