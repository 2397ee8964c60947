// The user-tracking options (its users' context menu through the server's pointer and keys) and
// the word-index progress windows on the private X server that this program shares. Each saves
// a screenshot.
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/base/CCaseSelectionCtrl.h"
#include "qvadmin/wx/cases/CWordIndexProgressDlg.h"
#include "qvadmin/wx/shell/CAdminWindows.h"
#include "qvadmin/wx/users/CUserTrackingOptsDlg.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// The program's services with message boxes recorded instead of shown.
class CRecordingServices : public CAdminUIServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        boxes.push_back(text);
        return 1;
    }
    std::vector<std::string> boxes;
};

class ReportAndIndexWindowsGui : public AdminFrameTest<CRecordingServices> {};

QVDB::SCaseEntry Case(int id, const char* name)
{
    QVDB::SCaseEntry entry;
    entry.m_ident = QVFC::LIdent(id);
    entry.m_strName = name;
    return entry;
}
QVDB::SUserEntry User(int id, const char* name)
{
    QVDB::SUserEntry entry;
    entry.m_ident = QVFC::LIdent(id);
    entry.m_strName = name;
    return entry;
}
} // namespace

TEST_F(ReportAndIndexWindowsGui, WordIndexProgressSpreadsTheBarOverTheCasesAndCancels)
{
    CAdminWindows port;
    SetAdminWindows(&port);
    {
        std::unique_ptr<IWordIndexProgressWindow> window = port.OpenWordIndexProgress(4);
        ASSERT_TRUE(window);
        EXPECT_FALSE(m_frame->IsEnabled());
        window->SetCaption("Rebuilding search indexes ...");
        CWordIndexProgressDlg* dlg = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CWordIndexProgressDlg*>(top))
                dlg = found;
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->GetTitle(), "Rebuilding search indexes ...");
        EXPECT_EQ(dlg->CancelButton()->GetLabel(), "Cancel");

        CBuildProgress* sink = window->GetBuildProgress();
        ASSERT_TRUE(sink);
        window->SetCaseName("Smith v. Jones");
        window->SetCaseName("Acme Holdings");
        sink->Start(0, 100);
        bool cancelled = true;
        sink->Step(40, 0, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(dlg->Bar()->GetValue(), 2500 + 1000);
        sink->SetStatus("Indexing files...");
        EXPECT_EQ(dlg->StatusLine()->GetLabel(), "Acme Holdings:\n\nIndexing files...");
        guitest::Settle();
        dlg->Raise();
        EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "word-index-progress").empty());

        Press(dlg->CancelButton());
        sink->Step(60, 0, cancelled);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(dlg->Bar()->GetValue(), 3500); // still once cancelled
        window->Hide();
        EXPECT_TRUE(m_frame->IsEnabled()); // the results list after the build is usable
        EXPECT_EQ(window->GetBuildProgress(), nullptr);
    }
    SetAdminWindows(nullptr);

    // Without a main window there is none.
    wxTheApp->SetTopWindow(nullptr);
    m_frame->Destroy();
    m_frame = nullptr;
    guitest::Settle(50);
    EXPECT_FALSE(port.OpenWordIndexProgress(1));
}

TEST_F(ReportAndIndexWindowsGui, UserTrackingOptionsShowTheRowsAndRefuseWithoutApplications)
{
    CUserTrackingOpts logic;
    CUserTrackingOptsDlg dlg(logic, m_frame);
    logic.GetOptions().m_users = {QVFC::LIdent(11), QVFC::LIdent(13)};
    logic.Fill({"Tavrel Desktop", "Tavrel Portal", "Dravon Sync", "Case Reviewer"},
               {Case(1, "Managed One"), Case(2, "Open Matter"), Case(3, "Smith v. Jones")},
               {User(10, "Ada Admin"), User(11, "Alice Archer"), User(12, "Paul Pending"), User(13, "Xena Fixed")},
               false);
    dlg.ShowRows();
    dlg.Show();
    guitest::Settle();

    EXPECT_EQ(dlg.GetTitle(), "User Tracking Report Options");
    EXPECT_EQ(dlg.GroupBy()->GetStringSelection(), "Users");
    ASSERT_EQ(dlg.ApplicationList()->GetNumberRows(), 3);
    EXPECT_FALSE(dlg.ApplicationList()->Model().RecordAt(1).check.IsChecked()); // Dravon
    EXPECT_TRUE(dlg.UserList()->Model().RecordAt(1).check.IsChecked());
    EXPECT_FALSE(dlg.UserList()->Model().RecordAt(2).check.IsChecked());
    EXPECT_EQ(dlg.CaseList()->GetNumberCols(), 2) << "no Status column";
    EXPECT_EQ(dlg.CaseList()->GetNumberRows(), 3);
    EXPECT_EQ(dlg.UserList()->GetColLabelValue(1), "User");
    EXPECT_EQ(dlg.UserList()->HeaderState(), CCaseSelectionCtrlLogic::eSomeChecked);
    EXPECT_TRUE(dlg.StartPicker()->IsEnabled());
    EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "user-tracking-options").empty());

    // The right button on two selected users, one checked: the menu offers Select and
    // Deselect; Select (the first, chosen with the keys) checks both.
    CUserSelectionCtrl* users = dlg.UserList();
    ASSERT_EQ(users->GetCellValue(0, 1), "Alice Archer");
    ASSERT_EQ(users->GetCellValue(2, 1), "Ada Admin");
    users->SelectRow(0);
    users->SelectRow(2, true);
    wxUIActionSimulator input;
    input.MouseMove(users->CheckBoxScreenPoint(2) + wxPoint(80, 0));
    guitest::Settle(100);
    // The menu runs a loop of its own: the keys come from a timer while it is open.
    bool chosen = false;
    wxTimer keys;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        input.Char(WXK_DOWN);
        input.Char(WXK_RETURN);
        chosen = true;
    });
    keys.StartOnce(400);
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    guitest::Settle(800);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(users->GetCellValue(2, 0), "1");
    EXPECT_EQ(users->GetCheckedCount(), 3);

    // The filter box switches the pickers.
    dlg.FilterByDates()->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, dlg.FilterByDates()->GetId());
    click.SetEventObject(dlg.FilterByDates());
    click.SetInt(0);
    dlg.FilterByDates()->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(dlg.StartPicker()->IsEnabled());
    EXPECT_FALSE(dlg.EndPicker()->IsEnabled());

    // No application ticked: the first refusal, and the dialog stays.
    dlg.ApplicationList()->CheckAll(false);
    Press(dlg.FindWindow(wxID_OK));
    ASSERT_EQ(m_services.boxes.size(), 1u);
    EXPECT_EQ(m_services.boxes[0], CUserTrackingOpts::kNoApplication);
    EXPECT_TRUE(dlg.IsShown());
    EXPECT_FALSE(dlg.Logic().GetOptions().m_bUseDates);
    // The ticks went back to their rows, whatever order the lists show them in.
    std::vector<bool> ticks;
    for (const auto& row : dlg.Logic().Users())
        ticks.push_back(row.checked);
    EXPECT_EQ(ticks, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(dlg.Logic().GetOptions().m_users.size(), 3u);
}
