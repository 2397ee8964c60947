/*
 * Checks which tables have a default sort order and how that order survives from one use to the
 * next. The tests share one sorter, obtained through GetDefaultSorter: it loads the stored
 * settings on first use and writes them back when it is released or when the process ends. A test
 * must therefore store its settings before it first asks for the sorter, and release the sorter
 * before reading back what was saved. The last two tests work as a pair, one running the other in
 * a process of its own.
 */
#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {
struct DefaultSorter : ::testing::Test {
    // TearDown runs before the members are destroyed, so the sorter saves while the home still
    // exists. The next test then loads its settings afresh.
    void TearDown() override { CDefaultSorter::ReleaseDefaultSorter(); }
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};

struct SItem {
    int table, field;
    bool ascending;
    bool operator==(const SItem&) const = default;
};
// An empty optional stands for "no order". The sort object is read only after the call has
// reported success.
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
    // Table 7 has no slot, so the change is refused. The read fails as well but still fills its
    // outputs, with table 0 and descending, replacing the -1 and false set above.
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
    // Only the second field is stored, before the sorter's first use. The primary order keeps its
    // default, and the secondary one now differs from it and so appears.
    section.WriteInt("Issue_Default_SortFld2", 3);
    EXPECT_EQ((SItem{3, 2, false}), Item(true, 3, 1));
    EXPECT_EQ((SItem{3, 3, false}), Item(false, 3, 1)); // then Issue.Numbering descending

    CDefaultSorter::GetDefaultSorter()->SetSortSettings(3, 3, 1, false, true, 1);
    CDefaultSorter::ReleaseDefaultSorter();
    // The start values and the read defaults differ from what is expected, so a value missing from
    // the store fails the check.
    int table = 0, field = 0, descending = 1, secondField = 0;
    section.ReadInt("Issue_Default_SortTbl1", table, 0);
    section.ReadInt("Issue_Default_SortFld1", field, 0);
    section.ReadInt("Issue_Default_SortDes1", descending, 1);
    section.ReadInt("Issue_Default_SortFld2", secondField, 0);
    EXPECT_EQ(3, table);
    EXPECT_EQ(1, field);
    EXPECT_EQ(0, descending);
    // The second field was loaded, not set, and is still there after the release.
    EXPECT_EQ(3, secondField);
}

namespace {
const char* const kAtExitHome = "TAVREL_SORTER_AT_EXIT_HOME";
} // namespace

// The process's first use of the schema is the sorter's load, so the sorter's static is made
// before the schema's: the sorter saves its order at the process's end, when it is destroyed.
TEST(DefaultSorterChild, ChangesTheOrderAndEnds)
{
    const char* home = std::getenv(kAtExitHome);
    if (!home)
        GTEST_SKIP() << "run by DefaultSorter.SavesItsOrderWhenTheProcessEnds in a process of its own";
    // The home must be set before the sorter is first used, because that use loads the settings.
    setenv("TAVREL_HOME", home, 1);
    CDefaultSorter::GetDefaultSorter()->SetSortSettings(3, 3, 5, false, true, 1);
    std::exit(0); // no release: the static's destructor saves
}

TEST_F(DefaultSorter, SavesItsOrderWhenTheProcessEnds)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The variable is set for the child alone, and the filter limits it to the one test that needs
    // it.
    const std::string command = std::string(kAtExitHome) + "='" + folder.Path() + "' '" + self +
                                "' --gtest_filter=DefaultSorterChild.ChangesTheOrderAndEnds >/dev/null 2>&1";
    // A skipped child also ends with 0, so it is the stored field 5 below that proves the save.
    ASSERT_EQ(std::system(command.c_str()), 0);
    struct CSection : CZelSettings {
        const char* GetSectionName() override { return "CDefaultSorter"; }
    } section;
    int field = 0;
    section.ReadInt("Issue_Default_SortFld1", field, 0); // named from the schema's table name
    EXPECT_EQ(field, 5);
    // This is the first use of the sorter in this test, so it loads what the child stored.
    EXPECT_EQ((SItem{3, 5, true}), Item(true, 3, 1));
}
