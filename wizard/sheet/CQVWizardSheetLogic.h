#pragma once
// The base of every import wizard: the wizard's pages over its navigation (CWizardModel), the
// files and messages its pages collect, whether it has a Help button or context help, and the
// hooks derived wizards fill (their pages, where Back and Next go). The window
// (wizard/wx/sheet/CQVWizardSheet.h) shows it with its header bitmap and buttons.
#include "wizard/sheet/CQVWizardPageLogic.h"

#include <memory>
#include <string>
#include <vector>

// Where the sheet's window hears of pages going.
class IWizardSheetView {
public:
    virtual ~IWizardSheetView() = default;
    virtual void PageRemoved(size_t index) { (void)index; }
    // A page was added at the end (by the sheet itself or through the window).
    virtual void PageAdded(size_t index) { (void)index; }
};

class CQVWizardSheetLogic : public IWizardSheetSite {
public:
    static constexpr unsigned kHeaderBitmap = 10797;
    // The sheet's flags: wizard-97 with a header bitmap and no Apply, and either a Help button
    // or the caption's context help.
    static constexpr unsigned PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200, PSH_WIZARDCONTEXTHELP = 0x1000,
                              PSH_WIZARD97 = 0x1000000, PSH_USEHBMHEADER = 0x100000, PSH_HEADER = 0x80000;

    // parentWindow: the host's window, kept for the derived wizards (not used here).
    CQVWizardSheetLogic(void* parentWindow, bool contextHelp);
    ~CQVWizardSheetLogic() override;
    CQVWizardSheetLogic(const CQVWizardSheetLogic&) = delete;
    CQVWizardSheetLogic& operator=(const CQVWizardSheetLogic&) = delete;

    virtual void ResetPages(int argument);
    virtual void AddWizardPages(int argument) { (void)argument; }
    // Ends the wizard as Cancel does, asking no page.
    virtual void EndWizard();
    // The page Back (forward false) or Next from the page of that template goes to instead of
    // its neighbour; empty keeps the order.
    std::shared_ptr<CQVWizardPageLogic> GetNavigationPage(unsigned templateId, bool forward) override;
    virtual bool NeedsPropPageDisplayed() const { return (m_nFlags & 1) != 0; }

    // Adds a page at the end; answers its index.
    size_t AddPage(const std::shared_ptr<CQVWizardPageLogic>& page, const std::string& caption, unsigned helpId = 0);
    // Removes pages from the last down to the first (or the second), each releasing its resize
    // anchoring first.
    void RemoveAllPages(bool includingFirst);
    // Makes the page current (the wizard's own jump); false when it is not one of the sheet's.
    bool SetActivePage(const CQVWizardPageLogic* page) override;
    CQVWizardPageLogic* PageAt(int index) const override;
    int PageIndex(const CQVWizardPageLogic* page) const;
    size_t PageCount() const { return m_vecPages.size(); }
    const std::shared_ptr<CQVWizardPageLogic>& Page(size_t index) const { return m_vecPages.at(index); }

    std::vector<std::string>& GetFileList() { return m_vecFiles; }
    // Message texts of the import (the content processor empties it and appends its own).
    std::vector<std::string>& GetErrorList() { return m_vecErrors; }

    CWizardModel& Model() override { return m_model; }
    void SetView(IWizardSheetView* view) { m_pView = view; }
    unsigned SheetFlags() const;
    bool HasContextHelp() const { return m_bContextHelp; }
    void* ParentWindow() const { return m_pParent; }
    int FlagWord() const { return m_nFlags; }
    void SetFlagWord(int flags) { m_nFlags = flags; }

private:
    void SetWizardButtons(int bits) override;

    CWizardModel m_model;
    std::vector<std::shared_ptr<CQVWizardPageLogic>> m_vecPages;
    std::vector<std::string> m_vecFiles;
    std::vector<std::string> m_vecErrors;
    void* m_pParent;
    bool m_bContextHelp;
    int m_nFlags = 0;
    IWizardSheetView* m_pView = nullptr;
};
