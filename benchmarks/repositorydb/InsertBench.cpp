// Adding users to a repository that holds 1,000, 10,000 or 100,000 of them already: 1,000 rows a
// run in one transaction through one user query set (AddNew on a set that was never opened, as
// the factories add, then again for each row of the batch, the new user's id read back), beside the same rows through one prepared
// INSERT of the engine's C API (sqlite3_step, PQexecPrepared): the same values in the same
// columns (the query set writes every column but the identity, its empty texts as empty texts),
// and the new id read back (sqlite3_last_insert_rowid, RETURNING). Time per row that stays flat
// across the sizes is an insert that reads no rows. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h). Run with --benchmark_enable_random_interleaving
// and repetitions for medians of interleaved runs; the Interleaved runs time both roads by turns
// and print their ratios at the end.
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Repository.h"
#include "benchmarks/support/Timing.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/schema/RepUserQuerySets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRowsPerRun = 1000;
constexpr char kGuidTail[] = "-0000-4000-8000-000000000000";

// The GUID of a row: seeded rows count from 0, the query set's from 10,000,000, the raw
// peer's from 20,000,000.
std::string GuidOf(int base, int n)
{
    char head[16];
    std::snprintf(head, sizeof head, "%08d", base + n);
    return head + std::string(kGuidTail);
}

struct Repository {
    bool ready = false;
    std::string sqlitePath;
    std::string conninfo;
    std::unique_ptr<CRepositoryDB> db;
    int next = 0; // the number of the next user name
};

// A repository of the size: its users made by one statement.
Repository& Prepared(bool pg, int size)
{
    static std::map<std::pair<bool, int>, Repository> made;
    Repository& r = made[{pg, size}];
    if (r.ready || r.db)
        return r;
    CString catalog(("bench_insert_" + std::to_string(size)).c_str());
    r.db = std::make_unique<CRepositoryDB>();
    benchsupport::Place place;
    if (!benchsupport::MakeRepository(pg, catalog, *r.db, place)) {
        std::fprintf(stderr, "the repository %s cannot be made and opened\n", catalog.GetString());
        return r;
    }
    std::string error;
    const std::string series =
        pg ? "SELECT 'seed' || g, 'First', 'Last', 'A', 'enciphered', lpad(g::text, 8, '0') || '" + std::string(kGuidTail) +
                 "' FROM generate_series(1, " + std::to_string(size) + ") g"
           : "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < " + std::to_string(size) +
                 ") SELECT 'seed' || n, 'First', 'Last', 'A', 'enciphered', printf('%08d', n) || '" + kGuidTail + "' FROM g";
    if (!r.db->ExecuteNoRecords("INSERT INTO QVUSER (U_USERNAME, U_FIRSTNAME, U_LASTNAME, U_STATE, U_PASSWORD, U_GUID) " +
                                    series,
                                &error)) {
        std::fprintf(stderr, "the users cannot be made: %s\n", error.c_str());
        return r;
    }
    r.conninfo = place.conninfo;
    r.sqlitePath = place.sqlitePath;
    r.ready = true;
    return r;
}

// One batch: one set for its rows, as a caller adding many rows keeps it (one prepared insert).
// A function of its own, so that callgrind counts the batches alone
// (--toggle-collect='*Batch*').
[[gnu::noinline]] bool QuerySetBatch(Repository& r)
{
    bool added = true;
    r.db->BeginTransaction();
    CRepUserQuerySet u(r.db.get());
    for (int i = 0; i < kRowsPerRun; ++i) {
        const std::string n = std::to_string(r.next++);
        u.m_strUserName = ("set" + n).c_str();
        u.m_strFirstName = "First";
        u.m_strLastName = "Last";
        u.m_strState = "A";
        u.m_strPassword = "enciphered";
        u.m_strGuid = GuidOf(10000000, r.next).c_str();
        added = u.AddNew() && added;
    }
    r.db->CommitTransaction();
    return added;
}

void QuerySetInserts(benchmark::State& state, bool pg)
{
    Repository& r = Prepared(pg, static_cast<int>(state.range(0)));
    if (!r.ready) {
        state.SkipWithError("no repository (no PostgreSQL cluster?)");
        return;
    }
    for (auto _ : state)
        if (!QuerySetBatch(r))
            state.SkipWithError("a row was not added");
    state.SetItemsProcessed(state.iterations() * kRowsPerRun);
}

// The columns the user query set writes, in its order, and their values but the name and GUID.
constexpr char kInsert[] =
    "INSERT INTO QVUSER (U_LASTNAME, U_FIRSTNAME, U_EMAIL, U_USERNAME, U_PASSWORD, U_PROMPT, U_ANSWER, U_MESSAGE, "
    "U_LANGUAGE, U_COUNTRY, U_VARIANT, U_STATE, U_LASTLOGIN, U_LOGGEDIN, U_LEGACYGUID, U_GUID) VALUES ";
constexpr int kColumns = 16;
constexpr int kNameColumn = 3, kGuidColumn = 15, kLastLoginColumn = 12, kLoggedInColumn = 13;
const char* const kValues[kColumns] = {"Last", "First", "", nullptr, "enciphered", "", "", "", "", "", "", "A",
                                       nullptr, "0", "", nullptr};

// The markers of the values: "(?, ?, …)" or "($1, $2, …)".
std::string Markers(bool numbered)
{
    std::string text = "(";
    for (int i = 0; i < kColumns; ++i)
        text += (i ? ", " : "") + (numbered ? "$" + std::to_string(i + 1) : std::string("?"));
    return text + ")";
}

[[gnu::noinline]] bool RawSqliteBatch(Repository& r, sqlite3* db, sqlite3_stmt* s, sqlite3_int64& id)
{
    bool added = true;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRowsPerRun; ++i) {
        const std::string guid = GuidOf(20000000, r.next);
        const std::string name = "raw" + std::to_string(r.next++);
        for (int c = 0; c < kColumns; ++c) {
            const char* v = c == kNameColumn ? name.c_str() : c == kGuidColumn ? guid.c_str() : kValues[c];
            if (c == kLastLoginColumn)
                sqlite3_bind_null(s, c + 1);
            else if (c == kLoggedInColumn)
                sqlite3_bind_int64(s, c + 1, 0);
            else
                sqlite3_bind_text(s, c + 1, v, -1, SQLITE_TRANSIENT);
        }
        added = sqlite3_step(s) == SQLITE_DONE && added;
        id = sqlite3_last_insert_rowid(db);
        sqlite3_reset(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return added;
}

// The peer's connection to the repository file with its prepared INSERT.
struct RawSqlitePeer {
    explicit RawSqlitePeer(const Repository& r)
        : file(r.ready ? benchsupport::OpenSqlite(r.sqlitePath, SQLITE_OPEN_READWRITE) : nullptr)
    {
        if (!file)
            return;
        // The file's columns carry the program's collations, which its indexes need.
        benchsupport::RegisterCollations(file.get());
        sqlite3_prepare_v2(file.get(), (std::string(kInsert) + Markers(false)).c_str(), -1, &insert, nullptr);
    }
    ~RawSqlitePeer() { sqlite3_finalize(insert); }
    // Whether the file opened; else the run is skipped with the reason.
    bool Ready(benchmark::State& state) const
    {
        if (!file)
            state.SkipWithError("the repository file cannot be opened");
        return file != nullptr;
    }
    RawSqlitePeer(const RawSqlitePeer&) = delete;
    RawSqlitePeer& operator=(const RawSqlitePeer&) = delete;

    benchsupport::SqliteHandle file;
    sqlite3_stmt* insert = nullptr;
};

void RawSqlite(benchmark::State& state)
{
    Repository& r = Prepared(false, static_cast<int>(state.range(0)));
    const RawSqlitePeer peer(r);
    if (!peer.Ready(state))
        return;
    sqlite3_int64 id = 0;
    for (auto _ : state)
        if (!RawSqliteBatch(r, peer.file.get(), peer.insert, id))
            state.SkipWithError(sqlite3_errmsg(peer.file.get()));
    benchmark::DoNotOptimize(id);
    state.SetItemsProcessed(state.iterations() * kRowsPerRun);
}

// The peer's batch: the prepared INSERT "add" of the connection, row after row.
[[gnu::noinline]] bool RawPgBatch(Repository& r, PGconn* conn, long& id)
{
    bool added = true;
    PQclear(PQexec(conn, "BEGIN"));
    for (int i = 0; i < kRowsPerRun; ++i) {
        const std::string guid = GuidOf(20000000, r.next);
        const std::string name = "raw" + std::to_string(r.next++);
        const char* values[kColumns];
        for (int c = 0; c < kColumns; ++c)
            values[c] = c == kNameColumn ? name.c_str() : c == kGuidColumn ? guid.c_str() : kValues[c];
        PGresult* done = PQexecPrepared(conn, "add", kColumns, values, nullptr, nullptr, 0);
        if (PQresultStatus(done) != PGRES_TUPLES_OK)
            added = false;
        else
            id = std::atol(PQgetvalue(done, 0, 0));
        PQclear(done);
    }
    PQclear(PQexec(conn, "COMMIT"));
    return added;
}

// A connection of the peer with its prepared INSERT.
benchsupport::PgConnection RawPgConnection(const Repository& r)
{
    benchsupport::PgConnection connection = benchsupport::ConnectPg(r.conninfo);
    PQclear(PQprepare(connection.get(), "add", (std::string(kInsert) + Markers(true) + " RETURNING U_UID").c_str(),
                      kColumns, nullptr));
    return connection;
}

void RawPg(benchmark::State& state)
{
    Repository& r = Prepared(true, static_cast<int>(state.range(0)));
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const benchsupport::PgConnection connection = RawPgConnection(r);
    long id = 0;
    for (auto _ : state)
        if (!RawPgBatch(r, connection.get(), id))
            state.SkipWithError(PQerrorMessage(connection.get()));
    benchmark::DoNotOptimize(id);
    state.SetItemsProcessed(state.iterations() * kRowsPerRun);
}

// The query set and the peer by turns, kRounds batches each, per engine and size.
constexpr size_t kRounds = 7;
std::map<std::pair<bool, int>, benchsupport::Interleaved> g_interleaved;

void Interleaved(benchmark::State& state, bool pg)
{
    const int size = static_cast<int>(state.range(0));
    Repository& r = Prepared(pg, size);
    if (!r.ready) {
        state.SkipWithError("no repository (no PostgreSQL cluster?)");
        return;
    }
    if (pg) {
        const benchsupport::PgConnection connection = RawPgConnection(r);
        long id = 0;
        for (auto _ : state)
            g_interleaved[{pg, size}] = benchsupport::Interleave(
                kRounds, [&] { return QuerySetBatch(r); }, [&] { return RawPgBatch(r, connection.get(), id); });
        benchmark::DoNotOptimize(id);
        return;
    }
    const RawSqlitePeer peer(r);
    if (!peer.Ready(state))
        return;
    sqlite3_int64 id = 0;
    for (auto _ : state)
        g_interleaved[{pg, size}] = benchsupport::Interleave(kRounds, [&] { return QuerySetBatch(r); }, [&] {
            return RawSqliteBatch(r, peer.file.get(), peer.insert, id);
        });
    benchmark::DoNotOptimize(id);
}

void PrintRatios()
{
    for (const auto& [key, figures] : g_interleaved) {
        const std::string what = std::string(key.first ? "PostgreSQL" : "SQLite") + " query-set inserts, " +
                                 std::to_string(kRowsPerRun) + " rows a batch into " + std::to_string(key.second) +
                                 " users";
        benchsupport::PrintInterleaved(what.c_str(), "the prepared INSERT", figures, kRounds);
        // The server works in another process, but both threads do a client's work alike:
        // their CPU compares too.
        const auto& c = figures.cpu;
        if (key.first)
            std::printf("  thread CPU: ours %.4f s, the prepared INSERT %.4f s, ratio %.2f (%.2f-%.2f)\n", c.ours,
                        c.peer, c.ratio, c.lowest, c.highest);
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(QuerySetInserts, sqlite, false)->Apply(Sizes);
BENCHMARK(RawSqlite)->Apply(Sizes);
BENCHMARK_CAPTURE(QuerySetInserts, pg, true)->Apply(Sizes);
BENCHMARK(RawPg)->Apply(Sizes);
BENCHMARK_CAPTURE(Interleaved, sqlite, false)->Apply(Sizes)->Iterations(1);
BENCHMARK_CAPTURE(Interleaved, pg, true)->Apply(Sizes)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, PrintRatios);
}
