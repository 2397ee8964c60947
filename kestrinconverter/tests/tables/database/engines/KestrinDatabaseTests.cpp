// The database object on every engine: opening with the version check and its reports, the
// conflict and older-layout names, logging in, project flags, the rule of the table
// operations, projects by name, the dump and closing.
#include "kestrinconverter/model/CIssueList.h"
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinBundle.h"
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"
#include "kestrinconverter/model/CKestrinFolder.h"
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CKestrinTOCEntry.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/model/CPubExhibitList.h"
#include "kestrinconverter/model/CKestrinLists.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/tables/CBundleTable.h"
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserTable.h"
#include "kestrinconverter/tests/tables/support/KestrinDatabaseFixture.h"

#include <map>
#include <sys/stat.h>

using namespace KestrinConv;

namespace {

CKestrinDatabase::ETable TableOf(const std::string& name)
{
    for (int i = 1; i <= CKestrinDatabase::kTableCount; ++i)
        if (name == CKestrinDatabase::TableName(static_cast<CKestrinDatabase::ETable>(i)))
            return static_cast<CKestrinDatabase::ETable>(i);
    return CKestrinDatabase::eCase;
}

class KestrinDatabase : public kestrinconvtest::KestrinDatabaseTest {
protected:
    // A user of case 1 with the flags.
    uint32_t AddUser(const std::string& name, const std::string& password, uint32_t flags)
    {
        CUserTable users(Db(), nullptr);
        CKestrinUserRecord user(name, password);
        user.Flags = flags;
        EXPECT_TRUE(users.Save(1, &user));
        return user.ID;
    }
};

TEST_P(KestrinDatabase, TheVersionCheckReportsWhatItFound)
{
    struct Case {
        const char* what;
        const char* tables; // "CaseCX" with the version, "Projects", or none
        uint32_t stored;
        uint32_t expected;
        bool opens;
        const char* report; // the error's text; null: none
    };
    const Case cases[] = {
        {"a 5.0x row opened as 5.0x", "CaseCX", 0x40000, 0x40000, true, nullptr},
        {"a 5.0x row opened as 5.5x", "CaseCX", 0x40000, 0x80000, false, "262144"},
        {"a 7.0 row opened as 7.0", "CaseCX", 0x100000, 0x100000, true, nullptr},
        {"a version past 7.0, even when expected", "CaseCX", 0x100001, 0x100001, false, "1048577"},
        {"the older layout", "Projects", 0, 0x80000, false, "4"},
        {"neither table", "", 0, 0x80000, false, nullptr},
    };
    for (const Case& c : cases) {
        Run("DROP TABLE IF EXISTS CaseCX");
        Run("DROP TABLE IF EXISTS Projects");
        Run("DROP TABLE IF EXISTS NextIds");
        CNextIdsTable(Db()).CreateTable();
        if (std::string(c.tables) == "CaseCX") {
            CCaseTable table(Db());
            ASSERT_TRUE(table.CreateTable());
            CCaseRow row{1, c.stored, 0, "guid"};
            ASSERT_TRUE(table.Save(&row));
        } else if (std::string(c.tables) == "Projects") {
            Run("CREATE TABLE Projects (dwID integer)");
        }
        XClearError();
        CKestrinDatabase database(c.expected);
        EXPECT_EQ(c.opens, database.Open(Link(), false)) << c.what;
        EXPECT_EQ(c.opens, database.IsOpen()) << c.what;
        EXPECT_EQ(c.report != nullptr, XHasError()) << c.what;
        if (c.report) {
            EXPECT_EQ("BPS_E_DIFFVERSION", XGetErrorName()) << c.what;
            EXPECT_EQ(c.report, XGetErrorText()) << c.what;
            EXPECT_EQ(0u, database.GetProjectId()) << c.what << ": left closed";
            EXPECT_EQ(KestrinConv::kProviderNone, database.GetProvider()) << c.what;
        } else if (c.opens) {
            EXPECT_EQ(c.stored, database.GetVersion()) << c.what;
            EXPECT_EQ("guid", database.GetProjectGuid()) << c.what;
            EXPECT_EQ(1u, database.GetProjectId()) << c.what;
        }
        // Without the check a row of any version opens; a missing row still does not.
        XClearError();
        CKestrinDatabase unchecked(0x80000);
        EXPECT_EQ(std::string(c.tables) == "CaseCX", unchecked.OpenWithoutVersionCheck(Link(), false)) << c.what;
    }
    CZelDbInit unknown = Link();
    unknown.Provider = CZelDbInit::eNone;
    CKestrinDatabase database(0x100000);
    EXPECT_FALSE(database.Open(unknown, false)) << "an unknown provider";
}

TEST_P(KestrinDatabase, ConflictModeOpensTheConflictTablesWithoutAVersionRow)
{
    CUserTable conflicts(Db(), nullptr, "UserCX_Conflict");
    ASSERT_TRUE(conflicts.CreateTable());
    CNextIdsTable(Db()).CreateTable();
    CKestrinUserRecord user("ann", "pw");
    ASSERT_TRUE(conflicts.Save(0, &user));

    CKestrinDatabase database(0x100000);
    ASSERT_TRUE(database.Open(Link(), true)) << "no CaseCX is read";
    EXPECT_TRUE(database.IsConflictMode());
    EXPECT_EQ(0u, database.GetProjectId());
    EXPECT_EQ(nullptr, database.GetVersionRow());
    for (uint32_t bit : {1u, 2u, 4u})
        EXPECT_FALSE(database.TestProjectFlag(bit)) << bit;
    EXPECT_FALSE(database.SetProjectFlag(true, 1)) << "no row to keep a flag";
    ASSERT_NE(nullptr, database.GetUserTable());
    EXPECT_EQ("UserCX_Conflict", database.GetUserTable()->GetTableName());
    EXPECT_EQ("CaseCX_Conflict", database.GetCaseTable()->GetTableName());
    EXPECT_EQ("TranscriptCX_Conflict", database.GetTableName("TranscriptCX"));
    CKestrinUserList users;
    ASSERT_TRUE(database.LoadUsers(users));
    ASSERT_EQ(1, users.GetCount()) << "the rows of case 0";
    EXPECT_EQ("ann", users.GetAt(0)->ShortName);
}

TEST_P(KestrinDatabase, TheOlderLayoutHasItsOwnNames)
{
    Run("CREATE TABLE Projects (dwID integer, dwVersion integer, dwFlags integer, szGUID varchar(40))");
    Run("INSERT INTO Projects VALUES (1, 262144, 2, 'old')");
    for (const bool misspelt : {true, false}) {
        Run("DROP TABLE IF EXISTS Transcipts");
        if (misspelt)
            Run("CREATE TABLE Transcipts (dwID integer)");
        CKestrinDatabase database(0x40000);
        ASSERT_TRUE(database.OpenLegacy(Link())) << misspelt;
        EXPECT_EQ(0x40000u, database.GetVersion());
        EXPECT_TRUE(database.TestProjectFlag(2));
        EXPECT_EQ(misspelt ? "Transcipts" : "Transcripts", database.GetTableName("TranscriptCX"));
        const std::pair<const char*, const char*> names[] = {
            {"CaseCX", "Projects"},          {"NextIds", "NextIds"},
            {"AnnotationCX", "Annotations"}, {"IssueCX", "Issues"},
            {"IssueSettingsCX", "IssueSettings"}, {"IssuesListCX", "IssuesLists"},
            {"TranscriptTOCEntryCX", "Entries"}, {"FolderCX", "Folders"},
            {"UserCX", "Users"},             {"SearchGroupCX", "Groups"},
            {"SearchGroupSettingsCX", "GroupSettings"}, {"SearchGroupMemberCX", "DocRefs"},
            {"ExhibitCX", "Exhibits"},       {"ExhibitListCX", "ExhibitLists"},
            {"ReportCX", "Reports"},         {"ResultCX", "ResultCX"},
            {"BundleCX", "BundleCX"},
        };
        for (const auto& [name, older] : names)
            EXPECT_EQ(older, database.GetTableName(name)) << name;
        EXPECT_EQ("Users", database.GetUserTable()->GetTableName());
    }
    CKestrinDatabase newer(0x80000);
    XClearError();
    EXPECT_FALSE(newer.OpenLegacy(Link()));
    EXPECT_EQ("262144", XGetErrorText());
}

TEST_P(KestrinDatabase, LoginTakesOnlyTheStoredDigestAndNeverThePlaceholder)
{
    MakeTables();
    const uint32_t writer = AddUser("writer", "secret", 3);
    AddUser("locked", "secret", 0x103);
    CKestrinDatabase database(0x100000);
    ASSERT_TRUE(database.Open(Link(), false));

    CKestrinUserRecord right("writer", "secret");
    right.ID = 0;
    right.Comments = "given";
    EXPECT_TRUE(database.LoginUser(&right));
    EXPECT_EQ(writer, right.ID) << "the stored record is copied into the user";
    EXPECT_EQ("", right.Comments);

    CKestrinUserRecord wrong("writer", "Secret!");
    EXPECT_FALSE(database.LoginUser(&wrong));
    CKestrinUserRecord flagged("writer", "secret");
    flagged.SetFlag(CKestrinUserRecord::kFlagPlaceholder, true);
    EXPECT_FALSE(database.LoginUser(&flagged)) << "flag 256 on the user given";
    CKestrinUserRecord locked("locked", "secret");
    EXPECT_FALSE(database.LoginUser(&locked)) << "flag 256 on the user stored";
    CKestrinUserRecord placeholder(CUserTable::kPlaceholderName, "");
    EXPECT_FALSE(database.LoginUser(&placeholder));
    CKestrinUserRecord nobody("nobody", "secret");
    EXPECT_FALSE(database.LoginUser(&nobody));
    EXPECT_FALSE(database.LoginUser(nullptr));

    // A user who fails closes the object; one who passes is kept.
    EXPECT_FALSE(database.OpenTables(1, &wrong));
    EXPECT_FALSE(database.IsOpen());
    ASSERT_TRUE(database.Open(Link(), false));
    CKestrinUserRecord again("writer", "secret");
    ASSERT_TRUE(database.OpenTables(1, &again));
    ASSERT_NE(nullptr, database.GetUser());
    EXPECT_EQ(writer, database.GetUser()->ID);
    EXPECT_FALSE(database.IsReadOnly());
}

TEST_P(KestrinDatabase, AProjectFlagAlreadyAsAskedWritesNothing)
{
    MakeTables(0x100000, 4);
    CKestrinDatabase database(0x100000);
    ASSERT_TRUE(database.Open(Link(), false));
    EXPECT_TRUE(database.TestProjectFlag(4));
    EXPECT_FALSE(database.TestProjectFlag(1));
    // Behind the object's back: a write would put its own flags (4) over these.
    Run("UPDATE CaseCX SET Flags = 12 WHERE CaseItemID = 1");
    EXPECT_TRUE(database.SetProjectFlag(true, 4));
    EXPECT_EQ(12, Count("SELECT Flags FROM CaseCX WHERE CaseItemID = 1")) << "nothing written";
    EXPECT_TRUE(database.SetProjectFlag(true, 1));
    EXPECT_EQ(5, Count("SELECT Flags FROM CaseCX WHERE CaseItemID = 1"));
    EXPECT_TRUE(database.SetProjectFlag(false, 4));
    EXPECT_EQ(1, Count("SELECT Flags FROM CaseCX WHERE CaseItemID = 1"));
    EXPECT_TRUE(database.TestProjectFlag(1));
    EXPECT_FALSE(database.TestProjectFlag(4));
    database.Close();
    EXPECT_FALSE(database.TestProjectFlag(1)) << "closed";
    EXPECT_FALSE(database.SetProjectFlag(true, 2));
}

TEST_P(KestrinDatabase, AUserWhoMayNotChangeGetsNothingChangedWhileReadsWork)
{
    MakeTables();
    AddUser("reader", "pw", 1);
    AddUser("writer", "pw", 3);
    CBundleTable bundles(Db(), nullptr);
    CKestrinBundle stored;
    stored.ID = static_cast<uint32_t>(-1);
    stored.GUID = "b-1";
    ASSERT_TRUE(bundles.Save(1, &stored));
    const auto rows = [&] {
        int64_t all = 0;
        for (int i = 1; i <= CKestrinDatabase::kTableCount; ++i) {
            const char* table = CKestrinDatabase::TableName(static_cast<CKestrinDatabase::ETable>(i));
            all += Count(std::string("SELECT count(*) FROM ") + table);
        }
        return all + Count("SELECT sum(Flags) FROM CaseCX") + Count("SELECT sum(dwUser + dwResult) FROM NextIds");
    };

    CKestrinDatabase database(0x100000);
    ASSERT_TRUE(database.Open(Link(), false));
    CKestrinUserRecord reader("reader", "pw");
    ASSERT_TRUE(database.OpenTables(1, &reader));
    ASSERT_TRUE(database.IsReadOnly());
    const int64_t before = rows();

    CKestrinUserRecord user("new", "pw");
    CKestrinBundle bundle;
    bundle.ID = static_cast<uint32_t>(-1);
    CKestrinPubExhibit exhibit;
    exhibit.ID = static_cast<uint32_t>(-1);
    CKestrinPubExhibitFile file;
    file.ID = static_cast<uint32_t>(-1);
    CKestrinOfflineDoc offlineDoc;
    CKestrinOfflinePubExhibit offlineEx;
    CContentsResult result(std::string{});
    CKestrinReport report;
    CKestrinNode container;
    CKestrinAnnotation annotation;
    CKestrinExhibitAnnotation exhibitAnnotation;
    CKestrinIssue issue;
    CKestrinFolder folder;
    CKestrinTOCEntry entry;
    CKestrinTranscript transcript;
    CKestrinSearchGroup group(nullptr, "Mine");
    CKestrinGroupMember member;
    member.GroupID = 1;
    member.ItemID = 1;
    const std::pair<const char*, std::function<bool()>> changes[] = {
        {"SetProjectFlag", [&] { return database.SetProjectFlag(true, 1); }},
        {"DeleteAnyAnnotation", [&] { return database.DeleteAnyAnnotation(&annotation); }},
        {"DeleteAnnotation", [&] { return database.DeleteAnnotation(&annotation); }},
        {"SaveAnyAnnotation", [&] { return database.SaveAnyAnnotation(&exhibitAnnotation); }},
        {"SaveAnnotation", [&] { return database.SaveAnnotation(&annotation); }},
        {"RaiseAnnotationId", [&] { return database.RaiseAnnotationId(500); }},
        {"DeleteIssue", [&] { return database.DeleteIssue(&issue); }},
        {"SaveIssue", [&] { return database.SaveIssue(&issue); }},
        {"RaiseIssueId", [&] { return database.RaiseIssueId(500); }},
        {"SaveFolder", [&] { return database.SaveFolder(&folder); }},
        {"DeleteFolder", [&] { return database.DeleteFolder(database.GetFolder(1).get()); }},
        {"RaiseFolderId", [&] { return database.RaiseFolderId(500); }},
        {"DeleteTocEntriesOfExhibit", [&] { return database.DeleteTocEntriesOfExhibit(1); }},
        {"DeleteTocEntriesOfTranscript", [&] { return database.DeleteTocEntriesOfTranscript(&transcript); }},
        {"SaveTocEntries", [&] { return database.SaveTocEntries({&entry}); }},
        {"DeleteTocEntry", [&] { return database.DeleteTocEntry(&entry); }},
        {"SaveTocEntry", [&] { return database.SaveTocEntry(&entry); }},
        {"DeleteTocEntryTree", [&] { return database.DeleteTocEntryTree(&entry); }},
        {"RaiseTocEntryId", [&] { return database.RaiseTocEntryId(500); }},
        {"SetAnnotationValue", [&] { return database.SetAnnotationValue(1, 2); }},
        {"SetTocEntryValue", [&] { return database.SetTocEntryValue(1, 2); }},
        {"DeleteTranscript", [&] { return database.DeleteTranscript(&transcript); }},
        {"SaveTranscript", [&] { return database.SaveTranscript(&transcript); }},
        {"RaiseTranscriptId", [&] { return database.RaiseTranscriptId(500); }},
        {"SaveSearchGroup", [&] { return database.SaveSearchGroup(&group); }},
        {"DeleteSearchGroup", [&] { return database.DeleteSearchGroup(&group); }},
        {"AddSearchGroupMember", [&] { return database.AddSearchGroupMember(&member); }},
        {"DeleteSearchGroupMember", [&] { return database.DeleteSearchGroupMember(&member); }},
        {"DeleteMembersOfItem", [&] { return database.DeleteMembersOfItem(1, 256); }},
        {"DeleteExhibitAnnotation", [&] { return database.DeleteExhibitAnnotation(&exhibitAnnotation); }},
        {"SaveExhibitAnnotation", [&] { return database.SaveExhibitAnnotation(&exhibitAnnotation); }},
        {"RaiseExhibitAnnotationId", [&] { return database.RaiseExhibitAnnotationId(500); }},
        {"MoveExhibitAnnotationsToFile", [&] { return database.MoveExhibitAnnotationsToFile(1, 2); }},
        {"SaveUser", [&] { return database.SaveUser(&user); }},
        {"DeleteUser", [&] { return database.DeleteUser(database.GetUser(1).get()); }},
        {"RaiseUserId", [&] { return database.RaiseUserId(500); }},
        {"SaveResult", [&] { return database.SaveResult(&result); }},
        {"DeleteResult", [&] { return database.DeleteResult(&result); }},
        {"RaiseResultId", [&] { return database.RaiseResultId(500); }},
        {"LoadReportResults", [&] { return database.LoadReportResults(&report); }},
        {"LoadReports", [&] { return database.LoadReports(&container); }},
        {"SaveReport", [&] { return database.SaveReport(&report); }},
        {"DeleteReport", [&] { return database.DeleteReport(&report); }},
        {"SaveOfflineDoc", [&] { return database.SaveOfflineDoc(&offlineDoc); }},
        {"DeactivateOfflineDoc", [&] { return database.DeactivateOfflineDoc(&offlineDoc); }},
        {"DeleteOfflineDocsOfTranscript", [&] { return database.DeleteOfflineDocsOfTranscript(1); }},
        {"SavePubExhibit", [&] { return database.SavePubExhibit(&exhibit); }},
        {"DeletePubExhibit", [&] { return database.DeletePubExhibit(&exhibit); }},
        {"LoadPubExhibitsInto", [&] { return database.LoadPubExhibitsInto(&container); }},
        {"SavePubExhibitFile", [&] { return database.SavePubExhibitFile(&file); }},
        {"DeleteFilesOfExhibit", [&] { return database.DeleteFilesOfExhibit(1); }},
        {"DeletePubExhibitFile", [&] { return database.DeletePubExhibitFile(&file); }},
        {"SaveBundle", [&] { return database.SaveBundle(&bundle); }},
        {"DeleteBundle", [&] { return database.DeleteBundle(&stored); }},
        {"SaveOfflineEx", [&] { return database.SaveOfflineEx(&offlineEx); }},
        {"DeactivateOfflineEx", [&] { return database.DeactivateOfflineEx(&offlineEx); }},
        {"DeleteOfflineExOfExhibit", [&] { return database.DeleteOfflineExOfExhibit(1); }},
    };
    for (const auto& [name, change] : changes)
        EXPECT_FALSE(change()) << name;
    EXPECT_EQ(before, rows()) << "nothing written";

    // Reads work for the same user.
    CKestrinUserList users;
    EXPECT_TRUE(database.LoadUsers(users));
    EXPECT_EQ(2, users.GetCount()) << "the first user took the placeholder's row";
    EXPECT_TRUE(database.FindUserId("writer"));
    EXPECT_NE(nullptr, database.GetUserByShortName("writer"));
    CKestrinBundleList bundleList;
    EXPECT_TRUE(database.LoadBundles(&bundleList));
    EXPECT_EQ(1, static_cast<int>(bundleList.GetCount()));
    EXPECT_NE(nullptr, database.GetBundleByGuid("b-1"));
    EXPECT_NE(nullptr, database.GetResult(1)) << "the built-in Search result";
    CPubExhibitList exhibits;
    EXPECT_TRUE(database.LoadPubExhibits(&exhibits));
    EXPECT_TRUE(database.NoOfflineDocInactive());
    CIssueList issues;
    EXPECT_TRUE(database.LoadIssues(&issues));
    EXPECT_EQ(1, issues.GetCount()) << "the default issue";
    EXPECT_NE(nullptr, database.GetFolderByName("Transcripts"));
    CKestrinSearchGroupChain groups;
    EXPECT_TRUE(database.LoadSearchGroups(groups));
    EXPECT_EQ(4u, groups.size());
    uint32_t annotations = 99;
    EXPECT_TRUE(database.CountAnnotations(&annotations));
    EXPECT_EQ(0u, annotations);
    CKestrinTranscriptChain transcripts;
    EXPECT_TRUE(database.LoadTranscripts(transcripts));
    EXPECT_TRUE(transcripts.empty());

    // The writer changes through the same operations.
    CKestrinUserRecord writer("writer", "pw");
    ASSERT_TRUE(database.OpenTables(1, &writer));
    EXPECT_FALSE(database.IsReadOnly());
    EXPECT_TRUE(database.SaveBundle(&bundle));
    EXPECT_TRUE(database.SetProjectFlag(true, 1));
    EXPECT_TRUE(database.SaveUser(&user));
    EXPECT_TRUE(database.DeleteBundle(&stored));
    EXPECT_EQ(1, Count("SELECT count(*) FROM BundleCX"));
}

TEST_P(KestrinDatabase, ItsDataSetsDrawTheirIdsFromTheTablesCounters)
{
    MakeTables();
    AddUser("reader", "pw", 1);
    AddUser("writer", "pw", 3);
    CKestrinDatabase database(0x100000);
    EXPECT_EQ(0, database.GetOpenState());
    uint32_t id = 7;
    EXPECT_FALSE(database.AllocateId(1, id)) << "closed";
    ASSERT_TRUE(database.Open(Link(), false));
    CKestrinUserRecord writer("writer", "pw");
    ASSERT_TRUE(database.OpenTables(1, &writer));
    EXPECT_EQ(1, database.GetOpenState());
    EXPECT_EQ(1u, database.GetCaseId());
    EXPECT_EQ(database.GetProjectGuid(), database.GetCaseGuid());
    ASSERT_NE(nullptr, database.GetConnection());
    EXPECT_TRUE(database.HasIdAllocator());

    // Each schema table draws from the 7.0 table of its counter; the others get no id.
    const std::map<int32_t, std::string> tables = {
        {1, "TranscriptCX"}, {2, "TranscriptTOCEntryCX"}, {4, "IssueSettingsCX"}, {5, "AnnotationCX"},
        {6, "IssueCX"},      {7, "IssuesListCX"},         {8, "SearchGroupCX"},   {9, "SearchGroupMemberCX"},
        {10, "ReportCX"},    {11, "UserCX"},              {12, "OfflineDocCX"},   {13, "PubExhibitCX"},
        {14, "BundleCX"},    {15, "OfflineExCX"},         {16, "UserListCX"}};
    for (int32_t schemaTable = -1; schemaTable <= 20; ++schemaTable) {
        id = 7;
        const auto found = tables.find(schemaTable);
        if (found == tables.end()) {
            EXPECT_FALSE(database.AllocateId(schemaTable, id)) << schemaTable;
            EXPECT_EQ(7u, id) << schemaTable;
            continue;
        }
        ASSERT_TRUE(database.AllocateId(schemaTable, id)) << schemaTable;
        uint32_t next = 0;
        ASSERT_TRUE(database.GetTable(TableOf(found->second))->AllocateId(1, next)) << schemaTable;
        EXPECT_EQ(id + 1, next) << found->second << ": one counter, advanced then used";
    }

    // A data set over the database takes its row id the same way.
    struct CUserSet : CKestrinAdoRecordset {
        using CKestrinAdoRecordset::CKestrinAdoRecordset;
        int32_t GetEventKey() const override { return 0; }
    } users(&database);
    users.KeyTableId = 11;
    const int64_t counter = Count("SELECT dwUser FROM NextIds WHERE dwProjID = 1");
    ASSERT_TRUE(users.AllocateRowId());
    EXPECT_EQ(counter + 1, static_cast<int64_t>(users.RowId));
    EXPECT_EQ(counter + 1, Count("SELECT dwUser FROM NextIds WHERE dwProjID = 1"));

    // A user who may not change draws nothing.
    CKestrinUserRecord reader("reader", "pw");
    ASSERT_TRUE(database.OpenTables(1, &reader));
    EXPECT_FALSE(database.AllocateId(11, id));
    EXPECT_FALSE(users.AllocateRowId());
    EXPECT_EQ(counter + 1, Count("SELECT dwUser FROM NextIds WHERE dwProjID = 1"));
}

TEST_P(KestrinDatabase, TableOperationsOfAClosedObjectAnswerNothing)
{
    MakeTables();
    CKestrinDatabase database(0x100000);
    ASSERT_TRUE(database.Open(Link(), false));
    database.Close();
    database.Close();
    EXPECT_FALSE(database.IsOpen());
    EXPECT_EQ(nullptr, database.GetUserTable());
    CKestrinUserList users;
    EXPECT_FALSE(database.LoadUsers(users));
    EXPECT_EQ(nullptr, database.GetUser(1));
    CKestrinUserRecord user("x", "y");
    EXPECT_FALSE(database.SaveUser(&user));
    EXPECT_EQ(nullptr, database.GetResult(1));
    EXPECT_EQ(0u, database.GetVersion());
    EXPECT_EQ("", database.GetProjectGuid());
    // It opens again after closing.
    ASSERT_TRUE(database.Open(Link(), false));
    EXPECT_TRUE(database.LoadUsers(users));
    EXPECT_EQ(1, users.GetCount()) << "the placeholder";
}

TEST_P(KestrinDatabase, CompactionAndReplicasAreAFilesAlone)
{
    MakeTables();
    CKestrinDatabase database(0x100000);
    ASSERT_TRUE(database.Open(Link(), false));
    const std::string replica = Temp() + "/replica.mdb";
    std::list<std::string> conflicts;
    EXPECT_EQ(!IsPg(), database.Compact(m_path));
    EXPECT_EQ(!IsPg(), database.CreateReplica(replica));
    EXPECT_FALSE(database.Synchronize(m_path, replica, 1, conflicts)) << "replicas cannot be merged here";
    EXPECT_EQ(!IsPg(), database.MakeReplicable());
    if (IsPg())
        return;
    EXPECT_EQ(2, CKestrinConnection::ReplicaType(replica));
    // The record sets were made again over the reopened file.
    CKestrinUserList users;
    EXPECT_TRUE(database.LoadUsers(users));
    EXPECT_EQ(1, users.GetCount());
    EXPECT_EQ(1u, database.GetProjectId());
}

TEST_P(KestrinDatabase, AProjectIsSelectedByItsRegisteredName)
{
    CProjectIdManager projects(kConverterRegistryRoot);
    ASSERT_TRUE(projects.SetProjectPath("2f1c0d4e-0000-4000-8000-000000000001", "/cases/one.dud"));
    CKestrinDatabase database(0x100000);
    EXPECT_TRUE(database.SelectProject("2f1c0d4e-0000-4000-8000-000000000001"));
    EXPECT_TRUE(database.HasLocation());
    EXPECT_EQ("/cases/one.dud", database.GetLocationText());
    EXPECT_FALSE(database.SelectProject("2f1c0d4e-0000-4000-8000-000000000002"));
    EXPECT_FALSE(database.SelectProject(nullptr));
    EXPECT_EQ("/cases/one.dud", database.GetLocationText()) << "a name not found changes nothing";
    EXPECT_TRUE(database.ClearLocation());
    EXPECT_FALSE(database.HasLocation());
}

TEST_P(KestrinDatabase, TheDumpLiesBesideTheDatabaseForItsOwnerAlone)
{
    if (IsPg())
        GTEST_SKIP() << "a server's dump is named after the server";
    MakeTables();
    CKestrinDatabase database(0x100000);
    ASSERT_TRUE(database.Open(Link(), false));
    const std::string path = database.DumpTables(nullptr);
    EXPECT_EQ(Temp() + "/case.txt", path);
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u) << "it holds the users' digests";
    const std::string text = ReadText(path);
    std::vector<std::string> order;
    for (size_t at = text.find("Dump of Table "); at != std::string::npos; at = text.find("Dump of Table ", at + 1))
        order.push_back(text.substr(at + 14, text.find('\n', at) - at - 14));
    std::vector<std::string> expected;
    for (const char* name : {"ReportCX", "ExhibitCX", "ExhibitListCX", "SearchGroupMemberCX", "OfflineDocCX",
                             "SearchGroupCX", "SearchGroupSettingsCX", "CaseCX", "NextIds", "AnnotationCX", "IssueCX",
                             "IssuesListCX", "IssueSettingsCX", "TranscriptTOCEntryCX", "FolderCX", "TranscriptCX",
                             "UserCX", "ResultCX", "PubExhibitCX", "PubExhibitFileCX", "BundleCX", "OfflineExCX",
                             "UserListCX", "ProperIssueListCX", "ExhibitAnnotationCX"})
        if (database.GetTable(TableOf(name)))
            expected.push_back(name);
    EXPECT_EQ(expected, order);
    EXPECT_NE(std::string::npos, text.find("szUserID: UserTblDefault\nszPassword: ")) << text.substr(0, 400);

    // A dump file that is there is appended to and made its owner's.
    const std::string suffixed = Temp() + "/case_after.txt";
    std::ofstream(suffixed) << "earlier\n";
    chmod(suffixed.c_str(), 0644);
    EXPECT_EQ(suffixed, database.DumpTables("_after"));
    ASSERT_EQ(0, stat(suffixed.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    EXPECT_EQ(0u, ReadText(suffixed).rfind("earlier\nDump of Table ReportCX", 0));
    database.Close();
    ASSERT_TRUE(database.Open(Link(), true));
    EXPECT_EQ(Temp() + "/case_Conflict.txt", database.DumpTables(nullptr));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinDatabase);
