/*
 * Checks Cp437ToWindows1252 in two ways: against iconv for the bytes iconv can convert, and
 * against a fixed table that includes the plain characters standing in for line-drawing, block and
 * Greek signs. The overload that converts a buffer in place is checked last.
 */
#include "platform/win/Cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

namespace {
// glibc's answer for one byte: the converted byte, or -1 when iconv has no mapping.
int IconvCp437ToCp1252(iconv_t cd, unsigned char byte)
{
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inp = &in;
    char* outp = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Returns the shared descriptor to its initial state, so a failed conversion of one byte
    // cannot affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1))
        return -1;
    if (sizeof out - outLeft != 1)
        return -1;
    return static_cast<unsigned char>(out[0]);
}
} // namespace

TEST(Cp437, EveryByteIconvMapsAgrees)
{
    iconv_t cd = iconv_open("CP1252", "CP437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int mapped = 0;
    for (int b = 0; b < 256; ++b) {
        int expected = IconvCp437ToCp1252(cd, static_cast<unsigned char>(b));
        if (expected < 0)
            continue;
        ++mapped;
        EXPECT_EQ(Cp437ToWindows1252(static_cast<unsigned char>(b)), expected) << "byte " << b;
    }
    iconv_close(cd);
    // Bytes without an iconv mapping are skipped, so without this floor the loop would pass even
    // if nothing had been compared.
    EXPECT_GT(mapped, 128 + 40); // the letters, signs and ASCII
}

TEST(Cp437, StandInsAndInPlace)
{
    struct Case {
        unsigned char oem;
        unsigned char ansi;
    } cases[] = {
        {0x41, 'A'}, {0x82, 0xE9}, {0x81, 0xFC}, {0x9C, 0xA3}, {0xE1, 0xDF}, {0xFF, 0xA0},
        {0xC4, '-'}, {0xCD, '='}, {0xB3, '|'}, {0xBA, '|'}, {0xDA, '+'}, {0xCE, '+'},
        {0xB0, '#'}, {0xDB, '#'}, {0xFE, '#'}, {0xE0, 'a'}, {0xE3, 'p'}, {0xEC, '8'},
        {0xF2, '>'}, {0xF3, '<'}, {0xF7, '~'}, {0xF9, 0xB7}, {0xFB, 'v'}, {0xA9, 0xAC},
        {0x9E, 'P'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp437ToWindows1252(c.oem), c.ansi) << "byte " << int(c.oem);

    // The space after \x82 also ends the hex escape. The length leaves out the terminating zero.
    char text[] = "caf\x82 \xC4\xC4";
    Cp437ToWindows1252(text, sizeof text - 1);
    EXPECT_STREQ(text, "caf\xE9 --");
}
