#pragma once
// The query sets of case content: the SELECT is built from a static argument tree (the main
// table's columns, joined tables with theirs and their fixed conditions), optionally restricted
// by one field and a value, and every column of a row moves to and from a record through the
// set's adapter. CTVRQuerySetT hands out the records themselves.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/content/DBAdapter.h"
#include "platform/devkitcx/CCXLogger.h"

#include <any>
#include <memory>
#include <utility>
#include <vector>

struct SQueryArgs;

// A fixed condition of a join: kind 0 number equals, 1 text equals, 2 text LIKE; other kinds
// are skipped, as is a text condition without its text.
struct SQueryCondition {
    int kind;
    int tableId;
    int fieldId;
    int32_t value;
    const char* text;
};

struct SQueryJoin {
    int joinKind; // 0 inner, 1 left outer, 2 right outer
    const SQueryArgs* child;
    int parentField;
    int childField;
    const SQueryCondition* conditions;
    unsigned conditionCount;
};

// Usually a static constant of the set that uses it: the set keeps a pointer to it.
struct SQueryArgs {
    enum EFlags : unsigned { eDistinct = 1, eCount = 2 };
    int tableId;
    const int* fields;
    unsigned fieldCount;
    unsigned flags;
    const SQueryJoin* joins;
    unsigned joinCount;
};

class CTVRQuerySet : public CKestrinQuerySet {
public:
    // Raise CCXException kind 1 "Invalid Parameter at ctor time" for arguments they refuse: a
    // table out of range, no fields, a field the table lacks or may not select, no adapter; the
    // restricting one also a missing field, and "Unsupported type for conversion" for a value
    // that is not an int, long, unsigned long, std::vector<unsigned long>, CString or bool.
    CTVRQuerySet(IKestrinDB* db, const SQueryArgs& args, std::shared_ptr<IDBAdapter> adapter,
                 const CSortInfo* sort = nullptr);
    // kind -1 is the value type's default: = for numbers, IN for lists, = for texts.
    CTVRQuerySet(IKestrinDB* db, const std::any& value, int fieldId, std::shared_ptr<IDBAdapter> adapter,
                 const SQueryArgs& args, int kind = -1, const CSortInfo* sort = nullptr);
    ~CTVRQuerySet() override = default;

    // The restriction of the field to the value; an empty (inactive) one for a value of an
    // unsupported type (logged).
    static CDataRestriction CreateRestriction(const int& tableId, const int& fieldId, const std::any& value, int kind);
    // Whether the value's type accepts the kind; raises for an unsupported type.
    static bool AcceptsKind(const std::any& value, int kind);

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    bool AddNew() override;
    int GetDataType() const override;
    // The first selected integer key column of the record; 0 without one.
    virtual unsigned GetObjectId();

    void SetDistinct(bool distinct) { m_bDistinct = distinct; }
    void SetCountQuery() { CCorvantisQuerySet::SetCountQuery(-1, -1, false); }

    const std::vector<std::pair<int, int>>& GetSelectList() const { return m_select; }
    std::shared_ptr<IDBAdapter> GetAdapter() const { return m_pAdapter; }

protected:
    std::shared_ptr<IDBAdapter> m_pAdapter;

private:
    bool CheckArgs(int restrictionField) const;
    void BuildQuery(const CSortInfo* sort, const CDataRestriction* restriction);
    void AddSelectList(const SQueryArgs& node);
    std::vector<std::pair<int, int>> m_select;
    const SQueryArgs* m_pArgs;
};

template <class Record>
class CTVRQuerySetT : public CTVRQuerySet {
public:
    using CTVRQuerySet::CTVRQuerySet;

    // The adapter's current record; valid while the adapter holds it.
    virtual Record* GetCurrentItem() { return m_pAdapter ? dynamic_cast<Record*>(m_pAdapter->GetRecord().get()) : nullptr; }
    // Copies the item into the adapter's record (before Update or AddNew); its IsValid.
    virtual bool SetCurrentItem(const Record& item)
    {
        Record* current = GetCurrentItem();
        if (!current)
            return false;
        *current = item;
        m_nObjectId = GetObjectId();
        return current->IsValid();
    }
    virtual uint32_t* GetItemChangedFlags()
    {
        Record* current = GetCurrentItem();
        return current ? current->GetChangedFlags() : nullptr;
    }

    template <class Fn>
    bool ForEach(Fn fn)
    {
        if (!Open(false)) {
            CXLOG_REPORT(CXLOG_ERROR, "CTVRQuerySetT::ForEach - failed to open");
            return false;
        }
        if (MoveFirst())
            do
                fn(GetCurrentItem());
            while (MoveNext());
        Close();
        return true;
    }

    template <class Info>
    bool LoadFirst(Info& out)
    {
        if (!Open(false)) {
            CXLOG_REPORT(CXLOG_ERROR, "CTVRQuerySetT::LoadFirst - failed to open query");
            return false;
        }
        const bool found = MoveFirst();
        if (found)
            out = Info(*GetCurrentItem());
        Close();
        return found;
    }
};
