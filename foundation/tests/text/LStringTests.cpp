/*
 * Pins the string class's formatting, trimming, number parsing, splitting, hashing and comparison.
 * Some results are easy to break by tidying up: number parsing drops the sign, and the hash takes
 * its bytes as signed.
 */
#include "foundation/text/LString.h"

#include <gtest/gtest.h>

using QVFC::LString;

TEST(LString, FormatGrowsShrinksAndTakesMsPrefixes)
{
    LString s("a much longer old text");
    s.Format("%s-%05d", "ab", 42);
    EXPECT_EQ(s, "ab-00042");
    // The value does not fit in 32 bits, so a prefix read as a plain %d would show up here.
    s.Format("%I64d", static_cast<long long>(-9000000000LL));
    EXPECT_EQ(s, "-9000000000");
    std::string big(5000, 'x');
    EXPECT_EQ(LString::Formatted("[%s]", big.c_str()).size(), 5002u);
}

TEST(LString, Trims)
{
    // The 0xA0 rows show that trimming leaves bytes above ASCII alone, whatever a locale might
    // call a space.
    struct Case {
        std::string in;
        bool left;
        std::string out;
    } cases[] = {
        {"abc \t\r\n", false, "abc"},
        {"   ", true, ""},
        {"   ", false, ""},
        {"\xA0x", true, "\xA0x"},
        {"x\xA0", false, "x\xA0"},
        {"", true, ""},
        {" \t a b ", true, "a b "},
    };
    for (const auto& c : cases) {
        LString s(c.in);
        if (c.left)
            s.TrimLeft();
        else
            s.TrimRight();
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(LString, ToLongAndToDouble)
{
    // Parsing skips to the first run of digits and stops at its end: "x12y34" gives 12, and "-42
    // kg" gives 42 because the minus is skipped. Without digits it fails and still writes 0 over
    // the -1.
    struct LongCase {
        const char* in;
        int32_t value;
        bool ok;
    } longs[] = {{"x12y34", 12, true}, {"", 0, false}, {"-42 kg", 42, true}, {"abc", 0, false}};
    for (const auto& c : longs) {
        int32_t v = -1;
        EXPECT_EQ(LString(c.in).ToLong(&v), c.ok) << c.in;
        EXPECT_EQ(v, c.value) << c.in;
    }
    // The number ends at a second dot, so "v 1.25.3" gives 1.25. Dots alone count as a number with
    // the value 0.
    struct DoubleCase {
        const char* in;
        double value;
        bool ok;
    } doubles[] = {{"v 1.25.3", 1.25, true}, {"...", 0.0, true}, {"-0.5", 0.5, true}, {"none", 0.0, false}};
    for (const auto& c : doubles) {
        double v = -1;
        EXPECT_EQ(LString(c.in).ToDouble(&v), c.ok) << c.in;
        EXPECT_DOUBLE_EQ(v, c.value) << c.in;
    }
}

TEST(LString, TokenizeAndInnerChar)
{
    std::vector<LString> tokens{"old"};
    // Empty pieces are dropped and the vector's old contents are replaced, not added to.
    EXPECT_EQ(LString(",a,,b,").Tokenize(",", tokens), 2);
    EXPECT_EQ(tokens, (std::vector<LString>{"a", "b"}));
    EXPECT_EQ(LString("").Tokenize(",", tokens), 0);
    EXPECT_TRUE(tokens.empty());
    EXPECT_TRUE(LString("a\\b").HasInnerChar('\\'));
    // The text is two backslashes and a b; leading ones do not count as inner.
    EXPECT_FALSE(LString("\\\\b").HasInnerChar('\\'));
    EXPECT_FALSE(LString("").HasInnerChar('\\'));
}

TEST(LString, HashAndEscape)
{
    EXPECT_EQ(LString("").Hash(), 0);
    EXPECT_EQ(LString("A").Hash(), 0x41000000);
    // Characters fill the hash from the top byte down: 0x41 and then 0x42.
    EXPECT_EQ(LString("AB").Hash(), 0x41420000);
    EXPECT_EQ(static_cast<uint32_t>(LString("\x80").Hash()), 0x80000000u);
    EXPECT_EQ(LString("ab").HashNoCase(), LString("AB").HashNoCase());
    // a high byte in the second place sets every higher bit too
    EXPECT_EQ(static_cast<uint32_t>(LString("\x01\xFF").Hash()), 0xFEFF0000u);

    // The literal is split because \x01b would be read as one longer hex escape.
    LString s(std::string("a\x01" "b"));
    EXPECT_EQ(s.EscapeNonPrintable(), "a[0x01]b");
    EXPECT_EQ(LString("\t").EscapeNonPrintable(), "[0x09]");
    EXPECT_EQ(LString("abc").EscapeNonPrintable(), "abc");
    LString cr("a\r\nb\r");
    EXPECT_EQ(cr.RemoveCarriageReturns(), "a\nb");
}

TEST(LString, ComparisonsAndCase)
{
    EXPECT_TRUE(LString("ab") == "ab");
    EXPECT_FALSE(LString(std::string("ab\0", 3)) == "ab");
    EXPECT_EQ(LString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(LString("abc").CompareNoCase("ABD"), 0);
    EXPECT_TRUE(LString("ab") < LString("abc"));
    // Bytes compare as unsigned, so 0x80 comes after 'a' (0x61).
    EXPECT_TRUE(LString("\x80") > LString("a"));
    LString mixed("Ab\xC4");
    mixed.MakeLower();
    EXPECT_EQ(mixed, "ab\xC4");
}
