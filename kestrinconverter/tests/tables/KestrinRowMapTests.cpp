// The row maps' walks: every row of a key in the order added, or the first row of a key alone.
#include "kestrinconverter/tables/CIssuesListMap.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

namespace {

TEST(KestrinRowMap, IssueListRowsOfOneKeyInTurn)
{
    CIssuesListMap map;
    EXPECT_EQ(nullptr, map.FindNext()) << "before any walk";
    map.AddByIssueList({1, 10, 100, 5, 0});
    map.AddByIssueList({1, 11, 101, 3, 0});
    map.AddByIssueList({1, 12, 102, 5, 0});
    const CIssuesListRow* row = map.FindFirst(5);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(10u, row->IssueListItemID);
    row = map.FindNext();
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(12u, row->IssueListItemID);
    EXPECT_EQ(nullptr, map.FindNext());
    EXPECT_EQ(nullptr, map.FindNext()) << "and stays at the end";
    EXPECT_EQ(nullptr, map.FindFirst(4));

    CIssuesListMap byReport;
    byReport.AddByReport({1, 10, 100, 5, 0});
    byReport.AddByReport({1, 11, 101, 0, 8});
    EXPECT_EQ(100u, byReport.FindFirst(0)->IssueItemID);
    EXPECT_EQ(nullptr, byReport.FindNext());
}

TEST(KestrinRowMap, TheUniqueMapKeepsTheFirstRowAndWalksInKeyOrder)
{
    struct SRow {
        uint32_t key, value;
    };
    CKestrinUniqueRowMap<uint32_t, SRow> map;
    EXPECT_EQ(nullptr, map.First());
    EXPECT_EQ(nullptr, map.Next());
    map.Add(9, {9, 1});
    map.Add(2, {2, 1});
    map.Add(7, {7, 1});
    map.Add(7, {7, 2});
    EXPECT_EQ(1u, map.Find(7)->value) << "the first row of a key stays";
    EXPECT_EQ(nullptr, map.Find(8));
    std::vector<uint32_t> walked;
    for (const SRow* row = map.First(); row; row = map.Next())
        walked.push_back(row->key);
    EXPECT_EQ((std::vector<uint32_t>{2, 7, 9}), walked);
    EXPECT_EQ(nullptr, map.Next());
}

} // namespace
