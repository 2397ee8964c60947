/*
 * Describes the columns of OfflineDocCX, dumps its rows, walks the rows of one computer and saves
 * single entries. The walk keeps its cursor in m_iteration between calls, while Save works on a
 * cursor of its own and drops the cached rows once it has tried to write.
 */
#include "kestrinconverter/tables/COfflineDocTable.h"

namespace KestrinConv {

const KestrinColumnMap<COfflineDocAccessor>& COfflineDocTable::Columns() const
{
    using L = kestrin70::OfflineDocCX;
    using R = COfflineDocAccessor;
    // The order matters: the base takes the column at index 2 as the item when it selects by item,
    // so TranscriptItemID has to stay third.
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::OfflineDocItemID, &R::OfflineDocItemID},
        {L::TranscriptItemID, &R::TranscriptItemID},
        {L::IsInactive, &R::IsInactive},
        {L::ComputerName, &R::ComputerName, static_cast<int>(R::kComputerNameWidth)},
    };
    return columns;
}

std::vector<SKestrinForeignKey> COfflineDocTable::ForeignKeys() const
{
    using L = kestrin70::OfflineDocCX;
    return {{"fk_OLDocRefTx", L::TranscriptItemID, kestrin70::TranscriptCX::Name,
             kestrin70::TranscriptCX::TranscriptItemID}};
}

void COfflineDocTable::DumpRow(std::FILE* file, const COfflineDocAccessor& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.OfflineDocItemID));
    std::fprintf(file, "dwDocID: %d\n", static_cast<int>(row.TranscriptItemID));
    std::fprintf(file, "dwInactive: %d\n", static_cast<int>(row.IsInactive));
    std::fprintf(file, "szComputerName: %s\n\n", row.ComputerName.c_str());
}

std::unique_ptr<CKestrinOfflineDoc> COfflineDocTable::NextForComputer(uint32_t caseId, const std::string& computerName)
{
    // The case and computer count only for the call that starts a walk; while one is open they are
    // not looked at.
    if (!m_iteration) {
        if (!EnsureCache(caseId, computerName))
            return nullptr;
        m_iteration = std::make_unique<CKestrinCursor<COfflineDocAccessor>>(Columns());
        if (!OpenOnComputer(caseId, computerName, nullptr, *m_iteration, false)) {
            m_iteration.reset();
            return nullptr;
        }
    }
    // The end of the rows and a failed read both answer null; the kept result tells them apart.
    // Dropping the cursor lets the next call start from the first row again.
    if (!m_iteration->MoveNext()) {
        Keep(m_iteration->GetLastResult());
        m_iteration.reset();
        return nullptr;
    }
    return std::make_unique<CKestrinOfflineDoc>(m_iteration->GetRow());
}

bool COfflineDocTable::Save(uint32_t caseId, CKestrinOfflineDoc* offlineDoc)
{
    if (!offlineDoc)
        return false;
    CKestrinCursor<COfflineDocAccessor> cursor(Columns());
    const uint32_t transcriptId = offlineDoc->GetTranscriptItemID();
    if (!OpenOnComputer(caseId, offlineDoc->ComputerName, &transcriptId, cursor, true))
        return false;
    bool written = false;
    if (cursor.MoveNext()) {
        // Only the flag changes: the stored row keeps its id, and the entry's own ID is left as it
        // was.
        cursor.GetRow().IsInactive = 0;
        written = cursor.SetData();
    } else {
        // MoveNext is false for a failed read as well as for no row; inserting after a failure
        // could add a second row for the same transcript and computer.
        if (cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        COfflineDocAccessor& row = cursor.GetRow();
        offlineDoc->WriteRecord(row);
        // Set after WriteRecord, so the caller's case wins over whatever the entry put there.
        row.CaseItemID = caseId;
        // With the case's counter at 20 the entry and the row both get 21. The entry keeps that id
        // even when the insert fails, so another Save does not draw a new one.
        if (offlineDoc->ID == 0) {
            uint32_t id = 0;
            if (!AllocateId(caseId, id))
                return false;
            offlineDoc->ID = id;
            row.OfflineDocItemID = id;
        }
        written = cursor.Insert();
    }
    Keep(written ? S_OK : cursor.GetLastResult());
    // Otherwise IsActive and the other cache questions would go on answering from the rows read
    // before the write.
    ResetCache();
    return written;
}

} // namespace KestrinConv
