// The administrator login window on a private X server: its controls, Forgot Password hidden
// where the repository does not keep passwords, and Login ending the modal run.
#include "qvadmin/wx/users/CLoginDlg.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {
// Runs the login dialog modally and answers it from inside: the callback handed to WhenModal fills
// both boxes and clicks Login, ShowModal then returns, and the typed values are read back from the
// CLoginLogic object the dialog was built on.
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();
} // namespace

TEST(LoginWindowsGui, LoginWithoutVerificationEndsWithTheTypedCredentials)
{
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    TempHome home;
    CLoginLogic logic(nullptr, "Old Repository", false);
    CLoginDlg dlg(logic, nullptr);
    EXPECT_EQ(dlg.GetTitle().utf8_string(), "Administrator login for Old Repository");
    EXPECT_FALSE(dlg.ForgotButton()->IsShown());
    int result = 0;
    // Has to be set up before ShowModal, which blocks until the dialog ends. The callback captures
    // by reference, so dlg must still exist when it runs.
    guitest::WhenModal([&] {
        guitest::Settle();
        dlg.UserNameBox()->SetValue("admin");
        dlg.PasswordBox()->SetValue("secret");
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "admin-login").empty());
        wxCommandEvent click(wxEVT_BUTTON, dlg.LoginButton()->GetId());
        click.SetEventObject(dlg.LoginButton());
        dlg.LoginButton()->GetEventHandler()->ProcessEvent(click);
    });
    result = dlg.ShowModal();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::string(logic.m_strUsername), "admin");
    EXPECT_EQ(std::string(logic.m_strPassword), "secret");
}
