#pragma once
// Copies the rows of one case database into another of the same schema, keeping their ids when
// asked: which tables are copied, in which order, which are copied in parts by content kind,
// which tables of the target are emptied first, and which clone query set serves each table.
// The copying itself is the generic cloner's.
//
// The whole clone, the emptying of the target's tables included, runs in one transaction on the
// target: a failure, a cancellation or a kill leaves the target as it was. The target's foreign
// keys are set aside while the rows come in and put back after them (where the engine can), so
// that each key checks the copied rows once.
#include "CorvantisDB/cloning/CDatabaseCloner.h"
#include "kestrindb/copies/CloneTableQuerySets.h"

class CKestrinDB;
class CDataGroupGuidMap;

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

private:
    CCXCloneTableQuerySet* GetGroupCopySet(CCorvantisDB* db, const CTableIdRelation& relation, bool isSource);
};
