// The import case wizard's last page on the private X server: a real single import of a local
// case through the page into the repository of the run's engine, with the finished page saved
// as a screenshot; an older project (".qvt") of the test builder the same way through the
// older-project converter as the program installs it.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "legacyimport/tests/support/KestrinProjectBuilder.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/cases/SImportCaseWizState.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"
#include "qvadmin/tests/support/LocalCaseMaker.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/cases/CImportCaseWizPage4.h"
#include "qvadmin/wx/document/CProcInfoListCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrCtrl.h"

#include <gtest/gtest.h>

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <chrono>
#include <filesystem>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

class ImportCaseRunPageGui : public admintest::CaseManagementTest {
protected:
    void SetUp() override
    {
        CaseManagementTest::SetUp();
        // A skip or failure in the base SetUp returns only from there, so it is checked before the
        // window and the local case server are set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        // The real UI services are installed, not scripted ones, since the page's progress display
        // depends on what the run posts through them.
        SetUIServices(&m_wxui);
        ASSERT_TRUE(admintest::PrepareLocalCaseServer());
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(900, 600));
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        // The wizards are children of this frame, so one left behind by a failed ASSERT goes with
        // it. The services are cleared after that, because m_wxui ends with the fixture.
        if (m_frame)
            m_frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
        SetUIServices(nullptr);
        CaseManagementTest::TearDown();
    }

    CAdminUIServices m_wxui; // the run posts its progress to the page
    wxFrame* m_frame = nullptr;
};

TEST_P(ImportCaseRunPageGui, SingleImportRunsThroughThePageIntoTheRepository)
{
    // One generated name serves as file name, final name and database name, so
    // DatabaseExists(title) can check the result.
    const std::string title = NewCatalog("Gui");
    TempTmpDir tmp; // the batch list's transaction log is this test's own
    SImportCaseWizState state;
    state.document = m_doc.get();
    // The source case gets a catalog name of its own, so that it and the imported copy can exist
    // side by side. An empty path means the case could not be made.
    state.sourcePath = admintest::MakeLocalCase(m_folder / "local", "Meridian Claim", NewCatalog("Loc"));
    ASSERT_FALSE(state.sourcePath.empty());
    state.caseName = "Meridian Claim v Jones";
    state.destination = (m_folder / (title + ".qvs")).string();
    state.finalName = title;
    state.owner = m_alice;

    auto* wizard = new CWizardFrame(m_frame, "Import Wizard");
    // The page works on this state object, not on a copy: the loop below watches state.finished.
    // The state must therefore live until the wizard is gone.
    const size_t index = AddImportCaseRunPage(*wizard, state);
    auto* page = dynamic_cast<CImportCaseWizPage4*>(wizard->PagePanel(index));
    ASSERT_NE(page, nullptr);
    // The import starts with the page, without a click. From here the Cancel button stops the run,
    // and Back and Next stay disabled.
    wizard->Start();
    wizard->Show();
    EXPECT_EQ(wizard->CancelButton()->GetLabel(), "Stop Import");
    EXPECT_FALSE(wizard->BackButton()->IsEnabled());
    EXPECT_FALSE(wizard->NextButton()->IsEnabled());
    // Cancel only asks the run to stop; the wizard stays until the run has finished.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The run reports through the event loop, so the wait has to keep it turning. The steady clock
    // keeps the two minute limit independent of changes to the system time.
    while (!state.finished && std::chrono::steady_clock::now() < until)
        guitest::Settle(50);
    ASSERT_TRUE(state.finished);
    // The flag may be set before the page has drawn its final state, so events get one more turn
    // before the widgets are checked.
    guitest::Settle();

    EXPECT_EQ(wizard->GetTitle(), "Import Completed");
    EXPECT_EQ(page->StatusLine1()->GetLabel(), "Import Completed");
    EXPECT_TRUE(page->ResultList()->IsShown());
    // Gauge and animation give way to the result list, which holds one entry for the one case.
    EXPECT_FALSE(page->Progress()->IsShown());
    EXPECT_FALSE(page->Animation()->IsShown());
    EXPECT_EQ(page->ResultList()->List()->GetItemCount(), 1);
    EXPECT_TRUE(wizard->FinishButton()->IsShown());
    EXPECT_FALSE(wizard->CancelButton()->IsShown());
    EXPECT_FALSE(page->SaveReportBox()->IsEnabled()); // a single import has no report
    // This stops the test when no case was created. Exactly one is expected from a single import.
    ASSERT_EQ(page->Run().CreatedCases().size(), 1u);
    EXPECT_TRUE(DatabaseExists(title));

    const std::string shot = guitest::SaveScreenshot(wizard, kArtifacts, "import-case-run-page");
    EXPECT_FALSE(shot.empty());
    wizard->ClickFinish();
    wizard->Destroy();
    guitest::Settle(50);
}

TEST_P(ImportCaseRunPageGui, AnOlderProjectIsConvertedThroughThePageIntoTheCasesList)
{
    // Installed as the program does at start; the page reaches the converter only through this
    // maker.
    SetQVProjectConverterMaker([](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr* results) {
        return std::unique_ptr<IQVProjectConverter>(std::make_unique<CQVProjectConverter>(dtd, type, results));
    });
    const std::string title = NewCatalog("Qvt");
    TempTmpDir tmp;
    oldproject::COldProjectBuilder project((m_folder / "local").string(), title);
    project.CaseFile("Harbour Lease", "CM-3", "20190314092653", 9);
    project.Issues({{3, "Fraud", ""}});
    // The numbers 1 and 2 identify the transcripts, and the TranscriptText calls give each of them
    // its text.
    project.Xscripts({{1, "Day 1", "20190314000000"}, {2, "Day 2", "20190315000000"}});
    project.TranscriptText(1, 2);
    project.TranscriptText(2, 1);
    SImportCaseWizState state;
    state.document = m_doc.get();
    // The source is the project file itself. Apart from that and the managed flag, the state is
    // filled as for a local case, so the conversion is chosen inside the run.
    state.sourcePath = project.ProjectFile();
    state.caseName = "Harbour Lease";
    state.destination = (m_folder / (title + ".qvs")).string();
    state.finalName = title;
    state.owner = m_alice;
    state.managed = true;

    auto* wizard = new CWizardFrame(m_frame, "Import Wizard");
    const size_t index = AddImportCaseRunPage(*wizard, state);
    auto* page = dynamic_cast<CImportCaseWizPage4*>(wizard->PagePanel(index));
    ASSERT_NE(page, nullptr);
    wizard->Start();
    wizard->Show();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!state.finished && std::chrono::steady_clock::now() < until)
        guitest::Settle(50);
    // Taken back before the ASSERT, so that a run that timed out does not leave the maker
    // installed for the next test.
    SetQVProjectConverterMaker({});
    ASSERT_TRUE(state.finished);
    guitest::Settle();

    EXPECT_EQ(wizard->GetTitle(), "Import Completed");
    EXPECT_EQ(page->ResultList()->List()->GetItemCount(), 1);
    // The message exists only on the detailed entry type, so the cast also checks what kind of
    // result the run recorded.
    auto* entry = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(page->Run().Results().FindEntry(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetMessage(), "The case was successfully imported.");
    ASSERT_EQ(page->Run().CreatedCases().size(), 1u);
    EXPECT_TRUE(DatabaseExists(title));
    // The index is valid because the size was asserted above. Finding the case by its UID shows
    // that it is in the repository's list and not only on the server.
    EXPECT_TRUE(Cases()->FindByUID(page->Run().CreatedCases()[0]));

    const std::string shot = guitest::SaveScreenshot(wizard, kArtifacts, "import-case-run-page-older-project");
    EXPECT_FALSE(shot.empty());
    wizard->ClickFinish();
    wizard->Destroy();
    guitest::Settle(50);
}

// An old Kestrin project of the test builder through the page and the conversion Admin installs.
TEST_P(ImportCaseRunPageGui, KestrinProjectConvertsThroughThePageIntoTheRepository)
{
    InstallKestrinProjectConversion(true);
    const std::string title = NewCatalog("Zxl");
    TempTmpDir tmp;
    kestrintest::CKestrinProjectBuilder project((m_folder / "local").string(), title, false,
                                                CKestrinProjectConversion::kVersionB);
    project.AddOneOfEach();
    SImportCaseWizState state;
    state.document = m_doc.get();
    // In a batch the cases come from batchStatus, so no source path, case name or final name is
    // set. The destination is a folder for all of them, written with a closing slash.
    state.batch = true;
    state.owner = m_alice;
    // One owner for all gives every case of the batch to state.owner, here m_alice.
    state.ownerMode = SImportCaseWizState::eOneOwnerForAll;
    state.destination = (m_folder / "dest").string() + "/";
    // The destination folder is made before the run begins.
    std::filesystem::create_directories(m_folder / "dest");
    // The status "not imported" queues the project for this run; the single entry gives the single
    // result row checked below.
    state.batchStatus.SetCaseStatus(project.LinkPath(), CBatchImportStatus::eNotImported, "");

    auto* wizard = new CWizardFrame(m_frame, "Import Wizard");
    const size_t index = AddImportCaseRunPage(*wizard, state);
    auto* page = dynamic_cast<CImportCaseWizPage4*>(wizard->PagePanel(index));
    ASSERT_NE(page, nullptr);
    wizard->Start();
    wizard->Show();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!state.finished && std::chrono::steady_clock::now() < until)
        guitest::Settle(50);
    ASSERT_TRUE(state.finished);
    guitest::Settle();

    EXPECT_EQ(wizard->GetTitle(), "Batch Import Completed");
    EXPECT_EQ(page->ResultList()->List()->GetItemCount(), 1);
    // The project's case is in the repository's cases list, its old user a repository user.
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVCASE WHERE C_NAME = '" + title + "'"), 1);
    ASSERT_EQ(page->Run().CreatedUsers().size(), 1u);
    // The old project's user was created in the repository during the conversion. The size check
    // above keeps the index valid, and the document's user list must already know the new id.
    EXPECT_EQ(std::string(m_doc->GetUserEntry(page->Run().CreatedUsers()[0])->m_strUserName), "oldbob");
    const std::string shot = guitest::SaveScreenshot(wizard, kArtifacts, "import-case-run-page-kestrin");
    EXPECT_FALSE(shot.empty());
    wizard->ClickFinish();
    wizard->Destroy();
    guitest::Settle(50);
    InstallKestrinProjectConversion(false);
}

TAVREL_ENGINE_SUITE(ImportCaseRunPageGui);

} // namespace
