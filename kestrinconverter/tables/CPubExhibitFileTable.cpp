/*
 * Keeps the files of published exhibits in step with their rows. LoadAll and LoadForExhibit share
 * LoadInto, which turns each row into a new object through FillObject; Load uses FillObject for a
 * single row, and Save copies the other way, column by column. The selects end in kOrder, so rows
 * come in the same sequence however they were picked. Id lists given as text are parsed to numbers
 * before they join a statement.
 */
#include "kestrinconverter/tables/CPubExhibitFileTable.h"

namespace KestrinConv {

const KestrinColumnMap<CPubExhibitFileRow>& CPubExhibitFileTable::Columns() const
{
    using L = kestrin70::PubExhibitFileCX;
    using R = CPubExhibitFileRow;
    constexpr int w = static_cast<int>(R::kTextWidth);
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // after the call.
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::dwPubExhibitFileID, &R::dwPubExhibitFileID},
        {L::dwPubExhibitID, &R::dwPubExhibitID},
        {L::szOrigPath, &R::szOrigPath, w, true},
        {L::szTitle, &R::szTitle, w, true},
        {L::szGUID, &R::szGUID, static_cast<int>(R::kGuidWidth), true},
        {L::dwType, &R::dwType},
        {L::dwOrderNum, &R::dwOrderNum},
        {L::bVisible, &R::bVisible},
        {L::bPdf, &R::bPdf},
        {L::dwNumImages, &R::dwNumImages},
    };
    return columns;
}

void CPubExhibitFileTable::DumpRow(std::FILE* file, const CPubExhibitFileRow& row) const
{
    // The casts match %d whatever the field's own type, so an id of 4294967295 prints as -1. Some
    // labels differ from the columns: dwID is the file id, and szType stands before a number.
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.dwPubExhibitFileID));
    std::fprintf(file, "dwPubExhibitID: %d\n", static_cast<int>(row.dwPubExhibitID));
    std::fprintf(file, "szOrigPath: %s\n\n", row.szOrigPath.c_str());
    std::fprintf(file, "szTitle: %s\n\n", row.szTitle.c_str());
    std::fprintf(file, "szGUID: %s\n\n", row.szGUID.c_str());
    std::fprintf(file, "szType: %d\n\n", static_cast<int>(row.dwType));
    std::fprintf(file, "dwOrderNum: %d\n\n", static_cast<int>(row.dwOrderNum));
    std::fprintf(file, "bVisible: %d\n\n", static_cast<int>(row.bVisible));
    std::fprintf(file, "bPdf: %d\n\n", static_cast<int>(row.bPdf));
    std::fprintf(file, "dwNumImages: %d\n\n", static_cast<int>(row.dwNumImages));
}

bool CPubExhibitFileTable::OpenByKey(uint32_t caseId, uint32_t fileId, CKestrinCursor<CPubExhibitFileRow>& cursor,
                                     bool updatable)
{
    // The exhibit id is left out although it belongs to the key, so a file is found whichever
    // exhibit it is under.
    return OpenSelect(std::string("SELECT %s FROM %s WHERE CaseItemID = %lu AND dwPubExhibitFileID = %lu") + kOrder,
                      cursor, updatable, caseId, fileId);
}

bool CPubExhibitFileTable::OpenByExhibit(uint32_t caseId, uint32_t exhibitId,
                                         CKestrinCursor<CPubExhibitFileRow>& cursor, bool updatable)
{
    return OpenSelect(std::string("SELECT %s FROM %s WHERE CaseItemID = %lu AND dwPubExhibitID = %lu") + kOrder,
                      cursor, updatable, caseId, exhibitId);
}

bool CPubExhibitFileTable::OpenByList(uint32_t caseId, const char* column, const std::vector<uint32_t>& ids,
                                      CKestrinCursor<CPubExhibitFileRow>& cursor)
{
    // Ids 4 and 9 give IN ( 4, 9 ). No ids give IN ( NULL ), which matches no row, where empty
    // brackets would be a syntax error in many engines. The column name becomes part of a format
    // string and must hold no percent sign; the callers pass fixed names.
    std::string list;
    for (uint32_t id : ids)
        list += (list.empty() ? "" : ", ") + std::to_string(id);
    const std::string format = std::string("SELECT %s FROM %s WHERE CaseItemID = %lu AND ") + column + " IN ( " +
                               (list.empty() ? "NULL" : list) + " )" + kOrder;
    return OpenSelect(format, cursor, true, caseId);
}

bool CPubExhibitFileTable::OpenByKeyList(uint32_t caseId, const std::vector<uint32_t>& fileIds,
                                         CKestrinCursor<CPubExhibitFileRow>& cursor)
{
    return OpenByList(caseId, "dwPubExhibitFileID", fileIds, cursor);
}

bool CPubExhibitFileTable::OpenByKeyList(uint32_t caseId, const std::string& fileIds,
                                         CKestrinCursor<CPubExhibitFileRow>& cursor)
{
    std::vector<uint32_t> ids;
    // Only the parsed numbers reach the statement; a text that does not parse ends here, with the
    // cursor unopened.
    if (!ParseIdList(fileIds, ids))
        return Keep(E_INVALIDARG);
    return OpenByList(caseId, "dwPubExhibitFileID", ids, cursor);
}

bool CPubExhibitFileTable::OpenByExhibitList(uint32_t caseId, const std::vector<uint32_t>& exhibitIds,
                                             CKestrinCursor<CPubExhibitFileRow>& cursor)
{
    return OpenByList(caseId, "dwPubExhibitID", exhibitIds, cursor);
}

bool CPubExhibitFileTable::OpenByExhibitList(uint32_t caseId, const std::string& exhibitIds,
                                             CKestrinCursor<CPubExhibitFileRow>& cursor)
{
    std::vector<uint32_t> ids;
    if (!ParseIdList(exhibitIds, ids))
        return Keep(E_INVALIDARG);
    return OpenByList(caseId, "dwPubExhibitID", ids, cursor);
}

void CPubExhibitFileTable::FillObject(const CPubExhibitFileRow& row, CKestrinPubExhibitFile& file)
{
    // The case id is not carried over to the object, so Save and Delete need it from the caller.
    file.SetID(row.dwPubExhibitFileID);
    file.Set(row.dwPubExhibitID, row.szOrigPath, row.dwType, row.szTitle.c_str(), row.bVisible != 0, row.bPdf != 0);
    file.SetOrderNum(row.dwOrderNum);
    file.GUID = row.szGUID;
    file.SetNumImages(row.dwNumImages);
}

bool CPubExhibitFileTable::Save(uint32_t caseId, CKestrinPubExhibitFile* file)
{
    if (!file)
        return false;
    // In the unsigned field -1 is 4294967295. The id has to be settled before the select below,
    // which looks for it. It stays on the object when a later step fails, so a repeated Save
    // reuses it.
    if (file->ID == static_cast<uint32_t>(-1)) {
        uint32_t id = 0;
        if (!AllocateId(caseId, id))
            return false;
        file->SetID(id);
    } else if (!RaiseNextId(caseId, file->ID, true)) {
        return false;
    }
    CKestrinCursor<CPubExhibitFileRow> cursor(Columns());
    if (!OpenByKey(caseId, file->ID, cursor))
        return false;
    // MoveNext returns false both for no row and for a failed read; a negative result tells them
    // apart. Without the check a failed read would go on to Insert as though the row were missing.
    const bool found = cursor.MoveNext();
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    // Each mapped column is assigned, so nothing of a found row is left over. Moving file 6 from
    // exhibit 3 to exhibit 8 rewrites its row with the new exhibit id instead of adding a second
    // one.
    CPubExhibitFileRow& row = cursor.GetRow();
    row.CaseItemID = caseId;
    row.dwPubExhibitFileID = file->ID;
    row.dwPubExhibitID = file->PubExhibitID;
    row.szOrigPath = Utf8Left(file->OrigPath, CPubExhibitFileRow::kTextWidth);
    row.szTitle = Utf8Left(file->Title, CPubExhibitFileRow::kTextWidth);
    row.szGUID = Utf8Left(file->GUID, CPubExhibitFileRow::kTextWidth);
    row.dwType = file->Type;
    row.bVisible = file->IsVisible() ? 1 : 0;
    row.bPdf = file->IsPdf() ? 1 : 0;
    row.dwOrderNum = file->OrderNum;
    row.dwNumImages = file->NumImages;
    const bool written = found ? cursor.SetData() : cursor.Insert();
    return Keep(written ? S_OK : cursor.GetLastResult());
}

bool CPubExhibitFileTable::Load(uint32_t caseId, uint32_t fileId, CKestrinPubExhibitFile* file)
{
    if (!file)
        return false;
    CKestrinCursor<CPubExhibitFileRow> cursor(Columns());
    if (!OpenByKey(caseId, fileId, cursor, false))
        return false;
    if (!cursor.MoveNext()) {
        // Keep's answer is not passed on, since the walk can end without an error and there is
        // still no file to return; the kept result tells the two cases apart.
        Keep(cursor.GetLastResult());
        return false;
    }
    FillObject(cursor.GetRow(), *file);
    return true;
}

bool CPubExhibitFileTable::LoadInto(CPubExhibitFileList& list, CKestrinCursor<CPubExhibitFileRow>& cursor)
{
    while (cursor.MoveNext()) {
        // The list takes over ownership of the object. When a read fails halfway, the files
        // appended so far stay in the list, so a false result does not mean an empty one.
        auto file = std::make_unique<CKestrinPubExhibitFile>();
        FillObject(cursor.GetRow(), *file);
        list.Append(std::move(file));
    }
    return Keep(cursor.GetLastResult());
}

bool CPubExhibitFileTable::LoadAll(uint32_t caseId, CPubExhibitFileList* list)
{
    if (!list)
        return false;
    list->RemoveAll();
    CKestrinCursor<CPubExhibitFileRow> cursor(Columns());
    return OpenSelect(std::string("SELECT %s FROM %s WHERE CaseItemID = %lu") + kOrder, cursor, false, caseId) &&
           LoadInto(*list, cursor);
}

bool CPubExhibitFileTable::LoadForExhibit(uint32_t caseId, CPubExhibitFileList* list, uint32_t exhibitId)
{
    if (!list)
        return false;
    list->RemoveAll();
    CKestrinCursor<CPubExhibitFileRow> cursor(Columns());
    return OpenByExhibit(caseId, exhibitId, cursor, false) && LoadInto(*list, cursor);
}

bool CPubExhibitFileTable::Delete(uint32_t caseId, const CKestrinPubExhibitFile* file)
{
    if (!file)
        return false;
    CKestrinCursor<CPubExhibitFileRow> cursor(Columns());
    // Only the object's id is read, and the object is left as it is; rows are selected by case and
    // file id, not by exhibit.
    return OpenByKey(caseId, file->ID, cursor) && DeleteAll(cursor);
}

bool CPubExhibitFileTable::DeleteForExhibit(uint32_t caseId, uint32_t exhibitId)
{
    CKestrinCursor<CPubExhibitFileRow> cursor(Columns());
    return OpenByExhibit(caseId, exhibitId, cursor) && DeleteAll(cursor);
}

} // namespace KestrinConv
