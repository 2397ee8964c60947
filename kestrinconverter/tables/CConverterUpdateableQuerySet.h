#pragma once
// A query set that writes: fields of the current row, updates, inserts and deletes. A write
// that fails is taken back whole, so the set moves and writes on.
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

private:
    // A write that failed leaves no pending row or values: the record set would try them again
    // at its next move or write, and fail there too.
    void CancelEdit();
};

} // namespace KestrinConv
