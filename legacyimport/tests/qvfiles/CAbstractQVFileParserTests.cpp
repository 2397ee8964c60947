#include "legacyimport/qvfiles/CAbstractQVFileParser.h"
#include "legacyimport/alignment/CQVtoZELCoordinateTranslator.h"

#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps every line with its continuation flag and answers the code it was told for a line.
class CLineParser : public CAbstractQVFileParser {
public:
    CLineParser() : CAbstractQVFileParser(static_cast<CKestrinDB*>(nullptr), nullptr, nullptr) {}
    int ParseLine(const std::string& line) override
    {
        lines.push_back(line);
        continued.push_back(IsContinuation());
        tags.push_back(IsTagLine(line, 'p'));
        return line == stopAt ? code : 0;
    }
    std::vector<std::string> lines;
    std::vector<bool> continued;
    std::vector<bool> tags;
    std::string stopAt = "\x01";
    int code = 0;
};

TEST(CAbstractQVFileParser, LinesAreCutAtTheirEndsAndConverted)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"unix ends", "one\ntwo\n", {"one", "two"}},
        {"windows ends", "one\r\ntwo\r\n", {"one", "two"}},
        {"no end on the last", "one\ntwo", {"one", "two"}},
        {"carriage return inside", "a\rb\nc\n", {"a", "c"}},
        {"empty lines kept", "\n\nx\n", {"", "", "x"}},
        {"empty file", "", {}},
        {"cp1252 to utf-8", "caf\xE9 \x80\n", {"caf\xC3\xA9 \xE2\x82\xAC"}},
        {"nul ends the text", std::string("ab\0cd\nz\n", 8), {"ab", "z"}},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder / "f.txt";
        TestFolder::Write(path, c.content);
        CLineParser parser;
        ASSERT_TRUE(parser.Open(path)) << c.name;
        EXPECT_EQ(parser.Parse(), eQVParseSuccess) << c.name;
        EXPECT_EQ(parser.lines, c.lines) << c.name;
    }
}

TEST(CAbstractQVFileParser, LongLineComesBackInPiecesThatAreNeverTags)
{
    TestFolder folder;
    const std::string path = folder / "long.txt";
    // The piece after the cut would open a record if it opened a line.
    const std::string head(1023, 'a');
    TestFolder::Write(path, head + "\\{=p secret\n\\{=p\n" + std::string(1023, 'b') + "\r\nlast\n");
    CLineParser parser;
    ASSERT_TRUE(parser.Open(path));
    EXPECT_EQ(parser.Parse(), eQVParseSuccess);
    ASSERT_EQ(parser.lines.size(), 5u);
    EXPECT_EQ(parser.lines[0], head);
    EXPECT_EQ(parser.lines[1], "\\{=p secret");
    EXPECT_TRUE(parser.continued[1]);
    EXPECT_FALSE(parser.tags[1]);
    EXPECT_EQ(parser.lines[2], "\\{=p");
    EXPECT_TRUE(parser.tags[2]);
    // A line end right behind a cut makes no empty piece.
    EXPECT_EQ(parser.lines[3], std::string(1023, 'b'));
    EXPECT_EQ(parser.lines[4], "last");
    EXPECT_FALSE(parser.continued[4]);

    const std::string two = folder / "2000.txt";
    TestFolder::Write(two, std::string(2000, 'z'));
    CLineParser other;
    ASSERT_TRUE(other.Open(two));
    other.Parse();
    ASSERT_EQ(other.lines.size(), 2u);
    EXPECT_EQ(other.lines[0].size(), 1023u);
    EXPECT_EQ(other.lines[1].size(), 977u);
}

TEST(CAbstractQVFileParser, LineCodesMapToParseResults)
{
    struct Case {
        int code;
        int result;
    } cases[] = {{2, 7}, {3, 6}, {4, 5}, {5, 4}, {1, 1}, {6, 1}, {-1, 1}};
    TestFolder folder;
    const std::string path = folder / "codes.txt";
    TestFolder::Write(path, "first\nstop\nnever\n");
    for (const auto& c : cases) {
        CLineParser parser;
        parser.stopAt = "stop";
        parser.code = c.code;
        ASSERT_TRUE(parser.Open(path));
        EXPECT_EQ(parser.Parse(), c.result) << c.code;
        EXPECT_EQ(parser.lines.size(), 2u);
        // Parse starts again from the top.
        parser.lines.clear();
        EXPECT_EQ(parser.Parse(), c.result);
        EXPECT_EQ(parser.lines.size(), 2u);
    }
}

TEST(CAbstractQVFileParser, OpenAndCloseAnswers)
{
    TestFolder folder;
    CLineParser parser;
    EXPECT_FALSE(parser.Open(folder / "missing.txt"));
    EXPECT_FALSE(parser.Close());
    EXPECT_FALSE(parser.ReadLine());
    EXPECT_EQ(parser.CountRecords('t'), 0);
    EXPECT_EQ(parser.Parse(), eQVParseSuccess);

    const std::string path = folder / "f.txt";
    TestFolder::Write(path, "x\n");
    ASSERT_TRUE(parser.Open(path));
    // A second open of a file held exclusively is refused.
    CLineParser second;
    EXPECT_FALSE(second.Open(path));
    EXPECT_TRUE(parser.Close());
    EXPECT_TRUE(second.Open(path));
}

TEST(CAbstractQVFileParser, CountRecordsKeepsThePosition)
{
    TestFolder folder;
    const std::string path = folder / "records.txt";
    TestFolder::Write(path, "\\{=t\n\\{=T\nbody\n\\{=t x\n" + std::string(1023, 'q') + "\\{=t\n\\{=u\n");
    CLineParser parser;
    ASSERT_TRUE(parser.Open(path));
    ASSERT_EQ(parser.ReadLine().value(), "\\{=t");
    EXPECT_EQ(parser.CountRecords('t'), 2);
    EXPECT_EQ(parser.CountRecords('u'), 1);
    EXPECT_EQ(parser.CountRecords('T'), 1);
    EXPECT_EQ(parser.ReadLine().value(), "\\{=T");
}

TEST(CAbstractQVFileParser, TextHelpers)
{
    EXPECT_TRUE(CAbstractQVFileParser::IsTag("\\{=t", 't'));
    EXPECT_FALSE(CAbstractQVFileParser::IsTag("\\{=T", 't'));
    EXPECT_TRUE(CAbstractQVFileParser::IsTag("\\n=Name", 'N'));
    EXPECT_FALSE(CAbstractQVFileParser::IsTag("\\n=", 'N'));

    struct Case {
        std::string line;
        std::optional<std::string> value;
    } values[] = {{"\\n=Smith", "Smith"}, {"\\c=1 2", "1 2"}, {"a=b=c", "b=c"}, {"none", std::nullopt},
                  {"\\n=", ""}, {std::string(1024, 'x') + "=late", std::nullopt}};
    for (const auto& c : values)
        EXPECT_EQ(CAbstractQVFileParser::GetValue(c.line), c.value) << c.line;

    std::vector<std::string> list;
    CAbstractQVFileParser::SplitText("  one two   three ", list);
    EXPECT_EQ(list, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(CAbstractQVFileParser, DatesAndToday)
{
    CAbstractQVFileParser::SetTodaySource([] { return CDate(0x07E90C1F); });
    CLineParser parser;
    int time = -1;
    const CDate date = parser.ParseDate("20010203040506", &time);
    EXPECT_EQ(date.GetYear(), 2001);
    EXPECT_EQ(date.GetMonth(), 2);
    EXPECT_EQ(date.GetDay(), 3);
    EXPECT_EQ(time, 4 * 256 + 5);
    EXPECT_EQ(parser.ParseDate("2001020304050").Get(), 0x07E90C1Fu);
    EXPECT_EQ(parser.ParseDate("").Get(), 0x07E90C1Fu);
    // Taken once per parser.
    CAbstractQVFileParser::SetTodaySource([] { return CDate(0x07D00101); });
    EXPECT_EQ(parser.GetToday().Get(), 0x07E90C1Fu);
    CAbstractQVFileParser::SetTodaySource({});

    // The system's today is the local calendar date.
    CLineParser local;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const CDate today = local.GetToday();
    if (tm.tm_hour != 23 || tm.tm_min != 59) {
        EXPECT_EQ(today.GetYear(), tm.tm_year + 1900);
        EXPECT_EQ(today.GetMonth(), tm.tm_mon + 1);
        EXPECT_EQ(today.GetDay(), tm.tm_mday);
    }
}

TEST(CQVtoZELCoordinateTranslator, LinesToPoints)
{
    CQVtoZELCoordinateTranslator translator;
    struct Case {
        int line, column;
        unsigned page, printed, col;
    } cases[] = {{0, 0, 0, 1, 0}, {24, 3, 0, 25, 3}, {25, 0, 1, 1, 0}, {51, 7, 2, 2, 7}};
    for (const auto& c : cases) {
        const CTranscriptPoint p = translator.ToPoint(c.line, c.column);
        EXPECT_EQ(p.GetPage(), c.page) << c.line;
        EXPECT_EQ(p.GetLine(), c.printed) << c.line;
        EXPECT_EQ(p.GetColumn(), c.col) << c.line;
    }
    CTranscriptRange range;
    translator.ToRange(30, 2, 3, 9, range);
    EXPECT_EQ(range.GetStart(), translator.ToPoint(3, 9));
    EXPECT_EQ(range.GetEnd(), translator.ToPoint(30, 2));
}

} // namespace
