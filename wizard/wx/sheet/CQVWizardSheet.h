#pragma once
// The window of an import wizard (CQVWizardSheetLogic): the wizard frame over the sheet's
// navigation, with the library's header bitmap (10797), a Help button or the context-help
// button, and the pages' windows in the sheet's order. Help and F1 go to the current page's
// OnHelp and then to the page's help topic, when it has one.
#include "wizard/sheet/CQVWizardSheetLogic.h"
#include "wizard/wx/sheet/CQVWizardPage.h"
#include "wizard/wx/sheet/CWizardFrame.h"

class CQVWizardSheet : public CWizardFrame, private IWizardSheetView {
public:
    CQVWizardSheet(wxWindow* parent, const wxString& caption, CQVWizardSheetLogic& sheet,
                   const std::string& placementName = std::string(), const wxSize& pageSize = wxSize(520, 300));
    ~CQVWizardSheet() override;

    CQVWizardSheetLogic& Sheet() { return m_sheet; }
    // Adds the page's window and its logic at the end; answers the page's index.
    size_t AddPage(CQVWizardPage* page, const std::string& caption, unsigned helpId = 0);
    void ClickHelp() override;

protected:
    void PageRemoved(size_t index) override { RemovePanel(index); }
    // A page the sheet added itself gets its window here (the base makes none).
    void PageAdded(size_t index) override { (void)index; }

private:
    CQVWizardSheetLogic& m_sheet;
};
