/*
 * Runs the converter on small 5.0x projects built row by row and reads the new database back with
 * SQL. A test fills the old tables through m_builder, calls Convert, then checks rows, texts and
 * next-id counters with Number, Text and Counter. m_sink counts the reported steps: four come
 * before the first stage, and 16 stages bring a whole run to 20. Tests that convert repeatedly
 * close m_new before they remove its file or folder. The last test calls the converter's static
 * helpers directly and needs no database.
 */
#include "kestrinconverter/convert/CKestrin50xConverter.h"
#include "fileutil/files/XErrHandler.h"
#include "kestrinconverter/tests/support/ConverterTest.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"
#include "platform/win/tests/support/KilledAtStep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace kestrinconvtest {
namespace {

using KestrinConv::CKestrin50xConverter;
using KestrinConv::CKestrinConnection;
using KestrinConv::CKestrinDatabase;
using namespace KestrinConv::Legacy;
using V = ado::Variant;
using Rows = std::vector<std::vector<V>>;

// An old project built on the test's engine (a SQLite file, or the test's PostgreSQL database
// behind a server link), converted into a new Jet file in a folder of the test's own.
class Kestrin50xConverterTest : public CConverterTest<CKestrin50xConverter> {};

// An empty project: every stage runs, 20 steps, the new database keeps its default rows, and
// the counters are 20 (40 for the entries, the users counter for the users); the new link
// opens the new database as a 7.0 one.
TEST_P(Kestrin50xConverterTest, AnEmptyProjectGivesTheDefaultRowsAndCounters)
{
    ASSERT_TRUE(m_builder->CreateProject50());
    ASSERT_TRUE(Convert());
    EXPECT_EQ(20, m_sink.steps);
    // The old project has no user, so the new database's own default user must still be there, and
    // alone.
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM UserCX"));
    EXPECT_EQ("UserTblDefault", Text("SELECT UserNameShort FROM UserCX"));
    EXPECT_EQ("00 Default issue", Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 0"));
    EXPECT_EQ("Search", Text("SELECT szResultName FROM ResultCX WHERE ResultItemID = 1"));
    EXPECT_EQ(4, Number("SELECT COUNT(*) FROM SearchGroupCX WHERE SearchGroupItemID IN (1, 2, 4, 5)"));
    EXPECT_EQ(7, Number("SELECT COUNT(*) FROM FolderCX WHERE FolderItemID BETWEEN 1 AND 7"));
    // These counters start at 20 whatever the table holds. Later tests rely on it: a copied id
    // below 20 leaves its counter alone, and a higher one raises it.
    for (const char* column : {"dwIssue", "dwAnnot", "dwFolder", "dwGroup", "dwDocRef", "dwTranscript",
                               "dwIssueListID", "dwExhibit", "dwExhibitList", "dwReport", "dwGroupSettings",
                               "dwIssueSettings", "dwOfflineDocRef", "dwResult", "dwPubExhibit", "dwPubExhibitFile",
                               "dwBundle", "dwOfflinePubExhibit", "dwProperIssueList", "dwExhibitAnnotation",
                               "dwUserList"})
        EXPECT_EQ(20, Counter(column)) << column;
    EXPECT_EQ(40, Counter("dwEntry"));
    EXPECT_EQ(0, Counter("dwUser"));
    // The mask looks at flag 4 alone, which stands while a conversion is unfinished and must be
    // gone after a whole run.
    EXPECT_EQ(0, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1") & 4);

    // The link file written by the conversion is read back and used by itself, which shows that it
    // names the new database well enough to open it.
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    ASSERT_EQ(1, link.ReadLinkFile(TargetLink()));
    EXPECT_EQ(CZelDbInit::eJet, link.Provider);
    EXPECT_EQ(1u, link.Replicable);
    // The fixture's own connection is closed first, so that the open below depends on the link and
    // not on a connection already made.
    m_new.Close();
    CKestrinDatabase opened(CKestrinDatabase::kVersion70);
    EXPECT_TRUE(opened.Open(link, false));
}

// The source's flags 1 and 2 come over; 4 (and others) do not, and 4 is cleared at the end.
TEST_P(Kestrin50xConverterTest, FlagsOneAndTwoAreCopiedAndFourCleared)
{
    struct Case {
        uint32_t source, target;
    };
    // The expected target is the source masked with 3: 4 | 8 is 12 and gives 0, while 7 gives 3.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4 | 8, 0}, {7, 3}};
    for (const Case& c : cases) {
        m_connection.Close();
        ASSERT_TRUE(Connect(m_connection));
        // The engine's database outlives a pass of the loop. The first pass finds no UserCX and
        // builds the whole project; later passes replace just CaseCX, because creating the other
        // tables again would meet the existing ones.
        if (!m_connection.TableExists("UserCX")) {
            ASSERT_TRUE(m_builder->CreateProject50(1, c.source));
        } else {
            ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DROP TABLE CaseCX", nullptr));
            ASSERT_TRUE(m_builder->CreateCaseRow(1, CLegacyProjectBuilder::kVersion50, c.source, "{guid}"));
        }
        // The new database is closed before its folder is removed, since Windows can refuse to
        // delete a file that is still open. The empty folder then makes each pass a conversion
        // into a new target.
        m_new.Close();
        std::filesystem::remove_all(Temp() + "/new");
        std::filesystem::create_directories(Temp() + "/new");
        ASSERT_TRUE(Convert()) << c.source;
        EXPECT_EQ(c.target, static_cast<uint32_t>(Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1")))
            << c.source;
    }
}

// A project without FolderCX stops at stage 4: 8 steps, flag 4 stays, nothing after it ran.
TEST_P(Kestrin50xConverterTest, AMissingTableStopsTheConversionAtItsStage)
{
    // The tables are made one by one so that FolderCX can be left out. UserCX, SearchGroupCX and
    // IssueCX serve the stages before it, and TranscriptCX belongs to a stage after it.
    ASSERT_TRUE(m_builder->CreateCaseRow(1, CLegacyProjectBuilder::kVersion50, 0, "{guid}"));
    ASSERT_TRUE(m_builder->CreateTable<CUserRow>() && m_builder->CreateTable<CSearchGroupRow>() &&
                m_builder->CreateTable<CIssueRow>() && m_builder->CreateTable<CTranscriptRow50>());
    ASSERT_TRUE(m_builder->AddRows("IssueCX", {{1, 30, 2, "Damages"}}));
    // A transcript row has 19 values: the case, the id, then numbers at 2 to 6 and 18 and texts
    // elsewhere. Starting from empty texts leaves just the numeric places to be set.
    std::vector<V> transcript(19, V(""));
    transcript[0] = V(1), transcript[1] = V(30);
    for (size_t i : {2, 3, 4, 5, 6, 18})
        transcript[i] = V(0);
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", {transcript}));
    EXPECT_FALSE(Convert());
    // Four steps precede the stages and stage 4 is the one that fails, so 4 + 4 = 8.
    EXPECT_EQ(8, m_sink.steps);
    EXPECT_EQ(4, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1") & 4);
    // Issue 30 was copied by an earlier stage and stays in the target, while transcript 30 belongs
    // to a later stage and must be absent. Together they show where the run stopped.
    EXPECT_EQ("Damages", Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 30"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM TranscriptCX WHERE TranscriptItemID = 30"));
    // Issue 30 would raise this counter to 30 in a whole run. It is still 20 because the counters
    // are written after the stages.
    EXPECT_EQ(20, Counter("dwIssue")) << "the counters are not written";
}

// A 5.5x project given as 5.0x: the open reports the version, no stage runs, false.
TEST_P(Kestrin50xConverterTest, AProjectOfAnotherVersionRunsNoStage)
{
    ASSERT_TRUE(m_builder->CreateCaseRow(1, CLegacyProjectBuilder::kVersion55, 0, "{guid}"));
    ASSERT_TRUE(m_builder->CreateTable<CUserRow>());
    // This user would replace the default one if the users stage ran, which is how the check of
    // UserNameShort below can tell that it did not.
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 5, 0, "A", "", "", ""}}));
    // Any error left from building the project is cleared, so the name and text read below come
    // from this conversion.
    XClearError();
    EXPECT_FALSE(Convert());
    EXPECT_EQ("BPS_E_DIFFVERSION", XGetErrorName());
    EXPECT_EQ("524288", XGetErrorText());
    // All four steps are those before the first stage. The target has been created by then, which
    // is why its default user and flag 4 can be read.
    EXPECT_EQ(4, m_sink.steps);
    EXPECT_EQ("UserTblDefault", Text("SELECT UserNameShort FROM UserCX"));
    EXPECT_EQ(4, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1") & 4) << "an unfinished conversion";
}

// A target that cannot be created (a file is in its place) runs no stage and answers false.
TEST_P(Kestrin50xConverterTest, ATargetThatCannotBeCreatedRunsNoStage)
{
    ASSERT_TRUE(m_builder->CreateProject50());
    // A text file takes the target's path. It has to be closed before Convert, so that its 14
    // characters are on disk and the test holds no handle to it.
    std::FILE* file = std::fopen(TargetFile().c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("not a database", file);
    std::fclose(file);
    EXPECT_FALSE(Convert());
    EXPECT_EQ(1, m_sink.steps);
    m_new.Close();
    // The text "not a database" is 14 bytes long without a line end, so any other size means that
    // the conversion wrote to the file or replaced it.
    EXPECT_EQ(14u, std::filesystem::file_size(TargetFile())) << "the file in the way is left as it was";
}

// A conversion killed at any step leaves what the next conversion into the same target takes
// back: that one runs whole, and the old project is as it was.
TEST_P(Kestrin50xConverterTest, AConversionKilledAtAnyStepIsTakenBackByTheNext)
{
    // The second argument is the source's flags. Flag 1 is copied, so a finished conversion must
    // end with Flags exactly 1, which also proves that flag 4 was cleared.
    ASSERT_TRUE(m_builder->CreateProject50(1, 1));
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 5, 2, "ann", "", "", ""}}));
    ASSERT_TRUE(m_builder->AddRows("IssueCX", {{1, 30, 2, "Damages"}}));
    // The user list "ann;" gives report 21 a single row in UserListCX. A rerun that kept rows of
    // the killed run would show two.
    ASSERT_TRUE(m_builder->AddRows("ReportCX", {{1, 21, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, V::Date(45000.0), "", "", "",
                                                 "ann;", "R", 0, 0, 0, 0, 0, 0}}));
    // These nine points lie around the stages, from the first journal write to the final flags.
    // With the 16 stages added below, the loop kills 25 conversions.
    std::vector<const char*> steps = {"kestrin50x.journal",        "kestrin50x.link",
                                      "kestrin.create.file",       "kestrin.create.tables",
                                      "kestrin.create.committed",  "kestrin.create.replicable",
                                      "kestrin50x.opened",         "kestrin50x.marked",
                                      "kestrin50x.flags"};
    // The steps vector stores c_str() pointers into these strings, so they must outlive it and
    // must not move. The names are therefore completed before the first pointer is taken.
    static const std::vector<std::string> stages = [] {
        std::vector<std::string> names;
        for (int i = 1; i <= 16; ++i)
            names.push_back("kestrin50x.stage." + std::to_string(i));
        return names;
    }();
    for (const std::string& stage : stages)
        steps.push_back(stage.c_str());
    // The killed conversion opens the old project through this link file, so the link is written
    // first and the fixture's connection is then closed.
    WriteSourceLink();
    m_connection.Close();
    for (const char* step : steps) {
        m_new.Close();
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] {
            CKestrin50xConverter converter(nullptr);
            converter.Run(TargetLink(), SourceLink());
        })) << step;
        // The .converting file beside the target is what a killed run leaves behind. It must be
        // there even after a kill at the first step, and a finished conversion must have removed
        // it.
        EXPECT_TRUE(std::filesystem::exists(TargetFile() + ".converting")) << step;
        ASSERT_TRUE(Connect(m_connection)) << step;
        ASSERT_TRUE(Convert()) << step;
        // The full 20 steps show that the second run starts from the beginning and does not resume
        // at the step where the first was killed.
        EXPECT_EQ(20, m_sink.steps) << step;
        EXPECT_FALSE(std::filesystem::exists(TargetFile() + ".converting")) << step;
        EXPECT_EQ("ann", Text("SELECT UserNameShort FROM UserCX WHERE UserID = 5")) << step;
        EXPECT_EQ(1, Number("SELECT COUNT(*) FROM UserListCX WHERE ItemID = 21")) << step;
        EXPECT_EQ(1, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1")) << step;
        ASSERT_TRUE(Connect(m_connection)) << step;
        // The counts read the old project through its own connection. One user and one report mean
        // that neither the killed run nor the repeated one added or removed rows there.
        EXPECT_EQ(1, Count("SELECT COUNT(*) FROM UserCX")) << step << ": the old project is only read";
        EXPECT_EQ(1, Count("SELECT COUNT(*) FROM ReportCX")) << step;
        m_connection.Close();
        // The next kill starts from a target that is not there.
        m_new.Close();
        std::filesystem::remove(TargetFile());
        std::filesystem::remove(TargetLink());
    }
}

// Stages 1 to 7 and the counters they raise.
TEST_P(Kestrin50xConverterTest, UsersGroupsIssuesFoldersTranscriptsMembersAndOfflineDocuments)
{
    ASSERT_TRUE(m_builder->CreateProject50());
    // The first value of a row is the case and the second the id. User 0 must be left out, and so
    // must user 9, which belongs to case 2.
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 0, 0, "zero", "", "", ""},
                                              {1, 5, 2, "A", "hashA", "Ann A", "first"},
                                              {1, 7, 2, "B", "hashB", "Bob B", ""},
                                              {2, 9, 2, "other case", "", "", ""}}));
    ASSERT_TRUE(m_builder->AddRows("SearchGroupCX", {{1, 0, 1, "none"}, {1, 1, 0, "old all"},
                                                     {1, 2, 0, "old selection"}, {1, 6, 1, "Sixth"}}));
    // The issues cover three edges: id 0 is the default issue, a name of 300 characters must be
    // cut to 125, and the id -2147483647 is 0x80000001 when read as unsigned.
    ASSERT_TRUE(m_builder->AddRows("IssueCX", {{1, 0, 9, "Default Issue"}, {1, 3, 4, std::string(300, 'n')},
                                               {1, int64_t{-2147483647}, 1, "High"}}));
    // The ids lie on both sides of the limit: folder 19 is below the first id for copied folders,
    // and 20 is that first id.
    ASSERT_TRUE(m_builder->AddRows("FolderCX", {{1, 19, 1, 0, "nineteen"}, {1, 20, 1, 1, "twenty"}}));
    // One row serves as a pattern for three transcripts. The loop at the end changes just the id,
    // the base name at 7 and the GUID at 17.
    std::vector<V> transcript(19, V("text"));
    for (size_t i : {0, 2, 3, 4, 5, 6, 18})
        transcript[i] = V(0);
    transcript[0] = V(1);
    Rows transcripts;
    for (int id : {30, 31, 32}) {
        transcript[1] = V(id);
        transcript[7] = V("base" + std::to_string(id));
        transcript[17] = V("guid" + std::to_string(id));
        transcripts.push_back(transcript);
    }
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", transcripts));
    // A row holds the case, the member id, the item and the group. All three members are in group
    // 1, so each must appear again in group 4.
    ASSERT_TRUE(m_builder->AddRows("SearchGroupMemberCX", {{1, 10, 30, 1}, {1, 11, 31, 1}, {1, 12, 32, 1}}));
    ASSERT_TRUE(m_builder->AddRows("OfflineDocCX", {{1, 0, 30, 0, "none"}, {1, 3, 30, 1, "laptop"}}));

    // The test keeps a converter of its own so that it can ask for the user names after the run.
    CKestrin50xConverter converter(&m_sink);
    ASSERT_TRUE(Convert(&converter));
    EXPECT_EQ(20, m_sink.steps);

    // Users: A takes the default user's row, B is added; the default groups' settings follow A.
    EXPECT_EQ(2, Number("SELECT COUNT(*) FROM UserCX"));
    EXPECT_EQ("A", Text("SELECT UserNameShort FROM UserCX WHERE UserID = 5"));
    EXPECT_EQ("hashA", Text("SELECT PasswordHash FROM UserCX WHERE UserID = 5"));
    EXPECT_EQ("Bob B", Text("SELECT UserName FROM UserCX WHERE UserID = 7"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM UserCX WHERE UserID = 9")) << "another case's row";
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), converter.GetUserNames());
    // The largest user id copied is 7. User 9 of the other case must not count, or this would be
    // 9.
    EXPECT_EQ(7, Counter("dwUser"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM SearchGroupSettingsCX WHERE UserID <> 5"));
    // At least one settings row must belong to user 5; without this check an empty table would
    // satisfy the line above.
    EXPECT_LT(0, Number("SELECT COUNT(*) FROM SearchGroupSettingsCX WHERE UserID = 5"));
    // Groups: 1 and 2 stay the new ones, 6 is added; the counter stays 20.
    EXPECT_EQ("Current Selection", Text("SELECT Description FROM SearchGroupCX WHERE SearchGroupItemID = 2"));
    EXPECT_EQ("Sixth", Text("SELECT Description FROM SearchGroupCX WHERE SearchGroupItemID = 6"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM SearchGroupCX WHERE Description = 'none'"));
    EXPECT_EQ(20, Counter("dwGroup"));
    // Issues: the default issue keeps its name and takes the colour; a long name is cut and
    // logged; the id above 0x7FFFFFFF is the largest.
    EXPECT_EQ("00 Default issue", Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 0"));
    EXPECT_EQ(9, Number("SELECT ColorIndex FROM IssueCX WHERE IssueItemID = 0"));
    EXPECT_EQ(std::string(125, 'n'), Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 3"));
    EXPECT_EQ(1u, Logged("cut texts of IssueCX.IssueName"));
    // Read as signed, 0x80000001 would be the smallest id and the counter would stay at 20. The
    // comparison has to be unsigned.
    EXPECT_EQ(0x80000001, Counter("dwIssue"));
    // Folders: 19 is the new database's, 20 is copied.
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM FolderCX WHERE FolderName = 'nineteen'"));
    EXPECT_EQ("twenty", Text("SELECT FolderName FROM FolderCX WHERE FolderItemID = 20"));
    EXPECT_EQ(20, Counter("dwFolder"));
    // Transcripts without their base name, in no bundle.
    EXPECT_EQ("", Text("SELECT szFileBaseName FROM TranscriptCX WHERE TranscriptItemID = 31"));
    EXPECT_EQ("guid31", Text("SELECT szGUID FROM TranscriptCX WHERE TranscriptItemID = 31"));
    EXPECT_EQ(0, Number("SELECT BundleID FROM TranscriptCX WHERE TranscriptItemID = 31"));
    // Transcripts 30 to 32 pass the starting value of 20, so the counter takes the largest id, 32.
    EXPECT_EQ(32, Counter("dwTranscript"));
    // Members of group 1 also join group 4 under the next ids.
    for (int id : {10, 11, 12}) {
        EXPECT_EQ(1, Number("SELECT SearchGroupItemID FROM SearchGroupMemberCX WHERE SearchGroupMemberID = " +
                            std::to_string(id)));
        // The largest copied member id is 12, so the second memberships get 13, 14 and 15. Member
        // 10 on item 30 is repeated as 13 on the same item, which is why the item is 20 + id in
        // both rows.
        EXPECT_EQ(4, Number("SELECT SearchGroupItemID FROM SearchGroupMemberCX WHERE SearchGroupMemberID = " +
                            std::to_string(id + 3)));
        EXPECT_EQ(20 + id, Number("SELECT ItemID FROM SearchGroupMemberCX WHERE SearchGroupMemberID = " +
                                  std::to_string(id + 3)));
    }
    EXPECT_EQ(6, Number("SELECT COUNT(*) FROM SearchGroupMemberCX WHERE RefType = 256"));
    // The largest id in use, 15, is still below 20, so the counter does not move.
    EXPECT_EQ(20, Counter("dwDocRef"));
    // Offline documents.
    EXPECT_EQ("laptop", Text("SELECT ComputerName FROM OfflineDocCX WHERE OfflineDocItemID = 3"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM OfflineDocCX WHERE ComputerName = 'none'"));
}

// The old default issue: "Default Issue" keeps the new name, any other name renames it.
TEST_P(Kestrin50xConverterTest, TheDefaultIssueKeepsItsNameUnlessRenamed)
{
    struct Case {
        const char* old;
        const char* kept;
    };
    // The comparison with "Default Issue" is case-sensitive: "default issue" counts as a name of
    // the user's own and is carried over.
    const Case cases[] = {{"Default Issue", "00 Default issue"}, {"default issue", "default issue"},
                          {"Our issue", "Our issue"}};
    for (const Case& c : cases) {
        m_connection.Close();
        ASSERT_TRUE(Connect(m_connection));
        if (!m_connection.TableExists("IssueCX")) {
            ASSERT_TRUE(m_builder->CreateProject50());
        }
        // CreateProject50 runs in the first pass alone, so the issue of the pass before is deleted
        // to leave a single row with id 0.
        m_connection.Database().ExecuteNoRecords("DELETE FROM IssueCX", nullptr);
        ASSERT_TRUE(m_builder->AddRows("IssueCX", {{1, 0, 5, c.old}}));
        m_new.Close();
        std::filesystem::remove_all(Temp() + "/new");
        std::filesystem::create_directories(Temp() + "/new");
        ASSERT_TRUE(Convert()) << c.old;
        EXPECT_EQ(c.kept, Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 0")) << c.old;
        EXPECT_EQ(5, Number("SELECT ColorIndex FROM IssueCX WHERE IssueItemID = 0")) << c.old;
        // One row means that the old default issue was merged into the new one and not added
        // beside it.
        EXPECT_EQ(1, Number("SELECT COUNT(*) FROM IssueCX")) << c.old;
    }
}

// Stages 8 to 14.
TEST_P(Kestrin50xConverterTest, AnnotationsSettingsReportsListsResultsEntriesAndIssueSettings)
{
    ASSERT_TRUE(m_builder->CreateProject50());
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 5, 2, "ann", "", "", ""}, {1, 7, 2, "bob", "", "", ""},
                                              {1, 8, 2, "cy", "", "", ""}}));
    std::vector<V> transcript(19, V(""));
    for (size_t i : {0, 2, 3, 4, 5, 6, 18})
        transcript[i] = V(0);
    transcript[0] = V(1), transcript[1] = V(30);
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", {transcript}));
    ASSERT_TRUE(m_builder->AddRows("ExhibitCX", {{1, 9, 0, 0, "Exhibit nine"}, {1, 10, 0, 0, "Exhibit ten"}}));
    // A row holds the case, its id, the exhibit and the annotation. For annotation 50 exhibit 8
    // does not exist, 9 does and is taken, and 10 comes too late. Annotation 52 has a row with
    // exhibit 0, which gives no attachment.
    ASSERT_TRUE(m_builder->AddRows("ExhibitListCX", {{1, 1, 8, 50}, {1, 2, 9, 50}, {1, 3, 10, 50}, {1, 4, 0, 52}}));
    // The last two rows must both be left out, for different reasons: 53 lies on transcript 999,
    // which does not exist, and the other has id 0.
    ASSERT_TRUE(m_builder->AddRows("AnnotationCX", {{1, 50, 5, 30, 1 << 16, 2 << 16, 0, "with exhibit"},
                                                    {1, 51, 5, 30, 1 << 16, 2 << 16, 0, "without"},
                                                    {1, 52, 5, 30, 1 << 16, 2 << 16, 0, "list row of no exhibit"},
                                                    {1, 53, 5, 999, 0, 0, 0, "on a missing transcript"},
                                                    {1, 0, 5, 30, 0, 0, 0, "id 0"}}));
    ASSERT_TRUE(m_builder->AddRows("SearchGroupSettingsCX", {{1, 1, 7, 1, 0, 1}, {1, 9, 5, 2, 1, 1}}));
    ASSERT_TRUE(m_builder->AddRows("IssuesListCX", {{1, 4, 0, 50, 0}, {1, 0, 0, 51, 0}}));
    ASSERT_TRUE(m_builder->AddRows("ResultCX", {{1, 1, 0, V::Date(45000.5), V::Date(45001.5), false, "g1",
                                                 "old description", "Old search", "ann"},
                                                {1, 21, 0, V::Date(45000.5), V::Date(45001.5), true, "g21", "",
                                                 "Second", "bob"}}));
    ASSERT_TRUE(m_builder->AddRows("TranscriptTOCEntryCX", {{1, 3, 1, 0, 12, 7, 30, "Top", ""},
                                                            {1, 5, 4, 3, 12, 7, 30, "Child", "meta"}}));
    ASSERT_TRUE(m_builder->AddRows("IssueSettingsCX", {{1, 1, 5, 0, 1, 1}, {1, 7, 7, 0, 0, 1}}));

    ASSERT_TRUE(Convert());
    // Annotations: the second list row's exhibit (the first names a missing one).
    EXPECT_EQ("Exhibit nine", Text("SELECT Attachment FROM AnnotationCX WHERE AnnotationItemID = 50"));
    EXPECT_EQ("", Text("SELECT Attachment FROM AnnotationCX WHERE AnnotationItemID = 51"));
    EXPECT_EQ("", Text("SELECT Attachment FROM AnnotationCX WHERE AnnotationItemID = 52"));
    EXPECT_EQ("with exhibit", Text("SELECT Comments FROM AnnotationCX WHERE AnnotationItemID = 50"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM AnnotationCX WHERE AnnotationItemID = 53"));
    EXPECT_EQ(1u, Logged("skipped row 53 of AnnotationCX"));
    // The count is 1 although two annotations were left out: the row with id 0 is not logged as
    // skipped.
    EXPECT_EQ(1u, Logged("AnnotationCX skipped 1 rows"));
    // Annotation 53 was skipped, so its id does not raise the counter; the largest one copied is
    // 52.
    EXPECT_EQ(52, Counter("dwAnnot"));
    // Settings: 1 in place, 9 added.
    EXPECT_EQ(7, Number("SELECT UserID FROM SearchGroupSettingsCX WHERE SearchGroupSettingsItemID = 1"));
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM SearchGroupSettingsCX WHERE SearchGroupSettingsItemID = 1"));
    EXPECT_EQ(2, Number("SELECT SearchGroupItemID FROM SearchGroupSettingsCX WHERE SearchGroupSettingsItemID = 9"));
    EXPECT_EQ(20, Counter("dwGroupSettings"));
    // Issue lists.
    EXPECT_EQ(50, Number("SELECT IssueListID FROM IssuesListCX WHERE IssueListItemID = 4"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM IssuesListCX WHERE IssueListID = 51"));
    // Result 1 overwritten, not doubled.
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM ResultCX WHERE ResultItemID = 1"));
    EXPECT_EQ("Old search", Text("SELECT szResultName FROM ResultCX WHERE ResultItemID = 1"));
    EXPECT_EQ("old description", Text("SELECT szDescription FROM ResultCX WHERE ResultItemID = 1"));
    EXPECT_EQ("Second", Text("SELECT szResultName FROM ResultCX WHERE ResultItemID = 21"));
    EXPECT_EQ(21, Counter("dwResult"));
    // Entries: 20 above, the parent too, type 4 as 6, the points of page 12 line 7.
    EXPECT_EQ(0, Number("SELECT ParentItemID FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 23"));
    EXPECT_EQ(23, Number("SELECT ParentItemID FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 25"));
    EXPECT_EQ(6, Number("SELECT EntryTypeID FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 25"));
    EXPECT_EQ(1, Number("SELECT EntryTypeID FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 23"));
    EXPECT_EQ(12 << 16 | 7 << 8, Number("SELECT TopPoint FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 25"));
    EXPECT_EQ(12 << 16 | 7 << 8 | 255,
              Number("SELECT BottomPoint FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 25"));
    EXPECT_EQ("meta", Text("SELECT MetaData FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 25"));
    // The largest new entry id, 25, is below this counter's starting value of 40.
    EXPECT_EQ(40, Counter("dwEntry"));
    // Issue settings: 1 in place with no quick mark, 7 added without one.
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM IssueSettingsCX WHERE IssueSettingsItemID = 1"));
    EXPECT_EQ(5, Number("SELECT UserID FROM IssueSettingsCX WHERE IssueSettingsItemID = 1"));
    EXPECT_EQ(0, Number("SELECT IsQuickMark FROM IssueSettingsCX WHERE IssueSettingsItemID = 1"));
    EXPECT_EQ(7, Number("SELECT UserID FROM IssueSettingsCX WHERE IssueSettingsItemID = 7"));
    EXPECT_EQ(0, Number("SELECT IsQuickMark FROM IssueSettingsCX WHERE IssueSettingsItemID = 7"));
    EXPECT_EQ(20, Counter("dwIssueSettings"));
}

// A report's user list: the names each ended by ';', every converted user for an empty text and
// for a full one split like any other; ReportCX.UserList stays empty.
TEST_P(Kestrin50xConverterTest, ReportUsersComeFromTheOldList)
{
    const std::string full = std::string(123, 'x') + ";ann";
    // The case of a full text rests on this exact length: 123 letters, a separator and "ann" make
    // 127.
    ASSERT_EQ(127u, full.size());
    struct Case {
        uint32_t id;
        std::string list;
        std::string users; // their ids in row order
    };
    // In "ann;bob" the last name has no separator and is dropped. In "bob;Ann;;cy;" the name Ann
    // differs in case from ann and the empty name matches nobody, which leaves 7 and 8. The full
    // text yields one unknown long name and an unfinished "ann", so nobody.
    const std::vector<Case> cases = {{21, "ann;bob;", "5,7"}, {22, "ann;bob", "5"}, {23, "", "5,7,8"},
                                     {24, "bob;Ann;;cy;", "7,8"}, {25, full, ""}};
    ASSERT_TRUE(m_builder->CreateProject50());
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 5, 2, "ann", "", "", ""}, {1, 7, 2, "bob", "", "", ""},
                                              {1, 8, 2, "cy", "", "", ""}}));
    Rows reports;
    for (const Case& c : cases) {
        // A report row has 24 values. Texts stand at 13 to 17, with the user list at 16 and the
        // name at 17, and the date is at 12.
        std::vector<V> report(24, V(0));
        report[0] = V(1), report[1] = V(static_cast<int64_t>(c.id));
        report[12] = V::Date(45000.0);
        for (size_t i = 13; i < 18; ++i)
            report[i] = V("");
        report[16] = V(c.list);
        report[17] = V("Report " + std::to_string(c.id));
        reports.push_back(report);
    }
    // More user-list rows than the new counter's 20: the counter keeps the ids drawn.
    for (uint32_t id = 30; id < 38; ++id) {
        std::vector<V> everyone = reports[2];
        everyone[1] = V(static_cast<int64_t>(id));
        reports.push_back(everyone);
    }
    ASSERT_TRUE(m_builder->AddRows("ReportCX", reports));
    ASSERT_TRUE(Convert());
    EXPECT_EQ(37, Counter("dwReport"));
    for (const Case& c : cases) {
        std::string users;
        // The ids are tried in rising order, so the joined text can be compared directly. A user
        // counts at exactly one row, so a doubled row would also make the comparison fail.
        for (int64_t id : {5, 7, 8})
            if (Number("SELECT COUNT(*) FROM UserListCX WHERE ItemType = 1 AND ItemID = " + std::to_string(c.id) +
                       " AND UserID = " + std::to_string(id)) == 1)
                users += (users.empty() ? "" : ",") + std::to_string(id);
        EXPECT_EQ(c.users, users) << c.list;
        EXPECT_EQ("", Text("SELECT UserList FROM ReportCX WHERE ReportItemID = " + std::to_string(c.id))) << c.list;
    }
    // The counter must equal the largest id in the table, or the next user-list row would draw an
    // id already in use.
    EXPECT_EQ(Number("SELECT MAX(UserListItemID) FROM UserListCX"), Counter("dwUserList"));
    EXPECT_LT(20, Counter("dwUserList"));
}

TEST(Kestrin50xConverterParts, UserListsAndPoints)
{
    using S = std::vector<std::string>;
    struct Case {
        const char* text;
        S names;
    };
    // A name exists only where a separator ends it. So ";" gives one empty name, ";;a;" gives two
    // empty ones and "a", and a text without a separator gives none.
    const Case cases[] = {{"", {}},          {"ann;bob;", {"ann", "bob"}}, {"ann;bob", {"ann"}},
                          {";", {""}},       {";;a;", {"", "", "a"}},       {"no separator", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(c.names, CKestrin50xConverter::SplitUserList(c.text)) << c.text;
    // A date an old table may hold that no date column can.
    struct DateCase {
        double date;
        bool storable;
    };
    // The lower limit -657434.0 is itself allowed, while the upper one, 2958466.0, is the first
    // value refused. NaN compares false with both limits, so the check has to ask whether a date
    // lies inside the range, not whether it lies outside.
    const DateCase dates[] = {{0, true},         {45000.5, true},     {-657434.0, true}, {2958465.99, true},
                              {-657434.5, false}, {2958466.0, false}, {-5.48612e+303, false},
                              {std::numeric_limits<double>::quiet_NaN(), false},
                              {std::numeric_limits<double>::infinity(), false}};
    for (const DateCase& c : dates)
        EXPECT_EQ(c.storable, CKestrin50xConverter::IsStorableDate(c.date)) << c.date;
    EXPECT_EQ(0x000C0700u, CKestrin50xConverter::TranscriptPoint(12, 7, 0));
    // The page has room for 16 bits and the line for 8. The oversized 0x1FFFF and 0x1FF end as
    // 0xFFFF and 0xFF, and with 255 in the low byte all 32 bits are set.
    EXPECT_EQ(0xFFFFFFFFu, CKestrin50xConverter::TranscriptPoint(0x1FFFF, 0x1FF, 255));
}

// Googletest runs TEST_P bodies only for a suite instantiated with parameters, so the fixture has
// to be named here. The plain TEST above runs without it.
TAVREL_ENGINE_SUITE(Kestrin50xConverterTest);

} // namespace
} // namespace kestrinconvtest
