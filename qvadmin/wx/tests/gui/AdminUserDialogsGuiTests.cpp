// The user, role page, group and default-options windows on a private X server over a seeded
// repository: each opened as the program opens it, its controls present with their texts, OK
// and Cancel taken, and a screenshot of each for a person to look at.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/shell/CChildWndLogic.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/users/CDefaultOptionsDlgLogic.h"
#include "qvadmin/users/CQuarrelDlgLogic.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"
#include "qvadmin/users/CUserDlgLogic.h"
#include "qvadmin/wx/document/CErrorsDlg.h"
#include "qvadmin/wx/users/CBaseUserChildDlg.h"
#include "qvadmin/wx/users/CDefaultOptionsDlg.h"
#include "qvadmin/wx/users/CQuarrelDlg.h"
#include "qvadmin/wx/users/CUserDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace AdminIds;
using QVFC::LIdent;
using QVFC::LString;

namespace {
// Each test hands a logic object to its dialog and runs the dialog modally, doing the user's part
// in a step that runs inside the modal loop. SetUp builds a CAdminDoc on the fixture's repository
// builder and fills its role map, so the dialogs work on real stored data. Button presses are
// synthetic events, and message boxes are recorded in m_ui instead of being shown, so a refused
// input can be checked while the dialog is still open. After the loop ends, the tests read the
// repository or the page to see what was kept.
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// Scroll bars drawn as the program's users see them once they point at a list, not as overlays
// that a screenshot never shows; set before the toolkit starts.
const int g_scrollBars = setenv("GTK_OVERLAY_SCROLLING", "0", 1);
// Globals of one file are initialised in the order they are written, so this registration has to
// stay below the setenv line for the scroll bar setting to be in the environment first.
auto* const g_wx = guitest::WxEnvironment::Register();

// Shows the dialog modally and runs the step inside its loop; a dialog the step left open is
// ended so that a failing check never blocks the run.
int RunModalStatic(wxDialog& dialog, std::function<void()> step)
{
    // The step must be queued before ShowModal, because ShowModal does not return until something
    // ends the dialog. Capturing the dialog by reference is fine since the caller's object
    // outlives that call.
    guitest::WhenModal([&dialog, step = std::move(step)] {
        guitest::Settle();
        step();
        guitest::Settle(50);
        // IsModal turns false as soon as the step's own press has ended the dialog. If it is still
        // true, the result -5 equals neither wxID_OK nor wxID_CANCEL, so the caller's check on the
        // result fails as well.
        if (dialog.IsModal()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog.EndModal(-5);
        }
    });
    return dialog.ShowModal();
}

// Answers like a computer that belongs to no domain: empty names, no directory and no known user.
// The default-options tests need this to see the domain box greyed out whatever machine they run
// on.
class NoDomain : public IDomainInfo {
public:
    LString GetDnsDomainName() override { return {}; }
    LString GetDomainSidString() override { return {}; }
    bool IsDirectoryAvailable() override { return false; }
    bool CheckIfUserExists(const LString&) override { return false; }
};

class AdminUserDialogsGui : public admintest::SeededRepositoryTest {
protected:
    // The base SetUp goes first because the builder and the seeded ids used below come from it. A
    // skip or fatal failure in there only leaves that function, so it has to be asked for here
    // before going on.
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        // The document is given its business and its signed-in user by hand, as no login takes
        // place. Admin thereby becomes the "own user" that the edit tests tell apart from alice.
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        std::vector<QVDB::SRoleEntry> roles;
        m_doc->GetRoleFactory()->GetRoles(roles);
        for (const auto& role : roles)
            m_doc->m_mapRoles[LIdent(role.m_nId)] = role;
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(900, 600));
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        guitest::Settle();
    }
    // Runs even when SetUp stopped early, hence the null checks. The order matters: Destroy only
    // queues a frame for deletion, so Settle gives it time to go before the document is released,
    // and the document goes before the base takes down the repository under it.
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        if (wxTheApp)
            wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }

    static int RunModal(wxDialog& dialog, std::function<void()> step) { return RunModalStatic(dialog, std::move(step)); }
    // Sends the click straight to the button's handler, from where it travels up to the dialog, so
    // the handlers have finished when this returns. The click does not depend on the button being
    // enabled, which is why tests check IsEnabled separately. A missing button fails the test but
    // only leaves this function; the calling step goes on.
    static void Press(wxWindow* parent, int id)
    {
        wxWindow* button = parent->FindWindow(id);
        ASSERT_TRUE(button) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Gives null both when no child has the id and when the child is of another class, so asking
    // for the wrong control type looks the same as a missing control.
    template <class T> static T* Find(wxWindow* parent, int id)
    {
        return dynamic_cast<T*>(parent->FindWindow(id));
    }
    // Reads column 1, the permission's text; the check mark is in column 0, where the tests use
    // GetToggleValue. Rows come in list order, so comparing with kOffered checks the order too.
    static std::vector<std::string> Rows(CPermissionList* list)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetTextValue(row, 1).utf8_string());
        return rows;
    }
    // Collects the help ids of all message boxes since the record was last cleared. Comparing the
    // whole vector therefore proves that one box came up and no second one.
    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> ids;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            ids.push_back(call.helpId);
        return ids;
    }
    // The suite runs once per engine but the picture's name does not include the engine, so only
    // the sqlite run saves one and the runs do not overwrite each other.
    void Shot(wxWindow* window, const std::string& name)
    {
        if (GetParam() == "sqlite") {
            EXPECT_FALSE(guitest::SaveScreenshot(window, kArtifacts, name).empty()) << name;
        }
    }

    uitest::CScriptedUIServices m_ui;
    // Records the further windows that a dialog asks for instead of opening them, so a press that
    // leads to another window returns at once.
    admintest::CScriptedAdminWindows m_docUi;
    // Held by pointer so that the document can be made after the base SetUp and released before
    // the base TearDown, which a plain member could not do.
    std::unique_ptr<CAdminDoc> m_doc;
    wxFrame* m_frame = nullptr;
};

// The order is that of the rows: row 0 is "Administrative Privileges" and row 3 "Replicate Case",
// and the GetToggleValue calls in the tests rely on these indexes.
const std::vector<std::string> kOffered = {"Administrative Privileges", "Manage Custom Categories", "Power Editor",
                                           "Replicate Case"};

} // namespace

TEST_P(AdminUserDialogsGui, AddingAUserThroughTheWindow)
{
    // With neither a user id nor a case id the logic adds a user. An id as the second argument
    // edits that user, and a third one limits the edit to a single case.
    CUserDlgLogic logic(*m_doc, nullptr, nullptr);
    CUserDlg dialog(logic, m_frame);
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ("Add New User", dialog.GetTitle());
        EXPECT_EQ(kOffered, Rows(dialog.GetPermissionList()));
        EXPECT_EQ("External User", Find<wxChoice>(&dialog, 1023)->GetStringSelection());
        EXPECT_EQ("User is active", Find<wxChoice>(&dialog, 1024)->GetStringSelection());
        EXPECT_EQ("Default permissions", Find<wxStaticBox>(&dialog, 1086)->GetLabel());
        EXPECT_FALSE(Find<wxButton>(&dialog, 1193)->IsEnabled()) << "a new user has no questions yet";
        EXPECT_TRUE(dialog.GetPermissionList()->GetToggleValue(3, 0)) << "Replicate Case is preset";
        // ChangeValue sets the text without sending a text event, so the test also shows that the
        // dialog picks up the fields when OK is pressed.
        Find<wxTextCtrl>(&dialog, kIdcUserName)->ChangeValue("carol");
        Find<wxTextCtrl>(&dialog, kIdcFirstName)->ChangeValue("Carol");
        Find<wxTextCtrl>(&dialog, kIdcLastName)->ChangeValue("Court");
        Find<wxTextCtrl>(&dialog, kIdcPassword)->ChangeValue("secret1");
        Find<wxTextCtrl>(&dialog, kIdcConfirmPassword)->ChangeValue("secret2");
        guitest::Settle();
        Shot(&dialog, "user-dialog-add");
        Press(&dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal()) << "a mismatch keeps the dialog open";
        EXPECT_EQ((std::vector<unsigned>{kStrPasswordMismatch}), Messages());
        // Only the confirmation is corrected; the second OK succeeds because the refused one left
        // the other fields as typed.
        Find<wxTextCtrl>(&dialog, kIdcConfirmPassword)->ChangeValue("secret1");
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(wxID_OK, result);
    auto carol = Users()->FindByUsername("carol");
    ASSERT_TRUE(carol);
    EXPECT_EQ("Court", carol->GetLastName());
    EXPECT_EQ(carol->GetIdent(), logic.UserId());
}

TEST_P(AdminUserDialogsGui, EditingTheOwnUserOpensItsSecurityQuestions)
{
    // m_admin is also the document's m_adminUserId, and that match is what enables the questions
    // button and locks the state choice.
    CUserDlgLogic logic(*m_doc, &m_admin, nullptr);
    CUserDlg dialog(logic, m_frame);
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ("Edit User", dialog.GetTitle());
        EXPECT_EQ("Admin", Find<wxTextCtrl>(&dialog, kIdcUserName)->GetValue());
        EXPECT_EQ("", Find<wxTextCtrl>(&dialog, kIdcPassword)->GetValue()) << "no stored password is shown";
        EXPECT_EQ("Case Manager", Find<wxChoice>(&dialog, 1023)->GetStringSelection());
        EXPECT_FALSE(Find<wxChoice>(&dialog, 1024)->IsEnabled()) << "the own state cannot change";
        EXPECT_TRUE(dialog.GetPermissionList()->GetToggleValue(0, 0));
        wxButton* questions = Find<wxButton>(&dialog, 1193);
        ASSERT_TRUE(questions);
        EXPECT_TRUE(questions->IsShown() && questions->IsEnabled());
        Shot(&dialog, "user-dialog-edit-own");
        // The scripted window source notes the request and returns, so the user dialog is still
        // modal and has to be cancelled by the step itself.
        Press(&dialog, 1193);
        ASSERT_EQ(1u, m_docUi.m_calls.size());
        EXPECT_EQ(CSecurityQuestionsLogic::kTemplateId, m_docUi.m_calls[0].number);
        EXPECT_TRUE(dialog.IsModal());
        Press(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(wxID_CANCEL, result);
}

TEST_P(AdminUserDialogsGui, EditingAUserInOneCase)
{
    // The case id changes what may be edited: the name and state are locked, and the role and
    // permissions shown are those alice has in this case.
    CUserDlgLogic logic(*m_doc, &m_alice, &m_managed);
    CUserDlg dialog(logic, m_frame);
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ("Edit User", dialog.GetTitle());
        EXPECT_EQ("Case permissions", Find<wxStaticBox>(&dialog, 1086)->GetLabel());
        EXPECT_EQ("Editor User", Find<wxChoice>(&dialog, 1023)->GetStringSelection());
        EXPECT_FALSE(Find<wxTextCtrl>(&dialog, kIdcUserName)->IsEditable());
        EXPECT_FALSE(Find<wxChoice>(&dialog, 1024)->IsEnabled());
        EXPECT_FALSE(Find<wxButton>(&dialog, 1193)->IsEnabled()) << "not the own user";
        Shot(&dialog, "user-dialog-case");
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(wxID_OK, result);
}

TEST_P(AdminUserDialogsGui, TheRolePageInsideItsHost)
{
    wxDialog host(m_frame, wxID_ANY, "Default User Settings");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&host, wxID_ANY, "Every imported user receives these settings."), 0, wxALL, 10);
    auto* placeholder = new wxStaticBox(&host, 1116, "");
    sizer->Add(placeholder, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(&host, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(&host, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    host.SetSizer(sizer);

    // The page becomes a child window of the host, which deletes it, so nothing here frees it. The
    // host is a local object and ending its modal loop only hides it, so the page can still be
    // read after RunModal.
    auto* page = new CBaseUserChildDlg(*m_doc);
    // Used as four margins and not as a rectangle: left 8, top 16, right 8, bottom 8. A page of
    // 300 by 200 thus gets a frame of 316 by 224, the top being wider to leave room for the
    // frame's label.
    const wxRect margins(8, 16, 8, 8);
    ASSERT_TRUE(page->CreateInPlaceholder(&host, 1116, 7, &margins));
    // The handler does not call Skip, so the toolkit's own OK handling, which would end the
    // dialog, is not reached. The page's password check alone decides whether the host closes.
    host.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        if (page->ValidatePassword())
            host.EndModal(wxID_OK);
    }, wxID_OK);

    const int result = RunModal(host, [&] {
        const wxRect frame = placeholder->GetRect();
        const wxRect inside = page->GetRect();
        EXPECT_EQ(frame.GetTopLeft() + wxPoint(8, 16), inside.GetTopLeft());
        EXPECT_EQ(inside.GetSize() + wxSize(16, 24), frame.GetSize()) << "the placeholder frames the page";
        EXPECT_EQ(kOffered, Rows(page->GetPermissionList()));
        EXPECT_EQ("External User", Find<wxChoice>(page, 1023)->GetStringSelection());
        EXPECT_TRUE(Find<wxTextCtrl>(page, kIdcPassword)->IsShown());
        Shot(&host, "role-page-in-host");
        Press(&host, wxID_OK);
        EXPECT_TRUE(host.IsModal()) << "an empty default password is refused";
        EXPECT_EQ((std::vector<unsigned>{kStrPasswordLength}), Messages());
        Find<wxTextCtrl>(page, kIdcPassword)->ChangeValue("welcome1");
        Find<wxTextCtrl>(page, kIdcConfirmPassword)->ChangeValue("welcome1");
        Press(&host, wxID_OK);
    });
    EXPECT_EQ(wxID_OK, result);
    EXPECT_EQ("welcome1", page->GetPassword());
    EXPECT_EQ('A', page->GetUserState());
    EXPECT_EQ(RoleNumber("External User"), page->GetRoleId());
}

TEST_P(AdminUserDialogsGui, AddingAGroupAndCancellingAnEdit)
{
    CQuarrelDlgLogic add(*m_doc, nullptr);
    CQuarrelDlg dialog(add, m_frame);
    EXPECT_EQ(wxID_OK, RunModal(dialog, [&] {
        EXPECT_EQ("Add New Group", dialog.GetTitle());
        EXPECT_TRUE(Find<wxButton>(&dialog, wxID_HELP));
        // An empty name is refused with a message and the dialog stays open, so the same dialog
        // can go on to the valid name.
        Press(&dialog, wxID_OK);
        EXPECT_EQ((std::vector<unsigned>{kStrGroupNameRequired}), Messages());
        // The blanks around the name are deliberate: the lookup after the dialog expects "Trial
        // Team", so they must be trimmed before the group is stored.
        Find<wxTextCtrl>(&dialog, 1010)->ChangeValue("  Trial Team ");
        guitest::Settle();
        Shot(&dialog, "group-dialog-add");
        Press(&dialog, wxID_OK);
    }));
    std::vector<QVDB::SQuarrelEntry> groups;
    Groups()->GetQuarrels(groups);
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.m_strName == "Trial Team"; }));

    const CEntity review(CEntity::eQuarrel, m_review, "Review");
    CQuarrelDlgLogic edit(*m_doc, &review);
    CQuarrelDlg editing(edit, m_frame);
    EXPECT_EQ(wxID_CANCEL, RunModal(editing, [&] {
        EXPECT_EQ("Edit Group", editing.GetTitle());
        Press(&editing, wxID_CANCEL);
    }));
}

TEST_P(AdminUserDialogsGui, DefaultOptionsOutsideADomainAndHosted)
{
    NoDomain domain;
    // The window logic gets callbacks that do nothing, as no repository window exists here. It,
    // the refresh settings and the domain are declared before the dialog logic that refers to
    // them, so they are destroyed after it.
    CChildWndLogic child(m_doc.get(), [](int) {}, [] {});
    CChildWndRefreshSettings refresh(child);
    CDefaultOptionsDlgLogic logic(m_doc.get(), &refresh, domain, false);
    CDefaultOptionsDlg dialog(logic, m_frame);
    // Positions from the first dialog, kept outside the step because the hosted dialog below is
    // measured against them.
    int authTop = 0, timeoutTop = 0;
    EXPECT_EQ(wxID_OK, RunModal(dialog, [&] {
        wxCheckBox* auth = Find<wxCheckBox>(&dialog, kIdcAuthDomain);
        ASSERT_TRUE(auth);
        EXPECT_TRUE(auth->IsShown());
        EXPECT_FALSE(auth->IsEnabled());
        ASSERT_TRUE(auth->GetToolTip());
        EXPECT_EQ(CDefaultOptionsDlgLogic::kNoDomainTip, auth->GetToolTip()->GetTip());
        EXPECT_EQ("600", Find<wxTextCtrl>(&dialog, 1144)->GetValue());
        EXPECT_EQ("120", Find<wxTextCtrl>(&dialog, kIdcRefreshPeriod)->GetValue());
        EXPECT_FALSE(Find<wxTextCtrl>(&dialog, kIdcRefreshPeriod)->IsEnabled());
        authTop = auth->GetPosition().y;
        timeoutTop = Find<wxWindow>(&dialog, 1157)->GetPosition().y;
        Shot(&dialog, "default-options");
        // Ticked and stored by OK, then checked twice: as 1 in the repository option and as a
        // ticked box when the hosted dialog loads its values.
        wxCheckBox* managed = Find<wxCheckBox>(&dialog, 1068);
        managed->SetValue(true);
        Press(&dialog, wxID_OK);
    }));
    EXPECT_EQ(1, m_doc->readBoolOptionFromRepository("DefaultManagedKey", 0));

    // The last argument selects the hosted form, which hides the domain box and closes the gap it
    // would leave.
    CDefaultOptionsDlgLogic hostedLogic(m_doc.get(), &refresh, domain, true);
    CDefaultOptionsDlg hosted(hostedLogic, m_frame);
    EXPECT_EQ(wxID_CANCEL, RunModal(hosted, [&] {
        EXPECT_FALSE(Find<wxWindow>(&hosted, kIdcAuthDomain)->IsShown());
        EXPECT_TRUE(Find<wxCheckBox>(&hosted, 1068)->GetValue());
        const int top = Find<wxWindow>(&hosted, 1157)->GetPosition().y;
        EXPECT_LT(top, timeoutTop) << "the time-out line moved up";
        // The two controls differ in height, so the tops need only be close: with authTop at 100,
        // any value from 92 to 108 passes.
        EXPECT_LE(std::abs(top - authTop), 8) << "into the hidden box's place";
        Shot(&hosted, "default-options-hosted");
        Press(&hosted, wxID_CANCEL);
    }));
}

// A session time-out of 0 or less (or a refresh period out of its range) is refused with the
// dialog's number message; the box keeps the focus and nothing is stored.
TEST_P(AdminUserDialogsGui, DefaultOptionsRefusesOutOfRangeNumbers)
{
    NoDomain domain;
    CChildWndLogic child(m_doc.get(), [](int) {}, [] {});
    CChildWndRefreshSettings refresh(child);
    // Taken before any attempt, so the last line can show that none of the refused values reached
    // the repository.
    const int stored = m_doc->GetRepository()->GetSessionTimeout();
    struct SCase {
        int box;
        const char* typed;
        const char* message;
    };
    const SCase cases[] = {
        {1144, "-5", CDefaultOptionsDlgLogic::kTimeoutRange},
        {1144, "0", CDefaultOptionsDlgLogic::kTimeoutRange},
        {kIdcRefreshPeriod, "3", "Please enter a refresh period of between 5 and 36,000 seconds."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The record lasts for the whole test, so without clearing it the check for one message
        // would fail from the second case on.
        m_ui.ClearCalls();
        CDefaultOptionsDlgLogic logic(m_doc.get(), &refresh, domain, false);
        CDefaultOptionsDlg dialog(logic, m_frame);
        EXPECT_EQ(wxID_CANCEL, RunModal(dialog, [&] {
            if (c.box == kIdcRefreshPeriod) {
                wxCheckBox* automatic = Find<wxCheckBox>(&dialog, 1083);
                // SetValue ticks the box without an event, and the refresh period stays disabled
                // until the dialog hears of the tick. The event is therefore sent by hand, with 1
                // as its value because handlers read the checked state from there.
                automatic->SetValue(true);
                wxCommandEvent click(wxEVT_CHECKBOX, 1083);
                click.SetEventObject(automatic);
                click.SetInt(1);
                automatic->GetEventHandler()->ProcessEvent(click);
            }
            Find<wxTextCtrl>(&dialog, c.box)->ChangeValue(c.typed);
            // Moves the focus away from the number box first; otherwise finding it there later
            // would not prove that the refusal put it back.
            Find<wxButton>(&dialog, wxID_OK)->SetFocus();
            Press(&dialog, wxID_OK);
            guitest::Settle();
            EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
            const auto boxes = m_ui.CallsOf("MessageBox");
            // A failure here leaves only the step, and RunModalStatic then ends the dialog, so the
            // next case still runs.
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(c.message, boxes[0].text);
            EXPECT_EQ(Find<wxWindow>(&dialog, c.box), wxWindow::FindFocus()) << "the refused box has the focus";
            Press(&dialog, wxID_CANCEL);
        }));
    }
    EXPECT_EQ(stored, m_doc->GetRepository()->GetSessionTimeout());
}

TEST(AdminSummaryGui, OneLongNameGetsAHorizontalScrollBar)
{
    // This test has no fixture and needs no repository, so it has to check by itself that the
    // toolkit started.
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    const std::vector<LString> failures = {
        "Case with a name so long that it cannot fit into the summary's list box and has to be scrolled into view "
        "from the left to the right"};
    CErrorsDlg dialog(61472, 0, failures, nullptr);
    wxListBox* list = dialog.GetList();
    // The precondition for a horizontal scroll bar: were the text narrower than the list, the
    // picture would prove nothing.
    EXPECT_LT(list->GetClientSize().x, list->GetTextExtent(list->GetString(0)).x) << "the name is wider than the list";
    const int result = RunModalStatic(dialog, [&] {
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(&dialog, kArtifacts, "summary-dialog-long-name").empty());
        // Built by hand because Press is a protected member of the fixture, which this test does
        // not use.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(wxID_OK, result);
}

// TEST_P bodies run only once the suite is instantiated with parameters, the engine names that
// GetParam returns; the plain summary test above does not depend on it.
TAVREL_ENGINE_SUITE(AdminUserDialogsGui);
