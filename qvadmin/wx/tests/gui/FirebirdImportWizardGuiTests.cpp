// The repository import wizard over a version 10 repository read through the Firebird back end
// (a seeded repository of the embedded engine registered in the older program's list), on a
// private X server: the repository page lists it, Next logs its administrator in over its own
// logins and the case page follows.
// Then the road of the program itself: on a seeded open repository the repository window's
// Repository > "Import Repository (version 9 or 10)..." is enabled with such a repository in the
// list, its wizard runs to Finish and the import copies the old users, group and case.
// Needs the Firebird run folder as well (qvadmin/wx/CMakeLists.txt).
#include "foundation/settings/LPassword.h"
#include "legacyimport/repository/LegacyRepository.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/shell/CMainFrameLogic.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/wx/base/CCaseSelectionCtrl.h"
#include "qvadmin/wx/repositories/CRepositoryManagementService.h"
#include "qvadmin/wx/shell/CChildWnd.h"
#include "qvadmin/tests/support/ImportRepositoryTestSupport.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/repoimport/CImportRepositoryWizard.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;

// The registered entry names a server host, as every entry of the list does; the test's file is
// opened through the embedded engine, which takes no host. Everything after is the real back end.
class CEmbeddedSelectionPage : public CRepositorySelectionPage {
public:
    using CRepositorySelectionPage::CRepositorySelectionPage;
    // The selected entry arrives as a const reference, so the host is cleared in a copy. The
    // database path, the user and the other fields reach the back end as the list holds them.
    QVFC::TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect) override
    {
        QVDB::SConnect embedded = connect;
        embedded.m_strHost.clear();
        return NewLegacyFactoryBuilder(&embedded);
    }
};

class FirebirdImportWizardGui : public AdminFrameTest<uitest::CScriptedUIServices> {
protected:
    void SetUp() override
    {
        // The check comes before the base SetUp, so a machine without the folder skips the test
        // before a frame or a seeded database is made.
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        AdminFrameTest::SetUp();
        m_seed = std::make_unique<fbtest::CRepositorySeed>();
        QVFC::LPassword password;
        // The user row holds the encoded form, while the login script types the clear text
        // "admin-pw". Both must come from the same word, or the second login would fail too.
        password.SetClearText("admin-pw");
        // The repository's own name differs from the list entry's "Chambers Archive (version 10)".
        // The test can therefore tell the two apart: the list row shows the entry's name, the
        // login caption this one.
        m_seed->Exec("UPDATE QVRepository SET r_name = 'Chambers Archive'");
        // These rows form a chain that the user joins below: role 1 holds the permission TM/ADM,
        // and user 0A01 has role 1 in business 0F. Without one of the links the user is no
        // administrator of the old firm.
        m_seed->Business("0F", "Old Firm").Permission("TM", "ADM", "Administer", 1).Role(1, "Administrator", 0)
            .RolePermission(1, "TM", "ADM", 1);
        m_seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_lastname", "u_state"},
                    {std::string("0A01"), std::string("admin"), std::string(password.GetEncoded()),
                     std::string("Admin"), std::string("A")});
        m_seed->BusinessUser("0F", "0A01").BusinessUserRole("0F", "0A01", 1);
        m_seed->Case({.uid = "0C01", .name = "Harbour Street Lease Dispute", .business = "0F"});
        // The entry points at the file of the seeded database but names a host, as a real entry
        // does. CEmbeddedSelectionPage drops that host again when the page makes its builder.
        CRegistryReposEntry(0, "Chambers Archive (version 10)", QVFC::LIdent(1ul), "archive-host", "",
                            m_seed->Database()->DatabaseName().c_str(), 3050, ibpptest::kUser, "")
            .Save(0, true);
    }
    void TearDown() override
    {
        // The base goes first, so the seeded database is still there while the frame is taken
        // down.
        AdminFrameTest::TearDown();
        m_seed.reset();
    }

    // Stands in for the login dialog: it hands out the logins in turn and records the caption of
    // each request.
    importtest::CScriptedImportDialogs m_dialogs;
    std::unique_ptr<fbtest::CRepositorySeed> m_seed;
};

TEST_F(FirebirdImportWizardGui, TheWizardLogsInToTheFirebirdRepository)
{
    // The sheet keeps the address of this list, so the list is declared first and outlives it.
    QVDB::CCaseEntryOptVecMgr cases;
    CImportRepositoryPropertySheet sheet({}, &cases);
    auto page = std::make_unique<CEmbeddedSelectionPage>(&sheet);
    // The reference is taken before the pointer is moved. It stays valid, because the move hands
    // over ownership and leaves the page object where it is.
    CRepositorySelectionPage& first = *page;
    sheet.SetRepositoryPage(std::move(page));
    {
        // The wizard works on the sheet by reference. The inner block ends its life before the
        // sheet's, also when an ASSERT returns early.
        CImportRepositoryWizard wizard(m_frame, sheet);
        // The page reads the repository list here, before Start brings up the first panel, which
        // shows the row checked below.
        first.OnInitDialog();
        wizard.Start();
        wizard.Show();
        guitest::Settle();
        auto* repositories = dynamic_cast<CRepositorySelectionPanel*>(wizard.PagePanel(0));
        ASSERT_TRUE(repositories);
        ASSERT_EQ(repositories->List()->GetItemCount(), 1);
        EXPECT_EQ(repositories->List()->GetItemText(0), "Chambers Archive (version 10)");
        repositories->List()->Select(0);
        guitest::Settle();
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        wizard.Raise();
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, "firebird-import-repositories").empty());

        // A wrong password is refused by the old repository's own logins; the right one passes.
        m_dialogs.logins = {{"admin", "wrong"}, {"admin", "admin-pw"}};
        wizard.ClickNext();
        ASSERT_EQ(wizard.Model().Current(), CImportRepositoryPropertySheet::eCasePage);
        // One Next asks twice: the first login is refused and the dialog comes again with the same
        // caption, then the second is accepted and the case page follows.
        EXPECT_EQ(m_dialogs.loginCaptions, (std::vector<std::string> {"Administrator login for Chambers Archive",
                                                                       "Administrator login for Chambers Archive"}));
        QVFC::TPtr<QVDB::IFactoryBuilder>& source = sheet.GetSourceBuilder();
        ASSERT_TRUE(dynamic_cast<FBDB::LFactoryBuilderImpl*>(source.Get())) << "the Firebird back end";
        // The count is read through the builder the page left in the sheet, so it proves a working
        // connection. One is the single case seeded in SetUp.
        EXPECT_EQ(1, source->GetFactoryOf<QVDB::ICaseFactory>()->Count());
        wizard.Raise();
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, "firebird-import-cases").empty());
        wizard.ClickCancel();
    }
}

// The child window needs a host to report to. The fixture itself owns the document and ends it in
// TearDown, so both notices can be ignored.
class CNoHost : public IChildWndHost {
public:
    void CloseDocument(CAdminDoc&) override {}
    void DocumentRenamed(CAdminDoc&) override {}
};

// Gives the stored form of a password for a QVUser row. The result is a string of its own, since
// the LPassword ends with the call.
std::string Enciphered(const char* clear)
{
    QVFC::LPassword password;
    password.SetClearText(clear);
    return password.GetEncoded();
}

// The repository window of the program over a seeded open repository, with the repository
// management service and the older-project converter installed as at start, and a seeded
// Firebird repository in the older program's list.
class FirebirdImportWizardGuiAdmin : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        SeededRepositoryTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp only returns from that function, so it has
        // to be asked for here before m_pBuilder and the ids are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        SetUIServices(&m_services);
        InstallAdminWizardHooks();
        // The maker is called for each conversion and returns a new converter that the caller
        // owns. Results go to the manager passed in, which the lambda does not keep.
        SetQVProjectConverterMaker([](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr* results) {
            return std::unique_ptr<IQVProjectConverter>(std::make_unique<CQVProjectConverter>(dtd, type, results));
        });
        InstallRepositoryManagementService();

        m_seed = std::make_unique<fbtest::CRepositorySeed>();
        m_seed->Exec("UPDATE QVRepository SET r_name = 'Chambers Archive'");
        // Role 1 makes the administrator, as in the first fixture. Role 5 is held only through the
        // group: user 0A02 joins the business without a business role and gets role 5 in group 7
        // below.
        m_seed->Business("0F", "Old Firm").Permission("TM", "ADM", "Administer", 1).Role(1, "Administrator", 0)
            .RolePermission(1, "TM", "ADM", 1).Role(5, "Archive Reader", 2);
        m_seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_firstname", "u_lastname", "u_state"},
                    {std::string("0A01"), std::string("archadmin"), Enciphered("admin-pw"), std::string("Ada"),
                     std::string("Archer"), std::string("A")});
        m_seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_firstname", "u_lastname", "u_state"},
                    {std::string("0A02"), std::string("ruth"), Enciphered("ruth-pw"), std::string("Ruth"),
                     std::string("Rowe"), std::string("A")});
        m_seed->BusinessUser("0F", "0A01").BusinessUserRole("0F", "0A01", 1).BusinessUser("0F", "0A02");
        // The case's older project, which the import converts into a case of the open repository.
        oldproject::COldProjectBuilder project(Temp() + "/old", "Harbour_" + std::to_string(getpid()));
        project.CaseFile("Harbour Street Lease Dispute", "HS-1", "20190314092653", 9);
        project.Issues({{5, "Fraud", ""}});
        m_caseFile = project.ProjectFile();
        // The case row points at the project file just built, which is how the import finds the
        // data to convert. The path is kept in a member, so the pointer from c_str() stays good
        // after SetUp.
        m_seed->Case({.uid = "0C01", .name = "Harbour Street Lease Dispute", .number = "HS-1",
                      .location = m_caseFile.c_str(), .business = "0F"});
        // Group 7 ties the seed together: it has user 0A02 as member, case 0C01 as its case and
        // role 5 for that member. The test looks for the group by name after the import.
        m_seed->Quarrel(7, "Lease Team").QuarrelUser(7, "0A02").QuarrelCase(7, "0C01").QuarrelUserRole(7, "0A02", 5);
        CRegistryReposEntry(0, "Chambers Archive (version 10)", QVFC::LIdent(1ul), "archive-host", "",
                            m_seed->Database()->DatabaseName().c_str(), 3050, ibpptest::kUser, "")
            .Save(0, true);

        m_doc = std::make_unique<CAdminDoc>();
        // The document works on the engine's repository, the target of the import. The business
        // and administrator ids are set before the window is built over the document.
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(1000, 620));
        wxTheApp->SetTopWindow(m_frame);
        // The frame owns the window, which refers to the document and the host. Both must
        // therefore outlive the frame.
        m_window = new CChildWnd(m_frame, *m_doc, m_host);
        m_frame->Show();
        guitest::Settle();
    }
    // Googletest calls TearDown after a skipped or failed SetUp as well, so the frame and the
    // application object may be null here.
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        if (wxTheApp)
            wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
        // The document ends only after the frame was destroyed and its deletion had time to run,
        // because the window refers to it.
        m_doc.reset();
        // The installed services are process-wide and the suite runs once for each engine, so each
        // is taken back. The UI services must go before m_services, which ends with the fixture.
        SetRepositoryManagementServices(nullptr);
        SetQVProjectConverterMaker({});
        RemoveAdminWizardHooks();
        SetUIServices(nullptr);
        m_seed.reset();
        SeededRepositoryTest::TearDown();
    }

    TempHome m_home;
    uitest::CScriptedUIServices m_services;
    importtest::CScriptedImportDialogs m_dialogs;
    std::unique_ptr<fbtest::CRepositorySeed> m_seed;
    std::string m_caseFile;
    std::unique_ptr<CAdminDoc> m_doc;
    CNoHost m_host;
    wxFrame* m_frame = nullptr;
    CChildWnd* m_window = nullptr;
};

// Looks through the toolkit's list of top-level windows. A wizard that is closed but not yet
// deleted still stands in that list, so only a shown one counts. Null means none is up.
CImportRepositoryWizard* ShownImportWizard()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* wizard = dynamic_cast<CImportRepositoryWizard*>(window); wizard && wizard->IsShown())
            return wizard;
    return nullptr;
}

TEST_P(FirebirdImportWizardGuiAdmin, TheMenuCommandImportsTheFirebirdRepositoryIntoTheOpenOne)
{
    ASSERT_TRUE(CanImportVersion9or10());
    EXPECT_TRUE(CMainFrameLogic::IsCommandEnabled(AdminCmd::ImportRepository910, false));
    ASSERT_TRUE(m_window->HandlesCommand(AdminCmd::ImportRepository910));
    ASSERT_TRUE(m_window->UpdateCommand(AdminCmd::ImportRepository910).enabled);

    const std::filesystem::path target = std::filesystem::path(Temp()) / "imported";
    // The folder exists before its path is typed into the options page, where Finish has to accept
    // it.
    std::filesystem::create_directories(target);
    m_dialogs.logins = {{"archadmin", "admin-pw"}};
    // The local folder is confirmed (59142); anything later takes the default.
    m_services.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    // An ASSERT inside the lambda returns only from the lambda. The flag carries the outcome out:
    // it stays false when the lambda never ran or left early, and the test stops at the check
    // after OnCommand.
    bool driven = false;
    // This has to be set up before OnCommand, which does not return while the wizard is modal. The
    // lambda plays the user from inside that loop.
    guitest::WhenModal([&] {
        CImportRepositoryWizard* wizard = nullptr;
        // Waits at most 100 rounds for the wizard to be shown, and stops at the first one found.
        for (int i = 0; i < 100 && !(wizard = ShownImportWizard()); ++i)
            guitest::Settle(50);
        ASSERT_TRUE(wizard) << "the wizard is up";
        // A failed check leaves the wizard: cancelled, so that the modal loop ends.
        struct SCancelLeftOver {
            CImportRepositoryWizard* wizard;
            // Runs on every way out of the lambda. After a successful Finish the wizard is hidden
            // and nothing is cancelled.
            ~SCancelLeftOver()
            {
                if (wizard->IsShown())
                    wizard->ClickCancel();
            }
        } cancelLeftOver{wizard};
        // As above, the list's entry names a host and the test's file opens through the embedded
        // engine: the page that makes the old repository's builder is swapped for one that drops it.
        CImportRepositoryPropertySheet& sheet = wizard->Sheet();
        // The wizard is already up and its first panel shows the replaced page. So the new page is
        // initialised by hand and ShowLogic then brings its list into the panel.
        sheet.SetRepositoryPage(std::make_unique<CEmbeddedSelectionPage>(&sheet));
        sheet.RepositoryPage().OnInitDialog();
        wizard->PagePanel(0)->ShowLogic();
        guitest::Settle();
        auto* repositories = dynamic_cast<CRepositorySelectionPanel*>(wizard->PagePanel(0));
        ASSERT_TRUE(repositories);
        ASSERT_EQ(repositories->List()->GetItemCount(), 1);
        EXPECT_EQ(repositories->List()->GetItemText(0), "Chambers Archive (version 10)");
        repositories->List()->Select(0);
        guitest::Settle();
        ASSERT_TRUE(wizard->NextButton()->IsEnabled());
        wizard->Raise();
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(wizard, kArtifacts, "firebird-import-admin-start").empty());

        wizard->ClickNext();
        ASSERT_EQ(wizard->Model().Current(), CImportRepositoryPropertySheet::eCasePage);
        // Panels are numbered in page order: 0 repositories, 1 cases, 2 index, 3 options.
        auto* casePanel = dynamic_cast<CCaseSelectionPanel*>(wizard->PagePanel(1));
        ASSERT_TRUE(casePanel);
        CCaseSelectionCtrl* grid = casePanel->List();
        ASSERT_EQ(grid->GetNumberRows(), 1) << "the old case, never imported";
        EXPECT_EQ(grid->GetCellValue(0, 1), "Harbour Street Lease Dispute");
        EXPECT_EQ(grid->GetCellValue(0, 2), "Never Imported");
        wizard->Raise();
        guitest::Settle(300);
        // A click toggles the box, so it is made only when the row is not ticked yet; otherwise it
        // would take the case out of the import.
        if (grid->GetCellValue(0, 0) != "1") {
            wxUIActionSimulator mouse;
            // The simulator moves the real pointer in screen coordinates, which is why the wizard
            // was raised first. The pause lets the move arrive before the click.
            mouse.MouseMove(grid->CheckBoxScreenPoint(0));
            guitest::Settle(100);
            mouse.MouseClick();
            guitest::Settle(100);
        }
        EXPECT_EQ(grid->GetCellValue(0, 0), "1");
        EXPECT_FALSE(guitest::SaveScreenshot(wizard, kArtifacts, "firebird-import-admin-cases").empty());

        wizard->ClickNext();
        ASSERT_EQ(wizard->Model().Current(), CImportRepositoryPropertySheet::eIndexPage);
        // The index page is passed with its defaults.
        wizard->ClickNext();
        ASSERT_EQ(wizard->Model().Current(), CImportRepositoryPropertySheet::eOptionsPage);
        auto* options = dynamic_cast<CRepositoryImportOptionsPanel*>(wizard->PagePanel(3));
        ASSERT_TRUE(options);
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        options->FolderEdit()->ChangeValue(target.string());
        EXPECT_TRUE(wizard->FinishButton()->IsShown());
        wizard->Raise();
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(wizard, kArtifacts, "firebird-import-admin-finish").empty());
        wizard->ClickFinish();
        // Finish hides the wizard only when the options page accepts its input, so a wizard still
        // shown means a refusal.
        driven = !wizard->IsShown();
        EXPECT_TRUE(driven) << "Finish accepted the folder";
    });
    // Blocks until the lambda has finished or cancelled the wizard. The import has run by the time
    // the repository is read below.
    m_window->OnCommand(AdminCmd::ImportRepository910);
    guitest::Settle();
    ASSERT_TRUE(driven);
    EXPECT_FALSE(ShownImportWizard()) << "Finish closed the wizard";

    // The open repository holds what the old one had.
    QVFC::TPtr<QVDB::IUser> admin = Users()->FindByUsername("archadmin");
    ASSERT_TRUE(admin) << "the old administrator";
    EXPECT_EQ(std::string(admin->GetLastName()), "Archer");
    QVFC::TPtr<QVDB::IUser> ruth = Users()->FindByUsername("ruth");
    ASSERT_TRUE(ruth);
    std::vector<QVDB::SQuarrelEntry> groups;
    Groups()->GetQuarrels(groups);
    // Groups and cases are searched by name, not counted, because the open repository is seeded
    // with data of its own.
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.m_strName == "Lease Team"; }));
    std::vector<QVDB::SCaseEntry> cases;
    Cases()->GetCases(cases);
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(),
                            [](const auto& c) { return c.m_strName == "Harbour Street Lease Dispute"; }));
}

// The TEST_P above runs through this line, once for each engine of the open repository. The first
// fixture's TEST_F takes no engine, as it reads only the Firebird side.
TAVREL_ENGINE_SUITE(FirebirdImportWizardGuiAdmin);

} // namespace
