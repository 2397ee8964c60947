// Cloning a case database into a freshly created one, on every engine of the run.
#include "kestrindb/copies/CKestrinDBCloner.h"
#include "kestrindb/copies/CLocalToRepDatabaseCloner.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/tests/support/CaseCopyFixture.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "platform/win/StepHook.h"
#include "platform/win/tests/support/KilledAtStep.h"

#include <filesystem>
#include <functional>

using kestrintest::CaseCopyTest;

namespace {

class CancelAfter : public ICXCloneProgress {
public:
    explicit CancelAfter(int tables) : m_nLeft(tables) {}
    void StepProgress(int) override { --m_nLeft; }
    bool IsCancelled() override { return m_nLeft <= 0; }

private:
    int m_nLeft;
};

class CaseCloner : public CaseCopyTest {
protected:
    void SetUp() override
    {
        CaseCopyTest::SetUp();
        if (IsSkipped())
            return;
        StoreLogin(m_server);
        m_sourceCatalog = MakeCase("Source", Temp() + "/s/Source.qvs");
        m_targetCatalog = MakeCase("Target", Temp() + "/t/Target.qvs");
        ASSERT_TRUE(OpenOn(m_source, m_sourceCatalog, Temp() + "/s/Source.qvs"));
        ASSERT_TRUE(OpenOn(m_target, m_targetCatalog, Temp() + "/t/Target.qvs"));
        FillSource(m_source);
        m_targetFile = m_target.GetConnection()->Engine().DatabaseName();
    }
    void TearDown() override
    {
        m_source.Close();
        m_target.Close();
        CaseCopyTest::TearDown();
    }
    CCXException Clone(CKestrinDBCloner& cloner, CKestrinDB& target, ICXCloneProgress* progress = nullptr)
    {
        try {
            cloner.CloneKestrinDatabase(&m_source, &target, progress, nullptr);
        } catch (const CCXException& e) {
            return e;
        }
        return CCXException(0, "", "", "", 0);
    }
    // The clone row by row into the target, seen called each time the clone reaches the step.
    CCXException CloneRowByRow(const std::string& step, const std::function<void()>& seen)
    {
        StepHook::Set([&](const char* reached) {
            if (step == reached)
                seen();
        });
        CKestrinDBCloner cloner(true);
        cloner.SetPageCopy(false);
        const CCXException e = Clone(cloner, m_target);
        StepHook::Set(nullptr);
        return e;
    }
    // Work for a child to be killed in: the clone row by row from the source case into the
    // case of that catalog and file, on connections of its own.
    std::function<void()> CloneOnItsOwn(const std::string& catalog, const std::string& file)
    {
        return [this, catalog, file] {
            CKestrinDB from, into;
            if (!OpenOn(from, m_sourceCatalog, Temp() + "/s/Source.qvs") || !OpenOn(into, catalog, file))
                _exit(4);
            CKestrinDBCloner cloner(true);
            cloner.SetPageCopy(false);
            cloner.CloneKestrinDatabase(&from, &into, nullptr, nullptr);
        };
    }
    // What a failed clone must leave as it was.
    std::vector<std::vector<std::string>> Snapshot(CKestrinDB& db)
    {
        std::vector<std::vector<std::string>> all;
        for (const char* table : {"CaseInfo", "QvUser", "Issue", "NavigationCategory", "CustPropType", "TVRItem",
                                  "Transcript", "DesignationType", "WIVersion"})
            all.push_back(Rows(db, table));
        return all;
    }

    // A clone into the target refused before it changes anything: its text, and a part of its
    // detail that says why.
    void ExpectRefused(const char* text, const std::string& why)
    {
        const auto before = Snapshot(m_target);
        CKestrinDBCloner cloner(true);
        const CCXException e = Clone(cloner, m_target);
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ(text, e.Text()) << e.FullText();
        EXPECT_NE(std::string::npos, e.Detail().find(why)) << e.Detail();
        EXPECT_EQ(before, Snapshot(m_target));
    }

    // The names of the foreign keys of every copied table, table by table.
    std::vector<std::string> KeyNames(CKestrinDB& db)
    {
        if (m_copiedTables.empty())
            for (const CTableIdRelation& relation : CKestrinDBCloner::BuildCloneList(&m_source))
                if (std::find(m_copiedTables.begin(), m_copiedTables.end(), relation.GetFirst()) == m_copiedTables.end())
                    m_copiedTables.push_back(relation.GetFirst());
        std::vector<std::string> names;
        for (int id : m_copiedTables) {
            const std::string table = db.GetTableName(static_cast<unsigned long>(id));
            for (const std::string& name : db.GetDialect().TableKeys().ForeignKeyNames(db, table))
                names.push_back(table + "." + name);
        }
        return names;
    }
    std::vector<int> m_copiedTables; // found once, while the source is open

    // Annotations 100 to last by one statement: by default enough rows for the clone to set the
    // table's keys aside while they come in, where the fixture's few rows of other tables keep
    // theirs.
    void AddAnnotations(CKestrinDB& db, int last = 399)
    {
        Run(db, "INSERT INTO Annotation (AnnotationId, UserId, TranscriptId, Comments, Attachment, FollowUpFlag, "
                "RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, "
                "RepresentativeTextCache, IsQuickMark) WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 "
                "FROM n WHERE i < " + std::to_string(last) +
                ") SELECT i, 7, 3, 'c', '', ?, i, 0, 0, 0, 0, i, 'r', ? FROM n",
            {_variant_t(false), _variant_t(false)});
    }

    // Every key and index of the case's tables as the engine defines them, one line each:
    // table|name|definition (PostgreSQL), type|name|table|statement (SQLite).
    std::vector<std::string> KeysAndIndexes(CKestrinDB& db)
    {
        const char* sql =
            IsPg() ? "SELECT conrelid::regclass::text, conname, pg_get_constraintdef(oid) FROM pg_constraint WHERE "
                     "connamespace = current_schema()::regnamespace UNION ALL SELECT tablename, indexname, indexdef "
                     "FROM pg_indexes WHERE schemaname = current_schema()"
                   : "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('table', 'index')";
        return Lines(db, sql);
    }

    // The whole of a case file: every table's rows with the stored type of each value, the
    // schema, and each table's keys with their names, columns and actions.
    static std::vector<std::string> Everything(CKestrinDB& db)
    {
        std::vector<std::string> all;
        auto query = [&](const std::string& sql) { return Lines(db, sql); };
        for (const std::string& line : query("SELECT type, name, tbl_name, sql FROM sqlite_master"))
            all.push_back("schema " + line);
        for (const char* pragma : {"user_version", "application_id", "page_size", "journal_mode"})
            for (const std::string& line : query(std::string("PRAGMA ") + pragma))
                all.push_back(std::string(pragma) + " " + line);
        for (std::string table : query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
            table.pop_back();
            std::string columns;
            for (std::string column : query("SELECT name FROM pragma_table_info('" + table + "')")) {
                column.pop_back();
                columns += (columns.empty() ? "" : " || '|' || ") + std::string("quote(\"") + column + "\")";
            }
            for (const std::string& line : query("SELECT " + columns + " FROM \"" + table + "\""))
                all.push_back(table + " " + line);
            for (const std::string& line : query("SELECT \"table\", \"from\", \"to\", on_update, on_delete, \"match\" "
                                                 "FROM pragma_foreign_key_list('" + table + "')"))
                all.push_back(table + " key " + line);
            for (const std::string& name : db.GetDialect().TableKeys().ForeignKeyNames(db, table))
                all.push_back(table + " key named " + name);
        }
        return all;
    }
    std::string Staged() const { return CCaseFileClone::StagedPathOf(m_targetFile); }
    std::string m_targetFile; // the target's database file

    CKestrinDB m_source, m_target;
    std::string m_sourceCatalog, m_targetCatalog;
};

TEST_P(CaseCloner, AFreshCaseGetsTheSourcesRowsWithTheirIdsAndNothingElse)
{
    const long pellavo = Count(m_target, "SELECT COUNT(*) FROM PellavoFlags");
    CKestrinDBCloner cloner(true);
    const CCXException e = Clone(cloner, m_target);
    ASSERT_EQ(0, e.Kind()) << e.FullText();

    // Copied whole, ids and all; the target's own initial rows are gone, and the triggers of
    // the content tables made no items of their own.
    for (const char* table :
         {"CaseInfo", "QvUser", "Issue", "IssueRelationship", "AutoTag", "VideoLocations", "TVRItem", "TVRItemDate",
          "TVRItemIssue", "TVRItemNote", "CaseLocations", "NavigationCategory", "NavigationCategoryOrder",
          "Transcript", "Document", "Pleading", "Research", "Outline", "Character", "Annotation", "AnnotationVideo",
          "KeyFact", "KeyFactsCharacters", "KeyFactsAnnotation", "IssueKeyFacts", "Structure",
          "TranscriptSummary", "CharacterAlias", "TVROCRSettings", "DesignationType", "Designation", "DesignationVideo",
          "CustPropType", "CustPropDefinition", "CustPropDefinedEntry", "CustPropRelationship", "TVRItemCustProp",
          "WIDocuments", "WIBuildInfo", "WIVersion"})
        EXPECT_EQ(Rows(m_source, table), Rows(m_target, table)) << table;
    EXPECT_EQ(1, Count(m_target, "SELECT COUNT(*) FROM CaseInfo"));
    EXPECT_EQ(pellavo, Count(m_target, "SELECT COUNT(*) FROM PellavoFlags"));
    for (const char* table : {"Sources", "KeyFactsAnnotationSources", "CharacterPropsMap", "ReplicateInfo",
                              "ContentLocks", "CaseEvent", "QVReportResultItems"})
        EXPECT_EQ(0, Count(m_target, std::string("SELECT COUNT(*) FROM ") + table)) << table;

    // Left out: invisible groups and group 0 with their members and flags, rows in no part.
    EXPECT_EQ((std::vector<std::string>{"5|", "9|"}), Rows(m_target, "QvGroup", "GroupId"));
    EXPECT_EQ((std::vector<std::string>{"9|5|"}), Rows(m_target, "TVRGroupRelationship"));
    EXPECT_EQ((std::vector<std::string>{"5|"}), Rows(m_target, "GroupMembers", "GroupId"));
    EXPECT_EQ((std::vector<std::string>{"5|"}), Rows(m_target, "GroupCategoryFlags", "GroupId"));
    EXPECT_EQ((std::vector<std::string>{"10|", "11|"}), Rows(m_target, "IssueAnnotation", "AnnotationId"));
    EXPECT_EQ((std::vector<std::string>{"1|", "2|"}), Rows(m_target, "OutlineReference", "ReferenceId"));
    EXPECT_EQ((std::vector<std::string>{"3|"}), Rows(m_target, "CharacterSmartTags", "TranscriptId"));
    const long docItem = ItemOf(m_source, 12, 4), resItem = ItemOf(m_source, 20, 6);
    EXPECT_EQ(2, Count(m_target, "SELECT COUNT(*) FROM DSXReference"));
    EXPECT_EQ(2, Count(m_target, "SELECT COUNT(*) FROM DSXReference WHERE ItemId IN (" + std::to_string(docItem) +
                                     ", " + std::to_string(resItem) + ")"));

    // New rows take ids past the copied ones, and their triggers work again.
    const long items = Count(m_target, "SELECT COUNT(*) FROM TVRItem");
    Run(m_target, "INSERT INTO Annotation (UserId, Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, "
                  "RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, "
                  "IsQuickMark) VALUES (7, 'n', '', ?, 0, 0, 0, 0, 0, 0, '', ?)",
        {_variant_t(false), _variant_t(false)});
    EXPECT_EQ(13, Count(m_target, "SELECT MAX(AnnotationId) FROM Annotation"));
    Run(m_target, "INSERT INTO Transcript (GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, Name) "
                  "VALUES ('new', ?, ?, ?, ?, 0, 'New')",
        {_variant_t(false), _variant_t(false), _variant_t(false), _variant_t(false)});
    EXPECT_EQ(4, Count(m_target, "SELECT TranscriptId FROM Transcript WHERE GUID = 'new'"));
    EXPECT_EQ(items + 1, Count(m_target, "SELECT COUNT(*) FROM TVRItem"));
    EXPECT_EQ(1, Count(m_target, "SELECT COUNT(*) FROM TVRItem WHERE ItemType = 0 AND LegacyId = 4"));
}

TEST_P(CaseCloner, TheOcrSettingsAreCopiedOnlyFromVersion18_22On)
{
    struct Case {
        unsigned major, minor;
        bool copied;
    };
    for (const Case c : {Case{18, 21, false}, Case{18, 22, true}, Case{22, 1, true}}) {
        m_source.SetResourceVersion(c.major, c.minor);
        const CTableIdRelationVector list = CKestrinDBCloner::BuildCloneList(&m_source);
        const auto at = std::find(list.begin(), list.end(), CTableIdRelation(KestrinSchema::TVROCRSETTINGS));
        EXPECT_EQ(c.copied, at != list.end()) << c.major << "." << c.minor;
        EXPECT_EQ(c.copied ? 58u : 57u, list.size());
        if (c.copied) {
            EXPECT_EQ(CTableIdRelation(KestrinSchema::CHARACTERSMARTTAGS, KestrinSchema::PLEADING), *(at - 1));
        }
    }
}

TEST_P(CaseCloner, AFailureOrACancelLeavesTheTargetAsItWas)
{
    const auto before = Snapshot(m_target);
    struct Case {
        const char* what;
        int kind;
        const char* text;
    };
    // A transcript the target holds already would collide with the copied one: refused.
    Run(m_target, "INSERT INTO Transcript (TranscriptId, GUID, IsDraft, IsRealtime, IsSigned, HasVideo, "
                  "DocumentType, Name) VALUES (3, 'mine', ?, ?, ?, ?, 0, 'Mine')",
        {_variant_t(false), _variant_t(false), _variant_t(false), _variant_t(false)});
    ExpectRefused("Database Copy Failure: The destination case is not new.", "holds rows already");
    Run(m_target, "DELETE FROM Transcript");
    EXPECT_EQ(before, Snapshot(m_target));
    {
        CKestrinDBCloner cloner(true);
        CancelAfter progress(10);
        const CCXException e = Clone(cloner, m_target, &progress);
        EXPECT_EQ(7, e.Kind());
        EXPECT_EQ("Operation cancelled.", e.Text());
        EXPECT_EQ(before, Snapshot(m_target));
    }
    // The triggers suspended during the copy came back with the rest.
    const long items = Count(m_target, "SELECT COUNT(*) FROM TVRItem");
    Run(m_target, "INSERT INTO Pleading (GUID, Name, HasOCR, IsImage) VALUES ('p', 'P', ?, ?)",
        {_variant_t(false), _variant_t(false)});
    EXPECT_EQ(items + 1, Count(m_target, "SELECT COUNT(*) FROM TVRItem"));
}

TEST_P(CaseCloner, EachCloneRecordsItsOwnGroups)
{
    CKestrinDBCloner cloner(true);
    ASSERT_EQ(0, Clone(cloner, m_target).Kind());
    EXPECT_EQ(1, Count(m_target, "SELECT COUNT(*) FROM GroupCategoryFlags WHERE GroupId = 5"));

    // The same cloner again, with group 5 hidden: its flags must not follow from the first clone.
    Run(m_source, "UPDATE QvGroup SET IsVisible = ? WHERE GroupId = 5", {_variant_t(false)});
    const std::string second = MakeCase("Second", Temp() + "/2/Second.qvs");
    CKestrinDB target;
    ASSERT_TRUE(OpenOn(target, second, Temp() + "/2/Second.qvs"));
    const CCXException e = Clone(cloner, target);
    ASSERT_EQ(0, e.Kind()) << e.FullText();
    EXPECT_EQ((std::vector<std::string>{"9|"}), Rows(target, "QvGroup", "GroupId"));
    EXPECT_EQ(0, Count(target, "SELECT COUNT(*) FROM TVRGroupRelationship"));
    EXPECT_EQ(0, Count(target, "SELECT COUNT(*) FROM GroupCategoryFlags"));
    target.Close();
}

// A case is copied into a new case: a second clone over a finished one is refused before
// anything changes, with a message that says why, and the finished copy stays whole.
TEST_P(CaseCloner, ACloneOverACaseThatHoldsCopiedRowsIsRefusedAndChangesNothing)
{
    {
        CKestrinDBCloner cloner(true);
        ASSERT_EQ(0, Clone(cloner, m_target).Kind());
    }
    ExpectRefused("Database Copy Failure: The destination case is not new.", "IssueRelationship");
}

// A target table that cannot be read is named before anything changes.
TEST_P(CaseCloner, ATargetTableThatCannotBeReadIsNamedAndNothingChanges)
{
    Run(m_target, "DROP TABLE TranscriptSummary");
    ExpectRefused("Database Copy Failure: Internal Error.", "table TranscriptSummary cannot be read");
}

TEST_P(CaseCloner, TheRepositoryUserTakesTheCaseOverOrTheCopyFails)
{
    CKestrinUserBase user;
    user.SetUserId(42);
    user.SetRepUserId(420);
    user.SetUserName("rep");
    const std::string guid = m_source.GetCaseGuid();
    {
        CLocalToRepDatabaseCloner cloner(user);
        const CCXException e = Clone(cloner, m_target);
        ASSERT_EQ(0, e.Kind()) << e.FullText();
    }
    EXPECT_EQ((std::vector<std::string>{"42|420|rep|"}),
              Rows(m_target, "QvUser", "UserId, UserRepUserId, UserUserName"));
    const std::string copiedGuid = Rows(m_target, "CaseInfo", "GUID").at(0);
    EXPECT_NE(guid + "|", copiedGuid);
    EXPECT_EQ(37u, copiedGuid.size());
    struct Owner {
        const char* table;
        const char* column;
    };
    for (const Owner o : {Owner{"Annotation", "UserId"}, Owner{"KeyFact", "UserId"}, Owner{"AutoTag", "UserId"},
                          Owner{"Outline", "Author"}, Owner{"TranscriptSummary", "UserId"},
                          Owner{"TVRItemNote", "UserId"}, Owner{"Designation", "UserId"},
                          Owner{"NavigationCategoryOrder", "UserId"}}) {
        const auto owners = Rows(m_target, o.table, std::string("DISTINCT ") + o.column);
        EXPECT_EQ((std::vector<std::string>{"42|"}), owners) << o.table;
    }
    // Only the owner column is taken over.
    EXPECT_EQ(Rows(m_source, "KeyFact", "Title, Description"), Rows(m_target, "KeyFact", "Title, Description"));

    // A target that refuses the user row: the copy fails and leaves the target as it was.
    const std::string other = MakeCase("Refusing", Temp() + "/r/Refusing.qvs");
    CKestrinDB refusing;
    ASSERT_TRUE(OpenOn(refusing, other, Temp() + "/r/Refusing.qvs"));
    Run(refusing, IsPg() ? "ALTER TABLE QvUser ADD CONSTRAINT NoRepUsers CHECK (UserId < 10)"
                         : "CREATE TRIGGER NoRepUsers BEFORE INSERT ON QvUser WHEN NEW.UserId >= 10 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = Snapshot(refusing);
    CLocalToRepDatabaseCloner cloner(user);
    const CCXException e = Clone(cloner, refusing);
    EXPECT_EQ(3, e.Kind());
    EXPECT_EQ("CLocalToRepDatabaseCloner:: Unable to save repository user. ID(42) UserName(rep)", e.Text());
    EXPECT_EQ(before, Snapshot(refusing));
    refusing.Close();
}

// The keys of a table that gets many rows go while the rows come in and come back after them
// (those of tables of few rows stay): the clone has every key under its name, and the keys act
// as before (a cascade still cascades, a broken row is refused).
TEST_P(CaseCloner, TheCloneKeepsEveryKeyWithItsNameAndAction)
{
    AddAnnotations(m_source);
    const std::vector<std::string> keys = KeyNames(m_target);
    ASSERT_FALSE(keys.empty());
    std::vector<std::string> whileCopied;
    const CCXException e = CloneRowByRow("clone keys set aside", [&] { whileCopied = KeyNames(m_target); });
    ASSERT_EQ(0, e.Kind()) << e.FullText();
    EXPECT_EQ(keys, KeyNames(m_target));
    EXPECT_EQ(303, Count(m_target, "SELECT COUNT(*) FROM Annotation"));
    // An engine that declares its keys with its tables keeps them all.
    const auto kept = [&](const std::string& prefix) {
        return std::count_if(whileCopied.begin(), whileCopied.end(),
                             [&](const std::string& key) { return key.rfind(prefix, 0) == 0; });
    };
    const auto all = [&](const std::string& prefix) {
        return std::count_if(keys.begin(), keys.end(), [&](const std::string& key) { return key.rfind(prefix, 0) == 0; });
    };
    ASSERT_GT(all("Annotation."), 0);
    EXPECT_EQ(IsPg() ? 0 : all("Annotation."), kept("Annotation."));
    EXPECT_EQ(all("Designation."), kept("Designation."));
    EXPECT_EQ(all("GroupMembers."), kept("GroupMembers."));
    ASSERT_GT(Count(m_target, "SELECT COUNT(*) FROM NavigationCategoryOrder"), 0);
    Run(m_target, "DELETE FROM NavigationCategory");
    EXPECT_EQ(0, Count(m_target, "SELECT COUNT(*) FROM NavigationCategoryOrder"));
    std::string error;
    // Annotation.UserId names no user.
    EXPECT_FALSE(m_target.ExecuteNoRecords("INSERT INTO Annotation (UserId, Comments, Attachment, FollowUpFlag, "
                                           "RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, "
                                           "DisplayLocationCache, RepresentativeTextCache, IsQuickMark) VALUES (999, "
                                           "'n', '', ?, 0, 0, 0, 0, 0, 0, '', ?)",
                                           {_variant_t(false), _variant_t(false)}, &error));
}

// A table that many rows go into straight is filled without its primary key (PostgreSQL): the
// keys of other tables that refer to it go with its own while the rows come in, its primary key
// goes and comes back with its other indexes, and the clone ends with every key, index and row
// of the source; killed while the key is away, it leaves the target as it was.
TEST_P(CaseCloner, ABigTableIsFilledWithoutItsPrimaryKeyAndGetsItBack)
{
    AddAnnotations(m_source, 10099);
    const std::vector<std::string> before = KeysAndIndexes(m_target);
    // The primary key of Annotation and the keys referring to it, as the engine states them.
    std::vector<std::string> resting;
    for (const std::string& line : before)
        if ((line.rfind("annotation|", 0) == 0 && line.find("|PRIMARY KEY") != std::string::npos) ||
            line.find("REFERENCES annotation(") != std::string::npos)
            resting.push_back(line);
    if (IsPg()) {
        ASSERT_EQ(4u, resting.size()); // AnnotationVideo's, IssueAnnotation's and KeyFactsAnnotation's
    }
    std::vector<std::string> whileFilled;
    const CCXException e = CloneRowByRow("clone table indexes set aside", [&] {
        if (Count(m_target, "SELECT COUNT(*) FROM Annotation") == 0)
            whileFilled = KeysAndIndexes(m_target);
    });
    ASSERT_EQ(0, e.Kind()) << e.FullText();
    EXPECT_EQ(before, KeysAndIndexes(m_target));
    for (const char* table : {"Annotation", "AnnotationVideo", "KeyFactsAnnotation", "Designation"})
        EXPECT_EQ(Rows(m_source, table), Rows(m_target, table)) << table;
    // The source's IssueAnnotation row that names no content of its part stays behind.
    EXPECT_EQ(Count(m_source, "SELECT COUNT(*) FROM IssueAnnotation") - 1,
              Count(m_target, "SELECT COUNT(*) FROM IssueAnnotation"));
    if (IsPg()) {
        ASSERT_FALSE(whileFilled.empty()); // Annotation's indexes were set aside before its rows
        for (const std::string& line : resting)
            EXPECT_EQ(0, std::count(whileFilled.begin(), whileFilled.end(), line)) << line;
    }
    // The keys check again: an annotation a video row names must exist.
    std::string error;
    EXPECT_FALSE(m_target.ExecuteNoRecords("INSERT INTO AnnotationVideo (AnnotationId, BeginSourceIndex) VALUES "
                                           "(999999, 1)",
                                           {}, &error));

    // A new target, and clones killed when the indexes go and when they come back.
    const std::string source = Temp() + "/s/Source.qvs", target = Temp() + "/k/Target.qvs";
    const std::string killedCatalog = MakeCase("Killed", target);
    m_source.Close();
    const auto clone = CloneOnItsOwn(killedCatalog, target);
    for (const char* step : {"clone table indexes set aside", "clone table indexes restored"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(killtest::KilledAtStep(step, clone));
        CKestrinDB db;
        ASSERT_TRUE(OpenOn(db, killedCatalog, target));
        EXPECT_EQ(before, KeysAndIndexes(db));
        EXPECT_EQ(0, Count(db, "SELECT COUNT(*) FROM Annotation"));
    }
    ASSERT_TRUE(OpenOn(m_source, m_sourceCatalog, source));
}

// A clone row by row killed at any step leaves the target as it was, keys and all: only the
// commit makes the copy, whole.
TEST_P(CaseCloner, ACloneKilledAtAnyStepLeavesTheTargetAsItWas)
{
    AddAnnotations(m_source); // so that some keys are set aside
    const auto before = Snapshot(m_target);
    const std::vector<std::string> keys = KeyNames(m_target);
    const std::string source = Temp() + "/s/Source.qvs", target = Temp() + "/t/Target.qvs";
    m_source.Close();
    m_target.Close();
    const auto clone = CloneOnItsOwn(m_targetCatalog, target);
    for (const char* step : {"clone emptied", "clone keys set aside", "clone rows copied", "clone keys restored"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(killtest::KilledAtStep(step, clone));
        CKestrinDB db;
        ASSERT_TRUE(OpenOn(db, m_targetCatalog, target));
        EXPECT_EQ(before, Snapshot(db));
        EXPECT_EQ(0, Count(db, "SELECT COUNT(*) FROM Annotation"));
        EXPECT_EQ(keys, KeyNames(db));
    }
    ASSERT_TRUE(killtest::KilledAtStep("clone committed", clone));
    ASSERT_TRUE(OpenOn(m_source, m_sourceCatalog, source));
    ASSERT_TRUE(OpenOn(m_target, m_targetCatalog, target));
    for (const char* table : {"Annotation", "Transcript", "KeyFact", "TVRItem"})
        EXPECT_EQ(Rows(m_source, table), Rows(m_target, table)) << table;
    EXPECT_EQ(keys, KeyNames(m_target));
}

// A whole case goes into a new case file by its pages, and that is the case the clone row by
// row makes: the same rows (with their stored types) in every table, copied or not, the same
// schema and keys, the same counters of new ids, and new rows go on as they would.
TEST_P(CaseCloner, TheCopyByPagesIsTheCloneRowByRow)
{
    if (IsPg())
        GTEST_SKIP() << "a server's case is cloned row by row";
    // Besides the fixture's rows the copy leaves out: a counter of new ids beyond the highest id
    // left.
    Run(m_source, "INSERT INTO Issue (IssueId, Color, Name) VALUES (40, 1, 'Gone')");
    Run(m_source, "DELETE FROM Issue WHERE IssueId = 40");
    const std::string second = MakeCase("RowByRow", Temp() + "/r/RowByRow.qvs");
    CKestrinDB rowByRow;
    ASSERT_TRUE(OpenOn(rowByRow, second, Temp() + "/r/RowByRow.qvs"));
    {
        CKestrinDBCloner cloner(true);
        cloner.SetPageCopy(false);
        const CCXException e = Clone(cloner, rowByRow);
        ASSERT_EQ(0, e.Kind()) << e.FullText();
        EXPECT_FALSE(cloner.WentByPages());
    }
    // The target's own rows where the clone copies nothing.
    ASSERT_GT(Count(rowByRow, "SELECT COUNT(*) FROM PellavoFlags"), 0);
    ASSERT_EQ(0, Count(rowByRow, "SELECT COUNT(*) FROM Sources"));
    ASSERT_GT(Count(m_source, "SELECT COUNT(*) FROM Sources"), 0);
    {
        CKestrinDBCloner cloner(true);
        const CCXException e = Clone(cloner, m_target);
        ASSERT_EQ(0, e.Kind()) << e.FullText();
        EXPECT_TRUE(cloner.WentByPages());
    }
    EXPECT_FALSE(std::filesystem::exists(Staged()));
    EXPECT_FALSE(std::filesystem::exists(CCreationIntent::PathOf(Staged())));
    const std::vector<std::string> expected = Everything(rowByRow), copied = Everything(m_target);
    // The comparison holds the copied rows, not only the schema and keys of some 70 tables.
    const auto annotations = std::count_if(copied.begin(), copied.end(), [](const std::string& line) {
        return line.rfind("Annotation ", 0) == 0 && line.rfind("Annotation key", 0) != 0;
    });
    EXPECT_EQ(Count(m_source, "SELECT COUNT(*) FROM Annotation"), static_cast<long>(annotations));
    EXPECT_GT(expected.size(), 300u);
    EXPECT_EQ(expected, copied);
    for (size_t i = 0; i < std::min(expected.size(), copied.size()); ++i)
        if (expected[i] != copied[i]) {
            ADD_FAILURE() << "first difference: " << expected[i] << " / " << copied[i];
            break;
        }
    // New rows take the same ids in both.
    for (CKestrinDB* db : {&rowByRow, &m_target})
        Run(*db, "INSERT INTO Issue (Color, Name) VALUES (2, 'New')");
    EXPECT_EQ(Rows(rowByRow, "Issue"), Rows(m_target, "Issue"));
    rowByRow.Close();
}

// Where the copy by pages would not make the clone's case, the clone goes row by row.
TEST_P(CaseCloner, WhatThePagesCannotCarryIsClonedRowByRow)
{
    if (IsPg())
        GTEST_SKIP() << "a server's case is cloned row by row";
    struct Case {
        const char* what;
        std::function<void(CKestrinDB& source, CKestrinDB& target)> make;
        bool fails; // as the clone row by row fails
    };
    const Case cases[] = {
        // Its issue link would be copied with each part: the clone fails on the second.
        {"an annotation in two parts", [](CKestrinDB& s, CKestrinDB&) {
             Run(s, "UPDATE Annotation SET DocumentId = 4 WHERE AnnotationId = 10 AND TranscriptId IS NOT NULL");
         }, true},
        {"a source that keeps a write-ahead log", [](CKestrinDB& s, CKestrinDB&) {
             Run(s, "PRAGMA journal_mode = WAL");
         }, false},
        {"another schema", [](CKestrinDB&, CKestrinDB& t) { Run(t, "CREATE INDEX Mine ON Issue (Color)"); }, false},
        // Read into a boolean, the flag would be written as 1.
        {"a group flag stored as 2", [](CKestrinDB& s, CKestrinDB&) {
             Run(s, "UPDATE QvGroup SET AllTx = 2 WHERE GroupId = 5");
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Temp() + "/" + std::to_string(&c - cases) + "/Source.qvs";
        const std::string sourceCatalog = MakeCase("Doubt", path);
        CKestrinDB source, target;
        ASSERT_TRUE(OpenOn(source, sourceCatalog, path));
        FillSource(source);
        const std::string targetPath = Temp() + "/" + std::to_string(&c - cases) + "/Target.qvs";
        ASSERT_TRUE(OpenOn(target, MakeCase("DoubtTarget", targetPath), targetPath));
        c.make(source, target);
        CKestrinDBCloner cloner(true);
        const std::string file = target.GetConnection()->Engine().DatabaseName();
        int kind = 0;
        try {
            cloner.CloneKestrinDatabase(&source, &target, nullptr, nullptr);
        } catch (const CCXException& e) {
            kind = e.Kind();
        }
        EXPECT_FALSE(cloner.WentByPages());
        EXPECT_EQ(c.fails ? 3 : 0, kind);
        EXPECT_EQ(c.fails ? 0 : 3, static_cast<int>(Rows(target, "Annotation").size()));
        EXPECT_FALSE(std::filesystem::exists(CCaseFileClone::StagedPathOf(file)));
        source.Close();
        target.Close();
    }
}

// A copy by pages killed at any step leaves the target as it was until the staged file is in
// place; the staged file it leaves is taken back by the next clone at the target.
TEST_P(CaseCloner, ACopyByPagesKilledAtAnyStepLeavesTheTargetAsItWas)
{
    if (IsPg())
        GTEST_SKIP() << "a server's case is cloned row by row";
    const auto before = Snapshot(m_target);
    const std::vector<std::string> keys = KeyNames(m_target);
    const std::string source = Temp() + "/s/Source.qvs", target = Temp() + "/t/Target.qvs";
    m_source.Close();
    m_target.Close();
    auto clone = [&] {
        CKestrinDB from, into;
        if (!OpenOn(from, m_sourceCatalog, source) || !OpenOn(into, m_targetCatalog, target))
            _exit(4);
        CKestrinDBCloner cloner(true);
        cloner.CloneKestrinDatabase(&from, &into, nullptr, nullptr);
    };
    for (const char* step : {"clone file noted", "clone file copied", "clone file prepared"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(killtest::KilledAtStep(step, clone));
        EXPECT_TRUE(std::filesystem::exists(CCreationIntent::PathOf(Staged())));
        CKestrinDB db;
        ASSERT_TRUE(OpenOn(db, m_targetCatalog, target));
        EXPECT_EQ(before, Snapshot(db));
        EXPECT_EQ(0, Count(db, "SELECT COUNT(*) FROM Annotation"));
        EXPECT_EQ(keys, KeyNames(db));
    }
    EXPECT_TRUE(std::filesystem::exists(Staged()));
    ASSERT_TRUE(killtest::KilledAtStep("clone file in place", clone));
    ASSERT_TRUE(OpenOn(m_source, m_sourceCatalog, source));
    ASSERT_TRUE(OpenOn(m_target, m_targetCatalog, target));
    for (const char* table : {"Annotation", "Transcript", "KeyFact", "TVRItem", "QvGroup"})
        EXPECT_EQ(Rows(m_source, table).empty(), Rows(m_target, table).empty()) << table;
    EXPECT_EQ(Rows(m_source, "Annotation"), Rows(m_target, "Annotation"));
    EXPECT_EQ(keys, KeyNames(m_target));
    EXPECT_TRUE(std::filesystem::exists(Staged()));
    // The next clone at the target finds a finished copy and refuses it, and takes the staged
    // file back.
    CKestrinDBCloner again(true);
    EXPECT_EQ(3, Clone(again, m_target).Kind());
    EXPECT_FALSE(std::filesystem::exists(Staged()));
    EXPECT_FALSE(std::filesystem::exists(Staged() + "-journal"));
    EXPECT_FALSE(std::filesystem::exists(CCreationIntent::PathOf(Staged())));
}

TAVREL_ENGINE_SUITE(CaseCloner);

} // namespace
