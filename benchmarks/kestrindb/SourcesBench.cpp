// Annotation sources and key fact links: CAnnoSourceQuerySet::LoadAllSources over 100,000
// annotations in 100 documents beside a raw SELECT of the same view rows through the
// connection, and CKeyFactsAnnotationQuerySet::SaveKeyFactAnnos for 10,000 key facts of five
// links each beside the same rows written by plain statements (a DELETE and five INSERTs a key
// fact), both in one transaction. Prints the ratios per engine at the end. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/annotations/CAnnoSourceQuerySet.h"
#include "kestrindb/annotations/CSourceInfoVector.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/replication/KeyFactsAnnotationTblQuerySets.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Compares two parts of the case database with plain SQL: loading annotation sources, and
// replacing the annotation links of key facts. All the benchmarks of one engine use a case filled
// by Seed, so they must leave its documents, annotations and key facts as they are; SaveLinks
// changes only the link table. LoadSources and SaveLinks each take a flag that picks the side, and
// put their mean seconds into g_seconds for main to print. Each document gets 1,000 annotations,
// and a save run writes 50,000 links.
constexpr int kDocuments = 100, kAnnotations = 100000, kKeyFacts = 10000, kLinks = 5;

// The inner join drops annotations whose item has no content row, so the row count checked in
// LoadSources depends on the items Seed adds.
constexpr const char* kRawSelect =
    "SELECT TVRAnnotationItemView.AnnotationId, TVRAnnotationItemView.RawLocation1, "
    "TVRAnnotationItemView.RawLocation2, TVRAnnotationItemView.RawLocation3, TVRAnnotationItemView.RawLocation4, "
    "TVRAnnotationItemView.RawLocation5, TVRAnnotationItemView.DisplayLocationCache, TVRAnnotationItemView.NavCatID, "
    "TVRAnnotationItemView.ItemType AS ContentType, TVRAnnotationItemView.ItemId AS ItemId, "
    "TVRAnnotationItemView.LegacyId AS SourceId, TVRContentView.Name AS SourceTitle, TVRContentView.GUID AS "
    "SourceGuid, 0 AS IsImage, TVRContentView.CatOrder AS CatOrder FROM TVRAnnotationItemView INNER JOIN "
    "TVRContentView ON TVRAnnotationItemView.ItemId = TVRContentView.ItemId ORDER BY CatOrder, ContentType, "
    "SourceTitle";

// Holds both comparisons at once, under keys such as "sqlite load" and "pg plain"; the four side
// names must differ so that none overwrites another.
std::map<std::string, double> g_seconds;

// Fills a new case in one transaction. Documents come first because annotations need their ids,
// and key facts are there before any link names them.
void Seed(CKestrinDB& db)
{
    auto& conn = *db.GetConnection();
    db.BeginTransaction();
    // False is written as the engine's own literal and spliced into the SQL text, so it takes up
    // no parameter.
    const std::string f = db.GetDialect().BoolLiteral(false);
    for (int d = 0; d < kDocuments; ++d)
        conn.ExecuteWithParams("INSERT INTO Document (GUID, Name, HasOCR, IsImage, DatesTimeSet) VALUES (?, ?, " + f +
                                   ", " + f + ", " + f + ")",
                               {ado::Variant("doc-" + std::to_string(d)), ado::Variant("Exhibit " + std::to_string(d))});
    // Gives an item row to each document that lacks one; the NOT EXISTS avoids a second row for a
    // document that already has its item.
    conn.ExecuteWithParams("INSERT INTO TVRItem (ItemType, LegacyId) SELECT 12, DocumentId FROM Document WHERE NOT "
                           "EXISTS (SELECT ItemId FROM TVRItem WHERE ItemType = 12 AND LegacyId = DocumentId)",
                           {});
    ado::ResultSet docs = conn.ExecuteWithParams("SELECT DocumentId FROM Document", {});
    std::vector<int64_t> ids;
    for (auto row : docs.rows)
        ids.push_back(row[0].ToInt64());
    // Written 400 rows to a statement, so 100,000 annotations take 250 statements.
    benchsupport::InsertRows(conn,
                             "INSERT INTO Annotation (UserId, DocumentId, Comments, Attachment, FollowUpFlag, "
                             "RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, "
                             "DisplayLocationCache, RepresentativeTextCache, IsQuickMark, Type) VALUES ",
                             "(1, ?, '', '', " + f + ", ?, 0, 0, 0, 0, ?, '', " + f + ", 0)", kAnnotations, 400,
                             [&](int i) {
        // Annotations go round the documents in turn, and the display location holds i % 500 in
        // its upper 16 bits. Annotation 1,503 goes to the fourth id read, with 3 << 16 = 196,608.
        // The largest value, 499 << 16, still fits 32 bits.
        return std::vector<ado::Variant>{ado::Variant(ids[static_cast<size_t>(i) % ids.size()]),
                                         ado::Variant(static_cast<int32_t>(i)),
                                         ado::Variant(static_cast<int32_t>((i % 500) << 16))};
    });
    // The key facts the links name (the case's keys refer to them and to the annotations).
    for (int k = 0; k < kKeyFacts;) {
        // Only the inner loop advances k, so each pass continues where the last statement ended:
        // 25 statements of 400 rows. The comma is left out for the first row of each.
        std::string sql = "INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ";
        for (int n = 0; n < 400 && k < kKeyFacts; ++n, ++k)
            sql += std::string(n ? ", " : "") + "('Fact " + std::to_string(k) + "', " + f + ", 1)";
        conn.ExecuteWithParams(sql, {});
    }
    db.CommitTransaction();
}

// The case with its documents, annotations and key facts, made once per engine.
bool OpenCase(benchmark::State& state, bool pg, CKestrinDB& db)
{
    return benchsupport::OpenPreparedCase(state, benchsupport::PreparedCase(pg, "case_sources", Seed), db);
}

// Times one side of the load. Both sides must yield one row for each annotation, or the run is
// marked as failed rather than giving a ratio between unequal amounts of work.
void LoadSources(benchmark::State& state, bool pg, bool raw)
{
    CKestrinDB db;
    if (!OpenCase(state, pg, db))
        return;
    g_seconds[std::string(pg ? "pg" : "sqlite") + (raw ? " raw" : " load")] = benchsupport::MeanSeconds(state, [&] {
        size_t count = 0;
        if (raw) {
            // The whole result is read into memory, as the loader also fills a complete vector.
            ado::ResultSet rows = db.GetConnection()->ExecuteWithParams(kRawSelect, {});
            count = rows.rows.size();
        } else {
            CAnnoSourceQuerySet query(&db);
            CSourceInfoVector sources;
            if (!query.LoadAllSources(sources, false))
                state.SkipWithError("LoadAllSources failed");
            count = sources.size();
        }
        if (count != static_cast<size_t>(kAnnotations))
            state.SkipWithError("wrong row count");
    });
}

void SaveLinks(benchmark::State& state, bool pg, bool plain)
{
    CKestrinDB db;
    if (!OpenCase(state, pg, db))
        return;
    // Empties the link table for a run; it is handed to MeanSeconds apart from the body that does
    // the saving.
    auto removeLinks = [&] { db.GetConnection()->ExecuteWithParams("DELETE FROM KeyFactsAnnotation", {}); };
    const std::string key = std::string(pg ? "pg" : "sqlite") + (plain ? " plain" : " writer");
    g_seconds[key] = benchsupport::MeanSeconds(state, removeLinks, [&] {
        if (!plain) {
            // One run's transaction around the writers, as the plain statements have: each
            // writer's own transaction is then a savepoint.
            db.BeginTransaction();
            CKeyFactsAnnotationQuerySet set(&db);
            // Key fact ids are taken to run from 1 to 10,000, as in a newly filled table.
            for (int k = 1; k <= kKeyFacts; ++k) {
                std::vector<int32_t> annotations;
                // Each key fact gets five annotation ids of its own: fact 1 has 5 to 9, fact 2 has
                // 10 to 14, and fact 10,000 ends at 50,004, well within the 100,000 annotations.
                for (int l = 0; l < kLinks; ++l)
                    annotations.push_back(k * kLinks + l);
                if (!set.SaveKeyFactAnnos(static_cast<uint32_t>(k), &annotations, nullptr, nullptr))
                    state.SkipWithError("SaveKeyFactAnnos failed");
            }
            db.CommitTransaction();
        } else {
            auto& conn = *db.GetConnection();
            db.BeginTransaction();
            // The same ids as on the writer's side, in 10,000 deletes and 50,000 inserts. The
            // delete is issued even where a fact has no links, since a replacement cannot know
            // that beforehand.
            for (int k = 1; k <= kKeyFacts; ++k) {
                conn.ExecuteWithParams("DELETE FROM KeyFactsAnnotation WHERE KeyFactId = ?", {ado::Variant(k)});
                for (int l = 0; l < kLinks; ++l)
                    conn.ExecuteWithParams("INSERT INTO KeyFactsAnnotation (KeyFactId, AnnotationId) VALUES (?, ?)",
                                           {ado::Variant(k), ado::Variant(k * kLinks + l)});
            }
            db.CommitTransaction();
        }
    });
}

void Load(benchmark::State& state, bool pg) { LoadSources(state, pg, false); }
void Raw(benchmark::State& state, bool pg) { LoadSources(state, pg, true); }
void Writer(benchmark::State& state, bool pg) { SaveLinks(state, pg, false); }
void Plain(benchmark::State& state, bool pg) { SaveLinks(state, pg, true); }

} // namespace

// Loads change nothing and are repeated three times; the saves, with tens of thousands of
// statements on the plain side, run once.
BENCHMARK_CAPTURE(Load, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Raw, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Writer, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Plain, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Load, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Raw, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Writer, pg, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Plain, pg, true)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two reports read different keys of the same map, so the last argument of each must be the
// suffix of its plain SQL side.
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchsupport::PrintRatios(g_seconds, "LoadAllSources", "load", "raw SELECT", "raw");
        benchsupport::PrintRatios(g_seconds, "SaveKeyFactAnnos", "writer", "plain statements", "plain");
    });
}
