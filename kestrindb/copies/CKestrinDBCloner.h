#pragma once
// Copies the rows of one case database into another of the same schema, keeping their ids when
// asked: which tables are copied, in which order, which are copied in parts by content kind,
// which tables of the target are emptied first, and which clone query set serves each table.
// The copying itself is the generic cloner's.
//
// The whole clone, the emptying of the target's tables included, runs in one transaction on the
// target: a failure, a cancellation or a kill leaves the target as it was. The target's foreign
// keys are set aside while the rows come in and put back after them (where the engine can), so
// that each key checks the copied rows once; so are the keys referring to a table that gets so
// many rows that its primary key is cheaper made again after them.
//
// A whole case cloned into a new SQLite case file goes by its pages where that gives the same
// case (kestrindb/copies/CCaseFileClone.h); every other clone, and this one wherever there is a
// doubt, goes row by row.
#include "CorvantisDB/cloning/CDatabaseCloner.h"
#include "kestrindb/copies/CCaseFileClone.h"
#include "kestrindb/copies/CloneTableQuerySets.h"

class CKestrinDB;
class CDataGroupGuidMap;
class CCreationIntent;

class CKestrinDBCloner : public CDatabaseCloner {
public:
    explicit CKestrinDBCloner(bool preserveIds) : CDatabaseCloner(preserveIds) {}

    // Raises CCXException: kind 2 when a target table cannot be emptied, 3 on a failed copy, 7
    // on cancellation. The progress may be null. With a loaded group map only that group of the
    // case is copied: its content, what hangs on it, and the sources of key facts that cite
    // annotations left out.
    void CloneKestrinDatabase(CKestrinDB* source, CKestrinDB* target, ICXCloneProgress* progress,
                              CDataGroupGuidMap* groupMap);

    // The relations copied from the source, in order.
    static CTableIdRelationVector BuildCloneList(CKestrinDB* source);
    // The relations of a copy of the map's group, in the same order.
    static CTableIdRelationVector BuildCloneList(CKestrinDB* source, const CDataGroupGuidMap& groupMap);
    // The target tables emptied before the copy, in order.
    static const std::vector<int>& EmptiedTables();
    // The copied tables whose target rows the emptying takes through cascading keys.
    static const std::vector<int>& EmptiedThroughKeys();

    // The staged file of a copy by pages is noted in this creation's intent (else in an intent
    // of its own beside it). The intent outlives the clone.
    void SetCreationIntent(CCreationIntent* intent) { m_pIntent = intent; }
    // Whether a whole case may go by its pages (by default it may); false clones row by row.
    void SetPageCopy(bool allowed) { m_bPageCopy = allowed; }
    // Whether the last clone went by pages.
    bool WentByPages() const { return m_bWentByPages; }

protected:
    CCXCloneTableQuerySet* GetTableQuerySet(CCorvantisDB* db, const CTableIdRelation& relation,
                                            bool isSource) override;

    CKestrinDB* m_pSource = nullptr;
    CKestrinDB* m_pTarget = nullptr;
    // The groups copied so far in this clone: filled while QvGroup is copied, read for
    // GroupCategoryFlags, GroupMembers and TVRGroupRelationship.
    CCopiedGroupIds m_copiedGroups;
    // What the sets of a copy of one group share; its map is null for a whole case.
    SGroupCopyState m_group;
    CCreationIntent* m_pIntent = nullptr;
    bool m_bPageCopy = true;
    bool m_bWentByPages = false;

private:
    // How the row-by-row clone would copy the relation.
    CCaseFileClone::ERoad RoadOf(const CTableIdRelation& relation);
    CCXCloneTableQuerySet* GetGroupCopySet(CCorvantisDB* db, const CTableIdRelation& relation, bool isSource);
};
