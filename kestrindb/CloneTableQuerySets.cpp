#include "kestrindb/CloneTableQuerySets.h"

#include "CorvantisDB/CDataRestriction.h"
#include "CorvantisDB/CSortInfo.h"
#include "kestrindb/KestrinSchema.h"

namespace KS = KestrinSchema;

namespace {
// Field ids of the columns the sets name.
constexpr int kStructureId = 0;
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
    if (!m_pCopiedGroups || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long groupId = GetMaster()->GetFieldLong(KS::QVGROUP, kGroupId);
    if (groupId == 0)
        return true;
    m_pCopiedGroups->insert(static_cast<uint32_t>(groupId));
    return CCXCloneTableQuerySet::AddNew();
}

CGroupMembersWithVisibleParentDBCloneTableQuerySet::CGroupMembersWithVisibleParentDBCloneTableQuerySet(
    CCorvantisDB* db)
    : CCXCloneTableQuerySet(db, KS::GROUPMEMBERS)
{
    AddField(KS::QVGROUP, kGroupIsVisible);
    CDataRestriction parent(KS::GROUPMEMBERS, kMemberGroupId, KS::QVGROUP, kGroupId, rkFieldEquals);
    CDataRestriction visible(KS::QVGROUP, kGroupIsVisible, true);
    AddModifier(&parent);
    AddModifier(&visible);
}

CGroupCategoryFlagsTableQuerySet::CGroupCategoryFlagsTableQuerySet(CCorvantisDB* db,
                                                                   const CCopiedGroupIds* copiedGroups)
    : CCXCloneTableQuerySet(db, KS::GROUPCATEGORYFLAGS), m_pCopiedGroups(copiedGroups)
{
}

bool CGroupCategoryFlagsTableQuerySet::AddNew()
{
    if (!m_pCopiedGroups || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long groupId = GetMaster()->GetFieldLong(KS::GROUPCATEGORYFLAGS, kFlagsGroupId);
    if (!m_pCopiedGroups->count(static_cast<uint32_t>(groupId)))
        return true;
    return CCXCloneTableQuerySet::AddNew();
}

CGroupMembersOfCopiedGroupsDBCloneTableQuerySet::CGroupMembersOfCopiedGroupsDBCloneTableQuerySet(
    CCorvantisDB* db, const CCopiedGroupIds* copiedGroups)
    : CCXCloneTableQuerySet(db, KS::GROUPMEMBERS), m_pCopiedGroups(copiedGroups)
{
}

bool CGroupMembersOfCopiedGroupsDBCloneTableQuerySet::AddNew()
{
    if (!m_pCopiedGroups || !GetMaster())
        return CCXCloneTableQuerySet::AddNew();
    const long groupId = GetMaster()->GetFieldLong(KS::GROUPMEMBERS, kMemberGroupId);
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
