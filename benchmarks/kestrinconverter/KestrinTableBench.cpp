// 100,000 rows of a Kestrin table inserted through its record set (one updatable cursor, a row
// inserted through the rowset each) and read back by OpenByCase, beside the same rows written by
// one prepared INSERT of the engine's C API and read by one SELECT. SQLite is the converter's
// "Jet" file, PostgreSQL its "SQL Server" catalog (a cluster of the program's own,
// benchmarks/support/PgCluster.h). Both roads write in one transaction.
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/KestrinBenchTarget.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace KestrinConv;

namespace {

// A pass succeeds when the rows read back equal this number exactly, so a lost or doubled row
// fails the pass.
constexpr int kRows = 100000;

// Brace lists fill this row by position on all three write and read paths, so a new or moved field
// must be matched in each of them as well as in Columns().
struct CBenchRow {
    uint32_t CaseItemID = 0;
    uint32_t ItemID = 0;
    uint32_t ParentID = 0;
    uint8_t IsShown = 0;
    std::string Description;
};

class CBenchTable : public CKestrinRowTable<CBenchRow> {
public:
    using CKestrinRowTable::CKestrinRowTable;
    const KestrinColumnMap<CBenchRow>& Columns() const override
    {
        // Built on the first call and shared from then on. The names must stay those of the
        // hand-written INSERT and SELECT statements, because the raw road uses the table created
        // from this map.
        static const KestrinColumnMap<CBenchRow> columns = {{"CaseItemID", &CBenchRow::CaseItemID},
                                                            {"ItemID", &CBenchRow::ItemID},
                                                            {"ParentID", &CBenchRow::ParentID},
                                                            {"IsShown", &CBenchRow::IsShown},
                                                            {"Description", &CBenchRow::Description, 255}};
        return columns;
    }
    // The counter is raised first and then returned, so a stored 4 becomes 5 and the caller gets
    // 5. The benchmark rows don't draw on it: their ItemID is the loop index.
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwFolder; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwFolder = value; }
};

using Target = benchsupport::KestrinBenchTarget;

// A fresh database of the engine with the table, and a connection to it.
Target Make(bool pg, const std::string& name, CKestrinConnection& connection)
{
    return benchsupport::OpenFreshKestrinDatabase(pg, name, connection);
}

// The caller must pass a case id it has not used before. Rows of earlier passes stay in the table,
// so a repeated id would read back 200,000 rows and fail the count. Being kept out of line leaves
// it visible as its own function in a profile.
[[gnu::noinline]] bool RecordSetInsertThenRead(CKestrinConnection& connection, CBenchTable& table, uint32_t caseId)
{
    connection.Database().BeginTransaction();
    bool ok = true;
    {
        // The inner block ends the writing cursor's life before the commit below.
        CKestrinCursor<CBenchRow> cursor(table.Columns());
        // Opened on a case with no rows yet: the cursor serves for inserting, not for reading.
        ok = table.OpenByCase(caseId, cursor);
        for (uint32_t i = 1; ok && i <= kRows; ++i) {
            CBenchRow& row = cursor.GetRow();
            // Written straight into the cursor's own row, which Insert() then takes. For i = 25 it
            // is ItemID 25, ParentID 2, IsShown 1 and "description of row 25", the same values the
            // raw roads write.
            row = {caseId, i, i / 10, static_cast<uint8_t>(i % 2), "description of row " + std::to_string(i)};
            ok = cursor.Insert();
        }
    }
    // The commit stands left of && so that it runs even after a failed insert; the other way
    // round, a failure would leave the transaction open for the next pass.
    ok = connection.Database().CommitTransaction() && ok;
    CKestrinCursor<CBenchRow> read(table.Columns());
    ok = ok && table.OpenByCase(caseId, read);
    int rows = 0;
    while (ok && read.MoveNext())
        ++rows;
    return ok && rows == kRows;
}

// Opening the database and creating the table happen before the state loop and are not timed.
void BM_RecordSet(benchmark::State& state, bool pg)
{
    CKestrinConnection connection;
    Target t = Make(pg, "kestrin_set", connection);
    CBenchTable table(connection, "BenchCX");
    // The ready test comes first, so no table is created on a connection that did not open.
    if (!t.ready || !table.CreateTable()) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    // Raised before use, so the three passes write cases 1, 2 and 3 into the same table.
    uint32_t caseId = 0;
    for (auto _ : state)
        if (!RecordSetInsertThenRead(connection, table, ++caseId))
            state.SkipWithError("the rows were not written and read back");
    // A row counts once though it is both written and read: three passes give 300,000 items.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Same contract as the record set's road: a case id not used before, one transaction, then a count
// of what comes back.
[[gnu::noinline]] bool SqliteInsertThenRead(sqlite3* db, uint32_t caseId)
{
    // IMMEDIATE takes SQLite's write lock here instead of at the first INSERT.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO BenchCX (CaseItemID, ItemID, ParentID, IsShown, Description) VALUES (?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    // The statement stays null when it could not be prepared, for instance without the table. The
    // loop is then skipped, and finalizing null does nothing.
    bool ok = insert != nullptr;
    for (uint32_t i = 1; ok && i <= kRows; ++i) {
        const std::string text = "description of row " + std::to_string(i);
        sqlite3_bind_int64(insert, 1, caseId);
        sqlite3_bind_int64(insert, 2, i);
        sqlite3_bind_int64(insert, 3, i / 10);
        sqlite3_bind_int(insert, 4, static_cast<int>(i % 2));
        // SQLITE_TRANSIENT makes SQLite copy the text, since the string dies at the end of this
        // turn while the binding lives on.
        sqlite3_bind_text(insert, 5, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A stepped statement refuses new bindings until it is reset. The old bindings survive the
        // reset, but all five are overwritten in the next turn.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    int rows = 0;
    const std::string select =
        "SELECT CaseItemID, ItemID, ParentID, IsShown, Description FROM BenchCX WHERE CaseItemID = " + std::to_string(caseId);
    benchsupport::EachSqliteRow(db, select.c_str(), [&](sqlite3_stmt* s) {
        // The columns are converted into a full row, so the raw road also pays for building the
        // typed values and the string.
        CBenchRow row{static_cast<uint32_t>(sqlite3_column_int64(s, 0)), static_cast<uint32_t>(sqlite3_column_int64(s, 1)),
                      static_cast<uint32_t>(sqlite3_column_int64(s, 2)), static_cast<uint8_t>(sqlite3_column_int(s, 3)),
                      benchsupport::ColumnText(s, 4)};
        benchmark::DoNotOptimize(row);
        ++rows;
    });
    return ok && rows == kRows;
}

[[gnu::noinline]] bool PgInsertThenRead(PGconn* conn, uint32_t caseId)
{
    PQclear(PQexec(conn, "BEGIN"));
    // The unnamed statement is replaced by each new prepare, so later passes on this connection
    // can prepare it again; a named one would be refused as already existing. With no parameter
    // types given, the server infers them from the columns.
    PQclear(PQprepare(conn, "", "INSERT INTO benchcx (caseitemid, itemid, parentid, isshown, description) "
                                "VALUES ($1, $2, $3, $4, $5)", 5, nullptr));
    bool ok = true;
    for (uint32_t i = 1; ok && i <= kRows; ++i) {
        // These strings must outlive the PQexecPrepared call, because params holds bare pointers
        // into them. Everything travels as text, hence "true" and "false" for the boolean column.
        const std::string values[] = {std::to_string(caseId), std::to_string(i), std::to_string(i / 10),
                                      i % 2 ? "true" : "false", "description of row " + std::to_string(i)};
        const char* params[5];
        for (int p = 0; p < 5; ++p)
            params[p] = values[p].c_str();
        // Waits for the server's answer, so this road costs one round trip a row.
        PGresult* r = PQexecPrepared(conn, "", 5, params, nullptr, nullptr, 0);
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        // The status has to be read before this frees the result.
        PQclear(r);
    }
    // If an insert failed, PostgreSQL turns this COMMIT into a rollback; the pass still fails
    // through ok.
    PQclear(PQexec(conn, "COMMIT"));
    int rows = 0;
    const std::string select =
        "SELECT caseitemid, itemid, parentid, isshown, description FROM benchcx WHERE caseitemid = " + std::to_string(caseId);
    benchsupport::EachPgRow(conn, select.c_str(), [&](const PGresult* r, int row) {
        // Results arrive as text too: numbers are parsed from digits, and a boolean is "t" or "f",
        // so its first character decides.
        CBenchRow value{static_cast<uint32_t>(std::strtoul(PQgetvalue(r, row, 0), nullptr, 10)),
                        static_cast<uint32_t>(std::strtoul(PQgetvalue(r, row, 1), nullptr, 10)),
                        static_cast<uint32_t>(std::strtoul(PQgetvalue(r, row, 2), nullptr, 10)),
                        static_cast<uint8_t>(PQgetvalue(r, row, 3)[0] == 't'), benchsupport::PgText(r, row, 4)};
        benchmark::DoNotOptimize(value);
        ++rows;
    });
    return ok && rows == kRows;
}

// The table is created through CBenchTable here as well, so both roads write to the same schema,
// each in a database of its own name.
void BM_EngineApi(benchmark::State& state, bool pg)
{
    CKestrinConnection connection;
    Target t = Make(pg, "kestrin_raw", connection);
    CBenchTable table(connection, "BenchCX");
    if (!t.ready || !table.CreateTable()) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    // The converter's connection must be gone before the raw one starts, or it could still hold
    // locks on the SQLite file.
    connection.Close();
    uint32_t caseId = 0;
    if (!pg) {
        // Without the create flag, a wrong path is an error instead of a new empty database.
        benchsupport::SqliteHandle db = benchsupport::OpenSqlite(t.path, SQLITE_OPEN_READWRITE);
        // SQLite keeps custom collations per connection, so this handle needs its own before it
        // runs a statement.
        benchsupport::RegisterCollations(db.get());
        for (auto _ : state)
            if (!SqliteInsertThenRead(db.get(), ++caseId))
                state.SkipWithError("the rows were not written and read back");
    } else {
        benchsupport::PgConnection conn = benchsupport::ConnectPg(t.conninfo);
        for (auto _ : state)
            if (!PgInsertThenRead(conn.get(), ++caseId))
                state.SkipWithError("the rows were not written and read back");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// The table grows by 100,000 rows a pass. A fixed count of three makes both roads end at the same
// size, where a count chosen by the library could differ between them.
BENCHMARK_CAPTURE(BM_RecordSet, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_EngineApi, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RecordSet, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_EngineApi, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
