#pragma once
// The record set of ExhibitListCX: an exhibit's membership in an exhibit list, the list being
// an annotation of AnnotationCX. Both ends are foreign keys that cascade.
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CExhibitListTable : public CKestrinRowTable<CExhibitListRow> {
public:
    CExhibitListTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                      const std::string& tableName = kestrin70::ExhibitListCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CExhibitListRow>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CExhibitListRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwExhibitList; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwExhibitList = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

private:
    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
