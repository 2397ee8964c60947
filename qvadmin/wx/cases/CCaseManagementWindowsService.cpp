#include "qvadmin/wx/cases/CCaseManagementWindowsService.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"

#include <wx/app.h>

int CCaseManagementWindowsService::ShowImportCaseWizard(CAdminDoc& doc, const std::string& caption, int startPage,
                                                        bool batch)
{
    if (!m_addRunPage)
        return CCaseManagementService::ShowImportCaseWizard(doc, caption, startPage, batch);
    CImportCaseWiz wiz(&doc, caption, startPage, batch);
    if (batch)
        wiz.OfferFailedCases();
    int code = AdminIds::kIdCancel;
    {
        CImportCaseWizSheet sheet(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wiz, m_addRunPage);
        code = sheet.RunWizard();
    }
    doc.PostCloseIfRequested();
    return code;
}
