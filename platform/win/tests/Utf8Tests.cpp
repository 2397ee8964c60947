#include "platform/win/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8, CountsAndCutsKeepWholeCharacters)
{
    struct Row {
        std::string in;
        size_t characters;
        std::string out;
        size_t length;
    };
    const Row rows[] = {
        {"Staff", 3, "Sta", 5},
        {"Staff", 10, "Staff", 5},
        {"a\xC3\xA9z", 2, "a\xC3\xA9", 3},           // a two-byte character counts once
        {"\xE2\x82\xAC\xF0\x9F\x98\x80x", 2, "\xE2\x82\xAC\xF0\x9F\x98\x80", 3},
        {"a\xC3", 2, "a\xC3", 2},                       // a lead byte at the end stands alone
        {"\x80\x80z", 2, "\x80\x80", 3},                // stray continuation bytes count one each
        {"", 5, "", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.out, Utf8Left(row.in, row.characters)) << row.in;
        EXPECT_EQ(row.length, Utf8Length(row.in)) << row.in;
    }
}

TEST(Utf8, ByteLimitsNeverEndInsideACharacter)
{
    struct Row {
        std::string in;
        size_t bytes;
        std::string out;
    };
    const Row rows[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"ab\xC3\xA9", 3, "ab"},                        // the two bytes of é stay together
        {"a\xE2\x82\xAC", 3, "a"},
        {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"},
        {"\x80\x80\x80", 2, ""},                         // nothing but continuation bytes
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.out, Utf8LeftBytes(row.in, row.bytes)) << row.in;
}
