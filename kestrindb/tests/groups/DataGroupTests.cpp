// The base data group and the data group object apart from any database: the enabled map, the
// tree links, copies, comparisons and the category setters.
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

namespace {

class DataGroupObject : public ::testing::Test {
protected:
    kestrintest::CHome m_home{::testing::TempDir() + "/data-group-home"};
    int Lines(const std::string& text) const { return kestrintest::CountLines(*m_home.sink, text); }
};

} // namespace

TEST_F(DataGroupObject, EnabledMapAnswersForBuiltInAndCustomCategories)
{
    CBaseDataGroup g;
    for (int c = 0; c <= 8; ++c)
        EXPECT_TRUE(g.IsCategoryEnabled(c)) << c;
    EXPECT_FALSE(g.IsCategoryEnabled(9));
    // Counted after asking for category 9: a query that inserted its missing key would make this
    // 10.
    EXPECT_EQ(9u, g.GetEnabledMap().size());
    g.EnableCategory(25);
    EXPECT_EQ(1, Lines("the category is not in the enabled map: 25"));
    EXPECT_TRUE(g.IsCategoryEnabled(25));
    // The first call added 25 to the map, so the second finds it and logs nothing more.
    g.EnableCategory(25);
    EXPECT_EQ(1, Lines("the category is not in the enabled map: 25"));

    CBaseDataGroup off;
    off.SetAllCategoriesEnabled(false);
    // 9 and 25 are not among the nine built-in categories; one that is missing from the map reads
    // as disabled.
    for (int c : {0, 5, 8, 9, 25})
        EXPECT_FALSE(off.IsCategoryEnabled(c)) << c;
    off.DisableCategories(std::vector<int>{30});
    EXPECT_FALSE(off.IsCategoryEnabled(30));

    EXPECT_FALSE(g.IsContentAllSelected(3));
    EXPECT_EQ(0, Lines("unable to find bAllSelectState"));
    EXPECT_FALSE(g.IsContentAllSelected(40));
    EXPECT_EQ(1, Lines("unable to find bAllSelectState 40"));
}

TEST_F(DataGroupObject, TreeLinksCopiesAndChildOrder)
{
    auto child = std::make_shared<CBaseDataGroup>("Child", 7);
    {
        // The inner scope destroys the parent while the child lives on. The child does not keep
        // its parent alive, so the parent id goes from 3 to -1.
        auto parent = std::make_shared<CBaseDataGroup>("Parent", 3);
        child->SetParent(parent);
        EXPECT_EQ(3, child->GetParentId());
    }
    EXPECT_EQ(-1, child->GetParentId());

    CBaseDataGroup holder("Holder", 1);
    // Digits compare as numbers: character by character, Group 10 would come before Group 9.
    for (const char* name : {"Group 10", "Group 9", "Alpha"})
        holder.AddChild(std::make_shared<CBaseDataGroup>(name, 2));
    EXPECT_TRUE(holder.HasChildren());
    std::vector<std::string> names;
    for (const auto& c : holder.GetChildren())
        names.push_back(c->GetName().str());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Group 9", "Group 10"}), names);

    CBaseDataGroup copy("Copy", 5);
    copy.AddChild(child);
    copy.CopyFrom(holder, false);
    EXPECT_EQ("Holder", copy.GetName().str());
    EXPECT_EQ(1, copy.GetId());
    EXPECT_EQ(1u, copy.GetChildren().size()); // children kept without full
    CBaseDataGroup keepId("Keep", 9);
    // With SetCopyId(false) the copy keeps its own id 9, while full copying still takes over the
    // three children.
    keepId.SetCopyId(false);
    keepId.CopyFrom(holder, true);
    EXPECT_EQ(9, keepId.GetId());
    EXPECT_EQ(3u, keepId.GetChildren().size());
}

TEST_F(DataGroupObject, CategorySettersCopiesAndComparison)
{
    CDataGroup g("Mine");
    EXPECT_TRUE(g.IsNew());
    EXPECT_TRUE(g.IsLoaded());
    EXPECT_FALSE(g.IsModified());
    // While category 3 is disabled, SetCategoryAll neither changes its selection nor marks the
    // group modified. Passing true as the last argument of GetSelectionSet reads the real
    // selection even so.
    g.DisableCategory(3);
    g.SetCategoryAll(3, true);
    EXPECT_FALSE(g.IsModified());
    EXPECT_FALSE(g.GetSelectionSet(3, nullptr, true).IsAllMode());
    // A disabled category hands out the spare selection.
    g.GetSelectionSet(3, nullptr, false).SelectAll();
    EXPECT_FALSE(g.GetSelectionSet(3, nullptr, true).IsAllMode());
    g.SetCategoryAll(0, true);
    EXPECT_TRUE(g.IsModified());
    // Category 7 stands for the annotation notes, which are one flag and read back through their
    // own getter.
    g.SetCategoryAll(7, false);
    EXPECT_FALSE(g.GetAllAnnotationNotes(true));
    g.DisableCategory(8);
    g.SetAllDocLevelNotes(false);
    EXPECT_TRUE(g.GetAllDocLevelNotes(true)); // left alone while disabled
    EXPECT_FALSE(g.GetAllDocLevelNotes(false));

    CDataGroup everything("All");
    everything.SetAllCategories(true);
    EXPECT_TRUE(everything.IsEverythingSelected());
    // One excluded id is enough to end the everything state.
    everything.GetSelectionSet(2, nullptr, false).Exclude(4);
    EXPECT_FALSE(everything.IsEverythingSelected());

    CDataGroup same(everything);
    EXPECT_TRUE(same == everything);
    // Changing the copy must not reach the source; with shared selection sets both would change
    // and still compare equal.
    same.GetSelectionSet(2, nullptr, false).Select(4);
    EXPECT_FALSE(same == everything);

    CDataGroup stored(12, nullptr, nullptr);
    stored.SetVisible(false);
    // Mode 0 gives a new group with id -1, mode 1 keeps the id for a visible source but not for a
    // hidden one, and mode 2 keeps it for a hidden one.
    struct {
        int mode;
        bool visible;
        int id;
    } const modes[] = {{0, true, -1}, {1, false, -1}, {1, true, 12}, {2, false, 12}};
    for (const auto& m : modes) {
        stored.SetVisible(m.visible);
        CDataGroup copy;
        EXPECT_EQ(m.mode, copy.CopyAsNew(stored, m.mode));
        EXPECT_EQ(m.id, copy.GetId()) << m.mode << " " << m.visible;
    }

    // A visible group or one with a parent is not saved by SaveIfHiddenRoot.
    CDataGroup visible("V");
    visible.SaveIfHiddenRoot(nullptr, nullptr, false);
    EXPECT_TRUE(visible.IsNew());
}
