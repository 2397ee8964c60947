#pragma once
// The record set of OfflineDocCX: which transcripts of a case are offline on which computer.
#include "kestrinconverter/model/CKestrinOfflineDoc.h"
#include "kestrinconverter/tables/COfflineTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class COfflineDocTable : public COfflineTable<COfflineDocAccessor> {
public:
    explicit COfflineDocTable(CKestrinConnection& connection,
                              const std::string& tableName = kestrin70::OfflineDocCX::Name)
        : COfflineTable(connection, tableName)
    {
    }

    const KestrinColumnMap<COfflineDocAccessor>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const COfflineDocAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwOfflineDocRef; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwOfflineDocRef = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByTranscript(uint32_t caseId, uint32_t transcriptId, CKestrinCursor<COfflineDocAccessor>& cursor)
    {
        return OpenByItem(caseId, transcriptId, cursor);
    }
    // Each call a new entry of the computer's next row (the caller owns it); null at the end,
    // which closes the iteration. A call before the end continues the open one.
    std::unique_ptr<CKestrinOfflineDoc> NextForComputer(uint32_t caseId, const std::string& computerName);
    // The row of the entry's transcript on its computer is made active again; without one the
    // entry's row is inserted (an id of 0 first drawn and given to the entry).
    bool Save(uint32_t caseId, CKestrinOfflineDoc* offlineDoc);
    bool DeleteByTranscript(uint32_t caseId, uint32_t transcriptId) { return DeleteByItem(caseId, transcriptId); }
    bool Deactivate(uint32_t caseId, const CKestrinOfflineDoc* offlineDoc)
    {
        return offlineDoc && DeactivateId(caseId, offlineDoc->ID);
    }
};

} // namespace KestrinConv
