#pragma once
// Brings a further table into a query set's FROM clause, joined on one or more column pairs.
#include "CorvantisDB/queryset/CDataModifier.h"

#include <vector>

enum EJoinType : int32_t { jtInner = 0, jtLeftOuter = 1, jtRightOuter = 2 };

class CJoinRestriction : public CDataModifier {
public:
    CJoinRestriction(int32_t tableId, int32_t fieldId, int32_t joinedTableId, int32_t joinedFieldId, int32_t joinType);
    // The two lists pair up entry by entry; they must have the same length, at least one.
    CJoinRestriction(int32_t tableId, const std::vector<int32_t>& fields, int32_t joinedTableId,
                     const std::vector<int32_t>& joinedFields, int32_t joinType);
    CJoinRestriction(const CJoinRestriction&) = default;
    CJoinRestriction& operator=(const CJoinRestriction&) = default;

    // Raises std::out_of_range when the lists differ in length or are empty.
    CString& GetSQL(CString& sql, const IQueryComposer& owner) const override;

    int32_t m_nJoinType = jtInner;
    int32_t m_nJoinedTableId = 0;
    std::vector<int32_t> m_joinedFields;
    std::vector<int32_t> m_fields;
};
