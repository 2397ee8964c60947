#pragma once
// The check-box selection list that sorts its rows by a column when the person clicks the
// column's header: the check column by its ticks (ticked rows first ascending), any other by
// its texts. The rows themselves are moved, and their ticks and the focused row with them.
#include "wizard/controls/CCheckboxSelectionListCtrlLogic.h"

class CSortableCheckboxSelectionListCtrlLogic : public CCheckboxSelectionListCtrlLogic {
public:
    // With sorting on the rows start sorted by column 0; off (−1) header clicks sort nothing.
    explicit CSortableCheckboxSelectionListCtrlLogic(bool sortable) : m_nSortColumn(sortable ? 0 : -1) {}

    bool NeedsFullRedraw() const override;
    // Sorts the rows low … high (high −1: the last row) by the column; false for a column
    // outside the list's.
    virtual bool SortItems(int column, bool ascending, int low, int high);
    virtual void GetSortKey(std::string& key, int column, int row) const;
    virtual void SwapItems(int a, int b);
    // A click on a column's header; button 0 is the left one.
    virtual void OnHeaderItemClick(int column, int button);

    // Before the window exists (no view yet) only the values are kept.
    void SetSortColumn(int column, bool ascending);
    int SortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }

private:
    int m_nSortColumn;
    bool m_bAscending = true;
};
