#pragma once
// The layer of the case database that opens it on a server: it builds the server's connection
// parameters, attaches a local data file of a case folder to the server when asked, and points
// the administrator to the preferred case folder when the server may not read the file.
#include "CorvantisDB/connection/CCorvantisDB.h"

#include <memory>
#include <string>

// The local server instance that local data files are attached to: "LocalSQLInstance" under
// HKEY_CURRENT_USER "Software\Quorvane\Talmer Quorvane", ".\TALMERQUORVANE" when absent.
std::string GetLocalSQLInstance();
// Whether that instance is installed on this machine (what its installer writes into
// HKEY_LOCAL_MACHINE).
bool IsLocalSQLInstanceInstalled();

using UpgradeCallbackPtr = std::shared_ptr<IDatabaseUpgradeCallBack>;

class CKestrinDBRaw : public CCorvantisDB {
public:
    CKestrinDBRaw() = default;
    ~CKestrinDBRaw() override = default;

    using CCorvantisDB::Open;
    // Opens the catalog on the server, attaching the data path's ".mdf" file first when asked.
    // The name and check are the case database's. On failure the connection's error text
    // becomes the call-back's message.
    virtual bool Open(const char* login, const char* password, const char* catalog, const char* server, bool attach,
                      const char* dataPath, const char* name, bool check, UpgradeCallbackPtr& callback);
    virtual bool Open(const char* login, const char* password, const char* catalog, const char* server, bool attach,
                      const char* dataPath, const char* name);

    // Attaches the data file as the catalog unless the server knows it. Raises a CCXException
    // (type 3) when the server is refused the file and the file lies outside the preferred case
    // folder; other attach errors are only logged (the open that follows fails).
    bool AttachLocalMDF(const char* server, const char* login, const char* password, const char* dataFile,
                        const char* catalog);

    bool IsAttachedLocalFile() const { return m_bAttachedLocalFile; }

protected:
    // Whether the attach failed because the server was refused access to the file: told by the
    // system's error code for the file (EACCES, EPERM), not by the error's wording.
    virtual bool IsAccessRefused(const std::string& dataFile, const std::string& error);

    bool m_bAttachedLocalFile = true;
};
