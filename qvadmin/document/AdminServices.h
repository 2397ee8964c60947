#pragma once
// The services the document's commands use of subsystems that install themselves when they are
// built into the program: case management, repository management and reports. Each is one
// interface, installed process-wide (not owned); without one, the commands that need it are
// greyed. Tests install fakes.
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbConnect.h"
#include "qvadmin/document/CEntity.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbWebSession.h"

#include <memory>
#include <string>
#include <vector>

class CAdminDoc;

// ---- case management ----

// The exclusive lock of one case for the logged-in administrator; released when destroyed.
class IExclusiveCaseLock {
public:
    virtual ~IExclusiveCaseLock() = default;
    // Takes the case; false (the reason already reported) when it cannot. The first case held
    // starts the document's lease thread.
    virtual bool Lock(bool report) = 0;
};

// The fields of the case properties dialog that the commands read and write.
struct SCaseDialogFields {
    QVFC::LString m_strName;     // 1010
    QVFC::LString m_strPath;     // 1011, a folder
    QVFC::LString m_strFileName; // 1080
    QVFC::LString m_strComments; // 1038
    QVFC::LString m_strClientMatter; // 1012
    int m_nManaged = 0;          // 1068
    // After OK of a new case or a copy's first step: the case the dialog made.
    QVFC::LIdent m_newCase;
};

class ICaseManagementServices {
public:
    virtual ~ICaseManagementServices() = default;
    virtual std::unique_ptr<IExclusiveCaseLock> NewExclusiveCaseLock(CAdminDoc& doc,
                                                                     QVFC::TPtr<QVDB::ICase> theCase) = 0;
    // The case properties dialog (template 153) for the case, or for a new one without an
    // entity; answers the dialog's end code (IDOK, IDCANCEL) with the fields as left.
    virtual int ShowCaseDialog(CAdminDoc& doc, const CEntity* entity, unsigned captionId,
                               SCaseDialogFields& fields) = 0;
    // The import-case wizard; answers its end code. In batch mode it first offers the cases
    // that failed in the last batch import.
    virtual int ShowImportCaseWizard(CAdminDoc& doc, const std::string& caption, int startPage, bool batch) = 0;
    // Whether the service has the import-case wizard; the Import commands are greyed without.
    virtual bool HasImportCaseWizard() { return false; }
    // Copies the cases one after another, stopping after the first failure; false when one failed.
    virtual bool CopyCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases,
                           const QVDB::SCaseEntry* templateCase) = 0;
    virtual void UpgradeCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases) = 0;
    virtual void ExportCases(CAdminDoc& doc, const std::vector<QVDB::SCaseEntry>& cases) = 0;
    // Reports "Unable to identify selected case." itself when the entry is missing.
    virtual void ChangeOwnership(CAdminDoc& doc, const QVDB::SCaseEntry* entry) = 0;
    // Deletes a case's project file and folder and drops its database. A project file that is
    // missing cannot name the database: the catalog the repository kept for the case, on the
    // server, is dropped instead (both empty: the database stays).
    virtual void DeleteProject(const std::string& projectPath, const std::string& catalog,
                               const std::string& server) = 0;
    // Writes the case's settings file in the folder (identifier, repository, data source).
    virtual bool WriteProjectFile(CAdminDoc& doc, const QVDB::SCaseEntry& entry, const std::string& folder,
                                  bool readExisting) = 0;
    // Appends the names of the case's custom categories.
    virtual void LoadCustomCategories(const QVDB::SCaseEntry& entry, std::vector<QVFC::LString>& names) = 0;
};

// ---- repository management ----

class IRepositoryManagementServices {
public:
    virtual ~IRepositoryManagementServices() = default;
    // The dialog of the registered repositories: mode 1 selects one (IDOK with its registry
    // number in `chosen`), else it manages them. `doc` may be null.
    virtual int ShowManageRepositories(CAdminDoc* doc, int mode, int& chosen) = 0;
    // The repository-creation dialog; true with the new registry number, else false and -1.
    virtual bool CreateRepository(int& registryNumber) = 0;
    // "Change Repository Name": true after OK with the new name in `name`.
    virtual bool ChangeRepositoryName(QVFC::LString& name) = 0;
    // Imports a version 9 or 10 repository into the open one.
    virtual bool ImportVersion9or10(CAdminDoc& doc) = 0;
    // Chooses and imports a version 8 repository; may raise QVDB::Exception.
    virtual void ImportVersion8(CAdminDoc& doc) = 0;
    // Builds (mode 1) or updates (mode 0) the search index of each listed case in turn.
    virtual void UpdateSearchIndexes(const QVDB::SConnect& connect, const std::vector<QVDB::SCaseEntry*>& cases,
                                     int mode) = 0;
};

// ---- reports ----

// The report dialog's choice: type 0 "List Users by Case", 1 "List Cases by User".
struct SReportChoice {
    int m_nType = 0;
    bool m_bAssigned = true, m_bOffline = true, m_bOpen = true;
};

// One PDF print job of a report.
class IPdfPrintJob {
public:
    virtual ~IPdfPrintJob() = default;
    // Prepares the printer for the job; false when it cannot.
    virtual bool Start() = 0;
};

class IReportServices {
public:
    virtual ~IReportServices() = default;
    // Shows the XML report written at the path through the style sheet of that name, modally.
    virtual void ShowReport(const std::string& reportName, int kind, const std::string& xmlPath) = 0;
    // Writes the document's cached cases to the path in the filter type's form; false (the
    // error already shown) on failure.
    virtual bool ExportCaseList(CAdminDoc& doc, const std::string& path, int filterType) = 0;
    // "Repository Report"; false when cancelled.
    virtual bool ShowReportDialog(SReportChoice& choice) = 0;
    virtual void ShowAuditReport(CAdminDoc& doc) = 0;
    virtual void ShowCasePermissionsReport(CAdminDoc& doc, const QVDB::SCaseEntry& entry) = 0;
    virtual void ShowOfflineUsersReport(CAdminDoc& doc) = 0;
    virtual void ShowUserTrackingReport(CAdminDoc& doc, const QVDB::IWebSessionFactory::SAuditSessionOptions& options) = 0;
    virtual std::unique_ptr<IPdfPrintJob> NewPdfPrintJob(const std::string& printer, const std::string& profile) = 0;
};

// The installed services (not owned), or null.
ICaseManagementServices* GetCaseManagementServices();
void SetCaseManagementServices(ICaseManagementServices* services);
IRepositoryManagementServices* GetRepositoryManagementServices();
void SetRepositoryManagementServices(IRepositoryManagementServices* services);
IReportServices* GetReportServices();
void SetReportServices(IReportServices* services);
