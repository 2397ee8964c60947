/*
 * Moves issue lists between their rows and CProperIssueIDList objects. LoadLinks replaces the
 * caller's list with the stored one, while SaveLinks compares the two and writes only the
 * difference inside one transaction. LoadLinksOfAnnotations gathers many lists with a single
 * select. Loads and saves walk a cursor until it yields no more rows and then hand its last result
 * to Keep, since the end of the rows and a read error stop the loop alike.
 */
#include "kestrinconverter/tables/CProperIssueListTable.h"

namespace KestrinConv {

const KestrinColumnMap<CProperIssueListRow>& CProperIssueListTable::Columns() const
{
    using L = kestrin70::ProperIssueListCX;
    using R = CProperIssueListRow;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID}, {L::ProperIssuePKeyID, &R::ProperIssuePKeyID},
        {L::ProperIssueListID, &R::ProperIssueListID}, {L::IssueID, &R::IssueID},
        {L::UserID, &R::UserID},
    };
    return columns;
}

void CProperIssueListTable::DumpRow(std::FILE* file, const CProperIssueListRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwProperIssuePKeyID: %d\n", static_cast<int>(row.ProperIssuePKeyID));
    std::fprintf(file, "dwProperIssueListID: %d\n\n", static_cast<int>(row.ProperIssueListID));
    std::fprintf(file, "dwIssueID: %d\n\n", static_cast<int>(row.IssueID));
    std::fprintf(file, "dwUserID: %d\n\n", static_cast<int>(row.UserID));
}

bool CProperIssueListTable::LoadLinks(uint32_t caseId, uint32_t listId, CProperIssueIDList* list)
{
    if (!list)
        return false;
    list->RemoveAll();
    CKestrinCursor<CProperIssueListRow> cursor(Columns());
    if (!OpenList(caseId, listId, cursor, false))
        return false;
    while (cursor.MoveNext()) {
        const CProperIssueListRow& row = cursor.GetRow();
        // The select fixes the list id, so each row sets the same one; the user id ends up as that
        // of the last row read.
        list->SetUserId(row.UserID);
        list->SetListId(static_cast<int32_t>(row.ProperIssueListID));
        list->Add(row.IssueID);
    }
    return Keep(cursor.GetLastResult());
}

bool CProperIssueListTable::SaveLinks(uint32_t caseId, CProperIssueIDList* list, uint32_t& listId)
{
    if (!list)
        return false;
    // The list's own id is drawn before the transaction, so taking its rows back never hands
    // the id out again.
    if (list->GetListId() == CProperIssueIDList::kNotStored) {
        uint32_t drawn = 0;
        if (!AllocateId(caseId, drawn))
            return false;
        list->SetListId(static_cast<int32_t>(drawn));
    } else if (!RaiseNextId(caseId, static_cast<uint32_t>(list->GetListId()), true)) {
        return false;
    }
    // The list keeps this id even when the transaction below fails, so a second save draws none
    // and raises the counter to it instead.
    const auto id = static_cast<uint32_t>(list->GetListId());
    listId = id;
    return InTransaction([&] {
        // With issues 3 and 5 stored and 5 and 9 in the list, kept becomes 5 and gone becomes 3;
        // then 9 is inserted and the row of 3 deleted. The split must be complete before the first
        // insert, which overwrites the cursor's row.
        CIssueIDList kept, gone;
        {
            CKestrinCursor<CProperIssueListRow> cursor(Columns());
            if (!OpenList(caseId, id, cursor, true))
                return false;
            while (cursor.MoveNext())
                (list->Contains(cursor.GetRow().IssueID) ? kept : gone).Add(cursor.GetRow().IssueID);
            if (!Keep(cursor.GetLastResult()))
                return false;
            for (int i = 0; i < list->GetCount(); ++i) {
                const uint32_t issue = list->GetAt(i);
                if (kept.Contains(issue))
                    continue;
                // A new list of id 12 with issues 4 and 6 stores 4 under row id 12 and draws a
                // fresh row id for 6.
                uint32_t rowId = id;
                if (i != 0 && !AllocateId(caseId, rowId))
                    return false;
                cursor.GetRow() = CProperIssueListRow{caseId, rowId, id, issue, list->GetUserId()};
                if (!cursor.Insert())
                    return Keep(cursor.GetLastResult());
            }
        }
        for (uint32_t issue : gone.GetIds()) {
            CKestrinCursor<CProperIssueListRow> cursor(Columns());
            if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND ProperIssueListID = %lu AND IssueID = %lu",
                            cursor, true, caseId, id, issue))
                return false;
            // Each delete is followed by a new look for the first remaining row, so several rows
            // of one issue all go.
            while (cursor.MoveFirst())
                if (!cursor.Delete())
                    return Keep(cursor.GetLastResult());
            if (!Keep(cursor.GetLastResult()))
                return false;
        }
        return true;
    });
}

bool CProperIssueListTable::DeleteLinks(uint32_t caseId, uint32_t listId)
{
    CKestrinCursor<CProperIssueListRow> cursor(Columns());
    return OpenList(caseId, listId, cursor, true) && DeleteAll(cursor);
}

bool CProperIssueListTable::LoadLinksOfAnnotations(uint32_t caseId, const std::string& annotationTable,
                                                   const uint32_t* fileId,
                                                   std::unordered_map<uint32_t, std::vector<uint32_t>>& links)
{
    links.clear();
    std::string table; // our own name, into a format string
    // OpenSelect expands the text as a format, so a name like A%B has to arrive as A%%B to come
    // out unchanged.
    for (char c : annotationTable)
        table += c == '%' ? std::string("%%") : std::string(1, c);
    const std::string format = "SELECT %s FROM %s WHERE CaseItemID = %lu AND ProperIssueListID IN (SELECT "
                               "ProperIssueListID FROM " +
                               table + " WHERE CaseItemID = %lu" + (fileId ? " AND PubExhibitFileID = %lu" : "") +
                               ") ORDER BY ProperIssueListID, ProperIssuePKeyID";
    CKestrinCursor<CProperIssueListRow> cursor(Columns());
    // Without a file the format has no third %lu, and the 0 passed for it goes unused.
    if (!OpenSelect(format, cursor, false, caseId, caseId, fileId ? *fileId : 0))
        return false;
    while (cursor.MoveNext())
        links[cursor.GetRow().ProperIssueListID].push_back(cursor.GetRow().IssueID);
    if (!Keep(cursor.GetLastResult())) {
        // A read that breaks off may have filled some lists only in part, so none are handed out.
        links.clear();
        return false;
    }
    return true;
}

} // namespace KestrinConv
