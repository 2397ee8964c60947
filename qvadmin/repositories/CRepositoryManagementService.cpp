/*
 * Carries menu-level repository commands to the window layer and, for imports, on to a
 * CRepositoryImporter. Each import first checks what it needs and reports a refusal by message box
 * and log. Import results come back as a bool, except in the one-argument version 8 call, which
 * drops it. The windows object is held by reference, so it must outlive the service.
 */
#include "qvadmin/repositories/CRepositoryManagementService.h"

#include "fileutil/files/XMessageBox.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/cases/RepositoryManagement.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repoimport/CImportRepositoryPropertySheet.h"
#include "qvadmin/repoimport/CUpgradePromptDlgLogic.h"

using namespace RepositoryDialogs;

bool CanImportVersion9or10()
{
    return HasQVProjectConverterMaker();
}

CRepositoryManagementService::CRepositoryManagementService(IRepositoryManagementWindows& windows) : m_windows(windows)
{
}

int CRepositoryManagementService::ShowManageRepositories(CAdminDoc* doc, int mode, int& chosen)
{
    // Set before the dialog runs, so a cancelled dialog that leaves it alone yields -1 and not a
    // stale slot. Only mode 1 means open mode; any other value manages.
    chosen = -1;
    return m_windows.ShowManageRepositories(doc, mode == 1, chosen);
}

bool CRepositoryManagementService::CreateRepository(int& registryNumber)
{
    registryNumber = -1;
    if (!m_windows.CreateRepository(registryNumber)) {
        registryNumber = -1;
        return false;
    }
    // A repository that found no free slot in the list is created but cannot be opened by number.
    if (registryNumber >= 0 && m_openCreated)
        m_openCreated(registryNumber);
    return true;
}

bool CRepositoryManagementService::ChangeRepositoryName(QVFC::LString& name)
{
    return m_windows.ChangeRepositoryName(name);
}

bool CRepositoryManagementService::ImportVersion9or10(CAdminDoc& doc)
{
    // Tested before the wizard opens, so nobody fills it in for an import that cannot run. The
    // open repository is checked later, in UpgradeQV9or10Repository.
    if (!CanImportVersion9or10()) {
        CXLogPPError(kVersion9or10Unavailable);
        Show(kVersion9or10Unavailable, XMB_ICONINFORMATION);
        return false;
    }
    return UpgradeQV9or10Repository(&doc);
}

void CRepositoryManagementService::ImportVersion8(CAdminDoc& doc)
{
    ImportVersion8(doc, {});
}

bool CRepositoryManagementService::ImportVersion8(CAdminDoc& doc, SRepositoryImportServices services)
{
    if (!doc.GetFactoryBuilder()) {
        Show(kNoOpenRepository, XMB_ICONERROR);
        CXLogPPInfo(kNoOpenRepository);
        return false;
    }
    CRepositoryImporter importer(&doc, std::move(services));
    return importer.ImportRepository();
}

void CRepositoryManagementService::UpdateSearchIndexes(const QVDB::SConnect& connect,
                                                       const std::vector<QVDB::SCaseEntry*>& cases, int mode)
{
    // The builder takes a non-const connection and list, so it gets copies. The case entries
    // themselves are shared pointers to the caller's objects, not copied.
    QVDB::SConnect copy = connect;
    std::vector<QVDB::SCaseEntry*> list = cases;
    CRepositoryManagement::BuildWordIndexes(&copy, list, mode == 1);
}

bool CRepositoryManagementService::UpgradeQV9or10Repository(CAdminDoc* doc, SRepositoryImportServices services)
{
    if (!doc || !doc->GetFactoryBuilder()) {
        Show(kNoOpenRepository, XMB_ICONERROR);
        CXLogPPInfo(kNoOpenRepository);
        return false;
    }
    // Declared before the sheet, which keeps its address, and read again by the importer after the
    // wizard.
    QVDB::CCaseEntryOptVecMgr cases;
    CImportRepositoryPropertySheet sheet(doc->GetFactoryBuilder(), &cases, "Repository Import Wizard");
    if (m_windows.RunImportWizard(sheet) != CImportRepositoryPropertySheet::kFinished)
        return false;
    CImportRepositoryPropertySheet::Builder oldBuilder = sheet.GetSourceBuilder();
    if (!oldBuilder) {
        CXLOG_REPORT(CXLOG_ERROR, "Old Builder is not initialized");
        return false;
    }
    // Must be declared before the importer, because services.ui may point at it for the whole
    // import.
    CUpgradeImportUI prompt;
    if (!services.ui)
        services.ui = &prompt;
    CImportRepositoryPropertySheet::Builder newBuilder = doc->GetFactoryBuilder();
    CRepositoryImporter importer(std::move(services));
    const bool imported = importer.UpgradeQV9or10Repository(*sheet.GetImportOptions(), oldBuilder, newBuilder, false,
                                                            cases);
    // Runs after a failed import as well, since cases may already have been added.
    doc->UpdateNow();
    return imported;
}
