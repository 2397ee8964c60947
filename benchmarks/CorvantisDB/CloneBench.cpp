// Cloning a database of 1,000, 10,000 and 100,000 rows through CDatabaseCloner (in one transaction on the target,
// identity values kept) beside the engine's own copy of the same database, the two interleaved
// (medians): SQLite's backup API, PostgreSQL's CREATE DATABASE … TEMPLATE. The same for case databases of 25,000,
// 50,000 and 100,000 rows (annotations, key facts, designations and group members of 300 transcripts) cloned through
// the case cloner into a freshly created case (SQLite by its pages), by turns with the engine's copy of the case;
// both engines also row by row, the road of every clone the pages cannot serve, and the copy of one group of it
// (a tenth of the transcripts with what hangs on them). Prints the ratios at the end, the interleaved ones with
// the spread of their rounds. The PostgreSQL
// runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/PgCluster.h"
#include "CorvantisDB/cloning/CDatabaseCloner.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/tests/support/FamilyDB.h"
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/copies/CKestrinDBCloner.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/groups/DataGroupGuidMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace familytest;

namespace {

// The rows of a source database of the given size: six parents to four children.
int Parents(int rows) { return rows / 10 * 6; }
int Children(int rows) { return rows / 10 * 4; }

using benchsupport::Folder;

struct Engine {
    bool pg = false;
    std::string admin; // PostgreSQL: the connection string without a catalog
    std::string source;
};

std::string Connection(const Engine& e, const std::string& database)
{
    if (!e.pg)
        return "Data Source=" + ado::QuoteConnectionValue(Folder().Path() + "/" + database + ".sqlite");
    return e.admin + ";Initial Catalog=" + database;
}

void Admin(const Engine& e, const std::string& sql)
{
    auto admin = std::make_shared<ado::Connection>();
    admin->Open(e.admin + ";Initial Catalog=postgres");
    admin->Execute(sql);
}

void Drop(const Engine& e, const std::string& database)
{
    if (e.pg)
        Admin(e, "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    else
        std::remove((Folder().Path() + "/" + database + ".sqlite").c_str());
}

// A fresh, empty database of the engine (SQLite: made when it is opened).
void Fresh(const Engine& e, const std::string& database)
{
    Drop(e, database);
    if (e.pg)
        Admin(e, "CREATE DATABASE " + database);
}

void Open(FamilyDB& db, const Engine& e, const std::string& database)
{
    std::string error;
    if (!db.OpenGeneric(Connection(e, database).c_str(), &error))
        throw std::runtime_error(error);
}

// The source database of a size, filled once per engine: parents with every column kind,
// children.
const Engine* Prepared(bool pg, int rows)
{
    static std::map<std::pair<bool, int>, std::unique_ptr<Engine>> engines;
    const int kParents = Parents(rows), kChildren = Children(rows);
    auto& slot = engines[{pg, rows}];
    if (slot)
        return slot->source.empty() ? nullptr : slot.get();
    slot = std::make_unique<Engine>();
    slot->pg = pg;
    if (pg) {
        adotest::PgCluster c;
        if (!benchsupport::FindPgCluster(&c))
            return nullptr;
        slot->admin = benchsupport::ClusterConnection(c);
    }
    slot->source = "clone_source_" + std::to_string(rows);
    Fresh(*slot, slot->source);
    FamilyDB db;
    Open(db, *slot, slot->source);
    db.CreateTables(pg);
    db.BeginTransaction();
    auto& conn = *db.GetConnection();
    for (int i = 1; i <= kParents; i += 500) {
        std::string sql = "INSERT INTO Parent (Id, Name, Flag, Born, Amount, Note, BossId) VALUES ";
        std::vector<ado::Variant> values;
        for (int id = i; id < i + 500 && id <= kParents; ++id) {
            sql += id == i ? "(?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?)";
            values.insert(values.end(), {ado::Variant(id), ado::Variant("p" + std::to_string(id)),
                                         ado::Variant(id % 3 == 0), ado::Variant::Date(40000.5 + id % 1000),
                                         ado::Variant::Decimal(std::to_string(id) + ".125"),
                                         id % 2 ? ado::Variant("note of parent " + std::to_string(id)) : ado::Variant::Null(),
                                         id > 1 ? ado::Variant(id / 2) : ado::Variant::Null()});
        }
        conn.ExecuteWithParams(sql, values);
    }
    for (int i = 1; i <= kChildren; i += 1000) {
        std::string sql = "INSERT INTO Child (Id, ParentId, Title, OtherId) VALUES ";
        std::vector<ado::Variant> values;
        for (int id = i; id < i + 1000 && id <= kChildren; ++id) {
            sql += id == i ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
            values.insert(values.end(), {ado::Variant(id), ado::Variant(1 + id % kParents),
                                         ado::Variant("child " + std::to_string(id)), ado::Variant(id % 7)});
        }
        conn.ExecuteWithParams(sql, values);
    }
    db.CommitTransaction();
    return slot.get();
}

std::map<std::string, double> g_seconds; // seconds per copy (the median, where interleaved), by benchmark
// The clones and the engine's copies timed by turns, round by round, by engine, kind and size.
std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> g_rounds;

// Mean seconds per copy, by engine, kind and size.
std::string Key(bool pg, const char* kind, int64_t rows)
{
    return std::string(pg ? "pg " : "sqlite ") + kind + " " + std::to_string(rows);
}

using benchsupport::Median;

// The engine's own copy of the source database into copy_target, in seconds.
double EngineCopySeconds(const Engine& e, FamilyDB& source)
{
    Drop(e, "copy_target");
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (e.pg)
        Admin(e, "CREATE DATABASE copy_target TEMPLATE " + e.source); // no session may hold the source
    else if (!source.GetDialect().Admin(source)->BackupDatabase("", Folder().Path() + "/copy_target.sqlite", error))
        throw std::runtime_error(error);
    return benchsupport::SecondsSince(start);
}

// Each iteration clones the source and, untimed by the benchmark but timed apart, makes the
// engine's copy of it: the two interleaved, so that a shared machine's load meets both alike.
void Clone(benchmark::State& state, bool pg)
{
    const int rows = static_cast<int>(state.range(0));
    const Engine* e = Prepared(pg, rows);
    if (!e) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    auto source = std::make_unique<FamilyDB>();
    Open(*source, *e, e->source);
    std::vector<double> clones, copies;
    for (auto _ : state) {
        state.PauseTiming();
        Fresh(*e, "clone_target");
        FamilyDB target;
        Open(target, *e, "clone_target");
        target.CreateTables(pg);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        CTransaction transaction(&target);
        CDatabaseCloner cloner(true);
        CTableIdRelationVector relations{CTableIdRelation(kParent), CTableIdRelation(kChild)};
        cloner.CloneCorvantisDatabase(source.get(), &target, relations, nullptr);
        transaction.Commit();
        clones.push_back(benchsupport::SecondsSince(start));
        state.PauseTiming();
        if (target.Scalar("SELECT COUNT(*) FROM Parent") + target.Scalar("SELECT COUNT(*) FROM Child") !=
            Parents(rows) + Children(rows))
            state.SkipWithError("the clone lost rows");
        target.Close();
        if (pg)
            source->Close();
        copies.push_back(EngineCopySeconds(*e, *source));
        if (pg) {
            source = std::make_unique<FamilyDB>();
            Open(*source, *e, e->source);
        }
        state.ResumeTiming();
    }
    g_rounds[Key(pg, "clone", rows)] = {clones, copies};
    state.counters["engine_copy_ms"] = Median(copies) * 1000;
    state.SetItemsProcessed(state.iterations() * (Parents(rows) + Children(rows)));
}

// ---- a case database ----

// A case of quarters/4 of the full size: 300 transcripts (and their 300 items) always, the rest
// in proportion (the full case: 40,000 annotations, 10,000 key facts and their items, 20,000
// designations, 19,400 members of 10 groups; 100,200 rows).
constexpr size_t kMapRounds = 7;
std::map<int, benchsupport::Interleaved> g_groupMaps;

struct SCaseSize {
    int transcripts = 300, annotations, keyFacts, designations, members;
    explicit SCaseSize(int64_t quarters)
        : annotations(static_cast<int>(10000 * quarters)), keyFacts(static_cast<int>(2500 * quarters)),
          designations(static_cast<int>(5000 * quarters)), members(static_cast<int>(4850 * quarters))
    {
    }
    int Rows() const { return 2 * transcripts + annotations + 2 * keyFacts + designations + members; }
};

// A new empty case of that name; the catalog it was made under.
std::string MakeCase(const benchsupport::StoredCase& s, const std::string& name)
{
    return benchsupport::MakeEmptyCase(s, name, Folder().Path());
}

bool OpenCase(CKestrinDB& db, const benchsupport::StoredCase& s, const std::string& catalog)
{
    return benchsupport::OpenCase(db, s, catalog, Folder().Path());
}

// The rows by statements of up to 500 rows each, the values of row i numbered from 1.
void Insert(CKestrinDB& db, const std::string& head, const std::string& marks, int count,
            const std::function<std::vector<ado::Variant>(int)>& values)
{
    benchsupport::InsertRows(*db.GetConnection(), head, marks, count, 500, [&](int i) { return values(i + 1); });
}

void FillSource(CKestrinDB& db, const SCaseSize& size)
{
    const int kTranscripts = size.transcripts, kAnnotations = size.annotations, kKeyFacts = size.keyFacts,
              kDesignations = size.designations, kMembers = size.members;
    const ado::Variant F(false), T(true);
    db.BeginTransaction();
    db.ExecuteSQL("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, "
                  "UserPassword, UserGUID) VALUES (7, 70, 'Lane', 'Ann', 'ann', '', 'g')");
    Insert(db, "INSERT INTO Transcript (TranscriptId, GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, "
               "Name) VALUES ", "(?, ?, ?, ?, ?, ?, 0, ?)", kTranscripts, [&](int id) {
        return std::vector<ado::Variant>{ado::Variant(id), ado::Variant("tx-" + std::to_string(id)), F, F, F, F,
                                         ado::Variant("Deposition " + std::to_string(id))};
    });
    Insert(db, "INSERT INTO Annotation (AnnotationId, UserId, TranscriptId, Comments, Attachment, FollowUpFlag, "
               "RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, "
               "RepresentativeTextCache, IsQuickMark) VALUES ", "(?, 7, ?, ?, '', ?, ?, ?, 0, 0, 0, ?, ?, ?)",
           kAnnotations, [&](int id) {
        return std::vector<ado::Variant>{ado::Variant(id), ado::Variant(1 + id % kTranscripts),
                                         ado::Variant("comment on line " + std::to_string(id)), F, ado::Variant(id),
                                         ado::Variant(id + 3), ado::Variant(id), ado::Variant("the quoted text"), F};
    });
    Insert(db, "INSERT INTO KeyFact (KeyFactId, Title, Description, IsUndisputed, UserId) VALUES ", "(?, ?, ?, ?, 7)",
           kKeyFacts, [&](int id) {
        return std::vector<ado::Variant>{ado::Variant(id), ado::Variant("fact " + std::to_string(id)),
                                         ado::Variant("what happened"), T};
    });
    const long type = [&] {
        _variant_t v;
        db.ExecuteScalar("SELECT MIN(TypeId) FROM DesignationType", v);
        return static_cast<long>(v.ToInt64());
    }();
    Insert(db, "INSERT INTO Designation (DesignationId, TranscriptId, UserId, TypeId, Notes, StartLocation, "
               "EndLocation, DisplayLocationStart, DisplayLocationEnd) VALUES ", "(?, ?, 7, ?, 'n', ?, ?, ?, ?)",
           kDesignations, [&](int id) {
        return std::vector<ado::Variant>{ado::Variant(id), ado::Variant(1 + id % kTranscripts), ado::Variant(type),
                                         ado::Variant(id), ado::Variant(id + 9), ado::Variant(id), ado::Variant(id + 9)};
    });
    Insert(db, "INSERT INTO QvGroup (GroupId, AllTx, Name, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, "
               "IsVisible) VALUES ", "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", 10, [&](int id) {
        return std::vector<ado::Variant>{ado::Variant(id), F, ado::Variant("group " + std::to_string(id)), F, F, F,
                                         F, F, F, T};
    });
    Insert(db, "INSERT INTO GroupMembers (TranscriptId, KeyFactId, GroupId) VALUES ", "(?, ?, ?)", kMembers,
           [&](int id) {
        const bool fact = id % 2 == 0;
        return std::vector<ado::Variant>{fact ? ado::Variant::Null() : ado::Variant(1 + id % kTranscripts),
                                         fact ? ado::Variant(1 + id % kKeyFacts) : ado::Variant::Null(),
                                         ado::Variant(1 + id % 10)};
    });
    db.CommitTransaction();
}

// The source case of a size, made and filled once per engine.
const benchsupport::StoredCase* CasePrepared(bool pg, int64_t quarters)
{
    const SCaseSize size(quarters);
    return benchsupport::PreparedCase(pg, "case_source_" + std::to_string(quarters),
                                      [size](CKestrinDB& db) { FillSource(db, size); });
}

std::string CaseKey(bool pg, const char* kind, int64_t quarters)
{
    return std::string(pg ? "pg case " : "sqlite case ") + kind + " " + std::to_string(SCaseSize(quarters).Rows());
}

// The engine's own copy of the source case into case_copy (SQLite: its backup; PostgreSQL:
// CREATE DATABASE … TEMPLATE, which no session on the source may hold), in seconds; 0 when it
// failed.
double CaseEngineCopySeconds(const benchsupport::StoredCase& s)
{
    auto master = benchsupport::Master(s);
    auto admin = master->GetDialect().Admin(*master);
    std::string error;
    admin->DropDatabase("case_copy", error);
    const auto start = std::chrono::steady_clock::now();
    if (!admin->CopyDatabase(s.catalog, "case_copy", "", error))
        return 0;
    return benchsupport::SecondsSince(start);
}

// byPages false: the clone row by row, the road of every clone the copy by pages cannot serve.
// The whole clone (byPages true) is timed by turns with the engine's copy of the same case.
void CaseClone(benchmark::State& state, bool pg, bool byPages)
{
    const SCaseSize size(state.range(0));
    const benchsupport::StoredCase* s = CasePrepared(pg, state.range(0));
    if (!s) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    CKestrinDB source;
    if (!s->Open(source)) {
        state.SkipWithError("cannot open the source case");
        return;
    }
    double total = 0;
    std::vector<double> clones, copies;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string catalog = MakeCase(*s, "case_target");
        CKestrinDB target;
        OpenCase(target, *s, catalog);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        CKestrinDBCloner cloner(true);
        cloner.SetPageCopy(byPages);
        cloner.CloneKestrinDatabase(&source, &target, nullptr, nullptr);
        clones.push_back(benchsupport::SecondsSince(start));
        total += clones.back();
        state.PauseTiming();
        if (cloner.WentByPages() != (byPages && !pg))
            state.SkipWithError("the clone went another road");
        _variant_t v;
        target.ExecuteScalar("SELECT (SELECT COUNT(*) FROM Annotation) + (SELECT COUNT(*) FROM GroupMembers) + "
                             "(SELECT COUNT(*) FROM TVRItem) + (SELECT COUNT(*) FROM Designation)",
                             v);
        if (v.ToInt64() != size.annotations + size.members + size.transcripts + size.keyFacts + size.designations)
            state.SkipWithError("the clone lost rows");
        target.Close();
        if (byPages) {
            if (pg)
                source.Close();
            copies.push_back(CaseEngineCopySeconds(*s));
            if (copies.back() <= 0)
                state.SkipWithError("the engine's copy failed");
            if (pg && !s->Open(source))
                state.SkipWithError("cannot open the source case");
        }
        state.ResumeTiming();
    }
    if (byPages)
        g_rounds[CaseKey(pg, "clone", state.range(0))] = {clones, copies};
    g_seconds[CaseKey(pg, byPages ? "clone" : "clone rows", state.range(0))] = benchsupport::MeanOf(total, state);
    state.SetItemsProcessed(state.iterations() * size.Rows());
}

// Group 2 holds transcripts 2, 12, ... 292: a tenth of the transcripts, annotations and
// designations.
void CaseGroupClone(benchmark::State& state, bool pg)
{
    const SCaseSize size(state.range(0));
    const benchsupport::StoredCase* s = CasePrepared(pg, state.range(0));
    if (!s) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    CKestrinDB source;
    if (!s->Open(source)) {
        state.SkipWithError("cannot open the source case");
        return;
    }
    double total = 0, loading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string catalog = MakeCase(*s, "case_target");
        CKestrinDB target;
        OpenCase(target, *s, catalog);
        state.ResumeTiming();
        // Loading the map is timed apart: it reads the group, not the copy's rows.
        const auto load = std::chrono::steady_clock::now();
        CDataGroup group(2, nullptr, &source);
        CDataGroupGuidMap map;
        map.SetDataGroup(&group);
        if (!map.Load(&source, 2, nullptr))
            state.SkipWithError("the group map did not load");
        loading += benchsupport::SecondsSince(load);
        const auto start = std::chrono::steady_clock::now();
        CKestrinDBCloner cloner(true);
        cloner.CloneKestrinDatabase(&source, &target, nullptr, &map);
        total += benchsupport::SecondsSince(start);
        state.PauseTiming();
        _variant_t v;
        target.ExecuteScalar("SELECT (SELECT COUNT(*) FROM Annotation) + (SELECT COUNT(*) FROM Designation) + "
                             "(SELECT COUNT(*) FROM Transcript)",
                             v);
        if (v.ToInt64() != (size.annotations + size.designations + size.transcripts) / 10)
            state.SkipWithError("the group copy holds other rows");
        target.Close();
        state.ResumeTiming();
    }
    g_seconds[CaseKey(pg, "group", state.range(0))] = benchsupport::MeanOf(total, state);
    g_seconds[CaseKey(pg, "group map", state.range(0))] = benchsupport::MeanOf(loading, state);
    state.SetItemsProcessed(state.iterations() * size.Rows());
}

// The map of group 2 loaded from the SQLite case and from the PostgreSQL case of the same rows,
// by turns.
void CaseGroupMap(benchmark::State& state)
{
    const auto* sqlite = CasePrepared(false, state.range(0));
    const auto* pg = CasePrepared(true, state.range(0));
    CKestrinDB sqliteCase, pgCase;
    if (!sqlite || !pg || !sqlite->Open(sqliteCase) || !pg->Open(pgCase)) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const auto load = [](CKestrinDB& db) {
        CDataGroup group(2, nullptr, &db);
        CDataGroupGuidMap map;
        map.SetDataGroup(&group);
        return map.Load(&db, 2, nullptr);
    };
    for (auto _ : state)
        g_groupMaps[SCaseSize(state.range(0)).Rows()] = benchsupport::Interleave(
            kMapRounds, [&] { return load(sqliteCase); }, [&] { return load(pgCase); });
}

void CaseEngineCopy(benchmark::State& state, bool pg)
{
    const SCaseSize size(state.range(0));
    const benchsupport::StoredCase* s = CasePrepared(pg, state.range(0));
    if (!s) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const double seconds = CaseEngineCopySeconds(*s);
        if (seconds <= 0)
            state.SkipWithError("the engine's copy failed");
        total += seconds;
    }
    g_seconds[CaseKey(pg, "copy", state.range(0))] = benchsupport::MeanOf(total, state);
    state.SetItemsProcessed(state.iterations() * size.Rows());
}

} // namespace

BENCHMARK_CAPTURE(Clone, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(9)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(Clone, pg, true)->Unit(benchmark::kMillisecond)->Iterations(7)->Arg(1000)->Arg(10000)->Arg(100000);
// The case roads per size: clone (by turns with the engine's copy), clone row by row, engine
// copy, group copy.
constexpr int kCaseRounds = 5;
#define CASE_SIZES(engine, pg)                                                                               \
    BENCHMARK_CAPTURE(CaseClone, engine, pg, true)->Unit(benchmark::kMillisecond)->Iterations(kCaseRounds)->Arg(1)->Arg(2)->Arg(4); \
    BENCHMARK_CAPTURE(CaseClone, engine##_rows, pg, false)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(2)->Arg(4); \
    BENCHMARK_CAPTURE(CaseEngineCopy, engine, pg)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(2)->Arg(4); \
    BENCHMARK_CAPTURE(CaseGroupClone, engine, pg)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(2)->Arg(4)
CASE_SIZES(sqlite, false);
CASE_SIZES(pg, true);
BENCHMARK(CaseGroupMap)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1)->Arg(4);

void PrintRatios()
{
    for (const auto& [rows, figures] : g_groupMaps) {
        const std::string what = "case group map, SQLite against PostgreSQL, " + std::to_string(rows) + " rows";
        benchsupport::PrintInterleaved(what.c_str(), "PostgreSQL", figures, kMapRounds);
    }
    for (const auto& [key, rounds] : g_rounds) {
        const std::string what = key + " rows, by turns with the engine's copy";
        benchsupport::PrintInterleaved(what.c_str(), "engine copy", benchsupport::InterleavedOf(rounds.first, rounds.second),
                                       rounds.first.size());
    }
    for (const char* engine : {"sqlite", "pg"})
        for (int64_t quarters : {1, 2, 4}) {
            const bool pg = std::string(engine) == "pg";
            const std::string clone = CaseKey(pg, "clone", quarters), copy = CaseKey(pg, "copy", quarters),
                              rowByRow = CaseKey(pg, "clone rows", quarters),
                              group = CaseKey(pg, "group", quarters), map = CaseKey(pg, "group map", quarters);
            const int rows = SCaseSize(quarters).Rows();
            if (g_seconds.count(rowByRow) && g_seconds.count(copy) && g_seconds[copy] > 0)
                std::printf("case %s %d rows row by row: clone %.1f ms, engine copy %.1f ms, ratio %.1f\n", engine, rows,
                            g_seconds[rowByRow] * 1000, g_seconds[copy] * 1000, g_seconds[rowByRow] / g_seconds[copy]);
            if (g_seconds.count(group) && g_seconds.count(clone) && g_seconds[clone] > 0)
                std::printf("case group %s %d rows: copy of one group %.1f ms (its map loaded in %.1f ms), whole case "
                            "%.1f ms, ratio %.2f\n",
                            engine, rows, g_seconds[group] * 1000, g_seconds[map] * 1000, g_seconds[clone] * 1000,
                            g_seconds[group] / g_seconds[clone]);
        }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, PrintRatios);
}
