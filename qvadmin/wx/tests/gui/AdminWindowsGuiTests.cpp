// The administration program's windows on a private X server: progress dialogs, the status
// window and the view bases in a frame with the menus and toolbar. Each saves a screenshot.
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/base/AdminMenuBar.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/base/CProgressDlg.h"
#include "qvadmin/wx/base/CProgressDlg2.h"
#include "qvadmin/wx/base/CSplashDlg.h"
#include "qvadmin/wx/base/QVSplitterWnd.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/shell/CAdminView.h"
#include "qvadmin/wx/views/QVTreeView.h"

#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/wx/WxUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include <gtest/gtest.h>
#include "qvadmin/wx/shell/CMainFrame.h"
#include <wx/control.h>
#include <wx/notebook.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Checks the program's window classes without a repository: they are built over the fixture's
// frame, driven by direct calls and synthetic events, and then read back. The progress dialogs
// share state beyond themselves, namely the disabled main window, the busy flag and the wait
// cursor count, so they live in inner blocks and the checks after a block show that the destructor
// gave that state back. The last test puts the menu, toolbar, tabs, list, tree and splitters
// together in one frame and works through them in turn, each part starting from the state the
// previous one left.
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

class AdminWindowsGui : public AdminFrameTest<CAdminUIServices> {};
} // namespace

// A repository's tab shows its name as typed: the label the toolkit gets marks no mnemonic
// (an unescaped "R&D" shows as "RD" with the D underlined).
TEST_F(AdminWindowsGui, ATabShowsARepositoryNameWithAnAmpersand)
{
    // A doubled ampersand is the toolkit's way to write a literal one. The escaped label goes in
    // and the page text comes back with a single ampersand, so code that reads a tab's text gets
    // the plain name.
    EXPECT_EQ("R&&D Matters", CMainFrame::TabLabel("R&D Matters").utf8_string());
    auto* book = new wxNotebook(m_frame, wxID_ANY);
    ASSERT_TRUE(book->AddPage(new wxPanel(book), CMainFrame::TabLabel("R&D Matters"), true));
    guitest::Settle();
    EXPECT_EQ("R&D Matters", book->GetPageText(0).utf8_string());
    book->Destroy();
}

TEST_F(AdminWindowsGui, ProgressDialogDisablesTheRestCancelsAndGivesItBack)
{
    {
        // The block is part of the test: the main window stays disabled for as long as this object
        // lives and is enabled again by its destructor.
        CProgressDlg dlg(m_frame, true, true, nullptr, true, true, false);
        dlg.SetWindowText("Upgrading Cases");
        EXPECT_TRUE(dlg.IsShown());
        EXPECT_FALSE(m_frame->IsEnabled());
        EXPECT_TRUE(CProgressDlg::IsBusy());
        EXPECT_EQ(CGlobalWaitCursor::WaitCursorCount(), 1);
        EXPECT_EQ(dlg.CancelButton()->GetLabel(), "Cancel");

        // Steps go through the interface that long operations see. A step returns true to mean "go
        // on" and false once the user has cancelled.
        uicore::IProgress& progress = dlg;
        dlg.SetRange(0, 20);
        EXPECT_TRUE(progress.Step(5));
        EXPECT_TRUE(progress.StepOne("not shown"));
        // Steps add up: 5 from Step and 1 from StepOne make 6. The later Step(1) brings the bar to
        // the 7 that is checked after the cancel.
        EXPECT_EQ(dlg.Bar()->GetValue(), 6);
        progress.SetTitle("Upgrading case \"Smith v. Jones\" (3 of 20)");
        EXPECT_EQ(dlg.StatusLine()->GetLabel(), "Upgrading case \"Smith v. Jones\" (3 of 20)");
        // As an operation goes on, once the dialog is on the screen.
        guitest::Settle();
        EXPECT_TRUE(progress.Step(1));
        dlg.Raise();
        EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "progress-dialog").empty());

        // Cancel only sets a flag and changes the texts. The operation learns of it from its next
        // step and then closes the dialog itself, so the window must not vanish here.
        Press(dlg.CancelButton());
        EXPECT_TRUE(dlg.IsCancelled());
        EXPECT_FALSE(dlg.CancelButton()->IsEnabled());
        EXPECT_EQ(dlg.StatusLine()->GetLabel(), "Canceling...");
        progress.SetMessage("later text");
        EXPECT_EQ(dlg.StatusLine()->GetLabel(), "Canceling...");
        // Even a step of 0 reports the cancel, so an operation can ask without moving the bar.
        EXPECT_FALSE(progress.Step(0));
        EXPECT_FALSE(progress.StepOne(nullptr));
        EXPECT_EQ(dlg.Bar()->GetValue(), 7);
        EXPECT_TRUE(dlg.IsShown()); // the operation ends it, not Cancel
    }
    // Events left over from the closed dialog are handled before the shared state is checked.
    guitest::Settle(50);
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_FALSE(CProgressDlg::IsBusy());
    EXPECT_EQ(CGlobalWaitCursor::WaitCursorCount(), 0);

    // Kept status, a text of its own on the button, and a hidden Cancel.
    {
        // Unlike the first dialog, this one leaves its status line alone on cancel: "first" stays
        // after the press and later texts are still shown.
        CProgressDlg keep(m_frame, false, true, "Stop", true, false, true);
        EXPECT_EQ(keep.CancelButton()->GetLabel(), "Stop");
        // An empty text does not leave a blank button but brings back the default "Cancel".
        keep.SetCancelText("");
        EXPECT_EQ(keep.CancelButton()->GetLabel(), "Cancel");
        keep.SetStatus("first");
        Press(keep.CancelButton());
        EXPECT_EQ(keep.StatusLine()->GetLabel(), "first");
        keep.SetStatus("second");
        EXPECT_EQ(keep.StatusLine()->GetLabel(), "second");
    }
    {
        CProgressDlg quiet(nullptr);
        EXPECT_FALSE(quiet.CancelButton()->IsShown());
        EXPECT_EQ(quiet.GetParent(), m_frame); // the main window when none is given
        // With no Cancel button shown, closing the window would be the only way out for the user.
        // The dialog vetoes the close, so it stays until the operation is done.
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, quiet.GetId());
        close.SetCanVeto(true);
        quiet.GetEventHandler()->ProcessEvent(close);
        EXPECT_TRUE(close.GetVeto());
    }
    EXPECT_TRUE(m_frame->IsEnabled());
}

TEST_F(AdminWindowsGui, ProgressWindowOfTheUIServices)
{
    {
        // The caller owns the returned window; letting the pointer go at the end of the block
        // closes the dialog and enables the frame again.
        std::unique_ptr<IProgressWindow> window = GetUIServices()->OpenProgressWindow("Stop", true);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(m_frame->IsEnabled());
        EXPECT_TRUE(CProgressDlg::IsBusy());
        window->SetCaption("Upgrading Case");
        window->SetRange(0, 10);
        window->SetPos(4);
        window->SetStatus("Step 3 of 10");
        // The interface does not give access to the dialog, so it is found through its Cancel
        // button, whose id is looked up across all open windows.
        auto* dlg = dynamic_cast<CProgressDlg*>(wxGetTopLevelParent(wxWindow::FindWindowById(CProgressDlg::IDC_CANCEL)));
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->CancelButton()->GetLabel(), "Stop");
        EXPECT_EQ(dlg->GetTitle(), "Upgrading Case");
        EXPECT_EQ(dlg->StatusLine()->GetLabel(), "Step 3 of 10");
        Press(dlg->CancelButton());
        EXPECT_TRUE(window->IsCancelled());
        // Positions sent after a cancel are ignored, so the bar keeps the 4 set before.
        window->SetPos(9);
        EXPECT_EQ(dlg->Bar()->GetValue(), 4);
        EXPECT_FALSE(window->Step(1));
    }
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_FALSE(CProgressDlg::IsBusy());

    // Without a main window there is nothing to show it over.
    wxTheApp->SetTopWindow(nullptr);
    m_frame->Destroy();
    m_frame = nullptr;
    guitest::Settle(50);
    // A null result is a normal answer here, so callers have to be ready to work without a
    // progress window.
    EXPECT_EQ(GetUIServices()->OpenProgressWindow("Cancel", true), nullptr);
}

TEST_F(AdminWindowsGui, TwoBarProgressDialog)
{
    {
        CProgressDlg2 dlg(m_frame);
        dlg.SetWindowText("Import Repository");
        dlg.SetUpperRange(0, 4);
        dlg.SetUpperPos(2);
        // The bounds are given in reverse on purpose: they still act as 0 to 10, and the position
        // 30 is cut to the upper bound, giving the 10 checked below.
        dlg.SetLowerRange(10, 0);
        dlg.SetLowerPos(30);
        dlg.SetUpperText("Importing case 2 of 4: Harbour Contracts");
        dlg.SetLowerText("Copying transcripts ...");
        guitest::Settle();
        // Forward and back again: the bar must follow to the lower position and show 2, not stay
        // at the highest value reached.
        dlg.SetUpperPos(3);
        dlg.SetUpperPos(2);
        EXPECT_TRUE(CProgressDlg::IsBusy());
        EXPECT_EQ(dlg.UpperBar()->GetValue(), 2);
        EXPECT_EQ(dlg.LowerBar()->GetValue(), 10);
        EXPECT_EQ(dlg.LowerText()->GetLabel(), "Copying transcripts ...");
        dlg.Raise();
        EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "progress-dialog-2").empty());
    }
    EXPECT_FALSE(CProgressDlg::IsBusy());
}

TEST_F(AdminWindowsGui, StatusWindowKeepsItsLastText)
{
    // Created hidden, so the first text is set before the window is ever on the screen and must
    // still be there when it is shown.
    auto* splash = new CSplashDlg(m_frame);
    EXPECT_FALSE(splash->IsShown());
    splash->SetStatusText("Loading Case Information ...");
    splash->Show();
    splash->Raise();
    EXPECT_EQ(splash->StatusControl()->GetValue(), "Loading Case Information ...");
    EXPECT_FALSE(guitest::SaveScreenshot(splash, kArtifacts, "status-window").empty());
    splash->Hide();
    EXPECT_EQ(splash->GetStatusText(), "Loading Case Information ...");
    EXPECT_EQ(splash->StatusControl()->GetValue(), "Loading Case Information ...");
    // Texts are also taken while the window is hidden, so the next Show starts with the current
    // one.
    splash->SetStatusText("Opening Database ...");
    EXPECT_EQ(splash->StatusControl()->GetValue(), "Opening Database ...");
    splash->Destroy();
}

namespace {
// A report tree that records what its parent would be told.
class RecordingTree : public QVTreeView {
public:
    using QVTreeView::QVTreeView;
    void OnItemDoubleClick() override { ++m_doubleClicks; }
    int m_doubleClicks = 0;
};
} // namespace

TEST_F(AdminWindowsGui, ViewBasesInARepositoryWindow)
{
    m_frame->SetMenuBar(MakeMenuBar(AdminMenuBar(129)));
    wxToolBar* toolbar = m_frame->CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    ASSERT_TRUE(FillToolbar(toolbar));
    EXPECT_EQ(toolbar->GetToolsCount(), 5u);
    m_frame->SetIcon(AdminImages::ProgramIcon());
    EXPECT_NE(m_frame->GetMenuBar()->FindMenu("Report"), wxNOT_FOUND);

    // The layout is a splitter within a splitter: tabs on the left, heading over tree on the
    // right. Each pane is created as a child of the splitter that holds it, which the toolkit
    // requires before a split.
    auto* split = new wxSplitterWindow(m_frame, wxID_ANY);
    auto* tabs = new CAdminView(split);
    int refreshes = 0;
    tabs->SetRefresh([&] { ++refreshes; });
    tabs->OnInitialUpdate();
    auto* right = new QVSplitterWnd(split);
    auto* heading = new wxPanel(right);
    heading->SetBackgroundColour(wxColour(235, 235, 235));
    new wxStaticText(heading, wxID_ANY, "User: Ann Baker", wxPoint(8, 6));
    auto* tree = new RecordingTree(right);
    right->SplitHorizontally(heading, tree, 28);
    split->SplitVertically(tabs, right, 520);
    // Makes the frame lay itself out now; the cell rectangles and the sash position used further
    // down are only meaningful once the windows have their sizes.
    m_frame->SendSizeEvent();
    guitest::Settle();

    // The tabs: three views, "Cases" shown, a repeated activation changes nothing, F5 reloads.
    ASSERT_EQ(tabs->GetPageCount(), 3u);
    EXPECT_EQ(tabs->GetPageText(1), "Users");
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    tabs->SetActiveView(1);
    EXPECT_EQ(tabs->GetSelection(), 1);
    EXPECT_EQ(tabs->GetActiveView(), tabs->GetView(1));
    tabs->SetActiveView(1);
    // There are three tabs, so index 7 is out of range and is ignored: tab 1 stays active.
    tabs->SetActiveView(7);
    EXPECT_EQ(tabs->GetActiveTab(), 1);
    tabs->SetActiveView<QVListView>();
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    // The key goes in as a character hook event sent to the tabs. The count of exactly 1 also
    // shows that switching tabs before did not reload anything.
    wxKeyEvent f5(wxEVT_CHAR_HOOK);
    f5.m_keyCode = WXK_F5;
    tabs->GetEventHandler()->ProcessEvent(f5);
    EXPECT_EQ(refreshes, 1);

    // The cases list: rows found by their data, one selected, images read back, a sort arrow.
    auto* cases = tabs->GetView<QVListView>();
    ASSERT_NE(cases, nullptr);
    cases->AppendColumn("Name", wxLIST_FORMAT_LEFT, 220);
    cases->AppendColumn("Status", wxLIST_FORMAT_LEFT, 140);
    cases->AppendColumn("Owner", wxLIST_FORMAT_LEFT, 140);
    const char* rows[][3] = {{"Harbour Contracts", "Open", "Ann Baker"},
                             {"Mill Street Lease", "Offline", "Carl Dunn"},
                             {"Smith v. Jones", "Closed", "Ann Baker"}};
    const int images[] = {3, 5, 15};
    for (long i = 0; i < 3; ++i) {
        cases->InsertItem(i, rows[i][0], images[i]);
        cases->SetItem(i, 1, rows[i][1]);
        cases->SetItem(i, 2, rows[i][2]);
        // The data values start at 100 so that they cannot be confused with row numbers: 101 must
        // lead to row 1, and an unknown value gives -1.
        cases->SetItemData(i, static_cast<wxUIntPtr>(100 + i));
    }
    EXPECT_EQ(cases->FindItemByData(101), 1);
    EXPECT_EQ(cases->FindItemByData(999), -1);
    cases->Select(0);
    cases->SelectOnly(2);
    EXPECT_FALSE(cases->IsSelected(0));
    EXPECT_TRUE(cases->IsSelected(2));
    cases->SetItemImage(1, 17);
    EXPECT_EQ(cases->GetItemImage(1), 17);
    // Row 42 does not exist; the answer is then 24 and not an error, so an image number alone does
    // not prove that the row is there.
    EXPECT_EQ(cases->GetItemImage(42), 24);
    cases->SetSortImage(0, true);
    wxListItem column;
    // The toolkit fills in only the parts of the column that the mask asks for, so without this
    // the image would not be read.
    column.SetMask(wxLIST_MASK_IMAGE);
    cases->GetColumn(0, column);
    EXPECT_EQ(column.GetImage(), cases->SortImageBase() + 1);
    wxRect cell0, cell1;
    ASSERT_TRUE(cases->GetCellRect(0, 0, wxLIST_RECT_BOUNDS, cell0));
    ASSERT_TRUE(cases->GetCellRect(0, 1, wxLIST_RECT_BOUNDS, cell1));
    EXPECT_LE(cell0.GetRight(), cell1.x);

    // The tree: the selection drives the control's states.
    const wxTreeItemId users = tree->InsertItem(wxTreeItemId(), "Users", 6);
    const wxTreeItemId ann = tree->InsertItem(users, "Ann Baker", 7);
    tree->SetItemData(ann, new QVTreeItemData(CEntity(CEntity::eUser, QVFC::LIdent(1), "Ann Baker")));
    const wxTreeItemId carl = tree->InsertItem(users, "Carl Dunn", 8);
    const wxTreeItemId groups = tree->InsertItem(wxTreeItemId(), "Groups", 13);
    const wxTreeItemId litigation = tree->InsertItem(groups, "Litigation", 14);
    tree->ExpandAll();
    guitest::Settle();
    tree->SelectOnClick(ann, false, false);
    // The second flag extends the selection from the last clicked item over the visible rows: Ann
    // Baker, Carl Dunn, Groups and Litigation, four in all, parent rows included. The caret moves
    // to the end of the range.
    tree->SelectOnClick(litigation, true, false);
    EXPECT_EQ(tree->GetSelectedCount(), 4);
    EXPECT_EQ(tree->GetCaret(), litigation);
    EXPECT_EQ(tree->GetFirstSelectedItem(), ann);
    EXPECT_EQ(tree->GetNextSelectedItem(ann), carl);
    EXPECT_EQ(tree->GetPrevSelectedItem(carl), ann);
    // The third flag toggles one item and leaves the rest, so Carl Dunn drops out of the range
    // selected before.
    tree->SelectOnClick(carl, false, true);
    EXPECT_FALSE(tree->IsSelected(carl));
    // The entity searched for has an empty name and is still found, so the match goes by kind and
    // id.
    EXPECT_EQ(tree->FindItem(tree->GetFirstVisibleItem(), CEntity(CEntity::eUser, QVFC::LIdent(1), "")), ann);
    // Collapsing a branch also deselects the items it hides, so no selection is left that the user
    // cannot see. Expanding it again does not bring the selection back by itself, hence the new
    // clicks below.
    tree->Collapse(groups);
    EXPECT_FALSE(tree->IsSelected(litigation));
    tree->Expand(groups);
    tree->SelectOnClick(ann, false, false);
    tree->SelectOnClick(litigation, false, true);

    // The right-hand splitter's bar does not move under the mouse.
    const int sash = right->GetSashPosition();
    // Plays a drag as the toolkit would report it, with the left button held in every event but
    // the release. The start at sash + 2 lies on the bar itself; a point beside it would not test
    // anything.
    auto mouse = [&](wxEventType type, int y) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(100, y));
        e.m_leftDown = type != wxEVT_LEFT_UP;
        right->GetEventHandler()->ProcessEvent(e);
    };
    mouse(wxEVT_LEFT_DOWN, sash + 2);
    mouse(wxEVT_MOTION, sash + 150);
    mouse(wxEVT_LEFT_UP, sash + 150);
    mouse(wxEVT_LEFT_DCLICK, sash + 2);
    EXPECT_EQ(right->GetSashPosition(), sash);
    // A double click on the bar of a plain wxSplitterWindow can remove the split, so the panes are
    // checked as well as the position.
    EXPECT_TRUE(right->IsSplit());

    m_frame->Raise();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "admin-view-bases").empty());
    // Given the first top-level item, this also clears the "Groups" branch after it: no visible
    // item is left.
    tree->DeleteItems(users);
    EXPECT_EQ(tree->GetVisibleItems().size(), 0u);
}
