// The "Summary" dialog on a private X server: the sorted names, the long one scrolled into
// view, Help hidden, OK taken. Saves a screenshot.
#include "qvadmin/wx/document/CErrorsDlg.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();
} // namespace

// Checks the contents before the dialog runs, then operates it from inside its modal loop.
TEST(AdminDialogsGui, SummaryListsSortedNamesAndTakesOk)
{
    ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
    const std::vector<QVFC::LString> failures = {
        "Zeta Matter", "alpha", "A case whose name is far longer than the list box is wide, so that it scrolls sideways"};
    CErrorsDlg dialog(61472, 0, failures, nullptr);
    ASSERT_EQ(3u, dialog.GetList()->GetCount());
    EXPECT_EQ("A case whose name is far longer than the list box is wide, so that it scrolls sideways",
              dialog.GetList()->GetString(0));
    // Ignoring case, "alpha" comes before "Zeta Matter", which is therefore last at index 2; by
    // character codes the capital Z would come first and "alpha" would be last.
    EXPECT_EQ("Zeta Matter", dialog.GetList()->GetString(2)) << "sorted without regard to case";
    EXPECT_FALSE(dialog.FindWindow(wxID_HELP)->IsShown());
    int result = 0;
    // Has to be set up before ShowModal, which returns only when the dialog ends; the OK sent in
    // here ends it.
    guitest::WhenModal([&] {
        guitest::Settle();
        EXPECT_FALSE(guitest::SaveScreenshot(&dialog, kArtifacts, "summary-dialog").empty());
        // SetSelection sends no event, so the test sends the one a click would cause. The dialog
        // answers by clearing the selection: names can be read but not chosen.
        dialog.GetList()->SetSelection(1);
        wxCommandEvent select(wxEVT_LISTBOX, dialog.GetList()->GetId());
        dialog.GetList()->GetEventHandler()->ProcessEvent(select);
        EXPECT_EQ(wxNOT_FOUND, dialog.GetList()->GetSelection());
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    result = dialog.ShowModal();
    EXPECT_EQ(wxID_OK, result);
}
