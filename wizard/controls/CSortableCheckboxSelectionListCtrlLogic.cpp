/*
 * Sorts the list's rows in place by one column. A header click picks column and direction,
 * SetSortColumn stores them and, once a view exists, runs SortItems and redraws. SortItems sees
 * rows only through GetSortKey and moves them only through SwapItems, so a derived class can
 * change either without touching the sort.
 */
#include "wizard/controls/CSortableCheckboxSelectionListCtrlLogic.h"

#include <utility>

bool CSortableCheckboxSelectionListCtrlLogic::NeedsFullRedraw() const { return m_nSortColumn == CheckColumn(); }

void CSortableCheckboxSelectionListCtrlLogic::GetSortKey(std::string& key, int column, int row) const
{
    // "a" sorts before "z", which puts ticked rows first when ascending. Other columns compare as
    // plain bytes, so "10" comes before "9".
    if (column == CheckColumn())
        key = IsItemSelected(row) ? "a" : "z";
    else
        key = GetItemText(row, column);
}

void CSortableCheckboxSelectionListCtrlLogic::SwapItems(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= GetItemCount() || b >= GetItemCount())
        return;
    std::swap(Rows()[size_t(a)], Rows()[size_t(b)]);
    // Through SelectItem, so that an indeterminate row comes out selected.
    const bool selectedA = IsItemSelected(a), selectedB = IsItemSelected(b);
    // Both ticks were read before this first write, which would otherwise destroy the value the
    // second one needs.
    SelectItem(a, selectedB);
    SelectItem(b, selectedA);
    if (GetFocusedItem() == a)
        SetFocusedItem(b);
    else if (GetFocusedItem() == b)
        SetFocusedItem(a);
}

bool CSortableCheckboxSelectionListCtrlLogic::SortItems(int column, bool ascending, int low, int high)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    // An empty list gives high -1 here, so the loop is skipped and the answer is still true.
    if (high == -1)
        high = GetItemCount() - 1;
    // Quicksort on the rows themselves. It recurses into the smaller part and loops over the
    // larger, so rows already in order or many equal keys cannot run the stack out.
    std::string pivot, key;
    while (low < high) {
        // The pivot is kept as text, not as a row number, because swaps may move its row. Keys c,
        // a, b take "a" as pivot: rows 0 and 1 swap to a, c, b, then the range 1 to 2 is sorted to
        // a, b, c.
        GetSortKey(pivot, column, (low + high) / 2);
        int i = low, j = high;
        while (i <= j) {
            if (ascending) {
                while (i < high && (GetSortKey(key, column, i), key < pivot))
                    ++i;
                while (j > low && (GetSortKey(key, column, j), key > pivot))
                    --j;
            } else {
                while (i < high && (GetSortKey(key, column, i), key > pivot))
                    ++i;
                while (j > low && (GetSortKey(key, column, j), key < pivot))
                    --j;
            }
            if (j < i)
                break;
            std::string keyI, keyJ;
            GetSortKey(keyI, column, i);
            GetSortKey(keyJ, column, j);
            // Equal keys stay put, but both ends still move on. Rows with equal keys can
            // nevertheless change order through other swaps.
            if (keyI != keyJ)
                SwapItems(i, j);
            ++i;
            --j;
        }
        // j can be -1 here, which a recursive call would read as "last row"; the check of low
        // against j keeps it from being passed.
        if (j - low < high - i) {
            if (low < j)
                SortItems(column, ascending, low, j);
            low = i;
        } else {
            if (i < high)
                SortItems(column, ascending, i, high);
            high = j;
        }
    }
    return true;
}

void CSortableCheckboxSelectionListCtrlLogic::OnHeaderItemClick(int column, int button)
{
    if (m_nSortColumn == -1 || button != 0)
        return;
    // A new column starts ascending; another click on the same one turns the direction round.
    const bool ascending = column != m_nSortColumn ? true : !m_bAscending;
    SetSortColumn(column, ascending);
}

void CSortableCheckboxSelectionListCtrlLogic::SetSortColumn(int column, bool ascending)
{
    m_nSortColumn = column;
    m_bAscending = ascending;
    if (!View())
        return;
    if (m_nSortColumn >= 0)
        SortItems(column, ascending, 0, -1);
    View()->ColumnsChanged(); // the sort arrow moves
    Refresh();
}
