#pragma once
// The server a case benchmark works on: the embedded server below the benchmark's folder, or
// the program's PostgreSQL cluster (BenchPgCluster.h), with its master connection and the stored
// login the case database's open looks up.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "benchmarks/BenchPgCluster.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace benchcase {

struct Server {
    std::string server, user, password;
    // libpq's connection text of the cluster, without a database (PostgreSQL only).
    std::string conninfo;
};

// Points TAVREL_HOME below folder and fills s: the cluster's address and login, or the
// embedded server in folder/embedded. False when PostgreSQL is asked for and no cluster runs.
inline bool Locate(bool pg, const std::string& folder, const std::string& embedded, Server& s)
{
    setenv("TAVREL_HOME", (folder + "/home").c_str(), 1);
    if (!pg) {
        s.server = "(embedded)" + folder + "/" + embedded;
        return true;
    }
    adotest::PgCluster c;
    if (!benchpg::FindCluster(&c))
        return false;
    s.server = c.host + "," + c.port;
    s.user = c.user;
    s.password = c.password;
    s.conninfo = "host=" + c.host + " port=" + c.port + " user=" + c.user + " password=" + c.password;
    return true;
}

// Stores the server's login where opening a case database by server name finds it.
inline void StoreLogin(const Server& s)
{
    qv_password_management_writer::CSqlServerPasswordWriter w;
    std::string l, p;
    w.EncryptText(s.user, l);
    w.EncryptText(s.password, p);
    w.WriteLoginInfo(s.server, l, p, false);
}

inline std::unique_ptr<CCorvantisDB> Master(const Server& s)
{
    auto master = std::make_unique<CCorvantisDB>();
    ISQLServerDBConnParams p;
    p.SetMasterLogin(s.server, s.user, s.password);
    std::string error;
    if (!master->Open(&p, &error))
        throw std::runtime_error("cannot open the server: " + error);
    return master;
}

// The embedded server's database file of the catalog below serverFolder; empty when none.
inline std::string EmbeddedDatabaseFile(const std::string& serverFolder, const std::string& catalog)
{
    std::string found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(serverFolder))
        if (entry.path().filename().string().find(catalog) == 0 && entry.path().extension() == ".db")
            found = entry.path().string();
    return found;
}

// Times body once an iteration; a body that answers false marks the run incomplete. The mean
// seconds an iteration.
template <class Body>
double TimeIterations(benchmark::State& state, Body body)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool complete = body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!complete)
            state.SkipWithError("the rows are not complete");
    }
    return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

// Prints, per engine, the seconds kept under "<engine> <ours>" against "<engine> <peer>" and
// their ratio, for the engines that ran both.
inline void PrintRatios(const std::map<std::string, double>& seconds, const char* oursLabel, const char* ours,
                        const char* peerLabel, const char* peer)
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        const auto a = seconds.find(e + " " + ours), b = seconds.find(e + " " + peer);
        if (a != seconds.end() && b != seconds.end() && b->second > 0)
            std::printf("%s: %s %.3f s, %s %.3f s, ratio %.2f\n", engine, oursLabel, a->second, peerLabel, b->second,
                        a->second / b->second);
    }
}

} // namespace benchcase
