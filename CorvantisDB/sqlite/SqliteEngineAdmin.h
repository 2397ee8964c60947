#pragma once
// Administration of the embedded server: a folder of SQLite files and the list of the catalogs
// it serves (platform/ado/sqlite/EmbeddedServer.h). Creating makes "<catalog>.db" in the folder
// and lists it, attaching lists an existing file, detaching unlists it and keeps the file,
// dropping unlists and deletes it; copies, backups and restores use SQLite's backup API. A
// database that a connection holds open is neither dropped, detached nor replaced. The server
// keeps no logins, and its sessions are the connections of the programs that use it.
//
// On a connection that opens a single file (Jet, Compact) a backup copies the open database and
// a restore replaces the file the catalog names; the other operations need the server.
#include "CorvantisDB/schema/IDbEngineAdmin.h"

#include <string>

class IDbStatements;

class SqliteEngineAdmin : public IDbEngineAdmin {
public:
    explicit SqliteEngineAdmin(IDbStatements& master);

    bool CheckDatabaseName(const std::string& catalog, std::string& error) override;
    bool DatabaseExists(const std::string& catalog, bool& exists, std::string& error) override;
    bool CreateDatabase(const std::string& catalog, std::string& error) override;
    bool DropDatabase(const std::string& catalog, std::string& error) override;
    bool AttachDatabase(const std::string& catalog, const std::string& file, std::string& error) override;
    bool DetachDatabase(const std::string& catalog, std::string& error) override;
    bool CopyDatabase(const std::string& catalog, const std::string& newCatalog, const std::string& folder,
                      std::string& error) override;
    bool BackupDatabase(const std::string& catalog, const std::string& file, std::string& error) override;
    bool RestoreDatabase(const std::string& catalog, const std::string& file, std::string& error) override;
    ELoginResult EnsureAdminLogin(const std::string& login, const std::string& password, std::string& error) override;
    bool EndSessions(const std::string& catalog, std::string& error) override;
    bool DataRootFolder(std::string& folder, std::string& error) override;
    std::string StandardDataFolder() override { return m_folder; }

    // The file name a catalog's database gets in the server's folder: the name with "/", "%"
    // and a leading "." written as %XX, and ".db".
    static std::string FileNameOf(const std::string& catalog);

private:
    // The server's folder; raises when the master connection does not reach an embedded server.
    const std::string& Folder() const;

    IDbStatements& m_db;
    std::string m_folder;
};
