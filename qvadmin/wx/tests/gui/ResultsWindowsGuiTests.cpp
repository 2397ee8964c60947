// The results panel of a long operation embedded in a page in place of a placeholder (first row
// selected with its detail, sorting by a column, resizing, the layout without details) and the
// results dialog's Help button and F1 reaching the help launcher. Each saves a screenshot.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "fileutil/wx/WxUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/document/ZelHelp.h"
#include "qvadmin/wx/document/CProcInfoListCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"

#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

using namespace ProcInfoMgmt;

namespace {
// Checks that the results collected in a case manager appear correctly in the embedded panel and
// in the dialog. Fill loads a CCaseProcInfoMgr, and the control or dialog built on that manager
// sorts the entries and shows them. The panel tests call CreateInPlace on the page built by the
// fixture and then lay the page out before measuring. They destroy the page while the manager is
// still in scope. The help test registers a recorder through SetAdminWindows and compares the
// topics it gathered at the end.
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// Returns at once instead of opening a modal box, which would block the test until someone
// answered it.
class AnsweringServices : public CWxUIServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        boxes.push_back(text);
        return 1;
    }
    std::vector<std::string> boxes;
};

// The help file and what the launcher asked of the help book.
class HelpWindows : public IAdminWindows {
public:
    // Registration lasts as long as the object does, so the recorder must be declared before the
    // dialogs that ask for help. The destructor sets null and does not put an earlier registration
    // back.
    HelpWindows() { SetAdminWindows(this); }
    ~HelpWindows() override { SetAdminWindows(nullptr); }
    std::string GetHelpFilePath() override { return helpFile; }
    bool ShowHelpBook(const std::string&, unsigned command, unsigned data) override
    {
        topics.emplace_back(command, data);
        return true;
    }
    std::string helpFile;
    std::vector<std::pair<unsigned, unsigned>> topics;
};

// A per-case manager whose results show without the details pane.
class NoDetailsMgr : public CCaseProcInfoMgr {
public:
    bool ShowDetailsPane() override { return false; }
};

// Messages run from L down to A, so sorting by message gives the reverse of the order of adding.
// Types run 0 to 5 twice. For example, i = 0 is "Result L of Smith v. Jones" with type 0, and i =
// 11 is "Result A of Orion Estate" with type 5.
void Fill(CCaseProcInfoMgr& mgr)
{
    static const char* const kCases[] = {"Smith v. Jones", "Acme Holdings", "Orion Estate"};
    for (int i = 0; i < 12; ++i) {
        const std::string name = kCases[i % 3];
        // The entry itself carries no case, so the manager must be told the case before Add.
        mgr.SetCurrentCase("/srv/cases/" + std::to_string(i % 3) + "/" + name, name);
        const std::string message = "Result " + std::string(1, static_cast<char>('L' - i)) + " of " + name;
        const CDetailedProcessInformation entry(message, static_cast<uint32_t>(i % 6),
                                                "Detail of " + message + "\r\nSecond line.");
        mgr.Add(&entry);
    }
}

class ResultsWindowsGui : public AdminFrameTest<AnsweringServices> {
protected:
    // A page with a placeholder between a heading and a button, as the import page has it.
    wxPanel* Page()
    {
        auto* page = new wxPanel(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(page, wxID_ANY, "Cases imported"), 0, wxALL, 8);
        // The one item with a proportion: it takes the height that the heading and the button
        // leave, and the panel put in its place is expected to be over 200 pixels high.
        sizer->Add(new wxStaticText(page, kPlaceholder, "placeholder"), 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        sizer->Add(new wxButton(page, wxID_ANY, "Finish"), 0, wxALL | wxALIGN_RIGHT, 8);
        page->SetSizer(sizer);
        // Ties the page to the frame's size; without it the later SetSize calls on the frame would
        // not reach the panel.
        auto* frameSizer = new wxBoxSizer(wxVERTICAL);
        frameSizer->Add(page, 1, wxEXPAND);
        m_frame->SetSizer(frameSizer);
        m_frame->Layout();
        return page;
    }
    // Hands the key event straight to the window's handler, so the result is there on return and
    // neither keyboard focus nor a window manager is needed.
    static void PressF1(wxWindow* window)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F1;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }
    static std::string Message(CProcessInformationMgrCtrl* ctrl, long row)
    {
        return ctrl->List()->GetItemText(row, 3).utf8_string();
    }
    static constexpr int kPlaceholder = 9001;
};

} // namespace

TEST_F(ResultsWindowsGui, ThePanelInAPageSelectsSortsAndResizes)
{
    CCaseProcInfoMgr mgr;
    Fill(mgr);
    wxPanel* page = Page();
    // Not deleted here: the panel goes with the page that holds it.
    auto* ctrl = new CProcessInformationMgrCtrl(&mgr, "Import Messages");
    ASSERT_TRUE(ctrl->CreateInPlace(page, kPlaceholder));
    page->Layout();
    guitest::Settle();
    EXPECT_FALSE(page->FindWindow(kPlaceholder)->IsShown());
    EXPECT_GT(ctrl->GetSize().y, 200);

    CProcInfoListCtrl* list = ctrl->List();
    ASSERT_EQ(list->GetItemCount(), 12);
    ASSERT_EQ(list->GetColumnCount(), 4);
    // Sorted by type at first: the fatal errors on top, the first of them selected and its
    // detail shown.
    EXPECT_EQ(list->SelectedRow(), 0);
    // Two entries have type 0, L (i = 0) and F (i = 6). L is on top, so the expected order among
    // equal types is the order of adding, not the alphabet.
    EXPECT_EQ(Message(ctrl, 0), "Result L of Smith v. Jones");
    EXPECT_EQ(ctrl->Details()->GetValue().utf8_string(), "Detail of Result L of Smith v. Jones\r\nSecond line.");
    EXPECT_TRUE(ctrl->DetailsLabel()->IsShown());
    EXPECT_EQ(ctrl->DetailsLabel()->GetLabel(), "Selected Item Details");
    EXPECT_EQ(list->GetTopItem(), 0);

    // As the import page does after adding its results.
    ctrl->SortByColumn(3);
    EXPECT_EQ(Message(ctrl, 0), "Result A of Orion Estate");
    EXPECT_EQ(Message(ctrl, 11), "Result L of Smith v. Jones");
    // The entry selected before, L, is now in row 11, yet row 0 is selected: this call moves the
    // selection to the new first row instead of following the entry.
    EXPECT_EQ(list->SelectedRow(), 0);
    EXPECT_EQ(ctrl->Details()->GetValue().utf8_string(), "Detail of Result A of Orion Estate\r\nSecond line.");

    // Four fifths of a change of height go to the list.
    const int listBefore = list->GetSize().y, detailsBefore = ctrl->Details()->GetSize().y;
    m_frame->SetSize(wxSize(900, 800));
    m_frame->Layout();
    guitest::Settle();
    const int listGrew = list->GetSize().y - listBefore, detailsGrew = ctrl->Details()->GetSize().y - detailsBefore;
    EXPECT_GT(listGrew, 0);
    EXPECT_GT(detailsGrew, 0);
    // If the height grows by 100, the list gets 80 and the details 20, and 4 * 20 = 80. The
    // tolerance is 4 because one pixel of rounding in the details height changes the product by 4.
    EXPECT_NEAR(listGrew, 4 * detailsGrew, 4);
    EXPECT_EQ(list->GetSize().x, ctrl->Details()->GetSize().x);
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "results-panel").empty());

    // Closing the panel remembers the widths of its columns.
    page->Destroy();
    // Read after the page is destroyed, since closing is what writes the widths. A value that was
    // not stored reads as -1, which cannot pass for a width.
    QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Admin\\Settings\\CCaseProcessInfoMgr", false, false, true);
    EXPECT_EQ(key.ReadInt("1", -1), 92);
    EXPECT_EQ(key.ReadInt("3", -1), 272);
}

TEST_F(ResultsWindowsGui, WithoutDetailsTheListFillsThePanel)
{
    NoDetailsMgr mgr;
    Fill(mgr);
    wxPanel* page = Page();
    auto* ctrl = new CProcessInformationMgrCtrl(&mgr);
    ASSERT_TRUE(ctrl->CreateInPlace(page, kPlaceholder));
    page->Layout();
    guitest::Settle();
    EXPECT_FALSE(ctrl->Details()->IsShown());
    EXPECT_FALSE(ctrl->DetailsLabel()->IsShown());
    EXPECT_EQ(ctrl->List()->GetSize(), ctrl->GetClientSize());
    m_frame->SetSize(wxSize(700, 760));
    m_frame->Layout();
    guitest::Settle();
    // Checked again after a resize, because the first layout alone would not show that the list
    // follows later changes of size.
    EXPECT_EQ(ctrl->List()->GetSize(), ctrl->GetClientSize());
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "results-panel-no-details").empty());
    page->Destroy(); // before the manager goes
}

TEST_F(ResultsWindowsGui, HelpButtonAndF1ReachTheLauncher)
{
    HelpWindows windows;
    windows.helpFile = (std::filesystem::path(m_home.Path()) / "admin.htb").string();
    // The temporary stream closes at the end of this statement, so the file is on disk before help
    // is first asked for.
    std::ofstream(windows.helpFile) << "book";

    CCaseProcInfoMgr copy;
    Fill(copy);
    copy.SetProcessTitle("Case Copy Messages");
    {
        CProcessInformationMgrDlg dlg(copy, m_frame);
        dlg.Show();
        guitest::Settle();
        EXPECT_EQ(dlg.GetTitle(), "Case Copy Messages");
        EXPECT_EQ(dlg.HelpButton()->GetLabel(), "Help");
        Press(dlg.HelpButton());
        PressF1(&dlg);
        EXPECT_FALSE(guitest::SaveScreenshot(&dlg, kArtifacts, "results-dialog").empty());
    }
    CCaseProcInfoMgr analysis;
    Fill(analysis);
    // Replaces the topic 4013 that the first dialog asks for when its manager has no help id set.
    analysis.SetHelpId(3400);
    {
        CProcessInformationMgrDlg dlg(analysis, m_frame, "Case Analysis");
        Press(dlg.HelpButton());
    }
    // In order: the button and F1 in the first dialog, then the button in the second.
    EXPECT_EQ(windows.topics, (std::vector<std::pair<unsigned, unsigned>>{
                                  {ZelHelp::kHelpContext, 4013}, {ZelHelp::kHelpContext, 4013}, {ZelHelp::kHelpContext, 3400}}));
    EXPECT_TRUE(m_services.boxes.empty());
}
