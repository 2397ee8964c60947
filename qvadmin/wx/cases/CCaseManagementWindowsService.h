#pragma once
// The program's case-management service with the windows the logic's service cannot open
// itself: the import case wizard. Import and Batch Import are offered once the run's page is
// known (SetImportCaseRunPage).
#include "qvadmin/cases/CCaseManagementService.h"
#include "qvadmin/wx/cases/CImportCaseWizSheet.h"

class CCaseManagementWindowsService : public CCaseManagementService {
public:
    void SetImportCaseRunPage(ImportCaseRunPageAdder adder) { m_addRunPage = std::move(adder); }
    bool HasImportCaseWizard() override { return static_cast<bool>(m_addRunPage); }
    // The wizard over the main window, modal; a batch first offers the last batch's failed
    // cases. Afterwards a close the import requested takes effect.
    int ShowImportCaseWizard(CAdminDoc& doc, const std::string& caption, int startPage, bool batch) override;

private:
    ImportCaseRunPageAdder m_addRunPage;
};
