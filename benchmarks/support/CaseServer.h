#pragma once
// The server a benchmark works on: the embedded server below the benchmark's folder, or the
// PostgreSQL test cluster of the build (cmake/pg-fixture start <build>/pg-fixture.env), with
// its master connection and the stored login that opening a database by server name looks up.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

// The benchmark's own temporary folder, removed when the program ends.
adotest::TempFolder& Folder();

struct Server {
    std::string server, user, password;
    adotest::PgCluster cluster; // PostgreSQL only
};

// Points TAVREL_HOME below folder and fills s: the cluster's address and login, or the
// embedded server in folder/embedded. The cluster is the program's own (PgCluster.h), or the one
// a state file names when pgState is given (processes that share one cluster). False when
// PostgreSQL is asked for and no cluster runs.
bool Locate(bool pg, const std::string& folder, const std::string& embedded, Server& s,
            const std::string& pgState = "");

// Gives the embedded server the login the administration benchmarks store for it (the server
// checks none); a cluster keeps its own.
void UseEmbeddedLogin(bool pg, Server& s);

// libpq's connection text of that database on the cluster.
std::string Conninfo(const adotest::PgCluster& c, const std::string& database);

// The access layer's connection text of the cluster, without a catalog.
std::string ClusterConnection(const adotest::PgCluster& c);

// Stores the server's login where opening a database by server name finds it.
void StoreLogin(const Server& s);

// The server's master connection; throws when it does not open.
std::unique_ptr<CCorvantisDB> Master(const Server& s);

// Drops the databases of those names on the server, those that are there; nothing when the
// server does not open.
void DropDatabases(const Server& s, const std::vector<std::string>& names);

// The embedded server's database file of the catalog below serverFolder; empty when none.
std::string EmbeddedDatabaseFile(const std::string& serverFolder, const std::string& catalog);

} // namespace benchsupport
