// Issues and folders on every engine: the default issue and folders of a new table, the issue
// counter and settings kept in step, colours derived from ids, free folder ids, look-ups by
// name and the dumps.
#include "kestrinconverter/tables/CIssueTable.h"
#include "kestrinconverter/tests/tables/support/KestrinContentFixture.h"

using namespace KestrinConv;

namespace {

// Checks issues and folders through their table classes, with the stored rows counted in SQL.
// Issues depend on the current user held by the owner, since active and quick-mark settings are
// kept per user, while folders come ready from the base fixture. Both draw new ids from counters
// that start after 20, so a test's expected ids follow from the order of its saves.
class KestrinIssueFolderTables : public kestrinconvtest::KestrinContentTest {
protected:
    void SetUp() override
    {
        KestrinContentTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Creating the table also writes the default issue and its settings row, which the first
        // test finds without any save.
        ASSERT_TRUE(issues.CreateTable());
    }
    // Takes the owner's address: a later change of owner.userId decides whose settings are loaded
    // and saved.
    CIssueTable issues{m_connection, &owner};
};

TEST_P(KestrinIssueFolderTables, ANewTableHasTheDefaultIssueForTheCurrentUser)
{
    // One query holds all the expected values, so the count is 1 only if every one of them
    // matches.
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssueCX WHERE CaseItemID = 1 AND IssueItemID = 0 AND ColorIndex = 0 "
                       "AND IssueName = '00 Default issue'"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssueSettingsCX WHERE UserID = 1 AND IssueItemID = 0 AND IsActive = 1 "
                       "AND IsQuickMark = 1"))
        << "no user logged in: user 1";
    // The defaults are already there from CreateTable; asking again must still answer true.
    ASSERT_TRUE(issues.CreateDefaults());
    CKestrinIssue issue;
    // The new issue has id 0 and colour -1: Save draws 21 and stores 21 modulo the number of
    // colours.
    issue.Set("Damages", -1, 1, 0);
    ASSERT_TRUE(issues.Save(1, &issue));
    EXPECT_EQ(21u, issue.ID);
    EXPECT_EQ(static_cast<int32_t>(21 % kIssueColourCount), issue.ColorIndex) << "a new issue's colour from its id";

    // User 4 has no settings rows, so LoadAll has to make up the defaults: both issues active and
    // only issue 0 the quick mark. It also writes them, which makes loading a list a write for a
    // new user.
    owner.userId = 4;
    CIssueList list;
    ASSERT_TRUE(issues.LoadAll(1, &list));
    ASSERT_EQ(2, list.GetCount()) << "id 0 included";
    const CKestrinIssue* fallback = list.FindById(0);
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ("00 Default issue", fallback->Name);
    EXPECT_EQ(0, fallback->ColorIndex);
    EXPECT_TRUE(fallback->IsActive);
    EXPECT_TRUE(fallback->IsQuickMark) << "user 4 had no settings: issue 0 is the quick mark";
    EXPECT_TRUE(list.FindById(21)->IsActive);
    EXPECT_FALSE(list.FindById(21)->IsQuickMark);
    EXPECT_EQ(2, Count("SELECT count(*) FROM IssueSettingsCX WHERE UserID = 4")) << "the defaults were written";
    // Changed behind the table's back, so the second load shows whether stored settings win over
    // the defaults.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "UPDATE IssueSettingsCX SET IsActive = 0 WHERE UserID = 4 AND IssueItemID = 21", nullptr));
    // The same list is passed again: two issues, not four, because LoadAll empties it first.
    ASSERT_TRUE(issues.LoadAll(1, &list));
    ASSERT_EQ(2, list.GetCount()) << "emptied first";
    EXPECT_FALSE(list.FindById(21)->IsActive) << "the user's own row";
    EXPECT_TRUE(list.FindById(0)->IsQuickMark);
    EXPECT_EQ(2, Count("SELECT count(*) FROM IssueSettingsCX WHERE UserID = 4")) << "nothing more written";
    EXPECT_FALSE(issues.LoadAll(1, nullptr));
}

TEST_P(KestrinIssueFolderTables, SavingAnExistingIssueAdvancesTheCounterByOne)
{
    ASSERT_TRUE(issues.CreateDefaults());
    CKestrinIssue issue;
    // An id without a row: Save inserts the issue under 5 and does not draw another id for it.
    issue.SetID(5);
    issue.Set("Liability", 3, 1, 0);
    ASSERT_TRUE(issues.Save(1, &issue));
    // The counter was 20, past 5, so it is not set back but moves on to 21. The rename below costs
    // one more value, 22, though no new id is used.
    EXPECT_EQ(21u, Counter("dwIssue")) << "the counter was past the id: one value drawn";
    issue.Name = "Liability (renamed)";
    ASSERT_TRUE(issues.Save(1, &issue));
    EXPECT_EQ(22u, Counter("dwIssue"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssueCX WHERE IssueItemID = 5 AND IssueName = 'Liability (renamed)'"));
    CKestrinIssue high;
    // Now the id is ahead: 40 is above 22, so the counter is set to 40 itself and not to 41.
    high.SetID(40);
    high.Set("High", 2, 1, 0);
    ASSERT_TRUE(issues.Save(1, &high));
    EXPECT_EQ(40u, Counter("dwIssue")) << "raised to the id";

    CIssueAccessor row;
    row.dwProjID = 1;
    // The 5 given here is ignored and overwritten: the counter is at 40, so the row becomes 41 and
    // the issue with id 5 is left alone.
    row.dwID = 5;
    row.szIssueName = "inserted";
    ASSERT_TRUE(issues.InsertRow(row));
    EXPECT_EQ(41u, row.dwID) << "an insert always draws its id";

    // Deleting takes the issue's settings rows of every user with it.
    owner.userId = 2;
    // Saving as user 2 adds a second settings row next to the one of user 1, so that the delete
    // has rows of two users to remove.
    ASSERT_TRUE(issues.Save(1, &issue));
    EXPECT_EQ(2, Count("SELECT count(*) FROM IssueSettingsCX WHERE IssueItemID = 5"));
    EXPECT_TRUE(issues.Delete(1, &issue));
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssueSettingsCX WHERE IssueItemID = 5"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssueCX WHERE IssueItemID = 5"));
    // The same object deleted twice: the second call finds no row and answers false.
    EXPECT_FALSE(issues.Delete(1, &issue)) << "no row left";
    EXPECT_FALSE(issues.Save(1, nullptr));
}

TEST_P(KestrinIssueFolderTables, AColourOfMinusOneLoadsTheColourOfTheId)
{
    // 0xFFFFFFFF is -1 read as unsigned. Issue 28 has a stored colour of 7, which must not be
    // replaced.
    for (const auto& [id, colour] : {std::pair<uint32_t, uint32_t>{27, 0xFFFFFFFFu}, {28, 7}, {44, 0xFFFFFFFFu}}) {
        // Written with SQL because Save would replace the -1 of a new issue by a real colour, and
        // the load's own rule would go untested.
        ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
            "INSERT INTO IssueCX (CaseItemID, IssueItemID, ColorIndex, IssueName) VALUES (1, " + std::to_string(id) +
                ", " + std::to_string(colour) + ", 'i')",
            nullptr));
    }
    CIssueList list;
    ASSERT_TRUE(issues.LoadAll(1, &list));
    EXPECT_EQ(static_cast<int32_t>(27 % kIssueColourCount), list.FindById(27)->ColorIndex);
    EXPECT_EQ(7, list.FindById(28)->ColorIndex);
    // 44 is a multiple of the number of colours, so the remainder is 0: a derived colour can be
    // the same as that of the default issue.
    EXPECT_EQ(0, list.FindById(44)->ColorIndex);
}

TEST_P(KestrinIssueFolderTables, ANewTableHasTheSevenFolders)
{
    struct SFolder {
        uint32_t id;
        const char* name;
        int32_t contents;
    };
    // Contents -1 is the loaded value. Folders 1 and 2 are stored with ContentsTypeID 1000, as the
    // count after the loop shows, and 1000 is turned into -1 on loading.
    for (const SFolder& f : {SFolder{1, "All Annotations", -1}, SFolder{2, "All Issues", -1}, SFolder{3, "Reports", 5},
                             SFolder{4, "Search Groups", 3}, SFolder{5, "Transcripts", 0},
                             SFolder{6, "Offline Transcripts", 8}, SFolder{7, "Documents", 12}}) {
        CKestrinFolder folder;
        ASSERT_TRUE(folders.LoadById(1, f.id, &folder)) << f.name;
        EXPECT_EQ(f.name, folder.Name);
        EXPECT_EQ(f.contents, folder.ContentsType) << f.name;
        EXPECT_EQ(0u, folder.ParentID);
    }
    EXPECT_EQ(2, Count("SELECT count(*) FROM FolderCX WHERE ContentsTypeID = 1000"));
    // Seven folders and the placeholder row.
    EXPECT_EQ(8, Count("SELECT count(*) FROM FolderCX"));
    // Run again, the taken ids are left as they are.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("UPDATE FolderCX SET FolderName = 'Mine' WHERE FolderItemID = 3",
                                                         nullptr));
    EXPECT_TRUE(folders.CreateDefaults());
    // For one taken id the answer is false, while CreateDefaults above answers true with all seven
    // taken. Neither overwrites the renamed folder 3.
    EXPECT_FALSE(folders.CreateDefaultFolder(3, "Reports", 5, false));
    EXPECT_EQ(8, Count("SELECT count(*) FROM FolderCX"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM FolderCX WHERE FolderName = 'Mine'"));

    CKestrinFolder mine(nullptr, "Mine too", "Mine too");
    ASSERT_TRUE(folders.Save(1, &mine));
    EXPECT_EQ(21u, mine.ID) << "the first id drawn";
    // Title is the text that gets stored: the cached row below shows it as szDescription.
    mine.Title = "Renamed";
    ASSERT_TRUE(folders.Save(1, &mine));
    EXPECT_EQ(9, Count("SELECT count(*) FROM FolderCX"));
    CFolderRowCache cache;
    ASSERT_TRUE(folders.CacheAll(1, cache));
    // Nine rows are stored, and the cache leaves out the placeholder with id 0.
    EXPECT_EQ(8u, cache.GetCount()) << "never the placeholder";
    ASSERT_NE(nullptr, cache.Find(21));
    EXPECT_EQ("Renamed", cache.Find(21)->szDescription);
    EXPECT_EQ(nullptr, cache.Find(0));
}

TEST_P(KestrinIssueFolderTables, FreeIdsAndNames)
{
    // A free id is handed back without a draw, so the next call still gets 21.
    EXPECT_EQ(30u, folders.FreeId(1, 30)) << "free";
    EXPECT_EQ(21u, folders.FreeId(1, 4)) << "taken: a new one";
    // Nothing was saved under 21, yet it is not offered again: a drawn id is used up even if no
    // row follows.
    EXPECT_EQ(22u, folders.FreeId(1, 4));
    EXPECT_EQ(4u, folders.FreeId(2, 4)) << "another case";

    CKestrinFolder odd(nullptr, "O'Neil's \"files\"", "O'Neil's \"files\"");
    ASSERT_TRUE(folders.Save(1, &odd));
    // Starts at a value no folder has, so a look-up that forgets to set the id would show.
    uint32_t id = 99;
    ASSERT_TRUE(folders.FindIdByName(1, "O'Neil's \"files\"", id));
    EXPECT_EQ(odd.ID, id);
    EXPECT_TRUE(folders.FindIdByName(1, "documents", id)) << "as the column compares";
    EXPECT_EQ(7u, id);
    // The quotes are part of the name searched for and must not change the query. A failed look-up
    // sets the id to 0.
    EXPECT_FALSE(folders.FindIdByName(1, "x' OR '1'='1", id));
    EXPECT_EQ(0u, id);
    CKestrinFolder loaded;
    ASSERT_TRUE(folders.LoadById(1, 3, &loaded));
    // The last SQL text serves as the witness: it stays the same if no query is sent. The limit
    // lies between 257 characters, which are still looked up, and 258.
    const std::string before = folders.GetSqlText();
    EXPECT_FALSE(folders.FindIdByName(1, std::string(258, 'n'), id));
    EXPECT_EQ(before, folders.GetSqlText()) << "too long: no query";
    EXPECT_FALSE(folders.FindIdByName(1, std::string(257, 'n'), id));
    EXPECT_NE(before, folders.GetSqlText());

    CFolderAccessor row;
    row.dwProjID = 1;
    row.dwID = 7;
    row.szDescription = "again";
    ASSERT_TRUE(folders.InsertRow(row));
    // The drawn ids so far are 21 and 22 from FreeId and 23 for the quoted name, so this row gets
    // 24 and not the taken 7.
    EXPECT_EQ(24u, row.dwID);
    CKestrinCursor<CFolderAccessor> cursor(folders.Columns());
    ASSERT_TRUE(folders.OpenByIdList(1, {1, 7, 24}, cursor));
    int n = 0;
    while (cursor.MoveNext())
        ++n;
    EXPECT_EQ(3, n);
}

TEST_P(KestrinIssueFolderTables, Dumps)
{
    // Leaves one folder, so the expected text does not depend on the order of rows.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM FolderCX WHERE FolderItemID <> 3", nullptr));
    const std::string path = Temp() + "/dump.txt";
    folders.Dump(path, 1);
    // The second dump is added to the same file. The texts differ at the end: an issue is followed
    // by an empty line, a folder is not.
    issues.Dump(path, 1);
    EXPECT_EQ("Dump of Table FolderCX\n"
              "dwProjID: 1\ndwID: 3\ndwMayContain: 5\ndwFolderID: 0\nszDescription: Reports\n"
              "Dump of Table IssueCX\n"
              "dwProjID: 1\ndwID: 0\nnColorIndex: 0\nszIssueName: 00 Default issue\n\n",
              ReadText(path));
}

} // namespace

// The suite is instantiated under the fixture's name; its TEST_P bodies run only through this.
TAVREL_ENGINE_SUITE(KestrinIssueFolderTables);
