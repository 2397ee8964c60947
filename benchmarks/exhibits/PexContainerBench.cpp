// PEX containers: Create of a 500-page container of 200 KB page files against zipping the same
// files with ZIPcompressEx alone, and every page through CPEXFile::GetFile against ExtractEntry
// of the same entries.
#include "benchmarks/support/Timing.h"
#include "exhibits/pex/CPEXFile.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CWriterPEX.h"
#include "foundation/zip/ZlibEngineEx.h"
#include "platform/win/tests/support/TestFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {
// With kPageBytes this gives 500 * 204,800 = 102,400,000 uncompressed bytes an iteration, the
// figure each benchmark reports whatever the size of the container.
constexpr int kPages = 500;
constexpr size_t kPageBytes = 200 * 1024;

// The page files: part noise, part runs, as scanned pages compress.
struct SPages {
    // Declared first, so the folder exists when the constructor body writes into it.
    TestFolder folder;
    // Parallel lists: paths[i] is the file on disk (page0.jpg), names[i] the entry name (p0.jpg).
    // ExtractEntry looks these names up in the PEX, so they must stay equal to the names the PEX
    // writer gives its entries.
    std::vector<std::string> paths, names;
    SPages()
    {
        // A fixed seed gives the same files in every run, so the timings and sizes can be
        // compared.
        std::mt19937 rng(7);
        std::string bytes(kPageBytes, '\0');
        for (int i = 0; i < kPages; ++i) {
            // One byte in four is noise; the other three hold b / 512, which changes every 512
            // bytes and wraps in a char after 255. The generator runs on from file to file, so the
            // files differ.
            for (size_t b = 0; b < bytes.size(); ++b)
                bytes[b] = b % 4 == 0 ? static_cast<char>(rng()) : static_cast<char>(b / 512);
            paths.push_back(folder / ("page" + std::to_string(i) + ".jpg"));
            names.push_back("p" + std::to_string(i) + ".jpg");
            // The stream is a temporary, closed at the end of the statement, so the file is
            // complete before the next one is begun.
            std::ofstream(paths.back(), std::ios::binary) << bytes;
        }
    }
};

SPages& Pages()
{
    // Each benchmark asks for the pages before its loop, so the writing of about 100 MB of files,
    // done by whichever comes first, is not timed.
    static SPages pages;
    return pages;
}

// The building of the 500-entry list is timed along with the writing. Every iteration writes to
// the same target path.
void Create(benchmark::State& state)
{
    SPages& pages = Pages();
    const std::string target = pages.folder / "bench.pex";
    for (auto _ : state) {
        CPexAuxData data;
        CAddFilePEXList list(true);
        for (const std::string& path : pages.paths)
            list.Add("", nullptr, path.c_str(), "", 1);
        // Create gets the list by its first node, so the list must stay alive until the call
        // returns.
        if (!CWriterPEX().Create(target.c_str(), &data, list.GetFirst(), nullptr, nullptr, nullptr))
            state.SkipWithError("Create failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPages * static_cast<int64_t>(kPageBytes));
}

// The peer of Create: the same page files go to one zip by a single call.
void ZipCompressEx(benchmark::State& state)
{
    SPages& pages = Pages();
    const std::string target = pages.folder / "bench.zip";
    // These hold pointers into the strings of the static pages object, whose lists do not change
    // after construction, so the pointers stay valid through the loop.
    std::vector<const char*> sources, names;
    for (int i = 0; i < kPages; ++i) {
        sources.push_back(pages.paths[i].c_str());
        names.push_back(pages.names[i].c_str());
    }
    for (auto _ : state) {
        if (QVFC::ZlibEngineEx().ZIPcompressEx(kPages, sources.data(), names.data(), target.c_str(), 6, nullptr) !=
            QVFC::ZLIB_OK)
            state.SkipWithError("ZIPcompressEx failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPages * static_cast<int64_t>(kPageBytes));
}

// Makes the container that both reading benchmarks share. The flag turns true only when Create
// succeeds, so after a failure the next caller tries again; the path is returned in either case.
std::string MadeContainer()
{
    SPages& pages = Pages();
    const std::string target = pages.folder / "read.pex";
    static bool made = false;
    if (!made) {
        CPexAuxData data;
        CAddFilePEXList list(true);
        for (const std::string& path : pages.paths)
            list.Add("", nullptr, path.c_str(), "", 1);
        made = CWriterPEX().Create(target.c_str(), &data, list.GetFirst(), nullptr, nullptr, nullptr);
    }
    return target;
}

void PexFileGetFile(benchmark::State& state)
{
    const std::string path = MadeContainer();
    for (auto _ : state) {
        // Opened anew in each iteration, so the time covers the opening of the container as well
        // as its 500 pages.
        CPEXFile file(nullptr);
        file.OpenPexFile(path.c_str());
        for (unsigned long i = 0; i < kPages; ++i) {
            char* block = nullptr;
            unsigned long length = 0;
            if (!file.GetFile(i, &block, &length))
                state.SkipWithError("GetFile failed");
            // The block comes from GetFile and is freed here with free. It starts as null, and
            // free accepts null, so a failed call that leaves it untouched does no harm.
            std::free(block);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPages * static_cast<int64_t>(kPageBytes));
}

void ExtractEntry(benchmark::State& state)
{
    const std::string path = MadeContainer();
    for (auto _ : state) {
        // The zip engine opens the PEX file itself, so both readers work on the same bytes.
        QVFC::ZlibEngineEx engine;
        QVFC::ZipHandle* zip = engine.OpenZip(path.c_str(), "r");
        for (int i = 0; i < kPages; ++i) {
            void* block = nullptr;
            uint32_t length = 0;
            // The entry is found by name for each page, and that search is part of the time;
            // PexFileGetFile passes an index instead.
            if (!engine.ExtractEntry(zip, engine.FindEntry(zip, Pages().names[i].c_str()), &block, &length))
                state.SkipWithError("ExtractEntry failed");
            std::free(block);
        }
        engine.CloseZip(zip);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPages * static_cast<int64_t>(kPageBytes));
}
} // namespace

BENCHMARK(Create)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipCompressEx)->Unit(benchmark::kMillisecond);
BENCHMARK(PexFileGetFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtractEntry)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
