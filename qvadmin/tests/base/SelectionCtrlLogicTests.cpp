// The check-box lists of cases, users and applications: hidden records never selected, the
// header's check-all click and tooltip, the context menu, the Status column's order, and the
// layout value (default without one, read back after a save, a damaged one ignored).
#include "foundation/settings/LRegKey.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/CCaseSelectionCtrlLogic.h"

#include <gtest/gtest.h>

namespace {

using Logic = CCaseSelectionCtrlLogic;

// Only the name is filled in; the status, the listing flag and the check are passed to AddCase
// beside the entry.
QVDB::SCaseEntry Case(const std::string& name)
{
    QVDB::SCaseEntry entry;
    entry.m_strName = name;
    return entry;
}

// Reads the cell texts of the listed rows from top to bottom, so comparing the result checks which
// records are listed and in what order.
std::vector<std::string> Column(const Logic& list, int column)
{
    std::vector<std::string> texts;
    for (size_t row = 0; row < list.Rows().size(); ++row)
        texts.push_back(list.CellText(row, column));
    return texts;
}

// AddCase takes the entry, its status, whether it is listed and whether it starts checked.
// "Hidden" is thus added unlisted but checked, the one combination in which a check must not count
// as a selection.
TEST(SelectionCtrlLogic, HiddenRecordsAreNeverSelectedAndKeepTheirChecks)
{
    TempHome home;
    Logic list("CaseSelectionCtrl");
    list.Initialize();
    list.AddCase(Case("Beta"), 0, true, false);
    list.AddCase(Case("Hidden"), 1, false, true);
    list.AddCase(Case("Alpha"), 2, true, false);
    list.Populate();
    // Alpha was added last but stands first, because unchecked rows are ordered by name.
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"Alpha", "Beta"}));
    // The hidden record is checked, yet the header reports none: its state comes from the listed
    // rows alone.
    EXPECT_EQ(list.HeaderState(), Logic::eNoneChecked);
    EXPECT_EQ(list.HeaderTooltip(), "Select All Cases");
    // The header click on an unchecked list checks every listed row.
    list.OnCheckColumnClick(true, 0);
    // Two and not three, since the hidden record's check is left out of the count.
    EXPECT_EQ(list.GetCheckedCount(), 2);
    EXPECT_EQ(list.HeaderState(), Logic::eAllChecked);
    EXPECT_EQ(list.HeaderTooltip(), "Deselect All Cases");
    // A partly checked list is unchecked by the same click; the hidden record keeps its check.
    list.OnCheckColumnClick(false, 0);
    // With false the click falls on a row's own box: row 0 loses its check and one of the two
    // listed rows keeps it.
    EXPECT_EQ(list.HeaderState(), Logic::eSomeChecked);
    EXPECT_EQ(list.HeaderTooltip(), "Select All Cases");
    list.OnCheckColumnClick(true, 0);
    EXPECT_EQ(list.GetCheckedCount(), 0);
    // RecordAt counts in the order of adding and includes hidden records, so 1 is "Hidden". Row
    // numbers count the listed rows after sorting and must not be mixed with it.
    EXPECT_TRUE(list.RecordAt(1).check.IsChecked());
    std::vector<std::pair<std::string, bool>> walked;
    // The walk visits every record in the order of adding, not in row order. "Hidden" is visited
    // too but reported as not selected although its check is set, so a caller need not test for
    // hidden records itself.
    list.ForEachCase([&](QVDB::SCaseEntry& entry, bool selected) { walked.emplace_back(entry.m_strName, selected); });
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, bool>>{{"Beta", false}, {"Hidden", false}, {"Alpha", false}}));
    // Even with everything checked, the walk still reports the hidden record as not selected.
    list.CheckAll(true);
    walked.clear();
    list.ForEachCase([&](QVDB::SCaseEntry& entry, bool selected) { walked.emplace_back(entry.m_strName, selected); });
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, bool>>{{"Beta", true}, {"Hidden", false}, {"Alpha", true}}));
    // An empty list shows none checked.
    list.RemoveAllRecords();
    list.Populate();
    EXPECT_EQ(list.HeaderState(), Logic::eNoneChecked);
}

// The numbers given to ContextMenu and OnCommand are rows as sorted. Select is offered when at
// least one selected row is unchecked, Deselect when at least one is checked.
TEST(SelectionCtrlLogic, ContextMenuOffersWhatTheSelectedRowsLack)
{
    TempHome home;
    Logic list("CaseSelectionCtrl");
    list.Initialize();
    list.AddCase(Case("A"), 0, true, true);
    list.AddCase(Case("B"), 0, true, false);
    list.AddCase(Case("C"), 0, true, true);
    list.Populate(); // checked first: A, C, B
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"A", "C", "B"}));
    // With the rows A (checked), C (checked) and B (unchecked), {0, 2} holds both kinds and offers
    // both commands, {0, 1} offers only Deselect and {2} only Select. Without a selected row there
    // is no menu.
    struct Row {
        std::vector<size_t> selected;
        bool shown, select, deselect;
    } rows[] = {{{}, false, false, false}, {{0, 2}, true, true, true}, {{0, 1}, true, false, true}, {{2}, true, true, false}};
    for (const Row& row : rows) {
        const Logic::SContextMenu menu = list.ContextMenu(row.selected);
        EXPECT_EQ(menu.shown, row.shown);
        EXPECT_EQ(menu.select, row.select);
        EXPECT_EQ(menu.deselect, row.deselect);
    }
    // Row 2 is B, the only unchecked row, so this one command completes the list.
    list.OnCommand(Logic::kCmdSelect, {2});
    EXPECT_EQ(list.HeaderState(), Logic::eAllChecked);
    // Two of three checked rows are cleared. The count and the header state are compared, not
    // which case is left.
    list.OnCommand(Logic::kCmdDeselect, {0, 1});
    EXPECT_EQ(list.GetCheckedCount(), 1);
    EXPECT_EQ(list.HeaderState(), Logic::eSomeChecked);
}

TEST(SelectionCtrlLogic, StatusTextsAndTheirOrder)
{
    // A status is matched as a whole and not bit by bit: 3 and 5 contain the bit of 1 but still
    // give "Never Imported", the text for values that have none of their own.
    struct Row {
        int status;
        const char* text;
    } rows[] = {{0, "Never Imported"}, {1, "Previously Imported"}, {8, "Previously Imported"},
                {2, "Previously Failed to Import"}, {4, "Imported Case has been Deleted"}, {3, "Never Imported"},
                {5, "Never Imported"}};
    for (const Row& row : rows)
        EXPECT_EQ(Logic::StatusText(row.status), row.text) << row.status;

    TempHome home;
    Logic list("CaseSelectionCtrl");
    list.Initialize();
    list.AddCase(Case("delta"), 1, true, false);
    list.AddCase(Case("Bravo"), 0, true, false);
    list.AddCase(Case("alpha"), 1, true, false);
    list.AddCase(Case("Charlie"), 0, true, false);
    // False sorts descending, so "Previously Imported" comes before "Never Imported". Within one
    // status the names still ascend, as they do below when the status ascends.
    ASSERT_TRUE(list.SortBy(2, false));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"alpha", "delta", "Bravo", "Charlie"}));
    ASSERT_TRUE(list.SortBy(2, true));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"Bravo", "Charlie", "alpha", "delta"}));
    ASSERT_TRUE(list.SortBy(1, false));
    // Letter case is ignored: a plain byte comparison would put "alpha" directly after "delta",
    // ahead of "Charlie".
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"delta", "Charlie", "Bravo", "alpha"}));
    EXPECT_FALSE(list.SortBy(0, true)); // the check column does not sort by its header
}

TEST(SelectionCtrlLogic, ColumnsAndTheSavedLayout)
{
    TempHome home;
    {
        // The inner block ends this list's life before the next one is built, so the second list
        // can know the order only from the stored value.
        Logic list("CaseSelectionCtrl");
        list.Initialize();
        ASSERT_EQ(list.Columns().size(), 3u);
        EXPECT_EQ(list.Columns()[1].caption, "Case");
        EXPECT_EQ(list.Columns()[1].width, 278);
        EXPECT_EQ(list.Columns()[2].caption, "Status");
        EXPECT_EQ(list.Columns()[2].width, 212);
        EXPECT_EQ(list.Columns()[0].width, 21);
        // A sort key is a column and whether it ascends. The default puts checked rows first and
        // then orders by name.
        EXPECT_EQ(list.SortOrder(), (std::vector<Logic::SSortKey>{{0, false}, {1, true}}));
        ASSERT_TRUE(list.SortBy(2, false));
    } // saved as it goes
    {
        Logic list("CaseSelectionCtrl");
        list.Initialize();
        // Sorting by a header replaces both default keys with a single one.
        EXPECT_EQ(list.SortOrder(), (std::vector<Logic::SSortKey>{{2, false}}));
        // Another list's value is its own.
        Logic other("WiCaseSelectionCtrl");
        other.Initialize();
        EXPECT_EQ(other.SortOrder(), (std::vector<Logic::SSortKey>{{0, false}, {1, true}}));
    }
    // A list without Status does not take a three-column layout.
    CUserSelectionCtrlLogic users("CaseSelectionCtrl");
    // This list is given the case list's name on purpose, so it meets the three-column layout
    // saved above. It has two columns and therefore keeps its default order.
    users.Initialize();
    ASSERT_EQ(users.Columns().size(), 2u);
    EXPECT_EQ(users.Columns()[1].caption, "User");
    EXPECT_EQ(users.SortOrder(), (std::vector<Logic::SSortKey>{{0, false}, {1, true}}));

    // The stored form and its reader.
    const Logic::SLayout layout{{21, 300, 0}, {{2, true}, {1, false}}};
    // The layout written here has a column of width 0, which must come back as 0 and not be
    // replaced by a default.
    Logic::SLayout read;
    ASSERT_TRUE(Logic::ReadLayout(Logic::WriteLayout(layout), read));
    EXPECT_EQ(read, layout);
    const std::string bytes = Logic::WriteLayout(layout);
    // The damaged forms are an empty value, one byte too few, one byte too many, a different start
    // in the first four bytes and a changed fifth byte. The reader must refuse each one, so the
    // length has to fit exactly.
    for (const std::string& damaged : {std::string(), bytes.substr(0, bytes.size() - 1), bytes + "x",
                                       "XVSL" + bytes.substr(4), bytes.substr(0, 4) + '\x02' + bytes.substr(5)})
        EXPECT_FALSE(Logic::ReadLayout(damaged, read));
}

TEST(SelectionCtrlLogic, UsersAndApplications)
{
    TempHome home;
    CUserSelectionCtrlLogic users("UTUserSelectionCtrl");
    users.Initialize();
    QVDB::SUserEntry smith;
    smith.m_strName = "Smith";
    smith.m_nNumber = 7;
    users.AddUser(smith, true);
    users.Populate();
    // The only user is checked, which already makes the list fully checked.
    EXPECT_EQ(users.HeaderTooltip(), "Deselect All Users");
    users.CheckAll(false);
    EXPECT_EQ(users.HeaderTooltip(), "Select All Users");
    std::vector<int32_t> numbers;
    // Collects the users that are not selected, so the number 7 shows that the entry's other
    // fields survive and that CheckAll(false) reached it.
    users.ForEachUser([&](QVDB::SUserEntry& entry, bool selected) {
        if (!selected)
            numbers.push_back(entry.m_nNumber);
    });
    EXPECT_EQ(numbers, (std::vector<int32_t>{7}));

    CApplicationSelectionCtrlLogic apps("UTAppSelectionCtrl");
    apps.Initialize();
    EXPECT_EQ(apps.Columns()[1].caption, "Application");
    apps.AddApp("Viewer", false);
    apps.AddApp("Admin", true);
    apps.Populate();
    // One of two applications is checked, and a partly checked list still offers to select all.
    EXPECT_EQ(apps.HeaderTooltip(), "Select All Applications");
    std::vector<std::string> chosen;
    apps.ForEachApp([&](std::string& name, bool selected) {
        if (selected)
            chosen.push_back(name);
    });
    EXPECT_EQ(chosen, (std::vector<std::string>{"Admin"}));
    // A case walk over another kind's records finds none of its own.
    int cases = 0;
    apps.ForEachCase([&](QVDB::SCaseEntry&, bool) { ++cases; });
    EXPECT_EQ(cases, 0);
}

} // namespace
