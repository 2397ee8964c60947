#pragma once
// One WHERE condition on a field of a table: a comparison with a number, a text, a flag, another
// field, a list, a bit, or NULL.
#include "kestrinconverter/tables/CQueryModifier.h"

namespace KestrinConv {

class CQueryCondition : public CQueryModifier {
public:
    enum Comparison : int32_t {
        kTextEqual = 0,
        kBoolEqual = 1,
        kEqual = 2,
        kNotEqual = 3,
        kGreater = 4,
        kLess = 5,
        kGreaterOrEqual = 6,
        kLessOrEqual = 7,
        kColumnEqual = 8,
        kLeftOuter = 9,
        kRightOuter = 10,
        kContains = 11,
        kNotEmpty = 12,
        kEmptyOrNull = 13,
        kInList = 14,
        kNotInList = 15,
        kBitSet = 16,
        kBitClear = 17,
        kIsNull = 18,
        kIsNotNull = 19,
    };

    CQueryCondition(int32_t tableId, int32_t fieldId, int32_t longValue, int32_t comparison);
    CQueryCondition(int32_t tableId, int32_t fieldId, int32_t secondTableId, int32_t secondFieldId,
                    int32_t comparison);

    // Texts go through the dialect's literals, so a value never changes what the statement does.
    std::string GetText(const CKestrinQueryDatabase& db) const override;
    // The outer comparisons have no engine here, and an IN list must be comma-separated decimals.
    bool IsValid() const override;

    int32_t OpenParentheses = 0;
    int32_t CloseParentheses = 0;
    bool OrWithNext = false;
    int32_t FieldId = 0;
    int32_t LongValue = 0;
    std::string TextValue;
    bool BoolValue = false;
    int32_t SecondTableId = 0;
    int32_t SecondFieldId = 0;
    int32_t Comparison = kEqual;
};

} // namespace KestrinConv
