#pragma once
// A sort item of a detail view whose column is not sortable as stored: a flag word of which two
// bits count, a title or source type that lies in one of two joined tables, an id that groups
// rows in blocks. Its term is a small expression over the record set's tables; a column without
// one sorts as the plain item does.
#include "kestrinconverter/tables/CQuerySortItem.h"

namespace KestrinConv {

class CComputedSortItem : public CQuerySortItem {
public:
    CComputedSortItem(int32_t tableId, int32_t fieldId, bool ascending, int32_t recordSetTable)
        : CQuerySortItem(tableId, fieldId, ascending), RecordSetTable(recordSetTable)
    {
    }

    // The expression of (record-set table, table, column), " DESC " after it when descending;
    // any other triple gives the plain item's term.
    std::string GetText(const CKestrinQueryDatabase& db) const override;
    bool IsValid() const override { return true; }
    std::unique_ptr<CQuerySortItem> Clone() const override { return std::make_unique<CComputedSortItem>(*this); }

    // The table of the record set being sorted (its data type).
    int32_t RecordSetTable = 0;
};

} // namespace KestrinConv
