// The shape of the 7.0 record sets on every engine, as the user-side tables rely on it:
// definitions created as given, counters, cursors, foreign keys, and the case table.
#include "kestrinconverter/tables/CCaseTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

#include <set>
#include <thread>

using namespace KestrinConv;

namespace {

// Checks table definitions, id counters, cursors, foreign keys and the case table against a real
// connection. Tests act through the table classes, then often read the stored rows back with plain
// SQL, so that a table class is not its own only witness. The counters are shared state: an
// expected id depends on the draws made before it in the same test.
class KestrinFamily : public kestrinconvtest::KestrinUserSideTest {
protected:
    // Bound to the base fixture's connection, which is constructed before this member.
    // Constructing it makes no table; TheCaseTable calls CreateTable itself, and the older-table
    // test uses an object of its own.
    CCaseTable cases{m_connection};
};

TEST_P(KestrinFamily, DefinitionsAreCreatedAsTheyHoldThem)
{
    // The first argument is the number of columns the definition has room for, and it is fixed:
    // four adds fit and the fifth is refused.
    CKestrinTableDef four(4, "FourCX", m_connection.GetProvider());
    four.AddLongColumn("CaseItemID", true, false, false);
    four.AddTextColumn("Short", 255, false);
    four.AddTextColumn("Long", 256, false);
    four.AddDateTimeColumn("Made", false);
    // A refused add answers 0 and leaves the definition usable: the table is still created, and
    // selecting Fifth below fails because the column never reached it.
    EXPECT_EQ(0, four.AddLongColumn("Fifth", false, false, false));
    ASSERT_TRUE(m_connection.CreateTable(four));
    std::string error;
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "INSERT INTO FourCX (CaseItemID, Short, Long, Made) VALUES (1, 'a', ?, ?)",
        {_variant_t(std::string(256, 'b')), ado::Variant::Date(45000.5)}, &error))
        << error;
    // Reading the length back proves that the 256 characters were neither refused nor cut.
    EXPECT_EQ(256, Count("SELECT length(Long) FROM FourCX"));
    // Only Short is at fault here: the id is new and the other values are valid, so the refusal
    // must come from its 256th character.
    EXPECT_FALSE(m_connection.Database().ExecuteNoRecords(
        "INSERT INTO FourCX (CaseItemID, Short, Long, Made) VALUES (2, ?, 'c', ?)",
        {_variant_t(std::string(256, 'a')), ado::Variant::Date(45000.5)}, &error))
        << "255 characters at most";
    EXPECT_FALSE(m_connection.Database().ExecuteNoRecords("SELECT Fifth FROM FourCX", nullptr));

    // Without key columns: a table without an index, and the same row twice.
    CKestrinTableDef loose(1, "LooseCX", m_connection.GetProvider());
    loose.AddLongColumn("Value", false, false, false);
    ASSERT_TRUE(m_connection.CreateTable(loose));
    EXPECT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO LooseCX (Value) VALUES (1)", nullptr));
    // This succeeds only while no unique key covers Value, so it would fail if a definition
    // without key columns were given one by default.
    EXPECT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO LooseCX (Value) VALUES (1)", nullptr));
    // Room for three columns but none added: creation has to answer false.
    CKestrinTableDef empty(3, "EmptyCX", m_connection.GetProvider());
    EXPECT_FALSE(m_connection.CreateTable(empty));
}

TEST_P(KestrinFamily, CountersAndTheirChecks)
{
    uint32_t id = 0;
    // Case 3 has no counter row yet. Raising to 14 makes one that holds the last id used, so the
    // next draw is 15.
    ASSERT_TRUE(owner.users.RaiseNextId(3, 14, false));
    ASSERT_TRUE(owner.users.AllocateId(3, id));
    EXPECT_EQ(15u, id);
    // The counter stands at 15, already past 10, so it is not lowered. With true as the last
    // argument the call draws one value instead, which leaves 16.
    EXPECT_TRUE(owner.users.RaiseNextId(3, 10, true));
    EXPECT_EQ(16u, Counter("dwUser", 3)) << "the check handed out one id";
    EXPECT_EQ(0u, Counter("dwIssueListID", 3)) << "the other counters of the new row are 0";

    // Seeding leaves case 1 at 20, hence 21 as its first drawn id, while case 2 starts from
    // nothing and draws 1, then 2.
    ASSERT_TRUE(owner.issuesList.SeedNextId());
    ASSERT_TRUE(owner.issuesList.AllocateId(1, id));
    EXPECT_EQ(21u, id);
    ASSERT_TRUE(owner.issuesList.AllocateId(2, id));
    EXPECT_EQ(1u, id) << "seeding is for case 1 alone";
    ASSERT_TRUE(owner.issuesList.AllocateId(2, id));
    EXPECT_EQ(2u, id);
}

TEST_P(KestrinFamily, TwoWritersNeverDrawOneId)
{
    constexpr int kEach = 40;
    std::vector<uint32_t> drawn[2];
    // Each thread writes only to the slot of its own number, here and in drawn, so the test needs
    // no lock of its own.
    int failures[2] = {0, 0};
    std::vector<std::thread> writers;
    // The number w is copied into the lambda because the loop goes on changing it while the
    // threads run; the rest is taken by reference and outlives them, as they are joined below.
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            // Each writer opens its own connection, so the two meet in the database and not in a
            // shared object.
            CKestrinConnection connection;
            if (!Connect(connection)) {
                // A writer that cannot connect counts all its draws as failed; otherwise a missing
                // writer would look like a clean run.
                failures[w] = kEach;
                return;
            }
            CUserTable users(connection, nullptr);
            for (int i = 0; i < kEach; ++i) {
                uint32_t id = 0;
                if (users.AllocateId(1, id))
                    drawn[w].push_back(id);
                else
                    ++failures[w];
            }
        });
    // The results may be read only after both joins.
    for (std::thread& t : writers)
        t.join();
    // A set keeps one copy of each id, so its size falls below the number of draws as soon as one
    // id was given twice.
    std::set<uint32_t> all(drawn[0].begin(), drawn[0].end());
    all.insert(drawn[1].begin(), drawn[1].end());
    EXPECT_EQ(drawn[0].size() + drawn[1].size(), all.size()) << "an id was drawn twice";
    // With all 80 draws done the ids are 2 to 81 and the counter is 81, so 81 - 1 = 80. A failed
    // draw must not move the counter either, or the two sides would differ.
    EXPECT_EQ(static_cast<uint32_t>(all.size()), Counter("dwUser") - 1) << "the placeholder drew 1";
    if (IsPg()) {
        EXPECT_EQ(0, failures[0] + failures[1]) << "the lock makes them wait, not fail";
    }
}

TEST_P(KestrinFamily, CursorsBindInOrderAndReadOnlyOnesCannotWrite)
{
    CKestrinCursor<CUserRow> readOnly(owner.users.Columns());
    // ColumnList names the columns in the order of Columns(), which is the order in which the
    // cursor fills the row's members. The last argument, false, opens it without the right to
    // write.
    ASSERT_TRUE(readOnly.Open(m_connection, "SELECT " + ColumnList(owner.users.Columns()) + " FROM UserCX", false));
    ASSERT_TRUE(readOnly.MoveNext());
    EXPECT_EQ(1u, readOnly.GetRow().CaseItemID);
    EXPECT_EQ(1u, readOnly.GetRow().UserID);
    EXPECT_EQ("UserTblDefault", readOnly.GetRow().UserNameShort) << "member 4 is column 4";
    EXPECT_FALSE(readOnly.SetData());
    EXPECT_FALSE(readOnly.Delete());
    EXPECT_FALSE(readOnly.Insert());
    // A refused write leaves a negative result code behind; the count after Close shows that the
    // table was not touched.
    EXPECT_LT(readOnly.GetLastResult(), 0);
    readOnly.Close();
    EXPECT_EQ(1, Count("SELECT count(*) FROM UserCX"));
    // The columns are created in definition order, so every column binds in place.
    CKestrinCursor<CUserRow> all(owner.users.Columns());
    ASSERT_TRUE(all.Open(m_connection, "SELECT * FROM UserCX", false));
    ASSERT_TRUE(all.MoveNext());
    EXPECT_EQ(0x103u, all.GetRow().Flags);
    EXPECT_EQ("UserTblDefault", all.GetRow().UserNameShort);
    all.Close();

    AddUser("x1");
    AddUser("x2");
    CKestrinCursor<CUserRow> cursor(owner.users.Columns());
    ASSERT_TRUE(owner.users.OpenByCase(1, cursor));
    ASSERT_TRUE(cursor.MoveFirst());
    // The id is kept before the delete, because moving the cursor replaces the row it holds.
    const uint32_t first = cursor.GetRow().UserID;
    ASSERT_TRUE(cursor.Delete());
    ASSERT_TRUE(cursor.MoveFirst());
    EXPECT_NE(first, cursor.GetRow().UserID) << "the deleted row is skipped";
    // Starts at 1 for the row MoveFirst already stands on. Two users were added and one is
    // deleted, so one remains; the UserTblDefault row is not among the rows OpenByCase gives.
    int left = 1;
    while (cursor.MoveNext())
        ++left;
    EXPECT_EQ(1, left);
}

TEST_P(KestrinFamily, ForeignKeysStopAtTheFirstThatFails)
{
    // The group key can be made; a row of a user that does not exist breaks the user key.
    CKestrinTableDef groups(2, "SearchGroupCX", m_connection.GetProvider());
    groups.AddLongColumn("CaseItemID", true, false, false);
    groups.AddLongColumn("SearchGroupItemID", true, false, false);
    ASSERT_TRUE(m_connection.CreateTable(groups));
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "INSERT INTO SearchGroupCX (CaseItemID, SearchGroupItemID) VALUES (1, 3)", nullptr));
    // User 77 does not exist but group 3 does. The row goes in only because no foreign key is
    // there yet; it then makes the second key impossible to add.
    CSearchGroupSettingsRow broken{1, 5, 77, 3, 1, 0};
    ASSERT_TRUE(owner.groupSettings.InsertRow(broken));
    EXPECT_FALSE(owner.groupSettings.AddForeignKeys());
    // Each of the next two rows breaks one key alone: this one has an existing user and no group
    // 99, the other has group 3 and no user 78.
    CSearchGroupSettingsRow missingGroup{1, 6, 1, 99, 1, 0};
    EXPECT_FALSE(owner.groupSettings.InsertRow(missingGroup)) << "the first key stays";
    CSearchGroupSettingsRow missingUser{1, 7, 78, 3, 1, 0};
    EXPECT_TRUE(owner.groupSettings.InsertRow(missingUser)) << "the second was not made";
    EXPECT_TRUE(CUserListTable(m_connection, nullptr).AddForeignKeys()) << "none of its own";
}

TEST_P(KestrinFamily, TheCaseTable)
{
    ASSERT_TRUE(cases.CreateTable());
    // Id 0 asks Save to draw an id and write it back into the row. With that id set, the second
    // Save updates the same row, so the count stays 1.
    CCaseRow row{0, 0x100000, 0, std::string(40, 'G')};
    ASSERT_TRUE(cases.Save(&row));
    EXPECT_EQ(1u, row.dwID);
    EXPECT_EQ(1u, Counter("dwProject", 0)) << "case ids come from the row of case 0";
    row.dwFlags = 4;
    ASSERT_TRUE(cases.Save(&row));
    EXPECT_EQ(1, Count("SELECT count(*) FROM CaseCX"));
    CCaseRow read;
    ASSERT_TRUE(cases.Load(1, &read));
    EXPECT_EQ(4u, read.dwFlags);
    EXPECT_EQ(0x100000u, read.dwVersion);
    EXPECT_EQ(std::string(40, 'G'), read.szGUID);
    // A load that finds nothing must leave the caller's row as it was, not emptied.
    CCaseRow untouched{9, 9, 9, "keep"};
    EXPECT_FALSE(cases.Load(5, &untouched));
    EXPECT_EQ("keep", untouched.szGUID);
    EXPECT_FALSE(cases.Load(1, nullptr));
    EXPECT_FALSE(cases.Save(nullptr));
    // The GUID is cut to 40 characters and the save still succeeds; this row draws id 2.
    CCaseRow longer{0, 1, 0, std::string(41, 'H')};
    ASSERT_TRUE(cases.Save(&longer));
    EXPECT_EQ(40, Count("SELECT length(GUID) FROM CaseCX WHERE CaseItemID = 2"));

    const std::string path = Temp() + "/dump.txt";
    cases.Dump(path, 1);
    // The numbers are written in decimal: version 0x100000 appears as 1048576.
    EXPECT_EQ("Dump of Table CaseCX\ndwID: 1\ndwVersion: 1048576\ndwFlags: 4\nszGUID: " + std::string(40, 'G') +
                  "\n\n",
              ReadText(path));
}

TEST_P(KestrinFamily, AnOlderProjectsTableIsReadThroughItsOwnNames)
{
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "CREATE TABLE Projects (dwID INTEGER NOT NULL, dwVersion INTEGER NOT NULL, dwFlags INTEGER NOT NULL, "
        "szGUID VARCHAR(40) NOT NULL)",
        nullptr));
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "INSERT INTO Projects (dwID, dwVersion, dwFlags, szGUID) VALUES (3, 65536, 2, 'older')", nullptr));
    // The same class works on a table of another name, whose columns are called dwID and so on
    // instead of CaseItemID.
    CCaseTable older(m_connection, "Projects");
    CCaseRow row;
    ASSERT_TRUE(older.Load(3, &row));
    EXPECT_EQ(3u, row.dwID);
    EXPECT_EQ(65536u, row.dwVersion);
    EXPECT_EQ(2u, row.dwFlags);
    EXPECT_EQ("older", row.szGUID);
    EXPECT_FALSE(older.Save(&row)) << "the save names the 7.0 columns";
    const std::string path = Temp() + "/dump.txt";
    older.Dump(path, 3);
    // Row 3 exists and loads, yet the dump of this table holds its heading alone.
    EXPECT_EQ("Dump of Table Projects\n", ReadText(path));
}

} // namespace

// TEST_P bodies run only through an instantiation of their suite, so the name given here must be
// that of the fixture.
TAVREL_ENGINE_SUITE(KestrinFamily);
