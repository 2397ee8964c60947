/*
 * Checks how text is cut into tokens and how the buffered input below delivers its characters.
 * Tokens writes a text to a file, attaches a tokenizer and joins what it returns into one string,
 * so a table row can state a whole result. The later tests either read CParseInput directly, for
 * encodings, offsets and the end of the source, or drive the tokenizer over texts longer than the
 * buffer. The last one exercises SLineRing on its own.
 */
#include "transcripts/textimport/CParseInput.h"
#include "transcripts/textimport/CTranscriptTokenizer.h"
#include "transcripts/textimport/SLineRing.h"
#include "transcripts/tests/support/TextSource.h"

#include "fileutil/files/XErrHandler.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {
// "kind:text" of every token up to the end, joined by "|"; TK_END shows as "END".
std::string Tokens(const std::string& text, bool dos = false, std::vector<uint16_t>* times = nullptr)
{
    // Declared before the file, so the file is released before the folder object is destroyed.
    TestFolder folder;
    auto file = txtest::OpenText(folder, text);
    CTranscriptTokenizer tok;
    // This text matches no expected token list, so a failed attach shows up as a mismatch in the
    // calling test.
    if (!tok.Attach(file.get(), dos))
        return "attach failed";
    std::ostringstream out;
    STextToken t;
    while (tok.NextToken(t)) {
        // The position is above 0 only once something was written, which keeps a bar from
        // appearing before the first token.
        if (out.tellp() > 0)
            out << '|';
        // The end arrives as a token of its own with a true result; the call after it is the one
        // that returns false.
        if (t.kind == TK_END)
            out << "END";
        else
            out << t.kind << ':' << t.text;
        if (t.kind == TK_PUNCT)
            out << '/' << t.flags;
        // The time has to be fetched while its token is the latest one, since the tokenizer keeps
        // a single value.
        if (times && t.kind == TK_TIME)
            times->push_back(tok.GetTime());
    }
    return out.str();
}
} // namespace

TEST(TranscriptTokenizer, RulesAndFlags)
{
    // Each token reads kind:text, and punctuation adds the sum of its flags: ";" has 4100, which
    // is 4096 + 4. So "10:30AM" is integer "10", a colon with flag 4, and "30AM" of kind 0. In
    // "1/2/3" the longest date from the start is refused, leaving "1", a slash and the date "2/3".
    // A line end also takes a carriage return that follows it, so "\r\n\r\n" comes out as "\r\n\r"
    // and "\n".
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        // times
        {"10:30am", "5:10:30am|END"},
        {"10:30a.m.", "5:10:30a.m.|END"},
        {"9:05P", "5:9:05P|END"},
        {"10:30 AM", "5:10:30|14: |11:AM|END"},
        {"10:30AM", "1:10|13::/4|0:30AM|END"},
        {"10:31:05", "5:10:31:05|END"},
        {"7pm", "5:7pm|END"},
        // dates
        {"12/25", "6:12/25|END"},
        {"1/2/2004", "6:1/2/2004|END"},
        {"1/2/3", "1:1|13://128|6:2/3|END"},
        // numbers
        {"1,234.50", "2:1,234.50|END"},
        {"-42", "1:-42|END"},
        {"5mg", "0:5mg|END"},
        {"5-mg", "0:5-mg|END"},
        {"10-12", "3:10-12|END"},
        {"555-1212-3", "3:555-1212-3|END"},
        {"1,", "1:1|13:,/4|END"},
        {"3a5", "12:3a5|END"},
        // ordinals, money, hash numbers
        {"21st 2d 3rd", "4:21st|14: |4:2d|14: |4:3rd|END"},
        {"$1,500 $3.25", "7:$1,500|14: |7:$3.25|END"},
        {"$x", "15:$|11:x|END"},
        {"#12 #a", "8:#12|14: |15:#|11:a|END"},
        // abbreviations and words
        {"Mr.", "11:Mr|13:./8|END"},
        {"U.S.", "9:U.S.|END"},
        {"Ph.D.", "9:Ph.D.|END"},
        // groups of one or two letters and a period, at least two
        {"a.b. ab.c. abc.d. a-b. ab-c. a.",
         "9:a.b.|14: |9:ab.c.|14: |11:abc|13:./8|11:d|13:./8|14: |11:a-b|13:./8|14: |11:ab-c|13:./8|14: |11:a|13:./8|END"},
        {"U.S.A Ab.", "11:U|13:./8|11:S|13:./8|11:A|14: |11:Ab|13:./8|END"},
        {"RE-CROSS", "11:RE-CROSS|END"},
        {"lawyers'", "11:lawyers'|END"},
        {"don't", "11:don't|END"},
        {"abc1", "12:abc1|END"},
        {"word-", "11:word|13:-/128|END"},
        // video markers and punctuation
        {"[clip01.MPG]", "17:[clip01.MPG]|END"},
        {"[a-b.mpg]", "17:[a-b.mpg]|END"},
        {"[clip.avi]", "13:[/16|11:clip|13:./8|11:avi|13:]/32|END"},
        {"...", "13:.../128|END"},
        {"..", "13:./8|13:./8|END"},
        {"\"();?", "13:\"/64|13:(/16|13:)/32|13:;/4100|13:?/8|END"},
        {"!`\\'", "13:!/8|13:`/64|13:\\/128|13:'/64|END"},
        // blanks, lines, pages
        {"a \t b", "11:a|14:   |11:b|END"},
        {"a\r\n\r\nb", "11:a|19:\r\n\r|19:\n|11:b|END"},
        {"a\fb", "11:a|20:\f|11:b|END"},
        // symbols, other characters and bytes above 127
        {"%&*", "15:%&*|END"},
        {"<", "16:<|END"},
        {"caf\xE9", "11:caf|15:\xE9|END"},
        {"\x80\xFF", "15:\x80\xFF|END"},
        // NUL skipped, 26 ends
        {"a\x1A" "b", "11:a|END"},
        {"", "END"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << "text: " << c.text;

    // The length is passed because a plain C string would end at the first NUL and never bring the
    // "b" into the test.
    EXPECT_EQ(Tokens(std::string("a\0\0b", 4)), "11:a|11:b|END");
}

TEST(TranscriptTokenizer, TimeOfDay)
{
    // A time is packed as hour * 256 + minute, so 3:15, taken as 15:15, is 15 * 256 + 15 = 3855.
    std::vector<uint16_t> times;
    Tokens("3:15 7:00 12:05 10am", false, &times);
    // Must stop the test on a wrong count, because the lines below index the vector.
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[0], 15 * 256 + 15); // early hours are the afternoon
    EXPECT_EQ(times[1], 7 * 256);
    EXPECT_EQ(times[2], 12 * 256 + 5);
    EXPECT_EQ(times[3], 12 * 256 + 5); // an hour alone keeps the last time
}

TEST(TranscriptTokenizer, AfterTheEndEveryCallIsFalse)
{
    TestFolder folder;
    auto file = txtest::OpenText(folder, "one two");
    CTranscriptTokenizer tok;
    ASSERT_TRUE(tok.Attach(file.get(), false));
    STextToken t;
    int count = 0;
    while (tok.NextToken(t))
        ++count;
    // Word, blanks, word and the end token make four.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(t.kind, TK_END);
    EXPECT_FALSE(tok.NextToken(t));
    EXPECT_FALSE(tok.HasFailed());
    // The end token adds nothing to the offset, which stays at the 7 bytes of "one two".
    EXPECT_EQ(tok.GetOffset(), 7u);
}

TEST(TranscriptTokenizer, DosTextIsConverted)
{
    // With the DOS flag byte 82 becomes E9 before the tokenizer sees it; without the flag it
    // passes unchanged. Both bytes are outside ASCII and give a token of kind 15.
    EXPECT_EQ(Tokens("caf\x82", true), "11:caf|15:\xE9|END");
    EXPECT_EQ(Tokens("caf\x82", false), "11:caf|15:\x82|END");
}

TEST(ParseInput, Utf16WithAMarkIsReadAsItsCharacters)
{
    // Long enough to cross the input's refills and its reads of the source; a character beyond
    // U+FFFF sits at every position relative to them.
    std::string line = "Q.  Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve \xF0\x9F\x98\x80 12:30";
    std::string text;
    // One line is 31 bytes and its line end 2 more; the 0, 1 or 2 leading blanks make the lengths
    // cycle through 33, 34 and 35, which shifts the wide characters against the buffer's edges.
    for (int i = 0; text.size() < 40000; ++i)
        text += std::string(static_cast<size_t>(i % 3), ' ') + line + "\r\n";
    // The UTF-8 text is the reference: the same characters stored as UTF-16 must give the same
    // tokens in either byte order.
    const std::string expected = Tokens(text);
    // Makes sure the reference itself kept the accented letter; otherwise two equally damaged
    // results would compare as equal.
    ASSERT_NE(expected.find("\xC3\xA9"), std::string::npos);
    for (bool bigEndian : {false, true})
        EXPECT_EQ(Tokens(txtest::Utf16Bytes(text, bigEndian, true)), expected) << bigEndian;

    // Lengths are explicit because the bytes contain NULs, and literals are split where a
    // following letter would be read as part of a hex escape. A broken half becomes one "?". The
    // pair D83D DE00 is 10000 + (3D shifted left by 10) + 200 = 1F600 in hex, four bytes in UTF-8.
    const struct {
        std::string bytes;
        std::string read;
    } odd[] = {
        {std::string("\xFF\xFE", 2), ""},
        {std::string("\xFF\xFE" "A\0", 4), "A"},
        {std::string("\xFF\xFE" "A\0B", 5), "A?"},                      // cut short
        {std::string("\xFF\xFE" "A\0\x00\xD8" "B\0", 8), "A?B"},         // a high half alone
        {std::string("\xFF\xFE" "\x00\xDC" "B\0", 6), "?B"},              // a low half alone
        {std::string("\xFE\xFF" "\0A\xD8\x3D\xDE\x00", 8), "A\xF0\x9F\x98\x80"},
        {std::string("x\xFF\xFE", 3), "x\xFF\xFE"},                       // not at the start
    };
    for (const auto& c : odd) {
        TestFolder folder;
        auto file = txtest::OpenText(folder, c.bytes);
        CParseInput in(false);
        ASSERT_TRUE(in.Begin(file.get()));
        std::string read;
        // Both conditions are needed: a zero character may also occur inside a text, and the end
        // may be known while a last character is still waiting.
        while (!(in.AtEnd() && in.Current() == 0)) {
            read += static_cast<char>(in.Current());
            ASSERT_TRUE(in.Advance());
        }
        EXPECT_EQ(read, c.read) << c.bytes;
        // The offset counts the converted bytes handed out, not those of the source: the four
        // bytes of the mark and "A" give an offset of 1.
        EXPECT_EQ(in.GetOffset(), c.read.size()) << c.bytes;
    }
}

TEST(ParseInput, EmptySourceIsAtItsEnd)
{
    TestFolder folder;
    auto file = txtest::OpenText(folder, "");
    CParseInput in(false);
    ASSERT_TRUE(in.Begin(file.get()));
    EXPECT_EQ(in.Current(), 0);
    EXPECT_TRUE(in.AtEnd());
    // Advancing at the end succeeds and leaves the offset alone, yet each call still counts in
    // Advanced.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(in.Advance());
    EXPECT_EQ(in.GetOffset(), 0u);
    EXPECT_EQ(in.Advanced(), 3);
}

TEST(ParseInput, DosByteBecomesWindowsByte)
{
    TestFolder folder;
    auto file = txtest::OpenText(folder, "\x82x");
    CParseInput in(true);
    ASSERT_TRUE(in.Begin(file.get()));
    // The byte has to come back as 233; a signed char would compare as -23 and fail.
    EXPECT_EQ(in.Current(), 0xE9);
    EXPECT_EQ(in.Next(), 'x');
}

TEST(ParseInput, TokensAcrossRefillsKeepTheirTextAndOffsets)
{
    // Words of 7 letters and a blank, over three buffer fills.
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += "abcdefg ";
    TestFolder folder;
    auto file = txtest::OpenText(folder, text);
    CTranscriptTokenizer tok;
    ASSERT_TRUE(tok.Attach(file.get(), false));
    STextToken t;
    int words = 0;
    while (tok.NextToken(t) && t.kind != TK_END) {
        if (t.kind == TK_WORD) {
            ASSERT_EQ(t.text, "abcdefg");
            // The offset is the end of the token just returned. Words start every 8 bytes, so word
            // 2, counted from 0, ends at 2 * 8 + 7 = 23.
            ASSERT_EQ(tok.GetOffset(), static_cast<uint32_t>(words * 8 + 7));
            ++words;
        }
    }
    EXPECT_EQ(words, 6000);
    EXPECT_FALSE(tok.HasFailed());
}

TEST(ParseInput, TokensStraddlingEveryRefillComeOutWhole)
{
    // Words of 1 to 13 letters, blank runs with a tab, numbers and line ends: over four fills
    // the buffer's edges fall inside every kind of token, where the input leaves its fast step.
    struct Expected {
        int kind;
        std::string text;
        uint32_t end;
    };
    std::vector<Expected> expected;
    std::string text;
    // Appends the source bytes and records the token they must give, with the text's new length as
    // its end offset. Source and token are separate because a tab comes back as a blank.
    auto put = [&](int kind, const std::string& source, const std::string& token) {
        text += source;
        expected.push_back({kind, token, static_cast<uint32_t>(text.size())});
    };
    for (int i = 0; i < 6000; ++i) {
        // The token text is left empty here and filled in by the next line. For i = 14 the word is
        // "oo": 14 % 13 + 1 = 2 letters, each 'a' + 14.
        put(TK_WORD, std::string(static_cast<size_t>(i % 13 + 1), static_cast<char>('a' + i % 26)), "");
        // Cuts the word back out of the text, from its end minus its length.
        expected.back().text = text.substr(expected.back().end - (i % 13 + 1));
        put(TK_BLANKS, " \t", "  ");
        put(TK_INTEGER, std::to_string(i), std::to_string(i));
        // Rounds 6, 13, 20 and so on end a line. A blank or a line end always stands between
        // number and word, so neighbours cannot merge into one token.
        if (i % 7 == 6)
            put(TK_NEWLINE, "\r\n", "\r\n");
        else
            put(TK_BLANKS, " ", " ");
    }
    // Guards the purpose of the test: if the buffer grows, this fails until the text is made
    // longer.
    ASSERT_GT(text.size(), 4u * CParseInput::kBufferSize);
    TestFolder folder;
    auto file = txtest::OpenText(folder, text);
    CTranscriptTokenizer tok;
    ASSERT_TRUE(tok.Attach(file.get(), false));
    STextToken t;
    size_t n = 0;
    while (tok.NextToken(t) && t.kind != TK_END) {
        // Checked before the list is indexed, so a surplus token stops the test here. The count
        // after the loop catches missing ones.
        ASSERT_LT(n, expected.size());
        ASSERT_EQ(t.kind, expected[n].kind) << n;
        ASSERT_EQ(t.text, expected[n].text) << n;
        ASSERT_EQ(tok.GetOffset(), expected[n].end) << n;
        ++n;
    }
    EXPECT_EQ(n, expected.size());
    EXPECT_FALSE(tok.HasFailed());
}

TEST(ParseInput, TokenOverTheLimitFailsAtTheRefill)
{
    // The run must be kept whole when the buffer is refilled: at the end of the file, or
    // after the bytes before it were moved out.
    struct Case {
        std::string text;
        bool fails;
    } cases[] = {
        {std::string(9000, 'a'), true},
        {std::string(12000, ' ') + std::string(9000, 'a'), true},
        {std::string(12000, ' ') + std::string(20000, 'a') + " end", true},
        {std::string(12000, ' ') + std::string(8000, 'a'), false},
        {std::string(12000, ' ') + std::string(9000, 'a') + " end", false}, // fits the buffer
    };
    TestFolder folder;
    for (const auto& c : cases) {
        auto file = txtest::OpenText(folder, c.text);
        CTranscriptTokenizer tok;
        ASSERT_TRUE(tok.Attach(file.get(), false));
        // The error state outlives a tokenizer, so one left by an earlier case would otherwise be
        // taken for this one's.
        XClearError();
        STextToken t;
        bool sawEnd = false;
        size_t longest = 0;
        // The loop ends in both outcomes, because a failure also makes NextToken return false.
        // Only the end token seen on the way tells them apart.
        while (tok.NextToken(t)) {
            sawEnd = sawEnd || t.kind == TK_END;
            longest = std::max(longest, t.text.size());
        }
        EXPECT_EQ(tok.HasFailed(), c.fails) << c.text.size();
        EXPECT_EQ(sawEnd, !c.fails);
        EXPECT_EQ(XGetErrorName(), c.fails ? "PI_ERRTOKENTOOLONG" : "");
        if (!c.fails) {
            EXPECT_GE(longest, 8000u);
        }
    }
}

TEST(ParseInput, DosSettingHasOneValueUnderEitherName)
{
    for (const char* name : {"AssumeDOSASCII", "AssumeDosAscii"}) {
        // A fresh home for each name, so the second pass cannot find the value that the first one
        // stored.
        TempHome home;
        CParseInput writer(false);
        ASSERT_TRUE(writer.WriteInt(name, 1));
        // Constructed without an argument, the input takes its DOS flag from the stored setting.
        CParseInput in;
        EXPECT_TRUE(in.AssumeDos()) << name;
    }
    // With nothing stored the flag is off.
    TempHome home;
    CParseInput in;
    EXPECT_FALSE(in.AssumeDos());
}

namespace {
// The ring calls Reset on elements it gives up, so a value of 0 marks a slot that was cleared.
struct RingLine {
    int value = 0;
    void Reset() { value = 0; }
};
} // namespace

TEST(LineRing, AdvanceWrapsAndResets)
{
    // Slot addresses the array itself, while the index operator counts from the start position.
    // After element 254 comes 0, so the ring has 255 elements.
    SLineRing<RingLine> ring;
    ring.Create();
    ring.Advance(254);
    EXPECT_EQ(ring.Start(), 254);
    for (int i = 0; i < 4; ++i)
        ring[i].value = i + 1; // array elements 254, 0, 1, 2
    // 254 + 3 = 257 wraps to 2. The three elements passed over, 254, 0 and 1, are reset; element 2
    // keeps its 4 and is now ring[0].
    ring.Advance(3);
    EXPECT_EQ(ring.Start(), 2);
    EXPECT_EQ(ring.Slot(254).value, 0);
    EXPECT_EQ(ring.Slot(0).value, 0);
    EXPECT_EQ(ring.Slot(1).value, 0);
    EXPECT_EQ(ring.Slot(2).value, 4);
    EXPECT_EQ(ring[0].value, 4);
    ring.Destroy();
}
