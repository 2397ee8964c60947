// The import run of the import case wizard on every engine: local cases (".qvp" on the embedded
// local instance) copied into the repository's server and entered in its case list, single and
// batch, with a failing conversion, a refused repository entry, a stop, a missing owner, the
// report file, the outcome texts, and kinds whose converter is not installed.
#include "kestrindb/CQVProjectFile.h"
#include "legacyimport/CKestrinProjectConverter.h"
#include "legacyimport/IQVProjectConverter.h"
#include "qvadmin/cases/CImportCaseRun.h"
#include "qvadmin/cases/SImportCaseWizState.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"
#include "qvadmin/tests/support/LocalCaseMaker.h"

#include <chrono>
#include <functional>
#include <thread>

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
        ownerQuestions.push_back(caseTitle);
        offered = users.size();
        if (onOwnerQuestion)
            onOwnerQuestion(caseTitle);
        chosen = owner;
        applyToAll = applyAll;
        return true;
    }

    int upper = -1, position = -1;
    std::string line1, line2, title;
    bool results = false, animationStopped = false, cancelEnabled = true, finishOnly = false, reportCheck = false;
    std::vector<std::string> ownerQuestions;
    size_t offered = 0;
    LIdent owner;
    bool applyAll = false;
    std::function<void(const std::string&)> onOwnerQuestion;
};

class CaseImportRun : public admintest::CaseManagementTest {
protected:
    void SetUp() override
    {
        CaseManagementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The batch list's log lives in the temporary folder: one of the test's own.
        if (const char* old = std::getenv("TMPDIR"))
            m_oldTmp = old;
        fs::create_directories(Temp() + "/tmp");
        ::setenv("TMPDIR", (Temp() + "/tmp").c_str(), 1);

        ASSERT_TRUE(admintest::PrepareLocalCaseServer());
        fs::create_directories(m_folder / "local");
        fs::create_directories(m_folder / "dest");
        m_doc->m_mapUsers.clear();
        for (const LIdent& user : {m_admin, m_alice})
            m_doc->GetUserEntry(user);
    }
    void TearDown() override
    {
        m_run.reset();
        m_state.reset();
        if (m_oldTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
        SetQVProjectConverterMaker({});
        SetKestrinProjectConversionMaker({});
        CaseManagementTest::TearDown();
    }

    // A local case: its project file "<title>.qvp" naming a case database on the local
    // instance, and a content folder with one file.
    std::string MakeLocalCase(const std::string& title)
    {
        const std::string path = admintest::MakeLocalCase(m_folder / "local", title, NewCatalog("Loc"));
        EXPECT_FALSE(path.empty()) << title;
        return path;
    }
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
        while (!m_state->finished && std::chrono::steady_clock::now() < until)
            if (m_ui.RunPosted() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_ui.RunPosted();
        ASSERT_TRUE(m_state->finished);
    }
    struct SEntry {
        uint32_t kind;
        std::string text;
        bool operator==(const SEntry&) const = default;
    };
    std::vector<SEntry> Entries()
    {
        std::vector<SEntry> out;
        auto& list = m_run->Results();
        for (unsigned i = 0; i < list.Size(); ++i)
            if (auto* e = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(i))) {
                EXPECT_EQ(e->GetMessage(), e->GetDetail());
                out.push_back({e->GetType(), e->GetMessage()});
            }
        return out;
    }
    LIdent CaseNamed(const std::string& name)
    {
        return LIdent(static_cast<uint32_t>(BuilderScalar("SELECT COALESCE(max(C_UID), 0) FROM QVCASE WHERE C_NAME = '" +
                                                          name + "'")));
    }
    std::string Dest(const std::string& title) { return (m_folder / "dest" / (title + ".qvs")).string(); }
    void ExpectNothingMade(const std::string& title)
    {
        EXPECT_TRUE(CaseNamed(title).IsEmpty()) << title;
        EXPECT_FALSE(fs::exists(Dest(title))) << title;
        EXPECT_FALSE(fs::exists(m_folder / "dest" / (title + ".dir"))) << title;
        EXPECT_FALSE(DatabaseExists(title)) << title;
    }
    void RefuseCaseNamed(const std::string& name)
    {
        if (IsPg()) {
            BuilderExec("CREATE FUNCTION refuse_case() RETURNS trigger AS $$ BEGIN IF NEW.c_name = '" + name +
                        "' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            BuilderExec("CREATE TRIGGER refuse_case BEFORE INSERT ON qvcase FOR EACH ROW EXECUTE FUNCTION refuse_case()");
        } else {
            BuilderExec("CREATE TRIGGER refuse_case BEFORE INSERT ON QVCASE WHEN NEW.C_NAME = '" + name +
                        "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
    }

    RecordingView m_view;
    std::unique_ptr<SImportCaseWizState> m_state;
    std::unique_ptr<CImportCaseRun> m_run;
    std::string m_oldTmp;
};

TEST_P(CaseImportRun, SingleLocalCaseIsCopiedAndEntered)
{
    const std::string title = NewCatalog("Imp");
    SImportCaseWizState& state = NewState(false);
    state.sourcePath = MakeLocalCase("Single");
    state.caseName = "Single v Jones";
    state.destination = Dest(title);
    state.finalName = title;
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
    EXPECT_EQ(theCase->GetState() & QVDB::ICase::kOpenToAll, QVDB::ICase::kOpenToAll);
    EXPECT_TRUE(DatabaseExists(std::string(theCase->GetCatalog())));
    EXPECT_TRUE(fs::exists(state.destination));
    // The document knows the new case once the run has ended.
    EXPECT_NE(m_doc->m_mapCases.count(created), 0u);

    EXPECT_EQ(m_run->GetRunState(), CImportCaseRun::eRunning);
    EXPECT_EQ(m_view.title, "Import Completed");
    EXPECT_EQ(m_view.line1, "Import Completed");
    EXPECT_EQ(m_view.line2, "");
    EXPECT_TRUE(m_view.results && m_view.animationStopped && m_view.finishOnly);
    EXPECT_FALSE(m_view.reportCheck);
    EXPECT_TRUE(m_run->OnQueryCancel());
}

TEST_P(CaseImportRun, SingleImportWithoutOwnerStopsBeforeAnything)
{
    const std::string title = NewCatalog("Imp");
    SImportCaseWizState& state = NewState(false);
    state.sourcePath = MakeLocalCase("Ownerless");
    state.destination = Dest(title);
    state.finalName = title;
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
    EXPECT_EQ(state.batchStatus.GetErrorAt(1), entries[1].text);
    EXPECT_EQ(state.batchStatus.GetStatusAt(2), CBatchImportStatus::eSucceeded);
    for (int i : {0, 2}) {
        const LIdent created = CaseNamed(titles[i]);
        ASSERT_FALSE(created.IsEmpty());
        EXPECT_EQ(std::string(Cases()->FindByUID(created)->GetLocation()), Dest(titles[i]));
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
    EXPECT_EQ(next.CountUnsucceededInLog(), 1);
    next.LoadUnsucceededFromLog();
    ASSERT_EQ(next.GetCount(), 1);
    EXPECT_EQ(next.GetPathAt(0), state.batchStatus.GetPathAt(1));
    EXPECT_EQ(next.GetStatusAt(0), CBatchImportStatus::eFailed);
}

TEST_P(CaseImportRun, RefusedEntryStopsTheBatchAndTakesBackTheCase)
{
    SImportCaseWizState& state = NewState(true);
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        titles.push_back(NewCatalog("Ref"));
        state.batchStatus.SetCaseStatus(MakeLocalCase(titles.back()), CBatchImportStatus::eNotImported, "");
    }
    RefuseCaseNamed(titles[1]);
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."},
                                              {2, "Unable to write case information to the repository."}}));
    EXPECT_EQ(state.batchStatus.GetStatusAt(1), CBatchImportStatus::eFailed);
    EXPECT_EQ(state.batchStatus.GetStatusAt(2), CBatchImportStatus::eNotImported);
    EXPECT_EQ(m_run->GetRunState(), CImportCaseRun::eStoppedByFailure);
    EXPECT_TRUE(m_doc->IsCloseRequested());
    EXPECT_EQ(m_view.title, "Batch Import Stopped");
    EXPECT_EQ(m_view.line1, "Batch Import Stopped");
    EXPECT_EQ(m_view.line2, "One case was imported successfully.");
    // The refused case's database, file and folder are gone, so it can be imported again; the
    // third was never tried.
    ExpectNothingMade(titles[1]);
    ExpectNothingMade(titles[2]);
    CBatchImportStatus next;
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
    bool mayClose = true;
    std::string line1, line2;
    // The person presses Stop while the second case's owner is asked.
    m_view.onOwnerQuestion = [&](const std::string& caseTitle) {
        if (caseTitle != titles[1])
            return;
        mayClose = m_run->OnQueryCancel();
        line1 = m_run->StatusLine1();
        line2 = m_run->StatusLine2();
    };
    ASSERT_NO_FATAL_FAILURE(RunToEnd());

    EXPECT_FALSE(mayClose);
    EXPECT_EQ(line1, "Canceling Import...");
    EXPECT_EQ(line2, "Please Wait...");
    EXPECT_FALSE(m_view.cancelEnabled);
    EXPECT_EQ(m_view.ownerQuestions, (std::vector<std::string>{titles[0], titles[1]}));
    EXPECT_EQ(m_view.offered, m_doc->m_mapUsers.size());
    EXPECT_EQ(Entries(), (std::vector<SEntry>{{3, "The case was successfully imported."},
                                              {2, "Import was canceled by the user"}}));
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
    EXPECT_EQ(entries[0], (SEntry{2, "Transcript-based cases (\".qvt\") cannot be imported: no converter for them is installed."}));
    EXPECT_EQ(entries[1], (SEntry{2, "Kestrin projects (\".zxl\") cannot be imported: no converter for them is installed."}));
    EXPECT_EQ(entries[2], (SEntry{3, "The case was successfully imported."}));
    EXPECT_FALSE(fs::exists(m_folder / "dest" / "Old.qvs"));
    EXPECT_FALSE(fs::exists(m_folder / "dest" / "Older.qvs"));
    EXPECT_EQ(m_view.line2, "1 case was imported successfully, 2 cases could not be imported.");
}

TEST_P(CaseImportRun, ReportIsWrittenCharacterForCharacter)
{
    SImportCaseWizState& state = NewState(true);
    state.batchStatus.SetCaseStatus((m_folder / "local" / "100%_%s_%d.qvp").string(), CBatchImportStatus::eNotImported,
                                    "");
    std::ofstream(m_folder / "local" / "100%_%s_%d.qvp") << "not a project";
    ASSERT_NO_FATAL_FAILURE(RunToEnd());
    m_run->Results().SetCurrentCase("C:\\50%\\", "%n%s");
    const ProcInfoMgmt::CDetailedProcessInformation entry("Rate 100% %s %d", 2, "Rate 100% %s %d");
    m_run->Results().Add(&entry);

    const std::string path = Temp() + "/report.txt";
    ASSERT_TRUE(m_run->WriteImportReport(path));
    const std::string report = admintest::Slurp(path);
    EXPECT_EQ(report.rfind("Batch Case Import Report\n\n", 0), 0u);
    EXPECT_NE(report.find("Rate 100% %s %d"), std::string::npos);
    EXPECT_NE(report.find("100%_%s_%d"), std::string::npos);
    EXPECT_NE(report.find("Unable to translate case properties."), std::string::npos);

    // An unwritable destination says so and writes nothing.
    m_ui.ClearCalls();
    EXPECT_FALSE(m_run->WriteImportReport(Temp() + "/no/such/folder/report.txt"));
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, "Cannot write to the destination you selected.");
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
    for (const auto& c : cases)
        EXPECT_EQ(CImportCaseRun::CompletedSummary(c.succeeded, c.failed), c.text) << c.succeeded << "/" << c.failed;
    EXPECT_EQ(CImportCaseRun::StoppedSummary(1), "One case was imported successfully.");
    EXPECT_EQ(CImportCaseRun::StoppedSummary(0), "0 cases were imported successfully.");
    EXPECT_EQ(CImportCaseRun::StoppedSummary(4), "4 cases were imported successfully.");
}

} // namespace
