#include "platform/win/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, BytesToUtf8)
{
    struct Case {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"plain", "plain"},
        {"\x80", "\xE2\x82\xAC"},         // euro sign
        {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"\x9F", "\xC5\xB8"},             // Y with diaeresis
        {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // undefined: C1
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"au lait, caf\xE9 ok", "au lait, caf\xC3\xA9 ok"}, // past the first eight bytes
        {"au lait, caf\xE9", "au lait, caf\xC3\xA9"},       // in the bytes after the last eight
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
        size_t replaced = 99;
        EXPECT_EQ(Utf8ToWindows1252(c.utf8, &replaced), c.bytes);
        EXPECT_EQ(replaced, 0u);
    }
}

TEST(Windows1252, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(Windows1252, UnmappableAndMalformedBecomeQuestionMarks)
{
    struct Case {
        std::string utf8;
        std::string bytes;
        size_t replaced;
    } cases[] = {
        {"a\xE4\xB8\xAD" "b", "a?b", 1},      // CJK character: not in the code page
        {"\xF0\x9F\x98\x80", "?", 1},         // outside the BMP
        {"\xC3", "?", 1},                     // truncated at the end
        {"\xE2\x82" "x", "?x", 1},            // truncated: one mark for the whole prefix
        {"\xC0\xAF", "??", 2},                // overlong form: both bytes invalid
        {"\xED\xA0\x80", "???", 3},           // surrogate
        {"\xBF", "?", 1},                     // stray continuation byte
    };
    for (const auto& c : cases) {
        size_t replaced = 0;
        EXPECT_EQ(Utf8ToWindows1252(c.utf8, &replaced), c.bytes) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }
    EXPECT_EQ(CodePointToWindows1252(0x20AC), 0x80);
    EXPECT_EQ(CodePointToWindows1252(0x0100), -1);
}
