// Our search against two other engines over the same texts: a small corpus of plain lowercase
// words (where the three tokenizers agree), built by our build, by SQLite's FTS5 and by Xapian.
// Each operator must find the same documents in all three.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tests/support/BuildTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <xapian.h>

#include <random>
#include <set>

using namespace witest;

namespace {

// Words of letters only, distinct per rank; the low ranks are drawn most often.
std::string WordOf(int rank)
{
    // The digits of the rank in base 26, lowest first: 0 gives "aq", 25 "zq", 26 "abq" and 55 (2 *
    // 26 + 3) "dcq". The loop tests for its end after the push, so rank 0 still gets a letter.
    std::string word;
    for (int n = rank;; n /= 26) {
        word.push_back(static_cast<char>('a' + n % 26));
        if (n < 26)
            break;
    }
    return word + "q";
}

std::vector<std::string> Corpus()
{
    // A fixed seed repeats the same raw numbers on each run, so a mismatch can be reproduced; how
    // the distribution turns them into ranks is left to the standard library.
    std::mt19937 random(59);
    std::vector<double> weights;
    for (int r = 1; r <= 60; ++r)
        weights.push_back(1.0 / r);
    // Index 0 has weight 1 and index 55 weight 1/56: the low ranks meet in many documents, the
    // high ones in few.
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::vector<std::string> documents(150);
    // A line ends after the 12th, 24th and 36th word, so a phrase or a distance can run across a
    // line end.
    for (std::string& text : documents)
        for (int w = 0; w < 40; ++w)
            text += WordOf(pick(random)) + (w % 12 == 11 ? "\n" : " ");
    return documents;
}

using Q = Xapian::Query;

Q Near(Q::op op, const std::vector<std::string>& words, Xapian::termcount window)
{
    // Each word becomes a query of one term. A phrase whose window equals its number of words
    // leaves no room for other words between them.
    const std::vector<Q> all(words.begin(), words.end());
    return Q(op, all.begin(), all.end(), window);
}

} // namespace

TEST(SearchAgreement, EachOperatorFindsTheDocumentsFts5AndXapianFind)
{
    const std::vector<std::string> corpus = Corpus();
    CBuildCase c;
    // Ids start at 1 because Xapian has no document 0; the same i + 1 goes to all three engines,
    // so the sets can be compared directly.
    for (size_t i = 0; i < corpus.size(); ++i)
        c.tables.AddText(static_cast<uint32_t>(i + 1), 10, corpus[i]);
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));

    sqlite3* fts = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &fts));
    // Closes the connection on an early return of an ASSERT too. sqlite3_close refuses while a
    // statement is open, hence the finalize calls.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> ftsHold(fts, sqlite3_close);
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(fts, "CREATE VIRTUAL TABLE t USING fts5(body, tokenize='unicode61')", nullptr,
                                      nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(fts, "INSERT INTO t(rowid, body) VALUES (?, ?)", -1, &insert, nullptr));
    Xapian::WritableDatabase xapian(std::string(), Xapian::DB_BACKEND_INMEMORY);
    Xapian::TermGenerator terms;
    for (size_t i = 0; i < corpus.size(); ++i) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
        sqlite3_bind_text(insert, 2, corpus[i].c_str(), -1, SQLITE_STATIC);
        ASSERT_EQ(SQLITE_DONE, sqlite3_step(insert));
        // A stepped statement takes new bindings only after a reset.
        sqlite3_reset(insert);
        Xapian::Document document;
        // Without a stemmer the terms are the words themselves, as the queries below name them;
        // index_text also stores the positions that phrases and NEAR need.
        terms.set_document(document);
        terms.index_text(corpus[i]);
        xapian.replace_document(static_cast<Xapian::docid>(i + 1), document);
    }
    sqlite3_finalize(insert);
    xapian.commit();

    const std::string w0 = WordOf(0), w1 = WordOf(1), w2 = WordOf(2), w5 = WordOf(5), w9 = WordOf(9), w3 = WordOf(3), w6 = WordOf(6),
                      rare = WordOf(55), prefix = "z"; // zq and zbq
    // FTS5 joins bare words with AND, so its text spells out our implicit OR. For "/3", words at
    // positions 7 and 10 are 3 apart, span a window of 4 and have 2 words between.
    const struct {
        std::string ours, fts;
        Q xapian;
    } cases[] = {
        {rare, rare, Q(rare)},
        {w0, w0, Q(w0)},
        {w5 + " & " + w9, w5 + " AND " + w9, Q(Q::OP_AND, Q(w5), Q(w9))},
        {rare + " " + w9, rare + " OR " + w9, Q(Q::OP_OR, Q(rare), Q(w9))},
        {w9 + " % " + w2, w9 + " NOT " + w2, Q(Q::OP_AND_NOT, Q(w9), Q(w2))},
        {"\"" + w0 + " " + w1 + "\"", "\"" + w0 + " " + w1 + "\"", Near(Q::OP_PHRASE, {w0, w1}, 2)},
        {"\"" + w1 + " " + w0 + " " + w2 + "\"", "\"" + w1 + " " + w0 + " " + w2 + "\"",
         Near(Q::OP_PHRASE, {w1, w0, w2}, 3)},
        // Ours counts the distance in words, Xapian's window in positions, FTS5 the words between.
        {w5 + " /3 " + w9, "NEAR(" + w5 + " " + w9 + ", 2)", Near(Q::OP_NEAR, {w5, w9}, 4)},
        {prefix + "!", prefix + "*", Q(Q::OP_WILDCARD, prefix)},
        // An implicit OR beside a parenthesis stands outside the group, after a phrase too.
        {"(" + w6 + " & \"" + w1 + " " + w0 + "\") " + w3,
         "(" + w6 + " AND \"" + w1 + " " + w0 + "\") OR " + w3,
         Q(Q::OP_OR, Q(Q::OP_AND, Q(w6), Near(Q::OP_PHRASE, {w1, w0}, 2)), Q(w3))},
        {w3 + " (\"" + w1 + " " + w0 + "\" & " + w6 + ")",
         w3 + " OR (\"" + w1 + " " + w0 + "\" AND " + w6 + ")",
         Q(Q::OP_OR, Q(w3), Q(Q::OP_AND, Near(Q::OP_PHRASE, {w1, w0}, 2), Q(w6)))},
    };
    for (const auto& t : cases) {
        CSearchResultSet results;
        results.SetName(c.dir / "results");
        ASSERT_EQ(ESCR_OK, client->Search(t.ours, &results, nullptr, 0xFF, nullptr, 0)) << t.ours;
        std::set<uint32_t> ours, fts5, xap;
        for (uint32_t i = 0; i < results.GetCount(); ++i)
            ours.insert(results.GetAt(i).Get().localId);

        sqlite3_stmt* select = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(fts, "SELECT rowid FROM t WHERE t MATCH ?", -1, &select, nullptr));
        sqlite3_bind_text(select, 1, t.fts.c_str(), -1, SQLITE_TRANSIENT);
        // An error ends the loop as well as the last row does; the set then lacks documents and
        // the comparison below fails.
        while (sqlite3_step(select) == SQLITE_ROW)
            fts5.insert(static_cast<uint32_t>(sqlite3_column_int(select, 0)));
        sqlite3_finalize(select);

        Xapian::Enquire enquire(xapian);
        enquire.set_query(t.xapian);
        // Asking for as many matches as there are documents keeps the ranking from cutting any
        // off.
        const Xapian::MSet matches = enquire.get_mset(0, xapian.get_doccount());
        for (auto it = matches.begin(); it != matches.end(); ++it)
            xap.insert(*it);

        // Three empty sets would agree without proving anything.
        EXPECT_FALSE(ours.empty()) << t.ours;
        EXPECT_EQ(fts5, ours) << t.ours;
        EXPECT_EQ(xap, ours) << t.ours;
    }
}
