// Hit lists: main ranges split by documents, single hits, the XML form; supplemental ranges;
// the supplemental index with its snapshots and views; the wildcard filters.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/hits/CInMemoryWordIndex.h"
#include "wordindex/hits/WildCardWordFilters.h"
#include "wordindex/hits/WordHits.h"
#include "wordindex/tests/support/IndexFileBuilder.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

namespace {

// The main index's files of one word: its ".wix" rows in memory.
class CFakeFiles : public IWordIndexFiles {
public:
    // Row i belongs to document docsOfRows[i] and has position 100 + i, so a test can tell from
    // the position which row it was given. The string is complete before Attach takes its address,
    // because appending to it later could move the buffer.
    explicit CFakeFiles(const std::vector<uint32_t>& docsOfRows)
    {
        for (size_t i = 0; i < docsOfRows.size(); ++i)
            m_bytes += witest::WordIndexRow(docsOfRows[i], static_cast<uint32_t>(100 + i), 7, 1);
        m_table->Attach(static_cast<uint32_t>(m_bytes.size()), reinterpret_cast<uint8_t*>(m_bytes.data()));
    }
    std::optional<SLookWordRow> GetWordRow(uint32_t) override { return SLookWordRow{0, 0}; }
    std::shared_ptr<TLookupTable<SWordIndexRow>> GetWordIndexFile(uint32_t) override { return m_table; }
    // Documents up to 100 have a row made from their id, such as {40, 2} for document 4. Higher
    // ids have none, which lets a test reach the path of a hit whose document is unknown.
    std::optional<SLookDocIdRow> GetDocRow(uint32_t docId) override
    {
        if (docId > 100)
            return std::nullopt;
        return SLookDocIdRow{docId * 10, 2};
    }

private:
    // Declared before the table that points into it, so it is destroyed after the table.
    std::string m_bytes;
    std::shared_ptr<TLookupTable<SWordIndexRow>> m_table = std::make_shared<TLookupTable<SWordIndexRow>>();
};

// Lists of another type than main ranges are passed over, so a test that must rule them out has to
// check the size of the lists too.
std::vector<std::pair<uint32_t, uint32_t>> Ranges(const WordHitsList& lists)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const WordHitsPtr& list : lists)
        if (auto* main = dynamic_cast<CMainHitRangeRow*>(list.get()))
            out.emplace_back(main->First(), main->Last());
    return out;
}

using RangeList = std::vector<std::pair<uint32_t, uint32_t>>;

} // namespace

// Sets of dense ids (the bitmap), of ids far apart (the table) and of both, against std::set:
// an id moves from the table into the bitmap as it widens, and union and intersection meet ids
// on either side.
TEST(DocumentSetTest, AgreesWithAnOrderedSetForDenseSparseAndMixedIds)
{
    // The fixed seed gives the same ids on every run, so a failure can be repeated.
    std::mt19937 random(75);
    const auto id = [&](int kind) -> uint32_t {
        switch (kind) {
        case 0: return random() % 3000;                               // dense
        // Half of these draws fall on the four highest ids, which brings many duplicates and
        // reaches UINT32_MAX itself.
        case 1: return random() % 2 ? UINT32_MAX - random() % 4 : random(); // far apart
        default: return random() % 8 ? random() % 70000 : random();   // both, widening the bitmap
        }
    };
    // The calls are counted apart from the values: an id visited twice would vanish in the
    // std::set but still raise the count. The order of the visits is left open.
    const auto same = [](const DocumentSet& set, const std::set<uint32_t>& expected) {
        std::set<uint32_t> seen;
        size_t calls = 0;
        set.ForEach([&](uint32_t v) {
            ++calls;
            seen.insert(v);
        });
        return set.size() == expected.size() && calls == expected.size() && seen == expected;
    };
    for (int kindA = 0; kindA < 3; ++kindA)
        for (int kindB = 0; kindB < 3; ++kindB) {
            DocumentSet a, b;
            std::set<uint32_t> ea, eb;
            // Room for 100 ids is fewer than the 600 inserts below, so the sparse set must also
            // grow past what was reserved.
            a.reserve(kindA == 1 ? 100 : 0);
            for (int i = 0; i < 600; ++i) {
                // Id 0 goes into the first set in each combination, so a table that took 0 for an
                // empty slot would fail here.
                const uint32_t x = i == 0 ? 0 : id(kindA);
                // Both inserts must agree on whether the id was new, so a duplicate has to be
                // reported as such and not just ignored.
                EXPECT_EQ(ea.insert(x).second, a.insert(x));
                if (i % 2) {
                    const uint32_t y = id(kindB);
                    EXPECT_EQ(eb.insert(y).second, b.insert(y));
                }
            }
            ASSERT_TRUE(same(a, ea)) << kindA << kindB;
            ASSERT_TRUE(same(b, eb)) << kindA << kindB;
            // Ids at the edges: 63 and 64 lie on two sides of a 64-bit word, 2999 and 69999 end
            // the dense and the mixed range, and UINT32_MAX is the highest id there is.
            for (uint32_t x : {0u, 1u, 63u, 64u, 2999u, 69999u, UINT32_MAX})
                EXPECT_EQ(ea.count(x), a.count(x)) << x;
            // Both operations change the set they are called on, so they work on copies; a and b
            // are needed unchanged for the checks below.
            DocumentSet both = a, either = a;
            both.KeepCommon(b);
            either.merge(b);
            std::set<uint32_t> expectBoth, expectEither = ea;
            for (uint32_t x : ea)
                if (eb.count(x))
                    expectBoth.insert(x);
            expectEither.insert(eb.begin(), eb.end());
            EXPECT_TRUE(same(both, expectBoth)) << kindA << kindB;
            EXPECT_TRUE(same(either, expectEither)) << kindA << kindB;
            // Merging in the other direction can leave the ids stored differently, yet the two
            // sets must compare equal, since equality is about the ids held.
            DocumentSet reverse = b;
            reverse.merge(a);
            EXPECT_EQ(either, reverse);
            // The union equals the first set exactly when the second adds nothing to it, so the
            // comparison is checked against an answer worked out without DocumentSet.
            EXPECT_EQ(std::includes(ea.begin(), ea.end(), eb.begin(), eb.end()), either == a);
            // Going through the union also asks for ids that the intersection dropped, which must
            // now count as 0.
            for (uint32_t x : expectEither)
                EXPECT_EQ(expectBoth.count(x), both.count(x)) << x;
            both.clear();
            EXPECT_TRUE(both.empty());
            EXPECT_EQ(0u, both.count(0));
        }
}

TEST(MainHitRange, FilterIntoKeepsRunsOfAcceptedDocuments)
{
    // Document 4 has rows 0, 1 and 3, with row 2 of document 9 between them, so accepting 4 alone
    // has to give two runs.
    CFakeFiles files({4, 4, 9, 4, 12});
    CMainHitRangeRow all(3, 0, 4);
    struct SCase {
        DocumentSet a;
        std::optional<DocumentSet> b;
        int exclude;
        RangeList expected;
    };
    // A run joins neighbouring accepted rows even when their documents differ: {4, 9} gives rows 0
    // to 3. The second set narrows the first when exclude is 0 and is taken away from it when
    // exclude is 1. Without 9, row 2 drops out and 0 to 1 and 3 to 4 remain; with just 9 and 12,
    // rows 2 and 4 remain.
    const std::vector<SCase> cases = {
        {{4, 9}, std::nullopt, 0, {{0, 3}}},
        {{4}, std::nullopt, 0, {{0, 1}, {3, 3}}},
        {{7}, std::nullopt, 0, {}},
        {{4, 9, 12}, DocumentSet{9}, 1, {{0, 1}, {3, 4}}},
        {{4, 9, 12}, DocumentSet{9, 12}, 0, {{2, 2}, {4, 4}}},
    };
    for (const SCase& c : cases) {
        WordHitsList out;
        all.FilterInto(c.a, out, &files, c.b ? &*c.b : nullptr, c.exclude);
        EXPECT_EQ(c.expected, Ranges(out));
    }
    // A range past the file's rows stops at its end.
    WordHitsList out;
    // The file has five rows, so of 3 to 900 only rows 3 and 4 exist, and both documents are
    // accepted.
    CMainHitRangeRow(3, 3, 900).FilterInto({4, 12}, out, &files, nullptr, 0);
    EXPECT_EQ((RangeList{{3, 4}}), Ranges(out));
    DocumentSet documents;
    all.CollectDocuments(documents, &files);
    EXPECT_EQ((DocumentSet{4, 9, 12}), documents);
}

TEST(MainHitRange, HitsResultsAndSingleHits)
{
    witest::CLogScope log;
    CFakeFiles files({4, 200});
    // Both ends of a range belong to it, so 0 to 1 holds two hits.
    CMainHitRangeRow range(3, 0, 1);
    EXPECT_EQ(2u, range.GetCount());
    SWordIndexRow hit;
    range.GetHitAt(1, hit, &files);
    EXPECT_EQ((SWordIndexRow{200, 101, 7, 1}), hit);
    // hit still holds the row read before. An index out of range must reset it to an empty row,
    // not leave the old one.
    range.GetHitAt(5, hit, &files);
    EXPECT_EQ(SWordIndexRow{}, hit);

    SResultSetRow row{};
    // The 99s must be gone afterwards, which shows that the call fills these fields as well.
    row.rangeStart = row.rangeEnd = 99;
    uint32_t localId = 0;
    // Row 0 is {4, 100, 7, 1}. The 3 in the result is the range's word id, and the document row
    // {40, 2} supplies the local id 40 and the 2.
    range.GetHitResultAt(0, row, localId, &files);
    EXPECT_EQ((SResultSetRow{3, 4, 2, 1, 100, 7, 0, 0}), row);
    EXPECT_EQ(40u, localId);
    // localId is 40 from the call before, so the 0 shows that a failed lookup clears it.
    range.GetHitResultAt(1, row, localId, &files); // document 200 has no row
    EXPECT_EQ(0u, localId);
    EXPECT_EQ(1, log.Count("Word index document id out of range, 200", CXLOG_ERROR));
    range.GetHitResultAt(7, row, localId, &files);
    EXPECT_EQ(1, log.Count("Index out of range, 7", CXLOG_ERROR));

    // The results of a run are those of the hits one by one, failures and their logs included,
    // also in a vector whose storage held other rows (the writer keeps one): nothing of them stays.
    CMainHitRangeRow longer(3, 0, 2);
    // clear() destroys the elements but keeps the storage, so the nines may still lie in the
    // memory that the next rows take.
    IWordHits::HitResults results(4, IWordHits::SHitResult{SResultSetRow{9, 9, 9, 9, 9, 9, 9, 9}, 9});
    results.clear();
    longer.GetHitResults(3, results, &files);
    ASSERT_EQ(3u, results.size());
    for (uint32_t i = 0; i < 3; ++i) {
        SResultSetRow one;
        // Starts at a value other than 0, so a failing call that left it alone would not match the
        // run's result.
        uint32_t oneLocal = 7;
        longer.GetHitResultAt(i, one, oneLocal, &files);
        EXPECT_EQ(one, results[i].row) << i;
        EXPECT_EQ(oneLocal, results[i].localId) << i;
    }
    EXPECT_EQ((SResultSetRow{3, 4, 2, 1, 100, 7, 0, 0}), results[0].row);
    EXPECT_EQ(40u, results[0].localId);
    // The log counts add up over the test. Document 200 was reported by the single call above, by
    // the run and by the loop. Index 2, past the file's two rows, was reported by the run and the
    // loop.
    EXPECT_EQ(3, log.Count("Word index document id out of range, 200", CXLOG_ERROR));
    EXPECT_EQ(2, log.Count("Index out of range, 2", CXLOG_ERROR));

    WordHitsList out;
    EXPECT_TRUE(range.AddHit(1, out));
    // A hit that the output already holds is refused, and the output stays at one range. The
    // return value tells the caller whether anything was added.
    EXPECT_FALSE(range.AddHit(1, out));
    EXPECT_EQ((RangeList{{1, 1}}), Ranges(out));
    EXPECT_TRUE(range.IsSameWord(*out[0]));
    EXPECT_FALSE(CMainHitRangeRow(4, 1, 1).IsSameWord(range));
}

TEST(MainHitRange, XmlForm)
{
    const WordLocators hits = {{1, 2, 3}};
    // The supplemental list in the middle cannot be written as a main range. It is left out, and
    // the Count attribute must be 2, not the size of the vector.
    WordHitsList lists = {std::make_shared<CMainHitRangeRow>(3, 0, 4),
                          std::make_shared<CSupplementalHitRangeRow>("w", 1, 1, 11, &hits, nullptr),
                          std::make_shared<CMainHitRangeRow>(9, 10, 12)};
    std::ostringstream xml;
    // The writing object is empty: what is written comes from the lists passed in, not from the
    // row it is called on.
    ASSERT_TRUE(CMainHitRangeRow().WriteXml(xml, lists));
    EXPECT_EQ("<MainHitRange Count=\"2\" Version=\"1.0\"><Hit WordID=\"3\" BegIndex=\"0\" EndIndex=\"4\" /> "
              "<Hit WordID=\"9\" BegIndex=\"10\" EndIndex=\"12\" /> </MainHitRange>",
              xml.str());

    witest::CLogScope log;
    struct SCase {
        std::string text;
        bool ok;
        RangeList read;
    };
    // The reader looks for MainHitRange below a root element, so the written text needs a wrapper
    // to be read back, and bare it fails. A count of 0 is a good empty list, while a missing
    // element is an error. The name of a child is not checked, and a missing or unreadable number
    // does not fail the read: a missing BegIndex gives 0, hence {0, 5}.
    const std::vector<SCase> cases = {
        {"<Hits>" + xml.str() + "</Hits>", true, {{0, 4}, {10, 12}}},
        {xml.str(), false, {}},
        {"<Hits><MainHitRange Count=\"0\"/></Hits>", true, {}},
        {"<Hits/>", false, {}},
        // Fewer children than the count: the ones read stay.
        {"<Hits><MainHitRange Count=\"3\"><Hit WordID=\"1\" BegIndex=\"2\" EndIndex=\"3\"/></MainHitRange></Hits>",
         false,
         {{2, 3}}},
        {"<Hits><MainHitRange Count=\"1\"><X WordID=\"x\" EndIndex=\"5\"/></MainHitRange></Hits>", true, {{0, 5}}},
        {"<Hits><MainHitRange", false, {}},
    };
    for (const SCase& c : cases) {
        std::istringstream in(c.text);
        WordHitsList out;
        CMainHitRangeRow reader;
        EXPECT_EQ(c.ok, reader.ReadXml(in, out)) << c.text;
        EXPECT_EQ(c.read, Ranges(out)) << c.text;
    }
    EXPECT_EQ(1, log.Count("Unexpected root node (MainHitRange).", CXLOG_ERROR));
}

TEST(SupplementalHitRange, OneDocumentsHitsAllOrOne)
{
    const WordLocators hits = {{10, 20, 1}, {30, 40, 2}};
    // The list gets the address of hits, so hits is declared first and lives longer than the lists
    // made from it.
    CSupplementalHitRangeRow list("word", 5, 50, 11, &hits, nullptr);
    EXPECT_EQ(2u, list.GetCount());
    WordHitsList out;
    // The output gets a list of its own with this one hit, so index 1 here is index 0 there. It
    // reads {5, 30, 40, 2}: the document id followed by the locator's three values.
    EXPECT_TRUE(list.AddHit(1, out));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(1u, out[0]->GetCount());
    SWordIndexRow hit;
    out[0]->GetHitAt(0, hit, nullptr);
    EXPECT_EQ((SWordIndexRow{5, 30, 40, 2}), hit);
    SResultSetRow row{};
    uint32_t localId = 0;
    list.GetHitResultAt(0, row, localId, nullptr);
    // Supplemental words have no id in the main index, so the first field is 0. The 11 and the
    // local id 50 come from the constructor, and no index files are needed.
    EXPECT_EQ((SResultSetRow{0, 5, 11, 1, 10, 20, 0, 0}), row);
    EXPECT_EQ(50u, localId);
    EXPECT_TRUE(list.IsSameWord(*out[0]));
    WordHitsList filtered;
    // The whole list belongs to document 5, so filtering keeps it or drops it as one; there are no
    // runs to split.
    list.FilterInto({6}, filtered, nullptr, nullptr, 0);
    EXPECT_TRUE(filtered.empty());
    list.FilterInto({5}, filtered, nullptr, nullptr, 0);
    EXPECT_EQ(1u, filtered.size());
    std::ostringstream xml;
    // With no main range among the lists there is nothing to write, and the result is false.
    EXPECT_FALSE(list.WriteXml(xml, out));
}

namespace {

// One counter runs over the whole list, so a word's position is its place among the arguments,
// whatever order the map keeps. The tests recognise words by these positions.
WordMapPtr Words(std::initializer_list<std::string> words)
{
    auto map = std::make_shared<WordMap>();
    uint32_t at = 0;
    for (const std::string& word : words)
        (*map)[word].push_back(CWordLocator{at++, 0, 0});
    return map;
}

// Gives the first hit of each found word as "document:position", in the order found, so comparing
// the result checks the order too.
std::vector<std::string> SupplementalWords(const LocatableWords& found)
{
    std::vector<std::string> out;
    for (const auto& word : found) {
        WordHitsPtr hits = word->GetAllHits(nullptr);
        SWordIndexRow row;
        hits->GetHitAt(0, row, nullptr);
        out.push_back(std::to_string(row.docId) + ":" + std::to_string(row.position));
    }
    return out;
}

} // namespace

TEST(InMemoryWordIndex, SnapshotsKeepWhatTheyHold)
{
    CInMemoryWordIndex index;
    LocatableWords found;
    // An index without documents answers false or a null view, and callers have to be ready for
    // the null.
    EXPECT_FALSE(index.FindWord("a", found));
    EXPECT_FALSE(index.FindWildcard(SWildcardPattern::FromText("a%"), found, nullptr));
    EXPECT_EQ(nullptr, index.GetDocPageIndex(1));
    EXPECT_EQ(nullptr, index.GetWordWheelResultSet(1));

    index.AddDocument(Words({"witness", "the"}), nullptr, nullptr, nullptr, 9, 90, 11, nullptr);
    // The higher document id was added first, yet the expected hits come as 4:1 and then 9:0, by
    // document id and not by order of adding.
    index.AddDocument(Words({"other", "witness"}), nullptr, nullptr, nullptr, 4, 40, 11, nullptr);
    EXPECT_TRUE(index.FindWord("witness", found));
    EXPECT_EQ((std::vector<std::string>{"4:1", "9:0"}), SupplementalWords(found));

    // Clone returns a plain pointer that the caller owns. One snapshot is taken before the removal
    // and one after it, and just the first may still know "the".
    std::unique_ptr<ISupplementalWordIndex> before(index.Clone());
    index.RemoveDocument(9);
    std::unique_ptr<ISupplementalWordIndex> after(index.Clone());
    found.clear();
    EXPECT_TRUE(before->FindWord("the", found));
    EXPECT_FALSE(after->FindWord("the", found));

    // Adding again makes a new entry: the earlier snapshot keeps the old words.
    index.AddDocument(Words({"old"}), nullptr, nullptr, nullptr, 2, 20, 11, nullptr);
    std::unique_ptr<ISupplementalWordIndex> first(index.Clone());
    // Adding under an id already present replaces that document: the index finds "new" and no
    // longer "old", while the snapshot shows the reverse.
    index.AddDocument(Words({"new"}), nullptr, nullptr, nullptr, 2, 20, 11, nullptr);
    found.clear();
    EXPECT_TRUE(first->FindWord("old", found));
    EXPECT_FALSE(first->FindWord("new", found));
    found.clear();
    EXPECT_TRUE(index.FindWord("new", found));
    EXPECT_FALSE(index.FindWord("old", found));

    // A found word keeps its document's words alive after the index has let them go.
    found.clear();
    EXPECT_TRUE(index.FindWord("new", found));
    index.RemoveDocument(2);
    // The two oldest snapshots were taken before document 2 was added, so now nothing but found
    // can keep its words in memory.
    first.reset();
    EXPECT_EQ((std::vector<std::string>{"2:0"}), SupplementalWords(found));
}

TEST(InMemoryWordIndex, AllNoiseIsFoundButHasNoWheelRows)
{
    CInMemoryWordIndex index;
    const NoiseWordMap noise = {{"the", 0}};
    // The only word is noise. An exact search still finds it, but it gets no row in the word
    // wheel, whose result set must then be empty and not null.
    index.AddDocument(Words({"the"}), nullptr, nullptr, nullptr, 1, 10, 11, &noise);
    LocatableWords found;
    EXPECT_TRUE(index.FindWord("the", found));
    ASSERT_NE(nullptr, index.GetWordWheelResultSet(1));
    EXPECT_EQ(0u, index.GetWordWheelResultSet(1)->GetCount());
    LocatableWords wild;
    // The filter found the candidate, even though it was left out as noise.
    EXPECT_TRUE(index.FindWildcard(SWildcardPattern::FromText("th%"), wild, &noise));
    EXPECT_TRUE(wild.empty());
}

TEST(InMemoryWordIndex, DocumentViews)
{
    CInMemoryWordIndex index;
    // The values are 0x10100 and 0x10200, with the low byte left at zero.
    auto lines = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{(1u << 16) | (1u << 8), (1u << 16) | (2u << 8)});
    auto speeches = std::make_shared<std::vector<CSpeechLocator>>(
        std::vector<CSpeechLocator>{{0x10100, 0x102FF, 2}, {0x10300, 0x104FF, 4}});
    auto pageLines = std::make_shared<std::vector<CVTPageLineInfo>>(std::vector<CVTPageLineInfo>{{0x10000, 0}, {0x10001, 40}});
    index.AddDocument(Words({"x"}), speeches, lines, pageLines, 3, 30, 11, nullptr);
    index.AddDocument(Words({"y"}), nullptr, nullptr, nullptr, 5, 50, 11, nullptr);

    // No valid index is negative, so a later 1 must have been set by Find.
    int at = -5;
    auto page = index.GetDocPageIndex(3);
    EXPECT_EQ(1, page->GetLastIndex());
    // 0x10211 belongs to the entry 0x10200, as the low byte does not count. 0x10300 has no entry,
    // and the last one must not be taken in its place.
    EXPECT_EQ(ESCR_OK, page->Find((1u << 16) | (2u << 8) | 17, at));
    EXPECT_EQ(1, at);
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, page->Find((1u << 16) | (3u << 8), at));
    uint32_t point = 0;
    // GetLastIndex gave 1, the highest valid index and not the count, so 2 and -1 lie just outside
    // on either side.
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, page->Get(2, point));
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, page->Get(-1, point));

    auto speech = index.GetDocSpeechIndex(3);
    // An entry covers its range with both ends: 0x10205 lies in 0x10100 to 0x102FF, 0x10400 in
    // 0x10300 to 0x104FF, and 0x10500 comes after both.
    EXPECT_EQ(ESCR_OK, speech->Find(0x10205, at));
    EXPECT_EQ(0, at);
    EXPECT_EQ(ESCR_OK, speech->Find(0x10400, at));
    EXPECT_EQ(1, at);
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, speech->Find(0x10500, at));
    SSpeechIndexRow speechRow;
    EXPECT_EQ(ESCR_OK, speech->Get(1, speechRow));
    EXPECT_EQ((SSpeechIndexRow{0x10300, 0x104FF, 4}), speechRow);

    auto vt = index.GetDocVTPageIndex(3);
    EXPECT_EQ(ESCR_OK, vt->Find(0x10001, at));
    EXPECT_EQ(1, at);
    SVTPageIndexRow vtRow;
    EXPECT_EQ(ESCR_OK, vt->Get(1, vtRow));
    // The row has the two values in the opposite order to the container, where the pair was
    // {0x10001, 40}.
    EXPECT_EQ((SVTPageIndexRow{40, 0x10001}), vtRow);

    // A document without containers: empty views.
    auto empty = index.GetDocSpeechIndex(5);
    // A last index of -1 lets a loop from 0 to the last index run zero times without a special
    // case.
    EXPECT_EQ(-1, empty->GetLastIndex());
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, empty->Find(0, at));

    LocatableWords found;
    ASSERT_TRUE(index.FindWord("x", found));
    WordHitsList out;
    // The word occurs in document 3 only, so asking for 5 must add nothing, not even an empty
    // list.
    found[0]->GetHitsInDocuments({5}, out, nullptr);
    EXPECT_TRUE(out.empty());
    found[0]->GetHitsInDocuments({3}, out, nullptr);
    EXPECT_EQ(1u, out.size());
}

namespace {

// A text lookup and its texts in memory, rows in the client's word order.
class CMainWords {
public:
    // Ids are given from 1 in sorted order, and a row holds the offset at which its word starts,
    // which is the size of the text so far. "dig" starts at 0 and, with its closing zero byte,
    // "dog" at 4. The tables are attached after the loop, when both buffers have stopped growing.
    CMainWords(std::vector<std::string> words, bool caseBlind)
    {
        std::sort(words.begin(), words.end(),
                  [&](const std::string& a, const std::string& b) { return CompareWordOrder(a, b, caseBlind) < 0; });
        uint32_t id = 1;
        for (const std::string& word : words) {
            m_rows += witest::LookTextRow(id++, static_cast<uint32_t>(m_text.size()));
            // The zero is added as a char. As a string literal it would add nothing, and the words
            // would run together.
            m_text += word + '\0';
            ids[word] = id - 1;
        }
        lookup.Attach(static_cast<uint32_t>(m_rows.size()), reinterpret_cast<uint8_t*>(m_rows.data()));
        text.Attach(static_cast<uint32_t>(m_text.size()), reinterpret_cast<uint8_t*>(m_text.data()));
    }
    std::string m_rows, m_text;
    TLookupTable<SLookTextRow> lookup;
    TLookupTable<char> text;
    std::map<std::string, uint32_t> ids;
};

// A set, so neither the order of the words nor one found twice shows up in the comparison.
std::set<uint32_t> MainIds(const LocatableWords& found)
{
    std::set<uint32_t> ids;
    for (const auto& word : found)
        if (auto* main = dynamic_cast<CMainLocatableWord*>(word.get()))
            ids.insert(main->WordId());
    return ids;
}

} // namespace

TEST(WildCardWordFilter, PatternsOverTheMainTextLookup)
{
    // The constructor sorts the words, so they can stand here in any order. "womn" and "dogs" are
    // near misses: "_" stands for exactly one letter, and a pattern without "%" must match to the
    // word's end.
    CMainWords main({"dig", "dog", "dogs", "lint", "lit", "litigation", "little", "wombat", "womn", "woman", "women",
                     "\xE9l\xE8ve", "\xE9lan", "zebra", "\x8Amile"},
                    false);
    const NoiseWordMap noise = {{"little", 0}};
    struct SCase {
        std::string pattern;
        const NoiseWordMap* noise;
        std::set<std::string> words;
        bool found;
    };
    // The flag and the words are checked apart. "_" returns true although no word has a single
    // letter, so true does not promise a match; "zz%" returns false.
    const std::vector<SCase> cases = {
        {"lit%", nullptr, {"lit", "litigation", "little"}, true},
        {"lit%", &noise, {"lit", "litigation"}, true},
        {"wom_n", nullptr, {"woman", "women"}, true},
        {"d_g", nullptr, {"dig", "dog"}, true},
        {"di%", nullptr, {"dig"}, true},  // the run begins at the first word of all
        {"zz%", nullptr, {}, false},
        // Letters above 0x7F: the stored order is by code point (0x8A is U+0160, after 0xE9).
        {"\xE9l%", nullptr, {"\xE9l\xE8ve", "\xE9lan"}, true},
        {"\x8A%", nullptr, {"\x8Amile"}, true},
        {"_", nullptr, {}, true},
    };
    for (const SCase& c : cases) {
        CMainWildCardWordFilter filter(main.lookup, main.text, c.noise, false);
        LocatableWords found;
        EXPECT_EQ(c.found, filter.Run(SWildcardPattern::FromText(c.pattern), found)) << c.pattern;
        std::set<uint32_t> expected;
        // at() throws for a word missing from the list above, where operator[] would quietly add
        // it with id 0.
        for (const std::string& word : c.words)
            expected.insert(main.ids.at(word));
        EXPECT_EQ(expected, MainIds(found)) << c.pattern;
    }
}

TEST(WildCardWordFilter, DigitFirstWordsOfASupplementalMap)
{
    // The positions are 0 to 4 in this order, so "7:1" below is "1999" in document 7.
    auto words = Words({"10", "1999", "2000", "apple", "\xE9t\xE9"});
    struct SCase {
        std::string pattern;
        std::vector<std::string> positions;
    };
    // The positions are compared in order: "1%" must give "10" before "1999" and stop before
    // "2000". "__" matches just the one word of two characters.
    for (const SCase& c : {SCase{"1%", {"7:0", "7:1"}}, SCase{"\xE9%", {"7:4"}}, SCase{"a%", {"7:3"}},
                           SCase{"__", {"7:0"}}}) {
        CSupplementalWildCardWordFilter filter(7, 70, 11, words, nullptr);
        LocatableWords found;
        EXPECT_TRUE(filter.Run(SWildcardPattern::FromText(c.pattern), found)) << c.pattern;
        EXPECT_EQ(c.positions, SupplementalWords(found)) << c.pattern;
    }
}
