#pragma once
// What a query set takes to shape its statement: conditions (WHERE) and sort items (ORDER BY).
// Each writes its own SQL text with the aliases and column names its database gives.
#include <cstdint>
#include <string>

namespace KestrinConv {

class CKestrinQueryDatabase;

class CQueryModifier {
public:
    enum Kind : int32_t { kCondition = 0, kSortItem = 1 };

    virtual ~CQueryModifier() = default;
    virtual std::string GetText(const CKestrinQueryDatabase& db) const;
    virtual bool IsValid() const { return true; }

    int32_t TableId = 0;
    int32_t ModifierKind = kCondition;
    bool Valid = true;

protected:
    CQueryModifier(int32_t tableId, int32_t kind) : TableId(tableId), ModifierKind(kind) {}
};

} // namespace KestrinConv
