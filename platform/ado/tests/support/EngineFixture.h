#pragma once
// Database tests are written once and run on every engine: a suite derived from EngineTest and
// instantiated with TAVREL_ENGINE_SUITE runs each test once per engine, with the engine's name
// ("sqlite", "pg") as its parameter. Each test gets a fresh database and temporary folder; the
// tests of an engine whose service is not up in the run (the PostgreSQL cluster of the pg
// fixture) skip. Built into a program with tavrel_db_tests (cmake/Tavrel.cmake), which
// registers each engine's tests with that engine's label and fixture.
#include "platform/ado/AdoConnectionString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace adotest {

// The cluster of the run, when one is up.
struct PgCluster {
    std::string host, port, user, password;
};
bool FindPgCluster(PgCluster* cluster);
// The cluster the pg fixture (cmake/pg-fixture) started with another state file: a program that
// is not the test run (a benchmark) keeps a state file of its own, so that neither stops the
// other's cluster.
bool FindPgCluster(PgCluster* cluster, const std::string& stateFile);

// A fresh temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// One engine of the tests: where its databases come from.
class TestEngine {
public:
    virtual ~TestEngine() = default;
    // Why the engine cannot be used in this run; empty when it can.
    virtual std::string Unavailable() = 0;
    // A fresh database: a SQLite file path in the folder (not yet created), or the name of a
    // new server database.
    virtual std::string MakeDatabase(const std::string& folder, int number) = 0;
    virtual std::string ConnectionStringFor(const std::string& database) const = 0;
    virtual void DropDatabase(const std::string& database) = 0;
};
// One file per engine (SqliteEngines.cpp, PgEngines.cpp).
std::unique_ptr<TestEngine> MakeSqliteTestEngine();
std::unique_ptr<TestEngine> MakePgTestEngine();

// The engines the database tests run on, by name; the same list as TAVREL_DB_ENGINES.
std::vector<std::string> EnginesOfThisRun();

class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool IsPg() const { return GetParam() == "pg"; }
    const std::string& Temp() const { return m_temp->Path(); }
    // The connection string of the test's database (SQLite: a file in the temporary folder).
    std::string ConnectionString() const { return ConnectionStringFor(m_database); }
    // The connection string of another database of the same engine (SQLite: a file path).
    std::string ConnectionStringFor(const std::string& database) const;
    // The test's database: the SQLite file or the PostgreSQL database name.
    const std::string& Database() const { return m_database; }
    // A further database made for the test and dropped with it (SQLite: a file path in the
    // temporary folder, not yet created).
    std::string MakeDatabase();
    // The run's PostgreSQL cluster (empty fields on other engines).
    const PgCluster& Cluster() const { return m_cluster; }

private:
    std::unique_ptr<TempFolder> m_temp;
    std::unique_ptr<TestEngine> m_engine;
    PgCluster m_cluster;
    std::string m_database;
    std::vector<std::string> m_made;
};

} // namespace adotest

#define TAVREL_ENGINE_SUITE(suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::ValuesIn(adotest::EnginesOfThisRun()), \
                             [](const auto& info) { return info.param; })
