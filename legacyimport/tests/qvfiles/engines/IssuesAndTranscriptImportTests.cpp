// The issues file merged into a case, and old text transcripts converted through the case's
// text import.
#include "legacyimport/qvfiles/CIssuesQVFileParser.h"
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"
#include "legacyimport/qvfiles/CXscriptQVFileParser.h"
#include "legacyimport/tests/support/OldProjectCase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks how old issues and text transcripts are turned into rows of a case. The issue tests write
// an issues file, parse it, and compare the case's issues with the map from old numbers to new
// issue ids that the parser fills. The transcript tests pass a record to the converter, which
// writes the case file and stores the new transcript id and path back into that record. In both
// parsers 0 means success and 4 means that the source file is missing.
class OldIssues : public legacytest::OldProjectCaseTest {
protected:
    // name -> colour of the case's issues.
    std::map<std::string, long> CaseIssues()
    {
        std::map<std::string, long> issues;
        ado::ResultSet rows;
        std::string error;
        // EXPECT is used because the ASSERT macros can only return from functions without a
        // result. The map is keyed by name, so its size counts distinct names.
        EXPECT_TRUE(database.QueryRows("SELECT Name, Color FROM Issue", {}, rows, &error)) << error;
        for (const auto& row : rows.rows)
            issues[row[0].ToString()] = static_cast<long>(row[1].ToInt64());
        return issues;
    }
    long IssueId(const std::string& name)
    {
        return Count("SELECT IssueId FROM Issue WHERE Name = '" + name + "'");
    }
};

TAVREL_ENGINE_SUITE(OldIssues);

TEST_P(OldIssues, IssuesAreMergedIntoTheCaseWithTheirOldNumbers)
{
    const std::string path = project->Issues({
        {7, "Fraud", ""},
        {8, "Damages", "255 0 0"},
        {9, "Short colour", "1 2"},
        {-1, "No number", "0 0 255"},
        {10, "O'Brien's \xC3\xA9vidence", "1 2 3"},
    });
    CIssuesQVFileParser parser(&database, nullptr, nullptr);
    // The entry 99 is there to show that a successful parse replaces the map's old content and
    // does not add to it.
    std::map<uint32_t, uint32_t> map = {{99, 99}};
    ASSERT_EQ(parser.ParseFile(path, map), 0);
    const auto issues = CaseIssues();
    ASSERT_EQ(issues.size(), 4u) << "the record without a number is dropped";
    // An empty colour and one with fewer than three parts both fall back to 0x0000FFFF.
    EXPECT_EQ(issues.at("Fraud"), 0x0000FFFF);
    // The first part goes to the lowest byte: "255 0 0" becomes 0x000000FF, and "1 2 3" below
    // becomes 0x030201.
    EXPECT_EQ(issues.at("Damages"), 0x000000FF);
    EXPECT_EQ(issues.at("Short colour"), 0x0000FFFF);
    // The name was read as Windows-1252 and stored as UTF-8, bound whole with its apostrophes.
    EXPECT_EQ(issues.at("O'Brien's \xC3\xA9vidence"), 0x030201);
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.count(99), 0u);
    // The map leads from the number in the old file to the id of the row in the case.
    EXPECT_EQ(static_cast<long>(map.at(7)), IssueId("Fraud"));
    EXPECT_EQ(static_cast<long>(map.at(8)), IssueId("Damages"));
}

TEST_P(OldIssues, ANameTheCaseHasGetsTheNextNameAndLongNamesAreCut)
{
    std::map<uint32_t, uint32_t> map;
    {
        CIssuesQVFileParser first(&database, nullptr, nullptr);
        ASSERT_EQ(first.ParseFile(project->Issues({{1, "Fraud", ""}}), map), 0);
    }
    const std::string longName(130, 'L');
    CIssuesQVFileParser second(&database, nullptr, nullptr);
    // "FRAUD" differs from the stored "Fraud" only in case, yet it counts as taken and becomes
    // "FRAUD~1". The name of 130 letters is cut to 125.
    ASSERT_EQ(second.ParseFile(project->Issues({{1, "FRAUD", "0 255 0"}, {2, longName, ""}}), map), 0);
    const auto issues = CaseIssues();
    EXPECT_EQ(issues.count("Fraud"), 1u);
    EXPECT_EQ(issues.count("FRAUD~1"), 1u);
    EXPECT_EQ(issues.count(std::string(125, 'L')), 1u);
    // Old number 1 was in the map from the first file; it must now lead to the issue of the second
    // one.
    EXPECT_EQ(static_cast<long>(map.at(1)), IssueId("FRAUD~1"));
}

TEST_P(OldIssues, TwoRecordsOfOneNameAreBothHandedToTheMerger)
{
    CIssuesQVFileParser parser(&database, nullptr, nullptr);
    std::map<uint32_t, uint32_t> map;
    ASSERT_EQ(parser.ParseFile(project->Issues({{1, "Same", ""}, {2, "Same", "0 0 255"}}), map), 0);
    // The case was empty while the file was read: neither got another name, and the merger
    // kept one issue of the two.
    EXPECT_EQ(CaseIssues().size(), 1u);
    EXPECT_EQ(CaseIssues().count("Same~1"), 0u);
    // The merger logs the clash once, which is how the test knows that both records reached it.
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "duplicate incoming issues"), 1);
}

TEST_P(OldIssues, AMissingFileChangesNothing)
{
    CIssuesQVFileParser parser(&database, nullptr, nullptr);
    std::map<uint32_t, uint32_t> map = {{1, 2}};
    // The map keeps its entry here, so it is emptied only when the file can be read.
    EXPECT_EQ(parser.ParseFile(project->Path("Issues"), map), 4);
    EXPECT_EQ(map.size(), 1u);
}

class OldTranscripts : public legacytest::OldProjectCaseTest {};

TAVREL_ENGINE_SUITE(OldTranscripts);

// Records the steps the conversion relays.
class CSteps : public IProgressCXMimic {
public:
    // Title and upper bound are joined without a space, so "Load" with 5 is kept as "Begin Load5".
    void Begin(const char* title, int, int high) override { calls.push_back(std::string("Begin ") + title + std::to_string(high)); }
    void SetNames(const char*, const char*) override {}
    // A set keeps each text once, however often it is relayed. The text must not be null, since a
    // std::string is built from it.
    void Step(int, const char* text) override { texts.insert(text); }
    void Finish(const char*) override { calls.push_back("Finish"); }
    void Message(int, const char*) override {}
    void Pump() override {}
    std::vector<std::string> calls;
    std::set<std::string> texts;
};

TEST_P(OldTranscripts, AListedTranscriptBecomesACaseTranscript)
{
    const std::string list = project->Xscripts({{3, "Smith Day 1", "20030115093000", 7, 0, {"Direct of Smith"}}});
    CXscriptQVFileParser listParser(&database, nullptr, nullptr);
    QVFileTranscriptList records;
    ASSERT_EQ(listParser.ParseFile(list, records), 0);
    ASSERT_EQ(records.size(), 1u);
    const std::string text = project->TranscriptText(3, 3);
    const std::string logFolder = Temp() + "/logs";
    std::filesystem::create_directories(logFolder);

    CSteps steps;
    CTranscriptQVFileParser parser(&database, nullptr, &steps);
    parser.SetWeight(100);
    // A reference into the list, so records must outlive its use; the conversion writes its
    // results into this object.
    QVFileTranscriptData& record = *records[0];
    ASSERT_EQ(parser.ConvertTranscript(text, logFolder, "Smith", record, nullptr, true), 0) << Errors();
    EXPECT_TRUE(record.m_bActive);
    ASSERT_NE(record.m_nCaseTranscriptId, 0u);
    // The path must be the one the case itself derives from the file name, or later look-ups would
    // miss the file.
    EXPECT_EQ(record.m_strCaseTranscriptPath, database.GetTranscriptPath(record.m_strFileName, false));
    EXPECT_TRUE(std::filesystem::exists(record.m_strCaseTranscriptPath));
    EXPECT_EQ(record.m_strCaseTranscriptPath.substr(record.m_strCaseTranscriptPath.size() - 4), ".ptx");
    const std::string id = std::to_string(record.m_nCaseTranscriptId);
    // The transcript takes its name from the list record, not from the "Smith" passed to the
    // conversion.
    EXPECT_EQ(Value("SELECT Name FROM Transcript WHERE TranscriptId = " + id), "Smith Day 1");
    const auto row = Record(record.m_nCaseTranscriptId);
    ASSERT_TRUE(row);
    EXPECT_FALSE(steps.texts.empty());
}

TEST_P(OldTranscripts, AMissingTextGivesTheSourceResultAndNoTranscript)
{
    QVFileTranscriptData record;
    record.m_strName = "Gone";
    CTranscriptQVFileParser parser(&database, nullptr, nullptr);
    // Counted first, so the check compares before and after and does not rely on the case starting
    // without transcripts.
    const long before = Count("SELECT COUNT(*) FROM Transcript");
    EXPECT_EQ(parser.ConvertTranscript(project->Path("9.txt"), Temp(), "Smith", record, nullptr, true), 4);
    EXPECT_EQ(record.m_nCaseTranscriptId, 0u);
    // After a failure the record is still active, so the id of 0 is what tells that no transcript
    // was made.
    EXPECT_TRUE(record.m_bActive);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Transcript"), before);
}

} // namespace
