// 100,000 documents of a case read through the document query set's ForEach (every column
// through the adapter into its record), beside the same SELECT run through the engine's C API
// (sqlite3, libpq) into plain structs and through the access layer's plain record set. Prints
// the ratios at the end. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/ado/AdoRecordset.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
namespace KS = KestrinSchema;

constexpr int kDocuments = 100000;

// One per engine, filled by Prepared and then shared by the runs. text[i] describes column i of
// sql, so both have to come from the same query set.
struct Case : benchsupport::FilledCase {
    std::string sql;        // the document set's own statement
    std::vector<bool> text; // per column: read as text, else as a number
};

// One document row as plain values: the numbers and the texts in column order.
struct RawDocument {
    // The loaders advance through these arrays without a bounds check, so the document set may
    // select at most 10 number columns and 12 text columns. Widen the arrays before the select
    // list grows past that.
    int64_t numbers[10] = {};
    std::string texts[12];
};

using benchsupport::Exec;

// The case's tables (those the case database object opens with, and the item table), its case
// row and the documents with their items, each written by one set statement.
void Fill(CCorvantisDB& db)
{
    benchsupport::CreateCaseTables(db, {KS::TVRITEM});
    // The boolean literals come from the dialect, so one statement text serves both engines.
    const std::string f = db.GetDialect().BoolLiteral(false), t = db.GetDialect().BoolLiteral(true);
    // The recursive part counts i from 1 to kDocuments and gives one row per i. Even rows are
    // images: i = 2 becomes 'Exhibit 2' with IsImage true, i = 3 becomes 'Exhibit 3' with IsImage
    // false.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDocuments) +
                 ") INSERT INTO Document (GUID, Name, Type, Author, Recipient, BeginBates, EndBates, Flags, NumImages, "
                 "HasOCR, IsImage, Custodian, DatesTimeSet, NavCatID) SELECT 'guid-' || i, 'Exhibit ' || i, 'Letter', "
                 "'Author ' || i, 'Recipient', 'B' || i, 'E' || i, 0, 3, " + f + ", CASE WHEN i % 2 = 0 THEN " + t +
                 " ELSE " + f + " END, 'Custodian', " + f + ", 4 FROM n");
    // Takes its ids from Document, so it has to follow the insert above; on an empty table it
    // would add nothing.
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) SELECT 12, DocumentId FROM Document");
}

// Hands out the static case of the engine, so the reference stays valid until the program ends.
// Callers have to check that the case is usable (HasCase, or a failed open) before they read sql
// and text.
Case& Prepared(bool pg)
{
    static Case sqlite, postgres;
    Case& c = pg ? postgres : sqlite;
    // The part below must run only once per case: text is appended to and not cleared, so a second
    // pass would double the column flags.
    if (!benchsupport::MakeFilledCase(c, pg, pg ? "bench_content" : "BenchContent", Fill))
        return c;
    CDocumentQuerySet set(c.db.get());
    // The raw runs pass sql as plain text and bind nothing, so the parameter values are written
    // into the statement here.
    c.sql = benchsupport::WithNumbersWritten(set.GetSQLQuery().str(), set.GetSQLParameters());
    // The select list is walked in its own order, which keeps text in step with the columns of
    // sql.
    for (const auto& [table, field] : set.GetSelectList()) {
        // A column without a field definition gives null here and ends up as a number.
        const DB_FIELD* def = GetKestrinSchema().GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
        const bool text = def && (def->nKind == DBF_TEXT || def->nKind == DBF_TEXT_NULL);
        // Dates count as text too: a DBF_DATETIME column leaves the local flag false but still
        // pushes true.
        c.text.push_back(text || (def && (def->nKind == DBF_DATETIME || def->nKind == DBF_DATETIME_NULL)));
    }
    return c;
}

// Mean seconds under "<engine> foreach", "<engine> recordset" and "<engine> raw". Report looks the
// figures up by the same strings, so a key changed in a run has to change there as well.
std::map<std::string, double> g_seconds;

// Body returns the number of rows it went through. A second call with the same key replaces the
// earlier figure.
template <class Body> void Timed(benchmark::State& state, const std::string& key, Body body)
{
    g_seconds[key] = benchsupport::TimeRows(state, kDocuments, body);
}

void ForEach(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!benchsupport::HasCase(state, c))
        return;
    Timed(state, std::string(pg ? "pg" : "sqlite") + " foreach", [&] {
        size_t rows = 0, images = 0;
        // The query set is built inside the timed body, so preparing its statement counts towards
        // the figure, not just the reading.
        CDocumentQuerySet set(c.db.get());
        set.ForEach([&](CDocumentData* d) {
            ++rows;
            // Adds 0 or 1 per record. Using the sum and the title length afterwards keeps the
            // compiler from dropping the reads.
            images += d->IsImage();
            benchmark::DoNotOptimize(d->GetTitle().GetLength());
        });
        benchmark::DoNotOptimize(images);
        return rows;
    });
}

// Runs the same SELECT through the access layer but without the adapter and its records, so the
// gap to ForEach shows what those cost.
void LayerRecordset(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!benchsupport::HasCase(state, c))
        return;
    Timed(state, std::string(pg ? "pg" : "sqlite") + " recordset", [&] {
        std::vector<RawDocument> rows;
        _RecordsetPtr rs = std::make_shared<ado::Recordset>();
        std::string error;
        // A failed open ends the body with zero rows.
        if (!c.db->OpenRecordset(rs, c.sql.c_str(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, error))
            return size_t(0);
        ado::Fields& fields = rs->GetFields();
        const long count = static_cast<long>(c.text.size());
        // The fields are looked up once. GetValue is then asked again on the same Field objects
        // after MoveNext, which relies on them following the current row.
        std::vector<ado::Field*> columns;
        for (long i = 0; i < count; ++i)
            columns.push_back(&fields.GetItem(i));
        rows.reserve(kDocuments);
        while (!rs->GetadoEOF()) {
            RawDocument& r = rows.emplace_back();
            // Numbers and texts are packed separately: columns number, text, text, number land in
            // numbers[0], texts[0], texts[1], numbers[1].
            int n = 0, s = 0;
            for (long i = 0; i < count; ++i) {
                const ado::Variant& v = columns[static_cast<size_t>(i)]->GetValue();
                // NULL becomes an empty text or 0, so a row has a value in its slot either way.
                if (c.text[static_cast<size_t>(i)])
                    r.texts[s++] = v.IsNull() ? std::string() : v.ToString();
                else
                    r.numbers[n++] = v.IsNull() ? 0 : v.ToInt64();
            }
            rs->MoveNext();
        }
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    });
}

void RawSqlite(benchmark::State& state)
{
    Case& c = Prepared(false);
    // Opened before the timing starts, so the figure holds the SELECT and the copying but not the
    // opening.
    const benchsupport::SqliteHandle file = benchsupport::OpenCaseFile(state, c, SQLITE_OPEN_READONLY);
    if (!file)
        return;
    Timed(state, "sqlite raw", [&] {
        std::vector<RawDocument> rows;
        rows.reserve(kDocuments);
        const int count = static_cast<int>(c.text.size());
        benchsupport::EachSqliteRow(file.get(), c.sql.c_str(), [&](sqlite3_stmt* s) {
            RawDocument& r = rows.emplace_back();
            int n = 0, t = 0;
            // Same packing as in LayerRecordset. sqlite3_column_int64 gives 0 for NULL, which
            // matches the 0 stored there.
            for (int i = 0; i < count; ++i) {
                if (c.text[static_cast<size_t>(i)])
                    r.texts[t++] = benchsupport::ColumnText(s, i);
                else
                    r.numbers[n++] = sqlite3_column_int64(s, i);
            }
        });
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    });
}

void RawPg(benchmark::State& state)
{
    Case& c = Prepared(true);
    // As with the SQLite file, connecting stays outside the timed body.
    const benchsupport::PgConnection connection = benchsupport::ConnectCase(state, c);
    if (!connection)
        return;
    Timed(state, "pg raw", [&] {
        std::vector<RawDocument> rows;
        rows.reserve(kDocuments);
        const int count = static_cast<int>(c.text.size());
        benchsupport::EachPgRow(connection.get(), c.sql.c_str(), [&](const PGresult* result, int row) {
            RawDocument& r = rows.emplace_back();
            int n = 0, t = 0;
            for (int i = 0; i < count; ++i) {
                if (c.text[static_cast<size_t>(i)])
                    r.texts[t++] = benchsupport::PgText(result, row, i);
                else // numbers and booleans ("t"/"f") as libpq gives them
                    r.numbers[n++] = benchsupport::PgNumber(result, row, i);
            }
        });
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    });
}

BENCHMARK_CAPTURE(ForEach, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerRecordset, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ForEach, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerRecordset, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPg)->Unit(benchmark::kMillisecond);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        // Asks with count first, because operator[] would insert a zero for a run that was left
        // out. Without both figures there is no ratio to print.
        if (!g_seconds.count(e + " foreach") || !g_seconds.count(e + " raw"))
            continue;
        const double forEach = g_seconds[e + " foreach"], raw = g_seconds[e + " raw"];
        // The record set run is optional: when missing, its time and its ratio print as 0.
        const double layer = g_seconds.count(e + " recordset") ? g_seconds[e + " recordset"] : 0;
        // Seconds become milliseconds by 1e3: 0.3 s against 0.1 s raw prints 300.0 ms, 100.0 ms
        // and a ratio of 3.00.
        std::printf("%s: ForEach %.1f ms, record set %.1f ms, raw %.1f ms; ForEach/raw %.2f, ForEach/record set %.2f\n",
                    engine, forEach * 1e3, layer * 1e3, raw * 1e3, forEach / raw, layer > 0 ? forEach / layer : 0.0);
    }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
