// A batch import of 50 local cases (project file, case database on the embedded local instance,
// content folder) through the import run (CImportCaseRun on its worker thread, with its posted
// progress pumped on this thread and a repository entry per case) beside the same 50 local-case
// copies made directly, and made directly with their repository entries. Prints the ratios per
// engine at the end: the run's own work. The PostgreSQL run uses a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/AdminRepository.h"
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/MainWindow.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/copies/LocalCaseToRepositoryCopy.h"
#include "qvadmin/base/AdminDBUpgradeRules.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CImportCaseRun.h"
#include "qvadmin/cases/ImportCaseUsers.h"
#include "qvadmin/cases/SImportCaseWizState.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/LocalCaseMaker.h"
#include "repositorydb/model/QvdbCase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Three roads import the same cases: plain copies, copies that also create a repository entry, and
// the wizard's batch run. Make prepares one environment per engine and hands the same one to each
// road, so sources, destination and owner are equal for all of them. Every round writes to the
// same titles and destination, so RemoveImported has to clear a round before the next one starts.
// The times go into g_seconds, from which Report prints the ratios after the benchmarks are over.
constexpr int kCases = 50;

// Mean seconds a round, keyed by engine and road, such as "sqlite direct", "sqlite entries" or "pg
// run". Report builds the same keys, so the spelling must agree in both places. A benchmark whose
// setup is not ready returns before it stores a figure.
std::map<std::string, double> g_seconds;

using benchsupport::Folder;

// Swallows the progress and display calls, so no window work enters the measured time.
// AskCaseOwner answers false without setting an owner; RunBatch names one owner for the whole
// batch beforehand.
class CQuietView : public IImportCaseRunView {
public:
    void SetProgressRange(int) override {}
    void SetProgressPos(int) override {}
    void SetStatusLines(const std::string&, const std::string&) override {}
    void ShowResults(bool) override {}
    void StopAnimation() override {}
    void SetSheetTitle(const std::string&) override {}
    void EnableCancel(bool) override {}
    void ShowFinishOnly() override {}
    void EnableReportCheck() override {}
    bool AskCaseOwner(const CBatchImport1ALogic::UserMap&, const std::string&, QVFC::LIdent&, bool&) override
    {
        return false;
    }
};

// What the benchmarks of one engine share. The flag ready is set last in Make, so callers must
// check it before using doc or sources.
struct Setup {
    bool ready = false;
    std::string destination;
    std::unique_ptr<CAdminDoc> doc;
    std::vector<std::string> sources;
    CKestrinUserBase owner;
};

std::string Title(int i)
{
    return "bench_import_" + std::to_string(i);
}

// The static map holds one Setup per engine, and references to its elements stay valid when the
// other engine is added. The benchmarks call this ahead of their timed loops, so the preparation
// is in no figure.
Setup& Make(bool pg)
{
    static std::map<bool, Setup> made;
    Setup& s = made[pg];
    if (s.ready)
        return s;
    const std::string root = Folder().Path() + (pg ? "/pg" : "/sqlite");
    benchsupport::Server server;
    const bool located = benchsupport::Locate(pg, Folder().Path(), "sqlite/server", server);
    setenv("TMPDIR", Folder().Path().c_str(), 1);
    if (!located)
        return s;
    benchsupport::UseEmbeddedLogin(pg, server);
    const std::string repository = "bench_case_import_repo";
    if (pg) {
        // The database names are the same in every run of the program, so the repository's and the
        // 50 cases' are dropped first, 51 names in all, in case an earlier run left them on the
        // cluster.
        std::vector<std::string> names{repository};
        for (int i = 0; i < kCases; ++i)
            names.push_back(Title(i));
        benchsupport::DropDatabases(server, names);
    }
    s.doc = benchsupport::OpenFirm(server.server, server.user, server.password, repository);
    if (!s.doc)
        return s;
    // RunBatch gives the wizard this same m_adminUserId, so the direct copies and the run import
    // for one owner.
    if (!ImportCaseUsers::DefineKestrinUser(s.doc.get(), s.doc->m_adminUserId, &s.owner))
        return s;

    if (!admintest::PrepareLocalCaseServer())
        return s;
    // Index i ties a source to its title: sources[7] becomes bench_import_7 in Copies. An empty
    // path means the case was not made and leaves the setup not ready.
    for (int i = 0; i < kCases; ++i) {
        const std::string source =
            admintest::MakeLocalCase(root + "/local", Title(i), "bench_local_" + std::to_string(i));
        if (source.empty())
            return s;
        s.sources.push_back(source);
    }
    // The trailing slash matters, because project paths are made by plain joining: destination +
    // Title(7) + ".qvs".
    s.destination = root + "/dest/";
    fs::create_directories(s.destination);
    s.ready = true;
    return s;
}

// Takes away what one round made: the projects with their databases and folders, and the
// repository's entries.
void RemoveImported(Setup& s, const std::vector<QVFC::LIdent>& entries)
{
    const std::string host = s.doc->GetSConnect()->GetFormattedHost(true, true);
    for (int i = 0; i < kCases; ++i) {
        const std::string project = s.destination + Title(i) + ".qvs";
        CCaseManagement::DeleteQuorvaneProject(project.c_str(), Title(i).c_str(), host.c_str());
        // The error_code overload does not throw on a file system error, and the code is ignored,
        // so one folder that can't be removed doesn't end the cleanup.
        std::error_code error;
        fs::remove_all(s.destination + Title(i) + ".dir", error);
    }
    auto cases = benchsupport::Factory<QVDB::ICaseFactory>(*s.doc, 3);
    // An id that finds no case is passed over, which also covers the empty id Copies keeps when
    // CreateCase fails.
    for (const QVFC::LIdent& id : entries)
        if (auto theCase = cases->FindByUID(id))
            theCase->Delete();
}

// withEntries: each copy also gets its repository entry, as the run writes it.
void Copies(benchmark::State& state, bool pg, bool withEntries)
{
    Setup& s = Make(pg);
    if (!s.ready) {
        state.SkipWithError("no cases to import (a PostgreSQL run needs the test cluster)");
        return;
    }
    const std::string host = s.doc->GetSConnect()->GetFormattedHost(true, true);
    std::vector<QVFC::LIdent> entries;
    double total = 0;
    for (auto _ : state) {
        bool copied = true;
        const auto start = std::chrono::steady_clock::now();
        // The first failure ends the round early; the cleanup still runs over all 50 titles before
        // the benchmark is marked as failed.
        for (int i = 0; i < kCases && copied; ++i) {
            auto rules = std::make_shared<CAdminDBUpgradeRulesForLocalKestrinDBAccess>();
            auto callback = std::make_shared<CAdminKestrinDBUpgradeImportCallBack_UI>(rules);
            CLocalCaseToRepositoryCopy copy(host, s.destination + Title(i) + ".qvs", s.sources[size_t(i)], s.owner,
                                            nullptr);
            try {
                copy.DoCopy(true, callback);
                if (withEntries) {
                    QVDB::SCaseEntry entry;
                    entry.m_strName = Title(i);
                    entry.m_strLocation = s.destination + Title(i) + ".qvs";
                    entry.m_nState = QVDB::ICase::kOpenToAll;
                    // The catalog is the database name the copy reports, so the entry is filled in
                    // only after DoCopy.
                    entry.m_strCatalog = copy.GetDatabaseName();
                    const QVFC::LIdent id = s.doc->CreateCase(entry, false);
                    copied = !id.IsEmpty();
                    entries.push_back(id);
                }
            } catch (const std::exception&) {
                copied = false;
            }
        }
        // The time is taken before the cleanup, so total holds the copying alone.
        total += benchsupport::SecondsSince(start);
        state.PauseTiming();
        RemoveImported(s, entries);
        // Emptied so the next round's cleanup doesn't look up cases already deleted.
        entries.clear();
        state.ResumeTiming();
        if (!copied) {
            state.SkipWithError("a copy failed");
            break;
        }
    }
    g_seconds[std::string(pg ? "pg" : "sqlite") + (withEntries ? " entries" : " direct")] =
        benchsupport::MeanOf(total, state);
}

void DirectCopies(benchmark::State& state, bool pg)
{
    Copies(state, pg, false);
}

void DirectCopiesWithEntries(benchmark::State& state, bool pg)
{
    Copies(state, pg, true);
}

void RunBatch(benchmark::State& state, bool pg)
{
    Setup& s = Make(pg);
    if (!s.ready) {
        state.SkipWithError("no cases to import (a PostgreSQL run needs the test cluster)");
        return;
    }
    benchsupport::CBenchUIServices ui;
    CQuietView view;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs a fresh state, since finished and the case statuses carry the outcome
        // of the run before.
        SImportCaseWizState wizard;
        wizard.document = s.doc.get();
        wizard.batch = true;
        wizard.destination = s.destination;
        wizard.owner = s.doc->m_adminUserId;
        wizard.ownerMode = SImportCaseWizState::eOneOwnerForAll;
        for (const std::string& source : s.sources)
            wizard.batchStatus.SetCaseStatus(source, CBatchImportStatus::eNotImported, "");
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        CImportCaseRun run(wizard, view);
        run.Start();
        // The loop pumps again at once while there is work and sleeps 200 microseconds only when
        // nothing was handled. This keeps the waiting thread from spinning, at the cost of up to
        // about one such sleep in the measured time.
        while (!wizard.finished)
            if (ui.Pump() == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        total += benchsupport::SecondsSince(start);

        state.PauseTiming();
        // Finishing isn't enough: all 50 sources must count as succeeded, or the benchmark is
        // marked as failed.
        const bool complete = wizard.batchStatus.CountSucceeded() == kCases;
        // The created ids come from the run itself, so the cleanup must happen while run is still
        // in scope.
        RemoveImported(s, run.CreatedCases());
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("a case did not import");
            break;
        }
    }
    g_seconds[std::string(pg ? "pg" : "sqlite") + " run"] = benchsupport::MeanOf(total, state);
}

// The last argument is the pg flag and the word before it only names the benchmark. Two fixed
// iterations mean each road imports the 50 cases twice.
BENCHMARK_CAPTURE(DirectCopies, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(DirectCopiesWithEntries, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(RunBatch, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(DirectCopies, pg, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(DirectCopiesWithEntries, pg, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(RunBatch, pg, true)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string run = std::string(engine) + " run", direct = std::string(engine) + " direct",
                          entries = std::string(engine) + " entries";
        // Both keys are checked first, because operator[] would insert a missing one as zero and
        // spoil the ratio. With 12 s for the run and 10 s direct, this prints 12000 ms, 10000 ms
        // and ratio 1.20.
        if (g_seconds.count(run) && g_seconds.count(direct))
            std::printf("%s: batch import of %d cases through the run %.0f ms, the same copies made directly %.0f ms, "
                        "ratio %.2f\n",
                        engine, kCases, g_seconds[run] * 1000, g_seconds[direct] * 1000,
                        g_seconds[run] / g_seconds[direct]);
        // Here both sides write repository entries, so the ratio leaves out the cost of creating
        // them.
        if (g_seconds.count(run) && g_seconds.count(entries))
            std::printf("%s: the same copies with their repository entries %.0f ms, ratio of the run to them %.2f\n",
                        engine, g_seconds[entries] * 1000, g_seconds[run] / g_seconds[entries]);
    }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
