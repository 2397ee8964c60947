// The shape every table's record set shares, on every engine, over a test table with a child:
// ids from NextIds, inserting under a taken id, saving, deleting, placeholders, cascades, the
// dump, and the NextIds table itself.
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace KestrinConv;

namespace {
// The row of the parent table, with a number, a text, a byte and a double so that each kind of
// column is written and read back. A pair of small tables runs on these rows: each supplies its
// column map and its counter in NextIds, and CKestrinRowTable does the inserting, saving, loading,
// deleting and dumping. Children point at parents through a foreign key, which lets the tests tell
// what the table classes do from what the database does by itself.
struct CParentRow {
    uint32_t CaseItemID = 0;
    uint32_t ParentItemID = 0;
    std::string Name;
    uint8_t IsShown = 0;
    double Made = 0;
};
// Tests fill this row by position in braces, so the order of the fields must not change without
// them.
struct CChildRow {
    uint32_t CaseItemID = 0;
    uint32_t ChildItemID = 0;
    uint32_t ParentItemID = 0;
    std::string Text;
};

// Only the columns and the counter are given here; the ways to insert, save, delete and dump are
// those of the base class.
class CParentTable : public CKestrinRowTable<CParentRow> {
public:
    using CKestrinRowTable::CKestrinRowTable;
    const KestrinColumnMap<CParentRow>& Columns() const override
    {
        // Built at the first call and shared from then on, so the returned reference stays valid.
        // The order of the entries is also the order in which the dump writes them.
        static const KestrinColumnMap<CParentRow> columns = {{"CaseItemID", &CParentRow::CaseItemID},
                                                             {"ParentItemID", &CParentRow::ParentItemID},
                                                             {"Name", &CParentRow::Name, 8},
                                                             {"IsShown", &CParentRow::IsShown},
                                                             {"Made", &CParentRow::Made}};
        return columns;
    }
    // Puts the counter at 20, so the first id drawn afterwards is 21.
    bool CreateDefaults() override { return RaiseNextId(1, 20, false); }
    // The counter holds the last id given out: it is raised first and then returned, so 0 gives 1
    // and 20 gives 21.
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwFolder; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwFolder = value; }
};

// Has no defaults of its own and counts in dwEntry, apart from the parents' dwFolder, so drawing
// an id for one table leaves the other's counter alone.
class CChildTable : public CKestrinRowTable<CChildRow> {
public:
    using CKestrinRowTable::CKestrinRowTable;
    const KestrinColumnMap<CChildRow>& Columns() const override
    {
        static const KestrinColumnMap<CChildRow> columns = {{"CaseItemID", &CChildRow::CaseItemID},
                                                            {"ChildItemID", &CChildRow::ChildItemID},
                                                            {"ParentItemID", &CChildRow::ParentItemID},
                                                            {"Text", &CChildRow::Text, 255}};
        return columns;
    }
    std::vector<SKestrinForeignKey> ForeignKeys() const override
    {
        // The name of the key, the column here, and the table and column it leads to. ParentCX is
        // the name the fixture gives the parent table.
        return {{"fk_ChildParent", "ParentItemID", "ParentCX", "ParentItemID"}};
    }
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwEntry; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwEntry = value; }
};

class KestrinTable : public kestrinconvtest::KestrinEngineTest {
protected:
    void SetUp() override
    {
        KestrinEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // NextIds comes first because ids are drawn from it, and the parents come before the key
        // that refers to them.
        ASSERT_TRUE(nextIds.CreateTable());
        ASSERT_TRUE(parents.CreateTable());
        ASSERT_TRUE(children.CreateTable());
        ASSERT_TRUE(children.AddForeignKeys());
        // Row 0 lets a child without a parent satisfy the foreign key.
        ASSERT_TRUE(parents.InsertPlaceholder(1));
    }
    CParentRow Parent(uint32_t id, const std::string& name)
    {
        CParentRow row;
        row.CaseItemID = 1;
        row.ParentItemID = id;
        row.Name = name;
        row.IsShown = 1;
        // The fraction .25 is exact in binary, so the value can be compared after a round trip
        // through the database.
        row.Made = 45000.25;
        return row;
    }
    // Hands the result back instead of asserting it, since some tests expect the insert to be
    // refused.
    bool AddChild(uint32_t id, uint32_t parent)
    {
        CChildRow row{1, id, parent, "child " + std::to_string(id)};
        return children.InsertRow(row);
    }
    uint32_t Counter(const char* column)
    {
        return static_cast<uint32_t>(Count(std::string("SELECT ") + column + " FROM NextIds WHERE dwProjID = 1"));
    }

    CNextIdsTable nextIds{m_connection};
    CParentTable parents{m_connection, "ParentCX"};
    CChildTable children{m_connection, "ChildCX"};
};

TEST_P(KestrinTable, IdsComeFromTheCasesNextIdsRow)
{
    // Starts at a value that no call should return, so an id left unwritten would be noticed.
    uint32_t id = 99;
    ASSERT_TRUE(parents.AllocateId(7, id));
    EXPECT_EQ(1u, id) << "no row for case 7 yet";
    EXPECT_EQ(1, Count("SELECT count(*) FROM NextIds WHERE dwProjID = 7 AND dwFolder = 1 AND dwEntry = 0"));
    // The row of case 7 exists by now; only its dwEntry goes from 0 to 1.
    ASSERT_TRUE(children.AllocateId(7, id));
    EXPECT_EQ(1u, id) << "each table its own counter";

    ASSERT_TRUE(parents.CreateDefaults());
    ASSERT_TRUE(parents.AllocateId(1, id));
    EXPECT_EQ(21u, id);
    // The counter stood at 21 after the draw and the call itself moves it to 22. That is above 10,
    // so it is not set back.
    EXPECT_TRUE(parents.RaiseNextId(1, 10, true)) << "at 22 already: nothing more";
    EXPECT_EQ(22u, Counter("dwFolder"));
    EXPECT_TRUE(parents.RaiseNextId(1, 40, true));
    EXPECT_EQ(40u, Counter("dwFolder"));
    // With false the value is set as it is, even when that lowers the counter from 40 to 5.
    EXPECT_TRUE(parents.RaiseNextId(1, 5, false));
    EXPECT_EQ(5u, Counter("dwFolder"));

    // NextIds has no counter of its own: its row stays as it is.
    ASSERT_TRUE(nextIds.AllocateId(1, id));
    EXPECT_EQ(0u, id);
    EXPECT_EQ(5u, Counter("dwFolder"));
    CKestrinCursor<CNextIdsRow> cursor(NextIdsColumns());
    ASSERT_TRUE(nextIds.OpenByProject(7, cursor));
    ASSERT_TRUE(cursor.MoveNext());
    EXPECT_EQ(7u, cursor.GetRow().dwProjID);
    // The 1 was left by the child table's draw for case 7.
    EXPECT_EQ(1u, cursor.GetRow().dwEntry);
    EXPECT_FALSE(cursor.MoveNext());
}

TEST_P(KestrinTable, InsertingUnderATakenIdWritesTheNewIdBack)
{
    CParentRow first = Parent(5, "first");
    ASSERT_TRUE(parents.InsertRow(first));
    EXPECT_EQ(5u, first.ParentItemID) << "a free id is kept";
    CParentRow second = Parent(5, "second");
    ASSERT_TRUE(parents.InsertRow(second));
    // CreateDefaults has not run in this test, so the counter starts at 0 and the first id drawn
    // is 1.
    EXPECT_EQ(1u, second.ParentItemID) << "taken: the next id of the case";
    CParentRow third = Parent(5, "third");
    ASSERT_TRUE(parents.InsertRow(third));
    EXPECT_EQ(2u, third.ParentItemID);
    CParentRow read;
    // Read back by the new id: the row was really stored under 1, and the object was not merely
    // changed.
    ASSERT_TRUE(parents.LoadRow(1, 1, read));
    EXPECT_EQ("second", read.Name);
    EXPECT_EQ(1u, read.IsShown);
    EXPECT_DOUBLE_EQ(45000.25, read.Made);

    // Always new: a new id whatever the row says.
    CParentRow fourth = Parent(5, "fourth");
    ASSERT_TRUE(parents.InsertNewRow(fourth));
    // Id 5 is ignored; the two replaced rows have used 1 and 2, so 3 is next.
    EXPECT_EQ(3u, fourth.ParentItemID);
}

TEST_P(KestrinTable, SavingWithIdZeroAllocatesAndSavingAgainUpdates)
{
    ASSERT_TRUE(parents.CreateDefaults());
    CParentRow row = Parent(0, "made");
    row.CaseItemID = 0; // Save sets the case
    ASSERT_TRUE(parents.SaveRow(1, row));
    // Save writes the id and the case back into the row, and that is what makes the next save of
    // the same row an update.
    EXPECT_EQ(21u, row.ParentItemID);
    EXPECT_EQ(1u, row.CaseItemID);
    // A text longer than its column is cut at a character boundary.
    row.Name = "\xC3\xA9t\xC3\xA9 longer than eight";
    row.IsShown = 0;
    ASSERT_TRUE(parents.SaveRow(1, row));
    EXPECT_EQ(21u, row.ParentItemID);
    EXPECT_EQ(2, Count("SELECT count(*) FROM ParentCX WHERE CaseItemID = 1")) << "the placeholder and the row";
    CParentRow read;
    ASSERT_TRUE(parents.LoadRow(1, 21, read));
    // The width of 8 counts characters and not bytes: two accented letters of two bytes each and
    // six plain ones make 10 bytes.
    EXPECT_EQ("\xC3\xA9t\xC3\xA9 long", read.Name);
    EXPECT_EQ(0u, read.IsShown);
    EXPECT_FALSE(parents.LoadRow(1, 22, read));
}

TEST_P(KestrinTable, PlaceholdersHoldIdZeroAndEmptyValues)
{
    // Filled with other values first, so that each check below shows a value the load has written.
    CParentRow read = Parent(9, "x");
    ASSERT_TRUE(parents.LoadRow(1, 0, read));
    EXPECT_EQ(0u, read.ParentItemID);
    EXPECT_EQ("", read.Name);
    EXPECT_EQ(0u, read.IsShown);
    EXPECT_FALSE(parents.InsertPlaceholder(1)) << "one per case";
    EXPECT_TRUE(parents.InsertPlaceholder(2));
    EXPECT_TRUE(AddChild(1, 0)) << "none points at the placeholder";
    // The foreign key refuses it, so only the child of the placeholder is counted afterwards.
    EXPECT_FALSE(AddChild(2, 77)) << "a parent that is not there";
    EXPECT_EQ(1, Count("SELECT count(*) FROM ChildCX"));
}

TEST_P(KestrinTable, DeletingOrReKeyingAParentReachesItsChildren)
{
    CParentRow parent = Parent(30, "parent");
    ASSERT_TRUE(parents.InsertRow(parent));
    CParentRow other = Parent(31, "other");
    ASSERT_TRUE(parents.InsertRow(other));
    ASSERT_TRUE(AddChild(1, 30));
    ASSERT_TRUE(AddChild(2, 30));
    ASSERT_TRUE(AddChild(3, 31));

    // Re-keyed through the rowset: the children follow.
    CKestrinCursor<CParentRow> cursor(parents.Columns());
    ASSERT_TRUE(parents.OpenById(1, 31, cursor));
    ASSERT_TRUE(cursor.MoveNext());
    // Changes the key column in the cursor's row; the table keeps 31 until SetData writes it.
    cursor.GetRow().ParentItemID = 41;
    ASSERT_TRUE(cursor.SetData());
    cursor.Close();
    // Child 3 followed from 31 to 41 without a call on the child table, so the key passes updates
    // on as well.
    EXPECT_EQ(1, Count("SELECT count(*) FROM ChildCX WHERE ParentItemID = 41"));

    EXPECT_TRUE(parents.DeleteById(1, 30));
    EXPECT_EQ(0, Count("SELECT count(*) FROM ChildCX WHERE ParentItemID = 30")) << "the database deletes them";
    // Children 1 and 2 went with parent 30; child 3 belongs to the other parent.
    EXPECT_EQ(1, Count("SELECT count(*) FROM ChildCX"));
    EXPECT_FALSE(parents.DeleteById(1, 30)) << "nothing went";
    EXPECT_TRUE(children.DeleteById(1, 3));
    EXPECT_EQ(0, Count("SELECT count(*) FROM ChildCX"));
}

TEST_P(KestrinTable, RowsAreOpenedByIdListsAndByColumns)
{
    for (uint32_t id : {3u, 4u, 5u}) {
        CParentRow row = Parent(id, "p" + std::to_string(id));
        ASSERT_TRUE(parents.InsertRow(row));
    }
    ASSERT_TRUE(AddChild(1, 3));
    ASSERT_TRUE(AddChild(2, 3));
    ASSERT_TRUE(AddChild(3, 5));
    // Reads the cursor to its end and sorts, since the order of the rows is not part of the test.
    auto ids = [&](CKestrinCursor<CParentRow>& cursor) {
        std::vector<uint32_t> found;
        while (cursor.MoveNext())
            found.push_back(cursor.GetRow().ParentItemID);
        std::sort(found.begin(), found.end());
        return found;
    };
    CKestrinCursor<CParentRow> cursor(parents.Columns());
    // 99 has no row and is simply not found: the call succeeds with the other two.
    ASSERT_TRUE(parents.OpenByIdList(1, {5, 3, 99}, cursor, false));
    EXPECT_EQ((std::vector<uint32_t>{3, 5}), ids(cursor));
    // An empty list is no error. The cursor opens and has no rows, and it does not keep those of
    // the call before.
    ASSERT_TRUE(parents.OpenByIdList(1, {}, cursor, false));
    EXPECT_TRUE(ids(cursor).empty());

    // Columns are numbered from 0 in the order of the map, so 2 is ParentItemID. Like DeleteById,
    // the call answers false when no row goes.
    EXPECT_FALSE(children.DeleteByColumn(1, 2, 4)) << "no child of parent 4";
    EXPECT_TRUE(children.DeleteByColumn(1, 2, 3));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ChildCX"));
    CKestrinCursor<CChildRow> text(children.Columns());
    // The value to look for is a number, so column 3, Text, cannot be used. Column 9 lies past the
    // four there are.
    EXPECT_FALSE(children.OpenByColumn(1, 3, 1, text)) << "a text column";
    EXPECT_FALSE(children.OpenByColumn(1, 9, 1, text)) << "no such column";
}

TEST_P(KestrinTable, AForeignKeyThatRowsBreakIsRefusedAndTheTableStays)
{
    // Uses the same class under another table name, so its foreign key would also lead to
    // ParentCX.
    CChildTable orphans(m_connection, "OrphanCX");
    ASSERT_TRUE(orphans.CreateTable());
    CChildRow row{1, 1, 99, "orphan"};
    // Parent 99 does not exist, but the insert succeeds because this table has no key yet. The key
    // is then refused on account of this row.
    ASSERT_TRUE(orphans.InsertRow(row));
    EXPECT_FALSE(orphans.AddForeignKeys());
    EXPECT_EQ(1, Count("SELECT count(*) FROM OrphanCX WHERE ParentItemID = 99"));
    EXPECT_TRUE(children.AddForeignKeys()) << "a key there already";
}

TEST_P(KestrinTable, ARowThatCannotBeDeletedIsNotTriedAgain)
{
    if (IsPg())
        return; // the refusing trigger below is written for SQLite
    CParentRow parent = Parent(30, "kept");
    ASSERT_TRUE(parents.InsertRow(parent));
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "CREATE TRIGGER keep BEFORE DELETE ON ParentCX BEGIN SELECT RAISE(ABORT, 'kept'); END", nullptr));
    EXPECT_FALSE(parents.DeleteById(1, 30));
    // The failure has to stay readable after the call, as a negative result.
    EXPECT_LT(parents.GetLastResult(), 0);
    EXPECT_EQ(1, Count("SELECT count(*) FROM ParentCX WHERE ParentItemID = 30"));
}

TEST_P(KestrinTable, TheDumpWritesEachRowOfTheCase)
{
    CParentRow parent = Parent(30, "parent");
    ASSERT_TRUE(parents.InsertRow(parent));
    CParentRow elsewhere = Parent(31, "other case");
    // A row of case 2 that must not turn up in a dump of case 1.
    elsewhere.CaseItemID = 2;
    ASSERT_TRUE(parents.InsertPlaceholder(2));
    ASSERT_TRUE(parents.InsertRow(elsewhere));
    const std::string path = Temp() + "/dump.txt";
    // The temporary stream is closed at the end of the statement, so the line is on disk before
    // the dump adds its text after it.
    std::ofstream(path) << "before\n";
    parents.Dump(path, 1);
    uint32_t id = 0;
    // Gives case 1 its NextIds row with dwEntry at 1. Parent 30 kept its own id, so dwFolder is
    // still 0 in the dump.
    ASSERT_TRUE(children.AllocateId(1, id));
    nextIds.Dump(path, 1);
    parents.Dump(Temp() + "/missing/dump.txt", 1); // no file: nothing
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string expected = "before\nDump of Table ParentCX\n"
                           "CaseItemID: 1\nParentItemID: 0\nName: \nIsShown: 0\nMade: 0.000000\n\n"
                           "CaseItemID: 1\nParentItemID: 30\nName: parent\nIsShown: 1\nMade: 45000.250000\n\n"
                           "Dump of Table NextIds\n";
    const char* order[] = {"dwProjID", "dwProject", "dwIssue", "dwAnnot", "dwUser", "dwFolder", "dwTranscript",
                           "dwEntry", "dwIssueListID", "dwExhibit", "dwExhibitList", "dwGroup", "dwDocRef",
                           "dwReport", "dwGroupSettings", "dwIssueSettings", "dwOfflineDocRef"};
    // The names are compared as pointers, which works because name is taken from the same array.
    // The entries 0 and 7 are dwProjID and dwEntry, the two fields that hold 1.
    for (const char* name : order)
        expected += std::string(name) + ": " + (name == order[0] || name == order[7] ? "1" : "0") + "\n";
    // These counters are each followed by an empty line in the dump, unlike those above.
    for (const char* name : {"dwResult", "dwPubExhibit", "dwPubExhibitFile", "dwBundle", "dwOfflinePubExhibit",
                             "dwUserList", "dwProperIssueList", "dwExhibitAnnotation"})
        expected += std::string(name) + ": 0\n\n";
    // The parent's rows in key order on both engines.
    EXPECT_EQ(expected, text.str());
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinTable);
