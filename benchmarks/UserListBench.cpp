// The user factory's list of users with their details over 10,000 users, beside a raw SELECT
// of the same rows through the engine's C API. The PostgreSQL runs need a cluster: start one
// with cmake/pg-fixture start <build>/pg-fixture.env. The ratio of the two times is what the
// list costs over the engine's own reading.
#include "benchmarks/BenchRepository.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/CRepositoryDB.h"
#include "repositorydb/LUserFactoryImpl.h"
#include "repositorydb/RepUserQuerySets.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kUsers = 10000;
constexpr char kRawSelect[] =
    "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin FROM QVUser";

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

struct Repository {
    bool ready = false;
    std::string sqlitePath; // the SQLite file of the repository
    std::string conninfo;   // libpq
    bool attempted = false;
    QVFC::TPtr<NGDB::IDatabase> database;
};

void Fill(CRepositoryDB& db)
{
    db.BeginTransaction();
    for (int i = 0; i < kUsers; ++i) {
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

const Repository& Prepared(bool pg)
{
    static Repository sqlite, postgres;
    Repository& r = pg ? postgres : sqlite;
    if (r.ready || r.attempted)
        return r;
    r.attempted = true;
    CString catalog(pg ? "bench_users" : "BenchUsers");
    auto* db = new CRepositoryDB();
    benchrepo::Place place;
    if (!benchrepo::Make(pg, Folder().Path(), catalog, *db, place))
        return r;
    r.conninfo = place.conninfo;
    r.sqlitePath = place.sqlitePath;
    Fill(*db);
    r.database = new NGDB::IDatabase(nullptr);
    r.database->SetRepositoryDB(db);
    r.ready = true;
    return r;
}

void GetUsersEx(benchmark::State& state, bool pg)
{
    const Repository& r = Prepared(pg);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    QVFC::TPtr<NGDB::LUserFactoryImpl> factory(new NGDB::LUserFactoryImpl(r.database));
    for (auto _ : state) {
        std::vector<QVDB::SUserEntryEx> list;
        factory->GetUsersEx(list, nullptr);
        if (list.size() != static_cast<size_t>(kUsers))
            state.SkipWithError("the list is not complete");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kUsers);
}

// Each row read into the same eight values the list keeps.
struct RawRow {
    int id = 0, loggedIn = 0;
    std::string lastName, firstName, email, userName, state, lastLogin;
};

void RawSqlite(benchmark::State& state)
{
    const Repository& r = Prepared(false);
    sqlite3* db = nullptr;
    if (!r.ready || sqlite3_open_v2(r.sqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the repository file cannot be opened");
        sqlite3_close(db);
        return;
    }
    auto text = [](sqlite3_stmt* s, int column) {
        const unsigned char* t = sqlite3_column_text(s, column);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                 : std::string();
    };
    for (auto _ : state) {
        std::vector<RawRow> rows;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, kRawSelect, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 7), text(s, 1), text(s, 2), text(s, 3),
                            text(s, 4), text(s, 5), text(s, 6)});
        sqlite3_finalize(s);
        if (rows.size() != static_cast<size_t>(kUsers))
            state.SkipWithError("the rows are not complete");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kUsers);
}

void RawPg(benchmark::State& state)
{
    const Repository& r = Prepared(true);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    PGconn* conn = PQconnectdb(r.conninfo.c_str());
    for (auto _ : state) {
        std::vector<RawRow> rows;
        PGresult* result = PQexec(conn, kRawSelect);
        const int n = PQntuples(result);
        for (int i = 0; i < n; ++i)
            rows.push_back({std::atoi(PQgetvalue(result, i, 0)), std::atoi(PQgetvalue(result, i, 7)),
                            PQgetvalue(result, i, 1), PQgetvalue(result, i, 2), PQgetvalue(result, i, 3),
                            PQgetvalue(result, i, 4), PQgetvalue(result, i, 5), PQgetvalue(result, i, 6)});
        PQclear(result);
        if (rows.size() != static_cast<size_t>(kUsers))
            state.SkipWithError("the rows are not complete");
        benchmark::DoNotOptimize(rows.data());
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kUsers);
}

BENCHMARK_CAPTURE(GetUsersEx, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GetUsersEx, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
