/*
 * Keeps the rows that tie issues to an annotation's list or to a report, and brings them in line
 * with a wanted set of ids. The readers open a cursor on one column or on the whole case and pass
 * its rows to a map or an id list. The two setters compare the rows found with the wanted ids,
 * delete what is surplus and add what is missing through InsertIssue, which draws each new row's
 * id.
 */
#include "kestrinconverter/tables/CIssuesListTable.h"

#include <set>

namespace KestrinConv {

const KestrinColumnMap<CIssuesListRow>& CIssuesListTable::Columns() const
{
    using L = kestrin70::IssuesListCX;
    using R = CIssuesListRow;
    // The order matters: the column numbers 2, 3 and 4 given to OpenByColumn and DeleteByColumn
    // agree with the positions here, counted from 0 (IssueItemID, IssueListID, ReportItemID).
    static const KestrinColumnMap<CIssuesListRow> columns = {
        {L::CaseItemID, &R::CaseItemID},   {L::IssueListItemID, &R::IssueListItemID}, {L::IssueItemID, &R::IssueItemID},
        {L::IssueListID, &R::IssueListID}, {L::ReportItemID, &R::ReportItemID},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CIssuesListTable::ForeignKeys() const
{
    using L = kestrin70::IssuesListCX;
    return {{"fk_IssueListIssue", L::IssueItemID, kestrin70::IssueCX::Name, kestrin70::IssueCX::IssueItemID},
            {"fk_IssueListAnnotation", L::IssueListID, kestrin70::AnnotationCX::Name,
             kestrin70::AnnotationCX::AnnotationItemID},
            {"fk_IssueListReport", L::ReportItemID, kestrin70::ReportCX::Name, kestrin70::ReportCX::ReportItemID}};
}

void CIssuesListTable::DumpRow(std::FILE* file, const CIssuesListRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.IssueListItemID));
    std::fprintf(file, "dwIssueID: %d\n", static_cast<int>(row.IssueItemID));
    std::fprintf(file, "dwListID: %d\n", static_cast<int>(row.IssueListID));
    std::fprintf(file, "ReportItemID: %d\n\n", static_cast<int>(row.ReportItemID));
}

bool CIssuesListTable::OpenByIssueListIDs(uint32_t caseId, const std::vector<uint32_t>& listIds,
                                          CKestrinCursor<CIssuesListRow>& cursor)
{
    // Ids 3 and 8 become the text 3,8. Digits and commas hold no percent sign, so the text can be
    // joined into the format without disturbing its placeholders.
    std::string list;
    for (uint32_t id : listIds)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    // An empty list matches no row.
    const std::string format =
        "SELECT %s FROM %s WHERE CaseItemID = %lu AND IssueListID IN ( " + (list.empty() ? "NULL" : list) + " )";
    return OpenSelect(format, cursor, true, caseId);
}

bool CIssuesListTable::OpenByIssueListIDs(uint32_t caseId, const std::string& listIds,
                                          CKestrinCursor<CIssuesListRow>& cursor)
{
    std::vector<uint32_t> ids;
    if (!ParseIdList(listIds, ids))
        return Keep(E_INVALIDARG);
    return OpenByIssueListIDs(caseId, ids, cursor);
}

uint32_t CIssuesListTable::GetFreeId(uint32_t caseId, uint32_t rowId)
{
    CKestrinCursor<CIssuesListRow> cursor(Columns());
    if (!OpenById(caseId, rowId, cursor))
        return 0;
    // The counter is drawn on only when a row already has the id, so a free id uses up no number.
    if (!cursor.MoveNext())
        return rowId;
    cursor.Close();
    uint32_t fresh = 0;
    return AllocateId(caseId, fresh) ? fresh : rowId;
}

bool CIssuesListTable::LoadMap(uint32_t caseId, CIssuesListMap& map, bool byReport)
{
    CKestrinCursor<CIssuesListRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    // The map is not emptied first, so the rows join whatever it already holds; if the read breaks
    // off, those already added stay and false is returned.
    while (cursor.MoveNext()) {
        if (byReport)
            map.AddByReport(cursor.GetRow());
        else
            map.AddByIssueList(cursor.GetRow());
    }
    return Keep(cursor.GetLastResult());
}

bool CIssuesListTable::GetListIssues(uint32_t caseId, uint32_t listId, CIssueIDList* issues)
{
    if (!issues)
        return false;
    issues->RemoveAll();
    CKestrinCursor<CIssuesListRow> cursor(Columns());
    if (!OpenByColumn(caseId, 3, listId, cursor, false))
        return false;
    while (cursor.MoveNext())
        issues->Add(cursor.GetRow().IssueItemID);
    return Keep(cursor.GetLastResult());
}

bool CIssuesListTable::InsertIssue(CKestrinCursor<CIssuesListRow>& cursor, uint32_t caseId, uint32_t issueId,
                                   uint32_t listId, uint32_t reportId)
{
    CIssuesListRow row;
    row.CaseItemID = caseId;
    if (!AllocateId(caseId, row.IssueListItemID))
        return false;
    row.IssueItemID = issueId;
    row.IssueListID = listId;
    row.ReportItemID = reportId;
    cursor.GetRow() = row;
    const bool inserted = cursor.Insert();
    Keep(cursor.GetLastResult());
    return inserted;
}

bool CIssuesListTable::SetListIssues(uint32_t caseId, uint32_t listId, CIssueIDList* issues)
{
    if (!issues)
        return false;
    return InTransaction([&] {
        CKestrinCursor<CIssuesListRow> cursor(Columns());
        if (!OpenByColumn(caseId, 3, listId, cursor))
            return false;
        // Of each repeated id the last stays.
        std::set<uint32_t> met;
        // Running from the end means that a removal shifts only entries already seen: 4, 7, 4
        // becomes 7, 4.
        for (int i = issues->GetCount() - 1; i >= 0; --i)
            if (!met.insert(issues->GetAt(i)).second)
                issues->RemoveAt(i);
        std::set<uint32_t> retained;
        std::vector<uint32_t> doomed;
        // This pass only notes the surplus, one entry for each surplus row. Rows 5, 5, 7 against
        // the wanted ids 5, 9 give retained 5 and doomed 5, 7.
        while (cursor.MoveNext()) {
            const uint32_t id = cursor.GetRow().IssueItemID;
            if (!issues->Contains(id) || !retained.insert(id).second)
                doomed.push_back(id);
        }
        if (cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        // Each entry deletes the first row found with its id, searching from the top every time.
        // Of the rows 5, 5, 7 one 5 goes, then the 7, and a single 5 is left.
        for (uint32_t id : doomed) {
            bool at = cursor.MoveFirst();
            while (at && cursor.GetRow().IssueItemID != id)
                at = cursor.MoveNext();
            if (!at || !cursor.Delete())
                return Keep(cursor.GetLastResult() < 0 ? cursor.GetLastResult() : E_FAIL);
        }
        // The insert into the set succeeds only for an id that no remaining row has, 9 in the
        // example; such a row belongs to a list, so its report id is 0.
        for (uint32_t id : issues->GetIds())
            if (retained.insert(id).second && !InsertIssue(cursor, caseId, id, listId, 0))
                return false;
        return true;
    });
}

bool CIssuesListTable::SetReportIssues(uint32_t caseId, uint32_t reportId, const CIssueIDList* issues)
{
    if (!issues)
        return false;
    return InTransaction([&] {
        CKestrinCursor<CIssuesListRow> cursor(Columns());
        if (!OpenByColumn(caseId, 4, reportId, cursor))
            return false;
        std::set<uint32_t> noted;
        bool at = cursor.MoveFirst();
        while (at) {
            const uint32_t id = cursor.GetRow().IssueItemID;
            if (issues->Contains(id)) {
                // A kept id is noted once however many rows hold it, and all those rows stay,
                // unlike in SetListIssues.
                noted.insert(id);
                at = cursor.MoveNext();
                continue;
            }
            if (!cursor.Delete())
                return Keep(cursor.GetLastResult());
            // After a deletion the walk starts over. Kept rows are met again, which the set
            // absorbs, and the loop still ends because each restart has one row fewer.
            at = cursor.MoveFirst();
        }
        // The walk stops with false both past the last row and on an error; after an error the
        // noted ids may be incomplete, and adding rows from them could repeat an issue.
        if (cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        for (uint32_t id : issues->GetIds())
            if (!noted.count(id) && !InsertIssue(cursor, caseId, id, 0, reportId))
                return false;
        return true;
    });
}

} // namespace KestrinConv
