/*
 * Clones a case as a file: the source's pages are copied to a staged file beside the target, that
 * file is edited until it holds what a row-by-row clone would leave, and it is then restored over
 * the target. Run drives this: DoubtBefore compares the two cases by reading alone, Prepare edits
 * the staged file, and a non-empty text from either is the reason to give up and let the caller
 * clone row by row. DoubtBefore also fills the lists of copied and triggered tables that the later
 * steps rely on, and the editing steps record the tables they changed so that KeysHold knows which
 * keys to test.
 */
#include "kestrindb/copies/CCaseFileClone.h"

#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/CTypesCXDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace KS = KestrinSchema;

namespace {
// The schema name the staged file is attached under on the target's connection, so one statement
// can read the target as main and write the copy.
constexpr const char* kStaged = "kestrin_clone";
constexpr int32_t kNotStored = CTypesCXDB::kNotStoredField;

// Field ids of the columns the clone's own sets filter on (as kestrindb/copies/CloneTableQuerySets.cpp).
constexpr int kGroupId = 0, kGroupIsVisible = 9;
constexpr int kMemberGroupId = 2;
constexpr int kFlagsGroupId = 0;
constexpr int kRelationshipGroupId = 0, kRelationshipParentId = 1;
constexpr int kAnnotationId = 0;
constexpr int kIssueAnnotationAnnotationId = 1;
constexpr int kDsxItemId = 0;
constexpr int kItemId = 0, kItemType = 1;

std::string Q(const std::string& name) { return ado::QuoteSqlIdentifier(name); }
std::string S(const std::string& name) { return std::string(kStaged) + "." + Q(name); }

// Table and column names are compared in lower case because SQLite ignores ASCII case in them. The
// unsigned char parameter matters: tolower is undefined for negative char values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Makes an SQL text literal by doubling inner quotes: O'Brien becomes 'O''Brien'.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// lstat does not follow links, so a dangling symbolic link at the path still counts as something
// being there.
bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A file that is already gone is no error, and other failures are just logged, because this also
// runs while an exception is unwinding.
void Remove(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        CXLogPPErrorF("CCaseFileClone: %s cannot be removed: %s", path.c_str(), std::strerror(errno));
}

// Ends the whole clone with an exception, unlike a returned reason, which leads to the row-by-row
// clone.
[[noreturn]] void Fail(const std::string& detail)
{
    ThrowCXExceptionFn(3, "Database Copy Failure: Internal Error.", __FILE__, __LINE__, "%s", detail.c_str());
}

ado::IEngine& EngineOf(CKestrinDB& db) { return db.GetConnection()->Engine(); }

// The relations of these tables go through sets of the clone's own that the page copy follows.
bool IsSpecial(int table)
{
    // A table added here also needs its row filter in PrepareRelation's switch. STRUCTURE and
    // NAVIGATIONCATEGORY have none there, so their staged rows all stay.
    switch (table) {
    case KS::STRUCTURE:
    case KS::NAVIGATIONCATEGORY:
    case KS::QVGROUP:
    case KS::GROUPMEMBERS:
    case KS::GROUPCATEGORYFLAGS:
    case KS::TVRGROUPRELATIONSHIP:
    case KS::ISSUEANNOTATION:
    case KS::OUTLINEREFERENCE:
    case KS::CHARACTERSMARTTAGS:
    case KS::DSXREFERENCE:
        return true;
    }
    return false;
}
} // namespace

CCaseFileClone::CCaseFileClone(CKestrinDB& source, CKestrinDB& target, const CTableIdRelationVector& list,
                               std::vector<int> emptied, std::vector<int> emptiedThroughKeys, RoadOf road)
    : m_source(source), m_target(target), m_list(list), m_emptied(std::move(emptied)),
      m_emptiedThroughKeys(std::move(emptiedThroughKeys)), m_road(std::move(road))
{
}

// Describes a table once and keeps the result. The columns come from the program's field
// definitions, while stored, sql and notNull come from the target file itself; DoubtBefore
// compares the two counts to find columns the definitions do not know.
const CCaseFileClone::STable& CCaseFileClone::Table(int id)
{
    for (const STable& t : m_tables)
        if (t.id == id)
            return t;
    STable t;
    t.id = id;
    t.name = m_target.GetTableName(static_cast<unsigned long>(id));
    // Field ids run from 0 without a known end; kind 0 marks the first id past the last field. An
    // unknown table thus ends up without columns.
    for (unsigned long field = 0;; ++field) {
        const unsigned long table = static_cast<unsigned long>(id);
        const int kind = m_target.GetFieldKind(table, field);
        if (kind == 0)
            break;
        const DB_FIELD* def = m_target.GetFieldDef(table, field);
        if (def && (def->nFlags & kNotStored))
            continue;
        t.columns.push_back({m_target.GetFieldName(table, field), kind, m_target.GetFieldSize(table, field)});
    }
    if (!t.name.empty()) {
        // The first named table tries to read the catalog for all tables in one go. If that fails,
        // this table and the later ones are read one by one, so one unreadable table does not
        // block the rest.
        if (m_storedRead == EStored::kUnread)
            m_storedRead = ReadStoredTables({}) ? EStored::kRead : EStored::kEachTable;
        if (m_storedRead == EStored::kEachTable)
            ReadStoredTables(t.name);
        if (const auto found = m_stored.find(Lower(t.name)); found != m_stored.end()) {
            t.sql = found->second.sql;
            t.stored = found->second.stored;
            t.notNull = found->second.notNull;
        }
    }
    m_tables.push_back(std::move(t));
    return m_tables.back();
}

// An empty name reads all tables and reports failure by returning false; a given name reads that
// table and lets the error through.
bool CCaseFileClone::ReadStoredTables(const std::string& name)
{
    const std::string which = name.empty() ? std::string() : " AND m.name = " + Quoted(name) + " COLLATE NOCASE";
    // The column count below is built by incrementing, so an old entry has to go first or a second
    // read would double it.
    if (!name.empty())
        m_stored.erase(Lower(name));
    try {
        // The CREATE text is kept in lower case because PrepareRelation searches it for length
        // checks written in lower case.
        for (const auto& row : Rows(true, "SELECT m.name, m.sql FROM sqlite_master m WHERE m.type = 'table'" + which))
            m_stored[Lower(row.at(0))].sql = Lower(row.at(1));
        // A table no module reads (a virtual one whose module is missing) fails the whole read.
        for (const auto& row : Rows(true, "SELECT m.name, lower(p.name), p.\"notnull\" FROM sqlite_master m JOIN "
                                          "pragma_table_info(m.name) p WHERE m.type = 'table'" + which)) {
            // The join yields one row per column, so a table with 12 columns passes here 12 times
            // and ends with stored at 12.
            SStored& table = m_stored[Lower(row.at(0))];
            ++table.stored;
            if (row.at(2) == "1")
                table.notNull.push_back(row.at(1));
        }
        return true;
    } catch (const ado::ComError&) {
        if (!name.empty())
            throw; // as the read of one table always failed
        // The entries read before the error would be counted on top of by the later single reads,
        // so they are dropped.
        m_stored.clear();
        return false;
    }
}

std::string CCaseFileClone::Column(int table, int field)
{
    return Q(m_target.GetFieldName(static_cast<unsigned long>(table), static_cast<unsigned long>(field)));
}

// Returns the values as texts. Null and empty both become "\x01", so callers can test for a
// missing value, as KeysHold does for a key without a named parent column, but cannot tell the two
// apart.
std::vector<std::vector<std::string>> CCaseFileClone::Rows(bool onTarget, const std::string& sql)
{
    ado::IEngine& engine = onTarget ? EngineOf(m_target) : EngineOf(m_source);
    const ado::ResultSet result = engine.Execute(sql, {});
    std::vector<std::vector<std::string>> rows;
    for (const auto row : result.rows) {
        std::vector<std::string> values;
        for (size_t i = 0; i < row.size(); ++i)
            values.push_back(row[i].IsNullOrEmpty() ? std::string("\x01") : row[i].ToString());
        rows.push_back(std::move(values));
    }
    return rows;
}

// No row, null and empty count as 0, so MAX(rowid) over an empty table gives 0 and EXISTS can be
// used as a plain yes or no.
int64_t CCaseFileClone::Number(const std::string& sql)
{
    const ado::ResultSet result = EngineOf(m_target).Execute(sql, {});
    if (result.rows.size() == 0 || result.rows[0].size() == 0 || result.rows[0][0].IsNullOrEmpty())
        return 0;
    return result.rows[0][0].ToInt64();
}

// Answers from the list DoubtBefore collected; asked before that, it would say no for every table.
bool CCaseFileClone::Triggered(const std::string& table) const
{
    return std::find(m_triggered.begin(), m_triggered.end(), Lower(table)) != m_triggered.end();
}

// Runs on the target's connection, which is also the one that sees the staged file, so the schema
// prefix in the statement decides which of the two is changed.
void CCaseFileClone::Exec(const std::string& sql) { EngineOf(m_target).Execute(sql, {}); }

// Returns why the page copy cannot stand in for the row-by-row clone, or an empty text. It changes
// neither file, so giving up here needs no cleaning.
std::string CCaseFileClone::DoubtBefore()
{
    // A database in memory has no file beside which a staged copy could be put.
    auto sqlite = [](CKestrinDB& db) {
        return db.IsOpen() && db.GetConnection() && std::string(db.GetDialect().StoredSqlEngine()) == "sqlite" &&
               !db.GetDatabasePath().empty() && db.GetDatabasePath() != ":memory:";
    };
    if (!sqlite(m_source) || !sqlite(m_target))
        return "not two case files";
    if (EngineOf(m_source).DatabaseName() == EngineOf(m_target).DatabaseName())
        return "one file";
    if (m_source.GetTransactionLevel() != 0 || m_target.GetTransactionLevel() != 0)
        return "a transaction is open";
    // What the file's header and catalog hold is the page copy's; the row-by-row clone keeps
    // the target's. They must agree.
    for (const char* pragma : {"page_size", "auto_vacuum", "encoding", "user_version", "application_id",
                               "journal_mode"}) {
        const std::string sql = std::string("PRAGMA ") + pragma;
        if (Rows(false, sql) != Rows(true, sql))
            return std::string("the files differ in ") + pragma;
    }
    // The loop above has shown that both files share the journal mode, so asking the target is
    // enough.
    if (Lower(Rows(true, "PRAGMA journal_mode").at(0).at(0)) == "wal")
        return "the target keeps a write-ahead log";
    // Sorting by type and name makes the order of creation irrelevant, but the SQL texts must
    // match exactly: even different spacing in one CREATE statement leads to the row-by-row clone.
    const std::string catalog = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    if (Rows(false, catalog) != Rows(true, catalog))
        return "the schemas differ";

    // Every copied table as the clone's sets know it: the stored fields are all its columns,
    // and the page copy can follow how it is copied.
    for (const CTableIdRelation& relation : m_list) {
        const STable& table = Table(relation.GetFirst());
        if (table.name.empty() || table.columns.empty())
            return "a copied table is unknown";
        // A table copied in parts stands in the list more than once, yet its name is recorded a
        // single time.
        const std::string name = Lower(table.name);
        if (std::find(m_copiedNames.begin(), m_copiedNames.end(), name) == m_copiedNames.end())
            m_copiedNames.push_back(name);
        // With 12 columns in the file and 11 stored fields known, the row-by-row clone would leave
        // the twelfth behind while the page copy would carry it along.
        if (table.stored != table.columns.size())
            return "the table " + table.name + " holds columns the clone does not copy";
        const ERoad road = m_road(relation);
        if (road == kOther || (road == kSpecial && !IsSpecial(relation.GetFirst())))
            return "the table " + table.name + " is copied its own way";
    }

    // The emptying of the target must reach only its copied tables: no trigger runs on it, and
    // no table left as it is names a row that goes.
    std::vector<std::string> gone;
    // Both ways of emptying are joined into one list, kept as lower-case names for lookups and as
    // quoted literals for the IN clauses, such as 'notes', 'tags'. An empty list gives IN (),
    // which SQLite accepts and which matches nothing.
    for (int id : m_emptied)
        gone.push_back(Lower(Name(id)));
    for (int id : m_emptiedThroughKeys)
        gone.push_back(Lower(Name(id)));
    std::string goneList;
    for (const std::string& name : gone)
        goneList += (goneList.empty() ? "" : ", ") + Quoted(name);
    if (Number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) IN (" + goneList + ")") > 0)
        return "the emptied tables have triggers";
    // The tables with triggers, which would run on the changes of the staged file.
    for (const auto& row : Rows(true, "SELECT DISTINCT lower(tbl_name) FROM sqlite_master WHERE type = 'trigger'"))
        m_triggered.push_back(row.at(0));
    // In LIKE the underscore matches one arbitrary character, so it is escaped to leave out just
    // names that begin with sqlite_.
    for (const auto& row : Rows(true, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                      "'sqlite\\_%' ESCAPE '\\'")) {
        const std::string& name = row.at(0);
        // Copied tables get new content anyway, and an empty table has no row that could name one
        // that goes.
        if (std::find(m_copiedNames.begin(), m_copiedNames.end(), Lower(name)) != m_copiedNames.end() ||
            Number("SELECT EXISTS (SELECT 1 FROM " + Q(name) + ")") == 0)
            continue;
        if (Number("SELECT COUNT(*) FROM pragma_foreign_key_list(" + Quoted(name) + ") WHERE lower(\"table\") IN (" +
                   goneList + ")") > 0)
            return "the target's table " + name + " names rows the emptying takes";
    }
    // The rows of the tables emptied through keys go with their parents: each row names an
    // emptied row through a cascading key of one column.
    for (int id : m_emptiedThroughKeys) {
        const std::string name = Name(id);
        if (Number("SELECT EXISTS (SELECT 1 FROM " + Q(name) + ")") == 0)
            continue;
        // One suitable key is enough: it has a single column, cascades on delete, points to an
        // emptied table and is null in no row. A row with a null in the key has no parent and
        // would outlive the emptying.
        bool cascades = false;
        for (const auto& key : Rows(true, "SELECT f.id, f.\"table\", f.\"from\", f.on_delete, (SELECT COUNT(*) FROM "
                                          "pragma_foreign_key_list(" + Quoted(name) + ") k WHERE k.id = f.id) FROM "
                                          "pragma_foreign_key_list(" + Quoted(name) + ") f")) {
            if (key.at(4) != "1" || Lower(key.at(3)) != "cascade" ||
                std::find(gone.begin(), gone.end(), Lower(key.at(1))) == gone.end())
                continue;
            if (Number("SELECT COUNT(*) FROM " + Q(name) + " WHERE " + Q(key.at(2)) + " IS NULL") == 0)
                cascades = true;
        }
        if (!cascades)
            return "the target's table " + name + " keeps rows through the emptying";
    }
    return {};
}

// Turns one staged table from the source's rows into what the clone would have written: first rows
// are left out, then missing values are filled, and last the remaining values are tested. The
// filters read other staged tables as they stand, so a table they depend on, such as QVGROUP for
// GROUPMEMBERS, counts as filtered only if it came earlier in the list.
std::string CCaseFileClone::PrepareRelation(const CTableIdRelation& relation)
{
    const int id = relation.GetFirst();
    const STable& table = Table(id);
    const std::string t = S(table.name);
    const ERoad road = m_road(relation);
    // A table copied in parts is made once, with its first part.
    for (const CTableIdRelation& other : m_list) {
        // Parts are told apart by address, so the relation passed in must be the list's own
        // element. A copy would meet its original under the same id and return without preparing
        // the table.
        if (&other == &relation)
            break;
        if (other.GetFirst() == id)
            return {};
    }
    auto doubt = [&](const std::string& where) {
        return Number("SELECT EXISTS (SELECT 1 FROM " + t + " WHERE " + where + ")") != 0;
    };
    // The null test is needed because NULL NOT IN (...) is null, which a WHERE takes as false, so
    // such a row would stay. A null among the group ids would have the same effect on the whole
    // test; the QVGROUP case deletes those.
    auto notCopied = [&](const std::string& column) {
        return "(" + column + " IS NULL OR " + column + " NOT IN (SELECT " + Column(KS::QVGROUP, kGroupId) + " FROM " +
               S(Name(KS::QVGROUP)) + "))";
    };
    // The staged file carries the same triggers as the target, so the deletes below would fire
    // them and change further rows.
    if (road == kSpecial && Triggered(table.name))
        return "the table " + table.name + " has triggers";
    // Noted even if no row ends up deleted; KeysHold then tests the keys that point to this table.
    if (road == kSpecial)
        m_touched.push_back(Lower(table.name));
    // What the clone's own sets leave out.
    switch (road == kSpecial ? id : -1) {
    case KS::QVGROUP: {
        // Invisible groups, and group 0, which is never copied.
        const std::string group = Column(id, kGroupId);
        // The comparison with IS NOT 1 also catches null: visible 1 stays, while 0 and NULL both
        // go.
        Exec("DELETE FROM " + t + " WHERE (" + Column(id, kGroupIsVisible) + " = 1) IS NOT 1 OR " + group +
            " IS NULL OR " + group + " = 0");
        // Ids 3, 3 and 5 give 3 - 2 = 1, a repeat. The rows with a null id are already gone and
        // cannot distort the difference.
        if (Number("SELECT COUNT(*) - COUNT(DISTINCT " + group + ") FROM " + t) != 0)
            return "group ids repeat";
        break;
    }
    case KS::GROUPMEMBERS: Exec("DELETE FROM " + t + " WHERE " + notCopied(Column(id, kMemberGroupId))); break;
    case KS::GROUPCATEGORYFLAGS: Exec("DELETE FROM " + t + " WHERE " + notCopied(Column(id, kFlagsGroupId))); break;
    case KS::TVRGROUPRELATIONSHIP:
        // A relationship needs both of its ends, so it goes when either the group or the parent
        // was left out.
        Exec("DELETE FROM " + t + " WHERE " + notCopied(Column(id, kRelationshipGroupId)) + " OR " +
            notCopied(Column(id, kRelationshipParentId)));
        break;
    case KS::ISSUEANNOTATION:
    case KS::OUTLINEREFERENCE:
    case KS::CHARACTERSMARTTAGS: {
        // A row goes once for each content column set: none leaves it out, two would copy it twice.
        const int owner = id == KS::ISSUEANNOTATION ? KS::ANNOTATION : id;
        const std::vector<int> columns =
            id == KS::CHARACTERSMARTTAGS ? std::vector<int>{1, 2, 3} : std::vector<int>{2, 3, 4, 5};
        std::string set;
        for (int c : columns)
            set += (set.empty() ? "(" : " + (") + std::string(owner == id ? "" : "o.") + Column(owner, c) + " IS NOT NULL)";
        // When the annotation is not in the staged file the subquery is null, and COALESCE makes
        // it 0, so the row goes with the unattached ones.
        const std::string parts =
            owner == id ? set
                        : "COALESCE((SELECT " + set + " FROM " + S(Name(owner)) + " o WHERE o." +
                              Column(owner, kAnnotationId) + " = " + t + "." + Column(id, kIssueAnnotationAnnotationId) +
                              "), 0)";
        if (doubt(parts + " > 1"))
            return "a row of " + table.name + " falls in two parts";
        Exec("DELETE FROM " + t + " WHERE " + parts + " = 0");
        break;
    }
    case KS::DSXREFERENCE:
        // A reference whose item is missing goes as well as one whose item has another type, since
        // NOT EXISTS covers both.
        Exec("DELETE FROM " + t + " WHERE NOT EXISTS (SELECT 1 FROM " + S(Name(KS::TVRITEM)) + " i WHERE i." +
            Column(KS::TVRITEM, kItemId) + " = " + t + "." + Column(id, kDsxItemId) + " AND i." +
            Column(KS::TVRITEM, kItemType) + " IN (12, 19, 20))");
        break;
    default: break;
    }
    // Values as the copy writes them: the straight copy writes a missing boolean or big number
    // as 0 and cuts long texts; the copy through the sets reads each value into its kind.
    std::string doubtful, zeroed, missing;
    for (const SColumn& c : table.columns) {
        const std::string col = Q(c.name);
        const bool text = c.kind == DBF_TEXT || c.kind == DBF_TEXT_NULL || c.kind == DBF_GUID || c.kind == DBF_TEXT_KEY ||
                          c.kind == DBF_XML || c.kind == DBF_XML_NULL;
        std::string bad;
        // What the table's own checks hold need not be looked for.
        const bool sized = table.sql.find(Lower("length(" + col + ") <= " + std::to_string(c.size))) != std::string::npos;
        const bool filled = std::find(table.notNull.begin(), table.notNull.end(), Lower(c.name)) != table.notNull.end();
        // A size of 0 sets no limit, so such a text is not measured.
        if (text && c.size > 0 && !sized)
            bad = "length(" + col + ") > " + std::to_string(c.size);
        // SQLite columns can hold values of other types than declared, so the type of each value
        // is tested here. A null passes for integers and texts but not for a boolean, and kinds
        // without a case pass only when null.
        if (road == kSpecial) {
            switch (c.kind) {
            case DBF_INT:
            case DBF_IDENTITY:
            case DBF_INT_NULL: bad = "typeof(" + col + ") NOT IN ('integer', 'null')"; break;
            case DBF_BIT: bad = "NOT (" + col + " IS 0 OR " + col + " IS 1)"; break;
            case DBF_TEXT:
            case DBF_TEXT_NULL:
            case DBF_TEXT_KEY:
            case DBF_GUID:
                bad = "typeof(" + col + ") NOT IN ('text', 'null')" + (bad.empty() ? "" : " OR " + bad);
                break;
            default: bad = col + " IS NOT NULL"; break;
            }
        } else if ((c.kind == DBF_BIT || c.kind == DBF_BIGINT) && !filled) {
            // Collects the SET list and the matching WHERE for one update. NOT NULL columns are
            // left out, as they have nothing to fill.
            zeroed += (zeroed.empty() ? "" : ", ") + col + " = COALESCE(" + col + ", 0)";
            missing += (missing.empty() ? "" : " OR ") + col + " IS NULL";
        }
        if (!bad.empty())
            doubtful += (doubtful.empty() ? "(" : " OR (") + bad + ")";
    }
    if (!zeroed.empty()) {
        // An update would fire the table's triggers, so such a table is accepted only if no value
        // is missing and no update is needed.
        if (Triggered(table.name)) {
            if (doubt(missing))
                return "the table " + table.name + " has triggers";
        } else {
            // The WHERE limits the update to rows with a gap, and COALESCE keeps their other
            // values: (NULL, 7) becomes (0, 7).
            Exec("UPDATE " + t + " SET " + zeroed + " WHERE " + missing);
        }
    }
    // Asked after the row filters, so a strange value in a row that is not copied does not stop
    // the page copy.
    if (!doubtful.empty() && doubt(doubtful))
        return "the table " + table.name + " holds values the clone would change";
    return {};
}

// The page copy brought the source's rows for tables the clone does not copy. They are replaced
// here by the target's own, column by column under the same names, which works because DoubtBefore
// found the schemas equal.
std::string CCaseFileClone::KeepTargetRows()
{
    for (const auto& row : Rows(true, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                      "'sqlite\\_%' ESCAPE '\\'")) {
        const std::string& name = row.at(0);
        if (std::find(m_copiedNames.begin(), m_copiedNames.end(), Lower(name)) != m_copiedNames.end())
            continue;
        // The delete and insert below would fire triggers, which could change further tables.
        if (Triggered(name))
            return "the table " + name + " has triggers";
        std::string columns;
        for (const auto& column : Rows(true, "SELECT name FROM pragma_table_info(" + Quoted(name) + ")"))
            columns += (columns.empty() ? "" : ", ") + Q(column.at(0));
        // Rows keep their row ids where the table has them.
        if (Lower(row.at(1)).find("without rowid") == std::string::npos)
            columns = "rowid, " + columns;
        // Touched makes KeysHold test the keys that point to this table, replaced the keys that
        // start from it; new rows can break both.
        m_touched.push_back(Lower(name));
        m_replaced.push_back(Lower(name));
        Exec("DELETE FROM " + S(name));
        Exec("INSERT INTO " + S(name) + " (" + columns + ") SELECT " + columns + " FROM main." + Q(name));
    }
    return {};
}

// Needs the staged rows in their final state, as it reads their highest row ids. Without it, a
// later insert could hand out an id the target had already used.
void CCaseFileClone::FollowSequences()
{
    // The target's counters, moved up to the highest id copied, as inserts with ids move them.
    if (Number("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'sqlite_sequence'") == 0)
        return;
    // The staged counters are the source's, moved by the inserts of KeepTargetRows, so they are
    // cleared before the target's are taken over.
    Exec(std::string("DELETE FROM ") + kStaged + ".sqlite_sequence");
    Exec(std::string("INSERT INTO ") + kStaged + ".sqlite_sequence (name, seq) SELECT name, seq FROM main.sqlite_sequence");
    for (const auto& row : Rows(true, std::string("SELECT name FROM ") + kStaged +
                                          ".sqlite_master WHERE type = 'table' AND sql LIKE '%AUTOINCREMENT%'")) {
        const std::string& name = row.at(0);
        if (std::find(m_copiedNames.begin(), m_copiedNames.end(), Lower(name)) == m_copiedNames.end())
            continue;
        // An empty table moves no counter, so the target's value stays as it was.
        if (Number("SELECT EXISTS (SELECT 1 FROM " + S(name) + ")") == 0)
            continue;
        const std::string top = std::to_string(Number("SELECT MAX(rowid) FROM " + S(name)));
        const std::string seq = std::string(kStaged) + ".sqlite_sequence";
        // MAX keeps a counter from going back: with the counter at 40, a highest id of 25 leaves
        // 40 and one of 60 gives 60. A table without a counter row gets one.
        if (Number("SELECT COUNT(*) FROM " + seq + " WHERE name = " + Quoted(name)) > 0)
            Exec("UPDATE " + seq + " SET seq = MAX(seq, " + top + ") WHERE name = " + Quoted(name));
        else
            Exec("INSERT INTO " + seq + " (name, seq) VALUES (" + Quoted(name) + ", " + top + ")");
    }
}

// Returns which table's key the staged file would break, or an empty text. It takes the place of
// the enforcement Run switched off, and must follow KeepTargetRows and the relations, which record
// the tables to look at.
std::string CCaseFileClone::KeysHold()
{
    // The source's rows hold their keys (its connections enforce them); what the staged file
    // changed must too: the keys of the target's rows, and every key naming a table rows left.
    // Every table's keys by one statement, table after table, each key's columns in order.
    for (const auto& key :
         Rows(true, "SELECT m.name, f.\"table\", f.\"from\", f.\"to\", (SELECT COUNT(*) FROM "
                    "pragma_foreign_key_list(m.name) k WHERE k.id = f.id) FROM sqlite_master m JOIN "
                    "pragma_foreign_key_list(m.name) f WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE "
                    "'\\'")) {
        const std::string& name = key.at(0);
        const std::string& parent = key.at(1);
        const bool replaced = std::find(m_replaced.begin(), m_replaced.end(), Lower(name)) != m_replaced.end();
        // A key can be skipped when its table kept the source's rows and its parent lost none.
        if (!replaced && std::find(m_touched.begin(), m_touched.end(), Lower(parent)) == m_touched.end())
            continue;
        std::string to = key.at(3);
        // A key declared without a parent column refers to the parent's primary key, which is
        // looked up here.
        if (to == "\x01") {
            const auto pk = Rows(true, "SELECT name FROM pragma_table_info(" + Quoted(parent) + ") WHERE pk = 1");
            to = pk.size() == 1 ? pk.at(0).at(0) : std::string();
        }
        if (key.at(4) != "1" || to.empty()) {
            // Keys of several columns, or without a parent column found, go to SQLite's own check,
            // which returns one row per broken reference; no rows means the keys hold.
            if (!Rows(true, std::string("PRAGMA ") + kStaged + ".foreign_key_check(" + Q(name) + ")").empty())
                return "the copy would break a key of " + name;
            continue;
        }
        const std::string from = Q(key.at(2));
        // A null reference is valid in SQL and is passed over; a value without a matching parent
        // row counts as broken.
        if (Number("SELECT EXISTS (SELECT 1 FROM " + S(name) + " c WHERE c." + from + " IS NOT NULL AND NOT EXISTS "
                   "(SELECT 1 FROM " + S(parent) + " p WHERE p." + Q(to) + " = c." + from + "))") != 0)
            return "the copy would break a key of " + name;
    }
    return {};
}

// Returns an empty text when the staged file is ready, a reason to clone row by row, or "\x01"
// when the user cancelled. The order matters: keys are tested once both kinds of tables are final,
// and the counters come last.
std::string CCaseFileClone::Prepare(ICXCloneProgress& progress)
{
    if (std::string why = KeepTargetRows(); !why.empty())
        return why;
    for (const CTableIdRelation& relation : m_list) {
        progress.SetSubTaskStatus(Name(relation.GetFirst()));
        if (std::string why = PrepareRelation(relation); !why.empty())
            return why;
        // One step per relation, matching the total Run announced; a later part of a table already
        // prepared counts too.
        progress.StepProgress(1);
        if (progress.IsCancelled()) {
            CXLogPPInfo("CloneCorvantisDatabase: User Cancelled process.");
            return "\x01";
        }
    }
    // A row that names a row the copy does not hold would stop the row-by-row clone.
    if (std::string why = KeysHold(); !why.empty())
        return why;
    FollowSequences();
    return {};
}

// Clears what a clone that was killed left beside this target. A failure is just logged, so the
// target can still be used.
void CCaseFileClone::TakeBackLeftover(CKestrinDB& target)
{
    if (!target.IsOpen() || !target.GetConnection() || std::string(target.GetDialect().StoredSqlEngine()) != "sqlite")
        return;
    const std::string staged = StagedPathOf(EngineOf(target).DatabaseName());
    // The note is what marks a staged file as a clone's; without it nothing is touched, even if a
    // file of that name exists.
    if (!Exists(CCreationIntent::PathOf(staged)))
        return;
    CCreationIntent intent(staged);
    std::string error;
    if (intent.TakeClear({}, error))
        intent.Finish();
    else
        CXLogPPInfoF("CCaseFileClone: %s", error.c_str());
}

// True means the target now holds the clone. False means its content is unchanged and the caller
// can clone row by row. An error after staging has begun, or a cancel, throws instead.
bool CCaseFileClone::Run(ICXCloneProgress* progress)
{
    std::string doubt;
    try {
        // An error during the comparison is treated as one more doubt, not as a failed clone.
        doubt = DoubtBefore();
    } catch (const ado::ComError& e) {
        doubt = "the cases cannot be compared: " + e.Description();
    }
    if (!doubt.empty()) {
        CXLogPPInfoF("CCaseFileClone: cloned row by row: %s.", doubt.c_str());
        return false;
    }
    const std::string target = EngineOf(m_target).DatabaseName();
    const std::string staged = StagedPathOf(target), journal = staged + "-journal";

    // The staged file is noted before it is made; a killed clone's is taken back first.
    std::optional<CCreationIntent> own;
    // An intent given from outside stays its owner's: this method notes files in it but neither
    // clears nor finishes it. Without one it makes its own and does both.
    CCreationIntent* intent = m_pIntent;
    std::string error;
    if (!intent) {
        own.emplace(staged);
        if (!own->TakeClear({}, error)) {
            CXLogPPInfoF("CCaseFileClone: cloned row by row: %s", error.c_str());
            return false;
        }
        intent = &*own;
    }
    if (Exists(staged) || Exists(journal)) {
        CXLogPPInfoF("CCaseFileClone: cloned row by row: %s is there and no clone's.", staged.c_str());
        return false;
    }
    if (!intent->NoteFile(staged) || !intent->NoteFile(journal))
        Fail("The staged copy cannot be noted beside " + target + ".");
    StepHook::Reached("clone file noted");

    CDummyCXCloneProgress finisher(progress);
    // Gives the later steps a progress object to call even when the caller passed null.
    ICXCloneProgress& sink = progress ? *progress : finisher;
    bool attached = false, done = false;
    // However the work ends short of the target, the staged file goes.
    auto cleanUp = [&] {
        // The staged file is detached before it is removed. Each statement has its own catch, so a
        // failed detach still lets the key enforcement come back on and the files go.
        if (attached) {
            try {
                Exec(std::string("DETACH DATABASE ") + kStaged);
            } catch (const ado::ComError& e) {
                CXLogPPErrorF("CCaseFileClone: %s", e.Description().c_str());
            }
            try {
                Exec("PRAGMA foreign_keys = ON");
            } catch (const ado::ComError& e) {
                CXLogPPErrorF("CCaseFileClone: %s", e.Description().c_str());
            }
            attached = false;
        }
        Remove(staged);
        Remove(journal);
        if (own)
            own->Finish();
    };
    // Runs the cleaning on every exit from here on, by return or exception, unless done was set.
    // It holds done by reference and so sees the value at the time of leaving.
    struct SCleanUp {
        std::function<void()> run;
        bool& done;
        ~SCleanUp()
        {
            if (!done)
                run();
        }
    } guard{cleanUp, done};

    std::string why;
    try {
        sink.StartProgress(static_cast<int>(m_list.size()));
        sink.SetStatus("Synchronizing databases...");
        EngineOf(m_source).BackupStaged(staged);
        StepHook::Reached("clone file copied");
        // The staged file is this clone's alone until it goes into the target.
        EngineOf(m_target).Execute(std::string("ATTACH DATABASE ? AS ") + kStaged, {ado::Variant(staged)});
        // Set right after the attach, so an error in the next statement already leads to a detach.
        attached = true;
        // With enforcement on, deleting staged rows could cascade into other staged tables or be
        // refused. KeysHold tests the outcome instead.
        Exec("PRAGMA foreign_keys = OFF");
        // No rollback and no flushing to disk are needed for a file that is thrown away on
        // failure, so both are given up for speed.
        Exec(std::string("PRAGMA ") + kStaged + ".journal_mode = OFF");
        Exec(std::string("PRAGMA ") + kStaged + ".synchronous = OFF");
        why = Prepare(sink);
        if (why.empty()) {
            // The staged file must be let go and enforcement restored on this connection before
            // the file is read into the target.
            Exec(std::string("DETACH DATABASE ") + kStaged);
            attached = false;
            Exec("PRAGMA foreign_keys = ON");
            StepHook::Reached("clone file prepared");
            // The target's journal makes this all or nothing.
            EngineOf(m_target).Restore({}, staged);
            StepHook::Reached("clone file in place");
        }
    } catch (const ado::ComError& e) {
        // A database error at this stage ends the clone with an exception; the guard then removes
        // the staged file.
        CXLogPPErrorF("CCaseFileClone: %s", e.Description().c_str());
        Fail(e.Description());
    }
    // Tested before the general case, since "\x01" is also a non-empty text and would otherwise
    // start the row-by-row clone.
    if (why == "\x01")
        ThrowCXExceptionFn(7, "Operation cancelled.", __FILE__, __LINE__, "%s", "");
    if (!why.empty()) {
        CXLogPPInfoF("CCaseFileClone: cloned row by row: %s.", why.c_str());
        // The guard detaches the staged file and turns the keys back on as this returns, so the
        // row-by-row clone runs with them enforced.
        return false;
    }
    // From here the guard stays idle, and the files and the note are cleared by the lines below.
    done = true;
    Remove(staged);
    Remove(journal);
    if (own)
        own->Finish();
    StepHook::Reached("clone committed");
    return true;
}
