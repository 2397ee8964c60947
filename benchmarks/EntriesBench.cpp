// Structure entries of a transcript file's contents: BuildEntriesFrom of 30,000 items into a case
// that already holds 1,000,000 Structure rows, beside the same rows inserted by plain statements
// (one INSERT per row through the connection, in one transaction). The rows of each run stay:
// removing them would cost more than adding them (the case's keys check every deleted row), and
// the table grows by 3 % a run. Prints the ratio per engine at the end. The PostgreSQL runs are
// on a cluster of the program's own (benchmarks/BenchPgCluster.h).
#include "benchmarks/BenchCaseServer.h"
#include "benchmarks/BenchFilledCase.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/StructureEntries.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Both timed runs share one case per engine: Prepared makes it on the first call and later calls
// answer the same one. Build and Plain then open their own connection to it and walk the one list
// that Items() makes, so they write the same titles and positions. Each run leaves its mean
// seconds in g_seconds, and main hands that map to PrintRatios once the runs are over. Since added
// rows stay, the order of registration decides how full the table is when a run starts.
constexpr int kStoredRows = 1000000;
constexpr int kItems = 30000;

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

// Mean seconds per iteration, keyed by engine and way, such as "pg build" or "sqlite plain". A run
// that is skipped before its loop leaves no entry.
std::map<std::string, double> g_seconds;

struct CaseServer : benchcase::Server {
    std::string catalog = "case_entries";
};

bool OpenCase(CKestrinDB& db, const CaseServer& s) { return benchcase::OpenCase(db, s, s.catalog, Folder().Path()); }

// The case with its transcript and the stored rows, made once per engine.
CaseServer* Prepared(bool pg)
{
    static std::map<bool, std::unique_ptr<CaseServer>> servers;
    // The first call for an engine creates a null slot. It is filled before the server is looked
    // for, so a later call does not look again: an empty server name there answers null.
    auto& slot = servers[pg];
    if (slot)
        return slot->server.empty() ? nullptr : slot.get();
    slot = std::make_unique<CaseServer>();
    if (!benchcase::Locate(pg, Folder().Path(), "cases", *slot))
        return nullptr;
    benchcase::StoreLogin(*slot);
    benchcase::MakeEmptyCase(*slot, slot->catalog, Folder().Path());
    CKestrinDB db;
    if (!OpenCase(db, *slot))
        throw std::runtime_error("cannot open the case");
    const ado::Variant F(false);
    auto& conn = *db.GetConnection();
    // One transaction holds the transcript and the million rows. The transcript goes first because
    // the rows name TranscriptId 1.
    db.BeginTransaction();
    conn.ExecuteWithParams("INSERT INTO Transcript (TranscriptId, GUID, IsDraft, IsRealtime, IsSigned, HasVideo, "
                           "DocumentType, Name) VALUES (1, 'tx-1', ?, ?, ?, ?, 0, 'Deposition')",
                           {F, F, F, F});
    // The outer loop has no increment of its own: the inner loop moves i on by up to 500 rows, so
    // 1,000,000 rows take 2,000 statements of 2,500 bound values each.
    for (int i = 0; i < kStoredRows;) {
        std::string sql = "INSERT INTO Structure (Type, ParentId, TopPos, BottomPos, TranscriptId, DocumentId, Action, "
                          "Title, MetaData, DisplayPosition, PleadingId) VALUES ";
        std::vector<ado::Variant> bound;
        for (int n = 0; n < 500 && i < kStoredRows; ++n, ++i) {
            sql += n ? ", (?, NULL, ?, ?, 1, NULL, 0, ?, '', ?, NULL)" : "(?, NULL, ?, ?, 1, NULL, 0, ?, '', ?, NULL)";
            const int32_t top = static_cast<int32_t>(CTranscriptPoint(1 + i / 25, 1 + i % 25, 0).GetPacked());
            // The order must follow the five placeholders: Type, TopPos, BottomPos, Title,
            // DisplayPosition.
            for (const ado::Variant& v : {ado::Variant(1), ado::Variant(top), ado::Variant(top + 255),
                                          ado::Variant("Examination " + std::to_string(i)), ado::Variant(top)})
                bound.push_back(v);
        }
        conn.ExecuteWithParams(sql, bound);
    }
    db.CommitTransaction();
    db.Close();
    return slot.get();
}

SStructItems& Items()
{
    static SStructItems items = [] {
        SStructItems list;
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<SStructureItem>();
            item->m_pszItemName = "Cross-examination " + std::to_string(i);
            item->m_pszSecond = "by Ms. Lane";
            item->m_nPage = static_cast<int16_t>(1 + i / 25);
            item->m_nLine = static_cast<int16_t>(1 + i % 25);
            item->m_nKind = 1;
            // Every tenth item is a top entry and the nine after it are its children, which makes
            // 3,000 parents with 27,000 children.
            item->m_nLevel = static_cast<int16_t>(i % 10 == 0 ? 0 : 1);
            list.Add(std::move(item));
        }
        return list;
    }();
    return items;
}

// Answers the position itself, unchanged, and always succeeds. Plain does likewise by binding top
// as both TopPos and DisplayPosition.
bool SamePosition(uintptr_t, unsigned long, uint32_t position, uint32_t& display)
{
    display = position;
    return true;
}

void Build(benchmark::State& state, bool pg)
{
    CaseServer* s = Prepared(pg);
    CKestrinDB db;
    if (!s || !OpenCase(db, *s)) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!BuildEntriesFrom(Items(), 1, &db, SamePosition, 0))
            state.SkipWithError("BuildEntriesFrom failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_seconds[pg ? "pg build" : "sqlite build"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kItems);
}

// The same rows by one plain INSERT each, parents found as the build finds them.
void Plain(benchmark::State& state, bool pg)
{
    CaseServer* s = Prepared(pg);
    CKestrinDB db;
    if (!s || !OpenCase(db, *s)) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    auto& conn = *db.GetConnection();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        db.BeginTransaction();
        // Zero means no parent yet. It is set again in each iteration, so no entry hangs from a
        // row of an earlier one.
        int32_t parent = 0;
        for (const auto& item : Items().m_ppItems) {
            // Items 1 to 9 take the id returned for item 0, items 11 to 19 that of item 10.
            const int32_t entryParent = item->m_nLevel == 1 ? parent : 0;
            const int32_t top = static_cast<int32_t>(CTranscriptPoint(static_cast<uint16_t>(item->m_nPage),
                                                                      item->m_nLine & 0xFF, 0).GetPacked());
            const ado::Variant parentValue = entryParent ? ado::Variant(entryParent) : ado::Variant::Null();
            // The new id has to come back from each insert because the following children need it
            // as ParentId. Action is bound to the parent's id as well, as 0 rather than NULL for a
            // top entry.
            ado::ResultSet r = conn.ExecuteWithParams(
                "INSERT INTO Structure (Type, ParentId, TopPos, BottomPos, TranscriptId, DocumentId, Action, Title, "
                "MetaData, DisplayPosition, PleadingId) VALUES (?, ?, ?, ?, 1, NULL, ?, ?, ?, ?, NULL) "
                "RETURNING StructureId",
                {ado::Variant(static_cast<int32_t>(item->m_nKind)), parentValue, ado::Variant(top),
                 ado::Variant(top + 255), ado::Variant(entryParent), ado::Variant(item->m_pszItemName),
                 ado::Variant(item->m_pszSecond), ado::Variant(top)});
            // The second test would make a child that comes before any top entry the parent of
            // those after it. Item 0 is a top entry, so this list does not reach that case.
            if (item->m_nLevel == 0 || parent == 0)
                parent = static_cast<int32_t>(r.rows.at(0).at(0).ToInt64());
        }
        // The commit belongs to the measured time.
        db.CommitTransaction();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_seconds[pg ? "pg plain" : "sqlite plain"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kItems);
}

} // namespace

// The count is fixed because each iteration enlarges the table: six iterations per engine add
// 180,000 rows to the million.
BENCHMARK_CAPTURE(Build, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Build, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchcase::PrintRatios(g_seconds, "BuildEntriesFrom", "build", "plain statements", "plain");
    return 0;
}
