/*
 * Changes rights on a folder or a registry key and answers two questions about SQL Server through
 * installer properties. The installer handle must be stored first, because properties and log
 * lines go through it. A folder path passes through SetupPath to CFolderRights, whose error is
 * returned to the installer, while a refused key change ends in a message box and success. The
 * source and number pairs given to LogError are fixed labels, and setupactions-run matches several
 * of them as text, so changing one loses its explanation there.
 */
#include "setupactions/CPermissionActions.h"

#include "setupactions/CFolderRights.h"
#include "setupactions/SetupLog.h"
#include "setupactions/SetupParams.h"

#include "platform/msi/MsiQuery.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/WinError.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

UINT CPermissionActions::DirGrantAccessToAllUsers()
{
    const char* name = "DirGrantAccessToAllUsers";
    LogFormat("> %s()", name);
    LogInfo("Fetching directory from 'CustomActionData' property.");
    auto parts = SplitSetupParams(GetProperty("CustomActionData"));
    // An empty property gives no parts. Like three or more parts, that ends in success, so a wrong
    // parameter text does not stop the installer.
    if (parts.size() != 1 && parts.size() != 2) {
        LogFormat("QV_ERROR: Incorrect number of parameters, 1 or 2 expected, %d extracted.", int(parts.size()));
        return ERROR_SUCCESS;
    }
    std::string directory = parts[0];
    std::string group = parts.size() == 2 ? parts[1] : std::string();
    LogFormat("Directory = %s", directory.c_str());
    LogFormat("Group = %s", group.c_str());
    DWORD result;
    std::string folder = SetupPath(directory);
    // An unmappable path comes back empty and is reported as ERROR_PATH_NOT_FOUND, which does
    // reach the installer as the result.
    if (folder.empty()) {
        result = ERROR_PATH_NOT_FOUND;
        LogFormat("> %s(%s)", "ApplyACLsToDirectory", directory.c_str());
        LogError(name, 93, long(result));
    } else {
        result = CFolderRights::Apply(folder, group);
    }
    if (result != ERROR_SUCCESS)
        ShowFailedChangeBox();
    LogFormat("< %s()", name);
    return result;
}

UINT CPermissionActions::RegGrantAccessToAllUsers()
{
    const char* name = "RegGrantAccessToAllUsers";
    LogFormat("> %s()", name);
    LogInfo("Fetching directory from 'CustomActionData' property.");
    // The buffer holds a key path of at most 259 characters and its terminator; a longer one fails
    // the read, and that error is returned before a key is opened.
    char keyPath[260] = {0};
    DWORD size = sizeof keyPath;
    UINT read = MsiGetPropertyA(InstallHandle(), "CustomActionData", keyPath, &size);
    if (read != ERROR_SUCCESS) {
        LogError(name, 78, long(read));
        return read;
    }
    LogFormat("'CustomActionData' = %s", keyPath);
    // The result only decides about the box; the installer is answered success either way.
    if (SetKeySecurity(keyPath) != ERROR_SUCCESS)
        ShowFailedChangeBox();
    LogFormat("< %s()", name);
    return ERROR_SUCCESS;
}

DWORD CPermissionActions::SetKeySecurity(const std::string& keyPath)
{
    const char* source = "RegGrantAccessToAllUsers";
    LogFormat("> %s(%s)", "SetKeySecurity", keyPath.c_str());
    RegKeyHandle key;
    LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_ALL_ACCESS, key.Receive());
    if (opened != ERROR_SUCCESS) {
        LogError(source, 17, opened);
        return DWORD(opened);
    }
    LogError(source, 54, long(ERROR_NOT_SUPPORTED));
    return ERROR_NOT_SUPPORTED;
}

UINT CPermissionActions::GetVXNSecurityGroup()
{
    const char* name = "GetVXNSecurityGroup";
    LogFormat("> %s()", name);
    char host[256];
    // Zeroing the buffer and offering one byte less keeps the name terminated even when it is cut.
    // A host DB1 gives SQLServerMSSQLUser$DB1$TALMERQUORVANE.
    std::memset(host, 0, sizeof host);
    std::string group;
    errno = 0;
    int ret = gethostname(host, sizeof host - 1);
    if (ret != 0)
        LogFormat("TVR Custom Action Failure - Failed to acquire hostname - ret: %d  Err: %d", ret,
                  int(Win32ErrorFromErrno(errno)));
    else
        group = std::string("SQLServerMSSQLUser$") + host + "$TALMERQUORVANE";
    // After a failed gethostname the group is empty, and setting an empty value removes the
    // property.
    MsiSetPropertyA(InstallHandle(), "VxnSqlGroup", group.c_str());
    LogFormat("Vorbex Tavrel SQL group is %s", group.c_str());
    LogFormat("< %s()", name);
    return ERROR_SUCCESS;
}

UINT CPermissionActions::GetSQLBrowserStatus(IServiceManager& services)
{
    const char* source = "SQLBrowserStatus";
    LogInfo("GetSQLBrowserStatus");
    // Only a state that was obtained and is not SERVICE_RUNNING clears this answer:
    // SERVICE_START_PENDING removes the property, while an unreachable manager leaves "1".
    std::string answer = "1";
    if (!services.Open()) {
        LogError(source, 55, long(GetLastError()));
        LogInfo("Failed to open service control manager.");
    } else if (auto unit = services.OpenService("SQLBrowser"); !unit) {
        LogError(source, 47, long(GetLastError()));
        LogInfo("Failed to open SQL browser service.");
    } else if (auto state = services.QueryState(*unit); !state) {
        LogError(source, 39, long(GetLastError()));
        LogInfo("Failed to query status of SQL browser service.");
    } else if (*state == SERVICE_RUNNING) {
        LogInfo("SERVICE_STATUS.dwCurrentState = SERVICE_RUNNING");
    } else {
        LogError(source, 28, long(*state));
        LogInfo("The SQL Browser Service is not running.");
        answer.clear();
    }
    MsiSetPropertyA(InstallHandle(), "SQLBrowserRunning", answer.c_str());
    return ERROR_SUCCESS;
}
