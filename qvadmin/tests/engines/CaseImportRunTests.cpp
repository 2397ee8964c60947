// The import run of the import case wizard on every engine: local cases (".qvp" on the embedded
// local instance) copied into the repository's server and entered in its case list, single and
// batch, with a failing conversion, a refused repository entry, a stop, a missing owner, the
// report file, the outcome texts, and kinds whose converter is not installed.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/projects/CKestrinProjectConverter.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "legacyimport/tests/support/KestrinProjectBuilder.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/cases/CImportCaseRun.h"
#include "qvadmin/cases/SImportCaseWizState.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"
#include "qvadmin/tests/support/LocalCaseMaker.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using QVFC::LIdent;

namespace {

// The page as the run drives it: what it shows now, and scripted owner answers.
class RecordingView : public IImportCaseRunView {
public:
    void SetProgressRange(int value) override { upper = value; }
    void SetProgressPos(int value) override { position = value; }
    void SetStatusLines(const std::string& one, const std::string& two) override
    {
        line1 = one;
        line2 = two;
        // The history keeps lines that are soon overwritten, while line1 and line2 hold the latest
        // state only. Both parts are joined even when the second is empty, so a check reads like
        // "Importing case 'Smith v Jones' | ".
        lines.push_back(one + " | " + two);
    }
    void ShowResults(bool shown) override { results = shown; }
    void StopAnimation() override { animationStopped = true; }
    void SetSheetTitle(const std::string& text) override { title = text; }
    void EnableCancel(bool enabled) override { cancelEnabled = enabled; }
    void ShowFinishOnly() override { finishOnly = true; }
    void EnableReportCheck() override { reportCheck = true; }
    bool AskCaseOwner(const CBatchImport1ALogic::UserMap& users, const std::string& caseTitle, LIdent& chosen,
                      bool& applyToAll) override
    {
        // The title is recorded before the hook runs, so a question during which the test presses
        // Stop still counts as asked. The owner is copied after the hook, which could therefore
        // still change the answer. The method always answers as a confirmed dialog would.
        ownerQuestions.push_back(caseTitle);
        offered = users.size();
        if (onOwnerQuestion)
            onOwnerQuestion(caseTitle);
        chosen = owner;
        applyToAll = applyAll;
        return true;
    }

    // Starting at -1 tells "never set" apart from a real 0. The flags start in the opposite state
    // to what the run is expected to set, so cancelEnabled begins as true.
    int upper = -1, position = -1;
    std::string line1, line2, title;
    bool results = false, animationStopped = false, cancelEnabled = true, finishOnly = false, reportCheck = false;
    std::vector<std::string> ownerQuestions, lines;
    size_t offered = 0;
    LIdent owner;
    bool applyAll = false;
    // Runs inside AskCaseOwner, while the run is waiting for the answer. It lets a test act at a
    // moment that cannot be reached from outside RunToEnd.
    std::function<void(const std::string&)> onOwnerQuestion;
};


// Makes what a conversion makes: a new case database on the server and its project file at the
// target; answers the catalog.
std::string MakeConvertedCase(const std::string& server, const std::string& target, const std::string& catalogName)
{
    CKestrinDB maker;
    CQVProjectFile project;
    // An empty string is the failure signal of this helper. Both fake converters turn it into
    // E_FAIL.
    if (!maker.PrepProjFileForQuorvaneProject(&project, target.c_str()))
        return {};
    // The source is handed to the project at once and then filled in through the raw pointer; this
    // function does not delete it.
    auto* source = new CQVDataSqlServer;
    project.SetDataSource(source);
    maker.PrepDataSourceForQuorvaneProject(source, server.c_str());
    // The creation gets the name as a string object it can change, so the name is read back from
    // it afterwards instead of using catalogName again.
    CString catalog(catalogName.c_str());
    maker.CreateSqlServerDatabase(catalog, source->GetServer().c_str(), target.c_str(), source->GetLocal(), true,
                                  false, nullptr);
    // Has to come before the write, otherwise the project file would not name the database just
    // created.
    source->SetCatalog(catalog.str());
    return project.Write(target, false) ? catalog.str() : std::string();
}

// The older-generation converter: a real case for each call, the creation date it is given.
class CFakeTranscriptConverter : public IQVProjectConverter {
public:
    // Keeps copies of the arguments, because the converter belongs to the run and is gone by the
    // time a test looks at them.
    struct SCall {
        std::string source, target;
        std::vector<CMiniUser> users;
        uint32_t owner;
    };
    HRESULT ConvertSecure(const std::string& server, const std::string& source, const std::string& target, bool,
                          bool, const std::string&, const std::string&, std::string& projectFile,
                          uicore::IProgress*, const std::map<LIdent, uint32_t>&, const std::vector<CMiniUser>& users,
                          uint32_t owner, bool, std::map<uint32_t, uint32_t>*, uicore::IProgress* progress) override
    {
        // Recorded before the scripted result is looked at, so a refused conversion shows up in
        // the list too.
        calls->push_back({source, target, users, owner});
        if (progress)
            progress->StepOne(nullptr);
        // A negative HRESULT is a failure. Returning here means that no database and no project
        // file have been made, so these tests look at the message alone and not at taking anything
        // back.
        if (result < 0)
            return result;
        m_catalog = MakeConvertedCase(server, target, newCatalog());
        projectFile = target;
        return m_catalog.empty() ? E_FAIL : S_OK;
    }
    std::string GetCatalog() override { return m_catalog; }
    COleDateTime GetCreationDate() override { return created; }

    // Points to the fixture's list, which outlives every converter. It must be set before
    // ConvertSecure, which uses it without a check; the maker in InstallConverters does so.
    std::vector<SCall>* calls = nullptr;
    std::function<std::string()> newCatalog;
    HRESULT result = S_OK;
    COleDateTime created;

private:
    std::string m_catalog;
};

// Stands in for the users of a converted case: it accepts every user and only remembers the pair,
// so ImportUser cannot fail because of the case side.
class CNoCaseUsers : public IKestrinCaseUsers {
public:
    bool AddUser(uint32_t number, const std::string& name) override
    {
        added.emplace_back(number, name);
        return true;
    }
    void CloseDatabases() override {}
    std::vector<std::pair<uint32_t, std::string>> added;
};

// The Kestrin conversion: imports one old user through the converter, then makes a real case
// (or answers its scripted code).
class CFakeKestrinConversion : public IKestrinProjectConversion {
public:
    IKestrinCaseUsers* GetCaseUsers() override { return &caseUsers; }
    HRESULT Convert(CKestrinProjectConverter& converter, const std::string& source, const std::string& target,
                    const std::string& server, bool, uicore::IProgress*) override
    {
        (*sources).push_back(source);
        // The user goes through the real converter object that the run passed in. That is how
        // "oldbob" becomes a repository user although the rest of the conversion is faked. It
        // happens before the scripted result, so a refused conversion has already imported its
        // user.
        if (!converter.ImportUser(7, oldUser.c_str()))
            return E_FAIL;
        if (result < 0)
            return result;
        // The old project goes through the converter library as the real conversion's does.
        if (libraryAsked) {
            *libraryAsked = true;
            // Together with the flag raised just before, this is a handshake: the worker reports
            // that it is about to call the library and then waits for the test to let it go on.
            // The flags are atomic because the worker and the test's thread both use them. Without
            // a pointer there is no wait.
            while (mayCallLibrary && !*mayCallLibrary)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The run supplies this wrapper and decides whether the inner function is called. The flag
        // set inside it therefore proves that the library was reached, and a false answer ends the
        // conversion before a database is made.
        if (m_libraryCall && !m_libraryCall([this] {
                if (libraryRan)
                    *libraryRan = true;
                return true;
            }))
            return E_FAIL;
        m_catalog = MakeConvertedCase(server, target, newCatalog());
        return m_catalog.empty() ? E_FAIL : S_OK;
    }
    std::string GetCatalog() override { return m_catalog; }
    // The per cent sign shows whether the text passes through a formatting call on its way to the
    // results; it must arrive unchanged.
    std::string GetErrorText() override { return "The old project's tables could not be read (100% of them)."; }
    std::string GetNotSupportedText() override { return "Projects of Kestrin 4.x or earlier cannot be converted."; }
    void SetLibraryCall(LibraryCall call) override { m_libraryCall = std::move(call); }

    CNoCaseUsers caseUsers;
    // These pointers are optional and checked before use. InstallConverters sets all three to
    // atomics of the fixture, so they stay valid after the conversion is gone.
    std::atomic<bool>* libraryAsked = nullptr;
    std::atomic<bool>* libraryRan = nullptr;
    std::atomic<bool>* mayCallLibrary = nullptr;
    std::vector<std::string>* sources = nullptr;
    std::function<std::string()> newCatalog;
    std::string oldUser = "oldbob";
    HRESULT result = S_OK;

private:
    std::string m_catalog;
    LibraryCall m_libraryCall;
};

// The tests fill in a wizard state with NewState, drive the run with RunToEnd, and then compare
// three places that must agree: the run's results, the recorded page, and what is really in the
// repository, on disk and on the server.
class CaseImportRun : public admintest::CaseManagementTest {
protected:
    void SetUp() override
    {
        // A home of the test's own: the index of creations under way that the start's take-back
        // reads is then this test's alone, while other test programs run at the same time.
        m_home.emplace();
        CaseManagementTest::SetUp();
        // A skip or a fatal failure inside the base SetUp leaves only that function. Without this
        // check the set-up would carry on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The batch list's log lives in the temporary folder: one of the test's own.
        m_tmp.emplace();

        ASSERT_TRUE(admintest::PrepareLocalCaseServer());
        fs::create_directories(m_folder / "local");
        fs::create_directories(m_folder / "dest");
        // Leaves the document with just these two users. GetUserEntry is called for its effect of
        // bringing the user into the map; the owner question is later expected to offer exactly as
        // many users as the map holds.
        m_doc->m_mapUsers.clear();
        for (const LIdent& user : {m_admin, m_alice})
            m_doc->GetUserEntry(user);
    }
    void TearDown() override
    {
        // The run refers to the state, so it has to go first. The home goes last because the base
        // fixture was set up inside it and is taken down inside it.
        m_run.reset();
        m_state.reset();
        m_tmp.reset();
        // The makers are global and the installed fakes capture this fixture. Left in place they
        // would be called by the next test with a fixture that no longer exists, and the test for
        // kinds without a converter relies on none being installed.
        SetQVProjectConverterMaker({});
        SetKestrinProjectConversionMaker({});
        CaseManagementTest::TearDown();
        m_home.reset();
    }

    // A local case: its project file "<title>.qvp" naming a case database on the local
    // instance, and a content folder with one file.
    std::string MakeLocalCase(const std::string& title)
    {
        // The local database gets a name of its own, different from the title. The copy made by
        // the import can thus take the title as its name without meeting its source.
        const std::string path = admintest::MakeLocalCase(m_folder / "local", title, NewCatalog("Loc"));
        EXPECT_FALSE(path.empty()) << title;
        return path;
    }
    // Replaces the state that an earlier run still refers to, so tests that import several times
    // reset m_run before they call this again. The defaults are Alice as the one owner for all,
    // and for a batch the "dest" folder with a closing slash.
    SImportCaseWizState& NewState(bool batch)
    {
        m_state = std::make_unique<SImportCaseWizState>();
        m_state->document = m_doc.get();
        m_state->batch = batch;
        m_state->owner = m_alice;
        m_state->ownerMode = SImportCaseWizState::eOneOwnerForAll;
        if (batch)
            m_state->destination = (m_folder / "dest").string() + "/";
        return *m_state;
    }
    // Starts the run and plays the user-interface thread until it has finished.
    void RunToEnd()
    {
        m_run = std::make_unique<CImportCaseRun>(*m_state, m_view);
        m_run->Start();
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        // The worker posts its questions and waits, so somebody has to play the user-interface
        // thread. The loop sleeps only when nothing was posted, and the limit of three minutes
        // turns a hanging run into a failure instead of a test that never ends.
        while (!m_state->finished && std::chrono::steady_clock::now() < until)
            if (m_ui.RunPosted() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Picks up calls posted together with the one that set the finished flag.
        m_ui.RunPosted();
        // An assertion here leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(m_state->finished);
    }
    struct SEntry {
        uint32_t kind;
        std::string text;
        // The defaulted comparison lets whole lists of results be compared at once, which covers
        // number, order, kind and text. In the expectations below a success has kind 3 and a
        // failed or canceled case kind 2.
        bool operator==(const SEntry&) const = default;
    };
    // The case name each result carries.
    std::vector<std::string> ResultCaseNames()
    {
        std::vector<std::string> names;
        auto& list = m_run->Results();
        for (unsigned i = 0; i < list.Size(); ++i)
            if (auto* e = dynamic_cast<ProcInfoMgmt::CCategorizedProcessInformation*>(list.FindEntry(i))) {
                // A result without this detail adds an empty string instead of being left out, so
                // the names stay in step with the entries.
                const ProcInfoMgmt::CProcInfoCategoryDetail* name = e->GetCategoryDetail(2);
                names.push_back(name ? name->GetText() : std::string());
            }
        return names;
    }
    std::vector<SEntry> Entries()
    {
        std::vector<SEntry> out;
        auto& list = m_run->Results();
        for (unsigned i = 0; i < list.Size(); ++i)
            if (auto* e = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(i))) {
                // Checked for every entry in passing, so a test that compares the text has covered
                // the message and the detail.
                EXPECT_EQ(e->GetMessage(), e->GetDetail());
                out.push_back({e->GetType(), e->GetMessage()});
            }
        return out;
    }
    LIdent CaseNamed(const std::string& name)
    {
        // max with COALESCE turns "no such case" into 0, which makes an empty ident, so callers
        // can ask IsEmpty. If a name occurs twice the higher id is taken. The name is put into the
        // SQL as it is, so it must not contain an apostrophe.
        const std::string sql = "SELECT COALESCE(max(C_UID), 0) FROM QVCASE WHERE C_NAME = '" + name + "'";
        return LIdent(static_cast<uint32_t>(BuilderScalar(sql)));
    }
    std::string Dest(const std::string& title) { return (m_folder / "dest" / (title + ".qvs")).string(); }
    void ExpectNothingMade(const std::string& title)
    {
        // Both names are looked for because a single import enters the case under its final name,
        // which is the title, while a batch uses the name kept in the project, "<title> v Jones".
        // The checks are not fatal, so one call reports every trace that is left.
        EXPECT_TRUE(CaseNamed(title).IsEmpty()) << title;
        EXPECT_TRUE(CaseNamed(title + " v Jones").IsEmpty()) << title;
        EXPECT_FALSE(fs::exists(Dest(title))) << title;
        EXPECT_FALSE(fs::exists(m_folder / "dest" / (title + ".dir"))) << title;
        EXPECT_FALSE(DatabaseExists(title)) << title;
    }
    // The single import of the title ended with its one case: one record naming the database of
    // the title, no second database, no journal left.
    void ExpectOneCaseMade(const std::string& title)
    {
        EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."}}));
        EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVCASE WHERE C_NAME = '" + title + "'"), 1);
        const auto theCase = Cases()->FindByUID(CaseNamed(title));
        ASSERT_TRUE(theCase);
        EXPECT_EQ(std::string(theCase->GetCatalog()), title);
        EXPECT_TRUE(DatabaseExists(title));
        // The title with a "1" behind it is the name a second try would take if the first database
        // were still in its way, so its absence shows that the leftovers were dealt with and not
        // stepped around.
        EXPECT_FALSE(DatabaseExists(title + "1")) << "no second database";
        // The intent's path is derived from the destination. A finished import must have removed
        // it, or the next start would find it pending.
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(Dest(title))));
    }
    void RefuseCaseNamed(const std::string& name)
    {
        // The refusal comes from the repository database itself, so the run meets a real failed
        // insert. PostgreSQL needs a function and a trigger that calls it, while the other
        // engine's trigger carries its body inline. The condition on the name lets every other
        // case through, so one case in the middle of a batch can be refused.
        if (IsPg()) {
            BuilderExec("CREATE FUNCTION refuse_case() RETURNS trigger AS $$ BEGIN IF NEW.c_name = '" + name +
                        "' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            BuilderExec("CREATE TRIGGER refuse_case BEFORE INSERT ON qvcase FOR EACH ROW "
                        "EXECUTE FUNCTION refuse_case()");
        } else {
            BuilderExec("CREATE TRIGGER refuse_case BEFORE INSERT ON QVCASE WHEN NEW.C_NAME = '" + name +
                        "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
    }

    // Installs the fake converters; each conversion makes a case of a new catalog.
    void InstallConverters(HRESULT transcriptResult = S_OK, HRESULT kestrinResult = S_OK,
                           COleDateTime created = COleDateTime())
    {
        auto newCatalog = [this] { return NewCatalog("Cnv"); };
        // The maker is called for each conversion and gives a new converter each time, but they
        // all write to the same fixture lists. Result and date are captured by value, so a test
        // that wants others has to install the converters again.
        SetQVProjectConverterMaker([=, this](int, const char*, ProcInfoMgmt::IProcessInformationMgr*) {
            auto converter = std::make_unique<CFakeTranscriptConverter>();
            converter->calls = &m_transcriptCalls;
            converter->newCatalog = newCatalog;
            converter->result = transcriptResult;
            converter->created = created;
            return std::unique_ptr<IQVProjectConverter>(std::move(converter));
        });
        SetKestrinProjectConversionMaker([=, this] {
            auto conversion = std::make_unique<CFakeKestrinConversion>();
            conversion->sources = &m_kestrinSources;
            conversion->newCatalog = newCatalog;
            conversion->result = kestrinResult;
            // All conversions share these flags, and they are not reset between runs of one test.
            conversion->libraryAsked = &m_libraryAsked;
            conversion->libraryRan = &m_libraryRan;
            conversion->mayCallLibrary = &m_mayCallLibrary;
            return std::unique_ptr<IKestrinProjectConversion>(std::move(conversion));
        });
    }
    // The older-project converter as Admin installs it.
    static void InstallOlderProjectConverter()
    {
        SetQVProjectConverterMaker([](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr* results) {
            return std::unique_ptr<IQVProjectConverter>(std::make_unique<CQVProjectConverter>(dtd, type, results));
        });
    }
    std::string MakeOldFile(const std::string& name, const std::string& text)
    {
        const std::string path = (m_folder / "local" / name).string();
        // Overwrites a file of the same name, so loops can write the same source again in each
        // round.
        std::ofstream(path) << text;
        return path;
    }

    std::vector<CFakeTranscriptConverter::SCall> m_transcriptCalls;
    std::vector<std::string> m_kestrinSources;
    // The gate starts open, so ordinary tests pass the wait in the fake conversion at once. Only
    // the test that wants to hold the worker closes it.
    std::atomic<bool> m_libraryAsked{false}, m_libraryRan{false}, m_mayCallLibrary{true};
    RecordingView m_view;
    std::unique_ptr<SImportCaseWizState> m_state;
    // Declared after the view and the state it refers to, so it is also destroyed before them if
    // TearDown has not already done so.
    std::unique_ptr<CImportCaseRun> m_run;
    std::optional<TempTmpDir> m_tmp;
    std::optional<TempHome> m_home;
};

TEST_P(CaseImportRun, SingleLocalCaseIsCopiedAndEntered)
{
    const std::string title = NewCatalog("Imp");
    SImportCaseWizState& state = NewState(false);
    state.sourcePath = MakeLocalCase("Single");
    // This name is for the page while the import is under way. The record in the repository gets
    // finalName, which is why the case is looked up by the title below.
    state.caseName = "Single v Jones";
    state.destination = Dest(title);
    state.finalName = title;
    // The per cent sign has to reach the repository unchanged.
    state.finalComments = "100% reviewed";
    state.finalClientMatter = "CM-1";
    state.managed = false;
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."}}));
    const LIdent created = CaseNamed(title);
    ASSERT_FALSE(created.IsEmpty());
    EXPECT_EQ(m_run->CreatedCases(), std::vector<LIdent>{created});
    auto theCase = Cases()->FindByUID(created);
    EXPECT_EQ(std::string(theCase->GetLocation()), state.destination);
    EXPECT_EQ(std::string(theCase->GetComment()), "100% reviewed");
    EXPECT_EQ(std::string(theCase->GetClientRef()), "CM-1");
    // An import with managed set to false opens the case to all users. The state is masked because
    // other bits may be set as well.
    EXPECT_EQ(theCase->GetState() & QVDB::ICase::kOpenToAll, QVDB::ICase::kOpenToAll);
    EXPECT_TRUE(DatabaseExists(std::string(theCase->GetCatalog())));
    EXPECT_TRUE(fs::exists(state.destination));
    // The document knows the new case once the run has ended.
    EXPECT_NE(m_doc->m_mapCases.count(created), 0u);

    // The run state tells whether the run was stopped, not whether it is still at work: after a
    // normal end it stays eRunning, and the finished flag of the state marks the end.
    EXPECT_EQ(m_run->GetRunState(), CImportCaseRun::eRunning);
    EXPECT_EQ(m_view.title, "Import Completed");
    EXPECT_EQ(m_view.line1, "Import Completed");
    EXPECT_EQ(m_view.line2, "");
    EXPECT_TRUE(m_view.results && m_view.animationStopped && m_view.finishOnly);
    EXPECT_FALSE(m_view.reportCheck);
    // Once the run has ended the page may close. While it is under way the same call asks for a
    // stop and answers false.
    EXPECT_TRUE(m_run->OnQueryCancel());
}

// A single import killed at any step blocks nothing and leaves nothing that nothing names: the
// new database is named by the case's intent or its record, the source is as it was, and the
// next import into the same case file makes the one case.
TEST_P(CaseImportRun, AnImportKilledAtAnyStepIsMadeByTheNextRun)
{
    const std::string source = MakeLocalCase("Killed");
    const std::string sourceText = admintest::Slurp(source);
    // The document is a parameter because the killed child works with one of its own, while the
    // second import uses the fixture's. Everything else is the same, so both aim at the same file
    // and name.
    auto single = [&](const std::string& title, CAdminDoc* doc) {
        SImportCaseWizState& state = NewState(false);
        state.document = doc;
        state.sourcePath = source;
        state.caseName = "Killed v Jones";
        state.destination = Dest(title);
        state.finalName = title;
    };
    // The steps are named points at which the creation calls its hook. A name that is never
    // reached makes the child end with 5 and the test fail, so the list cannot silently go out of
    // date.
    for (const char* step : {"database", "tables", "import project file", "import rows", "import files",
                             "import made", "import record"}) {
        SCOPED_TRACE(step);
        const std::string title = NewCatalog("Imk");
        m_catalogs.push_back(title + "1"); // should an import take another name
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child builds its own document instead of using the inherited one, whose
            // connection belongs to the parent. Its user map starts anew, so the two users are
            // loaded again as in SetUp.
            std::unique_ptr<CAdminDoc> doc = ChildDocument();
            for (const LIdent& user : {m_admin, m_alice})
                doc->GetUserEntry(user);
            const std::string at = step;
            // Set after the fork, so it exists in the child alone and the parent's later import
            // runs through. _exit skips destructors and exit handlers, so nothing gets the chance
            // to tidy up on the way out.
            CCorvantisDBCreator::SetStepHook([&](const char* now) {
                if (now == at)
                    _exit(0); // dies there, as a killed program would
            });
            single(title, doc.get());
            RunToEnd();
            _exit(5); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Tells a child that ended by itself from one that crashed; the exit code has a meaning
        // only in the first case.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(admintest::Slurp(source), sourceText);
        // At an early step there may be no database yet, and then there is nothing to name. Once
        // it exists, either the repository record or the intent must lead to it, otherwise nobody
        // could find it again.
        if (DatabaseExists(title)) {
            EXPECT_TRUE(!CaseNamed(title).IsEmpty() ||
                        admintest::IntentNotes(Dest(title), CCreationIntent::kCatalog, title))
                << "the new database is named";
        }

        single(title, m_doc.get());
        ASSERT_NO_FATAL_FAILURE(RunToEnd());
        ASSERT_NO_FATAL_FAILURE(ExpectOneCaseMade(title));
        EXPECT_EQ(admintest::Slurp(source), sourceText);
        // Has to happen before the next round, where NewState replaces the state this run refers
        // to.
        m_run.reset();
    }
}

// The converted roads killed at each step on the way to a registered case: the run holds the
// new case's intent from before the conversion until its record is entered, so the program's
// next start takes back everything of the killed try (record, case file, folder, catalog), an
// import run again at the same place makes the one case, and the old project is never written.
TEST_P(CaseImportRun, AConversionKilledAtAnyStepIsWholeOrGoneAfterTheNextStartOrRun)
{
    // The real converters are used here, because many of the steps below lie inside them and the
    // fakes would not reach them.
    InstallOlderProjectConverter();
    InstallKestrinProjectConversion(true);
    const fs::path local = m_folder / "local";
    oldproject::COldProjectBuilder older(local.string(), NewCatalog("Qvs"));
    older.CaseFile("Smith v Jones", "CM-1", "20190314092653", 9);
    older.Xscripts({{1, "Day 1", "20190314000000"}});
    older.TranscriptText(1, 2);
    kestrintest::CKestrinProjectBuilder kestrin(local.string(), NewCatalog("Zxs"), false, 0x00110002);
    kestrin.AddOneOfEach();
    // Taken after both projects have been built and compared after each try, so any write to
    // either source shows. The check for an empty result guards the comparison, since two empty
    // lists would be equal as well.
    const auto sourceFiles = admintest::Tree(local);
    ASSERT_FALSE(sourceFiles.empty());

    struct {
        std::string source;
        std::vector<const char*> steps;
    } const roads[] = {
        {older.ProjectFile(),
         {"database", "tables", "conversion link file", "conversion imports", "conversion issues",
          "conversion transcripts", "conversion annotations", "conversion groups", "conversion finished",
          "import made", "import record"}},
        {kestrin.LinkPath(),
         {"database", "tables", "import case created", "import link written", "kestrin users", "kestrin transcripts",
          "kestrin annotations", "kestrin search groups", "kestrin to disk", "import made",
          "import record"}},
    };
    for (const auto& road : roads) {
        for (const char* step : road.steps) {
            SCOPED_TRACE(road.source + " at " + step);
            const std::string title = NewCatalog("Cvk");
            m_catalogs.push_back(title + "1"); // should a try take another name
            auto single = [&](CAdminDoc* doc) {
                SImportCaseWizState& state = NewState(false);
                state.document = doc;
                state.sourcePath = road.source;
                state.caseName = "Smith v Jones";
                state.destination = Dest(title);
                state.finalName = title;
            };
            // Answers whether the import died at the step, so a step that was not reached fails
            // the assertion. It is used twice in each round, because the first half takes its
            // leftovers back and the second half needs new ones.
            auto killed = [&] {
                return killtest::KilledAtStep(step, [&] {
                    std::unique_ptr<CAdminDoc> doc = ChildDocument();
                    for (const LIdent& user : {m_admin, m_alice})
                        doc->GetUserEntry(user);
                    single(doc.get());
                    RunToEnd();
                });
            };

            // Killed, then given up: the next start leaves nothing of it.
            ASSERT_TRUE(killed());
            // The intent must still be listed whichever step the import died at, "import record"
            // included. It is the only thing the take-back has to go by.
            const std::vector<std::string> pending = CCreationIntent::Pending();
            EXPECT_NE(std::find(pending.begin(), pending.end(), Dest(title)), pending.end());
            CaseCreationIntent::TakeBackPending(m_doc.get()); // as the program's start does
            ExpectNothingMade(title);
            // Looks for any name that begins with the title. This finds side files with other
            // endings, which the fixed list in ExpectNothingMade does not know.
            for (const auto& item : fs::directory_iterator(m_folder / "dest"))
                EXPECT_NE(item.path().filename().string().rfind(title, 0), 0u) << item.path();
            EXPECT_EQ(admintest::Tree(local), sourceFiles);

            // Killed, then run again at the same place: the one case, whole.
            ASSERT_TRUE(killed());
            single(m_doc.get());
            ASSERT_NO_FATAL_FAILURE(RunToEnd());
            ASSERT_NO_FATAL_FAILURE(ExpectOneCaseMade(title));
            CQVProjectFile link;
            // Goes the way a user's program would: the project file is read and the database
            // opened through it, so a file that names the wrong catalog fails here.
            ASSERT_TRUE(link.Read(Dest(title)));
            CKestrinDB db;
            ASSERT_TRUE(link.OpenDatabase(&db));
            _variant_t count;
            ASSERT_TRUE(db.ExecuteScalar("SELECT COUNT(*) FROM Transcript", count));
            // Each source holds one transcript. A higher count would mean that the second run
            // added to rows of the killed one.
            EXPECT_EQ(count.ToInt64(), 1);
            db.Close();
            EXPECT_EQ(admintest::Tree(local), sourceFiles);
            m_run.reset();
        }
    }
}

TEST_P(CaseImportRun, SingleImportWithoutOwnerStopsBeforeAnything)
{
    const std::string title = NewCatalog("Imp");
    SImportCaseWizState& state = NewState(false);
    state.sourcePath = MakeLocalCase("Ownerless");
    state.destination = Dest(title);
    state.finalName = title;
    // An ident the repository has no user for. The run stops before it writes a result, so there
    // are no entries, and the state says eStoppedByFailure.
    state.owner = LIdent(987654u);
    ASSERT_NO_FATAL_FAILURE(RunToEnd());
    EXPECT_EQ(m_view.title, "Import Stopped");
    EXPECT_EQ(m_view.line1, "Import Stopped");
    EXPECT_EQ(m_run->GetRunState(), CImportCaseRun::eStoppedByFailure);
    EXPECT_TRUE(Entries().empty());
    ExpectNothingMade(title);
}

TEST_P(CaseImportRun, BatchGoesOnAfterAFailedCopyAndOffersItAgain)
{
    SImportCaseWizState& state = NewState(true);
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        titles.push_back(NewCatalog("Bat"));
        state.batchStatus.SetCaseStatus(MakeLocalCase(titles.back()), CBatchImportStatus::eNotImported, "");
    }
    // The second case's database is gone: its copy fails.
    {
        // Only the catalog in the second project is changed. The file can still be read, so the
        // case gets past the reading of its properties and its name is known; what fails is the
        // copy.
        CQVProjectFile project(state.batchStatus.GetPathAt(1));
        ASSERT_TRUE(project.Read(state.batchStatus.GetPathAt(1)));
        auto* source = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource());
        source->SetCatalog("NoSuchCatalog_" + titles[1]);
        ASSERT_TRUE(project.Write(state.batchStatus.GetPathAt(1), true));
    }
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (SEntry{3, "The case was successfully imported."}));
    EXPECT_EQ(entries[1].kind, 2u);
    EXPECT_EQ(entries[2], (SEntry{3, "The case was successfully imported."}));
    EXPECT_EQ(state.batchStatus.GetStatusAt(0), CBatchImportStatus::eSucceeded);
    EXPECT_EQ(state.batchStatus.GetStatusAt(1), CBatchImportStatus::eFailed);
    // The text of this failure is not fixed here, only its kind. What counts is that the status
    // kept for the next batch carries the same words as the result.
    EXPECT_EQ(state.batchStatus.GetErrorAt(1), entries[1].text);
    EXPECT_EQ(state.batchStatus.GetStatusAt(2), CBatchImportStatus::eSucceeded);
    // The results name each case as the cases list shows it, the failed one too.
    EXPECT_EQ(ResultCaseNames(),
              (std::vector<std::string>{titles[0] + " v Jones", titles[1] + " v Jones", titles[2] + " v Jones"}));
    // Named as a single import names them: the name each project keeps.
    for (int i : {0, 2}) {
        const LIdent created = CaseNamed(titles[i] + " v Jones");
        ASSERT_FALSE(created.IsEmpty());
        EXPECT_EQ(std::string(Cases()->FindByUID(created)->GetLocation()), Dest(titles[i]));
        // The batch state sets no comment, so this text has to come out of the local project
        // itself.
        EXPECT_EQ(std::string(Cases()->FindByUID(created)->GetComment()), "50% settled");
    }
    ExpectNothingMade(titles[1]);

    EXPECT_EQ(m_view.title, "Batch Import Completed");
    EXPECT_EQ(m_view.line1, "Batch import of 3 cases completed.");
    EXPECT_EQ(m_view.line2, "2 cases were imported successfully, 1 case could not be imported.");
    EXPECT_TRUE(m_view.reportCheck);
    EXPECT_TRUE(m_view.ownerQuestions.empty()); // one owner for all

    // The next batch import offers the failed case again.
    CBatchImportStatus next;
    // A new status object knows nothing of this run, so the numbers come from the log in the
    // temporary folder. Counting works without loading; the entries themselves are there only
    // after the load.
    EXPECT_EQ(next.CountUnsucceededInLog(), 1);
    next.LoadUnsucceededFromLog();
    ASSERT_EQ(next.GetCount(), 1);
    EXPECT_EQ(next.GetPathAt(0), state.batchStatus.GetPathAt(1));
    EXPECT_EQ(next.GetStatusAt(0), CBatchImportStatus::eFailed);
}

// A batch has nobody to ask for another name: a name the repository has already gets the next
// free number, as the case commands number their copies.
TEST_P(CaseImportRun, BatchGivesATakenNameTheNextNumber)
{
    SImportCaseWizState& state = NewState(true);
    const std::string title = NewCatalog("Tkn");
    state.batchStatus.SetCaseStatus(MakeLocalCase(title), CBatchImportStatus::eNotImported, "");
    // Takes the very name that the import would give its case, "<title> v Jones", so the import
    // has to number it "<title> v Jones_1". Only the name in the list is numbered; the case file
    // keeps the title.
    ASSERT_FALSE(AddCase(title + " v Jones", 0).IsEmpty());
    ASSERT_NO_FATAL_FAILURE(RunToEnd());
    EXPECT_EQ(state.batchStatus.GetStatusAt(0), CBatchImportStatus::eSucceeded);
    const LIdent created = CaseNamed(title + " v Jones_1");
    ASSERT_FALSE(created.IsEmpty());
    EXPECT_EQ(ResultCaseNames(), std::vector<std::string>{title + " v Jones_1"});
    EXPECT_EQ(std::string(Cases()->FindByUID(created)->GetLocation()), Dest(title));
}

TEST_P(CaseImportRun, RefusedEntryStopsTheBatchAndTakesBackTheCase)
{
    SImportCaseWizState& state = NewState(true);
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        titles.push_back(NewCatalog("Ref"));
        state.batchStatus.SetCaseStatus(MakeLocalCase(titles.back()), CBatchImportStatus::eNotImported, "");
    }
    // The refusal strikes when the record is entered, after the case has been copied. So there is
    // a database, a file and a folder to take back, which a failure in the copy itself would not
    // show.
    RefuseCaseNamed(titles[1] + " v Jones");
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."},
                                              {2, "Unable to write case information to the repository."}}));
    EXPECT_EQ(state.batchStatus.GetStatusAt(1), CBatchImportStatus::eFailed);
    // A refused entry ends the batch, unlike a failed copy, after which the next case is tried.
    // The third case keeps its first status.
    EXPECT_EQ(state.batchStatus.GetStatusAt(2), CBatchImportStatus::eNotImported);
    EXPECT_EQ(m_run->GetRunState(), CImportCaseRun::eStoppedByFailure);
    // The run also asks for the document to be closed, since the repository behind it could not be
    // written.
    EXPECT_TRUE(m_doc->IsCloseRequested());
    EXPECT_EQ(m_view.title, "Batch Import Stopped");
    EXPECT_EQ(m_view.line1, "Batch Import Stopped");
    EXPECT_EQ(m_view.line2, "One case was imported successfully.");
    // The refused case's database, file and folder are gone, so it can be imported again; the
    // third was never tried.
    ExpectNothingMade(titles[1]);
    ExpectNothingMade(titles[2]);
    CBatchImportStatus next;
    // The refused case and the one never tried both count: 1 + 1 = 2. The first succeeded and is
    // not offered again.
    EXPECT_EQ(next.CountUnsucceededInLog(), 2);
}

TEST_P(CaseImportRun, StopDuringABatchEndsAfterTheCaseUnderWay)
{
    SImportCaseWizState& state = NewState(true);
    state.ownerMode = SImportCaseWizState::ePromptEachCase;
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        titles.push_back(NewCatalog("Stp"));
        state.batchStatus.SetCaseStatus(MakeLocalCase(titles.back()), CBatchImportStatus::eNotImported, "");
    }
    m_view.owner = m_alice;
    // Starts as true so that the false expected below can only come from the call in the hook.
    bool mayClose = true;
    std::string line1, line2;
    // The person presses Stop while the second case's owner is asked.
    m_view.onOwnerQuestion = [&](const std::string& caseTitle) {
        // The first case is let through, so the batch has one finished case when the stop comes.
        if (caseTitle != titles[1])
            return;
        mayClose = m_run->OnQueryCancel();
        // Read at this moment because the closing texts replace these lines as soon as the run has
        // ended.
        line1 = m_run->StatusLine1();
        line2 = m_run->StatusLine2();
    };
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    EXPECT_FALSE(mayClose);
    EXPECT_EQ(line1, "Canceling Import...");
    EXPECT_EQ(line2, "Please Wait...");
    EXPECT_FALSE(m_view.cancelEnabled);
    // The second question was answered like the first, yet its case is not made: the stop is
    // noticed after the answer and before the copy. The third case is not even asked about.
    EXPECT_EQ(m_view.ownerQuestions, (std::vector<std::string>{titles[0], titles[1]}));
    EXPECT_EQ(m_view.offered, m_doc->m_mapUsers.size());
    EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."},
                                              {2, "Import was canceled by the user"}}));
    // A stopped case is not a failed one. It keeps eNotImported, as does the one behind it.
    EXPECT_EQ(state.batchStatus.GetStatusAt(1), CBatchImportStatus::eNotImported);
    EXPECT_EQ(state.batchStatus.GetStatusAt(2), CBatchImportStatus::eNotImported);
    ExpectNothingMade(titles[1]);
    ExpectNothingMade(titles[2]);
    EXPECT_EQ(m_view.title, "Batch Import Stopped");
    EXPECT_EQ(m_view.line2, "One case was imported successfully.");
    EXPECT_TRUE(m_run->OnQueryCancel());
}

TEST_P(CaseImportRun, KindsWithoutConverterEndAsWarningsAndTheBatchGoesOn)
{
    // No maker is installed in this test, so the run has no converter to ask. The ending of the
    // file decides the kind, ".qvt" or ".zxl", and with it the text. The local case comes last to
    // show that the batch goes on after both.
    SImportCaseWizState& state = NewState(true);
    const std::string title = NewCatalog("Kin");
    const std::string transcript = (m_folder / "local" / "Old.qvt").string();
    std::ofstream(transcript) << "\\cn Old Transcript Case\n";
    const std::string kestrin = (m_folder / "local" / "Older.zxl").string();
    std::ofstream(kestrin) << "<ZelDbLink>\r\n</ZelDbLink>\r\n";
    state.batchStatus.SetCaseStatus(transcript, CBatchImportStatus::eNotImported, "");
    state.batchStatus.SetCaseStatus(kestrin, CBatchImportStatus::eNotImported, "");
    state.batchStatus.SetCaseStatus(MakeLocalCase(title), CBatchImportStatus::eNotImported, "");
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, 2u);
    EXPECT_EQ(entries[0].text,
              "Transcript-based cases (\".qvt\") cannot be imported: no converter for them is installed.");
    EXPECT_EQ(entries[1].kind, 2u);
    EXPECT_EQ(entries[1].text, "Kestrin projects (\".zxl\") cannot be imported: no converter for them is installed.");
    EXPECT_EQ(entries[2], (SEntry{3, "The case was successfully imported."}));
    EXPECT_FALSE(fs::exists(m_folder / "dest" / "Old.qvs"));
    EXPECT_FALSE(fs::exists(m_folder / "dest" / "Older.qvs"));
    EXPECT_EQ(m_view.line2, "1 case was imported successfully, 2 cases could not be imported.");
}

TEST_P(CaseImportRun, ReportIsWrittenCharacterForCharacter)
{
    SImportCaseWizState& state = NewState(true);
    // The file name is full of format characters. It reaches the report through the run itself, so
    // a path that formats names would change or break it.
    state.batchStatus.SetCaseStatus((m_folder / "local" / "100%_%s_%d.qvp").string(), CBatchImportStatus::eNotImported,
                                    "");
    std::ofstream(m_folder / "local" / "100%_%s_%d.qvp") << "not a project";
    ASSERT_NO_FATAL_FAILURE(RunToEnd());
    // The current case is set first because the entry added next belongs to it. Both carry per
    // cent signs, so case names, folders and messages are all covered.
    m_run->Results().SetCurrentCase("C:\\50%\\", "%n%s");
    const ProcInfoMgmt::CDetailedProcessInformation entry("Rate 100% %s %d", 2, "Rate 100% %s %d");
    m_run->Results().Add(&entry);

    const std::string path = Temp() + "/report.txt";
    ASSERT_TRUE(m_run->WriteImportReport(path));
    const std::string report = admintest::Slurp(path);
    // Searching backwards from position 0 can match only at the start, so this says that the
    // report begins with the heading.
    EXPECT_EQ(report.rfind("Batch Case Import Report\n\n", 0), 0u);
    EXPECT_NE(report.find("Rate 100% %s %d"), std::string::npos);
    EXPECT_NE(report.find("100%_%s_%d"), std::string::npos);
    EXPECT_NE(report.find("Unable to translate case properties."), std::string::npos);

    // An unwritable destination says so and writes nothing.
    m_ui.ClearCalls();
    // The folder does not exist, so the file cannot be opened. The person is told in one box and
    // the caller gets false.
    EXPECT_FALSE(m_run->WriteImportReport(Temp() + "/no/such/folder/report.txt"));
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, "Cannot write to the destination you selected.");
}


TEST_P(CaseImportRun, ConvertedSingleCasesKeepAValidCreationDateOnly)
{
    struct {
        int year;
        bool kept;
    } const dates[] = {{2019, true}, {1899, false}, {0, false}};
    // Three dates are tried: 2019 is taken over, 1899 is a date the type can hold but the import
    // drops, and 0 stands for a date whose status is marked invalid. The last two must give the
    // same result, a case without a start date.
    for (const auto& date : dates) {
        SCOPED_TRACE(date.year);
        COleDateTime created;
        if (date.year)
            created.SetDateTime(date.year, 3, 14, 9, 26, 53);
        else
            created.SetStatus(COleDateTime::invalid);
        InstallConverters(S_OK, S_OK, created);
        const std::string title = NewCatalog("Qvt");
        SImportCaseWizState& state = NewState(false);
        state.sourcePath = MakeOldFile(title + ".qvt", "\\cn Smith v Jones\n");
        state.caseName = "Smith v Jones";
        state.destination = Dest(title);
        state.finalName = title;
        state.managed = true;
        // The list belongs to the fixture and keeps the calls of earlier rounds, so it is emptied
        // for the count of one below.
        m_transcriptCalls.clear();
        ASSERT_NO_FATAL_FAILURE(RunToEnd());

        EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."}}));
        ASSERT_EQ(m_transcriptCalls.size(), 1u);
        // The chosen owner is the case's one user.
        ASSERT_EQ(m_transcriptCalls[0].users.size(), 1u);
        EXPECT_EQ(m_transcriptCalls[0].users[0].GetUserName(), "alice");
        // The owner is passed as a number, so it has to match the number given to the one user in
        // the list.
        EXPECT_EQ(m_transcriptCalls[0].owner, m_transcriptCalls[0].users[0].GetUserNumber());
        EXPECT_NE(std::find(m_view.lines.begin(), m_view.lines.end(), "Importing case 'Smith v Jones' | "),
                  m_view.lines.end());
        const LIdent created_case = CaseNamed(title);
        ASSERT_FALSE(created_case.IsEmpty());
        auto theCase = Cases()->FindByUID(created_case);
        // The counterpart of the single local import: with managed set to true the case is not
        // open to all.
        EXPECT_EQ(theCase->GetState() & QVDB::ICase::kOpenToAll, 0);
        const QVFC::LDate start = theCase->GetEstimatedStart();
        if (date.kept) {
            EXPECT_EQ(start.Year(), 2019);
            // LDate counts months from 0, so the March set above as 3 is read back as 2.
            EXPECT_EQ(start.Month(), 2);
            EXPECT_EQ(start.Day(), 14);
            EXPECT_EQ(start.Hour(), 9);
        } else {
            // A time of 0 is how the record says that there is no start date.
            EXPECT_EQ(start.GetTime(), 0);
        }
        m_run.reset();
    }
}

TEST_P(CaseImportRun, ConverterFailuresSayWhatWentWrong)
{
    const std::string source = "[ " + (m_folder / "local" / "Old.qvt").string() + " ]";
    struct {
        HRESULT code;
        bool batch;
        std::string text;
    } const cases[] = {
        {CS_E_INVALID_VERSION, false, source + " is an invalid or unexpected version."},
        {NTE_NOT_FOUND, false, "The file [ DEST ] could not be accessed."},
        {E_FAIL, false, "Unknown Error"},
        {HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), false,
         "A case already stands at [ DEST ]. Choose another destination or case file name."},
        {HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), true,
         source + " has the same name as a case already in the destination. Import the case individually and change "
                  "the destination case file name."},
        {NTE_NOT_FOUND, true, source + " does not exist"},
    };
    // The same code can need different words. ERROR_FILE_EXISTS asks for another destination in a
    // single import, while a batch, which has no such page, advises importing the case
    // individually. E_FAIL has no text of its own and ends as "Unknown Error".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InstallConverters(c.code);
        SImportCaseWizState& state = NewState(c.batch);
        const std::string path = MakeOldFile("Old.qvt", "\\cn Old\n");
        std::string expected = c.text;
        if (c.batch) {
            state.batchStatus.SetCaseStatus(path, CBatchImportStatus::eNotImported, "");
        } else {
            state.sourcePath = path;
            state.destination = Dest(NewCatalog("Old"));
            state.finalName = "Old";
            // The destination is known only inside the loop, so the table carries the mark DEST
            // and it is filled in here. The batch texts name the source instead and contain no
            // mark.
            if (const size_t at = expected.find("DEST"); at != std::string::npos)
                expected.replace(at, 4, state.destination);
        }
        ASSERT_NO_FATAL_FAILURE(RunToEnd());
        EXPECT_EQ(Entries(), (std::vector<SEntry>{{2, expected}}));
        m_run.reset();
    }
}

// The same roads over the real older-project converter, as Admin installs it.
TEST_P(CaseImportRun, TheOlderProjectConverterBringsAProjectIntoTheCasesList)
{
    InstallOlderProjectConverter();
    // A project with its creation date, and one without, which the case file reads as made today.
    for (const std::string date : {"20190314092653", ""}) {
        SCOPED_TRACE(date);
        const std::string title = NewCatalog("Qvt");
        oldproject::COldProjectBuilder project((m_folder / "local").string(), title);
        project.CaseFile("Smith v Jones", "CM-1", date, 9);
        project.Xscripts({{1, "Day 1", "20190314000000"}});
        project.TranscriptText(1, 2);
        SImportCaseWizState& state = NewState(false);
        state.sourcePath = project.ProjectFile();
        state.caseName = "Smith v Jones";
        state.destination = Dest(title);
        state.finalName = title;
        state.managed = true;
        ASSERT_NO_FATAL_FAILURE(RunToEnd());
        EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."}}));
        const LIdent created = CaseNamed(title);
        ASSERT_FALSE(created.IsEmpty());
        const QVFC::LDate start = Cases()->FindByUID(created)->GetEstimatedStart();
        if (date.empty()) {
            // Two days are 2 * 86400 = 172800 seconds. The margin keeps the check from failing
            // over midnight or a time zone, and still tells today from a missing or a fixed date.
            EXPECT_NEAR(static_cast<double>(start.GetTime()), static_cast<double>(std::time(nullptr)), 2 * 86400.0);
        } else {
            EXPECT_EQ(start.Year(), 2019);
            EXPECT_EQ(start.Hour(), 9);
        }
        CQVProjectFile link;
        ASSERT_TRUE(link.Read(state.destination));
        CKestrinDB db;
        ASSERT_TRUE(link.OpenDatabase(&db));
        _variant_t count;
        ASSERT_TRUE(db.ExecuteScalar("SELECT COUNT(*) FROM Transcript", count));
        EXPECT_EQ(count.ToInt64(), 1);
        // The chosen owner is the case's one user.
        ASSERT_TRUE(db.ExecuteScalar("SELECT COUNT(*) FROM QvUser WHERE UserUserName = 'alice'", count));
        EXPECT_EQ(count.ToInt64(), 1);
        db.Close();
        m_run.reset();
    }

    // Its refusals reach the page as the fake's do, the converter's own entry first; the project
    // it refused leaves no case, and what it had made of the case is gone again.
    struct {
        int version;
        bool heldIssues;
        SEntry converter;
        std::string run;
    } const refusals[] = {
        {4, false,
         {1, "The project could not be parsed because the project version is incompatible the parser version."},
         " is an invalid or unexpected version."},
        {9, true, {2, "The issues could not be imported."}, "Unknown Error"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.run);
        const std::string refusedTitle = NewCatalog("Old");
        oldproject::COldProjectBuilder old((m_folder / "local").string(), refusedTitle);
        old.CaseFile("Old", "", "", r.version);
        int held = -1;
        if (r.heldIssues) {
            // An Issues file another program holds.
            held = open(old.Issues({{3, "Fraud", ""}}).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(held, 0);
            // A flock belongs to the open file and not to the process, so this lock also stands
            // against another open of the file within the same program. That is what lets the test
            // play the other program by itself.
            ASSERT_EQ(flock(held, LOCK_EX), 0);
        }
        SImportCaseWizState& again = NewState(false);
        again.sourcePath = old.ProjectFile();
        again.caseName = "Old";
        again.destination = Dest(refusedTitle);
        again.finalName = refusedTitle;
        ASSERT_NO_FATAL_FAILURE(RunToEnd());
        // Closing the descriptor gives up the lock. It is done only after the run has ended, so
        // the file is held for the whole conversion.
        if (held >= 0)
            close(held);
        // A text that begins with a space is the end of a sentence that starts with the source
        // path in brackets, which is known only here. Version 4 thus expects "[ path ] is an
        // invalid or unexpected version.", while "Unknown Error" stands as it is.
        const std::string run = r.run.front() == ' ' ? "[ " + old.ProjectFile() + " ]" + r.run : r.run;
        EXPECT_EQ(Entries(), (std::vector<SEntry>{r.converter, {2, run}}));
        // The held Issues file stops the conversion part way, so here the take-back has something
        // to do.
        ExpectNothingMade(refusedTitle);
        m_run.reset();
    }
}

TEST_P(CaseImportRun, KestrinProjectsAddTheirUsersAndNeverAskForAnOwner)
{
    InstallConverters();
    SImportCaseWizState& state = NewState(true);
    // Asks for an owner per case, so the empty list of questions below shows that the kind of
    // project, not the mode, keeps the question away.
    state.ownerMode = SImportCaseWizState::ePromptEachCase;
    const std::string title = NewCatalog("Zxl");
    const std::string project = MakeOldFile(title + ".zxl", "<ZelDbLink>\r\n</ZelDbLink>\r\n");
    state.batchStatus.SetCaseStatus(project, CBatchImportStatus::eNotImported, "");
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."}}));
    EXPECT_TRUE(m_view.ownerQuestions.empty());
    EXPECT_EQ(m_kestrinSources, std::vector<std::string>{project});
    // The link file holds no case name, so the case is entered under the name of its file.
    ASSERT_FALSE(CaseNamed(title).IsEmpty());
    // The old project's user became an inactive repository user, known to the document after
    // the run.
    ASSERT_EQ(m_run->CreatedUsers().size(), 1u);
    const QVDB::SUserEntryEx* user = m_doc->GetUserEntry(m_run->CreatedUsers()[0]);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(std::string(user->m_strUserName), "oldbob");
    EXPECT_EQ(m_view.line1, "Batch import of 1 case completed.");
    EXPECT_EQ(m_view.line2, "The case was imported successfully.");
    // The first line the page showed, taken from the history because later lines have replaced it.
    EXPECT_EQ(m_view.lines.front(), "There is just one case to be batch imported. | ");
}

// The same imports through the conversion Admin installs, over projects of the test builder.
TEST_P(CaseImportRun, KestrinProjectsConvertThroughTheInstalledConversion)
{
    InstallKestrinProjectConversion(true);
    SImportCaseWizState& state = NewState(true);
    const std::string title = NewCatalog("Zxr");
    kestrintest::CKestrinProjectBuilder project((m_folder / "local").string(), title, false, 0x00110002);
    project.AddOneOfEach();
    // Built like the first project apart from its version, so the refusal below can be laid to the
    // version. The expected text is asked from the converter and not written out again.
    kestrintest::CKestrinProjectBuilder old((m_folder / "local").string(), title + "old", false, 0x00020000);
    state.batchStatus.SetCaseStatus(project.LinkPath(), CBatchImportStatus::eNotImported, "");
    state.batchStatus.SetCaseStatus(old.LinkPath(), CBatchImportStatus::eNotImported, "");
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    const std::vector<SEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (SEntry{3, "The case was successfully imported."}));
    EXPECT_EQ(entries[1], (SEntry{2, GetUnsupportedVersionMessage()}));
    const LIdent made = CaseNamed(title);
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_TRUE(DatabaseExists(std::string(Cases()->FindByUID(made)->GetCatalog())));
    // The old user became a repository user, and the annotation is its case user's.
    ASSERT_EQ(m_run->CreatedUsers().size(), 1u);
    // The name comes out of the project made by the builder and through the real conversion, so it
    // checks the same road that the fake shortens.
    EXPECT_EQ(std::string(m_doc->GetUserEntry(m_run->CreatedUsers()[0])->m_strUserName), "oldbob");
    // The refused project left no case behind.
    EXPECT_TRUE(CaseNamed(title + "old").IsEmpty());
    EXPECT_FALSE(fs::exists(m_folder / "dest" / (title + "old.qvs")));
}

TEST_P(CaseImportRun, KestrinRefusalsCarryTheConvertersText)
{
    struct {
        HRESULT code;
        const char* text;
    } const cases[] = {
        {HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), "Projects of Kestrin 4.x or earlier cannot be converted."},
        {E_FAIL, "The old project's tables could not be read (100% of them)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The code chooses between two texts of the conversion: ERROR_NOT_SUPPORTED brings
        // GetNotSupportedText, another failure brings GetErrorText. The run passes them on word
        // for word.
        InstallConverters(S_OK, c.code);
        SImportCaseWizState& state = NewState(true);
        state.batchStatus.SetCaseStatus(MakeOldFile("Gone.zxl", "<ZelDbLink>\r\n</ZelDbLink>\r\n"),
                                        CBatchImportStatus::eNotImported, "");
        ASSERT_NO_FATAL_FAILURE(RunToEnd());
        EXPECT_EQ(Entries(), (std::vector<SEntry>{{2, c.text}}));
        // The status keeps the same text as the result, so the next batch can show why the case
        // failed.
        EXPECT_EQ(state.batchStatus.GetErrorAt(0), c.text);
        EXPECT_EQ(m_view.line2, "Failed to import the case.");
        m_run.reset();
    }
}

TEST_P(CaseImportRun, OwnerAppliedToAllRemainingCasesIsAskedOnce)
{
    InstallConverters();
    SImportCaseWizState& state = NewState(true);
    state.ownerMode = SImportCaseWizState::ePromptEachCase;
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        titles.push_back(NewCatalog("Own"));
        state.batchStatus.SetCaseStatus(MakeOldFile(titles.back() + ".qvt", "\\cn Case\n"),
                                        CBatchImportStatus::eNotImported, "");
    }
    // The state's own owner is Alice, while the page answers with the administrator. Finding
    // "Admin" in all three calls shows that the answer was used and carried over to the cases not
    // asked about.
    m_view.owner = m_admin;
    m_view.applyAll = true;
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    EXPECT_EQ(m_view.ownerQuestions, std::vector<std::string>{titles[0]});
    ASSERT_EQ(m_transcriptCalls.size(), 3u);
    for (const auto& call : m_transcriptCalls) {
        ASSERT_EQ(call.users.size(), 1u);
        EXPECT_EQ(call.users[0].GetUserName(), "Admin");
        EXPECT_EQ(call.owner, call.users[0].GetUserNumber());
    }
    EXPECT_EQ(m_view.line2, "All 3 cases were imported successfully.");
}

TEST_P(CaseImportRun, PageClosedWhileTheWorkerWaitsLeavesTheBatchAsItWas)
{
    SImportCaseWizState& state = NewState(true);
    std::vector<std::string> titles;
    for (int i = 0; i < 2; ++i) {
        titles.push_back(NewCatalog("Cls"));
        state.batchStatus.SetCaseStatus(MakeLocalCase(titles.back()), CBatchImportStatus::eNotImported, "");
    }
    // The run is started directly and not through RunToEnd, because that would answer the worker's
    // questions and let the import go on.
    m_run = std::make_unique<CImportCaseRun>(*m_state, m_view);
    m_run->Start();
    // Nobody answers on the user-interface thread: the worker waits for its first question.
    while (m_ui.PendingPosts() < 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The worker is still waiting for an answer nobody will give. Destroying the run has to
    // release it, otherwise this line would not return.
    m_run.reset();
    // The calls it posted find no run any more.
    m_ui.RunPosted();
    EXPECT_FALSE(state.finished);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(state.batchStatus.GetStatusAt(i), CBatchImportStatus::eNotImported);
        ExpectNothingMade(titles[size_t(i)]);
    }
}

// The converter library's call is one of the run's questions to the user-interface thread: a
// page closed while the worker waits for it releases the worker, and the library is not called.
TEST_P(CaseImportRun, APageClosedWhileTheLibraryCallWaitsReleasesTheWorker)
{
    InstallConverters();
    SImportCaseWizState& state = NewState(true);
    const std::string title = NewCatalog("Zxw");
    state.batchStatus.SetCaseStatus(MakeOldFile(title + ".zxl", "<ZelDbLink>\r\n</ZelDbLink>\r\n"),
                                    CBatchImportStatus::eNotImported, "");
    // Closed before the start, so the worker cannot slip past the gate before the test has counted
    // the posts.
    m_mayCallLibrary = false;
    m_run = std::make_unique<CImportCaseRun>(*m_state, m_view);
    m_run->Start();
    // The questions before the conversion answered, then nobody answers on the user-interface
    // thread: the worker waits in the library's call.
    while (!m_libraryAsked) {
        // The questions asked before the conversion are answered here. Otherwise the worker would
        // wait at one of them and never come to the library call.
        m_ui.RunPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Counted while the worker is held at the gate. It can post nothing in that state, so any
    // growth after the gate opens is the library's call.
    const size_t before = m_ui.PendingPosts();
    m_mayCallLibrary = true;
    // Waits at most 1000 times 2 milliseconds, about two seconds, and leaves the verdict to the
    // check below instead of hanging.
    for (int i = 0; i < 1000 && m_ui.PendingPosts() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(m_ui.PendingPosts(), before) << "the library's call was not posted";
    m_run.reset();
    m_ui.RunPosted();
    // The posted call was played after the run had closed, and the flag is set only inside the
    // library function. So it was dropped and not carried out late.
    EXPECT_FALSE(m_libraryRan) << "the library was called after its run had closed";
    EXPECT_FALSE(state.finished);
}

TAVREL_ENGINE_SUITE(CaseImportRun);

// The outcome texts of a batch.
TEST(CaseImportRunTexts, Summaries)
{
    struct {
        int succeeded, failed;
        const char* text;
    } const cases[] = {
        {2, 1, "2 cases were imported successfully, 1 case could not be imported."},
        {1, 2, "1 case was imported successfully, 2 cases could not be imported."},
        {1, 1, "1 case was imported successfully, 1 case could not be imported."},
        {0, 1, "Failed to import the case."},
        {0, 2, "None of the cases could be imported."},
        {1, 0, "The case was imported successfully."},
        {3, 0, "All 3 cases were imported successfully."},
        {0, 0, "All 0 cases were imported successfully."},
    };
    // The singular is used for exactly 1 on either side of the sentence, so {1, 1} has it twice.
    // With nothing succeeded the text depends on whether one or several failed. An empty batch
    // counts as one without failures and reads "All 0 cases".
    for (const auto& c : cases)
        EXPECT_EQ(CImportCaseRun::CompletedSummary(c.succeeded, c.failed), c.text) << c.succeeded << "/" << c.failed;
    // A stopped batch reports only what was finished. One case has a wording of its own, and 0
    // takes the plural like 4.
    EXPECT_EQ(CImportCaseRun::StoppedSummary(1), "One case was imported successfully.");
    EXPECT_EQ(CImportCaseRun::StoppedSummary(0), "0 cases were imported successfully.");
    EXPECT_EQ(CImportCaseRun::StoppedSummary(4), "4 cases were imported successfully.");
}

} // namespace
