/*
 * Opens a case catalog on SQL Server and, when asked, first attaches the local data file that
 * holds it. The full Open fills the connection parameters, passes the file to AttachLocalMDF and
 * then lets the base class connect. The attach has to come first, because the connection asks for
 * the catalog by name. An attach error is mostly not final: AttachLocalMDF tells Open to go on,
 * and the state of the connection gives the answer. The two free functions work apart from the
 * class, on the instance named in the registry.
 */
#include "kestrindb/core/CKestrinDBRaw.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "kestrindb/core/CaseLocations.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

// A value of another type, an empty text or a failed read leaves the default in place too, so the
// caller never gets an empty name.
std::string GetLocalSQLInstance()
{
    std::string instance = ".\\TALMERQUORVANE";
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS)
        return instance;
    std::vector<BYTE> buffer(1024, 0);
    // The size goes in as the capacity of the buffer and comes back as the number of bytes stored.
    DWORD type = 0, size = static_cast<DWORD>(buffer.size());
    if (RegQueryValueExA(key.Get(), "LocalSQLInstance", nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        // Registry text may be stored with or without its ending null. The bounded search copes
        // with both: ten characters stored with a null give a size of 11 and a string of 10.
        std::string value(reinterpret_cast<const char*>(buffer.data()),
                          strnlen(reinterpret_cast<const char*>(buffer.data()), size));
        if (!value.empty())
            instance = value;
    }
    return instance;
}

bool IsLocalSQLInstanceInstalled()
{
    return IsSQLServerInstanceInstalled(GetLocalSQLInstance().c_str());
}

bool CKestrinDBRaw::Open(const char* login, const char* password, const char* catalog, const char* server,
                         bool attach, const char* dataPath, const char* name, bool check,
                         UpgradeCallbackPtr& callback)
{
    ISQLServerDBConnParams params;
    params.SetParam("User Id", login ? login : "");
    params.SetParam("Password", password ? password : "");
    params.SetParam("Data Source", server ? server : "");
    params.SetParam("Initial Catalog", catalog ? catalog : "");
    if (attach) {
        // The last extension is replaced, or added when there is none: "/cases/a.xyz" and
        // "/cases/a" both give "/cases/a.mdf".
        const std::string dataFile = std::filesystem::path(dataPath ? dataPath : "").replace_extension(".mdf").string();
        if (!AttachLocalMDF(server, login, password, dataFile.c_str(), catalog))
            return false;
    }
    // Set before connecting, so it records what was asked even if the connection then fails. A
    // failed attach returns earlier and leaves the former value.
    m_bAttachedLocalFile = attach;
    std::string error;
    // The qualified name picks the base class's Open. Success is judged by IsOpen below, and the
    // error text is passed on only when the caller gave a call-back.
    CCorvantisDB::Open(&params, &error);
    if (!IsOpen() && callback)
        callback->SetMessageText(error);
    return IsOpen();
}

bool CKestrinDBRaw::Open(const char* login, const char* password, const char* catalog, const char* server,
                         bool attach, const char* dataPath, const char* name)
{
    // With an empty call-back the connection's error text is dropped and the caller learns only
    // true or false.
    UpgradeCallbackPtr none;
    return Open(login, password, catalog, server, attach, dataPath, name, true, none);
}

bool CKestrinDBRaw::IsAccessRefused(const std::string& dataFile, const std::string&)
{
    // errno means something only right after a failed call, so success returns before it is read.
    // A file that does not exist sets ENOENT and therefore does not count as refused.
    if (::access(dataFile.c_str(), R_OK | W_OK) == 0)
        return false;
    return errno == EACCES || errno == EPERM;
}

bool CKestrinDBRaw::AttachLocalMDF(const char* server, const char* login, const char* password,
                                   const char* dataFile, const char* catalog)
{
    CCorvantisDBCreator creator;
    // The log file is dealt with before the attach statement is built; a failure here is the one
    // case that returns false and stops Open before it connects.
    if (!creator.EnsureLdfIsAttachedOrAbsent(server, dataFile, login, password)) {
        CXLOG_REPORT(CXLOG_ERROR, "A problem was encountered while attempting to ensure that the log file (.ldf) "
                                  "associated with the case was appropriately managed.");
        return false;
    }
    CSQLServerUtils utils;
    CString statement = utils.FormatAttachIfMissingSql(dataFile, catalog);
    CString errorText;
    utils.AttachDB(CString(server ? server : ""), statement, errorText);
    // The attach's own answer does not decide: a catalog that did not attach fails to open.
    const std::string error = errorText.str();
    if (error.empty())
        return true;
    if (!IsAccessRefused(dataFile ? dataFile : "", error)) {
        CXLogPPInfo(error.c_str());
        return true;
    }
    CCaseLocations locations;
    std::string preferred;
    // The exception below advises moving the file to a named folder. That advice makes sense only
    // when such a folder is known and the file is not already in it; otherwise the open that
    // follows decides.
    if (locations.IsInCasesFolder(dataFile ? dataFile : "", preferred) || preferred.empty())
        return true;
    CXLOG_REPORT(CXLOG_ERROR, error);
    ThrowCXExceptionFn(3, "Failed to open case.", __FILE__, __LINE__, "Try moving the case to the preferred case folder %s.",
                       preferred.c_str());
}
