/*
 * Keeps the rows, columns, focused row and ticks of a check-box list and decides how its cells are
 * painted. Ticks live in m_selection, a map from row index to state in which a missing entry means
 * not ticked, so inserting or deleting rows must renumber it together with m_nFocused. OnClick
 * drives the interactive path: it moves the focus, toggles through the virtual SelectItem, asks
 * for a repaint and then notifies the view. SelectItem, SelectAll and DeselectAll change only the
 * map, so code calling them directly must repaint and notify itself.
 */
#include "wizard/controls/CCheckboxSelectionListCtrlLogic.h"

#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cstdio>

// ---- rows ----

int CCheckboxSelectionListCtrlLogic::InsertItem(int row, const std::string& text, intptr_t data, int image)
{
    // An index outside the list, such as -1, appends the row.
    if (row < 0 || row > GetItemCount())
        row = GetItemCount();
    SRow added;
    // There is at least one text slot even before any column exists, so column 0's text has a
    // place.
    added.texts.assign(size_t(std::max(1, GetColumnCount())), std::string());
    added.texts[0] = text;
    added.data = data;
    added.image = image;
    m_rows.insert(m_rows.begin() + row, std::move(added));
    // The entries at and after the new row move down with their rows.
    std::map<int, uint8_t> moved;
    for (const auto& [index, state] : m_selection)
        moved.emplace(index >= row ? index + 1 : index, state);
    m_selection.swap(moved);
    // Row is never negative here, so a focus of -1 (none) stays as it is.
    if (m_nFocused >= row)
        ++m_nFocused;
    if (m_pView)
        m_pView->InvalidateRows(-1);
    return row;
}

// Ticks are renumbered with their rows: deleting row 2 from entries 1, 2 and 4 leaves 1 and 3. The
// focus is dropped if it was on the deleted row and moves up by one if it was below.
bool CCheckboxSelectionListCtrlLogic::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    std::map<int, uint8_t> moved;
    for (const auto& [index, state] : m_selection)
        if (index != row)
            moved.emplace(index > row ? index - 1 : index, state);
    m_selection.swap(moved);
    if (m_nFocused == row)
        m_nFocused = -1;
    else if (m_nFocused > row)
        --m_nFocused;
    if (m_pView)
        m_pView->InvalidateRows(-1);
    return true;
}

void CCheckboxSelectionListCtrlLogic::DeleteAllItems()
{
    m_rows.clear();
    m_selection.clear();
    m_nFocused = -1;
    if (m_pView)
        m_pView->InvalidateRows(-1);
}

bool CCheckboxSelectionListCtrlLogic::SetItemText(int row, int column, const std::string& text)
{
    // Column 0 is accepted even without columns, matching the slot InsertItem makes.
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= std::max(1, GetColumnCount()))
        return false;
    std::vector<std::string>& texts = m_rows[size_t(row)].texts;
    // A row may hold fewer texts than there are columns; it grows only when a later column is
    // written, and GetItemText reads the gap as empty.
    if (texts.size() <= size_t(column))
        texts.resize(size_t(column) + 1);
    texts[size_t(column)] = text;
    if (m_pView)
        m_pView->InvalidateRows(row);
    return true;
}

std::string CCheckboxSelectionListCtrlLogic::GetItemText(int row, int column) const
{
    const SRow* r = Row(row);
    return r && column >= 0 && size_t(column) < r->texts.size() ? r->texts[size_t(column)] : std::string();
}

intptr_t CCheckboxSelectionListCtrlLogic::GetItemData(int row) const
{
    const SRow* r = Row(row);
    return r ? r->data : 0;
}

bool CCheckboxSelectionListCtrlLogic::SetItemData(int row, intptr_t data)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_rows[size_t(row)].data = data;
    return true;
}

int CCheckboxSelectionListCtrlLogic::GetImage(int row) const
{
    const SRow* r = Row(row);
    return r ? r->image : -1;
}

const CCheckboxSelectionListCtrlLogic::SRow* CCheckboxSelectionListCtrlLogic::Row(int row) const
{
    return row >= 0 && row < GetItemCount() ? &m_rows[size_t(row)] : nullptr;
}

// ---- columns ----

bool CCheckboxSelectionListCtrlLogic::AddColumn(const SColumn& column)
{
    // The count starts at -1, meaning no column was ever added. It must become 0 before the cast
    // to size_t below, which would turn -1 into a huge index.
    if (m_nColumnCount == -1)
        m_nColumnCount = 0;
    // The column goes in at the index of the columns added so far, or at the end when columns
    // were removed since (the count of added columns is never lowered).
    const size_t at = std::min(size_t(m_nColumnCount), m_columns.size());
    m_columns.insert(m_columns.begin() + long(at), column);
    // Rows that reach this index get a blank text so their later texts stay under their own
    // columns; shorter rows need no change.
    for (SRow& row : m_rows)
        if (row.texts.size() > at)
            row.texts.insert(row.texts.begin() + long(at), std::string());
    ++m_nColumnCount;
    if (m_pView)
        m_pView->ColumnsChanged();
    return true;
}

bool CCheckboxSelectionListCtrlLogic::DeleteColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    m_columns.erase(m_columns.begin() + column);
    for (SRow& row : m_rows)
        if (size_t(column) < row.texts.size() && row.texts.size() > 1)
            row.texts.erase(row.texts.begin() + column);
    if (m_pView)
        m_pView->ColumnsChanged();
    return true;
}

void CCheckboxSelectionListCtrlLogic::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < GetColumnCount()) {
        m_columns[size_t(column)].width = width;
        if (m_pView)
            m_pView->ColumnsChanged();
    }
}

void CCheckboxSelectionListCtrlLogic::SetColumnText(int column, const std::string& label)
{
    if (column >= 0 && column < GetColumnCount()) {
        m_columns[size_t(column)].label = label;
        if (m_pView)
            m_pView->ColumnsChanged();
    }
}

bool CCheckboxSelectionListCtrlLogic::SetCheckColumn(int column, bool headerBitmap)
{
    // The test uses the count of columns ever added, so the columns must be added first. A
    // negative index is accepted and leaves the list without a check column.
    if (column >= m_nColumnCount)
        return false;
    m_nCheckColumn = column;
    if (headerBitmap)
        SetCheckHeaderBitmap(true);
    return true;
}

void CCheckboxSelectionListCtrlLogic::SetCheckHeaderBitmap(bool bitmapOnly)
{
    m_bHeaderBitmap = true;
    m_bHeaderBitmapOnly = bitmapOnly;
    if (m_pView)
        m_pView->ColumnsChanged();
}

// ---- selection ----

bool CCheckboxSelectionListCtrlLogic::GetCommonSelection(bool& state) const
{
    // An empty list agrees trivially, but state is left untouched, so callers must initialise it.
    // It is not written when the rows differ either.
    if (m_rows.empty())
        return true;
    const bool first = IsItemSelected(0);
    for (int row = 1; row < GetItemCount(); ++row)
        if (IsItemSelected(row) != first)
            return false;
    state = first;
    return true;
}

bool CCheckboxSelectionListCtrlLogic::IsNoneSelected() const
{
    bool state = false;
    return GetCommonSelection(state) && !state;
}

// An indeterminate row has an entry and therefore counts as selected here, in GetCommonSelection
// and when OnClick toggles it.
bool CCheckboxSelectionListCtrlLogic::IsItemSelected(int row) const { return m_selection.count(row) != 0; }

// Ticking also replaces an indeterminate entry and reports true; clearing reports whether there
// was an entry to remove. The row is not range-checked, so callers must pass an existing one.
bool CCheckboxSelectionListCtrlLogic::SelectItem(int row, bool select)
{
    if (select) {
        m_selection[row] = kSelected;
        return true;
    }
    return m_selection.erase(row) != 0;
}

void CCheckboxSelectionListCtrlLogic::SetItemIndeterminate(int row) { m_selection[row] = kIndeterminate; }

int CCheckboxSelectionListCtrlLogic::SelectAll()
{
    m_selection.clear();
    // Rows come in ascending order, so the end hint makes each insertion constant time.
    // Indeterminate rows become selected as well, since the map was cleared first.
    for (int row = 0; row < GetItemCount(); ++row)
        m_selection.emplace_hint(m_selection.end(), row, kSelected);
    return GetItemCount();
}

void CCheckboxSelectionListCtrlLogic::DeselectAll() { m_selection.clear(); }

bool CCheckboxSelectionListCtrlLogic::IsItemSelectable(int) const { return true; }

int CCheckboxSelectionListCtrlLogic::GetItemImage(int) const { return -1; }

void CCheckboxSelectionListCtrlLogic::Refresh()
{
    if (!m_rows.empty() && m_pView)
        m_pView->InvalidateRows(-1);
}

void CCheckboxSelectionListCtrlLogic::SetReadOnly(bool on)
{
    if (on == m_bReadOnly)
        return;
    m_bReadOnly = on;
    if (m_pView)
        m_pView->InvalidateRows(-1);
}

void CCheckboxSelectionListCtrlLogic::SetEnabled(bool enabled)
{
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    if (m_pView)
        m_pView->InvalidateRows(-1);
}

void CCheckboxSelectionListCtrlLogic::NotifySelectionChanged(int row, bool selected)
{
    if (m_pView)
        m_pView->SelectionChanged(row, selected ? 1 : 0);
}

int CCheckboxSelectionListCtrlLogic::GetItemTriState(int row) const
{
    const auto found = m_selection.find(row);
    const int state = found == m_selection.end() ? 0 : found->second;
    // The longest text, with an 11-character row number, is well under 64 characters.
    char text[64];
    std::snprintf(text, sizeof text, "GetItemTriState (item %d) %d\n", row, state);
    CXLogPPDebug(text);
    return state;
}

// ---- painting decisions ----

CCheckboxSelectionListCtrlLogic::SCheckCell CCheckboxSelectionListCtrlLogic::CheckCell(int row) const
{
    SCheckCell cell;
    const int state = GetItemTriState(row);
    const bool selectable = IsItemSelectable(row);
    // The focus highlight is tested first, so it also wins on a disabled list or an unselectable
    // row.
    if (m_bHighlightFocused && row == m_nFocused && m_bHasFocus)
        cell.background = EColour::Highlight;
    else if (m_bEnabled && selectable)
        cell.background = EColour::Window;
    else
        cell.background = EColour::BtnFace;
    cell.dim = !m_bEnabled || m_bReadOnly;
    // A row that can't be selected shows the mixed box whatever its entry says.
    if (!selectable || state == kIndeterminate)
        cell.box = EBox::Mixed;
    else
        cell.box = state == kSelected ? EBox::Checked : EBox::Unchecked;
    return cell;
}

CCheckboxSelectionListCtrlLogic::STextCell CCheckboxSelectionListCtrlLogic::TextCell(int row, int) const
{
    STextCell cell;
    if (!m_bHighlightFocused)
        return cell;
    cell.ownDraw = true;
    // Unlike in CheckCell, the disabled look comes before the focus highlight here.
    if (!m_bEnabled) {
        cell.background = EColour::BtnFace;
    } else if (row != m_nFocused) {
        cell.background = EColour::Window;
    } else if (m_bHasFocus) {
        cell.background = EColour::Highlight;
        cell.text = EColour::HighlightText;
    } else {
        cell.background = EColour::BtnFace;
    }
    return cell;
}

// ---- the person ----

void CCheckboxSelectionListCtrlLogic::OnClick(int hitRow, int x)
{
    if (hitRow >= 0 && hitRow < GetItemCount()) {
        // The focus moves even in a read-only list. Only the old and new rows are repainted, and
        // the old one is skipped when nothing had the focus.
        if (hitRow != m_nFocused) {
            const int old = m_nFocused;
            m_nFocused = hitRow;
            if (m_pView) {
                if (old >= 0)
                    m_pView->InvalidateRows(old);
                m_pView->InvalidateRows(hitRow);
            }
        }
        bool toggle = !m_bReadOnly;
        if (toggle && !m_bClickAnywhere) {
            // Only strictly inside the check column's span.
            int left = 0;
            for (int column = 0; column < m_nCheckColumn && column < GetColumnCount(); ++column)
                left += m_columns[size_t(column)].width;
            const int width = m_nCheckColumn >= 0 && m_nCheckColumn < GetColumnCount()
                                  ? m_columns[size_t(m_nCheckColumn)].width
                                  : 0;
            // With widths 20 and 100 and check column 0, x from 1 to 19 toggles while 0 and 20 do
            // not. For check column 1, left is 20 and the range is 21 to 119. Without a valid
            // check column the width is 0 and nothing toggles.
            toggle = x > left && x < left + width;
        }
        if (toggle) {
            // An indeterminate row counts as selected, so a click clears it.
            const bool selected = !IsItemSelected(hitRow);
            SelectItem(hitRow, selected);
            if (NeedsFullRedraw())
                Refresh();
            else if (m_pView)
                m_pView->InvalidateRows(hitRow);
            // Sent after the entry has changed, so a parent that reads the list in response sees
            // the new tick.
            NotifySelectionChanged(hitRow, selected);
        }
    }
    if (m_pView)
        m_pView->Clicked();
}

void CCheckboxSelectionListCtrlLogic::OnDblClick(int row, int column)
{
    if (m_pView)
        m_pView->DoubleClicked(row, column);
}

void CCheckboxSelectionListCtrlLogic::OnFocusChanged(bool hasFocus)
{
    m_bHasFocus = hasFocus;
    // The highlight depends on the focus in both CheckCell and TextCell, so the list must be
    // repainted.
    Refresh();
}
