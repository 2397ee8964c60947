/*
 * Opens the repository dialogs and the import wizard for the management service, with the
 * application's top window as their parent. The service calls the window class through its
 * interface, and the install function joins the two and registers them for the program.
 */
#include "qvadmin/wx/repositories/CRepositoryManagementService.h"

#include "qvadmin/wx/repoimport/CImportRepositoryWizard.h"
#include "qvadmin/wx/repositories/RepositoryWindows.h"

#include <wx/app.h>

namespace {
// Null before the application object exists or while it has no top window.
wxWindow* Parent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
} // namespace

int CWxRepositoryManagementWindows::ShowManageRepositories(CAdminDoc* doc, bool openMode, int& chosen)
{
    return RunManageRepositoriesWindow(Parent(), doc, openMode, chosen);
}

bool CWxRepositoryManagementWindows::CreateRepository(int& index)
{
    return RunCreateRepositoryWindow(Parent(), index);
}

bool CWxRepositoryManagementWindows::ChangeRepositoryName(QVFC::LString& name)
{
    return RunChangeReposNameWindow(Parent(), name);
}

int CWxRepositoryManagementWindows::RunImportWizard(CImportRepositoryPropertySheet& sheet)
{
    CImportRepositoryWizard wizard(Parent(), sheet);
    return wizard.RunWizard();
}

// The service keeps to the windows object, so that static is declared first and destroyed last.
// Every call registers the service again, so a shutdown must clear the registration after its last
// call here, as CAdminApp does.
CRepositoryManagementService& InstallRepositoryManagementService()
{
    static CWxRepositoryManagementWindows windows;
    static CRepositoryManagementService service(windows);
    static CAdminRepositoryDialogPort port;
    // A port set earlier stays in place.
    if (!GetRepositoryDialogPort())
        SetRepositoryDialogPort(&port);
    SetRepositoryManagementServices(&service);
    return service;
}
