// The ten version steps of the case upgrade. Each action is guarded by the minor number the
// upgrader hands the step, so that a case that stopped between two releases gets exactly the
// actions it lacks; tables, views and columns come from the case schema by id.
#include "kestrindb/upgrade/KestrinCaseUpgradeSteps.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "fileutil/files/XDirectory.h"
#include "kestrindb/properties/CustPropTypeTblQuerySets.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/upgrade/KestrinCaseUpgradeOps.h"
#include "kestrindb/core/KestrinForeignKeys.h"
#include "kestrindb/core/KestrinInitialRows.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/upgrade/UpdatePageML.h"
#include "platform/devkitcx/CCXLogger.h"

#include <initializer_list>
#include <utility>

namespace KestrinCaseUpgrade {
namespace {

namespace KS = KestrinSchema;
namespace KF = KestrinForeignKeys;

// Always gives false, so a step can log and leave in one statement. Where a step calls it without
// return, the failure is only logged and the step goes on; that difference decides which failures
// stop an upgrade.
bool Fail(const std::string& text)
{
    CXLOG_REPORT(CXLOG_ERROR, text);
    return false;
}

void Info(const std::string& text)
{
    CXLOG_REPORT(CXLOG_INFO, text);
}

// The creator belongs to the context and may be null. The message is logged here, so callers need
// only return false.
CCorvantisDBCreator* Creator(IStepContext& context)
{
    CCorvantisDBCreator* creator = context.GetDBCreator();
    if (!creator)
        Fail("Failed to GetDBCreator");
    return creator;
}

// Serves views as well as tables, since both are known to the schema by id.
bool Create(IStepContext& context, CCorvantisDBCreator& creator, uint32_t id)
{
    return creator.CreateTable(id, &context.Database().GetSchema(), true);
}

// Makes what hangs on a schema entry without making the entry itself: the steps use it for
// triggers, indexes and stored procedures.
bool Objects(IStepContext& context, CCorvantisDBCreator& creator, uint32_t id)
{
    return creator.CreateTableObjects(id, &context.Database().GetSchema());
}

// Works through the pairs of table and field in order and stops at the first failure. Columns
// added before that stay, and a later run passes over them.
bool Ensure(IKestrinDB& db, std::initializer_list<std::pair<uint32_t, uint32_t>> columns)
{
    for (auto [table, field] : columns)
        if (!db.EnsureColumn(table, field))
            return false;
    return true;
}

// "alter table … alter column … nvarchar(n)" of the server: the column's size of the schema.
bool Widen(IKestrinDB& db, uint32_t table, uint32_t field, std::string& error)
{
    // The error text is filled for the caller to add to its own message, which names the column
    // concerned.
    return db.GetDialect().Ddl().SetTextColumnSize(db, db.GetTableName(table), db.GetFieldName(table, field),
                                                   db.GetFieldSize(table, field), error);
}

bool Run(IKestrinDB& db, const std::string& sql, std::string& error)
{
    return db.ExecuteNoRecords(sql, &error);
}

// The views of the content and group layers read the navigation categories of version 5.0. A
// case below that gets them from the 4.0 to 5.0 step, which makes them again in any case.
bool HasNavigationLayer(CCorvantisDBCreator& creator)
{
    // Both tables are asked for, because the first is made well before the second in the 4.0 to
    // 5.0 step, and a case stopped in between has only half of the layer.
    return creator.TableExists("NavigationCategory") && creator.TableExists("GroupCategoryFlags");
}

bool Upgrade_1Dot0To1Dot1(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    const unsigned m = stored.minor;
    // The guards are cumulative. A case at minor 0 passes through this block and the next, one at
    // minor 1 only through the next, and a later one goes straight to the WIVERSION column.
    if (m == 0) {
        if (!db.EnsureColumn(KS::KEYFACT, 6))
            return false;
        progress.Step();
    }
    if (m <= 1) {
        if (!db.EnsureColumn(KS::KEYFACT, 7))
            return false;
        // There is no return here on purpose of the flow: a date that could not be moved to noon
        // is logged, and the case is still upgraded.
        if (!NormalizeKeyFactDates(db))
            Fail("Failed to update all key fact start date times.");
        progress.Step(2);
    }
    // Stands outside the guards, so it is made sure of for every minor number.
    if (!db.EnsureColumn(KS::WIVERSION, 1))
        return false;
    progress.Step();
    return true;
}

bool Upgrade_1Dot5To2Dot0(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    const unsigned m = stored.minor;
    std::string error;
    // Only a warning in the log; the result is dropped and the step goes on with such a case.
    if (stored.version == 16 && stored.minorVersion > 4)
        Fail("This case was last updated in the middle of development - it may fail to upgrade properly now.");
    if (m <= 2) {
        // Eleven columns, fields 17 to 27 of the character table, are put in place before the
        // update further down that sets Active for the existing rows.
        for (uint32_t f = 17; f <= 27; ++f)
            if (!db.EnsureColumn(KS::CHARACTER, f))
                return false;
        progress.Step();
        CCorvantisDBCreator* creator = Creator(context);
        if (!creator)
            return false;
        static const std::pair<uint32_t, const char*> kTables[] = {
            {KS::OUTLINE, "Outline"},
            {KS::OUTLINEREFERENCE, "OutlineReference"},
            {KS::TRANSCRIPTSUMMARY, "TranscriptSummary"},
            {KS::CHARACTERALIAS, "CharacterAliases"},
            {KS::CHARACTERSMARTTAGS, "SmartTagsTable"},
            {KS::CHARACTERPROPSMAP, "CharacterPropertiesMap"},
            {KS::SOURCES, "SourcesTable"},
            {KS::KEYFACTSANNOTATIONSOURCES, "KeyFactsAnnoSourcesTable"},
            {KS::QVREPORTRESULTITEMS, "ReportResults"},
            {KS::ISSUERELATIONSHIP, "IssueRelationship"},
            {KS::CONTENTLOCKS, "ContentLockTable"},
        };
        // The tables are made in the order listed, each with one progress step. A failure ends the
        // upgrade step at once, leaving the tables already made.
        for (const auto& [id, label] : kTables) {
            if (!Create(context, *creator, id))
                return Fail(std::string("Failed to add ") + label + " table while upgrading case database.");
            progress.Step();
        }
        if (!db.EnsureColumn(KS::WIDOCUMENTS, 5))
            return false;
        Info("Ensuring that the AllOutline column exists in the QvGroup table.");
        if (!db.EnsureColumn(KS::QVGROUP, 10))
            return false;
        Info("Ensuring that the KeyFactId column exists in the GroupMembers table.");
        if (!db.EnsureColumn(KS::GROUPMEMBERS, 5))
            return false;
        Info("Ensuring that the OutLineId column exists in the GroupMembers table.");
        if (!db.EnsureColumn(KS::GROUPMEMBERS, 6))
            return false;
        Info("Ensuring that the CharacterId column exists in the GroupMembers table.");
        if (!db.EnsureColumn(KS::GROUPMEMBERS, 7))
            return false;
        progress.Step();
        // This needs the IssueRelationship table made in the loop above and must come before the
        // numbering below, which reads the ranks. A failure is logged inside the routine and does
        // not stop the step.
        SyncIssueRelationshipTable(db);
        progress.Step();
        Info("Ensuring that Description column is 1024 characters in KeyFact table.");
        if (!db.GetDialect().Ddl().SetTextColumnSize(db, "KeyFact", "Description", 1024, error))
            return Fail("Failed to ensure Description column is 1024 characters in KeyFact table: " + error);
        progress.Step();
        if (!Run(db, "UPDATE Character SET Active = 1", error))
            return Fail("Failed to set the existing characters to Active: " + error);
        progress.Step();
        // The two issue columns must exist before the numbering and the sort order are written
        // further down.
        if (!Ensure(db, {{KS::ISSUE, 3}, {KS::ISSUE, 4}}))
            return false;
        progress.Step();
        // Each issue takes its rank as its first number, so rank 3 gives "3.0". An issue without a
        // relationship row would get null, as joining a null to a text yields null, which is why
        // the rows are filled in beforehand.
        if (!Run(db,
                 "UPDATE Issue SET Numbering = (SELECT CAST(Rank AS varchar(12)) FROM IssueRelationship WHERE "
                 "IssueRelationship.IssueId = Issue.IssueId) || '.0'",
                 error))
            return Fail("Failed to set initial issue numbering fields: " + error);
        progress.Step();
        // Comes last of the issue work: it reads the issues through their relationship rows and
        // saves the result, so ranks and columns must both be there.
        if (!SetInitialIssueSortOrder(db))
            return Fail("Failed to set initial issue sort order values.");
        progress.Step();
        const std::string outlines = db.GetOutlinesFolder();
        // An empty path means that the case names no outlines folder, and there is then nothing to
        // open.
        if (!outlines.empty()) {
            XDirectory folder;
            folder.Open(outlines.c_str(), 1 | 2);
        }
        progress.Step();
    }
    if (m < 4) {
        Info("Altering Comment's colum to 1024 in Character Table.");
        if (!db.GetDialect().Ddl().SetTextColumnSize(db, "Character", "Comments", 1024, error))
            return Fail("Failed to alter  Comment's colum to 1024 in Character Table. Error: " + error);
        progress.Step();
    }
    // The bound takes in minor 4, while the block above stops at 3; a case at minor 4 therefore
    // gets this correction but not the change of the Comments size.
    if (m <= 4) {
        Info("correct research image document Vorbex flag.");
        // The true and false literals come from the dialect, because engines write a boolean value
        // in different ways.
        const std::string on = db.GetDialect().BoolLiteral(true), off = db.GetDialect().BoolLiteral(false);
        const std::string vorbex = db.GetFieldName(KS::RESEARCH, 1), image = db.GetFieldName(KS::RESEARCH, 21);
        // Only rows with both flags on are changed, and they lose just the one. Plain research
        // rows keep theirs, and a second run finds nothing left to change. A failure is logged
        // without ending the step.
        if (!Run(db,
                 "UPDATE " + db.GetTableName(KS::RESEARCH) + " SET " + vorbex + " = " + off + " WHERE (" + image +
                     " = " + on + ") AND (" + vorbex + " = " + on + ")",
                 error))
            Fail("Failed to correct research image document Vorbex flag. Error: " + error);
        progress.Step();
    }
    // Three conditions must hold together: the context has not suppressed the markup, the minor
    // number is below 6, and the case is not reached by remote access.
    if (!context.IsPageMarkupSuppressed() && m < 6 && !db.IsRemoteAccess()) {
        Info("Regenerate PageML for All VT PEX files.");
        // The overall progress is handed in, and what DoUpdate returns is the amount by which this
        // step's progress moves on.
        progress.Step(UpdatePageML(db, context, progress.Overall()).DoUpdate());
    }
    // Foreign keys come after every table and column of the step, as a key can only be put on
    // tables that exist. The minor number goes along, and the result is not looked at.
    KF::AddForeignKeys_1Dot5To2Dot0(&db, static_cast<int>(m));
    progress.Step();
    return true;
}

bool Upgrade_2Dot5To2Dot6(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    // A case at minor 9 still gets the video table and one at 10 does not; the foreign keys below
    // are handled for both.
    if (stored.minor <= 9) {
        CCorvantisDBCreator* creator = Creator(context);
        if (!creator)
            return false;
        if (!Create(context, *creator, KS::ANNOTATIONVIDEO))
            return Fail("Failed to add AnnotationVideo table while upgrading case database.");
        progress.Step();
    }
    KF::AddForeignKeys_2Dot5To2Dot6(&db, static_cast<int>(stored.minor));
    progress.Step();
    return true;
}

bool Upgrade_2Dot6To3Dot0(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    // Each block below is guarded by this number, and the numbers rise down the function. A case
    // at minor 0 runs through them all; one at minor 10 begins with the widening of the text
    // columns, because its first true test is m < 11.
    const unsigned m = stored.minor;
    std::string error;
    CCorvantisDBCreator* creator = Creator(context);
    if (!creator)
        return false;
    progress.Step();
    if (m == 0) {
        if (!Create(context, *creator, KS::TVRGROUPRELATIONSHIP))
            return Fail("Failed to add GroupRelationship table while upgrading case database.");
        // Both columns must succeed; the second is not tried if the first fails, and the error
        // text then belongs to the first.
        if (!Widen(db, KS::DOCUMENT, 5, error) || !Widen(db, KS::PLEADING, 5, error))
            return Fail("Failed to expand recipient columns for Documents / Pleadings: " + error);
        // The item tables and the new columns come before SQL 1039, which fills them from the
        // content rows.
        for (uint32_t id : {KS::TVRITEM, KS::TVRITEMNOTE, KS::TVRITEMISSUE, KS::TVRITEMDATE, KS::TVRITEMLEGACYVIEW})
            if (!Create(context, *creator, id))
                return Fail("Failed to add content level feature tables while upgrading case database.");
        if (!Ensure(db, {{KS::DOCUMENT, 13}, {KS::DOCUMENT, 14}, {KS::DOCUMENT, 15}, {KS::PLEADING, 11},
                         {KS::PLEADING, 12}}))
            return Fail("Failed to add new content level feature columns while upgrading case database.");
        // The old comment and category columns are added empty where a case lacks them, only so
        // that SQL 1039 can read them. The block for m < 4 drops these same three columns again
        // once their contents have been moved.
        if (!EnsureObsoleteContentColumns(db) || !PopulateContentItems(db, db.GetDefaultColor1()))
            return Fail("Failed to populate content level feature tables while upgrading case database.");
        progress.Step();
    }
    if (m <= 1) {
        // A case at minor 0 has just had this table made from the schema; the column is chiefly of
        // concern to a case at minor 1, whose table is older.
        if (!db.EnsureColumn(KS::TVRITEMNOTE, 4))
            return Fail("Failed to add new content level feature columns while upgrading case database.");
        progress.Step();
    }
    // Asked once for the three blocks that make views on the navigation categories. Where the
    // answer is no, those views are left out without an error, and the 4.0 to 5.0 step makes them.
    const bool navigation = HasNavigationLayer(*creator);
    if (m < 3) {
        // The group path view does not depend on the navigation categories and is made in either
        // case.
        if ((navigation && !Create(context, *creator, KS::TVRANNOTATIONITEMVIEW)) ||
            !Create(context, *creator, KS::TVRGROUPPATHVIEW))
            return Fail("Failed to add new content level feature views while upgrading case database.");
        progress.Step();
    }
    if (m < 4) {
        // The triggers are renewed before the columns go. A trigger left over that still named one
        // of the dropped columns could block the drop or fail at the next change of a row.
        for (uint32_t id : {KS::TRANSCRIPT, KS::DOCUMENT, KS::PLEADING, KS::RESEARCH})
            if (!Objects(context, *creator, id))
                return Fail("Failed to update content table triggers while upgrading case database.");
        for (auto [table, field] : {std::pair{KS::RESEARCH, 8}, std::pair{KS::RESEARCH, 7}, std::pair{KS::TRANSCRIPT, 9}}) {
            CString text;
            if (!creator->DropColumn(&db, table, db.GetFieldName(table, field).c_str(), &text))
                return Fail("Failed to drop columns from research or tx table while upgrading case database.");
        }
        progress.Step();
    }
    if (m < 5) {
        // The columns for the time come first, since the content view made next is taken from the
        // current schema and may read them; the dates are set to noon after that.
        if (!Ensure(db, {{KS::DOCUMENT, 16}, {KS::PLEADING, 13}, {KS::RESEARCH, 24}, {KS::TVRITEMDATE, 1}}))
            return Fail("Failed to add time set feature columns while upgrading case database.");
        if (navigation && !Create(context, *creator, KS::TVRCONTENTVIEW))
            return Fail("Failed to add the content view while upgrading case database.");
        if (!SetContentDatesToNoon(db, &error))
            return Fail("Failed to initialize content time values to noon while upgrading case database.");
        progress.Step();
    }
    if (m < 6) {
        // As with the content view, an older case without the navigation layer passes on here and
        // still counts the progress step.
        if (navigation && !Create(context, *creator, KS::TVRGROUPITEMVIEW))
            return Fail("Failed to update group item view while upgrading case database.");
        progress.Step();
    }
    if (m < 9) {
        // A reference table of the older layout is replaced, its rows not kept.
        if (creator->TableExists("DsxReference") && !creator->DropTable("DsxReference"))
            return Fail("Failed to remove DSXReference table while upgrading case database.");
        if (!Create(context, *creator, KS::DSXREFERENCE))
            return Fail("Failed to add DSXReference table while upgrading case database.");
        progress.Step();
    }
    if (m < 10) {
        Info("Deleting WIGroupMembers table as it no longer needed.");
        // The foreign key is dropped before the table that carries it. The two calls share one
        // error text, and the second is not made if the first fails.
        if (!db.GetDialect().TableKeys().DropForeignKey(db, "WIGroupMembers", "FK_WIGroupMembers_WIDocuments_On_WIDocId",
                                                         error) ||
            !Run(db, db.GetDialect().Ddl().DropTable("WIGroupMembers"), error))
            return Fail("WIGroupMembers drop up query failed: " + error);
        progress.Step();
    }
    if (m < 11) {
        static const struct {
            uint32_t table, field;
            const char* failure;
        } kWidened[] = {
            {KS::KEYFACT, 2, "Failed to ensure Description column is max characters in KeyFact table: "},
            {KS::ANNOTATION, 7, "Failed to ensure Comments column is max characters in Annotation table: "},
            {KS::CASEEVENT, 9, "Failed to ensure Text column is max characters in CaseEvent table: "},
            {KS::REPLICATEINFO, 0, "Failed to ensure ValueString column is max characters in Replication table: "},
        };
        // Each field is brought to the size the schema gives it, so a change of the size belongs
        // in the schema and not in this table.
        for (const auto& w : kWidened)
            if (!Widen(db, w.table, w.field, error))
                return Fail(w.failure + error);
        progress.Step();
    }
    if (m < 12) {
        Info("Ensuring that the Type column exists in the Annotation table.");
        if (!db.EnsureNumberColumn(KS::ANNOTATION, 24, 0))
            return false;
        progress.Step();
    }
    if (m < 13) {
        if (!db.EnsureColumn(KS::QVGROUP, 11))
            return Fail("Failed to add new 'AllItemNotes' column to table QvGroup while upgrading case database.");
        progress.Step();
    }
    if (m < 14) {
        // The XML column and the default of the timestamp are separate matters that share one
        // minor number; both must succeed before the step moves on.
        if (!db.EnsureColumn(KS::CASEEVENT, 18))
            return Fail("Failed to add XML column for case events while upgrading case database.");
        if (!SetColumnDefaultUtcNow(db, KS::CASEEVENT, KS::CE_TIMESTAMP, &error))
            return Fail("Failed to set default for case event timestamp");
        progress.Step();
    }
    if (m < 15) {
        // The case event objects are made after the blocks above have changed that table's text,
        // XML column and timestamp default, so they are built on its final form.
        if (!Objects(context, *creator, KS::CASEEVENT) || !Objects(context, *creator, KS::GROUPMEMBERS))
            return Fail("Failed to create case event / group indexes while upgrading case database.");
        if (!FixImageAnnotationRectangles(db, &error))
            return Fail("Failed to fix bad image annotation rectangles");
        progress.Step();
    }
    if (m < 16) {
        if (!db.EnsureNumberColumn(KS::WIBUILDINFO, 2, 0))
            return Fail("Failed to add WordWheelBuildId column.");
        // Only builds with Status 1 take their own BuildId as the word wheel build; other rows
        // keep what the new column gave them. The column must exist first, which is why the two
        // belong to one block.
        if (!db.ExecuteSQL("UPDATE WIBuildInfo SET WordWheelBuildId = BuildId WHERE (Status = 1)"))
            return Fail("Failed to set active word wheel index build id.");
        progress.Step();
    }
    // Runs for every minor number, the last one included, after all the tables that keys may point
    // to have been made.
    KF::AddForeignKeys_2Dot6To3Dot0(&db, static_cast<int>(m));
    progress.Step();
    return true;
}

bool Upgrade_3Dot0To3Dot5(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    // A case at minor 21 or below has its OCR settings table dropped and made anew from the
    // schema, so rows stored in the old table are not carried over. A newer case keeps its table
    // and gets only the foreign keys.
    if (stored.minor <= 21) {
        if (!DropOCRSettingsTable(db))
            return false;
        CCorvantisDBCreator* creator = Creator(context);
        if (!creator)
            return false;
        if (!Create(context, *creator, KS::TVROCRSETTINGS))
            return Fail("Failed to add TVROCRSettings table while upgrading case database.");
        progress.Step(2);
    }
    KF::AddForeignKeys_3Dot0To3Dot5(&db, static_cast<int>(stored.minor));
    progress.Step();
    return true;
}

bool Upgrade_3Dot5To3Dot6(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    const unsigned a = stored.minor;
    CCorvantisDBCreator* creator = context.GetDBCreator();
    if (!creator)
        return false;
    // Minor 22 or below lacks the designation tables and gets both with their first rows. Minor 23
    // has them but lacks field 3 of the type table, which is added here. From 24 on this part has
    // nothing to do.
    if (a > 22) {
        if (a < 24 && !db.EnsureColumn(KS::DESIGNATIONTYPE, 3))
            return false;
    } else {
        if (!Create(context, *creator, KS::DESIGNATION))
            return Fail("Failed to add Designation table while upgrading case database.");
        if (!Create(context, *creator, KS::DESIGNATIONTYPE))
            return Fail("Failed to add Type table while upgrading case database.");
        // The default types are put in only where the type table was made in this same branch, so
        // a case that already has its types does not get them again.
        if (!KestrinInitialRows::AddDefaultDesignationTypes(db))
            return Fail("Failed to add the default designation types while upgrading case database.");
    }
    progress.Step(2);
    // Minor 24 still lacks the video table although its other designation tables are complete,
    // hence a bound of its own. The progress above is counted whichever branch was taken.
    if (a <= 24) {
        if (!Create(context, *creator, KS::DESIGNATIONVIDEO))
            return Fail("Failed to add designation video table while upgrading case database.");
        progress.Step();
    }
    KF::AddForeignKeys_3Dot5To3Dot6(&db, static_cast<int>(a));
    progress.Step();
    return true;
}

bool Upgrade_3Dot6To4Dot0(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    const unsigned a = stored.minor;
    CCorvantisDBCreator* creator = Creator(context);
    if (!creator)
        return false;
    // The five custom property tables are made only for a case at minor 0; a later one has them
    // and is brought up to date by the narrower blocks below.
    if (a == 0) {
        static const std::pair<uint32_t, const char*> kTables[] = {
            {KS::TVRITEMCUSTPROP, "Custom Property"}, {KS::CUSTPROPDEFINITION, "CustPropDef"},
            {KS::CUSTPROPDEFINEDENTRY, "CustPropDefaultVal"}, {KS::CUSTPROPTYPE, "CustPropType"},
            {KS::CUSTPROPRELATIONSHIP, "CustPropRelationship"}};
        for (const auto& [id, label] : kTables)
            if (!Create(context, *creator, id))
                return Fail(std::string("Failed to add ") + label + " table while upgrading case database.");
        progress.Step(5);
    }
    if (a <= 1) {
        if (!db.EnsureColumn(KS::TVRITEMCUSTPROP, 7))
            return Fail("Failed to add entry id column to ItemCustPropTable table while upgrading case database.");
        progress.Step();
    }
    if (a < 3) {
        // Key facts get their items first, and then the relationship tables are altered to go with
        // them. If the first fails, the second is not tried, and each has logged its own reason.
        if (!ConvertKeyFactsToTVRItem(db, *creator) || !EnhanceKeyFactsForTVRItemAssociation(db, *creator))
            return false;
        // Only a case at minor 1 or 2 can have the PresentationType column in an existing
        // definition table. At minor 0 that table was made a moment ago from the current schema.
        if (a == 1 || a == 2) {
            CString text;
            if (!creator->DropColumn(&db, KS::CUSTPROPDEFINITION, "PresentationType", &text))
                return Fail("Dropping the PresentationType column failed.");
        }
        progress.Step(2);
    }
    // Together with the next block this shows how the bounds overlap: a case at minor 3 gets both
    // the replication column and the shorter titles, one at minor 4 only the titles.
    if (a <= 3) {
        if (!db.EnsureColumn(KS::REPLICATEINFO, 1))
            return Fail("Failed to add subitem column for replication.");
        progress.Step();
    }
    if (a <= 4) {
        if (!ShortenResearchTitles(db))
            return false;
        progress.Step();
    }
    // The keys and the custom property types are handled for every minor number. The types come
    // after the tables they are written to, and unlike the keys their failure ends the step.
    KF::AddForeignKeys_3Dot6To4Dot0(&db, static_cast<int>(a));
    if (!CCustPropTypeQuerySet::AddAllowedTypesToDB(&db))
        return Fail("Failed to add the custom property types while upgrading case database.");
    progress.Step();
    return true;
}

bool Upgrade_4Dot0To5Dot0(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    const unsigned b = stored.minor;
    std::string error;
    CCorvantisDBCreator* creator = Creator(context);
    if (!creator)
        return false;
    // Clears away what an interrupted run of this step left, and only for version 20. It must come
    // before the next block, which makes the same tables and columns again; its result is always
    // true and so is not tested.
    if (stored.version == 20 && b < 8) {
        Fix40to50(db, *creator);
        progress.Step();
    }
    if (b <= 7) {
        if (!Ensure(db, {{KS::PLEADING, 14}, {KS::PLEADING, 15}, {KS::PLEADING, 16}}))
            return false;
        // The three tables stand before the category columns of pleadings, documents and research
        // are added below, so that the foreign keys at the end of the step find both sides.
        if (!Create(context, *creator, KS::CASELOCATIONS))
            return Fail("Failed to add Case Location table while upgrading case database.");
        if (!Create(context, *creator, KS::NAVIGATIONCATEGORY))
            return Fail("Failed to add Navigation Category table while upgrading case database.");
        if (!Create(context, *creator, KS::NAVIGATIONCATEGORYORDER))
            return Fail("Failed to add Navigation Category Order table while upgrading case database.");
        if (!Ensure(db, {{KS::PLEADING, 17}, {KS::DOCUMENT, 17}, {KS::RESEARCH, 25}, {KS::CONTENTLOCKS, 6}}))
            return false;
        progress.Step(4);
    }
    if (b < 10) {
        // With this table the navigation layer is complete, and the views made further down can
        // read it.
        if (!Create(context, *creator, KS::GROUPCATEGORYFLAGS))
            return Fail("Failed to add Group Category Flags table while upgrading case database.");
        progress.Step();
    }
    if (b <= 11) {
        // The fixed categories are rows of the table made above. They must be there before the
        // flag repair and the change of the general order, both of which work on existing rows.
        if (!QVNavigationCategory::CNavigationCategoryManager(&db).AddFixedCategoriesToDatabase())
            return Fail("Failed to add fixed categories to DB");
        if (!db.EnsureColumn(KS::STRUCTURE, 11))
            return false;
        progress.Step(2);
    }
    if (b < 20) {
        // The mask 34 is 32 + 2, so only rows with neither of these bits are changed, and adding
        // 32 to them is the same as setting that bit. Flags 5 become 37, flags 2 stay as they are,
        // and a second run passes over 37. A failure is only logged.
        if (!Run(db, "UPDATE NavigationCategory SET NC_Flags = NC_Flags + 32 WHERE ((NC_Flags & 34) = 0)", error))
            Fail("Failed to fix broken nav cat flags: " + error);
        progress.Step();
    }
    if (b <= 26) {
        // The content view is made here whether or not the 2.6 to 3.0 step made it. For an older
        // case that lacked the navigation layer then, this is the first time.
        if (!Create(context, *creator, KS::TVRCONTENTVIEW))
            return Fail("Failed to update content view.");
        // The stored procedures have schema ids of their own and are made through the same helper
        // as triggers and indexes.
        if (!Objects(context, *creator, KS::USPINSERTDATAGROUP))
            return Fail("Failed to create group stored procedures.");
        progress.Step(2);
    }
    if (b <= 30) {
        // The annotation view has a higher bound than the content view: a case at minor 28 renews
        // this one but not the other.
        if (!Create(context, *creator, KS::TVRANNOTATIONITEMVIEW))
            return Fail("Failed to update content view.");
        progress.Step();
    }
    if (b < 33) {
        if (!Create(context, *creator, KS::TVRGROUPITEMVIEW))
            return Fail("Failed to update group item view while upgrading case database.");
        progress.Step();
    }
    if (b < 34) {
        if (!Objects(context, *creator, KS::USPADDSINGLEITEMTOGROUP))
            return Fail("Failed to create move content stored procedures.");
        progress.Step();
    }
    if (b <= 35) {
        // The exhibit link view and the auxiliary objects of the group members share one bound,
        // and both must succeed.
        if (!Create(context, *creator, KS::EXHIBITLINKVIEW))
            return Fail("Failed to create exhibit link view.");
        if (!Objects(context, *creator, KS::GROUPMEMBERS))
            return Fail("Failed to update kGroupMembersTable aux items while upgrading case database.");
        progress.Step(2);
    }
    if (b < 37) {
        // The two fixed categories are found by the id that belongs to their name, written as a
        // quoted text in the form of the dialect. If one cannot be updated, this is logged and the
        // other is still tried.
        for (auto [order, name] : {std::pair{9991, "Search Results"}, std::pair{9990, "Report"}})
            if (!Run(db,
                     "UPDATE NavigationCategory SET NC_GeneralOrder = " + std::to_string(order) + " WHERE NC_Id = " +
                         db.GetDialect().TextLiteral(KestrinInitialRows::FixedCategoryId(name)),
                     error))
                Fail("Failed to update nav cat: " + error);
        progress.Step();
    }
    // A row whose DepoParty is null is not touched: the length of null is null, and the comparison
    // with 0 is then not true. Only texts that are empty or all blanks become Plaintiff.
    if (b < 38) {
        // The server compares texts without their trailing blanks: ' ' is any blank party.
        if (!Run(db, "UPDATE Transcript SET DepoParty = 'Plaintiff' WHERE length(rtrim(DepoParty)) = 0", error))
            Fail("Failed to update DepoParty: " + error);
        progress.Step();
    }
    if (b < 39) {
        // Both directions of the move between documents and pleadings are made together; if the
        // first fails, the second is not tried.
        if (!Objects(context, *creator, KS::USPCREATEDOCUMENTFROMPLEADING) ||
            !Objects(context, *creator, KS::USPCREATEPLEADINGFROMDOCUMENT))
            return Fail("Failed to create move content stored procedures.");
        progress.Step();
    }
    if (b <= 39) {
        if (!Objects(context, *creator, KS::USPMOVECONTENTWITHINROOT) || !Objects(context, *creator, KS::USPMODIFYGROUP))
            return Fail("Failed to create move content stored procedures.");
        progress.Step();
    }
    // The keys come last, after the tables, the category columns and the fixed rows, so that
    // existing data can satisfy them.
    KF::AddForeignKeys_4Dot0To5Dot0(&db, static_cast<int>(b));
    progress.Step();
    return true;
}

bool Upgrade_5Dot1To5Dot5(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    IKestrinDB& db = context.Database();
    if (!context.GetDBCreator())
        return Fail("Failed to GetDBCreator");
    // The re-split runs for any case of version 20 or below, and for a later version only while
    // its minorVersion is 0. Other cases pass through the step without a change.
    if (stored.version <= 20 || stored.minorVersion == 0) {
        SLongTextCounts counts;
        // The result may be ignored, because a failed count leaves zeros and the note is then
        // empty. The count is only for the note; the re-split below finds its own rows.
        CountLongTexts(db, counts);
        // The context need not implement the note sink. Where the cast gives null, the note is
        // dropped and the upgrade goes on.
        if (auto* sink = dynamic_cast<IUpgradeNoteSink*>(&context))
            sink->SetUpgradeNote(LongTextNote(counts));
        // The overall progress may be absent, for instance when nobody shows it, and the status
        // text is then left out.
        if (ICXCloneProgress* overall = progress.Overall())
            overall->SetSubTaskStatus("Updating Notes and Descriptions...");
        // Item notes, key fact descriptions and annotation comments, in this order. Each pass logs
        // its own failures and returns nothing, so a text that could not be stored does not stop
        // the step.
        for (int kind : {0, 1, 2})
            ResplitLongTexts(db, kind);
        db.SetFlag(true, 8);
        progress.Step(3);
    }
    return true;
}

bool Upgrade_5Dot5To5Dot6(IStepContext& context, const SStoredVersion& stored, CStepProgress& progress)
{
    if (!context.GetDBCreator())
        return false;
    // The guard covers the research column alone; the index and the citation flags below are seen
    // to for every case that enters the step.
    if (stored.version <= 21 || stored.minorVersion == 0) {
        if (!context.Database().EnsureColumn(KS::RESEARCH, 26))
            return false;
        progress.Step();
    }
    // Every upgraded case ends with the index of the annotations' primary issue and the citation
    // flags a new case has; research rows rely on their ids ("noflag" is 6).
    if (!EnsureTableIndexes(context.Database(), KS::ANNOTATION))
        return Fail("Failed to create the index of the annotations' primary issue while upgrading case database.");
    // The outcome of the flags is the outcome of the whole step, so a failure here fails the
    // upgrade even though everything before it succeeded.
    return KestrinInitialRows::PutCitationFlagsRight(context.Database());
}

} // namespace

// The list is built at the first call and lives until the program ends, so callers may keep the
// reference. The entries run from the oldest version to the newest, and that order matters: later
// steps build on tables that earlier ones make, and the 2.6 to 3.0 step leaves some views to the
// 4.0 to 5.0 step. A new step belongs at the end.
const std::vector<SCaseUpgradeStep>& CaseUpgradeSteps()
{
    static const std::vector<SCaseUpgradeStep> steps = {
        {"Upgrade_1Dot0To1Dot1", "Upgrade_1Dot0To1Dot1", 16, 5, "Upgrading version 1.0...", Upgrade_1Dot0To1Dot1},
        {"Upgrade_1Dot5To2Dot0", "Upgrade_1Dot5To2Dot0", 17, 33, "Upgrading version 1.5...", Upgrade_1Dot5To2Dot0},
        {"Upgrade_2Dot5To2Dot6", "Upgrade_2Dot5To3Dot0", 17, 2, "Upgrading version 2.5...", Upgrade_2Dot5To2Dot6},
        {"Upgrade_2Dot6To3Dot0", "Upgrade_2Dot5To3Dot0", 18, 19, "Upgrading version 2.6...", Upgrade_2Dot6To3Dot0},
        {"Upgrade_3Dot0To3Dot5", "Upgrade_3Dot0To3Dot5", 18, 3, "Upgrading version 3.0...", Upgrade_3Dot0To3Dot5},
        {"Upgrade_3Dot5To3Dot6", "Upgrade_3Dot5To3Dot6", 18, 5, "Upgrading version 3.5...", Upgrade_3Dot5To3Dot6},
        {"Upgrade_3Dot6To4Dot0", "Upgrade_3Dot6To4Dot0", 19, 12, "Upgrading version 3.6...", Upgrade_3Dot6To4Dot0},
        {"Upgrade_4Dot0To5Dot0", "Upgrade_4Dot0To5Dot0", 20, 31, "Upgrading version 4.0...", Upgrade_4Dot0To5Dot0},
        {"Upgrade_5Dot1To5Dot5", "Upgrade_5Dot1To5Dot5", 21, 31, "Upgrading version 5.5...", Upgrade_5Dot1To5Dot5},
        {"Upgrade_5Dot5To5Dot6", "Upgrade_5Dot5To5Dot6", 22, 32, "Upgrading version 5.6...", Upgrade_5Dot5To5Dot6},
    };
    return steps;
}

} // namespace KestrinCaseUpgrade
