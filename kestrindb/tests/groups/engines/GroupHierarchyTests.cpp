// The group tree, the combination of groups and the unassigned items on every engine.
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/groups/GroupHierarchyQuerySets.h"
#include "kestrindb/tests/support/GroupFixture.h"

namespace {

// Checks how the group tree is listed, how the selections of several groups are merged, and which
// items no group covers. The helpers open a query set, walk it with MoveFirst and MoveNext and
// return plain values for the tests to compare. Tree keeps the row order because the order is
// under test; the other two return sets, so neither order nor repeated rows count there. Groups,
// items and member rows must be in the database before a set is opened on them.
class GroupHierarchy : public kestrintest::GroupCaseTest {
protected:
    struct SRow {
        long id;
        int level;
        std::string path;
        bool operator==(const SRow&) const = default;
    };
    // pathKind 0 builds paths from padded ids and 1 from names joined by a backslash. The helper
    // expects Open to succeed, so a kind that is refused has to be tested on a set of its own.
    std::vector<SRow> Tree(bool descending, bool visibleOnly, int pathKind)
    {
        CBaseGroupHierarchyQuerySet set(&m_db, 0, descending, visibleOnly, pathKind);
        std::vector<SRow> rows;
        EXPECT_TRUE(set.Open());
        if (set.MoveFirst())
            do
                rows.push_back({set.m_nGroupId, set.m_nLevel, set.m_strPath.str()});
            while (set.MoveNext());
        return rows;
    }
    std::set<std::pair<int, int>> Combined(const std::vector<int>& categories, const std::vector<unsigned long>& groups)
    {
        CCombineSelectionSetsForGroups set(&m_db, categories, groups);
        std::set<std::pair<int, int>> items;
        EXPECT_TRUE(set.Open());
        if (set.MoveFirst())
            do
                items.insert({set.m_nContentType, set.m_nContentId});
            while (set.MoveNext());
        return items;
    }
    // A custom category is asked for by passing its id negated as navigation: -30 stands for
    // NavCatID 30, while 0 leaves the built-in category alone.
    std::set<int> Unassigned(int category, int navigation = 0)
    {
        CUnassignedContentItemsQS set(&m_db, category, navigation);
        std::set<int> items;
        EXPECT_TRUE(set.Open());
        if (set.MoveFirst())
            do
                items.insert(set.m_nItemId);
            while (set.MoveNext());
        return items;
    }
    // The fixed width of 12 makes text order equal to number order: 9 sorts before 10 only because
    // both are filled up with zeros. An id may have at most 12 digits.
    static std::string Padded(long id)
    {
        std::string text = std::to_string(id);
        return std::string(12 - text.size(), '0') + text;
    }
};

} // namespace

TEST_P(GroupHierarchy, TreeWalksDepthFirstByIdsOrNames)
{
    EXPECT_TRUE(Tree(false, false, 0).empty());
    // beta is made before Alpha, and zeta before Gamma, so that the order by id and the order by
    // name differ at both levels.
    const long b = AddGroup("beta"), a = AddGroup("Alpha"), a2 = AddGroup("zeta", a), a1 = AddGroup("Gamma", a);
    const long hidden = AddGroup("Hidden", b, false);
    const long orphan = AddGroup("Orphan");
    Relate(orphan, 999); // its parent row names a missing group
    // Orphan is in neither expected list: with a parent that does not exist it is neither a root
    // nor reached from one.
    const std::vector<SRow> byId{{b, 0, Padded(b)},
                                 {hidden, 1, Padded(b) + Padded(hidden)},
                                 {a, 0, Padded(a)},
                                 {a2, 1, Padded(a) + Padded(a2)},
                                 {a1, 1, Padded(a) + Padded(a1)}};
    EXPECT_EQ(byId, Tree(false, false, 0));
    // Descending turns the whole list round, not just the siblings, so children come before their
    // parent: a1, a2, a, hidden, b.
    EXPECT_EQ(std::vector<SRow>(byId.rbegin(), byId.rend()), Tree(true, false, 0));
    const std::vector<SRow> byName{{a, 0, "Alpha"},
                                   {a1, 1, "Alpha\\Gamma"},
                                   {a2, 1, "Alpha\\zeta"},
                                   {b, 0, "beta"},
                                   {hidden, 1, "beta\\Hidden"}};
    EXPECT_EQ(byName, Tree(false, false, 1));
    EXPECT_EQ(4u, Tree(false, true, 1).size());
    // A path kind of 2 is refused by Open, not by the constructor.
    CBaseGroupHierarchyQuerySet bad(&m_db, 0, false, false, 2);
    EXPECT_FALSE(bad.Open());
}

TEST_P(GroupHierarchy, TreeRowsCarryAllContentAndCustomFlags)
{
    const long tx = AddTranscript("T"), doc = AddDocument("D"), custom = AddDocument("C");
    Exec("UPDATE Document SET NavCatID = 40 WHERE DocumentId = " + std::to_string(custom));
    Exec("INSERT INTO NavigationCategory (NC_Id, NC_Name, NC_ParentId, NC_GeneralOrder, NC_Flags) VALUES "
         "('{AAAAAAAA-0000-0000-0000-000000000001}', 'Docs', NULL, 1, 2)");
    (void)doc;
    const long g = AddGroup("G", 0, true, "AllNotes");
    AddMember(g, "TranscriptId", tx);
    CBaseGroupHierarchyQuerySet set(&m_db, 0, false, false, 0);
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_TRUE(set.HasContent(0));
    EXPECT_FALSE(set.HasContent(1)); // documents exist but none is a member
    // Category 7 is answered by the AllNotes flag. Category 0 stays false although a transcript is
    // a member, since membership and the all flags are separate answers.
    EXPECT_TRUE(set.IsAllSelected(7));
    EXPECT_FALSE(set.IsAllSelected(0));
    EXPECT_TRUE(set.IsAllSelected(77)); // unknown custom category: any all flag of the row
}

TEST_P(GroupHierarchy, GroupsCombineByFlagsAndByItems)
{
    const long t1 = AddTranscript("A"), t2 = AddTranscript("B"), t3 = AddTranscript("C");
    const long g3 = AddGroup("Three"), g7 = AddGroup("Seven", 0, true, "AllTx"), notes = AddGroup("N", 0, true, "AllNotes");
    AddMember(g3, "TranscriptId", t1);
    std::vector<int> left;
    CCombineAllFlagsForGroups flags(&m_db, {static_cast<unsigned long>(g3), static_cast<unsigned long>(g7)});
    auto combined = flags.GetCombinedGroup(left);
    ASSERT_TRUE(combined);
    EXPECT_TRUE(combined->GetSelectionSet(0, &m_db, false).IsEverything());
    // Category 0 is missing because the AllTx flag of one group settles it for both. The rest come
    // back in exactly this order, which the vector comparison holds fast.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 6, 5, 4}), left);
    EXPECT_FALSE(combined->GetAllAnnotationNotes(true));

    CCombineAllFlagsForGroups withNotes(&m_db, {static_cast<unsigned long>(notes)});
    left.clear();
    auto n = withNotes.GetCombinedGroup(left);
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->GetAllAnnotationNotes(true));
    // Without groups there is no combined group at all, and the failed open leaves one line in the
    // log.
    CCombineAllFlagsForGroups none(&m_db, {});
    EXPECT_FALSE(none.GetCombinedGroup(left));
    EXPECT_EQ(1, Lines("Failed to open CCombineAllFlagsForGroups"));

    // Group 7 selects all transcripts; group 3 holds t1.
    using P = std::pair<int, int>;
    EXPECT_EQ((std::set<P>{{0, int(t1)}, {0, int(t2)}, {0, int(t3)}}),
              Combined({0}, {static_cast<unsigned long>(g3), static_cast<unsigned long>(g7)}));
    EXPECT_EQ((std::set<P>{{0, int(t1)}}), Combined({0}, {static_cast<unsigned long>(g3)}));
    // Unlike the flag set above, this one still opens without groups and just has no rows.
    EXPECT_TRUE(Combined({0, 1}, {}).empty());
}

TEST_P(GroupHierarchy, UnassignedItemsPerBuiltInAndCustomCategory)
{
    const long t1 = AddTranscript("A"), t2 = AddTranscript("B");
    const long d1 = AddDocument("X"), d2 = AddDocument("Y"), c1 = AddDocument("Z");
    Exec("UPDATE Document SET NavCatID = 30 WHERE DocumentId = " + std::to_string(c1));
    const long g = AddGroup("G"), hidden = AddGroup("H", 0, false);
    AddMember(g, "TranscriptId", t1);
    // Membership in a hidden group does not count as assigned, so t2 is still expected below.
    AddMember(hidden, "TranscriptId", t2);
    AddMember(g, "DocumentId", d1);
    EXPECT_EQ((std::set<int>{int(t2)}), Unassigned(0));
    EXPECT_EQ((std::set<int>{int(d2)}), Unassigned(1));
    EXPECT_EQ((std::set<int>{int(c1)}), Unassigned(1, -30));
    // The flag alone covers c1, with no member row written for it.
    SetCategoryFlag(g, 30, true);
    EXPECT_TRUE(Unassigned(1, -30).empty());
    AddGroup("Everything", 0, true, "AllTx"); // holds no transcript, yet covers them all
    EXPECT_TRUE(Unassigned(0).empty());
    CUnassignedContentItemsQS bad(&m_db, 7);
    EXPECT_FALSE(bad.Open());
    EXPECT_EQ(1, Lines("CUnassignedContentItemsQS::GetSQLQuery"));
}

TAVREL_ENGINE_SUITE(GroupHierarchy);
