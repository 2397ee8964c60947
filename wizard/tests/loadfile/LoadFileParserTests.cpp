// The load-file parser: the rows and fields of each kind of line, with every case also placed
// so that its bytes fall across the 2,048-byte blocks the file is read in; byte-order marks,
// lone LFs, long rows, and files that cannot be opened.
#include "wizard/loadfile/CLoadFileParser.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/win/Windows1252.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct Format {
    const char* name;
    std::string field, qualifier, row;
};
const Format kCsv{"Comma Separated Values", ",", "\"", "\r\n"};
const Format kConcordance{"Concordance", "\x14", "\xfe", "\r\n"};
const Format kCustom{"Custom", ",", "\"", "\r\n"};
const Format kNoQualifier{"CaseCentral", "^", "", "\r\n"};

Rows ReadAll(const WizardTestDir& dir, const std::string& bytes, const Format& format)
{
    CLoadFileParser parser;
    EXPECT_TRUE(parser.Open(dir.Write("load.dat", bytes)));
    parser.Start(format.field, "|", format.qualifier, format.row, format.name);
    Rows rows;
    std::vector<std::string> fields;
    int expected = 1;
    for (int number; (number = parser.ReadRow(fields)) != -1; ++expected) {
        EXPECT_EQ(number, expected);
        rows.push_back(fields);
    }
    return rows;
}

TEST(LoadFileParser, RowsAndFields)
{
    struct Case {
        const char* name;
        Format format;
        std::string bytes;
        Rows rows;
    } cases[] = {
        {"Concordance line", kConcordance, "\xfe" "a\xfe\x14\xfe" "b, c\xfe\r\n", {{"a", "b, c"}}},
        {"doubled qualifiers", kCsv, "\"He said \"\"hi\"\"\",x\r\n", {{"He said \"hi\"", "x"}}},
        {"empty middle field", kCsv, "a,,b\r\n", {{"a", "", "b"}}},
        {"trailing delimiter", kCsv, "a,b,\r\n", {{"a", "b"}}},
        {"qualified line break", kCsv, "\"a\r\nb\",c\r\nd\r\n", {{"a\r\nb", "c"}, {"d"}}},
        {"qualified LF", kCsv, "\"a\nb\",c\n", {{"a\nb", "c"}}},
        {"unclosed qualifier", kCsv, "x,\"abc\r\ndef", {{"x", "abc\r\ndef"}}},
        {"Custom keeps qualifiers", kCustom, "\"a, b\",c\r\n", {{"\"a, b\"", "c"}}},
        {"Custom unclosed", kCustom, "\"ab", {{"ab"}}},
        {"Custom trims inside its qualifiers", kCustom, " \"  a, b \t\" ,\" \"\r\n", {{"\"a, b\"", "\"\""}}},
        {"last line without delimiter", kCsv, "x\r\n  y\t", {{"x"}, {"y"}}},
        {"empty line is a row", kCsv, "a\r\n\r\nb\r\n", {{"a"}, {}, {"b"}}},
        {"lone LF ends a row", kCsv, "a,b\nc\r\n", {{"a", "b"}, {"c"}}},
        {"lone CR is data", kNoQualifier, "a\rb^c\r\n", {{"a\rb", "c"}}},
        {"inch mark kept", kCsv, "\"pipe 5\"\"\",x\r\n", {{"pipe 5\"", "x"}}},
        // The processor removes one enclosing pair, giving back "quoted" with its quotes.
        {"literal enclosing quotes", kCsv, "\"\"\"quoted\"\"\"\r\n", {{"\"\"quoted\"\""}}},
        {"empty qualified field", kCsv, "\"\",a\r\n", {{"", "a"}}},
        {"blanks trimmed", kCsv, " a \t, \" b \" \r\n", {{"a", "b"}}},
        {"zero bytes dropped", kCsv, std::string("a\0b,c\r\n", 7), {{"ab", "c"}}},
        {"UTF-8 mark not in the first field", kCsv, "\xEF\xBB\xBF" "a,b\r\n", {{"a", "b"}}},
        {"no qualifier", kNoQualifier, "\"a\"^b\r\n", {{"\"a\"", "b"}}},
    };
    WizardTestDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll(dir, c.bytes, c.format), c.rows) << c.name;
        // The same line starting a little before and at the end of the first block.
        const std::string filler = "f\r\n";
        for (size_t shift = 0; shift < 8; ++shift) {
            const size_t lead = CLoadFileParser::kBlockSize - shift - filler.size();
            std::string bytes = std::string(lead, 'p') + filler + c.bytes;
            if (c.bytes.rfind("\xEF\xBB\xBF", 0) == 0)
                continue; // a mark counts only at the file's start
            Rows rows = ReadAll(dir, bytes, c.format);
            ASSERT_FALSE(rows.empty()) << c.name;
            if (c.format.field == "^" || c.format.field == "\x14" || c.format.field == ",") {
                rows.erase(rows.begin()); // the filler row
                EXPECT_EQ(rows, c.rows) << c.name << " shifted " << shift;
            }
        }
    }
}

TEST(LoadFileParser, LongRowsKeepAllFields)
{
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += (i ? "," : "") + std::to_string(i);
    WizardTestDir dir;
    const Rows rows = ReadAll(dir, line + "\r\nnext\r\n", kCsv);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 200u);
    EXPECT_EQ(rows[0][199], "199");
    EXPECT_EQ(rows[1], std::vector<std::string>{"next"});
}

TEST(LoadFileParser, EachEncodingSplitsAndHandsBackUtf8)
{
    // A Concordance file in Windows-1252, and the same text in UTF-8 with and without a mark:
    // the qualifier "\xfe" (thorn) matches in each, and the fields come back in UTF-8.
    const std::string twin = "\xfe" "caf\xe9\xfe\x14\xfe" "b\xfe\r\n\xfe" "x\xfe\r\n";
    const Rows expected{{"caf\xc3\xa9", "b"}, {"x"}};
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"Windows-1252", twin, false},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + Windows1252ToUtf8(twin), true},
        {"UTF-8 without a mark", Windows1252ToUtf8(twin), true},
        // The blocks read first end inside a character (the blanks are trimmed): still UTF-8.
        {"UTF-8 cut at the block", std::string(2 * CLoadFileParser::kBlockSize - 1, ' ') + Windows1252ToUtf8(twin), true},
    };
    WizardTestDir dir;
    for (const auto& c : cases) {
        CLoadFileParser parser;
        ASSERT_TRUE(parser.Open(dir.Write("load.dat", c.bytes)));
        parser.Start(kConcordance.field, "|", kConcordance.qualifier, kConcordance.row, kConcordance.name);
        EXPECT_EQ(c.utf8, parser.ReadsUtf8()) << c.name;
        Rows rows;
        for (std::vector<std::string> fields; parser.ReadRow(fields) != -1;)
            rows.push_back(fields);
        EXPECT_EQ(rows, expected) << c.name;
    }
}

TEST(LoadFileParser, FilesThatCannotBeOpened)
{
    uitest::CScriptedUIServices ui;
    WizardTestDir dir;
    CLoadFileParser parser;
    EXPECT_FALSE(parser.Open((dir.Path() / "missing.dat").string()));
    EXPECT_TRUE(parser.GetPath().empty());
    EXPECT_FALSE(parser.Open(dir.Path().string())); // a folder
    const std::string fifo = (dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(parser.Open(fifo)); // refused at once instead of waiting for a writer
    const auto boxes = ui.CallsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Unable to open Load File " + (dir.Path() / "missing.dat").string() + ". CFile cause 2");
}

} // namespace
