#pragma once
// The engine test of the database layer's tests: connection parameters of a test database as
// each engine's connection kind takes them.
#include "CorvantisDB/schema/DBConnParams.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace corvantistest {

class DbEngineTest : public adotest::EngineTest {
protected:
    // Parameters of a database: a SQL Server list on PostgreSQL, a Jet list on SQLite (whose
    // file is made first, as Jet opens existing files only).
    std::unique_ptr<IDBConnParamsInterface> Params(const std::string& database)
    {
        if (IsPg()) {
            auto p = std::make_unique<ISQLServerDBConnParams>();
            p->SetParam("Data Source", Cluster().host + "," + Cluster().port);
            p->SetParam("Initial Catalog", database);
            p->SetParam("User Id", Cluster().user);
            p->SetParam("Password", Cluster().password);
            return p;
        }
        if (!std::filesystem::exists(database)) {
            ado::Connection make;
            make.Open(ConnectionStringFor(database));
        }
        auto p = std::make_unique<IJetDBConnParams>();
        p->SetParam("Data Source", database);
        return p;
    }
};

} // namespace corvantistest
