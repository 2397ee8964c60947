// The version steps of the case upgrade on every engine, run in order on cases made at older
// version pairs: each pair ends with the layout of a new case, and the data the steps move,
// repair and re-split arrive as a new case keeps them.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/upgrade/KestrinCaseUpgradeOps.h"
#include "kestrindb/upgrade/KestrinCaseUpgradeSteps.h"
#include "kestrindb/upgrade/KestrinDBUpgrader.h"
#include "kestrindb/core/KestrinForeignKeys.h"
#include "kestrindb/properties/CustPropTypeTblQuerySets.h"
#include "kestrindb/core/KestrinInitialRows.h"
#include "kestrindb/upgrade/UpdatePageML.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "kestrindb/tests/support/OldCaseGenerator.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace KU = KestrinCaseUpgrade;
namespace KS = KestrinSchema;
namespace fs = std::filesystem;

namespace {

// Opens the portable exhibit files the page markup pass asks for, as far as a test can: a file
// that is there opens, one that is not fails; every request is recorded.
class CRecordingIndexer : public KU::ICaseContentIndexer {
public:
    struct SOpen {
        std::string path;
        bool regenerate, second;
    };
    // The list belongs to the context, not to the indexer: an indexer may be destroyed after its
    // pass while the test still reads what it was asked to open.
    explicit CRecordingIndexer(std::vector<SOpen>& opened) : m_opened(opened) {}
    bool Open(const std::string& path, bool regenerate, bool second) override
    {
        // Recorded before the file is looked up, so a request that fails is in the list too. The
        // page markup test counts on this: its text document has no file and is still expected
        // among the opened paths.
        m_opened.push_back({path, regenerate, second});
        // With an error code the lookup does not throw for a missing or unreadable path; the
        // answer is then false, which the pass sees as a failed open.
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    }
    // The page markup pass only opens.
    bool GetNextWord(std::string&, uint16_t&, uint32_t&, uint8_t&) override { return false; }
    uint16_t GetNumPages() override { return 0; }

private:
    std::vector<SOpen>& m_opened;
};

// Takes the upgrader's place towards the steps: it hands them the open case, a creator and
// indexers, and keeps what they leave behind (the requested paths and the upgrade note) for the
// test to read. It holds a reference to the case, so it must not be used after m_db has been
// replaced by another case.
class CStepContext : public KU::IStepContext, public KU::IUpgradeNoteSink {
public:
    explicit CStepContext(CKestrinDB& db) : m_db(db) {}
    CKestrinDB& Database() override { return m_db; }
    CCorvantisDBCreator* GetDBCreator() override
    {
        // The creator is opened at the first request and then kept for the later steps. If the
        // data source does not open, the pointer is reset, so the caller gets null and the next
        // request tries again.
        if (!m_creator) {
            m_creator = std::make_unique<CCorvantisDBCreator>();
            if (!m_creator->OpenDataSource(m_db.GetConnParams()->GetConnectionString().c_str()))
                m_creator.reset();
        }
        return m_creator.get();
    }
    bool IsPageMarkupSuppressed() const override { return suppressMarkup; }
    std::unique_ptr<KU::ICaseContentIndexer> NewContentIndexer() override
    {
        // Indexers made by one context append to the same list, which therefore shows the order of
        // the requests over the whole upgrade.
        return std::make_unique<CRecordingIndexer>(opened);
    }
    void SetUpgradeNote(const std::string& text) override { note = text; }

    bool suppressMarkup = false;
    std::vector<CRecordingIndexer::SOpen> opened;
    // The start value tells a note that was not set from one that was set to an empty text; the
    // tests of long texts check both cases.
    std::string note = "<unset>";

private:
    CKestrinDB& m_db;
    std::unique_ptr<CCorvantisDBCreator> m_creator;
};

// Runs a test on real databases of the engine under test. NewCase and OldCase create a database,
// remember its name in m_catalogs and leave it open in m_db; a test may make several, and TearDown
// removes them all. The helpers below the set-up work on the case that is open in m_db at that
// moment.
class CaseUpgradeSteps : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base class may have skipped the test in its own SetUp. The members then stay empty,
        // and TearDown checks the same condition before it touches a server.
        if (IsSkipped())
            return;
        m_home = std::make_unique<kestrintest::CHome>(Temp() + "/home");
        // The server text takes one of two forms: host and port joined by a comma for the server
        // engine, or the prefix (embedded) followed by a folder under the test's own temporary
        // directory.
        m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
        m_user = IsPg() ? Cluster().user : "";
        m_password = IsPg() ? Cluster().password : "";
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The connection is closed before the databases are detached, since the last case made
            // is still open in m_db. The base class comes last because the temporary folder and
            // the cluster data are read through it.
            m_db.reset();
            CCorvantisDBCreator creator;
            for (const std::string& c : m_catalogs)
                creator.DetachSqlDb(m_server.c_str(), c.c_str(), m_user.c_str(), m_password.c_str(), nullptr, false,
                                    true);
        }
        m_home.reset();
        EngineTest::TearDown();
    }

    // A new case of the current version, open in m_db.
    void NewCase()
    {
        // Process id and counter together keep the names apart, both for tests running side by
        // side in several processes and for several cases in one test: process 4711 makes
        // Case_4711_0, then Case_4711_1.
        static std::atomic<int> n{0};
        CString catalog(("Case_" + std::to_string(getpid()) + "_" + std::to_string(n++)).c_str());
        CCorvantisDBCreator creator;
        creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &GetKestrinSchema(), nullptr);
        creator.ReleaseInterfaces();
        // The name is noted right after the creation and before the first assertion, so that
        // TearDown also removes a database whose opening or filling failed.
        m_catalogs.push_back(catalog.str());
        // This closes the case that was open before. Its database stays until TearDown, but m_db
        // and OpenCase now refer to the new one.
        m_db = std::make_unique<CKestrinDB>();
        ASSERT_TRUE(OpenCase(*m_db));
        ASSERT_TRUE(m_db->AddInitialRecords(false, false));
        ASSERT_TRUE(KestrinForeignKeys::AddCaseForeignKeys(m_db.get()));
        fs::create_directories(m_db->GetCaseFolder());
    }
    // Opens the case made last.
    bool OpenCase(CKestrinDB& db)
    {
        // The database object is a parameter because the child process of UpgradeKilledAt opens
        // the same case with an object of its own. At least one case must have been made, as
        // back() needs a list that is not empty.
        UpgradeCallbackPtr none;
        const std::string catalog = m_catalogs.back();
        const std::string folder = Temp() + "/" + catalog;
        return db.Open(m_user.c_str(), m_password.c_str(), catalog.c_str(), m_server.c_str(), false,
                       (folder + ".mdf").c_str(), "Case", false, none);
    }
    // A case at the pair, open in m_db.
    void OldCase(unsigned version, unsigned minor)
    {
        // Each call starts from a newly created case, so a loop over several pairs never upgrades
        // a database that an earlier round has changed.
        NewCase();
        kestrintest::MakeOldCase(*m_db, version, minor);
    }
    // The steps as the upgrader runs them: a step whose major number is below the stored
    // version is passed over; the others see the stored pair and their minor number.
    bool RunSteps(CStepContext& context, unsigned version, unsigned minor, std::string* failed = nullptr)
    {
        for (const KU::SCaseUpgradeStep& step : KU::CaseUpgradeSteps()) {
            // A stored version of 18 passes over the steps whose last major number is 16 or 17 and
            // starts with the first one for 18.
            if (step.lastMajor < version)
                continue;
            // The minor number counts just for steps of the stored major number. With 18.22 the
            // steps for 18 see 22 and can leave out work already done, while the steps for 19 and
            // later see 0 and do all of theirs.
            KU::SStoredVersion stored{version, minor, version == step.lastMajor ? minor : 0};
            KU::CStepProgress progress(nullptr);
            if (!step.run(context, stored, progress)) {
                // The chain stops at the first step that fails, as later steps build on its
                // result; the name goes out for the failure message.
                if (failed)
                    *failed = step.name;
                return false;
            }
        }
        return true;
    }
    bool Upgrade(unsigned version, unsigned minor, CStepContext* context = nullptr)
    {
        // The local context serves tests that do not look at what the steps record. A test that
        // checks the note or the opened paths passes its own and reads it after the call.
        CStepContext own(*m_db);
        std::string failed;
        const bool ok = RunSteps(context ? *context : own, version, minor, &failed);
        // An EXPECT is used because the ASSERT macros return without a value and do not compile in
        // a function that returns bool. The errors logged so far are added to the message.
        EXPECT_TRUE(ok) << "failed at " << failed << "\n" << Log();
        return ok;
    }

    void Exec(const std::string& sql)
    {
        // The statement and the engine's message are both reported, as an assertion raised in this
        // helper does not show which call of the test it came from.
        std::string error;
        ASSERT_TRUE(m_db->ExecuteNoRecords(sql, &error)) << sql << ": " << error;
    }
    void Exec(const std::string& sql, const std::vector<_variant_t>& params)
    {
        std::string error;
        ASSERT_TRUE(m_db->ExecuteNoRecords(sql, params, &error)) << sql << ": " << error;
    }
    long Number(const std::string& sql)
    {
        // A null result comes back as -1, which the tests use to check for a missing date. Queries
        // whose real result could be -1 therefore need another way to tell the two apart.
        _variant_t v;
        EXPECT_TRUE(m_db->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    std::string Text(const std::string& sql)
    {
        // Null is turned into a text of its own, so that a comparison with an expected string
        // fails visibly. The citation flag test also uses it to recognise an id that has no row.
        _variant_t v;
        EXPECT_TRUE(m_db->ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? "<null>" : v.ToString();
    }
    // The engines write boolean constants differently, so SQL with a flag is put together with
    // this literal instead of a fixed 0 or 1.
    std::string B(bool v) { return m_db->GetDialect().BoolLiteral(v); }
    int Lines(const std::string& text) const { return kestrintest::CountLines(*m_home->sink, text); }
    std::string Log() const
    {
        // Lines below the error level are left out, which keeps the failure messages short; the
        // sink still holds them, and Lines counts over the sink itself.
        std::string text;
        for (const auto& line : m_home->sink->Lines())
            if (line.level >= CXLOG_ERROR)
                text += line.text + "\n";
        return text;
    }
    void AddResearch(const std::string& guid, const std::string& title, bool image)
    {
        // GUID and title are bound as parameters, so titles of any length and with quotes can be
        // passed; the two flags have to be literals of the engine.
        Exec("INSERT INTO Research (IsVorbex, GUID, Title, IsImage, HasOCR) VALUES (" + B(false) + ", ?, ?, " + B(image) +
                 ", " + B(false) + ")",
             {_variant_t(guid), _variant_t(title)});
    }

    void ExpectNewLayoutAfterUpgrade(std::initializer_list<std::pair<unsigned, unsigned>> pairs);
    void ExpectKilledUpgradesCompletedByTheNextRun(std::initializer_list<const char*> points);

    // The rows that creation and upgrade write by default, table by table in key order.
    std::string DefaultRows()
    {
        // Each row becomes one string built by the database. In SQL a null operand makes the whole
        // concatenation null, so columns that may be null are replaced by -1 first; otherwise such
        // a row would lose its name and the other values as well.
        std::string text;
        for (const char* sql :
             {"SELECT Name || ':' || Color || ':' || COALESCE(Pattern, -1) || ':' || SortOrder FROM DesignationType "
              "ORDER BY SortOrder, Name",
              "SELECT Title || ':' || Type FROM CustPropType ORDER BY Type, Title",
              "SELECT NC_Id || ':' || NC_Name || ':' || COALESCE(NC_GeneralOrder, -1) || ':' || COALESCE(NC_Flags, -1) "
              "FROM NavigationCategory ORDER BY NC_Id",
              "SELECT PellavoFlagId || ':' || Name || ':' || FileName FROM PellavoFlags ORDER BY PellavoFlagId"}) {
            ado::ResultSet rows;
            std::string error;
            EXPECT_TRUE(m_db->QueryRows(sql, {}, rows, &error)) << sql << ": " << error;
            for (const auto& row : rows.rows)
                text += row[0].ToString() + "\n";
            // The separator is written for an empty table too, so rows missing from one table
            // cannot be mistaken for a change in the next.
            text += "--\n";
        }
        return text;
    }
    // The real upgrade from the pair in a child process that dies, as a killed program would,
    // where the point is first reached; m_db is closed over the fork and open again after it.
    void UpgradeKilledAt(const std::string& point, unsigned version, unsigned minor)
    {
        // An open connection would be shared by both processes after the fork, and use or closing
        // in one would disturb the other. Parent and child therefore each open their own.
        m_db.reset();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The hook is set after the fork, so it exists in the child's memory alone and the
            // parent's later upgrades run through.
            CCorvantisDBCreator::SetStepHook([point](const char* reached) {
                if (point == reached)
                    _exit(0);
            });
            CKestrinDB db;
            if (!OpenCase(db))
                _exit(2);
            // The exit codes tell the cases apart for the parent: 0 for a death at the wanted
            // point, 2 for a case that did not open, 3 for an upgrade that returned without
            // reaching the point, for example because of a misspelt name.
            IDatabaseUpgradeCallBackDefault callback(std::make_shared<CDBUpgradeRules>(0));
            CKestrinDBUpgrader(&db, &callback, &callback, false).Upgrade(version, minor, nullptr);
            _exit(3); // the point was never reached
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // A child ended by a signal has no exit code, so this is checked before the code is read;
        // a crash must not pass for the intended death.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(0, WEXITSTATUS(status)) << "2: no open, 3: the point was never reached";
        m_db = std::make_unique<CKestrinDB>();
        ASSERT_TRUE(OpenCase(*m_db));
    }

    std::unique_ptr<kestrintest::CHome> m_home;
    std::string m_server, m_user, m_password;
    std::vector<std::string> m_catalogs;
    std::unique_ptr<CKestrinDB> m_db;
};

} // namespace

// Each pair is made, checked to differ from a new case, upgraded and compared with a new case;
// the pairs are spread over several tests so that they can run side by side.
void CaseUpgradeSteps::ExpectNewLayoutAfterUpgrade(std::initializer_list<std::pair<unsigned, unsigned>> pairs)
{
    // The expected catalog is read from a new case on the same engine, not from a stored list, so
    // a change of the schema needs no change here.
    NewCase();
    const auto expected = kestrintest::CatalogOf(*m_db, IsPg());
    for (auto [version, minor] : pairs) {
        SCOPED_TRACE(std::to_string(version) + "." + std::to_string(minor));
        // Emptied for each pair, so that the errors shown with a failure belong to the pair named
        // in the trace.
        m_home->sink->Clear();
        OldCase(version, minor);
        // This proves that the generator really made an older layout; without it an upgrade that
        // does nothing could pass. At 22.1 no difference is required: 21.1 is checked because of
        // its version, 22.0 because of its minor number, 22.1 for neither.
        if (version < 22 || minor < 1) {
            EXPECT_NE("", kestrintest::CatalogDiff(expected, kestrintest::CatalogOf(*m_db, IsPg())));
        }
        // After a failed upgrade the catalogs are not compared, as the list of differences would
        // bury the message about the failed step.
        if (Upgrade(version, minor)) {
            EXPECT_EQ("", kestrintest::CatalogDiff(expected, kestrintest::CatalogOf(*m_db, IsPg())));
        }
    }
}

TEST_P(CaseUpgradeSteps, PairsUpToVersion16EndWithTheNewLayout)
{
    // 0.0 is below the last major number of every step, so the whole chain runs, and no step sees
    // a minor number other than 0. With 16.3 and 16.5 the first step is told 3 and 5, the others
    // 0.
    ExpectNewLayoutAfterUpgrade({{0, 0}, {16, 0}, {16, 3}, {16, 5}});
}

TEST_P(CaseUpgradeSteps, PairsOfVersion17AndEarly18EndWithTheNewLayout)
{
    // From 17 on the first step of the chain is passed over; from 18 on the two steps for 17 are
    // as well.
    ExpectNewLayoutAfterUpgrade({{17, 3}, {17, 4}, {18, 0}, {18, 9}});
}

TEST_P(CaseUpgradeSteps, PairsOfLate18EndWithTheNewLayout)
{
    // 18.21 and 18.22 lie on either side of a boundary that the test of the OCR settings looks at
    // in detail: below it the settings are made new, from it on they are kept.
    ExpectNewLayoutAfterUpgrade({{18, 15}, {18, 16}, {18, 21}, {18, 22}, {18, 23}});
}

TEST_P(CaseUpgradeSteps, PairsAroundTheDesignationsAndCustomPropertiesEndWithTheNewLayout)
{
    ExpectNewLayoutAfterUpgrade({{18, 24}, {18, 25}, {19, 0}, {19, 2}});
}

TEST_P(CaseUpgradeSteps, PairsFrom20EndWithTheNewLayout)
{
    // For 22.0 and 22.1 just the last step is left, which makes them the shortest runs of the
    // chain.
    ExpectNewLayoutAfterUpgrade({{20, 5}, {21, 0}, {21, 1}, {22, 0}, {22, 1}});
}


TEST_P(CaseUpgradeSteps, ContentItemsNotesAndCategoryIssuesAreMadeOnceEvenWhenRunTwice)
{
    OldCase(17, 5);
    // PopulateContentItems is called directly here, without the steps that come before it in the
    // chain. The content tables it fills and the old columns it reads are therefore put in place
    // first.
    CStepContext context(*m_db);
    for (uint32_t id : {KS::TVRITEM, KS::TVRITEMNOTE, KS::TVRITEMISSUE, KS::TVRITEMDATE, KS::TVRITEMLEGACYVIEW})
        ASSERT_TRUE(context.GetDBCreator()->CreateTable(id, &GetKestrinSchema(), true));
    ASSERT_TRUE(KU::EnsureObsoleteContentColumns(*m_db));
    const std::string f = B(false);
    Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (1, 'Alpha', '1.0', '001000000')");
    // Beta has a numbering below Alpha, 1.1 and 001001000, so it is a sub-issue; the research
    // category of the same name must not be matched with it.
    Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (1, 'Beta', '1.1', '001001000')");
    for (const char* comment : {"It's the deponent's note", "   "})
        Exec("INSERT INTO Transcript (GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, Name, Comment) "
             "VALUES ('t', " + f + ", " + f + ", " + f + ", " + f + ", 0, 'Depo', ?)",
             {_variant_t(comment)});
    AddResearch("r1", "One", false);
    AddResearch("r2", "Two", false);
    AddResearch("r3", "Three", false);
    Exec("UPDATE Research SET Category = 'alpha', Comments = 'Read it' WHERE GUID = 'r1'");
    Exec("UPDATE Research SET Category = 'Beta' WHERE GUID = 'r2'");
    Exec("UPDATE Research SET Category = 'beta' WHERE GUID = 'r3'");

    // The second round must find exactly the state of the first. It runs on data already moved, as
    // a repeated upgrade would.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(KU::PopulateContentItems(*m_db, 77)) << Log();
        EXPECT_EQ(2, Number("SELECT COUNT(*) FROM TVRItem WHERE ItemType = 0"));
        EXPECT_EQ(3, Number("SELECT COUNT(*) FROM TVRItem WHERE ItemType = 20"));
        // One note comes from the transcript and one from the research row r1. The transcript
        // comment made of three blanks gives no note, yet its item is counted above.
        EXPECT_EQ(2, Number("SELECT COUNT(*) FROM TVRItemNote"));
        EXPECT_EQ(0, Number("SELECT COUNT(*) FROM TVRItem WHERE ItemType = 36 AND LegacyId IS NOT NULL"));
        EXPECT_EQ(1, Number("SELECT COUNT(*) FROM TVRItemNote N JOIN TVRItem P ON P.ItemId = N.ParentItemId WHERE "
                            "P.ItemType = 0 AND N.NoteContent = 'It''s the deponent''s note' AND N.NoteType = 1 AND "
                            "N.Author = '[unassigned]' AND N.UserId IS NULL"));
        // The old comment is emptied once it has been moved, the one of blanks included, so a
        // second run finds nothing left to turn into a note.
        EXPECT_EQ(0, Number("SELECT COUNT(*) FROM Transcript WHERE length(Comment) > 0"));
        // "alpha" is the top-level issue Alpha; "Beta" names only a sub-issue, so it becomes
        // the next top-level issue, once for both spellings.
        EXPECT_EQ(3, Number("SELECT COUNT(*) FROM Issue"));
        // Alpha and Beta have the ids 1 and 2, so the added issue is 3. The largest top-level
        // number is 1, which gives 2.0 and the sort key 002000000.
        EXPECT_EQ("2.0", Text("SELECT Numbering FROM Issue WHERE IssueId = 3"));
        EXPECT_EQ("002000000", Text("SELECT SortOrder FROM Issue WHERE IssueId = 3"));
        // 77 is the colour handed to PopulateContentItems above; it goes to issues the pass adds
        // itself.
        EXPECT_EQ(77, Number("SELECT Color FROM Issue WHERE IssueId = 3"));
        EXPECT_EQ(1, Number("SELECT COUNT(*) FROM TVRItemIssue II JOIN TVRItem IT ON IT.ItemId = II.ItemId JOIN Research "
                            "RE ON RE.ResearchId = IT.LegacyId WHERE RE.GUID = 'r1' AND II.IssueId = 1"));
        EXPECT_EQ(2, Number("SELECT COUNT(*) FROM TVRItemIssue WHERE IssueId = 3"));
        EXPECT_EQ(0, Number("SELECT COUNT(*) FROM Research WHERE Category IS NOT NULL"));
    }
}

TEST_P(CaseUpgradeSteps, AVersion16CaseGetsNoonDatesRankedIssuesAndItsFlagFixes)
{
    OldCase(16, 0);
    const std::string f = B(false), t = B(true);
    // The times 17:45 and 08:30 lie on different sides of noon, so the two rows show that the time
    // is replaced and not merely rounded in one direction.
    Exec("INSERT INTO KeyFact (Title, Date, IsUndisputed, UserId) VALUES ('dated', '2001-03-04 17:45:00', " + f + ", 1)");
    Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('undated', " + f + ", 1)");
    Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage, Date) VALUES ('d', 'Doc', " + f + ", " + f +
         ", '2002-05-06 08:30:00')");
    for (const char* name : {"zeta", "Alpha", "mid"})
        Exec("INSERT INTO Issue (Color, Name) VALUES (1, ?)", {_variant_t(name)});
    Exec("INSERT INTO Research (IsVorbex, GUID, Title, IsImage, HasOCR) VALUES (" + t + ", 'img', 'Scan', " + t + ", " +
         f + ")");
    ASSERT_TRUE(Upgrade(16, 0));

    const std::string epoch = m_db->GetDialect().EpochSeconds("Date");
    // 983707200 is 2001-03-04 12:00: midnight is 983664000, plus 43200 seconds for twelve hours.
    // The date stays, the time becomes noon. The document's 1020686400 is noon of 2002-05-06 in
    // the same way.
    EXPECT_EQ(983707200, Number("SELECT " + epoch + " FROM KeyFact WHERE Title = 'dated'"));
    EXPECT_EQ(-1, Number("SELECT " + epoch + " FROM KeyFact WHERE Title = 'undated'"));
    EXPECT_EQ(1020686400, Number("SELECT " + epoch + " FROM Document"));
    // Every issue got a top-level place by name, and its numbering and sort key from it.
    const std::pair<const char*, const char*> order[] = {{"Alpha", "1.0"}, {"mid", "2.0"}, {"zeta", "3.0"}};
    for (auto [name, numbering] : order) {
        EXPECT_EQ(numbering, Text(std::string("SELECT Numbering FROM Issue WHERE Name = '") + name + "'"));
        // The sort key repeats the top-level number in three digits followed by six zeros: for
        // mid, numbering 2.0 gives 002000000. Taking one character is enough because there are
        // just three issues.
        EXPECT_EQ(std::string("00") + numbering[0] + "000000",
                  Text(std::string("SELECT SortOrder FROM Issue WHERE Name = '") + name + "'"));
    }
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM IssueRelationship WHERE ParentIssueId IS NOT NULL"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM Research WHERE IsVorbex = " + t));
    EXPECT_TRUE(fs::is_directory(m_db->GetOutlinesFolder()));
}

TEST_P(CaseUpgradeSteps, IssuesWithoutARelationshipRowAreRankedAfterTheLargestByName)
{
    NewCase();
    // The ids follow the order of insertion: kept is 1, b is 2 and A is 3. Inserting b before A
    // makes the order by name differ from the order by id.
    Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (1, 'kept', '5.0', '005000000')");
    Exec("INSERT INTO IssueRelationship (IssueId, Rank) VALUES (1, 5)");
    for (const char* name : {"b", "A"})
        Exec("INSERT INTO Issue (Color, Name) VALUES (1, ?)", {_variant_t(name)});
    CKestrinDBUpgrader upgrader(m_db.get(), nullptr, nullptr, true);
    ASSERT_TRUE(upgrader.SyncIssueRelationshipTable());
    // The largest existing rank is 5, so the two issues without a row get 6 and 7 by name: A with
    // id 3 first, then b with id 2.
    EXPECT_EQ(6, Number("SELECT Rank FROM IssueRelationship WHERE IssueId = 3"));
    EXPECT_EQ(7, Number("SELECT Rank FROM IssueRelationship WHERE IssueId = 2"));
    // A second call adds nothing, as each issue now has its row; the count stays at three.
    ASSERT_TRUE(upgrader.SyncIssueRelationshipTable());
    EXPECT_EQ(3, Number("SELECT COUNT(*) FROM IssueRelationship"));
}

TEST_P(CaseUpgradeSteps, LongResearchTitlesAreCutBeforeTheColumnNarrows)
{
    OldCase(19, 3);
    // The first title is too long by its letters, the second by three trailing blanks after
    // exactly 255 letters. Both have to end at 255, or narrowing the column would meet values that
    // do not fit.
    AddResearch("long", std::string(300, 'x'), false);
    AddResearch("blanks", std::string(255, 'y') + "   ", false);
    AddResearch("short", "Short", false);
    ASSERT_TRUE(Upgrade(19, 3));
    EXPECT_EQ(std::string(255, 'x'), Text("SELECT Title FROM Research WHERE GUID = 'long'"));
    EXPECT_EQ(255, Number("SELECT length(Title) FROM Research WHERE GUID = 'blanks'"));
    EXPECT_EQ("Short", Text("SELECT Title FROM Research WHERE GUID = 'short'"));
    std::string error;
    // Shortened titles alone would not prove that the column changed. A title of 256 characters
    // has to be refused by the database after the upgrade.
    EXPECT_FALSE(m_db->ExecuteNoRecords("UPDATE Research SET Title = ? WHERE GUID = 'short'",
                                        {_variant_t(std::string(256, 'z'))}, &error));
}

TEST_P(CaseUpgradeSteps, NavigationCategoriesWithoutFlag2Or32GetFlag32)
{
    OldCase(20, 12);
    // Flag 32 is added when neither 2 nor 32 is set: 0 becomes 32, and 4 becomes 4 + 32 = 36 with
    // its own bit kept. The values 2 and 32 stay as they are.
    const std::pair<long, long> flags[] = {{0, 32}, {2, 2}, {32, 32}, {4, 36}};
    // The number is the last digit of the id and the end of the name. Values in a braced list are
    // evaluated from left to right, so the id is built before n++ takes effect: the first row is
    // ...8F0 and custom0.
    int n = 0;
    for (auto [before, after] : flags)
        Exec("INSERT INTO NavigationCategory (NC_Id, NC_Name, NC_Flags) VALUES (?, ?, ?)",
             {_variant_t("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F" + std::to_string(n) + "}"),
              _variant_t("custom" + std::to_string(n++)), _variant_t(before)});
    ASSERT_TRUE(Upgrade(20, 12));
    // Counting starts again at 0 so that the names are met in the order in which they were
    // inserted.
    n = 0;
    for (auto [before, after] : flags)
        EXPECT_EQ(after, Number("SELECT NC_Flags FROM NavigationCategory WHERE NC_Name = 'custom" + std::to_string(n++) +
                                "'"))
            << before;
    EXPECT_EQ(9991, Number("SELECT NC_GeneralOrder FROM NavigationCategory WHERE NC_Name = 'Search Results'"));
}

TEST_P(CaseUpgradeSteps, LongTextsAreResplitRequeuedAndCountedAt21Dot0Only)
{
    // The word has 12 characters, so the loop stops after 47 of them at 564. The line feed and 22
    // more characters make 587, too long for one line and with a break that is not CR LF.
    const std::string word = "it's a line ";
    std::string note;
    while (note.size() < 560)
        note += word;
    note += "\nafter a bare line feed";
    // Exactly at the limit of 255, so this text must come through unchanged and must not be
    // counted.
    const std::string exact(255, 'e');
    for (unsigned minor : {0u, 1u}) {
        SCOPED_TRACE(minor);
        OldCase(21, minor);
        const std::string f = B(false);
        Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage) VALUES ('d', 'Doc', " + f + ", " + f + ")");
        // Each note needs an item of its own first; its id, the largest at that moment, becomes
        // the NoteItemId.
        for (const std::string& text : {note, exact}) {
            Exec("INSERT INTO TVRItem (ItemType) VALUES (36)");
            Exec("INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteType, NoteContent) SELECT MAX(ItemId), 1, 1, ? "
                 "FROM TVRItem",
                 {_variant_t(text)});
        }
        // The long note was inserted first and so has the smaller id; the queries with <> below
        // then find the other one.
        const long noteId = Number("SELECT MIN(NoteItemId) FROM TVRItemNote");
        Exec("INSERT INTO WIDocuments (LocalId, Type, Status, Name) VALUES (?, 12, 2, 'note')",
             {_variant_t(noteId)});
        Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES ('kf', ?, " + f + ", 1)",
             {_variant_t(note)});
        Exec("INSERT INTO Annotation (UserId, DocumentId, Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, "
             "RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark) "
             "VALUES (1, 1, ?, '', " + f + ", 0, 0, 0, 0, 0, 0, '', " + f + ")",
             {_variant_t(note)});
        CStepContext context(*m_db);
        ASSERT_TRUE(Upgrade(21, minor, &context));

        const std::string stored = Text("SELECT NoteContent FROM TVRItemNote WHERE NoteItemId = " + std::to_string(noteId));
        EXPECT_EQ(exact, Text("SELECT NoteContent FROM TVRItemNote WHERE NoteItemId <> " + std::to_string(noteId)));
        // A case stored as 21.1 has this work behind it: the text keeps its bare line feed, no
        // note is set and the flag stays clear. The checks of the new line layout do not apply, so
        // the round ends here.
        if (minor == 1) {
            EXPECT_EQ(note, stored);
            EXPECT_EQ("<unset>", context.note);
            EXPECT_EQ(0, Number("SELECT Flags FROM CaseInfo") & 8);
            continue;
        }
        // Two notes were stored but one is counted, since the text of exactly 255 characters
        // needed no change.
        EXPECT_EQ("1 Doc-level notes, 1 Annotation notes, 1 Key Facts descriptions are updated.", context.note);
        EXPECT_EQ(8, Number("SELECT Flags FROM CaseInfo") & 8);
        // Lines of at most 255, each ended by CR LF, with every character but the breaks kept.
        std::string rejoined;
        size_t start = 0;
        int lines = 0;
        // The walk ends when start reaches the end of the text, which happens just if the last
        // line is closed by CR LF too; a rest without it fails the assertion.
        while (start < stored.size()) {
            const size_t end = stored.find("\r\n", start);
            ASSERT_NE(std::string::npos, end) << "a line without CR LF";
            EXPECT_LE(end - start, 255u);
            // A line feed inside a line would mean that the original bare one was carried over
            // instead of being made a CR LF.
            EXPECT_EQ(std::string::npos, stored.substr(start, end - start).find('\n'));
            rejoined += stored.substr(start, end - start);
            start = end + 2;
            ++lines;
        }
        // 564 characters need at least three lines of 255, and the text after the line feed starts
        // another one.
        EXPECT_GE(lines, 4);
        // Blanks are dropped along with the breaks, because a line may be divided at a blank; what
        // has to match is the order of all other characters.
        auto letters = [](std::string s) {
            std::erase_if(s, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
            return s;
        };
        EXPECT_EQ(letters(note), letters(rejoined));
        // The three columns were given the same text, so the layout checked for the note can be
        // required of the other two by comparison.
        EXPECT_EQ(stored, Text("SELECT Description FROM KeyFact"));
        EXPECT_EQ(stored, Text("SELECT Comments FROM Annotation"));
        // The note's live word-index row is retired and the note queued again under its name.
        EXPECT_EQ(1, Number("SELECT COUNT(*) FROM WIDocuments WHERE LocalId = " + std::to_string(noteId) +
                            " AND Status = 3"));
        EXPECT_EQ(1, Number("SELECT COUNT(*) FROM WIDocuments WHERE LocalId = " + std::to_string(noteId) +
                            " AND Status = 1 AND Type = 12 AND Name = 'note'"));
    }
}

TEST_P(CaseUpgradeSteps, WithoutLongTextsTheNoteIsEmptyAndTheFlagStillSet)
{
    // From 20.40 the step for 21 is told minor number 0, so the pass over long texts does run. It
    // finds none and sets an empty note, as opposed to the unset one of a case at 21.1.
    OldCase(20, 40);
    CStepContext context(*m_db);
    ASSERT_TRUE(Upgrade(20, 40, &context));
    EXPECT_EQ("", context.note);
    EXPECT_EQ(8, Number("SELECT Flags FROM CaseInfo") & 8);
}

TEST_P(CaseUpgradeSteps, OcrSettingsAreKeptFrom18Dot22AndMadeNewBelow)
{
    for (unsigned minor : {21u, 22u}) {
        SCOPED_TRACE(minor);
        OldCase(18, minor);
        // The item comes first because the settings row takes its SourceId from it.
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (12, 1)");
        Exec("INSERT INTO TVROCRSettings (SourceId) SELECT MAX(ItemId) FROM TVRItem");
        ASSERT_TRUE(Upgrade(18, minor));
        // The one row survives from 18.22. At 18.21 the table is made anew and the row is gone.
        EXPECT_EQ(minor == 22 ? 1 : 0, Number("SELECT COUNT(*) FROM TVROCRSettings"));
    }
}

TEST_P(CaseUpgradeSteps, PageMarkupOpensTextItemsOnlyAndMarksTheRebuildForTextResearch)
{
    for (bool textResearch : {true, false}) {
        SCOPED_TRACE(textResearch);
        OldCase(17, 5);
        const std::string f = B(false), t = B(true);
        for (auto [guid, image] : {std::pair{"pt", false}, std::pair{"pi", true}})
            Exec("INSERT INTO Pleading (GUID, Name, HasOCR, IsImage) VALUES (?, 'P', " + f + ", " + (image ? t : f) + ")",
                 {_variant_t(guid)});
        for (auto [guid, image] : {std::pair{"dt", false}, std::pair{"di", true}})
            Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage) VALUES (?, 'D', " + f + ", " + (image ? t : f) + ")",
                 {_variant_t(guid)});
        AddResearch("ri", "Scan", true);
        if (textResearch)
            AddResearch("rt", "Text", false);
        // Files exist for the text pleading and the text research item, none for the text
        // document. The research file is there in both rounds, also when no row names it, which
        // shows that the pass goes by the rows.
        const std::vector<std::string> present = {m_db->GetPleadingPath("pt"), m_db->GetResearchPath("rt")};
        for (const std::string& path : present) {
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path) << "pex";
        }
        m_home->sink->Clear();
        CStepContext context(*m_db);
        ASSERT_TRUE(Upgrade(17, 5, &context));

        std::vector<std::string> opened;
        for (const auto& o : context.opened) {
            // The pass asks for the markup to be regenerated and passes false as the last
            // argument.
            EXPECT_TRUE(o.regenerate);
            EXPECT_FALSE(o.second);
            opened.push_back(o.path);
        }
        // The order is part of the check: pleadings, then documents, then research. The image
        // items are missing from the list, and the document is in it although its open fails.
        std::vector<std::string> expected = {m_db->GetPleadingPath("pt"), m_db->GetDocumentPath("dt")};
        if (textResearch)
            expected.push_back(m_db->GetResearchPath("rt"));
        EXPECT_EQ(expected, opened);
        // A failed open is logged once and does not stop the pass or the upgrade; the research
        // item after it is still reached.
        EXPECT_EQ(1, Lines("failed to fix pex file: " + m_db->GetDocumentPath("dt")));
        // The build status is 6 when a text research item exists and 1 when there is none; the
        // pleading and the document do not change it.
        EXPECT_EQ(textResearch ? 6 : 1, Number("SELECT Status FROM WIBuildInfo WHERE BuildId = 1"));
    }
}

TAVREL_ENGINE_SUITE(CaseUpgradeSteps);

// A case whose citation flags were written with other names, one of them lost, and whose
// custom property types were cut short by an earlier run: the upgrade ends with the citation flags
// a new case has, each once, under the ids research rows point at.
TEST_P(CaseUpgradeSteps, CitationFlagsArePutRightAndDefaultRowsAreAddedOnceByKey)
{
    NewCase();
    const std::string flags = "SELECT PellavoFlagId || ':' || Name || ':' || FileName FROM PellavoFlags";
    const std::string expected = "1:invalidflag:invalidflag.bmp,2:blueh:blueh.bmp,3:greenc:greenc.bmp,"
                                 "4:redflag:redflag.bmp,5:yellowflag:yellowflag.bmp,6:noflag:noflag.bmp,"
                                 "7:bluestripped:bluestripped.bmp,8:overrulingrisk:overrulingrisk.bmp";
    auto rows = [&] {
        std::string text;
        // Asks for one id more than the eight flags, so a ninth row at the next id would show up
        // in the text.
        for (long id = 1; id <= 9; ++id) {
            const std::string row = Text(flags + " WHERE PellavoFlagId = " + std::to_string(id));
            if (row != "<null>")
                text += (text.empty() ? "" : ",") + row;
        }
        return text;
    };
    EXPECT_EQ(expected, rows());
    EXPECT_EQ(8, Number("SELECT COUNT(*) FROM PellavoFlags WHERE length(HelpText) > 0"));

    OldCase(22, 0);
    // All rows get the same name and file, so nothing but the id can tell the upgrade which flag a
    // row stands for.
    Exec("UPDATE PellavoFlags SET Name = 'Good Law', FileName = 'pfgood.bmp'");
    Exec("DELETE FROM PellavoFlags WHERE PellavoFlagId = 6");
    // Leaves seven of the nine types, the state of a table whose writing was cut short; the count
    // further down shows that this upgrade does not touch it.
    Exec("DELETE FROM CustPropType WHERE Type > 7");
    ASSERT_TRUE(Upgrade(22, 0));
    EXPECT_EQ(expected, rows());
    EXPECT_EQ(8, Number("SELECT COUNT(*) FROM PellavoFlags"));
    // The next flag written gets an id past the restored one.
    Exec("INSERT INTO PellavoFlags (Name, FileName, HelpText) VALUES ('x', 'x.bmp', 'x')");
    // Id 6 was put back as a given value, so the id counter must still stand behind 8 for the next
    // insert to get 9.
    EXPECT_EQ(9, Number("SELECT PellavoFlagId FROM PellavoFlags WHERE Name = 'x'"));

    // A type table of other than nine rows receives all nine types again.
    EXPECT_EQ(7, Number("SELECT COUNT(*) FROM CustPropType"));
    ASSERT_TRUE(CCustPropTypeQuerySet::AddAllowedTypesToDB(m_db.get()));
    // Seven rows were there and nine were written: 7 + 9 = 16.
    EXPECT_EQ(16, Number("SELECT COUNT(*) FROM CustPropType"));
}

// A version 16 case runs every step and writes every table of default rows; the upgrade dies
// at each point, and the next run ends with a new case's layout and default rows, each once.
void CaseUpgradeSteps::ExpectKilledUpgradesCompletedByTheNextRun(std::initializer_list<const char*> points)
{
    NewCase();
    // Layout and default rows are both kept from the new case before the loop, because OldCase
    // replaces the case in m_db.
    const auto expected = kestrintest::CatalogOf(*m_db, IsPg());
    const std::string rows = DefaultRows();
    for (const char* point : points) {
        SCOPED_TRACE(point);
        OldCase(16, 0);
        // A failed assertion inside the helper leaves just the helper, possibly with m_db still
        // closed. This macro ends the test here too, before the next query uses it.
        ASSERT_NO_FATAL_FAILURE(UpgradeKilledAt(point, 16, 0));
        // Killed after its first default row, a table holds none of them.
        const std::string killed = point;
        // Points ending in " row" begin with a table name: "DesignationType row" is cut at
        // position 15 to DesignationType. Step names have no such ending and skip the check.
        // Finding no rows shows that a table's rows arrive together or not at all.
        if (const size_t row = killed.find(" row"); row != std::string::npos) {
            EXPECT_EQ(0, Number("SELECT COUNT(*) FROM " + killed.substr(0, row)));
        }
        m_home->sink->Clear();
        IDatabaseUpgradeCallBackDefault callback(std::make_shared<CDBUpgradeRules>(0));
        std::string error;
        // The second run is given the pair 16.0 again, so steps finished before the kill run once
        // more and have to cope with their own results.
        ASSERT_TRUE(CKestrinDBUpgrader(m_db.get(), &callback, &callback, false).Upgrade(16, 0, &error))
            << error << "\n" << Log();
        EXPECT_EQ("", kestrintest::CatalogDiff(expected, kestrintest::CatalogOf(*m_db, IsPg())));
        EXPECT_EQ(rows, DefaultRows());
        EXPECT_EQ(static_cast<long>(CKestrinDB::GetCurrentVersion()), Number("SELECT Version FROM CaseInfo"));
    }
}

TEST_P(CaseUpgradeSteps, AnUpgradeKilledInsideTheWritingOfDefaultRowsIsCompletedByTheNextRun)
{
    // These points lie inside the writing of a table, unlike the step names in the next two tests.
    ExpectKilledUpgradesCompletedByTheNextRun({"DesignationType row", "CustPropType row", "NavigationCategory row"});
}

TEST_P(CaseUpgradeSteps, AnUpgradeKilledAfterAnEarlyStepIsCompletedByTheNextRun)
{
    ExpectKilledUpgradesCompletedByTheNextRun(
        {"Upgrade_1Dot0To1Dot1", "Upgrade_1Dot5To2Dot0", "Upgrade_2Dot5To2Dot6", "Upgrade_2Dot6To3Dot0"});
}

TEST_P(CaseUpgradeSteps, AnUpgradeKilledAfterALateStepIsCompletedByTheNextRun)
{
    // With the four names in the test above, these cover the ten steps of the chain; a new step
    // needs its name in one of the two lists.
    ExpectKilledUpgradesCompletedByTheNextRun({"Upgrade_3Dot0To3Dot5", "Upgrade_3Dot5To3Dot6", "Upgrade_3Dot6To4Dot0",
                                               "Upgrade_4Dot0To5Dot0", "Upgrade_5Dot1To5Dot5",
                                               "Upgrade_5Dot5To5Dot6"});
}

// Fixed categories that an older release wrote under other names and flags get the names and
// flags of a new case; the order a user gave one is kept, and the missing ones are added.
TEST_P(CaseUpgradeSteps, FixedNavigationCategoriesGetTheirNamesAndFlagsBack)
{
    NewCase();
    // The general order is left out of the compared text, since it may differ from a new case
    // where a user set it; it is checked separately at the end.
    const std::string fixed = "SELECT NC_Id || ':' || NC_Name || ':' || NC_Flags FROM NavigationCategory";
    // The query goes through m_db at the time of the call, so the same lambda reads the new case
    // first and the upgraded one later.
    auto rows = [&](const std::string& where) {
        ado::ResultSet result;
        std::string error, text;
        EXPECT_TRUE(m_db->QueryRows(fixed + where + " ORDER BY NC_Id", {}, result, &error)) << error;
        for (const auto& row : result.rows)
            text += row[0].ToString() + "\n";
        return text;
    };
    const std::string expected = rows("");
    const std::string documents = "{D5633862-93B5-4D93-BBD4-1F77E042C420}";
    const std::string report = KestrinInitialRows::FixedCategoryId("Report");

    // Such a case holds only the fixed categories its release wrote.
    OldCase(20, 10);
    // This row has a wrong name and wrong flags but the fixed id, by which the upgrade must
    // recognise it.
    Exec("INSERT INTO NavigationCategory (NC_Id, NC_Name, NC_GeneralOrder, NC_Flags) VALUES (?, 'Exhibits', 42, 4)",
         {_variant_t(documents)});
    Exec("INSERT INTO NavigationCategory (NC_Id, NC_Name, NC_GeneralOrder, NC_Flags) VALUES (?, 'Reports', 7, 0)",
         {_variant_t(report)});
    ASSERT_TRUE(Upgrade(20, 10));
    EXPECT_EQ(expected, rows(""));
    // The order 42 stays for this category, whereas the 7 of the Report category is replaced by
    // 9990 in the check below.
    EXPECT_EQ(42, Number("SELECT NC_GeneralOrder FROM NavigationCategory WHERE NC_Id = '" + documents + "'"));
    EXPECT_EQ(9990, Number("SELECT NC_GeneralOrder FROM NavigationCategory WHERE NC_Id = '" + report + "'"));
}

// A Document row whose image flag is no number is skipped and logged: the pass goes on with the
// rows after it and never raises.
TEST_P(CaseUpgradeSteps, PageMarkupSkipsAnUnreadableRowAndGoesOn)
{
    OldCase(17, 5);
    const std::string f = B(false);
    // A boolean column of the server engine would refuse the text 'maybe', so its type is changed
    // first. The other engine takes the text in the column as it is.
    if (IsPg()) // a column of another type, as a hand-edited case can have
        Exec("ALTER TABLE Document ALTER COLUMN IsImage TYPE varchar(10) USING CAST(IsImage AS varchar(10))");
    for (const char* guid : {"bad", "good"})
        Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage) VALUES (?, 'D', " + f + ", " +
                 (IsPg() ? "'0'" : "0") + ")",
             {_variant_t(guid)});
    Exec("UPDATE Document SET IsImage = 'maybe' WHERE GUID = 'bad'");
    // Both files exist, so the unreadable flag is the one thing that can keep the first document
    // from being opened.
    for (const std::string& path : {m_db->GetDocumentPath("bad"), m_db->GetDocumentPath("good")}) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "pex";
    }
    m_home->sink->Clear();
    CStepContext context(*m_db);
    int result = 0;
    // The pass is run directly, without the chain, to see its own result: 1 is returned although a
    // row was skipped.
    EXPECT_NO_THROW(result = UpdatePageML(*m_db, context, nullptr).DoUpdate());
    EXPECT_EQ(1, result);
    // The bad row was inserted first. That the good one is opened shows that the loop went on
    // after the failure.
    ASSERT_EQ(1u, context.opened.size());
    EXPECT_EQ(m_db->GetDocumentPath("good"), context.opened[0].path);
    EXPECT_EQ(1, Lines("Skipped an unreadable content row (bad)"));
}
