// The build of a case's word index against SQLite's FTS5 and Xapian over the same texts:
// - the King James Bible ("bible -f Gen1:1-Rev22:21"), one document per chapter, verses wrapped
//   at word boundaries into lines of at most 80 characters;
// - Zipf draws (fixed seed) from the lowercase ASCII words of the American English word list,
//   20,000 documents of 500 words in lines of 12 (TAVREL_BENCH_ZIPF_DOCS gives another count).
// Ours: a rebuild, then an update adding 1% new documents, each a simple text (key-fact kind),
// through a delegate that keeps the word-index tables in memory, and through the case database's
// delegate on a SQLite case whose key facts hold the texts (the document table synchronised
// with the case's content before each build, timed apart). FTS5 (unicode61, one row per
// document in one transaction, then 'optimize') with stored content and contentless; Xapian
// (TermGenerator with positions, no stemming, one commit). Each run records its rates, phase
// times and sizes (ours by file kind) as counters; the last benchmark gives the ratios.
#include "CorvantisDB/IDbStatements.h"
#include "kestrindb/CKestrinDB.h"
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/CCaseSearchClientDBDelegate.h"
#include "wordindex/CCaseWIContentSource.h"
#include "wordindex/CSyncWIDocumentsTable.h"
#include "wordindex/CBuildProgress.h"
#include "wordindex/CSearchClient.h"
#include "wordindex/tests/support/CMemoryWordIndexDelegate.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xapian.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Corpus = std::vector<std::string>;

// Appends to out and always ends with a line break, so each call starts on a new line. Runs of
// white space become one blank, and text without words adds nothing.
void Wrap(const std::string& text, std::string& out, size_t width)
{
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // The 1 is the blank before the word. At width 80, a line of 74 characters takes a word of
        // 5 (80) but not one of 6 (81). A word longer than the width is not cut and gets a line to
        // itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        out += line + "\n";
}

// Reads the chapters once and keeps them for the whole process. When the command is not there, the
// pipe gives no lines and the corpus is empty, which the benchmarks report as not installed.
const Corpus& Bible()
{
    static Corpus chapters = [] {
        Corpus out;
        FILE* pipe = ::popen("bible -f Gen1:1-Rev22:21 2>/dev/null", "r");
        if (!pipe)
            return out;
        std::string current, key;
        char buffer[8192];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            const size_t blank = line.find(' ');
            const size_t colon = line.find(':');
            // A verse has the form "Gen1:1 In the beginning": the colon at 4 comes before the
            // blank at 6. A colon after the first blank belongs to the text, so such a line has no
            // reference and is left out.
            if (blank == std::string::npos || colon == std::string::npos || colon > blank)
                continue;
            const std::string chapter = line.substr(0, colon);
            // A new chapter key closes the chapter before it, so the verses of a chapter must
            // arrive together. The test for an empty text keeps the very first key from adding an
            // empty document.
            if (chapter != key && !current.empty()) {
                out.push_back(current);
                current.clear();
            }
            key = chapter;
            Wrap(line.substr(blank + 1), current, 80);
        }
        ::pclose(pipe);
        // No further key follows the last chapter, so it is added here.
        if (!current.empty())
            out.push_back(current);
        return out;
    }();
    return chapters;
}

// Draws the documents once and keeps them. Without the word list no word is read, and the corpus
// stays empty.
const Corpus& Zipf()
{
    static Corpus documents = [] {
        std::vector<std::string> words;
        std::ifstream dict("/usr/share/dict/american-english");
        std::string w;
        while (std::getline(dict, w)) {
            bool plain = !w.empty();
            // Any capital, apostrophe or accented letter rules the whole entry out, leaving words
            // of plain a to z.
            for (char c : w)
                plain = plain && c >= 'a' && c <= 'z';
            if (plain)
                words.push_back(w);
        }
        Corpus out;
        if (words.empty())
            return out;
        std::vector<double> cdf(words.size());
        double sum = 0;
        // Running sums of 1, 1/2, 1/3 and so on, not scaled to 1; the draw goes up to the sum
        // instead. With three words the sums are 1, 1.5 and 1.83, and a draw of 1.2 picks the
        // second. The frequency follows the place in the list, so its first words are the common
        // ones.
        for (size_t i = 0; i < words.size(); ++i)
            cdf[i] = sum += 1.0 / static_cast<double>(i + 1);
        std::mt19937_64 random(58);
        std::uniform_real_distribution<double> uniform(0, sum);
        const char* env = std::getenv("TAVREL_BENCH_ZIPF_DOCS");
        // A value that does not begin with a number counts as 0 and gives an empty corpus.
        const int count = env ? std::atoi(env) : 20000;
        for (int d = 0; d < count; ++d) {
            std::string text;
            for (int i = 0; i < 500; ++i) {
                const size_t k = std::lower_bound(cdf.begin(), cdf.end(), uniform(random)) - cdf.begin();
                // The min covers a draw that rounding puts past the last sum, where lower_bound
                // returns the end.
                text += words[std::min(k, words.size() - 1)];
                // Every twelfth word ends a line. As 500 = 41 * 12 + 8, the last line has 8 words
                // and gets its line break after the loop.
                text += (i % 12 == 11) ? "\n" : " ";
            }
            out.push_back(text + "\n");
        }
        return out;
    }();
    return documents;
}

const Corpus& CorpusOf(int which) { return which == 0 ? Bible() : Zipf(); }
// These names are the ends of the keys in Results; Ratios spells the same two out and finds
// nothing if they differ.
const char* NameOf(int which) { return which == 0 ? "kjv" : "zipf"; }

// Counts the words between blanks in the documents from first up to, but not including, last. All
// engines' rates use this count, whatever their own tokenizers make of the text.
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

// For a file, its size, whatever the tail. For a folder, the sum over the files at any depth whose
// paths end in the tail, or over all files without one. A path that does not exist gives 0.
uint64_t SizeOf(const fs::path& path, const std::string& tail = "")
{
    uint64_t n = 0;
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        return fs::file_size(path, ec);
    for (const auto& e : fs::recursive_directory_iterator(path, ec)) {
        const std::string name = e.path().string();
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
    // The texts must match the build's progress messages exactly; others are ignored, and a
    // repeated one moves its time. If a message does not come, its time stays at the clock's zero
    // point and the phase lengths mean nothing.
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
    double Merge() const { return std::chrono::duration<double>(end - merge).count(); }
    Clock::time_point documents{}, merge{}, end{};
};

// Carries the figures of the build benchmarks to Ratios under keys such as "ours_s_kjv" (seconds)
// and "fts5_MB_zipf" (size). A later run of the same benchmark replaces its figures.
std::map<std::string, double>& Results()
{
    static std::map<std::string, double> results;
    return results;
}

void Ours(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const Corpus& corpus = CorpusOf(which);
    if (corpus.empty()) {
        state.SkipWithError("the corpus is not installed (scripts/install-deps)");
        return;
    }
    // Keeps back about 1% of the initial count for the update: of 20,000 documents, 19,801 go into
    // the rebuild and 199 are added later. The peers use the same split, so all of them build the
    // same texts.
    const size_t initial = corpus.size() * 100 / 101;
    // The time the framework reports covers the whole pass, with the filling of the tables and the
    // measuring of sizes. The rates and phase counters come from clocks read around the builds
    // alone.
    for (auto _ : state) {
        TestFolder dir;
        const std::string main = dir / "words.ftr/";
        std::ofstream(dir / "noise-words.txt") << "";
        witest::CMemoryWordIndexDelegate tables;
        // Document numbers are the corpus index plus 1. The update goes on with the same rule, so
        // its texts get new numbers and replace none.
        for (size_t i = 0; i < initial; ++i)
            tables.AddText(static_cast<uint32_t>(i + 1), 10, corpus[i]);
        CSearchClient client(&tables, false, nullptr);
        if (client.Open(main, true, (dir / "noise-words.txt").c_str()) != ESCR_OK) {
            state.SkipWithError("open failed");
            return;
        }
        std::vector<CDocumentDir> folders;
        // The five kinds share one folder. The 5 passed to BuildIndex is the length of this list,
        // and the two must change together.
        for (uint32_t kind = 1; kind <= 5; ++kind)
            folders.push_back({kind, dir / "content/"});
        CPhaseClock rebuild;
        const auto start = std::chrono::steady_clock::now();
        // The 1 after the noise-word path asks for a rebuild; the update below passes 0 there.
        if (client.BuildIndex(&rebuild, 5, folders.data(), (dir / "noise-words.txt").c_str(), 1, nullptr, true) !=
            ESCR_OK) {
            state.SkipWithError("rebuild failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The sizes are taken before the update, so they belong to the initial documents, like the
        // words and the rates.
        const std::string folder = client.GetIndexFolder();
        const double wix = static_cast<double>(SizeOf(folder, ".wix"));
        const double wheel = static_cast<double>(SizeOf(client.GetWordWheelFolder()));
        // The file names are joined straight onto the folder, which must therefore end in a
        // separator.
        const double text = static_cast<double>(SizeOf(folder + "text.idx") + SizeOf(folder + "looktext.idx") +
                                                SizeOf(folder + "lookword.idx"));
        const double all = static_cast<double>(SizeOf(folder)) + wheel;
        const double words = static_cast<double>(WordsOf(corpus, 0, initial));

        // The new texts go into the tables before the second clock starts, so s_update holds only
        // the indexing.
        for (size_t i = initial; i < corpus.size(); ++i)
            tables.AddText(static_cast<uint32_t>(i + 1), 10, corpus[i]);
        CPhaseClock update;
        const auto again = std::chrono::steady_clock::now();
        if (client.BuildIndex(&update, 5, folders.data(), (dir / "noise-words.txt").c_str(), 0, nullptr, true) !=
            ESCR_OK) {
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
        // Stored only after both builds succeeded, so Ratios does not see figures from a pass that
        // failed.
        Results()[std::string("ours_s_") + NameOf(which)] = seconds;
        Results()[std::string("ours_MB_") + NameOf(which)] = all / 1e6;
    }
}

// The texts as key facts of the case, each with its item row, added in one transaction: the key
// facts a few hundred a statement with bound descriptions, the item rows of the new key facts
// (those past the last one before) in one statement. A key fact's description holds at most
// 4,000 characters: a longer text is cut at line ends into several key facts, so the case holds
// the same words. The number of key facts made.
size_t AddKeyFacts(CKestrinDB& db, const Corpus& corpus, size_t first, size_t last)
{
    constexpr size_t kDescription = 4000;
    constexpr size_t kRowsPerInsert = 250;
    CTransaction transaction(&db);
    _variant_t before;
    // Remembers the highest key fact so that the item rows can be made for the new ones alone.
    // COALESCE turns the NULL of an empty table into 0, which selects every key fact.
    if (!db.ExecuteScalar("SELECT COALESCE(MAX(KeyFactId), 0) FROM KeyFact", before))
        return 0;
    // Only the description is a parameter; the other columns are the same in every row. The
    // dialect supplies its own spelling of false.
    const std::string row = "('', ?, " + db.GetDialect().BoolLiteral(false) + ", 1)";
    // A full set always sends the same text; only the last set of a call is shorter.
    auto insertOf = [&](size_t rows) {
        std::string sql = "INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES ";
        for (size_t r = 0; r < rows; ++r)
            sql += (r ? ", " : "") + row;
        return sql;
    };
    const std::string fullInsert = insertOf(kRowsPerInsert);
    std::vector<_variant_t> descriptions;
    descriptions.reserve(kRowsPerInsert);
    // Sends the descriptions gathered so far and empties the list. An empty list counts as
    // success: with 500 pieces the loop sends two full sets, and the last call has nothing to do.
    auto flush = [&] {
        if (descriptions.empty())
            return true;
        const bool done = db.ExecuteNoRecords(
            descriptions.size() == kRowsPerInsert ? fullInsert : insertOf(descriptions.size()), descriptions, nullptr);
        descriptions.clear();
        return done;
    };
    size_t made = 0;
    for (size_t i = first; i < last; ++i) {
        const std::string& text = corpus[i];
        // Has no step of its own: start moves to the end of each piece. An empty text makes no key
        // fact.
        for (size_t start = 0; start < text.size();) {
            size_t end = std::min(text.size(), start + kDescription);
            if (end < text.size()) {
                // Searching back from end - 1 keeps the line break within the 4,000 characters.
                // With the last break at 3,949 the piece ends at 3,950, and the next one starts
                // there.
                const size_t line = text.rfind('\n', end - 1);
                // A break before start belongs to an earlier piece; using it would put end at or
                // before start, and the loop would not advance. With no break in reach, the text
                // is cut at the full 4,000 characters.
                end = line != std::string::npos && line >= start ? line + 1 : end;
            }
            descriptions.emplace_back(text.substr(start, end - start));
            if (descriptions.size() == kRowsPerInsert && !flush())
                return 0;
            ++made;
            start = end;
        }
    }
    // The order matters: the last descriptions must be in the table before the item rows are
    // selected from it, and the commit comes after both. Any failure gives 0, which the callers
    // take as an error.
    if (!flush() ||
        !db.ExecuteNoRecords("INSERT INTO TVRItem (ItemType, LegacyId) SELECT 21, KeyFactId FROM KeyFact WHERE "
                             "KeyFactId > ? ORDER BY KeyFactId",
                             {_variant_t(before.ToLong())}, nullptr) ||
        !transaction.Commit())
        return 0;
    return made;
}

// The same corpus and split as Ours, but the texts pass through a case database, and the document
// table is brought up to date before each build.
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
        TestFolder dir;
        setenv("TAVREL_HOME", (dir / "home").c_str(), 1);
        const std::string path = dir / "Case.mdb";
        CKestrinDB db;
        size_t keyFacts = 0;
        // The steps run from left to right and stop at the first failure, so the key facts are
        // added only to a case that was created and opened.
        if (!db.CreateDB(path.c_str(), true, true, true, false) || !db.Open(path.c_str(), false) ||
            (keyFacts = AddKeyFacts(db, corpus, 0, initial)) == 0) {
            state.SkipWithError("the case could not be made");
            return;
        }
        std::ofstream(dir / "noise-words.txt") << "";
        std::vector<CDocumentDir> folders;
        for (uint32_t kind = 1; kind <= 5; ++kind)
            folders.push_back({kind, dir / "content/"});
        CCaseSearchClientDBDelegate delegate(&db);
        CCaseWIContentSource content(&db);
        // Works between the other two objects: content reads the case, and delegate holds the
        // index's tables, both on the same database. All are passed by address and must outlive
        // the client opened below.
        CSyncWIDocumentsTable sync(&content, &delegate);
        std::shared_ptr<CSearchCX> opened;
        if (OpenSearchClientCX(dir / "words.ftr/", opened, &delegate, false, true, nullptr, nullptr) != ESCR_OK) {
            state.SkipWithError("open failed");
            return;
        }
        using Clock = std::chrono::steady_clock;
        // Synchronises first, because a build finds new key facts only through the document table.
        // The two times are kept apart, and the build's time is noted even when its result is a
        // failure.
        auto build = [&](int rebuild, CPhaseClock& clock, double& syncSeconds, double& buildSeconds) {
            const auto start = Clock::now();
            if (!sync.UpdateSearchFiles())
                return false;
            const auto synced = Clock::now();
            const ESCResult result = SearchClientBuildUI(opened, &clock, static_cast<unsigned>(folders.size()),
                                                         folders.data(), (dir / "noise-words.txt").c_str(), rebuild,
                                                         nullptr, true);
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
        // Adding the key facts falls between the two builds and is in neither time. The zero check
        // also stops a corpus too small to leave any document for the update.
        const size_t added = AddKeyFacts(db, corpus, initial, corpus.size());
        if (added == 0 || !build(0, update, syncUpdate, buildUpdate)) {
            state.SkipWithError("update failed");
            return;
        }
        // The case's time includes the synchronisation, so the words_per_s here cover more work
        // than those of Ours.
        const double seconds = syncRebuild + buildRebuild;
        const double words = static_cast<double>(WordsOf(corpus, 0, initial));
        state.counters["docs"] = static_cast<double>(initial);
        // Can exceed docs, since a text of more than 4,000 characters makes several key facts.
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
        // The client refers to the delegate, and the delegate to the database, so the client is
        // let go before the database closes.
        opened.reset();
        db.Close();
        unsetenv("TAVREL_HOME");
    }
}

void Fts5(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    // The second argument picks the table: 0 stores the texts beside the index, 1 keeps the index
    // only. The keys "fts5_" and "fts5c_" tell the two apart in Results.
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
        sqlite3_exec(db,
                     contentless ? "CREATE VIRTUAL TABLE t USING fts5(body, content='', tokenize='unicode61')"
                                 : "CREATE VIRTUAL TABLE t USING fts5(body, tokenize='unicode61')",
                     nullptr, nullptr, nullptr);
        // The clock starts after the table is made and stops after 'optimize', so it covers the
        // inserts, the commit and the final merge.
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t(rowid, body) VALUES (?, ?)", -1, &insert, nullptr);
        for (size_t i = 0; i < initial; ++i) {
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
            // The corpus stays unchanged for the whole process, so SQLite may read the text in
            // place without copying it.
            sqlite3_bind_text(insert, 2, corpus[i].c_str(), static_cast<int>(corpus[i].size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Merges the index's segments into one. It is part of the measured time, as the merge
        // phase is part of ours.
        sqlite3_exec(db, "INSERT INTO t(t) VALUES('optimize')", nullptr, nullptr, nullptr);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Closed before the file's size is read, and after the clock has stopped.
        sqlite3_close(db);
        const double words = static_cast<double>(WordsOf(corpus, 0, initial));
        const double size = static_cast<double>(SizeOf(path));
        state.counters["words_per_s"] = words / seconds;
        state.counters["docs_per_s"] = static_cast<double>(initial) / seconds;
        state.counters["MB_total"] = size / 1e6;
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
        {
            Xapian::WritableDatabase db(path, Xapian::DB_CREATE_OR_OVERWRITE);
            Xapian::TermGenerator terms;
            for (size_t i = 0; i < initial; ++i) {
                Xapian::Document doc;
                // The generator shares the document's contents, so the terms that index_text adds
                // are in doc when it is stored. Setting a document also starts the word positions
                // anew.
                terms.set_document(doc);
                terms.index_text(corpus[i]);
                db.add_document(doc);
            }
            db.commit();
        }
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

// Ours divided by each peer, time and size, from the runs before.
void Ratios(benchmark::State& state)
{
    // Reads what the earlier benchmarks left in Results. A pair is skipped when either side did
    // not run, for example under a filter.
    for (auto _ : state) {
        auto& r = Results();
        for (const char* corpus : {"kjv", "zipf"})
            for (const char* peer : {"fts5", "fts5c", "xapian"}) {
                const std::string s = std::string(peer) + "_s_" + corpus, mb = std::string(peer) + "_MB_" + corpus;
                // The counts come before the indexing because the map's [] would add a missing key
                // with 0. The last test keeps a zero time from being a divisor. Sizes need no test
                // of their own, as each benchmark stores time and size together.
                if (r.count(s) && r.count(std::string("ours_s_") + corpus) && r[s] > 0) {
                    // Ours is on top: 3 s against a peer's 1.5 s gives 2, and a value below 1
                    // means ours was faster, or smaller for the size.
                    state.counters[std::string("time_") + corpus + "_" + peer] = r[std::string("ours_s_") + corpus] / r[s];
                    state.counters[std::string("size_") + corpus + "_" + peer] =
                        r[std::string("ours_MB_") + corpus] / r[mb];
                }
                // The case benchmark stores a time but no size, so it has only a time ratio. It
                // does not depend on Ours having run.
                const std::string viaCase = std::string("case_s_") + corpus;
                if (r.count(s) && r.count(viaCase) && r[s] > 0)
                    state.counters[std::string("time_case_") + corpus + "_" + peer] = r[viaCase] / r[s];
            }
    }
}

} // namespace

// One iteration is a complete build in a new folder. The counters are assigned, not summed, so
// with more iterations they would show the last one only.
BENCHMARK(Ours)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OursCase)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
// The pairs are corpus and contentless, giving four runs: each corpus with stored content and
// without.
BENCHMARK(Fts5)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(XapianBuild)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
// Must stay the last one registered, since benchmarks run in that order and this one only divides
// the figures of the others.
BENCHMARK(Ratios)->Iterations(1);

BENCHMARK_MAIN();
