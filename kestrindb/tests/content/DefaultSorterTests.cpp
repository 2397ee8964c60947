#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
struct DefaultSorter : ::testing::Test {
    void TearDown() override { CDefaultSorter::ReleaseDefaultSorter(); }
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};

struct SItem {
    int table, field;
    bool ascending;
    bool operator==(const SItem&) const = default;
};
std::optional<SItem> Item(bool primary, int table, int view)
{
    std::unique_ptr<CSortInfo> sort;
    CDefaultSorter* sorter = CDefaultSorter::GetDefaultSorter();
    const bool found = primary ? sorter->GetPrimarySort(table, sort, view) : sorter->GetSecondarySort(table, sort, view);
    if (!found)
        return std::nullopt;
    return SItem{sort->m_nTableId, sort->m_nFieldId, sort->m_bAscending};
}
} // namespace

TEST_F(DefaultSorter, OnlyIssuesInTheirDefaultViewHaveAnOrder)
{
    EXPECT_EQ((SItem{3, 2, false}), Item(true, 3, 1)); // Issue.Name descending
    EXPECT_EQ(std::nullopt, Item(false, 3, 1));        // the second item equals the first
    EXPECT_EQ(std::nullopt, Item(true, 3, 2));
    EXPECT_EQ(std::nullopt, Item(true, 7, 1));
    EXPECT_EQ(9, CDefaultSorter::SlotOf(3, 1));
    EXPECT_EQ(-1, CDefaultSorter::SlotOf(3, 2));
    int view = 0;
    EXPECT_EQ(3, CDefaultSorter::TableOfSlot(9, view));
    EXPECT_EQ(1, view);
    EXPECT_EQ(-1, CDefaultSorter::TableOfSlot(0, view));

    CDefaultSorter* sorter = CDefaultSorter::GetDefaultSorter();
    int table = -1, field = -1;
    bool descending = false;
    EXPECT_FALSE(sorter->SetSortSettings(7, 7, 1, false, true, 1));
    EXPECT_FALSE(sorter->GetSortSettings(7, table, field, descending, true, 1));
    EXPECT_EQ(0, table);
    EXPECT_TRUE(descending);
}

TEST_F(DefaultSorter, StoredValuesAreReadOnFirstUseAndWrittenOnRelease)
{
    struct CSection : CZelSettings {
        const char* GetSectionName() override { return "CDefaultSorter"; }
    } section;
    section.WriteInt("Issue_Default_SortFld2", 3);
    EXPECT_EQ((SItem{3, 2, false}), Item(true, 3, 1));
    EXPECT_EQ((SItem{3, 3, false}), Item(false, 3, 1)); // then Issue.Numbering descending

    CDefaultSorter::GetDefaultSorter()->SetSortSettings(3, 3, 1, false, true, 1);
    CDefaultSorter::ReleaseDefaultSorter();
    int table = 0, field = 0, descending = 1, secondField = 0;
    section.ReadInt("Issue_Default_SortTbl1", table, 0);
    section.ReadInt("Issue_Default_SortFld1", field, 0);
    section.ReadInt("Issue_Default_SortDes1", descending, 1);
    section.ReadInt("Issue_Default_SortFld2", secondField, 0);
    EXPECT_EQ(3, table);
    EXPECT_EQ(1, field);
    EXPECT_EQ(0, descending);
    EXPECT_EQ(3, secondField);
}
