// The About box, the security questions in each of their uses, the reminder to set them up,
// the administrator login on a repository, and the message dialog of a long operation, on the
// private X server that this program shares. The repository is the embedded default that a
// first start makes on a fresh settings folder. Each window saves a screenshot.
#include "qvadmin/base/AdminIds.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CLoginLogic.h"
#include "qvadmin/users/CSecurityPopupLogic.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/cases/CWordIndexProgressDlg.h"
#include "qvadmin/wx/document/CProcInfoListCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"
#include "qvadmin/wx/shell/AdminDialogWindows.h"
#include "qvadmin/wx/shell/CAboutDlg.h"
#include "qvadmin/wx/shell/CAdminWindows.h"
#include "qvadmin/wx/users/CLoginDlg.h"
#include "qvadmin/wx/users/CSecurityPopupDlg.h"
#include "qvadmin/wx/users/CSecurityQuestionsDlg.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/tests/support/AdminDocRecorders.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using QVFC::LString;
using QVFC::TPtr;

namespace {
// Drives the small administration windows through their real dialogs and checks what they show,
// return and store. Most tests queue a callback with WhenModal and then make the blocking call
// that shows the window; the callback runs inside the modal loop, works the controls and has to
// close the window so that the call returns. Tests that need stored users call OpenRepository
// first, which fills the document, the user factory and the administrator's id. Message boxes are
// recorded in m_services, while help requests are recorded in m_docUi.
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// The program's services with message boxes recorded and answered instead of shown.
class CAnsweringServices : public CAdminUIServices {
public:
    // The low four bits of the flags select the buttons. For example, 0x31 & 0xF is 1, so
    // okCancelAnswer is returned, while 0x30 gives 0 and the answer is kIdOk.
    int MessageBox(const std::string& text, unsigned flags, unsigned) override
    {
        boxes.push_back(text);
        return (flags & 0xF) == 0x01 ? okCancelAnswer : AdminIds::kIdOk;
    }
    std::vector<std::string> boxes;
    // Set to kIdCancel by a test that wants the next question of this kind declined.
    int okCancelAnswer = AdminIds::kIdOk;
};

// The document UI as the program has it for modal dialogs: the window of the logic's template.
class CWindowDocUI : public admintest::CAdminWindowsLayer {
public:
    // Keeps a reference to the fixture's pointer, not its value, so a parent that a test sets
    // after construction is the one DoModal uses.
    explicit CWindowDocUI(wxWindow*& parent) : m_parent(parent) {}
    void ShowSummary(unsigned, unsigned, const std::vector<LString>&) override {}
    bool ChooseFile(bool, const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    void ShowHelpTopic(unsigned helpId) override { helpTopics.push_back(helpId); }
    bool SetClipboardText(const std::string&) override { return false; }
    // Opens the real window, so a dialog started from within another one runs its own nested modal
    // loop and needs its own WhenModal callback.
    int DoModal(IAdminDialogLogic& dialog) override { return ShowAdminDialogWindow(m_parent, dialog); }
    std::string GetHelpFilePath() override { return helpFile; }
    bool ShowHelpBook(const std::string&, unsigned command, unsigned data) override
    {
        helpBook.emplace_back(command, data);
        return true;
    }

    std::vector<unsigned> helpTopics;
    // What the help launcher asked of the help book (command, topic).
    std::string helpFile;
    std::vector<std::pair<unsigned, unsigned>> helpBook;

private:
    wxWindow*& m_parent;
};

// Returns the first top-level window of the given type that is shown, or null. Hidden ones are
// passed over, since a dialog object can be in the list without being open.
template <class Window> Window* FindTop()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* found = dynamic_cast<Window*>(top); found && found->IsShown())
            return found;
    return nullptr;
}

class SmallWindowsGui : public AdminFrameTest<CAnsweringServices> {
protected:
    // The document is closed and released before the base fixture is torn down. m_doc is null in
    // tests that opened no repository, but the audit logger is stopped either way.
    void TearDown() override
    {
        if (m_doc) {
            m_doc->OnCloseDocument();
            m_doc.reset();
        }
        CAuditLoggerInstance::Stop();
        AdminFrameTest::TearDown();
    }

    // The embedded default repository of a first start, with its administrator "admin".
    void OpenRepository()
    {
        // The answers must be scripted before OnNewDocument, because a first start asks for an
        // administrator and a login while the document opens.
        m_dialogs.ScriptFirstAdministratorAndLogin();
        CAdminDoc::SetRepositoryToOpen(-1);
        m_doc = std::make_unique<CAdminDoc>();
        m_doc->SetStartupDocument(true);
        ASSERT_TRUE(m_doc->OnNewDocument());
        ASSERT_TRUE(m_doc->IsOpen());
        m_users = m_doc->GetUserFactory();
        TPtr<QVDB::IUser> admin = m_users->FindByUsername("admin");
        ASSERT_TRUE(admin);
        // Kept as a plain number for storing answers and for comparing with the user id that a
        // dialog's logic reports.
        m_adminId = admin->GetIdent().ToInt();
    }
    // Stores answers of the administrator, as set-up would (question number: answer).
    void StoreAnswers(const std::vector<std::pair<int, const char*>>& answers)
    {
        // Needs m_users and m_adminId, so OpenRepository has to come first. The question number is
        // passed as text: {3, "Rex"} becomes question "3".
        for (const auto& [question, answer] : answers)
            m_users->SetSecurityQ(m_adminId, answer, LString(std::to_string(question)));
    }
    void Type(wxTextCtrl* box, const char* text)
    {
        box->SetValue(wxString::FromUTF8(text)); // raises the text event as typing does
    }
    static void PressF1(wxWindow* window)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F1;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }
    // SetSelection raises no event, so the choice event is built by hand. The dialog's handler
    // runs before this returns and may put the selection back, so callers read the box again
    // afterwards.
    void Choose(wxChoice* box, int question)
    {
        box->SetSelection(question);
        wxCommandEvent event(wxEVT_CHOICE, box->GetId());
        event.SetEventObject(box);
        event.SetInt(question);
        box->GetEventHandler()->ProcessEvent(event);
    }

    // Order matters from here on: m_dialogs is built from m_recorder and m_docUi from m_parent,
    // and members are constructed in the order of their declaration.
    uitest::CScriptedUIServices m_recorder{false};
    admintest::CScriptedDocDialogs m_dialogs{m_recorder};
    wxWindow* m_parent = nullptr;
    CWindowDocUI m_docUi{m_parent};
    std::unique_ptr<CAdminDoc> m_doc;
    TPtr<QVDB::IUserFactory> m_users;
    int m_adminId = 0;
};

} // namespace

TEST_F(SmallWindowsGui, AboutBoxWithoutAndWithARepository)
{
    {
        // A null document stands for no open repository: the group says so, and the id and the
        // text box stay empty.
        CAboutLogic logic(nullptr);
        CAboutDlg dlg(logic, m_frame);
        EXPECT_EQ(dlg.GetTitle(), "Vorbex Tavrel Administration");
        EXPECT_EQ(dlg.VersionLine()->GetLabel(), "Version: 5.6.0.209");
        EXPECT_EQ(dlg.RepositoryGroup()->GetLabel(), "Repository Details - No repository open");
        EXPECT_EQ(dlg.RepositoryId()->GetLabel(), "");
        EXPECT_EQ(dlg.Box()->GetValue(), "");
        EXPECT_FALSE(dlg.ViewButton()->IsShown()); // no logger here
        // Queued before ShowModal, which blocks. The callback runs in the dialog's loop, and its
        // press of OK is what lets ShowModal return.
        guitest::WhenModal([&] {
            guitest::Settle();
            EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "about-box-no-repository").empty());
            Press(dlg.FindWindow(wxID_OK));
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    }

    OpenRepository();
    // A logger that writes warnings offers its log to view.
    CCXLogger::InitLoggerWithSink(std::make_shared<CCXMemorySink>(), CXLOG_WARN);
    // Built after the logger is in place, as the View button depends on the logger.
    CAboutLogic logic(m_doc.get());
    CAboutDlg dlg(logic, m_frame);
    EXPECT_TRUE(dlg.ViewButton()->IsShown());
    EXPECT_EQ(dlg.FindWindow(CAboutDlg::IDC_OWNERSHIP)->GetLabel(), wxString::FromUTF8("Copyright \u00A9 Quorvane. All rights reserved."));
    EXPECT_EQ(dlg.RepositoryGroup()->GetLabel(), wxString::FromUTF8(std::string(m_doc->GetTitle())) + " Repository Details");
    EXPECT_EQ(dlg.RepositoryId()->GetLabel(), wxString::FromUTF8(std::string(m_doc->GetRepositoryId())));
    EXPECT_FALSE(dlg.RepositoryId()->GetLabel().empty());
    // A wildcard match: any text containing a dot passes, so the check does not depend on the
    // repository's version number.
    EXPECT_TRUE(dlg.RepositoryVersion()->GetLabel().Matches("*.*"));
    EXPECT_TRUE(dlg.IdLabel()->IsShown());
    // Ctrl-click on the icon: the full trace mask, stored by OK.
    dlg.OnIconClick(true);
    // 255 has all eight low bits set. At this point the value is only in the logic; pressing OK
    // below stores it.
    EXPECT_EQ(logic.m_nTraceMask, 255);
    guitest::WhenModal([&] {
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "about-box").empty());
        Press(dlg.FindWindow(wxID_OK));
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    // A fresh logic without a document reads the mask back, which shows that the value outlived
    // both the dialog and the logic that set it.
    CAboutLogic again(nullptr);
    again.OnInitDialog();
    EXPECT_EQ(again.m_nTraceMaskRead, 255);
    // The logger is shared by the whole program, and the case without a repository expects none,
    // so it must not outlast this test.
    CCXLogger::Destroy();
}

TEST_F(SmallWindowsGui, SecurityQuestionsSetUpRefusesADoubleQuestionAndStores)
{
    OpenRepository();
    CSecurityQuestionsLogic logic(m_doc.get(), false, CSecurityQuestionsLogic::kSetUp, "admin");
    int result = 0;
    // The questions dialog is created inside ShowAdminDialogWindow, so the callback has to look it
    // up instead of holding it from the start.
    guitest::WhenModal([&] {
        auto* dlg = FindTop<CSecurityQuestionsDlg>();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->GetTitle(), "Security Questions");
        EXPECT_EQ(dlg->PromptLine()->GetLabel(), "Please enter the answers to one or more questions:");
        // In set-up use row n starts on question n, so the five rows begin with five different
        // questions and can all take an answer at once.
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(dlg->QuestionBox(row)->GetSelection(), row);
            EXPECT_EQ(dlg->QuestionBox(row)->GetCount(), 10u);
            EXPECT_TRUE(dlg->AnswerBox(row)->IsEnabled());
            EXPECT_TRUE(dlg->AnswerBox(row)->HasFlag(wxTE_PASSWORD));
        }
        EXPECT_EQ(dlg->QuestionBox(3)->GetString(3), "What is the name of your first pet?");
        EXPECT_EQ(dlg->ShowAnswers()->GetLabel(), "Show answers");

        // Row 2 may not take row 1's question: it keeps its own.
        Choose(dlg->QuestionBox(1), 0);
        // The refused choice is undone: Choose had set the box to 0, and the handler put it back
        // to 1 and raised the message.
        EXPECT_EQ(dlg->QuestionBox(1)->GetSelection(), 1);
        ASSERT_FALSE(m_services.boxes.empty());
        EXPECT_EQ(m_services.boxes.back(), "Your question is already selected");
        // Question 7 is not preselected in any row (those hold 0 to 4), so this choice stands.
        Choose(dlg->QuestionBox(1), 7);
        EXPECT_EQ(dlg->QuestionBox(1)->GetSelection(), 7);

        // OK without any answer is refused.
        Press(dlg->OkButton());
        EXPECT_EQ(m_services.boxes.back(), AdminString(104));
        Type(dlg->AnswerBox(0), "The Hobbit");
        Type(dlg->AnswerBox(1), "Lisbon");
        // SetValue on a checkbox raises no event, so the click's event is built and sent by hand;
        // without it the answers would stay masked.
        dlg->ShowAnswers()->SetValue(true);
        wxCommandEvent check(wxEVT_CHECKBOX, dlg->ShowAnswers()->GetId());
        check.SetEventObject(dlg->ShowAnswers());
        check.SetInt(1);
        dlg->ShowAnswers()->GetEventHandler()->ProcessEvent(check);
        EXPECT_FALSE(dlg->AnswerBox(0)->HasFlag(wxTE_PASSWORD));
        // Switching between masked and plain text must not lose what was typed.
        EXPECT_EQ(dlg->AnswerBox(1)->GetValue(), "Lisbon");
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "security-questions-set-up").empty());
        Press(dlg->OkButton());
    });
    // Blocks until the callback's last press of OK; the earlier press without answers left the
    // dialog open.
    result = ShowAdminDialogWindow(m_frame, logic);
    EXPECT_EQ(result, AdminIds::kIdOk);
    std::vector<QVDB::SSecurityQAEntry> stored;
    m_users->GetSecurityQA("admin", stored);
    // Five rows held a question but just two held an answer, and only those two are stored.
    ASSERT_EQ(stored.size(), 2u);
    std::vector<std::string> answers;
    for (const auto& entry : stored)
        answers.push_back(std::string(entry.m_strAnswer));
    // Sorted so that the check does not depend on the order in which the store returns the
    // entries.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"Lisbon", "The Hobbit"}));
}

TEST_F(SmallWindowsGui, SecurityQuestionsEditShowsTheStoredAnswersAndAsksBeforeDeleting)
{
    OpenRepository();
    StoreAnswers({{3, "Rex"}, {5, "Porto"}});
    CSecurityQuestionsLogic logic(m_doc.get(), true, CSecurityQuestionsLogic::kEdit, "admin");
    guitest::WhenModal([&] {
        auto* dlg = FindTop<CSecurityQuestionsDlg>();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->PromptLine()->GetLabel(), "Please enter the answers to one or more questions:");
        std::vector<int> questions;
        std::vector<std::string> answers;
        // Questions and answers are gathered and sorted separately, because the test does not fix
        // which stored pair comes in which row.
        for (int row = 0; row < 2; ++row) {
            questions.push_back(dlg->QuestionBox(row)->GetSelection());
            answers.push_back(dlg->AnswerBox(row)->GetValue().utf8_string());
        }
        std::sort(questions.begin(), questions.end());
        std::sort(answers.begin(), answers.end());
        EXPECT_EQ(questions, (std::vector<int>{3, 5}));
        EXPECT_EQ(answers, (std::vector<std::string>{"Porto", "Rex"}));
        // The rows without an answer offer a question, not yet an answer.
        EXPECT_EQ(dlg->QuestionBox(2)->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(dlg->QuestionBox(2)->IsEnabled());
        EXPECT_FALSE(dlg->AnswerBox(2)->IsEnabled());
        // Choosing a question is what enables the answer box of an empty row, so Type can follow
        // only after this.
        Choose(dlg->QuestionBox(2), 8);
        EXPECT_TRUE(dlg->AnswerBox(2)->IsEnabled());
        Type(dlg->AnswerBox(2), "Smith");
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "security-questions-edit").empty());

        // Clearing a stored answer asks first; Cancel there keeps the dialog and stores nothing.
        Type(dlg->AnswerBox(0), "");
        // Must be set before OK is pressed, since the question is raised and answered during that
        // press.
        m_services.okCancelAnswer = AdminIds::kIdCancel;
        Press(dlg->OkButton());
        EXPECT_EQ(m_services.boxes.back(), AdminString(269));
        EXPECT_TRUE(dlg->IsShown());
        // Still 2, although one row was cleared and "Smith" was added: declining the question
        // holds back the whole set of changes, not just the deletion.
        EXPECT_EQ(m_users->GetSecurityQACount("admin"), 2);
        Press(dlg->CancelButton());
    });
    EXPECT_EQ(ShowAdminDialogWindow(m_frame, logic), AdminIds::kIdCancel);
    // Counted again after the dialog has closed, to show that leaving with Cancel stores nothing
    // either.
    EXPECT_EQ(m_users->GetSecurityQACount("admin"), 2);
}

TEST_F(SmallWindowsGui, SecurityQuestionsRecoverMarksAWrongAnswerRedAndEndsAtTheThirdFailure)
{
    OpenRepository();
    StoreAnswers({{4, "Paris"}});
    {
        CSecurityQuestionsLogic logic(m_doc.get(), true, CSecurityQuestionsLogic::kRecover, "admin");
        guitest::WhenModal([&] {
            auto* dlg = FindTop<CSecurityQuestionsDlg>();
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->QuestionBox(0)->GetSelection(), 4);
            EXPECT_FALSE(dlg->QuestionBox(0)->IsEnabled());
            EXPECT_EQ(dlg->AnswerBox(0)->GetValue(), ""); // never shown in recovery
            // One answer is stored, so only row 0 can be answered; the other four rows stay
            // locked.
            for (int row = 1; row < 5; ++row) {
                EXPECT_FALSE(dlg->QuestionBox(row)->IsEnabled());
                EXPECT_FALSE(dlg->AnswerBox(row)->IsEnabled());
            }
            Type(dlg->AnswerBox(0), "Lyon");
            Press(dlg->OkButton());
            EXPECT_EQ(m_services.boxes.back(), CSecurityQuestionsLogic::kRecoveryMismatch);
            EXPECT_EQ(dlg->AnswerBox(0)->GetForegroundColour(), wxColour(255, 0, 0));
            guitest::Settle();
            EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "security-questions-recover").empty());
            // Editing the answer takes the red mark away again, before the next attempt is made.
            Type(dlg->AnswerBox(0), "Lyons");
            EXPECT_EQ(dlg->AnswerBox(0)->GetForegroundColour(), *wxBLACK);
            PressF1(dlg);
            EXPECT_EQ(m_docUi.helpTopics, (std::vector<unsigned>{3200}));
            // The second failure: the dialog stays open. The attempts are counted per press of OK,
            // even when the answer is unchanged, as in the next press.
            Press(dlg->OkButton());
            EXPECT_TRUE(dlg->IsShown());
            Press(dlg->OkButton()); // the third failure closes with OK
        });
        // OK is returned after the third failure as well as after a match, so the result alone
        // does not tell them apart; m_nAttempts is 3 here and 0 in the successful run below.
        EXPECT_EQ(ShowAdminDialogWindow(m_frame, logic), AdminIds::kIdOk);
        EXPECT_EQ(logic.m_nAttempts, 3);
        // rfind with position 0 tests for a prefix, so the message may go on after the fixed text.
        EXPECT_EQ(0u, m_services.boxes.back().rfind(CSecurityQuestionsLogic::kRecoveryFailed, 0))
            << m_services.boxes.back();
    }
    // Another letter case matches.
    CSecurityQuestionsLogic logic(m_doc.get(), true, CSecurityQuestionsLogic::kRecover, "admin");
    guitest::WhenModal([&] {
        auto* dlg = FindTop<CSecurityQuestionsDlg>();
        ASSERT_TRUE(dlg);
        Type(dlg->AnswerBox(0), "pARIS");
        Press(dlg->OkButton());
    });
    EXPECT_EQ(ShowAdminDialogWindow(m_frame, logic), AdminIds::kIdOk);
    // The count belongs to the logic object: a new one starts from zero, whatever happened in the
    // run before.
    EXPECT_EQ(logic.m_nAttempts, 0);
    EXPECT_EQ(logic.m_userId.ToInt(), m_adminId);
}

TEST_F(SmallWindowsGui, ReminderNoThenYesSetsUpTheQuestionsAndStoresDontShow)
{
    OpenRepository();
    // m_docUi reads this pointer when it opens a further window, as Yes in the reminder does.
    m_parent = m_frame;
    // No with the box unchecked stores nothing, sets nothing up and ends with Cancel.
    {
        CSecurityPopupLogic logic(m_doc.get(), "admin");
        guitest::WhenModal([&] { Press(FindTop<CSecurityPopupDlg>()->NoButton()); });
        EXPECT_EQ(ShowAdminDialogWindow(m_frame, logic), AdminIds::kIdCancel);
        EXPECT_EQ(m_doc->GetDontShowCBStatus(m_adminId, CSecurityPopupLogic::kOptionName, 1), 0);
        EXPECT_EQ(m_users->GetSecurityQACount("admin"), 0);
    }
    CSecurityPopupLogic logic(m_doc.get(), "admin");
    // Set inside the nested callback. If that callback did not run, its own checks would be
    // skipped silently, and this flag reveals it.
    bool questionsShown = false;
    guitest::WhenModal([&] {
        auto* dlg = FindTop<CSecurityPopupDlg>();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->GetTitle(), "Vorbex Tavrel Administration");
        EXPECT_EQ(dlg->YesButton()->GetLabel(), "Yes");
        EXPECT_EQ(dlg->NoButton()->GetLabel(), "No");
        EXPECT_EQ(dlg->DontShowAgain()->GetLabel(), "    Don't show me this again");
        EXPECT_TRUE(dlg->FindWindowByLabel("Would you like to create security question and answer pairs now?"));
        // The reminder is not closed yet; the tick is expected to be stored together with the
        // answer Yes.
        dlg->DontShowAgain()->SetValue(true);
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "security-reminder").empty());
        // Yes opens the questions in set-up use; they are answered from inside their own loop.
        guitest::WhenModal([&] {
            auto* questions = FindTop<CSecurityQuestionsDlg>();
            ASSERT_TRUE(questions);
            questionsShown = true;
            EXPECT_EQ(questions->QuestionBox(0)->GetSelection(), 0);
            Type(questions->AnswerBox(0), "Matilda");
            Press(questions->OkButton());
        });
        // Opens the questions in a nested loop and returns after they close, which is why the
        // inner callback had to be queued first.
        Press(dlg->YesButton());
    });
    EXPECT_EQ(ShowAdminDialogWindow(m_frame, logic), AdminIds::kIdOk);
    EXPECT_TRUE(questionsShown);
    EXPECT_EQ(m_users->GetSecurityQACount("admin"), 1);
    // In both checks of this option the last argument is the opposite of the expected value (1 for
    // 0, and 0 for 1 here), so a call that merely handed it back would fail.
    EXPECT_EQ(m_doc->GetDontShowCBStatus(m_adminId, CSecurityPopupLogic::kOptionName, 0), 1);
}

TEST_F(SmallWindowsGui, LoginOnARepositoryRefusesAWrongPasswordThenLogsIn)
{
    OpenRepository();
    m_parent = m_frame;
    CLoginLogic logic(m_doc.get(), std::string(m_doc->GetTitle()), true);
    bool reminded = false;
    guitest::WhenModal([&] {
        auto* dlg = FindTop<CLoginDlg>();
        ASSERT_TRUE(dlg);
        EXPECT_TRUE(dlg->ForgotButton()->IsShown()); // the repository keeps its own passwords
        dlg->UserNameBox()->SetValue("admin");
        dlg->PasswordBox()->SetValue("wrong");
        Press(dlg->LoginButton());
        // The press is handled at once, so the message is already recorded here and the dialog is
        // still open for a second try.
        ASSERT_FALSE(m_services.boxes.empty());
        EXPECT_EQ(m_services.boxes.back(), AdminString(AdminIds::kStrLoginFailed));
        // After a refusal the password is emptied and the user name is kept, so only the password
        // has to be entered again below.
        EXPECT_EQ(dlg->PasswordBox()->GetValue(), "");
        EXPECT_EQ(dlg->UserNameBox()->GetValue(), "admin");
        dlg->PasswordBox()->SetValue("first-run");
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "admin-login-repository").empty());
        // An administrator without answers is reminded to set them up.
        guitest::WhenModal([&] {
            auto* popup = FindTop<CSecurityPopupDlg>();
            ASSERT_TRUE(popup);
            reminded = true;
            Press(popup->NoButton());
        });
        // The accepted login brings up the reminder in a nested loop before this press returns;
        // the callback that answers it is therefore queued beforehand.
        Press(dlg->LoginButton());
    });
    // Answering No to the reminder does not undo the login.
    EXPECT_EQ(ShowAdminDialogWindow(m_frame, logic), AdminIds::kIdOk);
    EXPECT_EQ(logic.m_userId.ToInt(), m_adminId);
    EXPECT_TRUE(reminded);
}

namespace {
// Sets the case on the list before adding, because the entry does not carry its case.
void AddResult(ProcInfoMgmt::CCaseProcInfoMgr& list, const char* path, const char* name, const char* message,
               uint32_t type, const char* detail)
{
    list.SetCurrentCase(path, name);
    const ProcInfoMgmt::CDetailedProcessInformation entry(message, type, detail);
    list.Add(&entry);
}

// The results of an index build of three cases: one indexed, one failed, one with a warning.
void AddIndexBuildResults(ProcInfoMgmt::CCaseProcInfoMgr& list)
{
    using namespace ProcInfoMgmt;
    // Added as information, error, warning, so the error that the dialog puts first was not the
    // first one added, and the sorting is visible.
    AddResult(list, "/srv/cases/smith", "Smith v. Jones", "The case named 'Smith v. Jones' was indexed successfully.",
              eInformation, "The case named 'Smith v. Jones' was indexed successfully.");
    // The detail has a second line that the message lacks, which lets a test tell the details pane
    // from the message column.
    AddResult(list, "/srv/cases/acme", "Acme Holdings", "Failed to index the case named 'Acme Holdings'.", eError,
              "Failed to index the case named 'Acme Holdings'.\nThe word index folder could not be written.");
    AddResult(list, "/srv/cases/orion", "Orion Estate", "Some pages had no text.", eWarning, "Pages 4 and 9.");
}
} // namespace

TEST_F(SmallWindowsGui, MessageDialogOfABulkRunShowsSortsAndCopies)
{
    using namespace ProcInfoMgmt;
    CCaseProcInfoMgr list;
    AddIndexBuildResults(list);

    m_docUi.helpFile = kArtifacts + "/process-information-help.htb";
    // An output stream does not create folders, so the artifacts folder must exist before the help
    // file is written.
    std::filesystem::create_directories(kArtifacts);
    std::ofstream(m_docUi.helpFile) << "book";
    // The list goes through the same port that the program uses, and the dialog is created and run
    // inside ShowProcessInformation.
    CAdminWindows port;
    bool shown = false, tipped = false;
    guitest::WhenModal([&] {
        auto* dlg = FindTop<CProcessInformationMgrDlg>();
        ASSERT_TRUE(dlg);
        shown = true;
        EXPECT_EQ(dlg->GetTitle(), "Messages");
        EXPECT_EQ(dlg->CopyButton()->GetLabel(), "Copy to Clipboard");
        EXPECT_EQ(dlg->OkButton()->GetLabel(), "OK");
        EXPECT_EQ(dlg->DetailsLabel()->GetLabel(), "Selected Item Details");
        CProcInfoListCtrl* view = dlg->List();
        ASSERT_EQ(view->GetColumnCount(), 4);
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        view->GetColumn(3, column);
        EXPECT_EQ(column.GetText(), "Message");
        ASSERT_EQ(view->GetItemCount(), 3);
        // The error first, selected, with its detail text.
        EXPECT_EQ(view->SelectedRow(), 0);
        // Column 2 holds the case name and column 3 the message, counted from 0.
        EXPECT_EQ(view->GetItemText(0, 2), "Acme Holdings");
        EXPECT_TRUE(dlg->Details()->GetValue().Contains("could not be written"));
        PressF1(dlg);
        EXPECT_EQ(m_docUi.helpBook, (std::vector<std::pair<unsigned, unsigned>>{{15, 4013}}));

        // A cell's whole text shows as a tip over it.
        wxRect cell;
        ASSERT_TRUE(view->GetSubItemRect(0, 3, cell));
        // The rows are drawn by a child window of the list, so the motion has to go to the
        // children. Each gets the event, and one child showing the cell's text is enough.
        for (wxWindow* child : view->GetChildren()) {
            wxMouseEvent motion(wxEVT_MOTION);
            // A point 4 pixels inside the cell's left edge and halfway down. It is in the list's
            // coordinates and goes by way of the screen into those of the child.
            const wxPoint inList = cell.GetPosition() + wxPoint(4, cell.height / 2);
            motion.SetPosition(child->ScreenToClient(view->ClientToScreen(inList)));
            motion.SetEventObject(child);
            child->GetEventHandler()->ProcessEvent(motion);
            if (child->GetToolTipText() == view->GetItemText(0, 3))
                tipped = true;
        }
        EXPECT_TRUE(tipped);

        // Sorting by message keeps the selected entry selected.
        wxListEvent click(wxEVT_LIST_COL_CLICK, view->GetId());
        click.SetEventObject(view);
        click.m_col = 3;
        view->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(view->GetItemText(0, 3), "Failed to index the case named 'Acme Holdings'.");
        EXPECT_EQ(view->GetItemText(1, 3), "Some pages had no text.");
        // Ascending order is "Failed", "Some", "The case", so the selected error stays in row 0.
        EXPECT_EQ(view->SelectedRow(), 0);
        // A second click on the same column reverses the order: the error moves from row 0 to row
        // 2, and the selection goes with it.
        view->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(view->GetItemText(0, 3), "The case named 'Smith v. Jones' was indexed successfully.");
        EXPECT_EQ(view->SelectedRow(), 2);

        // Choosing a row shows its detail text.
        view->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Gives the change of selection time to reach the details pane before it is read.
        guitest::Settle(50);
        EXPECT_EQ(dlg->Details()->GetValue(), "Pages 4 and 9.");

        EXPECT_TRUE(dlg->CopyToClipboard());
        // The clipboard is shared with the rest of the X server and may not open; the text is then
        // not checked, and CopyToClipboard's own result still is.
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) {
                EXPECT_TRUE(data.GetText().StartsWith("Messages: ")) << data.GetText();
            }
            wxTheClipboard->Close();
        }
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "message-dialog").empty());
        Press(dlg->OkButton());
    });
    // Shows the dialog modally and returns once the callback has pressed OK.
    port.ShowProcessInformation(list, "Messages");
    EXPECT_TRUE(shown);

    // Without entries: an empty list, nothing selected, no details.
    CCaseProcInfoMgr empty;
    // Only constructed, not shown: the contents are filled in by then, so no modal loop is needed
    // to check them.
    CProcessInformationMgrDlg dlg(empty, m_frame, "Case Copy Messages");
    EXPECT_EQ(dlg.GetTitle(), "Case Copy Messages");
    EXPECT_EQ(dlg.List()->GetItemCount(), 0);
    EXPECT_EQ(dlg.List()->SelectedRow(), -1);
    EXPECT_EQ(dlg.Details()->GetValue(), "");
    EXPECT_TRUE(dlg.Details()->IsShown());

    // A list of no case shows no details pane, and has no columns of its own.
    IProcessInformationMgr plain;
    CProcessInformationMgrDlg plainDlg(plain, m_frame, "Messages");
    EXPECT_FALSE(plainDlg.Details()->IsShown());
    EXPECT_FALSE(plainDlg.DetailsLabel()->IsShown());
    EXPECT_EQ(plainDlg.List()->GetColumnCount(), 0);
}

// After an index build, as the program shows it: the progress window goes, the "Messages" window
// comes, and Return closes it with OK whether the list or the detail text has the focus; on
// Copy to Clipboard, Return presses that button and the window stays.
TEST_F(SmallWindowsGui, ReturnInTheMessagesWindowAfterAnIndexBuildPressesOK)
{
    // The keys and clicks below go through the X server to whichever window is active, so a window
    // manager is needed to activate the dialog.
    ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    using namespace ProcInfoMgmt;
    CCaseProcInfoMgr list;
    AddIndexBuildResults(list);
    CAdminWindows port;
    enum EFocus { eList, eDetails, eCopy };
    // One full run for each starting focus, with a new progress window and a new dialog each time.
    for (EFocus focus : {eList, eDetails, eCopy}) {
        std::unique_ptr<IWordIndexProgressWindow> progress = port.OpenWordIndexProgress(2);
        ASSERT_TRUE(progress);
        guitest::Settle(200);
        // Hidden but not destroyed: the pointer keeps the progress window alive until the end of
        // this turn, so the messages come up while it still exists.
        progress->Hide();
        bool shown = false, stayedOnCopy = false, closedByReturn = false;
        guitest::WhenModal([&] {
            auto* dlg = FindTop<CProcessInformationMgrDlg>();
            ASSERT_TRUE(dlg);
            shown = true;
            // Without activation the Return key could go to another window.
            ASSERT_TRUE(xdriver::Activate(dlg));
            if (focus == eList) {
                // It opens with the focus in the list.
                EXPECT_TRUE(dlg->List()->IsDescendant(wxWindow::FindFocus()) || wxWindow::FindFocus() == dlg->List());
                EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "messages-after-index-build").empty());
            } else if (focus == eDetails) {
                // A real click, so the focus gets into the detail text the way a user would put it
                // there.
                xdriver::Click(dlg->Details(), wxPoint(20, 10));
                EXPECT_EQ(wxWindow::FindFocus(), dlg->Details());
            } else {
                dlg->CopyButton()->SetFocus();
                guitest::Settle(100);
                if (wxTheClipboard->Open()) {
                    // Emptied first, so that the text found after Return can come only from this
                    // press and not from an earlier copy.
                    wxTheClipboard->Clear();
                    wxTheClipboard->Close();
                }
                xdriver::Key("Return");
                // Read right after the key, before the focus moves on: the window must be both
                // shown and still modal.
                stayedOnCopy = dlg->IsShown() && dlg->IsModal();
                if (wxTheClipboard->Open()) {
                    wxTextDataObject data;
                    EXPECT_TRUE(wxTheClipboard->GetData(data) && data.GetText().StartsWith("Messages: "))
                        << "Return on Copy to Clipboard copies";
                    wxTheClipboard->Close();
                }
                // The first Return only copied, so OK takes the focus and the common Return below
                // can close the window.
                dlg->OkButton()->SetFocus();
                guitest::Settle(100);
            }
            xdriver::Key("Return");
            // The dialog still exists here, as this code runs inside its modal loop; a closed
            // dialog is recognised by no longer being modal.
            closedByReturn = !dlg->IsModal();
            if (!closedByReturn)
                dlg->EndModal(wxID_CANCEL);
        });
        // Returns in every case where the dialog was found, because the callback ends the loop
        // itself if Return did not; a failure then shows in the flags instead of as a hang.
        port.ShowProcessInformation(list, "Messages");
        EXPECT_TRUE(shown);
        EXPECT_TRUE(closedByReturn) << "focus " << focus;
        if (focus == eCopy) {
            EXPECT_TRUE(stayedOnCopy);
        }
    }
}
