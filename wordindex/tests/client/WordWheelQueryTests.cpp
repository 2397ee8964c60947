// A document's word wheel handed out, turned into result rows, and the text of a word by its id.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tests/support/SearchTestSupport.h"

#include <gtest/gtest.h>

using witest::CScriptedSearchDelegate;
using witest::CSearchIndexBuilder;
using witest::Point;

namespace {

// Builds a small index of two documents on disk, opens a client on it and asks for a document's
// word wheel, for result rows made from a range of that wheel, and for the text of a word by its
// id. SetUp runs before each test, so both start from a fresh folder, delegate and open client.
// The delegate's counter shows whether a call got as far as asking it.
class WordWheelQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSearchIndexBuilder index;
        index.Doc(1, 11, 1);
        index.Line(1, 1, 1, "cherry apple banana");
        index.Doc(2, 12, 1);
        index.Line(2, 1, 1, "caf\xE9");
        main = index.Write(dir.Path());
        delegate = new CScriptedSearchDelegate({{1, 11, 1}, {2, 12, 1}});
        client = std::make_unique<CSearchClient>(delegate, true, nullptr);
        ASSERT_EQ(ESCR_OK, client->Open(main, false, nullptr));
    }
    TestFolder dir;
    std::string main;
    CScriptedSearchDelegate* delegate = nullptr;
    std::unique_ptr<CSearchClient> client;
};

} // namespace

TEST_F(WordWheelQueries, WheelOfADocument)
{
    std::shared_ptr<TLookupTable<SWordWheelRowEx>> wheel;
    std::shared_ptr<TLookupTable<char>> names;
    // No document has id 99: the call still succeeds and leaves both tables null, so a caller must
    // test the pointers and not just the result.
    EXPECT_EQ(ESCR_OK, client->GetWordWheel(1, 99, wheel, names, false));
    EXPECT_FALSE(wheel);
    EXPECT_FALSE(names);

    // An output pointer that already holds a table is refused, and before the delegate is asked,
    // so its lookup count stays the same.
    names = std::make_shared<TLookupTable<char>>();
    const int lookups = delegate->lookups;
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, client->GetWordWheel(1, 11, wheel, names, false));
    EXPECT_EQ(lookups, delegate->lookups);
    names.reset();

    ASSERT_EQ(ESCR_OK, client->GetWordWheel(1, 11, wheel, names, false));
    ASSERT_TRUE(wheel && names);
    EXPECT_EQ(3u, wheel->GetCount());

    CSearchResultSet past;
    past.SetName(dir / "past");
    // A start of 3 is just past the last row (rows are 0 to 2): success with no rows, not an
    // error.
    EXPECT_EQ(ESCR_OK, client->SearchFromWheel(wheel.get(), 3, 2, 1, &past));
    EXPECT_EQ(0u, past.GetCount());

    CSearchResultSet results;
    results.SetName(dir / "wheel");
    ASSERT_EQ(ESCR_OK, client->SearchFromWheel(wheel.get(), 0, 3, 1, &results));
    ASSERT_EQ(3u, results.GetCount());
    // Wheel order: apple, banana, cherry.
    const uint32_t columns[] = {1, 2, 0};
    // The line reads cherry, apple, banana at columns 0, 1, 2, so wheel row 0 (apple) must point
    // at column 1.
    for (uint32_t i = 0; i < 3; ++i) {
        const SResultSetRow row = results.GetAt(i).Get();
        EXPECT_EQ(1000u, row.wordId);
        EXPECT_EQ(11u, row.localId);
        EXPECT_EQ(Point(1, 1, columns[i]), row.start);
        EXPECT_EQ(Point(1, 1), row.rangeStart);
    }
    // More rows asked than the wheel has: up to its end.
    CSearchResultSet rest;
    rest.SetName(dir / "rest");
    ASSERT_EQ(ESCR_OK, client->SearchFromWheel(wheel.get(), 1, 10, 1, &rest));
    EXPECT_EQ(2u, rest.GetCount());
    EXPECT_EQ(ESCR_NO_RESULT_SET, client->SearchFromWheel(wheel.get(), 0, 1, 1, nullptr));
}

TEST_F(WordWheelQueries, WordTextById)
{
    // Word ids in word order: apple 0, banana 1, caf\xE9 2, cherry 3.
    EXPECT_EQ("apple", client->GetWordText(0));
    // The line was indexed with the single byte E9; the text comes back as UTF-8, in two bytes.
    EXPECT_EQ("caf\xC3\xA9", client->GetWordText(2));
    EXPECT_EQ("", client->GetWordText(77));
    CSearchClient closed;
    std::shared_ptr<TLookupTable<SWordWheelRowEx>> wheel;
    std::shared_ptr<TLookupTable<char>> names;
    EXPECT_EQ(ESCR_DB_NOT_OPEN, closed.GetWordWheel(1, 11, wheel, names, false));
}
