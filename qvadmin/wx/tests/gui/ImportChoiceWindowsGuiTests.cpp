// The import choice dialogs on a private X server: the cases list with its check boxes and
// Select/Deselect All, the destination with its history, and the two owner dialogs. Each saves a
// screenshot.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/wx/base/CFindList.h"
#include "qvadmin/wx/cases/CImportChoiceDlgs.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/wx/shell/AdminDialogWindows.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;

// Adds to the shared frame test nothing but Shot, which returns the path of the saved picture. An
// empty path means that nothing was saved, and the tests check for that themselves.
class ImportChoiceWindowsGui : public AdminFrameTest<uitest::CScriptedUIServices> {
protected:
    std::string Shot(wxWindow* window, const char* name)
    {
        window->Raise();
        guitest::Settle(300);
        return guitest::SaveScreenshot(window, kArtifacts, name);
    }
};

TEST_F(ImportChoiceWindowsGui, TheFourDialogsShowTheirLogicsState)
{
    TempHome home;
    {
        // Keyed 1 and 2, but listed by name: Harbour, key 2, is row 0 and Meridian, key 1, is row
        // 1.
        ImportChoice::OfferedCases offered = {{1, {"Meridian Insurance Claim", "\\\\lawsrv01\\Old\\meridian.qvp"}},
                                              {2, {"Harbour Street Lease", "\\\\lawsrv01\\Old\\harbour.qvp"}}};
        CSelectCasesDlgLogic logic(offered);
        // Top-level windows in wxWidgets are made with new and ended with Destroy, which deletes
        // them once their pending events are done. They must not be deleted directly or live on
        // the stack.
        auto* window = new CSelectCasesDlg(logic, m_frame);
        window->Show();
        EXPECT_EQ(window->GetTitle(), "Select Cases to Import");
        auto* list = dynamic_cast<wxListView*>(window->FindWindow(1045));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0), "Harbour Street Lease");
        EXPECT_TRUE(list->IsItemChecked(0));
        Press(window->FindWindow(1062));
        EXPECT_FALSE(list->IsItemChecked(0));
        EXPECT_FALSE(list->IsItemChecked(1));
        // Ticks one row by hand, so that Select All starts from a mixed list and has to tick row 0
        // without clearing row 1.
        list->CheckItem(1, true);
        Press(window->FindWindow(1061));
        EXPECT_TRUE(list->IsItemChecked(0));
        EXPECT_FALSE(Shot(window, "import-select-cases").empty());
        window->Destroy();
        EXPECT_EQ(offered.size(), 2u); // no OK, no change
    }
    {
        // Entry 0 of the history becomes the text in the box; both entries stand in its list.
        WriteCaseDestPath("\\\\lawsrv01\\Cases", 0);
        WriteCaseDestPath("\\\\lawsrv01\\Archive", 1);
        CSelectCaseDestDlgLogic logic(true);
        auto* window = new CSelectCaseDestDlg(logic, m_frame);
        window->Show();
        EXPECT_EQ(window->GetTitle(), "Select Case Import Destination");
        auto* combo = dynamic_cast<wxComboBox*>(window->FindWindow(1032));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->GetCount(), 2u);
        EXPECT_EQ(combo->GetValue(), "\\\\lawsrv01\\Cases");
        auto* prompt = dynamic_cast<wxStaticText*>(window->FindWindow(1093));
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->GetLabel(), "Please enter the folder to which the cases will be imported:");
        EXPECT_FALSE(Shot(window, "import-select-destination").empty());
        window->Destroy();
    }
    const QVFC::LIdent ann(uint32_t(4)), ben(uint32_t(5));
    {
        // Ben is given first, yet Ann must head the list and be the proposal, so the order cannot
        // come from the caller.
        CSelectAnnoOwnerDlgLogic logic({{ben, "Ben Brook"}, {ann, "Ann Archer"}});
        auto* window = new CSelectAnnoOwnerDlg(logic, m_frame);
        window->Show();
        EXPECT_EQ(window->GetTitle(), "Select an owner for the annotations");
        auto* choice = dynamic_cast<CFindList*>(window->FindWindow(1039));
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->Model().ItemText(0), "Ann Archer");
        EXPECT_EQ(choice->GetSelection(), 0);
        EXPECT_FALSE(Shot(window, "import-annotation-owner").empty());
        // Typed into the Find box with the keys, the name is found and chosen; cleared, the
        // proposal comes back; Down chooses the next name, which then stays through a search.
        window->Raise();
        // The simulated keys go to whichever window has the keyboard, so the window is raised, the
        // box focused and both given time to take effect before the first letter.
        choice->FindBox()->SetFocus();
        guitest::Settle(200);
        wxUIActionSimulator keys;
        keys.Text("brook");
        guitest::Settle(300);
        EXPECT_EQ(1u, choice->Model().RowCount());
        // The selection counts rows of the narrowed list, so the name is read through the model
        // and the row number is not compared with the full list.
        EXPECT_EQ("Ben Brook", choice->Model().ItemText(choice->GetSelection()));
        EXPECT_FALSE(Shot(window, "import-annotation-owner-found").empty());
        // One backspace for each letter of "brook", which leaves the Find box empty and the full
        // list back in view.
        for (int i = 0; i < 5; ++i)
            keys.Char(WXK_BACK);
        guitest::Settle(300);
        EXPECT_EQ(2u, choice->Model().RowCount());
        EXPECT_EQ("Ann Archer", choice->Model().ItemText(choice->GetSelection())) << "the proposal comes back";
        // Moves from the proposed Ann to Ben. This is now a choice by hand: the search for "ann"
        // below selects Ann for as long as it lasts, but clearing it brings back Ben and not the
        // proposal.
        keys.Char(WXK_DOWN);
        guitest::Settle(200);
        EXPECT_EQ("Ben Brook", choice->Model().ItemText(choice->GetSelection()));
        keys.Text("ann");
        guitest::Settle(300);
        EXPECT_EQ("Ann Archer", choice->Model().ItemText(choice->GetSelection()));
        // Three backspaces for the three letters of "ann".
        for (int i = 0; i < 3; ++i)
            keys.Char(WXK_BACK);
        guitest::Settle(300);
        EXPECT_EQ("Ben Brook", choice->Model().ItemText(choice->GetSelection())) << "the person's choice comes back";
        window->Destroy();
    }
    {
        CBatchImport1ALogic::UserMap users = {{ann, {ann, "Ann Archer"}}, {ben, {ben, "Ben Brook"}}};
        auto* window = new CBatchImport1A(users, "Meridian Insurance Claim", m_frame);
        window->Show();
        EXPECT_EQ(window->GetTitle(), "Select an owner for any applicable items in case Meridian Insurance Claim");
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(window->FindWindow(1094)));
        EXPECT_FALSE(window->FindWindow(wxID_CANCEL));
        EXPECT_FALSE(Shot(window, "import-batch-owner").empty());
        window->Destroy();
    }
}

// The version 8 import hands its logics to the program's window layer: each template has its
// window, and the cases left ticked in the window are what the caller's logic keeps.
TEST_F(ImportChoiceWindowsGui, TheProgramShowsTheImportsDialogsForItsLogics)
{
    // Asks for all three templates, the id being added to the message so that a failure names the
    // one without a window.
    for (unsigned id : {CSelectCasesDlgLogic::kTemplate, CSelectCaseDestDlgLogic::kTemplate,
                        CSelectAnnoOwnerDlgLogic::kTemplate})
        EXPECT_TRUE(HasAdminDialogWindow(id)) << id;
    ImportChoice::OfferedCases offered = {{1, {"Meridian Insurance Claim", "/old/meridian.qvp"}},
                                          {2, {"Harbour Street Lease", "/old/harbour.qvp"}}};
    CSelectCasesDlgLogic logic(offered);
    logic.Fill();
    // Has to be set up before the dialog is shown, because ShowAdminDialogWindow does not return
    // until the dialog is closed. The function runs inside that modal loop and ends it by pressing
    // OK.
    guitest::WhenModal([] {
        guitest::Settle(200);
        // The window layer makes the dialog itself, so the test holds no pointer to it and finds
        // it by type among the open top-level windows.
        CSelectCasesDlg* window = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CSelectCasesDlg*>(top))
                window = dialog;
        ASSERT_TRUE(window);
        auto* list = dynamic_cast<wxListView*>(window->FindWindow(1045));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0), "Harbour Street Lease");
        // Row 0 is Harbour, key 2. With its tick gone, OK takes it out of the caller's map, and
        // the one entry left is Meridian with key 1.
        list->CheckItem(0, false);
        Press(window->FindWindow(wxID_OK));
    });
    EXPECT_EQ(AdminIds::kIdOk, ShowAdminDialogWindow(m_frame, logic));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.begin()->first, 1);
}

} // namespace
