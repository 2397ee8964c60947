// The document indexers: word extraction from lines, the five readers, speeches, lines and page
// lines, and the results of a failed open, a cancel and a stopped read.
#include "platform/win/tests/support/TestFolder.h"
#include "platform/win/Windows1252.h"
#include "transcripts/tests/support/TxBuilder.h"
#include "wordindex/indexing/CBuildProgressWrap.h"
#include "wordindex/indexing/CFileIndexer.h"
#include "wordindex/indexing/CTranscriptFileRTXSource.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace {

// Packs a place so that plain number order is reading order: page first, then line, then column.
// Nothing is masked, so line and column must stay below 256; a column of 256 would count as one
// more line.
uint32_t Point(uint32_t page, uint32_t line, uint32_t column) { return page << 16 | line << 8 | column; }

// The words of the map with the columns (low byte of the position) of their occurrences.
std::map<std::string, std::vector<uint32_t>> Columns(const WordMap& words)
{
    // Page, line and printed place are dropped on purpose, since the extraction cases are single
    // lines and differ only in their columns.
    std::map<std::string, std::vector<uint32_t>> out;
    for (const auto& [word, locators] : words)
        for (const CWordLocator& l : locators)
            out[word].push_back(l.position & 0xFF);
    return out;
}

// Counts the steps from 1 and cancels from the given one onward: with 2, the first step passes and
// the second and all later ones report a cancel. The number decides how far an indexer gets before
// it has to stop.
class CCancellingSink : public CBuildProgress {
public:
    explicit CCancellingSink(int cancelAtStep) : m_nCancelAt(cancelAtStep) {}
    void Step(int, int, bool& cancelled) override { cancelled = ++m_nSteps >= m_nCancelAt; }

private:
    int m_nCancelAt;
    int m_nSteps = 0;
};

} // namespace

TEST(WordExtraction, LinesCutAsTheIndexReadsThem)
{
    struct SCase {
        std::string line; // UTF-8
        // Expected words in Windows-1252, each with the columns where it starts.
        std::map<std::string, std::vector<uint32_t>> words;
    };
    // Columns count the characters of the line as read, including those dropped from the word:
    // "e-mail" starts at 6 and "AT&T" at 13, although "dont" and "email" are shorter than their
    // source. They count code page characters, not UTF-8 bytes, so "Ürün" starts at 5 even though
    // the é before it takes two bytes. A period separates, which makes "3.14" two words.
    const std::vector<SCase> cases = {
        {"Don't e-mail AT&T, please.", {{"dont", {0}}, {"email", {6}}, {"att", {13}}, {"please", {19}}}},
        {"and/or 3.14", {{"andor", {0}}, {"3", {7}}, {"14", {9}}}},
        {"", {}},
        // Letters of the code page stay inside words; a character it lacks is '?', a separator.
        {"Café Ürün", {{"caf\xE9", {0}}, {"\xDCr\xFCn", {5}}}},
        {"a\xE2\x82\xACz", {{"a", {0}}, {"z", {2}}}},     // the euro sign (0x80) is a symbol
        {"x\xE4\xB8\xAD" "y", {{"x", {0}}, {"y", {2}}}}, // the code page has no CJK: '?' splits
        {"ª º µ ² ½", {{"\xAA", {0}}, {"\xBA", {2}}, {"\xB5", {4}}, {"\xB2", {6}}}},
    };
    for (const SCase& c : cases) {
        // A new indexer for each case, because an indexer goes on adding to its map until it is
        // reset.
        CSimpleTextIndexer indexer;
        ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, c.line)) << c.line;
        EXPECT_EQ(c.words, Columns(*indexer.GetWordMap())) << c.line;
    }
}

TEST(WordExtraction, ReadsAtMost256CharactersOfALine)
{
    CSimpleTextIndexer indexer;
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, std::string(300, 'A')));
    // The 44 characters beyond the limit are dropped; they do not start a second word.
    ASSERT_EQ(1u, indexer.GetWordMap()->size());
    EXPECT_EQ(std::string(256, 'a'), indexer.GetWordMap()->begin()->first);
}

TEST(WordExtraction, WordsBeginningWithADigitSortLast)
{
    CSimpleTextIndexer indexer;
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, "9lives zebra 10 apple \xC3\xA9t\xC3\xA9"));
    std::vector<std::string> order;
    for (const auto& [word, locators] : *indexer.GetWordMap())
        order.push_back(word);
    // Bytes from 0x80 up sort after "z" but still before the digits, and among the digit words the
    // byte order puts "10" before "9lives".
    EXPECT_EQ((std::vector<std::string>{"apple", "zebra", "\xE9t\xE9", "10", "9lives"}), order);
}

TEST(WordExtraction, TheWordOrderIsUnsignedByteOrderWithDigitsLast)
{
    // The empty string precedes everything, digit words included. "z" before 0xE9 holds only when
    // bytes are compared as unsigned, since a signed 0xE9 would be negative. The literals "\xE9"
    // "a" are split because a hex escape would otherwise take the following letter as another
    // digit.
    struct SCase {
        std::string a, b;
        bool less;
    } cases[] = {
        {"", "a", true},      {"a", "", false},          {"ab", "abc", true},      {"abc", "ab", false},
        {"abc", "abc", false}, {"abd", "abc", false},     {"z", "\xE9", true},      {"\xE9", "z", false},
        {"\xE9" "a", "\xE9" "b", true}, {"a\xFF", "a\x80", false}, {"zz", "0", true},        {"0", "zz", false},
        {"10", "9", true},    {"", "0", true},           {std::string("a\0b", 3), "a", false},
    };
    const AlphaBeforeNumericLessThan less;
    for (const SCase& c : cases)
        EXPECT_EQ(c.less, less(c.a, c.b)) << c.a << " < " << c.b;
}

TEST(WordExtraction, TheBuildReadsAnIndexersWordsInTheWordOrder)
{
    // Words that share their first seven bytes or end inside them, high bytes, an embedded NUL
    // and digits, handed over out of order, some more than once: the build reads them in the
    // word order, each with its occurrences in the order they came; after the map was taken it
    // reads the map, a word read again joining the occurrences it held.
    const std::vector<std::string> words = {
        "abcdefgh", "abcdefg", "abcdefga", std::string("abcdefg\0", 8), "abcdef", "abcdefgz", "b",
        "0abcdefgx", "0abcdefg", "10", "9", "\xE9", "z", "a\xFF", "a\x80", std::string("a\0b", 3), "a", "zz"};
    CFileIndexer indexer;
    // Raised before each AddWord, so it is both a rising position and the number of occurrences
    // handed over.
    uint32_t position = 0;
    // The first pass hands over each of the 18 words once, shuffled: 7 and 18 share no factor, so
    // i * 7 % 18 hits each index exactly once. The second pass starts at 1 and takes every other
    // index, which repeats 9 words and brings the total to 27.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = pass; i < words.size(); i += 1 + pass) {
            std::string word = words[(i * 7) % words.size()];
            indexer.AddWord(word, 0, ++position, 0);
        }
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end(), AlphaBeforeNumericLessThan());
    // Collects the words as the build would read them and checks on the way that the occurrences
    // of each are ascending. As positions only rise, ascending means in the order they came.
    auto read = [](const WordRefs& refs) {
        std::vector<std::string> out;
        for (const SWordRef& ref : refs) {
            out.push_back(*ref.word);
            EXPECT_TRUE(std::is_sorted(ref.locators->begin(), ref.locators->end(),
                                       [](const auto& a, const auto& b) { return a.position < b.position; }));
        }
        return out;
    };
    EXPECT_EQ(sorted, read(indexer.OrderedWords()));
    // The order check alone would not notice a lost or doubled occurrence; the sum has to be 27.
    // Reading the words a second time also shows that the first reading used nothing up.
    size_t occurrences = 0;
    for (const SWordRef& ref : indexer.OrderedWords())
        occurrences += ref.locators->size();
    EXPECT_EQ(position, occurrences);

    // Taking the map changes what the indexer reads from, so the additions below go through a
    // different path than the ones above. The same map is expected to show them without being
    // fetched again.
    const WordMapPtr map = indexer.GetWordMap();
    ASSERT_EQ(words.size(), map->size());
    // Falls between "abcdefga" and "abcdefgh", in the middle of the words that share seven bytes,
    // so appending it at the end would break the order.
    const std::string fresh = "abcdefgb";
    std::string again = "abcdefg", word = fresh;
    indexer.AddWord(again, 0, ++position, 0);
    // Kept because the position moves on with the next word.
    const uint32_t againAt = position;
    indexer.AddWord(word, 0, ++position, 0);
    // Inserted at its sorted place, so the expected list stays in the word order.
    sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), fresh, AlphaBeforeNumericLessThan()), fresh);
    EXPECT_EQ(sorted, read(indexer.OrderedWords()));
    EXPECT_EQ(againAt, map->at("abcdefg").back().position);
    // Only the fresh word adds an entry; the repeated one adds an occurrence to the entry it had.
    EXPECT_EQ(words.size() + 1, map->size());

    indexer.Reset();
    std::string one = "one";
    indexer.AddWord(one, 0, 1, 0);
    // After the reset neither the earlier words nor the earlier map may show through.
    EXPECT_EQ(std::vector<std::string>{"one"}, read(indexer.OrderedWords()));
}

TEST(WordExtraction, OneIndexerKeepsEveryDocumentsWordsApart)
{
    // Thousands of words, each twice (the indexer's look-up outgrows its first size), then a
    // reset and a second document sharing a few words, then the map changed by its user and
    // a third document: each map holds its own document's words, every occurrence in order.
    auto textOf = [](int first, int count) {
        std::string text;
        // A line ends after a word whose number leaves 39 when divided by 40. Forty words such as
        // "w2999 " take 240 characters, which stays under the 256 that are read of a line; longer
        // lines would lose words. The 6000 words make 150 lines, so the line number also fits its
        // byte.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = first; i < first + count; ++i)
                text += "w" + std::to_string(i) + (i % 40 == 39 ? "\n" : " ");
        return text;
    };
    // Each word is expected twice, once for each pass of textOf.
    auto expected = [](int first, int count) {
        std::map<std::string, size_t> words;
        for (int i = first; i < first + count; ++i)
            words["w" + std::to_string(i)] = 2;
        return words;
    };
    // Reduces a map to the number of occurrences per word and checks that each word's positions
    // ascend.
    auto held = [](const WordMap& map) {
        std::map<std::string, size_t> words;
        for (const auto& [word, locators] : map) {
            words[word] = locators.size();
            EXPECT_TRUE(std::is_sorted(locators.begin(), locators.end(), [](const auto& a, const auto& b) {
                return a.position < b.position;
            })) << word;
        }
        return words;
    };
    CSimpleTextIndexer indexer;
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, textOf(0, 3000)));
    EXPECT_EQ(expected(0, 3000), held(*indexer.GetWordMap()));
    indexer.Reset();
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, textOf(2990, 20)));
    // The words w2990 to w2999 occur in both documents. A count of 4 for them would mean that the
    // first document's occurrences outlived the reset.
    EXPECT_EQ(expected(2990, 20), held(*indexer.GetWordMap()));
    // No reset here: the user empties the map directly, and the indexer must not go on using what
    // it remembers of the entries removed. The words w5 to w11 were all in the first document too.
    indexer.GetWordMap()->clear();
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, textOf(5, 7)));
    EXPECT_EQ(expected(5, 7), held(*indexer.GetWordMap()));
}

TEST(SimpleTextIndexer, LinesAtLineFeedsWithoutEmptyOnesAndNoPlaces)
{
    CSimpleTextIndexer indexer;
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, "a\n\nb"));
    const WordMap& words = *indexer.GetWordMap();
    ASSERT_EQ(2u, words.size());
    // Page and printed place stay 0, as plain text has neither.
    EXPECT_EQ((WordLocators{{Point(0, 0, 0), 0, 0}}), words.at("a"));
    EXPECT_EQ((WordLocators{{Point(0, 1, 0), 0, 0}}), words.at("b"));
    EXPECT_EQ((std::vector<uint32_t>{Point(0, 0, 0), Point(0, 1, 0)}), *indexer.GetLineList());
}

TEST(PtxFileIndexer, TranscriptLinesSpeechesAndPrintedPlaces)
{
    TestFolder dir;
    txtest::Transcript t;
    txtest::Page first;
    // Differs from the page index on purpose: positions use the index counted from 0, and places
    // use the printed number.
    first.printedNumber = 7;
    first.lines = {{1, "Opening", ""}};
    txtest::Page second;
    second.printedNumber = 8;
    second.texts = true;
    second.flags = 0;
    second.lines = {{1, "Q. Where?", ""}, {2, "Still asking", ""}, {3, "Don't e-mail AT&T, please.", ""}, {4, "", ""}};
    // One value for each line of the page. The low byte comes back as the speaker in the speech
    // list, so the four lines form two speeches, of speakers 2 and 4. The first page has no such
    // values and is expected as speaker 0.
    second.kinds = {0x1002, 0x0002, 0x1004, 0x0004};
    t.pages = {first, second};
    const std::string path = dir / "t.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(t));

    CPtxFileIndexer indexer;
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, path));
    const WordMap& words = *indexer.GetWordMap();
    // The third line of the second page: page index 1, line ordinal 3.
    EXPECT_EQ((WordLocators{{Point(1, 3, 0), Point(8, 3, 0), 0}}), words.at("dont"));
    // The same line as in the extraction cases, so the columns 6, 13 and 19 must come out alike
    // through this reader.
    EXPECT_EQ(Point(1, 3, 6), words.at("email")[0].position);
    EXPECT_EQ(Point(1, 3, 13), words.at("att")[0].position);
    EXPECT_EQ(Point(1, 3, 19), words.at("please")[0].position);
    // An empty line adds its line and no word.
    EXPECT_EQ((std::vector<uint32_t>{Point(0, 1, 0), Point(1, 1, 0), Point(1, 2, 0), Point(1, 3, 0), Point(1, 4, 0)}),
              *indexer.GetLineList());
    // Speaker 0 on page 1; speaker 2 for the question and the line after it; speaker 4 after.
    const std::vector<CSpeechLocator> speeches = {
        {Point(0, 1, 0), Point(0, 1, 0xFF), 0},
        {Point(1, 1, 0), Point(1, 2, 0xFF), 2},
        {Point(1, 3, 0), Point(1, 4, 0xFF), 4},
    };
    // A speech starts at column 0 of its first line and ends at column 0xFF of its last, so each
    // column of that line falls inside it. It does not run on into the next page here, because the
    // speaker changes there.
    EXPECT_EQ(speeches, *indexer.GetSpeechList());
}

TEST(PtxFileIndexer, MissingFileAndCancel)
{
    TestFolder dir;
    CPtxFileIndexer missing;
    // A file that cannot be opened is reported by the result code; no progress object is needed
    // for that.
    EXPECT_EQ(ESCR_DOC_OPEN_FAILED, missing.IndexLines(nullptr, dir / "none.ptx"));

    const std::string path = dir / "long.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(txtest::GeneratedProse(25)));
    struct SCase {
        // The step, counted from 1, at which the sink begins to cancel. 2 falls on the start of
        // the document, 4 on page 10 and so in the middle of the reading, and 100 lies beyond the
        // steps a 25-page document makes.
        int cancelAt;
        ESCResult expected;
    };
    // Steps: StartFiles, StartFile, then pages 0, 10 and 20.
    for (const SCase& c : {SCase{2, ESCR_CANCELLED}, SCase{4, ESCR_CANCELLED}, SCase{100, ESCR_OK}}) {
        CCancellingSink sink(c.cancelAt);
        CBuildProgressWrap progress(&sink, false);
        // The caller starts the run, and this uses up step 1; the indexer then starts its own
        // document on the same wrapper.
        progress.StartFiles(1);
        CPtxFileIndexer indexer;
        EXPECT_EQ(c.expected, indexer.IndexLines(&progress, path)) << c.cancelAt;
    }
}

namespace {

// A realtime transcript in memory: pages of lines, the last of which may still be written.
class CFakeRtxLine : public IIndexableRTXLine {
public:
    CFakeRtxLine(std::string text, uint8_t number, uint16_t flags, bool incomplete)
        : m_text(std::move(text)), m_number(number), m_flags(flags), m_incomplete(incomplete)
    {
    }
    const char* GetText() override { return m_text.c_str(); }
    uint8_t GetNumber() override { return m_number; }
    uint16_t GetFlags() override { return m_flags; }
    bool IsIncomplete() override { return m_incomplete; }

private:
    std::string m_text;
    uint8_t m_number;
    uint16_t m_flags;
    bool m_incomplete;
};

// Hands out its lines through a cursor that only moves forward, so a page can be read once. The
// null pointer after the last line ends the reading.
class CFakeRtxPage : public IIndexableRTXPage {
public:
    CFakeRtxPage(uint16_t number, bool last) : m_number(number), m_last(last) {}
    uint16_t GetNumber() override { return m_number; }
    IIndexableRTXLine* NextLine() override { return m_next < lines.size() ? &lines[m_next++] : nullptr; }
    bool IsLastPage() override { return m_last; }
    // A deque, because adding at the end leaves the elements where they are; pointers to lines
    // already handed out stay valid.
    std::deque<CFakeRtxLine> lines;

private:
    uint16_t m_number;
    bool m_last;
    size_t m_next = 0;
};

class CFakeRtxFile : public IIndexableRTXFile {
public:
    void Prepare() override { prepared = true; }
    uint32_t GetPageCount() override { return static_cast<uint32_t>(pages.size()); }
    // An index past the end gives a null pointer instead of an error.
    IIndexableRTXPage* GetPage(uint32_t index) override { return index < pages.size() ? &pages[index] : nullptr; }
    void ReleasePage(IIndexableRTXPage*) override { ++released; }
    std::deque<CFakeRtxPage> pages;
    bool prepared = false;
    int released = 0;
};

// Knows a single name, "live"; any other gets a null pointer, which the indexer has to report as a
// failed open. Closings are counted, so a test can see that the file was given back.
class CFakeRtxFactory : public IIndexableRTXFileFactory {
public:
    std::shared_ptr<IIndexableRTXFile> OpenFile(const std::string& path) override
    {
        return path == "live" ? file : nullptr;
    }
    void CloseFile(std::shared_ptr<IIndexableRTXFile>) override { ++closed; }
    std::shared_ptr<CFakeRtxFile> file = std::make_shared<CFakeRtxFile>();
    int closed = 0;
};

} // namespace

TEST(RtxFileIndexer, AnIncompleteLineOnTheLastPageEndsTheReading)
{
    CFakeRtxFactory factory;
    factory.file->pages.emplace_back(3, false);
    factory.file->pages.back().lines.emplace_back("first page", 1, 0x1002, true); // incomplete but not last page
    // The last page starts with a finished line, which shows that only the incomplete line is left
    // out and not the whole page.
    factory.file->pages.emplace_back(4, true);
    factory.file->pages.back().lines.emplace_back("done line", 1, 0, false);
    factory.file->pages.back().lines.emplace_back("still typ", 2, 0, true);
    CRtxFileIndexer indexer(&factory);
    ASSERT_EQ(ESCR_OK, indexer.IndexLines(nullptr, "live"));
    EXPECT_TRUE(factory.file->prepared);
    // The file must be closed exactly once, also when the reading ends at an unfinished line.
    EXPECT_EQ(1, factory.closed);
    const WordMap& words = *indexer.GetWordMap();
    // The position holds the page index 0, and the place holds 3, the number the page reports. The
    // line is indexed although it is incomplete, because its page is not the last.
    EXPECT_EQ((WordLocators{{Point(0, 1, 0), Point(3, 1, 0), 0}}), words.at("first"));
    EXPECT_EQ((WordLocators{{Point(1, 1, 5), Point(4, 1, 5), 0}}), words.at("line"));
    // None of the unfinished line may be indexed, not even "still", which is already a whole word.
    EXPECT_EQ(0u, words.count("still"));

    CRtxFileIndexer none(&factory);
    EXPECT_EQ(ESCR_DOC_OPEN_FAILED, none.IndexLines(nullptr, "gone"));
}

TEST(RtxFileIndexer, TheCasesTranscriptFilesReadAsTheTranscriptReaderReadsThem)
{
    TestFolder dir;
    txtest::Transcript t = txtest::GeneratedProse(3);
    // Gives the middle page speakers of its own, 4 for the first line and 2 for the rest, so that
    // the speech lists compared below hold more than one plain speech.
    t.pages[1].texts = true;
    t.pages[1].flags = 0;
    t.pages[1].kinds.assign(t.pages[1].lines.size(), 0x0002);
    t.pages[1].kinds[0] = 0x1004;
    txtest::WriteFile(dir / "live.rtx", txtest::BuildPlain(t));

    // Its result is the reference: both readers get the same file, so the words, speeches and
    // lines have to be equal.
    CPtxFileIndexer transcript;
    ASSERT_EQ(ESCR_OK, transcript.IndexLines(nullptr, dir / "live.rtx"));
    CTranscriptFileRTXFactory factory(dir.Path());
    // The name is accepted bare, relative to the factory's folder, and also as the path of that
    // file in the folder.
    for (const std::string& name : {std::string("live.rtx"), dir / "live.rtx"}) {
        CRtxFileIndexer realtime(&factory);
        ASSERT_EQ(ESCR_OK, realtime.IndexLines(nullptr, name)) << name;
        EXPECT_EQ(*transcript.GetWordMap(), *realtime.GetWordMap());
        EXPECT_EQ(*transcript.GetSpeechList(), *realtime.GetSpeechList());
        EXPECT_EQ(*transcript.GetLineList(), *realtime.GetLineList());
    }
    // Every page is handed back and the file can be opened again.
    std::shared_ptr<IIndexableRTXFile> file = factory.OpenFile("live.rtx");
    ASSERT_TRUE(file);
    // Called before the page count is asked for, in keeping with the contract the fake file above
    // mirrors.
    file->Prepare();
    ASSERT_EQ(3u, file->GetPageCount());
    IIndexableRTXPage* last = file->GetPage(2);
    ASSERT_NE(nullptr, last);
    EXPECT_TRUE(last->IsLastPage());
    // Index 3 is one past the last of three pages.
    EXPECT_EQ(nullptr, file->GetPage(3));
    // The page goes back before its file is closed, since it belongs to the file.
    file->ReleasePage(last);
    // Moved, so the test keeps no reference of its own to the closed file.
    factory.CloseFile(std::move(file));

    // Only plain names inside the folder are opened.
    for (const char* refused : {"../live.rtx", "sub/live.rtx", "..", "", "missing.rtx"}) {
        CRtxFileIndexer indexer(&factory);
        // Each refused name gives the same result as a file that does not exist.
        EXPECT_EQ(ESCR_DOC_OPEN_FAILED, indexer.IndexLines(nullptr, refused)) << refused;
    }
}

TEST(OcrFileIndexer, WordBoxesPagesAndSpeeches)
{
    TestFolder dir;
    const std::string path = dir / "ocr.xml";
    // Page 2 is empty, but it still counts, so the words after it are on pages 3 and 4. Page 4 has
    // a box with nothing but commas, which yields no word.
    TestFolder::Write(path, "<?xml version=\"1.0\"?><Doc>"
                            "<Page><Word X1=\"10\" Y1=\"20\" X2=\"30\" Y2=\"40\">U.S.A.</Word>"
                            "<Word X1=\"1\">3.14</Word></Page>"
                            "<Page></Page>"
                            "<Page><Word X1=\"5\" Y1=\"6\" X2=\"7\" Y2=\"8\">Caf\xC3\xA9</Word></Page>"
                            "<Page><Word>,,,</Word></Page>"
                            "</Doc>");
    COcrFileIndexer indexer;
    ASSERT_EQ(ESCR_OK, indexer.IndexWordBoxes(nullptr, path));
    const WordMap& words = *indexer.GetWordMap();
    // The position is the upper left corner as y << 16 | x, the place is the lower right corner,
    // and the page counts from 1. A box is one word whatever separators it holds: "U.S.A." becomes
    // "usa", and "3.14" becomes "314", where a text line would give two words.
    EXPECT_EQ((WordLocators{{20u << 16 | 10, 40u << 16 | 30, 1}}), words.at("usa"));
    // Coordinates absent from the box count as 0, so only X1 = 1 remains in the position.
    EXPECT_EQ((WordLocators{{1, 0, 1}}), words.at("314"));
    EXPECT_EQ((WordLocators{{6u << 16 | 5, 8u << 16 | 7, 3}}), words.at("caf\xE9"));
    EXPECT_EQ(3u, words.size());
    // Pages 1, 3, 4 read (page 2 has no word): speeches (1, 3|1), (3, 4|1), (4, 4|1).
    const std::vector<CSpeechLocator> speeches = {
        {1u << 16, 3u << 16 | 1, 8}, {3u << 16, 4u << 16 | 1, 8}, {4u << 16, 4u << 16 | 1, 8}};
    // A speech reaches to the start of the next page that was read, so page 1 runs to page 3. The
    // last page has no successor and ends at itself. Page 4 has a speech although no word came
    // from it.
    EXPECT_EQ(speeches, *indexer.GetSpeechList());
    // Follows the same rule: the entry of a page names the next page read, and the last names
    // itself, giving 3, 4, 4.
    EXPECT_EQ((std::vector<uint32_t>{3u << 16 | 0x100, 4u << 16 | 0x100, 4u << 16 | 0x100}), *indexer.GetLineList());

    witest::CLogScope log;
    // The elements are never closed, so this is not well-formed XML, and the result is that of a
    // failed open.
    TestFolder::Write(dir / "bad.xml", "<Doc><Page>");
    COcrFileIndexer bad;
    EXPECT_EQ(ESCR_DOC_OPEN_FAILED, bad.IndexWordBoxes(nullptr, dir / "bad.xml"));
}

namespace {

// The document viewer's reader over a list of pieces.
class CFakeContent : public KestrinCaseUpgrade::ICaseContentIndexer {
public:
    // One run of text: its page counted from 0, its offset in the whole document, and its line
    // within the page.
    struct SPiece {
        std::string text;
        uint16_t page;
        uint32_t offset;
        uint8_t line;
    };
    explicit CFakeContent(std::vector<SPiece> pieces, uint16_t pages) : m_pieces(std::move(pieces)), m_nPages(pages) {}
    bool Open(const std::string& path, bool, bool) override { return path == "doc.pex"; }
    bool GetNextWord(std::string& text, uint16_t& page, uint32_t& offset, uint8_t& line) override
    {
        // Answers false at the end and leaves the caller's variables untouched.
        if (m_next >= m_pieces.size())
            return false;
        const SPiece& p = m_pieces[m_next++];
        text = p.text;
        page = p.page;
        offset = p.offset;
        line = p.line;
        return true;
    }
    // Given separately from the pieces, so that an empty document can report 0 pages.
    uint16_t GetNumPages() override { return m_nPages; }

private:
    std::vector<SPiece> m_pieces;
    uint16_t m_nPages;
    size_t m_next = 0;
};

} // namespace

TEST(ViewerTechFileIndexer, RunsGivePageLinesAndPageSpeeches)
{
    // Offsets run on across pages, while the line number starts again at 0 on the second page.
    const std::vector<CFakeContent::SPiece> pieces = {
        {"Hello", 0, 0, 0}, {"world", 0, 6, 0}, {"Next", 0, 12, 1}, {"Page-two", 1, 20, 0}};
    // The indexer gets a function that makes the reader, not a reader. The function refers to the
    // pieces above, which therefore have to live as long as the indexer uses it.
    CViewerTechFileIndexer indexer([&] { return std::make_unique<CFakeContent>(pieces, 2); });
    ASSERT_EQ(ESCR_OK, indexer.IndexTextRuns(nullptr, "doc.pex"));
    const WordMap& words = *indexer.GetWordMap();
    EXPECT_EQ((WordLocators{{6, 0, 0}}), words.at("world"));
    // For this reader the position is the offset, the place is the line within the page, and the
    // page is kept apart, counted from 0.
    EXPECT_EQ((WordLocators{{12, 1, 0}}), words.at("next"));
    EXPECT_EQ((WordLocators{{20, 0, 1}}), words.at("pagetwo"));
    EXPECT_EQ((std::vector<CSpeechLocator>{{0, 1u << 16 | 1, 8}, {1u << 16, 1u << 16 | 1, 8}}),
              *indexer.GetSpeechList());
    EXPECT_EQ((std::vector<CVTPageLineInfo>{{0, 0}, {1, 12}, {1u << 16, 20}, {2u << 16, 28}}),
              *indexer.GetPageLineList());

    CViewerTechFileIndexer empty([&] { return std::make_unique<CFakeContent>(std::vector<CFakeContent::SPiece>{}, 0); });
    ASSERT_EQ(ESCR_OK, empty.IndexTextRuns(nullptr, "doc.pex"));
    EXPECT_TRUE(empty.GetWordMap()->empty());
    EXPECT_TRUE(empty.GetSpeechList()->empty());
    // Even an empty document gets the closing entry, as if page 0 had been its last, with the text
    // ending at offset 0.
    EXPECT_EQ((std::vector<CVTPageLineInfo>{{0x10000, 0}}), *empty.GetPageLineList());

    // A program without a document viewer has no reader: the document does not open.
    CViewerTechFileIndexer none(nullptr);
    EXPECT_EQ(ESCR_DOC_OPEN_FAILED, none.IndexTextRuns(nullptr, "doc.pex"));
}
