/*
 * Loads text resources by number and type, with an optional third argument selecting another text,
 * and expects UTF-8 whatever the stored encoding; an unknown number or type gives an empty string.
 */
#include "fileutil/text/CResFileString.h"

#include <gtest/gtest.h>

namespace {

TEST(CResFileString, PlainAndUtf16ResourcesAndMissingOnes)
{
    EXPECT_EQ(CResFileString(300, "SQL"), "SELECT [Name] FROM [Cases] WHERE x = 'caf\xC3\xA9'\n");
    EXPECT_EQ(CResFileString(300, "SQL", "sqlite"), "SELECT name FROM cases\n");
    // Every character survives, however many bytes it takes.
    EXPECT_EQ(CResFileString(301, "SQL"), "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_TRUE(CResFileString(999, "SQL").IsEmpty());
    EXPECT_TRUE(CResFileString(300, "DTD").IsEmpty());
}

} // namespace
