#pragma once
// The data set of the schema's NextIds row (dwProjID 1): the counter of each data type, read and
// advanced to give a new row its id.
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"

namespace KestrinConv {

class CNextIdsRecordset : public CKestrinAdoRecordset {
public:
    explicit CNextIdsRecordset(CKestrinQueryDatabase* db);

    bool LoadRow() override { return true; }
    // The counters are set in place before the update.
    bool WriteRecord() override { return true; }
    int32_t GetEventKey() const override { return -1; }
    int32_t GetTableIndex() const override { return kNextIdsTable; }

    // A new id of the table: its counter when above 20, else 20; the counter is left one past
    // it. False for a table without a counter (nothing is opened), when the row cannot be read
    // or written, and for a counter at its end, which has no id left to give.
    bool AllocateFromNextIds(int32_t tableIndex, uint32_t& id);
    uint32_t GetRowId() const { return RowId; }

    // The NextIds field of a table's counter; -1 for a table without one.
    static int32_t CounterOf(int32_t tableIndex);

    static constexpr int32_t kNextIdsTable = 3;
};

} // namespace KestrinConv
