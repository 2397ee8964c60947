#pragma once
// How the selection grids lay out their rows and cell icons: every row is one line high
// (cells never make it taller; a row-height provider may make it taller still), and a cell's
// icon is placed by its column's alignment, the caption getting what remains. The grid window
// draws by these rules, through an off-screen bitmap on printers.
#include "platform/win/WinPlacement.h"

// Answers the height of a row given the line height; a borrowed object of the grid.
class IQvRowHeightProvider {
public:
    virtual ~IQvRowHeightProvider() = default;
    virtual int GetRowHeight(int row, int lineHeight) = 0;
};

class CQvReportPaintManager {
public:
    enum EIconAlign : unsigned {
        eAlignLeft = 0,
        eAlignCenter = 1,
        eAlignRight = 2,
        eAlignVCenter = 0, // the default of the height
        eAlignTop = 4,
        eAlignBottom = 8,
        eHorizontalMask = 3,
        eVerticalMask = 12
    };

    explicit CQvReportPaintManager(IQvRowHeightProvider* provider = nullptr) : m_pProvider(provider) {}

    int GetLineHeight() const { return m_nLineHeight; }
    void SetLineHeight(int height) { m_nLineHeight = height; }
    bool HorizontalGridLines() const { return m_bHorizontalLines; }
    void SetHorizontalGridLines(bool shown) { m_bHorizontalLines = shown; }

    // The height of a row; group rows and rows whose items are not shown keep the grid's own
    // height (ownHeight).
    int GetRowHeight(int row, bool groupRow, bool itemsShown, int ownHeight) const;

    // Where an icon of that size goes in the cell, and what the caption keeps of the cell.
    // False (nothing drawn) when the icon is at least as wide or as high as the cell.
    static bool PlaceItemBitmap(RECT& cell, int iconWidth, int iconHeight, unsigned alignment, POINT& at);

private:
    IQvRowHeightProvider* m_pProvider;
    int m_nLineHeight = 18;
    bool m_bHorizontalLines = true;
};
