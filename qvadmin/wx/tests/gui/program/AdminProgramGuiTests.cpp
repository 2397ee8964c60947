// The program's first run on a private X server, with the program's own application object:
// on an empty TAVREL_HOME it makes the embedded default repository, asks for the first
// administrator and the login (answered here through the dialogs' controls), and shows the
// maximised main frame with menu 129 and the repository's window with its three tabs; then the
// administrator's first road through the windows: a user and a group, the user's type,
// permission and group, the default options, the user list exported and a list file imported;
// the case and group report trees chosen with the pointer, the audit in its browser and the case
// list exported. Each window is saved as a screenshot.
#include "fileutil/IUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "foundation/LRegKey.h"
#include "kestrindb/CReplicateMsgs.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/wx/base/CProgressDlg.h"
#include "qvadmin/wx/base/CSplashDlg.h"
#include "qvadmin/wx/lists/CListImportWizardDlg.h"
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
#include "qvadmin/wx/reports/BrowserDlg.h"
#include "qvadmin/wx/reports/CCaseReportView.h"
#include "qvadmin/wx/reports/CQuarrelReportView.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include "qvadmin/wx/views/CDropTarget.h"
#include "qvadmin/wx/views/CQuarrelsListView.h"
#include "qvadmin/wx/views/CUserReportView.h"
#include "qvadmin/wx/views/CUsersListView.h"
#include "kestrindb/CKestrinDB.h"
#include "platform/win/PathMap.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/tests/support/FakeHostedServices.h"
#include "qvadmin/wx/cases/CCaseDlg.h"
#include "qvadmin/wx/cases/CChangeOwnershipDlg.h"
#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include <filesystem>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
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

bool WaitFor(const std::function<bool()>& done, int seconds = 30)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        guitest::Settle(50);
    }
    return true;
}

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

    // Open is the application's, but not while a repository window is up; the document's
    // commands follow their table.
    EXPECT_FALSE(frame->CommandState(AdminCmd::Open).enabled);
    EXPECT_TRUE(frame->CommandState(AdminCmd::Refresh).enabled);
    EXPECT_TRUE(frame->CommandState(AdminCmd::ImportList).enabled);
    for (unsigned command : {AdminCmd::NewUser, AdminCmd::NewGroup, AdminCmd::DefaultOptions,
                             AdminCmd::ManageRepositories, AdminCmd::ChangeRepositoryName, AdminCmd::About})
        EXPECT_TRUE(frame->CommandState(command).enabled) << command;
    // Case management is installed; its import wizard is not.
    EXPECT_TRUE(frame->CommandState(AdminCmd::NewCase).enabled);
    EXPECT_TRUE(frame->CommandState(AdminCmd::UpdateQvsFiles).enabled);
    for (unsigned command : {AdminCmd::ImportCase, AdminCmd::BatchImport})
        EXPECT_FALSE(frame->CommandState(command).enabled) << command;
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
        for (unsigned command : {AdminCmd::ReportAudit, AdminCmd::ReportOfflineUsers, AdminCmd::ReportUserTracking,
                                 AdminCmd::ExportCaseList, AdminCmd::RepositoryReport})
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
        clickRow(caseList, 0, true); // a case's report opens on a double click, as on Enter
        CCaseReportView* caseReport = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            caseReport = dynamic_cast<CCaseReportView*>(page->GetReportView());
            return caseReport && caseReport->Model().ShowsCase();
        })) << "the double click on the case shows its tree";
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
        // the case, and the tree shows her there.
        const QVFC::LIdent nora = UserNamed(*doc, "nora");
        tabs->SetActiveView(1);
        guitest::Settle(300);
        long noraRow = -1;
        for (long row = 0; row < users->GetItemCount() && noraRow < 0; ++row)
            for (int column = 0; column < users->GetColumnCount(); ++column)
                if (users->GetItemText(row, column) == "nora")
                    noraRow = row;
        ASSERT_GE(noraRow, 0);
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
        EXPECT_TRUE(frame->RunCommand(AdminCmd::ExportCaseList));
        SetAdminWindows(installedDocUI);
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
            auto* to = dynamic_cast<wxChoice*>(shown.FindWindow(CChangeOwnershipDlgLogic::kIdcNewOwner));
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
