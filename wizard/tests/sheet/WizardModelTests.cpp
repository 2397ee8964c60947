// The wizard's navigation without a window: default steps over skipped pages, jumps by
// template number, refusals, the buttons a page sets and the labels reset on each page.
#include "wizard/sheet/CWizardModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A page whose answers the test sets; it records what it was told.
class CScriptedPage : public IWizardPageLogic {
public:
    explicit CScriptedPage(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    // Runs on each entry. With `buttons` at zero or no text, the page makes no call, and what the
    // wizard set up for the page stands.
    void OnSetActive(CWizardModel& wizard) override
    {
        m_log.push_back("active " + m_name);
        if (buttons)
            wizard.SetButtons(buttons);
        if (!nextText.empty())
            wizard.SetNextText(nextText);
    }
    // Logged even when the answer is no, so "leave" in the log means that the page was asked, not
    // that it was left.
    bool OnKillActive() override
    {
        m_log.push_back("leave " + m_name);
        return leave;
    }
    int OnWizardBack() override { return back; }
    int OnWizardNext() override { return next; }
    bool OnWizardFinish() override { return finish; }
    bool OnQueryCancel() override { return cancel; }

    unsigned buttons = 0;
    std::string nextText;
    // Besides kDefault and kStay, these take the template number of the page to go to.
    int back = kDefault, next = kDefault;
    bool leave = true, finish = true, cancel = true;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Four pages p0 to p3. Page i has template 200 + i and help ID 100 * (i + 1), so page 1 has
// template 201 and help ID 200.
class WizardModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            pages.emplace_back("p" + std::to_string(i), log);
        }
        // A second loop on purpose: the wizard keeps the pages' addresses, and emplace_back may
        // move the earlier pages when the vector grows. Nothing may be added to `pages` after
        // this.
        for (int i = 0; i < 4; ++i)
            wizard.AddPage(&pages[size_t(i)], "Page " + std::to_string(i), 100u * unsigned(i + 1), 200 + i);
        wizard.SetChangedHandler([this] { ++changes; });
    }
    std::vector<std::string> log;
    std::vector<CScriptedPage> pages;
    CWizardModel wizard;
    int changes = 0;
};

TEST_F(WizardModel, DefaultStepsPassOverSkippedPagesAndTheFirstPageHasNoBack)
{
    // Set before Start, so that Start itself passes over page 0 and opens page 1.
    wizard.SetSkipped(0, true);
    wizard.SetSkipped(2, true);
    wizard.Start();
    EXPECT_EQ(wizard.Current(), 1);
    EXPECT_FALSE(wizard.IsBackEnabled()) << "the pages before are all skipped";
    EXPECT_TRUE(wizard.IsNextEnabled());
    // 200 is the help ID of page 1; the same number is also the template of page 0, and the two
    // must not be mixed up.
    EXPECT_EQ(wizard.CurrentHelpId(), 200u);

    EXPECT_TRUE(wizard.Next());
    EXPECT_EQ(wizard.Current(), 3);
    EXPECT_TRUE(wizard.IsBackEnabled());
    EXPECT_FALSE(wizard.Next()) << "no page after the last";
    EXPECT_EQ(wizard.Current(), 3);
    EXPECT_TRUE(wizard.Back());
    EXPECT_EQ(wizard.Current(), 1);
    // "leave p3" stands once, from Back: the Next refused on the last page never asked that page
    // whether it may be left.
    EXPECT_EQ(log, (std::vector<std::string>{"active p1", "leave p1", "active p3", "leave p3", "active p1"}));
    EXPECT_GT(changes, 0);
}

TEST_F(WizardModel, JumpsByTemplateStaysAndRefusals)
{
    wizard.Start();
    pages[0].next = 203; // template of page 3
    EXPECT_TRUE(wizard.Next());
    EXPECT_EQ(wizard.Current(), 3);
    // A skipped page may still be jumped to.
    wizard.SetSkipped(1, true);
    pages[3].back = 201;
    EXPECT_TRUE(wizard.Back());
    EXPECT_EQ(wizard.Current(), 1);

    // Three ways to remain on the page: the page says stay, it names an unknown template, or it
    // takes the default step but refuses to be left.
    pages[1].next = IWizardPageLogic::kStay;
    EXPECT_FALSE(wizard.Next());
    pages[1].next = 999; // no page has it
    EXPECT_FALSE(wizard.Next());
    pages[1].next = IWizardPageLogic::kDefault;
    pages[1].leave = false;
    EXPECT_FALSE(wizard.Next());
    EXPECT_EQ(wizard.Current(), 1);
    EXPECT_EQ(wizard.FindTemplate(202), 2);
    // 0 is the template of none of the pages, and a search without a match gives -1.
    EXPECT_EQ(wizard.FindTemplate(0), -1);
}

TEST_F(WizardModel, ButtonsThePageSetsDecideWhatClicksDoAndLabelsResetPerPage)
{
    // Page 1 asks for Back and Finish without Next, which is why Next does nothing there further
    // down.
    pages[1].buttons = CWizardModel::kBack | CWizardModel::kFinish;
    pages[2].nextText = "Finish";
    wizard.Start();
    EXPECT_FALSE(wizard.Finish()) << "Finish is not shown on a page that did not ask for it";
    EXPECT_TRUE(wizard.Next());
    EXPECT_TRUE(wizard.IsFinishShown());
    EXPECT_FALSE(wizard.IsNextEnabled()) << "Finish stands in place of Next";
    EXPECT_FALSE(wizard.Next());

    // The page may veto Finish, and the run then goes on as if nothing had been clicked.
    pages[1].finish = false;
    EXPECT_FALSE(wizard.Finish());
    EXPECT_EQ(wizard.End(), CWizardModel::EEnd::Running);
    pages[1].next = 202;
    // Page 1 shows no Next, so the test moves on by page index.
    wizard.GoTo(2);
    EXPECT_EQ(wizard.NextText(), "Finish");
    // Page 1 sets no text of its own, so the "Finish" put on Next by page 2 must be gone.
    EXPECT_TRUE(wizard.Back());
    EXPECT_EQ(wizard.NextText(), CWizardModel::kNextText) << "each page starts from the default labels";

    // Hides Back and Finish although the current page asked for both.
    wizard.ShowNavigation(false);
    EXPECT_FALSE(wizard.IsBackEnabled());
    EXPECT_FALSE(wizard.IsFinishShown());
    wizard.SetCancelText("&Close");
    // Cancel asks the page first, and a refusal leaves the wizard running.
    pages[1].cancel = false;
    EXPECT_FALSE(wizard.Cancel());
    pages[1].cancel = true;
    EXPECT_TRUE(wizard.Cancel());
    EXPECT_EQ(wizard.End(), CWizardModel::EEnd::Cancelled);
    EXPECT_FALSE(wizard.Back()) << "an ended wizard does not move";
}

TEST_F(WizardModel, FinishEndsTheRun)
{
    pages[0].buttons = CWizardModel::kFinish;
    wizard.Start();
    EXPECT_TRUE(wizard.Finish());
    EXPECT_EQ(wizard.End(), CWizardModel::EEnd::Finished);
    // Once finished, the run cannot be turned into a cancelled one.
    EXPECT_FALSE(wizard.Cancel());
}

} // namespace
