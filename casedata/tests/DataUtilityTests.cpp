// The case-data utility itself: construction over a database or a project, its folders, the
// project open with its failure texts, progress forwarding and the item events.
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"
#include "casedata/CKestrinDataUtility.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Every 3900 event with what tells them apart.
class CUtilityEvents : public CEventConsumer {
public:
    CUtilityEvents()
    {
        // OnEvent sorts what arrives by class rather than by number, so both subscriptions can
        // share one handler.
        Subscribe(3900, 11);
        Subscribe(3900, 41);
    }
    std::string GetName() const override { return "CUtilityEvents"; }
    void OnEvent(const CZelEvent& event) override
    {
        if (const auto* item = dynamic_cast<const CKestrinDataUtilityEvent*>(&event))
            items.push_back({item->m_nContentId, item->m_bFlag2});
        // Only the size of a batch is kept, so a flush of three queued events shows as 3 and a
        // flush of an empty queue as 0.
        if (const auto* all = dynamic_cast<const CKestrinMultipleDataUtilityEvent*>(&event))
            batches.push_back(all->m_events.size());
    }
    std::vector<std::pair<int32_t, bool>> items; // id, last in batch
    std::vector<size_t> batches;
};

struct CProgressLog : IDataUtilityProgressInterface {
    void SetValues(int a, int b, int c, int d) override { log += "values " + std::to_string(a + b + c + d) + ";"; }
    void Step(int amount, const char* caption, const char* text) override
    {
        // A null text is logged as a dash, which keeps it apart from an empty one: Step(5,
        // nullptr, "t") gives "5 - t;".
        log += std::to_string(amount) + " " + (caption ? caption : "-") + " " + (text ? text : "-") + ";";
    }
    void Done() override { log += "done;"; }
    std::string log;
};

struct CCount : IDataUtilityQueryInterface {
    // Any count but 0 would do, since 0 is what the utility answers when it has no query
    // interface.
    int GetQueriedCount() override { return 7; }
};

struct DataUtility : ::testing::Test {
    TestFolder folder;
    // Built from the folder's path, so it must stay declared after the folder; members are made in
    // this order and destroyed in reverse.
    kestrintest::CHome home{folder.Path() + "/home"};
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    // A new SQLite case file at the path.
    void MakeCase(const std::string& path)
    {
        CKestrinDB maker;
        // A failed assertion here leaves only this helper. The calling test goes on and then fails
        // at its own use of the file.
        ASSERT_TRUE(maker.CreateDB(path.c_str(), false, true, true, false));
    }
    const std::vector<CString>& Errors(CKestrinDataUtility& u)
    {
        // GetErrors may return null, and callers want a reference they can compare and index. The
        // static empty list outlives the call, so the reference stays good in that case too.
        static const std::vector<CString> none;
        return u.GetErrors() ? *u.GetErrors() : none;
    }
};

} // namespace

TEST_F(DataUtility, FlushSendsTheQueueMarksOnlyTheLastAndAlwaysOneBatch)
{
    CKestrinDB database;
    CKestrinDataUtility utility(&database);
    CUtilityEvents events;
    utility.FlushEvents();
    EXPECT_TRUE(events.items.empty());
    ASSERT_EQ(events.batches, std::vector<size_t>{0}) << "an empty queue still sends one batch";

    // Three events wait in the queue until the flush, which sends them in order with the flag set
    // on id 3 alone, then adds one batch of size 3 to the earlier one of size 0.
    for (int32_t id : {1, 2, 3})
        utility.QueueEvent(CKestrinDataUtilityEvent(3900, 11, 0, id, "g"));
    utility.FlushEvents();
    EXPECT_EQ(events.items, (std::vector<std::pair<int32_t, bool>>{{1, false}, {2, false}, {3, true}}));
    EXPECT_EQ(events.batches, (std::vector<size_t>{0, 3}));
    EXPECT_EQ(utility.GetQueuedEventCount(), 0u);

    // This passes by the queue, so the event arrives before the call returns and does not carry
    // the last-in-batch flag.
    utility.RaiseItemEvent(0, 9, "tx");
    EXPECT_EQ(events.items.back(), std::make_pair(9, false)) << "an item event goes out at once";
}

TEST_F(DataUtility, ContentFoldersFollowTheBaseForm)
{
    CKestrinDB database;
    CKestrinDataUtility utility(&database);
    struct Case {
        const char* base;
        const char* exhibits;
        const char* transcripts;
        const char* ocr;
    };
    // The last extension of the file name gives way to ".dir", and the base's own kind of
    // separator is kept. In the third case the dot belongs to the folder "cases.v2", not to the
    // file, so "plain" just gains ".dir".
    for (const Case& c :
         {Case{"C:\\Cases\\A\\a.dud", "C:\\Cases\\A\\a.dir\\Exhibits", "C:\\Cases\\A\\a.dir\\Transcripts",
               "C:\\Cases\\A\\a.dir\\OCR"},
          Case{"/srv/cases/a.dud", "/srv/cases/a.dir/Exhibits", "/srv/cases/a.dir/Transcripts", "/srv/cases/a.dir/OCR"},
          Case{"/srv/cases.v2/plain", "/srv/cases.v2/plain.dir/Exhibits", "/srv/cases.v2/plain.dir/Transcripts",
               "/srv/cases.v2/plain.dir/OCR"}}) {
        // One utility serves the three bases, so each call must replace the folders of the one
        // before.
        utility.SetContentFolders(c.base);
        EXPECT_EQ(utility.GetExhibitsFolder(), c.exhibits);
        EXPECT_EQ(utility.GetTranscriptsFolder(), c.transcripts);
        EXPECT_EQ(utility.GetOcrFolder(), c.ocr);
    }
    EXPECT_FALSE(std::filesystem::exists("/srv/cases/a.dir")) << "folders are not made";
    utility.SetContentFolders(nullptr);
    EXPECT_EQ(utility.GetTranscriptsFolder(), "") << "a closed database has no link file";
}

TEST_F(DataUtility, WithoutInterfacesProgressAndCountsDoNothing)
{
    CKestrinDB database;
    CKestrinDataUtility utility(&database);
    EXPECT_EQ(utility.GetQueriedCount(), 0);
    // With no progress interface set, these three calls must return without reaching for one.
    utility.ReportProgressValues(1, 2, 3, 4);
    utility.ReportProgress(5, "c", "t");
    utility.EndProgress();

    CProgressLog progress;
    CCount count;
    utility.SetInterfaces(&count, &progress);
    EXPECT_TRUE(utility.IsReady());
    EXPECT_EQ(utility.GetQueriedCount(), 7);
    utility.ReportProgressValues(1, 2, 3, 4);
    // The null caption has to reach the sink as null, not as an empty text; the dash in the
    // expected log shows it.
    utility.ReportProgress(5, nullptr, "t");
    utility.EndProgress();
    EXPECT_EQ(progress.log, "values 10;5 - t;done;");
    EXPECT_FALSE(utility.ValidateCaseUser("anyone", "secret")) << "no case user passes here";
}

TEST_F(DataUtility, OpenProjectFailuresNameTheirCauseAndLeaveNoDatabase)
{
    CKestrinDB database;
    CKestrinDataUtility utility(&database);
    // A folder carries the project's name here, so the path exists but is no file. It gets the
    // same message as a missing project, while a file with junk in it gets the shorter one.
    std::filesystem::create_directories(Path("folder.mdb"));
    EXPECT_FALSE(utility.OpenProject(Path("folder.mdb").c_str()));
    EXPECT_FALSE(utility.OpenProject(Path("missing.mdb").c_str()));
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the open is tried.
        std::ofstream(Path("junk.mdb")) << "not a database";
    }
    EXPECT_FALSE(utility.OpenProject(Path("junk.mdb").c_str()));
    const std::string damaged = "The selected project could not be opened. The project has been deleted or is "
                                "damaged. Bundle import was aborted.";
    // Errors pile up in call order because nothing clears them between the three attempts.
    EXPECT_EQ(Errors(utility), (std::vector<CString>{damaged.c_str(), damaged.c_str(),
                                                     "The selected project could not be opened. Bundle import "
                                                     "was aborted."}));
    EXPECT_EQ(utility.GetDatabase(), nullptr);

    // A case left one version behind is refused, not upgraded.
    MakeCase(Path("old.mdb"));
    {
        // The block ends this connection's life before the utility tries the same file.
        CKestrinDB db;
        ASSERT_TRUE(db.Open(Path("old.mdb").c_str(), false));
        ASSERT_TRUE(db.ExecuteSQL("UPDATE CaseInfo SET MinorVersion = 0"));
    }
    // Without this the three earlier messages would still be in the list and the count below would
    // be 4.
    utility.ClearErrors();
    EXPECT_FALSE(utility.OpenProject(Path("old.mdb").c_str()));
    ASSERT_EQ(Errors(utility).size(), 1u);
    EXPECT_EQ(Errors(utility)[0], "The selected project could not be opened. The project may need to be upgraded to "
                                  "the latest version of Kestrin, or is from a later version of Kestrin. Bundle "
                                  "import was aborted.");
    // The version is read back through a new connection, so the answer comes from the file and not
    // from anything the utility holds.
    CKestrinDB check;
    ASSERT_TRUE(check.Open(Path("old.mdb").c_str(), false));
    _variant_t minor;
    ASSERT_TRUE(check.ExecuteScalar("SELECT MinorVersion FROM CaseInfo", minor));
    EXPECT_EQ(minor.ToInt64(), 0) << "nothing was upgraded";
    EXPECT_TRUE(database.GetDatabasePath().empty()) << "the caller's database is let go, not used";
}

TEST_F(DataUtility, TheOwningVariantOpensItsProjectAndTheOthersLeaveTheirsOpen)
{
    MakeCase(Path("Smith.mdb"));
    CKestrinDB* seen = nullptr;
    {
        // This constructor only takes the path, so there is no database yet. SetInterfaces is what
        // opens the project, even with two null interfaces, and the ".dud" name leads to the
        // ".mdb" file beside it.
        CKestrinDataUtility owning(Path("Smith.dud").c_str());
        EXPECT_EQ(owning.GetDatabase(), nullptr);
        owning.SetInterfaces(nullptr, nullptr);
        seen = owning.GetDatabase();
        ASSERT_NE(seen, nullptr);
        EXPECT_TRUE(seen->IsOpen());
        EXPECT_EQ(owning.GetTranscriptsFolder(), Path("Smith.dir/Transcripts"));
        EXPECT_EQ(owning.GetProjectPath(), Path("Smith.dud"));
    }
    auto shared = std::make_shared<CKestrinDB>();
    ASSERT_TRUE(shared->Open(Path("Smith.mdb").c_str(), true));
    {
        // The database was opened by its ".mdb" path, yet the project path is reported with
        // ".dud", the same form the owning variant was given.
        CKestrinDataUtility sharing(shared);
        EXPECT_EQ(sharing.GetProjectPath(), Path("Smith.dud"));
        sharing.SetInterfaces(nullptr, nullptr);
        EXPECT_EQ(sharing.GetTranscriptsFolder(), Path("Smith.dir/Transcripts"));
        CKestrinDataUtility plain(shared.get());
        EXPECT_EQ(plain.GetDatabase(), shared.get());
    }
    // Both utilities, the one sharing the pointer and the one with the bare pointer, are gone by
    // now, so this shows that neither closed the database on its way out.
    EXPECT_TRUE(shared->IsOpen()) << "a database the caller gave stays open";
}
