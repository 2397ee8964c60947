#include "qvadmin/base/CQvReportPaintManager.h"

int CQvReportPaintManager::GetRowHeight(int row, bool groupRow, bool itemsShown, int ownHeight) const
{
    if (groupRow || !itemsShown)
        return ownHeight;
    int height = m_nLineHeight + (m_bHorizontalLines ? 1 : 0);
    if (m_pProvider) {
        const int asked = m_pProvider->GetRowHeight(row, m_nLineHeight);
        if (asked >= height)
            height = asked;
    }
    return height;
}

bool CQvReportPaintManager::PlaceItemBitmap(RECT& cell, int iconWidth, int iconHeight, unsigned alignment, POINT& at)
{
    const int width = cell.right - cell.left, height = cell.bottom - cell.top;
    if (iconWidth >= width || iconHeight >= height)
        return false;
    switch (alignment & eHorizontalMask) {
    case eAlignRight:
        at.x = cell.right - iconWidth - 1;
        cell.right = at.x;
        break;
    case eAlignCenter: at.x = cell.left + width / 2 - iconWidth / 2 - 1; break;
    default:
        at.x = cell.left + 1;
        cell.left = cell.left + iconWidth + 1;
        break;
    }
    switch (alignment & eVerticalMask) {
    case eAlignTop: at.y = cell.top; break;
    case eAlignBottom: at.y = cell.bottom - iconHeight - 1; break;
    default: at.y = cell.top + (height - iconHeight) / 2; break;
    }
    return true;
}
