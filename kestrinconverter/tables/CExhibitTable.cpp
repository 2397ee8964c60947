/*
 * Saves exhibits by id and gives a new table its first one. A save settles the id first, drawing
 * from the case's counter or raising it, then looks for the row under that id and updates or
 * inserts it through the same cursor. CreateTable sends the default exhibit down the same path.
 */
#include "kestrinconverter/tables/CExhibitTable.h"

namespace KestrinConv {

const KestrinColumnMap<CExhibitRow>& CExhibitTable::Columns() const
{
    using L = kestrin70::ExhibitCX;
    using R = CExhibitRow;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::ExhibitItemID, &R::ExhibitItemID},
        {L::ExhibitTypeID, &R::ExhibitTypeID},
        {L::ExhibitFlags, &R::ExhibitFlags},
        {L::ExhibitDescription, &R::ExhibitDescription, static_cast<int>(R::kDescriptionWidth)},
    };
    return columns;
}

void CExhibitTable::DumpRow(std::FILE* file, const CExhibitRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.ExhibitItemID));
    std::fprintf(file, "dwType: %d\n", static_cast<int>(row.ExhibitTypeID));
    std::fprintf(file, "dwFlags: %d\n", static_cast<int>(row.ExhibitFlags));
    std::fprintf(file, "szExhibitName: %s\n\n", row.ExhibitDescription.c_str());
}

bool CExhibitTable::CreateTable()
{
    if (!CKestrinRowTable::CreateTable())
        return false;
    CKestrinExhibit defaultExhibit;
    defaultExhibit.ID = 0;
    SaveExhibit(1, &defaultExhibit);
    return true;
}

bool CExhibitTable::SaveExhibit(uint32_t caseId, CKestrinExhibit* exhibit)
{
    if (!exhibit)
        return false;
    // The unsigned form of -1 is 4294967295; just that value asks for a new id, while 0 takes the
    // branch that raises the counter.
    if (exhibit->ID == static_cast<uint32_t>(-1)) {
        uint32_t id = 0;
        if (!AllocateId(caseId, id))
            return false;
        // The caller's exhibit has the new id from here on, even if opening or writing the row
        // fails.
        exhibit->ID = id;
    } else if (!RaiseNextId(caseId, exhibit->ID, true)) {
        return false;
    }
    // Not SaveRow: id 0 is the default exhibit's own, not a request for a new one.
    CKestrinCursor<CExhibitRow> cursor(Columns());
    if (!OpenById(caseId, exhibit->ID, cursor))
        return false;
    const bool found = cursor.MoveNext();
    // MoveNext answers false both for no row and for a failed read; a negative result marks the
    // failure, which must not lead to an insert.
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    CExhibitRow& row = cursor.GetRow();
    row.CaseItemID = caseId;
    row.ExhibitItemID = exhibit->ID;
    row.ExhibitTypeID = exhibit->TypeID;
    row.ExhibitFlags = exhibit->ExhibitFlags;
    row.ExhibitDescription = Utf8Left(exhibit->Description, CExhibitRow::kDescriptionWidth);
    const bool written = found ? cursor.SetData() : cursor.Insert();
    return Keep(written ? S_OK : cursor.GetLastResult());
}

} // namespace KestrinConv
