// The alias batch: InsertCharacterAliases of 10,000 new names for one character of a case that
// already holds 50,000 aliases, beside the same rows inserted by plain statements (one INSERT
// with its id read back per name through the connection, in one transaction). Each run adds
// its names to a character of its own. Prints the ratio per engine at the end. The PostgreSQL
// runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/content/CharacterAliasQuerySets.h"
#include "kestrindb/database/CKestrinDB.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kStoredAliases = 50000;
// Names() builds this many, and Batch takes anything but this many returned ids as a failure.
constexpr int kNames = 10000;

// Mean seconds under an engine and a method, such as "pg batch". The words "batch" and "plain" are
// repeated in the PrintRatios call in main and have to match.
std::map<std::string, double> g_seconds;

// Inserts one character and answers the id that RETURNING gives back. The number goes into both
// the last name and the sort text: 3 gives "Witness 3" and "Witness 3, W".
uint32_t NewCharacter(CKestrinDB& db, int n)
{
    return static_cast<uint32_t>(benchsupport::InsertedId(
        *db.GetConnection(),
        "INSERT INTO Character (Type, FirstName, LastName, Role, Organization, Phone, Fax, Cell, Email, "
        "StreetAddress, City, StateProvince, PostalCode, CountryRegion, Comments, SortCache, Active) VALUES (0, 'W', "
        "?, '', '', '', '', '', '', '', '', '', '', '', '', ?, 1) RETURNING CharacterId",
        {ado::Variant("Witness " + std::to_string(n)), ado::Variant("Witness " + std::to_string(n) + ", W")}));
}

// The case with the stored aliases, made once per engine.
const benchsupport::StoredCase* Prepared(bool pg)
{
    return benchsupport::PreparedCase(pg, "case_aliases", [](CKestrinDB& db) {
        db.BeginTransaction();
        // All the stored aliases belong to this one character, number 0. The timed runs count from
        // 1, so they never reuse its name.
        const ado::Variant owner(static_cast<int32_t>(NewCharacter(db, 0)));
        benchsupport::InsertRows(*db.GetConnection(), "INSERT INTO CharacterAlias (CharacterId, Name) VALUES ",
                                 "(?, ?)", kStoredAliases, 500, [&](int i) {
            return std::vector<ado::Variant>{owner, ado::Variant("Stored alias " + std::to_string(i))};
        });
        db.CommitTransaction();
    });
}

const std::vector<CString>& Names()
{
    static const std::vector<CString> names = [] {
        std::vector<CString> list;
        // The running number makes every name different. Each third one, starting with "Alias 0
        // O'Neil", has an apostrophe, which would end an SQL string literal if the name were put
        // into the statement unescaped.
        for (int i = 0; i < kNames; ++i)
            list.emplace_back("Alias " + std::to_string(i) + (i % 3 ? "" : " O'Neil"));
        return list;
    }();
    return names;
}

// Shared by Batch and Plain on both engines and raised once per iteration, so no two iterations
// create a character of the same name.
int g_character = 1;

void Batch(benchmark::State& state, bool pg)
{
    CKestrinDB db;
    if (!benchsupport::OpenPreparedCase(state, Prepared(pg), db))
        return;
    double total = 0;
    for (auto _ : state) {
        // Creating the character is setup. It is kept out of the library's time by the pause, and
        // out of the total below because that clock starts only after ResumeTiming.
        state.PauseTiming();
        const uint32_t character = NewCharacter(db, g_character++);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::map<uint32_t, CString> added;
        // The map is keyed by alias id, so its size equals the number of names only if every name
        // came back with an id of its own.
        if (!InsertCharacterAliases(&db, character, Names(), added) || added.size() != Names().size())
            state.SkipWithError("InsertCharacterAliases failed");
        total += benchsupport::SecondsSince(start);
    }
    g_seconds[pg ? "pg batch" : "sqlite batch"] = benchsupport::MeanOf(total, state);
    state.SetItemsProcessed(state.iterations() * kNames);
}

void Plain(benchmark::State& state, bool pg)
{
    CKestrinDB db;
    if (!benchsupport::OpenPreparedCase(state, Prepared(pg), db))
        return;
    // The inserts go straight through the connection that db itself uses, so the transaction begun
    // on db covers them.
    auto& conn = *db.GetConnection();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ado::Variant character(static_cast<int32_t>(NewCharacter(db, g_character++)));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // The transaction is opened and committed inside the timed stretch, so the cost of the
        // commit is part of the figure.
        db.BeginTransaction();
        std::map<uint32_t, CString> added;
        // Fills the same kind of map of ids to names that InsertCharacterAliases returns, so both
        // sides pay for building it.
        for (const CString& name : Names())
            added[static_cast<uint32_t>(benchsupport::InsertedId(
                conn, "INSERT INTO CharacterAlias (CharacterId, Name) VALUES (?, ?) RETURNING AliasId",
                {character, ado::Variant(name.str())}))] = name;
        db.CommitTransaction();
        total += benchsupport::SecondsSince(start);
    }
    g_seconds[pg ? "pg plain" : "sqlite plain"] = benchsupport::MeanOf(total, state);
    state.SetItemsProcessed(state.iterations() * kNames);
}

} // namespace

// Nothing here removes the aliases an iteration has added, so a fixed count of 3 limits each
// benchmark to 30,000 new rows.
BENCHMARK_CAPTURE(Batch, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Batch, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Plain, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchsupport::PrintRatios(g_seconds, "InsertCharacterAliases", "batch", "plain statements", "plain");
    });
}
