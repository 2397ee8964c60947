// The issue query sets on every engine: the item's issues and its type check, names that hold
// LIKE wildcards, custom colours, the issue marks of an annotation, the tree read with an
// orphan, ancestors, the name look-ups and the rows' text form.
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

namespace {
namespace KS = KestrinSchema;

// Fixture for the query set tests. Rows are written with plain SQL and not through the sets under
// test, so a fault in a set cannot hide in its own test data.
class Issues : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::ISSUEANNOTATION, KS::TVRITEMISSUE}; }
    // An issue with its relationship row (none for parent -1).
    uint32_t AddIssue(const std::string& name, int color, const std::string& sortOrder, long parent = 0, int rank = 1)
    {
        // Numbering is '1.0' for every issue added here, so a text such as "1.1.1" read later
        // cannot have come from this column.
        Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (" + std::to_string(color) + ", " +
             Quoted(name) + ", '1.0', " + Quoted(sortOrder) + ")");
        const long id = Scalar("SELECT MAX(IssueId) FROM Issue");
        // Parent -1 skips the row, 0 writes a NULL parent and thus a root, and other values go in
        // unchecked. That last case lets a test name parent 999, which does not exist.
        if (parent >= 0)
            Exec("INSERT INTO IssueRelationship (IssueId, ParentIssueId, Rank) VALUES (" + std::to_string(id) + ", " +
                 (parent ? std::to_string(parent) : std::string("NULL")) + ", " + std::to_string(rank) + ")");
        return static_cast<uint32_t>(id);
    }
    template <class Set>
    std::vector<std::string> Names(Set& set)
    {
        // Names opens the set itself, so it takes one that is not open yet. The names keep the
        // set's own row order, and a set without rows gives an empty list, since MoveFirst then
        // returns false.
        std::vector<std::string> names;
        EXPECT_TRUE(set.Open(false));
        if (set.MoveFirst())
            do
                names.push_back(set.m_strName.str());
            while (set.MoveNext());
        return names;
    }
};

} // namespace

TEST_P(Issues, LookUpsByItemNameColourAndAnnotation)
{
    // The names come in pairs: as LIKE patterns "50% share" would also match "50x share", and
    // "a_b" would also match "aXb". The sort keys differ from the order of insertion, so the two
    // orders cannot be confused.
    const uint32_t percent = AddIssue("50% share", 3, "003000000");
    AddIssue("50x share", 4, "004000000");
    const uint32_t underscore = AddIssue("a_b", 0x1000000 + 0x123456, "001000000");
    AddIssue("aXb", 23, "002000000");
    AddIssue("Fraud", 1, "005000000");
    Exec("INSERT INTO TVRItemIssue (ItemId, IssueId) VALUES (9, " + std::to_string(percent) + ")");
    Exec("INSERT INTO TVRItemIssue (ItemId, IssueId) VALUES (9, " + std::to_string(underscore) + ")");
    Exec("INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (" + std::to_string(percent) + ", 4)");

    CBasicIssueQuerySet all(&m_db);
    EXPECT_EQ((std::vector<std::string>{"a_b", "aXb", "50% share", "50x share", "Fraud"}), Names(all));
    CBasicIssueQuerySet ofItem(&m_db, 9ul, 35);
    EXPECT_EQ((std::vector<std::string>{"a_b", "50% share"}), Names(ofItem));
    // The type is checked in the constructor, before any Open. Type 35 passed above, while 12 must
    // throw, and ADD_FAILURE is reached if it does not.
    try {
        CBasicIssueQuerySet wrong(&m_db, 9ul, 12);
        ADD_FAILURE() << "type 12 accepted";
    } catch (const CCXException& e) {
        EXPECT_EQ("Invalid TVR Type at ctor time", e.Text());
    }

    // A name matches only itself, without regard to case, whatever LIKE would make of it.
    const std::tuple<const char*, std::vector<std::string>> byName[] = {
        {"50% share", {"50% share"}}, {"a_b", {"a_b"}}, {"FRAUD", {"Fraud"}}, {"50%", {}}, {"it's", {}}};
    // "50%" as a pattern would find two rows but must find none. "it's" holds a quote that would
    // end a SQL literal early; the set must still open and be empty.
    for (const auto& [name, expected] : byName) {
        CBasicIssueByNameQuerySet set(&m_db, name);
        EXPECT_EQ(expected, Names(set)) << name;
    }
    // Of the colours 3, 0x1123456, 4, 23 and 1, those of "a_b" and "aXb" come back, so 1, 3 and 4
    // do not count as custom.
    CCustomIssueColorQuerySet custom(&m_db);
    EXPECT_EQ((std::vector<std::string>{"a_b", "aXb"}), Names(custom));
    CBasicIssueAnnotationQuerySet marks(&m_db, 4);
    EXPECT_EQ(std::vector<std::string>{"50% share"}, Names(marks));

    CBasicIssueByIdQuerySet one(&m_db, underscore);
    ASSERT_TRUE(one.Open(false));
    // The text is the name, "!#!", the colour in decimal and "!$!", here a_b!#!17970262!$!. It is
    // asked for straight after Open, with no MoveFirst.
    EXPECT_EQ("a_b!#!" + std::to_string(0x1000000 + 0x123456) + "!$!", one.FormatIssueRows());
    EXPECT_EQ("a_b", GetIssueName(&m_db, underscore).str());
    EXPECT_TRUE(GetIssueName(&m_db, 999).IsEmpty());
    CIssueIDList ids;
    ids.Add(percent);
    ids.Add(underscore);
    std::vector<CString> names;
    EXPECT_TRUE(GetIssueNames(&m_db, ids, names));
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("a_b", names[0].str()); // sort order, not list order
    // One id without a row is enough to make the whole call return false, although the other two
    // are found.
    ids.Add(999);
    names.clear();
    EXPECT_FALSE(GetIssueNames(&m_db, ids, names));

    // Saving writes colour, name and numbering.
    CBasicIssueByIdQuerySet edit(&m_db, percent);
    // The set must stand on a row before its fields are changed and Update is called. The colour
    // as read is kept in m_nLoadedColor, apart from m_nColor, which carries the new value.
    ASSERT_TRUE(edit.Open(false) && edit.MoveFirst());
    EXPECT_EQ(3, edit.m_nLoadedColor);
    edit.m_strName = "Half";
    edit.m_nColor = 7;
    ASSERT_TRUE(edit.Update());
    EXPECT_EQ("Half|7", Text("SELECT Name FROM Issue WHERE IssueId = " + std::to_string(percent)) + "|" +
                            Text("SELECT Color FROM Issue WHERE IssueId = " + std::to_string(percent)));
}

TEST_P(Issues, TheTreeWithAnOrphanAndAncestors)
{
    const uint32_t root = AddIssue("Root", 0, "001000000", 0, 1);
    const uint32_t child = AddIssue("Child", 0, "001001000", root, 1);
    const uint32_t grandchild = AddIssue("Grandchild", 0, "001001001", child, 1);
    const uint32_t orphan = AddIssue("Orphan", 0, "002001000", 999, 1);
    AddIssue("Loose", 0, "000000000", -1); // no relationship row: not in the tree

    CCIssueDataVector issues;
    CHierarchicalIssueQuerySet tree(&m_db);
    ASSERT_TRUE(tree.GetIssues(issues, true));
    ASSERT_EQ(4u, issues.size());
    // "Loose" has the lowest sort key of all, so it would come first here if issues without a
    // relationship row were read.
    EXPECT_EQ(root, issues[0]->m_nId);
    EXPECT_EQ("1.1.1", issues.FindById(grandchild)->GetNumberingText());
    EXPECT_EQ(child, issues.FindById(grandchild)->GetParentId());
    // The orphan's row still names parent 999, but the issue in memory has no parent and counts as
    // a root.
    EXPECT_FALSE(issues.FindById(orphan)->m_pParent);
    EXPECT_EQ(1, Lines("Issue " + std::to_string(orphan) + " (Orphan) has become orphaned and will become root issue.",
                       CXLOG_INFO));

    CCIssueDataVector unlinked;
    CHierarchicalIssueQuerySet flat(&m_db);
    // With false the same rows are read but the parent pointers stay null, even where the parent
    // is in the list.
    ASSERT_TRUE(flat.GetIssues(unlinked, false));
    EXPECT_FALSE(unlinked.FindById(grandchild)->m_pParent);

    CHierarchicalIssueQuerySet walk(&m_db);
    ASSERT_TRUE(walk.Open(false));
    CIssueIDList ancestors;
    ancestors.Add(root); // held already: not added twice
    // The climb goes from the grandchild to the child and then the root. The starting issue itself
    // is not put in the list.
    EXPECT_TRUE(walk.CollectAncestorIds(grandchild, ancestors));
    EXPECT_EQ((std::vector<uint32_t>{root, child}), ancestors.GetIds());
    CIssueIDList none;
    EXPECT_FALSE(walk.CollectAncestorIds(orphan, none)); // its parent's row is not found
    // The missing parent's id stays in the list although the call returned false, so a caller must
    // look at the result before using the ids.
    EXPECT_EQ(std::vector<uint32_t>{999}, none.GetIds());

    CHierarchicalIssueByIdQuerySet byId(&m_db, child);
    ASSERT_TRUE(byId.Open(false) && byId.MoveFirst());
    EXPECT_EQ(root, byId.m_nParentId);
    EXPECT_EQ(1, byId.m_nRank);

    // Closing comes last because everything above needs the open case.
    m_db.Close();
    CCIssueDataVector closed;
    CHierarchicalIssueQuerySet refused(&m_db);
    EXPECT_FALSE(refused.GetIssues(closed, true));
    EXPECT_EQ(1, Lines("Failed to open queryset.", CXLOG_ERROR));
    CIssueIDList ids;
    std::vector<CString> names;
    // Even an empty id list is refused once the case is closed; it is no shortcut to success.
    EXPECT_FALSE(GetIssueNames(&m_db, ids, names));
}

TAVREL_ENGINE_SUITE(Issues);
