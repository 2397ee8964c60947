/*
 * Stores the folders of a case and moves them between rows and CKestrinFolder objects, which fill
 * and read the rows themselves. Setup inserts the default folders one by one under fixed ids and
 * then moves the counter. Loads and saves of a folder use the inherited row helpers, while the
 * lookups for a free id or a name open a cursor of their own.
 */
#include "kestrinconverter/tables/CFolderTable.h"

namespace KestrinConv {

const KestrinColumnMap<CFolderAccessor>& CFolderTable::Columns() const
{
    using L = kestrin70::FolderCX;
    using R = CFolderAccessor;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID},
        {L::FolderItemID, &R::dwID},
        {L::ContentsTypeID, &R::dwMayContain},
        {L::ParentFolderItemID, &R::dwFolderID},
        {L::FolderName, &R::szDescription, 255},
    };
    return columns;
}

void CFolderTable::DumpRow(std::FILE* file, const CFolderAccessor& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.dwID));
    std::fprintf(file, "dwMayContain: %d\n", static_cast<int>(row.dwMayContain));
    std::fprintf(file, "dwFolderID: %d\n", static_cast<int>(row.dwFolderID));
    std::fprintf(file, "szDescription: %s\n", row.szDescription.c_str());
}

bool CFolderTable::CreateDefaults()
{
    struct SDefault {
        uint32_t id;
        const char* name;
        uint32_t contentsType;
        bool offline;
    };
    static const SDefault defaults[] = {
        {1, "All Annotations", 1000, false}, {2, "All Issues", 1000, false}, {3, "Reports", 5, false},
        {4, "Search Groups", 3, false},      {5, "Transcripts", 0, false},   {6, "Offline Transcripts", 8, true},
        {7, "Documents", 12, false},
    };
    for (const SDefault& folder : defaults)
        CreateDefaultFolder(folder.id, folder.name, folder.contentsType, folder.offline);
    // Seeding passes 20 for case 1, above the fixed ids 1 to 7, so that folders added later do not
    // meet the defaults.
    return SeedNextId();
}

bool CFolderTable::CreateDefaultFolder(uint32_t id, const std::string& name, uint32_t contentsType, bool offline)
{
    CKestrinCursor<CFolderAccessor> cursor(Columns());
    if (!OpenById(1, id, cursor))
        return false;
    // A row found means the id is taken, a negative result that the read failed; in neither case
    // does an insert follow.
    if (cursor.MoveNext() || cursor.GetLastResult() < 0)
        return false;
    CKestrinFolder folder(nullptr, name, name);
    folder.ID = id;
    folder.SetStateFlag(offline);
    folder.Title = name;
    // The stored marker for any contents becomes -1 in the folder; other values pass unchanged.
    folder.ContentsType = contentsType == CKestrinFolder::kAnyContentsStored ? -1 : static_cast<int32_t>(contentsType);
    CFolderAccessor& row = cursor.GetRow();
    row = CFolderAccessor();
    folder.WriteRecord(row);
    // Set after WriteRecord, so the row belongs to case 1 whatever the folder wrote there.
    row.dwProjID = 1;
    return Keep(cursor.Insert() ? S_OK : cursor.GetLastResult());
}

uint32_t CFolderTable::FreeId(uint32_t caseId, uint32_t id)
{
    CKestrinCursor<CFolderAccessor> cursor(Columns());
    if (!OpenById(caseId, id, cursor))
        return 0;
    if (!cursor.MoveNext()) {
        if (!Keep(cursor.GetLastResult()))
            return 0;
        return id;
    }
    cursor.Close();
    uint32_t fresh = 0;
    return AllocateId(caseId, fresh) ? fresh : id;
}

bool CFolderTable::FindIdByName(uint32_t caseId, const std::string& name, uint32_t& id)
{
    id = 0;
    if (Utf8Length(name) > kMaxNameLength)
        return false;
    CKestrinCursor<CFolderAccessor> cursor(Columns());
    // The zeros fill number arguments for which the statement has no place. The name is bound to
    // the question mark, so quotes in it need no escaping.
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND FolderName = ?", cursor, false, caseId, 0, 0,
                    {ado::Variant(name)}) ||
        !cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    id = cursor.GetRow().dwID;
    return true;
}

bool CFolderTable::LoadById(uint32_t caseId, uint32_t id, CKestrinFolder* folder)
{
    CFolderAccessor row;
    return folder && LoadRow(caseId, id, row) && folder->ReadRecord(row);
}

bool CFolderTable::Save(uint32_t caseId, CKestrinFolder* folder)
{
    if (!folder)
        return false;
    CFolderAccessor row;
    folder->WriteRecord(row);
    if (!SaveRow(caseId, row))
        return false;
    // The id is copied back only once the save has succeeded; a failed save leaves the folder's id
    // as it was.
    folder->ID = row.dwID;
    return true;
}

bool CFolderTable::LoadAll(uint32_t caseId, CKestrinNode* node)
{
    return AppendCaseRows(caseId, node, [](const CFolderAccessor& row) { return new CKestrinFolder(row); });
}

bool CFolderTable::CacheAll(uint32_t caseId, CFolderRowCache& cache)
{
    CKestrinCursor<CFolderAccessor> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    // The loop ends at the last row and on a read error alike; the final result tells which. After
    // an error the cache keeps the rows already added.
    while (cursor.MoveNext())
        if (cursor.GetRow().dwID != 0)
            cache.Add(cursor.GetRow());
    return Keep(cursor.GetLastResult());
}

} // namespace KestrinConv
