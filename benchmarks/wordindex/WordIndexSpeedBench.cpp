// The word index against SQLite's FTS5 and Xapian on the King James Bible (one document per
// chapter) and on two and four times its text (the chapters again as further documents): the
// build, the index's size and the latency of six queries, ours in memory and through a case
// database on SQLite and on PostgreSQL (the key facts of the case hold the texts). Our searches
// that write their result file run twice: into a result table of its own for each search, and
// into one table that a session of searches keeps. The difference of the two is printed as the
// cost of a search's own result file (made, written, mapped and deleted: the kernel's work on a
// new file, which a kept table's rewrite in place does not pay).
//
// Every figure is the median of five repetitions, and the repetitions are interleaved: each
// goes once through every size, query and engine before the next begins. One query sample is
// the mean of as many searches as fill 20 ms (at least three), after one untimed search.
//
// Queries: a rare word, a common word, three phrases (one of two common words), a proximity query, a prefix wildcard and a
// one-letter wildcard. Before any timing the documents each engine finds are compared: ours in
// memory must find exactly Xapian's documents; FTS5's unicode61 tokenizer splits "LORD's" into
// "lord" and "s" where ours indexes "lords" (and Xapian "lord's"), so FTS5 may find more
// documents, and every one more must hold a word ending in "'s". The program says how many.
// Through a case a chapter longer than a key fact's 4,000 characters is several key facts, so
// there the hits are compared: the same count as in memory for the word and wildcard queries.
//
// Every search writes all its hits' rows, as the peers read all theirs: the result-row limit is
// lifted for the timing (at 16 times the Bible "the lord" and the common word pass the default
// 100,000). Where more than one size runs, each query's growth from the smallest to the largest
// size is printed beside FTS5's, with their quotient.
//
// TAVREL_BENCH_SIZES (default "1,2,4"; "1,4,16" for the growth) and TAVREL_BENCH_REPS (default 5) shorten a run,
// TAVREL_BENCH_CLOCK=cpu times the queries by the thread's CPU time (see QueryClockMs),
// TAVREL_BENCH_QUERIES (names, comma-separated) and TAVREL_BENCH_PARTS ("builds", "searches") pick
// what it times, for a profile.
#include "benchmarks/wordindex/WordIndexBenchIndexes.h"
#include "benchmarks/support/FilledCase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kKinds = 0x2F; // the whole case: the four main kinds and key facts

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The spread of a ratio: ours over the peer within each repetition (both timed in it), the
// lowest and the highest of those, as "low-high".
std::string Spread(const std::vector<double>& ours, const std::vector<double>& peer)
{
    double low = 0, high = 0;
    for (size_t r = 0; r < std::min(ours.size(), peer.size()); ++r) {
        const double ratio = peer[r] > 0 ? ours[r] / peer[r] : 0;
        low = r == 0 ? ratio : std::min(low, ratio);
        high = r == 0 ? ratio : std::max(high, ratio);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f-%.2f", low, high);
    return text;
}

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "word_index_speed_bench: %s\n", why.c_str());
    std::exit(1);
}

// The Bible k times over.
wibench::Corpus Times(int k)
{
    wibench::Corpus out;
    for (int i = 0; i < k; ++i)
        out.insert(out.end(), wibench::Bible().begin(), wibench::Bible().end());
    return out;
}

uint64_t FolderBytes(const fs::path& path)
{
    uint64_t n = 0;
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        return fs::file_size(path, ec);
    for (const auto& e : fs::recursive_directory_iterator(path, ec))
        if (e.is_regular_file(ec))
            n += e.file_size(ec);
    return n;
}

struct SQuery {
    const char* name;
    std::string ours, fts, ftsGlob;
    std::function<Xapian::Query(const Xapian::Database&)> xapian;
};

using Q = Xapian::Query;

bool Picked(const char* variable, const std::string& name)
{
    const char* env = std::getenv(variable);
    return !env || ("," + std::string(env) + ",").find("," + name + ",") != std::string::npos;
}

std::vector<SQuery> AllQueries();

std::vector<SQuery> Queries()
{
    std::vector<SQuery> picked;
    for (SQuery& q : AllQueries())
        if (Picked("TAVREL_BENCH_QUERIES", q.name))
            picked.push_back(std::move(q));
    return picked;
}

std::vector<SQuery> AllQueries()
{
    return {
        {"rare", "jehoshaphat", "jehoshaphat", "", [](const Xapian::Database&) { return Q("jehoshaphat"); }},
        {"common", "lord", "lord", "", [](const Xapian::Database&) { return Q("lord"); }},
        {"phrase", "\"holy ghost\"", "\"holy ghost\"", "",
         [](const Xapian::Database&) { return wibench::XapianTerms(Q::OP_PHRASE, {"holy", "ghost"}, 2); }},
        {"thelord", "\"the lord\"", "\"the lord\"", "",
         [](const Xapian::Database&) { return wibench::XapianTerms(Q::OP_PHRASE, {"the", "lord"}, 2); }},
        {"phrase3", "\"son of man\"", "\"son of man\"", "",
         [](const Xapian::Database&) { return wibench::XapianTerms(Q::OP_PHRASE, {"son", "of", "man"}, 3); }},
        // Ours counts the distance in words, Xapian's window in positions, FTS5 the words between.
        {"within5", "god /5 heaven", "NEAR(god heaven, 4)", "",
         [](const Xapian::Database&) { return wibench::XapianTerms(Q::OP_NEAR, {"god", "heaven"}, 6); }},
        {"prefix", "bless!", "bless*", "", [](const Xapian::Database&) { return Q(Q::OP_WILDCARD, "bless"); }},
        {"single", "m*n", "", "m?n",
         [](const Xapian::Database& db) { return wibench::XapianSingleWildcard(db, "m?n"); }},
    };
}

// Our index through the case database's delegate on a case the benchmark's servers hold: the
// key facts, the documents table synchronised with them, the build.
class COurStoredCaseIndex : public wibench::COurCaseIndexCore {
public:
    COurStoredCaseIndex() : COurCaseIndexCore(false) {}
};

// "search": a result table of its own for each search; "session": one result table that a session
// of searches keeps, each search writing its file again.
enum EEngine {
    eMemCount, eMemSearch, eMemSession, eSqliteCount, eSqliteSearch, eSqliteSession, ePgCount, ePgSearch, ePgSession,
    eFts5, eXapian, eEngines
};
const char* const kEngineNames[eEngines] = {
    "ours mem count", "ours mem search", "ours mem session", "ours sqlite count", "ours sqlite search",
    "ours sqlite session", "ours pg count", "ours pg search", "ours pg session", "FTS5", "Xapian"};
bool IsSession(int engine) { return engine == eMemSession || engine == eSqliteSession || engine == ePgSession; }

// The indexes of one size and the searches over them.
class CSize {
public:
    explicit CSize(int times) : k(times), corpus(Times(times)), queries(Queries())
    {
        std::fprintf(stderr, "word_index_speed_bench: indexing %dx (%zu documents)...\n", k, corpus.size());
        CBuildProgress progress;
        memory.Add(corpus, 0, corpus.size());
        if (!memory.Open() || memory.Build(&progress, 1) != ESCR_OK)
            Fail("our index in memory could not be built");
        auto start = Clock::now();
        if (!sqlite.MakeCase() || wibench::AddKeyFacts(sqlite.db, corpus, 0, corpus.size()) == 0 || !sqlite.Open() ||
            !sqlite.Sync() || sqlite.Build(&progress, 1) != ESCR_OK)
            Fail("our index of the SQLite case could not be built");
        sqliteBuildMs = MsSince(start);
        if (const benchsupport::StoredCase* c = benchsupport::PreparedCase(true, "wispeed" + std::to_string(k))) {
            pg = std::make_unique<COurStoredCaseIndex>();
            start = Clock::now();
            if (!c->Open(pg->db) || wibench::AddKeyFacts(pg->db, corpus, 0, corpus.size()) == 0 || !pg->Open() ||
                !pg->Sync() || pg->Build(&progress, 1) != ESCR_OK)
                Fail("our index of the PostgreSQL case could not be built");
            pgBuildMs = MsSince(start);
        } else {
            std::fprintf(stderr, "word_index_speed_bench: no PostgreSQL cluster, the PostgreSQL case is left out\n");
        }
        sqlite3_open((m_folder / "fts.db").c_str(), &fts);
        wibench::CreateFts5(fts, false);
        wibench::FillFts5(fts, corpus, corpus.size());
        sqlite3_exec(fts, "CREATE VIRTUAL TABLE v USING fts5vocab(t, 'row')", nullptr, nullptr, nullptr);
        wibench::FillXapian(m_folder / "xapian", corpus, corpus.size());
        xapian = Xapian::Database(m_folder / "xapian");
    }
    ~CSize()
    {
        sessions.clear();
        sqlite3_close(fts);
    }

    CSearchClient* Client(int engine)
    {
        if (engine == eMemCount || engine == eMemSearch || engine == eMemSession)
            return &memory.client;
        if (engine == eSqliteCount || engine == eSqliteSearch || engine == eSqliteSession)
            return sqlite.Client();
        return pg ? pg->Client() : nullptr;
    }
    bool Has(int engine) const { return (engine != ePgCount && engine != ePgSearch && engine != ePgSession) || pg; }

    uint32_t Count(int engine, const SQuery& q) { return wibench::OurCount(*Client(engine), q.ours, kKinds, Fail); }
    std::set<uint32_t> Ours(int engine, const SQuery& q)
    {
        if (!IsSession(engine))
            return wibench::OurDocuments(*Client(engine), q.ours, kKinds, m_folder / "results", Fail);
        std::unique_ptr<CSearchResultSet>& session = sessions[engine];
        if (!session) {
            session = std::make_unique<CSearchResultSet>();
            session->SetName(m_folder / ("session" + std::to_string(engine)));
        }
        return wibench::OurDocuments(*Client(engine), q.ours, kKinds, *session, Fail);
    }
    std::set<uint32_t> Fts(const SQuery& q) { return wibench::FtsDocuments(fts, q.fts, q.ftsGlob); }
    std::set<uint32_t> Xapians(const SQuery& q) { return wibench::XapianDocuments(xapian, q.xapian(xapian)); }
    size_t Run(int engine, const SQuery& q)
    {
        switch (engine) {
        case eMemCount:
        case eSqliteCount:
        case ePgCount:
            return Count(engine, q);
        case eFts5:
            return Fts(q).size();
        case eXapian:
            return Xapians(q).size();
        default:
            return Ours(engine, q).size();
        }
    }

    // The documents of every query agree as the head of the file says; the FTS5 surplus is
    // printed per query.
    void Compare()
    {
        memory.client.SetMaxResultRows(UINT32_MAX);
        for (const SQuery& q : queries) {
            const std::set<uint32_t> ours = Ours(eMemSearch, q), f = Fts(q), x = Xapians(q);
            if (ours.empty())
                Fail(q.name + std::string(" finds nothing"));
            if (Ours(eMemSession, q) != ours)
                Fail(q.name + std::string(": a session's result table finds other documents"));
            if (ours != x)
                Fail(std::string(q.name) + ": ours " + std::to_string(ours.size()) + " documents, Xapian " +
                     std::to_string(x.size()));
            size_t surplus = 0;
            for (uint32_t d : f) {
                if (ours.count(d))
                    continue;
                ++surplus;
                const std::string& text = corpus[d - 1];
                if (text.find("'s") == std::string::npos)
                    Fail(std::string(q.name) + ": FTS5 finds document " + std::to_string(d) + " without a \"'s\"");
            }
            for (uint32_t d : ours)
                if (!f.count(d))
                    Fail(std::string(q.name) + ": FTS5 lacks document " + std::to_string(d));
            std::printf("%dx %-8s documents: ours %zu, Xapian %zu, FTS5 %zu (%zu more, each with a word in 's)\n", k,
                        q.name, ours.size(), x.size(), f.size(), surplus);
            const uint32_t inMemory = Count(eMemCount, q);
            for (int engine : {eSqliteCount, ePgCount}) {
                if (!Has(engine))
                    continue;
                const uint32_t viaCase = Count(engine, q);
                const bool words = std::string(q.name) != "phrase" && std::string(q.name) != "thelord" &&
                                   std::string(q.name) != "phrase3" &&
                                   std::string(q.name) != "within5";
                if (words && viaCase != inMemory)
                    Fail(std::string(q.name) + ": " + kEngineNames[engine] + " " + std::to_string(viaCase) +
                         " hits, in memory " + std::to_string(inMemory));
                std::printf("%dx %-8s hits: in memory %u, %s %u\n", k, q.name, inMemory, kEngineNames[engine], viaCase);
            }
        }
        for (int engine : {eMemSearch, eSqliteSearch, ePgSearch})
            if (Has(engine))
                Client(engine)->SetMaxResultRows(UINT32_MAX);
    }

    int k;
    wibench::Corpus corpus;
    std::vector<SQuery> queries;
    double sqliteBuildMs = 0, pgBuildMs = 0;
    TestFolder m_folder;
    wibench::COurMemoryIndex memory;
    wibench::COurCaseIndex sqlite;
    std::unique_ptr<COurStoredCaseIndex> pg;
    sqlite3* fts = nullptr;
    Xapian::Database xapian;
    std::map<int, std::unique_ptr<CSearchResultSet>> sessions;
};

// The queries' clock: wall time, or with TAVREL_BENCH_CLOCK=cpu the calling thread's CPU time,
// which a loaded machine disturbs less (every engine but the PostgreSQL server runs in this
// thread; the server's time is then not counted).
double QueryClockMs()
{
    static const bool cpu = std::getenv("TAVREL_BENCH_CLOCK") && std::string(std::getenv("TAVREL_BENCH_CLOCK")) == "cpu";
    if (!cpu)
        return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One sample of a query: the mean of the searches that fill 20 ms, at least three.
double SampleUs(CSize& size, int engine, const SQuery& q)
{
    size.Run(engine, q); // warm
    int n = 0;
    const double start = QueryClockMs();
    double elapsed = 0;
    do {
        size.Run(engine, q);
        ++n;
        elapsed = QueryClockMs() - start;
    } while (elapsed < 20 || n < 3);
    return elapsed * 1000 / n;
}

struct SBuild {
    double ms = 0;
    uint64_t bytes = 0;
};

// One build of the corpus by each engine into a fresh folder; the index's bytes.
SBuild OursBuild(const wibench::Corpus& corpus)
{
    wibench::COurMemoryIndex index;
    index.Add(corpus, 0, corpus.size());
    CBuildProgress progress;
    const auto start = Clock::now();
    if (!index.Open() || index.Build(&progress, 1) != ESCR_OK)
        Fail("our build failed");
    return {MsSince(start), FolderBytes(index.Dir() / "words.ftr")};
}

SBuild Fts5Build(const wibench::Corpus& corpus, bool contentless)
{
    TestFolder dir;
    sqlite3* db = nullptr;
    const auto start = Clock::now();
    sqlite3_open((dir / "fts.db").c_str(), &db);
    wibench::CreateFts5(db, contentless);
    wibench::FillFts5(db, corpus, corpus.size());
    sqlite3_close(db);
    return {MsSince(start), FolderBytes(dir / "fts.db")};
}

SBuild XapianBuild(const wibench::Corpus& corpus)
{
    TestFolder dir;
    const auto start = Clock::now();
    wibench::FillXapian(dir / "xapian", corpus, corpus.size());
    return {MsSince(start), FolderBytes(dir / "xapian")};
}

std::vector<int> Sizes()
{
    std::vector<int> sizes;
    const char* env = std::getenv("TAVREL_BENCH_SIZES");
    std::string text = env ? env : "1,2,4";
    for (size_t at = 0; at < text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        sizes.push_back(std::atoi(text.substr(at, comma - at).c_str()));
        at = comma + 1;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (wibench::Bible().empty())
        Fail("the Bible is not installed (scripts/install-deps)");
    const int reps = std::getenv("TAVREL_BENCH_REPS") ? std::atoi(std::getenv("TAVREL_BENCH_REPS")) : 5;
    const std::vector<int> sizes = Sizes();

    // --- builds: ours, FTS5 with its content and contentless, Xapian; interleaved ---
    enum { bOurs, bFts5, bFts5Contentless, bXapian, bKinds };
    const char* const buildNames[bKinds] = {"ours", "FTS5", "FTS5 contentless", "Xapian"};
    std::map<std::pair<int, int>, std::vector<double>> buildMs;
    std::map<std::pair<int, int>, uint64_t> buildBytes;
    for (int r = 0; r < (Picked("TAVREL_BENCH_PARTS", "builds") ? reps : 0); ++r)
        for (int k : sizes) {
            const wibench::Corpus corpus = Times(k);
            for (int b = 0; b < bKinds; ++b) {
                const SBuild built = b == bOurs ? OursBuild(corpus)
                                     : b == bXapian ? XapianBuild(corpus)
                                                    : Fts5Build(corpus, b == bFts5Contentless);
                buildMs[{k, b}].push_back(built.ms);
                buildBytes[{k, b}] = built.bytes;
            }
            std::fprintf(stderr, "word_index_speed_bench: builds %d/%d at %dx\n", r + 1, reps, k);
        }

    // --- searches ---
    std::vector<std::unique_ptr<CSize>> all;
    for (int k : sizes) {
        all.push_back(std::make_unique<CSize>(k));
        all.back()->Compare();
    }
    std::map<std::tuple<int, size_t, int>, std::vector<double>> searchUs;
    for (int r = 0; r < (Picked("TAVREL_BENCH_PARTS", "searches") ? reps : 0); ++r) {
        for (auto& size : all)
            for (size_t q = 0; q < size->queries.size(); ++q)
                for (int engine = 0; engine < eEngines; ++engine)
                    if (size->Has(engine))
                        searchUs[{size->k, q, engine}].push_back(SampleUs(*size, engine, size->queries[q]));
        std::fprintf(stderr, "word_index_speed_bench: searches %d/%d\n", r + 1, reps);
    }

    // --- the tables ---
    std::printf("\nbuild (median of %d, ms)  size  ", reps);
    for (int b = 0; b < bKinds; ++b)
        std::printf("%18s", buildNames[b]);
    std::printf("  ours/FTS5 ours/contentless ours/Xapian\n");
    for (int k : sizes) {
        std::printf("%25dx      ", k);
        for (int b = 0; b < bKinds; ++b)
            std::printf("%18.1f", Median(buildMs[{k, b}]));
        const double ours = Median(buildMs[{k, bOurs}]);
        std::printf("  %9.2f %16.2f %11.2f  (ours/FTS5 per repetition %s)\n", ours / Median(buildMs[{k, bFts5}]),
                    ours / Median(buildMs[{k, bFts5Contentless}]), ours / Median(buildMs[{k, bXapian}]),
                    Spread(buildMs[{k, bOurs}], buildMs[{k, bFts5}]).c_str());
    }
    std::printf("build per document (us)    ");
    for (int k : sizes)
        std::printf("  %dx ours %.1f FTS5 %.1f", k, 1000 * Median(buildMs[{k, bOurs}]) / (1189.0 * k),
                    1000 * Median(buildMs[{k, bFts5}]) / (1189.0 * k));
    std::printf("\nindex bytes                ");
    for (int k : sizes)
        std::printf("  %dx ours %llu, /FTS5 %.2f, /contentless %.2f, /Xapian %.2f", k,
                    static_cast<unsigned long long>(buildBytes[{k, bOurs}]),
                    double(buildBytes[{k, bOurs}]) / double(buildBytes[{k, bFts5}]),
                    double(buildBytes[{k, bOurs}]) / double(buildBytes[{k, bFts5Contentless}]),
                    double(buildBytes[{k, bOurs}]) / double(buildBytes[{k, bXapian}]));
    std::printf("\nbuilds through the cases (once, with the key facts and the synchronisation, ms):");
    for (auto& size : all)
        std::printf("  %dx SQLite %.0f PostgreSQL %.0f", size->k, size->sqliteBuildMs, size->pgBuildMs);
    std::printf("\n\nquery latency (median of %d, us, %s)\n%-4s %-8s", reps,
                std::getenv("TAVREL_BENCH_CLOCK") ? std::getenv("TAVREL_BENCH_CLOCK") : "wall", "", "query");
    for (int engine = 0; engine < eEngines; ++engine)
        std::printf("%19s", kEngineNames[engine]);
    std::printf("   ratios to FTS5: mem count, mem search, mem session, sqlite count, sqlite search, sqlite session, pg count, pg search, pg session (each per repetition low-high)\n");
    for (auto& size : all)
        for (size_t q = 0; q < size->queries.size(); ++q) {
            std::printf("%-4s %-8s", (std::to_string(size->k) + "x").c_str(), size->queries[q].name);
            double m[eEngines] = {};
            for (int engine = 0; engine < eEngines; ++engine) {
                m[engine] = size->Has(engine) ? Median(searchUs[{size->k, q, engine}]) : 0;
                std::printf("%19.1f", m[engine]);
            }
            for (int engine : {eMemCount, eMemSearch, eMemSession, eSqliteCount, eSqliteSearch, eSqliteSession, ePgCount,
                               ePgSearch, ePgSession})
                if (size->Has(engine))
                    std::printf("   %5.2f %-9s", m[engine] / m[eFts5],
                                Spread(searchUs[{size->k, q, engine}], searchUs[{size->k, q, eFts5}]).c_str());
            std::printf("\n");
        }
    // How each query's time grows from the smallest size to the largest, against FTS5's growth.
    if (all.size() > 1) {
        const CSize& low = *all.front();
        const CSize& high = *all.back();
        std::printf("\ngrowth from %dx to %dx (median at %dx / median at %dx; ours' growth / FTS5's growth)\n%-8s",
                    low.k, high.k, high.k, low.k, "query");
        for (int engine = 0; engine < eEngines; ++engine)
            if (high.Has(engine))
                std::printf("%21s", kEngineNames[engine]);
        std::printf("\n");
        for (size_t q = 0; q < high.queries.size(); ++q) {
            auto growth = [&](int engine) {
                const double at = Median(searchUs[{low.k, q, engine}]);
                return at > 0 ? Median(searchUs[{high.k, q, engine}]) / at : 0;
            };
            const double fts = growth(eFts5);
            std::printf("%-8s", high.queries[q].name);
            for (int engine = 0; engine < eEngines; ++engine)
                if (high.Has(engine))
                    std::printf("     %6.1f (%5.2f)", growth(engine), fts > 0 ? growth(engine) / fts : 0);
            std::printf("\n");
        }
    }
    // What a new table a search costs beyond a kept one: its file made, written, mapped and
    // deleted (the kept table writes its file again in place), against FTS5's whole query.
    std::printf("\nresult file made and deleted a search (median mem search - mem session, us; /FTS5)\n");
    for (auto& size : all)
        for (size_t q = 0; q < size->queries.size(); ++q) {
            const double file = Median(searchUs[{size->k, q, eMemSearch}]) - Median(searchUs[{size->k, q, eMemSession}]);
            std::printf("%-4s %-8s %9.1f %6.2f\n", (std::to_string(size->k) + "x").c_str(), size->queries[q].name, file,
                        file / Median(searchUs[{size->k, q, eFts5}]));
        }
    all.clear();
    benchmark::Shutdown();
    return 0;
}
