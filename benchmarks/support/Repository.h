#pragma once
// Fresh repositories for the benchmarks: on the embedded server below the benchmark's folder or
// on the PostgreSQL test cluster, with what the raw peers need to reach the same rows through
// the engine's C API, or with their factories started as the program starts them.
#include "benchmarks/support/CaseServer.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/objects/NGDBDatabase.h"
#include "repositorydb/model/QvdbRepository.h"

#include <cstdint>
#include <functional>
#include <string>

namespace benchsupport {

struct Place {
    std::string conninfo;   // libpq's connection text of the repository (PostgreSQL)
    std::string sqlitePath; // the repository's database file (embedded server)
};

// Creates the repository under the catalog name (a PostgreSQL one of that name is dropped
// first) and opens it with db. False when there is no PostgreSQL cluster or it cannot be
// opened.
bool MakeRepository(bool pg, CString catalog, CRepositoryDB& db, Place& place);

// A list benchmark's repository of one engine, made on its first use; not ready when it could
// not be made (no PostgreSQL cluster).
struct ListRepository {
    bool attempted = false, ready = false;
    std::string sqlitePath, conninfo;
    QVFC::TPtr<NGDB::IDatabase> database; // the factories' database over it
};

// Makes r unless that was attempted before: the repository filled by fill.
void MakeListRepository(ListRepository& r, bool pg, const std::string& catalog,
                        const std::function<void(CRepositoryDB&)>& fill);

// Stores the server's login where opening a repository by its server's name finds it (for the
// embedded server, the login the administration benchmarks give it).
void StoreRepositoryLogin(bool pg, const Server& s);

// The server of the benchmarks that open a repository by its server's name, located once per
// engine in the benchmark's folder, with its login stored. Its name is empty when PostgreSQL is
// asked for and no cluster runs.
const Server& RepositoryServer(bool pg);

// The factories over the repository of that catalog on the server, started; none when they
// cannot be.
QVFC::TPtr<QVDB::IFactoryBuilder> StartFactories(const std::string& server, const std::string& catalog);

// A new repository under the catalog name on the repository server (a PostgreSQL one of that
// name dropped first), its factories started; none when it cannot be made.
QVFC::TPtr<QVDB::IFactoryBuilder> NewRepository(bool pg, const std::string& catalog);

// The statements the repository's connection ran so far.
uint64_t StatementsRun(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder);

} // namespace benchsupport
