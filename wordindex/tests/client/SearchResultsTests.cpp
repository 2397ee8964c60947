// Result files: rows per hit up to the limit, rows already in the file kept and sorted with the
// new ones, score order by kind, and the conflation of overlapping display ranges.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/IModalProgressBar.h"
#include "wordindex/tests/support/SearchTestSupport.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

using witest::CLogScope;
using witest::Corner;
using witest::CScriptedSearchDelegate;
using witest::CSearchIndexBuilder;
using witest::Point;

namespace {

// Transcript 1 (LocalId 30) and document images 2 (LocalId 5), both with the word "a".
class SearchResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSearchIndexBuilder index;
        index.Doc(1, 30, 1);
        index.Line(1, 1, 1, "a x a");
        index.Line(1, 1, 2, "a");
        index.Doc(2, 5, 2);
        index.Word(2, "a", Corner(10, 10), Corner(20, 20), 1);
        index.Word(2, "a", Corner(50, 10), Corner(60, 20), 1);
        main = index.Write(dir.Path());
        client = std::make_unique<CSearchClient>(new CScriptedSearchDelegate({{1, 30, 1}, {2, 5, 2}}), true, nullptr);
        ASSERT_EQ(ESCR_OK, client->Open(main, false, nullptr));
    }
    static std::vector<SResultSetRow> Rows(CSearchResultSet& table)
    {
        std::vector<SResultSetRow> rows;
        for (uint32_t i = 0; i < table.GetCount(); ++i)
            rows.push_back(table.GetAt(i).Get());
        return rows;
    }
    // A table over a file of the given rows, mapped for writing.
    static void Prepare(CSearchResultSet& table, const std::string& path, const std::string& rows)
    {
        witest::WriteIndexFile(path, rows);
        ASSERT_TRUE(table.OpenReadWrite(path));
    }

    TestFolder dir;
    std::string main;
    std::unique_ptr<CSearchClient> client;
};

std::string Row(uint32_t localId, uint16_t type, uint16_t page, uint32_t start, uint32_t rangeStart, uint32_t rangeEnd)
{
    return witest::ResultSetRow(1, localId, type, page, start, start, rangeStart, rangeEnd);
}

} // namespace

TEST_F(SearchResults, RowsInScoreOrderWithRanges)
{
    CSearchResultSet results;
    results.SetName(dir / "results");
    ASSERT_EQ(ESCR_OK, client->Search("a", &results, nullptr, 0xFF, nullptr, 0));
    const std::vector<SResultSetRow> rows = Rows(results);
    ASSERT_EQ(5u, rows.size());
    // The transcript first although its LocalId is the larger; in reading order within it.
    EXPECT_EQ(30u, rows[0].localId);
    EXPECT_EQ(1u, rows[0].docType);
    EXPECT_EQ(Point(1, 1, 0), rows[0].start);
    EXPECT_EQ(Point(1, 1, 2), rows[1].start);
    EXPECT_EQ(Point(1, 2, 0), rows[2].start);
    EXPECT_EQ(Point(1, 1), rows[0].rangeStart);
    EXPECT_EQ(Point(1, 2), rows[0].rangeEnd);
    EXPECT_EQ(5u, rows[3].localId);
    EXPECT_EQ(Corner(10, 10), rows[3].start);
    EXPECT_EQ(Corner(20, 20), rows[3].place);
    EXPECT_EQ(1u, rows[3].page);
    EXPECT_EQ(0u, rows[3].wordId);
    EXPECT_EQ(Corner(50, 10), rows[4].start);
    // The file goes when the table is closed.
    results.Close();
    EXPECT_FALSE(std::filesystem::exists(dir / "results"));
}

TEST_F(SearchResults, LimitNoHitsAndRowsAlreadyThere)
{
    CLogScope log;
    client->SetMaxResultRows(3);
    CSearchResultSet limited;
    limited.SetName(dir / "limited");
    ASSERT_EQ(ESCR_OK, client->Search("a", &limited, nullptr, 0xFF, nullptr, 0));
    EXPECT_EQ(3u, limited.GetCount());
    EXPECT_EQ(1, log.Count("2 hits beyond the limit of 3 result rows were left out", CXLOG_WARN));
    client->SetMaxResultRows(100000);

    CConflationResultSet none;
    none.SetName(dir / "none");
    none.GetConflationTable().SetName(dir / "none.groups");
    ASSERT_EQ(ESCR_OK, client->Search("zz", &none, nullptr, 0xFF, nullptr, 0));
    EXPECT_EQ(0u, none.GetCount());
    EXPECT_EQ(0u, std::filesystem::file_size(dir / "none"));
    EXPECT_EQ(0u, std::filesystem::file_size(dir / "none.groups"));
    EXPECT_FALSE(none.WantsConflation());

    // Rows already in the file stay and are sorted with the new ones.
    witest::WriteIndexFile(dir / "kept", Row(2, 2, 1, 7, 0, 0) + Row(40, 1, 0, 9, 0, 0));
    CSearchResultSet kept;
    kept.SetName(dir / "kept");
    ASSERT_EQ(ESCR_OK, client->Search("a", &kept, nullptr, 0xFF, nullptr, 0));
    const std::vector<SResultSetRow> rows = Rows(kept);
    ASSERT_EQ(7u, rows.size());
    EXPECT_EQ(30u, rows[0].localId);
    EXPECT_EQ(40u, rows[3].localId);
    EXPECT_EQ(2u, rows[4].localId);
    EXPECT_EQ(5u, rows[5].localId);
}

// A result folder is held from search to search: made again, it takes the next file; moved away
// with a link put at its name, it still takes the files and the link's target none, until the
// client closes its search and the link is refused as any link is.
TEST_F(SearchResults, TheResultFolderIsHeldFromSearchToSearch)
{
    namespace fs = std::filesystem;
    CLogScope log;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    const std::string name = dir / "out/results";
    auto search = [&](const std::string& madeIn) {
        CSearchResultSet results;
        results.SetName(name);
        ASSERT_EQ(ESCR_OK, client->Search("a", &results, nullptr, 0xFF, nullptr, 0));
        EXPECT_EQ(5u, results.GetCount());
        EXPECT_EQ(5u * CSearchResultSet::kRowSize, fs::file_size(madeIn)) << madeIn;
        results.Close();
        EXPECT_FALSE(fs::exists(madeIn));
    };
    search(name);
    fs::remove(dir / "out");
    fs::create_directories(dir / "out");
    search(name);

    fs::rename(dir / "out", dir / "moved");
    fs::create_directory_symlink(dir / "elsewhere", dir / "out");
    search(dir / "moved/results");
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    EXPECT_EQ(0, log.Count("Refused to write", CXLOG_ERROR));

    client->CloseSearch();
    ASSERT_EQ(ESCR_OK, client->Open(main, false, nullptr));
    CSearchResultSet refused;
    refused.SetName(name);
    EXPECT_EQ(ESCR_NO_RESULT_SET, client->Search("a", &refused, nullptr, 0xFF, nullptr, 0));
    EXPECT_EQ(1, log.Count("Refused to write " + (dir / "out") + ": it is a symbolic link", CXLOG_ERROR));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

// A progress sink that cancels at its n-th cancel test (never when n is 0), and counts them.
class CCancelAtTest : public IModalProgressBar {
public:
    explicit CCancelAtTest(int n) : m_n(n) {}
    void Begin(uint32_t, const std::string&, uint32_t) override {}
    void SetTitle(const std::string&) override {}
    void Step(uint32_t) override {}
    void SetStatus(const std::string&) override {}
    bool IsCancelled() override { return ++tests == m_n; }
    void End(bool) override {}
    int tests = 0;

private:
    int m_n;
};

// One result table handed to search after search: after each its two files hold what a table of
// its own leaves after that search (a search cancelled before it writes leaves the earlier rows,
// as it leaves any table it had not touched), and they go when the table is closed.
TEST_F(SearchResults, ATableSearchedAgainHoldsWhatANewOneWould)
{
    // A search's last two cancel tests come before it writes its rows and before the conflation.
    CCancelAtTest count(0);
    CConflationResultSet counted;
    counted.SetName(dir / "counted");
    counted.GetConflationTable().SetName(dir / "counted.groups");
    ASSERT_EQ(ESCR_OK, client->Search("a", &counted, nullptr, 0xFF, &count, 0));
    const int beforeRows = count.tests - 1, beforeGroups = count.tests;

    const struct {
        const char* text;
        int cancelAt;
    } steps[] = {{"a", 0}, {"x", 0}, {"zz", 0}, {"a", 0}, {"x", beforeGroups}, {"a", beforeRows}, {"x", 0}, {"a", 0}};
    CConflationResultSet session;
    session.SetName(dir / "session");
    session.GetConflationTable().SetName(dir / "session.groups");
    std::string rows, groups; // what the session's files hold
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "search " << ++n << " for " << step.text << " cancelled at " << step.cancelAt);
        CCancelAtTest cancel(step.cancelAt), freshCancel(step.cancelAt);
        const ESCResult expected = step.cancelAt ? ESCR_CANCELLED : ESCR_OK;
        session.SetConflate(true);
        ASSERT_EQ(expected, client->Search(step.text, &session, nullptr, 0xFF, &cancel, 0));
        CConflationResultSet fresh;
        const std::string freshName = dir / ("fresh" + std::to_string(n));
        fresh.SetName(freshName);
        fresh.GetConflationTable().SetName(freshName + ".groups");
        ASSERT_EQ(expected, client->Search(step.text, &fresh, nullptr, 0xFF, &freshCancel, 0));
        if (step.cancelAt != beforeRows) {
            rows = witest::ReadIndexFile(freshName);
            EXPECT_EQ(Rows(fresh), Rows(session));
        }
        EXPECT_EQ(step.cancelAt != beforeRows, std::filesystem::exists(freshName));
        if (step.cancelAt == 0)
            groups = witest::ReadIndexFile(freshName + ".groups");
        EXPECT_EQ(step.cancelAt == 0, std::filesystem::exists(freshName + ".groups"));
        EXPECT_EQ(rows, witest::ReadIndexFile(dir / "session"));
        EXPECT_EQ(groups, witest::ReadIndexFile(dir / "session.groups"));
    }
    EXPECT_EQ(5u * SResultSetRow::kSize, rows.size());
    session.Close();
    session.GetConflationTable().Close();
    EXPECT_FALSE(std::filesystem::exists(dir / "session"));
    EXPECT_FALSE(std::filesystem::exists(dir / "session.groups"));
}

TEST_F(SearchResults, ScoreOrderRanksKinds)
{
    CSearchResultSet table;
    Prepare(table, dir / "score",
            Row(1, 8, 0, 0, 0, 0) + Row(1, 2, 1, 0, 0, 0) + Row(9, 1, 0, 5, 0, 0) + Row(3, 7, 1, 0, 0, 0) +
                Row(2, 11, 0, 1, 0, 0) + Row(4, 10, 0, 0, 0, 0) + Row(5, 6, 1, 0, 0, 0) + Row(6, 9, 0, 0, 0, 0));
    ASSERT_EQ(ESCR_OK, client->WriteScore(&table));
    std::vector<uint32_t> types;
    for (const SResultSetRow& row : Rows(table))
        types.push_back(row.docType);
    EXPECT_EQ((std::vector<uint32_t>{11, 1, 2, 6, 7, 10, 8, 9}), types);
}

TEST_F(SearchResults, ConflationGroupsOverlappingRanges)
{
    const struct {
        const char* name;
        std::string rows;
        bool merge;
        std::vector<SConflateRow> groups;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    } cases[] = {
        {"touching transcript ranges",
         Row(1, 1, 0, 0, Point(1, 1), Point(1, 5)) + Row(1, 1, 0, 0, Point(1, 5), Point(1, 9)) +
             Row(1, 1, 0, 0, Point(1, 20), Point(1, 24)),
         false,
         {{0, 2}, {2, 1}},
         {{Point(1, 1), Point(1, 9)}, {Point(1, 1), Point(1, 9)}, {Point(1, 20), Point(1, 24)}}},
        {"another document opens a group",
         Row(1, 1, 0, 0, Point(1, 1), Point(1, 5)) + Row(2, 1, 0, 0, Point(1, 1), Point(1, 5)),
         false,
         {{0, 1}, {1, 1}},
         {{Point(1, 1), Point(1, 5)}, {Point(1, 1), Point(1, 5)}}},
        {"rectangles apart",
         Row(3, 2, 1, 0, Corner(10, 10), Corner(20, 20)) + Row(3, 2, 1, 0, Corner(50, 10), Corner(60, 20)),
         false,
         {{0, 1}, {1, 1}},
         {{Corner(10, 10), Corner(20, 20)}, {Corner(50, 10), Corner(60, 20)}}},
        {"rectangles apart, merged",
         Row(3, 2, 1, 0, Corner(10, 10), Corner(20, 20)) + Row(3, 2, 1, 0, Corner(50, 10), Corner(60, 20)),
         true,
         {{0, 2}},
         {{Corner(10, 10), Corner(60, 20)}, {Corner(10, 10), Corner(60, 20)}}},
        {"rectangles overlapping",
         Row(3, 2, 1, 0, Corner(10, 10), Corner(20, 20)) + Row(3, 2, 1, 0, Corner(15, 5), Corner(30, 15)),
         false,
         {{0, 2}},
         {{Corner(10, 5), Corner(30, 20)}, {Corner(10, 5), Corner(30, 20)}}},
        {"an invalid rectangle counts but does not widen",
         Row(3, 2, 1, 0, Corner(10, 10), Corner(20, 20)) + Row(3, 2, 1, 0, Corner(90, 90), Corner(80, 80)),
         false,
         {{0, 2}},
         {{Corner(10, 10), Corner(20, 20)}, {Corner(10, 10), Corner(20, 20)}}},
        {"merged rectangles stop at a page",
         Row(3, 2, 1, 0, Corner(10, 10), Corner(20, 20)) + Row(3, 2, 2, 0, Corner(10, 10), Corner(20, 20)),
         true,
         {{0, 1}, {1, 1}},
         {{Corner(10, 10), Corner(20, 20)}, {Corner(10, 10), Corner(20, 20)}}},
        {"a range row opening a group with its ends reversed",
         Row(1, 1, 0, 0, Point(1, 9), Point(1, 1)) + Row(1, 1, 0, 0, Point(1, 20), Point(1, 24)),
         false,
         {{0, 1}, {1, 1}},
         {{Point(1, 9), Point(1, 1)}, {Point(1, 20), Point(1, 24)}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        CConflationResultSet table;
        Prepare(table, dir / ("conflate" + std::to_string(++n)), c.rows);
        table.GetConflationTable().SetName(dir / ("groups" + std::to_string(n)));
        client->SetMergeRectangles(c.merge);
        ASSERT_EQ(ESCR_OK, client->WriteConflate(&table)) << c.name;
        std::vector<SConflateRow> groups;
        for (uint32_t i = 0; i < table.GetConflationTable().GetCount(); ++i)
            groups.push_back(table.GetConflationTable().GetAt(i).Get());
        EXPECT_EQ(c.groups, groups) << c.name;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        for (const SResultSetRow& row : Rows(table))
            ranges.emplace_back(row.rangeStart, row.rangeEnd);
        EXPECT_EQ(c.ranges, ranges) << c.name;
        EXPECT_FALSE(table.WantsConflation());
    }
}

namespace {
// The rows of a search of every kind into a new table of that name.
std::vector<SResultSetRow> SearchedRows(CSearchClient& client, const std::string& name, const std::string& query)
{
    CSearchResultSet results;
    results.SetName(name);
    EXPECT_EQ(ESCR_OK, client.Search(query, &results, nullptr, 0xFF, nullptr, 0)) << query;
    std::vector<SResultSetRow> rows;
    for (uint32_t i = 0; i < results.GetCount(); ++i)
        rows.push_back(results.GetAt(i).Get());
    return rows;
}
} // namespace

// A prefix's words each give their hits document by document; its file holds the words' own
// rows together, in the order a stable sort of them gives: kinds by rank, then local id (here
// against the index's document order), page and start, a transcript hit's start taking its
// place's line (a hit placed on another line sorts there), ties in the words' order.
TEST(SearchResultsOfWords, SeveralWordsRowsAreTheirOwnRowsInScoreOrder)
{
    TestFolder dir;
    CSearchIndexBuilder index;
    index.Doc(1, 40, 1);
    index.Line(1, 1, 1, "pa x pc");
    index.Line(1, 1, 2, "pb pa");
    index.Line(1, 1, 5, "pc");
    index.Word(1, "pb", Point(1, 3, 1), Point(1, 9), 0);
    index.Word(1, "pa", Point(1, 11, 0), Point(1, 2), 0); // ties with pb's first hit on line 2
    index.Line(1, 1, 9, "pa pc");
    index.Doc(2, 10, 1);
    index.Line(2, 1, 1, "pc pa");
    index.Line(2, 1, 4, "pb");
    index.Doc(3, 20, 2);
    index.Word(3, "pa", Corner(10, 10), Corner(20, 20), 1);
    index.Word(3, "pb", Corner(5, 5), Corner(8, 8), 1);
    index.Word(3, "pc", Corner(30, 30), Corner(40, 40), 2);
    index.Doc(4, 5, 10);
    index.Line(4, 1, 1, "pb pa");
    const std::string main = index.Write(dir.Path());
    CSearchClient client(new CScriptedSearchDelegate({{1, 40, 1}, {2, 10, 1}, {3, 20, 2}, {4, 5, 10}}), true, nullptr);
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    client.SetHitRangeOptions(3, 0, false, 0, 0, 5, false, false);
    auto rowsOf = [&](const std::string& query) { return SearchedRows(client, dir / "results", query); };
    std::vector<SResultSetRow> expected;
    for (const char* word : {"pa", "pb", "pc"})
        for (const SResultSetRow& row : rowsOf(word))
            expected.push_back(row);
    auto rank = [](uint16_t type) { return type == 1 ? 0 : type == 2 ? 5 : 20; };
    std::stable_sort(expected.begin(), expected.end(), [&](const SResultSetRow& a, const SResultSetRow& b) {
        return std::make_tuple(rank(a.docType), a.localId, a.page, a.start) <
               std::make_tuple(rank(b.docType), b.localId, b.page, b.start);
    });
    const std::vector<SResultSetRow> rows = rowsOf("p!");
    ASSERT_EQ(expected.size(), rows.size());
    ASSERT_EQ(17u, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t want[SResultSetRow::kSize], got[SResultSetRow::kSize];
        TRowCodec<SResultSetRow>::Encode(expected[i], want);
        TRowCodec<SResultSetRow>::Encode(rows[i], got);
        EXPECT_EQ(0, std::memcmp(want, got, sizeof want)) << "row " << i << " of local id " << rows[i].localId
                                                          << " at " << std::hex << rows[i].start;
    }
}

// An AND cuts each word's list into a list a stretch of the documents the other word is in, a
// prefix gives a list a word, an OR a list a side: over many random documents, local ids against
// the index's order and kinds by turns, each file holds the words' own rows (their ranges those
// of each word searched alone) in the order a stable sort of them by the score's order gives.
TEST(SearchResultsOfWords, ManyListsOfRandomDocumentsMergeAsTheirRowsSort)
{
    const char* const vocabulary[] = {"pa", "pb", "pc", "x"};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        TestFolder dir;
        CSearchIndexBuilder index;
        constexpr uint32_t kDocs = 60;
        std::vector<uint32_t> localIds(kDocs);
        std::iota(localIds.begin(), localIds.end(), 100);
        std::shuffle(localIds.begin(), localIds.end(), random);
        std::vector<witest::CListDocSet::SRow> documents;
        for (uint32_t d = 0; d < kDocs; ++d) {
            const uint16_t type = random() % 3 == 0 ? 10 : 1;
            index.Doc(d + 1, localIds[d], type);
            documents.push_back({d + 1, localIds[d], type});
            const uint32_t lines = 1 + random() % 6;
            for (uint32_t line = 1; line <= lines; ++line) {
                std::string text;
                for (uint32_t w = 1 + random() % 4; w > 0; --w)
                    text += std::string(text.empty() ? "" : " ") + vocabulary[random() % std::size(vocabulary)];
                index.Line(d + 1, 1, line * (1 + random() % 3), text);
            }
        }
        const std::string main = index.Write(dir.Path());
        CSearchClient client(new CScriptedSearchDelegate(documents), true, nullptr);
        ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
        client.SetHitRangeOptions(3, 0, false, 0, 0, 5, false, false);
        auto rowsOf = [&](const std::string& query) { return SearchedRows(client, dir / "results", query); };
        std::map<std::string, std::vector<SResultSetRow>> alone;
        std::map<std::string, std::set<std::pair<uint16_t, uint32_t>>> docsOf;
        for (const char* word : {"pa", "pb", "pc"})
            for (const SResultSetRow& row : alone[word] = rowsOf(word))
                docsOf[word].insert({row.docType, row.localId});
        // The words' rows, those of documents with the other word where given, stable sorted.
        auto expected = [&](std::vector<std::pair<std::string, std::string>> words) {
            std::vector<SResultSetRow> rows;
            for (const auto& [word, with] : words)
                for (const SResultSetRow& row : alone[word])
                    if (with.empty() || docsOf[with].count({row.docType, row.localId}))
                        rows.push_back(row);
            auto rank = [](uint16_t type) { return type == 1 ? 0 : 20; };
            std::stable_sort(rows.begin(), rows.end(), [&](const SResultSetRow& a, const SResultSetRow& b) {
                return std::make_tuple(rank(a.docType), a.localId, a.page, a.start) <
                       std::make_tuple(rank(b.docType), b.localId, b.page, b.start);
            });
            return rows;
        };
        const struct {
            const char* query;
            std::vector<std::pair<std::string, std::string>> words;
        } cases[] = {
            {"pa & pb", {{"pa", "pb"}, {"pb", "pa"}}},
            {"pc & pa", {{"pc", "pa"}, {"pa", "pc"}}},
            {"p!", {{"pa", ""}, {"pb", ""}, {"pc", ""}}},
            {"pb pc", {{"pb", ""}, {"pc", ""}}},
        };
        for (const auto& c : cases) {
            const std::vector<SResultSetRow> want = expected(c.words), got = rowsOf(c.query);
            ASSERT_EQ(want.size(), got.size()) << c.query << ", seed " << seed;
            for (size_t i = 0; i < got.size(); ++i) {
                uint8_t a[SResultSetRow::kSize], b[SResultSetRow::kSize];
                TRowCodec<SResultSetRow>::Encode(want[i], a);
                TRowCodec<SResultSetRow>::Encode(got[i], b);
                ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << c.query << ", seed " << seed << ", row " << i;
            }
        }
    }
}
