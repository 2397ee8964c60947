#pragma once
// The query sets that read and write case tables during a case copy where the plain clone set
// over the whole table does not serve: tables copied in parts by content kind, rows read in key
// order, groups copied only when visible, and rows that depend on which groups were copied.
// A target set that skips a row answers true: a skipped row counts as copied.
#include "CorvantisDB/cloning/CCXCloneTableQuerySet.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <unordered_set>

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

// The memberships of the groups a whole copy copies: visible groups but group 0, which is never
// copied (its members would name a group the target does not hold). The statement alone chooses
// them, so that they can go straight into a plain set of the target.
class CGroupMembersWithVisibleParentDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    explicit CGroupMembersWithVisibleParentDBCloneTableQuerySet(CCorvantisDB* db);

protected:
    bool SelectsByStatementOnly() const override { return true; }
};

// Target side: only the rows of groups the copy recorded.
class CGroupCategoryFlagsTableQuerySet : public CCXCloneTableQuerySet {
public:
    CGroupCategoryFlagsTableQuerySet(CCorvantisDB* db, const CCopiedGroupIds* copiedGroups);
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

// ---- The copy of one group ----
// With a group map the sets below read only the group's rows of the content tables, and the
// target sets refuse the rows whose content the group does not hold, so that the copy carries
// the group's items and what hangs on them and nothing else.

class CDataGroupGuidMap;
class CKestrinDB;

// What the sets of a copy of one group share with the cloner; the cloner owns it.
struct SGroupCopyState {
    CDataGroupGuidMap* map = nullptr;
    const CCopiedGroupIds* copiedGroups = nullptr;
    CKestrinDB* source = nullptr;
    CKestrinDB* target = nullptr;
    // The annotations, later the designations, copied so far.
    std::unordered_set<uint32_t> copiedIds;
    // The annotations left out that key facts cite.
    std::set<uint32_t> citedAnnotations;
    // The source's items that carry a legacy id: item id to item type and legacy id.
    std::unordered_map<uint32_t, std::pair<int, uint32_t>> items;
    // A left-out annotation that a key fact cites becomes a stored source with its links.
    bool writeSources = true;
    // The members of every copied group are copied, not only those of related groups.
    bool allGroupMembers = false;

    // Whether the group holds content of the group category (0 transcripts to 6 characters).
    bool CategoryHasContent(int category) const;
    // Whether the content item of the data type is in the copy: key facts when the group takes
    // them all, characters always, the other types as the map says; any other type is.
    bool InCopy(int dataType, long id) const;
    // The same for the item of a TVRItem row; an item without a legacy id is in the copy.
    bool ItemInCopy(int itemType, long legacyId) const;
};

// The group category of a content data type (0 -> 0, 12 -> 1, 19 -> 2, 20 -> 3, 30 -> 4,
// 21 -> 5, 22 -> 6); -1 for any other.
int GroupCategoryOfDataType(int dataType);

// Source side: the rows of a content table whose id the group holds (every row when the group
// takes the kind whole), read with one statement.
class CGroupContentDBCloneTableQuerySet : public CCXCloneTableQuerySet {
protected:
    CGroupContentDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int idField, int dataType,
                                      CDataGroupGuidMap* map);
};
class CTranscriptDatabaseCloneTableQuerySet : public CGroupContentDBCloneTableQuerySet {
public:
    CTranscriptDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map);
};
class CTranscriptSummaryDatabaseCloneTableQuerySet : public CGroupContentDBCloneTableQuerySet {
public:
    CTranscriptSummaryDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map);
};
class CDocumentDatabaseCloneTableQuerySet : public CGroupContentDBCloneTableQuerySet {
public:
    CDocumentDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map);
};
class CPleadingDatabaseCloneTableQuerySet : public CGroupContentDBCloneTableQuerySet {
public:
    CPleadingDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map);
};
class CResearchDatabaseCloneTableQuerySet : public CGroupContentDBCloneTableQuerySet {
public:
    CResearchDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map);
};
class COutlineDatabaseCloneTableQuerySet : public CGroupContentDBCloneTableQuerySet {
public:
    COutlineDatabaseCloneTableQuerySet(CCorvantisDB* db, CDataGroupGuidMap* map);
};

// Structure rows of a group copy, in StructureId order; the target adds a row only when each
// content item it names is in the copy.
class CGroupStructureDBCloneTableQuerySet : public CStructureDBCloneTableQuerySet {
public:
    CGroupStructureDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state);
    bool AddNew() override;

private:
    const SGroupCopyState* m_pState;
};

// Source side every membership; target side the memberships of copied groups related to the
// filtering group whose content is in the copy (with every group's members asked for, those
// of every copied group whose content is in the copy).
class CGroupMembersDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    // Without a state, the source side.
    CGroupMembersDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state);
    bool AddNew() override;

private:
    const SGroupCopyState* m_pState;
};

// Target side: an annotation is added when one of its content items is in the copy and its
// content kind is in the group; the ids added are recorded. A left-out annotation that a key
// fact cites is recorded as cited and, when asked, written as a stored source. Raises
// CCXException kind 3 when the stored source cannot be written.
class CAnnotationDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    // Without a state, the source side.
    CAnnotationDBCloneTableQuerySet(CCorvantisDB* db, SGroupCopyState* state);
    bool AddNew() override;

private:
    void WriteSource(uint32_t annotationId, int dataType, long contentId);

    SGroupCopyState* m_pState;
    std::unordered_set<uint32_t> m_cited;
};

// Target side of AnnotationVideo and DesignationVideo: only the rows of annotations
// (designations) copied.
class CAnnotationVideoDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    CAnnotationVideoDBCloneTableQuerySet(CCorvantisDB* db, int tableId, const SGroupCopyState* state);
    bool AddNew() override;

private:
    const SGroupCopyState* m_pState;
};

// Target side: designations of transcripts in the copy; the ids added are recorded.
class CDesignationDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    CDesignationDBCloneTableQuerySet(CCorvantisDB* db, SGroupCopyState* state);
    bool AddNew() override;

private:
    SGroupCopyState* m_pState;
};

// Target side: a key fact's link to a cited annotation left out becomes a link to its stored
// source (or is left out with it); a link to an annotation neither copied nor cited is left out.
// Raises CCXException kind 3 when the link cannot be written.
class CKeyFactAnnotationDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    CKeyFactAnnotationDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state);
    bool AddNew() override;

private:
    const SGroupCopyState* m_pState;
};

// TVRItem. Source side: with the parent item of an item note. Target side: content items in
// the copy, item notes whose parent item is, and every other item.
class TVRItemDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    // Without a state, the source side.
    TVRItemDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state);
    bool AddNew() override;

private:
    const SGroupCopyState* m_pState;
};

// Rows that hang on an item through one column. Source side: with the item's type and legacy
// id. Target side: the rows whose item is in the copy.
class CItemBasedDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    bool AddNew() override;

protected:
    // Without a state, the source side.
    CItemBasedDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int itemField, const SGroupCopyState* state);

    const SGroupCopyState* m_pState;
    int m_nItemField;
};

// TVRItemNote (by its parent item), TVRItemIssue and TVROCRSettings.
class CGenericItemRelationshipDBCloneTableQuerySet : public CItemBasedDBCloneTableQuerySet {
public:
    CGenericItemRelationshipDBCloneTableQuerySet(CCorvantisDB* db, int tableId, const SGroupCopyState* state);
    bool AddNew() override;
};
class CItemDateDBCloneTableQuerySet : public CItemBasedDBCloneTableQuerySet {
public:
    CItemDateDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state);
};
class CCustomPropertyDBCloneTableQuerySet : public CItemBasedDBCloneTableQuerySet {
public:
    CCustomPropertyDBCloneTableQuerySet(CCorvantisDB* db, const SGroupCopyState* state);
};

// Target side of the parts of IssueAnnotation, OutlineReference, CharacterSmartTags and
// DSXReference in a group copy: the rows whose content, read from the master row, is in the
// copy. IssueAnnotation rows also need their annotation copied, OutlineReference rows their
// outline in the copy.
class CGroupPartDBCloneTableQuerySet : public CCXCloneTableQuerySet {
public:
    CGroupPartDBCloneTableQuerySet(CCorvantisDB* db, int tableId, int part, const SGroupCopyState* state);
    bool AddNew() override;

private:
    const SGroupCopyState* m_pState;
    int m_nPart;
};
