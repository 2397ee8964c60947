// The user factory's list of users with their details over 1,000, 10,000 and 100,000 users,
// beside a raw SELECT of the same rows through the engine's C API, interleaved. The PostgreSQL
// runs use a cluster of the program's own (benchmarks/support/PgCluster.h). The raw peer runs the
// factory's own statement and fills the same entries the same way (the display name, the state's
// letter, the date read from its text), so that the ratio of the two times is what the list
// costs over the engine's own reading.
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Repository.h"
#include "benchmarks/support/Timing.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/objects/LUserFactoryImpl.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepUserQuerySets.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The factory's text for every user (UsersExText without a business).
constexpr char kRawSelect[] = "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, "
                              "u_loggedin, '' AS rl_name FROM QVUser;";

using Repository = benchsupport::ListRepository;

// A stored "yyyy-mm-dd hh:mm:ss" as the list's date; false for any other text.
bool ReadDate(const char* text, size_t size, QVFC::LDate& out)
{
    if (size != 19)
        return false;
    int f[6];
    static constexpr int kStart[] = {0, 5, 8, 11, 14, 17}, kWidth[] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        f[i] = 0;
        for (int c = 0; c < kWidth[i]; ++c)
            f[i] = f[i] * 10 + (text[kStart[i] + c] - '0');
    }
    out = QVFC::LDate(f[0] - 1900, f[1] - 1, f[2], f[3], f[4], f[5], -1);
    return true;
}

// The texts and numbers of one row, as the engine hands them, into the list's entry.
struct RawCells {
    const char* text[8];
    size_t size[8];
};

bool FillEntry(const RawCells& c, int uid, bool loggedIn, QVDB::SUserEntryEx& e)
{
    e.m_ident = QVFC::LIdent(uid);
    e.m_strLastName.assign(c.text[1], c.size[1]);
    e.m_strFirstName.assign(c.text[2], c.size[2]);
    e.m_strEmail.assign(c.text[3], c.size[3]);
    e.m_strUserName.assign(c.text[4], c.size[4]);
    e.m_strDisplayName = NGDB::UserDisplayName(e.m_strFirstName, e.m_strLastName, e.m_strEmail);
    e.m_cState = c.size[5] ? c.text[5][0] : 0;
    e.m_bLoggedIn = loggedIn;
    return ReadDate(c.text[6], c.size[6], e.m_lastLogin);
}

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
    // Opened without the mutex, as the engine opens its files.
    const benchsupport::SqliteHandle file =
        r.ready ? benchsupport::OpenSqlite(r.sqlitePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX) : nullptr;
    if (!file) {
        state.SkipWithError("the repository file cannot be opened");
        return;
    }
    for (auto _ : state) {
        std::vector<QVDB::SUserEntryEx> list;
        bool dated = true;
        benchsupport::EachSqliteRow(file.get(), kRawSelect, [&](sqlite3_stmt* s) {
            RawCells c {};
            for (int i = 1; i < 7; ++i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                c.text[i] = t ? reinterpret_cast<const char*>(t) : "";
                c.size[i] = static_cast<size_t>(sqlite3_column_bytes(s, i));
            }
            dated &= FillEntry(c, sqlite3_column_int(s, 0), sqlite3_column_int(s, 7) != 0, list.emplace_back());
        });
        if (list.size() != static_cast<size_t>(users) || !dated)
            state.SkipWithError("the list is not complete");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * users);
}

void RawPg(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    const Repository& r = Prepared(true, users);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const benchsupport::PgConnection connection = benchsupport::ConnectPg(r.conninfo);
    for (auto _ : state) {
        std::vector<QVDB::SUserEntryEx> list;
        bool dated = true;
        benchsupport::EachPgRow(connection.get(), kRawSelect, [&](const PGresult* result, int row) {
            RawCells c {};
            for (int i = 1; i < 7; ++i) {
                c.text[i] = PQgetvalue(result, row, i);
                c.size[i] = static_cast<size_t>(PQgetlength(result, row, i));
            }
            dated &= FillEntry(c, static_cast<int>(benchsupport::PgNumber(result, row, 0)),
                          benchsupport::PgNumber(result, row, 7) != 0, list.emplace_back());
        });
        if (list.size() != static_cast<size_t>(users) || !dated)
            state.SkipWithError("the list is not complete");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * users);
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(GetUsersEx, sqlite, false) SIZES;
BENCHMARK(RawSqlite) SIZES;
BENCHMARK_CAPTURE(GetUsersEx, pg, true) SIZES;
BENCHMARK(RawPg) SIZES;

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
