// The case factory's whole case list over 10,000 cases, beside a raw SELECT of the same rows
// through the engine's C API. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h). The ratio of the two times is what the list
// costs over the engine's own reading.
#include "benchmarks/support/RawList.h"
#include "benchmarks/support/Repository.h"
#include "benchmarks/support/Timing.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/schema/RepCaseQuerySets.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Sets how many cases Fill adds, the length GetCases demands of each list, and the row count
// handed to both raw peers, so the three change together.
constexpr int kCases = 10000;
// Both engines run this one text, so it keeps to SQL that both accept. It names no order for the
// rows.
constexpr char kRawSelect[] =
    "SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state, c_catalog FROM QVCase";

using Repository = benchsupport::ListRepository;

// Adds one business first, because each case stores a business id, then the cases in a single
// transaction.
void Fill(CRepositoryDB& db)
{
    db.ExecuteNoRecords("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, "
                        "BE_COUNTRY, BE_PHONE, BE_FAX, BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES "
                        "('Firm', 'a', 's', 'c', 'p', 'n', 'ph', 'fx', 'd', 'F', " +
                            db.GetDialect().BoolLiteral(true) + ", '')",
                        nullptr);
    // The INSERT names no BE_UID, so the new id is read back as the highest one. This holds while
    // ids rise and nothing else adds businesses.
    _variant_t business;
    db.ExecuteScalar("SELECT max(BE_UID) FROM QVBUSINESSENTITY", business);
    // One transaction spans all the inserts; without it each row would commit on its own and
    // seeding would take far longer.
    db.BeginTransaction();
    for (int i = 0; i < kCases; ++i) {
        const std::string n = std::to_string(i);
        CRepCaseQuerySet c(&db);
        c.m_nBusinessEntityId = business.ToLong();
        c.m_strNumber = ("N-" + n).c_str();
        c.m_strName = ("Case number " + n).c_str();
        c.m_strCountry = "AU";
        c.m_strLocation = "Sydney";
        c.m_strComment = "a comment";
        c.m_strClientRef = ("M-" + n).c_str();
        // States cycle through 0 to 6: case 6 gets 6, case 7 gets 0 again.
        c.m_nState = i % 7;
        c.m_strCatalog = ("catalog_" + n).c_str();
        c.AddNew();
    }
    db.CommitTransaction();
}

const Repository& Prepared(bool pg)
{
    // Statics outlive the call, so the factory's runs and the raw runs of an engine share one
    // repository.
    static Repository sqlite, postgres;
    Repository& r = pg ? postgres : sqlite;
    benchsupport::MakeListRepository(r, pg, pg ? "bench_cases" : "BenchCases", Fill);
    return r;
}

void GetCases(benchmark::State& state, bool pg)
{
    const Repository& r = Prepared(pg);
    if (!r.ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    // Made before the loop, so the factory's construction is not timed.
    QVFC::TPtr<NGDB::LCaseFactoryImpl> factory(new NGDB::LCaseFactoryImpl(r.database));
    for (auto _ : state) {
        // A new list each pass, so its growth and release count in the time.
        std::vector<QVDB::SCaseEntry> list;
        factory->GetCases(list);
        if (list.size() != static_cast<size_t>(kCases))
            state.SkipWithError("the list is not complete");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kCases);
}

void RawSqlite(benchmark::State& state)
{
    const Repository& r = Prepared(false);
    benchsupport::RawSqliteRows(state, r.ready, r.sqlitePath, kRawSelect, 6, static_cast<size_t>(kCases));
}

void RawPg(benchmark::State& state)
{
    const Repository& r = Prepared(true);
    benchsupport::RawPgRows(state, r.ready, r.conninfo, kRawSelect, 6, static_cast<size_t>(kCases));
}

BENCHMARK_CAPTURE(GetCases, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GetCases, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
