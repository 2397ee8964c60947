#pragma once
// The result files a caller hands to a search: a table of 32-byte result rows, and the result
// set that also asks for conflation and owns the table of the conflated groups. The caller
// names their files (SetName); the search creates them, and they are deleted when the tables
// are closed.
#include "wordindex/files/TLookupTable.h"

#include <cstdint>

// One group of result rows whose display ranges overlap: its first row and its number of rows.
struct SConflateRow {
    static constexpr size_t kSize = 8;
    uint32_t firstIndex = 0;
    uint32_t count = 0;
    constexpr void Read(wirow::CReader& r) { r.U32(firstIndex).U32(count); }
    constexpr void Write(wirow::CWriter& w) const { w.U32(firstIndex).U32(count); }
    bool operator==(const SConflateRow&) const = default;
};
static_assert(TRowCodec<SConflateRow>::Measured() == SConflateRow::kSize);

using CSearchResultSet = TLookupTable<SResultSetRow>;

class CConflationResultSet : public CSearchResultSet {
public:
    bool WantsConflation() override { return m_bConflate; }
    void SetConflate(bool conflate) { m_bConflate = conflate; }
    TLookupTable<SConflateRow>& GetConflationTable() { return m_conflation; }

private:
    TLookupTable<SConflateRow> m_conflation;
    bool m_bConflate = true;
};
