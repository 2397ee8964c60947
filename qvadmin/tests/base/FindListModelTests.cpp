// The list the person searches by typing: the rows a typed text leaves, the choice kept or
// moved, and choosing a hidden item.
#include "qvadmin/base/CFindListModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> Rows(const CFindListModel& model)
{
    std::vector<std::string> rows;
    for (size_t row = 0; row < model.RowCount(); ++row)
        rows.push_back(model.ItemText(model.ItemOfRow(long(row))));
    return rows;
}

TEST(FindListModel, TypedTextLeavesTheNamesContainingItAndKeepsOrMovesTheChoice)
{
    CFindListModel model;
    model.SetItems({"Adams, Al", "Brook, Ben", "Élodie Durand", "archer, ann", "Zed"});
    EXPECT_EQ(5u, model.RowCount());
    EXPECT_EQ(-1, model.Selection());
    model.Select(3);
    struct SRow {
        const char* filter;
        std::vector<std::string> rows;
        int selection; // after the filter
    } rows[] = {
        {"a", {"Adams, Al", "archer, ann", "Élodie Durand"}, 3},
        {"AR", {"archer, ann"}, 3},                         // letter case does not count
        {"élo", {"Élodie Durand"}, 2},                     // nor for accented letters; the choice moves
        {"ÉLODIE", {"Élodie Durand"}, 2},
        {"nobody", {}, -1},
        {"z", {"Zed"}, 4},
        {"", {"Adams, Al", "Brook, Ben", "Élodie Durand", "archer, ann", "Zed"}, 3}, // the choice comes back
    };
    for (const SRow& row : rows) {
        model.SetFilter(row.filter);
        std::vector<std::string> expected = row.rows;
        std::vector<std::string> shown = Rows(model);
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(expected, shown) << row.filter;
        EXPECT_EQ(row.selection, model.Selection()) << row.filter;
    }
}

TEST(FindListModel, RowsAndItemsMapBothWaysAndAHiddenChoiceClearsTheFilter)
{
    CFindListModel model;
    model.SetItems({"Ann", "Bea", "Cal", "Bob"});
    model.SetFilter("b");
    EXPECT_EQ(2u, model.RowCount());
    EXPECT_EQ(1, model.ItemOfRow(0));
    EXPECT_EQ(3, model.ItemOfRow(1));
    EXPECT_EQ(-1, model.ItemOfRow(2));
    EXPECT_EQ(-1, model.ItemOfRow(-1));
    EXPECT_EQ(1, model.RowOfItem(3));
    EXPECT_EQ(-1, model.RowOfItem(0));
    EXPECT_EQ(-1, model.RowOfItem(-1));
    // Choosing what the filter hides shows every row again.
    model.Select(2);
    EXPECT_EQ("", model.Filter());
    EXPECT_EQ(4u, model.RowCount());
    EXPECT_EQ(2, model.Selection());
    model.Select(9);
    EXPECT_EQ(-1, model.Selection());
    // New items start unfiltered with nothing chosen.
    model.SetFilter("a");
    model.SetItems({"Dee"});
    EXPECT_EQ("", model.Filter());
    EXPECT_EQ(1u, model.RowCount());
    EXPECT_EQ(-1, model.Selection());
}

} // namespace
