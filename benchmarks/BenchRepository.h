#pragma once
// A fresh repository for the list and insert benchmarks: on the embedded server below the
// benchmark's folder, or on the PostgreSQL test cluster (cmake/pg-fixture), with what the raw
// peers need to reach the same rows through the engine's C API.
#include "CorvantisDB/IDbEngineAdmin.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "repositorydb/CRepositoryDB.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchrepo {

struct Place {
    std::string conninfo;   // libpq's connection text of the repository (PostgreSQL)
    std::string sqlitePath; // the repository's database file (embedded server)
};

// Creates the repository under the catalog name (a PostgreSQL one of that name is dropped
// first) and opens it with db. False when there is no PostgreSQL cluster or it cannot be
// opened.
inline bool Make(bool pg, const std::string& folder, CString catalog, CRepositoryDB& db, Place& place)
{
    setenv("TAVREL_HOME", (folder + "/home").c_str(), 1);
    std::string server, user, password;
    if (pg) {
        adotest::PgCluster c;
        if (!adotest::FindPgCluster(&c))
            return false;
        server = c.host + "," + c.port;
        user = c.user;
        password = c.password;
        place.conninfo = "host=" + c.host + " port=" + c.port + " user=" + c.user + " password=" + c.password +
                         " dbname=" + catalog.str();
        ISQLServerDBConnParams p;
        p.SetMasterLogin(server, user, password);
        CCorvantisDB master;
        std::string error;
        if (master.Open(&p, &error))
            master.GetDialect().Admin(master)->DropDatabase(catalog.str(), error);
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

} // namespace benchrepo
