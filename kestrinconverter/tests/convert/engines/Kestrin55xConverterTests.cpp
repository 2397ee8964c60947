#include "kestrinconverter/convert/CKestrin55xConverter.h"
#include "kestrinconverter/tests/support/LegacyExhibitFiles.h"
#include "kestrinconverter/tests/support/ConverterTest.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"
#include "platform/win/tests/support/KilledAtStep.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrinconvtest {
namespace {

using KestrinConv::CKestrin55xConverter;
using KestrinConv::CKestrinConnection;
using KestrinConv::CKestrinDatabase;
using namespace KestrinConv::Legacy;
using V = ado::Variant;
using Rows = std::vector<std::vector<V>>;

// A transcript row of the 5.5x layout: its texts named after the id, the numbers 0.
std::vector<V> Transcript(int64_t id)
{
    std::vector<V> row(20, V("t" + std::to_string(id)));
    for (size_t i : {2, 3, 4, 5, 6, 18})
        row[i] = V(0);
    row[0] = V(1), row[1] = V(id);
    row[7] = V("base" + std::to_string(id));
    row[19] = V(3);
    return row;
}

// A published exhibit of the 5.5x layout.
std::vector<V> PubExhibit(int64_t id)
{
    std::vector<V> row(15, V("p" + std::to_string(id)));
    row[0] = V(1), row[1] = V(id);
    row[10] = V(true), row[11] = V(20240101), row[14] = V(0);
    return row;
}

// An old 5.5x project built on the test's engine (a SQLite file, or the test's PostgreSQL
// database behind a server link) with its exhibit folder, converted into a new Jet file in a
// folder of the test's own.
class Kestrin55xConverterTest : public CConverterTest<CKestrin55xConverter> {};

// An empty project: every stage runs, 25 steps, the counters at their floors (the five new
// tables' at 0), and the new link opens the new database as a 7.0 one.
TEST_P(Kestrin55xConverterTest, AnEmptyProjectGivesTheFloorsOfTheCounters)
{
    ASSERT_TRUE(m_builder->CreateProject55());
    ASSERT_TRUE(Convert());
    EXPECT_EQ(25, m_sink.steps);
    for (const char* column : {"dwIssue", "dwAnnot", "dwFolder", "dwGroup", "dwDocRef", "dwTranscript",
                               "dwIssueListID", "dwExhibit", "dwExhibitList", "dwReport", "dwGroupSettings",
                               "dwIssueSettings", "dwOfflineDocRef", "dwResult", "dwProperIssueList",
                               "dwExhibitAnnotation"})
        EXPECT_EQ(20, Counter(column)) << column;
    EXPECT_EQ(40, Counter("dwEntry"));
    for (const char* column : {"dwUser", "dwPubExhibit", "dwPubExhibitFile", "dwBundle", "dwOfflinePubExhibit",
                               "dwUserList"})
        EXPECT_EQ(0, Counter(column)) << column;
    EXPECT_EQ(0, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1") & 4);
    EXPECT_EQ("UserTblDefault", Text("SELECT UserNameShort FROM UserCX"));
    EXPECT_EQ(4, Number("SELECT COUNT(*) FROM SearchGroupCX WHERE SearchGroupItemID IN (1, 2, 4, 5)"));

    CZelDbInit link(CZelDbInit::EMode::eConverter);
    ASSERT_EQ(1, link.ReadLinkFile(TargetLink()));
    m_new.Close();
    CKestrinDatabase opened(CKestrinDatabase::kVersion70);
    EXPECT_TRUE(opened.Open(link, false));
}

// A project without PubExhibitFileCX stops at stage 7: 11 steps, flag 4 stays, later stages
// do not run and the counters are not written.
TEST_P(Kestrin55xConverterTest, AFailingStageSevenStopsTheConversion)
{
    ASSERT_TRUE(m_builder->CreateCaseRow(1, CLegacyProjectBuilder::kVersion55, 1, "{guid}"));
    ASSERT_TRUE(m_builder->CreateTable<CUserRow>() && m_builder->CreateTable<CBundleRow>() &&
                m_builder->CreateTable<CSearchGroupRow>() && m_builder->CreateTable<CIssueRow>() &&
                m_builder->CreateTable<CFolderRow>() && m_builder->CreateTable<CPubExhibitRow>() &&
                m_builder->CreateTable<CTranscriptRow55>());
    ASSERT_TRUE(m_builder->AddRows("IssueCX", {{1, 30, 2, "Damages"}}));
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", {Transcript(30)}));
    EXPECT_FALSE(Convert());
    EXPECT_EQ(11, m_sink.steps);
    EXPECT_EQ(4, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1") & 5) << "flag 4 set, flag 1 not copied";
    EXPECT_EQ("Damages", Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 30"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM TranscriptCX WHERE TranscriptItemID = 30"));
    EXPECT_EQ(20, Counter("dwIssue")) << "the counters are not written";
}

// A 5.0x project given as 5.5x: the open reports the version, no stage runs.
TEST_P(Kestrin55xConverterTest, AProjectOfAnotherVersionRunsNoStage)
{
    ASSERT_TRUE(m_builder->CreateProject50());
    EXPECT_FALSE(Convert());
    EXPECT_EQ(4, m_sink.steps);
    EXPECT_EQ(4, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1") & 4);
}

// Stages 1 to 5 and 19, and the counters of bundles and user lists.
TEST_P(Kestrin55xConverterTest, UsersBundlesGroupsIssuesFoldersAndUserLists)
{
    ASSERT_TRUE(m_builder->CreateProject55(1, 2));
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 0, 0, "zero", "", "", ""},
                                              {1, 5, 2, "A", "hashA", "Ann A", "first"},
                                              {1, 7, 2, "B", "hashB", "Bob B", ""},
                                              {2, 9, 2, "other case", "", "", ""}}));
    std::vector<V> bundle(20, V("b"));
    Rows bundles;
    for (int64_t id : {0, 1, 4}) {
        bundle[0] = V(1), bundle[1] = V(id), bundle[2] = V("guid" + std::to_string(id));
        bundle[3] = V(100), bundle[4] = V(true), bundle[5] = V(200), bundle[6] = V(false), bundle[7] = V(300),
        bundle[8] = V(true), bundle[9] = V("Case " + std::to_string(id));
        bundles.push_back(bundle);
    }
    ASSERT_TRUE(m_builder->AddRows("BundleCX", bundles));
    ASSERT_TRUE(m_builder->AddRows("SearchGroupCX", {{1, 0, 1, "none"}, {1, 3, 1, "Third"}, {1, 5, 0, "Fifth"},
                                                     {1, 6, 1, "Sixth"}}));
    ASSERT_TRUE(m_builder->AddRows("IssueCX", {{1, 0, 9, "General"}, {1, 30, 4, "Damages"}}));
    ASSERT_TRUE(m_builder->AddRows("FolderCX", {{1, 19, 1, 0, "nineteen"}, {1, 20, 1, 1, "twenty"}}));
    ASSERT_TRUE(m_builder->AddRows("UserListCX", {{1, 3, 1, 21, 5, 0}, {1, 0, 1, 21, 7, 0}, {1, 9, 2, 44, 7, 6}}));

    ASSERT_TRUE(Convert());
    EXPECT_EQ(25, m_sink.steps);
    EXPECT_EQ(2, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1"));
    // Users: A over the default user, B added.
    EXPECT_EQ(2, Number("SELECT COUNT(*) FROM UserCX"));
    EXPECT_EQ("hashA", Text("SELECT PasswordHash FROM UserCX WHERE UserID = 5"));
    EXPECT_EQ("Bob B", Text("SELECT UserName FROM UserCX WHERE UserID = 7"));
    EXPECT_EQ(7, Counter("dwUser"));
    // Bundles: 0 skipped, 1 and 4 whole.
    EXPECT_EQ(2, Number("SELECT COUNT(*) FROM BundleCX"));
    EXPECT_EQ("Case 4", Text("SELECT CaseTitle FROM BundleCX WHERE BundleID = 4"));
    EXPECT_EQ("guid1", Text("SELECT GUID FROM BundleCX WHERE BundleID = 1"));
    EXPECT_EQ(300, Of("DateUpdated", "BundleCX", "BundleID", 4));
    EXPECT_EQ(1, Of("DateUpdatedValid", "BundleCX", "BundleID", 4));
    EXPECT_EQ(0, Of("DateImportedValid", "BundleCX", "BundleID", 4));
    EXPECT_EQ(4, Counter("dwBundle"));
    // Groups: 3 and 5 are the new database's (5 keeps its name), 6 is added.
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM SearchGroupCX WHERE Description IN ('Third', 'Fifth', 'none')"));
    EXPECT_EQ("All Documents", Text("SELECT Description FROM SearchGroupCX WHERE SearchGroupItemID = 5"));
    EXPECT_EQ("Sixth", Text("SELECT Description FROM SearchGroupCX WHERE SearchGroupItemID = 6"));
    EXPECT_EQ(20, Counter("dwGroup"));
    // Issues: "General" renames the default issue and colours it.
    EXPECT_EQ("General", Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 0"));
    EXPECT_EQ(9, Of("ColorIndex", "IssueCX", "IssueItemID", 0));
    EXPECT_EQ("Damages", Text("SELECT IssueName FROM IssueCX WHERE IssueItemID = 30"));
    EXPECT_EQ(30, Counter("dwIssue"));
    // Folders from 20 on.
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM FolderCX WHERE FolderName = 'nineteen'"));
    EXPECT_EQ("twenty", Text("SELECT FolderName FROM FolderCX WHERE FolderItemID = 20"));
    EXPECT_EQ(20, Counter("dwFolder"));
    // User lists as they are.
    EXPECT_EQ(2, Number("SELECT COUNT(*) FROM UserListCX"));
    EXPECT_EQ(44, Of("ItemID", "UserListCX", "UserListItemID", 9));
    EXPECT_EQ(6, Of("Flags", "UserListCX", "UserListItemID", 9));
    EXPECT_EQ(2, Of("ItemType", "UserListCX", "UserListItemID", 9));
    EXPECT_EQ(9, Counter("dwUserList"));
}

// Stages 6 to 8: the PDF files first with order 999999, the images with their orders and, for
// a TIFF file of the exhibit folder (found without regard to case), its pages.
TEST_P(Kestrin55xConverterTest, PublishedExhibitsTheirFilesAndPages)
{
    ASSERT_TRUE(m_builder->CreateProject55());
    const std::string folder = MakeExhibitFolder(SourceLink());
    ASSERT_TRUE(WriteTiffPages(folder + "/g12.TIF", 12));
    ASSERT_TRUE(WriteTiffPages(folder + "/G3.TIF", 3));
    ASSERT_TRUE(WriteTiffPages(folder + "/g1.tiff", 1));
    ASSERT_TRUE(WriteTiffPages(folder + "/gjpg.jpg", 3));
    ASSERT_TRUE(WriteExhibitBytes(folder + "/gbad.tif", "%PDF-1.4 not a TIFF file"));
    // A file outside the folder that a GUID with a separator would reach.
    ASSERT_TRUE(WriteTiffPages(folder + "/../out.TIF", 12));
    ASSERT_TRUE(m_builder->AddRows("PubExhibitCX", {PubExhibit(3), PubExhibit(0), PubExhibit(6)}));
    struct Case {
        int64_t id;
        const char* origPath;
        const char* guid;
        int64_t order;
        bool pdf;
        int64_t storedOrder, pages;
    };
    const Case cases[] = {
        {1, "C:\\docs\\first page.TIF", "g12", 1, false, 1, 12},  // upper-case extension, 12 pages
        {2, "C:\\docs\\brief.pdf", "gpdf", 2, true, 999999, 1},   // stored before every image
        {3, "c.tif", "g3", 3, false, 3, 3},                       // the file's name differs in case
        {4, "D:\\lost.TIF", "gmissing", 4, false, 4, 1},          // no such file
        {5, "photo.jpg", "gjpg", 5, false, 5, 1},                 // no TIFF: not opened
        {6, "fake.tif", "gbad", 6, false, 6, 1},                  // named .tif, no TIFF file
        {7, "one.Tiff", "g1", 7, false, 7, 1},
        {8, "x.TIF", "../out", 8, false, 8, 1},                   // a GUID that leaves the folder
        {9, "x.TIF", "C:out", 9, false, 9, 1},                    // a GUID with a drive
        {10, "noextension", "g12", 10, false, 10, 1},
    };
    Rows files;
    for (const Case& c : cases)
        files.push_back({1, c.id, 3, c.origPath, "title", c.guid, 1, c.order, true, c.pdf});
    files.push_back({1, 0, 3, "zero.pdf", "", "gzero", 1, 1, true, true});
    // Two rows of one id, the image first in the old table: the PDF pass stores its row first,
    // and the image row is refused.
    files.push_back({1, 11, 3, "same.TIF", "image", "g12", 1, 11, true, false});
    files.push_back({1, 11, 3, "same.pdf", "pdf", "gsame", 1, 12, true, true});
    ASSERT_TRUE(m_builder->AddRows("PubExhibitFileCX", files));
    ASSERT_TRUE(m_builder->AddRows("OfflineExCX", {{1, 0, 3, 0, "none"}, {1, 2, 3, 1, "laptop"}}));

    CKestrin55xConverter converter(&m_sink);
    ASSERT_TRUE(Convert(&converter));
    // Published exhibits: 0 neither stored nor listed; Flags 0.
    EXPECT_EQ((std::vector<uint32_t>{3, 6}), converter.GetPubExhibitIds());
    EXPECT_EQ(2, Number("SELECT COUNT(*) FROM PubExhibitCX"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM PubExhibitCX WHERE Flags <> 0"));
    EXPECT_EQ("p3", Text("SELECT Author FROM PubExhibitCX WHERE PubExhibitItemID = 3"));
    EXPECT_EQ(1, Of("DateValid", "PubExhibitCX", "PubExhibitItemID", 3));
    EXPECT_EQ(20240101, Of("Date", "PubExhibitCX", "PubExhibitItemID", 3));
    EXPECT_EQ(6, Counter("dwPubExhibit"));
    // Files.
    EXPECT_EQ("pdf", Text("SELECT szTitle FROM PubExhibitFileCX WHERE dwPubExhibitFileID = 11"))
        << "the PDF row is stored first";
    EXPECT_EQ(1u, Logged("skipped row 11 of PubExhibitFileCX"));
    for (const Case& c : cases) {
        EXPECT_EQ(c.storedOrder, Of("dwOrderNum", "PubExhibitFileCX", "dwPubExhibitFileID", c.id)) << c.id;
        EXPECT_EQ(c.pages, Of("dwNumImages", "PubExhibitFileCX", "dwPubExhibitFileID", c.id)) << c.id;
    }
    EXPECT_EQ("C:\\docs\\first page.TIF", Text("SELECT szOrigPath FROM PubExhibitFileCX WHERE dwPubExhibitFileID = 1"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM PubExhibitFileCX WHERE dwPubExhibitFileID = 0"));
    EXPECT_EQ(1u, Logged("row 8 of PubExhibitFileCX: its GUID is no plain file name"));
    EXPECT_EQ(1u, Logged("row 9 of PubExhibitFileCX: its GUID is no plain file name"));
    EXPECT_EQ(11, Counter("dwPubExhibitFile"));
    // Offline published exhibits.
    EXPECT_EQ("laptop", Text("SELECT ComputerName FROM OfflineExCX WHERE OfflinePubExhibitItemID = 2"));
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM OfflineExCX"));
    EXPECT_EQ(2, Counter("dwOfflinePubExhibit"));
}

// Stages 9 to 11 and 17: the default groups' members rebuilt from the converted transcripts and
// published exhibits, a user group's member as it is, and the entries 20 up with their parents.
TEST_P(Kestrin55xConverterTest, TranscriptsMembersOfflineDocumentsAndEntries)
{
    ASSERT_TRUE(m_builder->CreateProject55());
    ASSERT_TRUE(m_builder->AddRows("SearchGroupCX", {{1, 8, 1, "Mine"}}));
    ASSERT_TRUE(m_builder->AddRows("PubExhibitCX", {PubExhibit(3)}));
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", {Transcript(7), Transcript(0), Transcript(9)}));
    ASSERT_TRUE(m_builder->AddRows("SearchGroupMemberCX", {{1, 12, 7, 1}, {1, 10, 9, 4}, {1, 4, 3, 5},
                                                           {1, 11, 7, 8}, {1, 0, 9, 8}}));
    ASSERT_TRUE(m_builder->AddRows("OfflineDocCX", {{1, 0, 7, 0, "none"}, {1, 3, 7, 1, "laptop"}}));
    ASSERT_TRUE(m_builder->AddRows("TranscriptTOCEntryCX",
                                   {{1, 1, 1, 0, 5 << 16, 6 << 16, 7, 0, 0, "Top", ""},
                                    {1, 2, 3, 1, 7 << 16, 8 << 16, 7, 3, 2, "Child", "meta"},
                                    {1, 5, 1, 0, 0, 0, 7, 0, 0, "Five", ""},
                                    // parent 25: no entry 25 of transcript 7, entry 5 is its
                                    {1, 8, 1, 25, 0, 0, 7, 0, 0, "Keeps", ""},
                                    // parent 25 in transcript 9, whose entry 5 is not
                                    {1, 10, 1, 25, 0, 0, 9, 0, 0, "Moves", ""},
                                    {1, 0, 1, 0, 0, 0, 7, 0, 0, "zero", ""}}));

    CKestrin55xConverter converter(&m_sink);
    ASSERT_TRUE(Convert(&converter));
    // Transcripts: without base name and bundle, listed.
    EXPECT_EQ((std::vector<uint32_t>{7, 9}), converter.GetTranscriptIds());
    EXPECT_EQ("", Text("SELECT szFileBaseName FROM TranscriptCX WHERE TranscriptItemID = 7"));
    EXPECT_EQ(0, Of("BundleID", "TranscriptCX", "TranscriptItemID", 7));
    EXPECT_EQ("t9", Text("SELECT szDeponent FROM TranscriptCX WHERE TranscriptItemID = 9"));
    EXPECT_EQ(9u, converter.GetCounters().transcripts);
    EXPECT_EQ(20, Counter("dwTranscript"));
    // Members: the user's group member 11 as it is; the old members of groups 1 to 5 dropped
    // and rebuilt above the largest id 12.
    struct Member {
        int64_t id, item, group, refType;
    };
    const Member members[] = {{11, 7, 8, 256}, {13, 7, 1, 256}, {14, 7, 4, 256}, {15, 9, 1, 256},
                              {16, 9, 4, 256}, {17, 3, 5, 257}, {18, 3, 4, 257}};
    EXPECT_EQ(static_cast<int64_t>(std::size(members)), Number("SELECT COUNT(*) FROM SearchGroupMemberCX"));
    for (const Member& m : members) {
        EXPECT_EQ(m.item, Of("ItemID", "SearchGroupMemberCX", "SearchGroupMemberID", m.id)) << m.id;
        EXPECT_EQ(m.group, Of("SearchGroupItemID", "SearchGroupMemberCX", "SearchGroupMemberID", m.id)) << m.id;
        EXPECT_EQ(m.refType, Of("RefType", "SearchGroupMemberCX", "SearchGroupMemberID", m.id)) << m.id;
        EXPECT_EQ(1, Of("CaseItemID", "SearchGroupMemberCX", "SearchGroupMemberID", m.id)) << m.id;
    }
    EXPECT_EQ(20, Counter("dwDocRef"));
    EXPECT_EQ(18u, converter.GetCounters().members);
    // Offline documents.
    EXPECT_EQ("laptop", Text("SELECT ComputerName FROM OfflineDocCX WHERE OfflineDocItemID = 3"));
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM OfflineDocCX"));
    // Entries: 20 up, their parents by the rule, the points and the rest as they are.
    struct Entry {
        int64_t id, parent;
    };
    const Entry entries[] = {{21, 0}, {22, 21}, {25, 0}, {28, 25}, {30, 45}};
    EXPECT_EQ(static_cast<int64_t>(std::size(entries)), Number("SELECT COUNT(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID <> 0"));
    for (const Entry& e : entries)
        EXPECT_EQ(e.parent, Of("ParentItemID", "TranscriptTOCEntryCX", "TOCEntryItemID", e.id)) << e.id;
    EXPECT_EQ(3, Of("EntryTypeID", "TranscriptTOCEntryCX", "TOCEntryItemID", 22));
    EXPECT_EQ(7 << 16, Of("TopPoint", "TranscriptTOCEntryCX", "TOCEntryItemID", 22));
    EXPECT_EQ(8 << 16, Of("BottomPoint", "TranscriptTOCEntryCX", "TOCEntryItemID", 22));
    EXPECT_EQ(3, Of("PubExhibitID", "TranscriptTOCEntryCX", "TOCEntryItemID", 22));
    EXPECT_EQ(2, Of("ActionID", "TranscriptTOCEntryCX", "TOCEntryItemID", 22));
    EXPECT_EQ("meta", Text("SELECT MetaData FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 22"));
    EXPECT_EQ(30u, converter.GetCounters().entries);
    EXPECT_EQ(40, Counter("dwEntry"));
}

// Without member rows the generated members carry the new database's case; entries 1 and 2 of
// a transcript give a counter of 22.
TEST_P(Kestrin55xConverterTest, GeneratedMembersWithoutOldMembers)
{
    ASSERT_TRUE(m_builder->CreateProject55());
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", {Transcript(5)}));
    ASSERT_TRUE(m_builder->AddRows("TranscriptTOCEntryCX", {{1, 1, 1, 0, 0, 0, 5, 0, 0, "Top", ""},
                                                            {1, 2, 1, 1, 0, 0, 5, 0, 0, "Child", ""}}));
    CKestrin55xConverter converter(&m_sink);
    ASSERT_TRUE(Convert(&converter));
    EXPECT_EQ(2, Number("SELECT COUNT(*) FROM SearchGroupMemberCX WHERE CaseItemID = 1 AND ItemID = 5"));
    EXPECT_EQ(1, Of("SearchGroupItemID", "SearchGroupMemberCX", "SearchGroupMemberID", 1));
    EXPECT_EQ(4, Of("SearchGroupItemID", "SearchGroupMemberCX", "SearchGroupMemberID", 2));
    EXPECT_EQ(21, Of("ParentItemID", "TranscriptTOCEntryCX", "TOCEntryItemID", 22));
    EXPECT_EQ(22u, converter.GetCounters().entries);
    EXPECT_EQ(40, Counter("dwEntry"));
}

// Stages 12 to 16, 18 and 19.
TEST_P(Kestrin55xConverterTest, AnnotationsSettingsReportsListsResultsAndIssueSettings)
{
    ASSERT_TRUE(m_builder->CreateProject55());
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 5, 2, "ann", "", "", ""}, {1, 7, 2, "bob", "", "", ""}}));
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", {Transcript(30)}));
    ASSERT_TRUE(m_builder->AddRows("ExhibitCX", {{1, 7, 0, 0, "D"}, {1, 9, 0, 0, "Nine"}}));
    ASSERT_TRUE(m_builder->AddRows("ExhibitListCX", {{1, 1, 0, 40}, {1, 2, 7, 40}, {1, 3, 9, 40}, {1, 4, 8, 41}}));
    ASSERT_TRUE(m_builder->AddRows("AnnotationCX", {{1, 40, 5, 30, 1 << 16, 2 << 16, 0, "with exhibit"},
                                                    {1, 41, 5, 30, 1 << 16, 2 << 16, 0, "its exhibit missing"},
                                                    {1, 0, 5, 30, 0, 0, 0, "id 0"}}));
    // Row 5 has no 7.0 row and is added; row 2 after it is still found and written over.
    ASSERT_TRUE(m_builder->AddRows("SearchGroupSettingsCX", {{1, 5, 7, 5, 0, 1}, {1, 2, 7, 2, 0, 1},
                                                             {1, 9, 5, 4, 1, 1}}));
    std::vector<V> report(24, V(1));
    report[0] = V(1), report[1] = V(21), report[2] = V(5), report[3] = V(30), report[12] = V::Date(45000.5);
    for (size_t i = 13; i < 18; ++i)
        report[i] = V("text" + std::to_string(i));
    report[16] = V("ann;bob;");
    ASSERT_TRUE(m_builder->AddRows("ReportCX", {report}));
    ASSERT_TRUE(m_builder->AddRows("IssuesListCX", {{1, 4, 0, 40, 0}, {1, 0, 0, 41, 0}}));
    ASSERT_TRUE(m_builder->AddRows("ResultCX", {{1, 1, 0, V::Date(45000.5), V::Date(45001.5), false, "g1", "d1",
                                                 "Old search", "ann"},
                                                {1, 2, 21, V::Date(45000.5), V::Date(45001.5), true, "g2", "", "Two",
                                                 "bob"},
                                                {1, 3, 21, V::Date(45000.5), V::Date(45001.5), false, "g3", "",
                                                 "Three", "bob"}}));
    ASSERT_TRUE(m_builder->AddRows("IssueSettingsCX", {{1, 1, 7, 0, 1, 1}, {1, 6, 7, 0, 0, 1}}));
    ASSERT_TRUE(m_builder->AddRows("UserListCX", {{1, 3, 1, 21, 5, 0}}));

    CKestrin55xConverter converter(&m_sink);
    ASSERT_TRUE(Convert(&converter));
    // Annotations: the description of the first listed exhibit that exists.
    EXPECT_EQ("D", Text("SELECT Attachment FROM AnnotationCX WHERE AnnotationItemID = 40"));
    EXPECT_EQ("", Text("SELECT Attachment FROM AnnotationCX WHERE AnnotationItemID = 41"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM AnnotationCX WHERE FollowUp <> 0 OR Importance <> 0 OR "
                        "CitationComment <> 0 OR Weight <> 0 OR Flags <> 0 OR CachedLocationStr <> ''"));
    EXPECT_EQ(2, Number("SELECT COUNT(*) FROM AnnotationCX WHERE AnnotationItemID <> 0"));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM ExhibitCX WHERE ExhibitItemID <> 0")) << "the old exhibits are not copied";
    EXPECT_EQ(41, Counter("dwAnnot"));
    // Search-group settings: 2 over the 7.0 row (its case kept), 5 and 9 added.
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM SearchGroupSettingsCX WHERE SearchGroupSettingsItemID = 2"));
    EXPECT_EQ(7, Of("UserID", "SearchGroupSettingsCX", "SearchGroupSettingsItemID", 2));
    EXPECT_EQ(1, Of("CaseItemID", "SearchGroupSettingsCX", "SearchGroupSettingsItemID", 2));
    EXPECT_EQ(0, Of("IsInWordIndex", "SearchGroupSettingsCX", "SearchGroupSettingsItemID", 2));
    EXPECT_EQ(5, Of("SearchGroupItemID", "SearchGroupSettingsCX", "SearchGroupSettingsItemID", 5));
    EXPECT_EQ(4, Of("SearchGroupItemID", "SearchGroupSettingsCX", "SearchGroupSettingsItemID", 9));
    EXPECT_EQ(20, Counter("dwGroupSettings"));
    EXPECT_EQ(9u, converter.GetCounters().groupSettings);
    // Reports: an empty UserList, the 7.0 columns 0, no users drawn from the text.
    EXPECT_EQ("", Text("SELECT UserList FROM ReportCX WHERE ReportItemID = 21"));
    EXPECT_EQ("text17", Text("SELECT ReportName FROM ReportCX WHERE ReportItemID = 21"));
    EXPECT_EQ(1, Of("IsQA", "ReportCX", "ReportItemID", 21));
    EXPECT_EQ(0, Number("SELECT COUNT(*) FROM ReportCX WHERE OnlyFollowupFlags <> 0 OR Flags <> 0 OR "
                        "AddImagePixels <> 0 OR PixelsX <> 0 OR PixelsY <> 0 OR ImageEntirePage <> 0 OR "
                        "IncludeImageAnnots <> 0"));
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM UserListCX"));
    // Issue lists.
    EXPECT_EQ(40, Of("IssueListID", "IssuesListCX", "IssueListItemID", 4));
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM IssuesListCX"));
    // Results: 1 over "Search", 2 and 3 added; counter 3, dwResult 20.
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM ResultCX WHERE ResultItemID = 1"));
    EXPECT_EQ("Old search", Text("SELECT szResultName FROM ResultCX WHERE ResultItemID = 1"));
    EXPECT_EQ("Three", Text("SELECT szResultName FROM ResultCX WHERE ResultItemID = 3"));
    EXPECT_EQ(3u, converter.GetCounters().results);
    EXPECT_EQ(20, Counter("dwResult"));
    // Issue settings: 1 in place and 6 added, neither a quick mark.
    EXPECT_EQ(1, Number("SELECT COUNT(*) FROM IssueSettingsCX WHERE IssueSettingsItemID = 1"));
    EXPECT_EQ(7, Of("UserID", "IssueSettingsCX", "IssueSettingsItemID", 1));
    EXPECT_EQ(0, Of("IsQuickMark", "IssueSettingsCX", "IssueSettingsItemID", 1));
    EXPECT_EQ(0, Of("IsQuickMark", "IssueSettingsCX", "IssueSettingsItemID", 6));
    EXPECT_EQ(20, Counter("dwIssueSettings"));
    EXPECT_EQ(3, Counter("dwUserList"));
}

// A conversion killed at any step leaves what the next conversion into the same target takes
// back: that one runs whole, and the old project is as it was.
TEST_P(Kestrin55xConverterTest, AConversionKilledAtAnyStepIsTakenBackByTheNext)
{
    ASSERT_TRUE(m_builder->CreateProject55(1, 1));
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 5, 2, "ann", "", "", ""}}));
    ASSERT_TRUE(m_builder->AddRows("PubExhibitCX", {PubExhibit(3)}));
    ASSERT_TRUE(m_builder->AddRows("PubExhibitFileCX", {{1, 1, 3, "a.tif", "", "g", 1, 1, true, false}}));
    std::vector<std::string> steps = {"kestrin55x.journal",       "kestrin55x.link",
                                      "kestrin.create.file",      "kestrin.create.tables",
                                      "kestrin.create.committed", "kestrin.create.replicable",
                                      "kestrin55x.opened",        "kestrin55x.marked",
                                      "kestrin55x.flags"};
    for (int i = 1; i <= 21; ++i)
        steps.push_back("kestrin55x.stage." + std::to_string(i));
    WriteSourceLink();
    m_connection.Close();
    for (const std::string& step : steps) {
        m_new.Close();
        ASSERT_TRUE(killtest::KilledAtStep(step.c_str(), [&] {
            CKestrin55xConverter converter(nullptr);
            converter.Run(TargetLink(), SourceLink());
        })) << step;
        EXPECT_TRUE(std::filesystem::exists(TargetFile() + ".converting")) << step;
        ASSERT_TRUE(Connect(m_connection)) << step;
        ASSERT_TRUE(Convert()) << step;
        EXPECT_EQ(25, m_sink.steps) << step;
        EXPECT_FALSE(std::filesystem::exists(TargetFile() + ".converting")) << step;
        EXPECT_EQ(2, Number("SELECT COUNT(*) FROM SearchGroupMemberCX WHERE RefType = 257")) << step;
        EXPECT_EQ(1, Number("SELECT Flags FROM CaseCX WHERE CaseItemID = 1")) << step;
        ASSERT_TRUE(Connect(m_connection)) << step;
        EXPECT_EQ(1, Count("SELECT COUNT(*) FROM PubExhibitFileCX")) << step << ": the old project is only read";
        m_connection.Close();
        m_new.Close();
        std::filesystem::remove(TargetFile());
        std::filesystem::remove(TargetLink());
    }
}

TEST(Kestrin55xConverterParts, ExhibitFolderAndPlainNames)
{
    EXPECT_EQ("/data/case/Project.dir/Exhibits", CKestrin55xConverter::ExhibitFolder("/data/case/Project.dud"));
    EXPECT_EQ("C:\\cases\\P.dir\\Exhibits", CKestrin55xConverter::ExhibitFolder("C:\\cases\\P.zxl"));
    struct Case {
        std::string name;
        bool plain;
    };
    const Case cases[] = {{"{6B1F}.tif", true}, {"g.TIF", true}, {"..tif", true},  {"", false},
                          {".", false},         {"..", false},   {"a/b.tif", false}, {"a\\b.tif", false},
                          {"C:b.tif", false},   {std::string("a\0b", 3), false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.plain, CKestrin55xConverter::IsPlainFileName(c.name)) << c.name;
}

TAVREL_ENGINE_SUITE(Kestrin55xConverterTest);

} // namespace
} // namespace kestrinconvtest
