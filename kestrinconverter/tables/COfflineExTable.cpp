/*
 * Describes the columns of OfflineExCX, dumps its rows, finds one exhibit's row on a computer and
 * saves single entries. Both the search and the save select by case, computer and exhibit; the
 * save then either updates the row it finds or inserts a new one, and drops the cached rows after
 * the attempt.
 */
#include "kestrinconverter/tables/COfflineExTable.h"

namespace KestrinConv {

const KestrinColumnMap<COfflineExAccessor>& COfflineExTable::Columns() const
{
    using L = kestrin70::OfflineExCX;
    using R = COfflineExAccessor;
    // PubExhibitID has to stay third, because the base selects an item by the column at index 2.
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::OfflinePubExhibitItemID, &R::OfflinePubExhibitItemID},
        {L::PubExhibitID, &R::PubExhibitID},
        {L::IsInactive, &R::IsInactive},
        {L::ComputerName, &R::ComputerName, static_cast<int>(R::kComputerNameWidth)},
    };
    return columns;
}

void COfflineExTable::DumpRow(std::FILE* file, const COfflineExAccessor& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.OfflinePubExhibitItemID));
    std::fprintf(file, "dwPubExhibitID: %d\n", static_cast<int>(row.PubExhibitID));
    std::fprintf(file, "dwInactive: %d\n", static_cast<int>(row.IsInactive));
    std::fprintf(file, "szComputerName: %s\n\n", row.ComputerName.c_str());
}

std::unique_ptr<CKestrinOfflinePubExhibit> COfflineExTable::FindForComputer(uint32_t caseId, uint32_t pubExhibitId,
                                                                            const std::string& computerName)
{
    // The cache only has to be readable here; the entry itself is built from a fresh read of the
    // table below.
    if (!EnsureCache(caseId, computerName))
        return nullptr;
    CKestrinCursor<COfflineExAccessor> cursor(Columns());
    if (!OpenOnComputer(caseId, computerName, &pubExhibitId, cursor, false))
        return nullptr;
    // Null stands for no row and for a failed read alike; after the latter GetLastResult is
    // negative.
    if (!cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return nullptr;
    }
    return std::make_unique<CKestrinOfflinePubExhibit>(cursor.GetRow());
}

bool COfflineExTable::Save(uint32_t caseId, CKestrinOfflinePubExhibit* offlineEx)
{
    if (!offlineEx)
        return false;
    CKestrinCursor<COfflineExAccessor> cursor(Columns());
    if (!OpenOnComputer(caseId, offlineEx->ComputerName, &offlineEx->PubExhibitID, cursor, true))
        return false;
    // Any nonzero flag is stored as 1, so an entry with 5 writes 1, on update and insert alike.
    const uint32_t inactive = offlineEx->IsInactive != 0 ? 1 : 0;
    bool written = false;
    if (cursor.MoveNext()) {
        cursor.GetRow().IsInactive = inactive;
        written = cursor.SetData();
    } else {
        // Only a clean end of the rows may lead to an insert; a failed read leaves it open whether
        // the row exists.
        if (cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        COfflineExAccessor& row = cursor.GetRow();
        // WriteRecord comes first, so that the case, the normalized flag and a newly drawn id
        // replace what it wrote into the row.
        offlineEx->WriteRecord(row);
        row.CaseItemID = caseId;
        row.IsInactive = inactive;
        // An entry that already has an ID is inserted without drawing from the counter. A new id
        // goes into both the entry and the row, since the row was filled while the ID was still 0.
        if (offlineEx->ID == 0) {
            uint32_t id = 0;
            if (!AllocateId(caseId, id))
                return false;
            offlineEx->ID = id;
            row.OfflinePubExhibitItemID = id;
        }
        written = cursor.Insert();
    }
    Keep(written ? S_OK : cursor.GetLastResult());
    // Dropped even when the write failed, so the next question about this computer reads the table
    // again.
    ResetCache();
    return written;
}

} // namespace KestrinConv
