/*
 * Checks the translation of Microsoft printf and strftime formats into glibc's forms, then
 * FormatString, which has to apply the printf translation and return the whole result.
 */
#include "platform/win/MsFormat.h"

#include <gtest/gtest.h>

TEST(MsFormat, PrintfPrefixes)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%I64d", "%lld"},
        {"%-10I64u|%I32d|%Iu", "%-10llu|%d|%zu"},
        {"100%% %s", "100%% %s"},
        {"%08.3f %x", "%08.3f %x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslatePrintfFormat(c.in), c.out) << c.in;
}

TEST(MsFormat, StrftimeHashFlag)
{
    EXPECT_EQ(TranslateStrftimeFormat("%#d/%#m %Y"), "%-d/%-m %Y");
    EXPECT_EQ(TranslateStrftimeFormat("%#c"), "%A, %B %-d, %Y %-H:%M:%S");
    EXPECT_EQ(TranslateStrftimeFormat("%#I:%M %p"), "%-I:%M %p");
    // The doubled percent is a literal sign, so the # after it is plain text and no flag.
    EXPECT_EQ(TranslateStrftimeFormat("%%#d"), "%%#d");
}

TEST(MsFormat, FormatStringIsWholeAndTranslated)
{
    // The closing bracket after 5000 characters shows that the result is not cut at the end.
    const std::string longText(5000, 'x');
    EXPECT_EQ(FormatString("<%s>", longText.c_str()), "<" + longText + ">");
    const char* microsoft = "%I64d|%I32u|%s"; // not a literal: the compiler would read the prefixes as glibc's
    EXPECT_EQ(FormatString(microsoft, static_cast<long long>(-9000000000LL), 7u, ""), "-9000000000|7|");
    EXPECT_EQ(FormatString("%s", ""), "");
    EXPECT_EQ(FormatString("100%%"), "100%");
}
