#pragma once
// The record set of BundleCX: the bundles a case received. The look-up by GUID binds the text
// and matches it exactly as stored (letter case included), whatever the column's collation.
#include "kestrinconverter/model/CKestrinBundle.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CBundleTable : public CKestrinRowTable<CBundleRow> {
public:
    CBundleTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                 const std::string& tableName = kestrin70::BundleCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CBundleRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CBundleRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwBundle; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwBundle = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByBundleId(uint32_t caseId, uint32_t bundleId, CKestrinCursor<CBundleRow>& cursor)
    {
        return OpenById(caseId, bundleId, cursor);
    }
    // Always under a new id, written back into the row.
    bool Insert(CBundleRow& row) { return InsertNewRow(row); }
    // The list emptied, then the case's bundles in row order.
    bool LoadAll(uint32_t caseId, CKestrinBundleList* list);
    // A bundle of id -1 first draws its id; any other raises the counter to its id. The row of
    // the id is then updated, or inserted when there is none.
    bool Save(uint32_t caseId, CKestrinBundle* bundle);
    bool Delete(uint32_t caseId, const CKestrinBundle* bundle) { return bundle && DeleteById(caseId, bundle->ID); }
    bool Load(uint32_t caseId, uint32_t bundleId, CKestrinBundle* bundle);
    bool LoadByGuid(uint32_t caseId, const std::string& guid, CKestrinBundle* bundle);

    static void FillObject(const CBundleRow& row, CKestrinBundle& bundle);

private:
    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
