#pragma once
// The base of the import wizards' pages: a page of a CWizardSheetLogic that is set up once,
// the first time it is about to be shown (OnInitPage, where a property page's dialog start
// stood), tells its window when its state changed, and finishes the wizard after giving the
// records the chosen groups and the Dossane library data.
#include "wizard/sheet/CQVWizardPageLogic.h"

#include <functional>
#include <string>

class CWizardSheetLogic;

// What a finishing page asks of its sheet (CWizardSheetLogic implements it).
class IWizardRecordsSite {
public:
    virtual ~IWizardRecordsSite() = default;
    // The chosen groups and the Dossane library data given to the finished records.
    virtual void SetGroups() = 0;
    virtual void SetDSXLibData() = 0;
};

class CWizardPageLogic : public CQVWizardPageLogic {
public:
    CWizardPageLogic(unsigned templateId, unsigned helpTopic, std::string headerTitle, std::string headerSubtitle);

    // Whether the page's list holds content files added with Add (the file-select pages).
    virtual bool HoldsContentFiles() const { return false; }
    // What the sheet asks of its first page when that is a file-select page.
    virtual bool IsFileSelectPage() const { return false; }
    virtual int GetItemCount() const { return 0; }
    virtual std::string GetFirstItem() const { return std::string(); }
    virtual bool HasOCRBox() const { return false; }
    virtual bool IsOCRChecked() const { return false; }
    virtual std::string GetTitleForImport() const { return std::string(); }
    // The page's setup, run once before its first activation.
    virtual void OnInitPage() {}
    bool IsInitialised() const { return m_bInitialised; }
    // Whether the page asked, during its setup, to move on at once (the sheet then steps on
    // after starting); asking clears the request.
    virtual bool TakePendingMoveOn() { return false; }
    // Runs the setup now when it has not run (a window made before the page is shown).
    void EnsureInitialised();

    bool OnQueryActivate(CWizardModel& wizard) override;
    // SetGroups, SetDSXLibData, then the base finish.
    bool OnWizardFinish() override;

    unsigned HelpTopic() const { return m_nHelpTopic; }
    void SetHelpTopic(unsigned topic) { m_nHelpTopic = topic; }
    const std::string& HeaderTitle() const { return m_strHeaderTitle; }
    const std::string& HeaderSubtitle() const { return m_strHeaderSubtitle; }
    void SetHeader(const std::string& title, const std::string& subtitle);

    // The sheet the page is on; null before it is added (the pages that use it see the sheet's
    // class, which stands above this base).
    template <class S = CWizardSheetLogic> S* Sheet() const { return dynamic_cast<S*>(Site()); }
    // The window follows the page's state.
    void SetChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }
    void Changed() const
    {
        if (m_onChanged)
            m_onChanged();
    }

protected:
    // The wizard buttons as the pages set them: Finish without Next, Next without Finish, or
    // neither; Back as it was.
    void ShowFinishOnly() { SetWizardButtonBits((WizardButtons() & PSWIZB_BACK) | PSWIZB_FINISH); }
    void ShowNextOnly() { SetWizardButtonBits((WizardButtons() & PSWIZB_BACK) | PSWIZB_NEXT); }
    void ShowNeither() { SetWizardButtonBits(WizardButtons() & PSWIZB_BACK); }
    // The finish of the base page, after the groups and the library data.
    bool FinishBase();

private:
    unsigned m_nHelpTopic;
    std::string m_strHeaderTitle, m_strHeaderSubtitle;
    bool m_bInitialised = false;
    std::function<void()> m_onChanged;
};
