// The repository list's windows on a private X server, with scripted message boxes: the manage
// and open dialogs over a list of three, the add-repository, rename and creation dialogs. Each
// saves a screenshot.
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {
// Tests seed the stored repository entries and settings, build a dialog on the fixture's frame and
// show it without a modal loop. They then drive it with events or direct control calls and read
// back labels, list lines, return codes and recorded message boxes. Whatever a dialog reads at
// construction, and the answer to any box it raises, must be in place before the step that uses
// it.
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;

class RepositoryWindowsGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and gtest skips the test body, but TearDown still
        // runs; hence its check for a null frame.
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(900, 600));
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
    }
    // Delivers the click straight to the button's handlers, independent of pointer and focus.
    // ProcessEvent is synchronous, so effects can be checked on the next line. The button must not
    // be null, as it is dereferenced at once.
    static void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // The slot goes both into the entry and into Save, so the two cannot disagree. Slots may have
    // gaps, as the manage test's 0, 2 and 5 show.
    static void Entry(int slot, const char* name, const char* host, uint32_t id)
    {
        CRegistryReposEntry(slot, name, QVFC::LIdent(static_cast<unsigned long>(id)), host, "", "REPO", 3050, "", "")
            .Save(slot, false);
    }
    // Raises the window and waits before the capture, so that it is in front and drawn. Callers
    // treat an empty result as a failed screenshot.
    std::string Shot(wxWindow* window, const char* name)
    {
        window->Raise();
        guitest::Settle(300);
        return guitest::SaveScreenshot(window, kArtifacts, name);
    }

    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    wxFrame* m_frame = nullptr;
};
} // namespace

TEST_F(RepositoryWindowsGui, ManageDialogShowsTheListAndFollowsItsButtons)
{
    Entry(0, "Chambers North", "lawsrv01", 1);
    Entry(2, "Archive", "archive-host", 2);
    Entry(5, "Litigation Support", "10.0.4.20", 3);
    // The default is named by slot, not by list position: slot 5 is "Litigation Support", which
    // the name-sorted list shows at index 2.
    RepositoryDialogs::WriteDefaultRepository("Repository 5");
    auto* window = new CManageRepDlg(m_frame, std::make_unique<CManageRepDlgLogic>(nullptr, false));
    EXPECT_FALSE(window->Init());
    window->Show();
    EXPECT_EQ(window->GetTitle(), "Manage Repositories");
    ASSERT_EQ(window->List()->GetCount(), 3u);
    EXPECT_EQ(window->List()->GetString(0), "Archive [archive-host] ");
    EXPECT_EQ(window->List()->GetString(1), "Chambers North [lawsrv01] ");
    // An ordinary line already ends in a space and the default mark brings its own, hence two
    // spaces before "(Default)".
    EXPECT_EQ(window->List()->GetString(2), "Litigation Support [10.0.4.20]  (Default)");
    EXPECT_EQ(window->List()->GetSelection(), 0);
    EXPECT_TRUE(window->Button(5)->IsEnabled());
    EXPECT_TRUE(window->Button(4)->IsEnabled());
    EXPECT_TRUE(window->Button(6)->IsEnabled());
    EXPECT_EQ(window->Button(wxID_OK)->GetLabel(), "Close");
    EXPECT_FALSE(Shot(window, "manage-repositories").empty());

    window->List()->SetSelection(2);
    // SetSelection sends no event in wxWidgets, so the selection event is sent by hand; the label
    // of button 8 depends on the selected line.
    wxCommandEvent select(wxEVT_LISTBOX, window->List()->GetId());
    select.SetInt(2);
    window->List()->GetEventHandler()->ProcessEvent(select);
    EXPECT_EQ(window->Button(8)->GetLabel(), "Clear Default");
    Press(window->Button(8));
    EXPECT_EQ(window->List()->GetString(2), "Litigation Support [10.0.4.20] ");
    EXPECT_EQ(window->Button(8)->GetLabel(), "Set As &Default");

    // Remove, answered Yes: the last line goes and the new last line is selected.
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    // The Yes had to be queued first, because the handler asks its question before Press returns.
    Press(window->Button(4));
    EXPECT_EQ(window->List()->GetCount(), 2u);
    EXPECT_EQ(window->List()->GetSelection(), 1);
    Press(window->Button(wxID_OK));
    EXPECT_FALSE(window->IsShown());
    // Slot 5 was the default until button 8 cleared it, so an empty value shows that the change
    // reached the stored setting and not just the list.
    EXPECT_EQ(RepositoryDialogs::ReadDefaultRepository(), "");
    // Closing only hid this modeless window; it still has to be destroyed.
    window->Destroy();
}

TEST_F(RepositoryWindowsGui, OpenDialogAsksWithoutADefault)
{
    Entry(0, "Chambers North", "lawsrv01", 1);
    Entry(1, "Archive", "archive-host", 2);
    auto* window = new CManageRepDlg(m_frame, std::make_unique<CManageRepDlgLogic>(nullptr, true));
    EXPECT_FALSE(window->Init());
    window->Show();
    EXPECT_EQ(window->GetTitle(), "Open Repository");
    EXPECT_EQ(window->Button(wxID_OK)->GetLabel(), "Open");
    EXPECT_EQ(window->Button(5), nullptr);
    EXPECT_FALSE(Shot(window, "open-repository").empty());
    Press(window->Button(wxID_OK));
    // The selected value is the slot, not the row: "Archive" sorts first, at row 0, but was stored
    // in slot 1.
    EXPECT_EQ(window->Logic().GetSelected(), 1);
    window->Destroy();

    RepositoryDialogs::WriteDefaultRepository("Repository 0");
    int slot = -1;
    // Nothing here presses a button, so the call must return on the stored default alone. Starting
    // slot at -1 shows that the 0 was written by the call.
    EXPECT_EQ(RunManageRepositoriesWindow(m_frame, nullptr, true, slot), AdminIds::kIdOk);
    EXPECT_EQ(slot, 0);
}

TEST_F(RepositoryWindowsGui, AddDialogHidesTheDatabaseUnlessAllowed)
{
    for (int allow : {0, 1}) {
        // Written before the dialog is built, so each pass gets a new window under its own
        // setting.
        RepositoryDialogs::WriteSettingsInt("AllowDBName", allow);
        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        QVFC::LString name;
        QVFC::LIdent id;
        auto* window = new CAddRepositoryDlg(m_frame, connect, name, id, false);
        window->Show();
        // The control exists in both passes; only its visibility differs.
        EXPECT_EQ(window->FindWindow(1050)->IsShown(), allow == 1);
        EXPECT_FALSE(Shot(window, allow ? "add-repository-with-database" : "add-repository").empty());
        // Without a host: message 61481, the dialog stays.
        Press(window->FindWindow(wxID_OK));
        EXPECT_TRUE(window->IsShown());
        ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
        EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, RepositoryDialogs::Text(61481));
        // Without this the second pass would count two boxes instead of one.
        m_ui.ClearCalls();
        // The same constant is the button's id and the dialog's return code.
        Press(window->FindWindow(CAddRepositoryDlgLogic::kResultLocate));
        EXPECT_EQ(window->GetReturnCode(), CAddRepositoryDlgLogic::kResultLocate);
        window->Destroy();
    }
}

TEST_F(RepositoryWindowsGui, RenameDialogKeepsAnEmptyName)
{
    QVFC::LString name("Chambers North");
    // The dialog writes the accepted name back into this variable, so it must outlive the window.
    auto* window = new CChangeReposNameDlg(m_frame, name);
    window->Show();
    EXPECT_EQ(window->NameEdit()->GetValue(), "Chambers North");
    EXPECT_FALSE(Shot(window, "change-repository-name").empty());
    // Two spaces count as no name: the box appears and the dialog stays open for another try.
    window->NameEdit()->SetValue("  ");
    Press(window->FindWindow(wxID_OK));
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(m_ui.CallsOf("MessageBox").at(0).text, RepositoryDialogs::Text(61484));
    window->NameEdit()->SetValue("Chambers South");
    Press(window->FindWindow(wxID_OK));
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(name, "Chambers South");
    window->Destroy();
}

TEST_F(RepositoryWindowsGui, CreationDialogEnablesCredentialsAndChecksTheInstance)
{
    RepositoryDialogs::WriteSettingsInt("AllowDBName", 1);
    auto* window = new CCreateRepositoryDlg(m_frame);
    window->Show();
    EXPECT_EQ(window->GetTitle(), "Install SQL Server Repository");
    // The server's own logins are chosen at first.
    EXPECT_TRUE(window->Edit(CCreateRepositoryDlgLogic::eUserField)->IsEnabled());
    EXPECT_EQ(window->Edit(CCreateRepositoryDlgLogic::eInstanceField)->GetValue(), "MSSQLSERVER");
    EXPECT_EQ(window->Edit(CCreateRepositoryDlgLogic::eDatabaseField)->GetValue(), "TALMERQVADMINREPOSITORY_1");
    auto* windowsAuth = dynamic_cast<wxRadioButton*>(window->FindWindow(1104));
    auto* user = dynamic_cast<wxRadioButton*>(window->FindWindow(1105));
    ASSERT_NE(windowsAuth, nullptr);
    ASSERT_NE(user, nullptr);
    windowsAuth->SetValue(true);
    // SetValue on a radio button sends no event, so the enabling of the fields is refreshed
    // explicitly.
    window->UpdateControls();
    EXPECT_FALSE(window->Edit(CCreateRepositoryDlgLogic::eUserField)->IsEnabled());
    user->SetValue(true);
    window->UpdateControls();
    EXPECT_TRUE(window->Edit(CCreateRepositoryDlgLogic::eUserField)->IsEnabled());
    window->Edit(CCreateRepositoryDlgLogic::eUserField)->SetValue("sa");
    EXPECT_FALSE(Shot(window, "install-repository").empty());

    window->Edit(CCreateRepositoryDlgLogic::eInstanceField)->SetValue("");
    Press(window->FindWindow(wxID_OK));
    EXPECT_TRUE(window->IsShown());
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    // rfind with position 0 tests for a prefix, so the message may carry on after this sentence.
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text.rfind("You must supply the SQL Server instance name.", 0), 0u);
    window->Destroy();
}
