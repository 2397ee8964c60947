// Display ranges of hits: transcript lines, speech pairs, whole pages, widened rectangles and
// viewer units of page-less texts.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/hits/CInMemoryWordIndex.h"
#include "wordindex/tests/support/SearchTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using witest::Corner;
using witest::CScriptedSearchDelegate;
using witest::CSearchIndexBuilder;
using witest::Point;

namespace {

// Document 1: a transcript of two pages of 25 lines; speeches of two lines each from line 1 of
// page 1, questions (flag 2) and answers (flag 4) taking turns. Document 2: a page-less text
// with units on its pseudo page.
class HitRanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSearchIndexBuilder index;
        auto& transcript = index.Doc(1, 11, 1);
        for (uint32_t page = 1; page <= 2; ++page)
            for (uint32_t line = 1; line <= 25; ++line)
                transcript.lines.push_back(Point(page, line));
        for (uint32_t line = 1; line < 25; line += 2)
            transcript.speeches.emplace_back(Point(1, line), Point(1, line + 1, 0x20), (line / 2) % 2 == 0 ? 2 : 4);
        auto& text = index.Doc(2, 12, 3);
        for (uint32_t unit = 0; unit < 4; ++unit)
            text.units.emplace_back(1000 + unit * 10, 0xFFFFu << 16 | unit);
        index.Word(1, "w", Point(1, 1), Point(1, 1), 0);
        main = index.Write(dir.Path());
        client = std::make_unique<CSearchClient>(new CScriptedSearchDelegate({{1, 11, 1}, {2, 12, 3}}), true, nullptr);
        ASSERT_EQ(ESCR_OK, client->Open(main, false, nullptr));
    }
    std::pair<uint32_t, uint32_t> Range(const SResultSetRow& row, ESCResult expected = ESCR_OK)
    {
        uint32_t start = 0, end = 0;
        EXPECT_EQ(expected, client->GetHitRange(row, start, end));
        return {start, end};
    }
    static SResultSetRow TranscriptHit(uint32_t page, uint32_t line)
    {
        SResultSetRow row;
        row.localId = 1; // the WIDocId during the call
        row.docType = 1;
        row.start = Point(page, line, 3);
        row.place = Point(page, line);
        return row;
    }

    TestFolder dir;
    std::string main;
    std::unique_ptr<CSearchClient> client;
};

using Span = std::pair<uint32_t, uint32_t>;

} // namespace

TEST_F(HitRanges, TranscriptLines)
{
    EXPECT_EQ(Span(Point(1, 8), Point(1, 12)), Range(TranscriptHit(1, 10)));
    EXPECT_EQ(Span(Point(1, 1), Point(1, 5)), Range(TranscriptHit(1, 1)));
    EXPECT_EQ(Span(Point(2, 21), Point(2, 25)), Range(TranscriptHit(2, 25)));
    // Lines run on over a page break.
    EXPECT_EQ(Span(Point(1, 24), Point(2, 3)), Range(TranscriptHit(2, 1)));
    // Whole page.
    client->SetHitRangeOptions(5, 0, true, 0, 0, 5, false, false);
    EXPECT_EQ(Span(Point(2, 1), Point(2, 25)), Range(TranscriptHit(2, 7)));
    // A point the page index does not have.
    client->SetHitRangeOptions(5, 0, false, 0, 0, 5, false, false);
    uint32_t start = 0, end = 0;
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, client->GetHitRange(TranscriptHit(3, 1), start, end));
}

// The lines are taken one before and one after in turn, the first before; a side that reaches
// the first or the last line leaves its turns to the other.
TEST_F(HitRanges, LinesTakenInTurnsUpToTheEdges)
{
    struct SCase {
        uint32_t lines;
        uint32_t fromPage, fromLine, toPage, toLine; // to differs from from: a row of type 13
        Span expected;
    };
    const SCase cases[] = {
        {4, 1, 11, 1, 11, {Point(1, 9), Point(1, 12)}},
        {2, 1, 11, 1, 11, {Point(1, 10), Point(1, 11)}},
        {1, 1, 11, 1, 11, {Point(1, 11), Point(1, 11)}},
        {0, 1, 11, 1, 11, {Point(1, 11), Point(1, 11)}},
        {6, 1, 2, 1, 2, {Point(1, 1), Point(1, 6)}},
        {6, 2, 24, 2, 24, {Point(2, 20), Point(2, 25)}},
        {60, 1, 11, 1, 11, {Point(1, 1), Point(2, 25)}},
        {51, 1, 1, 1, 1, {Point(1, 1), Point(2, 25)}},
        {4, 1, 10, 1, 12, {Point(1, 8), Point(1, 14)}},
        {3, 1, 1, 1, 2, {Point(1, 1), Point(1, 5)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines from " << c.fromLine << " to " << c.toLine);
        client->SetHitRangeOptions(c.lines, 0, false, 0, 0, 5, false, false);
        SResultSetRow row = TranscriptHit(c.fromPage, c.fromLine);
        if (c.toLine != c.fromLine) {
            row.docType = 13;
            row.place = Point(c.toPage, c.toLine);
        }
        EXPECT_EQ(c.expected, Range(row));
    }
}

TEST_F(HitRanges, SpeechPairs)
{
    client->SetHitRangeOptions(0, 1, false, 0, 0, 5, false, false);
    // Line 3 is in the answer of lines 3-4 (no flag 2): from its question on.
    EXPECT_EQ(Span(Point(1, 1), Point(1, 4)), Range(TranscriptHit(1, 3)));
    // Line 5 opens a question (flag 2): to the end of its answer.
    EXPECT_EQ(Span(Point(1, 5), Point(1, 8)), Range(TranscriptHit(1, 5)));
    // Two pairs: the hit's pair completed first, then a whole pair before it.
    client->SetHitRangeOptions(0, 2, false, 0, 0, 5, false, false);
    EXPECT_EQ(Span(Point(1, 1), Point(1, 8)), Range(TranscriptHit(1, 5)));
    // Within 3 lines: the pair's second speech is cut back to hold exactly 3 lines.
    client->SetHitRangeOptions(3, 1, false, 0, 0, 5, false, false);
    EXPECT_EQ(Span(Point(1, 5), Point(1, 7)), Range(TranscriptHit(1, 5)));
    // Snapped lines widen to whole speeches.
    client->SetHitRangeOptions(1, 0, false, 0, 0, 5, false, true);
    EXPECT_EQ(Span(Point(1, 1), Point(1, 4, 0x20)), Range(TranscriptHit(1, 3)));
}

TEST_F(HitRanges, RectanglesWidenByHalfTheMargins)
{
    SResultSetRow row;
    row.localId = 1;
    row.docType = 2;
    row.page = 1;
    row.start = Corner(10, 20);
    row.place = Corner(30, 40);
    client->SetHitRangeOptions(5, 0, false, 4, 6, 5, false, false);
    EXPECT_EQ(Span(Corner(8, 17), Corner(32, 43)), Range(row));
    row.start = Corner(1, 2);
    EXPECT_EQ(Span(Corner(0, 0), Corner(32, 43)), Range(row));
    row.start = Corner(10, 20);
    row.place = Corner(65534, 65500); // past 65535 an edge stays
    EXPECT_EQ(Span(Corner(8, 17), Corner(65534, 65503)), Range(row));
}

TEST_F(HitRanges, ViewerUnitsOfPageLessTexts)
{
    SResultSetRow row;
    row.localId = 2;
    row.docType = 3;
    row.page = 0xFFFF; // any page: the place's pseudo page marks the text
    auto unitHit = [&](uint32_t unit) {
        row.page = 0xFFFF;
        row.start = 1000 + unit * 10 + 3;
        row.place = 0xFFFFu << 16 | unit;
        return row;
    };
    client->SetHitRangeOptions(5, 0, false, 0, 0, 0, false, false);
    EXPECT_EQ(Span(1010, 1020), Range(unitHit(1)));
    // The last unit: its own value at both ends.
    EXPECT_EQ(Span(1030, 1030), Range(unitHit(3)));
    client->SetHitRangeOptions(5, 0, false, 0, 0, 3, false, false);
    EXPECT_EQ(Span(1000, 1020), Range(unitHit(1)));
    EXPECT_EQ(Span(1000, 1020), Range(unitHit(0)));
    client->SetHitRangeOptions(5, 0, false, 0, 0, 3, true, false);
    EXPECT_EQ(Span(1000, 1030), Range(unitHit(1)));
    EXPECT_EQ(Span(1000 + 3, 1030), Range(unitHit(0)));
}

// The result writer looks a document's lines up from the last one looked up on: hits on nearby
// lines, far apart, on one line, on a line the page index lacks, a second word's hits put among
// the first's, hits in a document whose rows do not ascend and in a long one whose rows do each
// get the range their hit gets alone.
TEST(HitRangesOfResults, EachRowHasTheRangeItsHitHasAlone)
{
    TestFolder dir;
    CSearchIndexBuilder index;
    index.Doc(1, 7, 1);
    const std::set<uint32_t> first = {1, 2, 5, 6, 14, 33, 40, 41, 58, 60}, second = {3, 30};
    for (uint32_t line = 1; line <= 60; ++line) {
        if (line == 44) { // a line the page index lacks, a few after a hit
            index.Word(1, "wa", Point(1, line), Point(1, line), 0);
            continue;
        }
        index.Line(1, 1, line,
                   std::string("x") + (first.count(line) ? " wa" : "") + (line == 6 ? " wa" : "") +
                       (second.count(line) ? " wb" : ""));
    }
    index.Word(1, "wa", Point(2, 1), Point(2, 1), 0); // page 2 has no lines
    // Line numbers that wrap at 256, as a long text's do: its rows do not ascend.
    index.Doc(2, 8, 1);
    const std::set<uint32_t> wrapped = {40, 46, 400};
    for (uint32_t n = 0; n < 600; ++n)
        index.Line(2, 1, n % 256, wrapped.count(n) ? "x wa" : "x");
    // Rows that ascend over more pages than a short document's: its order is looked at on its
    // second hit, not its first.
    index.Doc(3, 9, 1);
    const std::set<uint32_t> paged = {5, 7, 150, 199, 200, 230, 231, 590};
    for (uint32_t n = 0; n < 600; ++n)
        index.Line(3, 1 + n / 200, n % 200, paged.count(n) ? "x wa" : "x");
    // Transcript hits placed on other lines than their own take their place's line (the last
    // one's comes first), with a word rectangle among them that breaks their run.
    index.Doc(4, 10, 1);
    for (uint32_t line = 1; line <= 30; ++line)
        index.Line(4, 1, line, "x");
    const std::vector<std::pair<uint32_t, uint32_t>> placed = {{3, 7}, {4, 7}, {5, 12}, {6, 13}, {9, 2}};
    for (const auto& [line, place] : placed)
        index.Word(4, "wa", Point(1, line, 1), Point(1, place), 0);
    index.Word(4, "wa", Corner(4 * 256 + 5, 1), Corner(4 * 256 + 9, 2), 1);
    const std::vector<uint32_t> placedStarts = {Point(1, 2, 1), Point(1, 7, 1), Point(1, 7, 1), Point(1, 12, 1),
                                                Point(1, 13, 1)};
    const std::string main = index.Write(dir.Path());
    CSearchClient client(new CScriptedSearchDelegate({{1, 7, 1}, {2, 8, 1}, {3, 9, 1}, {4, 10, 1}}), true, nullptr);
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    // The words' lists put in order together, and one word's list alone. An even number of lines
    // widens as far on both sides, an odd one not; hits at the first and last lines run out on
    // one side.
    for (const auto& [query, rows] : {std::pair<std::string, size_t>{"w!", second.size()}, {"wa", 0}}) {
        for (const uint32_t lines : {0u, 1u, 4u, 5u}) {
            SCOPED_TRACE(testing::Message() << query << ", " << lines << " lines");
            client.SetHitRangeOptions(lines, 0, false, 0, 0, 5, false, false);
            CSearchResultSet results;
            results.SetName(dir / "results");
            ASSERT_EQ(ESCR_OK, client.Search(query, &results, nullptr, 0xFF, nullptr, 0));
            ASSERT_EQ(first.size() + 3 + rows + wrapped.size() + paged.size() + placed.size() + 1, results.GetCount());
            std::vector<uint32_t> starts;
            for (uint32_t i = 0; i < results.GetCount(); ++i) {
                SResultSetRow row = results.GetAt(i).Get();
                if (row.localId == 10 && row.page == 0)
                    starts.push_back(row.start);
                SCOPED_TRACE(testing::Message() << "row " << i << " at " << std::hex << row.start);
                row.localId = row.localId - 6; // the WIDocId during the call
                uint32_t start = 0, end = 0;
                client.GetHitRange(row, start, end);
                EXPECT_EQ(Span(start, end), Span(row.rangeStart, row.rangeEnd));
            }
            EXPECT_EQ(placedStarts, starts);
        }
    }
}

// A document whose view the supplemental snapshot holds is ranged from the snapshot's lines, as
// GetHitRange ranges it, not from the main index's rows; a document beside it that the snapshot
// lacks still from the main index's.
TEST(HitRangesOfResults, ADocumentTheSnapshotHoldsIsRangedByItsLines)
{
    TestFolder dir;
    CSearchIndexBuilder index;
    const std::set<uint32_t> hits = {2, 3, 10, 20, 21};
    for (uint32_t doc : {1u, 2u}) {
        index.Doc(doc, 6 + doc, 1);
        for (uint32_t line = 1; line <= 30; ++line)
            index.Line(doc, 1, line, hits.count(line) ? "x wa" : "x");
    }
    const std::string main = index.Write(dir.Path());
    // The snapshot's view of document 1: every third of its lines.
    auto supplemental = std::make_shared<CInMemoryWordIndex>();
    auto lines = std::make_shared<std::vector<uint32_t>>();
    for (uint32_t line = 1; line <= 30; line += 3)
        lines->push_back(Point(1, line));
    supplemental->AddDocument(nullptr, nullptr, lines, nullptr, 1, 7, 1, nullptr);
    CSearchClient client(new CScriptedSearchDelegate({{1, 7, 1}, {2, 8, 1}}), true, supplemental);
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    for (const uint32_t lines : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << lines << " lines");
        client.SetHitRangeOptions(lines, 0, false, 0, 0, 5, false, false);
        CSearchResultSet results;
        results.SetName(dir / "results");
        ASSERT_EQ(ESCR_OK, client.Search("wa", &results, nullptr, 0xFF, nullptr, 0));
        ASSERT_EQ(2 * hits.size(), results.GetCount());
        std::set<Span> first, second; // the two documents' ranges
        for (uint32_t i = 0; i < results.GetCount(); ++i) {
            SResultSetRow row = results.GetAt(i).Get();
            SCOPED_TRACE(testing::Message() << "row " << i << " at " << std::hex << row.start);
            (row.localId == 7 ? first : second).insert(Span(row.rangeStart, row.rangeEnd));
            row.localId = row.localId - 6; // the WIDocId during the call
            uint32_t start = 0, end = 0;
            client.GetHitRange(row, start, end);
            EXPECT_EQ(Span(start, end), Span(row.rangeStart, row.rangeEnd));
        }
        EXPECT_NE(first, second); // the snapshot's lines are not the main index's
    }
}
