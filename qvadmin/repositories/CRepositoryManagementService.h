#pragma once
// The repository-management services of the administration program: the list of known
// repositories, creation (a created repository then opens through the program's hook),
// renaming, the import of version 9 and 10 repositories through the import wizard, the
// version 8 import (file chooser, choice dialogs and errors list through IAdminWindows), and the search-index build of chosen cases. The decisions live here; the
// windows come through IRepositoryManagementWindows, which the program's window layer gives.
#include "foundation/text/LString.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/repoimport/CRepositoryImporter.h"

#include <functional>

class CImportRepositoryPropertySheet;

class IRepositoryManagementWindows {
public:
    virtual ~IRepositoryManagementWindows() = default;
    // The manage dialog; open mode chooses one (its slot in chosen). 1 OK, 2 cancelled.
    virtual int ShowManageRepositories(CAdminDoc* doc, bool openMode, int& chosen) = 0;
    // The creation dialog: true with the new entry's slot (-1 when the list was full).
    virtual bool CreateRepository(int& index) = 0;
    virtual bool ChangeRepositoryName(QVFC::LString& name) = 0;
    // The import wizard over the sheet, modally: CImportRepositoryPropertySheet::kFinished
    // when it ended with Finish.
    virtual int RunImportWizard(CImportRepositoryPropertySheet& sheet) = 0;
};

// Whether the import of version 9 and 10 repositories can run: it needs the converter of their
// case projects, which the program installs at start-up.
bool CanImportVersion9or10();

class CRepositoryManagementService : public IRepositoryManagementServices {
public:
    static constexpr const char* kNoOpenRepository =
        "You must have an open repository in order to perform this operation.";
    static constexpr const char* kVersion9or10Unavailable =
        "Repositories of version 9 or 10 cannot be imported here: this installation has no access to "
        "them (the back end of the older repositories or the conversion of their cases is missing).";

    explicit CRepositoryManagementService(IRepositoryManagementWindows& windows);

    int ShowManageRepositories(CAdminDoc* doc, int mode, int& chosen) override;
    bool CreateRepository(int& registryNumber) override;
    bool ChangeRepositoryName(QVFC::LString& name) override;
    bool ImportVersion9or10(CAdminDoc& doc) override;
    void ImportVersion8(CAdminDoc& doc) override;
    void UpdateSearchIndexes(const QVDB::SConnect& connect, const std::vector<QVDB::SCaseEntry*>& cases,
                             int mode) override;

    // Called with the new entry's slot after a repository was created and listed; the program
    // opens it as a new document.
    void SetOpenCreatedRepository(std::function<void(int registryNumber)> hook) { m_openCreated = std::move(hook); }

    // The wizard road of the import: the wizard, then the import of its choices into the
    // document's repository and the document's reload. services: the engine's (tests give a
    // converter and answers); without a case question the program's prompt dialog asks.
    bool UpgradeQV9or10Repository(CAdminDoc* doc, SRepositoryImportServices services = {});
    // The version 8 import into the document's repository; services: the converter the
    // engine's tests give (empty: the installed one).
    bool ImportVersion8(CAdminDoc& doc, SRepositoryImportServices services);

private:
    IRepositoryManagementWindows& m_windows;
    std::function<void(int)> m_openCreated;
};
