// The annotation synchronizer over an old text file and a converted transcript built for the
// test.
#include "legacyimport/alignment/CAnnotationSynchronizer.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/tests/support/TxBuilder.h"
#include "transcripts/textimport/SWrittenLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Pages = std::vector<std::vector<std::string>>;

// Writes the old text (lines joined with CR LF as given) and a transcript of the pages (printed
// numbers from firstPage, lines numbered from 1).
class Sync {
public:
    // Only writes the two files; Init is left to the test so that its result can be checked. With
    // firstPage 41, the pages {"a"} and {"b"} get the printed numbers 41 and 42 while their
    // indexes stay 0 and 1.
    Sync(const std::string& oldText, const Pages& pages, int32_t firstPage = 1)
    {
        m_old = m_folder / "1.txt";
        m_new = m_folder / "new.ptx";
        TestFolder::Write(m_old, oldText);
        txtest::Transcript transcript;
        for (size_t p = 0; p < pages.size(); ++p) {
            txtest::Page page;
            page.printedNumber = firstPage + static_cast<int32_t>(p);
            int number = 1;
            for (const auto& text : pages[p])
                page.lines.push_back({number++, text, ""});
            transcript.pages.push_back(page);
        }
        txtest::WriteFile(m_new, txtest::BuildPlain(transcript));
    }
    // Both operators reach the synchronizer itself, so sync.Init() is the wrapper's call with the
    // stored paths, while sync->Init(...) lets a test pass its own arguments.
    CAnnotationSynchronizer& operator*() { return m_sync; }
    CAnnotationSynchronizer* operator->() { return &m_sync; }
    bool Init() { return m_sync.Init(m_old.c_str(), m_new.c_str()); }
    const std::string& OldPath() const { return m_old; }
    const std::string& NewPath() const { return m_new; }

private:
    // Declared first, so it exists before the paths are built from it and is destroyed last, after
    // the synchronizer that was given files inside it.
    TestFolder m_folder;
    std::string m_old;
    std::string m_new;
    CAnnotationSynchronizer m_sync;
};

// The last line gets its CR LF as well, and an empty string becomes a blank line: {"word", "", "",
// "last"} gives four lines in the old file.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

// Formats both ends with CTranscriptPoint::Format, as P does for the expected values, so the tests
// compare texts without depending on how a point is printed.
std::string Text(const CTranscriptRange& range)
{
    std::string start, end;
    range.GetStart().Format(start);
    range.GetEnd().Format(end);
    return start + "-" + end;
}

// Asks for the range of a stretch of the old text, whose lines count from 0 here, unlike
// GetOldLine, which counts from 1. A failed query gives "none", so failures can stand in the same
// tables as ranges.
std::string Range(CAnnotationSynchronizer& sync, int startLine, int startColumn, int endLine, int endColumn)
{
    CTranscriptRange range;
    if (!sync.GetTranscriptRange(startLine, startColumn, endLine, endColumn, range))
        return "none";
    return Text(range);
}

// The page is an index from 0, the line a number from 1 and the column an offset from 0, so the
// first character of the transcript is P(0, 1, 0).
std::string P(unsigned page, unsigned line, unsigned column)
{
    std::string text;
    CTranscriptPoint(page, line, column).Format(text);
    return text;
}

} // namespace

TEST(AnnotationSynchronizer, IdenticalTextsMapEveryWordOntoItself)
{
    const std::vector<std::string> lines = {"Q. Where were you", "A. At home.", "Q. Alone?", "A. Yes."};
    Sync sync(Joined(lines), {{lines[0], lines[1]}, {lines[2], lines[3]}});
    ASSERT_TRUE(sync.Init());
    EXPECT_TRUE(sync->IsSynchronized());
    EXPECT_FALSE(sync.Init()) << "a synchronized synchronizer does nothing more";
    struct Case {
        int startLine, startColumn, endLine, endColumn;
        std::string expected;
    };
    const Case cases[] = {
        {0, 0, 0, 2, P(0, 1, 0) + "-" + P(0, 1, 1)},       // "Q" 0-0, end column + 1
        {0, 3, 0, 8, P(0, 1, 3) + "-" + P(0, 1, 8)},       // "Where" 3-7
        {1, 3, 1, 5, P(0, 2, 3) + "-" + P(0, 2, 5)},       // "At" 3-4
        {2, 3, 3, 7, P(1, 1, 3) + "-" + P(1, 2, 6)},       // "Alone" to "Yes" (3-5)
        {0, 0, 3, 255, P(0, 1, 0) + "-" + P(1, 2, 6)},     // whole text: the last word ends at 5
        {3, 0, 0, 2, P(0, 1, 0) + "-" + P(1, 2, 1)},       // reversed lines: ordered
    };
    for (const auto& c : cases)
        EXPECT_EQ(Range(*sync, c.startLine, c.startColumn, c.endLine, c.endColumn), c.expected)
            << c.startLine << ":" << c.startColumn << "-" << c.endLine << ":" << c.endColumn;
    // The four old lines have the indexes 0 to 3, so 4 is the first one beyond the text.
    EXPECT_EQ(Range(*sync, 4, 0, 4, 5), "none") << "no such old line";
    EXPECT_EQ(Range(*sync, -1, 0, 0, 5), "none");
}

TEST(AnnotationSynchronizer, TwinLinesAreMatchedThroughTheirNeighbours)
{
    const std::vector<std::string> old = {"MR. SMITH: Objection.", "THE COURT: Overruled.", "Q. Go on.",
                                          "MR. SMITH: Objection.", "THE COURT: Overruled.", "Q. Thank you."};
    // The two "MR. SMITH" lines have equal keys and cannot anchor a match. "Q. Go on." and "Q.
    // Thank you." occur once in each text and can; a run grown from them through equal neighbours
    // carries the twins along in their order.
    Sync sync(Joined(old), {{old[0], old[1], old[2]}, {old[3], old[4], old[5]}});
    ASSERT_TRUE(sync.Init());
    EXPECT_EQ(Range(*sync, 3, 0, 3, 2), P(1, 1, 0) + "-" + P(1, 1, 2)) << "the second twin";
    EXPECT_EQ(Range(*sync, 0, 0, 0, 2), P(0, 1, 0) + "-" + P(0, 1, 2)) << "the first twin";
}

TEST(AnnotationSynchronizer, ALineTheTranscriptLacksMapsThroughItsNeighbours)
{
    const std::vector<std::string> old = {"first line here", "this line was dropped", "third line here"};
    Sync sync(Joined(old), {{"first line here", "third line here"}});
    ASSERT_TRUE(sync.Init());
    // Start on "this": back to "here" of line 1 and forward over no unmatched words; end on
    // "dropped": forward to "third" of line 2.
    EXPECT_EQ(Range(*sync, 1, 0, 1, 21), P(0, 1, 11) + "-" + P(0, 2, 5));
}

TEST(AnnotationSynchronizer, AChangedWordFollowsItsNeighbourInTheConvertedLine)
{
    // The changed line stays unmatched; its words find the words of the transcript's changed
    // line by counting from the matched word before them.
    const std::vector<std::string> old = {"one two three", "alpha beta gamma", "four five six"};
    Sync sync(Joined(old), {{"one two three", "alpha BETA gamma", "four five six"}});
    ASSERT_TRUE(sync.Init());
    // The nearest matched word before the changed line is "three". "beta" is the second word after
    // it, and the second word after "three" in the transcript is "BETA" at columns 6 to 9, hence 6
    // and 10. The two words have different keys, since the key is built from character codes and
    // so depends on case.
    EXPECT_EQ(Range(*sync, 1, 6, 1, 10), P(0, 2, 6) + "-" + P(0, 2, 10));
}

TEST(AnnotationSynchronizer, AStartPastTheLastWordMovesToTheNextLine)
{
    const std::vector<std::string> lines = {"ends here", "next line"};
    Sync sync(Joined(lines), {lines});
    ASSERT_TRUE(sync.Init());
    // "here" covers columns 5 to 8. Column 20 lies behind it with no word left on that line, so
    // the range begins at "next"; column 5 is still within the word and is kept.
    EXPECT_EQ(Range(*sync, 0, 20, 1, 4), P(0, 2, 0) + "-" + P(0, 2, 4));
    EXPECT_EQ(Range(*sync, 0, 5, 1, 4), P(0, 1, 5) + "-" + P(0, 2, 4)) << "a start inside the last word stays";
}

TEST(AnnotationSynchronizer, EmptyLinesTakeTheWordsAroundThem)
{
    const std::vector<std::string> lines = {"word", "", "", "last"};
    Sync sync(Joined(lines), {lines});
    ASSERT_TRUE(sync.Init());
    // A start on an empty line looks forward and an end on an empty line looks backward: the first
    // query begins at "last", the second ends with "word". When both ends lie on the empty lines
    // there is nothing between them to return.
    EXPECT_EQ(Range(*sync, 1, 0, 3, 4), P(0, 4, 0) + "-" + P(0, 4, 4)) << "no word on the start line";
    EXPECT_EQ(Range(*sync, 0, 0, 2, 0), P(0, 1, 0) + "-" + P(0, 1, 4)) << "no word on the end line";
    EXPECT_EQ(Range(*sync, 1, 0, 2, 0), "none") << "no word at all";
}

TEST(AnnotationSynchronizer, FormFeedsCountPages)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<unsigned, unsigned>> places; // page index, line number of each line
    };
    const Case cases[] = {
        {"leading", "\fone\r\ntwo\r\n", {{1, 1}, {1, 2}}},
        {"own line", "one\r\n\ftwo\r\n", {{0, 1}, {1, 1}}},
        {"inside", "one\r\ntw\fo\r\nthree\r\n", {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
        {"at the end of the last read", "one\r\ntwo\f", {{0, 1}, {0, 2}}},
        {"a second stays in the text", "\fa\fb\r\nc\r\n", {{1, 1}, {1, 2}}},
        {"a lone carriage return is text", "a\rb\r\n", {{0, 1}}},
    };
    for (const auto& c : cases) {
        // The transcript's one line only lets Init succeed, which needs a readable transcript; the
        // test looks at the old lines alone.
        Sync sync(c.text, {{"x"}});
        ASSERT_TRUE(sync.Init()) << c.name;
        std::vector<std::pair<unsigned, unsigned>> got;
        for (CListNode* node = sync->GetOldLines()->GetHead(); node; node = node->m_pNext) {
            auto* line = static_cast<CSLine*>(node->m_pItem);
            got.emplace_back(line->GetPageIndex(), line->GetLineNumber());
        }
        EXPECT_EQ(got, c.places) << c.name;
    }
}

TEST(AnnotationSynchronizer, LongLinesAreReadInPiecesAndLineNumbersWrap)
{
    std::string text = std::string(2000, 'a') + "\n";
    for (int i = 0; i < 300; ++i)
        text += "l" + std::to_string(i) + "\n";
    Sync sync(text, {{"x"}});
    ASSERT_TRUE(sync.Init());
    CSQVLine* line = nullptr;
    ASSERT_TRUE(sync->GetOldLine(1, line));
    EXPECT_EQ(line->GetText().size(), 1023u);
    ASSERT_TRUE(sync->GetOldLine(2, line));
    EXPECT_EQ(line->GetText().size(), 978u) << "the rest of the line with its line feed";
    ASSERT_TRUE(sync->GetOldLine(3, line));
    EXPECT_EQ(line->GetText(), "l0\n");
    EXPECT_EQ(line->GetLineNumber(), 3u);
    // GetOldLine takes the full position in the text, whereas the number stored in the line keeps
    // only 8 bits: 256 becomes 0.
    ASSERT_TRUE(sync->GetOldLine(256, line));
    EXPECT_EQ(line->GetLineNumber(), 0u) << "line numbers are 8 bits";
    EXPECT_FALSE(sync->GetOldLine(0, line));
    EXPECT_FALSE(sync->GetOldLine(304, line));
    CSQVLine* found = nullptr;
    ASSERT_TRUE(sync->FindLine(CTranscriptPoint(0, 3, 9), found));
    EXPECT_EQ(found->GetText(), "l0\n");
    EXPECT_FALSE(sync->FindLine(CTranscriptPoint(1, 1, 0), found));
}

TEST(AnnotationSynchronizer, BothTextsAreComparedAsWindows1252)
{
    // The old file holds é as the byte 0xE9; the transcript holds it in UTF-8. Both give the same
    // key and the same columns.
    Sync sync("Caf\xE9 au lait\r\nnext\r\n", {{"Caf\xC3\xA9 au lait", "next"}});
    ASSERT_TRUE(sync.Init());
    auto* newLine = static_cast<CSLine*>(sync->GetNewLines()->GetHead()->m_pItem);
    EXPECT_EQ(newLine->GetText(), "Caf\xE9 au lait");
    EXPECT_NE(newLine->GetPartner(), nullptr);
    // "au" stands at columns 5 and 6 when é counts as one character. Counted in UTF-8 bytes it
    // would begin at 6, and columns from the old file would no longer fit the transcript.
    EXPECT_EQ(Range(*sync, 0, 5, 0, 7), P(0, 1, 5) + "-" + P(0, 1, 7));
    // The same past the line's first eight bytes, where plain ASCII is told from the rest eight
    // bytes at a time, and in the bytes after the last eight.
    for (const std::string text : {"the coffee was caf\xE9 au lait", "au lait, caf\xE9"}) {
        // In the UTF-8 forms é takes bytes 18 and 19 of 28 in the first text, inside the third
        // group of eight, and bytes 12 and 13 of 14 in the second, inside the remainder.
        std::string utf8 = text;
        utf8.replace(utf8.find('\xE9'), 1, "\xC3\xA9");
        Sync later(text + "\r\n", {{utf8}});
        ASSERT_TRUE(later.Init());
        auto* line = static_cast<CSLine*>(later->GetNewLines()->GetHead()->m_pItem);
        EXPECT_EQ(line->GetText(), text);
        EXPECT_NE(line->GetPartner(), nullptr) << text;
    }

    // 0xE9 opens a three-byte sequence in UTF-8 and the space behind it cannot continue one, so
    // this line is not valid UTF-8 and its bytes are taken as they are.
    Sync stored("Caf\xE9 au lait\r\n", {{"Caf\xE9 au lait"}});
    ASSERT_TRUE(stored.Init());
    EXPECT_NE(static_cast<CSLine*>(stored->GetNewLines()->GetHead()->m_pItem)->GetPartner(), nullptr)
        << "a transcript line that is no UTF-8 holds the code page's bytes already";
}

TEST(AnnotationSynchronizer, RangeForLineIndexCountsEmbeddedBreaksTwice)
{
    Sync sync("x\r\n", {{"first", "two\nparts", "third"}, {"fourth"}});
    ASSERT_TRUE(sync.Init());
    struct Case {
        int index;
        std::string expected;
    };
    const Case cases[] = {
        {0, P(0, 1, 2) + "-" + P(0, 1, 9)}, {1, P(0, 2, 2) + "-" + P(0, 2, 9)}, {2, P(0, 2, 2) + "-" + P(0, 2, 9)},
        {3, P(0, 3, 2) + "-" + P(0, 3, 9)}, {4, P(1, 1, 2) + "-" + P(1, 1, 9)}, {5, "none"},
    };
    for (const auto& c : cases) {
        CTranscriptRange range;
        // The columns go in as 9 and then 2, yet the range runs from 2 to 9: they are put in
        // order. They are not cut to the text either, as "first" has only five characters.
        EXPECT_EQ(sync->GetRangeForLineIndex(c.index, 9, 2, range) ? Text(range) : "none", c.expected) << c.index;
    }
}

TEST(AnnotationSynchronizer, DisplayLocationTakesThePrintedPageNumber)
{
    Sync sync("a\r\n", {{"a"}, {"b"}}, 41);
    ASSERT_TRUE(sync.Init());
    EXPECT_EQ(sync->GetTxDisplayLocation(CTranscriptPoint(1, 3, 7)), CTranscriptPoint(42, 3, 7));
    EXPECT_EQ(sync->GetTxDisplayLocation(CTranscriptPoint(9, 3, 7)), CTranscriptPoint(0, 3, 7)) << "beyond the table";
}

TEST(AnnotationSynchronizer, WithoutTranscriptQueriesFailAndTheDisplayPageIsTheIndexPlusOne)
{
    // Log lines are kept in memory so that the warnings can be counted at the end.
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    TestFolder folder;
    TestFolder::Write(folder / "1.txt", "a\r\n");
    CAnnotationSynchronizer sync;
    EXPECT_FALSE(sync.Init((folder / "1.txt").c_str(), (folder / "missing.ptx").c_str()));
    EXPECT_FALSE(sync.Init((folder / "missing.txt").c_str(), nullptr));
    EXPECT_FALSE(sync.IsSynchronized());
    CTranscriptRange range;
    EXPECT_FALSE(sync.GetTranscriptRange(0, 0, 0, 1, range));
    EXPECT_FALSE(sync.GetRangeForLineIndex(0, 0, 1, range));
    // Without a page table the index 0 is shown as page 1. The same point is asked for twice to
    // prove that the warning is repeated and not held back after the first time.
    EXPECT_EQ(sync.GetTxDisplayLocation(CTranscriptPoint(0, 4, 2)), CTranscriptPoint(1, 4, 2));
    EXPECT_EQ(sync.GetTxDisplayLocation(CTranscriptPoint(0, 4, 2)), CTranscriptPoint(1, 4, 2));
    int warnings = 0;
    for (const auto& line : sink->Lines())
        if (line.level == CXLOG_WARN && line.text.find("Annotation display location may be invalid.") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 2) << "once per call";
    // The logger is shared by the whole process, so this test's sink must not stay behind for the
    // next one.
    CCXLogger::Destroy();
}

TEST(AnnotationSynchronizer, GapsBetweenMatchedRunsAreAlignedOnTheirOwn)
{
    // "Yes." occurs in both gaps of the old text and twice in the transcript, so it anchors only
    // inside the gap between the runs around it.
    const std::vector<std::string> old = {"unique start", "Q. Did you?", "Yes.", "middle anchor", "Q. Again?",
                                          "Yes.", "unique end"};
    const std::vector<std::string> converted = {"unique start", "Q. Did you then?", "Yes.", "middle anchor",
                                                "Q. Again then?", "Yes.", "unique end"};
    Sync sync(Joined(old), {converted});
    ASSERT_TRUE(sync.Init());
    std::vector<int> partners;
    std::vector<CSLine*> theirs;
    for (CListNode* node = sync->GetNewLines()->GetHead(); node; node = node->m_pNext)
        theirs.push_back(static_cast<CSLine*>(node->m_pItem));
    for (CListNode* node = sync->GetOldLines()->GetHead(); node; node = node->m_pNext) {
        auto* line = static_cast<CSLine*>(node->m_pItem);
        int found = -1;
        // Partners are compared by address and not by text, since the two "Yes." lines could not
        // be told apart otherwise.
        for (size_t i = 0; i < theirs.size(); ++i)
            if (line->GetPartner() == theirs[i])
                found = static_cast<int>(i);
        partners.push_back(found);
    }
    // The -1 entries are the two questions whose wording changed. Both "Yes." lines pair at their
    // own places, 2 and 5, and not crosswise.
    EXPECT_EQ(partners, (std::vector<int>{0, -1, 2, 3, -1, 5, 6}));
}

// The converted transcript's lines as its import kept them stand in for its pages: the file
// here holds other lines, so a range shows which were aligned. Lines not whole, or of another
// number of pages than the file's, are not taken.
TEST(AnnotationSynchronizer, LinesKeptByTheImportStandInForTheFilesPages)
{
    const std::vector<std::string> old = {"alpha beta", "gamma delta", "epsilon"};
    const Pages filePages = {{"one two"}, {"three"}};
    auto kept = [](Pages pages, bool whole) {
        auto lines = std::make_shared<SWrittenLines>();
        lines->pages = std::move(pages);
        lines->whole = whole;
        return lines;
    };
    // The reference result, obtained with the same query when no kept lines are given; a case
    // whose lines are refused must end up with it.
    std::string fromFile;
    {
        Sync sync(Joined(old), filePages);
        ASSERT_TRUE(sync.Init());
        fromFile = Range(*sync, 1, 0, 1, 5);
    }
    const struct {
        const char* name;
        std::shared_ptr<SWrittenLines> lines;
        std::string expected;
    } cases[] = {
        {"taken", kept({{"alpha beta"}, {"gamma delta", "epsilon"}}, true), P(1, 1, 0) + "-" + P(1, 1, 5)},
        {"not whole", kept({{"alpha beta"}, {"gamma delta", "epsilon"}}, false), fromFile},
        {"other page count", kept({{"alpha beta"}, {"gamma delta"}, {"epsilon"}}, true), fromFile},
    };
    // If both ways gave the same range, the "taken" case would pass without showing that the kept
    // lines were used.
    ASSERT_NE(cases[0].expected, fromFile);
    for (const auto& c : cases) {
        Sync sync(Joined(old), filePages);
        ASSERT_TRUE(sync->Init(sync.OldPath().c_str(), sync.NewPath().c_str(), c.lines)) << c.name;
        EXPECT_EQ(Range(*sync, 1, 0, 1, 5), c.expected) << c.name;
    }
}
