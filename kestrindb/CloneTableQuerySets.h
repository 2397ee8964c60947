#pragma once
// The query sets that read and write case tables during a case copy where the plain clone set
// over the whole table does not serve: tables copied in parts by content kind, rows read in key
// order, groups copied only when visible, and rows that depend on which groups were copied.
// A target set that skips a row answers true: a skipped row counts as copied.
#include "CorvantisDB/CCXCloneTableQuerySet.h"

#include <cstdint>
#include <set>

using CCopiedGroupIds = std::set<uint32_t>;

// Structure rows, read and added in StructureId order.
class CStructureDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    explicit CStructureDBCloneTableQuerySet(CCorvantisDB* db);
};

// Source side: visible groups only. Target side: a group with GroupId 0 is skipped; every other
// group's id is recorded in the cloner's set before its row is added.
class CQVGroupDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    // Without a set of copied ids, the source side.
    CQVGroupDBCloneTableQuerySet(CCorvantisDB* db, int tableId, CCopiedGroupIds* copiedGroups);
    bool AddNew() override;

private:
    CCopiedGroupIds* m_pCopiedGroups;
};

// The memberships of visible groups.
class CGroupMembersWithVisibleParentDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    explicit CGroupMembersWithVisibleParentDBCloneTableQuerySet(CCorvantisDB* db);
};

// Target side: only the rows of groups the copy recorded.
class CGroupCategoryFlagsTableQuerySet : public CCXCloneTableQuerySet {
public:
    CGroupCategoryFlagsTableQuerySet(CCorvantisDB* db, const CCopiedGroupIds* copiedGroups);
    bool AddNew() override;

private:
    const CCopiedGroupIds* m_pCopiedGroups;
};

// Target side: GroupMembers rows of the groups the copy recorded. Group 0 is visible but never
// copied: its members would name a group the target does not hold.
class CGroupMembersOfCopiedGroupsDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    CGroupMembersOfCopiedGroupsDBCloneTableQuerySet(CCorvantisDB* db, const CCopiedGroupIds* copiedGroups);
    bool AddNew() override;

private:
    const CCopiedGroupIds* m_pCopiedGroups;
};

// Target side: TVRGroupRelationship rows whose group and parent group were both copied; a
// relationship of a group left out would name a group the target does not hold.
class CGroupRelationshipOfCopiedGroupsDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    CGroupRelationshipOfCopiedGroupsDBCloneTableQuerySet(CCorvantisDB* db, const CCopiedGroupIds* copiedGroups);
    bool AddNew() override;

private:
    const CCopiedGroupIds* m_pCopiedGroups;
};

// NavigationCategory rows in NC_FauxDbType order.
class CNavigationCategoyDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    explicit CNavigationCategoyDBCloneTableQuerySet(CCorvantisDB* db);
};

// One part of a table copied by content kind: the rows whose own column (or, through a second
// table, whose linked row's column) names content of that kind.
class CContentPartDBCloneTableQuerySet : public CCXCloneTableQuerySet {
protected:
    // The table's rows whose column is set.
    CContentPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int contentField);
    // The table's rows whose linked row (ownField = linked.linkField) has the column set.
    CContentPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int ownField, int linkedTable, int linkField,
                                     int contentField);
    // The table's rows whose item (ownField = TVRItem.ItemId) is of the item type.
    CContentPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int ownField, int itemType);
};

// IssueAnnotation rows of annotations on transcripts, documents, pleadings or research.
class CIssueAnnoTranscriptDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CIssueAnnoTranscriptDBCloneTableQuerySet(CCorvantisDB* db);
};
class CIssueAnnoDocumentDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CIssueAnnoDocumentDBCloneTableQuerySet(CCorvantisDB* db);
};
class CIssueAnnoPleadingDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CIssueAnnoPleadingDBCloneTableQuerySet(CCorvantisDB* db);
};
class CIssueAnnoResearchDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CIssueAnnoResearchDBCloneTableQuerySet(CCorvantisDB* db);
};

// OutlineReference rows that point to a transcript, document, pleading or research item.
class COutlineReferenceTranscriptDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit COutlineReferenceTranscriptDBCloneTableQuerySet(CCorvantisDB* db);
};
class COutlineReferenceDocumentDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit COutlineReferenceDocumentDBCloneTableQuerySet(CCorvantisDB* db);
};
class COutlineReferencePleadingDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit COutlineReferencePleadingDBCloneTableQuerySet(CCorvantisDB* db);
};
class COutlineReferenceResearchDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit COutlineReferenceResearchDBCloneTableQuerySet(CCorvantisDB* db);
};

// CharacterSmartTags rows on a transcript, document or pleading.
class CSmartTagTranscriptDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CSmartTagTranscriptDBCloneTableQuerySet(CCorvantisDB* db);
};
class CSmartTagDocumentDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CSmartTagDocumentDBCloneTableQuerySet(CCorvantisDB* db);
};
class CSmartTagPleadingDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CSmartTagPleadingDBCloneTableQuerySet(CCorvantisDB* db);
};

// DSXReference rows whose item is a document (12), pleading (19) or research item (20).
class CDsxReferenceDocumentDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CDsxReferenceDocumentDBCloneTableQuerySet(CCorvantisDB* db);
};
class CDsxReferencePleadingDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CDsxReferencePleadingDBCloneTableQuerySet(CCorvantisDB* db);
};
class CDsxReferenceResearchDBCloneTableQuerySet : public CContentPartDBCloneTableQuerySet {
public:
    explicit CDsxReferenceResearchDBCloneTableQuerySet(CCorvantisDB* db);
};
