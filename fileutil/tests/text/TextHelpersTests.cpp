/*
 * Checks the text helpers for padded numbers, splitting, hexadecimal and escaped control
 * characters. Tables pair inputs with exact results, and escaping is also run backwards to show
 * that the text survives the round trip. Old content in the output variables shows which calls
 * replace it.
 */
#include "fileutil/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TextHelpers, ZeroPaddingAndSplitting)
{
    EXPECT_EQ(FormatZeroPadded(42, 5), "00042");
    EXPECT_EQ(FormatZeroPadded(123456, 3), "123456");
    // The width includes the minus sign, so -7 in three places gets one zero.
    EXPECT_EQ(FormatZeroPadded(-7, 3), "-07");
    EXPECT_EQ(FormatZeroPadded(5, 12), "000000000005");
    CString out("stale");
    FormatZeroPadded(out, 9, 2);
    EXPECT_EQ(out, "09");

    // Each character of the delimiter text separates on its own, and empty tokens are dropped.
    // Without delimiters the whole text is one token.
    struct Case {
        const char* text;
        const char* delims;
        std::vector<CString> tokens;
    } cases[] = {
        {"a;;b", ";", {"a", "b"}},
        {"\r\nx\r\n\r\ny\n", "\r\n", {"x", "y"}},
        {"", ";", {}},
        {";;", ";", {}},
        {"a|b", "", {"a|b"}},
    };
    for (const auto& c : cases) {
        std::vector<CString> array{"old"};
        SplitToStringArray(c.text, c.delims, array);
        EXPECT_EQ(array, c.tokens) << c.text;
    }
}

TEST(TextHelpers, Hexadecimal)
{
    const unsigned char bytes[] = {0x00, 0xA7, 0x5F, 0xFF};
    EXPECT_EQ(BytesToHex(bytes, 4), "00A75FFF");
    EXPECT_EQ(BytesToHex(bytes, 0), "");
    unsigned char back[4] = {};
    EXPECT_TRUE(HexToBytes("00a75Fff", back, 4));
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    unsigned char guard[3] = {1, 2, 3};
    EXPECT_FALSE(HexToBytes("0A", guard, 2)); // text runs out: nothing read past it
    // Bytes decoded before the failure stay written, so after false the buffer may be partly
    // changed.
    EXPECT_EQ(guard[0], 0x0A);
    EXPECT_EQ(guard[1], 2);
    EXPECT_FALSE(HexToBytes("0G", guard, 1));

    EXPECT_EQ(HexPairToByte('a', '7'), 0xA7);
    EXPECT_EQ(HexPairToByte('A', '7'), 0xA7);
    EXPECT_EQ(HexPairToByte('g', '7'), -1);
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigit(10), 'A');
    char two[3] = "..";
    WriteHexByte(two, 0x3C);
    EXPECT_STREQ(two, "3C");
}

TEST(TextHelpers, ControlCharEscapes)
{
    // Backslashes are doubled as well; otherwise a literal backslash followed by n would come back
    // as a line break.
    struct Case {
        const char* plain;
        const char* escaped;
    } roundTrips[] = {
        {"a\nb\tc\rd\\e", "a\\nb\\tc\\rd\\\\e"},
        {"\\n literally", "\\\\n literally"},
        {"", ""},
    };
    for (const auto& c : roundTrips) {
        CString s(c.plain);
        EscapeControlChars(s);
        EXPECT_EQ(s, c.escaped);
        UnescapeControlChars(s);
        EXPECT_EQ(s, c.plain);
    }
    // An unknown escape stays as it is, and a lone backslash at the end is dropped: three
    // backslashes become one.
    struct Case2 {
        const char* in;
        const char* out;
    } unescapes[] = {{"x\\q", "x\\q"}, {"x\\", "x"}, {"\\\\\\", "\\"}};
    for (const auto& c : unescapes) {
        CString s(c.in);
        UnescapeControlChars(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}
