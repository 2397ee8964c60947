#pragma once
// Database tests are written once and run on every engine of the test run: SQLite in the main
// test programs, PostgreSQL in the pg-labelled ones (on the cluster the run's fixture started;
// skipped when it did not start). Each test gets a fresh database and temporary folder.
#include "platform/ado/AdoConnectionString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace adotest {

// The engines this test program runs on: {"sqlite"} or {"pg"}.
std::vector<std::string> EnginesOfThisRun();

// The cluster of the run, when one is up.
struct PgCluster {
    std::string host, port, user, password;
};
bool FindPgCluster(PgCluster* cluster);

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

class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool IsPg() const { return GetParam() == "pg"; }
    ado::EngineKind Kind() const { return IsPg() ? ado::EngineKind::Postgres : ado::EngineKind::Sqlite; }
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
    const PgCluster& Cluster() const { return m_cluster; }

private:
    std::unique_ptr<TempFolder> m_temp;
    PgCluster m_cluster;
    std::string m_database;
    std::vector<std::string> m_made;
};

} // namespace adotest

#define TAVREL_ENGINE_SUITE(suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::ValuesIn(adotest::EnginesOfThisRun()), \
                             [](const auto& info) { return info.param; })
