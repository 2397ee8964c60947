/*
 * Carries the program's case commands over to the static operations of CCaseManagement and to the
 * logic of two dialogs, passing the document reference on as a pointer. Nothing is kept between
 * calls: dialog logic, database and case object are made for one call, and only the lock outlives
 * it, owned by the caller. Dialogs run through the windows that GetAdminWindows supplies; where
 * there are none, the case dialog counts as cancelled and the ownership dialog is not shown.
 */
#include "qvadmin/cases/CCaseManagementService.h"

#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/cases/CAutoExclusiveCaseLock.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"

std::unique_ptr<IExclusiveCaseLock> CCaseManagementService::NewExclusiveCaseLock(CAdminDoc& doc,
                                                                                 QVFC::TPtr<QVDB::ICase> theCase)
{
    return std::make_unique<CAutoExclusiveCaseLock>(&doc, std::move(theCase));
}

int CCaseManagementService::ShowCaseDialog(CAdminDoc& doc, const CEntity* entity, unsigned captionId,
                                           SCaseDialogFields& fields)
{
    CCaseDlgLogic dialog(&doc, entity, captionId);
    // Only a copy starts from the caller's fields; with another caption their content on entry is
    // not read.
    if (captionId == CCaseDlgLogic::kCaptionCopy)
        dialog.TakeFields(fields);
    IAdminWindows* windows = GetAdminWindows();
    const int code = windows ? windows->DoModal(dialog) : AdminIds::kIdCancel;
    // Runs after a cancel too, so the returned code, not the fields, tells whether the dialog was
    // accepted.
    dialog.GiveFields(fields);
    return code;
}

int CCaseManagementService::ShowImportCaseWizard(CAdminDoc&, const std::string&, int, bool)
{
    CXLogPPWarn("The import case wizard is not available");
    return AdminIds::kIdCancel;
}

bool CCaseManagementService::CopyCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases,
                                       const QVDB::SCaseEntry* templateCase)
{
    return CCaseManagement::CopyCases(&doc, cases, templateCase);
}

void CCaseManagementService::UpgradeCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases)
{
    CCaseManagement::UpgradeCases(&doc, cases);
}

void CCaseManagementService::ExportCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases)
{
    CCaseManagement::ExportCases(&doc, cases);
}

void CCaseManagementService::ChangeOwnership(CAdminDoc& doc, const QVDB::SCaseEntry* entry)
{
    if (!entry) {
        CXLogPPError("Unable to identify selected case.");
        return;
    }
    CKestrinDB db;
    std::vector<QVDB::SUserEntry> users;
    // The preparation opens the case into db and fills users; on false the dialog is skipped. The
    // dialog logic holds a pointer to db, so it lives in this inner block and is gone before the
    // Close below, which both outcomes reach.
    if (CCaseManagement::PrepareChangeOwnership(&doc, entry, db, users)) {
        CChangeOwnershipDlgLogic dialog(&doc, users, &db, CCaseManagement::kAllOwnedKinds);
        if (IAdminWindows* windows = GetAdminWindows())
            windows->DoModal(dialog);
    }
    db.Close();
}

void CCaseManagementService::DeleteProject(const std::string& projectPath, const std::string& catalog,
                                           const std::string& server)
{
    CCaseManagement::DeleteQuorvaneProject(projectPath.c_str(), catalog.c_str(), server.c_str());
}

bool CCaseManagementService::WriteProjectFile(CAdminDoc& doc, const QVDB::SCaseEntry& entry,
                                              const std::string& folder, bool readExisting)
{
    CCase theCase(std::string(entry.m_strLocation));
    theCase.SetDocument(&doc);
    theCase.SetCaseId(entry.m_ident);
    theCase.SetRepositoryId(doc.GetRepositoryId());
    // An empty catalog goes over as null, not as an empty name.
    return theCase.WriteProjectFile(folder, readExisting,
                                    entry.m_strCatalog.empty() ? nullptr : entry.m_strCatalog.c_str());
}

void CCaseManagementService::LoadCustomCategories(const QVDB::SCaseEntry& entry, std::vector<QVFC::LString>& names)
{
    CCaseManagement::LoadCustomCategories(entry, names);
}
