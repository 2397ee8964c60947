#pragma once
// One check of whether rows related to two parent rows exist: the record that the key lists
// (CForeignKey.h) make and the validation set (CCXFKValidationQuerySet.h) runs, below both.
#include <cstdint>

namespace CXDBForeignKey {

// Whether a row of the table has field A equal to value A and field B equal to value B.
struct SForeignKeyCheck {
    int32_t m_nTableId = 0;
    int32_t m_nFieldA = 0;
    int32_t m_nFieldB = 0;
    int32_t m_nValueA = 0;
    int32_t m_nValueB = 0;
    bool operator==(const SForeignKeyCheck& o) const
    {
        return m_nTableId == o.m_nTableId && m_nFieldA == o.m_nFieldA && m_nFieldB == o.m_nFieldB &&
               m_nValueA == o.m_nValueA && m_nValueB == o.m_nValueB;
    }
};

} // namespace CXDBForeignKey
