#pragma once
// The repository-management services of the program over its windows: the manage, creation and
// rename dialogs and the repository import wizard, opened over the application's top window.
// The program installs the service once at start; it then sets the hook through which a created
// repository opens as a new document (SetOpenCreatedRepository). UI thread only.
#include "qvadmin/repositories/CRepositoryManagementService.h"

class CWxRepositoryManagementWindows : public IRepositoryManagementWindows {
public:
    int ShowManageRepositories(CAdminDoc* doc, bool openMode, int& chosen) override;
    bool CreateRepository(int& index) override;
    bool ChangeRepositoryName(QVFC::LString& name) override;
    int RunImportWizard(CImportRepositoryPropertySheet& sheet) override;
};

// Makes the service on the first call and installs it (SetRepositoryManagementServices), with
// the repository dialogs' port of the program when none is installed yet; answers it.
CRepositoryManagementService& InstallRepositoryManagementService();
