// A new 7.0 database on every engine: its tables in their order, the version row, the
// placeholders and default rows of case 1, replication on a file, the open that follows, a
// second creation of the missing tables, and creations killed at each step.
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinOfflineDoc.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tests/tables/support/KestrinDatabaseFixture.h"
#include "platform/win/tests/support/KilledAtStep.h"

#include <unistd.h>

#include <cctype>
#include <tuple>

using namespace KestrinConv;

namespace {

class KestrinDatabaseCreation : public kestrinconvtest::KestrinDatabaseTest {
protected:
    // Creates the database of the link: a file of ours answers true once it is replicable; a
    // server catalog false, as only a file replicates.
    bool CreateNew()
    {
        CKestrinDatabase database(CKestrinDatabase::kVersion70);
        database.SetLocation((Temp() + "/case.dud").c_str());
        return database.Create(Link(), true, false);
    }
    bool CreatedAsTheEngineAnswers() { return CreateNew() == !IsPg(); }
    // Where the table stands in the engine's catalogue: later tables stand later.
    int64_t Position(const std::string& table)
    {
        return Count(IsPg() ? "SELECT oid FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND "
                              "relkind = 'r' AND lower(relname) = lower('" + table + "')"
                            : "SELECT rowid FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
    }
    bool Flag(const std::string& sql)
    {
        _variant_t value;
        return Db().Database().ExecuteScalar(sql, value) && !value.IsNullOrEmpty() && value.ToBool();
    }
    int64_t TableCount()
    {
        return Count(IsPg() ? "SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND "
                              "relkind = 'r'"
                            : "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    }
    // Every row of every table, counted.
    int64_t RowCount()
    {
        int64_t rows = 0;
        for (int i = 1; i <= CKestrinDatabase::kTableCount; ++i)
            rows += Count(std::string("SELECT count(*) FROM ") +
                          CKestrinDatabase::TableName(static_cast<CKestrinDatabase::ETable>(i)));
        return rows;
    }
    // Back to no database: the file, or the catalogue's tables.
    void DropDatabase()
    {
        m_setup.Close();
        if (!IsPg()) {
            ::unlink(m_path.c_str());
            return;
        }
        for (int i = CKestrinDatabase::kTableCount; i >= 1; --i)
            Run(std::string("DROP TABLE IF EXISTS ") +
                CKestrinDatabase::TableName(static_cast<CKestrinDatabase::ETable>(i)) + " CASCADE");
    }
};

TEST_P(KestrinDatabaseCreation, ANewDatabaseHoldsEveryTableAndTheRowsOfCaseOne)
{
    ASSERT_TRUE(CreatedAsTheEngineAnswers());
    EXPECT_EQ(25, TableCount());
    for (int i = 1; i <= CKestrinDatabase::kTableCount; ++i)
        EXPECT_TRUE(Db().TableExists(CKestrinDatabase::TableName(static_cast<CKestrinDatabase::ETable>(i)))) << i;

    // The version row.
    EXPECT_EQ(1, Count("SELECT count(*) FROM CaseCX"));
    EXPECT_EQ(1048576, Count("SELECT Version FROM CaseCX WHERE CaseItemID = 1"));
    EXPECT_EQ(0, Count("SELECT Flags FROM CaseCX WHERE CaseItemID = 1"));
    _variant_t guid;
    ASSERT_TRUE(Db().Database().ExecuteScalar("SELECT GUID FROM CaseCX WHERE CaseItemID = 1", guid));
    const std::string text = guid.ToString();
    ASSERT_EQ(36u, text.size()) << text;
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_TRUE(i == 8 || i == 13 || i == 18 || i == 23 ? text[i] == '-'
                                                              : std::isxdigit(static_cast<unsigned char>(text[i])) &&
                                                                    !std::isupper(static_cast<unsigned char>(text[i])))
            << text;

    // The placeholders of case 1.
    const std::pair<const char*, const char*> placeholders[] = {
        {"FolderCX", "FolderItemID"},       {"TranscriptCX", "TranscriptItemID"},
        {"TranscriptTOCEntryCX", "TOCEntryItemID"}, {"SearchGroupCX", "SearchGroupItemID"},
        {"ReportCX", "ReportItemID"},       {"ExhibitAnnotationCX", "ID"},
        {"AnnotationCX", "AnnotationItemID"}};
    for (const auto& [table, id] : placeholders)
        EXPECT_EQ(1, Count(std::string("SELECT count(*) FROM ") + table + " WHERE CaseItemID = 1 AND " + id + " = 0"))
            << table;

    // The default rows: folders 1 to 7 with their contents types.
    const std::tuple<int, const char*, int> folders[] = {
        {1, "All Annotations", 1000}, {2, "All Issues", 1000}, {3, "Reports", 5}, {4, "Search Groups", 3},
        {5, "Transcripts", 0},        {6, "Offline Transcripts", 8}, {7, "Documents", 12}};
    EXPECT_EQ(8, Count("SELECT count(*) FROM FolderCX WHERE CaseItemID = 1"));
    for (const auto& [id, name, contents] : folders)
        EXPECT_EQ(contents, Count("SELECT ContentsTypeID FROM FolderCX WHERE CaseItemID = 1 AND FolderItemID = " +
                                  std::to_string(id) + " AND FolderName = '" + name + "'"))
            << name;
    // Search groups 1, 2, 5 and 4, no 3; only "All Transcripts" in searches; user 1's settings.
    EXPECT_EQ(5, Count("SELECT count(*) FROM SearchGroupCX WHERE CaseItemID = 1"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupCX WHERE SearchGroupItemID = 3"));
    for (const auto& [id, description] : {std::pair<int, const char*>{1, "All Transcripts"}, {2, "Current Selection"},
                                          {5, "All Documents"}, {4, "All Discovery"}}) {
        const std::string group = " WHERE CaseItemID = 1 AND SearchGroupItemID = " + std::to_string(id);
        EXPECT_EQ(1, Count("SELECT count(*) FROM SearchGroupCX" + group + " AND Description = '" + description + "'"))
            << description;
        EXPECT_EQ(1, Count("SELECT count(*) FROM SearchGroupSettingsCX" + group + " AND UserID = 1")) << description;
        EXPECT_EQ(id == 1, Flag("SELECT IsInSearch FROM SearchGroupSettingsCX" + group)) << description;
    }
    EXPECT_EQ(4, Count("SELECT count(*) FROM SearchGroupSettingsCX"));
    // Issue 0, active for user 1 and the quick mark.
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssueCX"));
    EXPECT_EQ(0, Count("SELECT ColorIndex FROM IssueCX WHERE CaseItemID = 1 AND IssueItemID = 0 AND "
                       "IssueName = '00 Default issue'"));
    const std::string issueZero = " FROM IssueSettingsCX WHERE CaseItemID = 1 AND UserID = 1 AND IssueItemID = 0";
    EXPECT_EQ(1, Count("SELECT count(*)" + issueZero));
    EXPECT_TRUE(Flag("SELECT IsActive" + issueZero));
    EXPECT_TRUE(Flag("SELECT IsQuickMark" + issueZero));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ResultCX WHERE CaseItemID = 1 AND ResultItemID = 1 AND "
                       "szResultName = 'Search'"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM UserCX"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM UserCX WHERE CaseItemID = 1 AND UserID = 1 AND "
                       "UserNameShort = 'UserTblDefault'"));
    EXPECT_EQ(1, Count("SELECT dwProject FROM NextIds WHERE dwProjID = 0"));
    if (!IsPg()) {
        EXPECT_EQ(1, CKestrinConnection::ReplicaType(m_path)) << "the file is replicable";
    }
    EXPECT_NE(0, access((m_path + ".creating").c_str(), F_OK)) << "no journal is left";

    // The database opens as 7.0; its tables are complete.
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    ASSERT_TRUE(database.Open(Link(), false));
    EXPECT_EQ(1u, database.GetProjectId());
    EXPECT_EQ(text, database.GetProjectGuid());
    const int64_t rows = RowCount();
    EXPECT_TRUE(database.CreateMissingTables());
    EXPECT_EQ(25, TableCount());
    EXPECT_EQ(rows, RowCount()) << "a complete database is left as it is";
    EXPECT_EQ(25, TableCount());
    // A second run of the group defaults stops at the first group, writing nothing.
    ASSERT_NE(nullptr, database.GetSearchGroupTable());
    EXPECT_FALSE(database.GetSearchGroupTable()->CreateDefaults());
    EXPECT_EQ(rows, RowCount());
    // The first folder and the first group drawn are 21.
    uint32_t id = 0;
    ASSERT_TRUE(database.GetFolderTable()->AllocateId(1, id));
    EXPECT_EQ(21u, id);
    ASSERT_TRUE(database.GetSearchGroupTable()->AllocateId(1, id));
    EXPECT_EQ(21u, id);
    database.Close();
    if (!IsPg()) {
        EXPECT_FALSE(CreateNew()) << "a file that is there is never taken";
        EXPECT_EQ(rows, RowCount());
    }
}

TEST_P(KestrinDatabaseCreation, TheKeysOfANewDatabaseCascade)
{
    ASSERT_TRUE(CreatedAsTheEngineAnswers());
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    ASSERT_TRUE(database.Open(Link(), false));
    CKestrinTranscript transcript(nullptr, "day1", "Day one", false);
    transcript.FileBase = "7c1e5d1a-0000-4000-8000-00000000000a";
    transcript.ParentID = 5;
    ASSERT_TRUE(database.SaveTranscript(&transcript));
    CKestrinAnnotation annotation;
    annotation.TranscriptFile = "7c1e5d1a-0000-4000-8000-00000000000a.ptx";
    ASSERT_TRUE(database.SaveAnnotation(&annotation));
    ASSERT_EQ(transcript.ID, annotation.TranscriptItemID);
    CKestrinSearchGroup group(nullptr, "Witnesses");
    ASSERT_TRUE(database.SaveSearchGroup(&group));
    CKestrinGroupMember member;
    member.GroupID = group.ID;
    member.ItemID = transcript.ID;
    ASSERT_TRUE(database.AddSearchGroupMember(&member));
    EXPECT_FALSE(database.AddSearchGroupMember(&member)) << "a membership there already";
    database.Close();
    const std::string ofGroup = " WHERE SearchGroupItemID = " + std::to_string(group.ID);
    ASSERT_EQ(1, Count("SELECT count(*) FROM SearchGroupMemberCX" + ofGroup));
    ASSERT_EQ(1, Count("SELECT count(*) FROM SearchGroupSettingsCX" + ofGroup));

    // A group takes its members and settings; a folder its transcripts and their annotations.
    Run("DELETE FROM SearchGroupCX" + ofGroup);
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupMemberCX" + ofGroup));
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupSettingsCX" + ofGroup));
    Run("DELETE FROM FolderCX WHERE FolderItemID = 5");
    EXPECT_EQ(0, Count("SELECT count(*) FROM TranscriptCX WHERE TranscriptItemID = " + std::to_string(transcript.ID)));
    EXPECT_EQ(0, Count("SELECT count(*) FROM AnnotationCX WHERE AnnotationItemID = " + std::to_string(annotation.ID)));
    // User 1 re-keyed takes its settings rows with it.
    const int64_t groupSettings = Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 1");
    const int64_t issueSettings = Count("SELECT count(*) FROM IssueSettingsCX WHERE UserID = 1");
    ASSERT_LT(0, groupSettings);
    ASSERT_LT(0, issueSettings);
    Run("UPDATE UserCX SET UserID = 7 WHERE CaseItemID = 1 AND UserID = 1");
    EXPECT_EQ(groupSettings, Count("SELECT count(*) FROM SearchGroupSettingsCX WHERE UserID = 7"));
    EXPECT_EQ(issueSettings, Count("SELECT count(*) FROM IssueSettingsCX WHERE UserID = 7"));
}

TEST_P(KestrinDatabaseCreation, OperationsOverSeveralTablesFindWhatAnEntryLacks)
{
    ASSERT_TRUE(CreatedAsTheEngineAnswers());
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    ASSERT_TRUE(database.Open(Link(), false));
    CKestrinTranscript first(nullptr, "day1", "Day one", false), second(nullptr, "day2", "Day two", false);
    first.FileBase = "7c1e5d1a-0000-4000-8000-00000000000a";
    second.FileBase = "7c1e5d1a-0000-4000-8000-00000000000b";
    first.ParentID = second.ParentID = 5;
    ASSERT_TRUE(database.SaveTranscript(&first));
    ASSERT_TRUE(database.SaveTranscript(&second));
    EXPECT_TRUE(database.TranscriptGuidExists(second.FileBase));
    CKestrinSearchGroup group(nullptr, "Witnesses");
    ASSERT_TRUE(database.SaveSearchGroup(&group));

    // A member under its group node, knowing only its transcript's GUID.
    CKestrinGroupMember member(&group, "day1", "Day one");
    member.FileBase = first.FileBase;
    ASSERT_TRUE(database.AddSearchGroupMember(&member));
    EXPECT_EQ(group.ID, member.GroupID);
    EXPECT_EQ(first.ID, member.ItemID);
    CKestrinGroupMember exhibit(&group, "x", "x");
    exhibit.RefType = CKestrinGroupMember::kRefPubExhibit;
    exhibit.FileBase = first.FileBase;
    EXPECT_FALSE(database.AddSearchGroupMember(&exhibit)) << "only a transcript is found by its GUID";
    // Deleting the transcript takes its memberships, which no key ties to it.
    ASSERT_TRUE(database.DeleteTranscript(&first));
    EXPECT_EQ(0, Count("SELECT count(*) FROM SearchGroupMemberCX WHERE SearchGroupItemID = " +
                       std::to_string(group.ID)));

    // An offline entry takes its transcript's id from the GUID.
    CKestrinOfflineDoc offline;
    offline.FileBase = second.FileBase;
    offline.ComputerName = "HERE";
    ASSERT_TRUE(database.SaveOfflineDoc(&offline));
    EXPECT_EQ(second.ID, offline.ItemID);
    EXPECT_EQ(1, Count("SELECT count(*) FROM OfflineDocCX WHERE TranscriptItemID = " + std::to_string(second.ID)));
    CKestrinOfflineDoc unknown;
    unknown.FileBase = "7c1e5d1a-0000-4000-8000-0000000000ff";
    EXPECT_FALSE(database.SaveOfflineDoc(&unknown));

    // Either kind of annotation goes to its own table.
    CKestrinAnnotation annotation;
    annotation.TranscriptFile = second.FileBase + ".ptx";
    ASSERT_TRUE(database.SaveAnyAnnotation(&annotation));
    uint32_t count = 0;
    ASSERT_TRUE(database.CountAnnotations(&count));
    EXPECT_EQ(1u, count);
    ASSERT_TRUE(database.DeleteAnyAnnotation(&annotation));
    ASSERT_TRUE(database.CountAnnotations(&count));
    EXPECT_EQ(0u, count);
}

TEST_P(KestrinDatabaseCreation, MissingTablesAreMadeInTheirOrder)
{
    // In conflict mode an empty database opens: the tables are made under their conflict
    // names, the test asking for the plain names.
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    {
        KestrinConv::CKestrinConnection made;
        ASSERT_TRUE(Connect(made)); // the empty file
    }
    ASSERT_TRUE(database.Open(Link(), true));
    ASSERT_TRUE(database.CreateMissingTables());
    const char* const order[] = {
        "CaseCX",           "NextIds",          "AnnotationCX",     "IssueSettingsCX",      "IssueCX",
        "IssuesListCX",     "TranscriptTOCEntryCX", "FolderCX",     "SearchGroupCX",        "SearchGroupSettingsCX",
        "SearchGroupMemberCX", "OfflineDocCX",  "TranscriptCX",     "ExhibitCX",            "ExhibitListCX",
        "UserCX",           "ReportCX",         "ResultCX",         "PubExhibitCX",         "PubExhibitFileCX",
        "BundleCX",         "OfflineExCX",      "UserListCX",       "ProperIssueListCX",    "ExhibitAnnotationCX"};
    int64_t last = 0;
    for (const char* table : order) {
        const int64_t at = Position(std::string(table) + "_Conflict");
        EXPECT_LT(last, at) << table;
        last = at;
    }
    EXPECT_EQ(25, TableCount());
}

TEST_P(KestrinDatabaseCreation, ACreationKilledAtAnyStepLeavesNothingTheNextOneCannotTakeBack)
{
    std::vector<const char*> steps = {"kestrin.create.tables",       "kestrin.create.keys",
                                      "kestrin.create.versionrow",   "kestrin.create.placeholders",
                                      "kestrin.create.defaults"};
    if (!IsPg())
        for (const char* step : {"kestrin.create.file", "kestrin.create.committed", "kestrin.create.replicable"})
            steps.push_back(step);
    for (const char* step : steps) {
        DropDatabase();
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] { CreateNew(); })) << step;
        // What the killed creation left is no database: it does not open.
        {
            CKestrinDatabase database(CKestrinDatabase::kVersion70);
            EXPECT_FALSE(database.Open(Link(), false)) << step;
        }
        if (IsPg())
            EXPECT_EQ(0, TableCount()) << step << ": its transaction went with it";
        else
            EXPECT_NE(0, access(m_path.c_str(), F_OK)) << step << ": its file was taken back";
        // The next creation makes the whole database.
        ASSERT_TRUE(CreatedAsTheEngineAnswers()) << step;
        EXPECT_NE(0, access((m_path + ".creating").c_str(), F_OK)) << step;
        CKestrinDatabase database(CKestrinDatabase::kVersion70);
        ASSERT_TRUE(database.Open(Link(), false)) << step;
        EXPECT_EQ(25, TableCount()) << step;
        EXPECT_EQ(1, Count("SELECT count(*) FROM CaseCX")) << step;
        EXPECT_EQ(1, Count("SELECT count(*) FROM ResultCX")) << step;
    }
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinDatabaseCreation);
