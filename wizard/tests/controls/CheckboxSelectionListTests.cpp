// The check-box lists without a window: ticks and their notifications, clicks in and out of
// the check column, read-only lists, sorting by ticks and texts, ticks that follow inserted and
// deleted rows, the header box and the columns the wizard pages' list builds.
#include "wizard/controls/CCheckboxSelectionListCtrlExLogic.h"

#include "platform/devkitcx/tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the list tells its window.
struct SRecorder : ICheckboxListView {
    // Pairs of row and new state in the order they arrive, so a test can compare the whole
    // sequence. A click on the header box arrives as row -1.
    std::vector<std::pair<int, int>> changes;
    int clicks = 0;
    std::vector<std::pair<int, int>> doubles;
    void SelectionChanged(int row, int state) override { changes.emplace_back(row, state); }
    void Clicked() override { ++clicks; }
    void DoubleClicked(int row, int column) override { doubles.emplace_back(row, column); }
};

// A list of the wizard pages with rows named by the texts, columns 20 and 140 wide.
struct SList {
    explicit SList(std::vector<std::string> names, bool sortable = true) : list(sortable, 2)
    {
        list.SetView(&view);
        list.SetColumnLabel("Name", 1);
        // Each name is appended unticked. The last argument is the list's width, from which the
        // first insertion builds the columns: 20 for the boxes and 1.4 × (120 − 20) = 140 for the
        // text.
        for (const std::string& name : names)
            list.InsertRow(list.GetItemCount(), name, false, 0, -1, 120);
    }
    // Gives the texts in row order with "*" after each selected one, so a single comparison checks
    // both the order and the ticks.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row, 1) + (list.IsItemSelected(row) ? "*" : ""));
        return names;
    }
    // Declared before the list, so it is destroyed after it; the list reports to this object
    // through the pointer given to SetView.
    SRecorder view;
    CCheckboxSelectionListCtrlExLogic list;
};

TEST(CheckboxSelectionList, EmptyListAndDeselect)
{
    SList l({});
    // Starts as true to show that the call on an empty list succeeds without writing a common
    // state.
    bool state = true;
    EXPECT_TRUE(l.list.GetCommonSelection(state));
    EXPECT_TRUE(state) << "left untouched";
    EXPECT_TRUE(l.list.IsNoneSelected());
    EXPECT_FALSE(l.list.IsAllSelected());
    EXPECT_EQ(l.list.GetHeaderCheckState(), CCheckboxHeaderLogic::kNone);

    SList one({"alpha"});
    // Clearing a row that was never ticked changes nothing, so it answers false and sends no
    // notification. The click that follows does tick the row, as x = 5 lies within the 20 wide
    // check column.
    EXPECT_FALSE(one.list.SelectItem(0, false)) << "no entry to clear";
    EXPECT_TRUE(one.view.changes.empty());
    one.list.OnClick(0, 5);
    EXPECT_EQ(one.view.changes, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_TRUE(one.list.IsItemSelected(0));
    EXPECT_EQ(one.view.clicks, 1);
}

// Each case clicks the same spot of the middle row twice, so a toggling click shows both
// directions and a refused one shows silence.
TEST(CheckboxSelectionList, ClicksByState)
{
    struct Case {
        const char* name;
        bool indeterminate, readOnly, anywhere;
        // The check column spans 0 to 20. With clicking anywhere off, 10 toggles but the edges 0
        // and 20 do not; 60 lies in the text column and toggles only when clicking anywhere is on.
        int x;
        std::vector<std::pair<int, int>> changes; // of two clicks on row 1
        bool selectedAfter;
    } cases[] = {
        {"indeterminate: clear, then select", true, false, true, 60, {{1, 0}, {1, 1}}, true},
        {"read-only toggles nothing", false, true, true, 10, {}, false},
        {"anywhere off: inside the check column", false, false, false, 10, {{1, 1}, {1, 0}}, false},
        {"anywhere off: on the column's left edge", false, false, false, 0, {}, false},
        {"anywhere off: on its right edge", false, false, false, 20, {}, false},
        {"anywhere off: in column 1", false, false, false, 60, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SList l({"a", "b", "c"});
        if (c.indeterminate)
            l.list.SetItemIndeterminate(1);
        l.list.SetReadOnly(c.readOnly);
        l.list.SetClickAnywhere(c.anywhere);
        l.list.OnClick(1, c.x);
        EXPECT_EQ(l.list.GetFocusedItem(), 1) << "the focused row moves in every case";
        l.list.OnClick(1, c.x);
        EXPECT_EQ(l.view.changes, c.changes);
        EXPECT_EQ(l.list.IsItemSelected(1), c.selectedAfter || (c.indeterminate && c.changes.empty()));
        EXPECT_EQ(l.view.clicks, 2) << "the clicked message goes after every click";
    }
    SList l({"a"});
    // Row -1 stands for a click below or beside the rows.
    l.list.OnClick(-1, 5);
    EXPECT_EQ(l.view.clicks, 1) << "a click that hits no row still tells the parent";
    l.list.OnDblClick(0, 1);
    EXPECT_EQ(l.view.doubles, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(CheckboxSelectionList, CheckCellsAndTextCells)
{
    using L = CCheckboxSelectionListCtrlLogic;
    SList l({"a", "b", "c"});
    l.list.SelectItem(0, true);
    l.list.SetItemIndeterminate(2);
    EXPECT_EQ(l.list.CheckCell(0).box, L::EBox::Checked);
    EXPECT_EQ(l.list.CheckCell(1).box, L::EBox::Unchecked);
    EXPECT_EQ(l.list.CheckCell(2).box, L::EBox::Mixed);
    EXPECT_FALSE(l.list.CheckCell(0).dim);
    // Read-only dims the boxes. It also lets the next click move the focus to row 1 without
    // ticking it, so the colours checked below come from the focus alone.
    l.list.SetReadOnly(true);
    EXPECT_TRUE(l.list.CheckCell(0).dim);
    l.list.OnClick(1, 5);
    l.list.OnFocusChanged(true);
    EXPECT_EQ(l.list.CheckCell(1).background, L::EColour::Highlight);
    EXPECT_EQ(l.list.TextCell(1, 2).background, L::EColour::Highlight);
    EXPECT_EQ(l.list.TextCell(0, 2).background, L::EColour::Window);
    l.list.SetShowSwatches(true);
    EXPECT_TRUE(l.list.TextCell(0, 1).ownDraw);
    // When the list loses the keyboard focus, its focused row stays marked, but in the button
    // colour instead of the highlight.
    l.list.OnFocusChanged(false);
    EXPECT_EQ(l.list.TextCell(1, 1).background, L::EColour::BtnFace);
}

TEST(CheckboxSelectionList, SwapCarriesTicksAndFocus)
{
    SList l({"a", "b", "c"});
    l.list.SetItemIndeterminate(0);
    l.list.SetFocusedItem(0);
    // Text, tick and focus all move from row 0 to row 2, but the indeterminate state does not
    // survive: it arrives as a plain tick.
    l.list.SwapItems(0, 2);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"c", "b", "a*"}));
    EXPECT_EQ(l.list.GetItemTriState(2), 1) << "an indeterminate row comes out selected";
    EXPECT_EQ(l.list.GetFocusedItem(), 2);
}

TEST(CheckboxSelectionList, HeaderSortsByTicksAndTexts)
{
    SList l({"delta", "alpha", "charlie", "bravo"});
    // Ticks charlie and bravo, so the sorts below must carry the ticks to new rows along with the
    // texts.
    l.list.SelectItem(2, true);
    l.list.SelectItem(3, true);
    l.list.OnHeaderClick(1, 0);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"alpha", "bravo*", "charlie*", "delta"}));
    EXPECT_TRUE(l.list.IsAscending());
    // A second click on the same column reverses the order.
    l.list.OnHeaderClick(1, 0);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"delta", "charlie*", "bravo*", "alpha"}));
    l.list.OnHeaderItemClick(0, 0);
    EXPECT_TRUE(l.list.IsAscending()) << "another column sorts ascending";
    EXPECT_TRUE(l.list.NeedsFullRedraw());
    // Sorting by the check column puts the two ticked rows first. Only the marks are compared,
    // which leaves the order among equally ticked rows open.
    const std::vector<std::string> names = l.Names();
    EXPECT_EQ(std::string(names[0]).back(), '*');
    EXPECT_EQ(std::string(names[1]).back(), '*');
    EXPECT_NE(std::string(names[2]).back(), '*');
    // The second argument is the button, 0 being the left one. The sort column stays 0, as the
    // click above left it.
    l.list.OnHeaderItemClick(1, 1);
    EXPECT_EQ(l.list.SortColumn(), 0) << "only the left button sorts";

    // A list built as not sortable ignores header clicks and keeps its insertion order.
    SList off({"b", "a"}, false);
    off.list.OnHeaderItemClick(1, 0);
    EXPECT_EQ(off.Names(), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(off.list.SortItems(5, true, 0, -1));
}

TEST(CheckboxSelectionList, ManyRowsSortInOrder)
{
    // Rows already in order, reversed, and with many equal keys: every row in its place, and
    // the sort's depth stays small.
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        SList l({});
        for (int i = 0; i < 5000; ++i) {
            // Shape 0 rises, shape 1 falls from 5000 to 1, and shape 2 repeats the keys 0, 1 and
            // 2, about 1667 rows each.
            const int key = shape == 0 ? i : shape == 1 ? 5000 - i : i % 3;
            char text[16];
            // Leading zeros make text order agree with number order: "00042" sorts before "00100",
            // whereas "42" would sort after "100".
            std::snprintf(text, sizeof text, "%05d", key);
            // The original index is stored as the row's data, so each row can still be identified
            // once the sort has moved it.
            l.list.InsertRow(i, text, false, i, -1, 120);
            if (i % 7 == 0)
                l.list.SelectItem(i, true);
        }
        l.list.SetSortColumn(1, true);
        for (int row = 1; row < l.list.GetItemCount(); ++row)
            ASSERT_LE(l.list.GetItemText(row - 1, 1), l.list.GetItemText(row, 1)) << row;
        // Two checks work together: the data of each ticked row must be a multiple of 7, and the
        // count must show that no tick was lost or added.
        int ticked = 0;
        for (int row = 0; row < l.list.GetItemCount(); ++row) {
            ticked += l.list.IsItemSelected(row);
            if (l.list.IsItemSelected(row)) {
                EXPECT_EQ(l.list.GetItemData(row) % 7, 0) << "ticks moved with their rows";
            }
        }
        // The multiples of 7 from 0 to 4998 number 714 + 1 = 715.
        EXPECT_EQ(ticked, 715);
    }
}

TEST(CheckboxSelectionList, TicksFollowInsertedAndDeletedRows)
{
    SList l({"a", "b", "c", "d"});
    l.list.SelectItem(1, true);
    l.list.SelectItem(3, true);
    // Inserting at the top moves b from row 1 to 2 and d from 3 to 4, and their ticks must move
    // with them.
    l.list.InsertRow(0, "new", false, 0, -1, 120);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"new", "a", "b*", "c", "d*"}));
    // Deletes the ticked b. Its tick must go too rather than pass to c, which takes over row 2,
    // while d keeps its own tick on moving up.
    l.list.DeleteItem(2);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"new", "a", "c", "d*"}));
    l.list.DeleteItem(0);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"a", "c", "d*"}));
}

TEST(CheckboxSelectionList, HeaderBoxFollowsAndSetsTicks)
{
    SList l({"a", "b", "c"});
    EXPECT_EQ(l.list.Header().State(), CCheckboxHeaderLogic::kNone);
    for (int row = 0; row < 3; ++row)
        l.list.SelectItem(row, true);
    EXPECT_EQ(l.list.Header().State(), CCheckboxHeaderLogic::kAll);
    EXPECT_TRUE(l.list.IsAllSelected());
    l.list.SetItemIndeterminate(1);
    EXPECT_EQ(l.list.Header().State(), CCheckboxHeaderLogic::kMixed);

    // Clicking a mixed header box clears every row and sends one notification for row -1 instead
    // of one per row. That it is the only entry also shows that the SelectItem and
    // SetItemIndeterminate calls above notified nobody.
    l.list.OnHeaderClick(0, 0);
    EXPECT_EQ(l.view.changes, (std::vector<std::pair<int, int>>{{-1, 0}}));
    EXPECT_TRUE(l.list.IsNoneSelected());
    EXPECT_EQ(l.list.Header().State(), CCheckboxHeaderLogic::kNone);
    // From the empty state the same click ticks every row, so clicks alternate between all and
    // none.
    l.list.OnHeaderClick(0, 0);
    EXPECT_EQ(l.view.changes.back(), std::make_pair(-1, 1));
    EXPECT_TRUE(l.list.IsAllSelected());
    EXPECT_EQ(l.list.Header().State(), CCheckboxHeaderLogic::kAll);
    l.list.OnHeaderClick(0, 1);
    EXPECT_EQ(l.view.changes.size(), 2u) << "only the left button";

    // Read-only also disables the header box: the click changes no tick and sends nothing.
    l.list.SetReadOnly(true);
    EXPECT_TRUE(l.list.Header().IsDisabled());
    l.list.OnHeaderClick(0, 0);
    EXPECT_TRUE(l.list.IsAllSelected());
    EXPECT_EQ(l.view.changes.size(), 2u);
}

// A list that keeps fewer labels than it has columns.
struct CShortLabels : CCheckboxSelectionListCtrlExLogic {
    // Four columns but two labels, so set-up finds none for columns 2 and 3.
    CShortLabels() : CCheckboxSelectionListCtrlExLogic(true, 4) { Labels().resize(2); }
};

TEST(CheckboxSelectionList, ColumnsFromCountLabelsAndFractions)
{
    SList l({"a&b"});
    ASSERT_EQ(l.list.GetColumnCount(), 2);
    EXPECT_EQ(l.list.Columns()[0].label, "Selected");
    EXPECT_EQ(l.list.Columns()[0].width, 20);
    EXPECT_EQ(l.list.Columns()[1].width, 140) << "1.4 × (120 − 20): wider than the list";
    EXPECT_EQ(l.list.GetItemText(0, 1), "a&b");
    // The check column's text is the tick as a digit: "0" for this row, and "1" for the ticked row
    // inserted at the end of the test.
    EXPECT_EQ(l.list.GetItemText(0, 0), "0");
    l.list.SetColumnLabel("Transcript", 1);
    EXPECT_EQ(l.list.Columns()[1].label, "Transcript");

    CShortLabels shortList;
    shortList.SetColumnLabel("Name", 1);
    LogLines log;
    ASSERT_TRUE(shortList.SetupControl(220));
    ASSERT_EQ(shortList.GetColumnCount(), 4);
    // 1.4 × (220 − 20) = 280, leaving column 2 with no width.
    EXPECT_EQ(shortList.Columns()[1].width, 280);
    EXPECT_EQ(shortList.Columns()[2].width, 0);
    EXPECT_EQ(shortList.Columns()[3].label, "");
    // One message for each of the two columns without a label; set-up still succeeds and leaves
    // their labels empty.
    EXPECT_EQ(log.Count("ChkbxSelListCtrlEx: Number of column labels is less than the number of columns."), 2);

    CCheckboxSelectionListCtrlExLogic noHeader(true, 3);
    // The second argument asks for set-up without a header, which fails with a log line and builds
    // no columns.
    EXPECT_FALSE(noHeader.SetupControl(200, false));
    EXPECT_EQ(log.Count("Initialization Error."), 1);
    EXPECT_EQ(noHeader.GetColumnCount(), 0);

    // ResetColumns and a second set-up build the same columns again.
    l.list.ResetColumns();
    EXPECT_EQ(l.list.GetColumnCount(), 0);
    EXPECT_FALSE(l.list.IsSetUp());
    // Goes in at row 1 because ResetColumns dropped the columns but kept the row "a&b". The
    // insertion sets the columns up again by itself.
    l.list.InsertRow(1, "c", true, 0, -1, 120);
    EXPECT_EQ(l.list.GetColumnCount(), 2);
    EXPECT_EQ(l.list.GetItemText(1, 0), "1");
}

} // namespace
