/*
 * Checks how one base name is turned into a run of distinct names that fit a maximum length. A
 * caller may set the maximum, assigns m_strBase and then calls GetNextName repeatedly: the first
 * call gives the base itself, later ones append ~1, ~2 and so on, shortening the base where the
 * suffix would not fit. The running number lives in the object, so Reset comes before a new base
 * is assigned.
 */
#include "legacyimport/qvfiles/CNNameConverter.h"

#include <gtest/gtest.h>

namespace {

TEST(CNNameConverter, SuccessiveNames)
{
    CNNameConverter names;
    names.m_strBase = "Report";
    EXPECT_EQ(names.GetNextName(), "Report");
    EXPECT_EQ(names.GetNextName(), "Report~1");
    EXPECT_EQ(names.GetNextName(), "Report~2");

    CNNameConverter eight;
    EXPECT_TRUE(eight.SetMaxLength(8));
    eight.m_strBase = "ABCDEFGH";
    EXPECT_EQ(eight.GetNextName(), "ABCDEFGH");
    EXPECT_EQ(eight.GetNextName(), "ABCDEF~1");
}

TEST(CNNameConverter, LongBaseIsCutAgainWhenTheNumberGrows)
{
    CNNameConverter names;
    EXPECT_TRUE(names.SetMaxLength(256));
    const std::string base(256, 'x');
    names.m_strBase = base;
    EXPECT_EQ(names.GetNextName(), base);
    EXPECT_EQ(names.GetNextName(), std::string(254, 'x') + "~1");
    // These seven calls use up ~2 to ~8, so the next name is ~9. The suffix ~10 takes three
    // characters, and 256 - 3 leaves 253 of the base, a cut that is stored back in m_strBase.
    for (int k = 2; k < 9; ++k)
        names.GetNextName();
    EXPECT_EQ(names.GetNextName(), std::string(254, 'x') + "~9");
    EXPECT_EQ(names.GetNextName(), std::string(253, 'x') + "~10");
    EXPECT_EQ(names.m_strBase.size(), 253u);

    // A base over the maximum is cut to it for the first name.
    CNNameConverter over;
    over.m_strBase = std::string(300, 'y');
    EXPECT_EQ(over.GetNextName(), std::string(255, 'y'));
}

TEST(CNNameConverter, MaxLengthIsClampedAndResetRestartsTheCount)
{
    CNNameConverter names;
    // A false result means the value was clamped, not ignored: 5 becomes 8 and 2000 becomes 1024.
    EXPECT_FALSE(names.SetMaxLength(5));
    EXPECT_EQ(names.GetMaxLength(), 8);
    EXPECT_FALSE(names.SetMaxLength(2000));
    EXPECT_EQ(names.GetMaxLength(), 1024);
    names.m_strBase = "Name";
    names.GetNextName();
    EXPECT_TRUE(names.Reset(false));
    EXPECT_EQ(names.GetMaxLength(), 1024);
    names.m_strBase = "Other";
    EXPECT_EQ(names.GetNextName(), "Other");
    EXPECT_TRUE(names.Reset(true));
    EXPECT_EQ(names.GetMaxLength(), 255);
    EXPECT_TRUE(names.m_strBase.empty());
}

} // namespace
