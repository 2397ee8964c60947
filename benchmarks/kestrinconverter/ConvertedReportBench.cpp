// The road of 1,000 converted reports through the database object of a new 7.0 database (each
// report saved with its two issue links and its user list, then its result's row) against the
// same rows inserted by raw statements through the engine's C API: prepared INSERTs in one
// transaction, and the counters' row set once. The road also runs inside one transaction of
// the caller's, apart from the commit each of its saves makes. SQLite is the "Jet" file, PostgreSQL the
// "SQL Server" catalog (a cluster of the program's own).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/model/CIssueIDList.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/model/CKestrinUserRecord.h"
#include "kestrinconverter/support/CConverterSettings.h"
#include "kestrinconverter/tables/database/CKestrinDatabase.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace KestrinConv;

namespace {

constexpr uint32_t kReports = 1000;
// Seconds for one iteration under keys such as "sqlite object", "sqlite batched" or "pg raw". The
// benchmarks fill it and main prints ratios from it, so the last word of a key must match what
// main passes to PrintRatios.
std::map<std::string, double> g_seconds;

// What the raw peer writes: the report-side rows the object wrote, as the tables hold them.
const char* const kRowsOf[][2] = {
    {"ReportCX", "ReportItemID >= 21"},
    {"IssuesListCX", "ReportItemID >= 21"},
    {"UserListCX", "ItemType = 1 AND ItemID >= 21"},
    {"ResultCX", "ResultItemID >= 21"},
};

// One target database: how to reach it and, for PostgreSQL, the cluster it lives in. MakeCase
// fills it and sets ready as its last act, so ready means that the user and both issues are saved.
struct Case {
    bool ready = false;
    std::string catalog;
    CZelDbInit link{CZelDbInit::EMode::eConverter};
    adotest::PgCluster cluster;
};

// A new 7.0 database with a user and two issues; the rows of the last run gone.
bool MakeCase(bool pg, Case& c, uint32_t& user, std::vector<uint32_t>& issues)
{
    if (!pg) {
        c.link.Provider = CZelDbInit::eJet;
        // The name is fixed, so each call replaces the database of the call before. BM_Raw must
        // therefore have its source rows in memory before it makes the next case.
        c.link.Location = benchsupport::Folder().Path() + "/converted.mdb";
        ::unlink(c.link.Location.c_str());
    } else {
        // Without a cluster the PostgreSQL variants are skipped with an error; the SQLite ones do
        // not depend on it.
        if (!benchsupport::FindPgCluster(&c.cluster))
            return false;
        c.catalog = "bench_converted";
        auto admin = std::make_shared<ado::Connection>();
        // Connects to the postgres database, because a server does not drop the database that the
        // connection itself is using.
        admin->Open(benchsupport::ClusterConnection(c.cluster) + ";Initial Catalog=postgres");
        // FORCE ends sessions still open on the catalog, which would otherwise make the drop fail.
        admin->Execute("DROP DATABASE IF EXISTS " + c.catalog + " WITH (FORCE)");
        admin->Execute("CREATE DATABASE " + c.catalog);
        auto catalog = std::make_shared<ado::Connection>();
        catalog->Open(benchsupport::ClusterConnection(c.cluster) + ";Initial Catalog=" + c.catalog);
        // An extension belongs to one database, so this needs a second connection, to the new
        // catalog, and must come before the tables are created.
        catalog->Execute("CREATE EXTENSION IF NOT EXISTS citext");
        c.link.Provider = CZelDbInit::eMSSQL;
        // Host and port are joined by a comma, the way SQL Server connection strings write them.
        c.link.Location = c.cluster.host + "," + c.cluster.port;
        c.link.Catalog = c.catalog;
        c.link.User = c.cluster.user;
        c.link.Pass = c.cluster.password;
    }
    {
        // The inner scope destroys the creating object before the database is opened again below.
        // The answer of Create is not used; the Open that follows decides.
        CKestrinDatabase creator(CKestrinDatabase::kVersion70);
        creator.Create(c.link, true, false); // a server's catalog answers false, having been made
    }
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    if (!database.Open(c.link, false))
        return false;
    CKestrinUserRecord ann("ann", "secret");
    CKestrinIssue fact, damages;
    fact.Name = "Fact";
    damages.Name = "Damages";
    if (!database.SaveUser(&ann) || !database.SaveIssue(&fact) || !database.SaveIssue(&damages))
        return false;
    // The IDs are read after the saves, which fill them in. The issues keep this order, Fact and
    // then Damages, in every report.
    user = ann.ID;
    issues = {fact.ID, damages.ID};
    return c.ready = true;
}

// Saves each report and then its result, and stops at the first failure. Per report that makes
// five rows: the report, two issue links, one user entry and one result. noinline keeps it a
// function of its own in a profile.
[[gnu::noinline]] bool ConvertReports(CKestrinDatabase& database, uint32_t user, const std::vector<uint32_t>& issueIds)
{
    for (uint32_t i = 0; i < kReports; ++i) {
        CKestrinReport report("ann", CKestrinReport::kSourceTranscript, 0);
        report.Title = "Report " + std::to_string(i);
        report.SearchTerm = "term";
        report.UserIds = {user};
        CIssueIDList issues;
        for (uint32_t id : issueIds)
            issues.Add(id);
        report.SetIssueIds(&issues);
        if (!database.SaveReport(&report))
            return false;
        // The braces matter: with std::string() this line would declare a function and not an
        // object.
        CContentsResult result(std::string{});
        // The result points to its report by ID, which is known only once SaveReport has run, so
        // the two saves cannot change places.
        result.SetOwnerId(report.ID);
        result.SetDescription(report.Title);
        if (!database.SaveResult(&result))
            return false;
    }
    return true;
}

// The rows of one table as sqlite3 values, to be bound as they were read.
struct SqliteRows {
    std::string table;
    int columns = 0;
    // Owned copies, one inner vector a row, in column order. The destructor frees them, so the
    // struct is held by unique_ptr: a copy made by a growing vector would free the same values
    // twice.
    std::vector<std::vector<sqlite3_value*>> rows;
    ~SqliteRows()
    {
        for (auto& row : rows)
            for (sqlite3_value* v : row)
                sqlite3_value_free(v);
    }
};

// One PostgreSQL table in text form. It owns plain strings, so it can be copied and moved freely,
// unlike SqliteRows.
struct PgRows {
    std::string table;
    int columns = 0;
    std::vector<std::vector<std::string>> values;
    // Runs parallel to values, row by row and column by column. It is needed because a NULL and an
    // empty string both read as empty text.
    std::vector<std::vector<bool>> nulls;
};

// Builds the parameter list of an INSERT: Marks(3, true) gives "$1, $2, $3" and Marks(3, false)
// gives "?, ?, ?".
std::string Marks(int count, bool pg)
{
    std::string marks;
    for (int i = 1; i <= count; ++i)
        marks += (i > 1 ? ", " : "") + (pg ? "$" + std::to_string(i) : std::string("?"));
    return marks;
}

// Writes all the rows in one transaction with one prepared statement a table. After a failure ok
// stays false, so the remaining work is passed over, yet each statement is still finalized and the
// transaction still ended.
[[gnu::noinline]] bool RawSqlite(sqlite3* db, const std::vector<std::unique_ptr<SqliteRows>>& tables,
                                 const std::string& counters)
{
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& t : tables) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = "INSERT INTO " + t->table + " VALUES (" + Marks(t->columns, false) + ")";
        // Not prepared once something has failed; s then stays null, which sqlite3_finalize
        // accepts.
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
        for (size_t r = 0; ok && r < t->rows.size(); ++r) {
            // Parameters count from 1 and columns from 0, hence c + 1. The value is bound with the
            // type it was read with, so no text conversion comes in.
            for (int c = 0; c < t->columns; ++c)
                sqlite3_bind_value(s, c + 1, t->rows[r][static_cast<size_t>(c)]);
            // A statement must be reset before it can be bound and stepped again. Its bindings
            // survive the reset, but the next row overwrites every one of them.
            ok = sqlite3_step(s) == SQLITE_DONE && sqlite3_reset(s) == SQLITE_OK;
        }
        sqlite3_finalize(s);
    }
    // The counter is set once to its final value, after all the rows and in the same transaction.
    ok = ok && sqlite3_exec(db, counters.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // The trailing ok keeps a ROLLBACK that itself succeeds from being answered as success.
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// For statements that return no rows: a SELECT ends with another status and would answer false.
// Every result must be cleared, the failed ones too.
bool PgCommand(PGconn* conn, const std::string& sql)
{
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

// The counterpart of RawSqlite for libpq, with the same rows, the same single transaction and the
// same carrying of ok.
[[gnu::noinline]] bool RawPg(PGconn* conn, const std::vector<PgRows>& tables, const std::string& counters)
{
    bool ok = PgCommand(conn, "BEGIN");
    for (const PgRows& t : tables) {
        // Lower case, as DEALLOCATE folds the name.
        std::string name = "ins_" + t.table;
        // "ins_ReportCX" becomes "ins_reportcx". The cast to unsigned char is needed because
        // tolower is undefined for negative values.
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // No parameter types are given, so the server takes them from the table's columns and
        // converts the text values itself.
        PGresult* prepared = PQprepare(conn, name.c_str(),
                                       ("INSERT INTO " + t.table + " VALUES (" + Marks(t.columns, true) + ")").c_str(),
                                       t.columns, nullptr);
        ok = ok && PQresultStatus(prepared) == PGRES_COMMAND_OK;
        if (!ok)
            std::fprintf(stderr, "%s: %s", t.table.c_str(), PQerrorMessage(conn));
        PQclear(prepared);
        // Holds borrowed pointers into the row's strings, filled anew for each row; one vector
        // serves the whole table.
        std::vector<const char*> params(static_cast<size_t>(t.columns));
        for (size_t r = 0; ok && r < t.values.size(); ++r) {
            // A null pointer is how libpq passes NULL, so an empty string still arrives as an
            // empty string.
            for (size_t c = 0; c < params.size(); ++c)
                params[c] = t.nulls[r][c] ? nullptr : t.values[r][c].c_str();
            // Null lengths and formats mean that all parameters are zero-terminated text; the
            // final 0 asks for text results.
            PGresult* done = PQexecPrepared(conn, name.c_str(), t.columns, params.data(), nullptr, nullptr, 0);
            ok = PQresultStatus(done) == PGRES_COMMAND_OK;
            if (!ok)
                std::fprintf(stderr, "%s: %s", t.table.c_str(), PQerrorMessage(conn));
            PQclear(done);
        }
        // Frees the name for a later use of the connection. The answer is ignored: after an error
        // PostgreSQL refuses commands until the ROLLBACK, which comes next.
        PgCommand(conn, "DEALLOCATE " + name);
    }
    ok = ok && PgCommand(conn, counters);
    // COMMIT only if everything before it went well; as in RawSqlite, a rollback never counts as
    // success.
    return PgCommand(conn, ok ? "COMMIT" : "ROLLBACK") && ok;
}

// batched: the whole road inside one transaction of the caller's, which shows what the road
// costs apart from the commit that each save makes of its own.
void BM_Object(benchmark::State& state, bool pg, bool batched)
{
    CConverterSettings::Get().SetProjectPath(benchsupport::Folder().Path() + "/converted.qvp");
    // Gives "pg batched" or "sqlite object", for example; the last word is what main selects by.
    const std::string key = std::string(pg ? "pg" : "sqlite") + (batched ? " batched" : " object");
    double total = 0;
    for (auto _ : state) {
        // The making and opening of the database stay out of both clocks: the library's is paused
        // here, and the bench's own starts only after the resume.
        state.PauseTiming();
        // A new case for each iteration, so every run starts with empty report tables and the
        // first free IDs.
        Case c;
        uint32_t user = 0;
        std::vector<uint32_t> issues;
        if (!MakeCase(pg, c, user, issues)) {
            state.SkipWithError("no database (no PostgreSQL cluster?)");
            return;
        }
        CKestrinDatabase database(CKestrinDatabase::kVersion70);
        const bool open = database.Open(c.link, false);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        CCorvantisDB& db = database.GetKestrinConnection().Database();
        if (open && batched)
            db.BeginTransaction();
        // Evaluated from left to right: the commit is tried only when every report was saved, and
        // its failure counts as a failed run. The commit lies inside the measured time.
        const bool saved = open && ConvertReports(database, user, issues) && (!batched || db.CommitTransaction());
        total += benchsupport::SecondsSince(start);
        if (!saved) {
            state.SkipWithError("a report was not saved");
            break;
        }
    }
    g_seconds[key] = benchsupport::MeanOf(total, state);
    state.SetItemsProcessed(state.iterations() * kReports);
}

// Times the raw statements. It first lets the object write a database, reads the rows back into
// memory, then in each iteration inserts those same rows into a new database.
void BM_Raw(benchmark::State& state, bool pg)
{
    CConverterSettings::Get().SetProjectPath(benchsupport::Folder().Path() + "/converted.qvp");
    // The rows to write: those the object wrote in a run of its own.
    Case source;
    uint32_t user = 0;
    std::vector<uint32_t> issues;
    if (!MakeCase(pg, source, user, issues)) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    {
        // The scope closes the object's connection before the rows are read and before the loop
        // replaces the database.
        CKestrinDatabase database(CKestrinDatabase::kVersion70);
        if (!database.Open(source.link, false) || !ConvertReports(database, user, issues)) {
            state.SkipWithError("the source rows were not written");
            return;
        }
    }
    // Only one of the two lists is filled, by engine. They are read once and then serve every
    // iteration unchanged.
    std::vector<std::unique_ptr<SqliteRows>> sqliteRows;
    std::vector<PgRows> pgRows;
    std::string counters;
    // Built from the source case and used again for the timed connections. That works because
    // MakeCase gives every PostgreSQL case the same catalog name.
    const std::string conninfo = pg ? benchsupport::Conninfo(source.cluster, source.catalog) : std::string();
    size_t rows = 0;
    if (!pg) {
        benchsupport::SqliteHandle db = benchsupport::OpenSqlite(source.link.Location, SQLITE_OPEN_READWRITE);
        // SQLite keeps collations per connection, so each connection opened here registers them
        // before it touches the tables.
        benchsupport::RegisterCollations(db.get());
        for (const auto& [table, where] : kRowsOf) {
            auto t = std::make_unique<SqliteRows>();
            t->table = table;
            benchsupport::EachSqliteRow(db.get(), (std::string("SELECT * FROM ") + table + " WHERE " + where).c_str(),
                                        [&](sqlite3_stmt* s) {
                                            // Learned from the rows themselves, so a table without
                                            // matching rows keeps 0 columns; the count of rows
                                            // below is there to stop such a run.
                                            t->columns = sqlite3_column_count(s);
                                            std::vector<sqlite3_value*> row;
                                            for (int i = 0; i < t->columns; ++i)
                                                row.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
                                            // The row holds duplicates because a column value of
                                            // SQLite is valid only until the statement's next
                                            // step.
                                            t->rows.push_back(std::move(row));
                                        });
            rows += t->rows.size();
            sqliteRows.push_back(std::move(t));
        }
        // Reads the counter as the object left it and turns it into one UPDATE. If no row is
        // found, counters stays empty and the run is refused below.
        benchsupport::EachSqliteRow(db.get(), "SELECT dwReport FROM NextIds WHERE dwProjID = 1", [&](sqlite3_stmt* s) {
            counters = "UPDATE NextIds SET dwReport = " + benchsupport::ColumnText(s, 0) + " WHERE dwProjID = 1";
        });
    } else {
        benchsupport::PgConnection conn = benchsupport::ConnectPg(conninfo);
        for (const auto& [table, where] : kRowsOf) {
            PgRows t;
            t.table = table;
            benchsupport::EachPgRow(conn.get(), (std::string("SELECT * FROM ") + table + " WHERE " + where).c_str(),
                                    [&](const PGresult* r, int row) {
                                        // Text and NULL flags are copied out, so the rows no
                                        // longer depend on the PGresult they came from.
                                        t.columns = PQnfields(r);
                                        std::vector<std::string> values;
                                        std::vector<bool> nulls;
                                        for (int i = 0; i < t.columns; ++i) {
                                            values.push_back(benchsupport::PgText(r, row, i));
                                            nulls.push_back(PQgetisnull(r, row, i) != 0);
                                        }
                                        t.values.push_back(std::move(values));
                                        t.nulls.push_back(std::move(nulls));
                                    });
            rows += t.values.size();
            pgRows.push_back(std::move(t));
        }
        benchsupport::EachPgRow(conn.get(), "SELECT dwreport FROM nextids WHERE dwprojid = 1",
                                [&](const PGresult* r, int row) {
                                    counters = "UPDATE nextids SET dwreport = " + benchsupport::PgText(r, row, 0) +
                                               " WHERE dwprojid = 1";
                                });
    }
    // Five rows a report, 5 * 1000 = 5000, is the least a full source run leaves: 1000 reports,
    // 2000 issue links, 1000 user entries and 1000 results. Fewer would make the raw side look
    // faster than it is.
    if (rows < 5 * kReports || counters.empty()) {
        state.SkipWithError("the source rows are not complete");
        return;
    }
    const std::string key = std::string(pg ? "pg" : "sqlite") + " raw";
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Case c;
        uint32_t u = 0;
        std::vector<uint32_t> i;
        // Replaces the database the source rows came from, or that of the last iteration. It is
        // untimed.
        const bool made = MakeCase(pg, c, u, i);
        state.ResumeTiming();
        bool ok = made;
        // This clock also covers the opening and closing of the raw connection, whereas BM_Object
        // opens its database before its clock starts.
        const auto start = std::chrono::steady_clock::now();
        if (ok && !pg) {
            benchsupport::SqliteHandle db = benchsupport::OpenSqlite(c.link.Location, SQLITE_OPEN_READWRITE);
            benchsupport::RegisterCollations(db.get());
            ok = RawSqlite(db.get(), sqliteRows, counters);
        } else if (ok) {
            // The handle lives in this block, so the connection is closed before the next
            // iteration drops the catalog.
            benchsupport::PgConnection conn = benchsupport::ConnectPg(conninfo);
            ok = RawPg(conn.get(), pgRows, counters);
        }
        total += benchsupport::SecondsSince(start);
        if (!ok) {
            state.SkipWithError("the rows were not written");
            break;
        }
    }
    g_seconds[key] = benchsupport::MeanOf(total, state);
    state.SetItemsProcessed(state.iterations() * kReports);
}

} // namespace

// The arguments are pg and, for BM_Object, batched. Three iterations are fixed, since each needs a
// new database made outside the clock.
BENCHMARK_CAPTURE(BM_Object, sqlite, false, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Object, sqlite_batched, false, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Object, pg, true, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Object, pg_batched, true, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The function passed here prints from g_seconds, so it has to run after the benchmarks have
    // filled it.
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchsupport::PrintRatios(g_seconds, "converted reports", "object", "raw statements", "raw");
        // Sets the batched road against the same raw time, so the difference between the two
        // printed lines is the cost of a commit for each save.
        benchsupport::PrintRatios(g_seconds, "converted reports in one transaction", "batched", "raw statements",
                                  "raw");
    });
}
