// The older-project converter's own rules: case names, transcript dates repaired, top issues
// carried over through the issue map.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "legacyimport/projects/CQVProjectConverter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Lays a date out with the year in the high 16 bits, the month in the next 8 and the day in the
// low 8: 2003, 2, 3 gives 0x07D30203. The parts are not checked, so month 14 or day 0 goes in as
// it is, which the repair cases need.
uint32_t Packed(int year, int month, int day)
{
    return (static_cast<uint32_t>(year) << 16) | (static_cast<uint32_t>(month) << 8) | static_cast<uint32_t>(day);
}

// Two different rules: ModifyCaseName turns spaces into underscores and cuts at 256 characters but
// leaves slashes, while SafeFileName drops path and control characters and keeps spaces and the
// full length.
TEST(QVProjectConverter, CaseNamesAreFitForALinkFile)
{
    struct {
        std::string in, modified, safe;
    } cases[] = {
        {"Smith v Jones", "Smith_v_Jones", "Smith v Jones"},
        {"../../etc/passwd", "../../etc/passwd", "etcpasswd"},
        {"a\\b:c*?\"<>|d", "a\\b:c*?\"<>|d", "abcd"},
        {"tab\there\x01", "tab\there\x01", "tabhere"},
        {"O'Brien; x", "O'Brien;_x", "O'Brien; x"},
        {std::string(300, 'x'), std::string(256, 'x'), std::string(300, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQVProjectConverter::ModifyCaseName(c.in), c.modified) << c.in;
        EXPECT_EQ(CQVProjectConverter::SafeFileName(c.in), c.safe) << c.in;
    }
}

// A day too large is taken modulo the length of the month as already repaired, so the month must
// come first: 31 in February 2003 is 31 mod 28 = 3, and 30 in February 2004 is 30 mod 29 = 1. A
// month or day that is 0, or comes out as 0, becomes 1. Year 0 becomes 1900 and 20000 becomes
// 9999.
TEST(QVProjectConverter, InvalidTranscriptDatesAreRepairedAndReported)
{
    struct {
        uint32_t in, out;
        int type;
        std::string detail;
    } cases[] = {
        // Month 14 becomes 2, then day 31 becomes 31 modulo 28.
        {Packed(2003, 14, 31), Packed(2003, 2, 3), 2,
         "The date for the transcript named 'Day 1' has been modified.\r\nThe month has been changed from 14 to 2."
         "\r\nThe day has been changed from 31 to 3."},
        {Packed(0, 0, 0), Packed(1900, 1, 1), 2,
         "The date for the transcript named 'Day 1' has been modified.\r\nThe month has been changed from 0 to 1."
         "\r\nThe day has been changed from 0 to 1.\r\nThe year has been changed from 0 to 1900."},
        // After the modulo month 24 is 0, which becomes 1.
        {Packed(2004, 24, 10), Packed(2004, 1, 10), 2,
         "The date for the transcript named 'Day 1' has been modified.\r\nThe month has been changed from 24 to 1."},
        {Packed(2004, 2, 30), Packed(2004, 2, 1), 2,
         "The date for the transcript named 'Day 1' has been modified.\r\nThe day has been changed from 30 to 1."},
        {Packed(1899, 12, 31), Packed(1899, 12, 31), 2,
         "The date for the transcript named 'Day 1' has been modified."},
        {Packed(20000, 5, 5), Packed(9999, 5, 5), 2,
         "The date for the transcript named 'Day 1' has been modified.\r\nThe year has been changed from 20000 to "
         "9999."},
    };
    for (const auto& c : cases) {
        ProcInfoMgmt::IProcessInformationMgr results;
        CQVProjectConverter converter(kProjectConverterDtd, kProjectConverterDtdType, &results);
        QVFileTranscriptData record;
        record.m_strName = "Day 1";
        record.m_nDate = c.in;
        EXPECT_TRUE(converter.CorrectTranscriptDate(record));
        EXPECT_EQ(record.m_nDate, c.out) << std::hex << c.in;
        // The date left in the record must pass the converter's own check. 1899-12-31 passes
        // unchanged, yet the call still reports it, with no line for a changed part.
        EXPECT_TRUE(CQVProjectConverter::IsValidTranscriptDate(record.m_nDate));
        ASSERT_EQ(results.Size(), 1u);
        auto* entry = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(results.FindEntry(0));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->GetType(), static_cast<uint32_t>(c.type));
        EXPECT_EQ(entry->GetMessage(), "An invalid date was detected for the transcript named 'Day 1'.");
        EXPECT_EQ(entry->GetDetail(), c.detail);
    }
    // The earliest valid day is 1899-12-30, day zero of OLE automation dates.
    EXPECT_TRUE(CQVProjectConverter::IsValidTranscriptDate(Packed(1899, 12, 30)));
    EXPECT_FALSE(CQVProjectConverter::IsValidTranscriptDate(Packed(1899, 12, 29)));
    EXPECT_FALSE(CQVProjectConverter::IsValidTranscriptDate(Packed(2003, 2, 29)));
    EXPECT_TRUE(CQVProjectConverter::IsValidTranscriptDate(Packed(2000, 2, 29)));
}

TEST(QVProjectConverter, TopIssuesGoThroughTheIssueMap)
{
    struct {
        std::string current, migrated;
    } cases[] = {
        {"0xA,0xC;", "101,102"},
        {" 0xA , 0xC ; ", "101,102"},
        {"0xA,,0xC", "101"},      // the list ends at its first empty piece
        {"0x0,0xA", "101"},       // no issue 0
        {"0x7", "0"},             // a number the map lacks is entered with 0
        {"", ""},
    };
    for (const auto& c : cases) {
        // Made anew for each case, because a lookup can add an entry: "0x7" puts 7 in with 0. The
        // keys are decimal here and hex in the text, so 0xA finds 10 and gives 101.
        std::map<uint32_t, uint32_t> issues = {{10, 101}, {12, 102}};
        EXPECT_EQ(CQVProjectConverter::MigratedIssues(c.current, issues), c.migrated) << c.current;
    }
}

} // namespace
