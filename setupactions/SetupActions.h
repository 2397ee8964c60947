#pragma once
// The installer actions, exported by name: each takes the installer's handle (the test entry of
// the backup task a parameter text) and answers 0 unless it failed.
#include "platform/msi/MsiQuery.h"

extern "C" {
UINT CheckLicenseViewed(MSIHANDLE install);
UINT DirGrantAccessToAllUsers(MSIHANDLE install);
UINT RegGrantAccessToAllUsers(MSIHANDLE install);
UINT GetVXNSecurityGroup(MSIHANDLE install);
UINT GetSQLBrowserStatus(MSIHANDLE install);
UINT InstallFileAssociation(MSIHANDLE install);
UINT InstallSendTo(MSIHANDLE install);
UINT QVScheduleTask(MSIHANDLE install);
UINT GetNoiseWordsPath(MSIHANDLE install);
UINT MigrateGlobalSettings(MSIHANDLE install);
// The backup task's work without an installer: its lines go to standard error.
UINT QVScheduleTaskTest(LPCSTR params);
}
