// The search client: opening (delegate, version, words per file, login lock), the main index's
// look-ups and per-document views with the supplemental snapshot asked first, word wheels and
// the conversion of an older wheel, which survives a kill.
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/files/CCreateSearchFiles.h"
#include "wordindex/indexing/CFileIndexer.h"
#include "wordindex/tables/CDefaultSearchClientDBDelegate.h"
#include "wordindex/tests/support/IndexFileBuilder.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using witest::CLogScope;

namespace {

// Reports a fixed version and counts the calls of Close, so that a test can see whether the client
// closed its database. It has to outlive the client that holds a pointer to it, as the count is
// read after the client is gone.
class CVersionDelegate : public CDefaultSearchClientDBDelegate {
public:
    CVersionDelegate(uint32_t major, uint32_t minor) : m_nMajor(major), m_nMinor(minor) {}
    ESCResult GetMajorVersion(uint32_t& v) override
    {
        v = m_nMajor;
        return ESCR_OK;
    }
    ESCResult GetMinorVersion(uint32_t& v) override
    {
        v = m_nMinor;
        return ESCR_OK;
    }
    bool Close() override
    {
        ++closed;
        return true;
    }
    int closed = 0;

private:
    uint32_t m_nMajor, m_nMinor;
};

// A main folder whose build 0 has its files (the map's bytes) and a word-wheel folder.
std::string MakeIndex(const TestFolder& dir, const std::map<std::string, std::string>& files = {})
{
    // The path keeps its trailing slash, since the tests append file and folder names to it
    // directly. The word wheels lie beside the build's folder, not in it, and carry the build
    // number as a suffix.
    const std::string main = dir / "words.ftr/";
    fs::create_directories(main + "0");
    witest::WriteIndexFolder(main + "0/", files);
    fs::create_directories(main + "wheel.0");
    return main;
}

std::string ReadFile(const std::string& path) { return witest::ReadIndexFile(path); }

} // namespace

TEST(SearchClient, WithoutADatabaseAnyFolderOpensOnBuildZero)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    CSearchClient client;
    ASSERT_EQ(ESCR_OK, client.Open(main, true, nullptr));
    EXPECT_EQ(main + "0/", client.GetIndexFolder());
    EXPECT_EQ(main + "wheel.0/", client.GetWordWheelFolder());
    EXPECT_EQ(main, client.GetFolder());
    EXPECT_EQ(16u, client.GetWordsPerRawFile());
    // MakeIndex was given no such file, so Open itself wrote the default.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?><WordsPerFile><RAW>16</RAW></WordsPerFile>",
              ReadFile(main + "WordsPerFile.xml"));
    EXPECT_TRUE(client.HoldsLoginLock());
    EXPECT_TRUE(client.IsOpen());

    // Without "login.mtx" the client does not open.
    fs::remove(main + "0/login.mtx");
    // A second client is needed, as the first one already has its lock. The failed Open must leave
    // an object that can still be asked: it reports itself closed and no document as indexed.
    CSearchClient other;
    EXPECT_EQ(ESCR_LOGIN_LOCK_FAILED, other.Open(main, true, nullptr));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_FALSE(other.IsDocumentIndexed(1, 2));
}

TEST(SearchClient, OnlyVersionTwoPointTwoIsUsable)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    struct SCase {
        uint32_t major, minor;
        ESCResult expected;
    };
    // The major number decides before the minor: 1.9 is too old although 9 is above 2, and 3.0 is
    // newer although 0 is below 2. Older and newer versions get different codes.
    for (const SCase& c : {SCase{2, 1, ESCR_VERSION_UNUSABLE}, SCase{1, 9, ESCR_VERSION_UNUSABLE},
                           SCase{0, 0, ESCR_VERSION_UNUSABLE}, SCase{2, 3, ESCR_NEWER_VERSION},
                           SCase{3, 0, ESCR_NEWER_VERSION}, SCase{2, 2, ESCR_OK}}) {
        CVersionDelegate delegate(c.major, c.minor);
        {
            // The inner scope destroys the client before the count is read. After a refused
            // version Close must have run exactly once, not again in the destructor; after a
            // successful Open the count stays 0 even when the client is gone.
            CSearchClient client(&delegate, false, nullptr);
            EXPECT_EQ(c.expected, client.Open(main, false, nullptr)) << c.major << "." << c.minor;
        }
        EXPECT_EQ(c.expected == ESCR_OK ? 0 : 1, delegate.closed) << c.major << "." << c.minor;
    }
}

TEST(SearchClient, WordsPerFileAsStoredOrSixteen)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    struct SCase {
        std::string text;
        uint32_t words;
    };
    // Blanks around the number are ignored and 0 is raised to 1. A missing, non-numeric or
    // negative value gives 16, and so does 99999999999, which does not fit into 32 bits (at most
    // 4294967295) and must not wrap to some other count.
    const std::vector<SCase> cases = {
        {"<WordsPerFile><RAW>40</RAW></WordsPerFile>", 40},
        {"<WordsPerFile><RAW> 40 </RAW></WordsPerFile>", 40},
        {"<WordsPerFile><RAW>0</RAW></WordsPerFile>", 1},
        {"<WordsPerFile><RAW>1</RAW></WordsPerFile>", 1},
        {"<WordsPerFile></WordsPerFile>", 16},
        {"<WordsPerFile><RAW>lots</RAW></WordsPerFile>", 16},
        {"<WordsPerFile><RAW>-3</RAW></WordsPerFile>", 16},
        {"<WordsPerFile><RAW>99999999999</RAW></WordsPerFile>", 16},
    };
    for (const SCase& c : cases) {
        TestFolder::Write(main + "WordsPerFile.xml", c.text);
        CSearchClient client;
        ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
        EXPECT_EQ(c.words, client.GetWordsPerRawFile()) << c.text;
        // As long as the file is readable XML it stays as it was, even where its value was not
        // used and 16 took its place.
        EXPECT_EQ(c.text, ReadFile(main + "WordsPerFile.xml"));
    }
    // A file that is no XML is written anew.
    CLogScope log;
    // The tag is cut off, so the parse itself fails; unlike the cases above, this file is replaced
    // by the default text.
    TestFolder::Write(main + "WordsPerFile.xml", "<WordsPer");
    CSearchClient client;
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    EXPECT_EQ(16u, client.GetWordsPerRawFile());
    EXPECT_EQ(CSearchClient::kDefaultWordsPerFileText, ReadFile(main + "WordsPerFile.xml"));
}

TEST(SearchClient, WhileOpenTheIndexFolderCannotBeDeleted)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    witest::CRetryPauses pauses;
    CLogScope log;
    {
        // The client lives only in this block; its end releases the login lock, and that alone
        // lets the same deletion succeed below.
        std::shared_ptr<CSearchCX> client;
        ASSERT_EQ(ESCR_OK, OpenSearchClientCX(main, client, nullptr, false, true, nullptr, nullptr));
        EXPECT_FALSE(CCreateSearchFiles::DeleteIndexFolder(main + "0/"));
        // The refused deletion must not have begun: the lock file is still there.
        EXPECT_TRUE(fs::exists(main + "0/login.mtx"));
    }
    EXPECT_TRUE(CCreateSearchFiles::DeleteIndexFolder(main + "0/"));
    EXPECT_FALSE(fs::exists(main + "0"));
}

TEST(SearchClient, OpenSearchClientCXWithAndWithoutADelegate)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    auto supplemental = std::make_shared<CInMemoryWordIndex>();
    {
        // The delegate comes from the heap and goes in with true. The delegates that live on the
        // stack in these tests go in with false, as a stack object must never be deleted by the
        // client.
        auto* delegate = new CVersionDelegate(2, 2);
        std::shared_ptr<CSearchCX> client;
        ASSERT_EQ(ESCR_OK, OpenSearchClientCX(main, client, delegate, true, true, "/nowhere/noise.txt", supplemental));
        // The factory hands out the base type; the cast reaches the getters of the concrete
        // client.
        auto* search = dynamic_cast<CSearchClient*>(client.get());
        ASSERT_NE(nullptr, search);
        EXPECT_EQ(supplemental, search->GetSupplementalWordIndex());
        // The path is kept as given, and opening succeeds although the test creates no such file.
        EXPECT_EQ("/nowhere/noise.txt", search->GetNoiseWords().GetPath());
    }
    {
        // Without a delegate the supplemental index given is not used: Open makes its own.
        std::shared_ptr<CSearchCX> client;
        ASSERT_EQ(ESCR_OK, OpenSearchClientCX(main, client, nullptr, false, true, nullptr, supplemental));
        auto* search = dynamic_cast<CSearchClient*>(client.get());
        ASSERT_NE(nullptr, search->GetSupplementalWordIndex());
        EXPECT_NE(supplemental, search->GetSupplementalWordIndex());
        // 255 and 256 lie on the two sides of a file boundary: the first still belongs to file 1,
        // the second starts file 2.
        EXPECT_EQ(1u, search->GetFileId(255));
        EXPECT_EQ(2u, search->GetFileId(256));
        // Only the transcript indexer is set, and it answers for 1; for 2 there is none, so the
        // result is null.
        search->SetTranscriptIndexer(std::make_shared<CPtxFileIndexer>());
        EXPECT_NE(nullptr, search->GetFileIndexer(1));
        EXPECT_EQ(nullptr, search->GetFileIndexer(2));
    }
    CVersionDelegate old(2, 1);
    std::shared_ptr<CSearchCX> none;
    EXPECT_EQ(ESCR_VERSION_UNUSABLE, OpenSearchClientCX(main, none, &old, false, true, nullptr, nullptr));
    // A failed open leaves the caller's pointer null, so no half-opened client gets out.
    EXPECT_EQ(nullptr, none);
}

namespace {

// The main index of three words and two documents, in the client's default word order.
std::map<std::string, std::string> ThreeWords()
{
    // Words by id: 1 apple, 2 Zeta (upper case), 3 banana; looktext sorted by code point:
    // Zeta, apple, banana.
    const std::string text = std::string("apple") + '\0' + "Zeta" + '\0' + "banana" + '\0';
    // The tables refer to each other by number, so a change in one must be carried through the
    // rest. Each word in "text.idx" ends in a zero byte: apple starts at 0, Zeta at 6, banana at
    // 11, the offsets in "looktext.idx". "lookword.idx" is read by word id, with row 0 as filler:
    // apple has rows 0-2 of "1.wix", Zeta row 3, and banana (4, 3), a last row before the first,
    // which means none. The per-document tables have a filler row 0 too.
    return {
        {"text.idx", text},
        {"looktext.idx", witest::LookTextRow(2, 6) + witest::LookTextRow(1, 0) + witest::LookTextRow(3, 11)},
        {"lookword.idx", witest::FirstLastRow(0, 0) + witest::FirstLastRow(0, 2) + witest::FirstLastRow(3, 3) +
                             witest::FirstLastRow(4, 3)},
        {"1.wix", witest::WordIndexRow(1, 10, 0, 0) + witest::WordIndexRow(1, 11, 0, 0) +
                      witest::WordIndexRow(2, 12, 0, 0) + witest::WordIndexRow(2, 13, 0, 0)},
        {"lookdoc.idx", witest::LookDocIdRow(0, 0) + witest::LookDocIdRow(100, 1) + witest::LookDocIdRow(200, 1)},
        // Document 1: page rows 0-1, speech rows 0-1, viewer rows 0-0; document 2: (7, 6).
        {"lookpage.idx", witest::FirstLastRow(0, 0) + witest::FirstLastRow(0, 1) + witest::FirstLastRow(7, 6)},
        {"page.idx", witest::PageIndexRow(5u << 16 | 9u << 8) + witest::PageIndexRow(5u << 16 | 10u << 8)},
        {"lookpara.idx", witest::FirstLastRow(0, 0) + witest::FirstLastRow(0, 1) + witest::FirstLastRow(7, 6)},
        {"para.idx", witest::SpeechIndexRow(0x10100, 0x102FF, 2) + witest::SpeechIndexRow(0x10300, 0x104FF, 4)},
        {"vtlkpage.idx", witest::FirstLastRow(0, 0) + witest::FirstLastRow(0, 0) + witest::FirstLastRow(7, 6)},
        {"vtpage.idx", witest::VTPageIndexRow(40, 0x10001)},
    };
}

} // namespace

TEST(SearchClient, WordLookupsInBothWordOrders)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir, ThreeWords());
    CSearchClient client;
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    // The look-ups work only after InitSearch, which therefore follows each Open.
    ASSERT_EQ(ESCR_OK, client.InitSearch());
    uint32_t id = 0;
    EXPECT_TRUE(client.LookupWordId("banana", id));
    EXPECT_EQ(3u, id);
    EXPECT_TRUE(client.LookupWordId("Zeta", id));
    EXPECT_EQ(2u, id);
    // By default case counts: "Zeta" is in the index, "zeta" is not.
    EXPECT_FALSE(client.LookupWordId("zeta", id));
    EXPECT_FALSE(client.LookupWordId("cherry", id));

    // Case-blind: rows sorted without case (apple, banana, Zeta).
    TestFolder blind;
    auto files = ThreeWords();
    // Only the order of the rows changes; ids and offsets stay, so the words keep their ids. By
    // code point Z (90) comes before a (97), without case it comes last, and the table's order has
    // to fit the comparison the client uses.
    files["looktext.idx"] = witest::LookTextRow(1, 0) + witest::LookTextRow(3, 11) + witest::LookTextRow(2, 6);
    const std::string blindMain = MakeIndex(blind, files);
    CSearchClient caseBlind;
    caseBlind.SetCaseBlind(true);
    ASSERT_EQ(ESCR_OK, caseBlind.Open(blindMain, false, nullptr));
    caseBlind.InitSearch();
    EXPECT_TRUE(caseBlind.LookupWordId("zeta", id));
    EXPECT_EQ(2u, id);
    EXPECT_TRUE(caseBlind.LookupWordId("APPLE", id));
    EXPECT_EQ(1u, id);
}

TEST(SearchClient, LocatableWordsOfTheMainAndTheSupplementalIndex)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir, ThreeWords());
    auto supplemental = std::make_shared<CInMemoryWordIndex>();
    auto words = std::make_shared<WordMap>();
    (*words)["banana"].push_back({1, 0, 0});
    (*words)["kiwi"].push_back({2, 0, 0});
    // Document 9 exists only in memory. It is added before InitSearch, because the client searches
    // the snapshot taken there.
    supplemental->AddDocument(words, nullptr, nullptr, nullptr, 9, 900, 11, nullptr);
    CDefaultSearchClientDBDelegate delegate;
    CSearchClient client(&delegate, false, supplemental);
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    client.InitSearch();
    struct SCase {
        std::string word;
        bool found;
        size_t main, supplemental;
    };
    // A word known to both indexes yields two entries, one for each, and they are not merged.
    // Banana counts for the main index although it has no rows there: its entry in the word table
    // is enough.
    for (const SCase& c : {SCase{"apple", true, 1, 0}, SCase{"kiwi", true, 0, 1}, SCase{"banana", true, 1, 1},
                           SCase{"cherry", false, 0, 0}}) {
        LocatableWords found;
        EXPECT_EQ(c.found, client.FindWordLocatables(c.word, found)) << c.word;
        size_t mains = 0;
        for (const auto& w : found)
            mains += dynamic_cast<CMainLocatableWord*>(w.get()) ? 1 : 0;
        // Entries that are not main words are counted as supplemental, so the two numbers together
        // cover the whole list.
        EXPECT_EQ(c.main, mains) << c.word;
        EXPECT_EQ(c.supplemental, found.size() - mains) << c.word;
    }

    // The main word's hits through the client's files; in documents {2} only rows 2-3.
    CMainLocatableWord apple(1);
    WordHitsPtr all = apple.GetAllHits(&client);
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(3u, all->GetCount());
    WordHitsList inDocs;
    // Apple's rows 0 and 1 belong to document 1 and row 2 to document 2, so the range is 2 to 2.
    // Row 3 is in document 2 as well, but it is a hit of Zeta.
    apple.GetHitsInDocuments({2}, inDocs, &client);
    ASSERT_EQ(1u, inDocs.size());
    auto* range = dynamic_cast<CMainHitRangeRow*>(inDocs[0].get());
    EXPECT_EQ(2u, range->First());
    EXPECT_EQ(2u, range->Last());
    // "lookword.idx" ends at row 3, so id 99 has no row and the result is null. A known word
    // without hits, as in the next check, gives an empty set instead; callers have to tell the two
    // apart.
    EXPECT_EQ(nullptr, CMainLocatableWord(99).GetAllHits(&client));
    EXPECT_EQ(0u, CMainLocatableWord(3).GetAllHits(&client)->GetCount()); // banana: no rows (last = first - 1)

    LocatableWords wild;
    EXPECT_TRUE(client.FindWildcardWords(SWildcardPattern::FromText("b%"), wild));
    EXPECT_EQ(2u, wild.size()); // banana of the main index and of document 9
}

TEST(SearchClient, DocumentViewsOfTheMainIndex)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir, ThreeWords());
    CLogScope log;
    CSearchClient client;
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    // Before InitSearch there is no snapshot and no look-up.
    EXPECT_EQ(nullptr, client.GetDocPageIndex(1));
    // The early call returns null and logs one error; it does not crash or answer from the main
    // index.
    EXPECT_EQ(1, log.Count("m_pSupplementalWordIndexSnapshot is empty", CXLOG_ERROR));
    client.InitSearch();

    int at = -1;
    auto page = client.GetDocPageIndex(1);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(1, page->GetLastIndex());
    // The point is 0x50A07 and row 1 holds 0x50A00: the lowest byte does not count in the match.
    // 0x50B00 below has no row.
    EXPECT_EQ(ESCR_OK, page->Find(5u << 16 | 10u << 8 | 7, at));
    EXPECT_EQ(1, at);
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, page->Find(5u << 16 | 11u << 8, at));
    uint32_t point = 0;
    EXPECT_EQ(ESCR_OK, page->Get(1, point));
    // The document has rows 0 and 1, so index 2 is just past the end.
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, page->Get(2, point));

    auto speech = client.GetDocSpeechIndex(1);
    // A speech row covers a range. 0x10400 lies in the second one, 0x10300 to 0x104FF, while
    // 0x10500 is beyond the last.
    EXPECT_EQ(ESCR_OK, speech->Find(0x10400, at));
    EXPECT_EQ(1, at);
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, speech->Find(0x10500, at));
    auto vt = client.GetDocVTPageIndex(1);
    EXPECT_EQ(ESCR_OK, vt->Find(0x10001, at));
    EXPECT_EQ(0, at);
    // The viewer pages report a miss with a code of their own, not the one that pages and speeches
    // use.
    EXPECT_EQ(ESCR_VT_POINT_NOT_FOUND, vt->Find(0x10002, at));

    // Document 2's rows are (7, 6): no rows, and tables without a row 7.
    for (int last : {client.GetDocPageIndex(2)->GetLastIndex(), client.GetDocSpeechIndex(2)->GetLastIndex(),
                     client.GetDocVTPageIndex(2)->GetLastIndex()})
        EXPECT_EQ(-1, last);
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, client.GetDocPageIndex(2)->Find(0, at));
    // The speech table has 2 rows and the viewer table 1, so the first row 7 is outside both and
    // the answer is "empty". The page view above gives "not found" in the same situation.
    EXPECT_EQ(ESCR_INDEX_EMPTY, client.GetDocSpeechIndex(2)->Find(0, at));
    EXPECT_EQ(ESCR_INDEX_EMPTY, client.GetDocVTPageIndex(2)->Find(0, at));
    // With a row 7 the answers are "not found".
    auto many = std::make_shared<TLookupTable<SSpeechIndexRow>>();
    std::string rows;
    // Eight rows, 0 to 7, so that row 7 exists while the range (7, 6) still holds nothing.
    for (int i = 0; i < 8; ++i)
        rows += witest::SpeechIndexRow(0, 0, 0);
    many->Attach(static_cast<uint32_t>(rows.size()), reinterpret_cast<uint8_t*>(rows.data()));
    EXPECT_EQ(ESCR_POINT_NOT_FOUND, CMainDocSpeechIndex(many, 7, 6).Find(0, at));
    EXPECT_EQ(nullptr, client.GetDocPageIndex(3)); // no lookup row

    // A document of the supplemental snapshot is asked there first.
    auto lines = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0x20300});
    client.GetSupplementalWordIndex()->AddDocument(nullptr, nullptr, lines, nullptr, 1, 100, 11, nullptr);
    // The main index has two page rows for document 1, the added document a single line. A last
    // index of 1 shows the main index answering; after the next InitSearch it is 0, from the
    // supplemental one.
    EXPECT_EQ(1, client.GetDocPageIndex(1)->GetLastIndex()); // the snapshot is older
    client.InitSearch();
    EXPECT_EQ(0, client.GetDocPageIndex(1)->GetLastIndex());
}

TEST(SearchClient, WordWheelsAndTheOlderLayout)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    const std::string wheel = main + "wheel.0/";
    CLogScope log;
    CSearchClient client;
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    client.InitSearch();

    // Both files: only the ".idz" is read.
    witest::WriteIndexFile(wheel + "1.idz", witest::WordWheelRowEx(1, 5, 7, 0, 0, 0));
    witest::WriteIndexFile(wheel + "1.idx", witest::WordWheelRow(2, 5, 8, 0, 0) + witest::WordWheelRow(3, 5, 9, 0, 0));
    auto both = client.GetWordWheelResultSet(1, true);
    ASSERT_NE(nullptr, both);
    // The ".idz" has one row and the ".idx" two, so the count tells which file was read.
    EXPECT_EQ(1u, both->GetCount());

    // Only the older file of 3 rows: a ".idz" of 66 bytes numbered in reading order.
    witest::WriteIndexFile(wheel + "2.idx", witest::WordWheelRow(1, 5, 30, 0, 0) + witest::WordWheelRow(1, 5, 10, 0, 0) +
                                                witest::WordWheelRow(2, 5, 20, 0, 0));
    auto converted = client.GetWordWheelResultSet(2, true);
    ASSERT_NE(nullptr, converted);
    // The fifth value is the row's place when sorted by the third: 10, 20, 30 get 0, 1, 2, so the
    // rows in file order carry 2, 0, 1. The rows themselves are not moved.
    EXPECT_EQ(witest::WordWheelRowEx(1, 5, 30, 0, 2, 0) + witest::WordWheelRowEx(1, 5, 10, 0, 0, 0) +
                  witest::WordWheelRowEx(2, 5, 20, 0, 1, 0),
              ReadFile(wheel + "2.idz"));
    EXPECT_EQ(3u, converted->GetCount());
    // The conversion adds the new file and keeps the older one.
    EXPECT_TRUE(fs::exists(wheel + "2.idx"));

    // An older file shorter than one row is an empty wheel; no file at all is no wheel.
    witest::WriteIndexFile(wheel + "3.idx", std::string(5, '\x01'));
    auto empty = client.GetWordWheelResultSet(3, false);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetCount());
    EXPECT_EQ(nullptr, client.GetWordWheelResultSet(4, false));
    // A missing wheel is logged as information, but a missing names file below as an error.
    EXPECT_EQ(1, log.Count("Failed to open " + wheel + "4.idx", CXLOG_INFO));

    EXPECT_EQ(nullptr, client.GetWordWheelNamesResultSet(4, false));
    EXPECT_EQ(1, log.Count("Failed to open " + wheel + "4.wrd", CXLOG_ERROR));
    // The explicit length keeps the zero bytes, at which a plain literal would end. The count of a
    // names file is its bytes, 5 here, not its strings.
    witest::WriteIndexFile(wheel + "4.wrd", std::string("ab\0\0\0", 5));
    EXPECT_EQ(5u, client.GetWordWheelNamesResultSet(4, false)->GetCount());
}

TEST(SearchClient, AConversionKilledOnTheWayLeavesNoShortWheel)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    const std::string wheel = main + "wheel.0/";
    const std::string older = witest::WordWheelRow(1, 5, 30, 0, 0) + witest::WordWheelRow(2, 5, 10, 0, 0);
    witest::WriteIndexFile(wheel + "2.idx", older);
    {
        const std::string step = "written";
        // The hook is set in the child only, so the client further down converts undisturbed.
        // _exit runs no destructors and thus imitates a kill. The codes tell the outcomes apart: 7
        // is the kill at the step, 1 a failed Open, 0 a conversion that never reached the step.
        witest::CChildProcess child([&](const std::function<void()>&, const std::function<void()>&) {
            CSearchClient::SetWriteStepHook([&](const char* at) {
                if (step == at)
                    ::_exit(7);
            });
            CSearchClient client;
            if (client.Open(main, false, nullptr) != ESCR_OK)
                return 1;
            client.InitSearch();
            client.GetWordWheelResultSet(2, false);
            return 0;
        });
        EXPECT_EQ(7, child.Wait()) << step;
        EXPECT_FALSE(fs::exists(wheel + "2.idz")) << step;
        EXPECT_EQ(older, ReadFile(wheel + "2.idx"));
        // Nothing of the killed write is left in the folder.
        EXPECT_EQ(1, std::distance(fs::directory_iterator(wheel), fs::directory_iterator()));
    }
    // The next run converts.
    CSearchClient client;
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    client.InitSearch();
    ASSERT_NE(nullptr, client.GetWordWheelResultSet(2, false));
    // Two rows of 22 bytes each: the wheel is complete.
    EXPECT_EQ(44u, fs::file_size(wheel + "2.idz"));
}

// A converted wheel or the words-per-file default meets a link at its name: neither is written
// in its place, and the link's target stays as it was.
TEST(SearchClient, NothingIsWrittenInPlaceOfALink)
{
    TestFolder dir;
    const std::string main = MakeIndex(dir);
    const std::string wheel = main + "wheel.0/";
    CLogScope log;
    // The target is not XML, so the client would normally replace the file with the default. The
    // link stops the write but not the opening: the client goes on with 16 words.
    TestFolder::Write(dir / "theirs", "not XML");
    fs::create_symlink(dir / "theirs", main + "WordsPerFile.xml");
    CSearchClient client;
    ASSERT_EQ(ESCR_OK, client.Open(main, false, nullptr));
    EXPECT_EQ(16u, client.GetWordsPerRawFile());
    EXPECT_TRUE(fs::is_symlink(main + "WordsPerFile.xml"));
    EXPECT_EQ(1, log.Count("Refused to write " + main + "WordsPerFile.xml: it is a symbolic link", CXLOG_ERROR));

    client.InitSearch();
    witest::WriteIndexFile(wheel + "2.idx", witest::WordWheelRow(1, 5, 30, 0, 0));
    // The link points to a file that does not exist. Writing through it would create "absent",
    // which the check below rules out.
    fs::create_symlink(dir / "absent", wheel + "2.idz");
    // A wheel that cannot be stored in the new form is not served from the older file either: the
    // result is null.
    EXPECT_EQ(nullptr, client.GetWordWheelResultSet(2, false));
    EXPECT_EQ(1, log.Count("Refused to write " + wheel + "2.idz: it is a symbolic link", CXLOG_ERROR));
    EXPECT_TRUE(fs::is_symlink(wheel + "2.idz"));
    EXPECT_FALSE(fs::exists(dir / "absent"));
    EXPECT_EQ("not XML", ReadFile(dir / "theirs"));

    // The wheel folder itself a link: the converted wheel is not made in its target.
    fs::remove(wheel + "2.idz");
    // The link at "2.idz" is gone, so any refusal now comes from the folder. "2.idx" moves along
    // to the target and can still be reached through the link, so there is a wheel to convert.
    fs::create_directories(dir / "outside");
    fs::rename(wheel + "2.idx", dir / "outside/2.idx");
    fs::remove_all(wheel);
    fs::create_directory_symlink(dir / "outside", main + "wheel.0");
    EXPECT_EQ(nullptr, client.GetWordWheelResultSet(2, false));
    // The message names the folder, not the wheel file, and has no trailing slash.
    EXPECT_EQ(1, log.Count("Refused to write " + main + "wheel.0: it is a symbolic link", CXLOG_ERROR));
    EXPECT_FALSE(fs::exists(dir / "outside/2.idz"));
}
