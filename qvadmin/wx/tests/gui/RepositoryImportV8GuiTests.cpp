// The version 8 import on a private X server, as a person runs it: on a seeded open repository
// the repository window's Repository > "Import Repository (version 8)..." is chosen from the
// keyboard, the file chooser answers with a version 8 repository made by the test builders, the
// case list (224), the annotation owner (226) and the destination (225) are answered with the
// pointer and the keys, and the case is converted by the older-project converter. The open
// repository then holds the version 8 users, their group and the case; screenshots of each dialog
// and of the window after the import.
#include "fileutil/files/XMessageBox.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"
#include "legacyimport/tests/v8/support/V8Builders.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/base/CFindList.h"
#include "qvadmin/wx/cases/CImportChoiceDlgs.h"
#include "qvadmin/wx/document/AdminWizardHooks.h"
#include "qvadmin/wx/repositories/CRepositoryManagementService.h"
#include "qvadmin/wx/shell/CAdminView.h"
#include "qvadmin/wx/shell/CAdminWindows.h"
#include "qvadmin/wx/shell/CChildWnd.h"
#include "qvadmin/wx/views/CCasesListView.h"
#include "qvadmin/wx/views/CQuarrelsListView.h"
#include "qvadmin/wx/views/CUsersListView.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <unistd.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

class CNoHost : public IChildWndHost {
public:
    void CloseDocument(CAdminDoc&) override {}
    void DocumentRenamed(CAdminDoc&) override {}
};

// The document's load results merged on the UI thread, as the main frame merges them.
class CMergingMainWindow : public IAdminMainWindow {
public:
    CMergingMainWindow() { SetAdminMainWindow(this); }
    ~CMergingMainWindow() override { SetAdminMainWindow(nullptr); }
    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override
    {
        if (message == AdminIds::kMsgLoadStatus || !doc)
            return;
        if (wParam == 0)
            doc->UpdateEntities();
        else if (wParam == 2)
            doc->RunRefreshQueues();
    }
    void ShowStatusWindow(bool) override {}
};

// The program's windows with the file chooser answered by the version 8 repository's path.
class CChooserWindows : public CAdminWindows {
public:
    bool ChooseFile(bool save, const std::string& title, const std::string&, const std::string&,
                    std::string& path) override
    {
        m_titles.push_back(title);
        if (save || m_path.empty())
            return false;
        path = m_path;
        return true;
    }
    std::string m_path;
    std::vector<std::string> m_titles;
};

// The program's UI services with their message boxes recorded; the question about a destination
// that is not on a share is answered Yes (the test's folder is local), every other box with OK.
class CAnsweringUI : public CAdminUIServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        if (text.find("will not be accessible to all users") != std::string::npos) {
            ++m_localAsked;
            return XID_YES;
        }
        m_texts.push_back(text);
        return XID_OK;
    }
    std::vector<std::string> m_texts;
    int m_localAsked = 0;
};

using guitest::WaitFor;

void ClickAt(wxWindow* window, const wxRect& area)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(wxPoint(area.x + area.width / 2, area.y + area.height / 2)));
    guitest::Settle(80);
    mouse.MouseClick();
    guitest::Settle(200);
}

void Click(wxWindow* window)
{
    ClickAt(window, window->GetClientRect());
}

std::set<std::string> Column(wxListCtrl& list)
{
    std::set<std::string> texts;
    for (long row = 0; row < list.GetItemCount(); ++row)
        texts.insert(list.GetItemText(row).utf8_string());
    return texts;
}

// The modal dialog of that class that is up; null when there is none.
template <class Dialog> Dialog* ModalDialog()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(top); dialog && dialog->IsShown() && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Answers the import's modal dialogs as they come up, each once, from a timer (the import pumps
// events behind its progress windows, so a dialog shows at no foreseeable moment); any other
// modal dialog is recorded, shot and closed, so that a failure never blocks the run.
class CDialogDriver {
public:
    using Answer = std::function<void(wxDialog&)>;
    void On(std::function<wxDialog*()> find, Answer answer) { m_steps.push_back({std::move(find), std::move(answer)}); }
    void Start()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_timer.Start(200);
    }
    ~CDialogDriver() { m_timer.Stop(); }
    size_t Answered() const { return m_next; }
    std::vector<std::string> m_others;

private:
    void Tick()
    {
        if (m_busy)
            return;
        if (m_next < m_steps.size()) {
            if (wxDialog* dialog = m_steps[m_next].find()) {
                m_busy = true;
                wxDialog* shown = dialog;
                const size_t step = m_next++;
                // Answered after this tick, from the dialog's own loop.
                wxTheApp->CallAfter([this, shown, step] {
                    guitest::Settle(200);
                    m_steps[step].answer(*shown);
                    guitest::Settle(100);
                    if (ModalDialog<wxDialog>() == shown) {
                        ADD_FAILURE() << "the dialog stayed open: " << shown->GetTitle().utf8_string();
                        shown->EndModal(wxID_CANCEL);
                    }
                    m_busy = false;
                });
                return;
            }
        }
        for (wxWindow* top : wxTopLevelWindows) {
            auto* other = dynamic_cast<wxDialog*>(top);
            if (!other || !other->IsModal() || dynamic_cast<CSelectCasesDlg*>(other) ||
                dynamic_cast<CSelectAnnoOwnerDlg*>(other) || dynamic_cast<CSelectCaseDestDlg*>(other))
                continue;
            m_others.push_back(other->GetTitle().utf8_string());
            guitest::SaveScreenshot(other, kArtifacts, "v8-import-unexpected-" + std::to_string(m_others.size()));
            other->EndModal(wxID_OK);
        }
    }

    struct SStep {
        std::function<wxDialog*()> find;
        Answer answer;
    };
    std::vector<SStep> m_steps;
    size_t m_next = 0;
    bool m_busy = false;
    wxTimer m_timer;
};

class RepositoryImportV8Gui : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        SetUIServices(&m_ui);
        InstallAdminWizardHooks();
        m_installedWindows = GetAdminWindows();
        SetAdminWindows(&m_windows);
        SetQVProjectConverterMaker([](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr* results) {
            return std::unique_ptr<IQVProjectConverter>(std::make_unique<CQVProjectConverter>(dtd, type, results));
        });
        InstallRepositoryManagementService();

        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        ASSERT_TRUE(m_doc->LoadBusinessId());
        m_doc->m_adminUserId = m_admin;
        m_doc->m_bOpen = true;
        m_frame = new wxFrame(nullptr, wxID_ANY, "Vorbex Tavrel Administration", wxPoint(0, 0), wxSize(1100, 640));
        wxTheApp->SetTopWindow(m_frame);
        m_window = new CChildWnd(m_frame, *m_doc, m_host);
        // The program's Repository menu of an open repository, its commands to the window.
        auto* bar = new wxMenuBar;
        for (const CMenuItem& popup : AdminMenuBar(129)) {
            if (popup.kind != CMenuItem::Kind::Popup || popup.text != "&Repository")
                continue;
            auto* menu = new wxMenu;
            for (const CMenuItem& item : popup.items) {
                if (item.kind == CMenuItem::Kind::Separator)
                    menu->AppendSeparator();
                else if (item.kind == CMenuItem::Kind::Command)
                    menu->Append(ToolkitCommandId(item.id), wxString::FromUTF8(item.text));
            }
            bar->Append(menu, wxString::FromUTF8(popup.text));
        }
        m_frame->SetMenuBar(bar);
        m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            const unsigned command = CommandFromToolkitId(event.GetId());
            m_commands.push_back(command);
            m_window->OnCommand(command);
        });
        m_frame->Show();
        // The first load, merged from the event loop.
        m_doc->StartUpdateThread();
        m_doc->GetLoadLock().Lock();
        m_doc->GetLoadLock().Unlock();
        guitest::Settle();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        if (wxTheApp)
            wxTheApp->SetTopWindow(nullptr);
        guitest::Settle(50);
        if (m_doc)
            m_doc->OnCloseDocument();
        m_doc.reset();
        SetRepositoryManagementServices(nullptr);
        SetQVProjectConverterMaker({});
        SetAdminWindows(m_installedWindows);
        RemoveAdminWizardHooks();
        SetUIServices(nullptr);
        SeededRepositoryTest::TearDown();
    }

    // A version 8 repository folder: sc.qvr with two users and a group, and one case whose file is
    // both the version 8 case file and the older project the converter reads (each reader skips
    // the other's lines), with an annotation file in its data folder. Answers the .qvr path.
    std::string BuildVersion8Repository(const std::string& stem)
    {
        const std::string folder = Temp() + "/v8/sc.res";
        std::filesystem::create_directories(folder);
        oldproject::COldProjectBuilder project(folder, stem);
        project.CaseFile("Harbour Street Lease Dispute", "HS-8", "20050314092653", 9);
        project.Issues({{5, "Fraud", ""}});
        std::ifstream in(project.ProjectFile(), std::ios::binary);
        std::string older((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::vector<std::string> lines = {"Name(Harbour Street Lease Dispute);", "CommentStart();",
                                          "Brought over from version 8", "CommentEnd();"};
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        // A version 8 case file is a .qvs file; the builder names the older project .qvt.
        const std::string caseFile = folder + "/" + stem + ".qvs";
        std::filesystem::remove(project.ProjectFile());
        std::ofstream(caseFile, std::ios::binary | std::ios::trunc) << text << older << "End();\r\n";
        std::filesystem::create_directories(project.DataFolder() + "/notes");
        std::ofstream(project.DataFolder() + "/notes/old.ano") << "x";
        V8Build::WriteLineFile(folder + "/" + stem + ".qvc",
                               {"Version(2.0);", "CaseUser(0a0b, 1, 1, 1);", "CaseUser(0c0d, 0, 3, 0);",
                                "CaseGroup(11, x);", "End();"});
        const std::string qvr = Temp() + "/v8/sc.qvr";
        V8Build::WriteLineFile(qvr, {"Name(Harbour Chambers);", "GUID(8a8b8c8d);", "Version(2.0);",
                                     "User(0a0b, hsmith, Smith, Hanna, pw-hanna, 1, 1, 1, 0, 1, 1);",
                                     "User(0c0d, bjones, Jones, Bert, pw-bert, 0, 0, 3, 0, 0, 1);",
                                     "Group(11, Harbour Team);", "GroupUser(0a0b);", "GroupUser(0c0d);",
                                     "Case(1, " + stem + ".qvs);", "End();"});
        return qvr;
    }
    std::string Shot(wxWindow* window, const std::string& name)
    {
        window->Raise();
        guitest::Settle(300);
        return guitest::SaveScreenshot(window, kArtifacts, name);
    }

    TempHome m_home;
    CAnsweringUI m_ui;
    CMergingMainWindow m_main;
    CChooserWindows m_windows;
    IAdminWindows* m_installedWindows = nullptr;
    std::unique_ptr<CAdminDoc> m_doc;
    CNoHost m_host;
    wxFrame* m_frame = nullptr;
    CChildWnd* m_window = nullptr;
    std::vector<unsigned> m_commands;
};

TEST_P(RepositoryImportV8Gui, TheMenuCommandImportsAVersion8RepositoryThroughTheDialogs)
{
    const std::string stem = "Harbour_" + std::to_string(getpid());
    m_windows.m_path = BuildVersion8Repository(stem);
    const std::string destination = Temp() + "/imported";
    std::filesystem::create_directories(destination);
    ASSERT_TRUE(m_window->HandlesCommand(AdminCmd::ImportRepository8));
    ASSERT_TRUE(m_window->UpdateCommand(AdminCmd::ImportRepository8).enabled);
    CAdminView* tabs = m_window->GetTabView();
    auto* users = tabs->GetView<CUsersListView>();
    auto* groups = tabs->GetView<CQuarrelsListView>();
    auto* cases = tabs->GetView<CCasesListView>();
    ASSERT_TRUE(users && groups && cases);
    ASSERT_TRUE(WaitFor([&] { return users->GetItemCount() == 5; })) << users->GetItemCount();
    const std::string shots = GetParam() == "sqlite" ? "v8-import-" : "v8-import-" + GetParam() + "-";

    CDialogDriver driver;
    std::vector<std::string> offered;
    // 224: the one case, ticked; OK with the pointer.
    driver.On([] { return ModalDialog<CSelectCasesDlg>(); }, [&](wxDialog& dialog) {
        auto* list = dynamic_cast<wxListView*>(dialog.FindWindow(1045));
        ASSERT_TRUE(list);
        const std::set<std::string> names = Column(*list);
        offered.assign(names.begin(), names.end());
        ASSERT_EQ(1, list->GetItemCount());
        EXPECT_TRUE(list->IsItemChecked(0));
        const std::string path = list->GetItemText(0, 1).utf8_string();
        EXPECT_NE(std::string::npos, path.find(stem + ".qvs")) << path;
        EXPECT_GE(list->GetColumnWidth(0), list->GetTextExtent(list->GetItemText(0, 0)).x +
                                               wxRendererNative::Get().GetCheckBoxSize(list).x)
            << "the case name is shown whole";
        EXPECT_GE(list->GetColumnWidth(1), list->GetTextExtent(list->GetItemText(0, 1)).x);
        EXPECT_FALSE(Shot(&dialog, shots + "cases").empty());
        Click(dialog.FindWindow(wxID_OK));
    });
    // 226: the annotation owner, found by typing into the Find box.
    driver.On([] { return ModalDialog<CSelectAnnoOwnerDlg>(); }, [&](wxDialog& dialog) {
        auto* choice = dynamic_cast<CFindList*>(dialog.FindWindow(1039));
        ASSERT_TRUE(choice);
        EXPECT_GE(choice->Model().RowCount(), 7u) << "the repository's users and the imported ones";
        Click(choice->FindBox());
        wxUIActionSimulator keys;
        keys.Text("alice");
        guitest::Settle(300);
        ASSERT_EQ(1u, choice->Model().RowCount());
        EXPECT_EQ("Alice Archer", choice->Model().ItemText(choice->GetSelection()));
        EXPECT_FALSE(Shot(&dialog, shots + "owner").empty());
        Click(dialog.FindWindow(wxID_OK));
    });
    // 225: the destination typed into its box.
    driver.On([] { return ModalDialog<CSelectCaseDestDlg>(); }, [&](wxDialog& dialog) {
        auto* combo = dynamic_cast<wxComboBox*>(dialog.FindWindow(1032));
        ASSERT_TRUE(combo);
        wxRect box = combo->GetClientRect();
        box.width /= 3; // the text part, away from the drop-down button
        ClickAt(combo, box);
        combo->SelectAll();
        wxUIActionSimulator keys;
        keys.Text(destination.c_str());
        guitest::Settle(300);
        EXPECT_EQ(destination, combo->GetValue().utf8_string());
        EXPECT_FALSE(Shot(&dialog, shots + "destination").empty());
        Click(dialog.FindWindow(wxID_OK));
    });
    driver.Start();

    // The command from the keyboard: Alt+R opens the Repository menu, its "8" runs the item.
    m_frame->Raise();
    wxUIActionSimulator keys;
    keys.MouseMove(m_frame->ClientToScreen(wxPoint(500, 300)));
    guitest::Settle(200);
    keys.Char('r', wxMOD_ALT);
    guitest::Settle(400);
    keys.Char('8');
    ASSERT_TRUE(WaitFor([&] { return driver.Answered() == 3 && !ModalDialog<wxDialog>(); }, 120))
        << "answered " << driver.Answered();
    EXPECT_EQ(std::vector<unsigned>{AdminCmd::ImportRepository8}, m_commands) << "the menu item ran";
    ASSERT_EQ(1u, m_windows.m_titles.size());
    EXPECT_EQ("Select the Repository (Secure Case Folder) to import", m_windows.m_titles[0]);
    EXPECT_TRUE(driver.m_others.empty()) << driver.m_others.front();
    EXPECT_EQ(1, m_ui.m_localAsked) << "the local destination was questioned";
    EXPECT_TRUE(m_ui.m_texts.empty()) << m_ui.m_texts.front();
    EXPECT_EQ(std::vector<std::string>{"Harbour Street Lease Dispute"}, offered);

    // The open repository holds the version 8 users, their group and the converted case.
    QVFC::TPtr<QVDB::IUser> hanna = Users()->FindByUsername("hsmith");
    ASSERT_TRUE(hanna);
    EXPECT_EQ(std::string("Smith"), std::string(hanna->GetLastName()));
    ASSERT_TRUE(Users()->FindByUsername("bjones"));
    std::vector<QVDB::SQuarrelEntry> groupList;
    Groups()->GetQuarrels(groupList);
    EXPECT_TRUE(std::any_of(groupList.begin(), groupList.end(),
                            [](const auto& g) { return g.m_strName == "Harbour Team"; }));
    std::vector<QVDB::SCaseEntry> caseList;
    Cases()->GetCases(caseList);
    const auto made = std::find_if(caseList.begin(), caseList.end(),
                                   [](const auto& c) { return c.m_strName == "Harbour Street Lease Dispute"; });
    ASSERT_NE(caseList.end(), made);
    EXPECT_EQ(destination + "/" + stem + ".qvs", std::string(made->m_strLocation));
    EXPECT_EQ("Brought over from version 8", std::string(made->m_strComment));
    CQVProjectFile project(made->m_strLocation);
    ASSERT_TRUE(project.Read(made->m_strLocation));
    EXPECT_EQ(made->m_ident.ToBase32String(), project.GetCaseUID()) << made->m_strLocation;
    EXPECT_EQ(QVFC::LString("Case Manager"), m_doc->GetRoleName(made->m_ident, hanna->GetIdent()));

    // The window's lists show them once the document's refresh has merged.
    ASSERT_TRUE(WaitFor([&] { return users->GetItemCount() == 7; })) << users->GetItemCount();
    EXPECT_TRUE(Column(*users).count("hsmith") && Column(*users).count("bjones"));
    ASSERT_TRUE(WaitFor([&] { return Column(*groups).count("Harbour Team") == 1; }));
    ASSERT_TRUE(WaitFor([&] { return Column(*cases).count("Harbour Street Lease Dispute") == 1; }));
    tabs->SetActiveView(1);
    EXPECT_FALSE(Shot(m_frame, shots + "users").empty());
    tabs->SetActiveView(2);
    EXPECT_FALSE(Shot(m_frame, shots + "groups").empty());
    tabs->SetActiveView(0);
    EXPECT_FALSE(Shot(m_frame, shots + "cases-list").empty());
}

} // namespace

TAVREL_ENGINE_SUITE(RepositoryImportV8Gui);
