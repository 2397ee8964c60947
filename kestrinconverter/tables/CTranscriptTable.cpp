/*
 * Reads, finds, caches and saves the transcript rows of a case by turning CTranscriptAccessor rows
 * into CKestrinTranscript objects and back. Lookups by file name cut the name down to a stem in
 * FindByFileName and then go through OpenByGUID, which the direct GUID calls use as well. Lists
 * come from ReadChain, while the caches are filled by loops of their own. The row with id 0 is a
 * placeholder, and the lookups by GUID, the lists and the caches all pass over it. Cursor results
 * are handed to Keep, so GetLastResult can be asked after a call that answered false.
 */
#include "kestrinconverter/tables/CTranscriptTable.h"

#include "platform/ado/sqlite/CaseFold.h"

#include <algorithm>

namespace KestrinConv {

// The order of the entries matters as well as their names: OpenByFolder in the header passes 18,
// which is the place of FolderItemID here, counted from zero. A column put in before it would
// shift that number.
const KestrinColumnMap<CTranscriptAccessor>& CTranscriptTable::Columns() const
{
    using L = kestrin70::TranscriptCX;
    using R = CTranscriptAccessor;
    // Built on the first call and shared by every table object after that, so the reference handed
    // out stays valid while cursors use it. The third value of a text entry is its length limit.
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID},
        {L::TranscriptItemID, &R::dwID},
        {L::dwFlags, &R::dwFlags},
        {L::dwFileFormat, &R::dwFileFormat},
        {L::dwDate, &R::dwDate},
        {L::dwTime, &R::dwTime},
        {L::dwDocType, &R::dwDocType},
        {L::szFileBaseName, &R::szFileBaseName, 255},
        {L::szDescription, &R::szDescription, 127},
        {L::szNotes, &R::szNotes, 255},
        {L::szDeponent, &R::szDeponent, 127},
        {L::szDepoAttorney, &R::szDepoAttorney, 127},
        {L::szDepoParty, &R::szDepoParty, 127},
        {L::szVolume, &R::szVolume, 127},
        {L::szDefendant, &R::szDefendant, 127},
        {L::szPlaintiff, &R::szPlaintiff, 127},
        {L::szCaseNumber, &R::szCaseNumber, 127},
        {L::szGUID, &R::szGUID, 41},
        {L::FolderItemID, &R::dwFolderID},
        {L::BundleID, &R::dwBundleId},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CTranscriptTable::ForeignKeys() const
{
    using L = kestrin70::TranscriptCX;
    return {{"fk_TxFolder", L::FolderItemID, kestrin70::FolderCX::Name, kestrin70::FolderCX::FolderItemID}};
}

void CTranscriptTable::DumpRow(std::FILE* file, const CTranscriptAccessor& row) const
{
    // The casts match the %d of the formats, so an id above 2147483647 prints as a negative
    // number.
    const auto n = [](uint32_t v) { return static_cast<int>(v); };
    std::fprintf(file, "dwProjID: %d\n", n(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", n(row.dwID));
    std::fprintf(file, "dwFlags: %d\n", n(row.dwFlags));
    std::fprintf(file, "dwFileFormat: %d\n", n(row.dwFileFormat));
    std::fprintf(file, "dwDate: %d\n", n(row.dwDate));
    std::fprintf(file, "dwTime: %d\n", n(row.dwTime));
    std::fprintf(file, "dwDocType: %d\n", n(row.dwDocType));
    std::fprintf(file, "dwFolderID: %d\n", n(row.dwFolderID));
    std::fprintf(file, "szFileBaseName: %s\n", row.szFileBaseName.c_str());
    std::fprintf(file, "szDescription: %s\n", row.szDescription.c_str());
    std::fprintf(file, "szNotes: %s\n", row.szNotes.c_str());
    std::fprintf(file, "szDeponent: %s\n", row.szDeponent.c_str());
    std::fprintf(file, "szDepoAttorney: %s\n", row.szDepoAttorney.c_str());
    std::fprintf(file, "szDepoParty: %s\n", row.szDepoParty.c_str());
    std::fprintf(file, "szVolume: %s\n", row.szVolume.c_str());
    std::fprintf(file, "szDefendant: %s\n", row.szDefendant.c_str());
    std::fprintf(file, "szPlaintiff: %s\n", row.szPlaintiff.c_str());
    std::fprintf(file, "szCaseNumber: %s\n", row.szCaseNumber.c_str());
    std::fprintf(file, "szGUID: %s\n\n", row.szGUID.c_str());
    std::fprintf(file, "dwBundleId: %d\n\n", n(row.dwBundleId));
}

// The three names and the width of 127 repeat the entries in Columns(); a change to one of them
// has to be made in both places.
bool CTranscriptTable::AddPartyColumns()
{
    using L = kestrin70::TranscriptCX;
    CKestrinTableDef definition(3, m_tableName, m_connection.GetProvider());
    definition.AddTextColumn(L::szDefendant, 127, false);
    definition.AddTextColumn(L::szPlaintiff, 127, false);
    definition.AddTextColumn(L::szCaseNumber, 127, false);
    const bool added = m_connection.AlterColumns(definition, false);
    Keep(m_connection.GetLastResult());
    return added;
}

// Both strings keep what they held when the row cannot be loaded.
bool CTranscriptTable::GetNameAndDescription(uint32_t caseId, uint32_t id, std::string& name,
                                             std::string& description)
{
    CTranscriptAccessor row;
    if (!LoadRow(caseId, id, row))
        return false;
    name = row.szFileBaseName;
    description = row.szDescription;
    return true;
}

// Fills only some of the fields and leaves the transcript's ID alone; LoadById is the call that
// goes through ReadRecord. A null transcript answers false before any query.
bool CTranscriptTable::GetInfo(uint32_t caseId, uint32_t id, CKestrinTranscript* transcript)
{
    CTranscriptAccessor row;
    if (!transcript || !LoadRow(caseId, id, row))
        return false;
    // The GUID is folded here just as OpenByGUID folds what it looks for, so FileBase has the
    // letter case of the search value.
    transcript->FileBase = ado::FoldCase(row.szGUID);
    transcript->Name = row.szFileBaseName;
    transcript->Title = row.szDescription;
    transcript->Notes = row.szNotes;
    transcript->DocType = row.dwDocType;
    // The column is wider than the field: a stored 0x00010005 becomes 0x0005.
    transcript->Time = static_cast<uint16_t>(row.dwTime & 0xFFFF);
    transcript->Date = row.dwDate;
    return true;
}

// The GUID is bound to the question mark instead of being formatted into the text, so a quote in a
// file name stays part of the value. The two zeros fill number places this format does not use.
bool CTranscriptTable::OpenByGUID(uint32_t caseId, const std::string& guid,
                                  CKestrinCursor<CTranscriptAccessor>& cursor)
{
    // The placeholder (empty GUID) is no transcript: an empty stem finds nothing.
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND TranscriptItemID <> 0 AND szGUID = ?", cursor,
                      false, caseId, 0, 0,
                      {ado::Variant(ado::FoldCase(guid))});
}

// The cut is by count and does not look for a dot: "AB12.txt" gives "AB12", but "a.jpeg" gives
// "a.". Lengths are taken with the Utf8 helpers, not from the byte size. A name of 46 characters
// leaves a stem of 42 and is still looked up; one of 47 is turned away before the query.
bool CTranscriptTable::FindByFileName(uint32_t caseId, const std::string& fileName, CTranscriptAccessor& row)
{
    // The extension is the last four characters; a shorter name leaves an empty stem, which no
    // row has.
    const size_t length = Utf8Length(fileName);
    const std::string stem = length < 4 ? std::string() : Utf8Left(fileName, length - 4);
    if (Utf8Length(stem) > kMaxFileStem)
        return false;
    // A failed open and an empty answer both return false, so the cursor's result is kept for
    // callers who must tell them apart.
    CKestrinCursor<CTranscriptAccessor> cursor(Columns());
    if (!OpenByGUID(caseId, stem, cursor) || !cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    row = cursor.GetRow();
    return true;
}

bool CTranscriptTable::FindIdByFileName(uint32_t caseId, const std::string& fileName, uint32_t& id)
{
    id = 0;
    CTranscriptAccessor row;
    if (!FindByFileName(caseId, fileName, row))
        return false;
    id = row.dwID;
    return true;
}

// When nothing is found the id is 0, but the description keeps its earlier text.
bool CTranscriptTable::FindIdAndDescriptionByFileName(uint32_t caseId, const std::string& fileName, uint32_t& id,
                                                      std::string& description)
{
    id = 0;
    CTranscriptAccessor row;
    if (!FindByFileName(caseId, fileName, row))
        return false;
    id = row.dwID;
    description = row.szDescription;
    return true;
}

bool CTranscriptTable::CacheById(uint32_t caseId, CTranscriptRowCache& cache)
{
    CKestrinCursor<CTranscriptAccessor> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    // MoveNext ends the loop at the last row and also on a read error, so the result kept
    // afterwards decides the answer. Rows added before an error stay in the cache.
    while (cursor.MoveNext())
        if (cursor.GetRow().dwID != 0)
            cache.AddById(cursor.GetRow());
    return Keep(cursor.GetLastResult());
}

bool CTranscriptTable::CacheByFileName(uint32_t caseId, CTranscriptRowCache& cache)
{
    CKestrinCursor<CTranscriptAccessor> cursor(Columns());
    const char* byCase = "SELECT %s FROM %s WHERE CaseItemID = %lu";
    // Only the one error code leads to the repair; any other failure returns at once. The select
    // is tried again a single time, after the columns were added.
    if (!OpenSelect(byCase, cursor, false, caseId)) {
        // A table made before the party columns: the select names columns it lacks.
        if (GetLastResult() != ado::DB_E_PARAMNOTOPTIONAL || !AddPartyColumns() ||
            !OpenSelect(byCase, cursor, false, caseId))
            return false;
    }
    while (cursor.MoveNext())
        if (cursor.GetRow().dwID != 0)
            cache.AddByFileName(cursor.GetRow());
    return Keep(cursor.GetLastResult());
}

bool CTranscriptTable::LoadFromCache(const std::string& fileName, CKestrinTranscript* transcript,
                                     const CTranscriptRowCache& cache)
{
    const CTranscriptAccessor* row = transcript ? cache.FindByFileName(fileName) : nullptr;
    return row && transcript->ReadRecord(*row);
}

// The chain is emptied first, so a failed open leaves it empty, while a read that breaks off
// leaves the rows read so far.
bool CTranscriptTable::ReadChain(const char* format, uint32_t caseId, CKestrinTranscriptChain& chain,
                                 uint32_t* lastCaseId)
{
    chain.clear();
    CKestrinCursor<CTranscriptAccessor> cursor(Columns());
    if (!OpenSelect(format, cursor, false, caseId))
        return false;
    while (cursor.MoveNext()) {
        // Set before the placeholder test, so a case holding nothing but its placeholder still
        // counts. Without any rows the caller's value stays as it was.
        if (lastCaseId)
            *lastCaseId = cursor.GetRow().dwProjID;
        if (cursor.GetRow().dwID != 0)
            chain.push_back(std::make_unique<CKestrinTranscript>(cursor.GetRow()));
    }
    // Each row read goes in front of those before it.
    std::reverse(chain.begin(), chain.end());
    return Keep(cursor.GetLastResult());
}

bool CTranscriptTable::LoadList(uint32_t caseId, CKestrinTranscriptChain& chain)
{
    return ReadChain("SELECT %s FROM %s WHERE CaseItemID = %lu", caseId, chain, nullptr);
}

bool CTranscriptTable::LoadAll(uint32_t caseId, CKestrinNode* node)
{
    // Rows do not pass through ReadChain here, so they are not reversed as in LoadList.
    return AppendCaseRows(caseId, node, [](const CTranscriptAccessor& row) { return new CKestrinTranscript(row); });
}

bool CTranscriptTable::LoadListAllCases(CKestrinTranscriptChain& chain, uint32_t& lastCaseId)
{
    // The format has no place for a number, so the 0 given as case has no effect.
    return ReadChain("SELECT %s FROM %s", 0, chain, &lastCaseId);
}

bool CTranscriptTable::LoadById(uint32_t caseId, uint32_t id, CKestrinTranscript* transcript)
{
    CTranscriptAccessor row;
    return transcript && LoadRow(caseId, id, row) && transcript->ReadRecord(row);
}

bool CTranscriptTable::LoadByGUID(uint32_t caseId, const std::string& guid, CKestrinTranscript* transcript)
{
    if (!transcript)
        return false;
    CKestrinCursor<CTranscriptAccessor> cursor(Columns());
    if (!OpenByGUID(caseId, guid, cursor) || !cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    return transcript->ReadRecord(cursor.GetRow());
}

// False can also mean that the query failed; the kept result shows which it was.
bool CTranscriptTable::ExistsByGUID(uint32_t caseId, const std::string& guid)
{
    CKestrinCursor<CTranscriptAccessor> cursor(Columns());
    const bool found = OpenByGUID(caseId, guid, cursor) && cursor.MoveNext();
    Keep(cursor.GetLastResult());
    return found;
}

bool CTranscriptTable::Save(uint32_t caseId, CKestrinTranscript* transcript)
{
    if (!transcript)
        return false;
    CTranscriptAccessor row;
    transcript->WriteRecord(row);
    if (!SaveRow(caseId, row))
        return false;
    // SaveRow may have drawn a new id, so it is copied back, and only after success: a failed save
    // leaves the transcript's ID unchanged.
    transcript->ID = row.dwID;
    return true;
}

} // namespace KestrinConv
