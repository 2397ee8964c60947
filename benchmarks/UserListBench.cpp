// The user factory's list of users with their details over 1,000, 10,000 and 100,000 users,
// beside a raw SELECT of the same rows through the engine's C API, interleaved. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h). The ratio of the two times is what the
// list costs over the engine's own reading.
#include "benchmarks/support/RawList.h"
#include "benchmarks/support/Repository.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/objects/LUserFactoryImpl.h"
#include "repositorydb/schema/RepUserQuerySets.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr char kRawSelect[] =
    "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin FROM QVUser";

using Repository = benchsupport::ListRepository;

void Fill(CRepositoryDB& db, int users)
{
    db.BeginTransaction();
    for (int i = 0; i < users; ++i) {
        const std::string n = std::to_string(i);
        CRepUserQuerySet u(&db);
        u.m_strUserName = ("user" + n).c_str();
        u.m_strFirstName = ("First" + n).c_str();
        u.m_strLastName = ("Last" + n).c_str();
        u.m_strEmail = ("user" + n + "@firm.example").c_str();
        u.m_strPassword = "enciphered";
        u.m_strState = i % 5 ? "A" : "I";
        u.m_lastLogin = COleDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0);
        u.m_nLoggedIn = i % 2;
        u.m_strGuid = ("guid-" + n).c_str();
        u.AddNew();
    }
    db.CommitTransaction();
}

const Repository& Prepared(bool pg, int users)
{
    static std::map<std::pair<bool, int>, Repository> repositories;
    Repository& r = repositories[{pg, users}];
    const std::string n = std::to_string(users);
    // No name is the start of another: the SQLite file is found by its name's start.
    benchsupport::MakeListRepository(r, pg, pg ? "bench_users_" + n : "BenchUsers" + n + "u",
                                     [&](CRepositoryDB& db) { Fill(db, users); });
    return r;
}

void GetUsersEx(benchmark::State& state, bool pg)
{
    const int users = static_cast<int>(state.range(0));
    const Repository& r = Prepared(pg, users);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    QVFC::TPtr<NGDB::LUserFactoryImpl> factory(new NGDB::LUserFactoryImpl(r.database));
    for (auto _ : state) {
        std::vector<QVDB::SUserEntryEx> list;
        factory->GetUsersEx(list, nullptr);
        if (list.size() != static_cast<size_t>(users))
            state.SkipWithError("the list is not complete");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * users);
}

void RawSqlite(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    const Repository& r = Prepared(false, users);
    benchsupport::RawSqliteRows(state, r.ready, r.sqlitePath, kRawSelect, 7, static_cast<size_t>(users));
}

void RawPg(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    const Repository& r = Prepared(true, users);
    benchsupport::RawPgRows(state, r.ready, r.conninfo, kRawSelect, 7, static_cast<size_t>(users));
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(GetUsersEx, sqlite, false) SIZES;
BENCHMARK(RawSqlite) SIZES;
BENCHMARK_CAPTURE(GetUsersEx, pg, true) SIZES;
BENCHMARK(RawPg) SIZES;

} // namespace

BENCHMARK_MAIN();
