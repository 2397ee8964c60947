// The exhibit side of a 7.0 database: LoadAll of 10,000 published exhibit files through the
// record set (each row a file object in the list), and LoadAnnotations of 10,000 exhibit
// annotations with their proper issue lists (two issues each; with the case's 10 users and 100
// files each annotation an object in the sorted set), each beside a raw SELECT of the same rows
// (for the annotations: the users, files, issue links and annotations the load reads) through
// the engine's C API. SQLite is the "Jet" file, PostgreSQL the "SQL Server" catalog (a cluster of
// the program's own).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/KestrinBenchTarget.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/tables/CExhibitAnnotationTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CProperIssueListTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tables/CUserTable.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace KestrinConv;

namespace {

// Compares two loads of exhibit data, the file list and the annotations with their issue lists,
// with plain SELECTs on SQLite and PostgreSQL. Open creates an empty database, FillTable creates
// one table and inserts rows through a cursor, and Make and MakeAnnotations combine them into the
// two data sets. The load benchmarks go on using the filling connection, with Owner supplying the
// related tables for annotations. The raw ones close it and reopen the database by path or
// connection string. Each benchmark gives up before its timed loop if the Target is not ready.
constexpr uint32_t kRows = 10000;

using Target = benchsupport::KestrinBenchTarget;

// A fresh, empty database with its NextIds table.
Target Open(bool pg, const std::string& name, CKestrinConnection& connection)
{
    Target t = benchsupport::OpenFreshKestrinDatabase(pg, name, connection);
    // The object is needed just to issue the CREATE; the table stays in the database after it goes
    // out of scope.
    CNextIdsTable nextIds(connection);
    t.ready = t.ready && nextIds.CreateTable();
    return t;
}

// The table made and n rows of the fill inserted through its rowset, in one transaction.
template <typename Row, typename Table, typename Fill>
bool FillTable(CKestrinConnection& connection, Table& table, uint32_t n, Fill fill)
{
    // Returns before a transaction is begun, so a failure here leaves none open.
    if (!table.CreateTable())
        return false;
    connection.Database().BeginTransaction();
    bool ok = true;
    {
        // The inner block destroys the cursor before the commit below.
        CKestrinCursor<Row> cursor(table.Columns());
        ok = table.OpenByCase(1, cursor);
        for (uint32_t i = 1; ok && i <= n; ++i) {
            // The cursor's row is written in place for every insert. The fills assign a whole row
            // first, so no value of the previous one carries over.
            fill(i, cursor.GetRow());
            ok = cursor.Insert();
        }
    }
    // The commit stands to the left of ok so that it also runs after a failed insert and ends the
    // transaction; the result is then still false.
    return connection.Database().CommitTransaction() && ok;
}

void FillFile(uint32_t i, uint32_t exhibits, CPubExhibitFileRow& row)
{
    // Files 5, 1005 and 2005 with 1,000 exhibits all land on exhibit 6 with order number 5. Both
    // callers pass a multiple of 10, so files of one exhibit share their order number and the sort
    // in kSelect leaves their mutual order open.
    row = CPubExhibitFileRow{1, i, 1 + i % exhibits, "C:\\cases\\exhibit" + std::to_string(i) + ".tif",
                             "Exhibit " + std::to_string(i), "guid-" + std::to_string(i), 2, i % 10, 1, 0, 3};
}

// A fresh database with 10,000 files of 1,000 exhibits.
Target Make(bool pg, const std::string& name, CKestrinConnection& connection, CPubExhibitFileTable& files)
{
    // The caller has already built files on this same connection, which is opened only here; a
    // table bound to another connection would not reach the new database.
    Target t = Open(pg, name, connection);
    t.ready = t.ready && FillTable<CPubExhibitFileRow>(connection, files, kRows, [](uint32_t i, auto& row) {
        FillFile(i, 1000, row);
    });
    return t;
}

// CaseItemId in the ORDER BY is the same column as CaseItemID, since both engines ignore the case
// of unquoted names. BM_RawAnnotations reuses this text for its file rows.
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
        // A new list per pass, so building and freeing the 10,000 file objects both count.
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
    // Closed before the database is opened again, leaving the raw connection as the one reader in
    // the timed loop.
    connection.Close();
    size_t rows = 0;
    if (!pg) {
        benchsupport::SqliteHandle db = benchsupport::OpenSqlite(t.path, SQLITE_OPEN_READWRITE);
        // Collations belong to a single SQLite connection and have to be registered on this one
        // before it runs a query.
        benchsupport::RegisterCollations(db.get());
        for (auto _ : state)
            benchsupport::EachSqliteRow(db.get(), kSelect, [&](sqlite3_stmt* s) {
                // Numeric columns are taken as text too. DoNotOptimize keeps the compiler from
                // dropping values that nothing else uses.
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
    // rows adds up over the passes, so three full ones end at 30,000.
    if (rows < kRows)
        state.SkipWithError("the rows were not read");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Filled user ids run from 2 to 11, the same range that 2 + i % kUsers gives, so every annotation
// finds its author.
constexpr uint32_t kUsers = 10;
constexpr uint32_t kFiles = 100;

// The exhibit-side tables the annotation table reaches through its owner.
struct Owner : IKestrinTableOwner {
    // The initializers follow the declaration order of the members. The tables receive `this`
    // while later ones are still unbuilt, so the getters are meant for use after construction.
    explicit Owner(CKestrinConnection& c)
        : users(c, this), files(c, this), offline(c), lists(c, this), annotations(c, this)
    {
    }
    CUserTable* GetUserTable() override { return &users; }
    CIssuesListTable* GetIssuesListTable() override { return nullptr; }
    CUserListTable* GetUserListTable() override { return nullptr; }
    CSearchGroupSettingsTable* GetSearchGroupSettingsTable() override { return nullptr; }
    CIssueSettingsTable* GetIssueSettingsTable() override { return nullptr; }
    CPubExhibitFileTable* GetPubExhibitFileTable() override { return &files; }
    COfflineExTable* GetOfflineExTable() override { return &offline; }
    CProperIssueListTable* GetProperIssueListTable() override { return &lists; }
    CTranscriptTable* GetTranscriptTable() override { return nullptr; }
    COfflineDocTable* GetOfflineDocTable() override { return nullptr; }
    uint32_t GetCurrentUserId() const override { return 0; }
    std::string GetComputerName() const override { return "BENCH"; }
    uint32_t GetCurrentCaseId() const override { return 1; }
    bool LoadUsers(CKestrinUserList& list) override { return users.LoadAll(1, &list); }
    std::unique_ptr<CKestrinUserRecord> GetUser(uint32_t id) override
    {
        auto user = std::make_unique<CKestrinUserRecord>();
        // Load runs as the condition and is finished before the record is moved out; if it fails,
        // the caller gets null and the record is freed.
        return users.Load(1, id, user.get()) ? std::move(user) : nullptr;
    }
    CUserTable users;
    CPubExhibitFileTable files;
    COfflineExTable offline;
    CProperIssueListTable lists;
    CExhibitAnnotationTable annotations;
};

// A fresh database with 10 users (and the table's placeholder), 100 files of 20 exhibits and 10,000 annotations spread over
// them, each filed under two issues: list i holds its first issue under the key i and its
// second under 10,000 + i.
Target MakeAnnotations(bool pg, const std::string& name, CKestrinConnection& connection, Owner& o)
{
    Target t = Open(pg, name, connection);
    // Each FillTable call creates its own table and runs only if the previous one succeeded.
    t.ready = t.ready &&
              FillTable<CUserRow>(connection, o.users, kUsers,
                                  [](uint32_t i, CUserRow& row) {
                                      row = CUserRow();
                                      row.CaseItemID = 1;
                                      row.UserID = i + 1; // 1 is the table's placeholder
                                      row.UserNameShort = "user" + std::to_string(i);
                                  }) &&
              FillTable<CPubExhibitFileRow>(connection, o.files, kFiles,
                                            [](uint32_t i, auto& row) { FillFile(i, 20, row); }) &&
              FillTable<CProperIssueListRow>(connection, o.lists, 2 * kRows,
                                             [](uint32_t i, CProperIssueListRow& row) {
                                                 // Rows 1 to 10,000 open the lists and rows 10,001 to
                                                 // 20,000 add the second issue to each.
                                                 const uint32_t list = i <= kRows ? i : i - kRows;
                                                 // Row 7 gives list 7 the issue 8, and row 10,007
                                                 // gives it 67. First issues lie in 1 to 50 and
                                                 // second ones in 60 to 96, so a list never holds the
                                                 // same issue twice. The last value equals the
                                                 // dwUserID of the annotation that owns the list.
                                                 row = CProperIssueListRow{
                                                     1, i, list, i <= kRows ? 1 + list % 50 : 60 + list % 37,
                                                     2 + list % kUsers};
                                             }) &&
              FillTable<CExhibitAnnotationRow>(connection, o.annotations, kRows, [](uint32_t i, auto& row) {
                  row = CExhibitAnnotationRow();
                  row.dwProjID = 1;
                  row.dwID = i;
                  row.dwUserID = 2 + i % kUsers;
                  // Annotation 99 goes to file 100 and annotation 100 to file 1, which gives every
                  // file 100 annotations.
                  row.dwPubExhibitFileID = 1 + i % kFiles;
                  // Both vertical edges shift by the same i % 300 and both horizontal ones by i %
                  // 200, so each rectangle is 480 wide and 390 high and its edges never cross.
                  row.dwTop = 10 + i % 300;
                  row.dwBottom = 400 + i % 300;
                  row.dwRight = 500 + i % 200;
                  row.dwLeft = 20 + i % 200;
                  row.dwDateValid = 1;
                  // At most 27 is added, so the values stay within 20240101 to 20240128 and never
                  // run past the end of the month.
                  row.dwDate = 20240101 + i % 28;
                  // The link to the issue lists: annotation i owns list i, whose two rows were
                  // written above.
                  row.dwProperIssueListID = i;
                  row.szComment = "Comment on page " + std::to_string(i % 40) + " of the exhibit";
                  // Every fourth annotation has an attachment, 2,500 in all; the rest store an
                  // empty string.
                  row.szAttachment = i % 4 == 0 ? "file://attachment" + std::to_string(i) : "";
                  row.dwPageNum = i % 40;
                  row.bFollowUp = i % 2;
                  row.dwWeight = i % 5;
              });
    return t;
}

void BM_LoadAnnotations(benchmark::State& state, bool pg)
{
    CKestrinConnection connection;
    Owner o(connection);
    Target t = MakeAnnotations(pg, "kestrin_annotations", connection, o);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    for (auto _ : state) {
        CAnnotationSet set(nullptr, 0, 1, 0, 0, false);
        // The count is tested first, so GetAt(0) is reached only with a full set. Its two issues
        // show that the lists were attached as well, which the count alone would not.
        if (!o.annotations.LoadAnnotations(1, &set) || set.GetCount() != static_cast<int>(kRows) ||
            set.GetAt(0)->Issues->GetCount() != 2)
            state.SkipWithError("the annotations were not read");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The users, files, issue links and annotations the load reads, every column of every row read
// as text.
void BM_RawAnnotations(benchmark::State& state, bool pg)
{
    CKestrinConnection connection;
    Owner o(connection);
    Target t = MakeAnnotations(pg, "kestrin_annotations_raw", connection, o);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    // Column lists come from the same Columns() the filling cursors use, so a new column enters
    // the raw read by itself. The subselect keeps issue rows whose list an annotation names, which
    // here is all 20,000.
    const std::vector<std::string> selects = {
        "SELECT " + ColumnList(o.users.Columns()) + " FROM UserCX WHERE CaseItemID = 1",
        kSelect,
        "SELECT " + ColumnList(o.lists.Columns()) +
            " FROM ProperIssueListCX WHERE CaseItemID = 1 AND ProperIssueListID IN (SELECT ProperIssueListID FROM "
            "ExhibitAnnotationCX WHERE CaseItemID = 1) ORDER BY ProperIssueListID, ProperIssuePKeyID",
        "SELECT " + ColumnList(o.annotations.Columns()) + " FROM ExhibitAnnotationCX WHERE CaseItemID = 1",
    };
    connection.Close();
    size_t rows = 0;
    if (!pg) {
        benchsupport::SqliteHandle db = benchsupport::OpenSqlite(t.path, SQLITE_OPEN_READWRITE);
        benchsupport::RegisterCollations(db.get());
        // One pass runs all four queries, one after another.
        for (auto _ : state)
            for (const std::string& sql : selects)
                benchsupport::EachSqliteRow(db.get(), sql.c_str(), [&](sqlite3_stmt* s) {
                    for (int c = 0; c < sqlite3_column_count(s); ++c)
                        benchmark::DoNotOptimize(benchsupport::ColumnText(s, c));
                    ++rows;
                });
    } else {
        benchsupport::PgConnection conn = benchsupport::ConnectPg(t.conninfo);
        for (auto _ : state)
            for (const std::string& sql : selects)
                benchsupport::EachPgRow(conn.get(), sql.c_str(), [&](const PGresult* r, int row) {
                    for (int c = 0; c < PQnfields(r); ++c)
                        benchmark::DoNotOptimize(benchsupport::PgText(r, row, c));
                    ++rows;
                });
    }
    // One pass reads at least 30,111 rows: 10 users and the placeholder, 100 files, 20,000 issue
    // rows and 10,000 annotations.
    if (rows < kUsers + 1 + kFiles + 3 * kRows)
        state.SkipWithError("the rows were not read");
    // Counts annotations, not the rows read, so the rate can be set beside that of
    // BM_LoadAnnotations.
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK_CAPTURE(BM_LoadAll, files_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, files_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadAll, files_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, files_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

// These use other database names than the file benchmarks above, and each run fills its database
// anew before timing starts.
BENCHMARK_CAPTURE(BM_LoadAnnotations, annotations_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RawAnnotations, annotations_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadAnnotations, annotations_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RawAnnotations, annotations_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
