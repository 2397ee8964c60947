// 100,000 documents of a case read through the document query set's ForEach (every column
// through the adapter into its record), beside the same SELECT run through the engine's C API
// (sqlite3, libpq) into plain structs and through the access layer's plain record set. Prints
// the ratios at the end. The PostgreSQL runs are on a cluster of the program's own
// (benchmarks/BenchPgCluster.h).
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "benchmarks/BenchCaseServer.h"
#include "benchmarks/BenchFilledCase.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace {
namespace KS = KestrinSchema;

// Times three ways of reading the same documents per engine, the plain ones with the statement
// that Prepared takes from the document query set, so the ratios compare the handling of rows and
// not different queries. Prepared builds one case per engine on first use and notes for each
// column whether it is read as text, which tells the plain readers where in RawDocument a value
// goes. The benchmark bodies hand their row count to Timed, which has it checked against
// kDocuments and stores the seconds by engine and road. From those figures main prints ForEach
// against the raw API and against the record set.
constexpr int kDocuments = 100000;

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

// What the readers share about one engine's case. text[i] describes column i of sql, so the two
// must come from the same query set. db stays null when no place for the case was found, and
// callers test it before use.
struct Case {
    bool attempted = false;
    std::unique_ptr<CKestrinDB> db;
    std::string sql;        // the document set's own statement
    std::vector<bool> text; // per column: read as text, else as a number
    std::string sqlitePath;
    std::string conninfo;
};

// One document row as plain values: the numbers and the texts in column order.
struct RawDocument {
    // Filled through running counters without a bounds check, so the arrays must have room for as
    // many number and text columns as the document set selects. Adding columns there may mean
    // enlarging them here.
    int64_t numbers[10] = {};
    std::string texts[12];
};

// Puts the statement in front of the engine's message, so a failure during filling shows which one
// it was.
void Exec(CCorvantisDB& db, const std::string& sql)
{
    std::string error;
    if (!db.ExecuteNoRecords(sql, &error))
        throw std::runtime_error(sql + ": " + error);
}

// The case's tables (those the case database object opens with, and the item table), its case
// row and the documents with their items, each written by one set statement.
void Fill(CCorvantisDB& db)
{
    // The tables are rendered from the schema by the dialect, so one list serves both engines.
    for (int32_t id : {KS::TRANSCRIPT, KS::ISSUE, KS::DOCUMENT, KS::RESEARCH, KS::PLEADING, KS::CASEINFO,
                       KS::ISSUERELATIONSHIP, KS::CASELOCATIONS, KS::NAVIGATIONCATEGORY, KS::TVRITEM})
        Exec(db, db.GetDialect().Ddl().CreateTable(*GetKestrinSchema().GetTableDef(static_cast<uint32_t>(id))));
    Exec(db, "INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, MinorVersion) VALUES (22, 0, "
             "'bench-case', 255, NULL, 1)");
    // The engines write boolean literals differently, so the dialect supplies them for the
    // statement text below.
    const std::string f = db.GetDialect().BoolLiteral(false), t = db.GetDialect().BoolLiteral(true);
    // The recursive part stops once i reaches kDocuments, giving rows 1 to 100,000 inside the
    // engine without a round trip per row. Row 7 becomes 'Exhibit 7' and no image; even rows are
    // images, 50,000 in all.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDocuments) +
                 ") INSERT INTO Document (GUID, Name, Type, Author, Recipient, BeginBates, EndBates, Flags, NumImages, "
                 "HasOCR, IsImage, Custodian, DatesTimeSet, NavCatID) SELECT 'guid-' || i, 'Exhibit ' || i, 'Letter', "
                 "'Author ' || i, 'Recipient', 'B' || i, 'E' || i, 0, 3, " + f + ", CASE WHEN i % 2 = 0 THEN " + t +
                 " ELSE " + f + " END, 'Custodian', " + f + ", 4 FROM n");
    // Has to follow the documents, since it reads the DocumentId values they were given.
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) SELECT 12, DocumentId FROM Document");
}

Case& Prepared(bool pg)
{
    static Case sqlite, postgres;
    Case& c = pg ? postgres : sqlite;
    if (c.attempted)
        return c;
    // Set before the work, so a case that could not be placed is not tried again by the next
    // benchmark.
    c.attempted = true;
    const std::string catalog = pg ? "bench_content" : "BenchContent";
    benchcase::Server place;
    if (!benchcase::Locate(pg, Folder().Path(), "server", place))
        return c;
    c.conninfo = place.conninfo + " dbname=" + catalog;
    c.db = benchcase::MakeFilledCase(place, Folder().Path(), catalog, Fill);
    CDocumentQuerySet set(c.db.get());
    c.sql = set.GetSQLQuery().str();
    // The flags are stored in select-list order and later looked up by column number, so the list
    // has to run in the order of the statement's columns.
    for (const auto& [table, field] : set.GetSelectList()) {
        const DB_FIELD* def = GetKestrinSchema().GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
        const bool text = def && (def->nKind == DBF_TEXT || def->nKind == DBF_TEXT_NULL);
        // Dates count as text because RawDocument has no field for them. A column without a schema
        // definition falls to the numbers.
        c.text.push_back(text || (def && (def->nKind == DBF_DATETIME || def->nKind == DBF_DATETIME_NULL)));
    }
    if (!pg)
        c.sqlitePath = benchcase::EmbeddedDatabaseFile(Folder().Path() + "/server", catalog);
    return c;
}

std::map<std::string, double> g_seconds;

// A body that comes up short makes the check false; LayerRecordset, for one, returns 0 when its
// record set does not open. The library may run a benchmark more than once to settle its iteration
// count, and the last figure under a key stands.
template <class Body>
void Timed(benchmark::State& state, const std::string& key, Body body)
{
    g_seconds[key] = benchcase::TimeIterations(state, [&] { return body() == static_cast<size_t>(kDocuments); });
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

void ForEach(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    Timed(state, std::string(pg ? "pg" : "sqlite") + " foreach", [&] {
        size_t rows = 0, images = 0;
        // Made anew in each pass, so building the query set is part of the measured time.
        CDocumentQuerySet set(c.db.get());
        set.ForEach([&](CDocumentData* d) {
            ++rows;
            // The image count and the title length are handed to DoNotOptimize, so the compiler
            // cannot drop the reads from the record.
            images += d->IsImage();
            benchmark::DoNotOptimize(d->GetTitle().GetLength());
        });
        benchmark::DoNotOptimize(images);
        return rows;
    });
}

void LayerRecordset(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    Timed(state, std::string(pg ? "pg" : "sqlite") + " recordset", [&] {
        std::vector<RawDocument> rows;
        _RecordsetPtr rs = std::make_shared<ado::Recordset>();
        std::string error;
        if (!c.db->OpenRecordset(rs, c.sql.c_str(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, error))
            return size_t(0);
        ado::Fields& fields = rs->GetFields();
        const long count = static_cast<long>(c.text.size());
        // Fields are looked up once before the loop, leaving the cost of GetValue per row. This
        // relies on the pointers staying valid across MoveNext.
        std::vector<ado::Field*> columns;
        for (long i = 0; i < count; ++i)
            columns.push_back(&fields.GetItem(i));
        rows.reserve(kDocuments);
        while (!rs->GetadoEOF()) {
            RawDocument& r = rows.emplace_back();
            // Numbers and texts are counted separately: columns of kind number, text, number land
            // in numbers[0], texts[0] and numbers[1]. The raw readers place values the same way,
            // so the three fill equal structs.
            int n = 0, s = 0;
            for (long i = 0; i < count; ++i) {
                const ado::Variant& v = columns[static_cast<size_t>(i)]->GetValue();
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
    sqlite3* db = nullptr;
    if (c.sqlitePath.empty() || sqlite3_open_v2(c.sqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the case file cannot be opened");
        // A failed open can still leave a handle that must be closed, and closing a null one does
        // nothing.
        sqlite3_close(db);
        return;
    }
    Timed(state, "sqlite raw", [&] {
        std::vector<RawDocument> rows;
        rows.reserve(kDocuments);
        sqlite3_stmt* s = nullptr;
        // If preparing fails, s is null, the loop ends at its first step with no rows, and the
        // count check in Timed fails.
        sqlite3_prepare_v2(db, c.sql.c_str(), -1, &s, nullptr);
        const int count = static_cast<int>(c.text.size());
        while (sqlite3_step(s) == SQLITE_ROW) {
            RawDocument& r = rows.emplace_back();
            int n = 0, t = 0;
            for (int i = 0; i < count; ++i) {
                if (c.text[static_cast<size_t>(i)]) {
                    // The text is fetched before sqlite3_column_bytes is asked, because the length
                    // is that of the converted text. The pointer is null for an SQL NULL and is
                    // valid only until the next step, hence the copy.
                    const unsigned char* text = sqlite3_column_text(s, i);
                    r.texts[t++] = text ? std::string(reinterpret_cast<const char*>(text),
                                                      static_cast<size_t>(sqlite3_column_bytes(s, i)))
                                        : std::string();
                } else {
                    // SQLite gives 0 for NULL here, the same value the other readers store, so no
                    // test is needed.
                    r.numbers[n++] = sqlite3_column_int64(s, i);
                }
            }
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    });
    sqlite3_close(db);
}

void RawPg(benchmark::State& state)
{
    Case& c = Prepared(true);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    // Connecting happens once and outside the timed body, so the figure holds only the query and
    // the reading of its rows.
    PGconn* conn = PQconnectdb(c.conninfo.c_str());
    Timed(state, "pg raw", [&] {
        std::vector<RawDocument> rows;
        rows.reserve(kDocuments);
        // PQexec returns after the whole result is in client memory, so the loop below works on
        // local data until PQclear frees it.
        PGresult* result = PQexec(conn, c.sql.c_str());
        const int n = PQntuples(result), count = static_cast<int>(c.text.size());
        for (int row = 0; row < n; ++row) {
            RawDocument& r = rows.emplace_back();
            int numbers = 0, t = 0;
            for (int i = 0; i < count; ++i) {
                // Asked separately because PQgetvalue returns an empty string for NULL, which
                // would look like an empty text.
                const bool null = PQgetisnull(result, row, i);
                const char* value = PQgetvalue(result, row, i);
                // Values arrive as text: "t" becomes 1, "f" becomes 0 because atoll finds no
                // digits in it, and "3" becomes 3.
                if (c.text[static_cast<size_t>(i)])
                    r.texts[t++] = null ? std::string() : std::string(value, static_cast<size_t>(PQgetlength(result, row, i)));
                else // numbers and booleans ("t"/"f") as libpq gives them
                    r.numbers[numbers++] = null ? 0 : (*value == 't' ? 1 : std::atoll(value));
            }
        }
        PQclear(result);
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    });
    PQfinish(conn);
}

// The first benchmark to run on an engine also fills its case, but Prepared is called ahead of the
// timed loop, so the filling is not in the figures.
BENCHMARK_CAPTURE(ForEach, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerRecordset, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ForEach, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerRecordset, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        // Benchmarks that were skipped or filtered out leave no key, and an engine without both of
        // these has no ratio to print.
        if (!g_seconds.count(e + " foreach") || !g_seconds.count(e + " raw"))
            continue;
        const double forEach = g_seconds[e + " foreach"], raw = g_seconds[e + " raw"];
        // The record set figure is optional: without it the line shows 0.0 ms and a ratio of 0.00
        // instead of dividing by zero.
        const double layer = g_seconds.count(e + " recordset") ? g_seconds[e + " recordset"] : 0;
        std::printf("%s: ForEach %.1f ms, record set %.1f ms, raw %.1f ms; ForEach/raw %.2f, ForEach/record set %.2f\n",
                    engine, forEach * 1e3, layer * 1e3, raw * 1e3, forEach / raw, layer > 0 ? forEach / layer : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
