#pragma once
// Opening the data folder and a key of HKEY_LOCAL_MACHINE to all local users, and the SQL
// Server group and browser checks. Each runs on the stored installer handle.
#include "setupactions/CServiceManager.h"

#include "platform/msi/MsiTypes.h"

#include <string>

class CPermissionActions {
public:
    static UINT DirGrantAccessToAllUsers();
    static UINT RegGrantAccessToAllUsers();
    static UINT GetVXNSecurityGroup();
    static UINT GetSQLBrowserStatus(IServiceManager& services);

    // Rights per key cannot be written in a hive that is one file: after opening the key the
    // change answers ERROR_NOT_SUPPORTED on the line of applying the descriptor.
    static DWORD SetKeySecurity(const std::string& keyPath);
};
