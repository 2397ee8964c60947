/*
 * Exercises the byte buffer CBinData: conversion to and from Base64 and hex, growth, cutting out a
 * piece of text, and loading, saving and spilling to files. The conversions replace the content of
 * the buffer in place, so a test fills it, converts it and reads the same object back. Encoded
 * output carries a terminating zero that counts in the length, which is why expected texts are
 * built with an explicit size. File tests work in a TempHome.
 */
#include "fileutil/text/CBinData.h"
#include "fileutil/text/TextHelpers.h"

#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {
std::string Content(const CBinData& d)
{
    // Built from pointer and length, so zero bytes within the data and at its end are compared
    // too.
    return std::string(reinterpret_cast<const char*>(d.GetData()), d.GetLength());
}
std::string Base64Of(const std::string& bytes)
{
    CBinData d(64);
    d.SetBytes(bytes.data(), static_cast<int>(bytes.size()));
    d.ToBase64();
    return Content(d);
}
} // namespace

TEST(CBinData, Base64LinesAndPadding)
{
    struct Case {
        std::string bytes;
        std::string text; // with its zero
    } cases[] = {
        {"", std::string("\0", 1)},
        {"A", std::string("QQ==\0", 5)},
        {"AB", std::string("QUI=\0", 5)},
        {"ABC", std::string("QUJD\0", 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Of(c.bytes), c.text) << c.bytes.size();
    // 57 bytes fill one line of 76 characters; with the line break and the zero that makes 79. One
    // byte more adds a padded group of four: 76 + 2 + 4 + 1 = 83, with the padding at 80 and 81.
    std::string fiftySeven = Base64Of(std::string(57, 'x'));
    EXPECT_EQ(fiftySeven.size(), 79u);
    EXPECT_EQ(fiftySeven.substr(76), std::string("\r\n\0", 3));
    std::string fiftyEight = Base64Of(std::string(58, 'x'));
    EXPECT_EQ(fiftyEight.size(), 83u);
    EXPECT_EQ(fiftyEight.substr(76, 2), "\r\n");
    EXPECT_EQ(fiftyEight.substr(80, 2), "==");

    std::string bytes;
    // The cast keeps the low eight bits. As 7 is odd, the first 256 values cover every byte once,
    // and 300 bytes make 400 characters, so the way back also has to skip line breaks.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7);
    std::string text = Base64Of(bytes);
    CBinData back(64);
    back.SetBytes(text.data(), static_cast<int>(text.size()));
    ASSERT_TRUE(back.FromBase64());
    EXPECT_EQ(Content(back), bytes);
}

TEST(CBinData, Base64DecodeSkipsNoiseAndFailsOnShortGroups)
{
    // White space may fall anywhere within a group. A last group that is too short fails the whole
    // decode and leaves the buffer empty: QUJDQ loses even its good first group. An empty text is
    // a success.
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"QUJD", true, "ABC"},
        {"QU\r\nJ D", true, "ABC"},
        {" Q U J D ", true, "ABC"},
        {"QQ==", true, "A"},
        {"QUI=", true, "AB"},
        {"QQ==QUJD", true, "A"}, // nothing after the padded group is read
        {"QQ", false, ""},
        {"QUJDQ", false, ""},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        CBinData d(64);
        d.SetText(c.text);
        EXPECT_EQ(d.FromBase64(), c.ok) << c.text;
        EXPECT_EQ(Content(d), c.bytes) << c.text;
    }
}

TEST(CBinData, HexForms)
{
    CBinData d(64);
    // The length is given because the last byte is zero. It has to come out as the digits 00,
    // followed by the terminator: 6 + 1 = 7.
    d.SetBytes("\x0a\xff\x00", 3);
    ASSERT_TRUE(d.ToHex());
    EXPECT_EQ(Content(d), std::string("0AFF00\0", 7));
    // Digits are read in either case, and an odd last digit is dropped: 0aF gives one byte.
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {{"0aFf", "\x0a\xff"}, {"0aF", "\x0a"}, {"", ""}};
    for (const auto& c : cases) {
        CBinData h(64);
        h.SetText(c.text);
        h.FromHex();
        EXPECT_EQ(Content(h), c.bytes) << c.text;
    }
    CBinData empty(64);
    EXPECT_TRUE(empty.ToHex());
    EXPECT_EQ(Content(empty), std::string("\0", 1));
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
}

TEST(CBinData, GrowthAppendAndExtract)
{
    // The 4 serves as first capacity and as growth step. Appending nothing returns false.
    CBinData d(4);
    EXPECT_FALSE(d.Append("x", 0));
    EXPECT_FALSE(d.AppendText(""));
    d.AppendText("ab");
    EXPECT_EQ(d.GetCapacity(), 4u);
    // Six bytes do not fit behind two: the new capacity is 2 + max(4, 6) = 8, which they fill
    // exactly, so the next byte makes the buffer grow again.
    d.AppendText("cdefgh");
    EXPECT_EQ(d.GetCapacity(), 8u);
    d.AppendByte('i');
    EXPECT_EQ(d.GetCapacity(), 12u); // length + max(growth step, 1)
    // AppendText adds no terminator; this zero is what makes the content count as text.
    d.AppendByte('\0');
    EXPECT_TRUE(d.IsText());
    EXPECT_STREQ(d.GetText(), "abcdefghi");

    // The closing mark must come after the opening one, with at least one character between them.
    struct Case {
        const char* text;
        bool ok;
        const char* between;
    } cases[] = {
        {"pre x(inner)x post", true, "inner"},
        {"x()x", false, ""},
        {")x then x(", false, ""},
        {"x( only", false, ""},
    };
    for (const auto& c : cases) {
        CBinData t(64), out(64);
        t.SetText(c.text);
        EXPECT_EQ(t.ExtractBetween(out, "x(", ")x"), c.ok) << c.text;
        if (c.ok) {
            EXPECT_STREQ(out.GetText(), c.between);
            EXPECT_EQ(out.GetLength(), std::strlen(c.between) + 1);
        }
    }
    CBinData bytes(64);
    bytes.SetBytes("ab", 2);
    CBinData out(64);
    EXPECT_FALSE(bytes.ExtractBetween(out, "a", "b")); // not text
}

TEST(CBinData, FilesAndSpill)
{
    TempHome home;
    std::string empty = home.File("empty"), path = home.File("data");
    { std::ofstream(empty, std::ios::binary); }
    CBinData d(64);
    EXPECT_TRUE(d.LoadFromFile(empty.c_str(), false));
    EXPECT_EQ(d.GetLength(), 0u);
    EXPECT_FALSE(d.LoadFromFile(home.File("missing").c_str(), true));

    d.SetBytes("abc", 3);
    ASSERT_TRUE(d.SaveToFile(path.c_str()));
    // The first save wrote the file afresh; from here on a save adds to its end, hence abcabc. The
    // seventh byte is the zero that LoadFromFile adds when its second argument is true.
    d.SetAppendOnSave(1);
    ASSERT_TRUE(d.SaveToFile(path.c_str()));
    CBinData r(64);
    ASSERT_TRUE(r.LoadFromFile(path.c_str(), true));
    EXPECT_EQ(Content(r), std::string("abcabc\0", 7));

    std::string spill = home.File("spill");
    CBinData s(4);
    s.SetSpill(true, spill.c_str());
    s.AppendText("1234");
    s.AppendText("56"); // does not fit: the full block goes to the file
    EXPECT_EQ(Content(s), "56");
    // Read while s still exists, so the append itself must have brought the block to the file. The
    // 56 stays in memory.
    CBinData f(64);
    ASSERT_TRUE(f.LoadFromFile(spill.c_str(), false));
    EXPECT_EQ(Content(f), "1234");
}

TEST(CBinData, Base64TextDigestPrintsTheChainingWords)
{
    struct Case {
        const char* base64;
        const char* digestBytes; // the published digest, in byte order
    } cases[] = {
        {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"YWJj", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"YQ==", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
    };
    for (const auto& c : cases) {
        std::string expected;
        // Each of the five words is printed with its four bytes reversed, in upper case: the first
        // word 8eb208f7 is expected as F708B28E.
        for (int w = 0; w < 5; ++w)
            for (int b = 3; b >= 0; --b)
                for (int k = 0; k < 2; ++k)
                    expected += static_cast<char>(std::toupper(c.digestBytes[8 * w + 2 * b + k]));
        std::string out;
        Base64TextDigest(c.base64, out);
        EXPECT_EQ(out, expected) << c.base64;
    }
    std::string kept = "kept";
    // QQ is a short group, which does not decode; the output must then keep its old text.
    Base64TextDigest("QQ", kept);
    EXPECT_EQ(kept, "kept");
}
