// The road to a repository on a PostgreSQL server, on the run's cluster and a private X server:
// SqlPasswordAssist's dialog composes and saves the server's login, RegImport brings it into
// the registry store, and Admin's "Install SQL Server Repository..." creates the repository,
// which then opens as a new document. Before the login is stored, the creation says which
// server has none.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/RegImportCommand.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/tests/support/AdminDocRecorders.h"
#include "qvadmin/wx/repositories/CRepositoryManagementService.h"
#include "qvadmin/wx/repositories/RepositoryWindows.h"
#include "repositorydb/tests/support/RepositoryFixture.h"
#include "tools/wx/CSqlPasswordAssistDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <sstream>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

class PostgresRepositoryRoad : public repotest::RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        if (!IsPg())
            GTEST_SKIP() << "the road leads to a PostgreSQL server";
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(900, 600));
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        if (m_doc) {
            m_doc->OnCloseDocument();
            m_doc.reset();
        }
        if (m_frame) {
            m_frame->Destroy();
            wxTheApp->SetTopWindow(nullptr);
            guitest::Settle(50);
        }
        RepositoryTest::TearDown();
    }
    static void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Admin's "Install SQL Server Repository..." through the program's service and windows;
    // fill answers the creation window once it is up. The created entry's slot, or -1.
    int InstallRepository(std::function<void(CCreateRepositoryDlg&)> fill)
    {
        CWxRepositoryManagementWindows windows;
        CRepositoryManagementService service(windows);
        int opened = -1;
        service.SetOpenCreatedRepository([&](int number) { opened = number; });
        guitest::WhenModal([fill] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* window = dynamic_cast<CCreateRepositoryDlg*>(top); window && window->IsShown()) {
                    fill(*window);
                    return;
                }
            ADD_FAILURE() << "no creation window";
        });
        int number = -1;
        service.CreateRepository(number);
        return opened;
    }
    void FillCreation(CCreateRepositoryDlg& window, const std::string& database)
    {
        window.Edit(CCreateRepositoryDlgLogic::eServerField)->SetValue(m_server);
        window.Edit(CCreateRepositoryDlgLogic::eInstanceField)->SetValue("MSSQLSERVER");
        window.Edit(CCreateRepositoryDlgLogic::eDatabaseField)->SetValue(database);
        auto* user = dynamic_cast<wxRadioButton*>(window.FindWindow(1105));
        ASSERT_NE(user, nullptr);
        user->SetValue(true);
        window.UpdateControls();
        window.Edit(CCreateRepositoryDlgLogic::eUserField)->SetValue(m_user);
        window.Edit(CCreateRepositoryDlgLogic::ePasswordField)->SetValue(m_password);
    }

    uitest::CScriptedUIServices m_ui;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CAdminDoc> m_doc;
};

TEST_P(PostgresRepositoryRoad, StoredLoginThenInstallThenOpen)
{
    RepositoryDialogs::WriteSettingsInt("AllowDBName", 1);
    const std::string database = NewCatalog("Road");

    // No login is stored for the server yet: the creation names the server and stays open.
    std::vector<std::string> messages;
    EXPECT_EQ(InstallRepository([&](CCreateRepositoryDlg& window) {
                  FillCreation(window, database);
                  Press(window.FindWindow(wxID_OK));
                  EXPECT_TRUE(window.IsShown());
                  for (const auto& call : m_ui.CallsOf("MessageBox"))
                      messages.push_back(call.text);
                  window.EndModal(wxID_CANCEL);
              }),
              -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "No login is stored for the server [ " + m_server +
                               "\\MSSQLSERVER ]. Store one with SqlPasswordAssist and import its file, then try again.");

    // 1. SqlPasswordAssist: the server's login as a registration file.
    CSqlPasswordAssistLogic logic;
    const std::string file = Temp() + "/server-login.reg";
    {
        CSqlPasswordAssistDlg dialog(logic, m_frame);
        dialog.Show();
        dialog.ServerBox()->SetValue(m_server + "\\MSSQLSERVER");
        dialog.UserBox()->SetValue(m_user);
        dialog.PasswordBox()->SetValue(m_password);
        Press(dialog.CalculateButton());
        ASSERT_TRUE(dialog.SaveButton()->IsEnabled());
        dialog.SetPathChooser([&](std::string& chosen) {
            chosen = file;
            return true;
        });
        Press(dialog.SaveButton());
    }
    // 2. RegImport.
    std::ostringstream out, err;
    ASSERT_EQ(RunRegImport({file}, out, err), 0) << err.str();

    // 3. Install SQL Server Repository...
    m_ui.ClearCalls();
    const int slot = InstallRepository([&](CCreateRepositoryDlg& window) {
        FillCreation(window, database);
        guitest::SaveScreenshot(&window, kArtifacts, "install-postgres-repository");
        Press(window.FindWindow(wxID_OK));
    });
    ASSERT_GE(slot, 0) << (m_ui.CallsOf("MessageBox").empty() ? "" : m_ui.CallsOf("MessageBox")[0].text);
    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.Load(slot, false));
    EXPECT_EQ(entry.GetDBName(), database);

    // The program opens it as a new document: its first administrator, then the login.
    admintest::CScriptedDocDialogs dialogs(m_ui);
    dialogs.ScriptFirstAdministratorAndLogin();
    CAdminDoc::SetRepositoryToOpen(slot);
    m_doc = std::make_unique<CAdminDoc>();
    ASSERT_TRUE(m_doc->OnNewDocument());
    EXPECT_TRUE(m_doc->IsOpen());
    EXPECT_TRUE(m_doc->GetUserFactory()->FindByUsername("admin"));
    CAdminDoc::SetRepositoryToOpen(-1);
}

TAVREL_ENGINE_SUITE(PostgresRepositoryRoad);

} // namespace
