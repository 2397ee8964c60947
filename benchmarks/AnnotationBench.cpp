// 20,000 transcript annotations with two issues each, read through the annotation set (whole
// rows with the content and user names and the issue marks of each annotation) and through the
// transcript search report set (one step per annotation with its issues folded in), beside one
// joined SELECT of the same rows through the engine's C API (sqlite3, libpq) into plain structs.
// Prints the ratios per engine at the end. The PostgreSQL runs are on a cluster of the program's
// own (benchmarks/BenchPgCluster.h).
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "benchmarks/BenchCaseServer.h"
#include "benchmarks/BenchFilledCase.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "transcripts/file/CTranscriptPoint.h"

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

// Each benchmark asks Prepared for its engine's case, which the first caller builds through Fill
// and later callers share, so the building stays outside the measured time. Its reading body then
// goes to Timed, which checks the counts the body answers and keeps the mean seconds in g_seconds
// under "<engine> <run>". After the runs, main looks up the same keys to print the ratios, so a
// key changed in a benchmark must change there too. The expected counts come from the two
// constants and from the marks Fill writes.
constexpr int kAnnotations = 20000;
constexpr int kIssues = 50;

// The same rows in one statement: each annotation with its transcript's and user's names, one
// row per issue mark.
constexpr const char* kRawSelect =
    "SELECT AN.AnnotationId, AN.UserId, AN.TranscriptId, AN.DateTime, AN.Comments, AN.Attachment, AN.FollowUpFlag, "
    "AN.RawLocation1, AN.RawLocation2, AN.RawLocation3, AN.RawLocation4, AN.DisplayLocationCache, TX.Name, "
    "US.UserUserName, IA.IssueId FROM Annotation AN INNER JOIN Transcript TX ON TX.TranscriptId = AN.TranscriptId "
    "INNER JOIN QvUser US ON US.UserId = AN.UserId LEFT OUTER JOIN IssueAnnotation IA ON IA.AnnotationId = "
    "AN.AnnotationId ORDER BY AN.AnnotationId, IA.IssueId";

// Made on the first call and kept until the program ends, so both engines' cases share one folder.
adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

// A null db after attempted is set means that the engine is not available; the benchmarks test db
// or sqlitePath before they read.
struct Case {
    bool attempted = false;
    std::unique_ptr<CKestrinDB> db;
    std::string sqlitePath;
    std::string conninfo;
};

// Filled by both raw readers, which turn a NULL text into an empty string.
struct RawAnnotation {
    int64_t id = 0, user = 0, transcript = 0, followUp = 0, raw[4] = {}, display = 0;
    std::string date, comments, attachment, transcriptName, userName;
    std::vector<int64_t> issues;
};

// Turns a failed statement into an exception that carries the SQL, so filling stops at the first
// error.
void Exec(CCorvantisDB& db, const std::string& sql)
{
    std::string error;
    if (!db.ExecuteNoRecords(sql, &error))
        throw std::runtime_error(sql + ": " + error);
}

// The tables, the case row, a transcript, a user, the issues, the annotations and their marks,
// each written by one set statement.
void Fill(CCorvantisDB& db)
{
    // The tables are rendered from the program's own schema in the connected engine's dialect, and
    // must exist before the inserts below.
    for (int32_t id : {KS::TRANSCRIPT, KS::ISSUE, KS::DOCUMENT, KS::RESEARCH, KS::PLEADING, KS::CASEINFO,
                       KS::ISSUERELATIONSHIP, KS::CASELOCATIONS, KS::NAVIGATIONCATEGORY, KS::TVRITEM, KS::QVUSER,
                       KS::ANNOTATION, KS::ISSUEANNOTATION})
        Exec(db, db.GetDialect().Ddl().CreateTable(*GetKestrinSchema().GetTableDef(static_cast<uint32_t>(id))));
    Exec(db, "INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, MinorVersion) VALUES (22, 0, "
             "'bench-case', 255, NULL, 1)");
    // The same INSERT text runs on both engines, so the dialect supplies the spelling of false.
    const std::string f = db.GetDialect().BoolLiteral(false);
    Exec(db, "INSERT INTO Transcript (GUID, Name, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType) VALUES "
             "('tx-1', 'Deposition', " + f + ", " + f + ", " + f + ", " + f + ", 0)");
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) VALUES (0, 1)");
    // The annotations name user 1 and transcript 1. The user's key is given here, while the
    // transcript's is left to the database and counted on to be 1; the inner joins of the raw
    // SELECT would drop annotations without a match.
    Exec(db, "INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
             "UserGUID) VALUES (1, 1, 'Lane', 'Ann', 'alane', '', 'u1')");
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kIssues) +
                 ") INSERT INTO Issue (Color, Name, Numbering, SortOrder) SELECT i % 22, 'Issue ' || i, i || '.0', "
                 "'00' || i FROM n");
    // Page p, line l of 25 lines a page: p << 16 | l << 8.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(kAnnotations - 1) +
                 ") INSERT INTO Annotation (UserId, TranscriptId, DateTime, Comments, Attachment, FollowUpFlag, "
                 "RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, "
                 "RepresentativeTextCache, IsQuickMark, Type) SELECT 1, 1, NULL, 'Comment ' || i, '', " + f +
                 ", (i / 25 + 1) * 65536 + (i % 25 + 1) * 256, (i / 25 + 1) * 65536 + (i % 25 + 1) * 256 + 20, 0, "
                 "0, 0, (i / 25 + 1) * 65536 + (i % 25 + 1) * 256, '', " + f + ", 0 FROM n");
    // Ids wrap into 1 to 50. Annotation 43 gets issue 43 % 50 + 1 = 44 and issue 50 % 50 + 1 = 1.
    // The two always differ because the shift of 7 is not a multiple of kIssues; a shift of 50
    // would mark the same issue twice.
    Exec(db, "INSERT INTO IssueAnnotation (IssueId, AnnotationId) SELECT AnnotationId % " + std::to_string(kIssues) +
                 " + 1, AnnotationId FROM Annotation UNION ALL SELECT (AnnotationId + 7) % " +
                 std::to_string(kIssues) + " + 1, AnnotationId FROM Annotation");
}

Case& Prepared(bool pg)
{
    static Case sqlite, postgres;
    Case& c = pg ? postgres : sqlite;
    if (c.attempted)
        return c;
    // Set before the work, so an engine without a server is not looked for again by the next
    // benchmark.
    c.attempted = true;
    // PostgreSQL folds unquoted names to lower case but takes dbname in a connection text as
    // written; a lower-case name is the same both ways.
    const std::string catalog = pg ? "bench_annotations" : "BenchAnnotations";
    benchcase::Server place;
    if (!benchcase::Locate(pg, Folder().Path(), "server", place))
        return c;
    c.conninfo = place.conninfo + " dbname=" + catalog;
    c.db = benchcase::MakeFilledCase(place, Folder().Path(), catalog, Fill);
    // The file can be looked up only once the case has been made. The "server" folder here must
    // match the name given to Locate above.
    if (!pg)
        c.sqlitePath = benchcase::EmbeddedDatabaseFile(Folder().Path() + "/server", catalog);
    return c;
}

// The library may call a benchmark several times with growing iteration counts; each call
// overwrites its key, so the last one counts.
std::map<std::string, double> g_seconds;

// Body answers the annotations and issue marks it read; both must be complete.
template <class Body>
void Timed(benchmark::State& state, const std::string& key, Body body)
{
    g_seconds[key] = benchcase::TimeIterations(state, [&] {
        const std::pair<size_t, size_t> read = body();
        // Two marks an annotation make 40,000; a short read is reported as an error instead of
        // passing as a fast one.
        return read.first == static_cast<size_t>(kAnnotations) && read.second == 2u * kAnnotations;
    });
    // Items are annotations, not joined rows, so the rates of the different readers compare.
    state.SetItemsProcessed(state.iterations() * kAnnotations);
}

void AnnotationSet(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    Timed(state, std::string(pg ? "pg" : "sqlite") + " annotations", [&] {
        std::vector<CAnnotationData> rows;
        // Reserved up front, as in the raw readers, so that growing the vector does not weigh on
        // one side only.
        rows.reserve(kAnnotations);
        size_t marks = 0;
        CAnnotationQuerySet set(c.db.get());
        // MoveFirst already stands on the first row, hence the do loop. If either call fails the
        // counts stay zero and Timed reports the run.
        if (set.Open(false) && set.MoveFirst())
            do {
                CAnnotationData& data = rows.emplace_back();
                set.GetData(data);
                marks += static_cast<size_t>(data.m_issueIdList.GetCount());
            } while (set.MoveNext());
        return std::pair{rows.size(), marks};
    });
}

void SearchReport(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    Timed(state, std::string(pg ? "pg" : "sqlite") + " search", [&] {
        size_t steps = 0, marks = 0;
        CTxAnnotationSearchReportQuerySet set(c.db.get(), CTranscriptPoint(0, 0, 0), CTranscriptPoint(0x7FFF, 255, 255),
                                              1);
        if (set.Open(false) && set.MoveFirst())
            do {
                ++steps;
                marks += set.m_issueEntries.size();
                // Reads a field at each step and keeps the compiler from dropping it, since no
                // rows are stored here.
                benchmark::DoNotOptimize(set.m_strComments.GetLength());
            } while (set.MoveNext());
        return std::pair{steps, marks};
    });
}

void RawSqlite(benchmark::State& state)
{
    Case& c = Prepared(false);
    sqlite3* db = nullptr;
    // An empty path stops before the open and leaves db null, which sqlite3_close accepts. A
    // failed open can still leave a handle, so the error path closes it too.
    if (c.sqlitePath.empty() || sqlite3_open_v2(c.sqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the case file cannot be opened");
        sqlite3_close(db);
        return;
    }
    auto text = [](sqlite3_stmt* s, int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        // The byte count is asked for after the text, so it is the length of the UTF-8 form just
        // returned.
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)))
                 : std::string();
    };
    Timed(state, "sqlite raw", [&] {
        std::vector<RawAnnotation> rows;
        rows.reserve(kAnnotations);
        size_t marks = 0;
        sqlite3_stmt* s = nullptr;
        // Preparing and finalizing are inside the timed body, as opening the set is in the set
        // benchmarks.
        sqlite3_prepare_v2(db, kRawSelect, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int64_t id = sqlite3_column_int64(s, 0);
            // ORDER BY keeps an annotation's rows together, so comparing with the last one is
            // enough. With two marks, the first row appends the annotation and the second only
            // adds its issue: 40,000 rows become 20,000 entries.
            if (rows.empty() || rows.back().id != id) {
                RawAnnotation& r = rows.emplace_back();
                r.id = id;
                r.user = sqlite3_column_int64(s, 1);
                r.transcript = sqlite3_column_int64(s, 2);
                r.date = text(s, 3);
                r.comments = text(s, 4);
                r.attachment = text(s, 5);
                r.followUp = sqlite3_column_int64(s, 6);
                for (int k = 0; k < 4; ++k)
                    r.raw[k] = sqlite3_column_int64(s, 7 + k);
                r.display = sqlite3_column_int64(s, 11);
                r.transcriptName = text(s, 12);
                r.userName = text(s, 13);
            }
            // The outer join gives an annotation without marks one row with a NULL issue, which
            // would otherwise be read as issue 0.
            if (sqlite3_column_type(s, 14) != SQLITE_NULL) {
                rows.back().issues.push_back(sqlite3_column_int64(s, 14));
                ++marks;
            }
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(rows.data());
        return std::pair{rows.size(), marks};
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
    // Connected once, outside the timing.
    PGconn* conn = PQconnectdb(c.conninfo.c_str());
    Timed(state, "pg raw", [&] {
        std::vector<RawAnnotation> rows;
        rows.reserve(kAnnotations);
        size_t marks = 0;
        // PQexec returns after the whole result has reached the client, whereas the SQLite loop
        // fetches row by row.
        PGresult* result = PQexec(conn, kRawSelect);
        auto text = [&](int row, int i) {
            return PQgetisnull(result, row, i)
                       ? std::string()
                       : std::string(PQgetvalue(result, row, i), static_cast<size_t>(PQgetlength(result, row, i)));
        };
        auto number = [&](int row, int i) -> int64_t {
            const char* v = PQgetvalue(result, row, i);
            // Values arrive as text, with booleans as "t" or "f". These become 1 and 0, and
            // "132608" goes through atoll; a NULL gives 0.
            return PQgetisnull(result, row, i) ? 0 : (*v == 't' ? 1 : (*v == 'f' ? 0 : std::atoll(v)));
        };
        const int n = PQntuples(result);
        for (int row = 0; row < n; ++row) {
            const int64_t id = number(row, 0);
            // Relies on the same row order as the SQLite reader to fold the marks into one entry.
            if (rows.empty() || rows.back().id != id) {
                RawAnnotation& r = rows.emplace_back();
                r.id = id;
                r.user = number(row, 1);
                r.transcript = number(row, 2);
                r.date = text(row, 3);
                r.comments = text(row, 4);
                r.attachment = text(row, 5);
                r.followUp = number(row, 6);
                for (int k = 0; k < 4; ++k)
                    r.raw[k] = number(row, 7 + k);
                r.display = number(row, 11);
                r.transcriptName = text(row, 12);
                r.userName = text(row, 13);
            }
            if (!PQgetisnull(result, row, 14)) {
                rows.back().issues.push_back(number(row, 14));
                ++marks;
            }
        }
        // The value pointers belong to the result, so it is cleared only after the strings have
        // been copied.
        PQclear(result);
        benchmark::DoNotOptimize(rows.data());
        return std::pair{rows.size(), marks};
    });
    PQfinish(conn);
}

// The second argument only names the run; the last one is passed as pg.
BENCHMARK_CAPTURE(AnnotationSet, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchReport, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnnotationSet, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchReport, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        // Skips an engine whose raw run is missing, for example filtered out on the command line,
        // or has no time, since raw is the divisor below. Testing count first avoids adding an
        // empty key.
        if (!g_seconds.count(e + " raw") || g_seconds[e + " raw"] <= 0)
            continue;
        const double raw = g_seconds[e + " raw"];
        // A set run that did not take place shows as 0 ms and ratio 0.00.
        const double set = g_seconds.count(e + " annotations") ? g_seconds[e + " annotations"] : 0;
        const double search = g_seconds.count(e + " search") ? g_seconds[e + " search"] : 0;
        // Seconds become milliseconds for print; 0.05 s against a raw 0.02 s shows 50.0 ms, 20.0
        // ms and ratio 2.50.
        std::printf("%s: annotation set %.1f ms, search report set %.1f ms, raw joined SELECT %.1f ms; "
                    "set/raw %.2f, search/raw %.2f\n",
                    engine, set * 1e3, search * 1e3, raw * 1e3, set / raw, search / raw);
    }
    benchmark::Shutdown();
    return 0;
}
