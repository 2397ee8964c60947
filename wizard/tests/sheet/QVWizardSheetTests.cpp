// The wizard sheet and page bases without a window: the button bits pages post, vetoes,
// refusals of a page entered backwards, jumps by the sheet's navigation page, page removal,
// the flag word, and where the buttons stand.
#include "wizard/sheet/CQVWizardSheetLogic.h"
#include "wizard/controls/WizardButtonLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A page whose answers are plain fields. It accepts everything until a test clears a field, and
// writes each entry and release into the log it shares with the sheet.
class CPage : public CQVWizardPageLogic {
public:
    CPage(unsigned templateId, std::vector<std::string>& log) : CQVWizardPageLogic(templateId, false), m_log(log) {}
    bool OnSetActiveForward() override { return Note("forward", forward); }
    bool OnSetActiveBackward() override { return Note("backward", backward); }
    bool CanMoveBack() override { return moveBack; }
    bool CanMoveNext() override { return moveNext; }
    // Both buttons are switched on at each activation, so a Next or Back that fails in these tests
    // is due to a veto or a jump and not to a disabled button.
    void OnPageActivated() override { EnableNext(true), EnableBack(true); }
    void ReleaseResize() override { m_log.push_back("release " + std::to_string(TemplateId())); }
    bool forward = true, backward = true, moveBack = true, moveNext = true;

private:
    // Logs before it answers, so a refused entry shows in the log just as an accepted one does.
    bool Note(const char* how, bool answer)
    {
        m_log.push_back(std::string(how) + " " + std::to_string(TemplateId()));
        return answer;
    }
    std::vector<std::string>& m_log;
};

// Three pages with templates 100, 200 and 300 at indexes 0, 1 and 2. The pages are also kept by
// their own type, so that tests can change their answers while the sheet uses them.
class CSheet : public CQVWizardSheetLogic {
public:
    CSheet() : CQVWizardSheetLogic(nullptr, false)
    {
        for (unsigned id : {100u, 200u, 300u}) {
            pages.push_back(std::make_shared<CPage>(id, log));
            AddPage(pages.back(), "Page " + std::to_string(id));
        }
    }
    // The key pairs the page being left with the direction, so one page can jump differently on
    // Next and on Back. Null means no jump, and the wizard takes its usual step.
    std::shared_ptr<CQVWizardPageLogic> GetNavigationPage(unsigned templateId, bool forward) override
    {
        const auto found = jumps.find({templateId, forward});
        return found == jumps.end() ? nullptr : found->second;
    }
    std::vector<std::string> log;
    std::vector<std::shared_ptr<CPage>> pages;
    std::map<std::pair<unsigned, bool>, std::shared_ptr<CQVWizardPageLogic>> jumps;
};

TEST(QVWizardSheet, WalkedBothWaysWithVetoesAndRefusals)
{
    CSheet sheet;
    CWizardModel& wizard = sheet.Model();
    wizard.Start();
    // Start enters the first page as a forward move, and no other page is touched.
    EXPECT_EQ(sheet.log, (std::vector<std::string>{"forward 100"}));
    ASSERT_TRUE(wizard.Next());
    ASSERT_TRUE(wizard.Next());
    EXPECT_EQ(wizard.Current(), 2);

    // CanMoveBack is asked of the page being left; the page before it has no say yet.
    sheet.pages[2]->moveBack = false;
    EXPECT_FALSE(wizard.Back()) << "a CanMoveBack veto stays";
    EXPECT_EQ(wizard.Current(), 2);
    sheet.pages[2]->moveBack = true;

    // Back to a page that refuses: it is not shown and keeps its flag for the next try.
    sheet.pages[1]->backward = false;
    sheet.log.clear();
    wizard.Back();
    // Where the wizard ends up after the refusal is left open; the test only requires that it is
    // not the refusing page.
    EXPECT_NE(wizard.Current(), 1);
    EXPECT_TRUE(sheet.pages[1]->IsEnteredBackwards());
    EXPECT_EQ(sheet.log.front(), "backward 200");
    sheet.pages[1]->backward = true;
    sheet.log.clear();
    // The flag kept from the refused try still marks this as a backward entry, so the log shows
    // "backward 200" and not "forward 200".
    sheet.SetActivePage(sheet.pages[1].get());
    EXPECT_EQ(wizard.Current(), 1);
    EXPECT_EQ(sheet.log, (std::vector<std::string>{"backward 200"}));
    EXPECT_FALSE(sheet.pages[1]->IsEnteredBackwards()) << "accepted: the flag is cleared";

    sheet.pages[1]->moveNext = false;
    EXPECT_FALSE(wizard.Next());
    EXPECT_EQ(wizard.Current(), 1);
}

// A jump is made by the sheet while the wizard is asking the page for its next step. Next
// therefore reports false, as the wizard took no step of its own, and only Current() tells where
// it went.
TEST(QVWizardSheet, NavigationPagesJump)
{
    CSheet sheet;
    CWizardModel& wizard = sheet.Model();
    wizard.Start();
    // Next from the first page jumps to the last, clearing its flag.
    sheet.pages[2]->SetEnteredBackwards(true);
    // The flag was set by hand just before, so finding it cleared afterwards proves that the
    // forward jump resets it.
    sheet.jumps[{100, true}] = sheet.pages[2];
    EXPECT_FALSE(wizard.Next()) << "the page moved the wizard itself";
    EXPECT_EQ(wizard.Current(), 2);
    EXPECT_FALSE(sheet.pages[2]->IsEnteredBackwards());
    // Back from it jumps to the first, setting its flag, which the first page then clears.
    sheet.jumps[{300, false}] = sheet.pages[0];
    sheet.log.clear();
    // The single "backward 100" shows that page 100 was entered once, through its backward
    // handler, although the jump passed over page 200.
    wizard.Back();
    EXPECT_EQ(wizard.Current(), 0);
    EXPECT_EQ(sheet.log, (std::vector<std::string>{"backward 100"}));
    // A navigation page that is the page itself keeps the wizard where it is.
    sheet.jumps[{100, true}] = sheet.pages[0];
    wizard.Next();
    EXPECT_EQ(wizard.Current(), 0);
}

TEST(QVWizardSheet, ButtonBitsAndDefaults)
{
    CSheet sheet;
    CWizardModel& wizard = sheet.Model();
    wizard.Start();
    CPage& page = *sheet.pages[0];
    page.EnableFinish(false);
    // 12 masks the two Finish bits: 8 is a Finish that is shown but disabled, 4 an enabled one,
    // and the page has one of them at a time.
    EXPECT_EQ(page.WizardButtons() & 12, 8) << "EnableFinish(false) sets 8";
    EXPECT_TRUE(wizard.IsFinishShown());
    EXPECT_FALSE(wizard.IsFinishEnabled());
    EXPECT_FALSE(wizard.Finish());
    // Finish remains the default button even while it is disabled.
    EXPECT_EQ(wizard.DefaultButton(), CWizardModel::kFinish);
    page.EnableFinish(true);
    EXPECT_EQ(page.WizardButtons() & 12, 4);
    EXPECT_TRUE(wizard.IsFinishEnabled());
    page.EnableNext(true);
    // 14 is 2 + 4 + 8, so a result of 2 means that Next is set and both Finish bits are gone.
    EXPECT_EQ(page.WizardButtons() & 14, 2) << "EnableNext(true) clears 4 and 8";
    EXPECT_TRUE(wizard.IsNextEnabled());
    EXPECT_EQ(wizard.DefaultButton(), CWizardModel::kNext);
    page.EnableBack(false);
    // With Back switched off, the Next bit is the only one left in the wizard's own word.
    EXPECT_EQ(wizard.Buttons(), 2u);
    page.EnableNext(false);
    EXPECT_FALSE(wizard.IsNextEnabled());

    EXPECT_FALSE(sheet.NeedsPropPageDisplayed());
    // 3 and 2 differ in the lowest bit alone, and the answer changes with it.
    sheet.SetFlagWord(3);
    EXPECT_TRUE(sheet.NeedsPropPageDisplayed());
    sheet.SetFlagWord(2);
    EXPECT_FALSE(sheet.NeedsPropPageDisplayed());
    // The constructor's second argument picks the added bit: false gives 0x1180280, true gives
    // 0x1181080.
    EXPECT_EQ(sheet.SheetFlags(), 0x1180080u | 0x200u);
    EXPECT_EQ(CQVWizardSheetLogic(nullptr, true).SheetFlags(), 0x1180080u | 0x1000u);

    sheet.GetErrorList().push_back("1: the line has too few fields");
    sheet.GetFileList().push_back("/cases/load.dat");
    EXPECT_EQ(sheet.GetErrorList().size(), 1u);
    // Ending the wizard from the sheet counts as a cancel, not as a finish.
    sheet.EndWizard();
    EXPECT_EQ(wizard.End(), CWizardModel::EEnd::Cancelled);
}

TEST(QVWizardSheet, RemovingPages)
{
    CSheet sheet;
    sheet.Model().Start();
    // With false the first page stays. The others are released from the last to the first, and
    // page 100 is not entered a second time, as the log shows.
    sheet.RemoveAllPages(false);
    EXPECT_EQ(sheet.PageCount(), 1u);
    EXPECT_EQ(sheet.Model().Count(), 1u);
    EXPECT_EQ(sheet.Page(0)->TemplateId(), 100u);
    EXPECT_EQ(sheet.log, (std::vector<std::string>{"forward 100", "release 300", "release 200"}));
    // ResetPages(0) takes the remaining page too; with no pages the current index is -1 and Next
    // is refused.
    sheet.ResetPages(0);
    EXPECT_EQ(sheet.PageCount(), 0u);
    EXPECT_EQ(sheet.Model().Current(), -1);
    EXPECT_FALSE(sheet.Model().Next());
}

TEST(QVWizardSheet, ButtonsStandInTheirOrder)
{
    using WizardButtons::SRect;
    // In the first case Cancel takes Help's place at x 400 with its own width of 90. Next ends 10
    // px before it (400 - 10 - 85 = 305), Back touches Next (305 - 75 = 230), and Help ends 10 px
    // before Back, with Next's width of 85 and not its own 80 (230 - 10 - 85 = 135).
    struct Case {
        bool contextHelp;
        SRect help, cancel, next, back;
        SRect wantCancel, wantNext, wantBack, wantHelp;
    } cases[] = {
        {false, {400, 300, 80, 28}, {300, 300, 90, 28}, {200, 300, 85, 28}, {100, 300, 75, 28},
         {400, 300, 90, 28}, {305, 300, 85, 28}, {230, 300, 75, 28}, {135, 300, 85, 28}},
        {true, {500, 10, 60, 30}, {0, 0, 60, 30}, {0, 0, 60, 30}, {0, 0, 60, 30},
         {500, 10, 60, 30}, {430, 10, 60, 30}, {370, 10, 60, 30}, {300, 10, 60, 30}},
    };
    for (const Case& c : cases) {
        const WizardButtons::SLayout layout = WizardButtons::Arrange(c.help, c.cancel, c.next, c.back, c.contextHelp);
        EXPECT_EQ(layout.cancel, c.wantCancel);
        EXPECT_EQ(layout.next, c.wantNext);
        // Finish lies exactly over Next, with the same place and size.
        EXPECT_EQ(layout.finish, c.wantNext);
        EXPECT_EQ(layout.back, c.wantBack);
        EXPECT_EQ(layout.help, c.wantHelp);
        EXPECT_EQ(layout.back.x - (layout.help.x + layout.help.width), 10) << "Help stands 10 px left of Back";
        // With context help the Help button is hidden, yet its rectangle is still worked out.
        EXPECT_EQ(layout.helpShown, !c.contextHelp);
    }
}

} // namespace
