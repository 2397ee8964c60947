#pragma once
// A check-box cell of the selection grids: the box is the whole content, 16 x 16 pixels at the
// top of the cell (or centred in its height), centred in its width. Cells sort by their state,
// so ascending order puts unchecked rows first; a click toggles only inside the box.
#include "platform/win/WinPlacement.h"
#include "qvadmin/base/CSubSortColIndex.h"

class CQvRecordItemCheck : public CSubSortColIndex {
public:
    static constexpr int kBoxSize = 16;

    explicit CQvRecordItemCheck(bool checked = false) : m_nChecked(checked ? 1 : 0) {}

    // 0 unchecked, 1 checked (the grids never use the mixed state 2 here).
    int GetCheckedState() const { return m_nChecked; }
    bool IsChecked() const { return m_nChecked != 0; }
    void SetChecked(bool checked) { m_nChecked = checked ? 1 : 0; }

    // This cell's state minus the other's.
    int Compare(const CQvRecordItemCheck& other) const { return m_nChecked - other.m_nChecked; }
    // Where the box is drawn in the cell.
    static RECT CheckBoxRect(const RECT& cell, bool centreVertically);
    // Toggles the state when the point lies in the box at the top of the cell; answers whether
    // it did.
    bool OnClick(const RECT& cell, const POINT& point);

private:
    int m_nChecked;
};
