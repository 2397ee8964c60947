// The older repositories' back end on Firebird: the user factory's list of users with their
// details over 10,000 users, and a user's case list (mask 0: the cases of the user's group and
// those open to all) over 10,000 cases, each beside a SELECT of the same columns through the
// client with nothing else done, interleaved. The ratio of the two times is what the back end
// costs over the engine's own reading. The run starts a Firebird run folder of its own with the
// tests' fixture when none is prepared.
#include "benchmarks/support/Timing.h"
#include "legacyimport/firebird/LUserFactoryImpl.h"
#include "legacyimport/firebird/LUserImpl.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 10000;

struct SRepository {
    std::unique_ptr<fbtest::CRepositorySeed> seed;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder;
    bool ready = false;
};

// Every row in one transaction: the seed's own rows commit one by one.
void Fill(const ibpp::DatabasePtr& db)
{
    auto tr = ibpp::TransactionFactory(db, ibpp::AccessMode::ReadWrite, ibpp::Isolation::Snapshot,
                                       ibpp::LockResolution::Wait);
    tr->Start();
    auto users = ibpp::StatementFactory(db, tr);
    users->Prepare("INSERT INTO QVUser (u_uid, u_username, u_password, u_firstname, u_lastname, u_email, u_state, "
                   "u_loggedin) VALUES (?, ?, 'enciphered', ?, ?, ?, ?, ?)");
    auto cases = ibpp::StatementFactory(db, tr);
    cases->Prepare("INSERT INTO QVCase (c_uid, c_number, c_name, c_location, c_clientref, c_state) "
                   "VALUES (?, ?, ?, ?, ?, ?)");
    auto links = ibpp::StatementFactory(db, tr);
    links->Prepare("INSERT INTO QVQuarrelCase (qc_quid, qc_cuid) VALUES (1, ?)");
    char uid[16];
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        std::snprintf(uid, sizeof uid, "%08X", i + 1);
        users->Set(1, uid);
        users->Set(2, "user" + n);
        users->Set(3, "First" + n);
        users->Set(4, "Last" + n);
        users->Set(5, "user" + n + "@firm.example");
        users->Set(6, i % 5 ? "A" : "I");
        users->Set(7, static_cast<int32_t>(i % 2));
        users->Execute();
        cases->Set(1, uid);
        cases->Set(2, "N-" + n);
        cases->Set(3, "Case " + n);
        cases->Set(4, "/cases/case" + n + ".qvp");
        cases->Set(5, "matter " + n);
        // Half through the user's group, half open to all.
        cases->Set(6, static_cast<int32_t>(i % 2 ? 2 : 0));
        cases->Execute();
        if (i % 2 == 0) {
            links->Set(1, uid);
            links->Execute();
        }
    }
    tr->Commit();
}

SRepository& Prepared()
{
    static SRepository r = [] {
        SRepository made;
        if (!ibpptest::FindFirebirdRun())
            return made;
        made.seed = std::make_unique<fbtest::CRepositorySeed>();
        Fill(made.seed->Database());
        made.seed->Quarrel(1, "Everyone").QuarrelUser(1, "00000001");
        made.builder = made.seed->OpenBuilder();
        made.ready = true;
        return made;
    }();
    return r;
}

// Reads every column of every row as the back end's list does, and nothing more.
// kinds: one letter a column, t text, i integer, b text blob.
void RawRows(benchmark::State& state, const char* sql, const char* kinds)
{
    SRepository& r = Prepared();
    if (!r.ready) {
        state.SkipWithError("no Firebird run folder");
        return;
    }
    const ibpp::DatabasePtr& db = r.seed->Database();
    for (auto _ : state) {
        auto tr = ibpp::TransactionFactory(db, ibpp::AccessMode::ReadOnly, ibpp::Isolation::Snapshot,
                                           ibpp::LockResolution::Wait);
        tr->Start();
        auto st = ibpp::StatementFactory(db, tr);
        auto blob = ibpp::BlobFactory(db, tr);
        st->Execute(sql);
        size_t rows = 0;
        std::string text;
        int32_t number = 0;
        while (st->Fetch()) {
            for (int c = 1; kinds[c - 1]; ++c) {
                switch (kinds[c - 1]) {
                case 'b':
                    if (!st->Get(c, blob))
                        st->Get(c, text);
                    break;
                case 'i':
                    st->Get(c, number);
                    break;
                default:
                    st->Get(c, text);
                }
                benchmark::DoNotOptimize(text.data());
            }
            ++rows;
        }
        tr->Commit();
        if (rows != static_cast<size_t>(kRows))
            state.SkipWithError("not every row was read");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GetUsersEx(benchmark::State& state)
{
    SRepository& r = Prepared();
    if (!r.ready) {
        state.SkipWithError("no Firebird run folder");
        return;
    }
    auto users = r.builder->GetFactoryOf<QVDB::IUserFactory>();
    for (auto _ : state) {
        std::vector<QVDB::SUserEntryEx> list;
        users->GetUsersEx(list, nullptr);
        if (list.size() != static_cast<size_t>(kRows))
            state.SkipWithError("the list is not complete");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void RawUsers(benchmark::State& state)
{
    RawRows(state,
            "SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, CAST(u_lastlogin AS VARCHAR(32)), "
            "u_loggedin FROM QVUser",
            "ttttttti");
}

void GetCases(benchmark::State& state)
{
    SRepository& r = Prepared();
    if (!r.ready) {
        state.SkipWithError("no Firebird run folder");
        return;
    }
    auto user = r.builder->GetFactoryOf<QVDB::IUserFactory>()->FindByUsername("user0");
    for (auto _ : state) {
        std::vector<QVDB::SCaseEntry> list;
        user->GetCases(list, 0);
        if (list.size() != static_cast<size_t>(kRows))
            state.SkipWithError("the list is not complete");
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void RawCases(benchmark::State& state)
{
    RawRows(state, "SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state FROM QVCase", "ttttbti");
}

BENCHMARK(GetUsersEx)->Unit(benchmark::kMillisecond);
BENCHMARK(RawUsers)->Unit(benchmark::kMillisecond);
BENCHMARK(GetCases)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCases)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A run folder of the benchmark's own when the tests' fixture prepared none.
    bool started = false;
    if (!std::filesystem::exists(TAVREL_FIREBIRD_STATE)) {
        const std::string start = std::string(TAVREL_FIREBIRD_FIXTURE) + " start " + TAVREL_FIREBIRD_STATE;
        started = std::system(start.c_str()) == 0;
    }
    const int status = benchsupport::RunBenchmarks(argc, argv);
    Prepared().builder.Reset();
    Prepared().seed.reset();
    if (started)
        std::system((std::string(TAVREL_FIREBIRD_FIXTURE) + " stop " + TAVREL_FIREBIRD_STATE).c_str());
    return status;
}
