/*
 * Holds the case schema's foreign keys in one numbered list and turns selections of it into keys
 * on a database. A Collect or Add function copies rows by number into a CForeignKeyMgr, and
 * ApplyCaseForeignKeys hands the collected keys with a formatter for their names to
 * CForeignKeyAppender. A new case takes the whole list, while each upgrade step takes the groups
 * its minor version lacks. The 25 short-name rows and the rows of the upgrade steps together make
 * up the 78, without overlap.
 */
#include "kestrindb/core/KestrinForeignKeys.h"

#include "CorvantisDB/keys/CForeignKeyAppender.h"
#include "kestrindb/core/KestrinSchema.h"

using namespace CXDBForeignKey;
using namespace KestrinSchema;

namespace KestrinForeignKeys {
namespace {

// With this action the key leaves child rows alone, so code that deletes a parent must deal with
// them first. The list uses it where a table refers to itself (row 28) and for the second of two
// keys to the same parent, as in rows 46 and 47.
constexpr int32_t kNone = eOnCascadeDoNothing;
constexpr int32_t kCascade = eOnCascadeDelete;
// The child column must accept NULL for this action; the three columns that use it, in rows 6, 69
// and 75, are declared that way in the schema.
constexpr int32_t kSetNull = eOnCascadeSetNull;

// One key by its row in the list of 78: child table and field, parent table (its field 0), action.
struct SKeyRow {
    // Table and field ids are those of KestrinSchema.cpp, where a field id is the column's
    // position in its table. Moving a column there would silently turn a row here into a key on
    // another column.
    int32_t childTable;
    int32_t childField;
    int32_t parentTable;
    int32_t action;
};

// The row number in the trailing comment is what the lists below use, counted from 1. A new key
// goes at the end with the next number, because a row put in the middle would shift the numbers of
// the rows after it. The array size and the loop bound in CollectCaseForeignKeys then have to grow
// too, and an upgrade step has to add the key to older cases.
const SKeyRow kKeys[78] = {
    {ANNOTATION, 3, DOCUMENT, kCascade},                 // 1 Annotation.DocumentId
    {ANNOTATION, 1, QVUSER, kNone},                      // 2 Annotation.UserId
    {ANNOTATION, 4, PLEADING, kCascade},                 // 3 Annotation.PleadingId
    {ANNOTATION, 5, RESEARCH, kCascade},                 // 4 Annotation.ResearchId
    {ANNOTATION, 2, TRANSCRIPT, kCascade},               // 5 Annotation.TranscriptId
    {ANNOTATION, 18, ISSUE, kSetNull},                   // 6 Annotation.PrimaryIssue
    {ANNOTATION, 19, AUTOTAG, kCascade},                 // 7 Annotation.AutoTagId
    {GROUPMEMBERS, 1, DOCUMENT, kCascade},               // 8 GroupMembers.DocumentId
    {GROUPMEMBERS, 2, QVGROUP, kCascade},                // 9 GroupMembers.GroupId
    {GROUPMEMBERS, 3, RESEARCH, kCascade},               // 10 GroupMembers.ResearchId
    {GROUPMEMBERS, 0, TRANSCRIPT, kCascade},             // 11 GroupMembers.TranscriptId
    {GROUPMEMBERS, 4, PLEADING, kCascade},               // 12 GroupMembers.PleadingId
    {GROUPMEMBERS, 5, KEYFACT, kCascade},                // 13 GroupMembers.KeyFactId
    {GROUPMEMBERS, 6, OUTLINE, kCascade},                // 14 GroupMembers.OutlineId
    {GROUPMEMBERS, 7, CHARACTER, kCascade},              // 15 GroupMembers.CharacterId
    {ISSUEANNOTATION, 0, ISSUE, kNone},                  // 16 IssueAnnotation.IssueId
    {ISSUEANNOTATION, 1, ANNOTATION, kCascade},          // 17 IssueAnnotation.AnnotationId
    {ISSUEKEYFACTS, 0, ISSUE, kCascade},                 // 18 IssueKeyFacts.IssueId
    {ISSUEKEYFACTS, 1, KEYFACT, kCascade},               // 19 IssueKeyFacts.KeyFactId
    {KEYFACT, 5, QVUSER, kNone},                         // 20 KeyFact.UserId
    {KEYFACTSANNOTATION, 1, ANNOTATION, kCascade},       // 21 KeyFactsAnnotation.AnnotationId
    {KEYFACTSANNOTATION, 0, KEYFACT, kCascade},          // 22 KeyFactsAnnotation.KeyFactId
    {KEYFACTSANNOTATION, 2, TVRITEM, kCascade},          // 23 KeyFactsAnnotation.TVRItemId
    {KEYFACTSCHARACTERS, 1, CHARACTER, kCascade},        // 24 KeyFactsCharacters.CharacterId
    {KEYFACTSCHARACTERS, 0, KEYFACT, kCascade},          // 25 KeyFactsCharacters.KeyFactId
    {STRUCTURE, 6, DOCUMENT, kCascade},                  // 26 Structure.DocumentId
    {STRUCTURE, 5, TRANSCRIPT, kCascade},                // 27 Structure.TranscriptId
    {STRUCTURE, 2, STRUCTURE, kNone},                    // 28 Structure.ParentId
    {AUTOTAG, 2, QVUSER, kNone},                         // 29 AutoTag.UserId
    {OUTLINE, 9, QVUSER, kNone},                         // 30 Outline.Author
    {OUTLINEREFERENCE, 1, OUTLINE, kCascade},            // 31 OutlineReference.OutlineId
    {OUTLINEREFERENCE, 3, DOCUMENT, kCascade},           // 32 OutlineReference.DocumentId
    {OUTLINEREFERENCE, 4, PLEADING, kCascade},           // 33 OutlineReference.PleadingId
    {OUTLINEREFERENCE, 5, RESEARCH, kCascade},           // 34 OutlineReference.ResearchId
    {OUTLINEREFERENCE, 2, TRANSCRIPT, kCascade},         // 35 OutlineReference.TranscriptId
    {TRANSCRIPTSUMMARY, 1, TRANSCRIPT, kCascade},        // 36 TranscriptSummary.TranscriptId
    {TRANSCRIPTSUMMARY, 8, QVUSER, kNone},               // 37 TranscriptSummary.UserId
    {CHARACTERALIAS, 1, CHARACTER, kCascade},            // 38 CharacterAlias.CharacterId
    {CHARACTERSMARTTAGS, 0, CHARACTER, kCascade},        // 39 CharacterSmartTags.CharacterId
    {CHARACTERSMARTTAGS, 1, TRANSCRIPT, kCascade},       // 40 CharacterSmartTags.TranscriptId
    {CHARACTERSMARTTAGS, 2, DOCUMENT, kCascade},         // 41 CharacterSmartTags.DocumentId
    {CHARACTERSMARTTAGS, 3, PLEADING, kCascade},         // 42 CharacterSmartTags.PleadingId
    {CHARACTERPROPSMAP, 0, CHARACTER, kCascade},         // 43 CharacterPropsMap.CharacterId
    {KEYFACTSANNOTATIONSOURCES, 1, SOURCES, kCascade},   // 44 KeyFactsAnnotationSources.AnnotationId
    {KEYFACTSANNOTATIONSOURCES, 0, KEYFACT, kCascade},   // 45 KeyFactsAnnotationSources.KeyFactId
    {ISSUERELATIONSHIP, 0, ISSUE, kCascade},             // 46 IssueRelationship.IssueId
    {ISSUERELATIONSHIP, 1, ISSUE, kNone},                // 47 IssueRelationship.ParentIssueId
    {ANNOTATIONVIDEO, 0, ANNOTATION, kCascade},          // 48 AnnotationVideo.AnnotationId
    {TVRITEMNOTE, 0, TVRITEM, kCascade},                 // 49 TVRItemNote.NoteItemId
    {TVRITEMNOTE, 1, TVRITEM, kNone},                    // 50 TVRItemNote.ParentItemId
    {TVRITEMNOTE, 7, QVUSER, kNone},                     // 51 TVRItemNote.UserId
    {TVRITEMISSUE, 0, TVRITEM, kCascade},                // 52 TVRItemIssue.ItemId
    {TVRITEMISSUE, 1, ISSUE, kCascade},                  // 53 TVRItemIssue.IssueId
    {TVRITEMDATE, 0, TVRITEM, kCascade},                 // 54 TVRItemDate.ItemId
    {TVRGROUPRELATIONSHIP, 0, QVGROUP, kCascade},        // 55 TVRGroupRelationship.GroupId
    {TVRGROUPRELATIONSHIP, 1, QVGROUP, kNone},           // 56 TVRGroupRelationship.ParentGroupId
    {DSXREFERENCE, 0, TVRITEM, kCascade},                // 57 DSXReference.ItemId
    {TVROCRSETTINGS, 0, TVRITEM, kCascade},              // 58 TVROCRSettings.SourceId
    {DESIGNATION, 1, TRANSCRIPT, kCascade},              // 59 Designation.TranscriptId
    {DESIGNATION, 2, QVUSER, kNone},                     // 60 Designation.UserId
    {DESIGNATION, 3, DESIGNATIONTYPE, kNone},            // 61 Designation.TypeId
    {DESIGNATIONVIDEO, 0, DESIGNATION, kCascade},        // 62 DesignationVideo.DesignationId
    {TVRITEMCUSTPROP, 0, TVRITEM, kCascade},             // 63 TVRItemCustProp.ItemId
    {TVRITEMCUSTPROP, 1, CUSTPROPDEFINITION, kCascade},  // 64 TVRItemCustProp.CustPropId
    {CUSTPROPDEFINITION, 1, CUSTPROPTYPE, kCascade},     // 65 CustPropDefinition.PropTypeId
    {CUSTPROPDEFINEDENTRY, 1, CUSTPROPDEFINITION, kCascade}, // 66 CustPropDefinedEntry.CustPropId
    {CUSTPROPRELATIONSHIP, 1, CUSTPROPDEFINITION, kCascade}, // 67 CustPropRelationship.CustPropId
    {TVRITEMCUSTPROP, 7, CUSTPROPDEFINEDENTRY, kNone},   // 68 TVRItemCustProp.EntryId
    {NAVIGATIONCATEGORY, 4, CASELOCATIONS, kSetNull},    // 69 NavigationCategory.LocId
    {NAVIGATIONCATEGORYORDER, 0, NAVIGATIONCATEGORY, kCascade}, // 70 NavigationCategoryOrder.NCO_Id
    {NAVIGATIONCATEGORYORDER, 1, QVUSER, kCascade},      // 71 NavigationCategoryOrder.UserId
    {DOCUMENT, 17, NAVIGATIONCATEGORY, kNone},           // 72 Document.NavCatID
    {PLEADING, 17, NAVIGATIONCATEGORY, kNone},           // 73 Pleading.NavCatID
    {RESEARCH, 25, NAVIGATIONCATEGORY, kNone},           // 74 Research.NavCatID
    {CONTENTLOCKS, 6, QVUSER, kSetNull},                 // 75 ContentLocks.UserID
    {GROUPCATEGORYFLAGS, 0, QVGROUP, kCascade},          // 76 GroupCategoryFlags.GroupId
    {GROUPCATEGORYFLAGS, 1, NAVIGATIONCATEGORY, kCascade}, // 77 GroupCategoryFlags.NavCatId
    {STRUCTURE, 11, PLEADING, kCascade},                 // 78 Structure.PleadingId
};

// The keys of the short-name list, by row number.
const int kShortRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29};

// The row must be from 1 to 78, as the index is not checked. The parent field is always 0, which
// for NavigationCategory is the integer NC_FauxDbType and not the GUID in field 1; that is why the
// NavCatID columns are integers.
void AddRow(CForeignKeyMgr& keys, int row)
{
    const SKeyRow& k = kKeys[row - 1];
    keys.AddKey(k.childTable, k.childField, k.parentTable, 0, k.action);
}

void AddRows(CForeignKeyMgr& keys, std::initializer_list<int> rows)
{
    for (int row : rows)
        AddRow(keys, row);
}

// An upgrade step's keys, named in the long form. Nothing collected is nothing to do.
bool ApplyLong(CCorvantisDB* db, CForeignKeyMgr& keys)
{
    if (keys.Keys().empty())
        return true;
    // An explicit formatter is passed because ApplyCaseForeignKeys would otherwise choose the one
    // that uses short names for some keys.
    SStdForeignKeyFormatter formatter(db);
    return ApplyCaseForeignKeys(db, keys, &formatter);
}

} // namespace

// The keys are appended to what the manager already holds, so the caller should start with an
// empty one.
void CollectCaseForeignKeys(CForeignKeyMgr& keys)
{
    for (int row = 1; row <= 78; ++row)
        AddRow(keys, row);
}

// Rows 14, 15, 16 and 23 are left out although their neighbours are in: upgrade steps add them to
// older cases, under long names.
void CollectShortNameKeys(CForeignKeyMgr& keys)
{
    for (int row : kShortRows)
        AddRow(keys, row);
}

// An empty list returns before the database is used. A given formatter stays the caller's and has
// to live until the call returns.
bool ApplyCaseForeignKeys(CCorvantisDB* db, CForeignKeyMgr& keys, IForeignKeyFormatter* formatter)
{
    if (keys.Keys().empty())
        return true;
    CForeignKeyAppender appender(db);
    if (formatter)
        return appender.AppendKeys(keys.Keys(), formatter);
    CKestrinForeignKeyFormatter own(db);
    return appender.AppendKeys(keys.Keys(), &own);
}

// Uses the same rows and the same formatter class as AddCaseForeignKeys, so both give a key the
// same name. A null database gives an empty list.
std::vector<SForeignKeyDdl> DescribeCaseForeignKeys(CCorvantisDB* db)
{
    if (!db)
        return {};
    CForeignKeyMgr keys;
    CollectCaseForeignKeys(keys);
    CKestrinForeignKeyFormatter formatter(db);
    return CForeignKeyAppender::Describe(*db, keys.Keys(), formatter);
}

bool AddCaseForeignKeys(CCorvantisDB* db)
{
    CForeignKeyMgr keys;
    CollectCaseForeignKeys(keys);
    return ApplyCaseForeignKeys(db, keys, nullptr);
}

// The tables and columns of the rows have to exist before this call, as in the other steps, so an
// upgrade creates them first. A case already at minor version 1 or above collects nothing and gets
// true.
bool AddForeignKeys_1Dot5To2Dot0(CCorvantisDB* db, int m)
{
    CForeignKeyMgr keys;
    if (m < 1)
        AddRows(keys, {14, 15, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 16, 47});
    return ApplyLong(db, keys);
}

// Minor versions 0 to 9 receive the key; from 10 on the list stays empty.
bool AddForeignKeys_2Dot5To2Dot6(CCorvantisDB* db, int m)
{
    CForeignKeyMgr keys;
    if (m < 10)
        AddRow(keys, 48);
    return ApplyLong(db, keys);
}

// The groups are tested separately: at minor version 0 both are added, at 5 only row 57, and at 9
// nothing.
bool AddForeignKeys_2Dot6To3Dot0(CCorvantisDB* db, int m)
{
    CForeignKeyMgr keys;
    if (m < 1)
        AddRows(keys, {55, 56, 49, 50, 51, 52, 53, 54});
    if (m < 9)
        AddRow(keys, 57);
    return ApplyLong(db, keys);
}

// Row 58 ties the OCR settings to their item with a cascade, and is added up to minor version 21.
bool AddForeignKeys_3Dot0To3Dot5(CCorvantisDB* db, int m)
{
    CForeignKeyMgr keys;
    if (m < 22)
        AddRow(keys, 58);
    return ApplyLong(db, keys);
}

// At minor version 24 the designation keys are skipped and only the video key, row 62, is added.
bool AddForeignKeys_3Dot5To3Dot6(CCorvantisDB* db, int m)
{
    CForeignKeyMgr keys;
    if (m < 23)
        AddRows(keys, {59, 60, 61});
    if (m < 25)
        AddRow(keys, 62);
    return ApplyLong(db, keys);
}

// Each bound stands for one stage: at minor version 1 rows 68 and 23 are added, at 2 only row 23.
// Row 23 needs the TVRItemId column of KeyFactsAnnotation to be there.
bool AddForeignKeys_3Dot6To4Dot0(CCorvantisDB* db, int m)
{
    CForeignKeyMgr keys;
    if (m < 1)
        AddRows(keys, {63, 64, 65, 66, 67});
    if (m < 2)
        AddRow(keys, 68);
    if (m < 3)
        AddRow(keys, 23);
    return ApplyLong(db, keys);
}

// At minor version 9 rows 76, 77 and 78 are added, at 11 only row 78, and from 12 on nothing.
bool AddForeignKeys_4Dot0To5Dot0(CCorvantisDB* db, int m)
{
    CForeignKeyMgr keys;
    if (m < 8)
        AddRows(keys, {69, 70, 71, 72, 73, 74, 75});
    if (m < 10)
        AddRows(keys, {76, 77});
    if (m < 12)
        AddRow(keys, 78);
    return ApplyLong(db, keys);
}

} // namespace KestrinForeignKeys

// The formatter builds the list of short-name keys at the first call and keeps it; without the
// early return every call would build it again.
void CKestrinForeignKeyFormatter::LoadFirstStdKeys()
{
    if (m_pFirstStdKeys)
        return;
    m_pFirstStdKeys = std::make_unique<CForeignKeyMgr>();
    KestrinForeignKeys::CollectShortNameKeys(*m_pFirstStdKeys);
}
