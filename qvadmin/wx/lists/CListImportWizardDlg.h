#pragma once
// "Import Group/User Wizard": the list-import wizard's window, a CWizardFrame with one panel per
// page of CImListWizard. The panels show the page logic's state and hand the person's input
// back; every decision is the logic's.
#include "qvadmin/lists/CListImportWizard.h"
#include "wizard/wx/sheet/CWizardFrame.h"

#include <memory>

class CAdminDoc;

class CListImportWizardDlg : public CWizardFrame {
public:
    CListImportWizardDlg(CAdminDoc& doc, IListImportCreator& creator, wxWindow* parent,
                         ActiveDirectory::IAdPickerSource& source = ActiveDirectory::DomainPickerSource(),
                         std::function<bool()> isAvailable = {});
    ~CListImportWizardDlg() override;

    CImListWizard& Logic() { return *m_logic; }

private:
    std::unique_ptr<CImListWizard> m_logic;
};

// Builds the wizard over the document with the main window as parent and runs it modally.
int RunListImportWizard(CAdminDoc& doc, IListImportCreator& creator, wxWindow* parent);
