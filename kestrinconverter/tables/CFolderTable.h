#pragma once
// The record set of FolderCX: the folders that organise a case's contents, each with what it
// may contain and the folder above it (0: none). A new database has seven folders of case 1.
// Transcripts point into it; the table has no key of its own to another.
#include "kestrinconverter/model/CKestrinFolder.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/KestrinRowCaches.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CFolderTable : public CKestrinRowTable<CFolderAccessor> {
public:
    // The longest name FindIdByName looks up.
    static constexpr size_t kMaxNameLength = 257;

    CFolderTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::FolderCX::Name)
        : CKestrinRowTable(connection, tableName)
    {
    }

    const KestrinColumnMap<CFolderAccessor>& Columns() const override;
    void DumpRow(std::FILE* file, const CFolderAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwFolder; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwFolder = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }
    // The seven folders of case 1 (a folder whose id is taken is left as it is), then the
    // counter; the answer is the counter's.
    bool CreateDefaults() override;
    // One folder of case 1 under its id: false when the id is taken or the insert fails.
    bool CreateDefaultFolder(uint32_t id, const std::string& name, uint32_t contentsType, bool offline);

    // The id when no folder of the case has it, else a new one (the id itself when none can be
    // drawn); 0 when the table cannot be read.
    uint32_t FreeId(uint32_t caseId, uint32_t id);
    // The id of the case's first folder of that name (bound); a name of more than 257
    // characters answers false without a query. The id is 0 unless found.
    bool FindIdByName(uint32_t caseId, const std::string& name, uint32_t& id);
    bool LoadById(uint32_t caseId, uint32_t id, CKestrinFolder* folder);
    // An id of 0 is drawn first and given to the folder.
    bool Save(uint32_t caseId, CKestrinFolder* folder);
    // The case's folders but the placeholder under the node, in the order read.
    bool LoadAll(uint32_t caseId, CKestrinNode* node);
    // The case's folders but the placeholder.
    bool CacheAll(uint32_t caseId, CFolderRowCache& cache);
    // The folder's transcripts go with it through their key.
    bool Delete(uint32_t caseId, const CKestrinFolder* folder) { return folder && DeleteById(caseId, folder->ID); }
};

} // namespace KestrinConv
