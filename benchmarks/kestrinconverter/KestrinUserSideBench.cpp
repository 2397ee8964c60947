// The user side of a 7.0 database: LoadAll of 10,000 users and of 10,000 reports (each with two
// issues and one user) through the record sets, beside a raw SELECT of the same rows through the
// engine's C API; and 10,000 AllocateId calls (each a transaction holding the case's counters)
// beside one raw UPDATE each. SQLite is the "Jet" file, PostgreSQL the "SQL Server" catalog (a
// cluster of the program's own).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/KestrinBenchTarget.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/CReportTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "kestrinconverter/tables/CUserTable.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace KestrinConv;

namespace {

// Also the distance between the ids of the two batches of issues in Make(), so the batches can't
// collide whatever its value.
constexpr uint32_t kRows = 10000;

// Ties the four tables of this benchmark together: each gets the owner and can reach the others
// through it. The getters for tables that Make() does not create return null. Case 1 is wired in
// throughout and must match the case of the filled rows.
struct Owner : IKestrinTableOwner {
    // The tables receive the owner while it is still being built, in the order the members are
    // declared. A constructor that called back into it could meet a table that does not exist yet.
    explicit Owner(CKestrinConnection& c) : users(c, this), issues(c, this), userLists(c, this), reports(c, this) {}
    CUserTable* GetUserTable() override { return &users; }
    CIssuesListTable* GetIssuesListTable() override { return &issues; }
    CUserListTable* GetUserListTable() override { return &userLists; }
    CSearchGroupSettingsTable* GetSearchGroupSettingsTable() override { return nullptr; }
    CIssueSettingsTable* GetIssueSettingsTable() override { return nullptr; }
    CPubExhibitFileTable* GetPubExhibitFileTable() override { return nullptr; }
    COfflineExTable* GetOfflineExTable() override { return nullptr; }
    CProperIssueListTable* GetProperIssueListTable() override { return nullptr; }
    CTranscriptTable* GetTranscriptTable() override { return nullptr; }
    COfflineDocTable* GetOfflineDocTable() override { return nullptr; }
    uint32_t GetCurrentUserId() const override { return 0; }
    std::string GetComputerName() const override { return {}; }
    uint32_t GetCurrentCaseId() const override { return 1; }
    bool LoadUsers(CKestrinUserList& list) override { return users.LoadAll(1, &list); }
    // Hands the caller a record of its own, or null when the user can't be loaded from case 1.
    std::unique_ptr<CKestrinUserRecord> GetUser(uint32_t id) override
    {
        auto user = std::make_unique<CKestrinUserRecord>();
        return users.Load(1, id, user.get()) ? std::move(user) : nullptr;
    }
    CUserTable users;
    CIssuesListTable issues;
    CUserListTable userLists;
    CReportTable reports;
};

using Target = benchsupport::KestrinBenchTarget;

// Row has to be named by the caller; the other two types are deduced. fill is called with 1 to
// kRows, so ids made from i start at 1, and the first failed insert ends the loop.
template <typename Row, typename Table, typename Fill>
bool FillRows(CKestrinConnection& connection, Table& table, Fill fill)
{
    connection.Database().BeginTransaction();
    bool ok = true;
    {
        // Closed by its block before the commit.
        CKestrinCursor<Row> cursor(table.Columns());
        ok = table.OpenByCase(1, cursor);
        for (uint32_t i = 1; ok && i <= kRows; ++i) {
            // The whole row is replaced, so nothing carries over from the row inserted before.
            cursor.GetRow() = fill(i);
            ok = cursor.Insert();
        }
    }
    // The commit comes first so that it also runs after a failed insert and no transaction stays
    // open.
    return connection.Database().CommitTransaction() && ok;
}

// A fresh database with the tables, 10,000 users and 10,000 reports.
Target Make(bool pg, const std::string& name, CKestrinConnection& connection, Owner& owner)
{
    Target t = benchsupport::OpenFreshKestrinDatabase(pg, name, connection);
    CNextIdsTable nextIds(connection);
    // The chain stops at the first failure, and t.ready carries that on: no later table is created
    // or filled. The counters' table is needed here too, since AllocateId works on it.
    t.ready = t.ready && nextIds.CreateTable() && owner.users.CreateTable() && owner.issues.CreateTable() &&
              owner.userLists.CreateTable() && owner.reports.CreateTable();
    // Worked out once and given to all users, which keeps 10,000 digest computations out of the
    // setup.
    const std::string digest = CKestrinUserRecord("u", "password").GetDigestText();
    t.ready = t.ready &&
              FillRows<CUserRow>(connection, owner.users, [&](uint32_t i) {
                  // User ids run from 2 to 10,001: i = 1 gives id 2 with the short name "user1".
                  return CUserRow{1, i + 1, 3, "user" + std::to_string(i), digest, "User " + std::to_string(i), ""};
              });
    t.ready = t.ready && FillRows<CReportRow>(connection, owner.reports, [](uint32_t i) {
        CReportRow row;
        row.CaseItemID = 1;
        row.ReportItemID = i;
        // Runs through 1 to 50: report 49 gets user 50, report 50 gets user 1.
        row.UserID = 1 + i % 50;
        row.ReportName = "Report " + std::to_string(i);
        row.SearchTerm = "term";
        row.CreationDate = 45000.5;
        return row;
    });
    // The first issue of each report, from 1 to 7. Report 10 gets issue 4, as 10 % 7 is 3.
    t.ready = t.ready && FillRows<CIssuesListRow>(connection, owner.issues, [](uint32_t i) {
        return CIssuesListRow{1, i, 1 + i % 7, 0, i};
    });
    // The second issue, from 8 to 14, so it never equals the first: report 10 gets issue 11. The
    // list ids go on from 10,001, clear of the first batch.
    t.ready = t.ready && FillRows<CIssuesListRow>(connection, owner.issues, [](uint32_t i) {
        return CIssuesListRow{1, kRows + i, 8 + i % 7, 0, i};
    });
    // One user for each report, from 2 to 51, all of them ids the user rows above contain: report
    // 10 gets user 12. The item type 1 is what the raw SELECT filters on.
    t.ready = t.ready && FillRows<CUserListRow>(connection, owner.userLists, [](uint32_t i) {
        return CUserListRow{1, i, 1, i, 2 + i % 50, 0};
    });
    return t;
}

// Picks the workload, so that one pair of benchmark functions serves all three.
enum class EWhat { Users, Reports, AllocateId };

const char* const kUserSelect =
    "SELECT CaseItemID, UserID, Flags, UserNameShort, PasswordHash, UserName, Comments FROM UserCX WHERE CaseItemID = 1";
// Together these read 50,000 rows: 10,000 reports, 20,000 issue entries, 10,000 user entries and
// the 10,000 users. The raw road reads them one after another and does not join them into objects.
const char* const kReportSelects[] = {
    "SELECT CaseItemID, ReportItemID, UserID, TranscriptItemID, SearchGroupItemID, ReportTypeID, IsAutoConflate, "
    "IsAutoSynonym, IsOnlyNonEmptyNotes, AttachTypeID, IsGroupByIssues, SortTypeID, CreationDate, SearchTerm, "
    "CommentText, Description, UserList, ReportName, QAPairs, LineLimit, IsEntireHighlight, IsLineLimit, IsQA, "
    "PrintFlags, OnlyFollowupFlags, Flags, AddImagePixels, PixelsX, PixelsY, ImageEntirePage, IncludeImageAnnots "
    "FROM ReportCX WHERE CaseItemID = 1",
    "SELECT CaseItemID, IssueListItemID, IssueItemID, IssueListID, ReportItemID FROM IssuesListCX WHERE CaseItemID = 1",
    "SELECT CaseItemID, UserListItemID, ItemType, ItemID, UserID, Flags FROM UserListCX WHERE CaseItemID = 1 AND "
    "ItemType = 1",
    kUserSelect,
};

// The lists are local, so each pass loads into empty ones. The result is checked as well as the
// return value, so a load that silently drops rows fails.
[[gnu::noinline]] bool RecordSets(Owner& owner, EWhat what)
{
    if (what == EWhat::Users) {
        CKestrinUserList users;
        return owner.users.LoadAll(1, &users) && users.GetCount() == kRows + 1; // and the placeholder
    }
    if (what == EWhat::Reports) {
        CKestrinNode root;
        // The count is tested first, which guarantees a first child before it is dereferenced. The
        // casts rely on the root's children being reports. The two issues and one user are checked
        // on the first report alone, as a sample.
        return owner.reports.LoadAll(1, &root) && root.GetChildCount() == static_cast<int>(kRows) &&
               static_cast<CKestrinReport*>(root.FirstChild)->IssueIds()->GetCount() == 2 &&
               static_cast<CKestrinReport*>(root.FirstChild)->UserIds.size() == 1;
    }
    // Draws the ids for case 7, apart from the loaded rows of case 1. The value of id is not
    // looked at; the first failed call ends the pass.
    uint32_t id = 0;
    for (uint32_t i = 0; i < kRows; ++i)
        if (!owner.users.AllocateId(7, id))
            return false;
    return true;
}

// Every column of every row read as text, the way a raw reader takes them.
[[gnu::noinline]] bool RawSqlite(sqlite3* db, EWhat what)
{
    // With no BEGIN around them, each UPDATE is a transaction of its own, like each AllocateId
    // call it is measured against. An UPDATE that matches no row also reports success, so the
    // counters' row must exist beforehand; BM_Raw sees to that.
    if (what == EWhat::AllocateId) {
        for (uint32_t i = 0; i < kRows; ++i)
            if (sqlite3_exec(db, "UPDATE NextIds SET dwUser = dwUser + 1 WHERE dwProjID = 1", nullptr, nullptr,
                             nullptr) != SQLITE_OK)
                return false;
        return true;
    }
    size_t rows = 0;
    const auto read = [&](const char* sql) {
        benchsupport::EachSqliteRow(db, sql, [&](sqlite3_stmt* s) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(benchsupport::ColumnText(s, c));
            ++rows;
        });
    };
    if (what == EWhat::Users)
        read(kUserSelect);
    else
        for (const char* sql : kReportSelects)
            read(sql);
    // A lower bound, because one test serves both cases: users give 10,000 rows and reports
    // 50,000.
    return rows >= kRows;
}

// Works as RawSqlite does, with the same SELECT texts: their names are unquoted, so PostgreSQL
// folds them to lower case.
[[gnu::noinline]] bool RawPg(PGconn* conn, EWhat what)
{
    if (what == EWhat::AllocateId) {
        for (uint32_t i = 0; i < kRows; ++i) {
            PGresult* r = PQexec(conn, "UPDATE nextids SET dwuser = dwuser + 1 WHERE dwprojid = 1");
            // The outcome is kept before the result is freed, so the early return below leaks
            // nothing.
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok)
                return false;
        }
        return true;
    }
    size_t rows = 0;
    const auto read = [&](const char* sql) {
        benchsupport::EachPgRow(conn, sql, [&](const PGresult* r, int row) {
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(benchsupport::PgText(r, row, c));
            ++rows;
        });
    };
    if (what == EWhat::Users)
        read(kUserSelect);
    else
        for (const char* sql : kReportSelects)
            read(sql);
    return rows >= kRows;
}

// The owner's tables refer to the connection, so the connection is declared first and destroyed
// last. Creating and filling the database is not timed.
void BM_RecordSets(benchmark::State& state, bool pg, EWhat what)
{
    CKestrinConnection connection;
    Owner owner(connection);
    Target t = Make(pg, "kestrin_users", connection, owner);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    for (auto _ : state)
        if (!RecordSets(owner, what))
            state.SkipWithError("the rows were not read");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Builds its data with the same Make() under another database name, then reads it over a plain
// connection.
void BM_Raw(benchmark::State& state, bool pg, EWhat what)
{
    CKestrinConnection connection;
    Owner owner(connection);
    Target t = Make(pg, "kestrin_users_raw", connection, owner);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    uint32_t id = 0;
    // Must come before the close, while the tables still have a connection.
    owner.users.AllocateId(1, id); // the counters' row of case 1
    // Leaves the raw connection alone with the database, so no lock of the converter's gets in its
    // way.
    connection.Close();
    if (!pg) {
        benchsupport::SqliteHandle db = benchsupport::OpenSqlite(t.path, SQLITE_OPEN_READWRITE);
        // Collations belong to one SQLite connection, and the tables were created over another.
        benchsupport::RegisterCollations(db.get());
        for (auto _ : state)
            if (!RawSqlite(db.get(), what))
                state.SkipWithError("the rows were not read");
    } else {
        benchsupport::PgConnection conn = benchsupport::ConnectPg(t.conninfo);
        for (auto _ : state)
            if (!RawPg(conn.get(), what))
                state.SkipWithError("the rows were not read");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// Loading changes nothing in the database, so the three passes do the same work.
BENCHMARK_CAPTURE(BM_RecordSets, users_sqlite, false, EWhat::Users)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, users_sqlite, false, EWhat::Users)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RecordSets, reports_sqlite, false, EWhat::Reports)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, reports_sqlite, false, EWhat::Reports)->Unit(benchmark::kMillisecond)->Iterations(3);
// A single pass is already 10,000 separate transactions, enough to average over.
BENCHMARK_CAPTURE(BM_RecordSets, allocate_sqlite, false, EWhat::AllocateId)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Raw, allocate_sqlite, false, EWhat::AllocateId)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RecordSets, users_pg, true, EWhat::Users)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, users_pg, true, EWhat::Users)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RecordSets, reports_pg, true, EWhat::Reports)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, reports_pg, true, EWhat::Reports)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RecordSets, allocate_pg, true, EWhat::AllocateId)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Raw, allocate_pg, true, EWhat::AllocateId)->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
