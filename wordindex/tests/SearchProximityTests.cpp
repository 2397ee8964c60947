// Phrases, WITHIN and PRECEDES: which hits of the two sides stay, decided by the documents'
// word lists.
#include "wordindex/CInMemoryWordIndex.h"
#include "wordindex/CSearchClient.h"
#include "wordindex/tests/support/SearchTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using witest::Corner;
using witest::CScriptedSearchDelegate;
using witest::CSearchIndexBuilder;
using witest::Point;

namespace {

// A test fills a builder, calls Open once and then asks Hits for one query after another. Members
// are destroyed in reverse order, so m_client goes before m_dir, the folder it has its index in.
class SearchProximity : public ::testing::Test {
protected:
    void Open(const CSearchIndexBuilder& index)
    {
        // The delegate gets one row for each document of the builder, with the same ids and type,
        // so the client's answers about documents agree with the index written below.
        std::vector<witest::CListDocSet::SRow> rows;
        for (const auto& [docId, doc] : index.m_docs)
            rows.push_back({docId, doc.localId, doc.type});
        m_main = index.Write(m_dir.Path());
        m_client = std::make_unique<CSearchClient>(new CScriptedSearchDelegate(rows), true, nullptr);
        ASSERT_EQ(ESCR_OK, m_client->Open(m_main, false, nullptr));
    }
    // The kept hits as "LocalId:word position" (transcripts: the column), sorted.
    std::set<std::string> Hits(const std::string& text)
    {
        // A fatal assertion can stand only in a function returning void, so a failed search is
        // reported with EXPECT and the hits are still gathered.
        CSearchResultSet results;
        // The counter gives each call its own result name, results1, results2 and so on, within
        // one test.
        results.SetName(m_dir / ("results" + std::to_string(++m_n)));
        EXPECT_EQ(ESCR_OK, m_client->Search(text, &results, nullptr, 0xFF, nullptr, 0)) << text;
        std::set<std::string> out;
        for (uint32_t i = 0; i < results.GetCount(); ++i) {
            const SResultSetRow row = results.GetAt(i).Get();
            // A row without a page is cut to the low byte of its start, a row with one keeps the
            // whole packed corner. The set drops repeated keys, so a hit returned twice would not
            // show here.
            out.insert(std::to_string(row.localId) + ":" + std::to_string(row.page ? row.start : row.start & 0xFF));
        }
        return out;
    }

    TestFolder m_dir;
    std::string m_main;
    std::unique_ptr<CSearchClient> m_client;
    int m_n = 0;
};

} // namespace

TEST_F(SearchProximity, PhrasesKeepEveryWordOfAMatchOnly)
{
    CSearchIndexBuilder index;
    index.Doc(1, 11, 1);
    index.Line(1, 1, 1, "in new york city");
    index.Doc(2, 12, 1);
    index.Line(2, 1, 1, "new jersey york");
    index.Doc(3, 13, 1);
    index.Line(3, 1, 1, "x a b c");
    index.Doc(4, 14, 1);
    index.Line(4, 1, 1, "a b x b c");
    Open(index);
    // Document 11 has new at 1 and york at 2. Document 12 has them at 0 and 2 with jersey between,
    // so neither word stays.
    EXPECT_EQ((std::set<std::string>{"11:1", "11:2"}), Hits("\"new york\""));
    EXPECT_EQ((std::set<std::string>{"13:1", "13:2", "13:3"}), Hits("\"a b c\""));
    // In "a b x b c" the a at 0 is followed by b at 1, and the b at 3 has x before it. So 14:3 is
    // dropped here, and document 14 has no hit at all for "a b c".
    EXPECT_EQ((std::set<std::string>{"14:0", "14:1", "13:1", "13:2"}), Hits("\"a b\""));
}

TEST_F(SearchProximity, DistancesAndOrder)
{
    CSearchIndexBuilder index;
    index.Doc(1, 11, 1);
    // a is at 0 and b at 7, so this document meets distance 0, which sets no limit, and fails
    // distance 2.
    index.Line(1, 1, 1, "a q q q q q q b");
    index.Doc(2, 12, 1);
    index.Line(2, 1, 1, "b q a");
    index.Doc(3, 13, 1);
    index.Line(3, 1, 1, "a q b");
    // Word rectangles of a scanned page: b stands left of a on the line.
    index.Doc(4, 14, 2);
    index.Word(4, "b", Corner(10, 100), Corner(30, 120), 1);
    index.Word(4, "a", Corner(40, 100), Corner(60, 120), 1);
    Open(index);
    // Any distance for 0, wherever both are.
    EXPECT_EQ((std::set<std::string>{"11:0", "11:7", "12:0", "12:2", "13:0", "13:2",
                                     "14:" + std::to_string(Corner(10, 100)), "14:" + std::to_string(Corner(40, 100))}),
              Hits("a /0 b"));
    // Document 12 has b at 0 and a at 2: the slash asks for nearness only, so the reversed order
    // still counts. Only document 11, 7 words apart, drops out.
    EXPECT_EQ((std::set<std::string>{"12:0", "12:2", "13:0", "13:2", "14:" + std::to_string(Corner(10, 100)),
                                     "14:" + std::to_string(Corner(40, 100))}),
              Hits("a /2 b"));
    // b before a only where a is a word rectangle.
    EXPECT_EQ((std::set<std::string>{"13:0", "13:2", "14:" + std::to_string(Corner(10, 100)),
                                     "14:" + std::to_string(Corner(40, 100))}),
              Hits("a +2 b"));
    // In document 13 a is at 0 and b at 2, one step more than the limit of 1 allows.
    EXPECT_TRUE(Hits("a +1 b").count("13:0") == 0);
}

TEST_F(SearchProximity, RectanglesOnTwoPagesAreNeverNear)
{
    CSearchIndexBuilder index;
    index.Doc(1, 21, 2);
    // The last word of page 1 and the first of page 2 follow each other in reading order.
    index.Word(1, "a", Corner(10, 900), Corner(30, 920), 1);
    index.Word(1, "b", Corner(10, 10), Corner(30, 30), 2);
    index.Word(1, "a", Corner(10, 40), Corner(30, 60), 2);
    Open(index);
    // Both a's are one word away from b in reading order, so distance alone would keep three hits.
    // The a at (10, 900) is missing from the set because its page is 1 and b's is 2.
    EXPECT_EQ((std::set<std::string>{"21:" + std::to_string(Corner(10, 10)), "21:" + std::to_string(Corner(10, 40))}),
              Hits("a /1 b"));
}

TEST_F(SearchProximity, SupplementalDocumentsAreSearchedBesideTheMainIndex)
{
    CSearchIndexBuilder index;
    index.Doc(1, 11, 1);
    index.Line(1, 1, 1, "new york");
    // The client is put together here and not by Open, because Open passes null for the
    // supplemental index.
    m_main = index.Write(m_dir.Path());
    // A real-time transcript held in memory: "new york new" on one line.
    auto supplemental = std::make_shared<CInMemoryWordIndex>();
    auto words = std::make_shared<WordMap>();
    (*words)["new"] = {{Point(1, 1, 0), Point(1, 1), 0}, {Point(1, 1, 2), Point(1, 1), 0}};
    (*words)["york"] = {{Point(1, 1, 1), Point(1, 1), 0}};
    // Document id 7, local id 70 and type 11 must be the same as in the delegate's second row
    // below, which is what the client can ask about this document.
    supplemental->AddDocument(words, nullptr, std::make_shared<std::vector<uint32_t>>(1, Point(1, 1)), nullptr, 7, 70,
                              11, nullptr);
    m_client = std::make_unique<CSearchClient>(new CScriptedSearchDelegate({{1, 11, 1}, {7, 70, 11}}), true,
                                               supplemental);
    ASSERT_EQ(ESCR_OK, m_client->Open(m_main, false, nullptr));
    uint32_t count = 0;
    ASSERT_EQ(ESCR_OK, m_client->SearchCount("york", count, nullptr, 0xFF, nullptr, 0));
    // One york comes from the written index and one from the index in memory.
    EXPECT_EQ(2u, count);
    // The phrase in both indexes; the supplemental "new" after "york" does not precede it.
    EXPECT_EQ((std::set<std::string>{"11:0", "11:1", "70:0", "70:1"}), Hits("\"new york\""));
    SResultSetRow first{};
    CSearchResultSet results;
    results.SetName(m_dir / "types");
    ASSERT_EQ(ESCR_OK, m_client->Search("york", &results, nullptr, 0xFF, nullptr, 0));
    ASSERT_EQ(2u, results.GetCount());
    // Row 1 is the second hit: the supplemental document's rows come after those of the main
    // index, and they carry its own type and local id.
    first = results.GetAt(1).Get();
    EXPECT_EQ(11u, first.docType);
    EXPECT_EQ(70u, first.localId);
}
