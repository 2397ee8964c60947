#pragma once
// Copies the rows of a list of tables from one open database into another, table by table and
// record by record, with progress and cancellation, and with the destination table's identity
// and triggers switched off while it is filled. It knows no schema: the caller gives the
// tables in order, and subclasses choose the query set of each table and a field handler.
//
// A table whose destination set is a plain copy of it, and whose source set selects rows by its
// statement alone, goes straight from engine to engine, value by value as stored
// (CCXCloneTableQuerySet::CopyStraightFromMaster), with the same progress.
//
// It begins no transaction of its own: run it inside one on the target to make the copy
// all-or-nothing (its identity and trigger steps are undone with the rest); without one, what
// was copied before a failure or cancellation stays.
#include "CorvantisDB/cloning/CCXCloneTableQuerySet.h"
#include "CorvantisDB/queryset/CCorvantisQuerySet.h"
#include "CorvantisDB/schema/VersionUpgrade.h"

#include <memory>

// Stands in for a missing progress sink: does nothing and is never cancelled. Given an inner
// sink, it finishes that sink's progress when it goes.
class CDummyCXCloneProgress : public ICXCloneProgress {
public:
    explicit CDummyCXCloneProgress(ICXCloneProgress* inner = nullptr) : m_pInner(inner) {}
    CDummyCXCloneProgress(const CDummyCXCloneProgress&) = delete;
    CDummyCXCloneProgress& operator=(const CDummyCXCloneProgress&) = delete;
    ~CDummyCXCloneProgress() override
    {
        if (m_pInner)
            m_pInner->FinishProgress();
    }
    void StartProgress(const int) override {}
    void FinishProgress() override {}
    void SetStatus(const std::string&) override {}
    void StepProgress(int) override {}
    void StartSubProgress(int) override {}
    void SetSubTaskStatus(const std::string&) override {}
    void StepSubProgress(int) override {}
    bool IsCancelled() override { return false; }

private:
    ICXCloneProgress* m_pInner;
};

class CDatabaseCloner {
public:
    explicit CDatabaseCloner(bool copyIdentityValues) : m_bCopyIdentityValues(copyIdentityValues) {}
    CDatabaseCloner(const CDatabaseCloner&) = delete;
    CDatabaseCloner& operator=(const CDatabaseCloner&) = delete;
    virtual ~CDatabaseCloner() = default;

    // Raises CCXException: kind 3 on failure, 7 on cancellation. The sink may be null.
    void CloneCorvantisDatabase(CCorvantisDB* source, CCorvantisDB* target, CTableIdRelationVector& relations,
                                ICXCloneProgress* progress);
    // Raise kind 3 for a missing or closed database.
    void PreValidateClonerAction(CCorvantisDB* source);
    // Answers false, with a warning, when there are no tables to copy.
    bool PreValidateClonerDestAction(CCorvantisDB* target, const CTableIdRelationVector& relations);

protected:
    // A new query set over the relation's table in the database (the caller deletes it).
    virtual CCXCloneTableQuerySet* GetTableQuerySet(CCorvantisDB* db, const CTableIdRelation& relation, bool isSource);
    virtual void CloneRelation(CCorvantisDB* source, CCorvantisDB* target, const CTableIdRelation& relation,
                               ICXCloneProgress* progress);
    virtual bool CloneTable(CCXCloneTableQuerySet* sourceSet, CCXCloneTableQuerySet* destSet, int tableId,
                            ICXCloneProgress* progress);

    std::unique_ptr<ISubClassHandler> m_pHandler;
    bool m_bCopyIdentityValues;
};
