/*
 * Turns a case of the current layout back into an older one and compares two layouts.
 * COldCase::Make walks the upgrade steps from the newest to the oldest, removes what each of them
 * adds, puts back what they replace and finally stamps the old version into CaseInfo. CatalogOf
 * reads a database's layout into a map from object to normalised definition, and CatalogDiff lists
 * where two such maps disagree. A test can so age a case, upgrade it and hold the result against a
 * new one.
 */
#include "kestrindb/tests/support/OldCaseGenerator.h"

#include "CorvantisDB/keys/CForeignKey.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/sqlite/SqliteTableText.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/KestrinForeignKeys.h"
#include "kestrindb/core/KestrinSchema.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace KS = KestrinSchema;

namespace kestrintest {
namespace {

// The cast through unsigned char matters: toupper is undefined for a negative char.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Blanks collapsed, upper case: definitions compared as the engine keeps them, not as typed.
std::string Normal(const std::string& text)
{
    // Blanks are only remembered and written before the next visible character, so leading and
    // trailing ones vanish: "  a \n b " becomes "A B". Quoted literals are folded too, so two
    // definitions that differ only in a literal's case count as equal.
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Holds the target version and the primitives that Make is built from. Each primitive throws on
// the first refusal, and nothing here wraps the steps in a transaction, so a failure leaves the
// case partly aged.
class COldCase {
public:
    COldCase(CKestrinDB& db, unsigned version, unsigned minor) : m_db(db), m_v(version), m_m(minor) {}

    // The minor number a step of that major number works with, or -1 when it has no work.
    int At(unsigned major) const { return m_v > major ? -1 : (m_v == major ? static_cast<int>(m_m) : 0); }
    // Tells whether an upgrade from the target version would pass through a step. For 18.14, major
    // 17 gives -1 and never runs, major 18 tests the guard with 14, and majors 19 and 20 test it
    // with 0 because all of their work lies ahead.
    bool Runs(unsigned major, const std::function<bool(int)>& guard) const
    {
        const int m = At(major);
        return m >= 0 && guard(m);
    }

    void Exec(const std::string& sql)
    {
        std::string error;
        if (!m_db.ExecuteNoRecords(sql, &error))
            throw std::runtime_error(sql + ": " + error);
    }
    std::string Table(uint32_t id) { return m_db.GetTableName(id); }
    std::string Field(uint32_t id, uint32_t f) { return m_db.GetFieldName(id, f); }
    const IDdlRenderer& Ddl() { return m_db.GetDialect().Ddl(); }
    const ITableKeyDdl& Keys() { return m_db.GetDialect().TableKeys(); }

    // The case's keys with the names a new case gives them.
    void DropKeys(const std::function<bool(const CXDBForeignKey::SForeignKey&)>& which)
    {
        // The keys come from the program's own list and not from the database, and the formatter
        // builds their names. The same key can be asked for twice, so DropForeignKey has to accept
        // one that is already gone.
        CXDBForeignKey::CForeignKeyMgr all;
        KestrinForeignKeys::CollectCaseForeignKeys(all);
        CKestrinForeignKeyFormatter formatter(&m_db);
        for (const auto* key : all.Keys()) {
            if (!which(*key))
                continue;
            CString name;
            formatter.GetKeyName(name, *key);
            std::string error;
            if (!Keys().DropForeignKey(m_db, Table(key->m_nChildTable), name.str(), error))
                throw std::runtime_error("drop key " + name.str() + ": " + error);
        }
    }
    void DropTable(uint32_t id)
    {
        // Keys are removed in both directions, since a table that others still refer to cannot
        // simply be dropped.
        DropKeys([&](const auto& k) {
            return static_cast<uint32_t>(k.m_nChildTable) == id || static_cast<uint32_t>(k.m_nParentTable) == id;
        });
        Exec(Ddl().DropTable(Table(id)));
    }
    void DropColumn(uint32_t id, uint32_t field)
    {
        // Only keys that start from this column are removed, not keys of other tables that point
        // to it.
        DropKeys([&](const auto& k) {
            return static_cast<uint32_t>(k.m_nChildTable) == id && static_cast<uint32_t>(k.m_nChildField) == field;
        });
        Exec(Ddl().DropColumn(Table(id), Field(id, field)));
    }
    void DropObject(int kind, const std::string& name, const std::string& table = "")
    {
        // An empty statement means that the engine has nothing to drop for this kind of object,
        // and the call does nothing.
        const std::string sql = Ddl().DropObject(kind, name, table);
        if (!sql.empty())
            Exec(sql);
    }
    void DropView(uint32_t id)
    {
        // The id must be one that the schema knows. The object list ends at DBOBJ_END, and a table
        // without objects may have a null list.
        const DB_TABLE* view = m_db.GetTableDef(id);
        // Views go before procedures: PostgreSQL refuses to drop a function that a view still
        // uses.
        for (const DB_OBJECT* o = view->pObjects; o && o->nKind != DBOBJ_END; ++o)
            if (o->nKind == DBOBJ_VIEW)
                DropObject(DBOBJ_VIEW, o->pszName);
        for (const DB_OBJECT* o = view->pObjects; o && o->nKind != DBOBJ_END; ++o)
            if (o->nKind == DBOBJ_PROCEDURE)
                DropObject(DBOBJ_PROCEDURE, o->pszName);
    }
    void DropTriggers(uint32_t id)
    {
        const DB_TABLE* table = m_db.GetTableDef(id);
        // The table name is passed along because PostgreSQL drops a trigger by its name and its
        // table.
        for (const DB_OBJECT* o = table->pObjects; o && o->nKind != DBOBJ_END; ++o)
            if (o->nKind == DBOBJ_TRIGGER)
                DropObject(DBOBJ_TRIGGER, o->pszName, table->pszName);
    }
    void Resize(uint32_t id, uint32_t field, int size)
    {
        std::string error;
        if (!Ddl().SetTextColumnSize(m_db, Table(id), Field(id, field), size, error))
            throw std::runtime_error("resize " + Field(id, field) + ": " + error);
    }
    void Alter(const std::string& table, const SColumnDesc& column)
    {
        std::string error;
        if (!Keys().AlterColumn(m_db, table, column, error))
            throw std::runtime_error("alter " + table + "." + column.name + ": " + error);
    }
    void Create(const std::string& sql) { Exec(sql); }

    void Make();

private:
    CKestrinDB& m_db;
    unsigned m_v, m_m;
};

// The order is the reverse of the upgrade. Within a step, views go before the tables and columns
// they read. A version older than a whole block satisfies each is({0}) and below(n) guard in it,
// because At gives 0 there.
void COldCase::Make()
{
    // The guard holds an initializer_list, which only refers to the array behind the braces. It
    // must be used within the same full expression, as in Runs(18, is({0})), and not be stored.
    auto is = [](std::initializer_list<int> values) {
        return [values](int m) { return std::find(values.begin(), values.end(), m) != values.end(); };
    };
    auto below = [](int bound) { return [bound](int m) { return m < bound; }; };
    const auto always = [](int) { return true; };

    // Which tables the older case has at all.
    const bool noItems = Runs(18, is({0}));                 // the item layer came with 18.1
    // These flags are also consulted in blocks of other steps, to skip work on a table that is
    // dropped whole further down. This one is true up to 17.2 and false from 17.3.
    const bool noOutlines = Runs(17, below(3));             // outlines, sources, issue tree: 17.3
    const bool noDesignations = Runs(18, below(23));

    // No older case has the index of the annotations' primary issue.
    DropObject(DBOBJ_INDEX, "AnnotationPrimaryIssueIndex", "Annotation");

    // 5.5 to 5.6
    if (m_v <= 21 || (m_v == 22 && m_m == 0))
        DropColumn(KS::RESEARCH, 26);

    // 4.0 to 5.0: the views first, then what they read.
    if (Runs(20, below(36)))
        DropView(KS::EXHIBITLINKVIEW);
    // Each view has its own bound: a 20.33 case loses the exhibit link view above but keeps this
    // one.
    if (Runs(20, below(33)))
        DropView(KS::TVRGROUPITEMVIEW);
    if (Runs(20, below(31)))
        DropView(KS::TVRANNOTATIONITEMVIEW);
    if (Runs(20, below(27)))
        DropView(KS::TVRCONTENTVIEW);
    if (Runs(20, below(12)))
        DropColumn(KS::STRUCTURE, 11);
    if (Runs(20, below(10)))
        DropTable(KS::GROUPCATEGORYFLAGS);
    if (Runs(20, below(8))) {
        for (uint32_t f : {14u, 15u, 16u})
            DropColumn(KS::PLEADING, f);
        DropColumn(KS::CONTENTLOCKS, 6);
        // A case that stopped inside 4.0 to 5.0 still has the navigation tables and columns that
        // the step removes before it makes them again.
        if (m_v != 20) {
            // The columns are dropped together with the keys that start from them, and the
            // navigation tables follow.
            DropColumn(KS::PLEADING, 17);
            DropColumn(KS::DOCUMENT, 17);
            DropColumn(KS::RESEARCH, 25);
            DropTable(KS::NAVIGATIONCATEGORYORDER);
            DropTable(KS::NAVIGATIONCATEGORY);
            DropTable(KS::CASELOCATIONS);
        }
    } else if (Runs(20, below(12))) {
        // Reached only for 20.8 to 20.11, since older versions take the branch above. Rows with an
        // order of 10000 or more stay.
        Exec("DELETE FROM NavigationCategory WHERE NC_GeneralOrder < 10000");
    }

    // 3.6 to 4.0
    if (Runs(19, below(5)))
        Resize(KS::RESEARCH, 3, 1024);
    if (Runs(19, below(4)))
        DropColumn(KS::REPLICATEINFO, 1);
    if (Runs(19, is({0}))) {
        // Reached for 19.0 and older, where all five tables disappear. The other branch is left
        // with 19.1 alone, which loses a single column.
        for (uint32_t id : {KS::TVRITEMCUSTPROP, KS::CUSTPROPDEFINEDENTRY, KS::CUSTPROPRELATIONSHIP,
                            KS::CUSTPROPDEFINITION, KS::CUSTPROPTYPE})
            DropTable(id);
    } else if (Runs(19, below(2))) {
        DropColumn(KS::TVRITEMCUSTPROP, 7);
    }
    if (Runs(19, below(3))) {
        // Without the item layer the whole TVRItem table is dropped further down, so there is no
        // need to delete rows from it.
        if (!noItems)
            Exec("DELETE FROM TVRItem WHERE ItemType = 21");
        DropTriggers(KS::KEYFACT);
        // The key fact links before they could name an item: a key of key fact and annotation.
        DropColumn(KS::KEYFACTSANNOTATION, 2);
        // The description sets only name and kind and leaves the rest at its defaults. The column
        // is altered before the primary key over KeyFactId and AnnotationId is made, and the same
        // description serves the sources table below.
        SColumnDesc annotation;
        annotation.name = "AnnotationId";
        annotation.kind = CTypesCXDB::eColLong;
        std::string error;
        Alter("KeyFactsAnnotation", annotation);
        if (!Keys().EnsurePrimaryKey(m_db, "KeyFactsAnnotation", "KeyFactsAnnotationIndex", {"KeyFactId", "AnnotationId"},
                                     error))
            throw std::runtime_error(error);
        // Up to 17.2 the sources table is dropped whole later, so it is reworked only when it
        // stays.
        if (!noOutlines) {
            DropColumn(KS::KEYFACTSANNOTATIONSOURCES, 2);
            Alter("KeyFactsAnnotationSources", annotation);
            if (!Keys().EnsurePrimaryKey(m_db, "KeyFactsAnnotationSources", "KeyFactsAnnotationSourcesIndex",
                                         {"KeyFactId", "AnnotationId"}, error))
                throw std::runtime_error(error);
        }
        // Only 19.1 and 19.2 get this column; for older versions CustPropDefinition has already
        // been dropped above.
        if (Runs(19, is({1, 2})))
            Exec(Ddl().AddColumn("CustPropDefinition", "PresentationType", "INTEGER NULL"));
    }

    // 3.5 to 3.6
    if (Runs(18, below(25)))
        DropTable(KS::DESIGNATIONVIDEO);
    if (noDesignations) {
        DropTable(KS::DESIGNATION);
        DropTable(KS::DESIGNATIONTYPE);
    } else if (Runs(18, below(24))) {
        // Left for 18.23 alone: below that the table is gone, and from 18.24 the column belongs to
        // the case.
        DropColumn(KS::DESIGNATIONTYPE, 3);
    }

    // 3.0 to 3.5: the OCR settings are made anew below 18.22.
    const bool olderOcr = Runs(18, below(22));
    // The current table goes here. Its older form is created at the end, for 18.1 to 18.21 only,
    // because it has a key to TVRItem.
    if (olderOcr)
        DropTable(KS::TVROCRSETTINGS);

    // 2.6 to 3.0
    if (Runs(18, below(16)))
        DropColumn(KS::WIBUILDINFO, 2);
    if (Runs(18, below(15))) {
        DropObject(DBOBJ_INDEX, "CaseEventTimeStampIndex", "CaseEvent");
        DropObject(DBOBJ_INDEX, "GroupMembersGroupIdIndex", "GroupMembers");
        DropObject(DBOBJ_PROCEDURE, "TVRGetGroupsForItem");
    }
    if (Runs(18, below(14))) {
        // CaseEvent loses this column, and TimeStamp is then set back to the plain date and time
        // kind.
        DropColumn(KS::CASEEVENT, 18);
        SColumnDesc stamp;
        stamp.name = "TimeStamp";
        stamp.kind = CTypesCXDB::eColDateTime;
        Alter("CaseEvent", stamp);
    }
    if (Runs(18, below(13)))
        DropColumn(KS::QVGROUP, 11);
    if (Runs(18, below(12)))
        DropColumn(KS::ANNOTATION, 24);
    if (Runs(18, below(11))) {
        // The key fact text is 255 long up to 17.2 and 1024 from 17.3 to 18.10.
        Resize(KS::KEYFACT, 2, noOutlines ? 255 : 1024);
        Resize(KS::ANNOTATION, 7, 2000);
        Resize(KS::CASEEVENT, 9, 2000);
        Resize(KS::REPLICATEINFO, 0, 2000);
    }
    // Both flags are used again at the end, where the older tables are created. At 18.9 only the
    // first is true: the case gets WIGroupMembers but keeps the current DsxReference.
    const bool wordIndexGroups = Runs(18, below(10));
    const bool olderReferences = Runs(18, below(9));
    if (olderReferences)
        DropTable(KS::DSXREFERENCE);
    // A case this old has already lost the view in the 4.0 to 5.0 block, so the drop is repeated
    // and must accept an absent object. The same holds for the content view and the annotation
    // item view below.
    if (Runs(18, below(6)))
        DropView(KS::TVRGROUPITEMVIEW);
    if (Runs(18, below(5))) {
        DropView(KS::TVRCONTENTVIEW);
        // These columns follow the content view, because PostgreSQL will not drop a column that a
        // view still reads.
        DropColumn(KS::DOCUMENT, 16);
        DropColumn(KS::PLEADING, 13);
        DropColumn(KS::RESEARCH, 24);
        // When the item layer goes altogether, TVRItemDate is dropped as a table further down.
        if (!noItems)
            DropColumn(KS::TVRITEMDATE, 1);
    }
    if (Runs(18, below(3))) {
        DropView(KS::TVRANNOTATIONITEMVIEW);
        DropView(KS::TVRGROUPPATHVIEW);
    }
    if (Runs(18, below(4))) {
        // The triggers are removed before the older columns are added back.
        for (uint32_t id : {KS::TRANSCRIPT, KS::DOCUMENT, KS::PLEADING, KS::RESEARCH})
            DropTriggers(id);
        // The comment and category columns that the item layer's notes and issues replaced.
        if (!m_db.EnsureColumn(KS::TRANSCRIPT, 9) || !m_db.EnsureColumn(KS::RESEARCH, 8) ||
            !m_db.EnsureColumn(KS::RESEARCH, 7))
            throw std::runtime_error("the older comment columns could not be added");
    }
    // Both conditions together leave 18.1 alone: older versions have no item layer, and from 18.2
    // the column stays.
    if (Runs(18, below(2)) && !noItems)
        DropColumn(KS::TVRITEMNOTE, 4);
    if (noItems) {
        DropView(KS::TVRITEMLEGACYVIEW);
        for (uint32_t id : {KS::TVRGROUPRELATIONSHIP, KS::TVRITEMISSUE, KS::TVRITEMNOTE, KS::TVRITEMDATE})
            DropTable(id);
        // Frees the remaining tables from their keys to TVRItem. The DropTable that follows asks
        // for the same keys once more.
        DropKeys([](const auto& k) { return k.m_nParentTable == KS::TVRITEM; });
        DropTable(KS::TVRITEM);
        // The fifth-numbered column of documents and of pleadings shrinks to 255 only for cases
        // without the item layer, that is up to 18.0.
        Resize(KS::DOCUMENT, 5, 255);
        Resize(KS::PLEADING, 5, 255);
        for (uint32_t f : {13u, 14u, 15u})
            DropColumn(KS::DOCUMENT, f);
        for (uint32_t f : {11u, 12u})
            DropColumn(KS::PLEADING, f);
    }

    // 2.5 to 2.6
    if (Runs(17, below(10)))
        DropTable(KS::ANNOTATIONVIDEO);

    // 1.5 to 2.0
    if (noOutlines) {
        // Columns on tables that stay are removed first, and then the tables that 17.3 brings.
        DropColumn(KS::ISSUE, 3);
        DropColumn(KS::ISSUE, 4);
        DropColumn(KS::GROUPMEMBERS, 6);
        DropColumn(KS::GROUPMEMBERS, 7);
        DropColumn(KS::QVGROUP, 10);
        DropColumn(KS::WIDOCUMENTS, 5);
        for (uint32_t id : {KS::KEYFACTSANNOTATIONSOURCES, KS::SOURCES, KS::OUTLINEREFERENCE, KS::OUTLINE,
                            KS::TRANSCRIPTSUMMARY, KS::CHARACTERALIAS, KS::CHARACTERSMARTTAGS, KS::CHARACTERPROPSMAP,
                            KS::ISSUERELATIONSHIP, KS::CONTENTLOCKS, KS::QVREPORTRESULTITEMS})
            DropTable(id);
        // Removes eleven columns, numbers 17 to 27, both ends included.
        for (uint32_t f = 17; f <= 27; ++f)
            DropColumn(KS::CHARACTER, f);
    }
    if (Runs(17, below(4)))
        Resize(KS::CHARACTER, 15, 255);

    // 1.0 to 1.1
    if (Runs(16, always))
        DropColumn(KS::WIVERSION, 1);
    // The bounds narrow step by step: 16.2 loses only the column above, 16.1 also column 7, and
    // 16.0 column 6 as well.
    if (Runs(16, below(2)))
        DropColumn(KS::KEYFACT, 7);
    if (Runs(16, is({0})))
        DropColumn(KS::KEYFACT, 6);

    // The tables of older layouts that the steps drop.
    const std::string intKey = "INTEGER NOT NULL";
    // The older tables are made last, after each drop that goes by the current schema.
    // DsxReference was dropped above in its current form and returns here with two columns under
    // the same name.
    if (olderReferences)
        Create("CREATE TABLE " + Ddl().Name("DsxReference") + " (" + Ddl().Name("ReferenceId") + " " + intKey + ", " +
               Ddl().Name("DsxPath") + " TEXT NULL)");
    if (wordIndexGroups) {
        Create("CREATE TABLE " + Ddl().Name("WIGroupMembers") + " (" + Ddl().Name("WIDocId") + " " + intKey + ", " +
               Ddl().Name("GroupId") + " " + intKey + ")");
        // The key's name is written out because this table is not created from the schema.
        std::string error;
        if (!Keys().AddForeignKey(m_db, {"WIGroupMembers", "FK_WIGroupMembers_WIDocuments_On_WIDocId", "WIDocId",
                                         "WIDocuments", "WIDocId", ""},
                                  error))
            throw std::runtime_error(error);
    }
    // The older settings table refers to TVRItem, so it is made only when the item layer exists.
    if (olderOcr && !noItems) {
        Create("CREATE TABLE " + Ddl().Name("TVROCRSettings") + " (" + Ddl().Name("SourceId") + " " + intKey + ", " +
               Ddl().Name("Language") + " INTEGER NOT NULL DEFAULT 1033)");
        std::string error;
        if (!Keys().AddForeignKey(m_db, {"TVROCRSettings", "FK_TVROCRSettings_TVRItem_On_SourceId", "SourceId",
                                         "TVRItem", "ItemId", ""},
                                  error))
            throw std::runtime_error(error);
    }

    // Has no WHERE, so it stamps each row of CaseInfo; with an empty table it changes nothing and
    // still succeeds.
    Exec("UPDATE CaseInfo SET Version = " + std::to_string(m_v) + ", MinorVersion = " + std::to_string(m_m) +
         ", Flags = 0");
}

// Indexes, views and triggers are kept as whole normalised statements, but a table is split into
// its columns and constraints. A column that an upgrade appends at the end is therefore no
// difference from one created in the middle.
void AddSqliteCatalog(CKestrinDB& db, std::map<std::string, std::string>& out)
{
    ado::ResultSet rows;
    std::string error;
    // Indexes that SQLite makes for a key have a NULL sql and are left out, as are names beginning
    // with sqlite or tavrel plus one more character; an underscore in LIKE matches any character.
    if (!db.QueryRows("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                      "'sqlite_%' AND name NOT LIKE 'tavrel_%'",
                      {}, rows, &error))
        throw std::runtime_error(error);
    for (const auto& row : rows.rows) {
        const std::string type = Upper(row[0].ToString()), name = Upper(row[1].ToString());
        const std::string sql = row[3].ToString();
        if (type != "TABLE") {
            out[type + " " + name] = Normal(sql);
            continue;
        }
        // The entry records only that the table exists; its details follow under keys of their
        // own.
        out["TABLE " + name] = "";
        sqlitetext::TableText text;
        if (!sqlitetext::SplitCreateTable(sql, text))
            throw std::runtime_error("unreadable table " + name);
        for (const std::string& item : text.items) {
            std::string constraint, kind;
            sqlitetext::NamedConstraint(item, constraint, kind);
            // The first word tells a column from an unnamed table constraint. In a table Issue, an
            // item that starts with Name is filed under COLUMN ISSUE.NAME. An unnamed constraint
            // has its text in the key, so a changed one shows up as one missing and one extra
            // entry.
            const std::vector<std::string> words = sqlitetext::LeadingWords(item, 1);
            if (!kind.empty())
                out["CONSTRAINT " + name + "." + Upper(constraint)] = Normal(item);
            else if (!words.empty() && Upper(words[0]) != "PRIMARY" && Upper(words[0]) != "UNIQUE" &&
                     Upper(words[0]) != "CHECK" && Upper(words[0]) != "FOREIGN")
                out["COLUMN " + name + "." + Upper(words[0])] = Normal(item);
            else
                out["TABLE CONSTRAINT " + name + " " + Normal(item)] = "";
        }
    }
}

void AddPgCatalog(CKestrinDB& db, std::map<std::string, std::string>& out)
{
    // Runs a query and hands each row to the callback as strings in the order of the select list.
    // NULL and empty values both arrive as <null>.
    auto query = [&](const std::string& sql, const std::function<void(const std::vector<std::string>&)>& add) {
        ado::ResultSet rows;
        std::string error;
        if (!db.QueryRows(sql, {}, rows, &error))
            throw std::runtime_error(sql + ": " + error);
        for (const auto& row : rows.rows) {
            std::vector<std::string> values;
            for (size_t i = 0; i < row.size(); ++i)
                values.push_back(row[i].IsNullOrEmpty() ? std::string("<null>") : row[i].ToString());
            add(values);
        }
    };
    query("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND table_type = "
          "'BASE TABLE'",
          [&](const auto& v) { out["TABLE " + Upper(v[0])] = ""; });
    // COALESCE is needed because joining text with NULL gives NULL. A required integer without a
    // default becomes "INTEGER NO NO" once the blanks are collapsed. data_type carries no length,
    // so the size of a text column is not compared. The join leaves out the columns of views.
    query("SELECT c.table_name, c.column_name, c.data_type || ' ' || c.is_nullable || ' ' || COALESCE(c.column_default, "
          "'') || ' ' || c.is_identity FROM information_schema.columns c JOIN information_schema.tables t ON "
          "t.table_schema = c.table_schema AND t.table_name = c.table_name WHERE c.table_schema = current_schema() AND "
          "t.table_type = 'BASE TABLE'",
          [&](const auto& v) { out["COLUMN " + Upper(v[0]) + "." + Upper(v[1])] = Normal(v[2]); });
    query("SELECT conrelid::regclass::text, conname, contype, pg_get_constraintdef(oid) FROM pg_constraint WHERE "
          "connamespace = current_schema()::regnamespace",
          [&](const auto& v) {
              // A check constraint is filed by table and text and its name is left out, so two
              // checks that differ only in name count as the same.
              if (v[2] == "c")
                  out["CHECK " + Upper(v[0]) + " " + Normal(v[3])] = "";
              else
                  out["CONSTRAINT " + Upper(v[0]) + "." + Upper(v[1])] = Normal(v[3]);
          });
    query("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()",
          [&](const auto& v) { out["INDEX " + Upper(v[0])] = Normal(v[1]); });
    // information_schema has one row for each event of a trigger, so the event is part of the key;
    // otherwise an insert and update trigger would overwrite its own entry.
    query("SELECT trigger_name, event_object_table, event_manipulation, action_statement FROM "
          "information_schema.triggers WHERE trigger_schema = current_schema()",
          [&](const auto& v) { out["TRIGGER " + Upper(v[0]) + " " + Upper(v[2])] = Upper(v[1]) + " " + Normal(v[3]); });
    query("SELECT table_name, view_definition FROM information_schema.views WHERE table_schema = current_schema()",
          [&](const auto& v) { out["VIEW " + Upper(v[0])] = Normal(v[1]); });
    // Functions are compared by name alone: a changed body does not show, and overloads share one
    // entry.
    query("SELECT proname FROM pg_proc WHERE pronamespace = current_schema()::regnamespace",
          [&](const auto& v) { out["FUNCTION " + Upper(v[0])] = ""; });
}

} // namespace

// Expects an open case with the current tables, since the steps drop by the current schema. Throws
// runtime_error when a step is refused.
void MakeOldCase(CKestrinDB& db, unsigned version, unsigned minor)
{
    COldCase(db, version, minor).Make();
}

// The flag must match the engine behind db, because each reader queries system tables that the
// other engine lacks.
std::map<std::string, std::string> CatalogOf(CKestrinDB& db, bool pg)
{
    std::map<std::string, std::string> out;
    if (pg)
        AddPgCatalog(db, out);
    else
        AddSqliteCatalog(db, out);
    return out;
}

// An empty result means that the layouts agree. The labels take expected as the new case and
// actual as the upgraded one, so swapping the arguments turns missing into extra.
std::string CatalogDiff(const std::map<std::string, std::string>& expected,
                        const std::map<std::string, std::string>& actual)
{
    std::ostringstream diff;
    for (const auto& [key, value] : expected) {
        auto it = actual.find(key);
        if (it == actual.end())
            diff << "missing  " << key << " " << value << "\n";
        else if (it->second != value)
            diff << "differs  " << key << "\n   new:      " << value << "\n   upgraded: " << it->second << "\n";
    }
    // The first loop sees only expected keys, so objects found in actual alone are collected here.
    // With TABLE A expected and TABLE B found, the text has a missing line for A and an extra line
    // for B.
    for (const auto& [key, value] : actual)
        if (!expected.count(key))
            diff << "extra    " << key << " " << value << "\n";
    return diff.str();
}

} // namespace kestrintest
