/*
 * Moves result rows between their table and CContentsResult objects and sends an event for certain
 * changes. Ids come from the counters shared with reports, so NextId alters both of them. Save and
 * Delete send their event before the write, so an event does not prove that the write succeeded.
 * Unlike the report table, they open no transaction of their own here.
 */
#include "kestrinconverter/tables/CResultTable.h"

#include "kestrinconverter/support/CConverterSettings.h"
#include "kestrinconverter/tables/CReportTable.h"

#include <memory>

namespace KestrinConv {

CEventProducer& CResultTable::Notifier()
{
    // One for the process, made by the first table and shared by every later one.
    struct CResultTblNotifier : CEventProducer {
        CResultTblNotifier() { RegisterEvent(kResultEventClass, kResultRowChangedNumber); }
        std::string GetName() const override { return "CResultTblNotifier"; }
    };
    // A function's static is built once, at the first call, even when several threads arrive
    // together, so the event is registered a single time.
    static CResultTblNotifier notifier;
    return notifier;
}

namespace {

void SendRowChanged(uint32_t resultId)
{
    CKestrinItemEvent event(kResultEventClass, kResultRowChangedNumber, resultId);
    CResultTable::Notifier().SendEvent(event);
}

} // namespace

CResultTable::CResultTable(CKestrinConnection& connection, const std::string& tableName)
    : CKestrinRowTable(connection, tableName)
{
    // Called for its effect alone: the event is registered as soon as a table exists, before any
    // row changes.
    Notifier();
}

const KestrinColumnMap<CResultRow>& CResultTable::Columns() const
{
    using L = kestrin70::ResultCX;
    using R = CResultRow;
    // Shared by every table object. Each text column carries a width of its own as the third
    // value.
    static const KestrinColumnMap<CResultRow> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::ResultItemID, &R::ResultItemID},
        {L::ReportItemID, &R::ReportItemID},
        {L::CreationDate, &R::CreationDate},
        {L::ModifyDate, &R::ModifyDate},
        {L::IsReadOnly, &R::IsReadOnly},
        {L::szGUID, &R::szGUID, static_cast<int>(R::kGuidWidth)},
        {L::szDescription, &R::szDescription, static_cast<int>(R::kDescriptionWidth)},
        {L::szResultName, &R::szResultName, static_cast<int>(R::kNameWidth)},
        {L::szUser, &R::szUser, static_cast<int>(R::kUserWidth)},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CResultTable::ForeignKeys() const
{
    using L = kestrin70::ResultCX;
    return {{"fk_ResultReport", L::ReportItemID, kestrin70::ReportCX::Name, kestrin70::ReportCX::ReportItemID}};
}

void CResultTable::DumpRow(std::FILE* file, const CResultRow& row) const
{
    const auto n = [](uint32_t v) { return static_cast<int>(v); };
    std::fprintf(file, "dwProjID: %d\n", n(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", n(row.ResultItemID));
    std::fprintf(file, "dwReportID: %d\n", n(row.ReportItemID));
    std::fprintf(file, "szGUID: %s\n\n", row.szGUID.c_str());
}

// The id drawn ends up in dwReport, not in dwResult: from 20 and 20 it is 21, with dwResult still
// 20. The larger counter leads the next draw, so that one gives 22.
uint32_t CResultTable::NextId(CNextIdsRow& row) { return NextReportOrResultId(row); }

bool CResultTable::SeedNextId()
{
    CKestrinCursor<CResultRow> cursor(Columns());
    if (!OpenById(1, CContentsResult::kSearchResultId, cursor))
        return false;
    if (cursor.MoveNext())
        return false;
    // No row was read; only a result that is not negative shows that the row is really missing and
    // may be written.
    if (cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    cursor.Close();
    CContentsResult search(nullptr, "Search", std::string());
    search.ID = CContentsResult::kSearchResultId;
    search.SetOwnerId(0);
    const double now = KestrinDateNow();
    search.SetDates(now, now);
    search.SetReadOnly(false);
    CResultRow row;
    search.GetRecord(row);
    // Set after GetRecord, so that the case number stands whatever the object filled in.
    row.CaseItemID = 1;
    // The counter is raised only once the row is in; a failed insert leaves it alone.
    if (!Insert(row))
        return false;
    return RaiseNextId(1, 20, false);
}

bool CResultTable::OpenByResultItemIDs(uint32_t caseId, const std::string& text, CKestrinCursor<CResultRow>& cursor)
{
    // Only numbers of ours enter the statement.
    std::vector<uint32_t> ids;
    size_t at = 0;
    const auto blanks = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    for (;;) {
        blanks();
        uint64_t value = 0;
        const size_t start = at;
        // The limit is tested before each digit, so the value stops growing one digit past 32 bits
        // and cannot overflow 64. 4294967295 passes, 4294967296 is refused below.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= 0xFFFFFFFFull)
            value = value * 10 + static_cast<uint64_t>(text[at++] - '0');
        // No digit where a number is due: an empty text, "1,,2" and "1," all end here.
        if (at == start || value > 0xFFFFFFFFull)
            return Keep(E_INVALIDARG);
        ids.push_back(static_cast<uint32_t>(value));
        blanks();
        if (at == text.size())
            break;
        if (text[at++] != ',')
            return Keep(E_INVALIDARG);
    }
    // The ids go on in the order of the text, with duplicates kept.
    return OpenByIdList(caseId, ids, cursor);
}

uint32_t CResultTable::GetFreeId(uint32_t caseId, uint32_t resultId)
{
    CKestrinCursor<CResultRow> cursor(Columns());
    // 0 tells that the lookup could not be opened. Otherwise resultId comes back when no row with
    // it is read, and a newly drawn id when one is and the draw works.
    if (!OpenById(caseId, resultId, cursor))
        return 0;
    if (!cursor.MoveNext())
        return resultId;
    cursor.Close();
    uint32_t fresh = 0;
    return AllocateId(caseId, fresh) ? fresh : resultId;
}

bool CResultTable::InsertEmptyResult(uint32_t caseId)
{
    CKestrinCursor<CResultRow> cursor(Columns());
    // As with the default report, the cursor serves the insert alone and no row is read.
    if (!OpenByCase(caseId, cursor))
        return false;
    // Dates 0, not read-only, empty texts beside the four values it sets.
    cursor.GetRow() = CResultRow();
    cursor.GetRow().CaseItemID = caseId;
    const bool inserted = cursor.Insert();
    Keep(cursor.GetLastResult());
    return inserted;
}

bool CResultTable::Load(uint32_t caseId, uint32_t resultId, CContentsResult* result)
{
    CResultRow row;
    // The object is changed only after its row was read, so a failed load leaves it as it was.
    if (!result || !LoadRow(caseId, resultId, row))
        return false;
    result->SetFromRecord(row);
    return true;
}

bool CResultTable::LoadByReport(uint32_t caseId, CKestrinReport* report)
{
    if (!report)
        return false;
    CKestrinCursor<CResultRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND ReportItemID = %lu", cursor, false, caseId,
                    report->ID))
        return false;
    const std::string folder = CConverterSettings::Get().GetResultsFolder();
    while (cursor.MoveNext()) {
        auto result = std::make_unique<CContentsResult>(cursor.GetRow(), folder);
        result->SetFolder(folder);
        // Only the value 1 turns grouping on; 2, for instance, counts as off.
        result->SetGroupByIssues(report->GroupByIssues == 1);
        // The report takes the result over. Children it already has are not removed first.
        report->AppendChild(result.release());
    }
    return Keep(cursor.GetLastResult());
}

bool CResultTable::Save(uint32_t caseId, CContentsResult* result)
{
    if (!result)
        return false;
    // The id is stored in the object at once and stays there even if the write below fails.
    if (result->ID == 0 && !AllocateId(caseId, result->ID))
        return false;
    CKestrinCursor<CResultRow> cursor(Columns());
    if (!OpenById(caseId, result->ID, cursor))
        return false;
    const bool found = cursor.MoveNext();
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    CResultRow& row = cursor.GetRow();
    row = CResultRow();
    result->GetRecord(row);
    row.CaseItemID = caseId;
    // Only an update of the search result is announced; its first insert and the saving of other
    // results are silent.
    if (found && row.ResultItemID == CContentsResult::kSearchResultId)
        SendRowChanged(CContentsResult::kSearchResultId);
    const bool written = found ? cursor.SetData() : cursor.Insert();
    return Keep(written ? S_OK : cursor.GetLastResult());
}

bool CResultTable::Delete(uint32_t caseId, CContentsResult* result)
{
    if (!result)
        return false;
    CKestrinCursor<CResultRow> cursor(Columns());
    if (!OpenById(caseId, result->ID, cursor))
        return false;
    bool deleted = false;
    while (cursor.MoveFirst()) {
        // The id has to be taken from the row while the cursor still stands on it, so the event
        // comes before the deletion.
        SendRowChanged(cursor.GetRow().ResultItemID);
        if (!cursor.Delete())
            break;
        deleted = true;
    }
    Keep(cursor.GetLastResult());
    // True once at least one row is gone; a result without a row gives false. The object itself is
    // not freed.
    return deleted;
}

} // namespace KestrinConv
