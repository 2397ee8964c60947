// Search groups and their members on every engine: the four default groups with the current
// user's settings, loads with settings, look-ups by bound description, the member cursor,
// memberships added once, the cascades of groups and users, and the dumps.
#include "kestrinconverter/tables/CIssueTable.h"
#include "kestrinconverter/tables/CSearchGroupMemberTable.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tests/tables/support/KestrinContentFixture.h"

using namespace KestrinConv;

namespace {

// Every test starts with the four default groups, their settings rows and an empty member table.
// The tests act through the table objects and then mostly count rows with plain SQL, so that what
// the database holds is checked and not just what an object remembers. The owner supplies the
// current user, and changing its userId changes whose settings are loaded and written. Members
// hang on groups through a foreign key, while the keys of the settings tables are added only by
// the test that needs them.
class KestrinSearchGroupTables : public kestrinconvtest::KestrinContentTest {
protected:
    void SetUp() override
    {
        KestrinContentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(groups.CreateTable());
        ASSERT_TRUE(members.CreateTable());
        // The key leads from the members to the groups, so both tables have to exist by now.
        ASSERT_TRUE(members.AddForeignKeys());
        ASSERT_TRUE(groups.InsertPlaceholder(1));
        // The answer is true although no row is written: the first test finds the member table
        // empty.
        ASSERT_TRUE(members.InsertPlaceholder(1));
        // Comes before the default groups, because creating those writes settings rows as well.
        ASSERT_TRUE(owner.groupSettings.SeedNextId());
        ASSERT_TRUE(groups.CreateDefaults());
        ASSERT_TRUE(members.CreateDefaults());
    }
    // Leaving id at 0 is how the tests add a member without choosing its id.
    CSearchGroupMemberAccessor Member(uint32_t item, uint32_t group, uint32_t id = 0)
    {
        return CSearchGroupMemberAccessor{1, id, item, group, CKestrinGroupMember::kRefTranscript};
    }
    CSearchGroupTable groups{m_connection, &owner};
    CSearchGroupMemberTable members{m_connection, &owner};
};

TEST_P(KestrinSearchGroupTables, ANewTableHasTheFourGroups)
{
    EXPECT_EQ(5, Count("SELECT count(*) FROM SearchGroupCX")) << "four and the placeholder";
    // The default ids are 1, 2, 4 and 5; 3 is left out.
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupCX WHERE SearchGroupItemID = 3"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupMemberCX")) << "members have no placeholder";
    EXPECT_EQ(4, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 1 AND IsInWordIndex = 1"));
    // The query selects an id, not a count: the group that is in searches must be group 1.
    EXPECT_EQ(1, Count("SELECT SearchGroupItemID FROM SearchGroupSettingsCX WHERE IsInSearch = 1"));

    CKestrinFolder root;
    ASSERT_TRUE(groups.LoadAll(1, &root));
    std::vector<std::string> seen;
    for (CKestrinNode* n = root.FirstChild; n; n = n->Next) {
        const auto* g = dynamic_cast<const CKestrinSearchGroup*>(n);
        seen.push_back(std::to_string(g->ID) + " " + g->Name + (g->IsInSearch() ? " S" : "") +
                       (g->IsVisible() ? " V" : "") + (g->IsInWordIndex() ? " W" : ""));
    }
    // The order in which LoadAll links the groups is not what is tested. Sorting the texts works
    // because each id has one digit.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ((std::vector<std::string>{"1 All Transcripts S V W", "2 Current Selection V W", "4 All Discovery V W",
                                        "5 All Documents V W"}),
              seen);

    // A second run meets group 1 and writes nothing.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM SearchGroupCX WHERE SearchGroupItemID = 4",
                                                         nullptr));
    // Group 1 alone decides. It is still there, so the missing group 4 is not put back, and three
    // groups and the placeholder remain.
    EXPECT_FALSE(groups.CreateDefaults());
    EXPECT_EQ(4, Count("SELECT count(*) FROM SearchGroupCX"));
    // Four settings rows for three groups: the plain DELETE leaves group 4's row behind, since
    // this test has not added the foreign keys of the settings.
    EXPECT_EQ(4, Count("SELECT count(*) FROM SearchGroupSettingsCX"));

    CKestrinSearchGroup mine(nullptr, "Mine");
    ASSERT_TRUE(groups.Save(1, &mine));
    EXPECT_EQ(21u, mine.ID) << "the first id drawn";
    // Saving a new group also writes a settings row for the current user.
    EXPECT_EQ(1, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE SearchGroupItemID = 21 AND UserID = 1"));
    // All the numbers are 1, so the row asks for an id that is taken. A member row, in contrast,
    // keeps its id when that is free.
    CSearchGroupAccessor row{1, 1, 1, "inserted"};
    ASSERT_TRUE(groups.InsertRow(row));
    EXPECT_EQ(22u, row.dwID) << "an insert always draws its id";
}

TEST_P(KestrinSearchGroupTables, LoadsFindsAndDeletes)
{
    // User 3 has no settings rows yet, so the load has to fall back on defaults.
    owner.userId = 3;
    CKestrinSearchGroupChain chain;
    ASSERT_TRUE(groups.LoadList(1, chain));
    ASSERT_EQ(4u, chain.size());
    for (const auto& g : chain)
        EXPECT_FALSE(g->IsInSearch()) << "user 3's defaults: in the word index, not in searches";
    EXPECT_EQ(4, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 3")) << "and written";

    // The apostrophes would end a quoted SQL text early; the look-up works only because the
    // description is bound.
    CKestrinSearchGroup odd(nullptr, "O'Neil's");
    odd.SetInSearch(true);
    ASSERT_TRUE(groups.Save(1, &odd));
    uint32_t id = 0;
    ASSERT_TRUE(groups.FindIdByDescription(1, "O'Neil's", id));
    EXPECT_EQ(odd.ID, id);
    EXPECT_FALSE(groups.FindIdByDescription(1, "x' OR '1'='1", id));
    // The variable still held the id of the group found before. A failed look-up sets it to 0, so
    // a caller cannot go on with an old id.
    EXPECT_EQ(0u, id);
    CKestrinFolder root;
    // Runs another statement first, so that the text read next is the load's. A look-up that did
    // reach the database would then replace it.
    ASSERT_TRUE(groups.LoadAll(1, &root));
    const std::string before = groups.GetSqlText();
    EXPECT_FALSE(groups.FindIdByDescription(1, std::string(258, 'd'), id));
    EXPECT_EQ(before, groups.GetSqlText()) << "too long: no query";

    // Deleting a group takes every user's settings and its members with it.
    owner.userId = 0;
    // The same group is saved for a second user, which gives it two settings rows: user 3's and
    // this one.
    ASSERT_TRUE(groups.Save(1, &odd));
    // The third member belongs to group 1. It must survive the deletion and is the one row counted
    // at the end.
    CSearchGroupMemberAccessor a = Member(10, odd.ID), b = Member(11, odd.ID), c = Member(10, 1);
    ASSERT_TRUE(members.AddMember(a));
    ASSERT_TRUE(members.AddMember(b));
    ASSERT_TRUE(members.AddMember(c));
    EXPECT_EQ(2, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE SearchGroupItemID = " +
                       std::to_string(odd.ID)));
    // Delete itself has to remove the settings rows, as their foreign keys are not in place in
    // this test. The members go through the database.
    EXPECT_TRUE(groups.Delete(1, &odd));
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE SearchGroupItemID = " +
                       std::to_string(odd.ID)));
    EXPECT_EQ(1, Count("SELECT count(*) FROM SearchGroupMemberCX")) << "through fk_DocRefGroup";
    EXPECT_FALSE(groups.Delete(1, &odd)) << "no row left";
}

TEST_P(KestrinSearchGroupTables, Members)
{
    CSearchGroupMemberAccessor first = Member(10, 1, 5);
    ASSERT_TRUE(members.AddMember(first));
    EXPECT_EQ(5u, first.dwID) << "a free id is kept";
    // Same item, group and reference type as the first but another id: the id plays no part in
    // what counts as the same membership.
    CSearchGroupMemberAccessor same = Member(10, 1, 6);
    ASSERT_TRUE(members.AddMember(same));
    EXPECT_EQ(1, Count("SELECT count(*) FROM SearchGroupMemberCX")) << "the membership was there";
    CSearchGroupMemberAccessor taken = Member(11, 1, 5);
    ASSERT_TRUE(members.AddMember(taken));
    EXPECT_EQ(21u, taken.dwID) << "a taken id is replaced and written back";
    // Item 10 in group 1 again, but as an exhibit. The reference type is part of the membership,
    // so this is a new row.
    CSearchGroupMemberAccessor exhibit{1, 0, 10, 1, CKestrinGroupMember::kRefPubExhibit};
    ASSERT_TRUE(members.AddMember(exhibit));
    CSearchGroupMemberAccessor other = Member(12, 2);
    ASSERT_TRUE(members.AddMember(other));

    CKestrinGroupMember probe(first);
    EXPECT_TRUE(members.Exists(1, &probe));
    // Only the group differs from the stored member, and that is enough for it not to be found.
    probe.GroupID = 2;
    EXPECT_FALSE(members.Exists(1, &probe));
    EXPECT_FALSE(members.Exists(1, nullptr));

    // The cursor walks group 1 to its end, then starts over with the arguments it is given.
    CKestrinSearchGroup one, two;
    one.ID = 1;
    two.ID = 2;
    // The first call opens the cursor and the later ones only move it on, until a null pointer
    // marks the end. The position is kept in the table object, so a walk has to reach that null
    // before the next can start with its own group.
    const auto walk = [&](const CKestrinSearchGroup& group, const CKestrinSearchGroup* later) {
        std::vector<uint32_t> items;
        for (auto m = members.NextMemberOfGroup(1, &group); m; m = members.NextMemberOfGroup(1, later))
            items.push_back(m->ItemID);
        std::sort(items.begin(), items.end());
        return items;
    };
    // Group 1 holds item 10 twice, as transcript and as exhibit, and item 11. Item 12 would turn
    // up if the later argument were used.
    EXPECT_EQ((std::vector<uint32_t>{10, 10, 11}), walk(one, &two)) << "later arguments are not looked at";
    EXPECT_EQ((std::vector<uint32_t>{12}), walk(two, &two));
    EXPECT_EQ((std::vector<uint32_t>{10, 10, 11}), walk(one, &one));

    CKestrinGroupMember saved;
    saved.ItemID = 13;
    saved.GroupID = 2;
    ASSERT_TRUE(members.Save(1, &saved));
    // Save writes the drawn id back into the object; the id list and the Delete below rely on it.
    EXPECT_NE(0u, saved.ID);
    CKestrinCursor<CSearchGroupMemberAccessor> cursor(members.Columns());
    ASSERT_TRUE(members.OpenByIdList(1, {first.dwID, saved.ID}, cursor));
    int n = 0;
    while (cursor.MoveNext())
        ++n;
    EXPECT_EQ(2, n);

    // Removing all rows of an item succeeds even if there are none, whereas Delete of a single
    // member answers false when its row is gone.
    EXPECT_TRUE(members.DeleteByItem(1, 99, CKestrinGroupMember::kRefTranscript)) << "nothing matched: true";
    EXPECT_TRUE(members.DeleteByItem(1, 10, CKestrinGroupMember::kRefTranscript));
    EXPECT_EQ(1, Count("SELECT count(*) FROM SearchGroupMemberCX WHERE ItemID = 10")) << "the exhibit stays";
    EXPECT_TRUE(members.Delete(1, &saved));
    EXPECT_FALSE(members.Delete(1, &saved));
}

TEST_P(KestrinSearchGroupTables, ReKeyingAUserMovesItsSettingsRows)
{
    // The settings of issues get foreign keys below, so the issue table has to exist first.
    CIssueTable issues{m_connection, &owner};
    ASSERT_TRUE(issues.CreateTable());
    ASSERT_TRUE(owner.groupSettings.AddForeignKeys());
    ASSERT_TRUE(owner.issueSettings.AddForeignKeys());
    // Again an id and not a count. It makes sure the default user is user 1, the row that the
    // update below changes.
    EXPECT_EQ(1, Count("SELECT UserID FROM UserCX WHERE UserNameShort = 'UserTblDefault'"));
    // Plain SQL goes around the table classes, so the settings rows can follow only through the
    // foreign keys.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("UPDATE UserCX SET UserID = 9 WHERE UserID = 1", nullptr));
    EXPECT_EQ(4, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 9"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssueSettingsCX WHERE UserID = 9"));
    // Counts cannot be negative, so a sum of 0 means that both tables have no row left for user 1.
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 1") +
                     Count("SELECT count(*) FROM IssueSettingsCX WHERE UserID = 1"));
    // Deleting a group deletes its settings in the database itself too.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM SearchGroupCX WHERE SearchGroupItemID = 2",
                                                         nullptr));
    // Four groups had one row each, and the row of group 2 went with it.
    EXPECT_EQ(3, Count("SELECT count(*) FROM SearchGroupSettingsCX"));
}

TEST_P(KestrinSearchGroupTables, Dumps)
{
    // The placeholder goes too, so that the dump has exactly one group to write.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM SearchGroupCX WHERE SearchGroupItemID <> 2",
                                                         nullptr));
    // Id 5 is free and therefore kept, which makes the expected text below a fixed one.
    CSearchGroupMemberAccessor row = Member(10, 2, 5);
    ASSERT_TRUE(members.AddMember(row));
    const std::string path = Temp() + "/dump.txt";
    groups.Dump(path, 1);
    // The same path again: the second dump is added after the first and does not replace it.
    members.Dump(path, 1);
    // The empty line before dwRefType belongs to the layout of a member row. 256 is the value of
    // kRefTranscript, which Member puts in.
    EXPECT_EQ("Dump of Table SearchGroupCX\n"
              "dwProjID: 1\ndwID: 2\nszDescription: Current Selection\n\n"
              "Dump of Table SearchGroupMemberCX\n"
              "dwProjID: 1\ndwID: 5\ndwDocID: 10\ndwGroupID: 2\n\ndwRefType: 256\n\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinSearchGroupTables);
