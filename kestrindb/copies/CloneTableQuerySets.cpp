/*
 * Chooses the rows that go from one case into another, with a query set class per table or table
 * part. Constructors narrow or join what a set selects; the AddNew overrides read the current
 * source row through GetMaster, then write it with the base class or return true to pass over it.
 * The sets of a group copy share one SGroupCopyState, in which earlier tables record what they
 * wrote and later ones look up what they refer to. Groups must therefore come before their flags,
 * relationships and members, and annotations and designations before the rows that hang on them.
 */
#include "kestrindb/copies/CloneTableQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/annotations/CSourceInfo.h"
#include "kestrindb/groups/DataGroupGuidMap.h"
#include "kestrindb/replication/KeyFactsAnnotationTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/SourcesTblQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

namespace KS = KestrinSchema;

namespace {
// Field ids of the columns the sets name.
constexpr int kStructureId = 0;
// Nothing here checks these numbers against the schema: a column that moves there has to be moved
// here too, or the filters below read another column.
constexpr int kGroupId = 0, kGroupIsVisible = 9;
constexpr int kMemberGroupId = 2;
constexpr int kFlagsGroupId = 0;
constexpr int kRelationshipGroupId = 0, kRelationshipParentId = 1;
constexpr int kFauxDbType = 0;
constexpr int kAnnotationId = 0, kAnnotationTranscript = 2, kAnnotationDocument = 3, kAnnotationPleading = 4,
              kAnnotationResearch = 5;
constexpr int kIssueAnnotationAnnotationId = 1;
constexpr int kReferenceTranscript = 2, kReferenceDocument = 3, kReferencePleading = 4, kReferenceResearch = 5;
constexpr int kSmartTagTranscript = 1, kSmartTagDocument = 2, kSmartTagPleading = 3;
constexpr int kItemId = 0, kItemType = 1;
constexpr int kDsxItemId = 0;
constexpr int kLegacyId = 2;
constexpr int kStructureTranscript = 5, kStructureDocument = 6, kStructurePleading = 11;
constexpr int kAnnotationRaw1 = 10, kAnnotationDisplay = 15;
constexpr int kReferenceOutline = 1;
constexpr int kNoteItemId = 0, kNoteParentItemId = 1;
constexpr int kKeyFactsAnnotationKeyFact = 0, kKeyFactsAnnotationAnnotation = 1;
constexpr int kDesignationId = 0, kDesignationTranscript = 1;
constexpr int kVideoOwnerId = 0;
constexpr int kItemNoteType = 36;

void Order(CCorvantisQuerySet& set, int table, int field)
{
    CSortInfo sort(table, field, true);
    set.AddModifier(&sort);
}
} // namespace

CStructureDBCloneTableQuerySet::CStructureDBCloneTableQuerySet(CCorvantisDB* db)
    : CCXCloneTableQuerySet(db, KS::STRUCTURE)
{
    Order(*this, KS::STRUCTURE, kStructureId);
}

// The pointer picks the role. With null the set selects visible groups only and AddNew is the
// plain one; with an id set no condition is added here, and AddNew records the id of each group it
// passes on.
CQVGroupDBCloneTableQuerySet::CQVGroupDBCloneTableQuerySet(CCorvantisDB* db, int tableId,
                                                           CCopiedGroupIds* copiedGroups)
    : CCXCloneTableQuerySet(db, tableId), m_pCopiedGroups(copiedGroups)
{
    if (!copiedGroups) {
        CDataRestriction visible(KS::QVGROUP, kGroupIsVisible, true);
        AddModifier(&visible);
    }
}

bool CQVGroupDBCloneTableQuerySet::AddNew()
{
    // The guard the filtering sets share: without shared state or without a master row there is
    // nothing to judge, and the row is added as it stands.
    if (!m_pCopiedGroups || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long groupId = GetMaster()->GetFieldLong(KS::QVGROUP, kGroupId);
    // Group 0 is neither written nor recorded, so flags and relationships that name it are dropped
    // later as well. True means the row is dealt with; false is kept for a failed write.
    if (groupId == 0)
        return true;
    m_pCopiedGroups->insert(static_cast<uint32_t>(groupId));
    return CCXCloneTableQuerySet::AddNew();
}

CGroupMembersWithVisibleParentDBCloneTableQuerySet::CGroupMembersWithVisibleParentDBCloneTableQuerySet(
    CCorvantisDB* db)
    : CCXCloneTableQuerySet(db, KS::GROUPMEMBERS)
{
    // The group's table joins the statement without a field of its own in the select list: the
    // rows selected are the table's stored fields only. The group id is its key, so no member
    // comes twice. The conditions bind no values, which a straight copy between servers could
    // not pass on.
    AddTable(KS::QVGROUP);
    CDataRestriction parent(KS::GROUPMEMBERS, kMemberGroupId, KS::QVGROUP, kGroupId, rkFieldEquals);
    CDataRestriction visible(KS::QVGROUP, kGroupIsVisible, true);
    // Matches CQVGroupDBCloneTableQuerySet::AddNew, which does not write group 0: its members
    // would otherwise arrive without their group.
    CDataRestriction notGroupZero(KS::QVGROUP, kGroupId, std::vector<int32_t>{0}, rkNotInValues);
    AddModifier(&parent);
    AddModifier(&visible);
    AddModifier(&notGroupZero);
}

CGroupCategoryFlagsTableQuerySet::CGroupCategoryFlagsTableQuerySet(CCorvantisDB* db,
                                                                   const CCopiedGroupIds* copiedGroups)
    : CCXCloneTableQuerySet(db, KS::GROUPCATEGORYFLAGS), m_pCopiedGroups(copiedGroups)
{
}

// Relies on QvGroup having been copied first in the same clone. With groups 3 and 7 recorded, a
// flags row of group 7 is written and one of group 5 is passed over; with an empty set every row
// would be passed over.
bool CGroupCategoryFlagsTableQuerySet::AddNew()
{
    if (!m_pCopiedGroups || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long groupId = GetMaster()->GetFieldLong(KS::GROUPCATEGORYFLAGS, kFlagsGroupId);
    if (!m_pCopiedGroups->count(static_cast<uint32_t>(groupId)))
        return true;
    return CCXCloneTableQuerySet::AddNew();
}

CGroupRelationshipOfCopiedGroupsDBCloneTableQuerySet::CGroupRelationshipOfCopiedGroupsDBCloneTableQuerySet(
    CCorvantisDB* db, const CCopiedGroupIds* copiedGroups)
    : CCXCloneTableQuerySet(db, KS::TVRGROUPRELATIONSHIP), m_pCopiedGroups(copiedGroups)
{
}

bool CGroupRelationshipOfCopiedGroupsDBCloneTableQuerySet::AddNew()
{
    if (!m_pCopiedGroups || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long groupId = GetMaster()->GetFieldLong(KS::TVRGROUPRELATIONSHIP, kRelationshipGroupId);
    const long parentId = GetMaster()->GetFieldLong(KS::TVRGROUPRELATIONSHIP, kRelationshipParentId);
    // Both ends must have been copied. With 3 and 7 recorded, group 7 under parent 3 stays, while
    // group 7 under parent 5 goes, since it would hang on a group the target did not get.
    if (!m_pCopiedGroups->count(static_cast<uint32_t>(groupId)) ||
        !m_pCopiedGroups->count(static_cast<uint32_t>(parentId)))
        return true;
    return CCXCloneTableQuerySet::AddNew();
}

CNavigationCategoyDBCloneTableQuerySet::CNavigationCategoyDBCloneTableQuerySet(CCorvantisDB* db)
    : CCXCloneTableQuerySet(db, KS::NAVIGATIONCATEGORY)
{
    Order(*this, KS::NAVIGATIONCATEGORY, kFauxDbType);
}

CContentPartDBCloneTableQuerySet::CContentPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int contentField)
    : CCXCloneTableQuerySet(db, tableId)
{
    CDataRestriction set(tableId, contentField, rkIsNotNull);
    AddModifier(&set);
}

// For a table that does not hold the content column itself: the row is tied to the linked table by
// ownField = linkField, and the linked row's column decides whether it belongs to this part. The
// column is also selected, which lets CGroupPartDBCloneTableQuerySet read its value from the
// master row.
CContentPartDBCloneTableQuerySet::CContentPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int ownField,
                                                                   int linkedTable, int linkField, int contentField)
    : CCXCloneTableQuerySet(db, tableId)
{
    AddField(linkedTable, contentField);
    CDataRestriction link(tableId, ownField, linkedTable, linkField, rkFieldEquals);
    CDataRestriction set(linkedTable, contentField, rkIsNotNull);
    AddModifier(&link);
    AddModifier(&set);
}

// For rows whose kind is known only from their item: the row is tied to TVRItem by id and kept
// when the item has the given type. With itemType 12, a row whose item has type 19 is left to the
// set built for 19.
CContentPartDBCloneTableQuerySet::CContentPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int ownField,
                                                                   int itemType)
    : CCXCloneTableQuerySet(db, tableId)
{
    AddField(KS::TVRITEM, kItemId);
    AddField(KS::TVRITEM, kItemType);
    CDataRestriction link(tableId, ownField, KS::TVRITEM, kItemId, rkFieldEquals);
    CDataRestriction type(KS::TVRITEM, kItemType, static_cast<int32_t>(itemType));
    AddModifier(&link);
    AddModifier(&type);
}

// Each class made here takes the IssueAnnotation rows whose annotation has the named column set.
// IssueAnnotation holds just the annotation's id for this purpose, hence the linked form of the
// base constructor.
#define TAVREL_ISSUE_ANNO_PART(cls, column)                                                                        \
    cls::cls(CCorvantisDB* db)                                                                                     \
        : CContentPartDBCloneTableQuerySet(db, KS::ISSUEANNOTATION, kIssueAnnotationAnnotationId, KS::ANNOTATION,  \
                                           kAnnotationId, column)                                                  \
    {                                                                                                              \
    }
TAVREL_ISSUE_ANNO_PART(CIssueAnnoTranscriptDBCloneTableQuerySet, kAnnotationTranscript)
TAVREL_ISSUE_ANNO_PART(CIssueAnnoDocumentDBCloneTableQuerySet, kAnnotationDocument)
TAVREL_ISSUE_ANNO_PART(CIssueAnnoPleadingDBCloneTableQuerySet, kAnnotationPleading)
TAVREL_ISSUE_ANNO_PART(CIssueAnnoResearchDBCloneTableQuerySet, kAnnotationResearch)
#undef TAVREL_ISSUE_ANNO_PART

#define TAVREL_OWN_COLUMN_PART(cls, table, column)                                                                 \
    cls::cls(CCorvantisDB* db) : CContentPartDBCloneTableQuerySet(db, table, column) {}
TAVREL_OWN_COLUMN_PART(COutlineReferenceTranscriptDBCloneTableQuerySet, KS::OUTLINEREFERENCE, kReferenceTranscript)
TAVREL_OWN_COLUMN_PART(COutlineReferenceDocumentDBCloneTableQuerySet, KS::OUTLINEREFERENCE, kReferenceDocument)
TAVREL_OWN_COLUMN_PART(COutlineReferencePleadingDBCloneTableQuerySet, KS::OUTLINEREFERENCE, kReferencePleading)
TAVREL_OWN_COLUMN_PART(COutlineReferenceResearchDBCloneTableQuerySet, KS::OUTLINEREFERENCE, kReferenceResearch)
TAVREL_OWN_COLUMN_PART(CSmartTagTranscriptDBCloneTableQuerySet, KS::CHARACTERSMARTTAGS, kSmartTagTranscript)
TAVREL_OWN_COLUMN_PART(CSmartTagDocumentDBCloneTableQuerySet, KS::CHARACTERSMARTTAGS, kSmartTagDocument)
TAVREL_OWN_COLUMN_PART(CSmartTagPleadingDBCloneTableQuerySet, KS::CHARACTERSMARTTAGS, kSmartTagPleading)
#undef TAVREL_OWN_COLUMN_PART

#define TAVREL_DSX_PART(cls, itemType)                                                                             \
    cls::cls(CCorvantisDB* db) : CContentPartDBCloneTableQuerySet(db, KS::DSXREFERENCE, kDsxItemId, itemType) {}
TAVREL_DSX_PART(CDsxReferenceDocumentDBCloneTableQuerySet, 12)
TAVREL_DSX_PART(CDsxReferencePleadingDBCloneTableQuerySet, 19)
TAVREL_DSX_PART(CDsxReferenceResearchDBCloneTableQuerySet, 20)
#undef TAVREL_DSX_PART

// ---- The copy of one group ----

namespace {
// The data type of a part's content table.
int DataTypeOfPart(int part)
{
    switch (part) {
    case KS::TRANSCRIPT: return 0;
    case KS::DOCUMENT: return 12;
    case KS::PLEADING: return 19;
    case KS::RESEARCH: return 20;
    }
    // SGroupCopyState::InCopy answers true for a type it does not list, -1 included, so a part
    // outside these four would not be filtered by its content.
    return -1;
}

// The master row's value of the column; false for NULL.
bool MasterValue(CCXCloneTableQuerySet& set, int table, int field, long& value)
{
    // A missing master counts as NULL. On false the value is left untouched, so callers set it
    // beforehand and use it only after true.
    CCXCloneTableQuerySet* master = set.GetMaster();
    if (!master || master->IsFieldNull(table, field))
        return false;
    value = master->GetFieldLong(table, field);
    return true;
}

struct SContentColumn {
    int field;
    int dataType;
};
} // namespace

// Translates a data type into the category number that SGroupCopyState::CategoryHasContent takes;
// the two orders differ, for example 30 becomes 4 but 21 becomes 5. The callers in this code pass
// only types listed here, so they do not meet the -1.
int GroupCategoryOfDataType(int dataType)
{
    switch (dataType) {
    case 0: return 0;
    case 12: return 1;
    case 19: return 2;
    case 20: return 3;
    case 30: return 4;
    case 21: return 5;
    case 22: return 6;
    }
    return -1;
}

// Dereferences the map without a check, as InCopy does: a state may be handed to the filtering
// sets only when its map is set.
bool SGroupCopyState::CategoryHasContent(int category) const
{
    // The map knows no key-fact content of its own: the group takes key facts only whole.
    if (category == 5)
        return map->IsAllKeyFacts();
    return map->HasCategoryContent(category);
}

// Tells whether the target gets the content with this id. Types 0, 12, 19, 20 and 30 are looked up
// one by one in the map; 21 is all or nothing, whatever the id; a type not listed, such as 22, is
// never a reason to drop a row.
bool SGroupCopyState::InCopy(int dataType, long id) const
{
    switch (dataType) {
    case 0:
    case 12:
    case 19:
    case 20:
    case 30: return map->HasId(dataType, static_cast<unsigned long>(id));
    case 21: return map->IsAllKeyFacts();
    }
    return true;
}

// Same question for a TVRItem row, whose legacy id is the content's id in its own table. Only the
// five listed types are checked; an item of another type, 30 among them, passes without a lookup.
bool SGroupCopyState::ItemInCopy(int itemType, long legacyId) const
{
    switch (itemType) {
    case 0:
    case 12:
    case 19:
    case 20:
    case 21: return InCopy(itemType, legacyId);
    }
    return true;
}

// Limits the table at the source by an id list, so the rows outside the group are never fetched.
// idField is the column compared with the map's ids, which need not be the table's own key.
// Without a map, or when the group holds all content of the type, no condition is added and the
// whole table is selected.
CGroupContentDBCloneTableQuerySet::CGroupContentDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int idField,
                                                                     int dataType, CDataGroupGuidMap* map)
    : CCXCloneTableQuerySet(db, tableId)
{
    if (!map || map->IsAllOf(dataType))
        return;
    std::vector<int32_t> ids;
    // The ids are taken once, when the set is built: changes to the map after that do not reach
    // the condition.
    const CDataGroupGuidMap::IdMap& members = map->GetIdMap(dataType);
    ids.reserve(members.size());
    for (const auto& member : members)
        ids.push_back(static_cast<int32_t>(member.first));
    CDataRestriction in(tableId, idField, ids, rkInValues);
    AddModifier(&in);
}

CTranscriptDatabaseCloneTableQuerySet::CTranscriptDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map)
    : CGroupContentDBCloneTableQuerySet(db, KS::TRANSCRIPT, 0, 0, map)
{
}
// Column 1 is matched against the ids of data type 0, the same ids that limit the Transcript
// table, so a summary is chosen by its transcript and not by its own id.
CTranscriptSummaryDatabaseCloneTableQuerySet::CTranscriptSummaryDatabaseCloneTableQuerySet(CCorvantisDB* db,
                                                                                           CDataGroupGuidMap* map)
    : CGroupContentDBCloneTableQuerySet(db, KS::TRANSCRIPTSUMMARY, 1, 0, map)
{
}
CDocumentDatabaseCloneTableQuerySet::CDocumentDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map)
    : CGroupContentDBCloneTableQuerySet(db, KS::DOCUMENT, 0, 12, map)
{
}
CPleadingDatabaseCloneTableQuerySet::CPleadingDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map)
    : CGroupContentDBCloneTableQuerySet(db, KS::PLEADING, 0, 19, map)
{
}
CResearchDatabaseCloneTableQuerySet::CResearchDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map)
    : CGroupContentDBCloneTableQuerySet(db, KS::RESEARCH, 0, 20, map)
{
}
COutlineDatabaseCloneTableQuerySet::COutlineDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map)
    : CGroupContentDBCloneTableQuerySet(db, KS::OUTLINE, 0, 30, map)
{
}

CGroupStructureDBCloneTableQuerySet::CGroupStructureDBCloneTableQuerySet(CCorvantisDB* db,
                                                                         const SGroupCopyState* state)
    : CStructureDBCloneTableQuerySet(db), m_pState(state)
{
}

// A row is dropped as soon as one of its three content columns names something outside the copy.
// With transcript 5 in the copy and document 9 not, a row naming both is dropped; a row with all
// three columns NULL is kept.
bool CGroupStructureDBCloneTableQuerySet::AddNew()
{
    if (m_pState && GetMaster()) {
        for (const SContentColumn c : {SContentColumn{kStructureTranscript, 0}, SContentColumn{kStructureDocument, 12},
                                       SContentColumn{kStructurePleading, 19}}) {
            long id = 0;
            if (MasterValue(*this, KS::STRUCTURE, c.field, id) && !m_pState->InCopy(c.dataType, id))
                return true;
        }
    }
    return CCXCloneTableQuerySet::AddNew();
}

CGroupMembersDBCloneTableQuerySet::CGroupMembersDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, KS::GROUPMEMBERS), m_pState(state)
{
}

// A member passes three tests in turn: its group was written, the category of its content is part
// of the copy, and the content itself is. QvGroup must have been copied before, since a missing or
// empty id set drops every member.
bool CGroupMembersDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long groupId = GetMaster()->GetFieldLong(KS::GROUPMEMBERS, kMemberGroupId);
    // A member of a group the target does not hold would name a missing group.
    if (!m_pState->copiedGroups || !m_pState->copiedGroups->count(static_cast<uint32_t>(groupId)))
        return true;
    // The content is the last of the member columns that is set.
    int dataType = -1;
    long id = 0;
    // The order of this list is the order of precedence, not that of the column numbers: a later
    // entry overwrites an earlier one. A row with column 6 = 40 and column 5 = 8 set ends as data
    // type 21 with id 8.
    for (const SContentColumn c : {SContentColumn{0, 0}, SContentColumn{1, 12}, SContentColumn{4, 19},
                                   SContentColumn{3, 20}, SContentColumn{6, 30}, SContentColumn{5, 21},
                                   SContentColumn{7, 22}}) {
        long value = 0;
        if (MasterValue(*this, KS::GROUPMEMBERS, c.field, value)) {
            dataType = c.dataType;
            id = value;
        }
    }
    // A member with no content column set has data type -1 and is dropped here, before the type is
    // turned into a category.
    if (dataType < 0 || !m_pState->CategoryHasContent(GroupCategoryOfDataType(dataType)))
        return true;
    // Taking every group still leaves out the members whose content the copy does not hold:
    // they would name a missing item.
    if (m_pState->allGroupMembers ? !m_pState->InCopy(dataType, id)
                                  : !m_pState->map->IsItemInRelatedGroup(static_cast<uint32_t>(groupId), dataType, id))
        return true;
    return CCXCloneTableQuerySet::AddNew();
}

// With a state, the ids of all annotations cited by key facts are read from the source up front,
// so AddNew can tell at each row it refuses whether a key fact still depends on it. A failed read
// raises, because an empty list would look the same as a case without citations and the sources
// would be lost silently.
CAnnotationDBCloneTableQuerySet::CAnnotationDBCloneTableQuerySet(CCorvantisDB* db, SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, KS::ANNOTATION), m_pState(state)
{
    if (!state)
        return;
    std::vector<int32_t> cited;
    CKeyFactsAnnotationAnnoIdsQuerySet citedIds(state->source);
    if (!citedIds.LoadAllKeyFactsAnnoIds(cited)) {
        CXLogPPError("CAnnotationDBCloneTableQuerySet: the annotations key facts cite cannot be read.");
        ThrowCXExceptionFn(3, "Database Copy Failure: Internal Table Error.", __FILE__, __LINE__, "%s",
                           "The annotations key facts cite cannot be read.");
    }
    for (int32_t id : cited)
        m_cited.insert(static_cast<uint32_t>(id));
}

// Each annotation ends in one of three ways: written and recorded in copiedIds, refused but cited
// and recorded in citedAnnotations, or refused without trace.
// CKeyFactAnnotationDBCloneTableQuerySet reads both sets to choose what becomes of the link.
bool CAnnotationDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const uint32_t annotationId = static_cast<uint32_t>(GetMaster()->GetFieldLong(KS::ANNOTATION, kAnnotationId));
    int lastType = -1;
    long lastId = 0;
    bool anyInCopy = false;
    // Two results come out of one pass. The last column set gives the type and id used for the
    // category test and for WriteSource, while a single content inside the copy is enough for
    // anyInCopy. With transcript 5 in the copy and document 9 set too, lastType is 12, lastId 9
    // and anyInCopy true.
    for (const SContentColumn c : {SContentColumn{kAnnotationTranscript, 0}, SContentColumn{kAnnotationDocument, 12},
                                   SContentColumn{kAnnotationPleading, 19}, SContentColumn{kAnnotationResearch, 20}}) {
        long id = 0;
        if (!MasterValue(*this, KS::ANNOTATION, c.field, id))
            continue;
        lastType = c.dataType;
        lastId = id;
        anyInCopy = anyInCopy || m_pState->InCopy(c.dataType, id);
    }
    if (lastType >= 0 && anyInCopy && m_pState->CategoryHasContent(GroupCategoryOfDataType(lastType))) {
        if (!CCXCloneTableQuerySet::AddNew())
            return false;
        // Recorded only after the write succeeded, so copiedIds holds no annotation the target
        // lacks; the sets for video, issue links and key fact links trust it without looking at
        // the target.
        m_pState->copiedIds.insert(annotationId);
        return true;
    }
    // The annotation stays behind, but a key fact points at it. The id is noted even when no
    // sources are written; with writeSources the place it cited is saved in its stead.
    if (m_cited.count(annotationId)) {
        m_pState->citedAnnotations.insert(annotationId);
        if (m_pState->writeSources)
            WriteSource(annotationId, lastType, lastId);
    }
    return true;
}

// Turns a refused annotation into a source row in the target, keyed by the annotation's id so that
// the key fact link saved later can name it. It reads the current master row, so it must run
// before the master moves on. An annotation without content (dataType -1) still gets its row, with
// locations but no type, title or GUID set here.
void CAnnotationDBCloneTableQuerySet::WriteSource(uint32_t annotationId, int dataType, long contentId)
{
    CCXCloneTableQuerySet& master = *GetMaster();
    // The five raw locations sit in consecutive columns from 10 on, so raw(2) reads column 12; the
    // display location follows in column 15. NULL becomes 0.
    auto raw = [&](int offset) {
        return static_cast<uint32_t>(master.IsFieldNull(KS::ANNOTATION, kAnnotationRaw1 + offset)
                                         ? 0
                                         : master.GetFieldLong(KS::ANNOTATION, kAnnotationRaw1 + offset));
    };
    const uint32_t display = static_cast<uint32_t>(
        master.IsFieldNull(KS::ANNOTATION, kAnnotationDisplay) ? 0 : master.GetFieldLong(KS::ANNOTATION, kAnnotationDisplay));
    CSourcesBasicInfo row;
    row.m_nAnnotationId = static_cast<int32_t>(annotationId);
    row.m_nRawLocation1 = static_cast<int32_t>(raw(0));
    row.m_nRawLocation2 = static_cast<int32_t>(raw(1));
    row.m_nRawLocation3 = static_cast<int32_t>(raw(2));
    row.m_nRawLocation4 = static_cast<int32_t>(raw(3));
    row.m_nRawLocation5 = static_cast<int32_t>(raw(4));
    row.m_nDisplayLocationCache = static_cast<int32_t>(display);
    if (dataType >= 0) {
        // The title and GUID of the cited content come from the source, where it still is.
        CSourceInfo source;
        // The lookup goes to the source database because this content may lie outside the group
        // and then never reaches the target.
        source.FillFromAnnotationRow(annotationId, dataType, static_cast<int32_t>(contentId), raw(0), raw(1), raw(2),
                                     raw(3), raw(4), display, m_pState->source, false);
        row.m_nContentType = dataType;
        row.m_nSourceId = static_cast<int32_t>(contentId);
        row.m_strSourceTitle = source.GetTitle();
        row.m_strSourceGuid = source.GetSourceKey().m_strSourceGuid;
    }
    // A failure raises: the copy must not end with a key fact that lost its source.
    CSourcesQuerySet sources(m_pState->target);
    sources.SaveSource(row);
}

CAnnotationVideoDBCloneTableQuerySet::CAnnotationVideoDBCloneTableQuerySet(CCorvantisDB* db, int tableId,
                                                                           const SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, tableId), m_pState(state)
{
}

bool CAnnotationVideoDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    // The owner may be an annotation or a designation, as both of those sets record what they
    // wrote in copiedIds. Both tables must be finished before this one, or rows of owners still to
    // come would be dropped.
    const long owner = GetMaster()->GetFieldLong(GetTableId(), kVideoOwnerId);
    if (!m_pState->copiedIds.count(static_cast<uint32_t>(owner)))
        return true;
    return CCXCloneTableQuerySet::AddNew();
}

CDesignationDBCloneTableQuerySet::CDesignationDBCloneTableQuerySet(CCorvantisDB* db, SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, KS::DESIGNATION), m_pState(state)
{
}

// A designation needs a transcript: a row with a NULL transcript is dropped like one whose
// transcript is outside the copy, and all are dropped when the group has no content in category 0.
bool CDesignationDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    long transcript = 0;
    if (!m_pState->CategoryHasContent(0) || !MasterValue(*this, KS::DESIGNATION, kDesignationTranscript, transcript) ||
        !m_pState->InCopy(0, transcript))
        return true;
    if (!CCXCloneTableQuerySet::AddNew())
        return false;
    // Noted after the write, for the video rows that name this designation as their owner.
    m_pState->copiedIds.insert(static_cast<uint32_t>(GetMaster()->GetFieldLong(KS::DESIGNATION, kDesignationId)));
    return true;
}

CKeyFactAnnotationDBCloneTableQuerySet::CKeyFactAnnotationDBCloneTableQuerySet(CCorvantisDB* db,
                                                                               const SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, KS::KEYFACTSANNOTATION), m_pState(state)
{
}

// The link follows its annotation. If annotation 12 was written, the row is copied as it is; if 12
// was only cited, a link from the key fact to the source row saved under 12 takes its place; in
// any other case the link is dropped. Annotations must have been copied before.
bool CKeyFactAnnotationDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long annotation = GetMaster()->GetFieldLong(KS::KEYFACTSANNOTATION, kKeyFactsAnnotationAnnotation);
    if (m_pState->copiedIds.count(static_cast<uint32_t>(annotation)))
        return CCXCloneTableQuerySet::AddNew();
    if (m_pState->citedAnnotations.count(static_cast<uint32_t>(annotation)) && m_pState->writeSources) {
        const long keyFact = GetMaster()->GetFieldLong(KS::KEYFACTSANNOTATION, kKeyFactsAnnotationKeyFact);
        CKeyFactsAnnoSourcesQuerySet links(m_pState->target);
        links.SaveLink(CKeyFactsAnnoSourcesBasicInfo(static_cast<int32_t>(keyFact), static_cast<int32_t>(annotation)));
    }
    return true;
}

// Only the set without a state joins the note table. The set with a state reads the joined parent
// column from its master, so the two must be used as a pair.
TVRItemDBCloneTableQuerySet::TVRItemDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, KS::TVRITEM), m_pState(state)
{
    if (state)
        return;
    AddField(KS::TVRITEMNOTE, kNoteParentItemId);
    // The join is a left outer one because only some items are notes: an inner join would lose all
    // the others. For these the parent column comes back NULL.
    CJoinRestriction notes(KS::TVRITEM, kItemId, KS::TVRITEMNOTE, kNoteItemId, jtLeftOuter);
    AddModifier(&notes);
}

// Decides by the content an item stands for. An item without a legacy id that is not a note refers
// to no content and is copied; one with a legacy id is copied when ItemInCopy accepts it.
bool TVRItemDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    CCXCloneTableQuerySet& master = *GetMaster();
    const int type = static_cast<int>(master.GetFieldLong(KS::TVRITEM, kItemType));
    long legacy = 0;
    const bool hasLegacy = MasterValue(*this, KS::TVRITEM, kLegacyId, legacy);
    if (type == kItemNoteType) {
        // A note has no content of its own to be judged by, so it shares the fate of its parent.
        // The parent is looked up in the state's item map, which gives type and legacy id, and not
        // among the rows written so far, so the order of items does not matter. The map must be
        // filled before this table is copied. If parent 50 maps to type 12 and legacy id 9, the
        // note goes along only when document 9 does.
        long parent = 0;
        if (!MasterValue(*this, KS::TVRITEMNOTE, kNoteParentItemId, parent))
            return true;
        const auto at = m_pState->items.find(static_cast<uint32_t>(parent));
        if (at == m_pState->items.end() || !m_pState->ItemInCopy(at->second.first, static_cast<long>(at->second.second)))
            return true;
    } else if (hasLegacy && !m_pState->ItemInCopy(type, legacy)) {
        return true;
    }
    return CCXCloneTableQuerySet::AddNew();
}

// Base for tables whose rows hang on an item. itemField is the column that holds the item's id;
// without a state the set joins TVRItem through it and selects the type and legacy id that AddNew
// of the paired set reads from its master.
CItemBasedDBCloneTableQuerySet::CItemBasedDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int itemField,
                                                               const SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, tableId), m_pState(state), m_nItemField(itemField)
{
    if (state)
        return;
    AddField(KS::TVRITEM, kItemId);
    AddField(KS::TVRITEM, kItemType);
    AddField(KS::TVRITEM, kLegacyId);
    // An equality and not an outer join: a row whose item does not exist is not selected at all.
    CDataRestriction link(tableId, itemField, KS::TVRITEM, kItemId, rkFieldEquals);
    AddModifier(&link);
}

bool CItemBasedDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const int type = static_cast<int>(GetMaster()->GetFieldLong(KS::TVRITEM, kItemType));
    long legacy = 0;
    // Applies the rule of TVRItem to the row's item, so that row and item stay or go together. An
    // item without a legacy id lets its rows pass.
    if (MasterValue(*this, KS::TVRITEM, kLegacyId, legacy) && !m_pState->ItemInCopy(type, legacy))
        return true;
    return CCXCloneTableQuerySet::AddNew();
}

namespace {
// For a note the item to judge by is the parent, not the note's own item, whose id is in column 0.
// The other two tables name their item in column 0. An unknown table is logged and treated like
// those two; construction goes on.
int RelationshipItemField(int tableId)
{
    switch (tableId) {
    case KS::TVRITEMNOTE: return kNoteParentItemId;
    case KS::TVRITEMISSUE: return 0;
    case KS::TVROCRSETTINGS: return 0;
    }
    CXLogPPError("Wrong table ID passed in CGenericItemRelationshipDBCloneTableQuerySet");
    return 0;
}
} // namespace

CGenericItemRelationshipDBCloneTableQuerySet::CGenericItemRelationshipDBCloneTableQuerySet(
    CCorvantisDB* db, int tableId, const SGroupCopyState* state)
    : CItemBasedDBCloneTableQuerySet(db, tableId, RelationshipItemField(tableId), state)
{
}

bool CGenericItemRelationshipDBCloneTableQuerySet::AddNew()
{
    // A note whose parent carries no legacy id had its own item refused with TVRItem: its row
    // would name an item the target does not hold.
    if (m_pState && GetMaster() && GetTableId() == KS::TVRITEMNOTE) {
        // The joined TVRItem row is the parent here, because the join runs through the parent
        // column. The base class would let a parent without a legacy id pass, so this test has to
        // come first.
        const long parent = GetMaster()->GetFieldLong(KS::TVRITEM, kItemId);
        if (!m_pState->items.count(static_cast<uint32_t>(parent)))
            return true;
    }
    return CItemBasedDBCloneTableQuerySet::AddNew();
}

CItemDateDBCloneTableQuerySet::CItemDateDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state)
    : CItemBasedDBCloneTableQuerySet(db, KS::TVRITEMDATE, 0, state)
{
}

CCustomPropertyDBCloneTableQuerySet::CCustomPropertyDBCloneTableQuerySet(CCorvantisDB* db,
                                                                         const SGroupCopyState* state)
    : CItemBasedDBCloneTableQuerySet(db, KS::TVRITEMCUSTPROP, 0, state)
{
}

// Filters one content part of a table that is copied in several passes. The part is given as the
// id of its content table, such as KS::DOCUMENT, and must match the part its master selects, since
// AddNew looks at that part's column only.
CGroupPartDBCloneTableQuerySet::CGroupPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int part,
                                                               const SGroupCopyState* state)
    : CCXCloneTableQuerySet(db, tableId), m_pState(state), m_nPart(part)
{
}

bool CGroupPartDBCloneTableQuerySet::AddNew()
{
    if (!m_pState || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    CCXCloneTableQuerySet& master = *GetMaster();
    const int dataType = DataTypeOfPart(m_nPart);
    const int table = GetTableId();
    long id = 0;
    // Starts as false, so a table without a case below has all its rows passed over whenever a
    // state and a master are present.
    bool in = false;
    switch (table) {
    case KS::ISSUEANNOTATION: {
        const int column = m_nPart == KS::TRANSCRIPT  ? kAnnotationTranscript
                           : m_nPart == KS::DOCUMENT  ? kAnnotationDocument
                           : m_nPart == KS::PLEADING ? kAnnotationPleading
                                                      : kAnnotationResearch;
        // Two conditions: the annotation itself was written, which a refusal for its category can
        // prevent, and the content of this part is in the copy. The content column comes from the
        // joined Annotation row, as IssueAnnotation does not hold it.
        const long annotation = master.GetFieldLong(KS::ISSUEANNOTATION, kIssueAnnotationAnnotationId);
        in = m_pState->copiedIds.count(static_cast<uint32_t>(annotation)) &&
             MasterValue(*this, KS::ANNOTATION, column, id) && m_pState->InCopy(dataType, id);
        break;
    }
    case KS::OUTLINEREFERENCE: {
        const int column = m_nPart == KS::TRANSCRIPT  ? kReferenceTranscript
                           : m_nPart == KS::DOCUMENT  ? kReferenceDocument
                           : m_nPart == KS::PLEADING ? kReferencePleading
                                                      : kReferenceResearch;
        // A reference has two ends. With outline 4 in the copy and document 9 outside it, the
        // reference is dropped, as it is when the outline is the one missing or NULL.
        long outline = 0;
        in = MasterValue(*this, table, kReferenceOutline, outline) && m_pState->InCopy(30, outline) &&
             MasterValue(*this, table, column, id) && m_pState->InCopy(dataType, id);
        break;
    }
    case KS::CHARACTERSMARTTAGS: {
        // This table has three parts and no research column: a part other than transcript or
        // document is read from the pleading column.
        const int column = m_nPart == KS::TRANSCRIPT ? kSmartTagTranscript
                           : m_nPart == KS::DOCUMENT ? kSmartTagDocument
                                                     : kSmartTagPleading;
        in = MasterValue(*this, table, column, id) && m_pState->InCopy(dataType, id);
        break;
    }
    case KS::DSXREFERENCE:
        in = MasterValue(*this, KS::TVRITEM, kLegacyId, id) && m_pState->InCopy(dataType, id);
        break;
    }
    if (!in)
        return true;
    return CCXCloneTableQuerySet::AddNew();
}
