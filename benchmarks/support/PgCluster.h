#pragma once
// The PostgreSQL cluster of one benchmark program: its own, started on first use with the tests'
// fixture (cmake/pg-fixture) on a state file in a folder of the program's, and dropped when the
// program ends. A test run starts and drops only the cluster of its own state file
// (<build>/pg-fixture.env), so a benchmark and a test run never stop each other's cluster.
// Without the PostgreSQL programs no cluster starts and the PostgreSQL runs find none.
//
// To see where the server's time goes: TAVREL_PG_SETTINGS gives the cluster extra settings
// (e.g. "log_min_duration_statement=0" or "shared_preload_libraries=pg_stat_statements"), and
// TAVREL_BENCH_PG_LOG names a file that receives the server's log when the program ends, before
// the cluster's folder goes.
#include "platform/ado/tests/support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace benchsupport {

class PgCluster {
public:
    static PgCluster& Get()
    {
        static PgCluster cluster;
        return cluster;
    }
    ~PgCluster()
    {
        if (!m_started)
            return;
        KeepLog();
        std::system(Fixture("stop").c_str());
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool Find(adotest::PgCluster* cluster) const { return m_started && adotest::FindPgCluster(cluster, m_state); }

private:
    PgCluster() : m_state(m_folder.Path() + "/pg-fixture.env")
    {
        m_started = std::system(Fixture("start").c_str()) == 0;
    }
    // The server's log copied to TAVREL_BENCH_PG_LOG, where that is set.
    void KeepLog() const
    {
        const char* keep = std::getenv("TAVREL_BENCH_PG_LOG");
        if (!keep || !*keep)
            return;
        std::ifstream state(m_state);
        for (std::string line; std::getline(state, line);)
            if (line.rfind("PGDIR=", 0) == 0) {
                std::error_code error;
                std::filesystem::copy_file(line.substr(6) + "/server.log", keep,
                                           std::filesystem::copy_options::overwrite_existing, error);
            }
    }
    std::string Fixture(const char* command) const
    {
        return std::string(TAVREL_PG_FIXTURE) + " " + command + " '" + m_state + "' >/dev/null";
    }

    adotest::TempFolder m_folder;
    std::string m_state;
    bool m_started = false;
};

// The program's cluster, as adotest::FindPgCluster answers the test run's; false when none runs.
inline bool FindPgCluster(adotest::PgCluster* cluster)
{
    return PgCluster::Get().Find(cluster);
}

} // namespace benchsupport
