#include "setupactions/SetupActions.h"

#include "setupactions/CLicenseGate.h"
#include "setupactions/CPermissionActions.h"
#include "setupactions/CShellActions.h"
#include "setupactions/SetupLog.h"

extern "C" {

UINT CheckLicenseViewed(MSIHANDLE install)
{
    SetInstallHandle(install);
    CNoEulaWindowProbe probe;
    return CLicenseGate(probe).Check();
}

UINT DirGrantAccessToAllUsers(MSIHANDLE install)
{
    SetInstallHandle(install);
    return CPermissionActions::DirGrantAccessToAllUsers();
}

UINT RegGrantAccessToAllUsers(MSIHANDLE install)
{
    SetInstallHandle(install);
    return CPermissionActions::RegGrantAccessToAllUsers();
}

UINT GetVXNSecurityGroup(MSIHANDLE install)
{
    SetInstallHandle(install);
    return CPermissionActions::GetVXNSecurityGroup();
}

UINT GetSQLBrowserStatus(MSIHANDLE install)
{
    SetInstallHandle(install);
    CSystemdServiceManager services;
    return CPermissionActions::GetSQLBrowserStatus(services);
}

UINT InstallFileAssociation(MSIHANDLE install)
{
    SetInstallHandle(install);
    return CShellActions::InstallFileAssociation();
}

UINT InstallSendTo(MSIHANDLE install)
{
    SetInstallHandle(install);
    return CShellActions::InstallSendTo();
}

} // extern "C"
