// 20,000 transcript annotations with two issues each, read through the annotation set (whole
// rows with the content and user names and the issue marks of each annotation) and through the
// transcript search report set (one step per annotation with its issues folded in), beside one
// joined SELECT of the same rows through the engine's C API (sqlite3, libpq) into plain structs.
// Prints the ratios per engine at the end. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace KS = KestrinSchema;

// Sets the rows that Fill writes, the space the readers reserve and the count Timed demands, so
// all three change together.
constexpr int kAnnotations = 20000;
// Also the modulus that spreads the marks over the issues. It must not divide 7, or both marks of
// an annotation would name the same issue.
constexpr int kIssues = 50;

// The same rows in one statement: each annotation with its transcript's and user's names, one
// row per issue mark.
constexpr const char* kRawSelect =
    "SELECT AN.AnnotationId, AN.UserId, AN.TranscriptId, AN.DateTime, AN.Comments, AN.Attachment, AN.FollowUpFlag, "
    "AN.RawLocation1, AN.RawLocation2, AN.RawLocation3, AN.RawLocation4, AN.DisplayLocationCache, TX.Name, "
    "US.UserUserName, IA.IssueId FROM Annotation AN INNER JOIN Transcript TX ON TX.TranscriptId = AN.TranscriptId "
    "INNER JOIN QvUser US ON US.UserId = AN.UserId LEFT OUTER JOIN IssueAnnotation IA ON IA.AnnotationId = "
    "AN.AnnotationId ORDER BY AN.AnnotationId, IA.IssueId";

// One annotation with its joined rows folded together: the scalar fields come from its first row,
// and issues gains one entry per row that has a mark.
struct RawAnnotation {
    int64_t id = 0, user = 0, transcript = 0, followUp = 0, raw[4] = {}, display = 0;
    std::string date, comments, attachment, transcriptName, userName;
    std::vector<int64_t> issues;
};

using benchsupport::Exec;

// The tables, the case row, a transcript, a user, the issues, the annotations and their marks,
// each written by one set statement.
void Fill(CCorvantisDB& db)
{
    // Transcript and Issue are filled below without being listed here, so CreateCaseTables has to
    // provide them itself.
    benchsupport::CreateCaseTables(db, {KS::TVRITEM, KS::QVUSER, KS::ANNOTATION, KS::ISSUEANNOTATION});
    // The dialect's own spelling of false lets the same INSERT texts serve both engines.
    const std::string f = db.GetDialect().BoolLiteral(false);
    // No id is given, yet the annotations refer to transcript 1. This relies on a new table
    // handing out 1 as its first id.
    Exec(db, "INSERT INTO Transcript (GUID, Name, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType) VALUES "
             "('tx-1', 'Deposition', " + f + ", " + f + ", " + f + ", " + f + ", 0)");
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) VALUES (0, 1)");
    Exec(db, "INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
             "UserGUID) VALUES (1, 1, 'Lane', 'Ann', 'alane', '', 'u1')");
    // The recursive query counts from 1 to kIssues. The ids are again left to the table, and the
    // marks below expect them to be 1 to 50.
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
    // Each half of the UNION ALL gives every annotation one mark, 40,000 in all. Annotation 45
    // gets issues 46 and 3, and annotation 50 gets 1 and 8; adding 1 after the modulus keeps the
    // ids from 1 to 50.
    Exec(db, "INSERT INTO IssueAnnotation (IssueId, AnnotationId) SELECT AnnotationId % " + std::to_string(kIssues) +
                 " + 1, AnnotationId FROM Annotation UNION ALL SELECT (AnnotationId + 7) % " +
                 std::to_string(kIssues) + " + 1, AnnotationId FROM Annotation");
}

const benchsupport::FilledCase& Prepared(bool pg)
{
    return benchsupport::PreparedFilledCase(pg, pg ? "bench_annotations" : "BenchAnnotations", Fill);
}

// Mean seconds under an engine and a reader: "annotations", "search" or "raw". Report builds the
// same keys from their parts.
std::map<std::string, double> g_seconds;

// Body answers the annotations and issue marks it read; both must be complete.
template <class Body>
void Timed(benchmark::State& state, const std::string& key, Body body)
{
    g_seconds[key] = benchsupport::TimeIterations(state, [&] {
        // A reader that fails to open answers zero for both counts, so it fails the check below
        // instead of passing as a very fast run.
        const std::pair<size_t, size_t> read = body();
        return read.first == static_cast<size_t>(kAnnotations) && read.second == 2u * kAnnotations;
    });
    state.SetItemsProcessed(state.iterations() * kAnnotations);
}

void AnnotationSet(benchmark::State& state, bool pg)
{
    const benchsupport::FilledCase& c = Prepared(pg);
    // Without a case the function ends before c.db is used and leaves no figure in g_seconds.
    if (!benchsupport::HasCase(state, c))
        return;
    Timed(state, std::string(pg ? "pg" : "sqlite") + " annotations", [&] {
        std::vector<CAnnotationData> rows;
        rows.reserve(kAnnotations);
        size_t marks = 0;
        // The set is made inside the body, so constructing, opening and closing it are all part of
        // the time.
        CAnnotationQuerySet set(c.db.get());
        if (set.Open(false) && set.MoveFirst())
            do {
                // GetData fills the element in place, and the reserve above means the vector does
                // not move its rows while it grows to the expected count.
                CAnnotationData& data = rows.emplace_back();
                set.GetData(data);
                marks += static_cast<size_t>(data.m_issueIdList.GetCount());
            } while (set.MoveNext());
        return std::pair{rows.size(), marks};
    });
}

void SearchReport(benchmark::State& state, bool pg)
{
    const benchsupport::FilledCase& c = Prepared(pg);
    if (!benchsupport::HasCase(state, c))
        return;
    Timed(state, std::string(pg ? "pg" : "sqlite") + " search", [&] {
        size_t steps = 0, marks = 0;
        CTxAnnotationSearchReportQuerySet set(c.db.get(), CTranscriptPoint(0, 0, 0), CTranscriptPoint(0x7FFF, 255, 255),
                                              1);
        if (set.Open(false) && set.MoveFirst())
            do {
                ++steps;
                // The set has already gathered the annotation's issues at each step, so the marks
                // are counted by the size of the list and not by further rows.
                marks += set.m_issueEntries.size();
                // No rows are kept here, so this use of the comment's length stops the compiler
                // from discarding that read.
                benchmark::DoNotOptimize(set.m_strComments.GetLength());
            } while (set.MoveNext());
        return std::pair{steps, marks};
    });
}

void RawSqlite(benchmark::State& state)
{
    const benchsupport::FilledCase& c = Prepared(false);
    // A separate read-only handle, opened before timing starts. The timed body runs the statement
    // and copies the rows but does not open the file.
    const benchsupport::SqliteHandle file = benchsupport::OpenCaseFile(state, c, SQLITE_OPEN_READONLY);
    if (!file)
        return;
    auto text = [](sqlite3_stmt* s, int i) { return benchsupport::ColumnText(s, i); };
    Timed(state, "sqlite raw", [&] {
        std::vector<RawAnnotation> rows;
        rows.reserve(kAnnotations);
        size_t marks = 0;
        benchsupport::EachSqliteRow(file.get(), kRawSelect, [&](sqlite3_stmt* s) {
            const int64_t id = sqlite3_column_int64(s, 0);
            // The join repeats an annotation once per mark, and ORDER BY puts those rows next to
            // each other, so comparing with the last id is enough. Annotation 1 comes twice, with
            // issues 2 and 9: the first row creates the record and the second only adds its mark.
            // Without that order an annotation could be counted twice.
            if (rows.empty() || rows.back().id != id) {
                RawAnnotation& r = rows.emplace_back();
                r.id = id;
                r.user = sqlite3_column_int64(s, 1);
                r.transcript = sqlite3_column_int64(s, 2);
                r.date = text(s, 3);
                r.comments = text(s, 4);
                r.attachment = text(s, 5);
                r.followUp = sqlite3_column_int64(s, 6);
                // RawLocation1 to RawLocation4 are columns 7 to 10 of kRawSelect. All column
                // numbers here follow the order of its select list.
                for (int k = 0; k < 4; ++k)
                    r.raw[k] = sqlite3_column_int64(s, 7 + k);
                r.display = sqlite3_column_int64(s, 11);
                r.transcriptName = text(s, 12);
                r.userName = text(s, 13);
            }
            // The LEFT JOIN gives an annotation without marks one row whose issue is NULL. SQLite
            // would read that as 0, so the type is tested first to keep it from being counted as a
            // mark.
            if (sqlite3_column_type(s, 14) != SQLITE_NULL) {
                rows.back().issues.push_back(sqlite3_column_int64(s, 14));
                ++marks;
            }
        });
        benchmark::DoNotOptimize(rows.data());
        return std::pair{rows.size(), marks};
    });
}

void RawPg(benchmark::State& state)
{
    const benchsupport::FilledCase& c = Prepared(true);
    // Connecting also stays outside the timed body, as opening the file does for SQLite.
    const benchsupport::PgConnection connection = benchsupport::ConnectCase(state, c);
    if (!connection)
        return;
    Timed(state, "pg raw", [&] {
        std::vector<RawAnnotation> rows;
        rows.reserve(kAnnotations);
        size_t marks = 0;
        benchsupport::EachPgRow(connection.get(), kRawSelect, [&](const PGresult* result, int row) {
            auto text = [&](int i) { return benchsupport::PgText(result, row, i); };
            auto number = [&](int i) { return benchsupport::PgNumber(result, row, i); };
            const int64_t id = number(0);
            // The same folding as in RawSqlite, and it depends on the same ORDER BY.
            if (rows.empty() || rows.back().id != id) {
                RawAnnotation& r = rows.emplace_back();
                r.id = id;
                r.user = number(1);
                r.transcript = number(2);
                r.date = text(3);
                r.comments = text(4);
                r.attachment = text(5);
                r.followUp = number(6);
                for (int k = 0; k < 4; ++k)
                    r.raw[k] = number(7 + k);
                r.display = number(11);
                r.transcriptName = text(12);
                r.userName = text(13);
            }
            // libpq hands back an empty string for NULL as well as for empty text, so only
            // PQgetisnull can tell that the annotation has no mark.
            if (!PQgetisnull(result, row, 14)) {
                rows.back().issues.push_back(number(14));
                ++marks;
            }
        });
        // Marks the filled rows as used, so the copying cannot be optimized away.
        benchmark::DoNotOptimize(rows.data());
        return std::pair{rows.size(), marks};
    });
}

BENCHMARK_CAPTURE(AnnotationSet, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchReport, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnnotationSet, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchReport, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPg)->Unit(benchmark::kMillisecond);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        // The raw time divides both ratios, so an engine whose raw run is missing, for instance
        // because it was filtered out, or took no time is skipped. Testing with count first avoids
        // the entry that operator[] would insert.
        if (!g_seconds.count(e + " raw") || g_seconds[e + " raw"] <= 0)
            continue;
        const double raw = g_seconds[e + " raw"];
        // A reader that did not run is printed as 0.0 ms with a ratio of 0.00, and the other
        // reader of that engine is still reported.
        const double set = g_seconds.count(e + " annotations") ? g_seconds[e + " annotations"] : 0;
        const double search = g_seconds.count(e + " search") ? g_seconds[e + " search"] : 0;
        // Times are kept in seconds and printed in milliseconds. A set time of 0.150 against a raw
        // time of 0.050 prints as 150.0 ms, 50.0 ms and a ratio of 3.00.
        std::printf("%s: annotation set %.1f ms, search report set %.1f ms, raw joined SELECT %.1f ms; "
                    "set/raw %.2f, search/raw %.2f\n",
                    engine, set * 1e3, search * 1e3, raw * 1e3, set / raw, search / raw);
    }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
