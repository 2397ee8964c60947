// A new SQLite case database (CKestrinDB::CreateDB: tables, objects, initial rows, keys) and a
// new SQLite repository (CRepositoryDB::CreateDB on the embedded server) beside loading the same
// schema's SQL, as the made database stores it, into a new file in one transaction through the
// sqlite3 C API. Runs interleaved; prints the ratios at the end. The schema is fixed, so there is
// no row count to vary: the three "sizes" are 1, 4 and 16 databases made one after another,
// which shows whether each new one costs the same.
#include "CorvantisDB/CPasswordManagement.h"
#include "kestrindb/CKestrinDB.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/ValueCollations.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "repositorydb/CRepositoryDB.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// The folder is made on the first call and lives until the program exits, so the databases, the
// server directory and the home directory share one root.
adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

std::string Server() { return "(embedded)" + Folder().Path() + "/server"; }

// Timed and both schema builders call this, since with a benchmark filter any of them may come
// first; calls after the first return at once.
void Prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The last argument, 1, replaces a value inherited from the shell. It is set before the login
    // is written and before any database is made.
    setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
    std::filesystem::create_directories(Folder().Path() + "/server");
    // The login is stored under the exact string Server() returns, the same one MakeRepository and
    // RepositorySchemaSql pass, so the two must stay in step.
    qv_password_management_writer::CSqlServerPasswordWriter w;
    std::string l, p;
    w.EncryptText("", l);
    w.EncryptText("", p);
    w.WriteLoginInfo(Server(), l, p, false);
}

// One counter serves all kinds and is never reset, so a name cannot repeat within a run: case1,
// raw2, Repo3. Each iteration therefore starts on a new database.
int g_made = 0;
std::string NextName(const char* kind) { return std::string(kind) + std::to_string(++g_made); }

// The maker is destroyed on return, so its destructor counts in the timed run, as sqlite3_close
// does in LoadRaw.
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

// Fits a comparison to SQLite's callback signature. The function is a template argument, so the
// context pointer stays unused; the lengths are passed on because SQLite does not promise
// terminated text.
template <int (*Compare)(const char*, size_t, const char*, size_t)>
int Collate(void*, int na, const void* a, int nb, const void* b)
{
    return Compare(static_cast<const char*>(a), static_cast<size_t>(na), static_cast<const char*>(b),
                   static_cast<size_t>(nb));
}

// The caller owns the returned handle and must close it.
sqlite3* OpenRaw(const std::string& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    // Collations belong to a connection, not to the file. They are registered before any schema is
    // loaded, because SQLite refuses to build an index whose collation it does not know.
    sqlite3_create_collation(db, ado::kCaseBlindCollation, SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                                 return ado::CompareCaseBlind(static_cast<const char*>(a), static_cast<size_t>(na),
                                                              static_cast<const char*>(b), static_cast<size_t>(nb));
                             });
    sqlite3_create_collation(db, ado::kGuidCollation, SQLITE_UTF8, nullptr, &Collate<ado::CompareGuidText>);
    sqlite3_create_collation(db, ado::kDecimalCollation, SQLITE_UTF8, nullptr, &Collate<ado::CompareDecimalText>);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    return db;
}

// The stored SQL of a made database: tables first, then indexes, views and triggers, each in
// the order they were made.
std::string SchemaOf(CCorvantisDB& db)
{
    _variant_t sql;
    // Automatic indexes have NULL sql, and SQLite reserves names starting with sqlite_, so neither
    // could be replayed. With no rows left group_concat gives NULL, which the check below turns
    // into an exception.
    if (!db.ExecuteScalar("SELECT group_concat(sql, ';' || char(10)) FROM (SELECT sql FROM sqlite_master WHERE sql "
                          "IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY CASE type WHEN 'table' THEN 0 WHEN "
                          "'index' THEN 1 WHEN 'view' THEN 2 ELSE 3 END, rowid)",
                          sql) ||
        sql.IsNullOrEmpty())
        throw std::runtime_error("cannot read the schema");
    // group_concat puts its separator only between statements, so the last one gets its semicolon
    // here: two statements A and B become BEGIN; A; B; COMMIT; on separate lines.
    return "BEGIN;\n" + sql.ToString() + ";\nCOMMIT;\n";
}

void LoadRaw(const std::string& schema)
{
    const std::string path = Folder().Path() + "/" + NextName("raw") + ".sqlite";
    sqlite3* db = OpenRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char* error = nullptr;
    if (sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is SQLite's allocation and is copied before it is freed. Closing the
        // connection then rolls back the transaction left open by the failed statement.
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("the schema does not load: " + text);
    }
    sqlite3_close(db);
}

const std::string& CaseSchema()
{
    // Built once, from a case made only for this. If the lambda throws, the static stays unset and
    // the next call tries again.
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

std::map<std::string, double> g_seconds;

// One iteration makes count databases, so with size 16 the recorded time is for all 16 together,
// not for one.
void Timed(benchmark::State& state, const std::string& key, const std::function<void()>& make)
{
    Prepare();
    const int count = static_cast<int>(state.range(0));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            make();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The registrations ask for UseManualTime, so this is the time the library reports and
        // uses to choose the number of iterations.
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // The library may call a benchmark several times while it settles the iteration count;
    // assigning keeps the mean of the last call.
    g_seconds[key + " " + std::to_string(count)] = total / static_cast<double>(state.iterations());
}

void BM_NewCase(benchmark::State& s) { Timed(s, "case", [] { MakeCase(); }); }
void BM_CaseSchemaRaw(benchmark::State& s)
{
    // Fetched before Timed starts its clock, so making the model database and reading its schema
    // is not measured.
    const std::string& schema = CaseSchema();
    Timed(s, "case raw", [&] { LoadRaw(schema); });
}
void BM_NewRepository(benchmark::State& s) { Timed(s, "repository", [] { MakeRepository(); }); }
void BM_RepositorySchemaRaw(benchmark::State& s)
{
    const std::string& schema = RepositorySchemaSql();
    Timed(s, "repository raw", [&] { LoadRaw(schema); });
}

} // namespace

BENCHMARK(BM_CaseSchemaRaw)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewCase)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositorySchemaRaw)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewRepository)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* kind : {"case", "repository"})
        for (int n : {1, 4, 16}) {
            const std::string k = std::string(kind) + " " + std::to_string(n);
            // These keys must match those Timed builds: kind "case" and size 4 look up "case 4"
            // and "case raw 4".
            const std::string raw = std::string(kind) + " raw " + std::to_string(n);
            // A filter can leave out one side of a pair, and then no line is printed. A ratio
            // above 1 means the class took longer than the raw load: 30 ms against 20 ms prints
            // 1.50.
            if (g_seconds.count(k) && g_seconds.count(raw))
                std::printf("new %s x%d: %.1f ms, raw schema load %.1f ms, ratio %.2f\n", kind, n,
                            g_seconds[k] * 1000, g_seconds[raw] * 1000, g_seconds[k] / g_seconds[raw]);
        }
    return 0;
}
