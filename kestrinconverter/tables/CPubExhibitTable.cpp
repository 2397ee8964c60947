/*
 * Stores published exhibits and finds them again by id or by GUID. Save copies an object into a
 * cursor's row and updates or inserts it, and FillObject does the reverse for Load, LoadAll and
 * LoadByGuid. LoadByGuid and HasGuid share one select but treat the text differently: the first
 * strips a file extension, the second compares it as given. LoadSummary skips the exhibit object
 * and fills a document reference straight from the row.
 */
#include "kestrinconverter/tables/CPubExhibitTable.h"

#include <strings.h>

namespace KestrinConv {

const KestrinColumnMap<CPubExhibitRow>& CPubExhibitTable::Columns() const
{
    using L = kestrin70::PubExhibitCX;
    using R = CPubExhibitRow;
    constexpr int w = static_cast<int>(R::kTextWidth);
    // Cursors read and write through this map, so a field that is added to the row but not listed
    // here is neither loaded nor stored.
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::PubExhibitItemID, &R::PubExhibitItemID},
        {L::ExhibitNum, &R::ExhibitNum, w, true},
        {L::FullTitle, &R::FullTitle, w, true},
        {L::PubExhibitName, &R::PubExhibitName, w, true},
        {L::Type, &R::Type, w, true},
        {L::Author, &R::Author, w, true},
        {L::Recipient, &R::Recipient, w, true},
        {L::BeginBatesStr, &R::BeginBatesStr, w, true},
        {L::EndBatesStr, &R::EndBatesStr, w, true},
        {L::DateValid, &R::DateValid},
        {L::Date, &R::Date},
        {L::Prefix, &R::Prefix, w, true},
        {L::GUID, &R::GUID, w},
        {L::BundleID, &R::BundleID},
        {L::Flags, &R::Flags},
    };
    return columns;
}

void CPubExhibitTable::DumpRow(std::FILE* file, const CPubExhibitRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.PubExhibitItemID));
    std::fprintf(file, "szExhibitNum: %s\n\n", row.ExhibitNum.c_str());
    std::fprintf(file, "szFullTitle: %s\n\n", row.FullTitle.c_str());
    std::fprintf(file, "szPubExhibitName: %s\n\n", row.PubExhibitName.c_str());
    std::fprintf(file, "szType: %s\n\n", row.Type.c_str());
    std::fprintf(file, "szAuthor: %s\n\n", row.Author.c_str());
    std::fprintf(file, "szRecipient: %s\n\n", row.Recipient.c_str());
    std::fprintf(file, "szBeginBates: %s\n", row.BeginBatesStr.c_str());
    std::fprintf(file, "szEndBates: %s\n", row.EndBatesStr.c_str());
    std::fprintf(file, "bDateValid: %d\n", static_cast<int>(row.DateValid));
    std::fprintf(file, "nDate: %d\n", static_cast<int>(row.Date));
    std::fprintf(file, "szPrefix: %s\n\n", row.Prefix.c_str());
    std::fprintf(file, "szGUID: %s\n\n", row.GUID.c_str());
    std::fprintf(file, "nBundleId: %d\n", static_cast<int>(row.BundleID));
    std::fprintf(file, "nFlags: %d\n", static_cast<int>(row.Flags));
}

void CPubExhibitTable::FillObject(const CPubExhibitRow& row, CKestrinPubExhibit& exhibit)
{
    // Works for a fresh object and for one already in use, as each row field except the case id is
    // handed over.
    exhibit.SetID(row.PubExhibitItemID);
    exhibit.SetNumberAndTitle(row.ExhibitNum, row.FullTitle);
    exhibit.Author = row.Author;
    exhibit.BeginBatesStr = row.BeginBatesStr;
    exhibit.EndBatesStr = row.EndBatesStr;
    exhibit.SetDate(row.Date, row.DateValid != 0);
    exhibit.Prefix = row.Prefix;
    exhibit.PubExhibitName = row.PubExhibitName;
    exhibit.Recipient = row.Recipient;
    exhibit.Type = row.Type;
    exhibit.GUID = row.GUID;
    exhibit.BundleID = row.BundleID;
    exhibit.Flags = row.Flags;
}

bool CPubExhibitTable::Save(uint32_t caseId, CKestrinPubExhibit* exhibit)
{
    if (!exhibit)
        return false;
    // A new exhibit needs its id before OpenByKey can look for the row. The id is set on the
    // object at once and remains there if the write fails, so the next Save takes the other branch
    // with the same id.
    if (exhibit->ID == static_cast<uint32_t>(-1)) {
        uint32_t id = 0;
        if (!AllocateId(caseId, id))
            return false;
        exhibit->SetID(id);
    } else if (!RaiseNextId(caseId, exhibit->ID, true)) {
        return false;
    }
    CKestrinCursor<CPubExhibitRow> cursor(Columns());
    if (!OpenByKey(caseId, exhibit->ID, cursor))
        return false;
    // No row is the normal case for a new exhibit and leads to Insert, whereas a negative result
    // is a read error and must stop here, or an existing exhibit could be inserted again.
    const bool found = cursor.MoveNext();
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    // After a successful MoveNext this buffer holds the stored row, otherwise it serves as the new
    // one. The assignments cover each mapped column, so both cases can share them.
    CPubExhibitRow& row = cursor.GetRow();
    row.CaseItemID = caseId;
    row.PubExhibitItemID = exhibit->ID;
    row.ExhibitNum = exhibit->ExhibitNum;
    row.FullTitle = exhibit->FullTitle;
    row.PubExhibitName = exhibit->PubExhibitName;
    row.Type = exhibit->Type;
    row.Author = exhibit->Author;
    row.Recipient = exhibit->Recipient;
    row.BeginBatesStr = exhibit->BeginBatesStr;
    row.EndBatesStr = exhibit->EndBatesStr;
    row.Prefix = exhibit->Prefix;
    row.GUID = exhibit->GUID;
    row.DateValid = exhibit->IsDateValid() ? 1 : 0;
    row.Date = exhibit->Date;
    row.BundleID = exhibit->BundleID;
    row.Flags = exhibit->Flags;
    const bool written = found ? cursor.SetData() : cursor.Insert();
    return Keep(written ? S_OK : cursor.GetLastResult());
}

bool CPubExhibitTable::Load(uint32_t caseId, uint32_t id, CKestrinPubExhibit* exhibit)
{
    // The row is read into a local first, so the caller's exhibit stays untouched when the id is
    // not found.
    CPubExhibitRow row;
    if (!exhibit || !LoadRow(caseId, id, row))
        return false;
    FillObject(row, *exhibit);
    return true;
}

bool CPubExhibitTable::LoadAll(uint32_t caseId, CPubExhibitList* list)
{
    if (!list)
        return false;
    list->RemoveAll();
    CKestrinCursor<CPubExhibitRow> cursor(Columns());
    // There is no ORDER BY here, unlike in the selects of the exhibit files, so the exhibits come
    // in whatever order the engine returns them.
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    while (cursor.MoveNext()) {
        auto exhibit = std::make_unique<CKestrinPubExhibit>();
        FillObject(cursor.GetRow(), *exhibit);
        list->Append(std::move(exhibit));
    }
    return Keep(cursor.GetLastResult());
}

bool CPubExhibitTable::OpenByGuid(uint32_t caseId, const std::string& guid, CKestrinCursor<CPubExhibitRow>& cursor)
{
    // The GUID is bound to the question mark instead of being written into the format, so quotes
    // and percent signs in it need no escaping. The two zeros fill number arguments that this
    // format does not use.
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND GUID = ?", cursor, false, caseId, 0, 0,
                      {ado::Variant(guid)});
}

bool CPubExhibitTable::LoadByGuid(uint32_t caseId, const char* guid, CKestrinPubExhibit* exhibit)
{
    if (!guid || !exhibit)
        return false;
    std::string text = guid;
    // The length test keeps the pointer from landing before the start of a short text. "ab12.XML"
    // has 8 characters, its last 4 match, and "ab12" is left. Only one ending is removed, so
    // "a.xml.xml" is looked up as "a.xml".
    if (text.size() >= 4 && strcasecmp(text.c_str() + text.size() - 4, ".xml") == 0)
        text.resize(text.size() - 4);
    CKestrinCursor<CPubExhibitRow> cursor(Columns());
    if (!OpenByGuid(caseId, text, cursor))
        return false;
    if (!cursor.MoveNext()) {
        // A GUID without a row and a failed read both return false; the result given to Keep is
        // what differs.
        Keep(cursor.GetLastResult());
        return false;
    }
    FillObject(cursor.GetRow(), *exhibit);
    return true;
}

bool CPubExhibitTable::HasGuid(uint32_t caseId, const std::string& guid)
{
    CKestrinCursor<CPubExhibitRow> cursor(Columns());
    // False covers a failed select or read as well as a GUID that no row holds.
    return OpenByGuid(caseId, guid, cursor) && cursor.MoveNext();
}

bool CPubExhibitTable::LoadSummary(uint32_t caseId, uint32_t id, CKestrinDocRef* reference)
{
    CPubExhibitRow row;
    if (!reference || !LoadRow(caseId, id, row))
        return false;
    reference->Name = row.PubExhibitName;
    reference->FileBase = row.GUID;
    reference->Title = row.FullTitle;
    // The row has nothing for these three, so they are reset in case the caller's reference still
    // holds values from an earlier use.
    reference->Notes.clear();
    reference->Time = 0;
    reference->Spare = 0;
    // The date is copied without its DateValid flag, so the reference alone does not show whether
    // the exhibit's date counts as valid.
    reference->Date = row.Date;
    return true;
}

} // namespace KestrinConv
