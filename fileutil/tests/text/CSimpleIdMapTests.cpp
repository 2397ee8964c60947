/*
 * Checks a map from one id to a target id with flags: adding, looking up, overriding and the
 * static flag helpers.
 */
#include "fileutil/text/CSimpleIdMap.h"

#include <gtest/gtest.h>

TEST(CSimpleIdMap, AddKeepsTargetAndReplacesFlags)
{
    CSimpleIdMap map;
    uint32_t first = 0, second = 99;
    EXPECT_FALSE(map.Contains(5));
    EXPECT_FALSE(map.Lookup(5, first, second));
    EXPECT_EQ(first, 5u); // absent: the key itself
    EXPECT_EQ(second, 99u);

    EXPECT_TRUE(map.Add(5, 7, 1));
    // Same target: the flags 1 are replaced by 4, not combined to 5. A different target is refused
    // and 7 stays.
    EXPECT_TRUE(map.Add(5, 7, 4));
    EXPECT_FALSE(map.Add(5, 9));
    EXPECT_TRUE(map.Lookup(5, first, second));
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(second, 4u);
    map.Add(6, 8);
    EXPECT_TRUE(map.Lookup(6, first));
    EXPECT_EQ(first, 8u);
    EXPECT_EQ(map.GetCount(), 2u);
}

TEST(CSimpleIdMap, SubclassAddSeesEveryForm)
{
    struct Counting : CSimpleIdMap {
        int calls = 0;
        // This override hides the other forms of Add, so the using line brings them back; each of
        // them must pass through here once.
        bool Add(const Entry& e) override
        {
            ++calls;
            return CSimpleIdMap::Add(e);
        }
        using CSimpleIdMap::Add;
    } map;
    map.Add(1, 2);
    map.Add(3, 4, 1);
    EXPECT_EQ(map.calls, 2);
}

TEST(CSimpleIdMap, Flags)
{
    uint32_t flags = 0;
    CSimpleIdMap::SetFlag(1 | 4, flags, true);
    EXPECT_TRUE(CSimpleIdMap::TestFlag0(flags));
    EXPECT_FALSE(CSimpleIdMap::TestFlag1(flags));
    EXPECT_TRUE(CSimpleIdMap::TestFlag2(flags));
    CSimpleIdMap::SetFlag(1, flags, false);
    EXPECT_EQ(flags, 4u);
}
