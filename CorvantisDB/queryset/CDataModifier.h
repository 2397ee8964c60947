#pragma once
// Query modifiers: value objects that callers hand to a query set's AddModifier. They name
// tables and columns by id; the owning query set turns ids into qualified names, and shows
// itself to them as the statement it composes (IQueryComposer.h).
#include "platform/mfc/CString.h"

#include <cstdint>

class IQueryComposer;

enum EModifierKind : int32_t {
    mkRestriction = 0,
    mkSortInfo = 1,
    mkQueryWindow = 2,
    mkCount = 3,
    mkJoin = 4,
};

class CDataModifier {
public:
    CDataModifier() = default;
    // A modifier of a kind alone (inactive): a kind of mkCount switches a set to counting.
    explicit CDataModifier(int32_t kind) : m_nKind(kind) {}
    CDataModifier(int32_t tableId, int32_t kind) : m_nTableId(tableId), m_nKind(kind), m_bActive(true) {}
    virtual ~CDataModifier() = default;

    // Appends nothing in the base; answers the string it was given.
    virtual CString& GetSQL(CString& sql, const IQueryComposer& owner) const { return sql; }
    virtual bool IsValid() const { return true; }

    int32_t m_nTableId = 0;
    int32_t m_nKind = -1;
    bool m_bActive = false;
};

// The row window: four whole numbers; a set with an active window reads at most the first
// number's count of rows.
class CQueryWindow : public CDataModifier {
public:
    CQueryWindow() : CDataModifier(mkQueryWindow) {}
    CQueryWindow(int32_t first, int32_t second, int32_t third, int32_t fourth)
        : CDataModifier(0, mkQueryWindow), m_nFirst(first), m_nSecond(second), m_nThird(third), m_nFourth(fourth)
    {
    }

    int32_t m_nFirst = 0;
    int32_t m_nSecond = 0;
    int32_t m_nThird = 0;
    int32_t m_nFourth = 0;
};
