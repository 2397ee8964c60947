// Structure entries of a transcript file's contents: BuildEntriesFrom of 30,000 items into a case
// that already holds 1,000,000 Structure rows, beside the same rows inserted by plain statements
// (one INSERT per row through the connection, in one transaction). The rows of each run stay:
// removing them would cost more than adding them (the case's keys check every deleted row), and
// the table grows by 3 % a run. Prints the ratio per engine at the end. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/StructureEntries.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStoredRows = 1000000;
constexpr int kItems = 30000;

std::map<std::string, double> g_seconds;

// The case with its transcript and the stored rows, made once per engine.
const benchsupport::StoredCase* Prepared(bool pg)
{
    return benchsupport::PreparedCase(pg, "case_entries", [](CKestrinDB& db) {
        const ado::Variant F(false);
        auto& conn = *db.GetConnection();
        db.BeginTransaction();
        conn.ExecuteWithParams("INSERT INTO Transcript (TranscriptId, GUID, IsDraft, IsRealtime, IsSigned, HasVideo, "
                               "DocumentType, Name) VALUES (1, 'tx-1', ?, ?, ?, ?, 0, 'Deposition')",
                               {F, F, F, F});
        benchsupport::InsertRows(conn,
                                 "INSERT INTO Structure (Type, ParentId, TopPos, BottomPos, TranscriptId, DocumentId, "
                                 "Action, Title, MetaData, DisplayPosition, PleadingId) VALUES ",
                                 "(?, NULL, ?, ?, 1, NULL, 0, ?, '', ?, NULL)", kStoredRows, 500, [](int i) {
            const int32_t top = static_cast<int32_t>(CTranscriptPoint(1 + i / 25, 1 + i % 25, 0).GetPacked());
            return std::vector<ado::Variant>{ado::Variant(1), ado::Variant(top), ado::Variant(top + 255),
                                             ado::Variant("Examination " + std::to_string(i)), ado::Variant(top)};
        });
        db.CommitTransaction();
    });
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
            item->m_nLevel = static_cast<int16_t>(i % 10 == 0 ? 0 : 1);
            list.Add(std::move(item));
        }
        return list;
    }();
    return items;
}

bool SamePosition(uintptr_t, unsigned long, uint32_t position, uint32_t& display)
{
    display = position;
    return true;
}

void Build(benchmark::State& state, bool pg)
{
    CKestrinDB db;
    if (!benchsupport::OpenPreparedCase(state, Prepared(pg), db))
        return;
    g_seconds[pg ? "pg build" : "sqlite build"] = benchsupport::MeanSeconds(state, [&] {
        if (!BuildEntriesFrom(Items(), 1, &db, SamePosition, 0))
            state.SkipWithError("BuildEntriesFrom failed");
    });
    state.SetItemsProcessed(state.iterations() * kItems);
}

// The same rows by one plain INSERT each, parents found as the build finds them.
void Plain(benchmark::State& state, bool pg)
{
    CKestrinDB db;
    if (!benchsupport::OpenPreparedCase(state, Prepared(pg), db))
        return;
    auto& conn = *db.GetConnection();
    g_seconds[pg ? "pg plain" : "sqlite plain"] = benchsupport::MeanSeconds(state, [&] {
        db.BeginTransaction();
        int32_t parent = 0;
        for (const auto& item : Items().m_ppItems) {
            const int32_t entryParent = item->m_nLevel == 1 ? parent : 0;
            const int32_t top = static_cast<int32_t>(CTranscriptPoint(static_cast<uint16_t>(item->m_nPage),
                                                                      item->m_nLine & 0xFF, 0).GetPacked());
            const ado::Variant parentValue = entryParent ? ado::Variant(entryParent) : ado::Variant::Null();
            ado::ResultSet r = conn.ExecuteWithParams(
                "INSERT INTO Structure (Type, ParentId, TopPos, BottomPos, TranscriptId, DocumentId, Action, Title, "
                "MetaData, DisplayPosition, PleadingId) VALUES (?, ?, ?, ?, 1, NULL, ?, ?, ?, ?, NULL) "
                "RETURNING StructureId",
                {ado::Variant(static_cast<int32_t>(item->m_nKind)), parentValue, ado::Variant(top),
                 ado::Variant(top + 255), ado::Variant(entryParent), ado::Variant(item->m_pszItemName),
                 ado::Variant(item->m_pszSecond), ado::Variant(top)});
            if (item->m_nLevel == 0 || parent == 0)
                parent = static_cast<int32_t>(r.rows.at(0).at(0).ToInt64());
        }
        db.CommitTransaction();
    });
    state.SetItemsProcessed(state.iterations() * kItems);
}

} // namespace

BENCHMARK_CAPTURE(Build, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Build, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchsupport::PrintRatios(g_seconds, "BuildEntriesFrom", "build", "plain statements", "plain");
    });
}
