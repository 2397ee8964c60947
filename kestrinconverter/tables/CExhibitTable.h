#pragma once
// The record set of ExhibitCX: one row per exhibit of a case (type, flags, description). A new
// table receives the default exhibit (id 0) of case 1.
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CExhibitTable : public CKestrinRowTable<CExhibitRow> {
public:
    explicit CExhibitTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::ExhibitCX::Name)
        : CKestrinRowTable(connection, tableName)
    {
    }

    const KestrinColumnMap<CExhibitRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CExhibitRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwExhibit; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwExhibit = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    // The table, then the default exhibit of case 1; a failed save of that exhibit does not
    // fail the creation.
    bool CreateTable();
    // An exhibit of id -1 first draws its id; any other raises the counter to its id. The row
    // of the id is then updated, or inserted when there is none.
    bool SaveExhibit(uint32_t caseId, CKestrinExhibit* exhibit);
};

} // namespace KestrinConv
