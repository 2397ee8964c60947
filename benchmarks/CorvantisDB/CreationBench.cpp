// A new case database (CKestrinDB::CreateDB, a file; on PostgreSQL CreateSqlServerDatabase: the
// database, tables, objects, initial rows, keys) and a new repository (CRepositoryDB::CreateDB on
// the embedded server or the PostgreSQL cluster) beside loading the same schema's SQL, as the made
// database stores it, into a new database in one transaction through the engine's C API
// (sqlite3 into a new file; libpq: CREATE DATABASE, then the schema pg_dump writes of a made
// one). Runs interleaved; prints the ratios at the end. The schema is fixed, so there is no row
// count to vary: the three "sizes" are 1, 4 and 16 databases made one after another, which shows
// whether each new one costs the same. Run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true for the medians of interleaved runs. The
// PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h); the databases they make are dropped between
// runs, untimed. The SQLite roads also run by turns with their peer in one benchmark per size
// (`Interleaved*`), which prints the ratio of the medians with the rounds' spread, on the wall
// clock and in the thread's CPU time (the SQLite peer works in this thread too); the PostgreSQL
// repository as well, on the wall clock (its databases dropped after the rounds).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/ado/postgres/PgEngine.h"
#include "repositorydb/database/CRepositoryDB.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using benchsupport::Folder;

std::string Server() { return "(embedded)" + Folder().Path() + "/server"; }

void Prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
    std::filesystem::create_directories(Folder().Path() + "/server");
    benchsupport::Server embedded;
    embedded.server = Server();
    benchsupport::StoreLogin(embedded);
}

int g_made = 0;
std::string NextName(const char* kind) { return std::string(kind) + std::to_string(++g_made); }

std::string MakeCase()
{
    const std::string path = Folder().Path() + "/" + NextName("case") + ".mdb";
    CKestrinDB maker;
    if (!maker.CreateDB(path.c_str(), false, true, true, false))
        throw std::runtime_error("cannot create the case " + path);
    return path;
}

std::string MakeRepository()
{
    CString catalog(NextName("Repo").c_str());
    CRepositoryDB db;
    db.CreateDB("", "", catalog, Server().c_str(), "");
    return catalog.str();
}

benchsupport::SqliteHandle OpenRaw(const std::string& path, int flags)
{
    benchsupport::SqliteHandle db = benchsupport::OpenSqlite(path, flags);
    if (!db)
        throw std::runtime_error("cannot open " + path);
    benchsupport::RegisterCollations(db.get());
    sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    return db;
}

// The stored SQL of a made database: tables first, then indexes, views and triggers, each in
// the order they were made.
std::string SchemaOf(CCorvantisDB& db)
{
    _variant_t sql;
    if (!db.ExecuteScalar("SELECT group_concat(sql, ';' || char(10)) FROM (SELECT sql FROM sqlite_master WHERE sql "
                          "IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY CASE type WHEN 'table' THEN 0 WHEN "
                          "'index' THEN 1 WHEN 'view' THEN 2 ELSE 3 END, rowid)",
                          sql) ||
        sql.IsNullOrEmpty())
        throw std::runtime_error("cannot read the schema");
    return "BEGIN;\n" + sql.ToString() + ";\nCOMMIT;\n";
}

void LoadRaw(const std::string& schema)
{
    const std::string path = Folder().Path() + "/" + NextName("raw") + ".sqlite";
    const benchsupport::SqliteHandle db = OpenRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char* error = nullptr;
    if (sqlite3_exec(db.get(), schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("the schema does not load: " + text);
    }
}

const std::string& CaseSchema()
{
    static const std::string schema = [] {
        Prepare();
        CKestrinDB db;
        if (!db.Open(MakeCase().c_str(), false))
            throw std::runtime_error("cannot open the new case");
        return SchemaOf(db);
    }();
    return schema;
}

const std::string& RepositorySchemaSql()
{
    static const std::string schema = [] {
        Prepare();
        const std::string catalog = MakeRepository();
        CRepositoryDB db;
        if (!db.OpenDB("", "", catalog.c_str(), Server().c_str()))
            throw std::runtime_error("cannot open the new repository");
        return SchemaOf(db);
    }();
    return schema;
}

// ---- PostgreSQL ----

// The cluster with its login stored; null when none runs.
benchsupport::Server* PgServer()
{
    static std::unique_ptr<benchsupport::Server> server;
    static bool looked = false;
    if (!looked) {
        looked = true;
        Prepare();
        auto s = std::make_unique<benchsupport::Server>();
        if (benchsupport::Locate(true, Folder().Path(), "", *s)) {
            benchsupport::StoreLogin(*s);
            server = std::move(s);
        }
    }
    return server.get();
}

using PgConn = benchsupport::PgConnection;

PgConn PgConnect(const std::string& database)
{
    PgConn conn = benchsupport::ConnectPg(benchsupport::Conninfo(PgServer()->cluster, database));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to " + database + ": " + PQerrorMessage(conn.get()));
    return conn;
}

void PgRun(PGconn* conn, const std::string& sql)
{
    PGresult* r = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("the statement failed: " + error);
}

// The made databases, dropped after each timed run.
std::vector<std::string> g_pgMade;

void DropPgMade()
{
    if (g_pgMade.empty())
        return;
    PgConn admin = PgConnect("postgres");
    for (const std::string& name : g_pgMade)
        PgRun(admin.get(), "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
    g_pgMade.clear();
}

std::string MakePgCase()
{
    CString catalog(NextName("pgcase").c_str());
    CKestrinDB maker;
    maker.CreateSqlServerDatabase(catalog, PgServer()->server.c_str(),
                                  (Folder().Path() + "/" + catalog.str() + ".qvs").c_str(), false, true, false,
                                  nullptr);
    g_pgMade.push_back(catalog.str());
    return catalog.str();
}

std::string MakePgRepository()
{
    CString catalog(NextName("pgrepo").c_str());
    CRepositoryDB db;
    db.CreateDB(PgServer()->user.c_str(), PgServer()->password.c_str(), catalog, PgServer()->server.c_str(), "");
    g_pgMade.push_back(catalog.str());
    return catalog.str();
}

// The schema of a made database as pg_dump writes it, in one transaction; the client's own
// commands (lines starting with a backslash) left out.
std::string PgSchemaOf(const std::string& database)
{
    const std::string folder = ado::PgToolFolder();
    // The password goes by the environment, not on the command line.
    const benchsupport::Server& server = *PgServer();
    setenv("PGPASSWORD", server.password.c_str(), 1);
    const std::string command = (folder.empty() ? std::string("pg_dump") : folder + "/pg_dump") +
                                " --schema-only --no-owner --no-privileges '--dbname=host=" + server.cluster.host +
                                " port=" + server.cluster.port + " user=" + server.user + " dbname=" + database + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        throw std::runtime_error("cannot run pg_dump");
    std::string text, line;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, out)) {
        line += buffer;
        if (line.empty() || line.back() != '\n')
            continue;
        if (line[0] != '\\')
            text += line;
        line.clear();
    }
    if (pclose(out) != 0 || text.empty())
        throw std::runtime_error("pg_dump failed for " + database);
    return "BEGIN;\n" + text + "COMMIT;\n";
}

// A new database with the schema loaded through libpq; the connection to the cluster is the
// caller's.
void LoadRawPg(PGconn* admin, const std::string& schema)
{
    const std::string name = NextName("pgraw");
    PgRun(admin, "CREATE DATABASE " + name);
    g_pgMade.push_back(name);
    PgConn db = PgConnect(name);
    PgRun(db.get(), schema);
}

const std::string& PgCaseSchema()
{
    static const std::string schema = [] {
        const std::string made = MakePgCase();
        return PgSchemaOf(made);
    }();
    return schema;
}

const std::string& PgRepositorySchema()
{
    static const std::string schema = [] {
        const std::string made = MakePgRepository();
        return PgSchemaOf(made);
    }();
    return schema;
}

// The mean time of one timed run of each benchmark and size, a value per repetition.
std::map<std::string, std::vector<double>> g_seconds;

using benchsupport::Median;

void Timed(benchmark::State& state, const std::string& key, const std::function<void()>& make)
{
    Prepare();
    const int count = static_cast<int>(state.range(0));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            make();
        const double seconds = benchsupport::SecondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
        state.PauseTiming();
        DropPgMade();
        state.ResumeTiming();
    }
    g_seconds[key + " " + std::to_string(count)].push_back(benchsupport::MeanOf(total, state));
}

void BM_NewCase(benchmark::State& s) { Timed(s, "case", [] { MakeCase(); }); }
void BM_CaseSchemaRaw(benchmark::State& s)
{
    const std::string& schema = CaseSchema();
    Timed(s, "case raw", [&] { LoadRaw(schema); });
}
void BM_NewRepository(benchmark::State& s) { Timed(s, "repository", [] { MakeRepository(); }); }
void BM_RepositorySchemaRaw(benchmark::State& s)
{
    const std::string& schema = RepositorySchemaSql();
    Timed(s, "repository raw", [&] { LoadRaw(schema); });
}

void BM_NewCasePg(benchmark::State& s)
{
    if (!PgServer())
        return s.SkipWithError("no PostgreSQL cluster");
    Timed(s, "pg case", [] { MakePgCase(); });
}
void BM_CaseSchemaRawPg(benchmark::State& s)
{
    if (!PgServer())
        return s.SkipWithError("no PostgreSQL cluster");
    const std::string& schema = PgCaseSchema();
    PgConn admin = PgConnect("postgres");
    Timed(s, "pg case raw", [&] { LoadRawPg(admin.get(), schema); });
}
void BM_NewRepositoryPg(benchmark::State& s)
{
    if (!PgServer())
        return s.SkipWithError("no PostgreSQL cluster");
    Timed(s, "pg repository", [] { MakePgRepository(); });
}
void BM_RepositorySchemaRawPg(benchmark::State& s)
{
    if (!PgServer())
        return s.SkipWithError("no PostgreSQL cluster");
    const std::string& schema = PgRepositorySchema();
    PgConn admin = PgConnect("postgres");
    Timed(s, "pg repository raw", [&] { LoadRawPg(admin.get(), schema); });
}

// Ours and the peer by turns, a round each making count databases; kept per road and size.
constexpr size_t kRounds = 9;
std::vector<std::pair<std::string, benchsupport::Interleaved>> g_interleaved;

void Interleaved(benchmark::State& state, const std::string& key, const std::function<void()>& ours,
                 const std::function<void()>& peer)
{
    Prepare();
    const int count = static_cast<int>(state.range(0));
    const auto times = [count](const std::function<void()>& make) {
        return [count, &make] {
            for (int i = 0; i < count; ++i)
                make();
            return true;
        };
    };
    for (auto _ : state)
        g_interleaved.emplace_back(key + " x" + std::to_string(count),
                                   benchsupport::Interleave(kRounds, times(ours), times(peer)));
}

void InterleavedCase(benchmark::State& s)
{
    const std::string& schema = CaseSchema();
    Interleaved(s, "new case, SQLite", [] { MakeCase(); }, [&] { LoadRaw(schema); });
}
void InterleavedRepository(benchmark::State& s)
{
    const std::string& schema = RepositorySchemaSql();
    Interleaved(s, "new repository, SQLite", [] { MakeRepository(); }, [&] { LoadRaw(schema); });
}

void InterleavedRepositoryPg(benchmark::State& s)
{
    if (!PgServer())
        return s.SkipWithError("no PostgreSQL cluster");
    const std::string& schema = PgRepositorySchema();
    PgConn admin = PgConnect("postgres");
    Interleaved(s, "new repository, PostgreSQL", [] { MakePgRepository(); }, [&] { LoadRawPg(admin.get(), schema); });
    DropPgMade();
}

} // namespace

BENCHMARK(InterleavedCase)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(InterleavedRepository)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(InterleavedRepositoryPg)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaseSchemaRaw)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewCase)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositorySchemaRaw)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewRepository)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaseSchemaRawPg)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewCasePg)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositorySchemaRawPg)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewRepositoryPg)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const auto& [what, figures] : g_interleaved) {
        benchsupport::PrintInterleaved(what.c_str(), "raw schema load", figures, kRounds);
        // Both sides work in this thread; on a busy disk the peer's syncs outweigh its work, and
        // the line above then leaves the CPU times out.
        const auto& c = figures.cpu;
        if (c.peer < 0.5 * figures.wall.peer)
            std::printf("  thread CPU %.3f s against %.3f s, ratio %.2f (%.2f-%.2f)\n", c.ours, c.peer, c.ratio,
                        c.lowest, c.highest);
    }
    for (const char* kind : {"case", "repository", "pg case", "pg repository"})
        for (int n : {1, 4, 16}) {
            const std::string k = std::string(kind) + " " + std::to_string(n);
            const std::string raw = std::string(kind) + " raw " + std::to_string(n);
            if (g_seconds.count(k) && g_seconds.count(raw)) {
                const double made = Median(g_seconds[k]), loaded = Median(g_seconds[raw]);
                std::printf("new %s x%d: %.1f ms, raw schema load %.1f ms, ratio %.2f (medians of %zu runs)\n", kind,
                            n, made * 1000, loaded * 1000, made / loaded, g_seconds[k].size());
            }
        }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
