// The alias batch: InsertCharacterAliases of 10,000 new names for one character of a case that
// already holds 50,000 aliases, beside the same rows inserted by plain statements (one INSERT
// with its id read back per name through the connection, in one transaction). Each run adds
// its names to a character of its own. Prints the ratio per engine at the end. The PostgreSQL
// runs are on a cluster of the program's own (benchmarks/BenchPgCluster.h).
#include "benchmarks/BenchCaseServer.h"
#include "benchmarks/BenchFilledCase.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/content/CharacterAliasQuerySets.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kStoredAliases = 50000;
constexpr int kNames = 10000;

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

// Mean seconds per iteration under names such as "pg batch" and "sqlite plain". The second words
// have to match the ones main passes to PrintRatios.
std::map<std::string, double> g_seconds;

struct CaseServer : benchcase::Server {
    std::string catalog = "case_aliases";
};

bool OpenCase(CKestrinDB& db, const CaseServer& s) { return benchcase::OpenCase(db, s, s.catalog, Folder().Path()); }

uint32_t NewCharacter(CKestrinDB& db, int n)
{
    // The number keeps the characters apart: 7 gives the last name "Witness 7" and the sort text
    // "Witness 7, W". RETURNING hands back the new id in the same statement, and at() throws if no
    // row came.
    ado::ResultSet r = db.GetConnection()->ExecuteWithParams(
        "INSERT INTO Character (Type, FirstName, LastName, Role, Organization, Phone, Fax, Cell, Email, "
        "StreetAddress, City, StateProvince, PostalCode, CountryRegion, Comments, SortCache, Active) VALUES (0, 'W', "
        "?, '', '', '', '', '', '', '', '', '', '', '', '', ?, 1) RETURNING CharacterId",
        {ado::Variant("Witness " + std::to_string(n)), ado::Variant("Witness " + std::to_string(n) + ", W")});
    return static_cast<uint32_t>(r.rows.at(0).at(0).ToInt64());
}

// The case with the stored aliases, made once per engine.
CaseServer* Prepared(bool pg)
{
    static std::map<bool, std::unique_ptr<CaseServer>> servers;
    auto& slot = servers[pg];
    // The slot is filled before the server is looked for, so a failed search is remembered too: an
    // empty server name then means null at once, without searching again.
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
    db.BeginTransaction();
    // The stored aliases belong to character 0, while the measured ones start at 1, so they fill
    // the table without belonging to a measured character.
    const uint32_t owner = NewCharacter(db, 0);
    // The inner loop advances i; the outer one only starts the next statement. With 500 rows of
    // two values each, 50,000 aliases take 100 statements of 1,000 bound values.
    for (int i = 0; i < kStoredAliases;) {
        std::string sql = "INSERT INTO CharacterAlias (CharacterId, Name) VALUES ";
        std::vector<ado::Variant> bound;
        for (int n = 0; n < 500 && i < kStoredAliases; ++n, ++i) {
            sql += n ? ", (?, ?)" : "(?, ?)";
            bound.emplace_back(static_cast<int32_t>(owner));
            bound.emplace_back("Stored alias " + std::to_string(i));
        }
        db.GetConnection()->ExecuteWithParams(sql, bound);
    }
    // Committed and closed before the case is handed out, since each benchmark opens a connection
    // of its own.
    db.CommitTransaction();
    db.Close();
    return slot.get();
}

const std::vector<CString>& Names()
{
    static const std::vector<CString> names = [] {
        std::vector<CString> list;
        // Numbers divisible by 3 get a name with a quote: "Alias 0 O'Neil", "Alias 1", "Alias 2",
        // "Alias 3 O'Neil". Both ways of inserting therefore have to cope with quotes.
        for (int i = 0; i < kNames; ++i)
            list.emplace_back("Alias " + std::to_string(i) + (i % 3 ? "" : " O'Neil"));
        return list;
    }();
    return names;
}

// Shared by both benchmarks and never set back, so each iteration adds to a character that has no
// aliases yet.
int g_character = 1;

void Batch(benchmark::State& state, bool pg)
{
    CaseServer* s = Prepared(pg);
    CKestrinDB db;
    if (!s || !OpenCase(db, *s)) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const uint32_t character = NewCharacter(db, g_character++);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::map<uint32_t, CString> added;
        // Success alone is not enough: an id has to come back for each of the 10,000 names, as the
        // plain statements also deliver.
        if (!InsertCharacterAliases(&db, character, Names(), added) || added.size() != Names().size())
            state.SkipWithError("InsertCharacterAliases failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_seconds[pg ? "pg batch" : "sqlite batch"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kNames);
}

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
        state.PauseTiming();
        const ado::Variant character(static_cast<int32_t>(NewCharacter(db, g_character++)));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // One transaction around the 10,000 inserts, so the comparison is about the statements and
        // not about a commit for each row.
        db.BeginTransaction();
        std::map<uint32_t, CString> added;
        for (const CString& name : Names()) {
            ado::ResultSet r = conn.ExecuteWithParams(
                "INSERT INTO CharacterAlias (CharacterId, Name) VALUES (?, ?) RETURNING AliasId",
                {character, ado::Variant(name.str())});
            // Builds the same map from id to name that the batch fills, so both sides pay for it.
            added[static_cast<uint32_t>(r.rows.at(0).at(0).ToInt64())] = name;
        }
        db.CommitTransaction();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_seconds[pg ? "pg plain" : "sqlite plain"] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kNames);
}

} // namespace

// The iteration count is fixed because each iteration leaves 10,000 more aliases in the case.
// Three of them add 30,000, so in a full run the plain statements start at 80,000 aliases where
// the batch started at 50,000.
BENCHMARK_CAPTURE(Batch, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Batch, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program here, before a case is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchcase::PrintRatios(g_seconds, "InsertCharacterAliases", "batch", "plain statements", "plain");
    return 0;
}
