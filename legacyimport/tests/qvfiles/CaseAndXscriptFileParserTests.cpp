// The case file and the transcripts list read from synthetic older projects.
#include "legacyimport/qvfiles/CQVTCaseQVFileParser.h"
#include "legacyimport/qvfiles/CTranscriptQVFileInfo.h"
#include "legacyimport/qvfiles/CXscriptQVFileParser.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"

#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

using oldproject::COldProjectBuilder;

// The middle comment line looks like a case name tag. It must neither replace the name nor appear
// in the comments, whose remaining lines are joined with CRLF.
TEST(CQVTCaseQVFileParser, ReadsTheCaseFile)
{
    TestFolder folder;
    COldProjectBuilder project(folder.Path(), "Smith");
    const std::string path =
        project.CaseFile("Smith v. J\xC3\xB6nes", "0042-17", "20040305061507", 9, {"first", "\\cn=X", "second"});
    CQVTCaseQVFileParser parser(nullptr, nullptr);
    // The stale texts show that a successful parse replaces what the caller's strings held.
    std::string name = "stale", matter = "stale", comments = "stale";
    COleDateTime date;
    ASSERT_EQ(parser.ParseFile(path, name, &matter, &date, &comments), 0);
    EXPECT_EQ(name, "Smith v. J\xC3\xB6nes");
    EXPECT_EQ(matter, "0042-17");
    EXPECT_EQ(comments, "first\r\nsecond");
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), 2004);
    EXPECT_EQ(date.GetMonth(), 3);
    EXPECT_EQ(date.GetDay(), 5);
    EXPECT_EQ(date.GetHour(), 6);
    EXPECT_EQ(date.GetMinute(), 15);
    EXPECT_EQ(date.GetSecond(), 7);
}

// Versions 5 and 9 are accepted, as is a file with no version line, while 4 and 10 give result 6.
TEST(CQVTCaseQVFileParser, VersionsAndFailures)
{
    TestFolder folder;
    COldProjectBuilder project(folder.Path(), "P");
    struct Case {
        int version;
        int result;
    } cases[] = {{4, 6}, {5, 0}, {9, 0}, {10, 6}, {0 /* no line */, 0}};
    for (const auto& c : cases) {
        const std::string path = project.CaseFile("Name", "", "", c.version);
        CQVTCaseQVFileParser parser(nullptr, nullptr);
        std::string name;
        EXPECT_EQ(parser.ParseFile(path, name), c.result) << c.version;
        // Lines before the version line have filled the outputs.
        EXPECT_EQ(name, "Name");
    }
    // A file that cannot be opened gives 4 and leaves the output as it was, unlike a refused
    // version, which comes to light only after the name has been read.
    CQVTCaseQVFileParser parser(nullptr, nullptr);
    std::string name = "kept";
    EXPECT_EQ(parser.ParseFile(folder / "missing.qvt", name), 4);
    EXPECT_EQ(name, "kept");
}

// Parts absent from the value, or not numeric, take their lowest value: "2004" and "2004xx" both
// become 1 January 2004 at midnight, and an empty value falls back to the year 1970. Parts that
// are present but impossible, such as 31 February or month 13, make the date invalid instead of
// being adjusted.
TEST(CQVTCaseQVFileParser, CreationDates)
{
    struct Case {
        const char* value;
        bool valid;
        int year, month, day, hour;
    } cases[] = {
        {"2004", true, 2004, 1, 1, 0},
        {"20040231120000", false, 0, 0, 0, 0},
        {"20001231235959", true, 2000, 12, 31, 23},
        {"", true, 1970, 1, 1, 0},
        {"2004xx", true, 2004, 1, 1, 0},
        {"20041301000000", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const COleDateTime date = CQVTCaseQVFileParser::ParseCreationDate(c.value);
        EXPECT_EQ(date.GetStatus() == COleDateTime::valid, c.valid) << c.value;
        if (c.valid) {
            EXPECT_EQ(date.GetYear(), c.year) << c.value;
            EXPECT_EQ(date.GetMonth(), c.month) << c.value;
            EXPECT_EQ(date.GetDay(), c.day) << c.value;
            EXPECT_EQ(date.GetHour(), c.hour) << c.value;
        }
    }
}

// A read takes at most 1023 characters, so the long line arrives in two pieces. The parser has to
// remember that the second piece continues a line: otherwise it would act on the version tag and
// return 6 instead of adding the piece to the comment.
TEST(CQVTCaseQVFileParser, ALongCommentLineStaysOneLineAndItsRestIsNoTag)
{
    TestFolder folder;
    COldProjectBuilder project(folder.Path(), "P");
    // The rest of the long line would read "\v=1" (a refused version) if it opened a line.
    const std::string longLine = std::string(1023, 'c') + "\\v=1";
    const std::string path = project.Write(
        "case.qvt", oldproject::Lines({"\\cn=N", "\\{=c", longLine, "next", "\\}=c", "\\v=9"}));
    CQVTCaseQVFileParser parser(nullptr, nullptr);
    std::string name, comments;
    ASSERT_EQ(parser.ParseFile(path, name, nullptr, nullptr, &comments), 0);
    EXPECT_EQ(comments, longLine + "\r\nnext");
}

TEST(CXscriptQVFileParser, ReadsTheTranscriptRecords)
{
    TestFolder folder;
    COldProjectBuilder project(folder.Path(), "P");
    // Fixes today's date, packed as year, month and day: 0x07E9 is 2025, 0x0C is 12 and 0x1F is
    // 31. The third record needs it, because its date holds only a year and the parser then uses
    // today.
    CAbstractQVFileParser::SetTodaySource([] { return CDate(0x07E90C1F); });
    const std::string path = project.Xscripts({
        {3, "Smith Day 1", "20030115093000", 7, 30, {"a", "b", "\\\\i=5", "\\f=9"}},
        {4, "Smith Day 2", "", 0, 0, {}},
        {5, "Undated", "2003", 0, 0, {}},
    });
    CXscriptQVFileParser parser(nullptr, nullptr, nullptr);
    QVFileTranscriptList list;
    ASSERT_EQ(parser.ParseFile(path, list), 0);
    // The source is static and shared by the parsers, so it is cleared here to keep the fixed date
    // out of later tests.
    CAbstractQVFileParser::SetTodaySource({});
    ASSERT_EQ(list.size(), 3u);
    const QVFileTranscriptData& first = *list[0];
    EXPECT_TRUE(first.m_bActive);
    EXPECT_EQ(first.m_nNumber, 3);
    EXPECT_EQ(first.m_strName, "Smith Day 1");
    // The date packs the year above bit 16, the month above bit 8 and the day below; the time is
    // hour * 256 + minute, so 09:30 is 2334.
    EXPECT_EQ(first.m_nDate, (2003u << 16) | (1u << 8) | 15u);
    EXPECT_EQ(first.m_nTime, 9 * 256 + 30);
    // A tag inside the comments takes effect; a doubled backslash is text.
    EXPECT_EQ(first.m_nFirstPage, 9);
    EXPECT_EQ(first.m_nLinesPerPage, 30);
    // Comment lines are joined with no separator. The line "\f=9" is missing from the text because
    // it was obeyed as a tag, replacing first page 7 with 9.
    EXPECT_EQ(first.m_strDescription, "ab\\i=5");
    const QVFileTranscriptData& second = *list[1];
    // An empty date stays 0 and does not become today, unlike the incomplete one in the third
    // record. The zeros given for the page and line numbers come out as first page 1 and 25 lines
    // per page.
    EXPECT_EQ(second.m_nDate, 0u);
    EXPECT_EQ(second.m_nTime, 0);
    EXPECT_EQ(second.m_nFirstPage, 1);
    EXPECT_EQ(second.m_nLinesPerPage, 25);
    EXPECT_EQ(second.m_nCaseTranscriptId, 0u);
    EXPECT_EQ(list[2]->m_nDate, 0x07E90C1Fu);
    EXPECT_EQ(list[2]->m_nTime, 0);

    // Comment line "\i=5" sets the number.
    const std::string other = project.Xscripts({{3, "X", "", 0, 0, {"\\i=5"}}});
    // The list still holds three records from the first parse; a size of 1 afterwards shows that
    // ParseFile starts it afresh.
    ASSERT_EQ(parser.ParseFile(other, list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_nNumber, 5);
    EXPECT_EQ(list[0]->m_strDescription, "");

    EXPECT_EQ(parser.ParseFile(folder / "none", list), 4);
}

// Kinds 2, 3 and 4 give results 4, 5 and 6. Kind 1 gives 0 and deactivates the record only for the
// three known failure texts. In the cases with two reports the later one decides the result, but a
// record once made inactive stays so: a failed raw text followed by kind 3 ends with 5 and
// inactive.
TEST(CTranscriptQVFileInfo, ReportsToResults)
{
    struct Case {
        std::vector<std::pair<int, std::string>> reports;
        int result;
        bool active;
    } cases[] = {
        {{}, 0, true},
        {{{1, "RawTXFile_Failed"}}, 0, false},
        {{{1, "TxPreParser_Failed"}}, 0, false},
        {{{1, "KestrinTextToSvxConverter_Failed"}}, 0, false},
        {{{1, "Something else"}}, 0, true},
        {{{2, "x"}}, 4, true},
        {{{3, "x"}}, 5, true},
        {{{4, "x"}}, 6, true},
        {{{9, "x"}}, 0, true},
        {{{4, "x"}, {1, "RawTXFile_Failed"}}, 0, false},
        {{{1, "RawTXFile_Failed"}, {3, "x"}}, 5, false},
    };
    for (const auto& c : cases) {
        QVFileTranscriptData record;
        CTranscriptQVFileInfo info(&record);
        for (const auto& [kind, text] : c.reports)
            info.ReportError(kind, text);
        EXPECT_EQ(info.GetResult(), c.result) << c.reports.size();
        EXPECT_EQ(record.m_bActive, c.active) << c.reports.size();
    }
}

} // namespace
