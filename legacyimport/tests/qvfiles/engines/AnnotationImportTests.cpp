// An older project's annotation file imported onto the transcript converted from its text.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "legacyimport/qvfiles/CAnnotationQVFileParser.h"
#include "legacyimport/qvfiles/CIssuesQVFileParser.h"
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"
#include "legacyimport/tests/support/OldProjectCase.h"
#include "platform/win/Utf8.h"
#include "transcripts/file/CTXFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Gives each test a case with two users, two mapped issues and one converted transcript. Import
// then runs annotation lines against it, and the tests read back both the database rows and the
// entries collected in results.
class OldAnnotations : public legacytest::OldProjectCaseTest {
protected:
    static constexpr uint32_t kImporter = 77;
    static constexpr uint32_t kMappedUser = 88;

    // The order matters: annotations refer to users, issues and a transcript, so these must be in
    // the case before Import is called.
    void SetUp() override
    {
        OldProjectCaseTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        CUserQuerySet users(ContentFaceOf(&database), nullptr);
        ASSERT_TRUE(users.EnsureUserExists(kImporter));
        ASSERT_TRUE(users.EnsureUserExists(kMappedUser));
        importer.SetUserId(kImporter);
        // Issue 3 keeps the colour that counts as none; 9 is red.
        CIssuesQVFileParser issues(&database, nullptr, nullptr);
        // ParseFile fills issueMap from old issue numbers to the identifiers given in this case.
        // The tests look identifiers up there and do not assume their values.
        ASSERT_EQ(issues.ParseFile(project->Issues({{3, "Fraud", ""}, {9, "Damages", "255 0 0"}}), issueMap), 0);
        ASSERT_EQ(issueMap.size(), 2u);
        // Two pages of the older layout, converted through the case's text import.
        record.m_strName = "Smith Day 1";
        record.m_nNumber = 1;
        text = project->TranscriptText(1, 2);
        std::filesystem::create_directories(Temp() + "/logs");
        CTranscriptQVFileParser converter(&database, nullptr, nullptr);
        // Fills the record with the case transcript's identifier and path, which Import passes on
        // and LineAt opens.
        ASSERT_EQ(converter.ConvertTranscript(text, Temp() + "/logs", "Smith", record, nullptr, true), 0) << Errors();
        ASSERT_NE(record.m_nCaseTranscriptId, 0u);
        QVFC::LIdent repositoryUser;
        ASSERT_TRUE(repositoryUser.SetFromHex("0a1b"));
        userMap[repositoryUser] = kMappedUser;
    }

    // Writes the lines as 1.ano, replacing that of an earlier call, and parses them with a new
    // parser. The messages go to the fixture's results, which outlive the parser.
    int Import(const std::vector<std::string>& lines, bool withUserMap = true)
    {
        const std::string path = project->Write("1.ano", oldproject::Lines(lines));
        CAnnotationQVFileParser parser(&database, nullptr, nullptr, &results);
        return parser.ParseFile(path, issueMap, record.m_strFileName + ".txt", record.m_nLinesPerPage,
                                record.m_nFirstPage, text, record.m_strCaseTranscriptPath, record.m_nCaseTranscriptId,
                                importer, withUserMap ? &userMap : nullptr);
    }

    // One Annotation row in plain types. A null number is -1 and a null text is empty, so a
    // primary of -1 means that no primary issue was stored.
    struct SRow {
        long id, user, raw1, raw2, display, quick, primary;
        std::string comments, attachment;
    };
    std::vector<SRow> Rows()
    {
        ado::ResultSet rows;
        std::string error;
        // The tests match rows to the records of the file by position, which relies on identifiers
        // growing in the order of import.
        EXPECT_TRUE(database.QueryRows("SELECT AnnotationId, UserId, RawLocation1, RawLocation2, DisplayLocationCache, "
                                       "IsQuickMark, PrimaryIssue, Comments, Attachment FROM Annotation "
                                       "ORDER BY AnnotationId",
                                       {}, rows, &error))
            << error;
        std::vector<SRow> out;
        for (const auto& r : rows.rows) {
            auto number = [](const _variant_t& v) { return v.IsNullOrEmpty() ? -1L : static_cast<long>(v.ToInt64()); };
            // The quick mark flag is folded to 0 or 1, so a test need not care which nonzero value
            // an engine returns for true.
            out.push_back({number(r[0]), number(r[1]), number(r[2]), number(r[3]), number(r[4]),
                           number(r[5]) != 0 ? 1L : 0L, number(r[6]), r[7].IsNullOrEmpty() ? "" : r[7].ToString(),
                           r[8].IsNullOrEmpty() ? "" : r[8].ToString()});
        }
        return out;
    }
    // The text of the converted transcript's line at a packed point.
    std::string LineAt(long packed)
    {
        CTXFile file;
        if (!file.Open(record.m_strCaseTranscriptPath.c_str(), nullptr))
            return "<no transcript>";
        const CTranscriptPoint point(static_cast<uint32_t>(packed));
        // The packed point holds the page's index in the file, not its printed number; PrintedPage
        // makes that translation.
        CTXFile::CTranscriptPage* page = file.GetPage(static_cast<int>(point.GetPage()));
        std::string found = "<no line>";
        if (page) {
            // The text is copied into a string while the page is held, since the page is released
            // before the function returns.
            for (auto* line = page->GetFirstLine(); line; line = line->GetNext())
                if (static_cast<unsigned>(line->GetLineNumber()) == point.GetLine())
                    found = line->GetText();
            file.ReleasePage(page);
        }
        return found;
    }
    // Converts the page index in a packed point to the number printed on that page, or gives -1 if
    // the transcript cannot be opened.
    long PrintedPage(long packed)
    {
        CTXFile file;
        if (!file.Open(record.m_strCaseTranscriptPath.c_str(), nullptr))
            return -1;
        return file.GetPageNumber(static_cast<int>(CTranscriptPoint(static_cast<uint32_t>(packed)).GetPage()));
    }
    // Gives type and message of the detailed entries in the order they were reported; entries of
    // another class are passed over.
    std::vector<std::pair<uint32_t, std::string>> Entries()
    {
        std::vector<std::pair<uint32_t, std::string>> out;
        for (unsigned i = 0; i < results.Size(); ++i) {
            auto* entry = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(results.FindEntry(i));
            if (entry)
                out.emplace_back(entry->GetType(), entry->GetMessage());
        }
        return out;
    }

    std::map<uint32_t, uint32_t> issueMap;
    QVFileTranscriptData record;
    std::string text;
    CKestrinUser importer;
    CAnnotationQVFileParser::UserMap userMap;
    ProcInfoMgmt::IProcessInformationMgr results;
};

TAVREL_ENGINE_SUITE(OldAnnotations);

// Takes one record with every kind of tag used in this test through the import and checks where
// each value ends up.
TEST_P(OldAnnotations, ARecordBecomesAnAnnotationOnTheConvertedLine)
{
    ASSERT_EQ(Import({"\\{=a", "\\p=30 4 30 9", "\\{=n", "first line", "\\\\second", "\\}=n", "\\a=C:\\docs\\memo.doc",
                      "\\d=20040203040506", "\\i=3 9 12", "\\id=3", "\\u=0a1b", "\\v=1 200 1 900", "\\}=a"}),
              0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    const SRow& row = rows[0];
    EXPECT_EQ(row.user, static_cast<long>(kMappedUser)) << "the owner through the user map";
    // Note lines are each closed with CRLF, the last one included, and a doubled backslash at the
    // start of a line stands for one.
    EXPECT_EQ(row.comments, "first line\r\n\\second\r\n");
    EXPECT_EQ(row.attachment, "C:\\docs\\memo.doc");
    EXPECT_EQ(row.quick, 0);
    // Old line 30 is "and so the witness said 31"; columns 4 to 9 are "so the".
    EXPECT_EQ(LineAt(row.raw1).find("said 31") != std::string::npos, true) << LineAt(row.raw1);
    EXPECT_EQ(CTranscriptPoint(static_cast<uint32_t>(row.raw1)).GetColumn(), 4);
    // The old end column 9 names the last marked character, while the stored end is the column
    // after it, hence 10.
    EXPECT_EQ(CTranscriptPoint(static_cast<uint32_t>(row.raw2)).GetColumn(), 10);
    const CTranscriptPoint display(static_cast<uint32_t>(row.display));
    // The display location differs from the raw one only in its page: it carries the printed
    // number instead of the index, with the same line.
    EXPECT_EQ(static_cast<long>(display.GetPage()), PrintedPage(row.raw1)) << "the display location's printed page";
    EXPECT_EQ(display.GetLine(), CTranscriptPoint(static_cast<uint32_t>(row.raw1)).GetLine());
    EXPECT_EQ(Value("SELECT DateTime FROM Annotation").substr(0, 10), "2004-02-03");
    // Issue 3 comes first in the list but is passed over for the primary issue, so 9 takes that
    // place. Both are still linked, which gives the two link rows below.
    EXPECT_EQ(row.primary, static_cast<long>(issueMap.at(9))) << "issue 3's colour counts as none";
    const std::string id = std::to_string(row.id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = " + id), 2) << "12 is not mapped";
    EXPECT_EQ(Count("SELECT BeginMediaPosition FROM AnnotationVideo WHERE AnnotationId = " + id), 200);
    EXPECT_EQ(Count("SELECT EndMediaPosition FROM AnnotationVideo WHERE AnnotationId = " + id), 900);
    EXPECT_TRUE(Entries().empty());
}

// Incomplete or unusable values do not lose the annotation: four records go in and four rows come
// out, each with a fallback for the part that could not be used.
TEST_P(OldAnnotations, PositionsIssuesVideoAndOwnersByTheEdgeCases)
{
    ASSERT_EQ(Import({
                  "\\{=a", "\\}=a",                                  // no position: line 0
                  "\\{=a", "\\p=10 5 12", "\\}=a",                   // three numbers: line 0
                  "\\{=a", "\\p=26 0 26 3", "\\i=3", "\\v=1 2 -1 4", "\\}=a", // issue 3 only, no video
                  "\\{=a", "\\p=27 0 27 3", "\\u=ffff", "\\}=a",     // an identifier the map lacks
              }),
              0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].raw1, rows[1].raw1);
    EXPECT_EQ(rows[0].raw2, rows[1].raw2);
    EXPECT_NE(LineAt(rows[0].raw1).find("said 1"), std::string::npos) << LineAt(rows[0].raw1);
    EXPECT_EQ(CTranscriptPoint(static_cast<uint32_t>(rows[0].raw1)).GetColumn(), 0);
    EXPECT_EQ(rows[2].primary, -1) << "the only issue has the colour that counts as none";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = " + std::to_string(rows[2].id)), 1);
    // The only video line has a negative number among its four, and no video row is written for
    // it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AnnotationVideo"), 0);
    // An identifier missing from the user map falls back to the importing user.
    EXPECT_EQ(rows[3].user, static_cast<long>(kImporter));
    EXPECT_NE(LineAt(rows[2].raw1).find("said 27"), std::string::npos) << LineAt(rows[2].raw1);
}

TEST_P(OldAnnotations, AQuickMarkTakesItsIssueAndOwner)
{
    ASSERT_EQ(Import({"\\q=40 i=9 u=0a1b", "\\q=41 i=5", "\\q=42"}), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].quick, 1);
    EXPECT_EQ(rows[0].primary, static_cast<long>(issueMap.at(9)));
    EXPECT_EQ(rows[0].user, static_cast<long>(kMappedUser));
    EXPECT_NE(LineAt(rows[0].raw1).find("said 41"), std::string::npos) << LineAt(rows[0].raw1);
    EXPECT_EQ(CTranscriptPoint(static_cast<uint32_t>(rows[0].raw1)).GetColumn(), 0);
    EXPECT_EQ(rows[1].primary, -1) << "an issue the map lacks";
    EXPECT_EQ(rows[2].user, static_cast<long>(kImporter));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IssueAnnotation"), 0) << "a quick mark writes no issue link";
}

TEST_P(OldAnnotations, AMissingOwnerIsSkippedAndTheParseGoesOn)
{
    // User 999 is not in the case. The first record has no owner of its own and falls back to that
    // user, so it cannot be stored; the second names a mapped owner and is kept. The parse still
    // returns 0.
    importer.SetUserId(999);
    ASSERT_EQ(Import({"\\{=a", "\\p=1 0 1 3", "\\}=a", "\\{=a", "\\u=0a1b", "\\p=2 0 2 3", "\\}=a"}), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].user, static_cast<long>(kMappedUser));
}

// The first record has one good link and one that cannot be written, the second only a good one.
// An annotation and its links stand or fall together.
TEST_P(OldAnnotations, AnAnnotationWhoseIssueLinksAreRefusedIsRefusedWithThem)
{
    // Old issue 5 maps to an issue the case does not hold: its link cannot be written.
    issueMap[5] = 987654;
    ASSERT_EQ(Import({"\\{=a", "\\p=1 0 1 3", "\\i=3 5", "\\}=a", "\\{=a", "\\p=2 0 2 3", "\\i=9", "\\}=a"}), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << "the annotation without its links is not kept";
    _variant_t links;
    ASSERT_TRUE(database.ExecuteScalar("SELECT COUNT(*) FROM IssueAnnotation", links));
    // The one remaining link belongs to the second record, so the first record's valid link to
    // issue 3 is gone along with its annotation.
    EXPECT_EQ(links.ToInt64(), 1);
    _variant_t linked;
    ASSERT_TRUE(database.ExecuteScalar("SELECT IssueId FROM IssueAnnotation WHERE AnnotationId = " +
                                           std::to_string(rows[0].id),
                                       linked));
    EXPECT_EQ(linked.ToInt64(), static_cast<int64_t>(issueMap.at(9)));
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 1u);
    EXPECT_EQ(entries[0].second, "An annotation on transcript " + record.m_strFileName + ".txt could not be imported.");
}

TEST_P(OldAnnotations, ALongNoteIsCutToTheColumnOnEveryEngine)
{
    // A line longer than a line is read, whose continuation looks like a position line, then
    // 45 lines of 100 characters: 5640 characters with their line ends.
    std::vector<std::string> lines = {"\\{=a", "\\{=n", std::string(1023, 'x') + "\\p=1 2 3 4"};
    for (int i = 0; i < 45; ++i)
        lines.push_back(std::string(98, static_cast<char>('a' + i % 26)) + "\xC3\xA9");
    lines.push_back("\\}=n");
    lines.push_back("\\}=a");
    ASSERT_EQ(Import(lines), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // The limit counts characters, not bytes. The accented letter at the end of each line takes
    // two bytes, so a cut by bytes would keep fewer than 4000 characters.
    EXPECT_EQ(Utf8Length(rows[0].comments), 4000u);
    // 1035 is the 1023 letters, the 10 characters of the continuation and CRLF. The next line
    // takes 102 bytes: 98 letters, 2 for the accented one and 2 for its line end.
    EXPECT_EQ(rows[0].comments.substr(0, 1035), std::string(1023, 'x') + "\\p=1 2 3 4\r\n")
        << "the continuation goes on the note's line";
    EXPECT_EQ(rows[0].comments.substr(1035, 102), std::string(98, 'a') + "\xC3\xA9\r\n");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 2u);
    EXPECT_EQ(entries[0].second,
              "The annotation note on transcript " + record.m_strFileName + ".txt is too long and will be truncated.");
    EXPECT_NE(LineAt(rows[0].raw1).find("said 1"), std::string::npos) << "the piece was no position line";
}

// Tells two failures apart: a file that cannot be opened gives 4, and a case without the
// Annotation table gives 1.
TEST_P(OldAnnotations, AnUnreadableFileAndACaseThatTakesNoAnnotations)
{
    CAnnotationQVFileParser parser(&database, nullptr, nullptr, &results);
    EXPECT_EQ(parser.ParseFile(project->Path("9.ano"), issueMap, "x.txt", 25, 1, text, record.m_strCaseTranscriptPath,
                               record.m_nCaseTranscriptId, importer, nullptr),
              4);
    DropTable("Annotation");
    EXPECT_EQ(Import({"\\{=a", "\\}=a"}), 1);
}

} // namespace
