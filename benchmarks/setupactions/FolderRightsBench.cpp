// Granting the users' group its rights on a tree of 20,000 files (200 folders of 100): the
// folder-rights action against `setfacl -R -m g:users:rwX`, which writes the access entries
// alone (the action writes the folders' default entries as well). Prints the ratio at the end.
#include "benchmarks/support/Timing.h"

#include "platform/msi/CMsiNotifier.h"
#include "platform/msi/MsiQuery.h"
#include "setupactions/CFolderRights.h"
#include "setupactions/SetupLog.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

double g_ours = 0;
double g_setfacl = 0;

// A fresh tree each run, so every run grants on files without the entry.
std::string MakeTree()
{
    char pattern[] = "/tmp/folder-rights-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    for (int folder = 0; folder < 200; ++folder) {
        fs::path dir = fs::path(pattern) / ("f" + std::to_string(folder));
        fs::create_directory(dir);
        for (int file = 0; file < 100; ++file)
            std::ofstream(dir / ("n" + std::to_string(file) + ".txt"));
    }
    return pattern;
}

void FolderRights(benchmark::State& state)
{
    MsiHandleOwner session(MsiStandInOpenSession("/"));
    SetInstallHandle(session.Get());
    std::string tree;
    g_ours = benchsupport::MeanSeconds(
        state,
        [&] {
            if (!tree.empty())
                fs::remove_all(tree);
            tree = MakeTree();
        },
        [&] {
            if (CFolderRights::Apply(tree, "") != 0)
                state.SkipWithError("the grant failed");
        });
    fs::remove_all(tree);
    SetInstallHandle(0);
}

void Setfacl(benchmark::State& state)
{
    std::string tree;
    g_setfacl = benchsupport::MeanSeconds(
        state,
        [&] {
            if (!tree.empty())
                fs::remove_all(tree);
            tree = MakeTree();
        },
        [&] {
            if (std::system(("setfacl -R -m g:users:rwX '" + tree + "'").c_str()) != 0)
                state.SkipWithError("setfacl failed");
        });
    fs::remove_all(tree);
}

} // namespace

BENCHMARK(FolderRights)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Setfacl)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        if (g_ours > 0 && g_setfacl > 0)
            std::printf("folder rights %.3f s, setfacl -R %.3f s: ratio %.2f\n", g_ours, g_setfacl, g_ours / g_setfacl);
    });
}
