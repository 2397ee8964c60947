// The word-index build of repository cases over a fake engine on every engine's case
// databases: captions, one message per case, cancel, a locked case that needs an upgrade, the
// noise-word file, the engine's results, the case event of a build, and a refused second run.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "qvadmin/cases/RepositoryManagement.h"
#include "qvadmin/tests/support/FakeWordIndexEngine.h"
#include "qvadmin/tests/support/ScriptedIndexWindows.h"

#include <filesystem>
#include <fstream>

using admintest::CScriptedIndexWindows;
using kestrintest::CaseTest;
using ProcInfoMgmt::eError;
using ProcInfoMgmt::eInformation;
using Entry = CScriptedIndexWindows::SEntry;

namespace {

namespace KS = KestrinSchema;

// Each test adds its cases with AddCase, passes Cases() to the code under test and then compares
// what the port, the engine, the log and the case databases recorded. The databases are real; only
// the engine and the windows are scripted.
class WordIndexBuild : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        m_connect.m_strHost = m_server;
        m_connect.m_strUserName = m_user;
        m_connect.m_Password.SetClearText(m_password.c_str());
        m_noiseFolder = Temp() + "/program";
        std::filesystem::create_directories(m_noiseFolder);
        std::ofstream(m_noiseFolder + "/noise-words.txt") << "a\nthe\n";
        // This is static state shared by all tests in the process, hence the second call in
        // TearDown.
        CRepositoryManagement::SetNoiseWordFolder(m_noiseFolder);
    }
    void TearDown() override
    {
        CRepositoryManagement::SetNoiseWordFolder("");
        CaseTest::TearDown();
    }

    // A case of the repository: its catalog with the case tables and event log, version 22.1
    // unless given.
    QVDB::SCaseEntry* AddCase(const std::string& name, int minor = 1, int32_t state = 0)
    {
        const std::string catalog = NewCatalog();
        auto db = Connect(catalog);
        kestrintest::CreateCaseTables(*db);
        kestrintest::CreateCaseTables(*db, {KS::CASEEVENT});
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(db->ExecuteNoRecords("INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, "
                                         "MinorVersion) VALUES (22, 0, 'g', 255, NULL, " +
                                             std::to_string(minor) + ")",
                                         &error))
            << error;
        auto entry = std::make_unique<QVDB::SCaseEntry>();
        entry->m_strName = name;
        entry->m_strCatalog = catalog;
        entry->m_strLocation = Temp() + "/" + name + ".qvs";
        entry->m_nState = state;
        m_catalogOf[name] = catalog;
        m_entries.push_back(std::move(entry));
        // The entry lives on the heap, so this pointer stays valid when later cases make the
        // vector grow.
        return m_entries.back().get();
    }
    // Borrowed pointers in the order the cases were added. They are good only while m_entries
    // keeps the entries, so the list must be fetched again after a case is removed.
    std::vector<QVDB::SCaseEntry*> Cases()
    {
        std::vector<QVDB::SCaseEntry*> cases;
        for (auto& e : m_entries)
            cases.push_back(e.get());
        return cases;
    }
    // The condition is appended as it stands and must begin with a space, as in " WHERE EventClass
    // = 9200". Without one all rows of the case are counted.
    long EventRows(const std::string& name, const std::string& where = "")
    {
        auto db = Connect(m_catalogOf[name]);
        _variant_t v;
        EXPECT_TRUE(db->ExecuteScalar("SELECT COUNT(*) FROM CaseEvent" + where, v));
        return static_cast<long>(v.ToInt64());
    }
    static Entry Indexed(const std::string& name)
    {
        const std::string text = "The case named '" + name + "' was indexed successfully.";
        return {text, text, eInformation};
    }
    static Entry Failed(const std::string& name)
    {
        const std::string text = "Failed to index the case named '" + name + "'.";
        return {text, text, eError};
    }

    uitest::CScriptedUIServices m_ui;
    CScriptedIndexWindows m_port;
    admintest::CFakeWordIndexEngine m_engine;
    QVDB::SConnect m_connect{QVDB::SConnectBase::eConnectSqlServer};
    std::string m_noiseFolder;
    std::vector<std::unique_ptr<QVDB::SCaseEntry>> m_entries;
    std::map<std::string, std::string> m_catalogOf;
};

} // namespace

TEST_P(WordIndexBuild, EachCaseGetsItsMessageAndASuccessfulBuildItsCaseEvent)
{
    AddCase("Alpha");
    AddCase("Beta");
    // A nonzero build result makes Beta fail, while Alpha keeps the fake's default answer and
    // succeeds.
    m_engine.answers["Beta.qvs"].build = 7;
    std::vector<QVDB::SCaseEntry*> cases = Cases();
    CRepositoryManagement::BuildWordIndexes(&m_connect, cases, true);

    // One window serves both cases, with the number of cases given when it opens. The messages are
    // shown once, after the window is hidden, not case by case.
    EXPECT_EQ((std::vector<std::string>{"Open 2", "Caption Rebuilding search indexes ...", "Case Alpha", "Case Beta",
                                        "Hide", "Show Messages"}),
              m_port.calls);
    EXPECT_EQ((std::vector<Entry>{Indexed("Alpha"), Failed("Beta")}), m_port.shown);
    EXPECT_EQ((std::vector<std::string>{"Alpha: Indexing files...", "Beta: Indexing files..."}), m_port.reports);
    // The engine's number goes to the log only; the message shown for Beta does not carry it.
    EXPECT_EQ(1, Lines("SearchClientBuildUI() failed. 7", CXLOG_ERROR));
    // The index folder is derived from the case file: Alpha.qvs gives Alpha.dir/words.ftr/ beside
    // it.
    EXPECT_EQ("Alpha.qvs open " + Temp() + "/Alpha.dir/words.ftr/", m_engine.calls.at(1));
    EXPECT_EQ("Alpha.qvs build all", m_engine.calls.at(2));
    EXPECT_EQ(0, m_engine.openSessions);
    // The message list lasts only as long as the run, so none is current afterwards.
    EXPECT_EQ(nullptr, CRepositoryManagement::GetCurrentMessageList());

    // The built case has one event row: a new GUID as client, 9200/16, stamped by the column.
    EXPECT_EQ(1, EventRows("Alpha", " WHERE EventClass = 9200 AND Event = 16 AND TimeStamp IS NOT NULL AND "
                                    "ObjectId = 0 AND Date IS NULL"));
    auto db = Connect(m_catalogOf["Alpha"]);
    _variant_t client;
    ASSERT_TRUE(db->ExecuteScalar("SELECT ClientID FROM CaseEvent", client));
    // A GUID as text has 32 hex digits and 4 hyphens, which makes 36 characters without braces.
    EXPECT_EQ(36u, client.ToString().size());
    EXPECT_EQ(0, EventRows("Beta"));

    // A single case: the update caption ends in "index ...".
    m_port.calls.clear();
    // This destroys Beta's entry and leaves a dangling pointer in cases, so the list is made anew
    // before the next run.
    m_entries.resize(1);
    cases = Cases();
    CRepositoryManagement::BuildWordIndexes(&m_connect, cases, false);
    EXPECT_EQ("Caption Updating search index ...", m_port.calls.at(1));
    EXPECT_EQ("Alpha.qvs build", m_engine.calls.back());
}

TEST_P(WordIndexBuild, CancelInTheSecondOfThreeCasesStopsTheLoop)
{
    AddCase("Alpha");
    AddCase("Beta");
    AddCase("Gamma");
    m_port.cancelAtCase = "Beta";
    std::vector<QVDB::SCaseEntry*> cases = Cases();
    CRepositoryManagement::BuildWordIndexes(&m_connect, cases, false);
    // Alpha's message from before the cancel is kept. Beta gets no message of its own, only the
    // one cancel entry that ends the list.
    EXPECT_EQ((std::vector<Entry>{Indexed("Alpha"),
                                  {"Process canceled.", "Process canceled at the user's request.", eInformation}}),
              m_port.shown);
    EXPECT_EQ("Show Messages", m_port.calls.back());
    // The loop must stop at Beta, so no call for the third case may reach the engine.
    for (const std::string& call : m_engine.calls)
        EXPECT_EQ(std::string::npos, call.find("Gamma")) << call;
    EXPECT_EQ(1, Lines("Word index build was canceled by the user.", CXLOG_DEBUG));
    EXPECT_EQ(0, EventRows("Beta"));
}

TEST_P(WordIndexBuild, ALockedCaseThatNeedsAnUpgradeFailsAndTheNextCaseIsBuilt)
{
    // Minor version 0 instead of 1 makes the case need an upgrade, and state 0x10 marks it as
    // locked.
    AddCase("Locked", 0, 0x10);
    AddCase("Next");
    std::vector<QVDB::SCaseEntry*> cases = Cases();
    CRepositoryManagement::BuildWordIndexes(&m_connect, cases, false);
    // Fatal, because the elements are indexed below. Three entries come from two cases: the locked
    // one adds the reason and then its own failure message.
    ASSERT_EQ(3u, m_port.shown.size());
    EXPECT_EQ("Failed to open the case.", m_port.shown[0].summary);
    EXPECT_EQ(Failed("Locked"), m_port.shown[1]);
    EXPECT_EQ(Indexed("Next"), m_port.shown[2]);
    // The failure comes before the engine is used, so no call names the locked case.
    for (const std::string& call : m_engine.calls)
        EXPECT_EQ(std::string::npos, call.find("Locked")) << call;
}

TEST_P(WordIndexBuild, EngineResultsAndTheStepsBeforeTheBuild)
{
    AddCase("Case");
    const std::string catalog = m_entries[0]->m_strCatalog, location = m_entries[0]->m_strLocation;
    // Runs one build inside a bulk run of its own, because captured messages go to the current
    // run's list. The list ends with the run, so its entries are copied out before the lambda
    // returns.
    auto build = [&](bool locked = false) {
        CRepositoryManagement::CBulkRun run;
        EXPECT_FALSE(run.IsRefused());
        std::optional<bool> result =
            CRepositoryManagement::BuildWordIndex(&m_connect, catalog.c_str(), location.c_str(), false, locked, nullptr);
        std::vector<Entry> entries;
        for (unsigned i = 0; i < run.GetList()->Size(); ++i) {
            auto* e = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(run.GetList()->FindEntry(i));
            entries.push_back({e->GetMessage(), e->GetDetail(), e->GetType()});
        }
        return std::make_pair(result, entries);
    };
    struct Case {
        int result;
        std::optional<bool> expected;
        std::vector<Entry> captured;
        const char* logged;
    };
    // Result 0 is a success. Result 4 gives no value at all, neither success nor failure, and
    // leaves no message. 35 has a message for the user, while 12 stands for a failure that is only
    // logged with its number.
    const std::vector<Case> cases = {
        {0, true, {}, nullptr},
        {4, std::nullopt, {}, nullptr},
        {35,
         false,
         {{"Failed to lock the search index.",
           "Another client may already be in the process of building the search index for this case.", eError}},
         nullptr},
        {12, false, {}, "SearchClientBuildUI() failed. 12"},
    };
    for (const Case& c : cases) {
        m_engine.answers["Case.qvs"].build = c.result;
        // Cleared in each round, so that the count below sees only the lines of this build.
        m_home->sink->Clear();
        auto [result, entries] = build();
        EXPECT_EQ(c.expected, result) << c.result;
        EXPECT_EQ(c.captured, entries) << c.result;
        if (c.logged) {
            EXPECT_EQ(1, Lines(c.logged, CXLOG_ERROR));
        }
    }
    // Four builds ran, but only the one with result 0 wrote an event.
    EXPECT_EQ(1, EventRows("Case"));
    // The loop left 12 as the answer. Without this reset the build would fail before the missing
    // table matters.
    m_engine.answers["Case.qvs"].build = 0;

    // A failed event insert keeps the success.
    Connect(catalog)->ExecuteNoRecords("DROP TABLE CaseEvent", nullptr);
    m_home->sink->Clear();
    // Compared as an optional, so that a build without a value does not pass for a success or a
    // failure.
    EXPECT_EQ(std::optional<bool>(true), build().first);
    EXPECT_EQ(1, Lines("Failed to add word index case event. czInsert=INSERT INTO CaseEvent (", CXLOG_ERROR));

    // The steps before the build: each failure is logged and answers false.
    struct Step {
        std::function<void()> arrange;
        const char* logged;
    };
    // The order matters. Answers are reset in each round, but the removed noise-word file, the
    // engine and the main window are not put back. Each later step must therefore fail at an
    // earlier check than the ones before it: the missing window is reported although engine and
    // file are gone too.
    const std::vector<Step> steps = {
        {[&] { m_engine.answers["Case.qvs"].sync = false; }, "Failed to sync WIDocuments table.h"},
        {[&] { m_engine.answers["Case.qvs"].open = 3; }, "OpenSearchClientRL() failed: 3"},
        {[&] { std::filesystem::remove(m_noiseFolder + "/noise-words.txt"); },
         "Noise word file is missing: "},
        {[&] { SetWordIndexEngine(nullptr); }, "No word index engine is installed."},
        {[&] { m_ui.SetMainWindow(false); }, "GetDesktopWindow() returned NULL."},
    };
    for (const Step& s : steps) {
        m_engine.answers["Case.qvs"] = {};
        s.arrange();
        m_home->sink->Clear();
        EXPECT_EQ(std::optional<bool>(false), build().first) << s.logged;
        EXPECT_EQ(1, Lines(s.logged, CXLOG_ERROR)) << s.logged;
    }
    // Sessions must also be closed on the failing paths, such as a build that returned 12.
    EXPECT_EQ(0, m_engine.openSessions);
}

TEST_P(WordIndexBuild, ASecondBulkRunIsRefusedAndLeavesTheFirstRunsList)
{
    AddCase("Alpha");
    // Stays alive to the end of the test, which is what makes the run started by BuildWordIndexes
    // the second one.
    CRepositoryManagement::CBulkRun first;
    ASSERT_FALSE(first.IsRefused());
    CRepositoryManagement::CaptureUserMsg("kept", "kept", eInformation);
    std::vector<QVDB::SCaseEntry*> cases = Cases();
    CRepositoryManagement::BuildWordIndexes(&m_connect, cases, false);
    // The refusal comes before any window opens or the engine is called, so both records stay
    // empty.
    EXPECT_TRUE(m_port.calls.empty());
    EXPECT_TRUE(m_engine.calls.empty());
    EXPECT_EQ(1, Lines("Another bulk operation is running", CXLOG_ERROR));
    // The same list object is still current and holds just the "kept" entry: the refused run
    // neither replaced it nor added to it.
    EXPECT_EQ(first.GetList(), CRepositoryManagement::GetCurrentMessageList());
    EXPECT_EQ(1u, first.GetList()->Size());
}

// Supplies the engines for the tests above; each of them runs once per engine.
TAVREL_ENGINE_SUITE(WordIndexBuild);
