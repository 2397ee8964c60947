// The converter's query set walked over 100,000 issue rows (one condition, one sort item, four
// fields read a row with MoveNext) beside the bare record set on the same statement, walked and
// read the same way, on SQLite and PostgreSQL. Prints the ratio per engine at the end. The
// PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "kestrinconverter/tables/CConverterQuerySet.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "platform/ado/AdoRecordset.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

using namespace KestrinConv;

namespace {

// The fill multiplies this by 11/10 with integer division, so it must stay a multiple of 10 for
// the condition to match exactly this many rows.
constexpr int kRows = 100000;
enum { kIssue = 6 };
// These double as column positions: the bare walk reads items 0 to 3, which fits only while the
// fields are selected in this order.
enum { kCase = 0, kIssueId = 1, kColour = 2, kName = 3 };

std::map<std::string, double> g_seconds;

// Lends the query set an open connection, the dialect of that connection's engine and a fixed case
// number of 1, the case most rows are filled under.
class BenchDatabase : public CKestrinQueryDatabase {
public:
    explicit BenchDatabase(std::shared_ptr<ado::Connection> conn) : m_conn(std::move(conn)) {}
    std::shared_ptr<ado::Connection> GetConnection() const override { return m_conn; }
    const CDbDialect& GetDialect() const override { return DbDialects::For(m_conn->GetEngineKind()); }
    int32_t GetOpenState() const override { return 1; }
    uint32_t GetCaseId() const override { return 1; }
    std::string GetCaseGuid() const override { return "{00000000-0000-0000-0000-000000000001}"; }

private:
    std::shared_ptr<ado::Connection> m_conn;
};

// The connection text of the engine's database, made and filled once; empty without a cluster.
std::string Prepared(bool pg)
{
    // Kept for the life of the process, so both walks on an engine read the same table. A missing
    // cluster leaves the string empty, and the next call looks for one again.
    static std::string sqlite, postgres;
    std::string& connection = pg ? postgres : sqlite;
    if (!connection.empty())
        return connection;
    if (!pg) {
        connection = "Data Source=" + ado::QuoteConnectionValue(benchsupport::Folder().Path() + "/issues.sqlite");
    } else {
        adotest::PgCluster c;
        if (!benchsupport::FindPgCluster(&c))
            return {};
        const std::string base = benchsupport::ClusterConnection(c);
        ado::Connection admin;
        // PostgreSQL cannot drop the database a session is connected to, so the drop and the
        // create go through the postgres database. FORCE ends sessions still open on the old one.
        admin.Open(base + ";Initial Catalog=postgres");
        admin.Execute("DROP DATABASE IF EXISTS bench_query_set WITH (FORCE)");
        admin.Execute("CREATE DATABASE bench_query_set");
        connection = base + ";Initial Catalog=bench_query_set";
    }
    ado::Connection conn;
    conn.Open(connection);
    conn.Execute("CREATE TABLE IssueCX (CaseItemID INTEGER NOT NULL, IssueItemID INTEGER NOT NULL, "
                 "ColorIndex INTEGER, IssueName VARCHAR(255), PRIMARY KEY (CaseItemID, IssueItemID))");
    // Without one transaction around the fill, each INSERT statement would commit by itself.
    conn.BeginTrans();
    // Every eleventh row belongs to another case, which the condition leaves out.
    benchsupport::InsertRows(conn, "INSERT INTO IssueCX VALUES ", "(?, ?, ?, ?)", kRows / 10 * 11, 400, [](int i) {
        // For i = 9 this gives case 1, issue 10, colour 9; for i = 10 it gives case 2, issue 11.
        // Of the 110,000 rows 10,000 go to case 2, leaving kRows in case 1.
        return std::vector<ado::Variant>{ado::Variant(i % 11 == 10 ? 2 : 1), ado::Variant(i + 1), ado::Variant(i % 64),
                                         ado::Variant("issue number " + std::to_string(i))};
    });
    conn.CommitTrans();
    return connection;
}

struct Sums {
    // Needs 64 bits: the issue numbers of case 1 alone add up to 5,500,000,000.
    int64_t numbers = 0;
    size_t chars = 0;
    size_t rows = 0;
};

void Walk(benchmark::State& state, bool pg, bool bare)
{
    const std::string connection = Prepared(pg);
    if (connection.empty()) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    auto conn = std::make_shared<ado::Connection>();
    conn->Open(connection);
    BenchDatabase db(conn);
    const CQueryCondition sameCase(kIssue, kCase, 1, 2);
    const CQuerySortItem byId(kIssue, kIssueId);
    // Shared by the set that yields the SQL text and the sets that are timed, so both walks run
    // the same statement. The modifiers are passed by address and outlive every set made here.
    auto compose = [&](CConverterQuerySet& set) {
        for (int field : {kCase, kIssueId, kColour, kName})
            set.AddField(kIssue, field);
        set.AddModifier(&sameCase);
        set.AddModifier(&byId);
    };
    std::string sql;
    {
        CConverterQuerySet set(&db);
        compose(set);
        sql = set.BuildSelect();
    }
    // Each pass opens its own record set or query set, so opening counts as well as walking.
    // Connecting, filling and building the bare walk's SQL are done beforehand.
    const double seconds = benchsupport::TimeRows(state, kRows, [&] {
        Sums s;
        if (bare) {
            ado::Recordset rs;
            rs.PutCursorLocation(ado::adUseClient);
            rs.Open(sql, conn, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
            // One reference serves the whole loop, because the fields follow the current row as
            // MoveNext advances.
            ado::Fields& f = rs.GetFields();
            for (; !rs.GetadoEOF(); rs.MoveNext(), ++s.rows) {
                s.numbers += f.GetItem(0L).GetValue().ToInt64() + f.GetItem(1L).GetValue().ToInt64() +
                             f.GetItem(2L).GetValue().ToInt64();
                s.chars += f.GetItem(3L).GetValue().ToString().size();
            }
        } else {
            CConverterQuerySet set(&db);
            compose(set);
            if (!set.Open())
                return size_t(0);
            // The IsEOF test keeps an empty result out of the body. The last row is still counted,
            // since ++s.rows runs after the MoveNext that returns false.
            for (bool more = set.MoveFirst() && !set.IsEOF(); more; more = set.MoveNext(), ++s.rows) {
                s.numbers += set.GetFieldLong(kIssue, kCase) + set.GetFieldLong(kIssue, kIssueId) +
                             set.GetFieldLong(kIssue, kColour);
                s.chars += set.GetFieldString(kIssue, kName).size();
            }
        }
        // Keeps the compiler from dropping the reads whose sums nobody uses.
        benchmark::DoNotOptimize(s);
        return s.rows;
    });
    // Gives keys such as "sqlite set" and "pg bare"; the endings must match those passed to
    // PrintRatios. A skipped engine leaves no entry.
    g_seconds[std::string(pg ? "pg" : "sqlite") + (bare ? " bare" : " set")] = seconds;
}

void QuerySet(benchmark::State& state, bool pg) { Walk(state, pg, false); }
void BareRecordset(benchmark::State& state, bool pg) { Walk(state, pg, true); }

} // namespace

BENCHMARK_CAPTURE(QuerySet, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BareRecordset, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(QuerySet, pg, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BareRecordset, pg, true)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchsupport::PrintRatios(g_seconds, "query set", "set", "bare record set", "bare");
    });
}
