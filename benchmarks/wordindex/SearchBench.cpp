// Query latency of the word index's search against SQLite FTS5 and Xapian over the indexes of
// the build benchmark (WordIndexBenchIndexes.h): the King James Bible by chapter and the Zipf
// corpus, each built once before the timing.
//
// Queries: a rare term, a common term, two-term AND, OR, BUT NOT, a two-word phrase, WITHIN 5,
// a prefix wildcard and a single-character wildcard. Ours: SearchCount, and Search into a
// result file with the default options, each through the delegate in memory and through the
// case database's delegate on SQLite (whose document filter is kept while the case is unchanged).
// FTS5: the queries in its syntax, reading every matching row (the single-character wildcard
// expanded through its vocabulary table first). Xapian: an Enquire over all matches, the
// wildcards expanded from its term list.
//
// On the Zipf corpus (plain lowercase words, where the three tokenizers agree) the three
// engines must return the same documents for the term, AND, OR, BUT NOT, phrase, WITHIN and
// prefix queries; the program stops before any timing when they do not.
//
// Every search of a benchmark is timed on its own, after one untimed search (warm); the
// counters give the median and the 95th percentile, and the table at the end the ratios of
// ours to each peer.
#include "benchmarks/support/Timing.h"
#include "benchmarks/wordindex/WordIndexBenchIndexes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The whole case's filter: the four main kinds and key facts.
constexpr uint32_t kKinds = 0x2F;
constexpr uint32_t kDefaultResultRows = 100000;

struct SQuery {
    const char* name;
    std::string ours;
    std::string fts;     // a MATCH text, or
    std::string ftsGlob; // a pattern the vocabulary expands into an OR of its terms
    std::function<Xapian::Query(const Xapian::Database&)> xapian;
    bool compared; // on the Zipf corpus the three engines must agree on the documents
};

using Q = Xapian::Query;

Q Pair(Q::op op, const std::string& a, const std::string& b, Xapian::termcount window)
{
    return wibench::XapianTerms(op, {a, b}, window);
}

// The queries of a corpus from its words: rare, common, the two of AND, OR and BUT NOT, the
// phrase, WITHIN 5, a prefix and a pattern with one single-character wildcard ('?').
struct SWords {
    std::string rare, common, and1, and2, or1, or2, not1, not2, phrase1, phrase2, near1, near2, prefix, single;
};

std::vector<SQuery> QueriesOf(const SWords& w)
{
    std::string oursSingle = w.single;
    std::replace(oursSingle.begin(), oursSingle.end(), '?', '*');
    const std::string single = w.single;
    return {
        {"rare", w.rare, w.rare, "", [w](const Xapian::Database&) { return Q(w.rare); }, true},
        {"common", w.common, w.common, "", [w](const Xapian::Database&) { return Q(w.common); }, true},
        {"and", w.and1 + " & " + w.and2, w.and1 + " AND " + w.and2, "",
         [w](const Xapian::Database&) { return Q(Q::OP_AND, Q(w.and1), Q(w.and2)); }, true},
        {"or", w.or1 + " " + w.or2, w.or1 + " OR " + w.or2, "",
         [w](const Xapian::Database&) { return Q(Q::OP_OR, Q(w.or1), Q(w.or2)); }, true},
        {"butnot", w.not1 + " % " + w.not2, w.not1 + " NOT " + w.not2, "",
         [w](const Xapian::Database&) { return Q(Q::OP_AND_NOT, Q(w.not1), Q(w.not2)); }, true},
        {"phrase", "\"" + w.phrase1 + " " + w.phrase2 + "\"", "\"" + w.phrase1 + " " + w.phrase2 + "\"", "",
         [w](const Xapian::Database&) { return Pair(Q::OP_PHRASE, w.phrase1, w.phrase2, 2); }, true},
        // Ours counts the distance in words, Xapian's window in positions, FTS5 the words between.
        {"within5", w.near1 + " /5 " + w.near2, "NEAR(" + w.near1 + " " + w.near2 + ", 4)", "",
         [w](const Xapian::Database&) { return Pair(Q::OP_NEAR, w.near1, w.near2, 6); }, true},
        {"prefix", w.prefix + "!", w.prefix + "*", "",
         [w](const Xapian::Database&) { return Q(Q::OP_WILDCARD, w.prefix); }, true},
        {"single", oursSingle, "", single,
         [single](const Xapian::Database& db) { return wibench::XapianSingleWildcard(db, single); },
         false},
    };
}

SWords BibleWords()
{
    return {"jehoshaphat", "lord", "moses", "aaron", "david", "solomon", "israel", "judah",
            "holy",        "ghost", "god",   "heaven", "bless", "m?n"};
}

// By rank in the draws: word 0 is drawn most often, about one word in twelve.
SWords ZipfQueryWords()
{
    const std::vector<std::string>& words = wibench::ZipfWords();
    auto at = [&](size_t rank) { return words.at(rank); };
    std::string single = at(60);
    single[single.size() / 2] = '?';
    return {at(3000), at(0),  at(1), at(7),  at(3000), at(50), at(20),
            at(30),   at(0),  at(1), at(1),  at(7),    at(400).substr(0, 3), single};
}

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "search_bench: %s\n", why.c_str());
    std::exit(1);
}

// The four engines' indexes of one corpus and the searches over them.
class CEngines {
public:
    explicit CEngines(int which) : m_which(which)
    {
        const wibench::Corpus& corpus = wibench::CorpusOf(which);
        if (corpus.empty())
            Fail("the corpora are not installed (scripts/install-deps)");
        std::fprintf(stderr, "search_bench: indexing %s (%zu documents)...\n", Name(), corpus.size());
        memory.Add(corpus, 0, corpus.size());
        CBuildProgress progress;
        if (!memory.Open() || memory.Build(&progress, 1) != ESCR_OK)
            Fail("our index in memory could not be built");
        if (!kase.MakeCase() || wibench::AddKeyFacts(kase.db, corpus, 0, corpus.size()) == 0 || !kase.Open() ||
            !kase.Sync() || kase.Build(&progress, 1) != ESCR_OK)
            Fail("our index of the case could not be built");
        sqlite3_open((m_folder / "fts.db").c_str(), &fts);
        wibench::CreateFts5(fts, false);
        wibench::FillFts5(fts, corpus, corpus.size());
        sqlite3_exec(fts, "CREATE VIRTUAL TABLE v USING fts5vocab(t, 'row')", nullptr, nullptr, nullptr);
        wibench::FillXapian(m_folder / "xapian", corpus, corpus.size());
        xapian = Xapian::Database(m_folder / "xapian");
        queries = QueriesOf(which == 0 ? BibleWords() : ZipfQueryWords());
    }
    ~CEngines() { sqlite3_close(fts); }

    const char* Name() const { return wibench::NameOf(m_which); }
    CSearchClient& Client(bool viaCase) { return viaCase ? *kase.Client() : memory.client; }

    // Fails loudly unless the three engines return the same documents for the compared queries.
    void Compare()
    {
        memory.client.SetMaxResultRows(UINT32_MAX); // every hit, to see every document
        for (const SQuery& query : queries) {
            if (!query.compared)
                continue;
            const std::set<uint32_t> ours = Ours(false, query.ours), fts5 = Fts(query), xap = Xapians(query);
            if (ours != fts5 || ours != xap)
                Fail(std::string(Name()) + " " + query.name + ": ours " + std::to_string(ours.size()) +
                     " documents, FTS5 " + std::to_string(fts5.size()) + ", Xapian " + std::to_string(xap.size()));
            if (ours.empty())
                Fail(std::string(Name()) + " " + query.name + " finds nothing");
        }
        memory.client.SetMaxResultRows(kDefaultResultRows);
    }

    uint32_t OursCount(bool viaCase, const std::string& text)
    {
        return wibench::OurCount(Client(viaCase), text, kKinds, Fail);
    }
    // The documents of the result rows (their LocalIds).
    std::set<uint32_t> Ours(bool viaCase, const std::string& text)
    {
        return wibench::OurDocuments(Client(viaCase), text, kKinds, m_folder / "results", Fail);
    }
    std::set<uint32_t> Fts(const SQuery& query) { return wibench::FtsDocuments(fts, query.fts, query.ftsGlob); }
    std::set<uint32_t> Xapians(const SQuery& query) { return wibench::XapianDocuments(xapian, query.xapian(xapian)); }

    std::vector<SQuery> queries;
    sqlite3* fts = nullptr;
    Xapian::Database xapian;

private:
    int m_which;
    TestFolder m_folder;
    wibench::COurMemoryIndex memory;
    wibench::COurCaseIndex kase;
};

std::vector<std::unique_ptr<CEngines>>& AllEngines()
{
    static std::vector<std::unique_ptr<CEngines>> engines;
    return engines;
}

enum EEngine { eOursCount, eOursSearch, eOursCaseCount, eOursCaseSearch, eFts5, eXapian, eEngines };
const char* const kEngineNames[eEngines] = {"Ours_SearchCount",      "Ours_Search", "OursCase_SearchCount",
                                            "OursCase_Search",       "FTS5",        "Xapian"};

struct SFigures {
    double median = 0, p95 = 0;
};
// (corpus, query, engine) → figures in microseconds.
std::map<std::tuple<int, std::string, int>, SFigures>& Figures()
{
    static std::map<std::tuple<int, std::string, int>, SFigures> figures;
    return figures;
}

double Quantile(std::vector<double> samples, double q)
{
    std::sort(samples.begin(), samples.end());
    const size_t at = static_cast<size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::min(samples.size() - 1, at == 0 ? 0 : at - 1)];
}

void Run(benchmark::State& state, int which, size_t q, int engine)
{
    CEngines& engines = *AllEngines()[static_cast<size_t>(which)];
    const SQuery& query = engines.queries[q];
    size_t found = 0;
    auto once = [&] {
        switch (engine) {
        case eOursCount:
        case eOursCaseCount:
            found = engines.OursCount(engine == eOursCaseCount, query.ours);
            break;
        case eOursSearch:
        case eOursCaseSearch:
            found = engines.Ours(engine == eOursCaseSearch, query.ours).size();
            break;
        case eFts5:
            found = engines.Fts(query).size();
            break;
        default:
            found = engines.Xapians(query).size();
        }
    };
    once(); // warm
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        once();
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const SFigures figures{Quantile(samples, 0.5), Quantile(samples, 0.95)};
    Figures()[{which, query.name, engine}] = figures;
    state.counters[engine == eOursCount || engine == eOursCaseCount ? "hits" : "documents"] =
        static_cast<double>(found);
    state.counters["p50_us"] = figures.median;
    state.counters["p95_us"] = figures.p95;
}

void Register()
{
    for (int which = 0; which < 2; ++which) {
        const std::vector<SQuery>& queries = AllEngines()[static_cast<size_t>(which)]->queries;
        for (size_t q = 0; q < queries.size(); ++q)
            for (int engine = 0; engine < eEngines; ++engine) {
                const std::string name = std::string(kEngineNames[engine]) + "/" + wibench::NameOf(which) + "/" +
                                         queries[q].name;
                benchmark::RegisterBenchmark(name.c_str(), Run, which, q, engine)
                    ->MinTime(1.0)
                    ->Unit(benchmark::kMicrosecond);
            }
    }
}

// Ours divided by each peer, median and 95th percentile, for every query that both ran.
void PrintRatios()
{
    const auto& figures = Figures();
    std::printf("\n%-5s %-8s %-21s %12s %12s %10s %10s %10s %10s\n", "", "query", "ours", "median us", "p95 us",
                "/FTS5", "/FTS5 p95", "/Xapian", "/Xap p95");
    for (const auto& entry : figures) {
        // Named apart, not as structured bindings: clang 14 (the fuzz build) lets no lambda take one.
        const auto& key = entry.first;
        const SFigures& ours = entry.second;
        const int which = std::get<0>(key), engine = std::get<2>(key);
        const std::string& query = std::get<1>(key);
        if (engine >= eFts5)
            continue;
        auto ratio = [&](int peer, bool p95) {
            const auto it = figures.find({which, query, peer});
            if (it == figures.end())
                return std::string("-");
            const double mine = p95 ? ours.p95 : ours.median, theirs = p95 ? it->second.p95 : it->second.median;
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", theirs > 0 ? mine / theirs : 0.0);
            return std::string(text);
        };
        std::printf("%-5s %-8s %-21s %12.1f %12.1f %10s %10s %10s %10s\n", wibench::NameOf(which), query.c_str(),
                    kEngineNames[engine], ours.median, ours.p95, ratio(eFts5, false).c_str(), ratio(eFts5, true).c_str(),
                    ratio(eXapian, false).c_str(), ratio(eXapian, true).c_str());
    }
    for (const auto& [key, peer] : figures) {
        // Named apart, not as a structured binding: clang 14 (the fuzz build) lets no lambda take one.
        const int which = std::get<0>(key), engine = std::get<2>(key);
        const std::string& query = std::get<1>(key);
        if (engine >= eFts5)
            std::printf("%-5s %-8s %-21s %12.1f %12.1f\n", wibench::NameOf(which), query.c_str(), kEngineNames[engine],
                        peer.median, peer.p95);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int which = 0; which < 2; ++which)
        AllEngines().push_back(std::make_unique<CEngines>(which));
    AllEngines()[1]->Compare();
    Register();
    return benchsupport::RunBenchmarks(argc, argv, [] {
        PrintRatios();
        AllEngines().clear();
    });
}
