#include "kestrinconverter/tables/CNextIdsRecordset.h"

#include <limits>

namespace KestrinConv {

namespace {
constexpr int32_t kProjId = 0;
constexpr int32_t kCounterCount = 18;
constexpr uint32_t kFirstId = 20;
constexpr int kSetTries = 20;

// The NextIds field of each table index from 0 on; -1 where there is none.
constexpr int32_t kCounters[] = {-1, 5, 6, -1, 11, 3, 2, 7, 8, 9, 10, 4, 12, 13, 14, 15, 16, 17, 18};
} // namespace

CNextIdsRecordset::CNextIdsRecordset(CKestrinQueryDatabase* db) : CKestrinAdoRecordset(db)
{
    for (int32_t field = kProjId; field <= kCounterCount; ++field)
        AddField(kNextIdsTable, field);
    KeyTableId = kNextIdsTable;
    KeyFieldId = kProjId;
    CQueryCondition firstCase(kNextIdsTable, kProjId, 1, CQueryCondition::kEqual);
    AddModifier(&firstCase);
    CQuerySortItem byCase(kNextIdsTable, kProjId, true);
    AddModifier(&byCase);
}

int32_t CNextIdsRecordset::CounterOf(int32_t tableIndex)
{
    if (tableIndex < 0 || static_cast<size_t>(tableIndex) >= std::size(kCounters))
        return -1;
    return kCounters[tableIndex];
}

bool CNextIdsRecordset::AllocateFromNextIds(int32_t tableIndex, uint32_t& id)
{
    const int32_t counter = CounterOf(tableIndex);
    if (counter < 0 || !Open() || !MoveFirst())
        return false;
    const uint32_t value = GetFieldLong(kNextIdsTable, counter);
    // The counter's last value would leave it at 0, from which the ids given already come again.
    if (value == std::numeric_limits<uint32_t>::max()) {
        Close();
        return false;
    }
    id = value > kFirstId ? value : kFirstId;
    bool set = false;
    for (int i = 0; i < kSetTries && !set; ++i)
        set = SetFieldULong(id + 1, kNextIdsTable, counter);
    // An id whose counter was not advanced would be given again.
    const bool updated = set && UpdateRecord();
    Close();
    return updated;
}

} // namespace KestrinConv
