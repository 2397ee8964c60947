// The windows of the older repositories' import on a private X server: the repository import
// wizard through its four pages over an old repository held in memory (the case and search-index
// lists' boxes and headers clicked with the server's pointer), and the upgrade
// dialogs (options, case question, results, the older program's list). Each saves a
// screenshot.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/tests/support/ImportRepositoryTestSupport.h"
#include "qvadmin/wx/base/CCaseSelectionCtrl.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/repoimport/CImportRepositoryWizard.h"
#include "qvadmin/wx/repoimport/CUpgradeWindows.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;

using CTestRepositoryPage = importtest::TLegacyScripted<CRepositorySelectionPage>;
using CTestUpgradeDlg = importtest::TLegacyScripted<CUpgradeRepositoryDlgLogic>;

// Holds the scripted dialogs and the old repository in memory. The repository page is given a
// pointer to m_old and not a copy, so the fixture must outlive the sheets and logics that a test
// builds on it.
class ImportRepositoryWindowsGui : public AdminFrameTest<uitest::CScriptedUIServices> {
protected:
    // Stores a repository entry under the given slot with an ident one higher, so slot 0 has ident
    // 1 and slot 3 has ident 4. The host is what counts later: the scripted page looks up its
    // store in memory by that name.
    static void Entry(int slot, const char* name, const char* host)
    {
        CRegistryReposEntry(slot, name, QVFC::LIdent(static_cast<unsigned long>(slot + 1)), host, "", "QVREPO", 3050,
                            "sysdba", "")
            .Save(slot, true);
    }
    std::string Shot(wxWindow* window, const char* name)
    {
        window->Raise();
        guitest::Settle(300);
        return guitest::SaveScreenshot(window, kArtifacts, name);
    }
    // Puts a case into the old repository with nothing but its ident and name set; the rest keeps
    // its defaults.
    void AddCase(const char* id, const char* name)
    {
        importtest::SMemCase c;
        c.entry.m_ident = QVFC::LIdent(id);
        c.entry.m_strName = name;
        m_old.cases.push_back(c);
    }

    // Reads column 1, the case names, in the order the rows are shown. Column 0 holds the check
    // boxes and column 2, where there is one, the status.
    static std::vector<std::string> Names(wxGrid* grid)
    {
        std::vector<std::string> names;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            names.push_back(grid->GetCellValue(row, 1).utf8_string());
        return names;
    }

    importtest::CScriptedImportDialogs m_dialogs;
    importtest::SMemStore m_old;
};

TEST_F(ImportRepositoryWindowsGui, WizardWalksItsFourPages)
{
    importtest::FillOldFirm(m_old);
    AddCase("C-1", "Harbour Street Lease Dispute");
    AddCase("C-2", "Meridian Insurance Claim");
    AddCase("C-3", "Oakfield Estate Probate");
    Entry(0, "Chambers Archive (version 10)", "archive-host");
    // Slots 0 and 3 leave a gap, and both entries must still be listed. The wizard lists them by
    // name, so Branch Office is row 0 and the archive row 1.
    Entry(3, "Branch Office", "branch-host");

    // Declared before the sheet, which keeps its address, and filled when the case page is left
    // with Next.
    QVDB::CCaseEntryOptVecMgr cases;
    CImportRepositoryPropertySheet sheet({}, &cases);
    auto page = std::make_unique<CTestRepositoryPage>(&sheet);
    page->stores = {{"archive-host", &m_old}};
    // Taken before the move, which empties the unique_ptr. The page itself stays where it is and
    // belongs to the sheet from then on, so the reference remains good for as long as the sheet
    // lives.
    CTestRepositoryPage& first = *page;
    sheet.SetRepositoryPage(std::move(page));
    {
        // The inner block ends the wizard's window before the sheet. The checks after it depend on
        // this, because the case list stores its layout when its window goes.
        CImportRepositoryWizard wizard(m_frame, sheet);
        first.OnInitDialog();
        wizard.Start();
        wizard.Show();
        guitest::Settle();
        auto* repositories = dynamic_cast<CRepositorySelectionPanel*>(wizard.PagePanel(0));
        ASSERT_TRUE(repositories);
        ASSERT_EQ(repositories->List()->GetItemCount(), 2);
        EXPECT_EQ(repositories->List()->GetItemText(0), "Branch Office");
        EXPECT_FALSE(wizard.NextButton()->IsEnabled()) << "nothing selected";
        EXPECT_FALSE(repositories->RemoveButton()->IsEnabled());
        EXPECT_EQ(wizard.HeaderTitle()->GetLabel(), "Available Repositories");
        // Row 1 is the archive, the one entry whose host has a store behind it in this test.
        repositories->List()->Select(1);
        guitest::Settle();
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        EXPECT_TRUE(repositories->RemoveButton()->IsEnabled());
        EXPECT_FALSE(Shot(&wizard, "import-wizard-repositories").empty());

        // Next logs the administrator in to the old repository; the case page follows.
        m_dialogs.logins = {{"admin", "admin-pw"}};
        wizard.ClickNext();
        ASSERT_EQ(wizard.Model().Current(), CImportRepositoryPropertySheet::eCasePage);
        // Comparing the whole list also shows that the login was asked for once.
        EXPECT_EQ(m_dialogs.loginCaptions, (std::vector<std::string>{"Administrator login for Old Repository"}));
        // Over no open repository the page lists nothing; fill its list as a load does.
        CCaseSelectionCtrlLogic& list = sheet.CasePage().Cases();
        // Goes with the cases by position: C-1 and C-3 get 0, and C-2, Meridian, gets 2, which the
        // grid shows as "Previously Failed to Import". The loop below ticks the first case alone.
        const int32_t statuses[] = {0, 2, 0};
        for (size_t i = 0; i < m_old.cases.size(); ++i)
            list.AddCase(m_old.cases[i].entry, statuses[i], true, i == 0);
        list.Populate();
        // The rows were put into the logic behind the window's back, so the panel is told to show
        // them.
        wizard.PagePanel(1)->ShowLogic();
        auto* casePanel = dynamic_cast<CCaseSelectionPanel*>(wizard.PagePanel(1));
        CCaseSelectionCtrl* grid = casePanel->List();
        ASSERT_EQ(grid->GetNumberRows(), 3);
        EXPECT_EQ(grid->GetName(), "CaseSelectionCtrl");
        EXPECT_EQ(Names(grid), (std::vector<std::string>{"Harbour Street Lease Dispute", "Meridian Insurance Claim",
                                                         "Oakfield Estate Probate"}))
            << "checked first, then by name";
        EXPECT_EQ(grid->GetCellValue(1, 2), "Previously Failed to Import");

        // With the pointer of the X server: a row's box, then the check column's header (some
        // checked: none; none checked: all), then a box again.
        wxUIActionSimulator mouse;
        // Moves and clicks as separate steps with a pause after each, so the grid has handled one
        // before the next arrives and its new state can be read straight after the call.
        auto click = [&](const wxPoint& at) {
            mouse.MouseMove(at);
            guitest::Settle(100);
            mouse.MouseClick();
            guitest::Settle(100);
        };
        // The header cell is asked for its place at each call and not once beforehand, and the
        // click goes to its middle: a cell at (200, 100), 40 wide and 20 high, gives (220, 110).
        auto header = [&](int col) {
            const wxRect rect = grid->HeaderScreenRect(col);
            return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
        };
        // Row 2 is Oakfield. With Harbour ticked from the start, two of three are now checked,
        // which is the mixed state the header's first click needs.
        click(grid->CheckBoxScreenPoint(2));
        EXPECT_EQ(grid->GetCellValue(2, 0), "1");
        EXPECT_EQ(list.GetCheckedCount(), 2);
        EXPECT_EQ(grid->HeaderState(), CCaseSelectionCtrlLogic::eSomeChecked);
        click(header(0));
        EXPECT_EQ(list.GetCheckedCount(), 0);
        EXPECT_EQ(grid->HeaderState(), CCaseSelectionCtrlLogic::eNoneChecked);
        click(header(0));
        EXPECT_EQ(list.GetCheckedCount(), 3);
        EXPECT_EQ(grid->HeaderState(), CCaseSelectionCtrlLogic::eAllChecked);
        // Unticks Meridian after the header ticked all three. Harbour and Oakfield remain, and
        // these two are what the page must hand over on Next.
        click(grid->CheckBoxScreenPoint(1));
        EXPECT_EQ(grid->GetCellValue(1, 0), "0");
        EXPECT_FALSE(list.RecordAt(1).check.IsChecked()) << "Meridian left out";

        // The Status header sorts; again, descending, with equal statuses still by name.
        click(header(2));
        EXPECT_EQ(Names(grid), (std::vector<std::string>{"Harbour Street Lease Dispute", "Oakfield Estate Probate",
                                                         "Meridian Insurance Claim"}));
        // Descending puts Meridian with status 2 first, but Harbour and Oakfield, both 0, keep
        // their rising order by name. Simply reversing the rows would have turned those two round
        // as well.
        click(header(2));
        EXPECT_EQ(Names(grid), (std::vector<std::string>{"Meridian Insurance Claim", "Harbour Street Lease Dispute",
                                                         "Oakfield Estate Probate"}));
        // Row 0 is now Meridian, the case unticked while it stood in row 1.
        EXPECT_EQ(grid->GetCellValue(0, 0), "0") << "the boxes move with their rows";
        EXPECT_FALSE(Shot(&wizard, "import-wizard-cases").empty());

        // A checked case that an option hides keeps its check and is not chosen.
        casePanel->Option(0)->SetValue(false);
        wxCommandEvent option(wxEVT_CHECKBOX, casePanel->Option(0)->GetId());
        option.SetEventObject(casePanel->Option(0));
        // SetValue on a check box sends no event, so one is made and sent by hand. The same event
        // serves again when the option is turned back on, so the panel has to go by the box's own
        // state and not by what the event carries.
        casePanel->Option(0)->GetEventHandler()->ProcessEvent(option);
        EXPECT_EQ(Names(grid), (std::vector<std::string>{"Meridian Insurance Claim"}));
        // Harbour and Oakfield are still ticked but out of sight, and Meridian is in sight but not
        // ticked, so nothing is chosen. The page's own method is called here, without going
        // through the wizard's button.
        EXPECT_TRUE(sheet.CasePage().OnWizardNext() == false && cases.empty()) << "only hidden cases checked";
        casePanel->Option(0)->SetValue(true);
        casePanel->Option(0)->GetEventHandler()->ProcessEvent(option);
        ASSERT_EQ(grid->GetNumberRows(), 3);

        wizard.ClickNext();
        ASSERT_EQ(wizard.Model().Current(), CImportRepositoryPropertySheet::eIndexPage);
        // Harbour and Oakfield, whose ticks lasted through the time they were hidden.
        ASSERT_EQ(cases.size(), 2u) << "the two checked cases";
        auto* indexPanel = dynamic_cast<CWiCaseSelectionPanel*>(wizard.PagePanel(2));
        CCaseSelectionCtrl* indexes = indexPanel->List();
        ASSERT_EQ(indexes->GetNumberRows(), 2);
        EXPECT_EQ(indexes->GetNumberCols(), 2) << "no Status column";
        EXPECT_EQ(indexes->GetName(), "WiCaseSelectionCtrl");
        // The page has just come up; its grid needs a moment to take its place before a screen
        // point is worked out from it.
        guitest::Settle(100);
        click(indexes->CheckBoxScreenPoint(0));
        EXPECT_EQ(indexes->GetCellValue(0, 0), "1");
        EXPECT_EQ(wizard.HeaderTitle()->GetLabel(), "Search Index Build");
        EXPECT_FALSE(Shot(&wizard, "import-wizard-indexes").empty());

        wizard.ClickNext();
        ASSERT_EQ(wizard.Model().Current(), CImportRepositoryPropertySheet::eOptionsPage);
        // Ticking row 0 of the index list must reach the caller's first case as this flag. The
        // mask leaves out the other bits, which the test does not settle.
        EXPECT_EQ(cases.front()->m_nFlags & QVDB::CCaseEntryOpt::eBuildWordIndex,
                  uint32_t(QVDB::CCaseEntryOpt::eBuildWordIndex));
        EXPECT_TRUE(wizard.FinishButton()->IsShown());
        auto* options = dynamic_cast<CRepositoryImportOptionsPanel*>(wizard.PagePanel(3));
        // ChangeValue sets the text without sending an event, so the page hears nothing of it at
        // this point.
        options->FolderEdit()->ChangeValue("\\\\lawsrv01\\Cases\\Imported\\");
        EXPECT_FALSE(Shot(&wizard, "import-wizard-options").empty());

        // F1 on the options page opens its topic.
        wxKeyEvent f1(wxEVT_CHAR_HOOK);
        f1.m_keyCode = WXK_F1;
        // Sent straight to the wizard's own handler, so the result does not depend on which
        // control has the keyboard.
        wizard.GetEventHandler()->ProcessEvent(f1);
        EXPECT_EQ(m_dialogs.helpTopics, (std::vector<unsigned>{20}));

        // An empty folder is refused and the wizard stays.
        options->FolderEdit()->ChangeValue("");
        wizard.ClickFinish();
        // A refused Finish must leave the wizard running, so that the next lines can still go back
        // and then cancel.
        EXPECT_EQ(wizard.Model().End(), CWizardModel::EEnd::Running);
        EXPECT_EQ(m_services.CallsOf("MessageBox").back().text, "You must provide an upgrade directory.");
        wizard.ClickBack();
        EXPECT_EQ(wizard.Model().Current(), CImportRepositoryPropertySheet::eIndexPage);
        wizard.ClickCancel();
        EXPECT_EQ(wizard.Model().End(), CWizardModel::EEnd::Cancelled);
    }
    // The sheet outlives its window, so it can still be asked after the cancel.
    EXPECT_FALSE(sheet.IsFinished());
    // The case list's layout went with its window, under the list's name: the Status sort.
    CCaseSelectionCtrlLogic saved(CCaseSelectionPage::kSettingsName);
    // A fresh logic under the same settings name reads back what the window stored. The one key is
    // column 2 with false, for descending, as the second click on the Status header left it.
    saved.Initialize();
    EXPECT_EQ(saved.SortOrder(), (std::vector<CCaseSelectionCtrlLogic::SSortKey>{{2, false}}));
}

// Builds each dialog on a logic with known values and compares what the window shows. The blocks
// stand by themselves, apart from the services and scripted dialogs they share.
TEST_F(ImportRepositoryWindowsGui, UpgradeDialogsShowTheirLogic)
{
    {
        CRepositoryUpgradeOptsDlgLogic logic;
        logic.m_strUpgradeDir = "\\\\lawsrv01\\Cases\\Upgraded\\";
        logic.m_nOpenCaseMode = 1;
        logic.m_strUserName = "admin";
        auto* window = new CRepositoryUpgradeOptsDlg(logic, m_frame);
        window->Show();
        EXPECT_EQ(window->GetTitle(), "Repository Upgrade Options");
        EXPECT_EQ(window->FolderEdit()->GetValue(), "\\\\lawsrv01\\Cases\\Upgraded\\");
        EXPECT_FALSE(Shot(window, "upgrade-options").empty());
        window->Destroy();
    }
    {
        CUpgradePromptDlgLogic logic(true, "The case named 'Harbour Street Lease Dispute' is opened by user(s) Ann Archer. "
                                      "Skip it, upgrade it anyway, or stop the import?");
        auto* window = new CUpgradePromptDlg(logic, m_frame);
        window->Show();
        EXPECT_EQ(window->GetTitle(), "Open Case");
        EXPECT_FALSE(Shot(window, "upgrade-case-question").empty());
        window->Destroy();
    }
    {
        // Names and results are two lists matched by position: the first name belongs to the first
        // result.
        CUpgradeResultsDlgLogic logic({"Harbour Street Lease Dispute", "Meridian Insurance Claim"},
                                 {"The case was imported successfully.", "The case is locked and cannot be imported."});
        auto* window = new CUpgradeResultsDlg(logic, m_frame);
        window->Show();
        guitest::Settle();
        EXPECT_EQ(window->List()->GetItemCount(), 2);
        Press(window->FindWindow(1145));
        // Each case gives its name, a colon and its result, followed by a blank line, the last one
        // too. Line ends are CR LF, and the text goes to the scripted clipboard, not the
        // desktop's.
        EXPECT_EQ(m_dialogs.clipboard, "Harbour Street Lease Dispute: The case was imported successfully.\r\n\r\n"
                                       "Meridian Insurance Claim: The case is locked and cannot be imported.\r\n\r\n");
        EXPECT_FALSE(Shot(window, "upgrade-results").empty());
        window->Destroy();
    }
    {
        Entry(0, "Chambers Archive", "archive-host");
        Entry(2, "Branch Office", "branch-host");
        CTestUpgradeDlg logic(nullptr);
        auto* window = new CUpgradeRepositoryDlg(logic, m_frame);
        window->Show();
        EXPECT_EQ(window->GetTitle(), "Upgrade Repositories");
        ASSERT_EQ(window->List()->GetCount(), 2u);
        // Branch Office comes second here, where the wizard's list puts it first, and each line
        // adds the host in brackets.
        EXPECT_EQ(window->List()->GetString(1), "Branch Office [branch-host]");
        window->List()->SetSelection(1);
        // Setting the selection of a list box in code sends no event, so the logic is told of the
        // new row directly.
        logic.OnSelectionChange(1);
        EXPECT_FALSE(Shot(window, "upgrade-repositories").empty());
        Press(window->Button(1128));
        EXPECT_TRUE(m_services.CallsOf("MessageBox").empty()) << "Upgrade... does nothing";
        EXPECT_FALSE(logic.GetUpgraded());
        window->Destroy();
    }
}

} // namespace
