// The administration document's load and first merge over n cases, n users and n/10 groups
// (n = 1,000, 10,000 and 30,000), beside the same SELECTs run through the engine's C API
// (sqlite3, libpq) into plain structs, and the re-merge of the unchanged repository (which sends
// no per-entry hint). Prints the ratios at the end. The PostgreSQL runs need a cluster: start
// one with cmake/pg-fixture start <build>/pg-fixture.env.
#include "CorvantisDB/CPasswordManagement.h"
#include "CorvantisDB/IDbEngineAdmin.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "fileutil/IUIServices.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "repositorydb/CRepositoryDB.h"
#include "repositorydb/LFactoryBuilderImpl.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct Sizes {
    int cases, users, groups;
};
// The group count is an integer division: 1,000 gives 1,000 cases, 1,000 users and 100 groups.
Sizes SizesOf(int64_t n) { return {static_cast<int>(n), static_cast<int>(n), static_cast<int>(n / 10)}; }

// Mean seconds per iteration under the names Key makes, written by the benchmarks and read by
// main. The library may call a benchmark several times while it looks for an iteration count; each
// call overwrites the entry, so the last one stays.
std::map<std::string, double> g_seconds;
std::string Key(bool pg, const char* kind, int64_t n)
{
    // Writers and main both build names here, for example "pg load 1000", so the two sides cannot
    // drift apart.
    return std::string(pg ? "pg " : "sqlite ") + kind + " " + std::to_string(n);
}

adotest::TempFolder& Folder()
{
    // Made on first use and shared by the benchmarks. It holds the embedded server's files and the
    // home folder that Prepared sets.
    static adotest::TempFolder folder;
    return folder;
}

// Queues what the document posts and delivers its merge message on the benchmark's thread:
// the user-interface services' queue and the main window in one.
class MainWindow : public IAdminMainWindow, public IUIServices {
public:
    MainWindow()
    {
        // From here on, what is posted through either interface reaches this object. The
        // benchmarks therefore create the window before they open a document.
        SetUIServices(this);
        SetAdminMainWindow(this);
    }
    ~MainWindow() override
    {
            SetUIServices(nullptr);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override
    {
        // The merge runs inside this call, on the thread that delivers the message. Other
        // messages, another wParam or a null document are ignored.
        if (doc && message == AdminIds::kMsgDocument && wParam == 0)
            doc->UpdateEntities();
    }
    void ShowStatusWindow(bool) override {}

    bool HasMainWindow() override { return false; }
    void SetCursor(UICursor) override {}
    // Answers at once, as BrowseForFolder below does, so no dialog can hold up a run.
    int MessageBox(const std::string&, unsigned, unsigned) override { return XID_OK; }
    bool BrowseForFolder(std::string&, const char*, bool) override { return false; }
    bool PostToUIThread(std::function<void()> call) override
    {
        // The caller may be on another thread than the one in Pump, so both touch the queue only
        // under this mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(call));
        return true;
    }

    // Runs queued calls in the order they were posted and returns once the queue is empty. Calls
    // posted by a running call are run in the same pump.
    void Pump()
    {
        for (;;) {
            std::function<void()> call;
            {
                // The lock covers only the removal from the queue. Were it still held during the
                // call, a call that posts again would lock the same non-recursive mutex and hang.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return;
                call = std::move(m_queue.front());
                m_queue.pop_front();
            }
            call();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

class CountingView : public IAdminView {
public:
    // Adds 1 for hints from 2 to 20 except 5, 9, 13 and 17, the ones that leave 1 when divided by
    // 4; other hints add 0.
    void OnUpdate(IAdminView*, long hint, const void*) override { entryHints += hint >= 2 && hint <= 20 && hint % 4 != 1; }
    long entryHints = 0;
};

// One filled database with what is needed to reach it in both ways. The cluster is set only for
// PostgreSQL and the file only for SQLite.
struct Repository {
    bool ready = false;
    std::string server, catalog, user, password;
    adotest::PgCluster cluster;
    std::string file; // SQLite: the catalog's file
    std::unique_ptr<CRepositoryDB> db;
};

void Fill(CRepositoryDB& db, const Sizes& size)
{
    const int kCases = size.cases, kUsers = size.users, kGroups = size.groups;
    // A failed statement is not reported here. Missing cases, users or groups show later as
    // incomplete caches or missed rows.
    auto exec = [&](const std::string& sql) { db.ExecuteNoRecords(sql, nullptr); };
    // One transaction holds the whole fill, so tens of thousands of inserts do not each pay for a
    // commit.
    db.BeginTransaction();
    exec("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, BE_COUNTRY, BE_PHONE, "
         "BE_FAX, BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('Firm', 'a', 's', 'c', 'p', 'n', 'ph', "
         "'fx', 'Firm', 'F', " + db.GetDialect().BoolLiteral(true) + ", '')");
    _variant_t business;
    // The business just inserted has the highest id, and the cases and user links below refer to
    // it.
    db.ExecuteScalar("SELECT max(BE_UID) FROM QVBUSINESSENTITY", business);
    const std::string be = std::to_string(business.ToLong());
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
    // One statement links the rows of QVUSER to the business, so it has to come after the loop
    // that adds the users.
    exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) SELECT " + be + ", U_UID FROM QVUSER");
    // Each user holds a user type in the business, as the list of the business's users needs.
    exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) SELECT " + be +
         ", U_UID, (SELECT MIN(RL_UID) FROM QVROLE WHERE RL_TYPE = 0) FROM QVUSER");
    // Type 0 is also what the third raw SELECT filters on, so the groups made here are the ones it
    // counts.
    for (int i = 0; i < kGroups; ++i)
        exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('Group " + std::to_string(i) + "', 0)");
    db.CommitTransaction();
}

Repository& Prepared(bool pg, int64_t n)
{
    static std::map<std::pair<bool, int64_t>, Repository> repositories;
    // One repository per engine and size, kept for the rest of the run so that later benchmarks
    // reuse it. References into a std::map stay valid while other entries are added. An entry that
    // did not become ready is tried again on the next call.
    Repository& r = repositories[{pg, n}];
    if (r.ready)
        return r;
    // Set before the login is stored and the database is made, so that whatever reads TAVREL_HOME
    // from here on finds the temporary folder.
    setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
    std::string user = "embedded-login", password = "pw";
    if (pg) {
        adotest::PgCluster c;
        if (!adotest::FindPgCluster(&c))
            return r;
        // Host and port are joined by a comma, as in "localhost,5432".
        r.server = c.host + "," + c.port;
        user = c.user;
        password = c.password;
        r.cluster = c;
    } else {
        r.server = "(embedded)" + Folder().Path() + "/server";
    }
    // OpenDocument passes only a server and a catalog, with no user or password, so the login has
    // to be stored under the server's name before a document connects.
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, secret;
    writer.EncryptText(user, login);
    writer.EncryptText(password, secret);
    writer.WriteLoginInfo(r.server + "\\MSSQLSERVER", login, secret, false);
    // The size is part of the name, so the databases of the three sizes exist side by side.
    r.catalog = (pg ? "bench_admin_load_" : "BenchAdminLoad") + std::to_string(n);
    CString catalog(r.catalog.c_str());
    r.db = std::make_unique<CRepositoryDB>();
    // A cluster can outlive this program and still hold the database of an earlier run, so it is
    // dropped before it is made again. The result is not looked at, since on a new cluster there
    // is nothing to drop.
    if (pg) {
        ISQLServerDBConnParams p;
        p.SetMasterLogin(r.server, user, password);
        CCorvantisDB master;
        std::string error;
        if (master.Open(&p, &error))
            master.GetDialect().Admin(master)->DropDatabase(r.catalog, error);
    }
    r.db->CreateDB(pg ? user.c_str() : "", pg ? password.c_str() : "", catalog, r.server.c_str(), "");
    if (!r.db->OpenDB(pg ? user.c_str() : "", pg ? password.c_str() : "", catalog.GetString(), r.server.c_str()))
        return r;
    Fill(*r.db, SizesOf(n));
    // Asks the engine which file it has open, so that RawSelects can open the same file directly
    // through sqlite3.
    if (!pg) {
        _variant_t file;
        r.db->ExecuteScalar("SELECT file FROM pragma_database_list WHERE name = 'main'", file);
        r.file = file.ToString();
    }
    // Set last, so that an early return above leaves the entry not ready and the benchmarks skip
    // it.
    r.ready = true;
    return r;
}

// Returns a connected document with nothing loaded yet; the load begins with StartUpdateThread.
// Both callers open it outside the timed part.
std::unique_ptr<CAdminDoc> OpenDocument(const Repository& r)
{
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    connect.m_strHost = r.server;
    connect.m_strDBName = r.catalog;
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    auto doc = std::make_unique<CAdminDoc>();
    // The short circuit keeps a builder whose Init failed from being handed to the document.
    if (!builder->Init(nullptr, nullptr, false) || !doc->UseFactoryBuilder(builder))
        return nullptr;
    doc->m_pFactoryBuilder = builder;
    doc->LoadBusinessId();
    doc->m_bOpen = true;
    return doc;
}

void LoadAndFirstMerge(benchmark::State& state, bool pg)
{
    const Sizes size = SizesOf(state.range(0));
    const int kCases = size.cases, kUsers = size.users, kGroups = size.groups;
    Repository& r = Prepared(pg, state.range(0));
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    MainWindow window;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new document in each iteration starts with empty caches, so each measured merge is a
        // first merge.
        std::unique_ptr<CAdminDoc> doc = OpenDocument(r);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        doc->StartUpdateThread();
        // The lock is taken only to wait for the load; nothing is done under it. The wait covers
        // the load only if the lock is already held for it when StartUpdateThread returns.
        doc->GetLoadLock().Lock();
        doc->GetLoadLock().Unlock();
        // The merge runs here, on the benchmark's thread, so the measured time covers both load
        // and merge.
        window.Pump();
        // The counts must match exactly, for example 1,000 cases, 1,000 users and 100 groups. A
        // partial load would otherwise look like a fast one.
        const bool complete = doc->m_mapCases.size() == static_cast<size_t>(kCases) &&
                              doc->m_mapUsers.size() == static_cast<size_t>(kUsers) &&
                              doc->m_mapQuarrels.size() == static_cast<size_t>(kGroups);
        // The time is summed by hand beside the library's own timer because main needs the numbers
        // for its ratios.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        doc->OnCloseDocument();
        doc.reset();
        // Empties the queue while timing is paused, so that leftover calls are not run and
        // measured in the next iteration.
        window.Pump();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the caches are not complete");
            break;
        }
    }
    g_seconds[Key(pg, "load", state.range(0))] = total / static_cast<double>(state.iterations());
}

void ReMergeUnchanged(benchmark::State& state, bool pg)
{
    Repository& r = Prepared(pg, state.range(0));
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    MainWindow window;
    std::unique_ptr<CAdminDoc> doc = OpenDocument(r);
    CountingView view;
    doc->AddView(&view);
    // This first load is not timed. It fills the caches, so the loop below merges into a document
    // that already holds the same data.
    doc->StartUpdateThread();
    doc->GetLoadLock().Lock();
    doc->GetLoadLock().Unlock();
    window.Pump();
    // The first merge may have sent hints for its new entries; only those from the repeated merges
    // are to count.
    view.entryHints = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        doc->StartUpdateThread();
        doc->GetLoadLock().Lock();
        doc->GetLoadLock().Unlock();
        window.Pump();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_seconds[Key(pg, "remerge", state.range(0))] = total / static_cast<double>(state.iterations());
    // Checked once over all iterations together: nothing writes to the repository in between, so a
    // single per-entry hint already fails the run.
    if (view.entryHints != 0)
        state.SkipWithError("an unchanged repository sent per-entry hints");
    doc->OnCloseDocument();
    doc.reset();
    window.Pump();
}

// The same three lists through the engine's C API, each row into a plain struct of strings.
struct SRow {
    // Eight is the width of the widest SELECT below. The list of groups has three columns and
    // leaves five strings empty. A ninth column would need a larger array, because the readers
    // index it by the column count of the result.
    std::string values[8];
};

const char* const kSelects[] = {
    "SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state, c_catalog FROM QVCase",
    "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin FROM QVUser",
    "SELECT q_uid, q_name, q_type FROM QVQuarrel WHERE q_type = 0"};

size_t RawSqlite(sqlite3* db)
{
    size_t rows = 0;
    for (const char* sql : kSelects) {
        std::vector<SRow> list;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        const int count = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            SRow& row = list.emplace_back();
            // The text is asked for before the byte count, because asking for text may convert the
            // value and the count has to describe the converted form. NULL comes back as a null
            // pointer and leaves the string empty.
            for (int i = 0; i < count; ++i)
                if (const unsigned char* text = sqlite3_column_text(st, i))
                    row.values[i].assign(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(st, i)));
        }
        sqlite3_finalize(st);
        rows += list.size();
        // Keeps the compiler from dropping the copied rows, which nothing else reads.
        benchmark::DoNotOptimize(list.data());
    }
    return rows;
}

size_t RawPg(PGconn* db)
{
    size_t rows = 0;
    for (const char* sql : kSelects) {
        std::vector<SRow> list;
        // PQexec returns only when the whole result is in memory, so the number of rows is known
        // and the list can be reserved, unlike in the SQLite reader. A failed query yields zero
        // rows, which the caller's row count reveals.
        PGresult* result = PQexec(db, sql);
        const int count = PQnfields(result), n = PQntuples(result);
        list.reserve(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            SRow& row = list.emplace_back();
            for (int i = 0; i < count; ++i)
                if (!PQgetisnull(result, r, i))
                    row.values[i].assign(PQgetvalue(result, r, i), static_cast<size_t>(PQgetlength(result, r, i)));
        }
        // The strings are copies, so the result can be freed before the list is used.
        PQclear(result);
        rows += list.size();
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
    // For n = 1,000 this is 1,000 + 1,000 + 100 = 2,100 rows over the three SELECTs.
    const size_t expected = static_cast<size_t>(size.cases + size.users + size.groups);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        size_t rows = 0;
        if (pg) {
            // Names and values pair up by position, and the null pointer ends both arrays, so an
            // entry has to be added to both at the same place.
            const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
            const char* values[] = {r.cluster.host.c_str(), r.cluster.port.c_str(), r.cluster.user.c_str(),
                                    r.cluster.password.c_str(), r.catalog.c_str(), nullptr};
            PGconn* db = PQconnectdbParams(keys, values, 0);
            rows = PQstatus(db) == CONNECTION_OK ? RawPg(db) : 0;
            // A connection object has to be released even when the connection failed, so this is
            // outside the status test.
            PQfinish(db);
        } else {
            sqlite3* db = nullptr;
            // Opened read-only beside the connection that the prepared repository keeps on the
            // same file.
            sqlite3_open_v2(r.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            rows = RawSqlite(db);
            sqlite3_close(db);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rows != expected) {
            state.SkipWithError("the raw reads missed rows");
            break;
        }
    }
    g_seconds[Key(pg, "raw", state.range(0))] = total / static_cast<double>(state.iterations());
}

// Interleaved: raw, load, raw again, re-merge for each size.
#define SIZES ->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)
// Benchmarks run in the order registered, each through its three sizes. In a full run the raw
// reads come first and so make the databases, before their timed loop starts, and the later ones
// reuse them.
BENCHMARK_CAPTURE(RawSelects, sqlite, false) SIZES;
BENCHMARK_CAPTURE(LoadAndFirstMerge, sqlite, false) SIZES;
BENCHMARK_CAPTURE(ReMergeUnchanged, sqlite, false) SIZES;
BENCHMARK_CAPTURE(RawSelects, pg, true) SIZES;
BENCHMARK_CAPTURE(LoadAndFirstMerge, pg, true) SIZES;
BENCHMARK_CAPTURE(ReMergeUnchanged, pg, true) SIZES;

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (bool pg : {false, true})
        for (int64_t n : {1000, 10000, 30000}) {
            const std::string raw = Key(pg, "raw", n), load = Key(pg, "load", n), remerge = Key(pg, "remerge", n);
            // A line is printed only when both raw and load were recorded, so an engine without a
            // cluster or a filtered run prints none. A raw time of 0.010 s and a load of 0.025 s
            // print as 10.0 ms, 25.0 ms and ratio 2.50.
            if (g_seconds.count(raw) && g_seconds.count(load))
                std::printf("%s %lld: load and first merge %.1f ms, raw %.1f ms, ratio %.2f; re-merge %.1f ms (%.2f of "
                            "the load)\n",
                            pg ? "pg" : "sqlite", static_cast<long long>(n), g_seconds[load] * 1000,
                            g_seconds[raw] * 1000, g_seconds[load] / g_seconds[raw], g_seconds[remerge] * 1000,
                            g_seconds[remerge] / g_seconds[load]);
        }
    return 0;
}
