#pragma once
// One condition of a query set's WHERE clause, with the parentheses and the AND/OR connector
// that nest it among the others.
#include "CorvantisDB/queryset/CDataModifier.h"

#include <vector>

enum ERestrictionKind : int32_t {
    rkTextEquals = 0,
    rkBool = 1,
    rkEquals = 2,
    rkNotEquals = 3,
    rkGreater = 4,
    rkLess = 5,
    rkGreaterOrEqual = 6,
    rkLessOrEqual = 7,
    rkFieldEquals = 8,
    rkFieldLeftOuter = 9,
    rkFieldRightOuter = 10,
    rkLike = 11,
    rkNotEmpty = 12,
    rkEmpty = 13,
    rkInText = 14,
    rkNotInText = 15,
    rkBitsSet = 16,
    rkBitClear = 17,
    rkIsNull = 18,
    rkIsNotNull = 19,
    rkInValues = 20,
    rkNotInValues = 21,
};

class CDataRestriction : public CDataModifier {
public:
    // Column equals the number (rkEquals); an unsigned number is written as its signed value.
    CDataRestriction(int32_t tableId, int32_t fieldId, int32_t number);
    CDataRestriction(int32_t tableId, int32_t fieldId, uint32_t number);
    // A comparison of the given kind with the number; rkBool compares with number != 0.
    CDataRestriction(int32_t tableId, int32_t fieldId, int32_t number, ERestrictionKind kind);
    // A comparison of the given kind with a 64-bit number (times in seconds beyond 2038); a
    // named maker, so that calls with other integer types keep their constructors.
    static CDataRestriction Number64(int32_t tableId, int32_t fieldId, int64_t number, ERestrictionKind kind);
    // A comparison of the given kind with a text (or, for rkInText and rkNotInText, a list text
    // of numbers and quoted texts, see QuoteTextList). Texts reach the engine as bound values.
    CDataRestriction(int32_t tableId, int32_t fieldId, const char* text, ERestrictionKind kind);
    // Text equality, or LIKE when the flag is set.
    CDataRestriction(int32_t tableId, int32_t fieldId, const char* text, bool like);
    CDataRestriction(int32_t tableId, int32_t fieldId, bool value);
    // A comparison of two columns.
    CDataRestriction(int32_t tableId, int32_t fieldId, int32_t tableId2, int32_t fieldId2, ERestrictionKind kind);
    // An IN or NOT IN list of numbers.
    CDataRestriction(int32_t tableId, int32_t fieldId, const std::vector<int32_t>& values, ERestrictionKind kind);
    // A condition on the column alone (rkIsNull, rkEmpty and the like).
    CDataRestriction(int32_t tableId, int32_t fieldId, ERestrictionKind kind);
    // Inactive; written as rkEquals of table 0, field 0 and 0.
    CDataRestriction();
    CDataRestriction(const CDataRestriction&) = default;
    CDataRestriction& operator=(const CDataRestriction&) = default;

    CString& GetSQL(CString& sql, const IQueryComposer& owner) const override;

    // The list text of texts for rkInText: each text quoted with its apostrophes doubled,
    // joined by ",". The composed statement binds each text of the list.
    static CString QuoteTextList(const std::vector<CString>& texts);

    int32_t m_nOpenParens = 0;
    int32_t m_nCloseParens = 0;
    bool m_bOr = false;
    int32_t m_nFieldId = 0;
    int64_t m_nValue = 0;
    CString m_strValue;
    bool m_bValue = false;
    int32_t m_nTableId2 = 0;
    int32_t m_nFieldId2 = 0;
    std::vector<int32_t> m_values;
    int32_t m_nRestriction = -1;
};
