#pragma once
// The record set of CaseCX, one row per case: its id, layout version, flags and GUID text. An
// object named "Projects" reads an older table, whose columns are dwID, dwVersion, dwFlags and
// szGUID, by id; every other operation names the 7.0 columns. Case ids come from the NextIds
// row of case 0 (counter dwProject).
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinTable.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

const KestrinColumnMap<CCaseRow>& CaseColumns();

class CCaseTable : public CKestrinTable {
public:
    static constexpr const char* kOlderName = "Projects";

    CCaseTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::CaseCX::Name)
        : CKestrinTable(connection, tableName)
    {
    }

    bool CreateTable();
    // The case's row into the caller's; false (the row untouched) when there is none.
    bool Load(uint32_t caseId, CCaseRow* row);
    // Inserts or updates the row of its dwID; a dwID of 0 is allocated first (written back).
    bool Save(CCaseRow* row);
    void Dump(const std::string& path, uint32_t caseId) override;

    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwProject; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwProject = value; }
};

} // namespace KestrinConv
