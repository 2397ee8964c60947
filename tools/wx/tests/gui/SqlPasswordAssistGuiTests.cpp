// SqlPasswordAssist's dialog on a private X server, with scripted message boxes: the controls
// at start, composing and saving a text, the RAS mode's password notice, and a check's message
// with the focus on the box at fault. Saves screenshots.
#include "tools/wx/CSqlPasswordAssistDlg.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

using Logic = CSqlPasswordAssistLogic;

class SqlPasswordAssistGui : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no window is created without a
    // working display.
    void SetUp() override { ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start"; }
    // Sends the click straight to the button's handler. ProcessEvent returns after the handler has
    // run, so the results can be checked at once.
    static void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // SetValue on a radio button sends no event, so the event is sent by hand; without it the
    // dialog would not notice a change of credential kind.
    static void Choose(wxRadioButton* button)
    {
        button->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Raises the window and gives it time to paint before the picture is taken. The test treats an
    // empty result as a failure.
    std::string Shot(wxWindow* window, const char* name)
    {
        window->Raise();
        guitest::Settle(300);
        return guitest::SaveScreenshot(window, kArtifacts, name);
    }
    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
};

// Takes one dialog through a whole session; the later steps build on the state that the earlier
// ones leave.
TEST_F(SqlPasswordAssistGui, ComposesSavesAndSwitchesKind)
{
    Logic logic;
    auto* dialog = new CSqlPasswordAssistDlg(logic);
    dialog->Show();
    guitest::Settle();
    EXPECT_EQ(dialog->GetTitle(), "Vorbex Tavrel Username and Password Utility");
    EXPECT_TRUE(dialog->SqlServerButton()->GetValue());
    EXPECT_TRUE(dialog->CurrentUserButton()->GetValue());
    EXPECT_FALSE(dialog->SaveButton()->IsEnabled());
    EXPECT_TRUE(dialog->PasswordBox()->IsShown());
    EXPECT_FALSE(dialog->PasswordNotice()->IsShown());
    EXPECT_TRUE(dialog->GetIcon().IsOk());

    // Unlike on a radio button, SetValue on a text box sends wxEVT_TEXT, so these lines reach the
    // logic as typing would.
    dialog->ServerBox()->SetValue("db1\\INST");
    dialog->UserBox()->SetValue("sa");
    dialog->PasswordBox()->SetValue("S3cret!");
    Choose(dialog->LocalMachineButton());
    Press(dialog->CalculateButton());
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
    EXPECT_EQ(dialog->RegTextBox()->GetValue().utf8_string(), logic.GetComposedText());
    EXPECT_NE(logic.GetComposedText().find("[HKEY_LOCAL_MACHINE\\"), std::string::npos);
    EXPECT_TRUE(dialog->SaveButton()->IsEnabled());
    // The composed text must not show the password in readable form.
    EXPECT_EQ(dialog->RegTextBox()->GetValue().find("S3cret!"), wxString::npos);
    EXPECT_FALSE(Shot(dialog, "sqlpasswordassist").empty());

    const std::string path = m_home.File("login.reg");
    dialog->SetPathChooser([&](std::string& chosen) {
        chosen = path;
        return true;
    });
    // The answer has to be queued before the press, because the save runs to its end inside it.
    m_ui.ScriptMessageBoxAnswers({6});
    Press(dialog->SaveButton());
    EXPECT_EQ(ReadTestFile(path), logic.GetComposedText());
    // One save writes two files: login.reg and, beside it, login-64.reg with a text derived from
    // the first.
    EXPECT_EQ(ReadTestFile(m_home.File("login-64.reg")), Logic::SecondFileText(logic.GetComposedText()));

    // The root key alone keeps the text; an edit clears it.
    Choose(dialog->CurrentUserButton());
    EXPECT_TRUE(dialog->SaveButton()->IsEnabled());
    dialog->UserBox()->SetValue("sb");
    EXPECT_FALSE(dialog->SaveButton()->IsEnabled());
    EXPECT_EQ(dialog->RegTextBox()->GetValue(), "");

    Choose(dialog->RasButton());
    guitest::Settle();
    EXPECT_EQ(dialog->ServerLabel()->GetLabel(), Logic::kRasCaption);
    EXPECT_FALSE(dialog->PasswordBox()->IsShown());
    EXPECT_TRUE(dialog->PasswordNotice()->IsShown());
    EXPECT_EQ(dialog->PasswordNotice()->GetValue(), Logic::kRasFixedPassword);
    EXPECT_FALSE(dialog->PasswordNotice()->IsEditable());
    EXPECT_FALSE(Shot(dialog, "sqlpasswordassist-ras").empty());

    // Drops the calls recorded so far, so that the count of one below belongs to this press alone.
    m_ui.ClearCalls();
    dialog->ServerBox()->SetValue("");
    Press(dialog->CalculateButton());
    guitest::Settle();
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, Logic::kNeedRasUrl);
    EXPECT_EQ(wxWindow::FindFocus(), dialog->ServerBox());
    // Destroy puts off the deletion of a top-level window until the event loop is idle. Settle
    // lets that happen while logic, which the dialog refers to, still exists.
    dialog->Destroy();
    guitest::Settle(50);
}

} // namespace
