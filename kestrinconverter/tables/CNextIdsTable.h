#pragma once
// The record set of NextIds, the id counters of every case (its key dwProjID is the case): the
// table, its dump and the open of a case's row. It has no counter of its own.
#include "kestrinconverter/tables/CKestrinTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CNextIdsTable : public CKestrinTable {
public:
    CNextIdsTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::NextIds::Name)
        : CKestrinTable(connection, tableName)
    {
    }

    // The 25 counters in creation order (dwTranscript and dwEntry before dwIssueListID, dwGroup
    // and dwDocRef after dwExhibitList), the key dwProjID alone.
    bool CreateTable();
    // The case's row in creation order, a line a counter, the last eight each followed by an
    // empty line.
    void Dump(const std::string& path, uint32_t caseId) override;
    // Opens the caller's cursor, updatable, on the case's row.
    bool OpenByProject(uint32_t caseId, CKestrinCursor<CNextIdsRow>& cursor);

    uint32_t NextId(CNextIdsRow&) override { return 0; }
    void SetNextId(CNextIdsRow&, uint32_t) override {}
};

} // namespace KestrinConv
