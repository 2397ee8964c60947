// The issue caches of an annotation as texts: pairs packed in list order under the 254 rule,
// which drops a pair from both texts together, and the texts cut back into the two lists.
#include "kestrinconverter/tables/CAnnotationCacheRecord.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

namespace {

std::pair<std::string, std::string> Packed(const CAnnotationCacheRecord& record)
{
    std::pair<std::string, std::string> texts{"stale", "stale"};
    record.Pack(texts.first, texts.second);
    return texts;
}

TEST(IssueCacheText, PairsAreWrittenInListOrderEachFollowedByTheSeparator)
{
    CAnnotationCacheRecord record;
    EXPECT_EQ(Packed(record), std::make_pair(std::string(), std::string())) << "no issues: two empty texts";
    record.AddIssue("A", 3);
    record.AddIssue("B", 0x1000000 + 5);
    record.AddIssue("C", -2);
    EXPECT_EQ(Packed(record), std::make_pair(std::string("A#|$B#|$C#|$"), std::string("3#|$16777221#|$-2#|$")));
    // A names list longer than the values list packs only the pairs both hold.
    record.Names.push_back("orphan");
    EXPECT_EQ(Packed(record).first, "A#|$B#|$C#|$");
}

TEST(IssueCacheText, APairThatDoesNotFitIsLeftOutOfBothWhileLaterOnesMayFit)
{
    CAnnotationCacheRecord record;
    record.AddIssue(std::string(240, 'a'), 1);  // 243 with its separator
    record.AddIssue(std::string(11, 'b'), 2);   // 257: left out
    record.AddIssue(std::string(7, 'c'), 3);    // 253: the longest that fits
    record.AddIssue("d", 4);                    // 257 again
    const auto [names, numbers] = Packed(record);
    EXPECT_EQ(names, std::string(240, 'a') + "#|$" + std::string(7, 'c') + "#|$");
    EXPECT_EQ(numbers, "1#|$3#|$");
    EXPECT_EQ(253u, names.size());

    // The numbers text has its own limit: small names, long numbers.
    CAnnotationCacheRecord many;
    for (int i = 0; i < 30; ++i)
        many.AddIssue("n", -2000000000 + i); // 14 characters a pair
    const auto [someNames, someNumbers] = Packed(many);
    EXPECT_EQ(18u * 14u, someNumbers.size()) << "18 pairs fit below 254";
    EXPECT_EQ(18u * 4u, someNames.size()) << "the names of the pairs left out go with them";
}

TEST(IssueCacheText, UnpackingCutsAtEachSeparator)
{
    struct Case {
        std::string names, numbers;
        std::vector<std::string> wantNames;
        std::vector<int32_t> wantValues;
    };
    const Case cases[] = {
        {"A#|$B#|$", "3#|$16777221#|$", {"A", "B"}, {3, 16777221}},
        {"", "", {}, {}},
        {"no separator", "12", {}, {}},
        {"#|$#|$tail", "-5#|$x#|$12abc#|$ 7#|$", {"", ""}, {-5, 0, 12, 7}},
        {"A##|$|$#|$", "99999999999#|$-99999999999#|$", {"A#", "|$"}, {INT32_MAX, INT32_MIN}},
    };
    for (const Case& c : cases) {
        CAnnotationCacheRecord record;
        record.RowId = 4;
        record.AddIssue("old", 1);
        record.Unpack(c.names, c.numbers);
        EXPECT_EQ(c.wantNames, record.Names) << c.names;
        EXPECT_EQ(c.wantValues, record.Values) << c.numbers;
        EXPECT_EQ(4u, record.RowId);
    }
    CAnnotationCacheRecord record;
    record.RowId = 4;
    record.AddIssue("x", 1);
    record.Clear();
    EXPECT_EQ(0u, record.RowId);
    EXPECT_TRUE(record.Names.empty() && record.Values.empty());
}

} // namespace
