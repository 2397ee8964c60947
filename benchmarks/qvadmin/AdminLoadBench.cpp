// The administration document's load and first merge over n cases, n users and n/10 groups
// (n = 1,000, 10,000 and 30,000), beside the same five SELECTs run through the engine's C API
// (sqlite3, libpq) into plain structs, and the re-merge of the unchanged repository (which sends
// no per-entry hint). Prints the ratios at the end. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
//
// Peak memory, each step a process of its own so that /usr/bin/time -v measures it alone:
//   admin_load_bench --peak seed <folder> <n> [pg]   makes the repository of n cases and users
//                                                    (SQLite: in folder; pg: on the cluster, its
//                                                    login kept in folder)
//   admin_load_bench --peak load <folder> <n> [pg]   the document's load and first merge, once
//   admin_load_bench --peak raw <folder> <n> [pg]    the same SELECTs into plain structs, all kept
#include "benchmarks/support/AdminRepository.h"
#include "benchmarks/support/MainWindow.h"
#include "benchmarks/support/Repository.h"
#include "benchmarks/support/Timing.h"
#include "platform/ado/AdoRecordset.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/database/CRepositoryDB.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// Times three things on one seeded repository: the document's load and first merge, a repeated
// merge, and the same SELECTs through the C API. Prepared makes each repository once per engine
// and size and keeps it for the process, so the three benchmarks read the same rows; each appends
// its mean seconds to g_runs, from which Report takes the ratios. With --peak, main hands over to
// Peak, where seed has to run before load and raw, since these find the repository again through
// Existing. Load and raw runs pass only when their row counts equal what SizesOf gives, so Fill,
// SizesOf and Selects have to change together.
struct Sizes {
    int cases, users, groups;
};
// Groups come from an integer division: n = 1,000 gives 1,000 cases, 1,000 users and 100 groups,
// so 2,100 counted rows, and an n below 10 gives no group.
Sizes SizesOf(int64_t n) { return {static_cast<int>(n), static_cast<int>(n), static_cast<int>(n / 10)}; }

// Every run's mean time per iteration; the ratios are of the medians over the repetitions.
std::map<std::string, std::vector<double>> g_runs;
double Median(const std::string& key)
{
    return benchsupport::Median(g_runs[key]);
}
// The benchmarks and Report both build their keys here, so the two sides cannot drift apart; the
// load of 1,000 cases on PostgreSQL is kept under "pg load 1000".
std::string Key(bool pg, const char* kind, int64_t n)
{
    return std::string(pg ? "pg " : "sqlite ") + kind + " " + std::to_string(n);
}

// The peak-memory runs name a folder that outlives the process; the benchmarks make their own.
std::string g_folder;
// The peak-memory steps, each a process of its own, share the cluster started on the folder's
// state file; the benchmarks run on the program's own.
std::string PeakState() { return g_folder.empty() ? std::string() : g_folder + "/pg-fixture.env"; }
// An empty g_folder means a benchmark run. Peak has to set it before its first step, because
// Prepared takes its folder from here.
const std::string& FolderPath()
{
    return g_folder.empty() ? benchsupport::Folder().Path() : g_folder;
}

class CountingView : public IAdminView {
public:
    // Adds 1 for a hint from 2 to 20 that does not leave 1 when divided by 4, and 0 otherwise: 2,
    // 3, 4 and 6 count, while 1, 5, 9, 13, 17 and 21 do not.
    void OnUpdate(IAdminView*, long hint, const void*) override { entryHints += hint >= 2 && hint <= 20 && hint % 4 != 1; }
    long entryHints = 0;
};

// What it takes to reach one seeded repository both ways: server and catalog for the document,
// cluster and catalog for libpq, file for sqlite3. Test ready before using the rest, as a failed
// set-up hands back a partly filled struct. Existing leaves db null and business empty; Prepared
// fills both.
struct Repository {
    bool ready = false;
    std::string server, catalog, user, password;
    adotest::PgCluster cluster;
    std::string file; // SQLite: the catalog's file
    std::string business;
    std::unique_ptr<CRepositoryDB> db;
};

// The business whose users the load lists: the one Fill makes.
std::string BusinessOf(CRepositoryDB& db)
{
    _variant_t business;
    db.ExecuteScalar("SELECT max(BE_UID) FROM QVBUSINESSENTITY", business);
    // Returned as text because Fill and Selects paste it straight into their SQL.
    return std::to_string(business.ToLong());
}

// One transaction spans all the inserts, so that the single-row statements do not each pay for a
// commit: n = 1,000 already means 2,103 statements. The runs compare row counts exactly, so an
// extra case, user or group added here makes them fail.
void Fill(CRepositoryDB& db, const Sizes& size)
{
    const int kCases = size.cases, kUsers = size.users, kGroups = size.groups;
    auto exec = [&](const std::string& sql) { db.ExecuteNoRecords(sql, nullptr); };
    db.BeginTransaction();
    exec("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, BE_PHONE, "
         "BE_FAX, BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('Firm', 'a', 's', 'c', 'p', 'n', 'ph', "
         "'fx', 'Firm', 'F', " + db.GetDialect().BoolLiteral(true) + ", '')");
    // Read after the insert and on the same connection, which sees its own row before the commit.
    const std::string be = BusinessOf(db);
    for (int i = 0; i < kCases; ++i) {
        const std::string n = std::to_string(i);
        exec("INSERT INTO QVCASE (C_BEUID, C_NUMBER, C_NAME, C_LOCATION, C_COMMENT, C_CLIENTREF, C_STATE, C_COUNTRY, "
             "C_RUID) VALUES (" + be + ", 'N" + n + "', 'Case " + n + "', '/cases/" + n + "', 'comment', 'CM-" + n +
             "', 0, 'AU', 0)");
    }
    for (int i = 0; i < kUsers; ++i) {
        const std::string n = std::to_string(i);
        exec("INSERT INTO QVUSER (U_USERNAME, U_FIRSTNAME, U_LASTNAME, U_EMAIL, U_PASSWORD, U_STATE, U_GUID) "
             "VALUES ('user" + n + "', 'First" + n + "', 'Last" + n + "', 'u" + n + "@firm', 'x', 'A', 'g" + n + "')");
    }
    // Selects joins this table with QVBUSINESSUSERROLE, so a user without a row in both drops out
    // of the list and the count falls short. The role insert takes a single role through MIN; a
    // second role of type 0 for a user would list that user twice.
    exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) SELECT " + be + ", U_UID FROM QVUSER");
    // Each user holds a user type in the business, as the list of the business's users needs.
    exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) SELECT " + be +
         ", U_UID, (SELECT MIN(RL_UID) FROM QVROLE WHERE RL_TYPE = 0) FROM QVUSER");
    // Type 0 passes the filter q_type <> 1 of the group SELECT, so all these groups are counted.
    for (int i = 0; i < kGroups; ++i)
        exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('Group " + std::to_string(i) + "', 0)");
    db.CommitTransaction();
}

// The benchmark library may call a benchmark function several times while it looks for an
// iteration count; the static map keeps the seeding from being repeated. ready is set last, so a
// failed attempt is tried again on the next call. Elements of a std::map stay where they are, so
// the returned reference holds while other sizes are added.
Repository& Prepared(bool pg, int64_t n)
{
    static std::map<std::pair<bool, int64_t>, Repository> repositories;
    Repository& r = repositories[{pg, n}];
    if (r.ready)
        return r;
    benchsupport::Server s;
    if (!benchsupport::Locate(pg, FolderPath(), "server", s, PeakState()))
        return r;
    r.server = s.server;
    r.cluster = s.cluster;
    benchsupport::StoreRepositoryLogin(pg, s);
    r.catalog = (pg ? "bench_admin_load_" : "BenchAdminLoad") + std::to_string(n);
    CString catalog(r.catalog.c_str());
    r.db = std::make_unique<CRepositoryDB>();
    // A cluster shared between processes can still hold this catalog from an earlier seed, so it
    // is dropped before CreateDB makes it anew.
    if (pg)
        benchsupport::DropDatabases(s, {r.catalog});
    r.db->CreateDB(s.user.c_str(), s.password.c_str(), catalog, r.server.c_str(), "");
    if (!r.db->OpenDB(s.user.c_str(), s.password.c_str(), catalog.GetString(), r.server.c_str()))
        return r;
    Fill(*r.db, SizesOf(n));
    r.business = BusinessOf(*r.db);
    if (!pg) {
        // CreateDB was given a catalog name, not a path. The open connection is asked for the file
        // of its main database, which RawSelects opens directly and PeakSeed writes down for the
        // later steps.
        _variant_t file;
        r.db->ExecuteScalar("SELECT file FROM pragma_database_list WHERE name = 'main'", file);
        r.file = file.ToString();
    }
    r.ready = true;
    return r;
}

std::unique_ptr<CAdminDoc> OpenDocument(const Repository& r)
{
    return benchsupport::OpenDocument(benchsupport::StartFactories(r.server, r.catalog));
}

// Each iteration opens a new document, since a second load of the same one would be a re-merge.
// Opening and closing stay outside both clocks, the library's and the sum in total: start is taken
// after ResumeTiming and read before PauseTiming.
void LoadAndFirstMerge(benchmark::State& state, bool pg)
{
    const Sizes size = SizesOf(state.range(0));
    const int kCases = size.cases, kUsers = size.users, kGroups = size.groups;
    Repository& r = Prepared(pg, state.range(0));
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    benchsupport::CBenchMainWindow window;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CAdminDoc> doc = OpenDocument(r);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        doc->StartUpdateThread();
        // Taking the lock and giving it back at once guards nothing here; it waits until the load
        // has let go of it. Pump then gives the window its turn, and only after that are the
        // caches counted.
        doc->GetLoadLock().Lock();
        doc->GetLoadLock().Unlock();
        window.Pump();
        // Kept in a variable because the document is already gone when the result is acted on.
        const bool complete = doc->m_mapCases.size() == static_cast<size_t>(kCases) &&
                              doc->m_mapUsers.size() == static_cast<size_t>(kUsers) &&
                              doc->m_mapQuarrels.size() == static_cast<size_t>(kGroups);
        total += benchsupport::SecondsSince(start);
        state.PauseTiming();
        doc->OnCloseDocument();
        doc.reset();
        // Messages left from closing are handled here; otherwise they would fall into the timed
        // Pump of the next iteration.
        window.Pump();
        state.ResumeTiming();
        if (!complete) {
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            state.SkipWithError("the caches are not complete");
            break;
        }
    }
    g_runs[Key(pg, "load", state.range(0))].push_back(benchsupport::MeanOf(total, state));
}

// One document serves all iterations. Its first load runs before the loop and fills the caches, so
// what is timed is a merge that finds every entry already there.
void ReMergeUnchanged(benchmark::State& state, bool pg)
{
    Repository& r = Prepared(pg, state.range(0));
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    benchsupport::CBenchMainWindow window;
    std::unique_ptr<CAdminDoc> doc = OpenDocument(r);
    CountingView view;
    doc->AddView(&view);
    doc->StartUpdateThread();
    doc->GetLoadLock().Lock();
    doc->GetLoadLock().Unlock();
    window.Pump();
    // The first merge, into empty caches, may send hints of its own; only those sent from here on
    // count.
    view.entryHints = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        doc->StartUpdateThread();
        doc->GetLoadLock().Lock();
        doc->GetLoadLock().Unlock();
        window.Pump();
        total += benchsupport::SecondsSince(start);
    }
    g_runs[Key(pg, "remerge", state.range(0))].push_back(benchsupport::MeanOf(total, state));
    // The count runs over all iterations, so a single hint in one of them fails the run.
    if (view.entryHints != 0)
        state.SkipWithError("an unchanged repository sent per-entry hints");
    // The document is closed and destroyed by hand while view still exists. view is declared after
    // doc, so leaving it to the end of the scope would destroy view first, with its address still
    // registered in the document.
    doc->OnCloseDocument();
    doc.reset();
    window.Pump();
}

// The five SELECTs of the load through the engine's C API, each row into a plain struct of
// strings: the cases, the business's users with their user type, the groups, the user types and
// the permissions, as the document's load sends them.
struct SRow {
    // Nine is the width of the widest list, the users' from u_uid to rl_name. ReadRaw fills as
    // many values as the result has columns, so a SELECT with a tenth column needs a larger array.
    // An SQL NULL leaves its string empty.
    std::string values[9];
};

// The order matters: callers count the rows of the first three lists only, so a further SELECT
// belongs at the end. business goes into the users' SELECT as it is and has to be a number.
std::vector<std::string> Selects(const std::string& business)
{
    return {"SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state, c_catalog FROM QVCase",
            "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin, rl_name "
            "FROM QVUser, QVBusinessEntityUser, QVBusinessUserRole, QVRole WHERE beu_uuid = u_uid AND bur_uuid = u_uid "
            "AND bur_beuid = beu_beuid AND rl_uid = bur_rluid AND rl_type = 0 AND beu_beuid = " + business,
            "SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_type <> 1",
            "SELECT rl_uid, rl_name, rl_type FROM QVRole WHERE rl_type = 0",
            "SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVPermission"};
}

// The rows of one SELECT as texts, as the C API gives them.
void ReadRaw(sqlite3* db, const char* sql, std::vector<SRow>& list)
{
    // If the statement cannot be prepared, st stays null, the column count is 0 and the first step
    // returns an error. The list stays empty, and the failure shows up as missing rows.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const int count = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        SRow& row = list.emplace_back();
        // The text is asked for before its length, because sqlite3_column_text may convert a
        // number to text, and sqlite3_column_bytes then gives the length of that text. The pointer
        // holds only until the next step, hence the copy.
        for (int i = 0; i < count; ++i)
            if (const unsigned char* text = sqlite3_column_text(st, i))
                row.values[i].assign(reinterpret_cast<const char*>(text),
                                     static_cast<size_t>(sqlite3_column_bytes(st, i)));
    }
    sqlite3_finalize(st);
}

// The rows of the three long lists (the user types and permissions are not counted).
size_t RawSqlite(sqlite3* db, const std::string& business)
{
    size_t rows = 0, n = 0;
    for (const std::string& sql : Selects(business)) {
        std::vector<SRow> list;
        ReadRaw(db, sql.c_str(), list);
        // n++ < 3 is true for the first three lists, so n = 1,000 gives 1,000 + 1,000 + 100 =
        // 2,100. Each list is freed at the end of its round, unlike in PeakRaw.
        rows += n++ < 3 ? list.size() : 0;
        benchmark::DoNotOptimize(list.data());
    }
    return rows;
}

// PQexec fetches the whole result before the first row is read, so the count is known for the
// reserve, and the texts exist twice until PQclear. A failed query yields no columns and no rows,
// which leaves the list empty.
void ReadRaw(PGconn* db, const char* sql, std::vector<SRow>& list)
{
    PGresult* result = PQexec(db, sql);
    const int count = PQnfields(result), n = PQntuples(result);
    list.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        SRow& row = list.emplace_back();
        for (int i = 0; i < count; ++i)
            if (!PQgetisnull(result, r, i))
                row.values[i].assign(PQgetvalue(result, r, i), static_cast<size_t>(PQgetlength(result, r, i)));
    }
    PQclear(result);
}

size_t RawPg(PGconn* db, const std::string& business)
{
    size_t rows = 0, n = 0;
    for (const std::string& sql : Selects(business)) {
        std::vector<SRow> list;
        ReadRaw(db, sql.c_str(), list);
        rows += n++ < 3 ? list.size() : 0;
        benchmark::DoNotOptimize(list.data());
    }
    return rows;
}

// A new connection each time, as the document's load opens its own.
void RawSelects(benchmark::State& state, bool pg)
{
    Repository& r = Prepared(pg, state.range(0));
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const Sizes size = SizesOf(state.range(0));
    // For n = 1,000 this is 2,100; the user types and permissions are left out, as in RawSqlite
    // and RawPg.
    const size_t expected = static_cast<size_t>(size.cases + size.users + size.groups);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        size_t rows = 0;
        if (pg) {
            // The two arrays run in parallel and end at the null key, as PQconnectdbParams
            // requires. Its last argument, 0, has dbname taken as a plain name and not expanded as
            // a connection string.
            const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
            const char* values[] = {r.cluster.host.c_str(), r.cluster.port.c_str(), r.cluster.user.c_str(),
                                    r.cluster.password.c_str(), r.catalog.c_str(), nullptr};
            PGconn* db = PQconnectdbParams(keys, values, 0);
            // A failed connection counts as 0 rows and so ends in the error for missed rows.
            // PQfinish is due even then, since a failed PGconn still holds memory.
            rows = PQstatus(db) == CONNECTION_OK ? RawPg(db, r.business) : 0;
            PQfinish(db);
        } else {
            sqlite3* db = nullptr;
            sqlite3_open_v2(r.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            rows = RawSqlite(db, r.business);
            sqlite3_close(db);
        }
        total += benchsupport::SecondsSince(start);
        if (rows != expected) {
            state.SkipWithError("the raw reads missed rows");
            break;
        }
    }
    g_runs[Key(pg, "raw", state.range(0))].push_back(benchsupport::MeanOf(total, state));
}

// ---- peak memory: one step a process ----

std::string FileNameFile() { return g_folder + "/catalog-file"; }

bool g_peakPg = false;

// Finds what a seed step in another process made, so the catalog names have to be spelled as in
// Prepared. On PostgreSQL, ready only says that the server was located; a catalog that was never
// seeded shows when connecting. On SQLite it also needs the path PeakSeed wrote, and without one
// the result is not ready.
Repository Existing(int64_t n)
{
    Repository r;
    benchsupport::Server s;
    if (!benchsupport::Locate(g_peakPg, g_folder, "server", s, PeakState()))
        return r;
    r.server = s.server;
    r.cluster = s.cluster;
    if (g_peakPg) {
        r.catalog = "bench_admin_load_" + std::to_string(n);
        r.ready = true;
        return r;
    }
    r.catalog = "BenchAdminLoad" + std::to_string(n);
    if (FILE* f = std::fopen(FileNameFile().c_str(), "r")) {
        char line[4096] = {};
        // PeakSeed writes the path without a line end, so the line read is the path itself, up to
        // 4,095 characters.
        if (std::fgets(line, sizeof line, f))
            r.file.assign(line);
        std::fclose(f);
    }
    r.ready = !r.file.empty();
    return r;
}

// ru_maxrss is the highest resident size the process has reached, in kilobytes on Linux. It never
// falls, so it is read after the work, and what was freed before still counts.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int PeakSeed(int64_t n)
{
    Repository& r = Prepared(g_peakPg, n);
    if (!r.ready)
        return 1;
    if (g_peakPg) {
        std::printf("seeded %lld cases and users in %s\n", static_cast<long long>(n), r.catalog.c_str());
        return 0;
    }
    // The SQLite path is known only to this process, so it is written down for the later steps.
    // PostgreSQL needs no such note, as its catalog name follows from n.
    FILE* f = std::fopen(FileNameFile().c_str(), "w");
    if (!f)
        return 1;
    std::fputs(r.file.c_str(), f);
    std::fclose(f);
    std::printf("seeded %lld cases and users in %s\n", static_cast<long long>(n), r.file.c_str());
    return 0;
}

// Goes through the same steps as one iteration of LoadAndFirstMerge, without a clock. The counts
// are printed even when they are wrong; the exit code 1 then tells the caller.
int PeakLoad(int64_t n)
{
    const Repository r = Existing(n);
    if (!r.ready)
        return 1;
    benchsupport::CBenchMainWindow window;
    std::unique_ptr<CAdminDoc> doc = OpenDocument(r);
    if (!doc)
        return 1;
    doc->StartUpdateThread();
    doc->GetLoadLock().Lock();
    doc->GetLoadLock().Unlock();
    window.Pump();
    const Sizes size = SizesOf(n);
    const bool complete = doc->m_mapCases.size() == static_cast<size_t>(size.cases) &&
                          doc->m_mapUsers.size() == static_cast<size_t>(size.users) &&
                          doc->m_mapQuarrels.size() == static_cast<size_t>(size.groups);
    std::printf("load and first merge: %zu cases, %zu users, %zu groups; peak %ld kB\n", doc->m_mapCases.size(),
                doc->m_mapUsers.size(), doc->m_mapQuarrels.size(), PeakKilobytes());
    doc->OnCloseDocument();
    doc.reset();
    window.Pump();
    return complete ? 0 : 1;
}

// Stands in for BusinessOf, which needs a CRepositoryDB that the raw step does not open.
constexpr char kBusinessSelect[] = "SELECT max(BE_UID) FROM QVBusinessEntity";

// The five lists held at once, as the document's caches hold them after the merge.
int PeakRaw(int64_t n)
{
    const Repository r = Existing(n);
    if (!r.ready)
        return 1;
    std::vector<std::vector<SRow>> lists;
    size_t rows = 0;
    if (g_peakPg) {
        const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char* values[] = {r.cluster.host.c_str(), r.cluster.port.c_str(), r.cluster.user.c_str(),
                                r.cluster.password.c_str(), r.catalog.c_str(), nullptr};
        PGconn* db = PQconnectdbParams(keys, values, 0);
        if (PQstatus(db) != CONNECTION_OK) {
            PQfinish(db);
            return 1;
        }
        std::vector<SRow> business;
        ReadRaw(db, kBusinessSelect, business);
        for (const std::string& sql : Selects(business.empty() ? "0" : business[0].values[0])) {
            std::vector<SRow>& list = lists.emplace_back();
            ReadRaw(db, sql.c_str(), list);
            // lists already holds the current list, so the three counted ones see the sizes 1, 2
            // and 3; hence <= 3 here against n++ < 3 in RawPg.
            rows += lists.size() <= 3 ? list.size() : 0;
        }
        PQfinish(db);
    } else {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(r.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return 1;
        std::vector<SRow> business;
        ReadRaw(db, kBusinessSelect, business);
        for (const std::string& sql : Selects(business.empty() ? "0" : business[0].values[0])) {
            std::vector<SRow>& list = lists.emplace_back();
            ReadRaw(db, sql.c_str(), list);
            // Rows from sqlite3 arrive without a known count, so the vector may have grown beyond
            // its need. The PostgreSQL branch reserves the exact number in ReadRaw.
            list.shrink_to_fit();
            rows += lists.size() <= 3 ? list.size() : 0;
        }
        sqlite3_close(db);
    }
    std::printf("raw rows: %zu; peak %ld kB\n", rows, PeakKilobytes());
    const Sizes size = SizesOf(n);
    return rows == static_cast<size_t>(size.cases + size.users + size.groups) ? 0 : 1;
}

// argc includes the program's name, so a call without pg has 5 arguments and one with it 6.
// g_peakPg and g_folder are set before any step, because Prepared, Existing and PeakState read
// them. The exit code is 2 for a wrong call, 1 for a failed step and 0 otherwise.
int Peak(int argc, char** argv)
{
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "pg")) {
        std::fprintf(stderr, "usage: %s --peak seed|load|raw <folder> <n> [pg]\n", argv[0]);
        return 2;
    }
    g_peakPg = argc == 6;
    const std::string step = argv[2];
    g_folder = argv[3];
    const int64_t n = std::atoll(argv[4]);
    if (step == "seed")
        return PeakSeed(n);
    if (step == "load")
        return PeakLoad(n);
    if (step == "raw")
        return PeakRaw(n);
    std::fprintf(stderr, "unknown step %s\n", step.c_str());
    return 2;
}

// Interleaved: raw, load, raw again, re-merge for each size.
#define SIZES ->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)
// The registered names join function, engine and n, as in RawSelects/sqlite/1000, which is what a
// benchmark filter matches.
BENCHMARK_CAPTURE(RawSelects, sqlite, false) SIZES;
BENCHMARK_CAPTURE(LoadAndFirstMerge, sqlite, false) SIZES;
BENCHMARK_CAPTURE(ReMergeUnchanged, sqlite, false) SIZES;
BENCHMARK_CAPTURE(RawSelects, pg, true) SIZES;
BENCHMARK_CAPTURE(LoadAndFirstMerge, pg, true) SIZES;
BENCHMARK_CAPTURE(ReMergeUnchanged, pg, true) SIZES;

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (bool pg : {false, true})
        for (int64_t n : {1000, 10000, 30000}) {
            const std::string raw = Key(pg, "raw", n), load = Key(pg, "load", n), remerge = Key(pg, "remerge", n);
            // A filter or a skipped run can leave an engine or size without figures. count looks
            // without inserting, whereas the operator[] in Median would add an empty list. Medians
            // are in seconds: 0.030 for the load and 0.010 for raw print as 30.0 ms, 10.0 ms and
            // ratio 3.00.
            if (g_runs.count(raw) && g_runs.count(load))
                std::printf("%s %lld: load and first merge %.1f ms, raw %.1f ms, ratio %.2f; re-merge %.1f ms (%.2f of "
                            "the load)\n",
                            pg ? "pg" : "sqlite", static_cast<long long>(n), Median(load) * 1000, Median(raw) * 1000,
                            Median(load) / Median(raw), Median(remerge) * 1000, Median(remerge) / Median(load));
        }
}

int main(int argc, char** argv)
{
    // Peak steps branch off before the benchmark library sees the arguments, since --peak is not
    // one of its flags.
    if (argc > 1 && std::string(argv[1]) == "--peak")
        return Peak(argc, argv);
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
