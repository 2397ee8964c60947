#pragma once
// The record set of PubExhibitCX: one row per published exhibit of a case (number, titles,
// parties, Bates range, date, GUID, the bundle it came with). Rows become CKestrinPubExhibit
// nodes and are written back from them; the look-ups by GUID bind the text.
#include "kestrinconverter/model/CKestrinDocRef.h"
#include "kestrinconverter/model/CPubExhibitList.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CPubExhibitTable : public CKestrinRowTable<CPubExhibitRow> {
public:
    CPubExhibitTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                     const std::string& tableName = kestrin70::PubExhibitCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CPubExhibitRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CPubExhibitRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwPubExhibit; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwPubExhibit = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByKey(uint32_t caseId, uint32_t id, CKestrinCursor<CPubExhibitRow>& cursor)
    {
        return OpenById(caseId, id, cursor);
    }
    // Always under a new id, written back into the row.
    bool Insert(CPubExhibitRow& row) { return InsertNewRow(row); }
    // An exhibit of id -1 first draws its id; any other raises the counter to its id. The row
    // of the id is then updated, or inserted when there is none.
    bool Save(uint32_t caseId, CKestrinPubExhibit* exhibit);
    bool Load(uint32_t caseId, uint32_t id, CKestrinPubExhibit* exhibit);
    // The list emptied, then the case's exhibits in row order.
    bool LoadAll(uint32_t caseId, CPubExhibitList* list);
    bool Delete(uint32_t caseId, const CKestrinPubExhibit* exhibit)
    {
        return exhibit && DeleteById(caseId, exhibit->ID);
    }
    // The exhibit of the GUID; a file name's ".xml" (in any letter case) is not part of it.
    bool LoadByGuid(uint32_t caseId, const char* guid, CKestrinPubExhibit* exhibit);
    // Whether a row holds the text as it is given as its GUID.
    bool HasGuid(uint32_t caseId, const std::string& guid);
    // A search-group member's reference to the exhibit: its name, GUID, full title and date.
    bool LoadSummary(uint32_t caseId, uint32_t id, CKestrinDocRef* reference);

    static void FillObject(const CPubExhibitRow& row, CKestrinPubExhibit& exhibit);

private:
    bool OpenByGuid(uint32_t caseId, const std::string& guid, CKestrinCursor<CPubExhibitRow>& cursor);

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
