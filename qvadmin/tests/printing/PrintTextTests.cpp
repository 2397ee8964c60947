// The text tests of transcript printing: page ranges, non-speaker lines, the certificate
// signature search, and lines written character by character.
#include "platform/gdi/CRecordingDC.h"
#include "qvadmin/printing/CPrintUtil.h"
#include "qvadmin/printing/CZelMutex.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace gdi;
namespace fs = std::filesystem;

// Each row pairs a range text with one page and the expected answer. An empty or blank range takes
// the page, and a missing end is open, so "5-" takes 7 but not 4. Reversed ends work as well:
// "9-3" takes 5 and refuses 10. Numbers are compared as numbers, so "7" does not match page 70,
// and "x", which holds no number, still accepts page 0.
TEST(PrintText, PageRanges)
{
    struct Case {
        const char* range;
        int page;
        bool in;
    } cases[] = {
        {"5-", 7, true},   {"5-", 4, false},  {"-5", 3, true},  {"-5", 6, false}, {"9-3", 5, true},
        {"9-3", 10, false}, {"3-9", 9, true}, {"2,4", 4, true}, {"2,4", 3, false}, {"", 123, true},
        {"   ", 1, true},  {" 7 ", 7, true},  {"7", 70, false}, {"1-3,5", 5, false}, {"1-3,5", 3, true},
        {"x", 0, true},    {"-", 4, true},    {"2 , 4", 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrintUtil::IsPageInRange(c.range, c.page), c.in) << '"' << c.range << "\" page " << c.page;
}

TEST(PrintText, NonSpeakerLinesAndTheListFile)
{
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/nonspeaker-XXXXXX";
    fs::path home = mkdtemp(tmpl);
    // The home is redirected before the word list is set, so that anything the list stores under
    // it lands in the scratch directory removed at the end.
    setenv("TAVREL_HOME", home.c_str(), 1);
    CPrintUtil::SetNonSpeakerWordList({"(Whereupon", "OFF THE RECORD"});
    EXPECT_TRUE(CPrintUtil::IsNonSpeakerLine("MR. SMITH:   (Whereupon a recess was taken.)"));
    // The search is case-sensitive: the list holds "(Whereupon" with a capital, so the lower-case
    // form does not match.
    EXPECT_FALSE(CPrintUtil::IsNonSpeakerLine("MR. SMITH: (whereupon lower case"));
    // Without a colon the whole line is tested.
    EXPECT_TRUE(CPrintUtil::IsNonSpeakerLine("We are OFF THE RECORD now"));
    // The colon breaks up the phrase, so neither the text after it nor the line as a whole
    // contains "OFF THE RECORD".
    EXPECT_FALSE(CPrintUtil::IsNonSpeakerLine("OFF THE: RECORD"));
    fs::remove_all(home);
}

TEST(PrintText, ContainsNoCaseAndBlankText)
{
    EXPECT_EQ(CPrintUtil::ContainsNoCase("I hereby CERTIFY that", "certify"), std::optional<size_t>(9));
    EXPECT_FALSE(CPrintUtil::ContainsNoCase("abc", "abcd"));
    EXPECT_FALSE(CPrintUtil::ContainsNoCase(nullptr, "a"));
    EXPECT_TRUE(CPrintUtil::IsBlankText(" \t "));
    EXPECT_TRUE(CPrintUtil::IsBlankText(""));
    EXPECT_FALSE(CPrintUtil::IsBlankText("  .  "));
}

namespace {

// Turns lists of line texts into a real transcript file in its own scratch directory and opens it,
// so that the signature search reads through CTXFile as it would in use. Pages are printed from 1
// and line numbers restart at 1 on each page, while the search reports pages counted from 0.
struct TxFile {
    fs::path dir;
    CTXFile file;
    explicit TxFile(const std::vector<std::vector<std::string>>& pages)
    {
        char tmpl[] = "/tmp/certsearch-XXXXXX";
        dir = mkdtemp(tmpl);
        txtest::Transcript t;
        int printed = 1;
        for (const auto& lines : pages) {
            txtest::Page p;
            p.printedNumber = printed++;
            int n = 1;
            for (const auto& text : lines)
                p.lines.push_back({n++, text, ""});
            t.pages.push_back(p);
        }
        txtest::WriteFile((dir / "t.ptx").string(), txtest::BuildPlain(t));
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a failed open is recorded here and the test goes on.
        EXPECT_TRUE(file.Open((dir / "t.ptx").c_str(), nullptr));
    }
    ~TxFile() { fs::remove_all(dir); }
};

// The default text is neither blank, nor a rule, nor a certificate heading, so the search finds
// nothing to stop at in filler lines.
std::vector<std::string> Filler(int n, const std::string& text = "Q. And then?")
{
    return std::vector<std::string>(n, text);
}

} // namespace

TEST(PrintText, CertificateSignatureRuleOnTheLastPageThatHasOne)
{
    auto last = Filler(25);
    last[20] = "          _____________________";
    last[22] = "DATE: ______________________";  // a rule with DATE is not the signature
    auto before = Filler(25);
    before[24] = "     -------------------------";
    TxFile tx({Filler(25), before, last});
    int page = -9, line = 0, column = 0;
    CPrintUtil::FindCertificateSignature(tx.file, page, line, column);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(line, 21);
    EXPECT_EQ(column, 10);
}

TEST(PrintText, CertificateWordPageAndItsBlankBlock)
{
    auto cert = Filler(25);
    cert[3] = "C E R T I F I C A T E";
    cert[15] = "";
    // A line of spaces must count as blank too, or the block would break in two here.
    cert[16] = "  ";
    cert[17] = "";
    TxFile tx({Filler(25), cert, Filler(10)});
    int page = -1, line = 0, column = 0;
    CPrintUtil::FindCertificateSignature(tx.file, page, line, column);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(line, 17);  // the second line of the block of lines 16 to 18
    // Blank lines have no text to take a column from, so the answer is the same fixed 20 that the
    // fallback gives.
    EXPECT_EQ(column, 20);
}

TEST(PrintText, CertificateFallbackIsTheLastLineLessFive)
{
    {
        // No rule, heading or blank block exists, so the line comes from the length of the page:
        // 25 - 5 = 20.
        TxFile tx({Filler(25), Filler(25), Filler(25)});
        int page = -1, line = 0, column = 0;
        CPrintUtil::FindCertificateSignature(tx.file, page, line, column);
        EXPECT_EQ(line, 20);
        EXPECT_EQ(column, 20);
        EXPECT_EQ(page, 1);  // the final page examined; the first page never is
    }
    {
        // With 4 lines, taking off five would fall below the first line, so the last line itself
        // is the answer.
        TxFile tx({Filler(25), Filler(4)});
        int page = -1, line = 0, column = 0;
        CPrintUtil::FindCertificateSignature(tx.file, page, line, column);
        EXPECT_EQ(line, 4);
        EXPECT_EQ(page, 1);
    }
}

TEST(PrintText, DrawCharactersClipsWithDotsAndWritesLongLinesWhole)
{
    CRecordingDC dc(DeviceMetrics::ForPaper(8.5, 11, 72, 0));
    LOGFONTA lf;
    lf.lfHeight = -10;
    dc.SelectFont(CreateFontIndirect(lf));
    int widths[256];
    // The table is indexed by character code, so it needs an entry for each code from 0 to 255.
    // The clipped text below leaves out i and l, which makes each of its characters 6 wide; a
    // fourth one would need 24 + 18 = 42, over the clip of 40.
    dc.GetCharWidth(0, 255, widths);  // 6 each, 3 for i and l
    // 10 characters of 6 in a clip of 40: "..." takes 18, so 3 characters fit (18 + 18 < 40).
    int end = CPrintUtil::DrawCharacters(&dc, &dc, widths, 0, 0, 2.0f, "abcdefghjk", 10, 0, 40, nullptr);
    auto texts = dc.CallsOf(RecordedCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "abc...");
    EXPECT_EQ(end, 36);
    // Spacing of 12 points at 72 dpi adds 12 to every advance.
    dc.Clear();
    CPrintUtil::DrawCharacters(&dc, &dc, widths, 0, 0, 2.0f, "ab", 2, 12, 0, nullptr);
    EXPECT_EQ(dc.CallsOf(RecordedCall::Kind::Text)[0].advances, (std::vector<double>{18, 18}));
    // 160 characters or more: one piece, no advances of our own, shortened to the clip.
    dc.Clear();
    std::string longLine(200, 'x');
    // A clip of 0 means no limit, so the line comes out whole.
    CPrintUtil::DrawCharacters(&dc, &dc, widths, 0, 0, 2.0f, longLine, 200, 0, 0, nullptr);
    EXPECT_EQ(dc.CallsOf(RecordedCall::Kind::Text)[0].text, longLine);
    dc.Clear();
    CPrintUtil::DrawCharacters(&dc, &dc, widths, 0, 0, 2.0f, longLine, 200, 0, 600, nullptr);
    std::string clipped = dc.CallsOf(RecordedCall::Kind::Text)[0].text;
    // The fit is strict: 97 characters would need 582 + 18 = 600, which equals the clip and is
    // therefore refused.
    EXPECT_EQ(clipped, std::string(96, 'x') + "...");  // 96 × 6 + 18 < 600
    // A negative count measures to the left of the start: four characters of 6 take 24, so the run
    // spans 76 to 100.
    RECT run = CPrintUtil::MeasureRun(&dc, widths, 100, 50, "abcd", -4, 0, 0, 12);
    EXPECT_EQ(run.left, 76);
    EXPECT_EQ(run.right, 100);
}

TEST(PrintText, BoldRunsAndColourRuns)
{
    CRecordingDC dc(DeviceMetrics::ForPaper(8.5, 11, 72, 0));
    dc.SetBkMode(TRANSPARENT);
    LOGFONTA lf;
    lf.lfHeight = -10;
    CFontSpec normal(&dc, CreateFontIndirect(lf), nullptr, false);
    lf.lfWeight = FW_BOLD;
    CFontSpec bold(&dc, CreateFontIndirect(lf), nullptr, false);
    // A run past the line ends at its last character.
    CPrintUtil::DrawBoldRuns(&dc, &dc, normal, bold, 0, 0, 2.0f, "Q. Yes sir", {{3, 5, 0, 0}, {8, 40, 0, 0}}, 0, 0);
    // Runs give their first and last character, both included: 3 to 5 is "Yes", and 8 to 40 is cut
    // to 8 to 9, "ir". The gaps between them are drawn in the normal font, which makes four
    // pieces.
    auto texts = dc.CallsOf(RecordedCall::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "Q. ");
    EXPECT_FALSE(texts[0].bold);
    EXPECT_EQ(texts[1].text, "Yes");
    EXPECT_TRUE(texts[1].bold);
    EXPECT_EQ(texts[2].text, " s");
    EXPECT_EQ(texts[3].text, "ir");
    EXPECT_TRUE(texts[3].bold);
    // Eight characters of 6 come before this piece, so each piece must start where the previous
    // one ended.
    EXPECT_DOUBLE_EQ(texts[3].x, 48);

    dc.Clear();
    // When a map is passed, the rectangles are collected in it by colour and nothing is filled;
    // with a null map, as in the last call, the same run is painted at once.
    std::map<COLORREF, std::vector<RECT>> regions;
    CPrintUtil::DrawColourRuns(&dc, &dc, normal, 100, 10, 2.0f, "abcdef", {{1, 2, RGB(255, 0, 0), 0},
                               {4, 9, RGB(0, 255, 0), 1}}, 0, 0, &regions);
    ASSERT_EQ(regions.size(), 2u);
    const RECT red = regions[RGB(255, 0, 0)][0];
    // Character 1 starts at 106 and the rectangle begins 10 before it, at 96. The right side is
    // one past the end of character 2, at 119.
    EXPECT_EQ(red.left, 100 + 6 - 10);
    EXPECT_EQ(red.right, 100 + 18 + 1);
    EXPECT_EQ(red.top, 10);
    EXPECT_EQ(red.bottom, 10 + static_cast<int>(1.05 * 12));
    const RECT green = regions[RGB(0, 255, 0)][0];
    // The division is in integers, so 3 / 4 adds 0 and the edge is 136.
    EXPECT_EQ(green.right, 100 + 36 + 3 / 4);  // past the line: a quarter of "i" after the end
    EXPECT_TRUE(dc.CallsOf(RecordedCall::Kind::Fill).empty());
    dc.Clear();
    CPrintUtil::DrawColourRuns(&dc, &dc, normal, 100, 10, 2.0f, "abcdef", {{1, 2, RGB(255, 0, 0), 0}}, 0, 0, nullptr);
    auto fills = dc.CallsOf(RecordedCall::Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].colour, RGB(255, 0, 0));
}

// The guard that finds the flag at 0 sets it to 1 and owns it. A nested guard finds it set, does
// not own it, and must leave it alone when it ends, or the outer section would look free while
// still running.
TEST(CZelMutex, TheFirstGuardOwnsTheFlag)
{
    int32_t flag = 0;
    {
        CZelMutex first(&flag);
        EXPECT_TRUE(first.IsOwner());
        EXPECT_EQ(flag, 1);
        {
            CZelMutex second(&flag);
            EXPECT_FALSE(second.IsOwner());
        }
        EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(flag, 0);
}
