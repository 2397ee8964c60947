#pragma once
// The record set of ResultCX: the results reports produced, one row each; a result's items live
// in its document in the results folder. Every new database holds result 1 of case 1, "Search".
// Results share their ids with reports. An update of result 1 and each deleted row are
// announced as 900/8 with the result's id, unless the table's notifier is muted.
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CResultTable : public CKestrinRowTable<CResultRow> {
public:
    explicit CResultTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::ResultCX::Name);

    const KestrinColumnMap<CResultRow>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CResultRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override;
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwResult = value; }
    // Writes result 1 of case 1 and raises the counter to 20; false, touching nothing, when
    // result 1 is there already.
    bool SeedNextId() override;

    bool OpenByResultItemID(uint32_t caseId, uint32_t resultId, CKestrinCursor<CResultRow>& cursor)
    {
        return OpenById(caseId, resultId, cursor);
    }
    // The ids as numbers: a text of comma-separated decimals, refused otherwise.
    bool OpenByResultItemIDs(uint32_t caseId, const std::string& ids, CKestrinCursor<CResultRow>& cursor);
    uint32_t GetFreeId(uint32_t caseId, uint32_t resultId);
    bool InsertEmptyResult(uint32_t caseId);
    bool Insert(CResultRow& row) { return InsertRow(row); }
    bool Load(uint32_t caseId, uint32_t resultId, CContentsResult* result);
    // The report's results as its last children, each with the project's results folder.
    bool LoadByReport(uint32_t caseId, CKestrinReport* report);
    bool Save(uint32_t caseId, CContentsResult* result);
    bool Delete(uint32_t caseId, CContentsResult* result);

    // The process's notifier of the table's events (900/8); muted while m_nSuspended is set.
    static CEventProducer& Notifier();
};

} // namespace KestrinConv
