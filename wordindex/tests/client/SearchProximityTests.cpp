// Phrases, WITHIN and PRECEDES: which hits of the two sides stay, decided by the documents'
// word lists.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/hits/CInMemoryWordIndex.h"
#include "wordindex/tests/support/BuildTestSupport.h"
#include "wordindex/tests/support/SearchTestSupport.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

using witest::Corner;
using witest::CScriptedSearchDelegate;
using witest::CSearchIndexBuilder;
using witest::Point;

namespace {

class SearchProximity : public ::testing::Test {
protected:
    void Open(const CSearchIndexBuilder& index)
    {
        std::vector<witest::CListDocSet::SRow> rows;
        for (const auto& [docId, doc] : index.m_docs)
            rows.push_back({docId, doc.localId, doc.type});
        m_main = index.Write(m_dir.Path());
        m_delegate = new CScriptedSearchDelegate(rows);
        m_client = std::make_unique<CSearchClient>(m_delegate, true, nullptr);
        ASSERT_EQ(ESCR_OK, m_client->Open(m_main, false, nullptr));
    }
    // The kept hits as "LocalId:word position" (transcripts: the column), sorted.
    std::set<std::string> Hits(const std::string& text)
    {
        CSearchResultSet results;
        results.SetName(m_dir / ("results" + std::to_string(++m_n)));
        EXPECT_EQ(ESCR_OK, m_client->Search(text, &results, nullptr, 0xFF, nullptr, 0)) << text;
        std::set<std::string> out;
        for (uint32_t i = 0; i < results.GetCount(); ++i) {
            const SResultSetRow row = results.GetAt(i).Get();
            out.insert(std::to_string(row.localId) + ":" + std::to_string(row.page ? row.start : row.start & 0xFF));
        }
        return out;
    }

    TestFolder m_dir;
    std::string m_main;
    CScriptedSearchDelegate* m_delegate = nullptr; // the client's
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
    EXPECT_EQ((std::set<std::string>{"11:1", "11:2"}), Hits("\"new york\""));
    EXPECT_EQ((std::set<std::string>{"13:1", "13:2", "13:3"}), Hits("\"a b c\""));
    EXPECT_EQ((std::set<std::string>{"14:0", "14:1", "13:1", "13:2"}), Hits("\"a b\""));
}

TEST_F(SearchProximity, DistancesAndOrder)
{
    CSearchIndexBuilder index;
    index.Doc(1, 11, 1);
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
    EXPECT_EQ((std::set<std::string>{"12:0", "12:2", "13:0", "13:2", "14:" + std::to_string(Corner(10, 100)),
                                     "14:" + std::to_string(Corner(40, 100))}),
              Hits("a /2 b"));
    // b before a only where a is a word rectangle.
    EXPECT_EQ((std::set<std::string>{"13:0", "13:2", "14:" + std::to_string(Corner(10, 100)),
                                     "14:" + std::to_string(Corner(40, 100))}),
              Hits("a +2 b"));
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
    EXPECT_EQ((std::set<std::string>{"21:" + std::to_string(Corner(10, 10)), "21:" + std::to_string(Corner(10, 40))}),
              Hits("a /1 b"));
}

// A node's kept hits reach the node above as lists of one row each, which it reads itself: it
// keeps only hits of the search's documents, a row its table does not hold is no hit, and a
// range reaching past the table's end keeps the rows the table holds.
TEST_F(SearchProximity, ListsOfOneRowKeepOnlyTheSearchsDocumentsAndTheRowsHeld)
{
    CSearchIndexBuilder index;
    index.Doc(1, 11, 1);
    index.Line(1, 1, 1, "a b x a b a");
    index.Doc(2, 12, 1);
    index.Line(2, 1, 1, "b a b");
    Open(index);
    ASSERT_EQ(ESCR_OK, m_client->InitSearch());
    WordHitsList as, bs;
    ASSERT_EQ(ESCR_OK, m_client->SearchInt("a", as, nullptr, 0xFF, 0));
    ASSERT_EQ(ESCR_OK, m_client->SearchInt("b", bs, nullptr, 0xFF, 0));
    ASSERT_EQ(1u, as.size());
    const auto* a = dynamic_cast<CMainHitRangeRow*>(as[0].get());
    ASSERT_TRUE(a);
    const uint32_t tableEnd = static_cast<uint32_t>(m_client->GetWordIndexFile(a->WordId())->GetCount());
    auto range = [&](uint32_t first, uint32_t last) { return std::make_shared<CMainHitRangeRow>(a->WordId(), first, last); };
    ASSERT_EQ(1u, bs.size());
    const auto* b = dynamic_cast<CMainHitRangeRow*>(bs[0].get());
    ASSERT_TRUE(b);
    WordHitsList ones, bOnes; // every "a", every "b" of both documents
    for (uint32_t row = a->First(); row <= a->Last(); ++row)
        ones.push_back(range(row, row));
    for (uint32_t row = b->First(); row <= b->Last(); ++row)
        bOnes.push_back(std::make_shared<CMainHitRangeRow>(b->WordId(), row, row));
    WordHitsList withMissing = ones;
    withMissing.insert(withMissing.begin() + 1, range(tableEnd + 7, tableEnd + 7));
    withMissing.push_back(range(tableEnd, tableEnd));
    // The hits kept by "left +1 right", list by list.
    auto near = [&](const WordHitsList& left, const WordHitsList& right) {
        WordHitsList out;
        EXPECT_EQ(ESCR_OK, m_client->FindNearHits(out, left, right, 1, true));
        std::vector<SWordIndexRow> kept;
        for (const WordHitsPtr& list : out)
            list->GetHits(kept, m_client.get());
        return kept;
    };
    // "a b": two pairs in document 1 (its last "a" has no "b" after it), one in document 2.
    EXPECT_EQ(6u, near(ones, bs).size());
    EXPECT_EQ(near(ones, bs), near(withMissing, bs));
    EXPECT_EQ(near(ones, bs), near(withMissing, bOnes));
    EXPECT_EQ(near(bs, ones), near(bs, withMissing));
    EXPECT_EQ(near({range(a->First(), tableEnd - 1)}, bs), near({range(a->First(), tableEnd + 40)}, bs));

    // A search of document 1 alone: the lists of both documents keep its hits only.
    m_delegate->filterDocs = std::vector<uint32_t>{1};
    WordHitsList ignored;
    ASSERT_EQ(ESCR_OK, m_client->SearchInt("a", ignored, nullptr, 0xFF, 0));
    const struct {
        const WordHitsList &left, &right;
        size_t kept;
    } cases[] = {{ones, bs, 4}, {withMissing, bOnes, 4}, {bs, ones, 2}}; // "b a" once in document 1
    for (const auto& t : cases) {
        const std::vector<SWordIndexRow> kept = near(t.left, t.right);
        EXPECT_EQ(t.kept, kept.size());
        for (const SWordIndexRow& hit : kept)
            EXPECT_EQ(1u, hit.docId);
    }
}

TEST_F(SearchProximity, SupplementalDocumentsAreSearchedBesideTheMainIndex)
{
    CSearchIndexBuilder index;
    index.Doc(1, 11, 1);
    index.Line(1, 1, 1, "new york");
    m_main = index.Write(m_dir.Path());
    // A real-time transcript held in memory: "new york new" on one line.
    auto supplemental = std::make_shared<CInMemoryWordIndex>();
    auto words = std::make_shared<WordMap>();
    (*words)["new"] = {{Point(1, 1, 0), Point(1, 1), 0}, {Point(1, 1, 2), Point(1, 1), 0}};
    (*words)["york"] = {{Point(1, 1, 1), Point(1, 1), 0}};
    supplemental->AddDocument(words, nullptr, std::make_shared<std::vector<uint32_t>>(1, Point(1, 1)), nullptr, 7, 70,
                              11, nullptr);
    m_client = std::make_unique<CSearchClient>(new CScriptedSearchDelegate({{1, 11, 1}, {7, 70, 11}}), true,
                                               supplemental);
    ASSERT_EQ(ESCR_OK, m_client->Open(m_main, false, nullptr));
    uint32_t count = 0;
    ASSERT_EQ(ESCR_OK, m_client->SearchCount("york", count, nullptr, 0xFF, nullptr, 0));
    EXPECT_EQ(2u, count);
    // The phrase in both indexes; the supplemental "new" after "york" does not precede it.
    EXPECT_EQ((std::set<std::string>{"11:0", "11:1", "70:0", "70:1"}), Hits("\"new york\""));
    SResultSetRow first{};
    CSearchResultSet results;
    results.SetName(m_dir / "types");
    ASSERT_EQ(ESCR_OK, m_client->Search("york", &results, nullptr, 0xFF, nullptr, 0));
    ASSERT_EQ(2u, results.GetCount());
    first = results.GetAt(1).Get();
    EXPECT_EQ(11u, first.docType);
    EXPECT_EQ(70u, first.localId);
}

namespace {

// FNV-1a over the bytes given, 64 bits.
struct SFnv {
    uint64_t value = 14695981039346656037ull;
    void Add(const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            value = (value ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    }
    void Add(uint32_t v) { Add(&v, sizeof v); }
};

// Texts of a few words drawn unevenly, so that phrases, repeated words and words at either end
// of a document are common: key facts in lines of seven words, and transcripts.
std::vector<std::string> ProximityCorpus(std::vector<bool>& transcript)
{
    const char* const words[] = {"ka", "kb", "lc", "md", "ne", "kaz", "pf", "qg"};
    std::mt19937 random(75);
    std::discrete_distribution<int> pick({9, 7, 6, 5, 3, 2, 1, 1});
    std::vector<std::string> texts;
    for (int d = 0; d < 90; ++d) {
        const int length = d % 9 == 0 ? 1 + d % 4 : 1 + static_cast<int>(random() % 70);
        const bool oneWord = d % 13 == 5; // the same word throughout
        const int first = pick(random);
        std::string text;
        transcript.push_back(d % 5 == 2);
        for (int w = 0; w < length; ++w) {
            const std::string word = words[oneWord ? first : pick(random)];
            if (transcript.back()) {
                if (w % 6 == 0)
                    text += (w ? "\n" : "") + std::to_string(1 + w / 24) + " " + std::to_string(1 + (w / 6) % 4) + " 1";
                text += " " + word;
            } else {
                text += word + (w % 7 == 6 ? "\n" : " ");
            }
        }
        texts.push_back(text + "\n");
    }
    return texts;
}

// The texts as key facts, or transcripts where marked, in a case built; null when it fails.
std::unique_ptr<CSearchClient> ProximityCase(witest::CBuildCase& c, const std::vector<std::string>& corpus,
                                             const std::vector<bool>& transcript)
{
    for (size_t i = 0; i < corpus.size(); ++i) {
        const uint32_t localId = static_cast<uint32_t>(100 + i);
        if (transcript[i])
            c.AddTranscript(localId, "t" + std::to_string(i) + ".txt", corpus[i]);
        else
            c.tables.AddText(localId, 10, corpus[i]);
    }
    std::unique_ptr<CSearchClient> client = c.Open();
    if (!client || c.Build(*client, true) != ESCR_OK)
        return nullptr;
    return client;
}

// The random texts and the chain rule's own cases (further pairs of the right-hand node that
// follow a match on, a right-hand word again after a match, matches at a text's ends, one word
// missing) in a case built; null when it fails.
std::unique_ptr<CSearchClient> ChainProximityCase(witest::CBuildCase& c)
{
    std::vector<bool> transcript;
    std::vector<std::string> corpus = ProximityCorpus(transcript);
    for (const char* text : {"ka kb lc kb lc kb lc", "ka kb lc lc", "ka kb kb lc", "lc kb ka kb lc ka kb lc",
                             "ka ka kb lc md ne", "kb lc ka kb lc md kb lc md ka", "ka kb md lc", "md ka kb lc md",
                             "ka kb lc md kb lc md ne", "ka kb lc the ka of kb lc"}) {
        corpus.push_back(std::string(text) + "\n");
        transcript.push_back(false);
    }
    return ProximityCase(c, corpus, transcript);
}

// The search's documents narrowed: every third one left out.
void LeaveOutEveryThirdDocument(witest::CBuildCase& c)
{
    for (size_t i = 1; i < c.tables.docs.size(); i += 3)
        c.tables.docs[i].status = 1;
}

} // namespace

// The hits every proximity query keeps, in the order they are kept, and the result file they
// make: fixed figures of the nested road that paired hits by binary searches, which any faster
// road must reproduce exactly.
TEST(SearchProximityRoad, KeepsTheHitsAndWritesTheFilesOfThePairwiseRoad)
{
    std::vector<bool> transcript;
    const std::vector<std::string> corpus = ProximityCorpus(transcript);
    witest::CBuildCase c;
    std::unique_ptr<CSearchClient> client = ProximityCase(c, corpus, transcript);
    ASSERT_TRUE(client);

    const struct {
        const char* query;
        uint32_t count;
        uint64_t kept, file;
        uint32_t cancelTests; // the sink's cancel flag asked, by a count with a progress sink
    } cases[] = {
        {"\"ka kb\"", 280, 0xec3c56d0983ce558ull, 0x766fb939a0b8c674ull, 734},
        {"\"ka ka\"", 388, 0x07bf35ff318b2f88ull, 0xb33e217a47c03a9full, 807},
        {"\"ka kb lc\"", 60, 0x8b315e502d7f2ecfull, 0x2661b1d938f50becull, 2187},
        {"\"kb ka kb\"", 87, 0x5018129a1cafa66bull, 0x49f1d5d71b8d182bull, 3460},
        {"\"ka ka ka\"", 388, 0x07bf35ff318b2f88ull, 0xb33e217a47c03a9full, 7385},
        {"\"ka kb lc md\"", 20, 0x89dabf9da30ff647ull, 0x13d97eae3aa1858full, 2016},
        {"\"lc ka ka kb\"", 95, 0xc193440023867c41ull, 0xd0d5bc7cabd9955dull, 6193},
        {"\"k! ka\"", 814, 0x7cca1b85b29141baull, 0xc51b48bd46be59faull, 1490},
        {"\"ka k! lc\"", 473, 0x425a19272c70b660ull, 0x9b3ac3f7796547b9ull, 7446},
        {"ka /1 kb", 480, 0xcdde5f57108ed4a6ull, 0xd6ea5cf270e44172ull, 734},
        {"ka /2 lc", 617, 0xc16ba49641e3cea7ull, 0xd4092cf649be7da2ull, 726},
        {"ka /5 ne", 636, 0x32a0b4fb3484b620ull, 0xed6a3dba223b7291ull, 709},
        {"md /0 ne", 415, 0xa9a877e83cdc0b0full, 0x1cd882dde16bf3fcull, 374},
        {"ka +2 kb", 466, 0x33341fd9275c3b0dull, 0x5faa9e4add96b5a2ull, 734},
        {"kb +3 ka", 539, 0xa1d420d728d23c72ull, 0x524980fda26db428ull, 530},
        {"ka /1 ka", 797, 0x8141c0e20891cff8ull, 0x32d663b3c62ae272ull, 807},
        {"\"ka kb\" /2 lc", 187, 0x70a070f6c394035bull, 0xadb839927e978aa4ull, 1275},
        {"(ka kb) /1 lc", 764, 0xf38f29fd60b027f4ull, 0x5f184a3ed680b2ffull, 1243},
        {"\"ka kb\" & md", 590, 0x15e7d88968a08b90ull, 0x04aafeb6fccbf662ull, 716},
        {"\"md ne\" \"ne md\"", 110, 0xcd6659859b874f6bull, 0x1af59c926e780f6full, 628},
        {"\"ka kb\" % lc", 6, 0x0239d716edd22153ull, 0x312393795526fe6bull, 736},
        {"pf /3 \"ka kb\"", 53, 0xa1454ab02d7b6dafull, 0x5112f10a91f32f48ull, 895},
    };
    // A sink that counts how often the search asks whether it is cancelled.
    struct SCountingProgress : witest::CTestProgress {
        bool IsCancelled() override
        {
            ++asked;
            return false;
        }
        uint32_t asked = 0;
    };
    for (const auto& t : cases) {
        uint32_t count = 0;
        SCountingProgress progress;
        ASSERT_EQ(ESCR_OK, client->SearchCount(t.query, count, nullptr, 0xFF, &progress, 0)) << t.query;
        // A count counts the top node's near hits without their lists, with a sink and without
        // one (which takes other roads): each is the count of the lists the search keeps.
        uint32_t unsunk = 0;
        ASSERT_EQ(ESCR_OK, client->SearchCount(t.query, unsunk, nullptr, 0xFF, nullptr, 0)) << t.query;
        EXPECT_EQ(count, unsunk) << t.query;
        // The hits in the order the search keeps them, as the result writer reads them.
        ASSERT_EQ(ESCR_OK, client->InitSearch());
        WordHitsList hits;
        ASSERT_EQ(ESCR_OK, client->SearchInt(t.query, hits, nullptr, 0xFF, 0)) << t.query;
        uint64_t listed = 0;
        for (const WordHitsPtr& list : hits)
            listed += list->GetCount();
        EXPECT_EQ(count, listed) << t.query;
        SFnv kept;
        for (const WordHitsPtr& list : hits) {
            IWordHits::HitResults rows;
            list->GetHitResults(list->GetCount(), rows, client.get());
            for (const IWordHits::SHitResult& r : rows)
                for (uint32_t v : {r.row.wordId, r.row.localId, uint32_t(r.row.docType), uint32_t(r.row.page),
                                   r.row.start, r.row.place, r.localId})
                    kept.Add(v);
        }
        hits.clear();
        client->GetFileCache().EndSearch();
        CSearchResultSet results;
        results.SetName(c.dir / "results");
        ASSERT_EQ(ESCR_OK, client->Search(t.query, &results, nullptr, 0xFF, nullptr, 0)) << t.query;
        SFnv file;
        const std::string bytes = witest::ReadIndexFile(results.GetName());
        file.Add(bytes.data(), bytes.size());
        EXPECT_EQ(t.count, count) << t.query;
        EXPECT_EQ(t.kept, kept.value) << t.query;
        EXPECT_EQ(t.file, file.value) << t.query;
        EXPECT_EQ(t.cancelTests, progress.asked) << t.query;
        if (t.count != count || t.kept != kept.value || t.file != file.value || t.cancelTests != progress.asked)
            std::printf("        {\"%s\", %u, 0x%016llxull, 0x%016llxull, %u},\n", t.query, count,
                        static_cast<unsigned long long>(kept.value), static_cast<unsigned long long>(file.value),
                        progress.asked);
    }

    // Under a row limit a phrase's file holds the rows of its first kept hits, each as the
    // unlimited file has it, and the rest are reported as left out (limits inside a document's
    // run of hits and before the last hit).
    for (const char* query : {"\"ka kb\"", "\"k! ka\""}) {
        ASSERT_EQ(ESCR_OK, client->InitSearch());
        WordHitsList hits;
        ASSERT_EQ(ESCR_OK, client->SearchInt(query, hits, nullptr, 0xFF, 0)) << query;
        std::vector<std::pair<uint32_t, uint32_t>> first; // word and local id of each hit, in order
        for (const WordHitsPtr& list : hits) {
            IWordHits::HitResults rows;
            list->GetHitResults(list->GetCount(), rows, client.get());
            for (const IWordHits::SHitResult& r : rows)
                first.emplace_back(r.row.wordId, r.localId);
        }
        hits.clear();
        client->GetFileCache().EndSearch();
        CSearchResultSet all;
        all.SetName(c.dir / "all");
        ASSERT_EQ(ESCR_OK, client->Search(query, &all, nullptr, 0xFF, nullptr, 0)) << query;
        const std::string allBytes = witest::ReadIndexFile(all.GetName());
        std::multiset<std::string> allRows;
        for (size_t at = 0; at + SResultSetRow::kSize <= allBytes.size(); at += SResultSetRow::kSize)
            allRows.insert(allBytes.substr(at, SResultSetRow::kSize));
        for (const uint32_t limit : {uint32_t(first.size() / 2 + 1), uint32_t(first.size() - 1)}) {
            witest::CLogScope log;
            client->SetMaxResultRows(limit);
            CSearchResultSet limited;
            limited.SetName(c.dir / "limited");
            ASSERT_EQ(ESCR_OK, client->Search(query, &limited, nullptr, 0xFF, nullptr, 0)) << query;
            client->SetMaxResultRows(100000);
            ASSERT_EQ(limit, limited.GetCount()) << query;
            EXPECT_EQ(1, log.Count(std::to_string(first.size() - limit) + " hits beyond the limit of " +
                                       std::to_string(limit) + " result rows were left out",
                                   CXLOG_WARN))
                << query;
            const std::string bytes = witest::ReadIndexFile(limited.GetName());
            std::multiset<std::pair<uint32_t, uint32_t>> written, expected(first.begin(), first.begin() + limit);
            for (size_t at = 0; at + SResultSetRow::kSize <= bytes.size(); at += SResultSetRow::kSize) {
                EXPECT_TRUE(allRows.count(bytes.substr(at, SResultSetRow::kSize))) << query << " row " << at;
                const SResultSetRow row = limited.GetAt(static_cast<uint32_t>(at / SResultSetRow::kSize)).Get();
                written.emplace(row.wordId, row.localId);
            }
            EXPECT_EQ(expected, written) << query << " limit " << limit;
        }
    }
}

// A count of a phrase of two or more plain words, or of two words within a distance, takes one
// pass over the words' rows; it must count exactly the hits the nodes keep, chains over what the
// node to the right kept included, and each left-hand hit's first near hit.
// Each query is counted without a sink (the one pass where it applies), with one (node by
// node) and by the lists the search keeps, over every document and over a part of them.
TEST(SearchProximityRoad, CountsInOnePassKeepTheNodesHits)
{
    witest::CBuildCase c;
    std::unique_ptr<CSearchClient> client = ChainProximityCase(c);
    ASSERT_TRUE(client);

    const struct {
        const char* query;
        // false: a word twice, a wildcard, any distance, a phrase within more, or a text where a
        // word's hits have no rows (the noise word "of") keeps the nodes' road
        bool onePass;
    } cases[] = {
        {"\"ka kb\"", true},        {"\"kb ka\"", true},           {"\"md ne\"", true},
        {"\"ka kb lc\"", true},     {"\"kb lc md\"", true},        {"\"ka kb lc md\"", true},
        {"\"lc ka kb\"", true},     {"\"ka kb lc md ne\"", true},  {"\"md ka kb lc\"", true},
        {"\"ne md ka\"", true},     {"\"kb ka kb\"", false},       {"\"ka ka\"", false},
        {"\"ka k! lc\"", false},
        {"\"ka of kb lc\"", false}, {"\"ka kb lc\" md", false},
        {"ka /1 kb", true},         {"ka /2 lc", true},            {"md /5 ka", true},
        {"ne /30 pf", true},        {"ka +1 kb", true},            {"kb +3 ka", true},
        {"lc +2 md", true},         {"md /0 ne", false},           {"ka /1 ka", false},
        {"\"ka kb\" /2 lc", false}, {"ka /3 of", false},
    };
    for (const bool narrowed : {false, true}) {
        if (narrowed)
            LeaveOutEveryThirdDocument(c);
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string(t.query) + (narrowed ? " (a part of the documents)" : ""));
            const uint64_t before = client->GetOnePassNearCounts();
            uint32_t count = 0;
            ASSERT_EQ(ESCR_OK, client->SearchCount(t.query, count, nullptr, 0xFF, nullptr, 0));
            EXPECT_EQ(t.onePass, client->GetOnePassNearCounts() == before + 1);
            witest::CTestProgress progress;
            uint32_t byNodes = 0;
            ASSERT_EQ(ESCR_OK, client->SearchCount(t.query, byNodes, nullptr, 0xFF, &progress, 0));
            EXPECT_EQ(byNodes, count);
            ASSERT_EQ(ESCR_OK, client->InitSearch());
            WordHitsList hits;
            ASSERT_EQ(ESCR_OK, client->SearchInt(t.query, hits, nullptr, 0xFF, 0));
            uint64_t listed = 0;
            for (const WordHitsPtr& list : hits)
                listed += list->GetCount();
            hits.clear();
            client->GetFileCache().EndSearch();
            EXPECT_EQ(listed, count);
            if (t.onePass) {
                EXPECT_NE(0u, count); // each phrase is in some text
            }
        }
    }
}

// A search that writes its result file keeps its top phrase or near node's hits in one pass where
// a count would, and hands them to the writer as rows: its file must be the node-by-node road's
// (taken with a progress sink) byte for byte, into a new table and into one kept table, and under
// a row limit, where the rows taken are the first kept hits, so a hit dropped, repeated or
// kept out of the nodes' order changes the file.
TEST(SearchProximityRoad, SearchesInOnePassWriteTheNodesFiles)
{
    witest::CBuildCase c;
    std::unique_ptr<CSearchClient> client = ChainProximityCase(c);
    ASSERT_TRUE(client);

    const struct {
        const char* query;
        bool onePass; // false: the nodes' road, as for a count
    } cases[] = {
        {"\"ka kb\"", true},       {"\"kb ka\"", true},          {"\"ka kb lc\"", true},
        {"\"lc ka kb\"", true},    {"\"ka kb lc md ne\"", true}, {"\"md ka kb lc\"", true},
        {"ka /1 kb", true},        {"ka /2 lc", true},           {"md /5 ka", true},
        {"ne /30 pf", true},       {"ka +1 kb", true},           {"kb +3 ka", true},
        {"\"ka ka\"", false},      {"\"ka k! lc\"", false},      {"\"ka kb\" & md", false},
        {"\"ka kb\" /2 lc", false}, {"md /0 ne", false},          {"\"ka of kb lc\"", false},
    };
    CSearchResultSet session; // one table every one-pass search writes again
    session.SetName(c.dir / "session");
    // The file of a search, by the nodes (with a sink) or not; the warning of hits left out
    // beyond the limit, when one is given, is looked for with its count.
    auto fileOf = [&](const char* query, bool byNodes, CSearchResultSet* into, uint64_t leftOut) {
        witest::CLogScope log;
        witest::CTestProgress progress;
        CSearchResultSet fresh;
        fresh.SetName(c.dir / "fresh");
        CSearchResultSet& results = into ? *into : fresh;
        const uint64_t before = client->GetOnePassNearSearches();
        EXPECT_EQ(ESCR_OK, client->Search(query, &results, nullptr, 0xFF, byNodes ? &progress : nullptr, 0));
        const bool onePass = client->GetOnePassNearSearches() != before;
        EXPECT_FALSE(byNodes && onePass);
        if (leftOut) {
            EXPECT_EQ(1, log.Count(" " + std::to_string(leftOut) + " hits beyond the limit of ", CXLOG_WARN));
        }
        return std::make_pair(witest::ReadIndexFile(results.GetName()), onePass);
    };
    for (const bool narrowed : {false, true}) {
        if (narrowed)
            LeaveOutEveryThirdDocument(c);
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string(t.query) + (narrowed ? " (a part of the documents)" : ""));
            const std::string nodes = fileOf(t.query, true, nullptr, 0).first;
            const size_t rows = nodes.size() / SResultSetRow::kSize;
            ASSERT_NE(0u, rows);
            const auto [onePass, taken] = fileOf(t.query, false, nullptr, 0);
            EXPECT_EQ(t.onePass, taken);
            EXPECT_TRUE(onePass == nodes);
            EXPECT_TRUE(fileOf(t.query, false, &session, 0).first == nodes);
            for (const size_t limit : {size_t(1), rows / 3 + 1, rows - 1}) {
                if (limit == 0 || limit >= rows)
                    continue;
                SCOPED_TRACE("limit " + std::to_string(limit));
                client->SetMaxResultRows(static_cast<uint32_t>(limit));
                const std::string limitedNodes = fileOf(t.query, true, nullptr, rows - limit).first;
                EXPECT_EQ(limit * SResultSetRow::kSize, limitedNodes.size());
                EXPECT_TRUE(fileOf(t.query, false, nullptr, rows - limit).first == limitedNodes);
                EXPECT_TRUE(fileOf(t.query, false, &session, rows - limit).first == limitedNodes);
                client->SetMaxResultRows(100000);
            }
        }
    }
}
