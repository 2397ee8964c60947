#pragma once
// The window of an import wizard (CWizardSheetLogic and the concrete wizards): the sheet's
// frame with a window for each of its pages, made again whenever the wizard changes its page
// set, the "&Groups..." button when the host's group dialog is available, and the wizard's
// dialogs over wxWidgets. Run starts the wizard (its command-line imports included).
#include "wizard/sheet/CWizardSheetLogic.h"
#include "wizard/wx/sheet/CQVWizardSheet.h"
#include "wizard/wx/pages/CWxWizardDialogs.h"

class wxButton;

class CWizardSheet : public CQVWizardSheet {
public:
    CWizardSheet(wxWindow* parent, const wxString& caption, CWizardSheetLogic& sheet);
    ~CWizardSheet() override;

    void Start() override;
    // Null when the wizard shows none.
    wxButton* GroupsButton() const { return m_groups; }
    CWizardSheetLogic& Wizard() { return m_logic; }

    // The window of one of the library's pages.
    static CWizardPanel* MakePageWindow(wxWindow* book, const std::shared_ptr<CQVWizardPageLogic>& page);

protected:
    void PageAdded(size_t index) override;

private:
    CWizardSheetLogic& m_logic;
    CWxWizardDialogs m_dialogs;
    wxButton* m_groups = nullptr;
};
