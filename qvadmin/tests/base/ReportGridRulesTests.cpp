// The rules of the selection grids' pieces without a screen: check cells sort by state and
// toggle only inside their box, sub-sort keys compare case-blind with their keep-ascending
// flags, rows stay one line high, and cell icons are placed by their column's alignment.
#include "qvadmin/base/CQvRecordItemCheck.h"
#include "qvadmin/base/CQvReportPaintManager.h"
#include "qvadmin/base/CQvSubSorts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

RECT Rect(LONG left, LONG top, LONG right, LONG bottom)
{
    RECT r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

CQvSubSorts Keys(std::initializer_list<std::pair<const char*, bool>> keys)
{
    CQvSubSorts sorts;
    for (const auto& [text, keep] : keys)
        sorts.Add(text, keep);
    return sorts;
}

class FixedProvider : public IQvRowHeightProvider {
public:
    explicit FixedProvider(int height) : m_height(height) {}
    int GetRowHeight(int, int) override { return m_height; }

private:
    int m_height;
};

} // namespace

TEST(ReportGridCheck, AscendingPutsUncheckedFirstDescendingChecked)
{
    std::vector<CQvRecordItemCheck> cells = {CQvRecordItemCheck(true), CQvRecordItemCheck(false),
                                             CQvRecordItemCheck(true), CQvRecordItemCheck(false)};
    // The grid orders ascending by Compare and reverses it for a descending column.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.Compare(b) < 0; });
    EXPECT_EQ((std::vector<bool>{cells[0].IsChecked(), cells[1].IsChecked(), cells[2].IsChecked(), cells[3].IsChecked()}),
              (std::vector<bool>{false, false, true, true}));
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.Compare(b) > 0; });
    EXPECT_TRUE(cells[0].IsChecked());
    EXPECT_FALSE(cells[3].IsChecked());
    EXPECT_EQ(CQvRecordItemCheck(true).Compare(CQvRecordItemCheck(true)), 0);
}

TEST(ReportGridCheck, AClickTogglesOnlyInsideTheBox)
{
    const RECT cell = Rect(100, 20, 140, 40); // the box: x 112..127, y 20..35
    const struct {
        LONG x, y;
        bool toggles;
    } kClicks[] = {{112, 20, true}, {127, 35, true}, {120, 28, true}, {111, 25, false},
                   {128, 25, false}, {120, 36, false}, {101, 39, false}};
    for (const auto& click : kClicks) {
        CQvRecordItemCheck item(false);
        POINT at;
        at.x = click.x;
        at.y = click.y;
        EXPECT_EQ(item.OnClick(cell, at), click.toggles) << click.x << "," << click.y;
        EXPECT_EQ(item.IsChecked(), click.toggles);
    }
    const RECT centred = CQvRecordItemCheck::CheckBoxRect(cell, true);
    EXPECT_EQ(centred.top, 22);
    EXPECT_EQ(centred.left, 112);
}

TEST(ReportGridSubSorts, KeysCompareCaseBlindWithTheirFlags)
{
    const struct {
        CQvSubSorts mine, theirs;
        bool descending;
        int sign;
    } kCases[] = {
        // The first keys differ only in case: the second decide (a before c).
        {Keys({{"b", false}, {"a", false}}), Keys({{"B", false}, {"c", false}}), false, -1},
        {Keys({{"b", false}, {"a", false}}), Keys({{"B", false}, {"c", false}}), true, -1},
        // A flagged key is negated in a descending column, to stay ascending after the
        // grid's reversal.
        {Keys({{"b", false}, {"a", true}}), Keys({{"B", false}, {"c", true}}), true, 1},
        {Keys({{"b", false}, {"a", true}}), Keys({{"B", false}, {"c", true}}), false, -1},
        {Keys({{"x", false}}), Keys({{"X", false}}), false, 0},
        {Keys({}), Keys({}), false, 0},
        // Only as many keys as both cells have are compared.
        {Keys({{"same", false}, {"z", false}}), Keys({{"SAME", false}}), false, 0},
        {Keys({{"same", false}}), Keys({{"same", false}, {"a", false}}), false, 0},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const int order = kCases[i].mine.Compare(kCases[i].theirs, kCases[i].descending);
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, kCases[i].sign) << "case " << i;
    }
}

TEST(ReportPaintManager, RowsStayOneLineHigh)
{
    CQvReportPaintManager paint;
    paint.SetLineHeight(18);
    // Cells with wrapping text never come into it: the line and the grid line.
    EXPECT_EQ(paint.GetRowHeight(0, false, true, 60), 19);
    paint.SetHorizontalGridLines(false);
    EXPECT_EQ(paint.GetRowHeight(0, false, true, 60), 18);
    // Group rows and rows without shown items keep the grid's own height.
    EXPECT_EQ(paint.GetRowHeight(0, true, true, 60), 60);
    EXPECT_EQ(paint.GetRowHeight(0, false, false, 60), 60);
    // A provider may only make rows taller.
    FixedProvider tall(30), low(10);
    EXPECT_EQ(CQvReportPaintManager(&tall).GetRowHeight(3, false, true, 0), 30);
    EXPECT_EQ(CQvReportPaintManager(&low).GetRowHeight(3, false, true, 0), 19);
}

TEST(ReportPaintManager, IconsPlacedByAlignment)
{
    using P = CQvReportPaintManager;
    const struct {
        unsigned alignment;
        LONG x, y, captionLeft, captionRight;
    } kCases[] = {
        {P::eAlignLeft, 11, 22, 27, 60},              // left edge + 1; the caption after the icon
        {P::eAlignRight, 43, 22, 10, 43},             // right edge - width - 1; the caption before it
        {P::eAlignCenter, 26, 22, 10, 60},            // left + half the cell - half the icon - 1
        {P::eAlignLeft | P::eAlignTop, 11, 20, 27, 60},
        {P::eAlignLeft | P::eAlignBottom, 11, 23, 27, 60},
    };
    for (const auto& c : kCases) {
        RECT cell = Rect(10, 20, 60, 40); // 50 x 20
        POINT at;
        ASSERT_TRUE(P::PlaceItemBitmap(cell, 16, 16, c.alignment, at)) << c.alignment;
        EXPECT_EQ(at.x, c.x) << c.alignment;
        EXPECT_EQ(at.y, c.y) << c.alignment;
        EXPECT_EQ(cell.left, c.captionLeft) << c.alignment;
        EXPECT_EQ(cell.right, c.captionRight) << c.alignment;
    }
    // An icon 20 pixels wide in an 18-pixel column is not drawn, nor one as high as the cell.
    RECT narrow = Rect(0, 0, 18, 20);
    POINT at;
    EXPECT_FALSE(P::PlaceItemBitmap(narrow, 20, 16, P::eAlignLeft, at));
    EXPECT_EQ(narrow.left, 0);
    RECT low = Rect(0, 0, 40, 16);
    EXPECT_FALSE(P::PlaceItemBitmap(low, 16, 16, P::eAlignLeft, at));
}
