// The list import of a firm's list (1,000, 2,000, 4,000 and 8,000 users, a group of 30
// members for every 8 users): the wizard's whole import (the file read, the users and groups
// made through the document, the lists of an open repository window told of them) against the
// importer alone on the same file (the file read and the same creations with no window open,
// so no list is told). The wizard's cost over the importer's is what the lists add. Each run
// imports into a new repository on the embedded server and on PostgreSQL, on a cluster of the
// program's own (benchmarks/support/PgCluster.h); the end prints the time per
// user at each size (the median of --benchmark_repetitions), how far the sizes spread and the
// statements each user cost. The list file's reader alone is timed on larger lists too: its
// checks for names already read grow linearly with the lines.
#include "benchmarks/support/AdminRepository.h"
#include "benchmarks/support/Repository.h"
#include "benchmarks/support/Timing.h"
#include "qvadmin/base/IAdminView.h"
#include "qvadmin/directory/CAdPickers.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/lists/CAdminDocListRepository.h"
#include "qvadmin/lists/CImListFileReader.h"
#include "qvadmin/lists/CListImportWizard.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "qvadmin/views/CQuarrelsListModel.h"
#include "qvadmin/views/CUsersListModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kUsersPerGroup = 8, kMembers = 30;
constexpr int64_t kSizes[] = {1000, 2000, 4000, 8000};

using benchsupport::Folder;

// The list file of `users` users and their groups, written once per size.
std::string ListFile(int users)
{
    const std::string path = Folder().Path() + "/list-" + std::to_string(users) + ".csv";
    std::ifstream existing(path);
    if (existing)
        return path;
    std::ofstream out(path);
    out << "Version,8\n";
    for (int i = 0; i < users; ++i)
        out << "USER,user" << i << ",,Last" << i << ",First" << i << ",secret-" << i << ",5,0,,0,0,1,0\n";
    for (int g = 0; g < users / kUsersPerGroup; ++g) {
        out << "GROUP,Group " << g;
        for (int m = 0; m < kMembers; ++m)
            out << ",user" << (g * kMembers + m) % users;
        out << "\n";
    }
    return path;
}

std::string Catalog(bool pg, int run) { return (pg ? "bench_list_import_" : "ListImport") + std::to_string(run); }

std::unique_ptr<CAdminDoc> NewRepository(bool pg, int run)
{
    QVFC::TPtr<QVDB::IFactoryBuilder> builder = benchsupport::NewRepository(pg, Catalog(pg, run));
    if (builder)
        FirstAdminSetup::AddBusiness(builder, "Firm");
    std::unique_ptr<CAdminDoc> doc = benchsupport::OpenDocument(builder);
    if (!doc)
        return nullptr;
    std::vector<QVDB::SRoleEntry> roles;
    doc->GetRoleFactory()->GetRoles(roles);
    for (const auto& role : roles)
        doc->m_mapRoles[QVFC::LIdent(role.m_nId)] = role;
    return doc;
}

uint64_t Statements(CAdminDoc& doc)
{
    return benchsupport::StatementsRun(doc.m_pFactoryBuilder);
}

class NoDirectory : public ActiveDirectory::IAdPickerSource {
public:
    void ListGroups(std::vector<ActiveDirectory::CAdGroup>&) override {}
    void ListUsers(std::vector<ActiveDirectory::CAdUser>&) override {}
    void ListGroupUsers(const ActiveDirectory::CAdGroup&, std::vector<ActiveDirectory::CAdUser>&) override {}
};

// The repository window's user and group lists, as the views hold them.
template <class Model> class ListView : public IAdminView {
public:
    explicit ListView(CAdminDoc* doc) : m_model(doc) {}
    void OnUpdate(IAdminView*, long hint, const void* object) override
    {
        if (m_model.OnUpdate(hint, object, m_shown).rowsChanged)
            ++m_shows;
    }
    Model m_model;
    CEntity m_shown;
    long m_shows = 0;
};

// The seconds per user and the statements per user of each run, by engine, road and size
// (one entry a repetition).
using Figures = benchsupport::PerUser;
std::map<std::string, std::vector<Figures>> g_figures;

std::string Key(bool pg, bool wizard, int64_t users)
{
    return std::string(pg ? "pg" : "sqlite") + (wizard ? " wizard " : " importer ") + std::to_string(users);
}

void Import(benchmark::State& state, bool pg, bool wizard)
{
    const int users = static_cast<int>(state.range(0));
    const std::string file = ListFile(users);
    static int run = 0;
    long shows = 0;
    double seconds = 0, statements = 0;
    for (auto _ : state) {
        const int thisRun = run++;
        std::unique_ptr<CAdminDoc> doc = NewRepository(pg, thisRun);
        if (!doc) {
            state.SkipWithError(pg ? "no PostgreSQL cluster" : "the repository did not open");
            return;
        }
        ListView<CUsersListModel> userList(doc.get());
        ListView<CQuarrelsListModel> groupList(doc.get());
        if (wizard) {
            doc->AddView(&userList);
            doc->AddView(&groupList);
            userList.OnUpdate(nullptr, eHintUsersLoaded, nullptr);
            groupList.OnUpdate(nullptr, eHintGroupsLoaded, nullptr);
        }
        CDocListImportCreator creator(*doc);
        NoDirectory directory;
        const uint64_t statementsBefore = Statements(*doc);
        const auto start = std::chrono::steady_clock::now();

        CImListWizard importer(*doc, creator, directory, [] { return false; });
        importer.ParseListFile(file);
        CImListWizardPage3* page = nullptr;
        for (size_t i = 0; !page && importer.PageLogic(i); ++i)
            page = dynamic_cast<CImListWizardPage3*>(importer.PageLogic(i));
        CWizardModel model;
        page->OnSetActive(model);
        page->AddFromFile();

        const double elapsed = benchsupport::SecondsSince(start);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        statements += static_cast<double>(Statements(*doc) - statementsBefore);
        if (!importer.Messages().empty() ||
            std::any_of(importer.m_content.m_users.begin(), importer.m_content.m_users.end(),
                        [](const SImListUser& user) { return user.m_ident.IsEmpty(); }))
            state.SkipWithError("not every user was made");
        shows = userList.m_shows + groupList.m_shows;
        doc->m_pFactoryBuilder->Shutdown();
        doc.reset();
        if (pg)
            benchsupport::DropDatabases(benchsupport::RepositoryServer(pg), {Catalog(pg, thisRun)});
    }
    const double runs = static_cast<double>(state.iterations());
    Figures figures;
    figures.secondsPerUser = seconds / runs / users;
    figures.statementsPerUser = statements / runs / users;
    g_figures[Key(pg, wizard, users)].push_back(figures);
    state.counters["users"] = users;
    state.counters["ms_per_user"] = figures.secondsPerUser * 1000;
    state.counters["statements_per_user"] = figures.statementsPerUser;
    state.counters["list_shows"] = static_cast<double>(shows);
}

// The file read against the document of a new repository that caches as many other users as
// the file has: every line checked against the names read before it and the cached users, the
// groups' members found.
void BM_ListFileRead(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    const std::string file = ListFile(users);
    static std::unique_ptr<CAdminDoc> doc = NewRepository(false, 1000000);
    if (!doc) {
        state.SkipWithError("the repository did not open");
        return;
    }
    for (int i = 0; i < users; ++i) {
        const QVFC::LIdent ident(static_cast<uint32_t>(1000000 + i));
        QVDB::SUserEntryEx& cached = doc->m_mapUsers[ident];
        cached.m_ident = ident;
        cached.m_strUserName = "cached" + std::to_string(i);
    }
    size_t read = 0;
    for (auto _ : state) {
        CAdminDocListRepository repository(*doc);
        CImListFileReader reader(repository);
        SImListContent content;
        reader.ParseListFile(file, content);
        read = content.m_users.size();
    }
    if (read != static_cast<size_t>(users))
        state.SkipWithError("the list did not read whole");
    state.counters["users"] = users;
}

} // namespace

#define SIZES ->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime()
BENCHMARK_CAPTURE(Import, sqlite_wizard, false, true) SIZES;
BENCHMARK_CAPTURE(Import, sqlite_importer, false, false) SIZES;
BENCHMARK_CAPTURE(Import, pg_wizard, true, true) SIZES;
BENCHMARK_CAPTURE(Import, pg_importer, true, false) SIZES;
BENCHMARK(BM_ListFileRead)->Arg(6000)->Arg(24000)->Arg(96000)->Unit(benchmark::kMillisecond);

// The figures the runs kept, printed once they are over.
void Report()
{
    for (bool pg : {false, true})
        for (bool wizard : {true, false}) {
            double lowest = 0, highest = 0;
            for (int64_t users : kSizes) {
                const auto found = g_figures.find(Key(pg, wizard, users));
                if (found == g_figures.end())
                    continue;
                const Figures f = benchsupport::MedianPerUser(found->second);
                std::printf("%s: %.3f ms per user (%.2f s in all), %.1f statements per user\n",
                            Key(pg, wizard, users).c_str(), f.secondsPerUser * 1000, f.secondsPerUser * users,
                            f.statementsPerUser);
                lowest = lowest == 0 ? f.secondsPerUser : std::min(lowest, f.secondsPerUser);
                highest = std::max(highest, f.secondsPerUser);
            }
            if (lowest > 0)
                std::printf("%s %s: the slowest size's time per user is %.2f times the fastest's\n",
                            pg ? "pg" : "sqlite", wizard ? "wizard" : "importer", highest / lowest);
        }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
