#pragma once
// The navigation of a wizard without its window: the pages in the order they were added, the
// current page, which of Back, Next, Finish and Cancel are there and enabled with what labels,
// jumps to a page by its template number, skipped pages, and each page's help topic and
// header texts. A wizard window (CWizardFrame) shows the state and forwards the person's
// clicks to Back, Next, Finish, Cancel; tests drive the same calls.
//
// The pages take part through IWizardPageLogic, as property pages did on Windows: a page is
// told when it becomes active and is asked on Back, Next, Finish and Cancel. Back and Next
// answer kDefault (the previous or next page that is not skipped), kStay, or the template
// number of the page to jump to.
//
// The buttons are set the way the pages set them on Windows (SetButtons with kBack, kNext,
// kFinish, kDisabledFinish): kFinish shows the Finish button in place of Next, kDisabledFinish
// shows it there disabled; a page may relabel Next, Finish
// and Cancel, or hide every navigation button (ShowNavigation(false)) on a last page that only
// closes. Each page becoming active starts from the default labels and Back and Next enabled
// (Back only when there is a page before it), so a page sets only what differs.
#include <functional>
#include <string>
#include <vector>

class CWizardModel;

class IWizardPageLogic {
public:
    enum { kDefault = 0, kStay = -1 };
    virtual ~IWizardPageLogic() = default;
    // The page is about to become the current one (the buttons already reset for it); false
    // refuses, and a step goes on to the page after it in the same direction.
    virtual bool OnQueryActivate(CWizardModel& wizard) { return (void)wizard, true; }
    // The page is now the current one; it may set the buttons and labels.
    virtual void OnSetActive(CWizardModel& wizard) { (void)wizard; }
    // The page is being left for another; false keeps it.
    virtual bool OnKillActive() { return true; }
    virtual int OnWizardBack() { return kDefault; }
    virtual int OnWizardNext() { return kDefault; }
    // True ends the wizard with success.
    virtual bool OnWizardFinish() { return true; }
    // True lets the wizard end with Cancel (or Close).
    virtual bool OnQueryCancel() { return true; }
};

class CWizardModel {
public:
    // Button flags of SetButtons.
    enum : unsigned { kBack = 1, kNext = 2, kFinish = 4, kDisabledFinish = 8 };
    // How the run ended.
    enum class EEnd { Running, Finished, Cancelled };

    static constexpr const char* kBackText = "< &Back";
    static constexpr const char* kNextText = "&Next >";
    static constexpr const char* kFinishText = "Finish";
    static constexpr const char* kCancelText = "Cancel";

    struct SPage {
        IWizardPageLogic* logic = nullptr; // not owned; null: a page without decisions
        std::string caption;
        unsigned helpId = 0;
        int templateId = 0; // the number jumps name; 0: none
        std::string headerTitle, headerSubtitle;
        bool skipped = false;
    };

    // Answers the page's index.
    size_t AddPage(IWizardPageLogic* logic, const std::string& caption, unsigned helpId = 0, int templateId = 0);
    void SetHeader(size_t page, const std::string& title, const std::string& subtitle);
    // A skipped page is passed over by the default Back and Next (a jump may still go to it).
    void SetSkipped(size_t page, bool skipped);
    // Removes a page (the current index follows; removing the current page leaves none current
    // until the next Start or GoTo).
    bool RemovePage(size_t page);

    size_t Count() const { return m_pages.size(); }
    const SPage& Page(size_t index) const { return m_pages.at(index); }
    // The page of that template number; -1 when none.
    int FindTemplate(int templateId) const;

    // Makes the first page that is not skipped (or the given one) current; the page is told.
    void Start(size_t page = 0);
    // -1 before Start.
    int Current() const { return m_nCurrent; }
    const SPage* CurrentPage() const { return m_nCurrent < 0 ? nullptr : &m_pages[size_t(m_nCurrent)]; }
    unsigned CurrentHelpId() const { return m_nCurrent < 0 ? 0 : m_pages[size_t(m_nCurrent)].helpId; }

    // ---- the person's clicks; each does nothing while its button is absent or disabled ----
    // True when another page became current.
    bool Back();
    bool Next();
    // True when the wizard ended.
    bool Finish();
    bool Cancel();
    // Makes the page current as a jump would (leaving the current page first); false when the
    // current page refuses to be left or there is no such page.
    bool GoTo(size_t page);
    EEnd End() const { return m_end; }
    // Ends the run as it is, asking no page (a wizard that gives up).
    void EndWith(EEnd end);
    // The page the default Back (step −1) or Next (+1) goes to from the current one; −1: none.
    int Neighbour(int step) const { return Target(IWizardPageLogic::kDefault, step); }

    // ---- buttons ----
    void SetButtons(unsigned flags);
    bool IsBackEnabled() const { return m_bNavigation && (m_nButtons & kBack); }
    bool IsNextEnabled() const
    {
        return m_bNavigation && !(m_nButtons & (kFinish | kDisabledFinish)) && (m_nButtons & kNext);
    }
    // Whether the Finish button is shown in place of Next, and whether it is enabled.
    bool IsFinishShown() const { return m_bNavigation && (m_nButtons & (kFinish | kDisabledFinish)); }
    bool IsFinishEnabled() const { return m_bNavigation && (m_nButtons & kFinish); }
    unsigned Buttons() const { return m_nButtons; }
    // The button Enter presses (kNext or kFinish); 0: the window's own choice.
    void SetDefaultButton(unsigned button);
    unsigned DefaultButton() const { return m_nDefault; }
    bool IsCancelEnabled() const { return m_bCancel; }
    void EnableCancel(bool enabled);
    // False hides Back, Next and Finish.
    void ShowNavigation(bool shown);
    bool IsNavigationShown() const { return m_bNavigation; }
    void SetNextText(const std::string& text);
    void SetFinishText(const std::string& text);
    void SetCancelText(const std::string& text);
    const std::string& NextText() const { return m_strNext; }
    const std::string& FinishText() const { return m_strFinish; }
    const std::string& CancelText() const { return m_strCancel; }

    // Called after every change of the current page or of the buttons, so that a window
    // follows; a page becoming active is reported once, after its OnSetActive.
    void SetChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }

private:
    // The page a Back or Next answer names from the current page; -1: stay.
    int Target(int answer, int step) const;
    // Moves to the page, or on in the step's direction past pages that refuse; 0: no further.
    bool MoveTo(int page, int step);
    bool Activate(size_t page);
    void Changed();

    std::vector<SPage> m_pages;
    int m_nCurrent = -1;
    unsigned m_nButtons = kBack | kNext;
    unsigned m_nDefault = 0;
    bool m_bNavigation = true;
    bool m_bCancel = true;
    std::string m_strNext = kNextText, m_strFinish = kFinishText, m_strCancel = kCancelText;
    EEnd m_end = EEnd::Running;
    bool m_bActivating = false;
    std::function<void()> m_onChanged;
};
