// Cloning a database of 100,000 rows through CDatabaseCloner (in one transaction on the target,
// identity values kept) beside the engine's own copy of the same database: SQLite's backup
// API, PostgreSQL's CREATE DATABASE … TEMPLATE. Prints the ratio of the two at the end. The
// PostgreSQL runs need a cluster: start one with
// platform/ado/tests/pg/pg-fixture start <build>/pg-fixture.env.
#include "CorvantisDB/CDatabaseCloner.h"
#include "CorvantisDB/IDbEngineAdmin.h"
#include "CorvantisDB/tests/support/FamilyDB.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace familytest;

namespace {

// Both benchmark bodies read one source database per engine, which Prepared builds on first use
// and keeps for the rest of the process. Clone makes a new target in each iteration and times the
// cloner together with its commit; EngineCopy drops its target and times the engine's own command.
// Each leaves its mean in g_seconds under a key made of engine and kind. After the run, main pairs
// the two keys of an engine and prints their ratio. SQLite databases are files in one temporary
// folder, PostgreSQL databases live in the cluster that the fixture describes.
constexpr int kParents = 60000;
constexpr int kChildren = 40000;

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

struct Engine {
    bool pg = false;
    std::string admin; // PostgreSQL: the connection string without a catalog
    // Stays empty when no cluster was found, which is how Prepared recognises a failed attempt on
    // later calls.
    std::string source;
};

// Only the SQLite path is quoted. The database name goes in as it stands, here and in the SQL of
// Drop and Fresh, so it has to be a plain identifier.
std::string Connection(const Engine& e, const std::string& database)
{
    if (!e.pg)
        return "Data Source=" + ado::QuoteConnectionValue(Folder().Path() + "/" + database + ".sqlite");
    return e.admin + ";Initial Catalog=" + database;
}

// Connects to the postgres database because PostgreSQL cannot drop the database a session is
// connected to. A connection is opened per statement, so on PostgreSQL the time of EngineCopy
// includes connecting.
void Admin(const Engine& e, const std::string& sql)
{
    auto admin = std::make_shared<ado::Connection>();
    admin->Open(e.admin + ";Initial Catalog=postgres");
    admin->Execute(sql);
}

// Works when there is nothing to drop: IF EXISTS covers PostgreSQL, and the result of std::remove
// is ignored. FORCE ends sessions still connected to the database, which would otherwise block the
// drop.
void Drop(const Engine& e, const std::string& database)
{
    if (e.pg)
        Admin(e, "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    else
        std::remove((Folder().Path() + "/" + database + ".sqlite").c_str());
}

// A fresh, empty database of the engine (SQLite: made when it is opened).
void Fresh(const Engine& e, const std::string& database)
{
    Drop(e, database);
    if (e.pg)
        Admin(e, "CREATE DATABASE " + database);
}

void Open(FamilyDB& db, const Engine& e, const std::string& database)
{
    std::string error;
    if (!db.OpenGeneric(Connection(e, database).c_str(), &error))
        throw std::runtime_error(error);
}

// The source database, filled once per engine: parents with every column kind, children.
const Engine* Prepared(bool pg)
{
    static std::map<bool, std::unique_ptr<Engine>> engines;
    auto& slot = engines[pg];
    // A filled slot means an earlier call has been here. With an empty source it found no cluster,
    // and the search is not repeated.
    if (slot)
        return slot->source.empty() ? nullptr : slot.get();
    slot = std::make_unique<Engine>();
    slot->pg = pg;
    if (pg) {
        adotest::PgCluster c;
        if (!adotest::FindPgCluster(&c))
            return nullptr;
        slot->admin = "Provider=SQLOLEDB;Data Source=\"" + c.host + "," + c.port + "\";User Id=\"" + c.user +
                      "\";Password=" + ado::QuoteConnectionValue(c.password);
    }
    // Set only once the engine is known to be usable, since a non-empty source marks the slot as
    // good.
    slot->source = "clone_source";
    Fresh(*slot, slot->source);
    FamilyDB db;
    Open(db, *slot, slot->source);
    db.CreateTables(pg);
    // One transaction around the inserts spares a commit per statement, which on SQLite would mean
    // a sync to disk each time.
    db.BeginTransaction();
    auto& conn = *db.GetConnection();
    // 120 statements of 500 rows with 7 parameters a row, 3,500 in each. Engines limit the
    // parameters of a statement, so a larger batch or more columns must stay within that.
    for (int i = 1; i <= kParents; i += 500) {
        std::string sql = "INSERT INTO Parent (Id, Name, Flag, Born, Amount, Note, BossId) VALUES ";
        std::vector<ado::Variant> values;
        for (int id = i; id < i + 500 && id <= kParents; ++id) {
            sql += id == i ? "(?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?)";
            // Parent 1 has a note and no boss, parent 2 has a null note and boss 1, parent 6 is
            // the second with Flag set. BossId is id / 2 and so names a smaller id, one already
            // written or in the same statement.
            values.insert(values.end(), {ado::Variant(id), ado::Variant("p" + std::to_string(id)),
                                         ado::Variant(id % 3 == 0), ado::Variant::Date(40000.5 + id % 1000),
                                         ado::Variant::Decimal(std::to_string(id) + ".125"),
                                         id % 2 ? ado::Variant("note of parent " + std::to_string(id)) : ado::Variant::Null(),
                                         id > 1 ? ado::Variant(id / 2) : ado::Variant::Null()});
        }
        conn.ExecuteWithParams(sql, values);
    }
    for (int i = 1; i <= kChildren; i += 1000) {
        std::string sql = "INSERT INTO Child (Id, ParentId, Title, OtherId) VALUES ";
        std::vector<ado::Variant> values;
        for (int id = i; id < i + 1000 && id <= kChildren; ++id) {
            sql += id == i ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
            // Child 1 gets parent 2 and child 40,000 gets parent 40,001. The remainder keeps
            // ParentId within 1 to kParents whatever the two counts are.
            values.insert(values.end(), {ado::Variant(id), ado::Variant(1 + id % kParents),
                                         ado::Variant("child " + std::to_string(id)), ado::Variant(id % 7)});
        }
        conn.ExecuteWithParams(sql, values);
    }
    db.CommitTransaction();
    return slot.get();
}

std::map<std::string, double> g_seconds; // mean seconds per copy, by benchmark

void Clone(benchmark::State& state, bool pg)
{
    const Engine* e = Prepared(pg);
    if (!e) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    FamilyDB source;
    Open(source, *e, e->source);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The target has to start empty: the clone keeps identity values, so rows left from the
        // last round would collide with the new ones.
        Fresh(*e, "clone_target");
        FamilyDB target;
        Open(target, *e, "clone_target");
        target.CreateTables(pg);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        CTransaction transaction(&target);
        CDatabaseCloner cloner(true);
        CTableIdRelationVector relations{CTableIdRelation(kParent), CTableIdRelation(kChild)};
        cloner.CloneCorvantisDatabase(&source, &target, relations, nullptr);
        // The commit belongs to the measured time, since the copied rows are not durable before
        // it.
        transaction.Commit();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Compares row counts only, 60,000 and 40,000, and does so while the timer is paused.
        if (target.Scalar("SELECT COUNT(*) FROM Parent") + target.Scalar("SELECT COUNT(*) FROM Child") !=
            kParents + kChildren)
            state.SkipWithError("the clone lost rows");
        target.Close();
        state.ResumeTiming();
    }
    g_seconds[pg ? "pg clone" : "sqlite clone"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * (kParents + kChildren));
}

void EngineCopy(benchmark::State& state, bool pg)
{
    const Engine* e = Prepared(pg);
    if (!e) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    double total = 0;
    // SQLite's backup runs on an open source connection, so one is kept for the whole run. For
    // PostgreSQL it stays null, as a session on the template database would make CREATE DATABASE
    // fail.
    std::unique_ptr<FamilyDB> source;
    if (!pg) {
        source = std::make_unique<FamilyDB>();
        Open(*source, *e, e->source);
    }
    for (auto _ : state) {
        state.PauseTiming();
        Drop(*e, "copy_target");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        if (pg)
            Admin(*e, "CREATE DATABASE copy_target TEMPLATE " + e->source); // no session may hold the source
        else if (!source->GetDialect().Admin(*source)->BackupDatabase("", Folder().Path() + "/copy_target.sqlite",
                                                                      error))
            state.SkipWithError(error.c_str());

        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The words "clone" and "copy" in the keys must match those main looks up, or the ratio is not
    // printed.
    g_seconds[pg ? "pg copy" : "sqlite copy"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * (kParents + kChildren));
}

} // namespace

// Fixed iteration counts keep the library from repeating the bodies until a minimum time is
// reached, which would also repeat the untimed setup.
BENCHMARK_CAPTURE(Clone, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(EngineCopy, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Clone, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(EngineCopy, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        // A benchmark filter or an absent cluster can leave a key out. count is asked first
        // because operator[] would insert a zero.
        if (g_seconds.count(e + " clone") && g_seconds.count(e + " copy") && g_seconds[e + " copy"] > 0)
            std::printf("%s: clone %.1f ms, engine copy %.1f ms, ratio %.1f\n", engine, g_seconds[e + " clone"] * 1000,
                        g_seconds[e + " copy"] * 1000, g_seconds[e + " clone"] / g_seconds[e + " copy"]);
    }
    return 0;
}
