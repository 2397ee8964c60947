// The case schema made on every engine through the database creator: its tables, views,
// triggers and indexes, the 78 foreign keys with their names, the keys of the upgrade groups,
// and what the keys cascade and refuse.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/keys/CForeignKeyAppender.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/CTypesCXDB.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "kestrindb/core/KestrinForeignKeys.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>

namespace KS = KestrinSchema;
namespace KF = KestrinForeignKeys;

namespace {

// A connection that answers the schema lookups from the case schema, as the case database does.
class SchemaDB : public CCorvantisDB {
public:
    std::string GetTableAlias(unsigned long id) override { return S().GetTableAlias(id).str(); }
    std::string GetTableName(unsigned long id) override { return S().GetTableName(id).str(); }
    std::string GetFieldName(unsigned long t, unsigned long f) override { return S().GetFieldName(t, f).str(); }
    int GetFieldKind(unsigned long t, unsigned long f) override { return S().GetFieldKind(t, f); }
    int GetFieldSize(unsigned long t, unsigned long f) override { return S().GetFieldSize(t, f); }
    uint32_t GetFieldDefault(unsigned long t, unsigned long f) override { return S().GetFieldDefault(t, f); }
    const DB_TABLE* GetTableDef(unsigned long id) override { return S().GetTableDef(id); }
    const DB_FIELD* GetFieldDef(unsigned long t, unsigned long f) override { return S().GetFieldDef(t, f); }

private:
    // This is the same schema that SetUp hands to the creator, so the look-ups describe the tables
    // the database was made from.
    static const DB_SCHEMA& S() { return GetKestrinSchema(); }
};

// Key names are compared in upper case because engines differ in the case they keep; PostgreSQL
// folds unquoted names to lower case.
std::string Upper(std::string s)
{
    // The unsigned char parameter matters: toupper is undefined for a negative char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Gives each test a new case database on the engine under test, open as m_db, and removes it
// afterwards. Creation makes tables, views, triggers and indexes but no foreign keys, so a test
// that relies on keys must add them itself, before or after FillCase as it needs.
class CaseSchema : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before anything touches the engine.
        if (IsSkipped())
            return;
        // The sink is in place before creation starts, so that a failed creation can print the
        // whole log with the error.
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
        m_user = IsPg() ? Cluster().user : "";
        m_password = IsPg() ? Cluster().password : "";
        // The process id keeps parallel test runs apart and the counter keeps the tests of one run
        // apart: process 4711 makes Case_4711_0, then Case_4711_1.
        static std::atomic<int> n{0};
        CString catalog(("Case_" + std::to_string(getpid()) + "_" + std::to_string(n++)).c_str());
        try {
            m_creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &GetKestrinSchema(), nullptr);
        } catch (const CCXException& e) {
            std::string log;
            for (const auto& line : m_sink->Lines())
                log += line.text + "\n";
            FAIL() << e.Text() << " " << e.Detail() << "\n" << log;
        }
        // Set only once creation has succeeded. TearDown takes an empty m_catalog to mean that
        // there is no database to remove.
        m_catalog = catalog.str();
        m_creator.ReleaseInterfaces();
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        // Without the catalog the login parameters name only the server, not the new database.
        p.SetParam("Initial Catalog", m_catalog);
        std::string error;
        ASSERT_TRUE(m_db.Open(&p, &error)) << error;
    }
    void TearDown() override
    {
        // The connection closes before the database is removed, since PostgreSQL refuses to drop a
        // database that still has sessions.
        m_db.Close();
        // TearDown also runs after a skipped or failed SetUp, and then the name is still empty.
        if (!m_catalog.empty())
            m_creator.DetachSqlDb(m_server.c_str(), m_catalog.c_str(), m_user.c_str(), m_password.c_str(), nullptr,
                                  false, true);
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }

    // Reads the key names back from the engine, table by table, and not from the schema's own
    // description. As the result is a set, two keys with the same name would count once, and the
    // totals in the tests would come out short.
    std::set<std::string> KeyNames()
    {
        std::set<std::string> names;
        for (const auto& [id, table] : GetKestrinSchema().Tables())
            if (table->nKindFlags & 1)
                for (const std::string& name : m_db.GetDialect().TableKeys().ForeignKeyNames(m_db, table->pszName))
                    names.insert(Upper(name));
        return names;
    }
    // The names a new case gives the keys.
    std::set<std::string> ExpectedNames(bool shortOnes, bool longOnes)
    {
        // One collection holds all the keys, the other just those with the short name form. A key
        // found in both is short and the rest are long, so the two flags can ask for either part
        // or for both.
        CXDBForeignKey::CForeignKeyMgr all, shortNames;
        KF::CollectCaseForeignKeys(all);
        KF::CollectShortNameKeys(shortNames);
        CKestrinForeignKeyFormatter formatter(&m_db);
        std::set<std::string> names;
        for (const auto* k : all.Keys()) {
            const bool isShort = shortNames.FindKey(*k) != nullptr;
            CString name;
            // The formatter is the one the upgrade and creation checks compare against, so the
            // expected names follow its rules; a few names are also spelled out literally in the
            // key test.
            formatter.GetKeyName(name, *k);
            if ((isShort && shortOnes) || (!isShort && longOnes))
                names.insert(Upper(name.str()));
        }
        return names;
    }
    // Returns the failure instead of reporting it, for statements that the database is expected to
    // refuse.
    bool Run(const std::string& sql) { return m_db.ExecuteNoRecords(sql, nullptr); }
    // For statements that must succeed. The ASSERT leaves only this function, so the test is
    // marked as failed but carries on with its next line.
    void Exec(const std::string& sql)
    {
        std::string error;
        ASSERT_TRUE(m_db.ExecuteNoRecords(sql, &error)) << sql << "\n" << error;
    }
    long Count(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar(sql, v)) << sql;
        // A NULL or empty answer becomes -1, so a query that gave no value can't pass for a count
        // of 0.
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    // The dialect writes the literal because PostgreSQL doesn't take a bare 0 or 1 for a boolean
    // column.
    std::string B(bool v) { return m_db.GetDialect().BoolLiteral(v); }
    // Every table, column, constraint, index, view, trigger and routine the database holds, as
    // the engine reads them back, a line each in a fixed order.
    std::string Shape(CCorvantisDB& db)
    {
        const char* sql =
            IsPg() ? "SELECT string_agg(line, E'\\n' ORDER BY line) FROM ("
                     " SELECT 'column ' || table_name || '.' || column_name || ' ' || ordinal_position || ' ' || "
                     "data_type || ' ' || coalesce(character_maximum_length::text, '') || ' ' || is_nullable || ' ' || "
                     "coalesce(column_default, '') || ' ' || is_identity FROM information_schema.columns WHERE "
                     "table_schema = current_schema()"
                     " UNION ALL SELECT 'constraint ' || conrelid::regclass::text || ' ' || conname || ' ' || "
                     "pg_get_constraintdef(oid) FROM pg_constraint WHERE connamespace = current_schema()::regnamespace"
                     " UNION ALL SELECT 'index ' || indexdef FROM pg_indexes WHERE schemaname = current_schema()"
                     " UNION ALL SELECT 'view ' || viewname || ' ' || definition FROM pg_views WHERE schemaname = "
                     "current_schema()"
                     " UNION ALL SELECT 'trigger ' || pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal"
                     " UNION ALL SELECT 'routine ' || pg_get_functiondef(p.oid) FROM pg_proc p WHERE pronamespace = "
                     "current_schema()::regnamespace AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid "
                     "AND d.deptype = 'e')) AS s(line)"
                   : "SELECT group_concat(line, char(10)) FROM (SELECT line FROM (SELECT type || ' ' || name || ' ' || "
                     "tbl_name || ': ' || ifnull(sql, '') AS line FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"
                     " UNION ALL SELECT 'key ' || m.name || ' ' || f.id || ' ' || f.seq || ': ' || f.\"table\" || ' ' "
                     "|| f.\"from\" || ' ' || f.\"to\" || ' ' || f.on_update || ' ' || f.on_delete FROM sqlite_master "
                     "m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table') ORDER BY line)";
        _variant_t shape;
        EXPECT_TRUE(db.ExecuteScalar(sql, shape));
        return shape.IsNullOrEmpty() ? std::string() : shape.ToString();
    }
    // One row of each content kind and the rows that hang on them, all ids 1.
    void FillCase()
    {
        // Parents go in before the rows that name them, because one test runs this with all the
        // foreign keys in place. The literal ids rely on a new database, where generated ids start
        // at 1; a second call would not fit them.
        const std::string f = B(false);
        Exec("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
             "UserGUID) VALUES (1, 1, 'User', 'Local', 'LocalUser', 'x', 'g')");
        Exec("INSERT INTO CaseLocations (Location) VALUES ('C:\\cases\\one')");
        Exec("INSERT INTO NavigationCategory (NC_Id, NC_Name, LocId, NC_Flags) VALUES "
             "('{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}', 'Custom', 1, 32)");
        Exec("INSERT INTO NavigationCategoryOrder (NCO_Id, UserId, OrderId) VALUES (1, 1, 5)");
        Exec("INSERT INTO Transcript (GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, Name) VALUES "
             "('t', " + f + ", " + f + ", " + f + ", " + f + ", 0, 'Depo')");
        Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage, NavCatID) VALUES ('d', 'Doc', " + f + ", " + f +
             ", 1)");
        Exec("INSERT INTO Pleading (GUID, Name, HasOCR, IsImage, NavCatID) VALUES ('p', 'Plea', " + f + ", " + f +
             ", 1)");
        Exec("INSERT INTO Research (IsVorbex, GUID, Title, IsImage, HasOCR, NavCatID) VALUES (" + f + ", 'r', 'Res', " +
             f + ", " + f + ", 1)");
        Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (1, 'Top', '1.0', '001000000')");
        // This second issue gets id 2 and becomes the child of issue 1 in the relationship rows
        // below.
        Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (2, 'Child', '1.1', '001001000')");
        Exec("INSERT INTO IssueRelationship (IssueId, ParentIssueId, Rank) VALUES (1, NULL, 1)");
        Exec("INSERT INTO IssueRelationship (IssueId, ParentIssueId, Rank) VALUES (2, 1, 1)");
        // The annotation ties user 1, document 1 and primary issue 1 together, so the delete test
        // can reach it from three sides.
        Exec("INSERT INTO Annotation (UserId, DocumentId, Comments, Attachment, FollowUpFlag, RawLocation1, "
             "RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, "
             "IsQuickMark, PrimaryIssue) VALUES (1, 1, 'note', '', " + f + ", 1, 2, 3, 4, 0, 65535, 'text', " + f +
             ", 1)");
        // Every All flag is false, so the GroupMembers row below is what ties the group to the
        // document.
        Exec("INSERT INTO QvGroup (AllTx, Name, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible) VALUES (" +
             f + ", 'G', " + f + ", " + f + ", " + f + ", " + f + ", " + f + ", " + f + ", " + B(true) + ")");
        Exec("INSERT INTO GroupMembers (DocumentId, GroupId) VALUES (1, 1)");
        // The entry names both transcript 1 and document 1, which is what ExhibitLinkView later
        // shows as the pair Depo and Doc.
        Exec("INSERT INTO Structure (Type, TopPos, BottomPos, TranscriptId, DocumentId, Action, Title, MetaData, "
             "DisplayPosition) VALUES (4, 1, 2, 1, 1, 0, 'Ex 1', '', 1)");
        Exec("INSERT INTO Character (Type, FirstName, LastName, Role, Organization, Phone, Fax, Cell, Email, "
             "StreetAddress, City, StateProvince, PostalCode, CountryRegion, Comments) VALUES "
             "(1, 'A', 'B', '', '', '', '', '', '', '', '', '', '', '', '')");
        Exec("INSERT INTO CharacterSmartTags (CharacterId, DocumentId) VALUES (1, 1)");
        // Author 1 is the user, one of the rows that keep the user from being deleted.
        Exec("INSERT INTO Outline (DeponentType, Title, OutlineType, Author, GUID) VALUES (1, 'O', 0, 1, 'o')");
        Exec("INSERT INTO OutlineReference (OutlineId, DocumentId) VALUES (1, 1)");
        Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('KF', " + f + ", 1)");
        Exec("INSERT INTO IssueKeyFacts (IssueId, KeyFactId) VALUES (1, 1)");
        // The dialect supplies the current time because the engines write it differently.
        Exec("INSERT INTO ContentLocks (ContentId, LockType, Expiration, LockOwner, ContentType, UserID) VALUES "
             "(1, 1, " + m_db.GetDialect().UtcNow() + ", 'o', 12, 1)");
    }

    // Shared with the logger, so a test can read the lines while the logger still writes to them.
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    std::string m_server, m_user, m_password, m_catalog;
    CCorvantisDBCreator m_creator;
    SchemaDB m_db;
};

} // namespace

TEST_P(CaseSchema, EveryTableAndColumnViewTriggerAndIndexIsMade)
{
    const IDdlRenderer& ddl = m_db.GetDialect().Ddl();
    for (const auto& [id, table] : GetKestrinSchema().Tables()) {
        // Bit 1 marks the tables that are made with the case. Views and report tables lack it and
        // are checked separately below.
        if (!(table->nKindFlags & 1))
            continue;
        _variant_t exists;
        ASSERT_TRUE(m_db.ExecuteScalar(ddl.TableExistsQuery(), {_variant_t(std::string(table->pszName))}, exists));
        EXPECT_EQ(1, exists.ToInt64()) << table->pszName;
        for (int f = 0; f < table->nFieldCount; ++f) {
            _variant_t n;
            ASSERT_TRUE(m_db.ExecuteScalar(ddl.ColumnExistsQuery(),
                                           {_variant_t(std::string(table->pszName)), _variant_t(std::string(table->pFields[f].pszName))}, n));
            // A field marked as not stored exists only in the description, so its column must be
            // absent: the expected count is 0, not 1.
            const bool stored = table->pFields[f].nFlags != CTypesCXDB::kNotStoredField;
            EXPECT_EQ(stored ? 1 : 0, n.ToInt64()) << table->pszName << "." << table->pFields[f].pszName;
        }
    }
    // The report tables are made by the reports, not with the case.
    EXPECT_FALSE(Run("SELECT count(*) FROM " + ddl.Name("#QVRptIssues")));
    // Every view answers with the columns its description gives.
    for (uint32_t id : {41u, 43u, 44u, 45u, 46u, 66u}) {
        const DB_TABLE* view = GetKestrinSchema().GetTableDef(id);
        std::string columns;
        // Naming each column, instead of selecting a star, makes the query fail if the view lacks
        // one of them.
        for (int f = 0; f < view->nFieldCount; ++f)
            columns += (f ? ", " : "") + std::string(view->pFields[f].pszName);
        EXPECT_TRUE(Run("SELECT " + columns + " FROM " + view->pszName)) << view->pszName;
    }
    // The named indexes are there: a second index of the same name is refused.
    EXPECT_FALSE(Run("CREATE INDEX CaseEventTimeStampIndex ON CaseEvent (EventId)"));
    // The refused index is on another column than the real one might be, so it is the name alone
    // that clashes.
    EXPECT_FALSE(Run("CREATE INDEX GroupMembersGroupIdIndex ON GroupMembers (DocumentId)"));
    // Here the indexed column is checked as well as the name. PostgreSQL holds both in lower case,
    // and the wildcards let a schema prefix and the index method stand between the words.
    EXPECT_EQ(1, Count(IsPg() ? "SELECT count(*) FROM pg_indexes WHERE indexname = 'annotationprimaryissueindex' "
                                "AND indexdef LIKE '%ON %annotation %(primaryissue)'"
                              : "SELECT count(*) FROM pragma_index_info('AnnotationPrimaryIssueIndex') "
                                "WHERE name = 'PrimaryIssue'"));
    // The time stamp of an event defaults to the current time.
    Exec("INSERT INTO CaseEvent (ClientID, EventClass, Event, ObjectId) VALUES ('c', 1, 2, 3)");
    EXPECT_EQ(1, Count("SELECT count(*) FROM CaseEvent WHERE TimeStamp IS NOT NULL"));
}

TEST_P(CaseSchema, ItemTriggersAddAndRemoveItemsAndTheViewsShowThem)
{
    // No foreign keys are added in this test, so items that appear or vanish with their rows do so
    // through the triggers.
    FillCase();
    // One item per content row and key fact, each with its type.
    EXPECT_EQ(5, Count("SELECT count(*) FROM TVRItem"));
    for (auto [type, table] : {std::pair{0, "Transcript"}, std::pair{12, "Document"}, std::pair{19, "Pleading"},
                               std::pair{20, "Research"}, std::pair{21, "KeyFact"}})
        EXPECT_EQ(1, Count("SELECT count(*) FROM TVRItem WHERE ItemType = " + std::to_string(type) + " AND LegacyId = 1"))
            << table;
    // Four and not five: the key fact has an item but is no content row.
    EXPECT_EQ(4, Count("SELECT count(*) FROM TVRContentView"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM TVRContentView WHERE ItemType = 12 AND NavCatId = 1 AND Name = 'Doc'"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM TVRAnnotationItemView WHERE ItemType = 12 AND NavCatID = 1"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ExhibitLinkView WHERE LinkName = 'Doc' AND TxName = 'Depo'"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM TVRGroupItemView WHERE GroupId = 1 AND ItemType = 12"));
    // PostgreSQL keeps the group look-up as a function; SQLite callers read the view.
    if (IsPg()) {
        // The function takes an item id, not a document id, so the id is first looked up by item
        // type.
        EXPECT_EQ(1, Count("SELECT count(*) FROM TVRGetGroupsForItem((SELECT ItemId FROM TVRItem WHERE ItemType = 12))"));
    }
    Exec("INSERT INTO QvGroup (AllTx, Name, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible) VALUES (" +
         B(false) + ", 'Sub', " + B(false) + ", " + B(false) + ", " + B(false) + ", " + B(false) + ", " + B(false) +
         ", " + B(false) + ", " + B(true) + ")");
    // The new group gets id 2 and goes under group 1, which gives the path G\Sub.
    Exec("INSERT INTO TVRGroupRelationship (GroupId, ParentGroupId) VALUES (2, 1)");
    EXPECT_EQ(1, Count("SELECT count(*) FROM TVRGroupPathView WHERE GroupPath = 'G\\Sub'"));

    // A note under the transcript's item goes with the transcript.
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (36, NULL)");
    // MAX(ItemId) picks the note item added just before, as it has the highest id. The inner query
    // finds the transcript's item as its parent.
    Exec("INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteType) SELECT MAX(ItemId), "
         "(SELECT ItemId FROM TVRItem WHERE ItemType = 0), 1 FROM TVRItem");
    // With no foreign keys there is no cascade, so the triggers must remove both the transcript's
    // item and the note row under it.
    Exec("DELETE FROM Transcript");
    EXPECT_EQ(0, Count("SELECT count(*) FROM TVRItem WHERE ItemType = 0"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM TVRItemNote"));
    Exec("DELETE FROM KeyFact");
    EXPECT_EQ(0, Count("SELECT count(*) FROM TVRItem WHERE ItemType = 21"));
    // Items can be deleted through the legacy view.
    Exec("DELETE FROM TVRItemLegacyView WHERE ItemType = 20");
    // SQLite refuses a DELETE on a view that has no INSTEAD OF trigger, so there this also shows
    // that the trigger exists.
    EXPECT_EQ(0, Count("SELECT count(*) FROM TVRItem WHERE ItemType = 20"));
}

TEST_P(CaseSchema, SeventyEightKeysUnderTheirNamesAndASecondRunChangesNothing)
{
    EXPECT_TRUE(KeyNames().empty()); // table creation makes none
    ASSERT_TRUE(KF::AddCaseForeignKeys(&m_db));
    const std::set<std::string> names = KeyNames();
    // The 78 are the 25 short names and the 53 long ones counted below. The counts also prove that
    // no two keys share a name, since a set would merge them.
    EXPECT_EQ(78u, names.size());
    EXPECT_EQ(25u, ExpectedNames(true, false).size());
    EXPECT_EQ(53u, ExpectedNames(false, true).size());
    std::set<std::string> all = ExpectedNames(true, true);
    EXPECT_EQ(all, names);
    // Literal names guard the formatter itself, which the expected set relies on. The long form
    // ends in ON and the column, and needs it: IssueRelationship has two keys to Issue, one on
    // IssueId and one on ParentIssueId.
    for (const char* name : {"FK_STRUCTURE_STRUCTURE", "FK_ANNOTATION_DOCUMENT", "FK_ISSUERELATIONSHIP_ISSUE_ON_PARENTISSUEID",
                             "FK_ISSUERELATIONSHIP_ISSUE_ON_ISSUEID", "FK_DOCUMENT_NAVIGATIONCATEGORY_ON_NAVCATID",
                             "FK_NAVIGATIONCATEGORYORDER_NAVIGATIONCATEGORY_ON_NCO_ID"})
        EXPECT_EQ(1u, names.count(name)) << name;
    // A repeated run must report success and leave the same set, without trying to append a key
    // that is already there.
    ASSERT_TRUE(KF::AddCaseForeignKeys(&m_db));
    EXPECT_EQ(names, KeyNames());
    // Each line adds 0 or 1, the result of the comparison. The sink has collected since SetUp, so
    // the count covers both runs.
    EXPECT_EQ(0, [&] {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.text.find("AppendKey failed") != std::string::npos;
        return n;
    }());
}

// The tables, objects and keys of a new case go to the engine a text at a time; made a statement
// at a time, table by table and key by key, the database is the same.
TEST_P(CaseSchema, OneTextAtATimeMakesTheSameDatabaseAsOneStatementAtATime)
{
    // This database got its tables in one call and its keys in another; its shape is the reference
    // for the one built step by step below.
    ASSERT_TRUE(KF::AddCaseForeignKeys(&m_db));
    const std::string together = Shape(m_db);

    CCorvantisDBCreator creator;
    // An empty schema makes a database without tables, which the loops then fill.
    DB_SCHEMA none;
    CString catalog((m_catalog + "_steps").c_str());
    creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &none, nullptr);
    const DB_SCHEMA& schema = GetKestrinSchema();
    // The result is ignored on purpose, since an object may need a table that comes later in the
    // loop.
    for (const auto& [id, table] : schema.Tables())
        creator.CreateTable(id, &schema, false); // objects over later tables fail here
    // By now every table exists, so each call must succeed, including those for objects the first
    // loop already made.
    for (const auto& [id, table] : schema.Tables())
        EXPECT_TRUE(creator.CreateTableObjects(id, &schema)) << table->pszName;
    creator.ReleaseInterfaces();
    SchemaDB steps;
    ISQLServerDBConnParams p;
    p.SetMasterLogin(m_server, m_user, m_password);
    p.SetParam("Initial Catalog", catalog.str());
    std::string error;
    ASSERT_TRUE(steps.Open(&p, &error)) << error;
    CXDBForeignKey::CForeignKeyMgr keys;
    KF::CollectCaseForeignKeys(keys);
    // The same formatter as for a new case, so that the constraint names in the two shapes can
    // match.
    CKestrinForeignKeyFormatter formatter(&steps);
    CXDBForeignKey::CForeignKeyAppender appender(&steps);
    for (const auto* key : keys.Keys())
        EXPECT_TRUE(appender.AppendKey(*key, &formatter));
    const std::string apart = Shape(steps);
    // TearDown knows only m_catalog, so this second database is closed and removed here.
    steps.Close();
    creator.DetachSqlDb(m_server.c_str(), catalog.GetString(), m_user.c_str(), m_password.c_str(), nullptr, false,
                        true);
    // Shape gives an empty text when it reads nothing, and two empty texts would be equal. Looking
    // for a known key proves that there was something to compare.
    EXPECT_NE(std::string::npos, Upper(together).find("FK_STRUCTURE_STRUCTURE")) << together;
    EXPECT_EQ(apart, together);
}

// On a server each request is a round trip: the case schema's tables and objects cost as many
// requests as one table's, and its 78 keys a few, not two each.
TEST_P(CaseSchema, ATableMoreOrAKeyMoreCostsTheServerNoRequestMore)
{
    if (!IsPg())
        GTEST_SKIP() << "SQLite counts every statement of a text; it runs in the process";
    // Creates a database from the given schema, returns how many statements its creation sent, and
    // removes it again. The suffix keeps its name apart from the fixture's own database.
    auto requests = [&](const DB_SCHEMA& schema, const std::string& suffix) {
        CCorvantisDBCreator creator;
        CString catalog((m_catalog + suffix).c_str());
        creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &schema, nullptr);
        // The count is read while the creator still holds its session, before ReleaseInterfaces.
        const uint64_t n = creator.GetSession()->GetConnection()->Engine().Counts().statements;
        creator.ReleaseInterfaces();
        creator.DetachSqlDb(m_server.c_str(), catalog.GetString(), m_user.c_str(), m_password.c_str(), nullptr,
                            false, true);
        return n;
    };
    // A schema with the user table alone is the measure: the whole case schema must cost exactly
    // as many requests.
    DB_SCHEMA one;
    one.AddTable(GetKestrinSchema().GetTableDef(KS::QVUSER));
    EXPECT_EQ(requests(one, "_one"), requests(GetKestrinSchema(), "_all"));

    // The engine's counter keeps running, so the cost of one call is the difference between two
    // readings.
    auto sent = [&] { return m_db.GetConnection()->Engine().Counts().statements; };
    const uint64_t before = sent();
    ASSERT_TRUE(KF::AddCaseForeignKeys(&m_db));
    // Two requests a key would be 156. The difference is taken before KeyNames runs, whose own
    // queries would add to it.
    EXPECT_LE(sent() - before, 5u);
    EXPECT_EQ(78u, KeyNames().size());
}

TEST_P(CaseSchema, UpgradeGroupsAddTheLongKeysBelowTheirBounds)
{
    using Step = bool (*)(CCorvantisDB*, int);
    // A step adds the keys whose bounds lie above m, so 0 adds all of its keys and a high enough m
    // adds none.
    struct Case {
        Step step;
        int passed;  // an m past every bound of the step
        size_t keys; // what m = 0 adds
    };
    const Case cases[] = {{KF::AddForeignKeys_1Dot5To2Dot0, 1, 21}, {KF::AddForeignKeys_2Dot5To2Dot6, 10, 1},
                          {KF::AddForeignKeys_2Dot6To3Dot0, 9, 9},  {KF::AddForeignKeys_3Dot0To3Dot5, 22, 1},
                          {KF::AddForeignKeys_3Dot5To3Dot6, 25, 4}, {KF::AddForeignKeys_3Dot6To4Dot0, 3, 7},
                          {KF::AddForeignKeys_4Dot0To5Dot0, 12, 10}};
    // Running total of the keys so far: 21, 22, 31, 32, 36, 43 and finally 53, which is the number
    // of long-form keys.
    size_t total = 0;
    for (const Case& c : cases) {
        // Having nothing to add still counts as success, and the total must stay where the step
        // before left it.
        EXPECT_TRUE(c.step(&m_db, c.passed));
        EXPECT_EQ(total, KeyNames().size()) << "nothing past the bounds";
        EXPECT_TRUE(c.step(&m_db, 0));
        total += c.keys;
        EXPECT_EQ(total, KeyNames().size());
    }
    // Exactly the long-form keys, under the names a new case gives them.
    EXPECT_EQ(ExpectedNames(false, true), KeyNames());

    // Inner bounds: 2.6 to 3.0 at m 1 adds only the reference key; 3.6 to 4.0 at m 2 only the item link
    // of key facts; 4.0 to 5.0 at m 10 only Structure.PleadingId.
    for (const auto* table : {"DSXReference", "KeyFactsAnnotation", "Structure"})
        for (const std::string& name : m_db.GetDialect().TableKeys().ForeignKeyNames(m_db, table)) {
            // The name is passed on as the engine gave it, not in the upper case that KeyNames
            // uses, so that it matches the stored constraint.
            std::string error;
            ASSERT_TRUE(m_db.GetDialect().TableKeys().DropForeignKey(m_db, table, name, error)) << error;
        }
    // The set was full with 53 names, so 50 should be left once the three tables have lost theirs.
    const size_t before = KeyNames().size();
    EXPECT_TRUE(KF::AddForeignKeys_2Dot6To3Dot0(&m_db, 1));
    EXPECT_TRUE(KF::AddForeignKeys_3Dot6To4Dot0(&m_db, 2));
    EXPECT_TRUE(KF::AddForeignKeys_4Dot0To5Dot0(&m_db, 10));
    // Each of the three calls brings back one key. The comparison below then shows that they are
    // the very keys that were dropped.
    EXPECT_EQ(before + 3, KeyNames().size());
    EXPECT_EQ(ExpectedNames(false, true), KeyNames());
}

TEST_P(CaseSchema, DeletesCascadeSetNullOrAreRefusedAsTheKeysSay)
{
    // The keys go in before the rows, so FillCase itself is checked against them.
    ASSERT_TRUE(KF::AddCaseForeignKeys(&m_db));
    FillCase();
    // Marks annotation 1 with issue 2. This row first blocks deleting the issue and later shows a
    // cascade over two levels, from document to annotation to mark.
    Exec("INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (2, 1)");

    // A user with annotations, key facts and outlines is refused.
    EXPECT_FALSE(Run("DELETE FROM QvUser WHERE UserId = 1"));
    // An issue with issue marks, or named as a parent, is refused.
    EXPECT_FALSE(Run("DELETE FROM Issue WHERE IssueId = 2"));
    // Issue 1 is the parent of issue 2, so its relationship to the child holds it back.
    EXPECT_FALSE(Run("DELETE FROM Issue WHERE IssueId = 1"));
    // A category that content names never cascades.
    EXPECT_FALSE(Run("DELETE FROM NavigationCategory"));

    // Deleting the document takes its annotation, membership, structure entry, smart tag and
    // outline reference; the annotation takes its issue marks.
    Exec("DELETE FROM Document WHERE DocumentId = 1");
    // Every row in these tables hung on document 1, directly or through its annotation, so whole
    // tables can be counted.
    for (const char* table : {"Annotation", "GroupMembers", "Structure", "CharacterSmartTags", "OutlineReference",
                              "IssueAnnotation"})
        EXPECT_EQ(0, Count(std::string("SELECT count(*) FROM ") + table)) << table;
    // The pleading names the same category as the document did, and must be untouched by the
    // delete.
    EXPECT_EQ(1, Count("SELECT count(*) FROM Pleading WHERE NavCatID = 1"));

    // The issue now deletes: its own relationship row and key-fact links go, the primary issue of
    // annotations becomes NULL.
    Exec("INSERT INTO Annotation (UserId, PleadingId, Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, "
         "RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark, "
         "PrimaryIssue) VALUES (1, 1, 'n', '', " + B(false) + ", 0, 0, 0, 0, 0, 0, '', " + B(false) + ", 2)");
    // Item type 19 is the pleading's item, which the trigger made in FillCase. The link gives the
    // delete below another row to cascade to.
    Exec("INSERT INTO TVRItemIssue (ItemId, IssueId) SELECT ItemId, 2 FROM TVRItem WHERE ItemType = 19");
    // Possible only now: the mark that blocked this delete went with the document's annotation.
    Exec("DELETE FROM Issue WHERE IssueId = 2");
    // The new annotation is the only one left. It must survive with its primary issue cleared, not
    // be deleted with the issue.
    EXPECT_EQ(1, Count("SELECT count(*) FROM Annotation WHERE PrimaryIssue IS NULL"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM TVRItemIssue"));
    // The child's row is gone and the row of the top issue, which has no parent, remains.
    EXPECT_EQ(1, Count("SELECT count(*) FROM IssueRelationship"));
    // No longer named as a parent, the top issue deletes with its own relationship row and links.
    Exec("DELETE FROM Issue WHERE IssueId = 1");
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssueRelationship"));
    // FillCase linked the key fact to issue 1, so this link goes now and not with issue 2.
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssueKeyFacts"));

    // Deleting a case location clears the category's LocId.
    Exec("DELETE FROM CaseLocations");
    // The category itself stays; only its reference to the location is cleared.
    EXPECT_EQ(1, Count("SELECT count(*) FROM NavigationCategory WHERE LocId IS NULL"));

    // With its annotations, key facts and outlines gone the user deletes: its locks keep a NULL
    // user and its category orders go.
    Exec("DELETE FROM Annotation");
    // Annotations, key facts and outlines each refuse the user's delete, so all three tables have
    // to be emptied first.
    Exec("DELETE FROM KeyFact");
    Exec("DELETE FROM Outline");
    Exec("DELETE FROM QvUser WHERE UserId = 1");
    // The lock row outlives the user with a NULL in UserID, while the order row below is deleted
    // with the user.
    EXPECT_EQ(1, Count("SELECT count(*) FROM ContentLocks WHERE UserID IS NULL"));
    EXPECT_EQ(0, Count("SELECT count(*) FROM NavigationCategoryOrder"));
}

// TEST_P cases run only when a suite is instantiated, so without this line none of the tests above
// would run on an engine.
TAVREL_ENGINE_SUITE(CaseSchema);
