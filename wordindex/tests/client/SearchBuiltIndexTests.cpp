// Searching an index that the build itself wrote (not one written byte by byte): each operator
// finds the documents that hold the words, and a document an update removes is found no more.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tests/support/BuildTestSupport.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace witest;

namespace {

// The LocalIds of the documents a search finds.
std::set<uint32_t> Found(CSearchClient& client, const TestFolder& dir, const std::string& text)
{
    static int n = 0;
    CSearchResultSet results;
    results.SetName(dir / ("results" + std::to_string(++n)));
    EXPECT_EQ(ESCR_OK, client.Search(text, &results, nullptr, 0xFF, nullptr, 0)) << text;
    std::set<uint32_t> out;
    for (uint32_t i = 0; i < results.GetCount(); ++i)
        out.insert(results.GetAt(i).Get().localId);
    return out;
}

} // namespace

TEST(SearchBuiltIndex, OperatorsFindTheDocumentsHoldingTheWords)
{
    CLogScope log;
    CBuildCase c;
    c.AddTranscript(100, "t1.ptx", "1 1 0 the quick brown fox\n1 2 0 jumps over lazy dog\n");
    c.AddTranscript(101, "t2.ptx", "1 1 0 brown bear sleeps\n2 1 0 quick river\n");
    c.AddNative(200, "n1.pex", "1 0 0 lazy\n1 0 5 otter\n1 1 20 river\n");
    c.tables.AddText(300, 8, "lazy brown river fox");
    c.tables.AddText(301, 8, "foxglove garden");
    c.tables.AddText(400, 10, "the bear went over");
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));

    const struct {
        const char* text;
        std::set<uint32_t> docs;
    } cases[] = {
        {"fox", {100, 300}},
        {"FOX", {100, 300}},
        {"otter", {200}},
        {"zebra", {}},
        {"brown & fox", {100, 300}},
        {"bear & quick", {101}},
        {"lazy & river", {200, 300}},
        {"bear fox", {100, 101, 300, 400}},
        {"brown % fox", {101}},
        {"lazy % (fox otter)", {}},
        {"over % bear", {100}},
        {"\"quick brown\"", {100}},
        {"\"brown fox\"", {100}},
        {"\"brown river\"", {300}},
        {"brown /1 fox", {100}},
        {"brown /2 fox", {100, 300}},
        {"quick /1 river", {101}},
        {"fox!", {100, 300, 301}},
        {"riv!", {101, 200, 300}},
        {"fo*", {100, 300}},
        {"(bear % quick) foxg!", {301, 400}},
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.docs, Found(*client, c.dir, t.text)) << t.text;

    // An update that removes the annotation: its words are found only where they still are.
    c.tables.RemoveDocument(300, 8);
    ASSERT_EQ(ESCR_OK, c.Build(*client, false));
    EXPECT_EQ((std::set<uint32_t>{100}), Found(*client, c.dir, "fox"));
    EXPECT_EQ((std::set<uint32_t>{200}), Found(*client, c.dir, "lazy & river"));
    EXPECT_EQ((std::set<uint32_t>{}), Found(*client, c.dir, "\"brown river\""));
    EXPECT_EQ((std::set<uint32_t>{100, 301}), Found(*client, c.dir, "fox!"));
    uint32_t count = 0;
    ASSERT_EQ(ESCR_OK, client->SearchCount("river", count, nullptr, 0xFF, nullptr, 0));
    EXPECT_EQ(2u, count);
}
