#pragma once
// Administration of a PostgreSQL server: pg_database, CREATE and DROP DATABASE, roles,
// pg_terminate_backend, pg_dump and pg_restore, copies by CREATE DATABASE ... TEMPLATE. A
// client sees no data files: attaching and detaching are refused.
#include "CorvantisDB/schema/IDbEngineAdmin.h"

#include <string>

class IDbStatements;

class PgEngineAdmin : public IDbEngineAdmin {
public:
    explicit PgEngineAdmin(IDbStatements& master) : m_master(master) {}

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
    std::string StandardDataFolder() override { return {}; }

private:
    // Makes the database and prepares it for the system's tables; nothing is left when a step
    // fails.
    void Create(const std::string& catalog);

    IDbStatements& m_master;
};

// The full path of PostgreSQL's command-line client (psql); empty when it is not installed.
std::string PgClientProgramPath();
