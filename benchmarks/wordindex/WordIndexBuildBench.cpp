// The build of a case's word index against SQLite's FTS5 and Xapian over the same texts, the
// corpora and indexes of WordIndexBenchIndexes.h. Ours: a rebuild, then an update adding 1% new
// documents, through a delegate that keeps the word-index tables in memory, and through the
// case database's delegate on a SQLite case whose key facts hold the texts (the document table
// synchronised with the case's content before each build, timed apart). FTS5 with stored
// content and contentless. Each run records its rates, phase times and sizes (ours by file
// kind) as counters; Ratios gives the ratios of those runs, and Interleaved times our rebuild and
// FTS5's by turns in one run and prints the ratio with its spread.
#include "benchmarks/support/Timing.h"
#include "benchmarks/wordindex/WordIndexBenchIndexes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using wibench::Corpus;
using wibench::CorpusOf;
using wibench::NameOf;

// Words are runs of non-blank characters, so "LORD's" counts once however an engine would split
// it. Each engine's words_per_s divides this same count, which keeps the rates comparable. The
// range is half open, [first, last), and last must not exceed corpus.size(), as the index is
// unchecked. The benchmarks call it outside their timed stretches because it parses the texts
// again.
uint64_t WordsOf(const Corpus& corpus, size_t first, size_t last)
{
    uint64_t n = 0;
    for (size_t i = first; i < last; ++i) {
        std::istringstream s(corpus[i]);
        std::string w;
        while (s >> w)
            ++n;
    }
    return n;
}

// A regular file gives its own size and tail is ignored; a folder gives the sum of the regular
// files at any depth whose path ends in tail, or of all of them when tail is empty. A path that
// does not exist gives 0 rather than an error, because the iterator made with an error code starts
// at its end.
uint64_t SizeOf(const fs::path& path, const std::string& tail = "")
{
    uint64_t n = 0;
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        return fs::file_size(path, ec);
    for (const auto& e : fs::recursive_directory_iterator(path, ec)) {
        const std::string name = e.path().string();
        // The length test must come first: with a name shorter than tail the subtraction would
        // wrap and compare would throw. For "a/b.wix" and ".wix" the lengths are 7 and 4, so the
        // comparison starts at position 3.
        const bool fits = tail.empty() ||
                          (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
        if (e.is_regular_file(ec) && fits)
            n += e.file_size(ec);
    }
    return n;
}

// Times the two phases of our build from the progress lines.
class CPhaseClock : public CBuildProgress {
public:
    using Clock = std::chrono::steady_clock;
    // The status texts are matched exactly and others are ignored, so these literals must stay the
    // same as the builder's. A point whose text never arrives keeps the clock's epoch, and a text
    // that arrives again moves its point. The two durations therefore mean something only after a
    // build that has reported all three.
    void SetStatus(const std::string& text) override
    {
        if (text == "Indexing files...")
            documents = Clock::now();
        else if (text == "Merging index files...")
            merge = Clock::now();
        else if (text == "Optimizing index...")
            end = Clock::now();
    }
    double Documents() const { return std::chrono::duration<double>(merge - documents).count(); }
    // The phase ends where optimizing begins, so the time of the optimizing itself is in neither
    // duration and the two need not add up to the whole build.
    double Merge() const { return std::chrono::duration<double>(end - merge).count(); }
    Clock::time_point documents{}, merge{}, end{};
};

// The benchmarks put their figures here under engine, "s" or "MB", and corpus name, and Ratios
// builds the same keys to read them. A key spelled differently on one side makes the ratio
// silently disappear. A later run of the same benchmark overwrites the earlier figure.
std::map<std::string, double>& Results()
{
    static std::map<std::string, double> results;
    return results;
}

// One iteration makes a fresh index, rebuilds it from the first part of the corpus, measures its
// files, then adds the rest and updates. The figures are recorded only at the end, so a failure at
// any step leaves no entry in Results for that run.
void Ours(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const Corpus& corpus = CorpusOf(which);
    if (corpus.empty()) {
        state.SkipWithError("the corpus is not installed (scripts/install-deps)");
        return;
    }
    // The remainder is about 1% of the initial part: 1189 documents give 118900 / 101 = 1177 at
    // first and 12 for the update. Integer division rounds down, so a corpus that is not empty
    // always leaves at least one document to add.
    const size_t initial = corpus.size() * 100 / 101;
    for (auto _ : state) {
        wibench::COurMemoryIndex index;
        index.Add(corpus, 0, initial);
        if (!index.Open()) {
            state.SkipWithError("open failed");
            return;
        }
        CSearchClient& client = index.client;
        CPhaseClock rebuild;
        const auto start = std::chrono::steady_clock::now();
        // The second argument selects the kind of build: 1 rebuilds, 0 further down updates the
        // index that is already there.
        if (index.Build(&rebuild, 1) != ESCR_OK) {
            state.SkipWithError("rebuild failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The sizes are taken before the update, so they belong to the same initial documents as
        // the rebuild's time and rates.
        const std::string folder = client.GetIndexFolder();
        const double wix = static_cast<double>(SizeOf(folder, ".wix"));
        const double wheel = static_cast<double>(SizeOf(client.GetWordWheelFolder()));
        // The file names are appended directly, so the folder must end in a separator; otherwise
        // the paths would name no file and SizeOf would add 0.
        const double text = static_cast<double>(SizeOf(folder + "text.idx") + SizeOf(folder + "looktext.idx") +
                                                SizeOf(folder + "lookword.idx"));
        const double all = static_cast<double>(SizeOf(folder)) + wheel;
        const double words = static_cast<double>(WordsOf(corpus, 0, initial));

        // The new documents are added before the second clock starts, so s_update covers the build
        // alone.
        index.Add(corpus, initial, corpus.size());
        CPhaseClock update;
        const auto again = std::chrono::steady_clock::now();
        if (index.Build(&update, 0) != ESCR_OK) {
            state.SkipWithError("update failed");
            return;
        }
        const double updateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();

        state.counters["docs"] = static_cast<double>(initial);
        state.counters["words_per_s"] = words / seconds;
        state.counters["docs_per_s"] = static_cast<double>(initial) / seconds;
        state.counters["s_documents"] = rebuild.Documents();
        state.counters["s_merge"] = rebuild.Merge();
        state.counters["s_update"] = updateSeconds;
        state.counters["update_docs"] = static_cast<double>(corpus.size() - initial);
        state.counters["MB_total"] = all / 1e6;
        state.counters["MB_wix"] = wix / 1e6;
        state.counters["MB_wheel"] = wheel / 1e6;
        state.counters["MB_text"] = text / 1e6;
        Results()[std::string("ours_s_") + NameOf(which)] = seconds;
        Results()[std::string("ours_MB_") + NameOf(which)] = all / 1e6;
    }
}

// Follows the same split as Ours, but the texts reach the index through the case's key facts, so
// Sync must run before each build for it to see them. Only a time goes into Results, no size.
void OursCase(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const Corpus& corpus = CorpusOf(which);
    if (corpus.empty()) {
        state.SkipWithError("the corpus is not installed (scripts/install-deps)");
        return;
    }
    const size_t initial = corpus.size() * 100 / 101;
    for (auto _ : state) {
        wibench::COurCaseIndex index;
        size_t keyFacts = 0;
        // A count of 0 is treated as failure, so the key facts are counted inside the condition
        // and kept for the counter.
        if (!index.MakeCase() || (keyFacts = wibench::AddKeyFacts(index.db, corpus, 0, initial)) == 0) {
            state.SkipWithError("the case could not be made");
            return;
        }
        if (!index.Open()) {
            state.SkipWithError("open failed");
            return;
        }
        using Clock = std::chrono::steady_clock;
        // The end of the synchronisation is also the start of the build, so the two times add up
        // to the whole with no gap: 0.5 s and 1.5 s make 2 s. If Sync fails, nothing is built and
        // both times keep their former values.
        auto build = [&](int rebuild, CPhaseClock& clock, double& syncSeconds, double& buildSeconds) {
            const auto start = Clock::now();
            if (!index.Sync())
                return false;
            const auto synced = Clock::now();
            const ESCResult result = index.Build(&clock, rebuild);
            syncSeconds = std::chrono::duration<double>(synced - start).count();
            buildSeconds = std::chrono::duration<double>(Clock::now() - synced).count();
            return result == ESCR_OK;
        };
        CPhaseClock rebuild, update;
        double syncRebuild = 0, buildRebuild = 0, syncUpdate = 0, buildUpdate = 0;
        if (!build(1, rebuild, syncRebuild, buildRebuild)) {
            state.SkipWithError("rebuild failed");
            return;
        }
        // Writing the new key facts is not timed; the Sync inside the next build call is what
        // brings them into the document table.
        const size_t added = wibench::AddKeyFacts(index.db, corpus, initial, corpus.size());
        if (added == 0 || !build(0, update, syncUpdate, buildUpdate)) {
            state.SkipWithError("update failed");
            return;
        }
        // The rates and the case ratios include the synchronisation, while s_build leaves it out.
        const double seconds = syncRebuild + buildRebuild;
        const double words = static_cast<double>(WordsOf(corpus, 0, initial));
        state.counters["docs"] = static_cast<double>(initial);
        state.counters["key_facts"] = static_cast<double>(keyFacts);
        state.counters["words_per_s"] = words / seconds;
        state.counters["docs_per_s"] = static_cast<double>(initial) / seconds;
        state.counters["s_sync"] = syncRebuild;
        state.counters["s_build"] = buildRebuild;
        state.counters["s_documents"] = rebuild.Documents();
        state.counters["s_merge"] = rebuild.Merge();
        state.counters["s_update_sync"] = syncUpdate;
        state.counters["s_update"] = buildUpdate;
        state.counters["update_docs"] = static_cast<double>(corpus.size() - initial);
        state.counters["update_key_facts"] = static_cast<double>(added);
        Results()[std::string("case_s_") + NameOf(which)] = seconds;
    }
}

// The first argument picks the corpus, the second whether the table is contentless. Only the
// initial part is filled in, the same documents as in our rebuild, so the times can be divided by
// one another.
void Fts5(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const bool contentless = state.range(1) != 0;
    const Corpus& corpus = CorpusOf(which);
    if (corpus.empty()) {
        state.SkipWithError("the corpus is not installed (scripts/install-deps)");
        return;
    }
    const size_t initial = corpus.size() * 100 / 101;
    for (auto _ : state) {
        TestFolder dir;
        const std::string path = dir / "fts.db";
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        wibench::CreateFts5(db, contentless);
        // Opening the database and creating the table are done before the clock starts, unlike in
        // Interleaved, where they are timed. The file is measured only after the connection is
        // closed.
        const auto start = std::chrono::steady_clock::now();
        wibench::FillFts5(db, corpus, initial);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sqlite3_close(db);
        const double words = static_cast<double>(WordsOf(corpus, 0, initial));
        const double size = static_cast<double>(SizeOf(path));
        state.counters["words_per_s"] = words / seconds;
        state.counters["docs_per_s"] = static_cast<double>(initial) / seconds;
        state.counters["MB_total"] = size / 1e6;
        // The two table kinds need separate prefixes, or the contentless run would overwrite the
        // figures of the one with content.
        const std::string key = std::string(contentless ? "fts5c_" : "fts5_");
        Results()[key + "s_" + NameOf(which)] = seconds;
        Results()[key + "MB_" + NameOf(which)] = size / 1e6;
    }
}

void XapianBuild(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const Corpus& corpus = CorpusOf(which);
    if (corpus.empty()) {
        state.SkipWithError("the corpus is not installed (scripts/install-deps)");
        return;
    }
    const size_t initial = corpus.size() * 100 / 101;
    for (auto _ : state) {
        TestFolder dir;
        const std::string path = dir / "xapian";
        const auto start = std::chrono::steady_clock::now();
        // The call takes a path, not an open database, so whatever it does to set up the database
        // is within the time.
        wibench::FillXapian(path, corpus, initial);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double words = static_cast<double>(WordsOf(corpus, 0, initial));
        const double size = static_cast<double>(SizeOf(path));
        state.counters["words_per_s"] = words / seconds;
        state.counters["docs_per_s"] = static_cast<double>(initial) / seconds;
        state.counters["MB_total"] = size / 1e6;
        Results()[std::string("xapian_s_") + NameOf(which)] = seconds;
        Results()[std::string("xapian_MB_") + NameOf(which)] = size / 1e6;
    }
}

// Counts the CPU time of the calling thread only: waiting and work done in other threads do not
// show. The start of the count is arbitrary for the callers, which use differences.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Our rebuild in memory and FTS5 with its content over the Bible k times (the chapters again as
// further documents), by turns in one run: each round FTS5, then ours, each into a fresh folder
// (the folders' making and removal off the clock), wall and thread CPU (both build in this
// thread). TAVREL_BENCH_ROUNDS rounds (7).
void Interleaved(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    if (wibench::Bible().empty()) {
        state.SkipWithError("the corpus is not installed (scripts/install-deps)");
        return;
    }
    Corpus corpus;
    for (int i = 0; i < k; ++i)
        corpus.insert(corpus.end(), wibench::Bible().begin(), wibench::Bible().end());
    const char* env = std::getenv("TAVREL_BENCH_ROUNDS");
    // An unset variable, a text that is not a number, zero and negative values all fall back to 7,
    // since atoi gives 0 for text without leading digits.
    const size_t rounds = env && std::atoi(env) > 0 ? static_cast<size_t>(std::atoi(env)) : 7;
    for (auto _ : state) {
        std::vector<double> oursWall, peerWall, oursCpu, peerCpu;
        // The CPU readings enclose the wall readings. Each call appends one sample to both
        // vectors, even when the body fails, so that index i stands for the same round throughout.
        auto timed = [](std::vector<double>& wall, std::vector<double>& cpu, auto body) {
            const double cpuStart = ThreadSeconds();
            const auto start = std::chrono::steady_clock::now();
            const bool ok = body();
            wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            cpu.push_back(ThreadSeconds() - cpuStart);
            return ok;
        };
        for (size_t round = 0; round < rounds; ++round) {
            {
                // The inner block ends the FTS5 folder's life before our index is made, so its
                // removal falls between the two timed bodies.
                TestFolder dir;
                const std::string path = dir / "fts.db";
                timed(peerWall, peerCpu, [&] {
                    sqlite3* db = nullptr;
                    sqlite3_open(path.c_str(), &db);
                    wibench::CreateFts5(db, false);
                    wibench::FillFts5(db, corpus, corpus.size());
                    return sqlite3_close(db) == SQLITE_OK;
                });
            }
            wibench::COurMemoryIndex index;
            // The texts are handed over before the clock; Open is timed with the build, as opening
            // and creating the table are for FTS5.
            index.Add(corpus, 0, corpus.size());
            CBuildProgress progress;
            if (!timed(oursWall, oursCpu, [&] { return index.Open() && index.Build(&progress, 1) == ESCR_OK; })) {
                state.SkipWithError("our build failed");
                return;
            }
        }
        benchsupport::Interleaved figures = benchsupport::InterleavedOf(oursWall, peerWall);
        // InterleavedOf puts its result in wall whatever it is given, so the CPU samples' figures
        // are taken from there and moved to cpu.
        figures.cpu = benchsupport::InterleavedOf(oursCpu, peerCpu).wall;
        const std::string what = "rebuild of the Bible x" + std::to_string(k) + " (" + std::to_string(corpus.size()) +
                                 " documents)";
        benchsupport::PrintInterleaved(what.c_str(), "FTS5", figures, rounds);
        state.counters["ratio_wall"] = figures.wall.ratio;
        state.counters["ratio_cpu"] = figures.cpu.ratio;
    }
}

// Ours divided by each peer, time and size, from the runs before.
void Ratios(benchmark::State& state)
{
    for (auto _ : state) {
        auto& r = Results();
        for (const char* corpus : {"kjv", "zipf"})
            for (const char* peer : {"fts5", "fts5c", "xapian"}) {
                const std::string s = std::string(peer) + "_s_" + corpus, mb = std::string(peer) + "_MB_" + corpus;
                // Both entries are looked up with count first, because operator[] would insert a
                // zero. A peer that was filtered out or failed just has no counter. With ours at 2
                // s and the peer at 4 s the ratio is 0.5, so below 1 means ours is faster.
                if (r.count(s) && r.count(std::string("ours_s_") + corpus) && r[s] > 0) {
                    state.counters[std::string("time_") + corpus + "_" + peer] = r[std::string("ours_s_") + corpus] / r[s];
                    // The sizes need no check of their own: each benchmark stores its MB entry
                    // together with its time.
                    state.counters[std::string("size_") + corpus + "_" + peer] =
                        r[std::string("ours_MB_") + corpus] / r[mb];
                }
                // Tested apart from the in-memory figures, so either ratio appears even if the
                // other benchmark did not run.
                const std::string viaCase = std::string("case_s_") + corpus;
                if (r.count(s) && r.count(viaCase) && r[s] > 0)
                    state.counters[std::string("time_case_") + corpus + "_" + peer] = r[viaCase] / r[s];
            }
    }
}

} // namespace

// The argument is the corpus number. One fixed iteration keeps the library from repeating a long
// build, and the counters then describe exactly that build.
BENCHMARK(Ours)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OursCase)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Fts5)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(XapianBuild)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
// Must stay registered after the four benchmarks above: they run in order of registration by
// default, and this one only reads what they have stored.
BENCHMARK(Ratios)->Iterations(1);
// Here the argument is the number of times the Bible is repeated, not a corpus number.
BENCHMARK(Interleaved)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
