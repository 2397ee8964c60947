#pragma once
// The base of every import wizard's pages: it sets the wizard's buttons as the page asks for
// them (Back 1, Next 2, Finish 4, disabled Finish 8), asks the page's hooks before it is left
// or entered, and lets the sheet send Back or Next to any page (GetNavigationPage) instead of
// the neighbour in order. A page entered by Back knows it (entered backwards) until it accepts.
#include "wizard/sheet/CWizardModel.h"

#include <memory>

class CQVWizardPageLogic;
class CQVWizardSheetLogic;

// What a page asks of the sheet it is on (CQVWizardSheetLogic implements it).
class IWizardSheetSite {
public:
    virtual ~IWizardSheetSite() = default;
    virtual CWizardModel& Model() = 0;
    virtual std::shared_ptr<CQVWizardPageLogic> GetNavigationPage(unsigned templateId, bool forward) = 0;
    virtual bool SetActivePage(const CQVWizardPageLogic* page) = 0;
    // The sheet's page at that index; null when there is none.
    virtual CQVWizardPageLogic* PageAt(int index) const = 0;
    // The page's PSWIZB_* bits, as PSM_SETWIZBUTTONS posted them.
    virtual void SetWizardButtons(int bits) = 0;
};

class CQVWizardPageLogic : public IWizardPageLogic {
public:
    enum : int { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8 };

    // templateId names the page to GetNavigationPage; useTitle: the page's caption is its own.
    CQVWizardPageLogic(unsigned templateId, bool useTitle);
    ~CQVWizardPageLogic() override = default;

    // The page's controls leave the resize anchoring (the window's sizers hold none to give
    // back, so the base does nothing).
    virtual void ReleaseResize() {}
    virtual bool OnSetActiveForward() { return true; }
    virtual bool CanMoveNext() { return true; }
    virtual bool CanMoveBack() { return true; }
    virtual bool OnSetActiveBackward() { return true; }
    virtual void OnPageActivated() {}
    // Help for the page (Help, F1).
    virtual void OnHelp() {}

    // ---- what the wizard asks ----
    bool OnQueryActivate(CWizardModel& wizard) override;
    bool OnKillActive() override { return true; }
    int OnWizardNext() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;
    bool OnQueryCancel() override;

    // The sheet the page is on, when it is a CQVWizardSheetLogic.
    CQVWizardSheetLogic* GetParentSheet() const;
    IWizardSheetSite* Site() const { return m_pSheet; }
    void EnableBack(bool on);
    void EnableNext(bool on);
    void EnableFinish(bool on);
    // Sets all the page's button bits at once.
    void SetWizardButtonBits(int bits)
    {
        m_nWizardButtons = bits;
        PostButtons();
    }

    unsigned TemplateId() const { return m_nTemplateId; }
    bool UsesTitle() const { return m_bUseTitle; }
    int WizardButtons() const { return m_nWizardButtons; }
    bool IsEnteredBackwards() const { return m_bEnteredBackwards; }
    void SetEnteredBackwards(bool on) { m_bEnteredBackwards = on; }

private:
    friend class CQVWizardSheetLogic;
    void PostButtons();

    bool m_bEnteredBackwards = false;
    int m_nWizardButtons = 0;
    unsigned m_nTemplateId;
    bool m_bUseTitle;
    IWizardSheetSite* m_pSheet = nullptr;
};
