#pragma once
// ORDER BY items of a query set: a column in either direction, or a date/time column whose time
// of day counts only where a companion column says a time was set.
#include "CorvantisDB/queryset/CDataModifier.h"

class CSortInfo : public CDataModifier {
public:
    CSortInfo() : CDataModifier(mkSortInfo) {}
    CSortInfo(int32_t tableId, int32_t fieldId, bool ascending)
        : CDataModifier(tableId, mkSortInfo), m_nFieldId(fieldId), m_bAscending(ascending)
    {
    }

    CString& GetSQL(CString& sql, const IQueryComposer& owner) const override;
    // A new copy owned by the caller.
    virtual CSortInfo* Clone() const { return new CSortInfo(*this); }

    int32_t m_nFieldId = 0;
    bool m_bAscending = true;
};

class CDateTimeSetSortInfo : public CSortInfo {
public:
    CDateTimeSetSortInfo() = default;
    CDateTimeSetSortInfo(int32_t tableId, int32_t fieldId, int32_t timeSetFieldId, bool ascending)
        : CSortInfo(tableId, fieldId, ascending), m_nTimeSetFieldId(timeSetFieldId)
    {
    }

    CString& GetSQL(CString& sql, const IQueryComposer& owner) const override;
    CSortInfo* Clone() const override { return new CDateTimeSetSortInfo(*this); }

    int32_t m_nTimeSetFieldId = -1;
};
