#pragma once
// The case-management service of the program over CCaseManagement and the dialogs' logic: the
// exclusive case lock, the case dialog and the Change Owner dialog (shown through the
// program's windows, IAdminWindows), copies, exports, the deletion of a case's files, the
// project file and the custom categories of the case report. UI thread only.
#include "qvadmin/document/AdminServices.h"

class CCaseManagementService : public ICaseManagementServices {
public:
    std::unique_ptr<IExclusiveCaseLock> NewExclusiveCaseLock(CAdminDoc& doc, QVFC::TPtr<QVDB::ICase> theCase) override;
    // Copy's first step (caption 61601) starts from the caller's fields; the fields are the
    // dialog's as it ended, with the case it made.
    int ShowCaseDialog(CAdminDoc& doc, const CEntity* entity, unsigned captionId, SCaseDialogFields& fields) override;
    // The import wizard is not part of this service: its commands stay greyed.
    int ShowImportCaseWizard(CAdminDoc& doc, const std::string& caption, int startPage, bool batch) override;
    bool CopyCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases,
                   const QVDB::SCaseEntry* templateCase) override;
    void UpgradeCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases) override;
    void ExportCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases) override;
    void ChangeOwnership(CAdminDoc& doc, const QVDB::SCaseEntry* entry) override;
    void DeleteProject(const std::string& projectPath, const std::string& catalog, const std::string& server) override;
    bool WriteProjectFile(CAdminDoc& doc, const QVDB::SCaseEntry& entry, const std::string& folder,
                          bool readExisting) override;
    void LoadCustomCategories(const QVDB::SCaseEntry& entry, std::vector<QVFC::LString>& names) override;
};
