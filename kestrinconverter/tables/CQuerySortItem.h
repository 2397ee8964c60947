#pragma once
// One ORDER BY item: a field of a table, ascending or descending.
#include "kestrinconverter/tables/CQueryModifier.h"

#include <memory>

namespace KestrinConv {

class CQuerySortItem : public CQueryModifier {
public:
    CQuerySortItem() : CQueryModifier(0, kSortItem) {}
    CQuerySortItem(int32_t tableId, int32_t fieldId, bool ascending = true)
        : CQueryModifier(tableId, kSortItem), FieldId(fieldId), Ascending(ascending)
    {
    }

    std::string GetText(const CKestrinQueryDatabase& db) const override;
    // Virtual, so that a set keeps a computed item as what it is.
    virtual std::unique_ptr<CQuerySortItem> Clone() const { return std::make_unique<CQuerySortItem>(*this); }

    int32_t FieldId = 0;
    bool Ascending = true;
};

} // namespace KestrinConv
