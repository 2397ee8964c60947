// The group categories' conversions and the selection of one category.
#include "kestrindb/content/DataGroupModel.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The test framework builds a new fixture for each test, so every test opens the home itself and
// counts lines through that home's log sink.
class DataGroupModel : public ::testing::Test {
protected:
    kestrintest::CHome m_home{::testing::TempDir() + "/group-model-home"};
    int Lines(const std::string& text) const { return kestrintest::CountLines(*m_home.sink, text); }
};

using Sel = CSelectionSet<unsigned long>;

} // namespace

TEST_F(DataGroupModel, CategoriesConvertToDataTypesAndBack)
{
    // Category 7 converts in one direction only: it gives data type 16, but 16 leads back to -1,
    // not to 7.
    struct {
        int category, dataType;
        bool fromType; // the data type leads back to the category
    } const cases[] = {{0, 0, true},   {1, 12, true}, {2, 19, true}, {3, 20, true}, {4, 30, true},
                       {5, 21, true},  {6, 22, true}, {7, 16, false}, {8, 36, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.dataType, EGroupCategory::ToDataType(c.category)) << c.category;
        EXPECT_EQ(c.fromType ? c.category : -1, EGroupCategory::FromDataType(c.dataType)) << c.dataType;
    }
    // Categories outside 0 to 8 share the answer 55. It cannot be turned back, as the next loop
    // shows, so 25 and 9 become the same after a conversion.
    for (int other : {-1, 9, 25})
        EXPECT_EQ(55, EGroupCategory::ToDataType(other));
    for (int other : {3, 23, 55, -12})
        EXPECT_EQ(-1, EGroupCategory::FromDataType(other));
    EXPECT_FALSE(EGroupCategory::IsCustom(8));
    EXPECT_TRUE(EGroupCategory::IsCustom(9));
}

TEST_F(DataGroupModel, DsTypesAndNamesGiveCategories)
{
    // A negative type carries a custom category with its sign turned, so -25 gives 25.
    const std::pair<long, int> types[] = {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 7}, {13, 8}, {17, 5}, {18, 6}, {-25, 25}};
    for (const auto& [ds, category] : types)
        EXPECT_EQ(category, EGroupCategory::GroupContentCategoryFromDSType(ds)) << ds;
    // Successful conversions must not log, so this has to be counted before the failing ones
    // below.
    EXPECT_EQ(0, Lines("dstype not converted to group category: "));
    for (long ds : {0L, 1L, 8L, 14L, 19L})
        EXPECT_EQ(-1, EGroupCategory::GroupContentCategoryFromDSType(ds)) << ds;
    EXPECT_EQ(1, Lines("dstype not converted to group category: 8"));

    // The position in the array is the category number, so the order of the names is part of the
    // check.
    const char* names[] = {"Transcripts", "Documents", "Pleadings",         "Research",       "Outlines",
                           "Key Facts",   "Characters", "Annotation Notes", "Doc-Level Notes"};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(c, EGroupCategory::FromCategoryName(names[c]));
        EXPECT_STREQ(names[c], EGroupCategory::ToCategoryName(c));
    }
    // Names match exactly, with their case: "Key facts" fails where "Key Facts" gives 5.
    for (const char* other : {"transcripts", "Key facts", "Custodians", ""})
        EXPECT_EQ(-1, EGroupCategory::FromCategoryName(other)) << other;
}

TEST_F(DataGroupModel, SetAllMarksAChangeOnlyWhereIdsAreDropped)
{
    enum EStart { kEmpty, kExplicit, kAll, kAllExcept };
    auto make = [](EStart start) {
        Sel s;
        if (start == kExplicit)
            s.SelectRange({4, 5});
        // The kAllExcept start passes through this branch and the next, because exclusions only
        // have a meaning once everything is selected.
        if (start == kAll || start == kAllExcept)
            s.SelectAll();
        if (start == kAllExcept) {
            s.Exclude(7);
            s.Exclude(8);
        }
        // Building the start state marks the selection changed, which would hide what SetAll does
        // to the flag.
        s.SetChanged(false);
        return s;
    };
    // The flag does not simply say that the selection differs: kEmpty with on goes from nothing to
    // everything and stays unmarked. From kAllExcept the exclusions 7 and 8 are dropped either
    // way, so both rows expect a mark.
    struct {
        EStart start;
        bool on, changed;
    } const cases[] = {
        {kEmpty, true, false},    {kEmpty, false, false}, {kExplicit, true, false}, {kExplicit, false, true},
        {kAll, true, false},      {kAll, false, false},   {kAllExcept, true, true}, {kAllExcept, false, true},
    };
    for (const auto& c : cases) {
        Sel s = make(c.start);
        s.SetAll(c.on);
        EXPECT_EQ(c.changed, s.IsChanged()) << c.start << " " << c.on;
        EXPECT_EQ(c.on, s.IsEverything()) << c.start << " " << c.on;
        EXPECT_EQ(!c.on, s.IsEmpty());
    }
}

TEST_F(DataGroupModel, SelectionsAnswerInEitherMode)
{
    Sel s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.IsChanged());
    // The argument is the total number of items, which the selection does not know itself.
    EXPECT_TRUE(s.IsNoneSelected(3));
    // Even an empty range counts as a change.
    s.SelectRange({});
    EXPECT_TRUE(s.IsChanged());
    s.SelectRange({3, 1, 2});
    EXPECT_TRUE(s.IsAllSelected(3));
    EXPECT_FALSE(s.IsAllSelected(4));
    bool isExplicit = false;
    // The leftover 99 shows that GetIdList replaces the contents and does not append to them.
    std::vector<unsigned long> ids{99};
    s.GetIdList(isExplicit, ids);
    EXPECT_TRUE(isExplicit);
    EXPECT_EQ((std::vector<unsigned long>{1, 2, 3}), ids);

    s.SelectAll();
    s.SetChanged(false);
    s.Select(5); // not excluded: nothing but the changed flag moves
    EXPECT_TRUE(s.IsChanged());
    EXPECT_TRUE(s.IsEverything());
    s.Exclude(5);
    s.Exclude(6);
    EXPECT_FALSE(s.IsEverything());
    // Two exclusions out of a total of 2 leave nothing selected, although the selection is still
    // in all mode.
    EXPECT_TRUE(s.IsNoneSelected(2));
    EXPECT_FALSE(s.IsAllSelected(0));
    s.GetIdList(isExplicit, ids);
    // False means that the ids are the exclusions, so a caller must read this flag before using
    // the list.
    EXPECT_FALSE(isExplicit);
    EXPECT_EQ((std::vector<unsigned long>{5, 6}), ids);
    // In all mode, selecting an id removes its exclusion, which leaves only 6.
    s.Select(5);
    EXPECT_EQ(1u, s.GetExcluded().size());

    s.SetChanged(false);
    // This leaves all mode and drops the remaining exclusion 6. Otherwise 8 and 9 would be read
    // against the wrong mode.
    s.ReplaceWithIds({8, 9});
    EXPECT_TRUE(s.IsChanged());
    EXPECT_FALSE(s.IsAllMode());
    EXPECT_TRUE(s.GetExcluded().empty());
    EXPECT_EQ((std::set<unsigned long>{8, 9}), s.GetIncluded());
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
}
