// Reading 1,000, 10,000 and 100,000 rows through a record set, and inserting 100,000 rows in one
// transaction, each beside the same work done directly with the engine's C API. The PostgreSQL
// runs use a cluster of the program's own (benchmarks/support/PgCluster.h). Under
// callgrind the reads alone are counted with --toggle-collect='*ReadThrough*' (one function per
// road: LayerReadThrough, SqliteReadThrough, PgReadThrough).
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/Timing.h"
#include "platform/ado/AdoRecordset.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

// The row count of each insert run and also the largest read size. The insert loops count it with
// an int, and the item rate is worked out from it.
constexpr int kRows = 100000;

// Where one run finds its database. SQLite runs fill path and PostgreSQL runs fill conninfo, while
// connection is set for both. An empty connection means no cluster was found, and the benchmarks
// that can use PostgreSQL test it before they connect.
struct Target {
    bool pg = false;
    std::string connection; // ADO connection string
    std::string path;       // SQLite file
    std::string conninfo;   // libpq
};

using benchsupport::Folder;

// For SQLite this only composes strings, so the file exists only after something opens it with
// leave to create it. For PostgreSQL it drops and recreates the database, so a second call with
// the same name starts empty. The name goes unquoted into SQL, where the server folds it to lower
// case, but keeps its case in the connection strings, so it must be a plain lower-case identifier.
Target MakeTarget(bool pg, const std::string& name)
{
    Target t;
    t.pg = pg;
    if (!pg) {
        t.path = Folder().Path() + "/" + name + ".sqlite";
        t.connection = "Data Source=" + ado::QuoteConnectionValue(t.path);
        return t;
    }
    adotest::PgCluster c;
    // The empty Target is the signal for "no cluster"; callers turn it into a skipped benchmark.
    if (!benchsupport::FindPgCluster(&c))
        return {};
    auto admin = std::make_shared<ado::Connection>();
    const std::string base = benchsupport::ClusterConnection(c);
    // The session sits in the postgres database because a server refuses to drop the database a
    // session is connected to.
    admin->Open(base + ";Initial Catalog=postgres");
    // FORCE ends sessions still open on the old database, which would otherwise make the drop
    // fail. Both statements run outside BeginTrans, since PostgreSQL allows neither DROP DATABASE
    // nor CREATE DATABASE in a transaction block.
    admin->Execute("DROP DATABASE IF EXISTS bench_" + name + " WITH (FORCE)");
    admin->Execute("CREATE DATABASE bench_" + name);
    t.connection = base + ";Initial Catalog=bench_" + name;
    t.conninfo = benchsupport::Conninfo(c, "bench_" + name);
    return t;
}

// The table of a read of that many rows.
std::string ReadTable(int64_t rows)
{
    return "rows_read_" + std::to_string(rows);
}

// The readers fetch columns by position, so id, name and qty must stay at 0, 1 and 2. No ORDER BY
// is needed, because the sums come out the same in any row order.
std::string ReadSql(int64_t rows)
{
    return "SELECT id, name, qty FROM " + ReadTable(rows);
}

// Writes ids from 0 to rows - 1 and qty as id modulo 97. For 1,000 rows the ids add up to 499,500
// and the quantities to 46,995, so a full read gives a sum of 546,495; the names hold 14,890
// characters.
void Fill(const Target& t, int64_t rows)
{
    auto conn = std::make_shared<ado::Connection>();
    conn->Open(t.connection);
    const std::string table = ReadTable(rows);
    conn->Execute("DROP TABLE IF EXISTS " + table);
    conn->Execute("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER)");
    // One transaction for the whole fill; otherwise each insert would commit by itself, which is
    // far slower.
    conn->BeginTrans();
    for (int i = 0; i < rows; ++i)
        conn->ExecuteWithParams("INSERT INTO " + table + " VALUES (?, ?, ?)",
                                {ado::Variant(i), ado::Variant("name number " + std::to_string(i)), ado::Variant(i % 97)});
    conn->CommitTrans();
}

// The read target with a table of that many rows, made on first use.
const Target& Prepared(bool pg, int64_t rows)
{
    // Static, because the framework may call a benchmark function several times while it settles
    // the iteration count, and the returned reference must outlive the call.
    static Target sqlite, postgres;
    static std::set<std::pair<bool, int64_t>> filled;
    Target& t = pg ? postgres : sqlite;
    // After a failed search for a cluster the connection is still empty, so the next call tries
    // again.
    if (t.connection.empty())
        t = MakeTarget(pg, "read");
    // The test for a connection comes first, so a size is marked as filled only when there is a
    // database to fill. insert().second is true just once for each engine and size, which keeps
    // later calls from rebuilding the table.
    if (!t.connection.empty() && filled.insert({pg, rows}).second)
        Fill(t, rows);
    return t;
}

// What a read adds up, so that each column is really fetched and two roads can be compared. The
// sum needs 64 bits: the ids of 100,000 rows alone add up to 4,999,950,000.
struct ReadSums {
    int64_t sum = 0;
    size_t chars = 0;
};

// Kept out of line so that the function has its own entry for callgrind to toggle on. Opening the
// record set is part of the measured work, as preparing or executing the query is in the two
// direct readers.
[[gnu::noinline]] ReadSums LayerReadThrough(const std::shared_ptr<ado::Connection>& conn, const std::string& sql)
{
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenStatic, ado::adLockReadOnly);
    // The three fields are looked up once, before the loop; the same references then give the
    // values of the current row after each MoveNext.
    ado::Fields& f = rs.GetFields();
    ado::Field& id = f.GetItem(0L);
    ado::Field& name = f.GetItem(1L);
    ado::Field& qty = f.GetItem(2L);
    ReadSums r;
    while (!rs.GetadoEOF()) {
        r.sum += id.GetValue().ToLong() + qty.GetValue().ToLong();
        r.chars += name.GetValue().ToString().size();
        rs.MoveNext();
    }
    return r;
}

// Prepares and finalizes the statement on each call, so a read carries its whole cost and leaves
// no statement open to hinder sqlite3_close.
[[gnu::noinline]] ReadSums SqliteReadThrough(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    ReadSums r;
    while (sqlite3_step(s) == SQLITE_ROW) {
        r.sum += sqlite3_column_int(s, 0) + sqlite3_column_int(s, 2);
        // The column pointer is good only until the next step, so the name is copied into a
        // string, as a caller that keeps the value would have to do.
        std::string name(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                         static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        r.chars += name.size();
    }
    sqlite3_finalize(s);
    return r;
}

[[gnu::noinline]] ReadSums PgReadThrough(PGconn* conn, const std::string& sql)
{
    // PQexec returns only when the whole result is in client memory, so the loop below makes no
    // further trips to the server. Values arrive as text, hence atoi.
    PGresult* res = PQexec(conn, sql.c_str());
    ReadSums r;
    const int n = PQntuples(res);
    for (int i = 0; i < n; ++i) {
        r.sum += std::atoi(PQgetvalue(res, i, 0)) + std::atoi(PQgetvalue(res, i, 2));
        std::string name(PQgetvalue(res, i, 1), static_cast<size_t>(PQgetlength(res, i, 1)));
        r.chars += name.size();
    }
    PQclear(res);
    return r;
}

void LayerRead(benchmark::State& state, bool pg)
{
    const int64_t rows = state.range(0);
    const Target& t = Prepared(pg, rows);
    if (t.connection.empty()) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    auto conn = std::make_shared<ado::Connection>();
    conn->Open(t.connection);
    const std::string sql = ReadSql(rows);
    // DoNotOptimize keeps the sums alive, so the compiler can't drop the read as unused. The
    // connection was opened before the loop and isn't timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(LayerReadThrough(conn, sql));
    state.SetItemsProcessed(state.iterations() * rows);
}

// The peer opens its connection as SQLite opens one by default (serialized: a mutex around each
// call), or, with noMutex, as the layer opens its own (each connection used by one thread at a
// time), which is the engine's own work with nothing around it.
void DirectSqliteRead(benchmark::State& state, bool noMutex)
{
    const int64_t rows = state.range(0);
    const Target& t = Prepared(false, rows);
    sqlite3* db = nullptr;
    // There is no create flag, so the file must already exist; Prepared has made and filled it by
    // now.
    sqlite3_open_v2(t.path.c_str(), &db, SQLITE_OPEN_READWRITE | (noMutex ? SQLITE_OPEN_NOMUTEX : 0), nullptr);
    const std::string sql = ReadSql(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteReadThrough(db, sql));
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
}

// The layer's SQLite read and the no-mutex peer by turns at each size, a few reads a round so
// that a round of 1,000 rows is long enough to time; printed at the end.
constexpr size_t kReadRounds = 9;
// Keyed by row count, so main prints the sizes in ascending order. A size that was filtered out
// has no entry and prints nothing.
std::map<int64_t, benchsupport::Interleaved> g_sqliteReads;

void SqliteReadsAgainstNoMutex(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const Target& t = Prepared(false, rows);
    auto conn = std::make_shared<ado::Connection>();
    conn->Open(t.connection);
    sqlite3* db = nullptr;
    sqlite3_open_v2(t.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string sql = ReadSql(rows);
    // Gives each round about 100,000 rows: 100 reads of 1,000, 10 of 10,000 or 1 of 100,000. The
    // lower bound of 1 would keep a larger table from getting no reads at all.
    const int64_t reads = std::max<int64_t>(1, 100000 / rows);
    // One direct read before the timed rounds sets the sums that every later read, on either road,
    // must match.
    const ReadSums expected = SqliteReadThrough(db, sql);
    const auto same = [&expected](const ReadSums& r) { return r.sum == expected.sum && r.chars == expected.chars; };
    for (auto _ : state)
        g_sqliteReads[rows] = benchsupport::Interleave(
            kReadRounds,
            [&] {
                // The read stands to the left of && so that it runs even after a mismatch; the
                // other way round, a failed round would do less work.
                bool whole = true;
                for (int64_t i = 0; i < reads; ++i)
                    whole = same(LayerReadThrough(conn, sql)) && whole;
                return whole;
            },
            [&] {
                bool whole = true;
                for (int64_t i = 0; i < reads; ++i)
                    whole = same(SqliteReadThrough(db, sql)) && whole;
                return whole;
            });
    sqlite3_close(db);
}

void DirectPgRead(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const Target& t = Prepared(true, rows);
    if (t.connection.empty()) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    PGconn* conn = PQconnectdb(t.conninfo.c_str());
    const std::string sql = ReadSql(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(PgReadThrough(conn, sql));
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * rows);
}

// Uses a database name of its own, apart from the direct run's, so neither run touches the other's
// rows_written.
void LayerInsert(benchmark::State& state, bool pg)
{
    const Target t = MakeTarget(pg, "insert_layer");
    if (t.connection.empty()) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    auto conn = std::make_shared<ado::Connection>();
    conn->Open(t.connection);
    for (auto _ : state) {
        // The table is remade off the clock. It has to be new in each iteration, since ids start
        // at 0 again and would collide with the primary key.
        state.PauseTiming();
        conn->Execute("DROP TABLE IF EXISTS rows_written");
        conn->Execute("CREATE TABLE rows_written (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER)");
        state.ResumeTiming();
        // Begin and commit are both on the clock, so the cost of making the rows durable counts.
        conn->BeginTrans();
        for (int i = 0; i < kRows; ++i)
            conn->ExecuteWithParams("INSERT INTO rows_written VALUES (?, ?, ?)",
                                    {ado::Variant(i), ado::Variant("name number " + std::to_string(i)), ado::Variant(i % 97)});
        conn->CommitTrans();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void DirectSqliteInsert(benchmark::State& state)
{
    const Target t = MakeTarget(false, "insert_direct");
    sqlite3* db = nullptr;
    // Needs the create flag, unlike the read peer, because MakeTarget has only named the file.
    sqlite3_open_v2(t.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, "DROP TABLE IF EXISTS rows_written; CREATE TABLE rows_written (id INTEGER PRIMARY KEY, "
                         "name VARCHAR(40), qty INTEGER)",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        // Prepared once per iteration and reused for all the rows; only the bindings change.
        sqlite3_prepare_v2(db, "INSERT INTO rows_written VALUES (?, ?, ?)", -1, &s, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "name number " + std::to_string(i);
            sqlite3_bind_int(s, 1, i);
            // SQLITE_TRANSIENT makes SQLite take its own copy. The binding outlives sqlite3_reset,
            // while name is gone at the end of each turn.
            sqlite3_bind_text(s, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, i % 97);
            sqlite3_step(s);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void DirectPgInsert(benchmark::State& state)
{
    const Target t = MakeTarget(true, "insert_direct");
    if (t.connection.empty()) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    PGconn* conn = PQconnectdb(t.conninfo.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        PQclear(PQexec(conn, "DROP TABLE IF EXISTS rows_written"));
        PQclear(PQexec(conn, "CREATE TABLE rows_written (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER)"));
        state.ResumeTiming();
        PQclear(PQexec(conn, "BEGIN"));
        for (int i = 0; i < kRows; ++i) {
            // Parameters go as text, and values holds bare pointers into these strings, so they
            // need names that live until PQexecParams returns.
            const std::string id = std::to_string(i), name = "name number " + id, qty = std::to_string(i % 97);
            const char* values[] = {id.c_str(), name.c_str(), qty.c_str()};
            // The null type list lets the server infer the types from the table's columns. Each
            // call is a round trip of its own, so this run pays for 100,000 of them.
            PQclear(PQexecParams(conn, "INSERT INTO rows_written VALUES ($1, $2, $3)", 3, nullptr, values, nullptr,
                                 nullptr, 0));
        }
        PQclear(PQexec(conn, "COMMIT"));
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// The layer and its peer alternate at each size, so that a change of the machine's load meets both.
BENCHMARK_CAPTURE(LayerRead, sqlite, false)->Unit(benchmark::kMillisecond)->Arg(1000);
BENCHMARK_CAPTURE(DirectSqliteRead, serialized, false)->Unit(benchmark::kMillisecond)->Arg(1000);
BENCHMARK_CAPTURE(DirectSqliteRead, nomutex, true)->Unit(benchmark::kMillisecond)->Arg(1000);
BENCHMARK_CAPTURE(LayerRead, sqlite, false)->Unit(benchmark::kMillisecond)->Arg(10000);
BENCHMARK_CAPTURE(DirectSqliteRead, serialized, false)->Unit(benchmark::kMillisecond)->Arg(10000);
BENCHMARK_CAPTURE(DirectSqliteRead, nomutex, true)->Unit(benchmark::kMillisecond)->Arg(10000);
BENCHMARK_CAPTURE(LayerRead, sqlite, false)->Unit(benchmark::kMillisecond)->Arg(kRows);
BENCHMARK_CAPTURE(DirectSqliteRead, serialized, false)->Unit(benchmark::kMillisecond)->Arg(kRows);
BENCHMARK_CAPTURE(DirectSqliteRead, nomutex, true)->Unit(benchmark::kMillisecond)->Arg(kRows);
// One iteration is enough, as Interleave runs its own kReadRounds rounds inside it.
BENCHMARK(SqliteReadsAgainstNoMutex)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(kRows)->Iterations(1);
BENCHMARK_CAPTURE(LayerInsert, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectSqliteInsert)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerRead, pg, true)->Unit(benchmark::kMillisecond)->Arg(1000);
BENCHMARK(DirectPgRead)->Unit(benchmark::kMillisecond)->Arg(1000);
BENCHMARK_CAPTURE(LayerRead, pg, true)->Unit(benchmark::kMillisecond)->Arg(10000);
BENCHMARK(DirectPgRead)->Unit(benchmark::kMillisecond)->Arg(10000);
BENCHMARK_CAPTURE(LayerRead, pg, true)->Unit(benchmark::kMillisecond)->Arg(kRows);
BENCHMARK(DirectPgRead)->Unit(benchmark::kMillisecond)->Arg(kRows);
BENCHMARK_CAPTURE(LayerInsert, pg, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DirectPgInsert)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        // Works from the figures the benchmarks left in g_sqliteReads, so it has to run after
        // them.
        for (const auto& [rows, figures] : g_sqliteReads) {
            const std::string what = "SQLite record-set read of " + std::to_string(rows) + " rows";
            benchsupport::PrintInterleaved(what.c_str(), "sqlite3_step without mutex", figures, kReadRounds);
        }
    });
}
