// The import dialogs on a private X server: the question's heading, labels, default button and
// answers, and the progress dialog's counts and Cancel. Saves screenshots.
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "transcripts/wx/CImportDialogs.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// Registered during static initialisation, before any test runs; the pointer itself is not read
// again here.
auto* const g_wx = guitest::WxEnvironment::Register();

class ImportDialogsGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before the frame exists and skips the test body, but
        // TearDown still runs, so m_frame may be null there.
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(600, 400));
        m_frame->Show();
        guitest::Settle();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        // A top-level window's Destroy only queues the deletion; events have to run for the frame
        // to go before the next test makes its own.
        guitest::Settle(50);
    }
    // Sends the click straight to the button's handler and returns once it is handled. As a
    // command event it climbs to the parent dialog, so no mouse position or focus is involved.
    static void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Searches the parent's descendants for the control. A missing one gives "(none)", which a
    // failed comparison tells apart from an empty label.
    static std::string Label(wxWindow* parent, int id)
    {
        auto* w = wxWindow::FindWindowById(id, parent);
        return w ? w->GetLabel().ToStdString() : "(none)";
    }
    TempHome m_home;
    wxFrame* m_frame = nullptr;
};
} // namespace

TEST_F(ImportDialogsGui, QueryShowsItsChoicesAndAnswers)
{
    struct Case {
        int lastPage;
        uint32_t flags;
        const char* how; // "default", "escape", "cancel import"
        int result;
        int answer;
        const char* shot;
    } cases[] = {
        {0, 0x22, "escape", 2, 2, "import-query-first-page"},
        {12, PQ_OVERRIDE | PQ_DEFAULT_OVERRIDE, "default", 2, 4, "import-query-override"},
        {12, 0x22, "default", 1, 1, nullptr},
        {12, 0x22, "cancel import", 3, 1, nullptr},
    };
    for (const auto& c : cases) {
        // Starts at 1, so the rows expecting 2 and 4 prove that the dialog wrote through the
        // reference.
        int answer = 1;
        CImportQuery query(c.lastPage, "Page number 15 found when 13 was expected.", c.flags, answer, m_frame);
        std::string heading, second, shot;
        wxWindow* focused = nullptr;
        // Set up before ShowModal, which blocks until a button or Escape ends the dialog; each
        // branch below must therefore end it. The results are captured by reference and checked
        // afterwards.
        guitest::WhenModal([&] {
            guitest::Settle(200);
            heading = Label(&query, 3309);
            second = query.SecondButton()->GetLabel().ToStdString();
            // Read while the dialog is up, since closing it moves the focus.
            focused = wxWindow::FindFocus();
            if (c.shot)
                shot = guitest::SaveScreenshot(&query, kArtifacts, c.shot);
            if (std::string(c.how) == "escape") {
                // wxDialog looks for Escape in the char hook event, so the key goes to the dialog
                // and not to a button.
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = WXK_ESCAPE;
                key.SetEventObject(&query);
                query.GetEventHandler()->ProcessEvent(key);
            } else if (std::string(c.how) == "default") {
                Press(query.GetDefaultItem() ? query.GetDefaultItem() : query.IgnoreButton());
            } else {
                Press(query.CancelImportButton());
            }
        });
        EXPECT_EQ(query.ShowModal(), c.result) << c.how;
        EXPECT_EQ(answer, c.answer) << c.how;
        EXPECT_EQ(heading, c.lastPage <= 0 ? "On the first page:"
                                           : "On the page immediately after the page numbered 12:");
        EXPECT_EQ(second, (c.flags & PQ_OVERRIDE) ? "&Override" : "&Discard Page");
        if (c.flags & PQ_DEFAULT_OVERRIDE) {
            EXPECT_EQ(query.GetDefaultItem(), query.SecondButton());
            EXPECT_EQ(focused, query.SecondButton());
        }
        if (c.shot) {
            EXPECT_FALSE(shot.empty());
        }
    }
}

TEST_F(ImportDialogsGui, ProgressShowsCountsAndCancels)
{
    CWxImportDialogs dialogs(m_frame);
    ASSERT_TRUE(dialogs.StartProgress("/cases/smith/deposition.txt", 1, 25));
    EXPECT_FALSE(m_frame->IsEnabled()); // the owner waits while the import runs
    // The five counts checked below (17, 12, 16, 1 and 25) all differ, so two swapped labels would
    // show.
    ASSERT_TRUE(dialogs.UpdateProgress(17, 12, 16, 1, 4000, 10000));
    CImportProgress* dlg = dialogs.Progress();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Label(dlg, 3304), "/cases/smith/deposition.txt");
    EXPECT_EQ(Label(dlg, 3303), "17");
    EXPECT_EQ(Label(dlg, 3305), "12");
    EXPECT_EQ(Label(dlg, 3307), "16");
    EXPECT_EQ(Label(dlg, 3308), "1");
    EXPECT_EQ(Label(dlg, 3301), "25");
    guitest::Settle(300);
    EXPECT_FALSE(guitest::SaveScreenshot(dlg, kArtifacts, "import-progress").empty());

    Press(dlg->CancelButton());
    EXPECT_TRUE(dlg->IsShown()); // Cancel only marks the import
    // The press is noticed here: the next update answers false and hides the dialog, and the owner
    // is enabled again after EndProgress.
    EXPECT_FALSE(dialogs.UpdateProgress(18, 1, 17, 1, 4500, 10000));
    EXPECT_FALSE(dlg->IsShown());
    dialogs.EndProgress();
    EXPECT_TRUE(m_frame->IsEnabled());
}
