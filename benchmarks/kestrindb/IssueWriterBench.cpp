// The issue writer: 10,000 new issues in three levels (100 roots, 9 children each, 10
// grandchildren each child) and 2,000 deleted issues over 50,000 annotations through
// CIssueDbWriter::SaveIssues, beside the same rows written by plain statements (one statement
// per row through the connection, in one transaction). Each run starts from the same stored
// rows: 2,500 issues, 50,000 annotations (two in five on an issue that is deleted) and their
// links. Prints the ratio per engine at the end. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/CIssueDbWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Times two ways of saving the same issue changes and keeps the mean seconds of each in g_seconds.
// Run opens a case, and in every iteration Seed resets the stored rows and NewIssues builds the
// tree outside the clock, before either the writer or the plain statements do the timed work. Seed
// returns the ids to delete, which both ways receive. The benchmarks must all have run before main
// prints, since the ratios are read from g_seconds. The tree comes to 100 + 900 + 9,000 = 10,000
// issues.
constexpr int kRoots = 100, kChildren = 9, kGrandChildren = 10;
constexpr int kKeptIssues = 500, kDeletedIssues = 2000, kAnnotations = 50000;

// Mean seconds by engine and side, under keys such as "sqlite writer" and "pg plain". The word
// after the space must match the suffixes main gives to PrintRatios.
std::map<std::string, double> g_seconds;

// The rows by statements of up to 200 rows each.
void Insert(ado::Connection& conn, const std::string& head, const std::string& row,
            const std::vector<std::vector<ado::Variant>>& rows)
{
    // The callback hands over row i by value, so each row must hold one value for each question
    // mark in the row text, in the same order.
    benchsupport::InsertRows(conn, head, row, static_cast<int>(rows.size()), 200,
                             [&](int i) { return rows[static_cast<size_t>(i)]; });
}

// The stored rows every run starts from; the ids of the issues to delete.
std::vector<uint32_t> Seed(CKestrinDB& db)
{
    auto& conn = *db.GetConnection();
    db.BeginTransaction();
    // Tables that refer to others are emptied first: links name annotations and issues, and
    // annotations name their primary issue, so Issue goes last.
    for (const char* table : {"IssueAnnotation", "Annotation", "IssueRelationship", "Issue"})
        conn.ExecuteWithParams(std::string("DELETE FROM ") + table, {});
    std::vector<uint32_t> kept, deleted;
    for (int i = 0; i < kKeptIssues + kDeletedIssues; ++i) {
        // Each issue is inserted singly because its id is needed at once, to sort it into kept or
        // deleted and to name it in the annotations and links below.
        const auto id = static_cast<uint32_t>(benchsupport::InsertedId(
            conn,
            "INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (1, ?, ?, '')" +
                db.GetDialect().IdentityReadBack("IssueId"),
            {ado::Variant("Stored " + std::to_string(i)), ado::Variant(std::to_string(i + 1) + ".0")}));
        (i % 5 == 0 ? kept : deleted).push_back(id);
    }
    const ado::Variant F(false);
    std::vector<int32_t> primaries;
    std::vector<std::vector<ado::Variant>> rows;
    for (int i = 0; i < kAnnotations; ++i) {
        // Remainders 0 and 1 of 5 go to deleted issues, which makes 20,000 of the 50,000
        // annotations. As 2,000 is a multiple of 5, the index i % 2,000 also leaves only those
        // remainders, so 800 of the deleted issues are primary, each for 25 annotations.
        const bool onDeleted = i % 5 < 2;
        const uint32_t primary = onDeleted ? deleted[static_cast<size_t>(i) % deleted.size()]
                                           : kept[static_cast<size_t>(i) % kept.size()];
        primaries.push_back(static_cast<int32_t>(primary));
        rows.push_back({F, F, ado::Variant(static_cast<int32_t>(primary))});
    }
    Insert(conn,
           "INSERT INTO Annotation (UserId, Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, "
           "RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark, "
           "PrimaryIssue) VALUES ",
           "(1, '', '', ?, 0, 0, 0, 0, 0, 0, '', ?, ?)", rows);
    // The n-th id read here is paired with primaries[n] below. That holds because the table was
    // emptied first and ids rise in the order of insertion, so the ORDER BY must stay.
    ado::ResultSet ids = conn.ExecuteWithParams("SELECT AnnotationId FROM Annotation ORDER BY AnnotationId", {});
    // Links: the primary issue, and for every other annotation a kept one too.
    rows.clear();
    size_t n = 0;
    for (auto row : ids.rows) {
        const ado::Variant annotation = row[0];
        rows.push_back({ado::Variant(primaries[n]), annotation});
        // Half of the annotations on deleted issues have an even n, so they keep a link to fall
        // back on. The other half lose their only link and end with no primary issue.
        if (n % 2 == 0)
            rows.push_back({ado::Variant(static_cast<int32_t>(kept[(n / 2) % kept.size()])), annotation});
        ++n;
    }
    // Lets each pair of issue and annotation through once, in the order first seen, so the insert
    // below never writes the same link twice.
    std::set<std::pair<int64_t, int64_t>> unique;
    std::vector<std::vector<ado::Variant>> links;
    for (const auto& r : rows)
        if (unique.emplace(r[0].ToInt64(), r[1].ToInt64()).second)
            links.push_back(r);
    Insert(conn, "INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES ", "(?, ?)", links);
    db.CommitTransaction();
    return deleted;
}

// The new issues: 100 roots, 9 children each, 10 grandchildren each child.
CIssueDataList NewIssues()
{
    CIssueDataList issues;
    // Rank and parent are set before UpdateNumbering is called. A parent is appended before its
    // children, and the parent pointer is shared, so it is the very object in the list; the plain
    // path looks ids up by that pointer.
    auto make = [&](const std::string& name, int rank, std::shared_ptr<CIssueData> parent) {
        auto issue = std::make_shared<CIssueData>();
        issue->m_nId = kUnsavedIssueId;
        issue->m_strName = name;
        issue->m_nColor = 3;
        issue->m_nRank = rank;
        issue->m_pParent = std::move(parent);
        issue->UpdateNumbering();
        issues.push_back(issue);
        return issue;
    };
    for (int r = 1; r <= kRoots; ++r) {
        auto root = make("Root " + std::to_string(r), 1000 + r, nullptr);
        for (int c = 1; c <= kChildren; ++c) {
            auto child = make("Child " + std::to_string(c), c, root);
            for (int g = 1; g <= kGrandChildren; ++g)
                make("Grandchild " + std::to_string(g), g, child);
        }
    }
    return issues;
}

// Runs one side on one engine. Both sides start from rows seeded afresh in each iteration, because
// a run deletes the very issues the next one needs.
void Run(benchmark::State& state, bool pg, bool plain)
{
    CKestrinDB db;
    if (!benchsupport::OpenPreparedCase(state, benchsupport::PreparedCase(pg, "case_issue_writer"), db))
        return;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<uint32_t> deleted = Seed(db);
        const CIssueDataList issues = NewIssues();
        state.ResumeTiming();
        // A clock of its own beside the library's, started after seeding, since the mean kept for
        // the ratio is worked out from total.
        const auto start = std::chrono::steady_clock::now();
        if (!plain) {
            std::vector<uint32_t> touched;
            if (!CIssueDbWriter().SaveIssues(db, issues, {}, deleted, touched))
                state.SkipWithError("SaveIssues failed");
        } else {
            auto& conn = *db.GetConnection();
            db.BeginTransaction();
            const std::string insert = "INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (?, ?, ?, ?)" +
                                       db.GetDialect().IdentityReadBack("IssueId");
            // New ids by issue object, as the plain path leaves the issues themselves unchanged.
            std::map<const CIssueData*, int32_t> ids;
            for (const auto& issue : issues) {
                const std::string numbering = CIssueDbWriter::GetStoredNumbering(*issue);
                ids[issue.get()] = static_cast<int32_t>(benchsupport::InsertedId(
                    conn, insert,
                    {ado::Variant(issue->m_nColor), ado::Variant(issue->m_strName), ado::Variant(numbering),
                     ado::Variant(CIssueData::GetSortOrderKey(numbering))}));
            }
            // A second pass, once every issue has its id. Roots get a row too, with a null parent.
            // A parent absent from the list would be looked up as id 0, so the list must hold
            // whole trees.
            for (const auto& issue : issues)
                conn.ExecuteWithParams(
                    "INSERT INTO IssueRelationship (IssueId, ParentIssueId, Rank) VALUES (?, ?, ?)",
                    {ado::Variant(ids[issue.get()]),
                     issue->m_pParent ? ado::Variant(ids[issue->m_pParent.get()]) : ado::Variant::Null(),
                     ado::Variant(issue->m_nRank)});
            // The new primary issue of each touched annotation worked out here, one update each.
            const std::set<int64_t> gone(deleted.begin(), deleted.end());
            // Maps each annotation that loses its primary issue to the lowest id among its
            // remaining linked issues, with -1 while none is found. Links to kept issues 12 and 7
            // give 12 first, then 7.
            std::map<int64_t, int64_t> lowest;
            ado::ResultSet annotations = conn.ExecuteWithParams("SELECT AnnotationId, PrimaryIssue FROM Annotation", {});
            for (auto row : annotations.rows)
                if (!row[1].IsNullOrEmpty() && gone.count(row[1].ToInt64()))
                    lowest[row[0].ToInt64()] = -1;
            ado::ResultSet links = conn.ExecuteWithParams("SELECT IssueId, AnnotationId FROM IssueAnnotation", {});
            for (auto row : links.rows) {
                auto it = lowest.find(row[1].ToInt64());
                // Links to deleted issues are passed over, so these rows can be read before any
                // link is removed. New issues have no links yet and cannot be chosen.
                if (it != lowest.end() && !gone.count(row[0].ToInt64()) &&
                    (it->second < 0 || row[0].ToInt64() < it->second))
                    it->second = row[0].ToInt64();
            }
            // Links go first, then annotations are moved off the deleted issues, and only then are
            // the issues removed, so no row is left naming a missing issue at any step.
            for (uint32_t id : deleted)
                conn.ExecuteWithParams("DELETE FROM IssueAnnotation WHERE IssueId = ?",
                                       {ado::Variant(static_cast<int32_t>(id))});
            // One update for each of the 20,000 annotations; an entry still at -1 is stored as
            // null.
            for (const auto& [annotation, primary] : lowest)
                conn.ExecuteWithParams("UPDATE Annotation SET PrimaryIssue = ? WHERE AnnotationId = ?",
                                       {primary < 0 ? ado::Variant::Null() : ado::Variant(primary),
                                        ado::Variant(annotation)});
            for (uint32_t id : deleted) {
                conn.ExecuteWithParams("DELETE FROM IssueRelationship WHERE IssueId = ?",
                                       {ado::Variant(static_cast<int32_t>(id))});
                conn.ExecuteWithParams("DELETE FROM Issue WHERE IssueId = ?", {ado::Variant(static_cast<int32_t>(id))});
            }
            db.CommitTransaction();
        }
        total += benchsupport::SecondsSince(start);
    }
    // Stored under the engine and side, so a later run of the same pair would replace the figure.
    g_seconds[std::string(pg ? "pg" : "sqlite") + (plain ? " plain" : " writer")] = benchsupport::MeanOf(total, state);
}

void Writer(benchmark::State& state, bool pg) { Run(state, pg, false); }
void Plain(benchmark::State& state, bool pg) { Run(state, pg, true); }

} // namespace

// The fixed count stops the library from adding iterations to fill its minimum time, each of which
// would seed the whole case again.
BENCHMARK_CAPTURE(Writer, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Plain, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Writer, pg, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Plain, pg, true)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchsupport::PrintRatios(g_seconds, "SaveIssues", "writer", "plain statements", "plain");
    });
}
