// A bulk case copy (CCaseManagement::CopyQuorvaneCaseDatabase: lock, project file, database
// copy, case record, content folder, assignments) of a case of 100,000 rows with a content
// folder of 2,000 files and 200 MB, beside the engine's own copy of the database plus a plain
// recursive copy of the folder. Prints the ratio per engine at the end. The PostgreSQL run uses a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "benchmarks/support/AdminRepository.h"
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/Timing.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/database/CKestrinDB.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbCase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies one seeded case in two ways and compares the times: through CCaseManagement, and through
// the engine's CopyDatabase followed by fs::copy of the content folder. Make builds the case once
// per engine and both benchmarks use the same Setup, so they copy the same rows and files. Each
// removes its copy outside the timing, which frees the name for the next iteration. The mean
// seconds go to g_seconds, from which Report prints the ratio. The content comes to 2,000 files of
// 102,400 bytes, 204,800,000 bytes in all.
constexpr int kRows = 100000, kFiles = 2000, kFileBytes = 100 * 1024;

// Holds one figure per key, such as "pg copy" or "sqlite plain"; a repeated run replaces the
// earlier one.
std::map<std::string, double> g_seconds;

using benchsupport::Folder;

// The document stays open as long as the Setup, because BulkCopy copies through it and RemoveCopy
// takes its factory from it. entry is a copy of the document's own entry, so it does not hang on
// the document's cache.
struct Setup {
    bool ready = false;
    std::string folder, project, catalog;
    std::unique_ptr<CAdminDoc> doc;
    QVDB::SCaseEntry entry;
};

// ready is set at the very end. Any failed step returns early with it still false; the benchmarks
// then skip, and a later call starts over.
Setup& Make(bool pg)
{
    static std::map<bool, Setup> made;
    Setup& s = made[pg];
    if (s.ready)
        return s;
    benchsupport::Server server;
    if (!benchsupport::Locate(pg, Folder().Path(), "server", server))
        return s;
    benchsupport::UseEmbeddedLogin(pg, server);
    const std::string repository = pg ? "bench_case_copy_repo" : "BenchCaseCopyRepo";
    s.catalog = pg ? "bench_case_copy" : "BenchCaseCopy";
    // The names may be left from an earlier run, the copy's included, so they are dropped before
    // the repository and the case are made.
    if (pg)
        benchsupport::DropDatabases(server, {repository, s.catalog, s.catalog + " - Copy"});
    s.doc = benchsupport::OpenFirm(server.server, server.user, server.password, repository);
    if (!s.doc)
        return s;

    // The case: its database filled with rows in one statement, its content folder with files.
    s.folder = Folder().Path() + "/cases";
    fs::create_directories(s.folder);
    CCase theCase(s.folder, s.catalog + ".qvs");
    theCase.SetDocument(s.doc.get());
    std::string database;
    // The order counts: WriteKestrinDB fills in database, which WriteProjectFile then takes and
    // which later becomes the catalog of the case record. The || stops at the first step that
    // fails.
    if (!theCase.CreateLockFile(s.folder) || !theCase.WriteKestrinDB(database) ||
        !theCase.WriteProjectFile(s.folder, true, database.c_str()))
        return s;
    s.project = theCase.GetSourcePath();
    {
        // The inner block ends the connection before the case is copied. The recursive query
        // counts from 1 while i is below kRows, so its last row is number 100,000.
        CKestrinDB db;
        if (!CCaseManagement::OpenCaseDatabaseQuietly(s.project.c_str(), false, &db) ||
            !db.ExecuteSQL("CREATE TABLE BenchRows (id INTEGER, text VARCHAR(100))") ||
            !db.ExecuteSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                           std::to_string(kRows) +
                           ") INSERT INTO BenchRows (id, text) SELECT i, 'a row of the benchmark case' FROM n"))
            return s;
        db.Close();
    }
    // The content folder lies beside the project file, under the same name with the extension
    // .dir; RemoveCopy and EngineAndPlainCopy rely on this naming too.
    const fs::path content = fs::path(s.project).replace_extension(".dir");
    fs::create_directories(content);
    const std::string block(kFileBytes, 'x');
    for (int i = 0; i < kFiles; ++i) {
        // The remainder spreads the files over the folders f0 to f19, 100 in each: file 45 goes to
        // f5.
        const fs::path sub = content / ("f" + std::to_string(i % 20));
        fs::create_directories(sub);
        std::ofstream(sub / ("file" + std::to_string(i) + ".txt"), std::ios::binary) << block;
    }
    auto cases = benchsupport::Factory<QVDB::ICaseFactory>(*s.doc, 3);
    QVFC::TPtr<QVDB::ICase> record(dynamic_cast<QVDB::ICase*>(cases->CreateEntity().Get()));
    record->GetName() = "Bench";
    record->GetLocation() = s.project;
    record->GetCatalog() = database;
    record->GetBusinessIdent() = s.doc->m_businessId;
    const QVFC::LIdent id = cases->Add(record);
    // The entry is looked up by the id that Add returned; if the document has none under it, the
    // set-up counts as failed.
    QVDB::SCaseEntry* entry = s.doc->GetCaseEntry(id);
    if (!entry)
        return s;
    s.entry = *entry;
    s.ready = true;
    return s;
}

// Undoes one BulkCopy: the project, the case record and the content folder. name has to be the one
// the copy was given, without an extension.
void RemoveCopy(Setup& s, const std::string& name)
{
    const std::string project = s.folder + "/" + name + ".qvs";
    CCaseManagement::DeleteQuorvaneProject(project.c_str());
    QVFC::LString pattern(name);
    std::vector<QVDB::SCaseEntry> found;
    auto cases = benchsupport::Factory<QVDB::ICaseFactory>(*s.doc, 3);
    cases->FindByName(pattern, found);
    // FindByName takes a pattern, so the exact name is compared before Delete; a looser match must
    // not cost the original its record.
    for (const auto& entry : found)
        if (std::string(entry.m_strName) == name)
            cases->FindByUID(entry.m_ident)->Delete();
    std::error_code error;
    fs::remove_all(s.folder + "/" + name + ".dir", error);
}

void BulkCopy(benchmark::State& state, bool pg)
{
    Setup& s = Make(pg);
    if (!s.ready) {
        state.SkipWithError("no case to copy (a PostgreSQL run needs the test cluster)");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ProcInfoMgmt::CCaseProcInfoMgr results;
        const bool copied = CCaseManagement::CopyQuorvaneCaseDatabase(s.doc.get(), s.entry, &results, nullptr);
        total += benchsupport::SecondsSince(start);
        state.PauseTiming();
        // Runs before copied is looked at, so that whatever a failed copy left behind is removed
        // as well. The name follows the copy's own rule, the catalog plus " - Copy".
        RemoveCopy(s, std::string(s.entry.m_strCatalog) + " - Copy");
        state.ResumeTiming();
        if (!copied) {
            state.SkipWithError("the copy failed");
            break;
        }
    }
    g_seconds[std::string(pg ? "pg" : "sqlite") + " copy"] = benchsupport::MeanOf(total, state);
}

void EngineAndPlainCopy(benchmark::State& state, bool pg)
{
    Setup& s = Make(pg);
    if (!s.ready) {
        state.SkipWithError("no case to copy (a PostgreSQL run needs the test cluster)");
        return;
    }
    // The master connection is opened once, before the loop, so the baseline holds only the two
    // copies. admin works on the database that master holds, so master has to outlive it.
    CMasterDB master;
    CString error;
    if (!master.Initialize(CString(s.doc->GetSConnect()->GetFormattedHost(true, true).c_str()), error, false)) {
        state.SkipWithError("no master connection");
        return;
    }
    auto admin = master.GetDB()->GetDialect().Admin(*master.GetDB());
    const std::string name = std::string(s.entry.m_strCatalog) + " - Plain";
    const fs::path from = fs::path(s.project).replace_extension(".dir"), to = s.folder + "/" + name + ".dir";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string text;
        // Database and folder are copied one after the other, so the time is the sum of both.
        const bool copied = admin->CopyDatabase(std::string(s.entry.m_strCatalog), name, std::string(), text);
        std::error_code fsError;
        fs::copy(from, to, fs::copy_options::recursive, fsError);
        total += benchsupport::SecondsSince(start);
        state.PauseTiming();
        admin->DropDatabase(name, text);
        fs::remove_all(to, fsError);
        state.ResumeTiming();
        if (!copied || fsError) {
            state.SkipWithError("the plain copy failed");
            break;
        }
    }
    g_seconds[std::string(pg ? "pg" : "sqlite") + " plain"] = benchsupport::MeanOf(total, state);
}

// The fixed three iterations spare the library's search for a count, which would repeat these long
// copies; each mean is over three copies.
BENCHMARK_CAPTURE(EngineAndPlainCopy, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BulkCopy, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(EngineAndPlainCopy, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BulkCopy, pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string copy = std::string(engine) + " copy", plain = std::string(engine) + " plain";
        // An engine that was skipped or filtered out has no figures and gets no line. With 3 s for
        // the case copy and 2 s for the plain one, the line shows 3000 ms, 2000 ms and ratio 1.50.
        if (g_seconds.count(copy) && g_seconds.count(plain))
            std::printf("%s: case copy %.0f ms, engine copy and plain folder copy %.0f ms, ratio %.2f\n", engine,
                        g_seconds[copy] * 1000, g_seconds[plain] * 1000, g_seconds[copy] / g_seconds[plain]);
    }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
