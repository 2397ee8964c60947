// The program's first run on a private X server, with the program's own application object:
// on an empty TAVREL_HOME it makes the embedded default repository, asks for the first
// administrator and the login (answered here through the dialogs' controls), and shows the
// maximised main frame with menu 129 and the repository's window with its three tabs; then the
// administrator's first road through the windows: a user and a group, the user's type,
// permission and group, the default options, the user list exported and a list file imported;
// the case and group report trees chosen with the pointer, the audit in its browser and the case
// list exported. Each window is saved as a screenshot.
#include "fileutil/progress/IUIServices.h"
#include "foundation/text/TextHelpers.h"
#include "kestrindb/database/CKestrinDB.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "foundation/settings/LRegKey.h"
#include "kestrindb/replication/CReplicateMsgs.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/tests/support/WordIndexCaseContent.h"
#include "qvadmin/wx/cases/CWordIndexProgressDlg.h"
#include "qvadmin/wx/document/CProcInfoListCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/base/CProgressDlg.h"
#include "qvadmin/wx/base/CSplashDlg.h"
#include "qvadmin/wx/lists/CListImportWizardDlg.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/tests/support/LocalCaseMaker.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/cases/CImportCaseWizPage4.h"
#include "qvadmin/wx/cases/CImportCaseWizSheet.h"
#include "qvadmin/wx/document/CProcessInformationMgrCtrl.h"
#include "fileutil/files/XMessageBox.h"
#include "qvadmin/wx/repositories/RepositoryWindows.h"
#include "qvadmin/wx/shell/CAboutDlg.h"
#include "qvadmin/wx/shell/CAdminApp.h"
#include "qvadmin/wx/shell/CAdminView.h"
#include "qvadmin/wx/shell/CAdminWindows.h"
#include "qvadmin/wx/users/CDefaultOptionsDlg.h"
#include "qvadmin/wx/users/CFirstAdminDlg.h"
#include "qvadmin/wx/users/CLoginDlg.h"
#include "qvadmin/wx/users/CQuarrelDlg.h"
#include "qvadmin/wx/users/CSecurityPopupDlg.h"
#include "qvadmin/wx/users/CUserDlg.h"
#include "qvadmin/wx/users/CUserRightsControls.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/wx/base/CFindList.h"
#include "qvadmin/wx/reports/BrowserDlg.h"
#include "qvadmin/wx/reports/CCaseReportView.h"
#include "qvadmin/wx/reports/CQuarrelReportView.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include "qvadmin/wx/views/CDropTarget.h"
#include "qvadmin/wx/views/CQuarrelsListView.h"
#include "qvadmin/wx/views/CUserReportView.h"
#include "qvadmin/wx/views/CUsersListView.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/win/PathMap.h"
#include "kestrinconverter/tables/database/CKestrinConnection.h"
#include "kestrinconverter/tests/support/LegacyExhibitFiles.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"

#include <wx/eventfilter.h>
#include <wx/gauge.h>
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/shell/CAdminStartup.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/tests/support/FakeHostedServices.h"
#include "qvadmin/wx/cases/CCaseDlg.h"
#include "qvadmin/wx/cases/CChangeOwnershipDlg.h"
#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include <filesystem>
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <typeinfo>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;

void Press(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

template <class Dialog> Dialog* ModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Answers the dialogs of the first run as a person would, while their modal loops run.
class CFirstRunAnswers : public wxTimer {
public:
    void Notify() override
    {
        if (auto* reminder = ModalDialog<CSecurityPopupDlg>()) {
            // The new administrator has no security questions yet: not now.
            ++m_reminderShown;
            Press(reminder->NoButton());
            return;
        }
        if (m_busy)
            return;
        m_busy = true;
        if (auto* first = ModalDialog<CFirstAdminDlg>())
            AnswerFirstAdministrator(*first);
        else if (auto* login = ModalDialog<CLoginDlg>(); login && login != m_answeredLogin)
            AnswerLogin(*login);
        m_busy = false;
    }

    int m_firstAdminShown = 0, m_loginShown = 0, m_reminderShown = 0;
    std::string m_refusal; // what the first-administrator dialog said to a short password
    std::string m_caption;

private:
    void AnswerFirstAdministrator(CFirstAdminDlg& dialog)
    {
        ++m_firstAdminShown;
        dialog.UserNameBox()->ChangeValue("admin");
        dialog.FirstNameBox()->ChangeValue("Ada");
        dialog.LastNameBox()->ChangeValue("Owner");
        // A short password first: the dialog stays and says why.
        dialog.PasswordBox()->ChangeValue("short");
        dialog.ConfirmationBox()->ChangeValue("short");
        Press(dialog.FindWindow(wxID_OK));
        m_refusal = dialog.ErrorLine()->GetLabel().utf8_string();
        guitest::SaveScreenshot(&dialog, kArtifacts, "admin-first-administrator");
        dialog.PasswordBox()->ChangeValue("first-run1");
        dialog.ConfirmationBox()->ChangeValue("first-run1");
        Press(dialog.FindWindow(wxID_OK));
    }
    void AnswerLogin(CLoginDlg& dialog)
    {
        ++m_loginShown;
        m_caption = dialog.GetTitle().utf8_string();
        dialog.UserNameBox()->ChangeValue("admin");
        dialog.PasswordBox()->ChangeValue("first-run1");
        guitest::SaveScreenshot(&dialog, kArtifacts, "admin-login");
        // The login's OK opens the security-question reminder modally; pressed from here the
        // timer could not fire again to answer it, so the press runs after this tick.
        m_answeredLogin = &dialog;
        wxButton* login = dialog.LoginButton();
        wxTheApp->CallAfter([login] { Press(login); });
    }

    bool m_busy = false;
    const CLoginDlg* m_answeredLogin = nullptr;
};

// Message boxes of the running program, recorded and answered with OK.
class CRecordingUI : public CAdminUIServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        m_texts.push_back(text);
        return 1;
    }
    std::vector<std::string> m_texts;
};

// Runs the answer once a modal dialog of that class is up (the command may pump events before
// its dialog shows); a dialog the answer left open is ended, so that a failing check never
// blocks the run.
template <class Dialog> void AnswerWhenModal(std::function<void(Dialog&)> answer, int tries = 200)
{
    wxTheApp->CallAfter([answer = std::move(answer), tries] {
        Dialog* dialog = ModalDialog<Dialog>();
        if (!dialog) {
            if (tries > 0) {
                wxMilliSleep(20);
                AnswerWhenModal<Dialog>(answer, tries - 1);
            } else {
                ADD_FAILURE() << "no modal " << typeid(Dialog).name();
            }
            return;
        }
        guitest::Settle();
        answer(*dialog);
        guitest::Settle(50);
        if (dialog->IsModal()) {
            ADD_FAILURE() << "the dialog stayed open: " << typeid(Dialog).name();
            dialog->EndModal(wxID_CANCEL);
        }
    });
}

// As AnswerWhenModal, for a dialog that comes up only after long work that pumps events: a
// timer looks for it, so waiting costs the work nothing.
template <class Dialog> void AnswerWhenModalLater(std::function<void(Dialog&)> answer, int seconds = 120)
{
    auto* timer = new wxTimer();
    auto deadline = std::make_shared<int>(seconds * 5);
    timer->Bind(wxEVT_TIMER, [timer, deadline, answer = std::move(answer)](wxTimerEvent&) {
        Dialog* dialog = ModalDialog<Dialog>();
        if (!dialog && --*deadline > 0)
            return;
        timer->Stop();
        wxTheApp->CallAfter([timer, answer] {
            delete timer;
            if (Dialog* shown = ModalDialog<Dialog>()) {
                answer(*shown);
                if (shown->IsModal())
                    shown->EndModal(wxID_CANCEL);
            } else {
                ADD_FAILURE() << "no modal " << typeid(Dialog).name();
            }
        });
    });
    timer->Start(200);
}

wxTextCtrl* Box(wxWindow* dialog, int id)
{
    return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
}

QVFC::LIdent UserNamed(CAdminDoc& doc, const std::string& name)
{
    for (const auto& [id, entry] : doc.m_mapUsers)
        if (entry.m_strUserName == name)
            return id;
    return {};
}

// The program's document windows, with the file chooser answered by a path.
class CExportPathUI : public CAdminWindows {
public:
    explicit CExportPathUI(std::string path) : m_path(std::move(path)) {}
    bool ChooseFile(bool, const std::string&, const std::string&, const std::string&, std::string& path) override
    {
        path = m_path;
        return true;
    }

private:
    std::string m_path;
};

// The import wizard's messages recorded; its "continue?" question about a local destination
// answered Yes, its folder picker with the folders given.
class CImportAnswersUI : public CAdminUIServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        if (text.find("Disregard recommendation and continue?") != std::string::npos) {
            ++m_continueAsked;
            return XID_YES;
        }
        m_texts.push_back(text);
        return XID_OK;
    }
    bool BrowseForFolder(std::string& path, const char*, bool) override
    {
        if (m_folders.empty())
            return false;
        path = m_folders.front();
        m_folders.erase(m_folders.begin());
        return true;
    }
    std::vector<std::string> m_texts, m_folders;
    int m_continueAsked = 0;
};

// The converter library's progress dialog as the program sees it (the library's windows are
// the toolkit's windows of this process): its title, whether the import's wizard shows under
// it, and a screenshot of the wizard with the dialog over it half way.
class CConverterDialogWatch : public wxEventFilter {
public:
    CConverterDialogWatch() { wxEvtHandler::AddFilter(this); }
    ~CConverterDialogWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog);
        if (event.GetEventType() != wxEVT_ASYNC_METHOD_CALL || !dialog || dialog == wizard ||
            !dialog->FindWindow(1415))
            return Event_Skip;
        title = dialog->GetTitle().utf8_string();
        overWizard = overWizard || (wizard && wizard->IsShown() && dialog->IsShown() && dialog->IsModal());
        auto* bar = wxDynamicCast(dialog->FindWindow(1415), wxGauge);
        if (bar && bar->GetValue() == 10 && screenshot.empty() && wizard)
            screenshot = guitest::SaveScreenshot(wizard, kArtifacts, "admin-road-import-kestrin-progress");
        return Event_Skip;
    }
    wxDialog* wizard = nullptr;
    std::string title, screenshot;
    bool overWizard = false;
};

// A drag with the real pointer: the button pressed at one screen point, the pointer moved in
// small steps to another and released there, from a thread with a connection of its own while
// this thread handles the events, so that the toolkit's drag loop sees a person's motion.
void DragWithPointer(wxPoint from, wxPoint to)
{
    std::atomic<bool> done{false};
    std::thread mover([from, to, &done] {
        if (Display* display = XOpenDisplay(nullptr)) {
            auto step = [display](int x, int y, int ms) {
                XTestFakeMotionEvent(display, -1, x, y, 0);
                XFlush(display);
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            };
            step(from.x, from.y, 200);
            XTestFakeButtonEvent(display, 1, True, 0);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            for (int i = 1; i <= 25; ++i)
                step(from.x + (to.x - from.x) * i / 25, from.y + (to.y - from.y) * i / 25, 40);
            step(to.x, to.y, 400);
            XTestFakeButtonEvent(display, 1, False, 0);
            XFlush(display);
            XCloseDisplay(display);
        }
        done = true;
    });
    while (!done)
        guitest::Settle(20);
    mover.join();
    guitest::Settle(300);
}

// The program's windows, with the word-index progress window's first status line saved as a
// screenshot while the build runs.
class CIndexProgressShot : public CAdminWindows {
public:
    std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgress(int caseCount) override
    {
        auto window = CAdminWindows::OpenWordIndexProgress(caseCount);
        if (!window)
            return window;
        ++m_opened;
        return std::make_unique<CWindow>(*this, std::move(window));
    }
    // The results list is answered from inside its own modal loop: an answer queued before the
    // command would run in the build's message pumps and spend its tries there.
    void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title) override
    {
        if (m_answer)
            AnswerWhenModal<ProcInfoMgmt::CProcessInformationMgrDlg>(m_answer);
        CAdminWindows::ShowProcessInformation(list, title);
    }
    int m_opened = 0;
    std::vector<std::string> m_statuses;
    std::string m_shot;
    std::function<void(ProcInfoMgmt::CProcessInformationMgrDlg&)> m_answer;

private:
    class CSink : public CBuildProgress {
    public:
        CSink(CIndexProgressShot& owner, CBuildProgress* real) : m_owner(owner), m_real(real) {}
        void Start(int low, int high) override { m_real->Start(low, high); }
        void Step(int file, int overall, bool& cancelled) override { m_real->Step(file, overall, cancelled); }
        void Complete() override { m_real->Complete(); }
        void SetStatus(const std::string& text) override
        {
            m_real->SetStatus(text);
            m_owner.m_statuses.push_back(text);
            if (!m_owner.m_shot.empty())
                return;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CWordIndexProgressDlg*>(window); dialog && dialog->IsShown()) {
                    guitest::Settle(100);
                    m_owner.m_shot = guitest::SaveScreenshot(dialog, kArtifacts, "admin-search-index-progress");
                }
        }
        void SetDetail(const std::string& text) override { m_real->SetDetail(text); }
        void Stop(bool cancelled) override { m_real->Stop(cancelled); }
        void HideCancel(bool hide) override { m_real->HideCancel(hide); }

    private:
        CIndexProgressShot& m_owner;
        CBuildProgress* m_real;
    };
    class CWindow : public IWordIndexProgressWindow {
    public:
        CWindow(CIndexProgressShot& owner, std::unique_ptr<IWordIndexProgressWindow> real)
            : m_real(std::move(real)), m_sink(owner, m_real->GetBuildProgress())
        {
        }
        void SetCaption(const std::string& caption) override { m_real->SetCaption(caption); }
        void SetCaseName(const std::string& name) override { m_real->SetCaseName(name); }
        CBuildProgress* GetBuildProgress() override { return &m_sink; }
        void Hide() override { m_real->Hide(); }

    private:
        std::unique_ptr<IWordIndexProgressWindow> m_real;
        CSink m_sink;
    };
};

// A click of the real mouse, through the X server, on the middle of the window's area.
void ClickAt(wxWindow* window, const wxRect& area, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator mouse;
    const wxPoint at = window->ClientToScreen(wxPoint(area.x + area.width / 2, area.y + area.height / 2));
    mouse.MouseMove(at);
    guitest::Settle(50);
    if (modifiers != wxMOD_NONE)
        mouse.KeyDown(WXK_CONTROL);
    mouse.MouseClick();
    if (modifiers != wxMOD_NONE)
        mouse.KeyUp(WXK_CONTROL);
    guitest::Settle(150);
}

// The rows of the results list of a bulk operation: each row's texts, tab-separated.
std::vector<std::string> ResultRows(ProcInfoMgmt::CProcessInformationMgrDlg& dialog)
{
    std::vector<std::string> rows;
    wxListCtrl* list = dialog.List();
    for (int i = 0; i < list->GetItemCount(); ++i) {
        std::string row;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            row += list->GetItemText(i, c).utf8_string() + "\t";
        rows.push_back(row);
    }
    return rows;
}

// The report services of a repository that went away under the program: the audit's read
// raises the repository's exception, as the user factory does on a database it cannot read.
class CUnavailableReports : public IReportServices {
public:
    static constexpr const char* kInfo = "The repository database cannot be read.";
    void ShowReport(const std::string&, int, const std::string&) override {}
    bool ExportCaseList(CAdminDoc&, const std::string&, int) override { return false; }
    bool ShowReportDialog(SReportChoice&) override { return false; }
    void ShowAuditReport(CAdminDoc&) override
    {
        ++m_asked;
        QVDB::ThrowSystemEx("IUserFactory::GetAdminAuditReport", 2, 26, kInfo);
    }
    void ShowCasePermissionsReport(CAdminDoc&, const QVDB::SCaseEntry&) override {}
    void ShowOfflineUsersReport(CAdminDoc&) override {}
    void ShowUserTrackingReport(CAdminDoc&, const QVDB::IWebSessionFactory::SAuditSessionOptions&) override {}
    std::unique_ptr<IPdfPrintJob> NewPdfPrintJob(const std::string&, const std::string&) override { return nullptr; }
    int m_asked = 0;
};

using guitest::WaitFor;

TEST(AdminProgram, FirstRunSetsUpTheAdministratorLogsInAndShowsTheRepository)
{
    TempHome home;
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.Path().c_str(), 1); // the log file goes below the test's folder
    guitest::PrivateXServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");

    // Replication's verbosity is read below the program's key once the program has started.
    QVFC::LRegKey(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Admin\\Settings\\Replication", false, true)
        .WriteInt("VerbosityLevel", 3);
    KestrinReplication::CReplicateMsgs::SetApplicationProfileKey("");
    KestrinReplication::CReplicateMsgs::ResetReplicationVerbosityLevel();

    std::string loginCaption;
    auto* app = new CAdminApp;
    wxApp::SetInstance(app);
    int argc = 1;
    char name[] = "Admin";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxEntryStart(argc, argv));
    {
        CFirstRunAnswers answers;
        answers.Start(100);
        ASSERT_TRUE(app->CallOnInit());
        EXPECT_EQ(3, KestrinReplication::CReplicateMsgs::ReplicationVerbosityLevel());
        // The first document opens from the main loop, once the frame is up.
        ASSERT_TRUE(WaitFor([&] { return app->FirstDocumentOpened() && answers.m_reminderShown > 0; }, 60));
        answers.Stop();
        EXPECT_EQ(1, answers.m_firstAdminShown);
        EXPECT_EQ(1, answers.m_loginShown);
        EXPECT_EQ(1, answers.m_reminderShown) << "the reminder of the unset security questions";
        EXPECT_EQ("The password must be 6 to 20 characters long.", answers.m_refusal);
        loginCaption = answers.m_caption;
    }

    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsMaximized());
    // The first load reports into the status window, which goes a second after "Done!".
    if (frame->StatusWindow()->IsShown())
        guitest::SaveScreenshot(frame->StatusWindow(), kArtifacts, "admin-status-window");
    ASSERT_EQ(1u, frame->Pages()->GetPageCount());
    ASSERT_NE(frame->Documents().First(), nullptr);
    const std::string repository = frame->Documents().First()->GetTitle();
    EXPECT_FALSE(repository.empty());
    EXPECT_EQ("Administrator login for " + repository, loginCaption);
    EXPECT_EQ(129u, frame->MenuBarId());
    EXPECT_NE(wxNOT_FOUND, frame->GetMenuBar()->FindMenu("&Case"));
    EXPECT_EQ("Vorbex Tavrel Administration - " + repository, frame->GetTitle().utf8_string());
    EXPECT_EQ(repository, frame->Pages()->GetPageText(0).utf8_string());

    CChildWnd* page = frame->ActivePage();
    ASSERT_NE(page, nullptr);
    CAdminView* tabs = page->GetTabView();
    ASSERT_EQ(3u, tabs->GetPageCount());
    EXPECT_EQ("Cases", tabs->GetPageText(0).utf8_string());
    EXPECT_EQ("Users", tabs->GetPageText(1).utf8_string());
    EXPECT_EQ("Groups", tabs->GetPageText(2).utf8_string());
    auto* users = tabs->GetView<CUsersListView>();
    ASSERT_NE(users, nullptr);
    // The load merges: the administrator is the repository's one user.
    ASSERT_TRUE(WaitFor([&] { return users->GetItemCount() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return !frame->StatusWindow()->IsShown(); }));
    tabs->SetActiveView(1);
    // Choosing the administrator shows the user report in the right-hand column.
    CAdminDoc* doc = frame->Documents().First();
    ASSERT_EQ(1u, doc->m_mapUsers.size());
    const QVDB::SUserEntryEx& admin = doc->m_mapUsers.begin()->second;
    page->ShowEntity(CEntity(CEntity::eUser, admin.m_ident, admin.m_strUserName.c_str()));
    auto* report = dynamic_cast<CUserReportView*>(page->GetReportView());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(WaitFor([&] { return report->Model().ShowsUser(); }));
    guitest::Settle(300);
    const std::string shot = guitest::SaveScreenshot(frame, kArtifacts, "admin-main-window");
    EXPECT_FALSE(shot.empty());
    std::cout << "Main window screenshot: " << shot << std::endl;

    // Open is the application's, with a repository window up too (another opens beside it); the
    // document's commands follow their table.
    EXPECT_TRUE(frame->CommandState(AdminCmd::Open).enabled);
    EXPECT_TRUE(frame->CommandState(AdminCmd::Refresh).enabled);
    EXPECT_TRUE(frame->CommandState(AdminCmd::ImportList).enabled);
    for (unsigned command : {AdminCmd::NewUser, AdminCmd::NewGroup, AdminCmd::DefaultOptions,
                             AdminCmd::ManageRepositories, AdminCmd::ChangeRepositoryName, AdminCmd::About})
        EXPECT_TRUE(frame->CommandState(command).enabled) << command;
    // Case management and its import wizard are installed.
    EXPECT_TRUE(frame->CommandState(AdminCmd::NewCase).enabled);
    EXPECT_TRUE(frame->CommandState(AdminCmd::UpdateQvsFiles).enabled);
    for (unsigned command : {AdminCmd::ImportCase, AdminCmd::BatchImport})
        EXPECT_TRUE(frame->CommandState(command).enabled) << command;
    EXPECT_EQ(CanImportVersion9or10(), frame->CommandState(AdminCmd::ImportRepository910).enabled);

    // About describes the open repository.
    {
        std::string shownId;
        AnswerWhenModal<CAboutDlg>([&](CAboutDlg& dialog) {
            shownId = dialog.RepositoryId()->GetLabel().utf8_string();
            guitest::SaveScreenshot(&dialog, kArtifacts, "admin-about-repository");
            Press(dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::About));
        EXPECT_FALSE(shownId.empty());
    }

    // Renamed through its window: the tab and the title follow.
    {
        AnswerWhenModal<CChangeReposNameDlg>([](CChangeReposNameDlg& dialog) {
            dialog.NameEdit()->ChangeValue("Firm Cases");
            guitest::SaveScreenshot(&dialog, kArtifacts, "admin-rename-repository");
            Press(dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::ChangeRepositoryName));
    }
    EXPECT_EQ("Firm Cases", frame->Pages()->GetPageText(0).utf8_string());
    EXPECT_EQ("Vorbex Tavrel Administration - Firm Cases", frame->GetTitle().utf8_string());

    // The administrator's first road through the windows: New User with a user type and one
    // more permission, New Group, the group dropped on the user's report, the default options,
    // the user list exported, then a list file of two users and a group through the list-import
    // wizard, and the imported user's report.
    {
        AnswerWhenModal<CUserDlg>([](CUserDlg& shown) {
            CUserDlg* dialog = &shown;
            Box(dialog, AdminIds::kIdcUserName)->ChangeValue("bea");
            Box(dialog, AdminIds::kIdcFirstName)->ChangeValue("Bea");
            Box(dialog, AdminIds::kIdcLastName)->ChangeValue("Bright");
            Box(dialog, AdminIds::kIdcPassword)->ChangeValue("bea-pass1");
            Box(dialog, AdminIds::kIdcConfirmPassword)->ChangeValue("bea-pass1");
            auto* type = dynamic_cast<wxChoice*>(dialog->FindWindow(1023));
            ASSERT_NE(type, nullptr);
            ASSERT_TRUE(type->SetStringSelection("Editor User"));
            wxCommandEvent chosen(wxEVT_CHOICE, 1023);
            chosen.SetEventObject(type);
            chosen.SetInt(type->GetSelection());
            type->GetEventHandler()->ProcessEvent(chosen);
            guitest::Settle();
            // "Administrative Privileges", off by default ("Power Editor" comes with the type).
            dialog->GetPermissionList()->SetToggleValue(true, 0, 0);
            guitest::Settle();
            guitest::SaveScreenshot(dialog, kArtifacts, "admin-road-new-user");
            Press(dialog->FindWindow(wxID_OK));
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::NewUser));
        AnswerWhenModal<CQuarrelDlg>([](CQuarrelDlg& shown) {
            CQuarrelDlg* dialog = &shown;
            Box(dialog, 1010)->ChangeValue("Trial Team");
            Press(dialog->FindWindow(wxID_OK));
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::NewGroup));
        doc->UpdateNow();
        ASSERT_TRUE(WaitFor([&] { return users->GetItemCount() == 2 && doc->m_mapQuarrels.size() == 1; }));
        QVFC::LIdent bea = UserNamed(*doc, "bea");
        ASSERT_FALSE(bea.IsEmpty());
        EXPECT_EQ("Editor User", doc->m_mapUsers[bea].m_strRoleName);
        std::vector<QVDB::SPermissionEntry> permissions;
        doc->GetUser(bea)->GetBusinessPerms(doc->m_businessId, permissions);
        std::string privileges;
        for (const auto& [key, entry] : doc->m_mapPermissions)
            if (entry.m_strName == "Administrative Privileges")
                privileges = entry.m_strPermissionId;
        ASSERT_FALSE(privileges.empty());
        EXPECT_TRUE(std::any_of(permissions.begin(), permissions.end(), [&](const auto& p) {
            return p.m_strPermissionId == privileges && p.m_nState != 0;
        })) << "the permission ticked in the dialog";
        const QVFC::LIdent team = doc->m_mapQuarrels.begin()->first;
        // The new group is shown: the pane is its report, a group without members.
        {
            auto* teamReport = dynamic_cast<CQuarrelReportView*>(page->GetReportView());
            ASSERT_NE(teamReport, nullptr);
            ASSERT_TRUE(WaitFor([&] { return teamReport->Model().ShowsGroup(); }));
            EXPECT_EQ("Trial Team", teamReport->Model().ShownGroup().m_strName);
            const wxTreeItemId members(
                reinterpret_cast<void*>(teamReport->Model().FolderItem(CQuarrelReportModel::eUsers)));
            ASSERT_TRUE(members.IsOk());
            EXPECT_EQ(0u, teamReport->GetChildrenCount(members, false));
        }

        // The group from the groups list dropped on the "Groups" folder of bea's report.
        page->ShowEntity(CEntity(CEntity::eUser, bea, "bea"));
        auto* beaReport = dynamic_cast<CUserReportView*>(page->GetReportView());
        ASSERT_NE(beaReport, nullptr);
        ASSERT_TRUE(WaitFor([&] { return beaReport->Model().ShowsUser(); }));
        const wxTreeItemId folder(reinterpret_cast<void*>(beaReport->Model().FolderItem(CUserReportModel::eGroups)));
        GetDragSelection().clear();
        GetDragSelection().emplace(team, CEntity(CEntity::eQuarrel, team, "Trial Team"));
        auto* target = dynamic_cast<CDropTarget*>(beaReport->GetDropTarget());
        ASSERT_NE(target, nullptr);
        wxRect rect;
        ASSERT_TRUE(beaReport->GetBoundingRect(folder, rect, true));
        const wxPoint at(rect.x + rect.width / 2, rect.y + rect.height / 2);
        EXPECT_EQ(wxDragCopy, target->OnDragOver(at.x, at.y, wxDragCopy));
        ASSERT_TRUE(target->OnDrop(at.x, at.y));
        target->OnData(at.x, at.y, wxDragCopy);
        std::vector<QVDB::SUserEntry> members;
        doc->GetQuarrelFactory()->FindByUID(team)->GetUsers(members);
        ASSERT_EQ(1u, members.size());
        EXPECT_EQ(bea, members[0].m_ident);

        // The default options: new cases are managed.
        AnswerWhenModal<CDefaultOptionsDlg>([](CDefaultOptionsDlg& shown) {
            CDefaultOptionsDlg* dialog = &shown;
            auto* managed = dynamic_cast<wxCheckBox*>(dialog->FindWindow(1068));
            ASSERT_NE(managed, nullptr);
            managed->SetValue(true);
            Press(dialog->FindWindow(wxID_OK));
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::DefaultOptions));
        EXPECT_EQ(1, doc->readBoolOptionFromRepository("DefaultManagedKey", 0));

        // The user list exported; the save dialog is the toolkit's own, answered here.
        const std::string exported = home.Path() + "/users-out.csv";
        CExportPathUI exportUI(exported);
        IAdminWindows* installedDocUI = GetAdminWindows();
        SetAdminWindows(&exportUI);
        CRecordingUI told;
        IUIServices* installedUI = GetUIServices();
        SetUIServices(&told);
        EXPECT_TRUE(frame->RunCommand(AdminCmd::ExportUserList));
        SetUIServices(installedUI);
        SetAdminWindows(installedDocUI);
        // The person is told where the list went.
        EXPECT_EQ(std::vector<std::string>{"The list was written to " + exported + "."}, told.m_texts);
        std::ifstream in(exported);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find("bea")) << text;
        EXPECT_NE(std::string::npos, text.find("Trial Team")) << text;

        const std::string list = home.Path() + "/people.csv";
        std::ofstream(list) << "Version,8\n"
                               "USER,nora,,North,Nora,norapass1,2,0,,1,0,1,0\n"
                               "USER,oscar,,Owens,Oscar,oscarpass1,4,0,,0,0,1,0\n"
                               "GROUP,Imported,nora,oscar\n";
        // Import Group/User List from the menu; the wizard is the program's modal one.
        int finalPage = -1;
        AnswerWhenModal<CListImportWizardDlg>([list, &finalPage](CListImportWizardDlg& shown) {
            CListImportWizardDlg* wizard = &shown;
            auto* path = dynamic_cast<wxTextCtrl*>(wizard->FindWindow(1060));
            ASSERT_NE(path, nullptr);
            if (auto* fromFile = dynamic_cast<wxRadioButton*>(wizard->FindWindow(1105)); fromFile && !fromFile->GetValue()) {
                fromFile->SetValue(true);
                wxCommandEvent picked(wxEVT_RADIOBUTTON, 1105);
                picked.SetEventObject(fromFile);
                fromFile->GetEventHandler()->ProcessEvent(picked);
            }
            path->ChangeValue(list);
            wizard->ClickNext(); // a clean file goes straight to the selection
            wizard->ClickNext();
            finalPage = wizard->Model().Current();
            wizard->Raise(); // the progress window of the adds may leave the main window above it
            guitest::Settle(400);
            guitest::SaveScreenshot(wizard, kArtifacts, "admin-road-list-import");
            wizard->ClickCancel(); // the success page's "Close"
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::ImportList));
        EXPECT_EQ(4, finalPage) << "the success page";

        doc->UpdateNow();
        ASSERT_TRUE(WaitFor([&] { return users->GetItemCount() == 4; })) << users->GetItemCount();
        const QVFC::LIdent nora = UserNamed(*doc, "nora");
        ASSERT_FALSE(nora.IsEmpty());
        page->ShowEntity(CEntity(CEntity::eUser, nora, "nora"));
        auto* noraReport = dynamic_cast<CUserReportView*>(page->GetReportView());
        ASSERT_NE(noraReport, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            if (!noraReport->Model().ShowsUser())
                return false;
            const wxTreeItemId groups(reinterpret_cast<void*>(noraReport->Model().FolderItem(CUserReportModel::eGroups)));
            wxTreeItemIdValue cookie;
            const wxTreeItemId first = noraReport->GetFirstChild(groups, cookie);
            return first.IsOk() && noraReport->GetItemText(first) == "Imported";
        }));
        noraReport->ExpandAll();
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "admin-road-imported-user").empty());
    }

    // The reports, driven with the real pointer and keys of the X server (XTest): the report
    // commands are there with the report services; a case of the team and bea, chosen with a
    // double click in the cases list, shows its tree, and the group chosen with a click its own; Audit writes its file and
    // shows it in the browser, closed with its Cancel button; Export Case List writes its file;
    // a user dragged with the pointer onto the case tree's "Users" folder joins the case.
    {
        // Open too: another repository opens beside the one shown.
        for (unsigned command : {AdminCmd::ReportAudit, AdminCmd::ReportOfflineUsers, AdminCmd::ReportUserTracking,
                                 AdminCmd::ExportCaseList, AdminCmd::RepositoryReport, AdminCmd::Open})
            EXPECT_TRUE(frame->CommandState(command).enabled) << command;
        const QVFC::LIdent bea = UserNamed(*doc, "bea");
        const QVFC::LIdent team = doc->m_mapQuarrels.begin()->first;
        QVFC::TPtr<QVDB::ICaseFactory> cases = doc->GetCaseFactory();
        ASSERT_TRUE(cases);
        QVFC::TPtr<QVDB::ICase> matter(dynamic_cast<QVDB::ICase*>(cases->CreateEntity().Get()));
        ASSERT_TRUE(matter);
        matter->GetName() = "Alpha Matter";
        matter->GetLocation() = home.Path() + "/cases/alpha/alpha.tvp";
        matter->GetClientRef() = "CM-7";
        matter->GetBusinessIdent() = doc->m_businessId;
        const QVFC::LIdent alpha = cases->Add(matter);
        ASSERT_FALSE(alpha.IsEmpty());
        ASSERT_TRUE(doc->GetUser(bea)->AddCase(alpha));
        ASSERT_TRUE(doc->GetQuarrelFactory()->FindByUID(team)->AddCase(alpha));
        doc->UpdateNow();
        auto* caseList = tabs->GetView<CCasesListView>();
        ASSERT_NE(caseList, nullptr);
        ASSERT_TRUE(WaitFor([&] { return caseList->GetItemCount() == 1; }));

        wxUIActionSimulator sim;
        auto clickRow = [&](wxListView* list, long index, bool twice) {
            wxRect row;
            ASSERT_TRUE(list->GetItemRect(index, row));
            const wxPoint at = list->ClientToScreen(wxPoint(row.x + 20, row.y + row.height / 2));
            sim.MouseMove(at);
            guitest::Settle(100);
            if (twice)
                sim.MouseDblClick();
            else
                sim.MouseClick();
            guitest::Settle(200);
        };
        tabs->SetActiveView(0);
        guitest::Settle(200);
        clickRow(caseList, 0, false); // a case's report opens on a single click, as a user's does
        CCaseReportView* caseReport = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            caseReport = dynamic_cast<CCaseReportView*>(page->GetReportView());
            return caseReport && caseReport->Model().ShowsCase();
        })) << "the click on the case shows its tree";
        EXPECT_EQ("Alpha Matter", caseReport->Model().ShownCase().m_strName);
        auto childTexts = [](wxGenericTreeCtrl* tree, IReportTree::Item folder) {
            std::vector<std::string> texts;
            const wxTreeItemId parent(reinterpret_cast<void*>(folder));
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
                 child = tree->GetNextChild(parent, cookie))
                texts.push_back(tree->GetItemText(child).utf8_string());
            return texts;
        };
        EXPECT_EQ(std::vector<std::string>{"Trial Team"},
                  childTexts(caseReport, caseReport->Model().FolderItem(CCaseReportModel::eGroups)));
        EXPECT_EQ(std::vector<std::string>{doc->m_mapUsers[bea].m_strDisplayName},
                  childTexts(caseReport, caseReport->Model().FolderItem(CCaseReportModel::eUsers)));
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "admin-road-case-report").empty());

        // nora dragged with the pointer from the users list onto the tree's "Users" folder joins
        // the case, and the tree shows her there. oscar was selected in the list before: the
        // press on nora's row selects her alone, and the drag carries her only.
        const QVFC::LIdent nora = UserNamed(*doc, "nora");
        tabs->SetActiveView(1);
        guitest::Settle(300);
        auto rowOf = [&](const char* name) {
            for (long row = 0; row < users->GetItemCount(); ++row)
                for (int column = 0; column < users->GetColumnCount(); ++column)
                    if (users->GetItemText(row, column) == name)
                        return row;
            return -1L;
        };
        const long noraRow = rowOf("nora");
        ASSERT_GE(noraRow, 0);
        ASSERT_GE(rowOf("oscar"), 0);
        users->SelectOnly(rowOf("oscar"));
        guitest::Settle(200);
        ASSERT_EQ(caseReport, dynamic_cast<CCaseReportView*>(page->GetReportView())) << "the tab leaves the report";
        wxRect noraRect, usersRect;
        ASSERT_TRUE(users->GetItemRect(noraRow, noraRect));
        const wxTreeItemId usersFolder(reinterpret_cast<void*>(caseReport->Model().FolderItem(CCaseReportModel::eUsers)));
        ASSERT_TRUE(caseReport->GetBoundingRect(usersFolder, usersRect, true));
        DragWithPointer(users->ClientToScreen(wxPoint(noraRect.x + 30, noraRect.y + noraRect.height / 2)),
                        caseReport->ClientToScreen(wxPoint(usersRect.x + usersRect.width / 2,
                                                           usersRect.y + usersRect.height / 2)));
        ASSERT_TRUE(WaitFor([&] {
            const auto shown = childTexts(caseReport, caseReport->Model().FolderItem(CCaseReportModel::eUsers));
            return std::find(shown.begin(), shown.end(), doc->m_mapUsers[nora].m_strDisplayName) != shown.end();
        }, 10)) << "the drop on Users adds nora to the case";
        guitest::Settle(500);
        {
            const auto shown = childTexts(caseReport, caseReport->Model().FolderItem(CCaseReportModel::eUsers));
            EXPECT_EQ(2u, shown.size());
            EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(),
                                             doc->m_mapUsers[UserNamed(*doc, "oscar")].m_strDisplayName))
                << "the drag carried oscar too";
        }
        EXPECT_EQ(std::vector<long>{noraRow}, [&] {
            std::vector<long> selected;
            for (long row = users->GetFirstSelected(); row >= 0; row = users->GetNextSelected(row))
                selected.push_back(row);
            return selected;
        }()) << "the press on nora selects her alone";
        // The pointer out of the way, so that no hover text covers the tree.
        sim.MouseMove(frame->GetScreenRect().GetBottomRight() - wxPoint(40, 12));
        guitest::Settle(1000);
        EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "admin-road-case-user-dropped").empty());

        // A right click on bea in the tree opens the user's menu with the document's user types
        // (she has one in the case: her own); it is looked at and closed with Escape.
        {
            wxTreeItemIdValue cookie;
            wxTreeItemId beaItem;
            for (wxTreeItemId child = caseReport->GetFirstChild(usersFolder, cookie); child.IsOk();
                 child = caseReport->GetNextChild(usersFolder, cookie))
                if (caseReport->GetItemText(child).utf8_string() == doc->m_mapUsers[bea].m_strDisplayName)
                    beaItem = child;
            ASSERT_TRUE(beaItem.IsOk());
            wxRect beaRect;
            ASSERT_TRUE(caseReport->GetBoundingRect(beaItem, beaRect, true));
            // The menu's own loop runs no timers: a thread of its own takes the screen once the
            // menu is up and presses Escape.
            const wxRect area = frame->GetScreenRect();
            std::vector<uint32_t> pixels;
            std::atomic<bool> closed{false};
            std::thread looker([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                if (Display* display = XOpenDisplay(nullptr)) {
                    if (XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                                                  static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                                                  AllPlanes, ZPixmap)) {
                        for (int y = 0; y < area.height; ++y)
                            for (int x = 0; x < area.width; ++x)
                                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
                        XDestroyImage(image);
                    }
                    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
                    XTestFakeKeyEvent(display, escape, True, 0);
                    XTestFakeKeyEvent(display, escape, False, 0);
                    XFlush(display);
                    XCloseDisplay(display);
                }
                closed = true;
            });
            sim.MouseMove(caseReport->ClientToScreen(wxPoint(beaRect.x + beaRect.width / 2, beaRect.y + beaRect.height / 2)));
            guitest::Settle(100);
            // One right click selects the item and opens its menu.
            sim.MouseClick(wxMOUSE_BTN_RIGHT);
            WaitFor([&] { return closed.load(); }, 10);
            looker.join();
            guitest::Settle(300);
            ASSERT_EQ(static_cast<size_t>(area.width) * static_cast<size_t>(area.height), pixels.size());
            wxImage shot(area.width, area.height);
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x) {
                    const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(area.width) + static_cast<size_t>(x)];
                    shot.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
                }
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            EXPECT_TRUE(shot.SaveFile(wxString::FromUTF8(kArtifacts + "/admin-road-case-user-menu.png"), wxBITMAP_TYPE_PNG));
            EXPECT_EQ(doc->m_mapRoles.size(), caseReport->Model().UserTypeNames().size())
                << "the user types offered; bea's type in the case: " << doc->GetRoleName(alpha, bea);
        }

        auto* groupList = tabs->GetView<CQuarrelsListView>();
        ASSERT_NE(groupList, nullptr);
        tabs->SetActiveView(2);
        guitest::Settle(200);
        // Both groups are selected from before: the first click narrows the selection to the
        // row, the second (on the one selected row) shows its report.
        const long teamRow = groupList->FindItem(-1, "Trial Team");
        ASSERT_GE(teamRow, 0);
        clickRow(groupList, teamRow, false);
        clickRow(groupList, teamRow, false);
        CQuarrelReportView* groupReport = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            groupReport = dynamic_cast<CQuarrelReportView*>(page->GetReportView());
            return groupReport && groupReport->Model().ShowsGroup() && groupReport->Model().ShownGroup().m_ident == team;
        })) << "the click on the group shows its tree";
        EXPECT_EQ(std::vector<std::string>{"Alpha Matter"},
                  childTexts(groupReport, groupReport->Model().FolderItem(CQuarrelReportModel::eCases)));
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "admin-road-group-report").empty());

        // Audit: its file, then its browser, which the pointer closes.
        const std::string audit = Util::GetUserPath("AuditReport", "xml");
        std::filesystem::remove(audit);
        std::string shownReport;
        bool loaded = false;
        AnswerWhenModal<BrowserDlg>([&](BrowserDlg& browser) {
            shownReport = browser.Logic().ReportName();
            loaded = WaitFor([&] { return browser.IsPageLoaded(); });
            guitest::Settle(300);
            guitest::SaveScreenshot(&browser, kArtifacts, "admin-road-audit-browser");
            wxWindow* cancel = browser.FindWindow(wxID_CANCEL);
            ASSERT_NE(cancel, nullptr);
            sim.MouseMove(cancel->GetScreenRect().GetPosition() + wxPoint(10, 8));
            guitest::Settle(100);
            sim.MouseClick();
            WaitFor([&] { return !browser.IsModal(); }, 10);
        });
        CRecordingUI auditUI; // a "nothing to report" box must not block the run
        IUIServices* programUI = GetUIServices();
        SetUIServices(&auditUI);
        EXPECT_TRUE(frame->RunCommand(AdminCmd::ReportAudit));
        SetUIServices(programUI);
        EXPECT_TRUE(auditUI.m_texts.empty()) << auditUI.m_texts.front();
        EXPECT_EQ("AuditReport", shownReport);
        EXPECT_TRUE(loaded) << "the audit's page in the browser";
        EXPECT_TRUE(std::filesystem::exists(audit));

        // Export Case List: the chooser answered with a path; the file lists the case.
        const std::string exportedCases = home.Path() + "/cases-out.csv";
        CExportPathUI exportUI(exportedCases);
        IAdminWindows* installedDocUI = GetAdminWindows();
        SetAdminWindows(&exportUI);
        CRecordingUI told;
        IUIServices* installedUI = GetUIServices();
        SetUIServices(&told);
        EXPECT_TRUE(frame->RunCommand(AdminCmd::ExportCaseList));
        SetUIServices(installedUI);
        SetAdminWindows(installedDocUI);
        EXPECT_EQ(std::vector<std::string>{"The list was written to " + exportedCases + "."}, told.m_texts);
        std::ifstream in(exportedCases);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find("Alpha Matter")) << text;
        EXPECT_NE(std::string::npos, text.find("CM-7")) << text;
    }

    // Case management through its windows: a new case on a share of the path map, the case
    // dialog's hosted layout, its copy through the dialog, a change of ownership and the
    // deletion of the copy.
    {
        namespace fs = std::filesystem;
        // Messages are recorded, not shown: a case command's message would wait for a key.
        CRecordingUI caseMessages;
        struct SRestore {
            IUIServices* ui;
            ~SRestore() { SetUIServices(ui); }
        } restore{GetUIServices()};
        SetUIServices(&caseMessages);
        const fs::path share = fs::path(home.Path()) / "share";
        fs::create_directories(share);
        ASSERT_TRUE(PathMap::Process().SetMapping("\\\\fileserver\\cases", share.string()));
        AnswerWhenModal<CCaseDlg>([](CCaseDlg& dialog) {
            EXPECT_EQ("Add New Case", dialog.GetTitle().utf8_string());
            Box(&dialog, CCaseDlgLogic::kIdcName)->SetValue("Smith: Jones");
            Box(&dialog, CCaseDlgLogic::kIdcPath)->ChangeValue("\\\\fileserver\\cases\\");
            guitest::Settle();
            EXPECT_EQ("Smith Jones.qvs", Box(&dialog, CCaseDlgLogic::kIdcFileName)->GetValue().utf8_string());
            guitest::SaveScreenshot(&dialog, kArtifacts, "admin-road-case-dialog");
            Press(dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::NewCase));
        for (const std::string& text : caseMessages.m_texts)
            ADD_FAILURE() << text;
        ASSERT_TRUE(fs::exists(share / "Smith Jones.qvs"));
        QVDB::SCaseEntry* made = doc->GetCaseNameEntry("Smith: Jones");
        ASSERT_NE(made, nullptr);
        const QVDB::SCaseEntry smith = *made;
        EXPECT_EQ(0, smith.m_nState & QVDB::ICase::kOpenToAll) << "the default options made it managed";

        // The hosted layout: the prompt, the path row and Help hidden, the rows moved up.
        {
            auto hosted = std::make_shared<admintest::FakeHostedServices>();
            hosted->firm = "F42";
            hosted->firmFolder = share.string();
            SetHostedServicesProvider(hosted);
            CFirmInformationClient::ReleaseInstance();
            CCaseDlgLogic logic(doc, nullptr, CCaseDlgLogic::kCaptionNew);
            CCaseDlg dialog(logic, frame);
            AnswerWhenModal<CCaseDlg>([](CCaseDlg& shown) {
                EXPECT_FALSE(shown.FindWindow(CCaseDlgLogic::kIdcPath)->IsShown());
                EXPECT_FALSE(shown.FindWindow(wxID_HELP)->IsShown());
                const int nameTop = shown.FindWindow(CCaseDlgLogic::kIdcName)->GetPosition().y;
                const int fileTop = shown.FindWindow(CCaseDlgLogic::kIdcFileName)->GetPosition().y;
                EXPECT_LT(fileTop - nameTop, shown.FromDIP(60)) << "the file name row took the path row's place";
                guitest::SaveScreenshot(&shown, kArtifacts, "admin-road-case-dialog-hosted");
                Press(shown.FindWindow(wxID_CANCEL));
            });
            EXPECT_EQ(wxID_CANCEL, dialog.ShowModal());
            SetHostedServicesProvider(nullptr);
            CFirmInformationClient::ReleaseInstance();
        }

        // Its copy: the cases list's selection, the dialog with the source's fields, the list
        // of the copy's results.
        tabs->SetActiveView(0);
        auto* cases = tabs->GetView<CCasesListView>();
        ASSERT_NE(cases, nullptr);
        ASSERT_TRUE(WaitFor([&] { return cases->GetItemCount() >= 1; }));
        for (long i = 0; i < cases->GetItemCount(); ++i)
            cases->Select(i, cases->GetItemText(i) == "Smith: Jones");
        guitest::Settle();
        ASSERT_EQ(1, doc->GetSelectedCaseCount());
        AnswerWhenModal<CCaseDlg>([](CCaseDlg& dialog) {
            EXPECT_EQ("Copy Case", dialog.GetTitle().utf8_string());
            EXPECT_EQ("Smith: Jones", Box(&dialog, CCaseDlgLogic::kIdcName)->GetValue().utf8_string());
            Box(&dialog, CCaseDlgLogic::kIdcName)->SetValue("Smith Copy");
            // The copy's results are shown once OK has made the case and copied into it.
            AnswerWhenModalLater<ProcInfoMgmt::CProcessInformationMgrDlg>([](ProcInfoMgmt::CProcessInformationMgrDlg& shown) {
                EXPECT_EQ("Case Copy Messages", shown.GetTitle().utf8_string());
                Press(shown.FindWindow(wxID_OK));
            });
            Press(dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(frame->RunCommand(AdminCmd::CopyCase));
        ASSERT_TRUE(fs::exists(share / "Smith Copy.qvs"));
        QVDB::SCaseEntry* copied = doc->GetCaseNameEntry("Smith Copy");
        ASSERT_NE(copied, nullptr);
        const QVFC::LIdent copy = copied->m_ident;

        // A change of ownership: what the administrator owns in the case goes to bea.
        {
            CKestrinDB db;
            ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly((share / "Smith Jones.qvs").string().c_str(), false, &db));
            ASSERT_TRUE(db.ExecuteSQL("INSERT INTO AutoTag (AutoTagId, Phrase, UserId) VALUES (1, 'phrase', 1)"));
            db.Close();
        }
        ASSERT_TRUE(doc->GetUser(UserNamed(*doc, "bea"))->AddCase(smith.m_ident));
        AnswerWhenModal<CChangeOwnershipDlg>([](CChangeOwnershipDlg& shown) {
            EXPECT_EQ("Change Owner", shown.GetTitle().utf8_string());
            auto* to = dynamic_cast<CFindList*>(shown.FindWindow(CChangeOwnershipDlgLogic::kIdcNewOwner));
            ASSERT_NE(to, nullptr);
            EXPECT_GE(to->GetCount(), 1u);
            guitest::SaveScreenshot(&shown, kArtifacts, "admin-road-change-owner");
            Press(shown.FindWindow(wxID_OK));
        });
        GetCaseManagementServices()->ChangeOwnership(*doc, &smith);
        {
            CKestrinDB db;
            ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly((share / "Smith Jones.qvs").string().c_str(), false, &db));
            _variant_t owner;
            ASSERT_TRUE(db.ExecuteScalar("SELECT UserId FROM AutoTag WHERE AutoTagId = 1", owner));
            EXPECT_EQ(static_cast<long>(UserNamed(*doc, "bea").ToULong()), static_cast<long>(owner))
                << "the auto tag went to bea";
            db.Close();
        }

        // The copy deleted: its record, database, project file and folder.
        EXPECT_TRUE(doc->DeleteCase(copy));
        EXPECT_FALSE(fs::exists(share / "Smith Copy.qvs"));
        EXPECT_FALSE(fs::exists(share / "Smith Copy.dir"));
        EXPECT_EQ(nullptr, doc->GetCaseNameEntry("Smith Copy"));
        PathMap::Process().RemoveMapping("\\\\fileserver\\cases");
        EXPECT_TRUE(caseMessages.m_texts.empty()) << caseMessages.m_texts.front();
    }

    // Import and Batch Import from the menu through the wizard's window, with the X server's
    // pointer and keys: one local case (a project file with its case database on the embedded
    // server) typed on the first page, its owner and destination, run to Finish; then two
    // found by the folder search of the batch list, one owner for all, run to Finish. The cases
    // come into the cases list by name and the batch's log says both succeeded.
    {
        namespace fs = std::filesystem;
        TempTmpDir tmp; // the batch list's transaction log is this test's own
        ASSERT_TRUE(admintest::PrepareLocalCaseServer());
        const fs::path local = fs::path(home.Path()) / "local";
        const std::string single = admintest::MakeLocalCase(local / "one", "Meridian", "LocalMeridian");
        const std::string harbor = admintest::MakeLocalCase(local / "batch", "Harbor", "LocalHarbor");
        const std::string lantern = admintest::MakeLocalCase(local / "batch", "Lantern", "LocalLantern");
        ASSERT_FALSE(single.empty() || harbor.empty() || lantern.empty());
        const fs::path imported = fs::path(home.Path()) / "imported";
        fs::create_directories(imported / "batch");
        WriteCaseImportPath((local / "one").string());

        CImportAnswersUI answers;
        struct SRestore {
            IUIServices* ui;
            ~SRestore() { SetUIServices(ui); }
        } restore{GetUIServices()};
        SetUIServices(&answers);

        auto page = [](CImportCaseWizSheet& wizard, size_t index, int id) {
            return wizard.PagePanel(index)->FindWindow(id);
        };
        // The steps run inside a call the wizard's loop took from the application's queue, which
        // a nested loop does not take from again: the calls the search and the run post to this
        // thread are run here while waiting.
        auto waitFor = [](const std::function<bool()>& done, int seconds) {
            return WaitFor([&] {
                wxTheApp->ProcessPendingEvents();
                return done();
            }, seconds);
        };
        auto click = [](wxWindow* window) { ClickAt(window, window->GetClientRect()); };
        auto type = [&](wxTextCtrl* box, const std::string& text) {
            click(box);
            box->SetFocus();
            box->SetInsertionPointEnd();
            guitest::Settle(100);
            wxUIActionSimulator keys;
            keys.Text(text.c_str());
            guitest::Settle(300);
        };
        // Next with the pointer, until the wizard shows the page (a loaded machine may take a
        // while to deliver the click).
        auto next = [&](CImportCaseWizSheet& wizard, int to) {
            click(wizard.NextButton());
            if (waitFor([&] { return wizard.Model().Current() == to; }, 60))
                return true;
            guitest::SaveScreenshot(&wizard, kArtifacts, "admin-road-import-stuck");
            return false;
        };
        // The run on the last page to its end, the finished page saved; Finish with the pointer.
        auto finish = [&](CImportCaseWizSheet& wizard, const std::string& ended, const std::string& shotName,
                          std::vector<std::string>& rows) {
            auto* run = dynamic_cast<CImportCaseWizPage4*>(wizard.PagePanel(CImportCaseWiz::eRunPage));
            ASSERT_NE(run, nullptr);
            ASSERT_TRUE(waitFor([&] { return wizard.Wizard().State().finished; }, 300))
                << "the import's end: " << run->StatusLine1()->GetLabel() << " / " << run->StatusLine2()->GetLabel();
            ASSERT_TRUE(waitFor([&] { return wizard.FinishButton()->IsShown(); }, 30));
            EXPECT_EQ(ended, run->StatusLine1()->GetLabel().utf8_string());
            wxListCtrl* list = run->ResultList()->List();
            for (long i = 0; i < list->GetItemCount(); ++i) {
                std::string row;
                for (int c = 0; c < list->GetColumnCount(); ++c)
                    row += list->GetItemText(i, c).utf8_string() + "\t";
                rows.push_back(row);
            }
            wizard.Raise();
            guitest::Settle(400);
            EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, shotName).empty());
            click(wizard.FinishButton());
            waitFor([&] { return !wizard.IsModal(); }, 30);
        };
        auto* casesList = tabs->GetView<CCasesListView>();
        ASSERT_NE(casesList, nullptr);
        tabs->SetActiveView(0);
        auto listed = [&](const std::string& name) {
            for (long i = 0; i < casesList->GetItemCount(); ++i)
                if (casesList->GetItemText(i).utf8_string() == name)
                    return true;
            return false;
        };
        const QVFC::LIdent bea = UserNamed(*doc, "bea");
        const std::string beaName = doc->m_mapUsers[bea].m_strDisplayName;

        std::vector<std::string> singleRows;
        AnswerWhenModal<CImportCaseWizSheet>(
            [&](CImportCaseWizSheet& wizard) {
                EXPECT_EQ("Import Wizard", wizard.GetTitle().utf8_string());
                auto* path = dynamic_cast<wxTextCtrl*>(page(wizard, 0, 1031));
                auto* name = dynamic_cast<wxTextCtrl*>(page(wizard, 0, 1035));
                ASSERT_TRUE(path && name);
                EXPECT_EQ((local / "one").string(), path->GetValue().utf8_string());
                type(path, "/Meridian.qvp");
                ASSERT_TRUE(waitFor([&] { return wizard.NextButton()->IsEnabled(); }, 30)) << path->GetValue();
                EXPECT_EQ("Meridian v Jones", name->GetValue().utf8_string());
                ASSERT_TRUE(next(wizard, CImportCaseWiz::eOwnerPage));
                auto* owners = dynamic_cast<CFindList*>(page(wizard, 1, 1039));
                ASSERT_NE(owners, nullptr);
                // The owner found by typing the name into the list's Find box.
                type(owners->FindBox(), beaName);
                ASSERT_GE(owners->GetSelection(), 0);
                EXPECT_EQ(beaName, owners->Model().ItemText(owners->GetSelection()));
                ASSERT_TRUE(next(wizard, CImportCaseWiz::eDestinationPage));
                auto* folder = dynamic_cast<wxTextCtrl*>(page(wizard, 2, 1031));
                ASSERT_NE(folder, nullptr);
                folder->SetValue(wxString::FromUTF8(imported.string() + "/"));
                EXPECT_EQ("Meridian.qvs", dynamic_cast<wxTextCtrl*>(page(wizard, 2, 1036))->GetValue().utf8_string());
                ASSERT_TRUE(next(wizard, CImportCaseWiz::eRunPage)) << "the run's page";
                EXPECT_EQ(1, answers.m_continueAsked) << "the question about a destination not on a share";
                finish(wizard, "Import Completed", "admin-road-import-case-finished", singleRows);
            },
            1500);
        EXPECT_TRUE(frame->RunCommand(AdminCmd::ImportCase));
        EXPECT_EQ(1u, singleRows.size());
        for (const std::string& row : singleRows)
            EXPECT_NE(std::string::npos, row.find("The case was successfully imported.")) << row;
        EXPECT_TRUE(fs::exists(imported / "Meridian.qvs"));
        doc->UpdateNow();
        EXPECT_TRUE(waitFor([&] { return listed("Meridian v Jones"); }, 60)) << "the imported case in the list";

        answers.m_folders = {(local / "batch").string()};
        std::vector<std::string> batchRows;
        AnswerWhenModal<CImportCaseWizSheet>(
            [&](CImportCaseWizSheet& wizard) {
                auto* list = dynamic_cast<wxListCtrl*>(page(wizard, 0, 1102));
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(0, list->GetItemCount());
                click(page(wizard, 0, 5)); // Add folder
                ASSERT_TRUE(waitFor([&] { return list->GetItemCount() == 2 && !wizard.Wizard().Page1Batch().IsSearching(); },
                                    120))
                    << list->GetItemCount();
                EXPECT_TRUE(answers.m_folders.empty()) << "the folder picker";
                // The search's progress window, gone, may leave the main window above the wizard.
                wizard.Raise();
                guitest::Settle(300);
                ASSERT_TRUE(waitFor([&] { return wizard.NextButton()->IsEnabled(); }, 30));
                ASSERT_TRUE(next(wizard, CImportCaseWiz::eOwnerPage));
                auto* oneOwner = dynamic_cast<wxRadioButton*>(page(wizard, 1, 1104));
                auto* owners = dynamic_cast<CFindList*>(page(wizard, 1, 1039));
                ASSERT_TRUE(oneOwner && owners);
                click(oneOwner);
                ASSERT_TRUE(waitFor([&] { return oneOwner->GetValue() && owners->IsEnabled(); }, 30));
                type(owners->FindBox(), beaName);
                ASSERT_GE(owners->GetSelection(), 0);
                EXPECT_EQ(beaName, owners->Model().ItemText(owners->GetSelection()));
                ASSERT_TRUE(next(wizard, CImportCaseWiz::eDestinationPage));
                auto* folder = dynamic_cast<wxTextCtrl*>(page(wizard, 2, 1031));
                ASSERT_NE(folder, nullptr);
                folder->SetValue(wxString::FromUTF8((imported / "batch").string()));
                ASSERT_TRUE(waitFor([&] { return wizard.NextButton()->IsEnabled(); }, 30));
                ASSERT_TRUE(next(wizard, CImportCaseWiz::eRunPage)) << "the run's page";
                EXPECT_EQ(2, answers.m_continueAsked);
                finish(wizard, "Batch import of 2 cases completed.", "admin-road-batch-import-finished", batchRows);
            },
            1500);
        EXPECT_TRUE(frame->RunCommand(AdminCmd::BatchImport));
        EXPECT_EQ(2u, batchRows.size());
        for (const std::string& row : batchRows)
            EXPECT_NE(std::string::npos, row.find("The case was successfully imported.")) << row;
        doc->UpdateNow();
        // A batch names each case by its file's title.
        // Named by the names their projects keep, as the single import names its case.
        EXPECT_TRUE(WaitFor([&] { return listed("Harbor v Jones") && listed("Lantern v Jones"); }, 60))
            << "the batch's cases in the list";
        guitest::Settle(300);
        EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "admin-road-imported-cases").empty());

        // The batch's log: both cases, each succeeded.
        CBatchImportStatus log;
        log.LoadUnsucceededFromLog();
        EXPECT_EQ(0, log.GetCount()) << "a case of the batch not succeeded: " << log.GetPathAt(0);
        std::string committed;
        for (int i = 0; i < log.Log().GetCount(); ++i)
            committed += log.Log().GetEntry(i);
        for (const std::string& path : {harbor, lantern})
            EXPECT_NE(std::string::npos, committed.find(CBatchImportStatus::LogLine(path, CBatchImportStatus::eSucceeded,
                                                                                    "The case was successfully imported.")))
                << committed;
        for (const std::string& text : answers.m_texts)
            ADD_FAILURE() << text;

        // Case > Import of old Kestrin projects (".zxl", a SQLite file beside it) of layouts
        // 5.0x and 5.5x: the import hands each to the converter library beside the program, whose
        // progress dialog shows over the wizard, and the converted project comes into the cases
        // list; the 5.5x project's published exhibit, a 3-page TIFF file in the project's exhibit
        // folder, comes with it.
        struct SKestrinProject {
            const char* file;
            const char* name;
            bool layout55;
            const char* title;
            const char* shot;
        };
        const SKestrinProject projects[] = {
            {"Orchard", "Orchard v Kestrin", false, "Converting Project From 5.0x to 7.0...",
             "admin-road-import-kestrin-finished"},
            {"Bramble", "Bramble v Kestrin", true, "Converting Project From 5.5x to 7.0...",
             "admin-road-import-kestrin55-finished"},
        };
        for (const SKestrinProject& project : projects) {
            SCOPED_TRACE(project.file);
            const fs::path kestrin = fs::path(home.Path()) / "kestrin" / project.file;
            const fs::path destination = imported / "kestrin" / project.file;
            fs::create_directories(kestrin);
            fs::create_directories(destination);
            const std::string database = (kestrin / (std::string(project.file) + ".mdb")).string();
            const std::string zxl = (kestrin / (std::string(project.file) + ".zxl")).string();
            {
                KestrinConv::CKestrinConnection connection;
                ASSERT_TRUE(connection.CreateJet(database));
                kestrinconvtest::CLegacyProjectBuilder builder(connection);
                ASSERT_TRUE(project.layout55 ? builder.CreateProject55(1, 0) : builder.CreateProject50(1, 0));
                ASSERT_TRUE(builder.AddRows("UserCX", {{1, 5, 2, "ann", "", "", ""}}));
                if (project.layout55) {
                    fs::create_directories(kestrin / (std::string(project.file) + ".dir") / "Transcripts");
                    const std::string exhibits = kestrinconvtest::MakeExhibitFolder(zxl);
                    ASSERT_TRUE(kestrinconvtest::WriteTiffPages(exhibits + "/page-1.tif", 3));
                    ASSERT_TRUE(builder.AddRows("PubExhibitCX", {{1, 3, "EX-1", "Lease", "Lease", "Contract", "ann",
                                                                  "bob", "B001", "B003", true, 20240101, "", "EXH-1", 0}}));
                    ASSERT_TRUE(builder.AddRows(
                        "PubExhibitFileCX", {{1, 1, 3, "C:\\scans\\page-1.tif", "Lease", "page-1", 1, 1, true, false}}));
                }
                CZelDbInit link(CZelDbInit::EMode::eAdmin);
                link.Provider = CZelDbInit::eJet;
                link.Location = database;
                ASSERT_TRUE(kestrinconvtest::CLegacyProjectBuilder::WriteLink(zxl, link));
                connection.Close();
            }
            WriteCaseImportPath(kestrin.string());
            CConverterDialogWatch watch;
            std::vector<std::string> rows;
            const std::string name = project.name;
            AnswerWhenModal<CImportCaseWizSheet>(
                [&](CImportCaseWizSheet& wizard) {
                    watch.wizard = &wizard;
                    auto* path = dynamic_cast<wxTextCtrl*>(page(wizard, 0, 1031));
                    ASSERT_NE(path, nullptr);
                    type(path, "/" + std::string(project.file) + ".zxl");
                    ASSERT_TRUE(waitFor([&] { return wizard.NextButton()->IsEnabled(); }, 30)) << path->GetValue();
                    // A Kestrin project has no owner page, and its case is named on the destination's.
                    ASSERT_TRUE(next(wizard, CImportCaseWiz::eDestinationPage));
                    auto* folder = dynamic_cast<wxTextCtrl*>(page(wizard, 2, CImportCaseWizPage3Single::kIdcPath));
                    auto* caseName = dynamic_cast<wxTextCtrl*>(page(wizard, 2, CImportCaseWizPage3Single::kIdcName));
                    ASSERT_TRUE(folder && caseName);
                    type(caseName, name);
                    EXPECT_EQ(name, caseName->GetValue().utf8_string());
                    folder->SetValue(wxString::FromUTF8(destination.string() + "/"));
                    ASSERT_TRUE(waitFor([&] { return wizard.NextButton()->IsEnabled(); }, 30));
                    ASSERT_TRUE(next(wizard, CImportCaseWiz::eRunPage)) << "the run's page";
                    finish(wizard, "Import Completed", project.shot, rows);
                },
                1500);
            EXPECT_TRUE(frame->RunCommand(AdminCmd::ImportCase));
            EXPECT_EQ(project.title, watch.title);
            EXPECT_TRUE(watch.overWizard) << "the progress dialog with the wizard under it";
            EXPECT_FALSE(watch.screenshot.empty());
            ASSERT_EQ(1u, rows.size());
            EXPECT_NE(std::string::npos, rows[0].find("The case was successfully imported.")) << rows[0];
            EXPECT_NE(std::string::npos, rows[0].find(name)) << "the results name the case: " << rows[0];
            doc->UpdateNow();
            EXPECT_TRUE(WaitFor([&] { return listed(name); }, 60)) << name << " in the cases list";
            if (project.layout55) {
                std::string location;
                for (const auto& [id, entry] : doc->m_mapCases)
                    if (entry.m_strName == name)
                        location = entry.m_strLocation;
                ASSERT_FALSE(location.empty());
                CKestrinDB db;
                ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(location.c_str(), false, &db));
                _variant_t count;
                ASSERT_TRUE(db.ExecuteScalar("SELECT COUNT(*) FROM Document", count));
                EXPECT_EQ(1, count.ToInt64()) << "the published exhibit is the case's document";
                EXPECT_TRUE(fs::exists(db.GetExhibitsFolder() + "EXH-1.pex"));
            }
            for (const std::string& text : answers.m_texts)
                ADD_FAILURE() << text;
        }
    }

    // The search index of two cases made by the case creation, each with a transcript, an OCR
    // document, a key fact and an annotation comment: both commands are offered for them, and
    // "Rebuild Search Index..." shows its progress and the results list, writes each case's
    // word-index event and leaves an active build that a client opens; an update with nothing
    // new makes no new build. The cases are chosen with the real mouse, and the results list
    // is closed with it.
    {
        const std::string folder = home.Path() + "/cases";
        std::filesystem::create_directories(folder);
        const std::string host = doc->GetSConnect()->GetFormattedHost(true, true);
        struct SMade {
            std::string name, catalog, project, caseFolder;
        };
        std::vector<SMade> made;
        for (const char* text : {"Orchard", "Quarry"}) {
            const std::string name = text;
            CCase creation(folder, name + ".qvs");
            creation.SetDocument(doc);
            creation.SetDisplayName(name);
            ASSERT_TRUE(creation.CreateLockFile(folder));
            std::string catalog;
            std::unique_ptr<CKestrinDB> db = creation.WriteKestrinDB(catalog);
            ASSERT_NE(db, nullptr) << name;
            ASSERT_TRUE(creation.WriteProjectFile(folder, false, catalog.c_str()));
            const std::string caseFolder = folder + "/" + name + ".dir";
            UpgradeCallbackPtr none;
            ASSERT_TRUE(db->Open("", "", catalog.c_str(), host.c_str(), false, caseFolder.c_str(), name.c_str(), false,
                                 none));
            admintest::CWordIndexCaseContent(*db, caseFolder).Add(QVFC::LowerCase(name));
            db->Close();
            QVDB::SCaseEntry entry;
            entry.m_strName = name;
            entry.m_strLocation = creation.GetSourcePath();
            entry.m_strCatalog = catalog;
            EXPECT_FALSE(doc->CreateCase(entry, false).IsEmpty()) << name;
            made.push_back({name, catalog, creation.GetSourcePath(), caseFolder});
        }
        doc->UpdateNow();
        tabs->SetActiveView(0);
        auto* casesList = tabs->GetView<CCasesListView>();
        ASSERT_NE(casesList, nullptr);
        // The list also holds the cases the steps before made: the two new ones are found by name.
        auto rowOf = [&](const std::string& name) {
            for (long i = 0; i < casesList->GetItemCount(); ++i)
                if (casesList->GetItemText(i).utf8_string() == name)
                    return i;
            return -1L;
        };
        ASSERT_TRUE(WaitFor([&] { return rowOf(made[0].name) >= 0 && rowOf(made[1].name) >= 0; }));
        for (long i = 0; i < casesList->GetItemCount(); ++i)
            casesList->Select(i, false);
        guitest::Settle(200);
        for (int n = 0; n < 2; ++n) {
            wxRect area;
            ASSERT_TRUE(casesList->GetItemRect(rowOf(made[static_cast<size_t>(n)].name), area, wxLIST_RECT_LABEL));
            ClickAt(casesList, area, n == 0 ? wxMOD_NONE : wxMOD_CONTROL);
        }
        ASSERT_TRUE(WaitFor([&] { return doc->GetSelectedCaseCount() == 2; }, 5)) << doc->GetSelectedCaseCount();
        EXPECT_TRUE(frame->CommandState(AdminCmd::UpdateSearchIndex).enabled);
        EXPECT_TRUE(frame->CommandState(AdminCmd::RebuildSearchIndex).enabled);

        CIndexProgressShot windows;
        IAdminWindows* installedWindows = GetAdminWindows();
        SetAdminWindows(&windows);
        // The command from the keyboard, through the X server: Alt+C opens the Case menu, the
        // item's mnemonic runs it (the pointer rests on the window, which then has the keys).
        auto run = [&](char mnemonic, const std::string& shotName) {
            std::vector<std::string> rows;
            windows.m_answer = [&rows, shotName](ProcInfoMgmt::CProcessInformationMgrDlg& dialog) {
                rows = ResultRows(dialog);
                guitest::SaveScreenshot(&dialog, kArtifacts, shotName);
                ClickAt(dialog.OkButton(), dialog.OkButton()->GetClientRect());
            };
            const int before = windows.m_opened;
            wxUIActionSimulator keys;
            keys.Char('c', wxMOD_ALT);
            guitest::Settle(400);
            keys.Char(mnemonic);
            EXPECT_TRUE(WaitFor([&] { return windows.m_opened > before && !rows.empty(); }, 60))
                << "the menu item did not run from the keyboard";
            windows.m_answer = {};
            return rows;
        };
        const std::vector<std::string> rebuilt = run('x', "admin-search-index-results");
        ASSERT_EQ(2u, rebuilt.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_NE(std::string::npos,
                      rebuilt[i].find("The case named '" + made[i].name + "' was indexed successfully."))
                << rebuilt[i];
        EXPECT_EQ(1, windows.m_opened);
        guitest::SaveScreenshot(frame, kArtifacts, "admin-search-index-cases");
        EXPECT_FALSE(windows.m_shot.empty()) << "the progress window was not up during the build";
        EXPECT_NE(windows.m_statuses.end(),
                  std::find(windows.m_statuses.begin(), windows.m_statuses.end(), "Indexing files..."));

        auto scalar = [&](CKestrinDB& db, const std::string& sql) {
            _variant_t value;
            EXPECT_TRUE(db.ExecuteScalar(sql, value)) << sql;
            return value.IsNullOrEmpty() ? -1L : static_cast<long>(value.ToInt64());
        };
        std::vector<long> builds;
        for (const SMade& c : made) {
            CKestrinDB db;
            UpgradeCallbackPtr none;
            ASSERT_TRUE(db.Open("", "", c.catalog.c_str(), host.c_str(), false, c.caseFolder.c_str(), c.name.c_str(),
                                false, none));
            EXPECT_EQ(1, scalar(db, "SELECT COUNT(*) FROM CaseEvent WHERE EventClass = 9200 AND Event = 16")) << c.name;
            builds.push_back(scalar(db, "SELECT BuildId FROM WIBuildInfo WHERE Status = 1"));
            // A client of its own opens the active build and finds the case's own word there.
            CCaseSearchClientDBDelegate delegate(&db);
            std::shared_ptr<CSearchCX> opened;
            ASSERT_EQ(ESCR_OK, OpenSearchClientCX(c.caseFolder + "/words.ftr/", opened, &delegate, false, false,
                                                  nullptr, nullptr))
                << c.name;
            auto* client = dynamic_cast<CSearchClient*>(opened.get());
            ASSERT_NE(client, nullptr);
            client->InitSearch();
            for (const std::string& word : {QVFC::LowerCase(c.name), std::string(admintest::SIndexedWords::kOcr),
                                           std::string(admintest::SIndexedWords::kComment)}) {
                uint32_t id = 0;
                EXPECT_TRUE(client->LookupWordId(word, id)) << c.name << ": " << word;
            }
            const std::string other = QVFC::LowerCase(c.name == "Orchard" ? "Quarry" : "Orchard");
            uint32_t id = 0;
            EXPECT_FALSE(client->LookupWordId(other, id));
            // A search over the whole case finds its own word, through the case's document filter.
            uint32_t hits = 0;
            EXPECT_EQ(ESCR_OK, client->SearchCount(QVFC::LowerCase(c.name), hits, nullptr, 0xFF, nullptr, 0)) << c.name;
            EXPECT_GE(hits, 1u) << c.name;
            EXPECT_EQ(ESCR_OK, client->SearchCount(other, hits, nullptr, 0xFF, nullptr, 0)) << c.name;
            EXPECT_EQ(0u, hits) << c.name;
            client->CloseSearch();
        }

        // Nothing new: the update says so again and makes no build.
        const std::vector<std::string> updated = run('s', "admin-search-index-update");
        EXPECT_EQ(2u, updated.size());
        for (size_t i = 0; i < made.size(); ++i) {
            CKestrinDB db;
            UpgradeCallbackPtr none;
            ASSERT_TRUE(db.Open("", "", made[i].catalog.c_str(), host.c_str(), false, made[i].caseFolder.c_str(),
                                made[i].name.c_str(), false, none));
            EXPECT_EQ(builds[i], scalar(db, "SELECT BuildId FROM WIBuildInfo WHERE Status = 1")) << made[i].name;
            EXPECT_EQ(1, scalar(db, "SELECT COUNT(*) FROM WIBuildInfo")) << made[i].name;
        }
        SetAdminWindows(installedWindows);
    }

    // A repository exception that a command lets through reaches the main loop: it is logged and
    // shown, and the program goes on taking commands. The report services raise it, as those of
    // a repository that went away under them would; the program's own main loop runs, and the
    // command comes twice from the keyboard through the X server (Alt+P, then the Audit item).
    {
        CUnavailableReports unavailable;
        IReportServices* installedReports = GetReportServices();
        SetReportServices(&unavailable);
        CRecordingUI shown;
        IUIServices* installedUi = GetUIServices();
        SetUIServices(&shown);
        ASSERT_TRUE(frame->CommandState(AdminCmd::ReportAudit).enabled);
        wxUIActionSimulator pointer;
        pointer.MouseMove(frame->ClientToScreen(wxPoint(300, 300)));
        guitest::Settle(100);

        wxTimer watch;
        int tick = 0, menuAt = 2;
        bool timedOut = false;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++tick;
            wxUIActionSimulator keys;
            if (tick == menuAt) {
                keys.Char('p', wxMOD_ALT);
            } else if (tick == menuAt + 4) {
                keys.Char('a');
            } else if (shown.m_texts.size() == static_cast<size_t>(unavailable.m_asked) &&
                       unavailable.m_asked < 2 && tick > menuAt + 10) {
                // Again once the last was shown; also when the menu was not yet up for its key.
                menuAt = tick + 1;
            } else if (shown.m_texts.size() >= 2 || tick > 600) {
                timedOut = shown.m_texts.size() < 2;
                watch.Stop();
                wxTheApp->ExitMainLoop();
            }
        });
        watch.Start(100);
        EXPECT_EQ(0, app->OnRun()) << "the main loop ended with the exception";
        watch.Stop();
        SetUIServices(installedUi);
        SetReportServices(installedReports);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(2, unavailable.m_asked);
        ASSERT_EQ(2u, shown.m_texts.size());
        for (const std::string& text : shown.m_texts)
            EXPECT_EQ(std::string(CAdminStartup::kRepositoryFailure) + CUnavailableReports::kInfo, text);
        EXPECT_EQ(frame, app->GetMainFrame());
        EXPECT_EQ(1u, frame->Documents().Count()) << "the repository window stays";
        EXPECT_TRUE(frame->CommandState(AdminCmd::ReportAudit).enabled);
    }

    // No help book ships: the failure names the book's full path.
    CRecordingUI recording;
    IUIServices* installed = GetUIServices();
    SetUIServices(&recording);
    EXPECT_TRUE(frame->RunCommand(AdminCmd::HelpTopics));
    ASSERT_EQ(1u, recording.m_texts.size());
    EXPECT_EQ("Failed to display help topics.\n" + CAdminApp::HelpFilePath(), recording.m_texts[0]);
    EXPECT_NE(std::string::npos, recording.m_texts[0].find("/Vorbex-Tavrel-Administration.htb"));

    // While a progress dialog pumps, no command starts.
    {
        CProgressDlg progress(frame, false, true, nullptr, true);
        EXPECT_FALSE(frame->CommandState(AdminCmd::Refresh).enabled);
        EXPECT_FALSE(frame->CommandState(AdminCmd::HelpTopics).enabled);
        EXPECT_FALSE(frame->RunCommand(AdminCmd::HelpTopics));
        EXPECT_EQ(1u, recording.m_texts.size());
    }
    EXPECT_TRUE(frame->CommandState(AdminCmd::Refresh).enabled);

    // A lost connection: the document's message is answered with 61472 and the repository
    // window goes with its document; menu 128 comes back.
    doc->RequestClose();
    doc->PostCloseMessage();
    ASSERT_TRUE(WaitFor([&] { return frame->Documents().Count() == 0; }));
    SetUIServices(installed);
    ASSERT_EQ(2u, recording.m_texts.size());
    EXPECT_EQ(0u, recording.m_texts[1].find("The connection to the database has been lost"));
    EXPECT_EQ(0u, frame->Pages()->GetPageCount());
    EXPECT_EQ(128u, frame->MenuBarId());
    EXPECT_EQ("Vorbex Tavrel Administration", frame->GetTitle().utf8_string());
    EXPECT_TRUE(frame->CommandState(AdminCmd::Open).enabled);

    frame->Close(true);
    guitest::Settle(100);
    app->OnExit();
    wxEntryCleanup();
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
