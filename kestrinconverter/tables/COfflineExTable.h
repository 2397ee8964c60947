#pragma once
// The record set of OfflineExCX: which published exhibits of a case are offline on which
// computer. It has no foreign key.
#include "kestrinconverter/model/CKestrinOfflinePubExhibit.h"
#include "kestrinconverter/tables/COfflineTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class COfflineExTable : public COfflineTable<COfflineExAccessor> {
public:
    explicit COfflineExTable(CKestrinConnection& connection,
                             const std::string& tableName = kestrin70::OfflineExCX::Name)
        : COfflineTable(connection, tableName)
    {
    }

    const KestrinColumnMap<COfflineExAccessor>& Columns() const override;
    void DumpRow(std::FILE* file, const COfflineExAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwOfflinePubExhibit; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwOfflinePubExhibit = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByPubExhibit(uint32_t caseId, uint32_t pubExhibitId, CKestrinCursor<COfflineExAccessor>& cursor)
    {
        return OpenByItem(caseId, pubExhibitId, cursor);
    }
    // The exhibit's row on the computer as a new entry (the caller owns it), or null.
    std::unique_ptr<CKestrinOfflinePubExhibit> FindForComputer(uint32_t caseId, uint32_t pubExhibitId,
                                                               const std::string& computerName);
    // The row of the entry's exhibit on its computer takes the entry's inactive flag; without
    // one the entry's row is inserted (an id of 0 first drawn and given to the entry).
    bool Save(uint32_t caseId, CKestrinOfflinePubExhibit* offlineEx);
    bool DeleteByPubExhibit(uint32_t caseId, uint32_t pubExhibitId) { return DeleteByItem(caseId, pubExhibitId); }
    bool Deactivate(uint32_t caseId, const CKestrinOfflinePubExhibit* offlineEx)
    {
        return offlineEx && DeactivateId(caseId, offlineEx->ID);
    }
};

} // namespace KestrinConv
