// Query latency of the word index's search against SQLite FTS5 and Xapian over one generated
// corpus: documents of plain lowercase words (Zipf-like frequencies), where the three
// tokenizers agree. Before timing, the three engines must return the same documents for the
// term, AND, OR, BUT NOT, phrase and prefix queries; the program stops when they do not.
//
// Ours: SearchCount, and Search into a result file with the default options, with a delegate
// in memory that lists every document. FTS5: the queries in its syntax, reading every matching
// row. Xapian: an Enquire over all matches.
//
// The index is written byte by byte from the corpus (the build writes the same layout).
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/CSearchClient.h"
#include "wordindex/tests/support/SearchTestSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xapian.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The corpus holds 2,000 documents of 200 words, 400,000 words in all, and each document fills 20
// lines of 10 words.
constexpr int kDocuments = 2000;
constexpr int kWordsPerDocument = 200;
constexpr int kVocabulary = 5000;
constexpr int kWordsPerLine = 10;

// Writes the rank in base 26 with the lowest digit first, then adds an x: 0 gives "ax", 1 "bx", 26
// "abx", 30 "ebx", 3000 "klex". The rank must not be negative.
std::string WordOf(int rank)
{
    // Letters only, distinct per rank, short for frequent words.
    std::string word;
    int n = rank;
    // The test stands at the end so that rank 0 still gets its one letter.
    do {
        word.push_back(static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return word + "x";
}

// The fixed seed makes runs of the same build search the same corpus. Rank r - 1 has weight 1/r,
// so "ax" is drawn about twice as often as "bx" and makes up roughly 11% of all words.
struct SCorpus {
    std::vector<std::vector<std::string>> documents;
    SCorpus()
    {
        std::mt19937 random(59);
        std::vector<double> weights;
        for (int r = 1; r <= kVocabulary; ++r)
            weights.push_back(1.0 / r);
        // The distribution returns the index of a weight, from 0, which is just the rank WordOf
        // takes.
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        documents.resize(kDocuments);
        for (auto& document : documents)
            for (int w = 0; w < kWordsPerDocument; ++w)
                document.push_back(WordOf(pick(random)));
    }
};

// One question in the three syntaxes. An empty fts or xapian member means that engine has no form
// of it, and Register then leaves that engine out.
struct SQuery {
    const char* name;
    std::string ours, fts;
    Xapian::Query xapian;
    bool compared; // the three engines must agree on the documents
};

std::vector<SQuery> Queries()
{
    const std::string rare = WordOf(3000), common = WordOf(0), second = WordOf(1), third = WordOf(7);
    // Rank 30 is "ebx", so the prefix is "eb". It matches ranks 30, 706, 1382 and so on in steps
    // of 676 up to 4762, eight words of the vocabulary.
    const std::string prefix = WordOf(30).substr(0, 2); // the words beginning with two letters
    using Q = Xapian::Query;
    // The window counts the positions spanned, both words included: 2 means adjacent, 6 leaves
    // room for four words between. FTS5's NEAR with 5 allows five between, so the two engines can
    // differ on "within5", which is not compared.
    auto pair = [](Q::op op, const std::string& a, const std::string& b, Xapian::termcount window) {
        const std::vector<Q> both{Q(a), Q(b)};
        return Q(op, both.begin(), both.end(), window);
    };
    return {
        {"rare", rare, rare, Q(rare), true},
        {"common", common, common, Q(common), true},
        {"and", second + " & " + third, second + " AND " + third, Q(Q::OP_AND, Q(second), Q(third)), true},
        {"or", rare + " " + third, rare + " OR " + third, Q(Q::OP_OR, Q(rare), Q(third)), true},
        {"butnot", third + " % " + second, third + " NOT " + second, Q(Q::OP_AND_NOT, Q(third), Q(second)), true},
        {"phrase", "\"" + common + " " + second + "\"", "\"" + common + " " + second + "\"",
         pair(Q::OP_PHRASE, common, second, 2), true},
        {"within5", second + " /5 " + third, "NEAR(" + second + " " + third + ", 5)",
         pair(Q::OP_NEAR, second, third, 6), false},
        {"prefix", prefix + "!", prefix + "*", Q(Q::OP_WILDCARD, prefix), true},
        {"single", prefix + "*x", "", Q(), false},
    };
}

// Builds the three indexes from one corpus, giving document d the number d + 1 in each, so that
// the sets of numbers can be compared directly. The constructor ends the program on a mismatch, so
// an object that exists has passed Compare.
class CEngines {
public:
    CEngines()
    {
        const SCorpus corpus;
        witest::CSearchIndexBuilder index;
        std::vector<witest::CListDocSet::SRow> rows;
        for (int d = 0; d < kDocuments; ++d) {
            const uint32_t docId = static_cast<uint32_t>(d + 1);
            index.Doc(docId, docId, 1);
            rows.push_back({docId, docId, 1});
            const auto& words = corpus.documents[static_cast<size_t>(d)];
            for (size_t w = 0; w < words.size(); w += kWordsPerLine) {
                std::string line;
                for (size_t k = w; k < std::min(words.size(), w + kWordsPerLine); ++k)
                    line += (line.empty() ? "" : " ") + words[k];
                const uint32_t lineNo = static_cast<uint32_t>(w / kWordsPerLine);
                index.Line(docId, lineNo / 25 + 1, lineNo % 25 + 1, line);
            }
        }
        const std::string main = index.Write(m_folder.Path());
        client = std::make_unique<CSearchClient>(new witest::CScriptedSearchDelegate(rows), true, nullptr);
        if (client->Open(main, false, nullptr) != ESCR_OK)
            Fail("cannot open our index");

        // The BEGIN holds all the inserts below in one transaction until the COMMIT after the
        // loop.
        if (sqlite3_open(":memory:", &fts) != SQLITE_OK ||
            sqlite3_exec(fts, "CREATE VIRTUAL TABLE t USING fts5(body); BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail("cannot make the FTS5 table");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(fts, "INSERT INTO t(rowid, body) VALUES(?, ?)", -1, &insert, nullptr);
        xapian = Xapian::WritableDatabase(m_folder / "xapian", Xapian::DB_CREATE_OR_OVERWRITE);
        for (int d = 0; d < kDocuments; ++d) {
            std::string body;
            Xapian::Document document;
            // Positions restart at 1 in each document and grow by one per word; the phrase and
            // near queries depend on them.
            Xapian::termpos position = 1;
            for (const std::string& word : corpus.documents[static_cast<size_t>(d)]) {
                body += (body.empty() ? "" : " ") + word;
                // Adds the word exactly as it is, with no stemming or term prefix, so a query for
                // the bare word finds it.
                document.add_posting(word, position++);
            }
            sqlite3_bind_int(insert, 1, d + 1);
            // SQLite must copy the text here, because body ends with this pass while the binding
            // stays until the next one.
            sqlite3_bind_text(insert, 2, body.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            // Unlike add_document, this lets the caller choose the number, which keeps Xapian's
            // ids equal to the FTS5 row ids.
            xapian.replace_document(static_cast<Xapian::docid>(d + 1), document);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(fts, "COMMIT", nullptr, nullptr, nullptr);
        xapian.commit();
        // The queries are set only when all three indexes are complete, since Compare searches
        // each of them.
        queries = Queries();
        for (const SQuery& query : queries)
            if (query.compared)
                Compare(query);
    }
    ~CEngines() { sqlite3_close(fts); }

    // Runs a whole search into a result file and gathers the document numbers. Fts and Xapians
    // build the same kind of set, so the timed loops of the three carry a like cost for it.
    std::set<uint32_t> Ours(const std::string& text)
    {
        CSearchResultSet results;
        results.SetName(m_folder / "results");
        if (client->Search(text, &results, nullptr, 0xFF, nullptr, 0) != ESCR_OK)
            Fail(("our search failed: " + text).c_str());
        std::set<uint32_t> documents;
        for (uint32_t i = 0; i < results.GetCount(); ++i)
            documents.insert(results.GetAt(i).Get().localId);
        return documents;
    }
    std::set<uint32_t> Fts(const std::string& text)
    {
        sqlite3_stmt* select = nullptr;
        // The query is a bound parameter, so the quotes of a phrase need no escaping in the SQL.
        // Preparing the statement is part of the time measured.
        sqlite3_prepare_v2(fts, "SELECT rowid FROM t WHERE t MATCH ?", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        std::set<uint32_t> documents;
        while (sqlite3_step(select) == SQLITE_ROW)
            documents.insert(static_cast<uint32_t>(sqlite3_column_int(select, 0)));
        sqlite3_finalize(select);
        return documents;
    }
    std::set<uint32_t> Xapians(const Xapian::Query& query)
    {
        Xapian::Enquire enquire(xapian);
        enquire.set_query(query);
        // Asking for as many matches as there are documents returns them all, not a best few. The
        // set then puts them in order of number and drops the ranking.
        const Xapian::MSet matches = enquire.get_mset(0, xapian.get_doccount());
        std::set<uint32_t> documents;
        for (auto it = matches.begin(); it != matches.end(); ++it)
            documents.insert(*it);
        return documents;
    }

    std::unique_ptr<CSearchClient> client;
    sqlite3* fts = nullptr;
    Xapian::WritableDatabase xapian;
    std::vector<SQuery> queries;

private:
    [[noreturn]] static void Fail(const char* why)
    {
        std::fprintf(stderr, "search_bench: %s\n", why);
        std::exit(1);
    }
    void Compare(const SQuery& query)
    {
        const std::set<uint32_t> ours = Ours(query.ours), fts5 = Fts(query.fts), xap = Xapians(query.xapian);
        // Two comparisons are enough, since sets that both equal ours equal each other. The
        // message gives only sizes, so it may show three equal counts when the members differ.
        if (ours != fts5 || ours != xap) {
            std::fprintf(stderr, "search_bench: %s: ours %zu documents, FTS5 %zu, Xapian %zu\n", query.name, ours.size(),
                         fts5.size(), xap.size());
            std::exit(1);
        }
    }
    TestFolder m_folder;
};

// Built on the first call and shared by every benchmark after that.
CEngines& Engines()
{
    static CEngines engines;
    return engines;
}

// The index q comes from Register's own call of Queries, while the query is read from the engines'
// copy. Both lists come from the same function, so their order agrees.
void OursCount(benchmark::State& state, size_t q)
{
    CEngines& engines = Engines();
    const SQuery& query = engines.queries[q];
    uint32_t count = 0;
    for (auto _ : state) {
        engines.client->SearchCount(query.ours, count, nullptr, 0xFF, nullptr, 0);
        benchmark::DoNotOptimize(count);
    }
    state.counters["hits"] = count;
}

// Times everything Ours does: the search, the result file and the reading back of each document
// number.
void OursSearch(benchmark::State& state, size_t q)
{
    CEngines& engines = Engines();
    const SQuery& query = engines.queries[q];
    size_t documents = 0;
    for (auto _ : state)
        documents = engines.Ours(query.ours).size();
    state.counters["documents"] = static_cast<double>(documents);
}

void Fts5(benchmark::State& state, size_t q)
{
    CEngines& engines = Engines();
    const SQuery& query = engines.queries[q];
    size_t documents = 0;
    for (auto _ : state)
        documents = engines.Fts(query.fts).size();
    state.counters["documents"] = static_cast<double>(documents);
}

void XapianEnquire(benchmark::State& state, size_t q)
{
    CEngines& engines = Engines();
    const SQuery& query = engines.queries[q];
    size_t documents = 0;
    for (auto _ : state)
        documents = engines.Xapians(query.xapian).size();
    state.counters["documents"] = static_cast<double>(documents);
}

// Takes the nearest rank from a sorted copy. For 15 values, 0.95 * 15 = 14.25 rounds up to 15, so
// index 14, the slowest repetition, is returned.
double Percentile95(const std::vector<double>& values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size()))) - 1];
}

void Register()
{
    // Calls Queries directly and not Engines, so registering names builds no index.
    const std::vector<SQuery> queries = Queries();
    for (size_t q = 0; q < queries.size(); ++q) {
        const std::string name = queries[q].name;
        auto shape = [](benchmark::internal::Benchmark* b) {
            b->Repetitions(15)->ComputeStatistics("p95", Percentile95)->ReportAggregatesOnly(true)->Unit(
                benchmark::kMicrosecond);
        };
        shape(benchmark::RegisterBenchmark(("Ours_SearchCount/" + name).c_str(), OursCount, q));
        shape(benchmark::RegisterBenchmark(("Ours_Search/" + name).c_str(), OursSearch, q));
        // "single" has neither an FTS5 nor a Xapian form. The nine queries therefore give 18
        // benchmarks of ours and 8 for each peer, 34 in all.
        if (!queries[q].fts.empty())
            shape(benchmark::RegisterBenchmark(("FTS5/" + name).c_str(), Fts5, q));
        if (!queries[q].xapian.empty())
            shape(benchmark::RegisterBenchmark(("Xapian/" + name).c_str(), XapianEnquire, q));
    }
}

} // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    // Builds and compares the engines before the run; otherwise the first benchmark to call
    // Engines would carry that work.
    Engines();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
