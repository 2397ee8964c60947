#pragma once
// The record set of PubExhibitFileCX: the document files of a case's published exhibits, the
// exhibit's id part of the key. Every select gives the rows by case, exhibit and order number.
// A GUID longer than its 41-character column is stored cut to 41 characters on every engine.
#include "kestrinconverter/model/CKestrinLists.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CPubExhibitFileTable : public CKestrinRowTable<CPubExhibitFileRow> {
public:
    CPubExhibitFileTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                         const std::string& tableName = kestrin70::PubExhibitFileCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CPubExhibitFileRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CPubExhibitFileRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwPubExhibitFile; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwPubExhibitFile = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByKey(uint32_t caseId, uint32_t fileId, CKestrinCursor<CPubExhibitFileRow>& cursor,
                   bool updatable = true);
    bool OpenByExhibit(uint32_t caseId, uint32_t exhibitId, CKestrinCursor<CPubExhibitFileRow>& cursor,
                       bool updatable = true);
    // The files (resp. the files of the exhibits) of the ids; a text of comma-separated
    // decimals is parsed first, any other text refused (E_INVALIDARG).
    bool OpenByKeyList(uint32_t caseId, const std::vector<uint32_t>& fileIds,
                       CKestrinCursor<CPubExhibitFileRow>& cursor);
    bool OpenByKeyList(uint32_t caseId, const std::string& fileIds, CKestrinCursor<CPubExhibitFileRow>& cursor);
    bool OpenByExhibitList(uint32_t caseId, const std::vector<uint32_t>& exhibitIds,
                           CKestrinCursor<CPubExhibitFileRow>& cursor);
    bool OpenByExhibitList(uint32_t caseId, const std::string& exhibitIds,
                           CKestrinCursor<CPubExhibitFileRow>& cursor);

    // Always under a new id, written back into the row.
    bool Insert(CPubExhibitFileRow& row) { return InsertNewRow(row); }
    // A file of id -1 first draws its id; any other raises the counter to its id. The row of
    // the id is then updated, or inserted when there is none.
    bool Save(uint32_t caseId, CKestrinPubExhibitFile* file);
    // The first row of the id in the order of exhibit and order number.
    bool Load(uint32_t caseId, uint32_t fileId, CKestrinPubExhibitFile* file);
    // The list emptied, then the case's (resp. the exhibit's) files in order.
    bool LoadAll(uint32_t caseId, CPubExhibitFileList* list);
    bool LoadForExhibit(uint32_t caseId, CPubExhibitFileList* list, uint32_t exhibitId);
    // True when a row went.
    bool Delete(uint32_t caseId, const CKestrinPubExhibitFile* file);
    bool DeleteForExhibit(uint32_t caseId, uint32_t exhibitId);

    static void FillObject(const CPubExhibitFileRow& row, CKestrinPubExhibitFile& file);

protected:
    size_t KeyColumnCount() const override { return 3; }
    const char* CaseOrder() const override { return kOrder; }

private:
    static constexpr const char* kOrder = " ORDER BY CaseItemId, dwPubExhibitID, dwOrderNum";
    bool OpenByList(uint32_t caseId, const char* column, const std::vector<uint32_t>& ids,
                    CKestrinCursor<CPubExhibitFileRow>& cursor);
    bool LoadInto(CPubExhibitFileList& list, CKestrinCursor<CPubExhibitFileRow>& cursor);

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
