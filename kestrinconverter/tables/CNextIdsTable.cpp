/*
 * Creates the NextIds table, opens one case's counter row for update and writes that row out as
 * text. Creation and dump follow kCreationOrder, while the SELECT statements name the columns in
 * the order of NextIdsColumns, so the dump has to match the two by name.
 */
#include "kestrinconverter/tables/CNextIdsTable.h"

#include "platform/win/ContentFileMode.h"
#include "platform/win/WinHandle.h"

#include <cstdio>

namespace KestrinConv {
namespace {
using L = kestrin70::NextIds;
// Creation (and dump) order: the table's.
const char* const kCreationOrder[] = {
    L::dwProjID, L::dwProject, L::dwIssue, L::dwAnnot, L::dwUser, L::dwFolder, L::dwTranscript, L::dwEntry,
    L::dwIssueListID, L::dwExhibit, L::dwExhibitList, L::dwGroup, L::dwDocRef, L::dwReport, L::dwGroupSettings,
    L::dwIssueSettings, L::dwOfflineDocRef, L::dwResult, L::dwPubExhibit, L::dwPubExhibitFile, L::dwBundle,
    L::dwOfflinePubExhibit, L::dwUserList, L::dwProperIssueList, L::dwExhibitAnnotation,
};
} // namespace

bool CNextIdsTable::CreateTable()
{
    // The 25 must keep up with kCreationOrder: a column beyond it would be refused with a 0 that
    // the loop does not look at.
    CKestrinTableDef definition(25, m_tableName, m_connection.GetProvider());
    // Comparing pointers is enough here, because column is a copy of an array entry; it makes the
    // first one, dwProjID, the only key.
    for (const char* column : kCreationOrder)
        definition.AddLongColumn(column, column == kCreationOrder[0], false, false);
    const bool created = m_connection.CreateTable(definition);
    Keep(m_connection.GetLastResult());
    return created;
}

bool CNextIdsTable::OpenByProject(uint32_t caseId, CKestrinCursor<CNextIdsRow>& cursor)
{
    static const std::string list = ColumnList(NextIdsColumns());
    cursor.Open(m_connection, Compose("SELECT %s FROM %s WHERE dwProjID = %lu", list, m_tableName, caseId), true);
    return Keep(cursor.GetLastResult());
}

void CNextIdsTable::Dump(const std::string& path, uint32_t caseId)
{
    // Append mode keeps what the file already holds, so several dumps can follow one another in
    // it.
    WinStdioFile file(ContentFile::OpenStream(path, "a"));
    if (!file)
        return;
    std::fprintf(file.Get(), "Dump of Table %s\n", m_tableName.c_str());
    static const std::string list = ColumnList(NextIdsColumns());
    CKestrinCursor<CNextIdsRow> cursor(NextIdsColumns());
    cursor.Open(m_connection, Compose("SELECT %s FROM %s WHERE dwProjID = %lu", list, m_tableName, caseId), false);
    if (!Keep(cursor.GetLastResult()))
        return;
    const KestrinColumnMap<CNextIdsRow>& columns = NextIdsColumns();
    while (cursor.MoveNext()) {
        const CNextIdsRow& row = cursor.GetRow();
        // For each name in creation order the inner loop finds the column that carries it. Index
        // 17 is dwResult, where the blank lines begin. Values are printed as signed numbers, so a
        // counter of 4294967295 shows as -1.
        for (size_t i = 0; i < std::size(kCreationOrder); ++i)
            for (const SKestrinColumn<CNextIdsRow>& c : columns)
                if (std::string(c.name) == kCreationOrder[i])
                    std::fprintf(file.Get(), i >= 17 ? "%s: %d\n\n" : "%s: %d\n", c.name,
                                 static_cast<int>(row.*std::get<uint32_t CNextIdsRow::*>(c.field)));
    }
}

} // namespace KestrinConv
