/*
 * Checks CString by what a caller can observe: the text left behind and the numbers returned.
 * Single operations run from a table, each on a fresh string, so rows do not affect one another.
 * Behaviour that spans several calls, such as walking tokens or writing through the raw buffer,
 * has tests of its own, where the order of the calls is part of what is checked.
 */
#include "platform/mfc/CString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// One row: what an operation on a start text gives (result text and, where there is one, the
// number it returns).
struct Row {
    const char* name;
    const char* start;
    // An operation that has no number of its own returns 0 here, so the same check serves all
    // rows.
    std::function<int(CString&)> op; // changes the string, returns the operation's number
    const char* text;
    int number;
};

} // namespace

TEST(CString, OperationsTable)
{
    // Positions and counts out of range are cut to the text: Mid(-2, 2) of "abc" starts at 0 and
    // gives "ab", Insert at 9 appends, and Delete(5) changes nothing. Insert and Delete return the
    // new length, Replace and Remove the number of changes, the Find family an index or -1.
    // Replace goes on behind the text it put in, so "aa" with "a" to "aa" ends as "aaaa" after 2
    // changes. Trimming and case changes leave bytes outside ASCII alone.
    const std::vector<Row> rows = {
        {"Mid", "abcdef", [](CString& s) { s = s.Mid(2, 3); return 0; }, "cde", 0},
        {"Mid past end", "abc", [](CString& s) { s = s.Mid(5); return 0; }, "", 0},
        {"Mid negative", "abc", [](CString& s) { s = s.Mid(-2, 2); return 0; }, "ab", 0},
        {"Mid count too long", "abc", [](CString& s) { s = s.Mid(1, 99); return 0; }, "bc", 0},
        {"Left", "abc", [](CString& s) { s = s.Left(2); return 0; }, "ab", 0},
        {"Left too long", "abc", [](CString& s) { s = s.Left(9); return 0; }, "abc", 0},
        {"Right", "abc", [](CString& s) { s = s.Right(2); return 0; }, "bc", 0},
        {"Right negative", "abc", [](CString& s) { s = s.Right(-1); return 0; }, "", 0},
        {"Trim", " \t a b \r\n", [](CString& s) { s.Trim(); return 0; }, "a b", 0},
        {"Trim keeps UTF-8", "\xC2\xA0x\xC2\xA0", [](CString& s) { s.Trim(); return 0; }, "\xC2\xA0x\xC2\xA0", 0},
        {"TrimLeft char", "xxaxx", [](CString& s) { s.TrimLeft('x'); return 0; }, "axx", 0},
        {"TrimRight set", "a.;.;", [](CString& s) { s.TrimRight(".;"); return 0; }, "a", 0},
        {"Trim all", "   ", [](CString& s) { s.Trim(); return 0; }, "", 0},
        {"MakeUpper ASCII only", "ab\xC3\xA4z", [](CString& s) { s.MakeUpper(); return 0; }, "AB\xC3\xA4Z", 0},
        {"MakeLower", "AbC", [](CString& s) { s.MakeLower(); return 0; }, "abc", 0},
        {"Replace text", "a--b--", [](CString& s) { return s.Replace("--", "+"); }, "a+b+", 2},
        {"Replace grows", "aa", [](CString& s) { return s.Replace("a", "aa"); }, "aaaa", 2},
        {"Replace empty old", "ab", [](CString& s) { return s.Replace("", "x"); }, "ab", 0},
        {"Replace char", "a.b.c", [](CString& s) { return s.Replace('.', '/'); }, "a/b/c", 2},
        {"Remove", "a b c", [](CString& s) { return s.Remove(' '); }, "abc", 2},
        {"Insert", "ac", [](CString& s) { return s.Insert(1, 'b'); }, "abc", 3},
        {"Insert past end", "ab", [](CString& s) { return s.Insert(9, "cd"); }, "abcd", 4},
        {"Delete", "abcdef", [](CString& s) { return s.Delete(1, 2); }, "adef", 4},
        {"Delete past end", "abc", [](CString& s) { return s.Delete(2, 9); }, "ab", 2},
        {"Delete beyond", "abc", [](CString& s) { return s.Delete(5); }, "abc", 3},
        {"Find char", "abcabc", [](CString& s) { return s.Find('c', 3); }, "abcabc", 5},
        {"Find from end", "abc", [](CString& s) { return s.Find('a', 3); }, "abc", -1},
        {"Find text", "abcabc", [](CString& s) { return s.Find("ca"); }, "abcabc", 2},
        {"Find missing", "abc", [](CString& s) { return s.Find("x"); }, "abc", -1},
        {"ReverseFind", "a\\b\\c", [](CString& s) { return s.ReverseFind('\\'); }, "a\\b\\c", 3},
        {"FindOneOf", "name.ext;x", [](CString& s) { return s.FindOneOf(";."); }, "name.ext;x", 4},
        {"SpanIncluding", "123abc", [](CString& s) { s = s.SpanIncluding("0123456789"); return 0; }, "123", 0},
        {"SpanExcluding", "key=value", [](CString& s) { s = s.SpanExcluding("=;"); return 0; }, "key", 0},
        {"Format", "old", [](CString& s) { s.Format("%s-%05d", "ab", 42); return 0; }, "ab-00042", 0},
        {"Format I64", "", [](CString& s) { s.Format("%I64d", -9000000000LL); return 0; }, "-9000000000", 0},
        {"AppendFormat", "n=", [](CString& s) { s.AppendFormat("%d", 7); return 0; }, "n=7", 0},
        {"CompareNoCase", "ABC", [](CString& s) { return s.CompareNoCase("abc"); }, "ABC", 0},
        {"CompareNoCase shorter", "ab", [](CString& s) { return s.CompareNoCase("ABC"); }, "ab", -1},
        {"Compare unsigned", "\xC3", [](CString& s) { return s.Compare("a"); }, "\xC3", 1},
    };
    for (const auto& r : rows) {
        CString s(r.start);
        int n = r.op(s);
        // The comparison stops at the first zero byte, so a row can only check text without one
        // inside.
        EXPECT_STREQ(s, r.text) << r.name;
        EXPECT_EQ(n, r.number) << r.name;
    }
}

TEST(CString, TokenizeWalksTokensAndEnds)
{
    struct Case {
        const char* text;
        const char* delims;
        // Delimiters in a row count as one and make no empty tokens, so ",a,,b," gives just "a"
        // and "b". With no delimiters the whole text is one token.
        std::vector<std::string> tokens;
    } cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"a b", " ", {"a", "b"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"whole", "", {"whole"}},
    };
    for (const auto& c : cases) {
        CString s(c.text);
        std::vector<std::string> got;
        int pos = 0;
        // The position, not the token, ends the loop. It stays at 0 or above when the last token
        // is returned, and only the call after that sets it to -1.
        for (CString t = s.Tokenize(c.delims, pos); pos >= 0; t = s.Tokenize(c.delims, pos)) {
            got.push_back(t.str());
            ASSERT_LT(got.size(), 10u) << c.text; // would loop for ever
        }
        EXPECT_EQ(got, c.tokens) << c.text;
        EXPECT_EQ(pos, -1) << c.text;
    }
    // A start below 0 gives an empty token and -1, just as the end of the text does.
    int negative = -3;
    EXPECT_TRUE(CString("abc").Tokenize(",", negative).IsEmpty());
    EXPECT_EQ(negative, -1);
}

TEST(CString, ComparisonsConcatenationAndAccess)
{
    CString a("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != CString("abd"));
    EXPECT_TRUE(a < "abd");
    EXPECT_TRUE(CString("ab") < a);
    EXPECT_TRUE(CString("\xC3\xA4") > a); // bytes as unsigned values
    EXPECT_EQ(CString("x") + a + 'y', "xabcy");
    EXPECT_EQ("p" + a, "pabc");
    // The cast picks the constructor from const char*; a null pointer makes an empty string.
    CString nul(static_cast<const char*>(nullptr));
    EXPECT_TRUE(nul.IsEmpty());

    EXPECT_EQ(a[1], 'b');
    a.SetAt(0, 'A');
    EXPECT_EQ(a.GetAt(0), 'A');
    // Index 3 is the length of "abc": the terminator behind the last character cannot be reached
    // through GetAt.
    EXPECT_THROW(a.GetAt(3), std::out_of_range);
    EXPECT_THROW(a.SetAt(-1, 'x'), std::out_of_range);
    EXPECT_STREQ(static_cast<LPCSTR>(a), "Abc");
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
    // The character comes first and the count second; swapped, both would convert silently.
    EXPECT_EQ(CString('-', 3), "---");
}

TEST(CString, BufferRoundTrip)
{
    CString s("ab");
    // "hello" needs five characters and a terminator, more than the old text had, so the room must
    // be asked for before the copy.
    char* p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    // Without an argument the new length is found from the terminator that strcpy wrote.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);

    // The pointer is fetched again, as the one from before ReleaseBuffer is no longer to be used.
    // The length becomes 3, which leaves "hel", and the write to the last character makes "hex".
    p = s.GetBufferSetLength(3);
    p[2] = 'x';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "hex");
    s.GetBuffer();
    s.ReleaseBuffer(99); // never grows past the buffer
    EXPECT_EQ(s, "hex");
}
