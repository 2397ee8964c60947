#pragma once
// A fresh repository for the list and insert benchmarks: on the embedded server below the
// benchmark's folder, or on the program's PostgreSQL cluster (BenchPgCluster.h), with what the raw
// peers need to reach the same rows through the engine's C API.
#include "benchmarks/BenchCaseServer.h"

#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "benchmarks/BenchPgCluster.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchrepo {

struct Place {
    std::string conninfo;   // libpq's connection text of the repository (PostgreSQL)
    std::string sqlitePath; // the repository's database file (embedded server)
};

// Drops the repository of that name on the server, when there is one.
inline void DropRepository(const benchcase::Server& server, const std::string& catalog)
{
    ISQLServerDBConnParams p;
    p.SetMasterLogin(server.server, server.user, server.password);
    CCorvantisDB master;
    std::string error;
    if (master.Open(&p, &error))
        master.GetDialect().Admin(master)->DropDatabase(catalog, error);
}

// Creates the repository under the catalog name (a PostgreSQL one of that name is dropped
// first) and opens it with db. False when there is no PostgreSQL cluster or it cannot be
// opened.
inline bool Make(bool pg, const std::string& folder, CString catalog, CRepositoryDB& db, Place& place)
{
    setenv("TAVREL_HOME", (folder + "/home").c_str(), 1);
    std::string server, user, password;
    if (pg) {
        adotest::PgCluster c;
        if (!benchpg::FindCluster(&c))
            return false;
        server = c.host + "," + c.port;
        user = c.user;
        password = c.password;
        place.conninfo = "host=" + c.host + " port=" + c.port + " user=" + c.user + " password=" + c.password +
                         " dbname=" + catalog.str();
        DropRepository({server, user, password, {}}, catalog.str());
    } else {
        server = "(embedded)" + folder + "/server";
    }
    db.CreateDB(user.c_str(), password.c_str(), catalog, server.c_str(), "");
    if (!db.OpenDB(user.c_str(), password.c_str(), catalog.GetString(), server.c_str()))
        return false;
    if (!pg)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/server"))
            if (entry.path().filename().string().find(catalog.str()) == 0 && entry.path().extension() == ".db")
                place.sqlitePath = entry.path().string();
    return true;
}

// The import benchmarks' server, located once per engine, with its login stored where opening a
// repository by server name finds it (the embedded server's is the one it is made with). Its
// name is empty when PostgreSQL is asked for and no cluster runs.
inline const benchcase::Server& ImportServer(bool pg, const std::string& folder)
{
    static std::map<bool, benchcase::Server> servers;
    if (auto found = servers.find(pg); found != servers.end())
        return found->second;
    benchcase::Server& s = servers[pg];
    benchcase::Server located;
    if (!benchcase::Locate(pg, folder, "server", located))
        return s;
    benchcase::Server login = located;
    login.server += "\\MSSQLSERVER";
    if (!pg) {
        login.user = "embedded-login";
        login.password = "pw";
    }
    benchcase::StoreLogin(login);
    s = located;
    return s;
}

// A new repository under the catalog name on the import benchmarks' server (a PostgreSQL one of
// that name dropped first), its factories started; none when it cannot be made.
inline QVFC::TPtr<QVDB::IFactoryBuilder> NewImportRepository(bool pg, const std::string& folder,
                                                              const std::string& catalog)
{
    const benchcase::Server& server = ImportServer(pg, folder);
    if (server.server.empty())
        return {};
    if (pg)
        DropRepository(server, catalog);
    CRepositoryDB db;
    CString name(catalog.c_str());
    db.CreateDB(server.user.c_str(), server.password.c_str(), name, server.server.c_str(), "");
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    connect.m_strHost = server.server;
    connect.m_strDBName = catalog;
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    if (!builder || !builder->Init(nullptr, nullptr, false))
        return {};
    return builder;
}

} // namespace benchrepo
