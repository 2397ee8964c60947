/*
 * Creates, reads, writes and dumps the rows that describe a case. Load picks one of two column
 * maps by the table's name, and both fill the same CCaseRow, so callers need not know which layout
 * was read. Save and Dump use CaseColumns() alone. Save looks for the row first and then updates
 * or inserts through the same cursor.
 */
#include "kestrinconverter/tables/CCaseTable.h"

#include "platform/win/ContentFileMode.h"
#include "platform/win/WinHandle.h"

#include <cstdio>

namespace KestrinConv {
namespace {
// The same four members as CaseColumns(), bound to the older column names.
const KestrinColumnMap<CCaseRow>& OlderCaseColumns()
{
    static const KestrinColumnMap<CCaseRow> columns = {{"dwID", &CCaseRow::dwID},
                                                       {"dwVersion", &CCaseRow::dwVersion},
                                                       {"dwFlags", &CCaseRow::dwFlags},
                                                       {"szGUID", &CCaseRow::szGUID, CCaseRow::kGUIDWidth}};
    return columns;
}
} // namespace

const KestrinColumnMap<CCaseRow>& CaseColumns()
{
    using L = kestrin70::CaseCX;
    static const KestrinColumnMap<CCaseRow> columns = {{L::CaseItemID, &CCaseRow::dwID},
                                                       {L::Version, &CCaseRow::dwVersion},
                                                       {L::Flags, &CCaseRow::dwFlags},
                                                       {L::GUID, &CCaseRow::szGUID, CCaseRow::kGUIDWidth}};
    return columns;
}

bool CCaseTable::CreateTable()
{
    using L = kestrin70::CaseCX;
    // The 4 equals the number of columns added below. Names and GUID width come from the same
    // constants as CaseColumns(), which keeps the created table and the map in step.
    CKestrinTableDef definition(4, m_tableName, m_connection.GetProvider());
    definition.AddLongColumn(L::CaseItemID, true, false, false);
    definition.AddLongColumn(L::Version, false, false, false);
    definition.AddLongColumn(L::Flags, false, false, false);
    definition.AddTextColumn(L::GUID, CCaseRow::kGUIDWidth, false);
    const bool created = m_connection.CreateTable(definition);
    Keep(m_connection.GetLastResult());
    return created;
}

bool CCaseTable::Load(uint32_t caseId, CCaseRow* row)
{
    if (!row)
        return false;
    // An exact comparison: a name that differs from kOlderName even in letter case selects the
    // newer layout.
    const bool older = m_tableName == kOlderName;
    const KestrinColumnMap<CCaseRow>& columns = older ? OlderCaseColumns() : CaseColumns();
    // Both lists are built once, on the first call, whichever table that call reads.
    static const std::string list = ColumnList(CaseColumns()), olderList = ColumnList(OlderCaseColumns());
    CKestrinCursor<CCaseRow> cursor(columns);
    const std::string& sql = older ? Compose("SELECT %s FROM %s WHERE dwID = %lu", olderList, m_tableName, caseId)
                                   : Compose("SELECT %s FROM %s WHERE CaseItemID = %lu", list, m_tableName, caseId);
    if (!cursor.Open(m_connection, sql, false))
        return Keep(cursor.GetLastResult());
    // A missing row returns false even when the result passed to Keep is a success, so the return
    // value alone tells whether the row was filled.
    if (!cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    *row = cursor.GetRow();
    return Keep(S_OK);
}

bool CCaseTable::Save(CCaseRow* row)
{
    if (!row)
        return false;
    // A new case has no id to look up a counter by, so the number is drawn under case 0. It stays
    // in the caller's row even if the write below fails.
    if (row->dwID == 0 && !AllocateId(0, row->dwID))
        return false;
    static const std::string list = ColumnList(CaseColumns());
    CKestrinCursor<CCaseRow> cursor(CaseColumns());
    // Opened with true because this cursor writes; Load and Dump only read and pass false.
    if (!cursor.Open(m_connection, Compose("SELECT %s FROM %s WHERE CaseItemID = %lu", list, m_tableName, row->dwID),
                     true))
        return Keep(cursor.GetLastResult());
    const bool found = cursor.MoveNext();
    // A failed read must not be taken for a missing row, or the insert below could duplicate it.
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    cursor.GetRow() = *row;
    const bool written = found ? cursor.SetData() : cursor.Insert();
    Keep(cursor.GetLastResult());
    return written;
}

void CCaseTable::Dump(const std::string& path, uint32_t caseId)
{
    // Append mode keeps earlier dumps in the file. The heading is written before the query, so a
    // failed open still leaves a heading without rows.
    WinStdioFile file(ContentFile::OpenStream(path, "a"));
    if (!file)
        return;
    std::fprintf(file.Get(), "Dump of Table %s\n", m_tableName.c_str());
    static const std::string list = ColumnList(CaseColumns());
    CKestrinCursor<CCaseRow> cursor(CaseColumns());
    if (!cursor.Open(m_connection, Compose("SELECT %s FROM %s WHERE CaseItemID = %lu", list, m_tableName, caseId),
                     false)) {
        Keep(cursor.GetLastResult());
        return;
    }
    while (cursor.MoveNext()) {
        const CCaseRow& row = cursor.GetRow();
        std::fprintf(file.Get(), "dwID: %d\n", static_cast<int>(row.dwID));
        std::fprintf(file.Get(), "dwVersion: %d\n", static_cast<int>(row.dwVersion));
        std::fprintf(file.Get(), "dwFlags: %d\n", static_cast<int>(row.dwFlags));
        std::fprintf(file.Get(), "szGUID: %s\n\n", row.szGUID.c_str());
    }
}

} // namespace KestrinConv
