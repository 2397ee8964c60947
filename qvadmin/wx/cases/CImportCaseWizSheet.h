#pragma once
// The import case wizard's window: a resizable wizard captioned as the caller asks ("Import
// Wizard") with the three pages of the chosen kind and the run's page, which the caller's
// adder puts after them. Made on the stack, shown modally, destroyed.
#include "qvadmin/cases/CImportCaseWiz.h"
#include "wizard/wx/sheet/CWizardFrame.h"

#include <functional>

// Adds the last page (the import run) to the wizard window over the wizard's state; answers the
// page's index.
using ImportCaseRunPageAdder = std::function<size_t(CWizardFrame&, SImportCaseWizState&)>;

class CImportCaseWizSheet : public CWizardFrame {
public:
    static constexpr const char* kPlacementName = "CImportCaseWiz";

    CImportCaseWizSheet(wxWindow* parent, CImportCaseWiz& wiz, const ImportCaseRunPageAdder& addRunPage);
    // AdminIds::kIdOk when the wizard finished, kIdCancel otherwise.
    int RunWizard();
    CImportCaseWiz& Wizard() { return m_wiz; }

private:
    void AfterClick();
    CImportCaseWiz& m_wiz;
};
