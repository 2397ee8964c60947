/*
 * Checks where long text is broken into pieces of at most 255 characters, how the pieces are
 * joined again, and how text is quoted for JSON. FindBreak picks the place, Split cuts there and
 * drops the blank, and Wrap gives the same pieces with a line end after each one.
 */
#include "fileutil/text/CLongTextSplitter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Words of five letters and a blank: 300 characters.
CString Words(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "abcde ";
    return CString(s);
}
} // namespace

TEST(CLongTextSplitter, BreakChoice)
{
    CLongTextSplitter splitter;
    // With 240 characters in front, the first character of the added tail has index 240, so the
    // expected positions can be counted off from there.
    std::string base(240, 'x');
    struct Case {
        std::string text;
        int at;
    } cases[] = {
        {std::string(255, 'x'), -1},                        // short: no break
        {base + ".  y.z a" + std::string(50, 'w'), 240},    // ".  " wins over later '.' and ' '
        {base + "a.b c" + std::string(50, 'w'), 241},       // else the last '.'
        {base + "ab c d" + std::string(50, 'w'), 244},      // else the last blank
        {std::string(300, 'w'), -1},                        // nothing to break at
        {std::string(255, 'w') + ". ", -1},                 // breaks past 255 do not count
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitter.FindBreak(c.text), c.at) << c.text.size();
}

TEST(CLongTextSplitter, WrapAndSplit)
{
    CLongTextSplitter splitter;
    CString shortText(std::string(255, 'a'));
    // A text that fits comes back as it is, without the line end that longer text gets.
    EXPECT_EQ(splitter.Wrap(shortText, true), shortText);

    CString text = Words(50); // 300 characters
    CString wrapped = splitter.Wrap(text, false);
    std::vector<CString> pieces = splitter.Split(text);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_LE(pieces[0].GetLength(), 255);
    EXPECT_EQ(pieces[0].Right(5), "abcde");
    EXPECT_EQ(wrapped, pieces[0] + "\r\n" + pieces[1] + "\r\n");
    // The last blank within the limit is at 251, so the pieces have 251 and 47 characters; the
    // blank at the break and the one at the end are gone.
    EXPECT_EQ(pieces[0].GetLength() + 1 + pieces[1].GetLength(), 299); // only blanks dropped

    CString lines = Words(20) + "\r\n" + Words(30);
    EXPECT_EQ(splitter.Wrap(lines, true).Find("\r\n"), splitter.Split(lines, true).Find("\r\n"));
    // The first 20 words end at 119 and the old line break still takes up two places, so later
    // blanks fall at 127, 133 and so on up to 253.
    EXPECT_EQ(splitter.Wrap(lines, true).Find("\r\n"), 253); // the old line break is gone

    CString unbreakable(std::string(300, 'z'));
    EXPECT_EQ(splitter.Wrap(unbreakable, false), unbreakable + "\r\n");
}

TEST(QuoteJsonString, Escapes)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\"b\\c\td\x01", "\"a\\\"b\\\\c\\td\\u0001\""},
        {"\b\f\n\r\x1f", "\"\\b\\f\\n\\r\\u001f\""},
        {"caf\xC3\xA9 /\x7f", "\"caf\\u00e9 /\x7f\""},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\\u20ac\\ud83d\\ude00\""},
        {"\xE9t\xC3", "\"\\u00e9t\\u00c3\""},
        {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteJsonString(c.in.c_str()).str(), c.out);
    EXPECT_EQ(QuoteJsonString(nullptr), "\"\"");
}
