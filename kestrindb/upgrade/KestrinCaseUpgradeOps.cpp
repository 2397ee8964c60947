/*
 * Carries out the data and schema work of the case upgrade, one routine to a job, on the database
 * object the caller hands in. The routines keep nothing between calls; their results lie in the
 * case itself, so the caller's order matters: the obsolete columns must be there before SQL 1039
 * reads them, and issues need relationship rows before their sort order is built. Work goes out as
 * stored SQL, as SQL written here, or through the dialect's DDL helpers and the table creator. A
 * failure mostly comes back as false, its reason logged here or put in an error string.
 */
#include "kestrindb/upgrade/KestrinCaseUpgradeOps.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/connection/CSqlProc.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "fileutil/text/CLongTextSplitter.h"
#include "kestrindb/issues/CIssueDbWriter.h"
#include "kestrindb/properties/CQVWordIndexDBDelegate.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

namespace KS = KestrinSchema;

namespace KestrinCaseUpgrade {
namespace {

// The numbers SQL 1039 is run with: the item types of the content kinds and of item notes, and
// the note type of a moved comment.
constexpr long kTranscriptType = 0, kDocumentType = 12, kPleadingType = 19, kResearchType = 20, kKeyFactType = 21,
               kItemNoteType = 36, kItemNoteNoteType = 1;

void LogError(const std::string& text)
{
    CXLOG_REPORT(CXLOG_ERROR, text);
}

// A stored text without parameters or results.
bool RunStoredSql(IKestrinDB& db, unsigned id, std::string* error)
{
    // A text of nothing but blanks counts as missing, so a lost script fails the caller instead of
    // passing as a statement that did nothing. The error pointer may be null here, and is then
    // simply not filled.
    const std::string sql = CSqlProc(&db, id).GetSQL().str();
    if (sql.find_first_not_of(" \t\r\n") == std::string::npos) {
        if (error)
            *error = "SQL " + std::to_string(id) + " is missing";
        return false;
    }
    return db.ExecuteNoRecords(sql, error);
}

bool Exec(IKestrinDB& db, const std::string& sql, std::string* error)
{
    return db.ExecuteNoRecords(sql, error);
}

} // namespace

bool EnsureObsoleteContentColumns(IKestrinDB& db)
{
    // Kept in the schema for their field ids only: added here as the upgrade needs them, empty.
    return db.EnsureColumn(KS::TRANSCRIPT, 9) && db.EnsureColumn(KS::RESEARCH, 8) && db.EnsureColumn(KS::RESEARCH, 7);
}

bool PopulateContentItems(IKestrinDB& db, uint32_t issueColor)
{
    CSqlProc proc(&db, 1039);
    proc.SetParamLong("TranscriptType", kTranscriptType);
    proc.SetParamLong("DocumentType", kDocumentType);
    proc.SetParamLong("PleadingType", kPleadingType);
    proc.SetParamLong("ResearchType", kResearchType);
    proc.SetParamLong("ItemNoteType", kItemNoteType);
    proc.SetParamLong("ItemNoteNoteType", kItemNoteNoteType);
    // The author's name is a text: quoted, its apostrophes doubled, never pasted in as SQL.
    proc.SetParamString("AuthorName", kUnassignedAuthor, true);
    // The last argument is false, so the word goes in unquoted and reads as SQL NULL, not as a
    // text of four letters.
    proc.SetParamString("AuthorId", "NULL", false);
    // The colour passes through a signed 32-bit value first, so that one with its top bit set
    // turns negative even where long has 64 bits: 0xFF0000FF becomes -16776961 and not 4278190335,
    // which a signed 32-bit column could not hold.
    proc.SetParamLong("IssueColor", static_cast<long>(static_cast<int32_t>(issueColor)));
    try {
        CTransaction transaction(&db);
        // Leaving here skips Commit, and the transaction object goes out of scope uncommitted; SQL
        // 1039 is thus kept whole or not at all.
        if (!proc.Execute())
            return false;
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        LogError("SQL 1039 failed: " + e.Description());
        return false;
    }
}

bool SetContentDatesToNoon(IKestrinDB& db, std::string* error)
{
    return RunStoredSql(db, 1053, error);
}

bool SetColumnDefaultUtcNow(IKestrinDB& db, uint32_t tableId, uint32_t fieldId, std::string* error)
{
    // The definition comes from the case schema, not from the database, and is null for an id the
    // schema does not know.
    const DB_FIELD* field = db.GetFieldDef(tableId, fieldId);
    if (!field) {
        if (error)
            *error = "no such column";
        return false;
    }
    // AlterColumn is handed a whole column description, so the name and the nullability are
    // restated from the schema beside the new default. The kind is fixed as date and time, which
    // limits this routine to columns of that kind.
    SColumnDesc column;
    column.name = field->pszName;
    column.kind = CTypesCXDB::eColDateTime;
    column.nullable = IsNullableKind(field->nKind);
    column.defaultUtcNow = true;
    // The message is gathered in a local text because the caller's pointer may be null.
    std::string text;
    if (db.GetDialect().TableKeys().AlterColumn(db, db.GetTableName(tableId), column, text))
        return true;
    if (error)
        *error = text;
    return false;
}

bool FixImageAnnotationRectangles(IKestrinDB& db, std::string* error)
{
    return RunStoredSql(db, 1066, error);
}

bool CountLongTexts(IKestrinDB& db, SLongTextCounts& counts)
{
    // Cleared before anything can fail, so a caller that ignores a false result still reads zeros
    // and not old numbers.
    counts = {};
    CSqlProc proc(&db, 2038);
    bool ran = false;
    try {
        CTransaction transaction(&db);
        // Commit is reached only when the procedure ran. An ADO error leaves ran false and is
        // logged, so both kinds of failure meet in the one test below.
        ran = proc.Execute() && transaction.Commit();
    } catch (const ado::ComError& e) {
        LogError("SQL 2038 failed: " + e.Description());
    }
    if (!ran)
        return false;
    // The results are taken by name after the transaction has ended; the names must match those
    // that SQL 2038 gives its outputs.
    counts.notes = static_cast<int32_t>(proc.GetResultLong("Notescount"));
    counts.annotations = static_cast<int32_t>(proc.GetResultLong("AnnotCount"));
    counts.keyFacts = static_cast<int32_t>(proc.GetResultLong("KeyDescCount"));
    return true;
}

std::string LongTextNote(const SLongTextCounts& c)
{
    // With no long text of any kind the note is empty. Otherwise all three numbers are named,
    // zeros too: 2, 0 and 1 give "2 Doc-level notes, 0 Annotation notes, 1 Key Facts descriptions
    // are updated."
    if (c.notes + c.annotations + c.keyFacts == 0)
        return {};
    CString note;
    note.Format("%d Doc-level notes, %d Annotation notes, %d Key Facts descriptions are updated.", c.notes,
                c.annotations, c.keyFacts);
    return note.str();
}

std::string ResplitText(const std::string& text)
{
    // The splitter does the breaking into lines; the loop below only makes the line ends uniform.
    // If it hands back "a\nb", the result is "a\r\nb\r\n"; an empty text never enters the loop and
    // stays empty.
    const std::string split = CLongTextSplitter().Split(CString(text), false).str();
    // Every line break becomes CR LF and every line ends with one; nothing else is lost.
    std::string out;
    size_t start = 0;
    while (start < split.size()) {
        size_t end = split.find('\n', start);
        // Without a further line feed the rest of the text is the last line. Its end is set to the
        // size, so start becomes size + 1 and the loop stops.
        const bool last = end == std::string::npos;
        if (last)
            end = split.size();
        size_t lineEnd = end;
        // A CR before the line feed is taken off, as CR LF is put back below, and "a\r\n" would
        // otherwise end in two CRs. The test against start keeps an empty line from looking at the
        // character before it, so "a\n\nb" keeps its blank line.
        if (!last && lineEnd > start && split[lineEnd - 1] == '\r')
            --lineEnd;
        out += split.substr(start, lineEnd - start) + "\r\n";
        start = end + 1;
    }
    return out;
}

void ResplitLongTexts(IKestrinDB& db, int kind)
{
    struct SKind {
        const char* query;
        const char* update;
        int32_t wordIndexType;
        const char* readFailure;
        const char* updateFailure;
    };
    // LEN of the server does not count trailing blanks; neither do these.
    static const SKind kKinds[] = {
        {"SELECT NoteItemId, NoteContent AS OriginalText FROM TVRItemNote WHERE length(rtrim(NoteContent)) > 255",
         "UPDATE TVRItemNote SET NoteContent = ? WHERE NoteItemId = ?", 12, "Failed to get Doc-Level record: ",
         "Failed to Update Doc-Level Notes "},
        {"SELECT KeyFactId, Description AS OriginalText FROM KeyFact WHERE length(rtrim(Description)) > 255",
         "UPDATE KeyFact SET Description = ? WHERE KeyFactId = ?", 10, "Failed to get KeyFacts records: ",
         "Failed to update KeyFacts Description "},
        {"SELECT AnnotationId, Comments AS OriginalText FROM Annotation WHERE length(rtrim(Comments)) > 255",
         "UPDATE Annotation SET Comments = ? WHERE AnnotationId = ?", 8, "Failed to get Annotation notes records: ",
         "Failed to update Annotation notes "},
    };
    // The kind is used as an index into the table above, so anything outside 0 to 2 is turned away
    // here, without a message.
    if (kind < 0 || kind > 2)
        return;
    const SKind& k = kKinds[kind];
    ado::ResultSet rows;
    std::string error;
    // The rows are all read before the first update, so the loop does not change a table it is
    // still reading from. Each query puts the id first and the text second, which the loop relies
    // on.
    if (!db.QueryRows(k.query, {}, rows, &error)) {
        LogError(k.readFailure + error);
        return;
    }
    CQVWordIndexDBDelegate delegate(&db);
    for (const auto& row : rows.rows) {
        const int32_t id = static_cast<int32_t>(row[0].ToInt64());
        // The binding order follows the two marks of the update text: the new text first, then the
        // id. A failed update is logged and the loop goes on, so one bad row does not hold back
        // the others.
        const std::string text = row[1].IsNullOrEmpty() ? std::string() : row[1].ToString();
        // The text is bound: its apostrophes and line breaks reach the column as they are.
        if (!db.ExecuteNoRecords(k.update, {_variant_t(ResplitText(text)), _variant_t(static_cast<long>(id))}, &error))
            LogError(k.updateFailure + error);
        // The word index type of the kind tells the index which sort of document the id belongs
        // to, since ids of notes, key facts and annotations may coincide.
        delegate.ReplaceDocument(static_cast<uint32_t>(id), static_cast<uint32_t>(k.wordIndexType), nullptr);
    }
}

bool NormalizeKeyFactDates(IKestrinDB& db)
{
    const CDbDialect& d = db.GetDialect();
    std::string error;
    // The time is cut off and 720 minutes, twelve hours, are added: 16:40 becomes 00:00 and then
    // 12:00 of the same day. A second run gives the same values. The error text stays here; the
    // caller only learns that it failed.
    return db.ExecuteNoRecords("UPDATE KeyFact SET Date = " + d.AddMinutes(d.DateOnly("Date"), "720") +
                                   " WHERE Date IS NOT NULL",
                               &error);
}

bool SetInitialIssueSortOrder(IKestrinDB& db)
{
    CIssueDataList issues;
    CHierarchicalIssueQuerySet tree(&db);
    if (!tree.GetIssues(issues, true))
        return false;
    // A case without issues has nothing to number, and that is a success, not a failure.
    if (issues.empty())
        return true;
    return CIssueDbWriter().SaveChangedIssues(db, issues);
}

// With a largest rank of 4, two issues without a row get 5 and 6 in the order of their names,
// equal names being settled by IssueId. In an empty table COALESCE turns the missing maximum into
// 0, so ranks begin at 1. The outer join leaves out issues that already have a row, so a second
// run adds nothing.
bool SyncIssueRelationshipTable(IKestrinDB& db)
{
    // One statement, so the ranks are read and written in one step on every engine: the
    // largest rank is read inside the insert.
    const std::string sql =
        "INSERT INTO IssueRelationship (IssueId, Rank) SELECT Issue.IssueId, (SELECT COALESCE(MAX(Rank), 0) FROM "
        "IssueRelationship) + ROW_NUMBER() OVER (ORDER BY Issue.Name, Issue.IssueId) FROM Issue LEFT OUTER JOIN "
        "IssueRelationship ON IssueRelationship.IssueId = Issue.IssueId WHERE IssueRelationship.IssueId IS NULL";
    std::string error;
    if (db.ExecuteNoRecords(sql, &error))
        return true;
    CXLogPPErrorF("Failed to pre-populate IssueRelationship table: %s", error.c_str());
    return false;
}

bool EnsureTableIndexes(IKestrinDB& db, uint32_t tableId)
{
    // An id the schema does not know returns false without a log line, unlike the failures further
    // down.
    const DB_TABLE* table = db.GetSchema().GetTableDef(tableId);
    if (!table)
        return false;
    const IDdlRenderer& ddl = db.GetDialect().Ddl();
    bool all = true;
    // The object list ends with an entry of kind DBOBJ_END and may be absent altogether. Only
    // named indexes are handled; the table's other objects are passed over.
    for (const DB_OBJECT* o = table->pObjects; o && o->nKind != DBOBJ_END; ++o) {
        if (o->nKind != DBOBJ_INDEX || !o->pszName)
            continue;
        const std::string name = o->pszName;
        _variant_t count;
        if (!db.ExecuteScalar(ddl.IndexExistsQuery(), {_variant_t(name)}, count)) {
            LogError("Failed to look for the index " + name + " of table " + table->pszName);
            // A failure is remembered but does not end the loop, so one faulty index does not keep
            // the rest from being made.
            all = false;
            continue;
        }
        if (!count.IsNullOrEmpty() && count.ToInt64() > 0)
            continue;
        // A case without the table (a part of a case, as some tools make) has nothing to index.
        _variant_t tables;
        // Only a definite count of 0 skips the index. If this query itself fails, the creation is
        // tried all the same, and its own failure is then logged.
        if (db.ExecuteScalar(ddl.TableExistsQuery(), {_variant_t(std::string(table->pszName))}, tables) &&
            !tables.IsNullOrEmpty() && tables.ToInt64() == 0)
            continue;
        // An index brings its script in the schema entry or names a stored text, which is loaded
        // in the form for the engine in use.
        std::string sql = o->pszScript ? std::string(o->pszScript)
                                       : LoadStoredSql(o->nScriptId, db.GetDialect().StoredSqlEngine()).str();
        // The mark "@ObjectName" has 11 characters, and each occurrence gives way to the index
        // name as the dialect writes it.
        for (size_t at; (at = sql.find("@ObjectName")) != std::string::npos;)
            sql.replace(at, 11, ddl.Name(name));
        std::string error;
        if (sql.find_first_not_of(" \t\r\n") == std::string::npos || !Exec(db, sql, &error)) {
            LogError("Failed to create the index " + name + " of table " + table->pszName + ": " + error);
            all = false;
        }
    }
    return all;
}

bool ShortenResearchTitles(IKestrinDB& db)
{
    const std::string table = db.GetTableName(KS::RESEARCH);
    const std::string column = db.GetFieldName(KS::RESEARCH, 3);
    // The size comes from the schema, so the cut and the narrowing below agree. With a size of
    // 255, a title of 300 characters keeps its first 255, and one of exactly 255 is not touched.
    const int size = db.GetFieldSize(KS::RESEARCH, 3);
    const std::string longer = "length(" + column + ") > " + std::to_string(size);
    // Trailing blanks count here, unlike LEN on the server: a title longer than the column only
    // by its blanks would make the narrowing fail.
    _variant_t count;
    if (!db.ExecuteScalar("SELECT COUNT(" + column + ") FROM " + table + " WHERE " + longer, count)) {
        LogError("Failed to get count of Titles larger than 255 in Research table: ");
        return false;
    }
    std::string error;
    if (!count.IsNullOrEmpty() && count.ToInt64() >= 1 &&
        !Exec(db, "UPDATE " + table + " SET " + column + " = substr(" + column + ", 1, " + std::to_string(size) +
                      ") WHERE " + longer,
              &error)) {
        LogError("Failed to truncate Title data in Research table: " + error);
        return false;
    }
    // This must follow the cut, because a longer title still in the table could make the narrowing
    // fail.
    if (!db.GetDialect().Ddl().SetTextColumnSize(db, table, column, size, error)) {
        LogError("Failed to reduce Title column size in Research table: " + error);
        return false;
    }
    return true;
}

bool DropOCRSettingsTable(IKestrinDB& db)
{
    const ITableKeyDdl& keys = db.GetDialect().TableKeys();
    std::string error;
    // The foreign key goes before the table that carries it; if that fails, the table is left
    // standing and the caller stops.
    if (!keys.DropForeignKey(db, "TVROCRSettings", "FK_TVROCRSettings_TVRItem_On_SourceId", error)) {
        LogError("Failed to drop TVROCRSettings table (1): " + error);
        return false;
    }
    // The server's default constraint DF_TVROCRSettings_Language is the column's own default
    // here, which goes with the table.
    if (!Exec(db, db.GetDialect().Ddl().DropTable("TVROCRSettings"), &error)) {
        LogError("Failed to drop TVROCRSettings table (3): " + error);
        return false;
    }
    return true;
}

bool ConvertKeyFactsToTVRItem(IKestrinDB& db, CCorvantisDBCreator& creator)
{
    std::string error;
    const std::string type = std::to_string(kKeyFactType);
    // Only key facts without an item of this type get one, so a repeated run adds no second item.
    // The test for a null LegacyId is needed: a single null in the list of NOT IN makes the
    // comparison unknown, and no row would be inserted.
    if (!Exec(db, "INSERT INTO TVRItem (LegacyId, ItemType) SELECT KeyFactId, " + type +
                      " FROM KeyFact WHERE KeyFactId NOT IN (SELECT LegacyId FROM TVRItem WHERE ItemType = " + type +
                      " AND LegacyId IS NOT NULL)",
              &error)) {
        LogError("Failed to add KeyFact Item Id's: " + error);
        return false;
    }
    if (!creator.CreateTableObjects(KS::KEYFACT, &db.GetSchema())) {
        LogError("Failed to update key fact table triggers while upgrading case database.");
        return false;
    }
    return true;
}

bool EnhanceKeyFactsForTVRItemAssociation(IKestrinDB& db, CCorvantisDBCreator& creator)
{
    const ITableKeyDdl& keys = db.GetDialect().TableKeys();
    std::string error;
    // A key constraint that cannot be dropped is only logged. The later changes decide the
    // outcome: a failed column change, a missing new column or a failed index ends the routine.
    if (!keys.DropKeyConstraint(db, "KeyFactsAnnotation", "KeyFactsAnnotationIndex", error))
        LogError("Failed to drop KeyFactsAnnotationIndex: " + error);
    if (!keys.DropKeyConstraint(db, "KeyFactsAnnotationSources", "KeyFactsAnnotationSourcesIndex", error))
        LogError("Failed to drop KeyFactsAnnotationSourcesIndex: " + error);
    SColumnDesc annotation;
    annotation.name = "AnnotationId";
    annotation.kind = CTypesCXDB::eColLong;
    // Nullable, so that a relationship row can stand without an annotation.
    annotation.nullable = true;
    for (const char* table : {"KeyFactsAnnotation", "KeyFactsAnnotationSources"})
        if (!keys.AlterColumn(db, table, annotation, error)) {
            LogError("Failed to alter column AnnotationId: " + error);
            return false;
        }
    // The new column of both tables is put in place before their objects are made from the schema,
    // as an index can only be built on columns that exist.
    if (!db.EnsureColumn(KS::KEYFACTSANNOTATION, 2) || !db.EnsureColumn(KS::KEYFACTSANNOTATIONSOURCES, 2))
        return false;
    if (!creator.CreateTableObjects(KS::KEYFACTSANNOTATION, &db.GetSchema())) {
        LogError("Failed to create key fact relationship indexes while upgrading case database.");
        return false;
    }
    if (!creator.CreateTableObjects(KS::KEYFACTSANNOTATIONSOURCES, &db.GetSchema())) {
        LogError("Failed to create key fact source relationship indexes while upgrading case database.");
        return false;
    }
    return true;
}

bool Fix40to50(IKestrinDB& db, CCorvantisDBCreator& creator)
{
    const ITableKeyDdl& keys = db.GetDialect().TableKeys();
    std::string error;
    // The constraint name is put together from the table, for instance
    // FK_Document_NavigationCategory_On_NavCatID. The result is not looked at, since an
    // interrupted upgrade may not have got as far as making the key.
    for (const char* table : {"Document", "Pleading", "Research"})
        keys.DropForeignKey(db, table, std::string("FK_") + table + "_NavigationCategory_On_NavCatID", error);
    // These are the same three columns that Upgrade_4Dot0To5Dot0 adds again afterwards. The first
    // one that fails ends this loop, but the tables below are still tried.
    for (auto [table, field] : {std::pair{KS::RESEARCH, 25}, std::pair{KS::DOCUMENT, 17}, std::pair{KS::PLEADING, 17}}) {
        CString text;
        if (!creator.DropColumn(&db, table, db.GetFieldName(table, field).c_str(), &text)) {
            LogError("Failed to drop columns @ Fix40to50");
            break;
        }
    }
    // The order table is removed before the categories, and each table only if it is there, so the
    // routine can meet a case stopped at any point.
    for (const char* table : {"NavigationCategoryOrder", "NavigationCategory", "CaseLocations"})
        if (creator.TableExists(table) && !creator.DropTable(table))
            LogError(std::string("Failed to remove ") + table + " table while upgrading case database.");
    return true;
}

} // namespace KestrinCaseUpgrade
