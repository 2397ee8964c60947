/*
 * Drives the pre-parser over small generated texts and compares the lines, flags and questions it
 * produces. Convert opens a text, applies the layout settings and pulls lines until the last page
 * or the text ends, while Record collects the questions asked on the way; both become strings, so
 * a failed comparison can be read directly. ExamineText uses the other entry point, which works
 * out the layout settings from the text itself. Builders such as Page and ExhibitPage keep line
 * numbers, footer and form feed under the test's control. One test also hangs a structure analyzer
 * on the same reading loop.
 */
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"
#include "transcripts/tests/support/TextSource.h"

#include "fileutil/files/XErrHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {
struct Settings {
    int linesPerPage = 25;
    int firstPageNumber = 1;
    // Zero-based index of the first page with line numbers; -1 stands for a text that has none, as
    // the tests of plain text use it.
    int firstNumberedPage = 0;
    int coverPagesUnnumbered = 0;
    int pageNumbersPresent = 1;
    bool dos = false;
};

struct Result {
    std::vector<std::string> lines; // "page:line flags|text|time"
    std::vector<std::string> questions; // "kind flags v1 v2"
    bool ok = true;
};

bool Record(int kind, uint32_t flags, int v1, int v2, void* user, int& answer)
{
    // Kind and values are decimal, the flags hexadecimal with at least two digits, so "0 21 0 0"
    // means flags 0x21.
    char text[64];
    std::snprintf(text, sizeof text, "%d %02x %d %d", kind, flags, v1, v2);
    // The answer is left as it came and true is returned, so a run goes on without a reply from
    // the test.
    static_cast<Result*>(user)->questions.push_back(text);
    (void)answer;
    return true;
}

std::string Flags(uint32_t f)
{
    // Letters are added in a fixed order whatever the bit values, so the first line of a page
    // without numbers reads "TUN" and its last "TEUN". A flag not listed here leaves no trace.
    std::string s;
    if (f & PL_TEXT) s += "T";
    if (f & PL_HEADER) s += "H";
    if (f & PL_FOOTER) s += "F";
    if (f & PL_END_OF_TEXT) s += "X";
    if (f & PL_END_OF_PAGE) s += "E";
    if (f & PL_LAST_PAGE) s += "L";
    if (f & PL_NO_LINE_NUMBERS) s += "U";
    if (f & PL_NO_PAGE_NUMBER) s += "N";
    return s;
}

Result Convert(const std::string& text, const Settings& s = {})
{
    Result run;
    TestFolder folder;
    auto file = txtest::OpenText(folder, text);
    CTXPreParser pre(s.dos);
    pre.Attach(file.get());
    // The settings go in after Attach and before the first GetNextLine, because pages are cut and
    // numbered by them from the first page on.
    pre.SetLinesPerPage(s.linesPerPage);
    pre.SetFirstPageNumber(s.firstPageNumber);
    pre.SetFirstNumberedPage(s.firstNumberedPage);
    pre.SetCoverPagesUnnumbered(s.coverPagesUnnumbered);
    pre.SetPageNumbersPresent(s.pageNumbersPresent);
    pre.SetHideUnnumberedFlag(0);
    pre.SetJoinTrailingLines(0);
    pre.SetQuestion(&Record, &run);
    // The bound guards against a parser that reports no end: the test then fails on its comparison
    // instead of hanging.
    for (int guard = 0; guard < 100000; ++guard) {
        std::string t, time;
        int page = 0, line = 0;
        uint32_t flags = 0;
        if (!pre.GetNextLine(t, time, page, line, flags)) {
            run.ok = false;
            break;
        }
        std::string out = std::to_string(page) + ":" + std::to_string(line) + " " + Flags(flags) + "|" + t;
        if (!time.empty())
            out += "|" + time;
        run.lines.push_back(out);
        // There are two endings: a separate end-of-text line, or the closing line of a page known
        // to be the last. PL_LAST_PAGE alone is not enough, since it also stands on the earlier
        // lines of that page.
        if ((flags & PL_END_OF_TEXT) || ((flags & PL_END_OF_PAGE) && (flags & PL_LAST_PAGE)))
            break;
    }
    return run;
}

// A page of numbered lines "NN  text" with the page number in a footer line.
std::string Page(int number, int lines = 25, const std::string& footer = "", bool formFeed = true)
{
    std::string p;
    for (int i = 1; i <= lines; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "%2d    line %d of page %d\n", i, i, number);
        p += line;
    }
    // An empty footer argument means the page number after 30 blanks; a given footer replaces that
    // line altogether, number included.
    p += (footer.empty() ? "                              " + std::to_string(number) : footer) + "\n";
    if (formFeed)
        p += "\f";
    return p;
}
} // namespace

// The output lines of one page: "page:line flags|text" for lines first..last.
std::vector<std::string> Numbered(int page, int first, int last, const std::string& flags = "T")
{
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(std::to_string(page) + ":" + std::to_string(i) + " " + flags + "|line " + std::to_string(i) +
                      " of page " + std::to_string(page));
    return out;
}

std::vector<std::string> Slice(const std::vector<std::string>& v, size_t from, size_t count)
{
    // Starting past the end gives an empty list and too large a count is cut, so short output
    // shows up as a mismatch and not as a read out of range.
    if (from >= v.size())
        return {};
    return std::vector<std::string>(v.begin() + static_cast<long>(from),
                                    v.begin() + static_cast<long>(std::min(v.size(), from + count)));
}

TEST(PreParser, NumberedPagesWithAndWithoutFormFeeds)
{
    for (bool formFeed : {true, false}) {
        Result r = Convert(Page(1, 25, "", formFeed) + Page(2, 25, "", formFeed) + Page(3, 25, "", formFeed));
        ASSERT_TRUE(r.ok);
        // A page gives 26 entries, 25 lines and a footer, so 52 entries cover two pages and index
        // 77 is the footer of page 3.
        auto expected = Numbered(1, 1, 25);
        expected.push_back("1:0 FE|");
        auto page2 = Numbered(2, 1, 25);
        expected.insert(expected.end(), page2.begin(), page2.end());
        expected.push_back("2:0 FE|");
        EXPECT_EQ(Slice(r.lines, 0, 52), expected) << "form feeds " << formFeed;
        ASSERT_GE(r.lines.size(), 78u);
        // Just the start is compared because the ending differs: without a form feed the last page
        // also carries "L".
        EXPECT_EQ(r.lines[77].substr(0, 6), "3:0 FE");
        EXPECT_EQ(r.questions, (std::vector<std::string>{"0 21 0 0"}));
    }
}

TEST(PreParser, HeadersContinuationsAndFooters)
{
    std::string page = "   SMITH v. JONES\n\n   Deposition of John Smith\n";
    for (int i = 1; i <= 25; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "%2d    line %d\n", i, i);
        page += line;
        if (i == 5)
            page += "      runs over\n";
    }
    // Blanks inside the dashes decide the outcome: "-12-" is taken as the page number and leaves
    // the footer empty, while "- 12 -" stays as text and sets "N". The page is 12 in that case
    // because the first page number is set to 12 below.
    struct Case {
        std::string footer;
        std::string footerLine;
        int page;
    } cases[] = {
        {"                 Page 12", "12:0 FE|", 12},
        {"                   -12-", "12:0 FE|", 12},
        {"     Smith Reporting       Page 12", "12:0 FE|Smith Reporting", 12},
        {"                 - 12 -", "12:0 FEN|- 12 -", 12},
    };
    for (const auto& c : cases) {
        Settings s;
        s.firstPageNumber = 12;
        Result r = Convert(page + c.footer + "\n\f", s);
        ASSERT_TRUE(r.ok) << c.footer;
        ASSERT_GE(r.lines.size(), 27u);
        // A missing number is flagged on the header as well, so the footer has to be read before
        // the first line of the page is handed out.
        std::string n = c.footerLine.find('N') != std::string::npos ? "N" : "";
        EXPECT_EQ(r.lines[0], "12:0 H" + n + "|SMITH v. JONES\nDeposition of John Smith") << c.footer;
        EXPECT_EQ(r.lines[5], "12:5 T" + n + "|line 5\nruns over") << c.footer;
        EXPECT_EQ(r.lines[26], c.footerLine) << c.footer;
    }
}

TEST(PreParser, TimeStampsAndClipMarkers)
{
    // The marker gives no output line; it is filed under its name with the time of the first
    // stamped line after it, 10:31:01.
    std::string text = "[clip01.MPG]\n";
    for (int i = 1; i <= 25; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "10:31:%02d %2d    line %d\n", i, i, i);
        text += line;
    }
    text += "                       1\n";
    TestFolder folder;
    auto file = txtest::OpenText(folder, text);
    CTXPreParser pre(false);
    ASSERT_TRUE(pre.Attach(file.get()));
    pre.SetFirstPageNumber(1);
    std::string t, time;
    int page = 0, line = 0;
    uint32_t flags = 0;
    ASSERT_TRUE(pre.GetNextLine(t, time, page, line, flags));
    EXPECT_EQ(t, "line 1");
    EXPECT_EQ(time, "10:31:01");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(flags, PL_TEXT | PL_LAST_PAGE);
    auto& clips = pre.Tokenizer().GetVideoStartTable();
    ASSERT_EQ(clips.count("clip01.MPG"), 1u);
    EXPECT_EQ(clips["clip01.MPG"].timeText, "10:31:01");
    EXPECT_EQ(clips["clip01.MPG"].hours, 10);
    EXPECT_EQ(clips["clip01.MPG"].minutes, 31);
    EXPECT_EQ(clips["clip01.MPG"].seconds, 1);
}

TEST(PreParser, TextWithoutLineNumbersIsCutIntoPages)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "plain text line " + std::string(1, static_cast<char>('a' + i % 26)) + "\n";
    Settings s;
    s.firstNumberedPage = -1;
    Result r = Convert(text, s);
    ASSERT_TRUE(r.ok);
    ASSERT_GE(r.lines.size(), 300u);
    EXPECT_EQ(r.lines[0], "1:1 TUN|plain text line a");
    EXPECT_EQ(r.lines[24], "1:25 TEUN|plain text line y");
    EXPECT_EQ(r.lines[25], "2:1 TUN|plain text line z");
    // 275 is 11 times 25, so this entry opens page 12, the last one; 275 % 26 = 15 gives the
    // letter p.
    EXPECT_EQ(r.lines[275], "12:1 TLUN|plain text line p");
    EXPECT_EQ(r.questions[0], "0 21 0 0");
    EXPECT_EQ(r.questions[1], "7 21 0 0"); // no page number, page after page
}

TEST(PreParser, CoverPageWithoutNumbers)
{
    std::string cover = "\n\n          IN THE COURT OF THE COUNTY\n\n          DEPOSITION OF JOHN SMITH\n\f";
    Settings s;
    s.firstNumberedPage = 1;
    s.coverPagesUnnumbered = 1;
    s.firstPageNumber = 1;
    Result r = Convert(cover + Page(1) + Page(2), s);
    ASSERT_TRUE(r.ok);
    ASSERT_GE(r.lines.size(), 6u);
    EXPECT_EQ(r.lines[0], "1:1 TUN|");
    EXPECT_EQ(r.lines[2], "1:3 TUN|IN THE COURT OF THE COUNTY");
    EXPECT_EQ(r.lines[4], "1:5 TEUN|DEPOSITION OF JOHN SMITH");
    // Numbering starts again after the cover, so page 1 occurs twice in the output, told apart by
    // the "UN" flags.
    EXPECT_EQ(r.lines[5], "1:1 T|line 1 of page 1");
}

TEST(PreParser, LongLinesAreCut)
{
    std::string page;
    for (int i = 1; i <= 25; ++i) {
        char line[200];
        if (i == 3)
            std::snprintf(line, sizeof line, "%2d    %s tail\n", i, std::string(80, 'x').c_str()); // 91 wide
        else
            std::snprintf(line, sizeof line, "%2d    line %d\n", i, i);
        page += line;
    }
    Result r = Convert(page + "                1\n");
    ASSERT_TRUE(r.ok);
    ASSERT_GE(r.lines.size(), 3u);
    // Six columns of number and blanks, 80 of x and 5 for " tail" make 91. The cut falls at the
    // blank, and the rest stays in the same entry after a line break.
    EXPECT_EQ(r.lines[2], "1:3 TL|" + std::string(80, 'x') + "\ntail");
}

TEST(PreParser, DosCharacters)
{
    std::string page;
    for (int i = 1; i <= 25; ++i)
        page += (i < 10 ? " " : "") + std::to_string(i) + "    caf\x82\n";
    Settings s;
    s.dos = true;
    Result r = Convert(page + "                1\n", s);
    ASSERT_TRUE(r.ok);
    // Byte 0x82 is é in the DOS code pages 437 and 850, and 0xE9 is é in Windows-1252; the dos
    // setting turns that conversion on.
    EXPECT_EQ(r.lines[0], "1:1 TL|caf\xE9");
}

TEST(PreParser, QuestionsAndNotices)
{
    // In the questions about line counts and page jumps the last two values are what was found and
    // what was expected: 24 lines against 25, or page 5 where 2 was due. In the first case the
    // third page is short too but raises no second question.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> questions;
        int firstPage = 1;
    } cases[] = {
        {"one line fewer", Page(1) + Page(2, 24) + Page(3, 24), {"0 21 0 0", "4 21 24 25"}},
        {"two lines fewer", Page(1) + Page(2, 23) + Page(3), {"0 21 0 0", "3 22 23 25"}},
        {"one line more", Page(1) + Page(2, 26), {"0 21 0 0", "5 21 26 25"}},
        {"three pages ahead", Page(1) + Page(5), {"0 21 0 0", "9 22 5 2"}},
        {"thirty pages ahead", Page(1) + Page(31), {"0 21 0 0", "10 24 31 2"}},
        // the early-pages rule does not hold when the numbers do not count the pages
        {"thirty pages ahead of page 5", Page(5) + Page(35), {"0 21 0 0", "10 44 35 6"}, 5},
        {"page without numbers after numbered pages",
         Page(1) + "\n   an exhibit page\n   with ten lines\n\n\n\n\n\n\n   end\n\f" + Page(2),
         {"0 21 0 0", "2 12 10 0", "9 22 2 3"}}, // the page took number 2
    };
    for (const auto& c : cases) {
        Settings s;
        s.firstPageNumber = c.firstPage;
        Result r = Convert(c.text, s);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.questions, c.questions) << c.name;
    }
}

TEST(PreParser, TokenTooLongFailsTheRead)
{
    // A run of 20000 letters without a blank is too long for one token; the failure surfaces as
    // false from GetNextLine together with the error name.
    Result r = Convert(Page(1) + std::string(20000, 'a'));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(XGetErrorName(), "PI_ERRTOKENTOOLONG");
}

TEST(PreParser, StructureOfTheLines)
{
    std::string page;
    const char* texts[] = {"JOHN SMITH,", "having been first duly sworn, testified as follows:", "DIRECT EXAMINATION",
                           "BY MR. JONES:", "Q.  Good morning."};
    for (int i = 1; i <= 25; ++i)
        page += (i < 10 ? " " : "") + std::to_string(i) + "    " + (i <= 5 ? texts[i - 1] : "and so the witness went on") + "\n";
    // A text that ends with a form feed knows its last page is the last only after it: that page
    // is analysed all the same.
    for (const char* end : {"", "\f", "\f\n"}) {
        TestFolder folder;
        auto file = txtest::OpenText(folder, page + "                1\n" + end);
        std::vector<std::string> items;
        CTranscriptStructureAnalyzer analyzer(
            [](uint16_t p, uint8_t l, int kind, int, const std::string& text, const std::string*, void* user) {
                static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(p) + ":" + std::to_string(l) +
                                                                        " " + std::to_string(kind) + " " + text);
                return true;
            },
            &items);
        CTXPreParser pre(false);
        ASSERT_TRUE(pre.Attach(file.get()));
        pre.SetFirstPageNumber(1);
        pre.SetStructureAnalyzer(&analyzer);
        std::string t, time;
        int p = 0, l = 0;
        uint32_t flags = 0;
        while (pre.GetNextLine(t, time, p, l, flags) && !(flags & PL_END_OF_TEXT) &&
               !((flags & PL_END_OF_PAGE) && (flags & PL_LAST_PAGE))) {
        }
        analyzer.Finish();
        EXPECT_EQ(items, (std::vector<std::string>{"0:1 1 John Smith", "0:3 2 Direct Examination by Mr. Jones"}))
            << "ending " << testing::PrintToString(std::string(end));
    }
}

// The last page's flags: a page the input ends on is the last page; one a form feed ends is only
// found to be the last when the next read finds nothing, which gives the end-of-text line.
TEST(PreParser, FlagsAtTheEndOfTheText)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> last;
    } cases[] = {
        {"no form feed", Page(1) + Page(2, 25, "", false), {"2:25 TL|line 25 of page 2", "2:0 FEL|"}},
        {"form feed", Page(1) + Page(2), {"2:0 FE|", "0:0 XEL|"}},
        {"form feed and a line end", Page(1) + Page(2) + "\n", {"2:0 FE|", "0:0 XEL|"}},
        // a short page without line numbers at the end is dropped
        {"a line after the form feed", Page(1) + Page(2) + "   THE END\n", {"2:0 FE|", "0:0 XEL|"}},
    };
    for (const auto& c : cases) {
        Result r = Convert(c.text);
        ASSERT_TRUE(r.ok) << c.name;
        ASSERT_GE(r.lines.size(), c.last.size()) << c.name;
        EXPECT_EQ(Slice(r.lines, r.lines.size() - c.last.size(), c.last.size()), c.last) << c.name;
    }
}

TEST(PreParser, ExamineFindsTheLayout)
{
    std::string cover = "\n\n          DEPOSITION OF JOHN SMITH\n\f";
    TestFolder folder;
    // The first numbered page prints 5 and has one cover page before it, which puts the first page
    // of the text at 5 - 1 = 4.
    auto file = txtest::OpenText(folder, cover + Page(5, 24) + Page(6, 24) + Page(7, 24));
    CTXPreParser pre(false);
    ASSERT_TRUE(pre.Attach(file.get()));
    int firstPage = 0, secondPage = 0, lines = 0, firstNumbered = 0, cover_ = 0, present = 0;
    ASSERT_TRUE(pre.Examine(firstPage, secondPage, lines, firstNumbered, cover_, present));
    EXPECT_EQ(firstNumbered, 1);
    EXPECT_EQ(lines, 24);
    EXPECT_EQ(firstPage, 4);
    EXPECT_EQ(secondPage, 5);
    EXPECT_EQ(present, 1);
}

namespace {
struct Layout {
    bool ok = false;
    int firstPage = 0, secondPage = 0, linesPerPage = 0, firstNumberedPage = 0, coverPagesUnnumbered = 0,
        pageNumbersPresent = 0;
};

Layout ExamineText(const std::string& text)
{
    TestFolder folder;
    auto file = txtest::OpenText(folder, text);
    CTXPreParser pre(false);
    Layout l;
    if (!pre.Attach(file.get()))
        return l;
    l.ok = pre.Examine(l.firstPage, l.secondPage, l.linesPerPage, l.firstNumberedPage, l.coverPagesUnnumbered,
                       l.pageNumbersPresent);
    return l;
}

// A page of numbered lines from `first` on, the given line texts first, the page number (if any) in the footer.
std::string ExhibitPage(int first, int count, const std::vector<std::string>& texts, const std::string& footer)
{
    std::string p;
    for (int i = 0; i < count; ++i) {
        char line[120];
        // Once the given texts run out, filler takes their place. A start of 26 lets the line
        // numbers run on over a second exhibit page.
        std::snprintf(line, sizeof line, "%2d    %s\n", first + i,
                      i < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(i)].c_str() : "exhibit text");
        p += line;
    }
    return p + footer + "\n\f";
}
} // namespace

TEST(PreParser, ExamineResults)
{
    std::string plain;
    for (int i = 0; i < 60; ++i)
        plain += "plain text line\n";
    auto unnumbered = [](int number) {
        std::string p;
        for (int i = 0; i < 25; ++i)
            p += "   plain text line\n";
        return p + "                    " + std::to_string(number) + "\n\f";
    };
    // The first page number is counted back from a later page: 7 after two exhibit pages gives 5,
    // and a second page 7 gives 6. Numbers of 20000 are not accepted, and the result falls back to
    // 1 and 2.
    struct Case {
        const char* name;
        std::string text;
        // firstPage, secondPage, linesPerPage, firstNumberedPage, coverPagesUnnumbered, pageNumbersPresent
        int expected[6];
    } cases[] = {
        {"numbered pages", Page(1) + Page(2) + Page(3), {1, 2, 25, 0, 0, 1}},
        // a stray first number: the second page tells where the numbering stands
        {"first page 1, second 7", Page(1) + Page(7) + Page(8), {6, 7, 25, 0, 0, 1}},
        {"year-like numbers", Page(20000) + Page(20000), {1, 2, 25, 0, 0, 1}},
        {"no page numbers", Page(1, 25, "   SMITH REPORTING") + Page(2, 25, "   SMITH REPORTING"), {1, 2, 25, 0, 0, 0}},
        {"no line or page numbers", plain, {1, 2, 25, -1, 1, 0}},
        {"page numbers without line numbers", unnumbered(3) + unnumbered(4), {3, 4, 25, -1, 0, 1}},
        {"exhibit before the transcript",
         ExhibitPage(1, 25, {"", "EXHIBIT 12", "Letter of May 1"}, "") + Page(5) + Page(6), {4, 5, 25, 1, 0, 1}},
        {"exhibit of two pages",
         ExhibitPage(1, 25, {"Exhibit 3 to the deposition"}, "") + ExhibitPage(26, 25, {}, "") + Page(7) + Page(8),
         {5, 6, 25, 2, 0, 1}},
        // an exhibit line on a later page is transcript text
        {"exhibit line on the second page",
         Page(1) + ExhibitPage(1, 25, {"EXHIBIT 12 was marked"}, "                              2") + Page(3),
         {1, 2, 25, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        Layout l = ExamineText(c.text);
        ASSERT_TRUE(l.ok) << c.name;
        EXPECT_EQ((std::vector<int>{l.firstPage, l.secondPage, l.linesPerPage, l.firstNumberedPage,
                                    l.coverPagesUnnumbered, l.pageNumbersPresent}),
                  (std::vector<int>(c.expected, c.expected + 6)))
            << c.name;
    }
}

TEST(PreParser, ExamineFailsOnAnUnreadableText)
{
    Layout l = ExamineText(Page(1) + std::string(20000, 'a'));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(XGetErrorName(), "PI_ERRTOKENTOOLONG");
}

// Pages without line numbers: raw lines join and empty lines give way so each page has 25 lines.
TEST(PreParser, UnnumberedPagesFillExactly)
{
    // Two letters keep the words distinct over the whole text: 1 gives "ba" and 26 gives "ab". The
    // three leading blanks are cut off again by substr(3) in the expectations.
    auto word = [](int i) { return "   word " + std::string(1, static_cast<char>('a' + i % 26)) +
                                   static_cast<char>('a' + i / 26 % 26); };
    auto lines = [&](int from, int to, const std::string& after = "") {
        std::string t;
        for (int i = from; i <= to; ++i)
            t += word(i) + "\n" + after;
        return t;
    };
    // The page's own lines: "line text" for each of the first page's 25 output lines.
    auto page = [](const Result& r) {
        // The prefix "1:" includes the colon, so pages 10 to 12 do not match.
        std::vector<std::string> out;
        for (const auto& l : r.lines)
            if (l.rfind("1:", 0) == 0)
                out.push_back(l.substr(l.find('|') + 1));
        return out;
    };
    std::vector<std::string> plain;
    for (int i = 1; i <= 25; ++i)
        plain.push_back(word(i).substr(3));
    Settings s;
    s.firstNumberedPage = -1;

    // 25 lines of text and a run of 8 empty lines: the empty lines go with line 25 and the next page
    // starts at the next text.
    Result trailing = Convert(lines(1, 25) + std::string(8, '\n') + lines(26, 300), s);
    ASSERT_TRUE(trailing.ok);
    EXPECT_EQ(page(trailing), plain);
    EXPECT_EQ(trailing.lines[25], "2:1 TUN|" + word(26).substr(3));

    // Double spacing: each line takes the empty line after it.
    Result doubled = Convert(lines(1, 25, "\n") + "\f" + lines(26, 50, "\n") + "\f", s);
    ASSERT_TRUE(doubled.ok);
    // 25 texts and 25 empty lines are 50 raw lines for 25 places, two to a place, and the empty
    // one does not show in the joined text.
    EXPECT_EQ(page(doubled), plain);
    EXPECT_EQ(doubled.lines[25], "2:1 TUN|" + word(26).substr(3));

    // A gap of ten empty lines past half the page: half of it is skipped, the rest of the surplus
    // is joined.
    Result gap = Convert(lines(1, 12, "\n") + lines(13, 13) + std::string(10, '\n') + lines(14, 25) + "\f" + lines(26, 30), s);
    ASSERT_TRUE(gap.ok);
    // The page has 47 raw lines, and the first 25 fill 13 places. Skipping five of the ten empty
    // lines leaves 5 + 12 = 17 for 12 places, hence five pairs: two of empty lines, an empty line
    // with word 14, 15 with 16, and 17 with 18. The last seven words stand alone.
    std::vector<std::string> expected(plain.begin(), plain.begin() + 13);
    expected.insert(expected.end(), {"", "", "\n" + plain[13], plain[14] + "\n" + plain[15], plain[16] + "\n" + plain[17]});
    expected.insert(expected.end(), plain.begin() + 18, plain.end());
    EXPECT_EQ(page(gap), expected);
}
