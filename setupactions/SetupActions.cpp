/*
 * Exports the installer actions under plain C names, which a caller can look up in the library.
 * Each session entry stores the handle before anything else, because the classes behind it log and
 * read properties through that stored handle instead of a parameter. The results are passed on as
 * they are, except that the backup task's true or false becomes 0 or 1. The service manager is
 * created here, so GetSQLBrowserStatus itself depends only on the interface.
 */
#include "setupactions/SetupActions.h"

#include "setupactions/CBackupTask.h"
#include "setupactions/CLicenseGate.h"
#include "setupactions/CNoiseWordsActions.h"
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

UINT QVScheduleTask(MSIHANDLE install)
{
    SetInstallHandle(install);
    const char* name = "QVScheduleTask";
    LogFormat("> %s()", name);
    std::string params = GetProperty("BackupParams");
    LogFormat("Parameters: %s", params.c_str());
    // A failed schedule gives 1, and the exit line is still logged after it.
    UINT result = CBackupTask().Schedule(params) ? 0 : 1;
    LogFormat("< %s()", name);
    return result;
}

UINT QVScheduleTaskTest(LPCSTR params)
{
    // No session holds a log here: every line would be lost.
    SetLogToStandardError(true);
    // A null text is taken as an empty one, since a std::string cannot be built from null. The log
    // is switched back only after the exit line is written.
    UINT result = CBackupTask().Schedule(params ? params : "") ? 0 : 1;
    LogFormat("< %s()", "QVScheduleTaskTest");
    SetLogToStandardError(false);
    return result;
}

UINT GetNoiseWordsPath(MSIHANDLE install)
{
    SetInstallHandle(install);
    return CNoiseWordsActions::GetNoiseWordsPath();
}

UINT MigrateGlobalSettings(MSIHANDLE install)
{
    SetInstallHandle(install);
    return CNoiseWordsActions::MigrateGlobalSettings();
}

} // extern "C"
