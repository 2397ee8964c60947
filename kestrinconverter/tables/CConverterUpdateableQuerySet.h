#pragma once
// A query set that writes: fields of the current row, updates, inserts and deletes.
#include "kestrinconverter/tables/CConverterQuerySet.h"

namespace KestrinConv {

class CConverterUpdateableQuerySet : public CConverterQuerySet {
public:
    using CConverterQuerySet::CConverterQuerySet;

    bool UpdateRecord() override;
    bool InsertRecord() override;
    bool DeleteRecord() override;
    ado::CursorTypeEnum GetCursorType() const override { return ado::adOpenKeyset; }
    ado::LockTypeEnum GetLockType() const override { return ado::adLockOptimistic; }
    bool StayInRange() const override { return true; }
    // Derived sets give the new row its id here.
    virtual bool BeforeInsert() { return false; }

    bool Update();
    bool AddNew();
};

} // namespace KestrinConv
