#pragma once
// The corpora of the word-index benchmarks and the indexes made of them, ours and the peers':
// - the King James Bible ("bible -f Gen1:1-Rev22:21"), one document per chapter, verses wrapped
//   at word boundaries into lines of at most 80 characters;
// - Zipf draws (fixed seed) from the lowercase ASCII words of the American English word list,
//   20,000 documents of 500 words in lines of 12 (TAVREL_BENCH_ZIPF_DOCS gives another count).
// Ours through a delegate that keeps the word-index tables in memory (each document a simple
// text, key-fact kind), or through the case database's delegate on a SQLite case whose key
// facts hold the texts; FTS5 (unicode61, one row per document in one transaction, then
// 'optimize'); Xapian (TermGenerator with positions, no stemming, one commit).
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/indexing/CBuildProgress.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"
#include "wordindex/tables/CCaseWIContentSource.h"
#include "wordindex/tables/CSyncWIDocumentsTable.h"
#include "wordindex/tests/support/CMemoryWordIndexDelegate.h"

#include <sqlite3.h>
#include <xapian.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace wibench {

using Corpus = std::vector<std::string>;

inline void Wrap(const std::string& text, std::string& out, size_t width)
{
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        out += line + "\n";
}

inline const Corpus& Bible()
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
            if (blank == std::string::npos || colon == std::string::npos || colon > blank)
                continue;
            const std::string chapter = line.substr(0, colon);
            if (chapter != key && !current.empty()) {
                out.push_back(current);
                current.clear();
            }
            key = chapter;
            Wrap(line.substr(blank + 1), current, 80);
        }
        ::pclose(pipe);
        if (!current.empty())
            out.push_back(current);
        return out;
    }();
    return chapters;
}

// The plain lowercase words of the word list, the most frequent of the draws first.
inline const std::vector<std::string>& ZipfWords()
{
    static std::vector<std::string> words = [] {
        std::vector<std::string> out;
        std::ifstream dict("/usr/share/dict/american-english");
        std::string w;
        while (std::getline(dict, w)) {
            bool plain = !w.empty();
            for (char c : w)
                plain = plain && c >= 'a' && c <= 'z';
            if (plain)
                out.push_back(w);
        }
        return out;
    }();
    return words;
}

inline const Corpus& Zipf()
{
    static Corpus documents = [] {
        const std::vector<std::string>& words = ZipfWords();
        Corpus out;
        if (words.empty())
            return out;
        std::vector<double> cdf(words.size());
        double sum = 0;
        for (size_t i = 0; i < words.size(); ++i)
            cdf[i] = sum += 1.0 / static_cast<double>(i + 1);
        std::mt19937_64 random(58);
        std::uniform_real_distribution<double> uniform(0, sum);
        const char* env = std::getenv("TAVREL_BENCH_ZIPF_DOCS");
        const int count = env ? std::atoi(env) : 20000;
        for (int d = 0; d < count; ++d) {
            std::string text;
            for (int i = 0; i < 500; ++i) {
                const size_t k = std::lower_bound(cdf.begin(), cdf.end(), uniform(random)) - cdf.begin();
                text += words[std::min(k, words.size() - 1)];
                text += (i % 12 == 11) ? "\n" : " ";
            }
            out.push_back(text + "\n");
        }
        return out;
    }();
    return documents;
}

inline const Corpus& CorpusOf(int which) { return which == 0 ? Bible() : Zipf(); }
inline const char* NameOf(int which) { return which == 0 ? "kjv" : "zipf"; }

// The tables in memory with the document filter's stamp a host keeps as its rows change (the
// case database keeps a change stamp): the tests' tables digest every row for each stamp, so
// that a test may change rows in place, which at 4,756 documents cost a search more than the
// index's own look-up of a rare word. The digest is taken again after any change through the
// delegate; the benchmark changes the rows no other way.
class CHostTables : public witest::CMemoryWordIndexDelegate {
public:
    std::string GetDocumentFilterStamp() override
    {
        if (m_stamp.empty())
            m_stamp = CMemoryWordIndexDelegate::GetDocumentFilterStamp();
        return m_stamp;
    }
    bool AddDocument(uint32_t id, uint32_t type, const std::string& name) override
    {
        return Changed(CMemoryWordIndexDelegate::AddDocument(id, type, name));
    }
    bool AddDocuments(uint32_t type, const std::vector<std::pair<uint32_t, std::string>>& rows) override
    {
        return Changed(CMemoryWordIndexDelegate::AddDocuments(type, rows));
    }
    bool RemoveDocument(uint32_t id, uint32_t type) override
    {
        return Changed(CMemoryWordIndexDelegate::RemoveDocument(id, type));
    }
    bool ResetDocuments(bool reset, bool purge) override
    {
        return Changed(CMemoryWordIndexDelegate::ResetDocuments(reset, purge));
    }
    bool ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName) override
    {
        return Changed(CMemoryWordIndexDelegate::ReplaceDocument(id, type, newName));
    }
    bool UpdateDocumentsStatus(IDocumentsTableSet* set) override
    {
        return Changed(CMemoryWordIndexDelegate::UpdateDocumentsStatus(set));
    }
    bool SetDocumentStatus(uint32_t docId, uint32_t status) override
    {
        return Changed(CMemoryWordIndexDelegate::SetDocumentStatus(docId, status));
    }
    bool RollbackTransaction() override { return Changed(CMemoryWordIndexDelegate::RollbackTransaction()); }

private:
    bool Changed(bool result)
    {
        m_stamp.clear(); // failed calls too: a failure may have changed rows before it failed
        return result;
    }
    std::string m_stamp;
};

// Our index of documents first..last - 1 of a corpus, each a key-fact text with LocalId its
// number in the corpus plus 1, the word-index tables in memory.
class COurMemoryIndex {
    TestFolder m_dir; // first: the index lives in it

public:
    COurMemoryIndex() : client(&tables, false, nullptr)
    {
        std::ofstream(NoiseWords()) << "";
        for (uint32_t kind = 1; kind <= 5; ++kind)
            m_folders.push_back({kind, m_dir / "content/"});
    }
    void Add(const Corpus& corpus, size_t first, size_t last)
    {
        for (size_t i = first; i < last; ++i)
            tables.AddText(static_cast<uint32_t>(i + 1), 10, corpus[i]);
    }
    bool Open() { return client.Open(m_dir / "words.ftr/", true, NoiseWords().c_str()) == ESCR_OK; }
    // A rebuild (1) or an update (0) of the documents added so far.
    ESCResult Build(CBuildProgress* progress, int rebuild)
    {
        return client.BuildIndex(progress, static_cast<unsigned>(m_folders.size()), m_folders.data(),
                                 NoiseWords().c_str(), rebuild, nullptr, true);
    }
    const TestFolder& Dir() const { return m_dir; }

    CHostTables tables;
    CSearchClient client;

private:
    std::string NoiseWords() const { return m_dir / "noise-words.txt"; }
    std::vector<CDocumentDir> m_folders;
};

// The texts as key facts of the case, each with its item row, added in one transaction: the key
// facts a few hundred a statement with bound descriptions, the item rows of the new key facts
// (those past the last one before) in one statement. A key fact's description holds at most
// 4,000 characters: a longer text is cut at line ends into several key facts, so the case holds
// the same words. The number of key facts made.
inline size_t AddKeyFacts(CKestrinDB& db, const Corpus& corpus, size_t first, size_t last)
{
    constexpr size_t kDescription = 4000;
    constexpr size_t kRowsPerInsert = 250;
    CTransaction transaction(&db);
    _variant_t before;
    if (!db.ExecuteScalar("SELECT COALESCE(MAX(KeyFactId), 0) FROM KeyFact", before))
        return 0;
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
        for (size_t start = 0; start < text.size();) {
            size_t end = std::min(text.size(), start + kDescription);
            if (end < text.size()) {
                const size_t line = text.rfind('\n', end - 1);
                end = line != std::string::npos && line >= start ? line + 1 : end;
            }
            descriptions.emplace_back(text.substr(start, end - start));
            if (descriptions.size() == kRowsPerInsert && !flush())
                return 0;
            ++made;
            start = end;
        }
    }
    if (!flush() ||
        !db.ExecuteNoRecords("INSERT INTO TVRItem (ItemType, LegacyId) SELECT 21, KeyFactId FROM KeyFact WHERE "
                             "KeyFactId > ? ORDER BY KeyFactId",
                             {_variant_t(before.ToLong())}, nullptr) ||
        !transaction.Commit())
        return 0;
    return made;
}

// Our index of a case in a folder of its own, built through the case database's delegate: the
// documents table synchronised with the case's content (Sync), the build. With a home of its own
// the folder is also the user's home of the case programs while the index lives.
class COurCaseIndexCore {
public:
    explicit COurCaseIndexCore(bool ownHome)
        : m_home(m_dir, ownHome), delegate(&db), m_content(&db), m_sync(&m_content, &delegate)
    {
        std::ofstream(NoiseWords()) << "";
        for (uint32_t kind = 1; kind <= 5; ++kind)
            m_folders.push_back({kind, m_dir / "content/"});
    }
    ~COurCaseIndexCore()
    {
        opened.reset(); // before the case closes
        db.Close();
    }
    COurCaseIndexCore(const COurCaseIndexCore&) = delete;
    COurCaseIndexCore& operator=(const COurCaseIndexCore&) = delete;

    bool Open()
    {
        return OpenSearchClientCX(m_dir / "words.ftr/", opened, &delegate, false, true, nullptr, nullptr) == ESCR_OK;
    }
    bool Sync() { return m_sync.UpdateSearchFiles(); }
    ESCResult Build(CBuildProgress* progress, int rebuild)
    {
        return SearchClientBuildUI(opened, progress, static_cast<unsigned>(m_folders.size()), m_folders.data(),
                                   NoiseWords().c_str(), rebuild, nullptr, true);
    }
    CSearchClient* Client() const { return dynamic_cast<CSearchClient*>(opened.get()); }
    const TestFolder& Dir() const { return m_dir; }

    TestFolder m_dir; // first: the case and the index live in it

private:
    struct SHome {
        SHome(const TestFolder& dir, bool own) : m_own(own)
        {
            if (m_own)
                setenv("TAVREL_HOME", (dir / "home").c_str(), 1);
        }
        ~SHome()
        {
            if (m_own)
                unsetenv("TAVREL_HOME");
        }
        SHome(const SHome&) = delete;
        SHome& operator=(const SHome&) = delete;
        bool m_own;
    } m_home; // before the case is made

public:
    CKestrinDB db;
    CCaseSearchClientDBDelegate delegate;
    std::shared_ptr<CSearchCX> opened;

private:
    std::string NoiseWords() const { return m_dir / "noise-words.txt"; }
    CCaseWIContentSource m_content;
    CSyncWIDocumentsTable m_sync;
    std::vector<CDocumentDir> m_folders;
};

// Our index of a SQLite case the index makes itself (MakeCase), its key facts from AddKeyFacts.
class COurCaseIndex : public COurCaseIndexCore {
public:
    COurCaseIndex() : COurCaseIndexCore(true) {}

    bool MakeCase()
    {
        const std::string path = m_dir / "Case.mdb";
        return db.CreateDB(path.c_str(), true, true, true, false) && db.Open(path.c_str(), false);
    }
};

// An FTS5 table "t" (column body) of documents 0..count - 1 with rowid the number plus 1.
inline void CreateFts5(sqlite3* db, bool contentless)
{
    sqlite3_exec(db,
                 contentless ? "CREATE VIRTUAL TABLE t USING fts5(body, content='', tokenize='unicode61')"
                             : "CREATE VIRTUAL TABLE t USING fts5(body, tokenize='unicode61')",
                 nullptr, nullptr, nullptr);
}

inline void FillFts5(sqlite3* db, const Corpus& corpus, size_t count)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(rowid, body) VALUES (?, ?)", -1, &insert, nullptr);
    for (size_t i = 0; i < count; ++i) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
        sqlite3_bind_text(insert, 2, corpus[i].c_str(), static_cast<int>(corpus[i].size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO t(t) VALUES('optimize')", nullptr, nullptr, nullptr);
}

// What our search finds: SearchCount's number, and the documents (LocalIds) of Search's result
// rows in the result file at the path; a failed search goes to fail.
inline uint32_t OurCount(CSearchClient& client, const std::string& text, uint32_t kinds,
                         void (*fail)(const std::string&))
{
    uint32_t count = 0;
    if (client.SearchCount(text, count, nullptr, kinds, nullptr, 0) != ESCR_OK)
        fail("our search count failed: " + text);
    return count;
}

// The documents of a search into the caller's result table: a table of its own for each search, or
// one that a session of searches keeps (each search writes its file again).
inline std::set<uint32_t> OurDocuments(CSearchClient& client, const std::string& text, uint32_t kinds,
                                       CSearchResultSet& results, void (*fail)(const std::string&))
{
    if (client.Search(text, &results, nullptr, kinds, nullptr, 0) != ESCR_OK)
        fail("our search failed: " + text);
    // The rows come in score order, a document's rows together: each document is put in the set
    // once, as the peers put each of theirs, so that a tree look-up per row is not timed as ours.
    std::set<uint32_t> documents;
    bool any = false;
    uint32_t previous = 0;
    for (uint32_t i = 0; i < results.GetCount(); ++i) {
        const uint32_t localId = results.GetAt(i).Get().localId;
        if (!any || localId != previous)
            documents.insert(localId);
        any = true;
        previous = localId;
    }
    return documents;
}

inline std::set<uint32_t> OurDocuments(CSearchClient& client, const std::string& text, uint32_t kinds,
                                       const std::string& resultsPath, void (*fail)(const std::string&))
{
    CSearchResultSet results;
    results.SetName(resultsPath);
    return OurDocuments(client, text, kinds, results, fail);
}

// The rowids FTS5's table "t" matches: the MATCH text, or the terms of its vocabulary table "v"
// that match the glob, ORed.
inline std::set<uint32_t> FtsDocuments(sqlite3* fts, std::string text, const std::string& glob)
{
    if (!glob.empty()) {
        sqlite3_stmt* terms = nullptr;
        sqlite3_prepare_v2(fts, "SELECT term FROM v WHERE term GLOB ?", -1, &terms, nullptr);
        sqlite3_bind_text(terms, 1, glob.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(terms) == SQLITE_ROW)
            text += (text.empty() ? "\"" : " OR \"") +
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(terms, 0))) + "\"";
        sqlite3_finalize(terms);
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(fts, "SELECT rowid FROM t WHERE t MATCH ?", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    std::set<uint32_t> documents;
    while (sqlite3_step(select) == SQLITE_ROW)
        documents.insert(static_cast<uint32_t>(sqlite3_column_int(select, 0)));
    sqlite3_finalize(select);
    return documents;
}

// The docids of all of Xapian's matches of the query.
inline std::set<uint32_t> XapianDocuments(const Xapian::Database& xapian, const Xapian::Query& query)
{
    Xapian::Enquire enquire(xapian);
    enquire.set_query(query);
    const Xapian::MSet matches = enquire.get_mset(0, xapian.get_doccount());
    std::set<uint32_t> documents;
    for (auto it = matches.begin(); it != matches.end(); ++it)
        documents.insert(*it);
    return documents;
}

// Xapian's query of the words joined by the operator within the window.
inline Xapian::Query XapianTerms(Xapian::Query::op op, const std::vector<std::string>& words, Xapian::termcount window)
{
    const std::vector<Xapian::Query> all(words.begin(), words.end());
    return Xapian::Query(op, all.begin(), all.end(), window);
}

// The terms of the database that match a pattern of letters and '?' (one letter each), ORed.
inline Xapian::Query XapianSingleWildcard(const Xapian::Database& db, const std::string& pattern)
{
    const std::string prefix = pattern.substr(0, pattern.find('?'));
    std::vector<Xapian::Query> terms;
    for (auto it = db.allterms_begin(prefix); it != db.allterms_end(prefix); ++it) {
        const std::string term = *it;
        bool fits = term.size() == pattern.size();
        for (size_t i = 0; fits && i < term.size(); ++i)
            fits = pattern[i] == '?' || pattern[i] == term[i];
        if (fits)
            terms.emplace_back(term);
    }
    return Xapian::Query(Xapian::Query::OP_OR, terms.begin(), terms.end());
}

// A Xapian database of documents 0..count - 1 with docid the number plus 1.
inline void FillXapian(const std::string& path, const Corpus& corpus, size_t count)
{
    Xapian::WritableDatabase db(path, Xapian::DB_CREATE_OR_OVERWRITE);
    Xapian::TermGenerator terms;
    for (size_t i = 0; i < count; ++i) {
        Xapian::Document doc;
        terms.set_document(doc);
        terms.index_text(corpus[i]);
        db.add_document(doc);
    }
    db.commit();
}

} // namespace wibench
