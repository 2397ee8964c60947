/*
 * Builds a check-box list's columns and keeps the tri-state box in its header in step with the
 * ticks. SetColumnCount and SetColumnLabel store a layout, and SetupControl turns it into real
 * columns, at the latest when InsertRow first needs them. Each override that changes ticks calls
 * the base class first and then UpdateHeader, which derives the box from the base's tick entries.
 * A click on the check column's header works the other way, ticking or clearing the rows and then
 * notifying the parent.
 */
#include "wizard/controls/CCheckboxSelectionListCtrlExLogic.h"

#include "platform/devkitcx/CCXLogger.h"

CCheckboxSelectionListCtrlExLogic::CCheckboxSelectionListCtrlExLogic(bool sortable, int columnCount)
    : CSortableCheckboxSelectionListCtrlLogic(sortable)
{
    SetColumnCount(columnCount);
}

// A new count wipes the stored labels, so set the count before the labels. Existing columns stay
// in place until the next SetupControl. Passing the current count changes nothing.
void CCheckboxSelectionListCtrlExLogic::SetColumnCount(int count)
{
    if (count == m_nRequestedColumns)
        return;
    m_nRequestedColumns = count;
    m_bSetUp = false;
    m_vecLabels.assign(size_t(std::max(0, count)), std::string());
    m_vecFractions.assign(size_t(std::max(0, count)), 1.0f);
    // Column 0 has a fixed width, so its fraction is not used in SetupControl.
    if (count > 0)
        m_vecFractions[0] = 0.0f;
    if (count > 1)
        m_vecFractions[1] = 1.4f;
}

bool CCheckboxSelectionListCtrlExLogic::SetupControl(int clientWidth, bool hasHeader)
{
    if (!hasHeader) {
        CXLogPPError("ChkbxSelListCtrlEx: CCheckboxSelectionListCtrlEx::SetupControl: Initialization Error.");
        return false;
    }
    const int n = m_nRequestedColumns;
    // Leaves at most n - 1 columns, so the last one is rebuilt on each set-up. With n = 3 and
    // three columns present, column 2 is deleted and added again, while columns 0 and 1 keep their
    // labels and widths. With n = 0 all columns go.
    while (GetColumnCount() >= std::max(1, n) && GetColumnCount() > 0)
        DeleteColumn(GetColumnCount() - 1);
    for (int j = std::max(0, GetColumnCount()); j < n; ++j) {
        SColumn column;
        if (j == 0) {
            column.label = kCheckColumnLabel;
            column.width = kCheckColumnWidth;
        } else if (size_t(j) < m_vecLabels.size()) {
            column.label = m_vecLabels[size_t(j)];
            // For a client width of 320, a fraction of 1.0 gives (320 - 20) * 1.0 = 300 pixels.
            column.width = int(float(clientWidth - kCheckColumnWidth) * m_vecFractions[size_t(j)]);
        } else {
            // The column is still added, with an empty label and width 0, so the columns after it
            // keep their indexes.
            CXLogPPError("ChkbxSelListCtrlEx: Number of column labels is less than the number of columns.");
        }
        AddColumn(column);
    }
    // This must follow the AddColumn calls, because the base class refuses an index that is not
    // below its count of added columns.
    SetCheckColumn(0, false);
    m_header.SetCheckItem(0);
    m_bSetUp = true;
    if (View()) {
        View()->ColumnsChanged();
        View()->HeaderChanged();
    }
    return true;
}

// The stored labels and fractions survive, so the next SetupControl or InsertRow builds the same
// layout again.
void CCheckboxSelectionListCtrlExLogic::ResetColumns()
{
    while (GetColumnCount() > 0)
        DeleteColumn(0);
    m_bSetUp = false;
}

void CCheckboxSelectionListCtrlExLogic::SetColumnLabel(const std::string& label, int column)
{
    // A column already built is relabelled at once; the stored copy below serves the next set-up.
    if (m_bSetUp && column >= 0 && column < GetColumnCount())
        SetColumnText(column, label);
    if (column >= 0 && size_t(column) < m_vecLabels.size())
        m_vecLabels[size_t(column)] = label;
}

int CCheckboxSelectionListCtrlExLogic::InsertRow(int row, const std::string& text, bool flag, intptr_t data, int image,
                                                 int clientWidth)
{
    if (!m_bSetUp && !SetupControl(clientWidth))
        return -1;
    // Column 0's text is never drawn: the tick is the list's own (SelectItem).
    const int index = InsertItem(row, flag ? "1" : "0", data);
    if (index < 0)
        return -1;
    SetItemText(index, 1, text);
    if (image >= 0)
        Rows()[size_t(index)].image = image;
    return index;
}

bool CCheckboxSelectionListCtrlExLogic::IsAllSelected() const
{
    // The false start value matters: the base GetCommonSelection reports agreement on an empty
    // list without writing state, so an empty list counts as none selected and not as all
    // selected.
    bool state = false;
    return GetCommonSelection(state) && state;
}

bool CCheckboxSelectionListCtrlExLogic::IsNoneSelected() const
{
    bool state = false;
    return GetCommonSelection(state) && !state;
}

void CCheckboxSelectionListCtrlExLogic::UpdateHeader()
{
    m_header.SetState(GetHeaderCheckState());
    if (View())
        View()->HeaderChanged();
}

bool CCheckboxSelectionListCtrlExLogic::SelectItem(int row, bool select)
{
    CXLogPPDebug("CCheckboxSelectionListCtrlEx::SelectItem(int, bool)");
    // The base call must come first, since UpdateHeader computes the box from the entries that
    // call changes.
    const bool result = CSortableCheckboxSelectionListCtrlLogic::SelectItem(row, select);
    UpdateHeader();
    return result;
}

void CCheckboxSelectionListCtrlExLogic::SetItemIndeterminate(int row)
{
    CSortableCheckboxSelectionListCtrlLogic::SetItemIndeterminate(row);
    UpdateHeader();
}

int CCheckboxSelectionListCtrlExLogic::SelectAll()
{
    const int count = CSortableCheckboxSelectionListCtrlLogic::SelectAll();
    UpdateHeader();
    return count;
}

void CCheckboxSelectionListCtrlExLogic::DeselectAll()
{
    CSortableCheckboxSelectionListCtrlLogic::DeselectAll();
    UpdateHeader();
}

void CCheckboxSelectionListCtrlExLogic::SetReadOnly(bool on)
{
    if (m_header.IsDisabled() != on) {
        // The header box keeps its own disabled flag, which OnHeaderClick tests, so a read-only
        // list also ignores clicks on the box.
        m_header.SetDisabled(on);
        if (View())
            View()->HeaderChanged();
    }
    CSortableCheckboxSelectionListCtrlLogic::SetReadOnly(on);
}

void CCheckboxSelectionListCtrlExLogic::SetShowSwatches(bool on)
{
    m_bShowSwatches = on;
    Refresh();
}

// Counts entries against rows. With 5 rows, 3 entries give kMixed; 5 entries give kAll, or kMixed
// when one of them is indeterminate. This relies on entries existing only for real rows.
int CCheckboxSelectionListCtrlExLogic::GetHeaderCheckState() const
{
    const auto& entries = Entries();
    if (entries.empty())
        return CCheckboxHeaderLogic::kNone;
    if (int(entries.size()) != GetItemCount())
        return CCheckboxHeaderLogic::kMixed;
    for (const auto& entry : entries)
        if (entry.second == kIndeterminate)
            return CCheckboxHeaderLogic::kMixed;
    return CCheckboxHeaderLogic::kAll;
}

CCheckboxSelectionListCtrlExLogic::COLORREF CCheckboxSelectionListCtrlExLogic::GetItemColor(int row, int) const
{
    return Row(row) ? COLORREF(GetItemData(row)) : 0;
}

int CCheckboxSelectionListCtrlExLogic::GetItemPattern(int) const { return -1; }

void CCheckboxSelectionListCtrlExLogic::NotifyAllChanged(bool selected) { NotifySelectionChanged(-1, selected); }

void CCheckboxSelectionListCtrlExLogic::OnHeaderClick(int column, int button)
{
    CXLogPPDebug("CCheckboxSelectionListCtrlEx::OnHeaderClick");
    if (column != 0) {
        OnHeaderItemClick(column, button);
        return;
    }
    if (m_header.IsDisabled())
        return;
    // The state is read before SelectAll or DeselectAll, because both change the header through
    // UpdateHeader. A mixed box clears the rows, so ticking them all from there takes a second
    // click. Other buttons leave the ticks alone.
    int state = m_header.State();
    if (button == 0) {
        if (state == CCheckboxHeaderLogic::kAll || state == CCheckboxHeaderLogic::kMixed) {
            DeselectAll();
            NotifyAllChanged(false);
            state = CCheckboxHeaderLogic::kNone;
        } else {
            SelectAll();
            NotifyAllChanged(true);
            state = CCheckboxHeaderLogic::kAll;
        }
    }
    m_header.SetState(state);
    if (View())
        View()->HeaderChanged();
    Refresh();
}

CCheckboxSelectionListCtrlLogic::STextCell CCheckboxSelectionListCtrlExLogic::TextCell(int row, int column) const
{
    // The window draws the text in the row's colour (GetItemColor) unless the cell says
    // otherwise; the swatch cell paints itself.
    STextCell cell;
    // The focused row counts as lit even when the list lacks the focus; HasFocus then decides
    // between the highlight colours and the grey face.
    const bool focusedLit = HighlightsFocused() && row == GetFocusedItem();
    if (column == 1 && m_bShowSwatches) {
        cell.ownDraw = true;
        if (focusedLit)
            cell.background = HasFocus() ? EColour::Highlight : EColour::BtnFace;
        else
            cell.background = IsEnabled() ? EColour::Window : EColour::BtnFace;
        cell.text = focusedLit && HasFocus() ? EColour::HighlightText : EColour::WindowText;
        return cell;
    }
    if (focusedLit && HasFocus()) {
        // A focused row that can't be selected gets the grey face instead of the highlight, with
        // the normal text colour.
        if (!IsItemSelectable(row)) {
            cell.ownDraw = true;
            cell.background = EColour::BtnFace;
        } else {
            cell.background = EColour::Highlight;
            cell.text = EColour::HighlightText;
        }
    }
    return cell;
}
