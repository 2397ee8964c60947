// Searching an index: counts through the operators over the main index, the document list of
// the delegate, cancelling, the cache limit from the registry, the look-ups kept from one
// search to the next until CloseSearch.
#include "platform/registry/tests/TempHome.h"
#include "platform/registry/WinReg.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tests/support/SearchTestSupport.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using witest::CLogScope;
using witest::CScriptedSearchDelegate;
using witest::CSearchIndexBuilder;
using witest::CTestProgress;

namespace {

// Three transcripts: 1 "a b c apple", 2 "a d apply", 3 "b e".
class SearchExecution : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSearchIndexBuilder index;
        index.Doc(1, 11, 1);
        index.Line(1, 1, 1, "a b c apple");
        index.Doc(2, 12, 1);
        index.Line(2, 1, 1, "a d apply");
        index.Doc(3, 13, 1);
        index.Line(3, 1, 1, "b e");
        m_main = index.Write(m_dir.Path());
        m_delegate = new CScriptedSearchDelegate({{1, 11, 1}, {2, 12, 1}, {3, 13, 1}});
        m_client = std::make_unique<CSearchClient>(m_delegate, true, nullptr);
        ASSERT_EQ(ESCR_OK, m_client->Open(m_main, false, nullptr));
    }
    uint32_t Count(const std::string& text, ESCResult expected = ESCR_OK, IModalProgressBar* progress = nullptr)
    {
        uint32_t count = 99;
        EXPECT_EQ(expected, m_client->SearchCount(text, count, nullptr, 0xFF, progress, 0)) << text;
        return count;
    }

    // The main index's folder with two more files of hits, copies of its first.
    std::string ThreeFilesOfHits()
    {
        const std::string folder = m_main + "0/";
        const std::string rows = witest::ReadIndexFile(folder + "1.wix");
        EXPECT_FALSE(rows.empty());
        for (const char* name : {"2.wix", "3.wix"})
            witest::WriteIndexFile(folder + name, rows);
        return folder;
    }

    TempHome m_home;
    TestFolder m_dir;
    std::string m_main;
    CScriptedSearchDelegate* m_delegate = nullptr;
    std::unique_ptr<CSearchClient> m_client;
};

} // namespace

TEST_F(SearchExecution, OperatorsCountTheirHits)
{
    const struct {
        const char* text;
        uint32_t hits;
    } cases[] = {
        {"a", 2},
        {"A", 2},
        {"zz", 0},
        {"a & zz", 0},  // a term found nowhere has no hits
        {"a zz", 2},    // and leaves an OR to the other side
        {"a b", 4},
        {"a & b", 2},   // both words of document 1
        {"a % b", 1},   // a of document 2 only
        {"b % a", 1},
        {"(a % b) c", 2},
        {"a % a", 0},
        {"a BUT NOT a", 0},
        {"a AND NOT a", 0}, // not AND with the word "not"
        {"a and not b", 1},
        {"\"a and not\" b", 2}, // inside quotes the words stay words
        {"appl!", 2},
        {"appl*", 2},
        {"a*", 0},      // one character more: no word of two letters begins with a
        {"!a", 0},      // a term beginning with "!" stands for no word
        {"\"a b\"", 2},
        // Nodes over other operators, whose terms are narrowed to the documents they can hit.
        {"(a b) & c", 3},
        {"(a % b) & d", 2},
        {"(a % d) & b", 2},
        {"\"a b\" & (e b)", 3},
        {"(a & b) % (d e)", 2},
        {"(b e) /1 a", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hits, Count(c.text)) << c.text;
    EXPECT_EQ(0u, Count("a &", ESCR_SYNTAX_ERROR));
    EXPECT_EQ(0u, Count("", ESCR_NO_TERMS));
}

TEST_F(SearchExecution, TheDocumentListRestrictsAndItsFailureIsItsOwn)
{
    m_delegate->filterDocs = std::vector<uint32_t>{2, 3};
    EXPECT_EQ(1u, Count("a"));
    EXPECT_EQ(0u, Count("a & b"));
    EXPECT_EQ(1u, Count("b"));
    EXPECT_EQ(0xFFu, m_delegate->lastKinds);

    // A failed list ends the search with the filter's code, not the 4 of a cancel.
    CLogScope log;
    m_delegate->filterResult = ESCR_DB_QUERY_FAILED;
    Count("a", ESCR_DB_QUERY_FAILED);
    EXPECT_EQ(1, log.Count("CSearchClient::SearchCount - Error returned from call to GetDocList - 14", CXLOG_ERROR));
}

TEST_F(SearchExecution, ClosedClientAndCancelledSink)
{
    CLogScope log;
    CSearchClient closed;
    uint32_t count = 7;
    EXPECT_EQ(ESCR_DB_NOT_OPEN, closed.SearchCount("a", count, nullptr, 0xFF, nullptr, 0));
    EXPECT_GE(log.Count("CSearchClient::SearchCount - ESCR_DB_NOT_OPEN", CXLOG_ERROR), 1);

    CLogScope quiet;
    CTestProgress progress;
    progress.cancelled = true;
    EXPECT_EQ(0u, Count("a", ESCR_CANCELLED, &progress));
    EXPECT_EQ(0, quiet.Count("", CXLOG_ERROR));
    ASSERT_FALSE(progress.events.empty());
    EXPECT_EQ("begin 8 Searching the word index 4000", progress.events.front());
    EXPECT_EQ("end failed", progress.events.back());

    // A sink that is not cancelled walks the steps and ends well.
    CTestProgress steps;
    EXPECT_EQ(2u, Count("a", ESCR_OK, &steps));
    EXPECT_EQ("end", steps.events.back());
    EXPECT_GE(std::count(steps.events.begin(), steps.events.end(), "step 1"), 3);
    EXPECT_NE(steps.events.end(), std::find(steps.events.begin(), steps.events.end(), "status Finding the words..."));
}

TEST_F(SearchExecution, CacheLimitFromTheRegistry)
{
    const struct {
        DWORD value;
        uint32_t limit;
    } cases[] = {{0, 5}, {50, 10}, {1, 1}, {7, 7}};
    for (const auto& c : cases) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", 0, nullptr,
                                                 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        RegSetValueExA(key, "SearchFileCacheMaxOpen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.value),
                       sizeof c.value);
        RegCloseKey(key);
        CSearchClient client(new CScriptedSearchDelegate({{1, 11, 1}}), true, nullptr);
        ASSERT_EQ(ESCR_OK, client.Open(m_main, false, nullptr));
        uint32_t count = 0;
        EXPECT_EQ(ESCR_OK, client.SearchCount("a", count, nullptr, 0xFF, nullptr, 0));
        EXPECT_EQ(c.limit, client.GetFileCache().Limit()) << c.value;
        EXPECT_EQ(0u, client.GetFileCache().Size()); // the open files live for one search
        EXPECT_LE(client.GetFileCache().SetAside(), c.limit);
        // A change of the value reaches the next search of the same client.
        const DWORD three = 3;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", 0, nullptr,
                                                 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        RegSetValueExA(key, "SearchFileCacheMaxOpen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
        RegCloseKey(key);
        EXPECT_EQ(ESCR_OK, client.SearchCount("a", count, nullptr, 0xFF, nullptr, 0));
        EXPECT_EQ(3u, client.GetFileCache().Limit()) << c.value;
    }
}

TEST_F(SearchExecution, FilesSetAsideAreTakenUpOnlyWhileUnchanged)
{
    const std::string wix = m_main + "0/1.wix";
    EXPECT_EQ(2u, Count("a"));
    CWordIndexFileCache& cache = m_client->GetFileCache();
    EXPECT_EQ(0u, cache.Size());
    ASSERT_EQ(1u, cache.SetAside());
    // Between searches a writer takes the file as if nobody had it open.
    EXPECT_TRUE(WinOpenFile(wix, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING).Valid());

    // Unchanged, the file set aside is the one the next search reads.
    std::weak_ptr<TLookupTable<SWordIndexRow>> kept = m_client->GetWordIndexFile(0);
    cache.EndSearch();
    EXPECT_EQ(2u, Count("a"));
    EXPECT_EQ(kept.lock(), m_client->GetWordIndexFile(0));
    cache.EndSearch();

    // Rewritten in place at its size (every hit moved to a document outside the list), it is
    // read anew.
    const std::string before = witest::ReadIndexFile(wix);
    std::string moved = before;
    for (size_t at = 0; at + SWordIndexRow::kSize <= moved.size(); at += SWordIndexRow::kSize)
        moved.replace(at, 4, std::string("\x09\0\0\0", 4));
    {
        std::fstream out(wix, std::ios::in | std::ios::out | std::ios::binary);
        out.write(moved.data(), static_cast<std::streamsize>(moved.size()));
    }
    EXPECT_EQ(0u, Count("a"));
    EXPECT_TRUE(kept.expired());

    // Replaced under its name by another file, the new one is read.
    witest::WriteIndexFile(wix + ".new", before);
    std::filesystem::rename(wix + ".new", wix);
    EXPECT_EQ(2u, Count("a"));

    // CloseSearch lets go of the files set aside.
    m_client->CloseSearch();
    EXPECT_EQ(0u, cache.SetAside());
}

TEST_F(SearchExecution, LookupsLoadOnceUntilCloseSearch)
{
    EXPECT_EQ(2u, Count("a"));
    // New look-up files under the same names (new files, as a build writes them): the loaded
    // ones stay in use until CloseSearch lets them go.
    const std::string folder = m_main + "0/";
    witest::WriteIndexFile(folder + "looktext.new", witest::LookTextRow(0, 0));
    witest::WriteIndexFile(folder + "text.new", std::string("zz\0", 3));
    std::filesystem::rename(folder + "looktext.new", folder + "looktext.idx");
    std::filesystem::rename(folder + "text.new", folder + "text.idx");
    EXPECT_EQ(2u, Count("a"));
    EXPECT_EQ(0u, Count("zz"));
    m_client->CloseSearch();
    EXPECT_EQ(0u, Count("a"));
}

TEST_F(SearchExecution, AFileHeldElsewhereIsNotDroppedForTheLimit)
{
    // Three files, two places: while a search holds the first two (as its words' runs do), the
    // third goes in over the limit, and the first, asked again, is the same table, not the file
    // opened anew; once nothing holds the third, it is the one that goes.
    const std::string folder = ThreeFilesOfHits();
    CWordIndexFileCache cache(2);
    const std::shared_ptr<TLookupTable<SWordIndexRow>> first = cache.Get(folder, 1);
    const std::shared_ptr<TLookupTable<SWordIndexRow>> second = cache.Get(folder, 2);
    const std::weak_ptr<TLookupTable<SWordIndexRow>> third = cache.Get(folder, 3);
    ASSERT_TRUE(first && second && !third.expired());
    EXPECT_EQ(3u, cache.Size());
    EXPECT_EQ(first, cache.Get(folder, 1));
    EXPECT_EQ(2u, cache.Size());
    EXPECT_TRUE(third.expired());
    EXPECT_EQ(second, cache.Get(folder, 2));
}

TEST_F(SearchExecution, TheFilesOfTheLastSearchAreTheOnesKeptAside)
{
    // Three files of hits, two places aside: a search of one file after a search of the other
    // two keeps its own file and, of the earlier ones, the one used last.
    const std::string folder = ThreeFilesOfHits();
    CWordIndexFileCache cache(2);
    const std::weak_ptr<TLookupTable<SWordIndexRow>> second = cache.Get(folder, 2);
    const std::weak_ptr<TLookupTable<SWordIndexRow>> third = cache.Get(folder, 3);
    cache.EndSearch();
    const std::weak_ptr<TLookupTable<SWordIndexRow>> own = cache.Get(folder, 1);
    ASSERT_FALSE(own.expired());
    cache.EndSearch();
    EXPECT_EQ(2u, cache.SetAside());
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(own.lock(), cache.Get(folder, 1));
    EXPECT_EQ(third.lock(), cache.Get(folder, 3));
}
