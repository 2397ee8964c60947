// The word index's case-database delegate on every engine: builds made, activated, forced and
// removed with their folders; document rows added, removed, replaced, reset and written back;
// the search filter as composed text per branch and as the rows it selects; versions; the
// texts of comments and key facts and the annotation pages.
#include "kestrindb/properties/CQVWordIndexDBDelegate.h"
#include "kestrindb/services/ContentDataLock.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {
namespace KS = KestrinSchema;
namespace fs = std::filesystem;

// The index-file work as the word index does it, on real folders: a build folder with one
// file, deletions refused for the folders named in refuse.
class CFolderOps : public IWordIndexFolderOps {
public:
    // The folder names carry their closing slash, so the file name is simply appended. The result
    // is the state of the stream alone: a folder that already exists is no failure, and a parent
    // that is missing shows up as a file that could not be opened.
    bool CreateIndexFiles(const std::string& folder) override
    {
        std::error_code ec;
        fs::create_directory(folder, ec);
        std::ofstream file(folder + "looktext.idx", std::ios::binary);
        // Recorded whether or not the file could be written, so the list counts attempts.
        created.push_back(folder);
        return static_cast<bool>(file);
    }
    // The source folder and the number are ignored. An update build gets the same one-file folder
    // as a fresh one, which is enough for tests that look at folders and rows and not at index
    // content.
    bool CreateBuildIndexFiles(const std::string&, const std::string& target, int) override
    {
        return CreateIndexFiles(target);
    }
    bool DeleteIndexFolder(const std::string& folder) override
    {
        // The match is on the exact string, closing slash included, so a test must enter the
        // folder just as the delegate composes it.
        if (refuse.count(folder))
            return false;
        std::error_code ec;
        // Both halves are needed. A folder that is not there removes 0 entries and counts as a
        // failure, while an error makes remove_all return the largest unsigned value, which is
        // above 0 and is caught by the error code.
        return fs::remove_all(folder, ec) > 0 && !ec;
    }
    // Word wheel folders deleted through this call obey the same refuse list as build folders.
    bool DeleteFolderTree(const std::string& folder) override { return DeleteIndexFolder(folder); }

    std::vector<std::string> created;
    std::set<std::string> refuse;
};

class WordIndexDelegate : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM,   KS::WIDOCUMENTS, KS::WIBUILDINFO,    KS::WIVERSION,        KS::KEYFACT,
                KS::ANNOTATION, KS::CHARACTER,  KS::TVRCONTENTVIEW, KS::TVRGROUPITEMVIEW, KS::CONTENTLOCKS,
                KS::TVRITEMNOTE};
    }
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        // A skip raised in the base SetUp ends that function but not this one, so without this
        // return the delegate would be built on a case that was not opened.
        if (IsSkipped())
            return;
        // The delegate is given the addresses of two fixture members. Members are destroyed in
        // reverse order, so m_delegate goes before m_folders, which is declared above it.
        m_delegate = std::make_unique<CQVWordIndexDBDelegate>(&m_db, &m_folders);
        // The closing slash is part of the value: the tests build paths by appending, as in m_main
        // + "wheel.3/".
        m_main = Temp() + "/words.ftr/";
    }
    // Adds an index row directly, past the delegate, so that a test can start from any status. In
    // these rows 1 is queued, 2 indexed, 3 removed and 4 purged.
    long AddRow(long localId, long type, long status, const std::string& name = "")
    {
        Exec("INSERT INTO WIDocuments (LocalId, Type, Status, Name) VALUES (" + std::to_string(localId) + ", " +
             std::to_string(type) + ", " + std::to_string(status) + ", " + Quoted(name) + ")");
        // The highest id is the new row's as long as ids ascend and nothing else inserts in
        // between.
        return Scalar("SELECT MAX(WIDocId) FROM WIDocuments");
    }
    // Writes the row alone and makes no folders. Status 0 is under construction; 1, 4 and 6 are
    // current; 2 is retired while its word wheel is kept, and 7 is retired together with its
    // wheel.
    void AddBuild(long id, long status, long wheel)
    {
        Exec("INSERT INTO WIBuildInfo (BuildId, Status, WordWheelBuildId) VALUES (" + std::to_string(id) + ", " +
             std::to_string(status) + ", " + std::to_string(wheel) + ")");
    }
    // An annotation on the content column (none for an annotation on no content item).
    long AddAnnotation(const std::string& column, long content, const std::string& comments, uint32_t display = 0)
    {
        // The column name and its value are left out under the same condition, which keeps the two
        // lists aligned. The display location is written as a signed number, so a packed value
        // with its top bit set becomes negative, and tests comparing it must cast the same way.
        Exec("INSERT INTO Annotation (UserId, " + (column.empty() ? std::string() : column + ", ") +
             "Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, RawLocation3, RawLocation4, "
             "RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark, Type) VALUES (1, " +
             (column.empty() ? std::string() : std::to_string(content) + ", ") + Quoted(comments) + ", '', " +
             Bool(false) + ", 1, 2, 3, 4, 0, " + std::to_string(static_cast<int32_t>(display)) + ", '', " +
             Bool(false) + ", 0)");
        return Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    }
    long StatusOf(long docId) { return Scalar("SELECT Status FROM WIDocuments WHERE WIDocId = " + std::to_string(docId)); }
    long BuildStatus(long id) { return Scalar("SELECT Status FROM WIBuildInfo WHERE BuildId = " + std::to_string(id)); }
    // Gives the whole table as one string in row order, each row as LocalId/Type:Status and a
    // space. A row that is missing, extra or in the wrong status therefore fails a single
    // comparison; "10/1:3 10/1:1 " is a retired row followed by its queued replacement.
    std::string Statuses()
    {
        std::string out;
        ado::ResultSet rows;
        std::string error;
        // The query is checked here because a failed one would otherwise look like an empty table.
        EXPECT_TRUE(m_db.QueryRows("SELECT LocalId, Type, Status FROM WIDocuments ORDER BY WIDocId", {}, rows, &error));
        for (const auto& r : rows.rows)
            out += std::to_string(r[0].ToInt64()) + "/" + std::to_string(r[1].ToInt64()) + ":" +
                   std::to_string(r[2].ToInt64()) + " ";
        return out;
    }
    // The filter statements have no ORDER BY, so the ids are sorted before they are compared.
    // Duplicates are kept on purpose: a row selected twice makes the comparison fail.
    static std::vector<uint32_t> DocIds(CQVDBWIDocumentsTableSet& set)
    {
        std::vector<uint32_t> ids;
        // On an empty set MoveFirst answers false and no row is read; the do loop then takes the
        // first row before it moves on.
        if (set.MoveFirst())
            do
                ids.push_back(set.GetDocId());
            while (set.MoveNext());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    CFolderOps m_folders;
    std::unique_ptr<CQVWordIndexDBDelegate> m_delegate;
    std::string m_main;
};

} // namespace

TEST_P(WordIndexDelegate, OpenMakesTheFirstBuildAndItsFolders)
{
    uint32_t build = 0, wheel = 0, status = 0;
    // 21 is the answer when no build is current. Open passes on the same code when it may not
    // create one, and leaves the disk alone.
    EXPECT_EQ(21u, m_delegate->GetActiveBuildID(build, wheel, status, false));
    EXPECT_EQ(21u, m_delegate->Open(m_main, false));
    EXPECT_FALSE(fs::exists(m_main + "0/"));

    ASSERT_EQ(0u, m_delegate->Open(m_main, true));
    ASSERT_EQ(0u, m_delegate->GetActiveBuildID(build, wheel, status, false));
    // The first build carries status 4 instead of 1, and its word wheel has the build's own id.
    // That is why one number names both folders below.
    EXPECT_EQ(4u, status);
    EXPECT_EQ(build, wheel);
    const std::string n = std::to_string(build);
    EXPECT_TRUE(fs::is_regular_file(m_main + n + "/looktext.idx"));
    EXPECT_TRUE(fs::is_directory(m_main + "wheel." + n + "/"));
    EXPECT_TRUE(fs::is_regular_file(m_main + "build.mtx"));

    // A second open finds everything there and makes nothing.
    m_folders.created.clear();
    EXPECT_EQ(0u, m_delegate->Open(m_main, true));
    EXPECT_TRUE(m_folders.created.empty());
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo"));

    // Without the folder work the build folder cannot be made.
    CQVWordIndexDBDelegate bare(&m_db);
    // 10 tells a failure of the folder work apart from 21, no build, and 11, a closed database.
    EXPECT_EQ(10u, bare.Open(Temp() + "/other/", true));
}

TEST_P(WordIndexDelegate, OpenRenamesTheOlderWordWheelFolder)
{
    // The build's word wheel id supplies the suffix of the new folder name, so a row must exist
    // before Open can rename anything.
    AddBuild(3, 1, 3);
    fs::create_directories(m_main + "wheel");
    // The file inside shows that the folder was moved with its content and not replaced by an
    // empty one.
    std::ofstream(m_main + "wheel/words.idx") << "x";
    ASSERT_EQ(0u, m_delegate->Open(m_main, false));
    EXPECT_FALSE(fs::exists(m_main + "wheel"));
    EXPECT_TRUE(fs::is_regular_file(m_main + "wheel.3/words.idx"));
}

TEST_P(WordIndexDelegate, ActiveBuildIsTheHighestCurrentOne)
{
    // Of these four, builds 2 and 5 are current and 5 has the higher id. Builds 7 and 9 are higher
    // still, but one is retired and the other unfinished.
    AddBuild(2, 6, 2);
    AddBuild(5, 1, 5);
    AddBuild(9, 0, 5); // under construction: not current
    AddBuild(7, 2, 5);
    uint32_t build = 0, wheel = 0, status = 0;
    ASSERT_EQ(0u, m_delegate->GetActiveBuildID(build, wheel, status));
    EXPECT_EQ(5u, build);
    EXPECT_EQ(1u, status);
    // Giving the status 6 build the higher id turns the answer round, so the id decides and
    // neither current status outranks the other.
    Exec("UPDATE WIBuildInfo SET BuildId = 8 WHERE BuildId = 2");
    ASSERT_EQ(0u, m_delegate->GetActiveBuildID(build, wheel, status));
    EXPECT_EQ(8u, build);
    EXPECT_EQ(6u, status);
}

TEST_P(WordIndexDelegate, AnUpdateAfterTheFirstBuildSharesItsWordWheel)
{
    // Open leaves the first build at status 4. The update must accept that status as current when
    // it looks for a word wheel to share, or it would get a wheel of its own.
    ASSERT_EQ(0u, m_delegate->Open(m_main, true));
    uint32_t first = 0, firstWheel = 0, status = 0;
    ASSERT_EQ(0u, m_delegate->GetActiveBuildID(first, firstWheel, status));
    uint32_t update = 0, updateWheel = 0;
    ASSERT_TRUE(m_delegate->CreateBuild(update, updateWheel, false, false));
    EXPECT_EQ(firstWheel, updateWheel);
    EXPECT_NE(first, update);
}

TEST_P(WordIndexDelegate, FailedStatementsAreAnswered)
{
    // The row exists before the table is dropped, so the failures below come from the statement
    // and not from an unknown id.
    const long doc = AddRow(1, 1, 2);
    Exec("DROP TABLE WIDocuments");
    EXPECT_FALSE(m_delegate->SetDocumentStatus(doc, 3));
    EXPECT_FALSE(m_delegate->RemoveRealtimeDocumentsFromDatabase({1}));
    EXPECT_FALSE(m_delegate->ResetDocuments(true, false));
    EXPECT_FALSE(m_delegate->ResetDocuments(false, true));
    EXPECT_FALSE(m_delegate->DeleteOrphanAnnotationRows());
    EXPECT_FALSE(m_delegate->AddDocument(1, 1, "x"));
    EXPECT_FALSE(m_delegate->ReplaceDocument(1, 1, nullptr));
    EXPECT_FALSE(m_delegate->IsDocumentIndexed(1, 1));
    // A failed lookup gives the highest value, while 0 means that there is no such row. A caller
    // that tests for 0 alone would take a failure for a document id.
    EXPECT_EQ(0xFFFFFFFFu, m_delegate->GetDocumentId(1, 1));
    EXPECT_EQ(0u, m_delegate->GetLastDocumentId());
    std::vector<uint32_t> ids;
    EXPECT_FALSE(m_delegate->GetLocalIds(1, ids));
    std::unique_ptr<CQVDBWIDocumentsTableSet> set(m_delegate->CreateDocumentsTableSet());
    // 14 stands for a statement that failed as well as for a filter that could not be composed.
    EXPECT_EQ(14u, m_delegate->OpenDocumentFilter(set.get(), 0, nullptr, nullptr, 0x0F, 0, false));
    EXPECT_EQ(14u, m_delegate->OpenAllDocuments(set.get()));
    EXPECT_FALSE(m_delegate->OpenDocumentsToIndex(set.get(), true));

    // Closing comes last because the checks above need an open case in which just one table is
    // missing.
    m_db.Close();
    EXPECT_EQ(11u, m_delegate->Open(m_main, true));
    uint32_t build = 0, wheel = 0;
    EXPECT_FALSE(m_delegate->CreateBuild(build, wheel, true, false));
}

TEST_P(WordIndexDelegate, BuildsAreMadeActivatedAndForced)
{
    uint32_t first = 0, firstWheel = 0;
    // The third argument asks for a word wheel of the build's own, so the two ids are equal. The
    // build stays at status 0, and so is not current, until ActivateBuild is called.
    ASSERT_TRUE(m_delegate->CreateBuild(first, firstWheel, true, false));
    EXPECT_EQ(first, firstWheel);
    EXPECT_EQ(0, BuildStatus(first));
    ASSERT_TRUE(m_delegate->ActivateBuild(first, firstWheel));

    // An update build shares the active word wheel; activating it keeps that wheel (2).
    uint32_t update = 0, updateWheel = 0;
    ASSERT_TRUE(m_delegate->CreateBuild(update, updateWheel, false, false));
    EXPECT_GT(update, first);
    EXPECT_EQ(firstWheel, updateWheel);
    ASSERT_TRUE(m_delegate->ActivateBuild(update, updateWheel));
    EXPECT_EQ(1, BuildStatus(update));
    EXPECT_EQ(2, BuildStatus(first));

    // A rebuild has its own word wheel; the others are retired with theirs (7).
    uint32_t rebuild = 0, rebuildWheel = 0;
    ASSERT_TRUE(m_delegate->CreateBuild(rebuild, rebuildWheel, true, false));
    EXPECT_EQ(rebuild, rebuildWheel);
    // The first build had already gone to 2 when the update replaced it. Now no current build uses
    // its wheel, so it moves on to 7 along with the update, and both wheels and folders can be
    // cleared.
    ASSERT_TRUE(m_delegate->ActivateBuild(rebuild, rebuildWheel));
    EXPECT_EQ(7, BuildStatus(first));
    EXPECT_EQ(7, BuildStatus(update));

    // Activating a build without a row changes nothing (the active build stays).
    EXPECT_FALSE(m_delegate->ActivateBuild(999, 999));
    EXPECT_EQ(1, BuildStatus(rebuild));

    // A forced build under an explicit id, then a new build: its id is fresh.
    ASSERT_TRUE(m_delegate->ForceActiveBuildID(50, 50, true, 6));
    EXPECT_EQ(6, BuildStatus(50));
    EXPECT_EQ(2, BuildStatus(rebuild));
    uint32_t next = 0, nextWheel = 0;
    ASSERT_TRUE(m_delegate->CreateBuild(next, nextWheel, true, false));
    // An id written explicitly does not advance the id counter on every engine, so the next build
    // could collide with 50 or fall below it. As the highest current id wins, a lower one would
    // also lose to older builds.
    EXPECT_GT(next, 50u);
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo WHERE BuildId = " + std::to_string(next)));
    // Forcing an existing build only changes statuses.
    ASSERT_TRUE(m_delegate->ForceActiveBuildID(rebuild, rebuildWheel, false, 6));
    EXPECT_EQ(1, BuildStatus(rebuild));
    EXPECT_EQ(2, BuildStatus(50));
}

TEST_P(WordIndexDelegate, RetiredBuildsLoseTheirFoldersThenTheirRows)
{
    // Builds 1 and 2 name the same wheel under different statuses, which separates the two rules:
    // status 7 gives up the wheel, status 2 leaves it.
    AddBuild(1, 7, 1); // its build folder cannot be deleted
    AddBuild(2, 2, 1); // keeps the word wheel it shares
    AddBuild(3, 7, 3);
    AddBuild(4, 1, 4);
    for (const char* f : {"1/", "2/", "3/", "4/", "wheel.1/", "wheel.3/", "wheel.4/"})
        fs::create_directories(m_main + f);
    // Only the build folder is refused. Deleting wheel.1 would succeed, so finding it afterwards
    // shows that it was not deleted once its build folder had failed.
    m_folders.refuse.insert(m_main + "1/");

    // A folder that cannot be deleted does not make the call fail. Its row stays at 7, which is
    // what lets a later call find the build and try again; had the row gone first, the folder
    // would be left with nothing pointing to it.
    EXPECT_TRUE(m_delegate->RemoveRetiredBuilds(m_main));
    EXPECT_EQ(7, BuildStatus(1));
    EXPECT_TRUE(fs::exists(m_main + "1/"));
    EXPECT_TRUE(fs::exists(m_main + "wheel.1/"));
    EXPECT_FALSE(fs::exists(m_main + "2/"));
    EXPECT_FALSE(fs::exists(m_main + "3/"));
    EXPECT_FALSE(fs::exists(m_main + "wheel.3/"));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM WIBuildInfo WHERE BuildId IN (2, 3)"));
    EXPECT_TRUE(fs::exists(m_main + "4/"));
    EXPECT_EQ(1, BuildStatus(4));
}

// Builds a killed run left under construction are retired: with their word wheel when no
// current build shares it, else keeping it. Other builds keep their statuses.
TEST_P(WordIndexDelegate, BuildsLeftUnderConstructionAreRetiredWithTheirOwnWheelOnly)
{
    AddBuild(1, 1, 1);
    AddBuild(2, 0, 1); // an update of the active build
    AddBuild(3, 0, 3); // a rebuild
    AddBuild(4, 2, 4);
    AddBuild(5, 4, 5);
    AddBuild(6, 0, 5); // an update of a first build
    ASSERT_TRUE(m_delegate->RetireUnfinishedBuilds());
    // Build 2 shares wheel 1 with current build 1 and gets 2. Build 3 is alone on wheel 3 and gets
    // 7. Build 6 gets 2 because build 5, at status 4, counts as current too. Builds 1, 4 and 5
    // were not at 0 and stay as they are.
    const long expected[] = {1, 2, 7, 2, 4, 2};
    for (long id = 1; id <= 6; ++id)
        EXPECT_EQ(expected[id - 1], BuildStatus(id)) << id;
}

TEST_P(WordIndexDelegate, DocumentRowsAddRemoveReplace)
{
    ASSERT_TRUE(m_delegate->AddDocument(10, 1, "O'Brien's.ptx"));
    EXPECT_EQ("O'Brien's.ptx", Text("SELECT Name FROM WIDocuments"));
    // The new row is merely queued, at status 1, and still counts as indexed here. The answer
    // means that a live row exists, not that the index already holds its words.
    EXPECT_TRUE(m_delegate->IsDocumentIndexed(10, 1));
    // Local ids are unique within a kind only, so the type is part of the key.
    EXPECT_FALSE(m_delegate->IsDocumentIndexed(10, 5));
    const uint32_t doc = m_delegate->GetDocumentId(10, 1);
    EXPECT_EQ(static_cast<uint32_t>(Scalar("SELECT WIDocId FROM WIDocuments")), doc);
    EXPECT_EQ(0u, m_delegate->GetDocumentId(11, 1));
    EXPECT_EQ(doc, m_delegate->GetLastDocumentId());

    // Replacing keeps the name, or takes the new one; the old row is retired.
    EXPECT_FALSE(m_delegate->ReplaceDocument(11, 1, nullptr));
    EXPECT_EQ("10/1:1 ", Statuses());
    ASSERT_TRUE(m_delegate->ReplaceDocument(10, 1, nullptr));
    EXPECT_EQ("10/1:3 10/1:1 ", Statuses());
    // Two rows now share local id 10 and type 1. The lookup must pass over the retired one, or
    // later status changes would go to the wrong row.
    const uint32_t second = m_delegate->GetDocumentId(10, 1);
    EXPECT_GT(second, doc);
    EXPECT_EQ("O'Brien's.ptx", Text("SELECT Name FROM WIDocuments WHERE WIDocId = " + std::to_string(second)));
    const std::string renamed = "new'name.ptx";
    // The old name is taken from the live row when the pointer is null; a given name replaces it,
    // quotes included.
    ASSERT_TRUE(m_delegate->ReplaceDocument(10, 1, &renamed));
    EXPECT_EQ(renamed, Text("SELECT Name FROM WIDocuments WHERE Status = 1"));
    EXPECT_EQ("10/1:3 10/1:3 10/1:1 ", Statuses());

    EXPECT_TRUE(m_delegate->RemoveDocument(10, 1));
    // The first call left no live row, so a second removal has nothing to change and says so.
    EXPECT_FALSE(m_delegate->RemoveDocument(10, 1));
    EXPECT_FALSE(m_delegate->IsDocumentIndexed(10, 1));
}

TEST_P(WordIndexDelegate, StatusesSetAndWrittenBack)
{
    const long removed = AddRow(1, 1, 3), queued = AddRow(2, 1, 1), indexed = AddRow(3, 5, 2);
    // The call succeeds but the row stays at 3. A document removed while a build is running must
    // not be brought back when that build reports its statuses; from removed, the step to purged
    // is still open.
    EXPECT_TRUE(m_delegate->SetDocumentStatus(removed, 1));
    EXPECT_EQ(3, StatusOf(removed));
    EXPECT_TRUE(m_delegate->SetDocumentStatus(removed, 4));
    EXPECT_EQ(4, StatusOf(removed));
    EXPECT_TRUE(m_delegate->SetDocumentStatus(indexed, 3));
    EXPECT_EQ(3, StatusOf(indexed));
    EXPECT_TRUE(m_delegate->SetDocumentStatus(queued, 2));
    EXPECT_EQ(2, StatusOf(queued));

    // The build's walk: statuses set in the set reach the table only when written back.
    std::string values;
    // Local ids 10 to 1209 make 1200 queued rows, inserted in one statement. The three rows above
    // are at 4, 2 and 3 by now, so none of them joins the queued set.
    for (long id = 10; id < 1210; ++id)
        values += (values.empty() ? "(" : ", (") + std::to_string(id) + ", 2, 1, '')";
    Exec("INSERT INTO WIDocuments (LocalId, Type, Status, Name) VALUES " + values);
    std::unique_ptr<CQVDBWIDocumentsTableSet> set(m_delegate->CreateDocumentsTableSet());
    ASSERT_TRUE(m_delegate->OpenDocumentsToIndex(set.get(), false));
    EXPECT_EQ(1200u, set->GetCount());
    ASSERT_TRUE(set->MoveFirst());
    do
        set->SetStatus(set->GetLocalId() % 2 ? 2 : 4);
    while (set->MoveNext());
    EXPECT_EQ(1200, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 1"));
    // A statement per status and block of rows, not per row.
    const uint64_t before = m_db.GetConnection()->Engine().Counts().statements;
    ASSERT_TRUE(m_delegate->UpdateDocumentsStatus(set.get()));
    EXPECT_LE(m_db.GetConnection()->Engine().Counts().statements - before, 12u);
    // The 600 rows written back and the earlier queued row, which was set to 2, make 601. At
    // status 4 the extra one is the row that started as removed.
    EXPECT_EQ(601, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 2"));
    EXPECT_EQ(601, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 4"));
    // A null set is taken as nothing to write, not as an error.
    EXPECT_TRUE(m_delegate->UpdateDocumentsStatus(nullptr));

    // No row is queued any more, so these 601 rows come from the second argument, which widens the
    // set beyond status 1.
    ASSERT_TRUE(m_delegate->OpenDocumentsToIndex(set.get(), true));
    EXPECT_EQ(601u, set->GetCount());
    std::set<uint32_t> gone;
    ASSERT_TRUE(m_delegate->GetRemovedDocuments(set.get(), gone));
    // Only the row at status 3 is reported. Rows at 4 have already been purged from the index and
    // need no second purge.
    EXPECT_EQ((std::set<uint32_t>{static_cast<uint32_t>(indexed)}), gone);
    EXPECT_FALSE(set->Reserved());
}

TEST_P(WordIndexDelegate, LiveIdsAndSets)
{
    AddRow(30, 10, 2);
    AddRow(4, 10, 1);
    AddRow(12, 10, 3);
    AddRow(7, 8, 2);
    // The leftover 99 shows that the list is emptied first, and the rows were added as 30 before 4
    // so that the ascending order is not an accident of insertion.
    std::vector<uint32_t> ids{99};
    ASSERT_TRUE(m_delegate->GetLocalIds(10, ids));
    EXPECT_EQ((std::vector<uint32_t>{4, 30}), ids);
    ASSERT_TRUE(m_delegate->GetLocalIds(2, ids));
    EXPECT_TRUE(ids.empty());

    std::unique_ptr<CQVDBWIDocumentsTableSet> set(m_delegate->CreateDocumentsTableSet());
    ASSERT_TRUE(m_delegate->OpenLiveDocumentsByType(set.get()));
    std::string order;
    if (set->MoveFirst())
        do
            order += std::to_string(set->GetDocType()) + "/" + std::to_string(set->GetLocalId()) + " ";
        while (set->MoveNext());
    EXPECT_EQ("8/7 10/4 10/30 ", order);
    EXPECT_EQ(0u, m_delegate->OpenIndexedDocument(set.get(), 10, 30));
    EXPECT_EQ(1u, set->GetCount());
    // Row 10/4 is queued, so it is not found, yet the call answers 0. The caller has to look at
    // the count to know whether the document is indexed.
    EXPECT_EQ(0u, m_delegate->OpenIndexedDocument(set.get(), 10, 4));
    EXPECT_EQ(0u, set->GetCount());
    EXPECT_EQ(0u, m_delegate->OpenAllDocuments(set.get()));
    EXPECT_EQ(4u, set->GetCount());

    // Real-time transcripts of the list are removed; other kinds of the same ids stay.
    const long realtime = AddRow(7, 11, 2);
    // An empty list succeeds without changing rows; placed into an IN clause as it stands, it
    // would not be valid SQL on every engine.
    EXPECT_TRUE(m_delegate->RemoveRealtimeDocumentsFromDatabase({}));
    EXPECT_TRUE(m_delegate->RemoveRealtimeDocumentsFromDatabase({7, 8}));
    EXPECT_EQ(3, StatusOf(realtime));
    EXPECT_TRUE(m_delegate->IsDocumentIndexed(7, 8));
    // The real-time transcripts this program holds locked, by its content-lock owner; another
    // program's locks and rows no longer queued or indexed are not taken.
    const long locked = AddRow(21, 11, 1);
    AddRow(22, 11, 1);
    AddRow(23, 11, 3);
    {
        // The database object is a fixture member, so the shared pointer gets a deleter that does
        // nothing; the default one would delete an object that was not allocated with new.
        auto manager = std::shared_ptr<IKestrinDBManager>(&m_db, [](IKestrinDBManager*) {});
        CContentDataLock lock(manager, 21, CKestrinDataTypes::DataType(0), 60, 5, 1, true);
        // With an empty owner the lock rows below could not be told from ones without an owner, so
        // the test stops here instead of passing or failing by chance.
        ASSERT_FALSE(GetContentLockOwner().IsEmpty());
        for (long id : {21L, 23L})
            Exec("INSERT INTO ContentLocks (ContentId, LockType, Expiration, LockOwner, ContentType) VALUES (" +
                 std::to_string(id) + ", 1, " + m_setup->GetDialect().UtcNow() + ", " +
                 Quoted(GetContentLockOwner().str()) + ", 0)");
        // Lock 22 differs from lock 21 only in its owner. Lock 23 has the right owner but its
        // document row is removed. That leaves 21 to pass both conditions.
        Exec("INSERT INTO ContentLocks (ContentId, LockType, Expiration, LockOwner, ContentType) VALUES (22, 1, " +
             m_setup->GetDialect().UtcNow() + ", 'another-program', 0)");
        ASSERT_TRUE(m_delegate->GetRealtimeFilesToIndex(set.get()));
        ASSERT_EQ(1u, set->GetCount());
        ASSERT_TRUE(set->MoveFirst());
        EXPECT_EQ(static_cast<uint32_t>(locked), set->GetDocId());
    }
}

TEST_P(WordIndexDelegate, ResetDocumentsForARebuild)
{
    const long tx = AddTranscript("kept");
    AddRow(tx, 1, 2);
    AddRow(tx + 100, 1, 2);        // transcript gone
    AddRow(tx + 100, 11, 1);       // real-time transcript gone
    AddRow(tx, 5, 1);              // no such document
    AddRow(3, 3, 4);
    AddRow(4, 4, 3);
    // This test adds no document 5, yet the annotation's row survives the orphan pass: what counts
    // is that the annotation names a content item, not that the item exists.
    const long onDocument = AddAnnotation("DocumentId", 5, "c");
    const long onNothing = AddAnnotation("", 0, "c");
    AddRow(onDocument, 8, 2);
    AddRow(onNothing, 8, 2);
    AddRow(onNothing + 100, 8, 2);

    // With both flags off the call succeeds and all nine rows stay. The first flag resets statuses
    // and the second deletes orphans, each independently of the other.
    EXPECT_TRUE(m_delegate->ResetDocuments(false, false));
    EXPECT_EQ(9, Scalar("SELECT COUNT(*) FROM WIDocuments"));

    const std::string t = std::to_string(tx), h = std::to_string(tx + 100), d = std::to_string(onDocument);
    const std::string n = std::to_string(onNothing), g = std::to_string(onNothing + 100);
    {
        // Reset only: removed and purged rows go, indexed rows are queued, orphans stay.
        ASSERT_TRUE(m_delegate->ResetDocuments(true, false));
        // Of nine rows the two at 3 and 4 are gone, and the remaining seven stand at 1 in their
        // old order, orphans included.
        EXPECT_EQ(t + "/1:1 " + h + "/1:1 " + h + "/11:1 " + t + "/5:1 " + d + "/8:1 " + n + "/8:1 " + g + "/8:1 ",
                  Statuses());
    }
    ASSERT_TRUE(m_delegate->ResetDocuments(false, true));
    // Five orphans go. The row of type 5 goes although its number is a valid transcript id, so
    // existence is looked up by kind. The annotation on no content item goes although the
    // annotation itself is there.
    EXPECT_EQ(t + "/1:1 " + d + "/8:1 ", Statuses());
}

TEST_P(WordIndexDelegate, VersionsAndTheMinorColumn)
{
    // The 9 shows that the output is overwritten: an empty version table is answered with version
    // 0 and no error.
    uint32_t version = 9;
    EXPECT_EQ(0u, m_delegate->GetMajorVersion(version));
    EXPECT_EQ(0u, version);
    version = 9;
    EXPECT_EQ(0u, m_delegate->GetMinorVersion(version));
    EXPECT_EQ(0u, version);
    Exec("INSERT INTO WIVersion (Version, Minor) VALUES (1, NULL)");
    // A null minor number reads as 0, the same as no row.
    EXPECT_EQ(0u, m_delegate->GetMinorVersion(version));
    EXPECT_EQ(0u, version);

    // An older layout without the minor column gets it.
    Exec("DROP TABLE WIVersion");
    Exec("CREATE TABLE WIVersion (Version INTEGER NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO WIVersion (Version) VALUES (1)");
    // The column has to be added before the number can be written into it. Running the update
    // again below must cope with the column being there already.
    ASSERT_TRUE(m_delegate->UpdateVersion());
    EXPECT_EQ(0u, m_delegate->GetMajorVersion(version));
    EXPECT_EQ(2u, version);
    EXPECT_EQ(0u, m_delegate->GetMinorVersion(version));
    EXPECT_EQ(2u, version);
    EXPECT_TRUE(m_delegate->UpdateVersion());

    Exec("DROP TABLE WIVersion");
    // A missing table is an error, 37, and so differs from the empty table, which gave version 0.
    EXPECT_EQ(37u, m_delegate->GetMajorVersion(version));
}

TEST(WordIndexDocumentFilter, ComposedTextPerBranch)
{
    // Maps a row's type to the item type of the views: 1 and 11 both become 0, for instance. There
    // is no ELSE, so other types give NULL and match no item, which is why types 8, 10 and 12 need
    // alternatives of their own.
    const std::string m = "CASE WHEN a.Type = 1 OR a.Type = 11 THEN 0 WHEN a.Type = 2 OR a.Type = 5 THEN 12 WHEN "
                          "a.Type = 7 OR a.Type = 3 THEN 20 WHEN a.Type = 6 OR a.Type = 4 THEN 19 END";
    // Adds type 10 as item type 21. Just the branch with both a group and a type uses it.
    const std::string m21 = "CASE WHEN a.Type = 1 OR a.Type = 11 THEN 0 WHEN a.Type = 2 OR a.Type = 5 THEN 12 WHEN "
                            "a.Type = 7 OR a.Type = 3 THEN 20 WHEN a.Type = 6 OR a.Type = 4 THEN 19 WHEN a.Type = 10 "
                            "THEN 21 END";
    // The category test sits in the join condition, not in WHERE. An index row without a matching
    // view row therefore survives with a NULL item type and can still be taken by one of the OR
    // alternatives. DISTINCT is there because several view rows may match one document.
    const std::string content = "SELECT DISTINCT a.WIDocId FROM WIDocuments AS a LEFT OUTER JOIN TVRContentView AS b ON "
                                "a.LocalId = b.LegacyId AND b.NavCatId IS NULL WHERE a.Status = 2 AND ((b.ItemType = " +
                                m + ")";
    const std::string group = "SELECT DISTINCT a.WIDocId FROM WIDocuments AS a LEFT OUTER JOIN TVRGroupItemView AS b ON "
                              "a.LocalId = b.LegacyId AND b.GroupId = ? WHERE ";
    // Group and type are passed by address, and a null pointer means that none was given.
    const uint32_t g = 7, t = 10;
    struct SCase {
        const uint32_t* group;
        const uint32_t* type;
        // Bit masks over row types: 0x01 is 1 and 11, 0x02 is 2 and 5, 0x04 and 0x08 together are
        // 3, 4, 6 and 7, 0x10 is 8, 0x20 is 10 and 0x80 is 12. 0x40 selects nothing and excludes
        // type 11. For kinds 0x0F and covered 0x0C, the types 1, 11, 2 and 5 are added by type.
        uint32_t kinds, covered;
        // Lists rule out the content view branch: kinds 0x0F would qualify for it without a group,
        // but with lists and no type nothing is composed.
        bool lists;
        // False means that no branch applies; text and parameters then stay empty and there is no
        // statement to run.
        bool formed;
        std::string sql;
        // One value for each question mark. The branch with group and type needs three, because
        // the group stands both in the join and in WHERE.
        size_t params;
    } cases[] = {
        // 1: every main kind asked for or covered, no group, no lists.
        {nullptr, nullptr, 0x0F, 0x0F, false, true, content + ")", 0},
        {nullptr, nullptr, 0x0F, 0x0C, false, true, content + " OR (a.Type = 1 OR a.Type = 11 OR a.Type = 2 OR a.Type = 5))", 0},
        {nullptr, nullptr, 0x3F, 0x03, false, true,
         content + " OR (a.Type = 7 OR a.Type = 3 OR a.Type = 6 OR a.Type = 4 OR a.Type = 8 OR a.Type = 10))", 0},
        {nullptr, nullptr, 0x41, 0x0E, false, true,
         content + " OR (a.Type = 1)) AND NOT (a.Type = 11)", 0},
        {nullptr, nullptr, 0, 0x0F, false, true, content + " OR (a.Type = 0))", 0},
        // 2: no group otherwise: the type, or nothing to open.
        {nullptr, &t, 0x03, 0, false, true, "SELECT a.WIDocId FROM WIDocuments AS a WHERE a.Type = ? AND a.Status = 2", 1},
        {nullptr, &t, 0x4F, 0, true, true,
         "SELECT a.WIDocId FROM WIDocuments AS a WHERE a.Type = ? AND a.Status = 2 AND NOT (a.Type = 11)", 1},
        {nullptr, nullptr, 0x07, 0, false, false, "", 0},
        {nullptr, nullptr, 0x0F, 0, true, false, "", 0},
        // 3: a group and kinds.
        {&g, nullptr, 0x31, 0x01, false, true,
         group + "a.Status = 2 AND ((b.ItemType = " + m + ") OR (a.Type = 8 OR a.Type = 10))", 1},
        {&g, nullptr, 0x03, 0, false, true, group + "a.Status = 2 AND ((b.ItemType = " + m + "))", 1},
        {&g, nullptr, 0x40, 0, false, true,
         group + "a.Status = 2 AND ((b.ItemType = " + m + ")) AND NOT (a.Type = 11)", 1},
        {&g, nullptr, 0xC0, 0, false, true,
         group + "a.Status = 2 AND ((b.ItemType = " + m + ") OR (a.Type = 12)) AND NOT (a.Type = 11)", 1},
        // 4: a group, no kinds, a type.
        {&g, &t, 0, 0, false, true,
         "SELECT DISTINCT a.WIDocId FROM WIDocuments AS a INNER JOIN TVRGroupItemView AS b ON a.LocalId = b.LegacyId "
         "AND b.GroupId = ? WHERE b.ItemType = " + m21 + " AND b.GroupId = ? AND a.Type = ? AND a.Status = 2", 3},
        // 5: a group, no kinds, no type.
        {&g, nullptr, 0, 0, true, true,
         group + "b.ItemType = " + m + " AND b.GroupId = ? AND a.Status = 2", 2},
    };
    for (const SCase& c : cases) {
        std::string sql;
        std::vector<_variant_t> params;
        EXPECT_EQ(c.formed, CQVWordIndexDBDelegate::ComposeDocumentFilter(c.group, c.type, c.kinds, c.covered, c.lists,
                                                                          sql, params))
            << c.kinds;
        EXPECT_EQ(c.sql, sql) << c.kinds;
        // Text and parameter count are checked apart, since a statement that reads correctly still
        // fails when a value is missing.
        EXPECT_EQ(c.params, params.size()) << c.kinds;
    }
}

TEST_P(WordIndexDelegate, DocumentFilterSelectsIndexedRowsOnly)
{
    // Content view: transcript 1 and document 2 outside any category; document 3 in one.
    Exec("INSERT INTO TVRContentView (ItemId, ItemType, LegacyId, GUID, Name, DatesTimeSet, HasOCR, IsImage, NavCatId) "
         "VALUES (1, 0, 1, 'g1', 't', " + Bool(false) + ", " + Bool(false) + ", " + Bool(false) + ", NULL), "
         "(2, 12, 2, 'g2', 'd', " + Bool(false) + ", " + Bool(false) + ", " + Bool(false) + ", NULL), "
         "(3, 12, 3, 'g3', 'e', " + Bool(false) + ", " + Bool(false) + ", " + Bool(false) + ", 5)");
    // The transcript and the real-time transcript share local id 1 and so match the same view row.
    // Only the filter's exclusion of type 11 can separate them.
    const uint32_t tx = AddRow(1, 1, 2), realtime = AddRow(1, 11, 2), doc = AddRow(2, 5, 2), docGone = AddRow(2, 5, 3);
    // Document 3 has a view row, but with a category, so the join finds no partner for it. It is
    // selected only when its type is listed as not covered.
    const uint32_t inCategory = AddRow(3, 2, 2), comment = AddRow(9, 8, 2), commentGone = AddRow(10, 8, 3);
    const uint32_t fact = AddRow(11, 10, 2), factQueued = AddRow(12, 10, 1);
    std::unique_ptr<CQVDBWIDocumentsTableSet> set(m_delegate->CreateDocumentsTableSet());
    // One set serves all the calls, so each open also has to replace the rows of the one before.
    auto open = [&](const uint32_t* group, const uint32_t* type, uint32_t kinds, uint32_t covered) {
        EXPECT_EQ(0u, m_delegate->OpenDocumentFilter(set.get(), 0, group, type, kinds, covered, false));
        return DocIds(*set);
    };
    using Ids = std::vector<uint32_t>;
    // Removed and queued rows of the extra kinds are not found.
    EXPECT_EQ((Ids{tx, realtime, doc, comment, fact}), open(nullptr, nullptr, 0x3F, 0x0F));
    // The main kinds not covered are found whatever their category.
    EXPECT_EQ((Ids{tx, realtime, doc, inCategory}), open(nullptr, nullptr, 0x0F, 0x01));
    // Real-time transcripts are left out of every alternative.
    EXPECT_EQ((Ids{tx, doc, comment}), open(nullptr, nullptr, 0x5F, 0x0F));
    const uint32_t keyFacts = 10;
    // When a type is given without a group, it decides alone and the kinds 0x03 add nothing. The
    // queued key fact is left out by its status.
    EXPECT_EQ((Ids{fact}), open(nullptr, &keyFacts, 0x03, 0));
    // Kinds 0x07 lack 0x08 and nothing is covered, so no filter can be composed, and the answer is
    // the code of a failed open.
    EXPECT_EQ(14u, m_delegate->OpenDocumentFilter(set.get(), 0, nullptr, nullptr, 0x07, 0, false));

    // A group: its items through the group view, key facts by type.
    Exec("INSERT INTO TVRGroupItemView (GroupId, ItemId, ItemType, LegacyId, NavCatId, IsVisible) VALUES (4, 1, 0, 1, "
         "NULL, " + Bool(true) + "), (4, 20, 21, 11, NULL, " + Bool(true) + "), (5, 2, 12, 2, NULL, " + Bool(true) + ")");
    const uint32_t group = 4;
    // Key fact 11 belongs to the group but is missing here, because the mapping without type 10
    // gives NULL for it.
    EXPECT_EQ((Ids{tx, realtime}), open(&group, nullptr, 0, 0));
    EXPECT_EQ((Ids{tx}), open(&group, nullptr, 0x41, 0));
    // The comment has no row in the group view. It is found because 0x10 adds type 8 as an
    // alternative that does not ask for membership.
    EXPECT_EQ((Ids{tx, realtime, comment}), open(&group, nullptr, 0x11, 0));
    // With the type given, the wider mapping turns 10 into 21, which equals the item type of the
    // group's row.
    EXPECT_EQ((Ids{fact}), open(&group, &keyFacts, 0, 0));
    (void)docGone;
    (void)commentGone;
    (void)factQueued;
}

TEST_P(WordIndexDelegate, TextsOfCommentsAndKeyFacts)
{
    // The empty title and, further down, the null description show that the line break is put in
    // only between two parts that both have text.
    Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES ('', 'only the description', " +
         Bool(false) + ", 1)");
    const long descriptionOnly = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES ('Title', 'Text', " + Bool(false) +
         ", 1)");
    const long both = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES ('Alone', NULL, " + Bool(false) + ", 1)");
    const long titleOnly = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    const long annotation = AddAnnotation("DocumentId", 5, "it's noted");

    std::string text;
    EXPECT_TRUE(m_delegate->GetDocumentText(descriptionOnly, 10, text));
    EXPECT_EQ("only the description", text);
    EXPECT_TRUE(m_delegate->GetDocumentText(both, 10, text));
    EXPECT_EQ("Title\r\nText", text);
    EXPECT_TRUE(m_delegate->GetDocumentText(titleOnly, 10, text));
    EXPECT_EQ("Alone", text);
    EXPECT_TRUE(m_delegate->GetDocumentText(annotation, 8, text));
    EXPECT_EQ("it's noted", text);
    // The text still held the annotation's comment, so the check that follows proves that a failed
    // lookup clears it.
    EXPECT_FALSE(m_delegate->GetDocumentText(999, 10, text));
    EXPECT_TRUE(text.empty());
    // The key fact exists, but the type is that of a transcript, whose text is not served by this
    // call.
    EXPECT_FALSE(m_delegate->GetDocumentText(both, 1, text));
    Exec("INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteContent, NoteType) VALUES (41, 40, 'a note', 1)");
    // The note is found by its own id, 41, and not by its parent's, 40.
    EXPECT_TRUE(m_delegate->GetDocumentText(41, 12, text));
    EXPECT_EQ("a note", text);
    EXPECT_FALSE(m_delegate->GetDocumentText(42, 12, text));
    // Titles come from the case's title service by data type.
    EXPECT_TRUE(m_delegate->GetDocumentTitle(both, 10, text));
    EXPECT_EQ("Title", text);
    // Type 33 maps to no data type, so there is nothing to ask for a title and the call fails.
    EXPECT_FALSE(m_delegate->GetDocumentTitle(both, 33, text));
    EXPECT_EQ(-1, CQVWordIndexDBDelegate::ToDataType(33));
    EXPECT_EQ(36, CQVWordIndexDBDelegate::ToDataType(12));
    EXPECT_EQ(20, CQVWordIndexDBDelegate::ToDataType(7));
}

TEST_P(WordIndexDelegate, AnnotationLocationsLoseTheirPage)
{
    // The two points differ in the first number alone, 4 against 0, so clearing the page of one
    // must give exactly the other.
    const uint32_t onPage = CTranscriptPoint(4, 255, 255).GetPacked();
    const uint32_t noPage = CTranscriptPoint(0, 255, 255).GetPacked();
    for (uint32_t display : {onPage, noPage})
        AddAnnotation("DocumentId", 5, "c", display);
    AddAnnotation("DocumentId", 6, "c", onPage);
    EXPECT_TRUE(m_delegate->UpdateAnnotationPageData(5, 2, nullptr));
    // Both rows must now hold the value without a page: the first was changed, and the second had
    // it already and is unharmed by the update.
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM Annotation WHERE DocumentId = 5 AND DisplayLocationCache = " +
                        std::to_string(static_cast<int32_t>(noPage))));
    // The raw location keeps the 3 it was inserted with; just the cached display location is
    // rewritten.
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM Annotation WHERE DocumentId = 5 AND RawLocation3 = 3"));
    EXPECT_EQ(static_cast<int32_t>(onPage), Scalar("SELECT DisplayLocationCache FROM Annotation WHERE DocumentId = 6"));
    // A document without annotations is a success, not an error.
    EXPECT_TRUE(m_delegate->UpdateAnnotationPageData(77, 2, nullptr));
}

// TEST_P cases run only once their suite is instantiated. The composed text test is a plain TEST
// and needs neither this nor a database.
TAVREL_ENGINE_SUITE(WordIndexDelegate);
