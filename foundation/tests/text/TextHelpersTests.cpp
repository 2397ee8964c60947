/*
 * Covers the free text functions: word scanning, escaping and encoding, letter case, hashing, and
 * the file helpers that detect text and find unused names. Most of them write into a string passed
 * by the caller, and one string is reused through a test, so leftovers from an earlier call would
 * show. The file tests work in a temporary home directory.
 */
#include "foundation/text/TextHelpers.h"

#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

using namespace QVFC;

namespace {
// NextWord moves index past each word it returns, so the loop goes on from there and ends when the
// call gives 0.
std::vector<std::string> Words(const char* text, bool wildcards)
{
    std::vector<std::string> words;
    char buffer[64];
    int index = 0;
    while (NextWord(text, index, buffer, sizeof buffer, nullptr, wildcards))
        words.push_back(buffer);
    return words;
}
} // namespace

TEST(TextHelpers, WordScanner)
{
    // Punctuation stays inside a word but not at its end: "e.g." gives "e.g". Brackets around a
    // word are dropped, those in "f(x)" stay, and '$' is kept before a digit but not before a
    // letter.
    struct Case {
        const char* text;
        bool wildcards;
        std::vector<std::string> words;
    } cases[] = {
        {"(a) 25% done", false, {"a", "25%", "done"}},
        {"$5.00 #1 $x", false, {"$5.00", "#1", "x"}},
        {"ab*", true, {"ab*"}},
        {"ab*", false, {"ab"}},
        {"e.g. 3.5 rock-n-roll f(x)", false, {"e.g", "3.5", "rock-n-roll", "f(x)"}},
        {"  ,;  ", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(c.text, c.wildcards), c.words) << c.text;
    int start = -1, index = 0;
    char buffer[4];
    // Four bytes hold three characters and the terminator. The start offset counts the two skipped
    // blanks.
    ASSERT_EQ(NextWord("  longword", index, buffer, sizeof buffer, &start, false), 1);
    EXPECT_EQ(start, 2);
    EXPECT_STREQ(buffer, "lon"); // cut to the buffer
    EXPECT_EQ(WordLength("$5.00 x", 7, 0), 5);
    EXPECT_EQ(WordLength("ab, c", 5, 0), 2);
    EXPECT_TRUE(IsWordCharacter('&'));
    EXPECT_FALSE(IsWordPunctuation('.'));
}

TEST(TextHelpers, FormsOfText)
{
    LString s;
    AddTrailingBackslash(s);
    EXPECT_EQ(s, "\\");
    AddTrailingBackslash(s);
    EXPECT_EQ(s, "\\");
    CollapseWhiteSpace(s, "  a \t\n b  c ");
    EXPECT_EQ(s, "a b c");
    // Braces and the backslash get a backslash in front, and the newline becomes a carriage return
    // followed by \par and a space.
    EscapeRtf(s, "{x}\\\n", true);
    EXPECT_EQ(s, "\\{x\\}\\\\\r\\par ");
    NumberToText(s, 255, true);
    EXPECT_EQ(s, "ff");
    NumberToText(s, -3, false);
    EXPECT_EQ(s, "-3");
    MakeValidFileName(s, "a:b c", '_', false);
    EXPECT_EQ(s, "a_b_c");
    MakeValidFileName(s, "a:b c", '_', true);
    EXPECT_EQ(s, "a_b c");
    // %zz is not a hex pair, so it passes through as written.
    UrlDecode(s, "a%20b%2Fc%zz");
    EXPECT_EQ(s, "a b/c%zz");
    UrlEncode(s, "http://x/a b\"");
    EXPECT_EQ(s, "http://x/a%20b%22");
    AppendNumber(-12, s);
    EXPECT_EQ(s, "http://x/a%20b%22-12");
    // The bound of 3 does not count the terminator, so the array needs a fourth byte.
    char bounded[4] = "zzz";
    CopyTextBounded(bounded, "abcdef", 3);
    EXPECT_STREQ(bounded, "abc");
    s = "old";
    FormatResourceString(s, 4000000000u, 1);
    EXPECT_EQ(s, ""); // no such string

    // An index past the last line gives an empty string, not null, and each copy is released by
    // the caller with free.
    for (auto [index, line] : std::vector<std::pair<int, std::string>>{{0, "a"}, {1, "b"}, {2, ""}}) {
        char* copy = CopyLine("a\nb", index);
        EXPECT_EQ(std::string(copy), line);
        std::free(copy);
    }
}

TEST(TextHelpers, CaseRunsAndHashes)
{
    // Only words wholly in capitals change. MCDONALD gets a second capital after the prefix, the
    // short TO goes to lower case, and the Roman numeral XIV and the single letter A stay.
    struct Case {
        const char* word;
        const char* proper;
    } cases[] = {{"SMITH", "Smith"}, {"MCDONALD", "McDonald"}, {"O'BRIEN", "O'brien"}, {"TO", "to"},
                 {"smith", "smith"}, {"Smith", "Smith"},      {"XIV", "XIV"},         {"A", "A"},
                 {"nato", "nato"},   {"", ""}};
    for (const auto& c : cases) {
        LString out;
        ProperCaseWord(out, c.word);
        EXPECT_EQ(out, c.proper) << c.word;
    }
    // 2 means no lower-case letter, so digits alone count as upper case; 0 is all lower and 1 is
    // mixed.
    EXPECT_EQ(GetLetterCase("123"), 2);
    EXPECT_EQ(GetLetterCase("ABC"), 2);
    EXPECT_EQ(GetLetterCase("abc"), 0);
    EXPECT_EQ(GetLetterCase("aBc"), 1);

    int first = -1, last = -1;
    const char* digits = "0123456789";
    ASSERT_TRUE(FindCharRun("ab123cd45", digits, &first, &last, false, 0, 8));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    // Searching backwards from 8 to 0 meets "45" first, yet first and last still come back in
    // ascending order.
    ASSERT_TRUE(FindCharRun("ab123cd45", digits, &first, &last, true, 8, 0));
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 8);
    // Positions 5 and 6 hold "cd", so this range has no digit.
    EXPECT_FALSE(FindCharRun("ab123cd45", digits, &first, &last, false, 5, 6));
    EXPECT_FALSE(FindCharRun("", digits, &first, &last, false, 0, 0));

    // These are the 32-bit FNV-1a values: the empty text gives the offset basis itself.
    EXPECT_EQ(HashText(""), 2166136261u);
    EXPECT_EQ(HashText("a"), 0xE40C292Cu);
    // Folding goes to upper case before hashing, so stored hashes depend on that direction.
    EXPECT_EQ(HashTextNoCase(LString("a")), HashText("A"));
}

TEST(TextHelpers, FilesTextAndUniqueNames)
{
    TempHome home;
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(home.File(name), std::ios::binary) << bytes;
        return home.File(name);
    };
    EXPECT_FALSE(IsTextFile(write("empty", "").c_str()));
    EXPECT_FALSE(IsTextFile(write("zero", std::string("ab\0c", 4)).c_str()));
    EXPECT_TRUE(IsTextFile(write("ff", "page\fnext\r\n\xc3\xa9").c_str()));
    EXPECT_FALSE(IsTextFile(home.File("missing").c_str()));
    // Only the first block is examined, so a zero byte at 4500 goes unseen and the file still
    // counts as text.
    std::string late(5000, 'a');
    late[4500] = '\0'; // beyond the first block
    EXPECT_TRUE(IsTextFile(write("late", late).c_str()));

    LString unique;
    MakeUniqueFileName(unique, home.File("new.txt").c_str());
    EXPECT_EQ(unique, home.File("new.txt"));
    write("doc.txt", "x");
    write("doc (2).txt", "x");
    // Numbering starts at 2 and goes before the extension: with doc.txt and doc (2).txt taken, the
    // result is doc (3).txt.
    MakeUniqueFileName(unique, home.File("doc.txt").c_str());
    EXPECT_EQ(unique, home.File("doc (3).txt"));
    // Every numbered name taken: the search ends at its bound with no name.
    write("full", "x");
    // Takes the numbers 2 up to kUniqueFileNameTries + 1, which is the whole range the search
    // tries.
    for (int n = 2; n < 2 + kUniqueFileNameTries; ++n)
        write(("full (" + std::to_string(n) + ")").c_str(), "x");
    MakeUniqueFileName(unique, home.File("full").c_str());
    EXPECT_TRUE(unique.empty()) << unique;
}

TEST(TextHelpers, TrimmingAndLetterCase)
{
    struct Row {
        const char* in;
        const char* trimmed;
        const char* blanksTrimmed;
    };
    // TrimmedBlanks removes spaces and tabs only: from "\t\r\n x \n" it takes the tab and stops at
    // the carriage return, and the final newline protects the blank before it.
    for (const Row& r : {Row{"  a b  ", "a b", "a b"}, Row{"\t\r\n x \n", "x", "\r\n x \n"}, Row{"   ", "", ""},
                         Row{"", "", ""}, Row{"x", "x", "x"}}) {
        EXPECT_EQ(QVFC::Trimmed(QVFC::LString(r.in)), r.trimmed) << r.in;
        EXPECT_EQ(QVFC::TrimmedBlanks(r.in), r.blanksTrimmed) << r.in;
    }
    EXPECT_EQ(QVFC::LowerCase("MiXed 1\xC3\x89"), "mixed 1\xC3\x89"); // bytes past ASCII stay
    EXPECT_EQ(QVFC::UpperCase("MiXed 1\xC3\xA9"), "MIXED 1\xC3\xA9");
}
