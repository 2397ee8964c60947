#include "qvadmin/base/CQvRecordItemCheck.h"

RECT CQvRecordItemCheck::CheckBoxRect(const RECT& cell, bool centreVertically)
{
    RECT box;
    box.left = cell.left + (cell.right - cell.left - kBoxSize) / 2;
    box.top = centreVertically ? cell.top + (cell.bottom - cell.top - kBoxSize) / 2 : cell.top;
    box.right = box.left + kBoxSize;
    box.bottom = box.top + kBoxSize;
    return box;
}

bool CQvRecordItemCheck::OnClick(const RECT& cell, const POINT& point)
{
    const RECT box = CheckBoxRect(cell, false);
    if (point.x < box.left || point.x >= box.right || point.y < box.top || point.y >= box.bottom)
        return false;
    m_nChecked = m_nChecked ? 0 : 1;
    return true;
}
