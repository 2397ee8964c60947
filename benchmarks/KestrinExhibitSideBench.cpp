// The exhibit side of a 7.0 database: LoadAll of 10,000 published exhibit files through the
// record set (each row a file object in the list), beside a raw SELECT of the same rows in the
// same order through the engine's C API. SQLite is the "Jet" file, PostgreSQL the "SQL Server"
// catalog (a cluster of the program's own).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace KestrinConv;

namespace {

// Each benchmark has Make build and fill a database of its own before its loop starts, so creation
// and inserts stay out of the measured time. BM_LoadAll reads through the table object on the
// connection that made the rows. BM_Raw closes that connection first and reads with the engine's
// own API, using kSelect. A failure in any step of Make ends in ready being false, and the
// benchmark is then skipped.
constexpr uint32_t kRows = 10000;

// path is set for SQLite only, conninfo and cluster for PostgreSQL only. ready stays false when no
// cluster is found.
struct Target {
    bool ready = false;
    std::string path;
    std::string conninfo;
    adotest::PgCluster cluster;
};

// A fresh database with 10,000 files of 1,000 exhibits.
Target Make(bool pg, const std::string& name, CKestrinConnection& connection, CPubExhibitFileTable& files)
{
    Target t;
    if (!pg) {
        // A file left under this name is removed first, so that CreateJet starts from nothing.
        t.path = benchsupport::Folder().Path() + "/" + name + ".mdb";
        ::unlink(t.path.c_str());
        t.ready = connection.CreateJet(t.path);
    } else if (benchsupport::FindPgCluster(&t.cluster)) {
        const std::string catalog = "bench_" + name;
        auto admin = std::make_shared<ado::Connection>();
        // Connected to the postgres database, because a database cannot be dropped from a session
        // inside it. FORCE ends other sessions that still hold it.
        admin->Open(benchsupport::ClusterConnection(t.cluster) + ";Initial Catalog=postgres");
        admin->Execute("DROP DATABASE IF EXISTS " + catalog + " WITH (FORCE)");
        admin->Execute("CREATE DATABASE " + catalog);
        t.conninfo = benchsupport::Conninfo(t.cluster, catalog);
        t.ready = connection.OpenSqlServer(t.cluster.host + "," + t.cluster.port, catalog, t.cluster.user,
                                           t.cluster.password) &&
                  connection.Database().ExecuteNoRecords("CREATE EXTENSION IF NOT EXISTS citext", nullptr);
    }
    CNextIdsTable nextIds(connection);
    // The && chain keeps the tables from being created on a connection that did not open.
    t.ready = t.ready && nextIds.CreateTable() && files.CreateTable();
    if (!t.ready)
        return t;
    connection.Database().BeginTransaction();
    {
        // The inner block ends the cursor's life before the transaction is committed.
        CKestrinCursor<CPubExhibitFileRow> cursor(files.Columns());
        t.ready = files.OpenByCase(1, cursor);
        for (uint32_t i = 1; t.ready && i <= kRows; ++i) {
            // Ten files fall to each exhibit: files 1, 1001 and so on to 9001 go to exhibit 2.
            // Those ten also share one order number, since 1,000 is a multiple of 10, so the sort
            // by exhibit and order number leaves ties among them.
            cursor.GetRow() = CPubExhibitFileRow{1, i, 1 + i % 1000, "C:\\cases\\exhibit" + std::to_string(i) + ".tif",
                                                 "Exhibit " + std::to_string(i), "guid-" + std::to_string(i), 2,
                                                 i % 10, 1, 0, 3};
            t.ready = cursor.Insert();
        }
    }
    // The commit comes first in the expression so that it runs even after a failed insert, whose
    // false is still kept in ready.
    t.ready = connection.Database().CommitTransaction() && t.ready;
    return t;
}

const char* const kSelect = "SELECT CaseItemID, dwPubExhibitFileID, dwPubExhibitID, szOrigPath, szTitle, szGUID, "
                            "dwType, dwOrderNum, bVisible, bPdf, dwNumImages FROM PubExhibitFileCX WHERE "
                            "CaseItemID = 1 ORDER BY CaseItemId, dwPubExhibitID, dwOrderNum";

void BM_LoadAll(benchmark::State& state, bool pg)
{
    CKestrinConnection connection;
    CPubExhibitFileTable files(connection, nullptr);
    Target t = Make(pg, "kestrin_files", connection, files);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    for (auto _ : state) {
        // A new list in each iteration, so freeing the 10,000 file objects is part of the measured
        // time.
        CPubExhibitFileList list;
        if (!files.LoadAll(1, &list) || list.GetCount() != static_cast<int>(kRows))
            state.SkipWithError("the rows were not read");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Every column of every row read as text, the way a raw reader takes them.
void BM_Raw(benchmark::State& state, bool pg)
{
    CKestrinConnection connection;
    CPubExhibitFileTable files(connection, nullptr);
    Target t = Make(pg, "kestrin_files_raw", connection, files);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    // The connection was needed only to make the rows. It is closed before the raw reader opens
    // the same database.
    connection.Close();
    size_t rows = 0;
    if (!pg) {
        benchsupport::SqliteHandle db = benchsupport::OpenSqlite(t.path, SQLITE_OPEN_READWRITE);
        benchsupport::RegisterCollations(db.get());
        for (auto _ : state)
            benchsupport::EachSqliteRow(db.get(), kSelect, [&](sqlite3_stmt* s) {
                // Handing each text to DoNotOptimize keeps the compiler from dropping reads whose
                // result is not used.
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    benchmark::DoNotOptimize(benchsupport::ColumnText(s, c));
                ++rows;
            });
    } else {
        benchsupport::PgConnection conn = benchsupport::ConnectPg(t.conninfo);
        for (auto _ : state)
            benchsupport::EachPgRow(conn.get(), kSelect, [&](const PGresult* r, int row) {
                for (int c = 0; c < PQnfields(r); ++c)
                    benchmark::DoNotOptimize(benchsupport::PgText(r, row, c));
                ++rows;
            });
    }
    // rows adds up over the iterations, so three full reads leave 30,000. The test asks for at
    // least one full read's worth.
    if (rows < kRows)
        state.SkipWithError("the rows were not read");
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// The third argument names the run in the output and the last one picks the engine: false is
// SQLite, true is PostgreSQL.
BENCHMARK_CAPTURE(BM_LoadAll, files_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, files_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadAll, files_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, files_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
