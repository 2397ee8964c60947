// The wizard window over its navigation model: the book follows the model, the buttons show
// the page's state and labels, Help and F1 open the page's topic, and the placement is kept.
#include "qvadmin/wx/base/AdminImages.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "wizard/wx/sheet/CWizardFrame.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

class WizardFrameGui : public AdminFrameTest<CAdminUIServices> {};

// A page with one text box whose value the logic reads on Next.
struct STextPage : IWizardPageLogic {
    std::string value;
    bool last = false;
    int shown = 0;
    std::function<void()> busy; // what Next does before it answers
    void OnSetActive(CWizardModel& wizard) override
    {
        if (last) {
            wizard.SetButtons(CWizardModel::kBack | CWizardModel::kFinish);
            wizard.SetFinishText("Close");
        }
    }
    int OnWizardNext() override
    {
        if (busy)
            busy();
        return value.empty() ? kStay : kDefault;
    }
};

class CTextPanel : public CWizardPanel {
public:
    CTextPanel(wxWindow* book, STextPage& logic, const char* label) : CWizardPanel(book), m_logic(logic)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxBOTTOM, 6);
        m_text = new wxTextCtrl(this, wxID_ANY);
        sizer->Add(m_text, 0, wxEXPAND);
        SetSizer(sizer);
    }
    void ShowLogic() override
    {
        ++m_logic.shown;
        m_text->ChangeValue(wxString::FromUTF8(m_logic.value));
    }
    void TakeControls() override { m_logic.value = m_text->GetValue().utf8_string(); }
    wxTextCtrl* m_text;

private:
    STextPage& m_logic;
};

TEST_F(WizardFrameGui, PagesButtonsHelpAndPlacement)
{
    STextPage first, second;
    second.last = true;
    std::vector<unsigned> topics;
    int result = 0;
    {
        CWizardFrame wizard(m_frame, "Test Wizard", "Settings\\TestWizard");
        wizard.ShowHeader(AdminImages::LoadBitmap(AdminImages::Picture));
        auto* p1 = new CTextPanel(wizard.Book(), first, "Name of the thing to make:");
        auto* p2 = new CTextPanel(wizard.Book(), second, "Anything further:");
        wizard.AddPage(p1, &first, "Name the Thing", 800, 205);
        wizard.AddPage(p2, &second, "Further Details", 900, 206);
        wizard.Model().SetHeader(0, "Name the Thing", "The name is required.");
        wizard.SetHelpHandler([&](unsigned topic) { topics.push_back(topic); });
        wizard.Start();
        wizard.Show();
        guitest::Settle();

        EXPECT_EQ(first.shown, 1);
        EXPECT_FALSE(wizard.BackButton()->IsEnabled());
        EXPECT_TRUE(wizard.NextButton()->IsShown());
        EXPECT_FALSE(wizard.FinishButton()->IsShown());
        EXPECT_EQ(wizard.HeaderTitle()->GetLabel(), "Name the Thing");
        p1->m_text->ChangeValue("Thing one");
        EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, "wizard-frame-first").empty());

        wizard.ClickHelp();
        wizard.ClickNext();
        EXPECT_EQ(first.value, "Thing one") << "the panel handed its controls to the logic";
        EXPECT_EQ(wizard.Model().Current(), 1);
        guitest::Settle();
        EXPECT_EQ(wizard.HeaderTitle()->GetLabel(), "Further Details") << "a page without header texts shows its caption";
        EXPECT_FALSE(wizard.NextButton()->IsShown());
        EXPECT_TRUE(wizard.FinishButton()->IsShown());
        EXPECT_EQ(wizard.FinishButton()->GetLabel(), "Close");
        EXPECT_TRUE(wizard.BackButton()->IsEnabled());
        EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, "wizard-frame-last").empty());

        // F1 goes to the current page's topic.
        wxKeyEvent f1(wxEVT_CHAR_HOOK);
        f1.m_keyCode = WXK_F1;
        wizard.GetEventHandler()->ProcessEvent(f1);
        EXPECT_EQ(topics, (std::vector<unsigned>{800, 900}));

        wizard.ClickBack();
        EXPECT_EQ(wizard.Model().Current(), 0);
        EXPECT_EQ(p1->m_text->GetValue(), "Thing one");
        wizard.ClickNext();
        wizard.ClickFinish();
        result = wizard.GetReturnCode();
        wizard.SetSize(700, 640);
    }
    EXPECT_EQ(result, wxID_OK);
    // The next wizard of that name comes back as the last one was left.
    CWizardFrame again(m_frame, "Test Wizard", "Settings\\TestWizard");
    again.AddPage(new CTextPanel(again.Book(), first, "Name:"), &first, "Name the Thing", 800);
    again.Start();
    EXPECT_EQ(again.GetSize(), wxSize(700, 640));
}

// Presses made while Next is still at work reach the window only after it: they answer no page
// the person has not seen. Real pointer clicks through the X server, queued during the work.
TEST_F(WizardFrameGui, PressesMadeWhileBusyAnswerNoUnseenPage)
{
    STextPage first, second, third;
    first.value = second.value = "x";
    third.last = true;
    CWizardFrame wizard(m_frame, "Busy Wizard", "");
    wizard.AddPage(new CTextPanel(wizard.Book(), first, "First:"), &first, "First", 0);
    wizard.AddPage(new CTextPanel(wizard.Book(), second, "Second:"), &second, "Second", 0);
    wizard.AddPage(new CTextPanel(wizard.Book(), third, "Third:"), &third, "Third", 0);
    wizard.Start();
    wizard.Show();
    wizard.Raise();
    guitest::Settle(400);

    wxUIActionSimulator sim;
    const wxPoint next = wizard.NextButton()->GetScreenRect().GetPosition() + wxPoint(10, 8);
    int presses = 0;
    first.busy = [&] {
        // Two more clicks and an Enter while the page is busy for a while.
        ++presses;
        sim.MouseClick();
        sim.MouseClick();
        sim.Char(WXK_RETURN);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    };
    sim.MouseMove(next);
    guitest::Settle(200);
    sim.MouseClick();
    guitest::Settle(800);
    EXPECT_EQ(1, presses);
    EXPECT_EQ(1, wizard.Model().Current()) << "the queued presses passed the second page unseen";
    EXPECT_EQ(1, second.shown);

    // Once caught up, the window takes the next press.
    first.busy = nullptr;
    sim.MouseClick();
    guitest::Settle(400);
    EXPECT_EQ(2, wizard.Model().Current());
}

} // namespace
