#pragma once
// The record set of IssuesListCX: the issues of an annotation's issue list (IssueListID) and
// of a report (ReportItemID), a row an issue. Besides the family's operations it reads a
// case's rows into a map, gives the issues of one list, and brings the rows of one list or
// report in line with a set of issue ids (in one transaction each).
#include "kestrinconverter/model/CIssueIDList.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CIssuesListMap.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

namespace KestrinConv {

class CIssuesListTable : public CKestrinRowTable<CIssuesListRow> {
public:
    CIssuesListTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                     const std::string& tableName = kestrin70::IssuesListCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CIssuesListRow>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CIssuesListRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwIssueListID; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwIssueListID = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    bool OpenByIssueListItemID(uint32_t caseId, uint32_t rowId, CKestrinCursor<CIssuesListRow>& cursor)
    {
        return OpenById(caseId, rowId, cursor);
    }
    // The rows of the lists: the ids are written as numbers, so nothing else enters the text.
    bool OpenByIssueListIDs(uint32_t caseId, const std::vector<uint32_t>& listIds,
                            CKestrinCursor<CIssuesListRow>& cursor);
    // The same from a text of unsigned decimals separated by commas (blanks around them
    // allowed); any other text is refused (E_INVALIDARG) without a query.
    bool OpenByIssueListIDs(uint32_t caseId, const std::string& listIds, CKestrinCursor<CIssuesListRow>& cursor);
    bool OpenByIssueListID(uint32_t caseId, uint32_t listId, CKestrinCursor<CIssuesListRow>& cursor)
    {
        return OpenByColumn(caseId, 3, listId, cursor);
    }
    bool OpenByReportItemID(uint32_t caseId, uint32_t reportId, CKestrinCursor<CIssuesListRow>& cursor)
    {
        return OpenByColumn(caseId, 4, reportId, cursor);
    }
    bool OpenByIssueItemID(uint32_t caseId, uint32_t issueId, CKestrinCursor<CIssuesListRow>& cursor)
    {
        return OpenByColumn(caseId, 2, issueId, cursor);
    }
    // The id when no row of the case has it, else a new one (the id itself when none can be
    // drawn); 0 when the table cannot be read.
    uint32_t GetFreeId(uint32_t caseId, uint32_t rowId);
    bool Insert(CIssuesListRow& row) { return InsertRow(row); }
    // Every row of the case, keyed by its list (or, with byReport, by its report).
    bool LoadMap(uint32_t caseId, CIssuesListMap& map, bool byReport);
    bool GetListIssues(uint32_t caseId, uint32_t listId, CIssueIDList* issues);
    // The list's rows become the distinct ids of issues; the given list itself loses its
    // repeats (the last of each stays).
    bool SetListIssues(uint32_t caseId, uint32_t listId, CIssueIDList* issues);
    // Rows of other issues go, each id of the list missing from the rows gets a row (a repeated
    // one a row each).
    bool SetReportIssues(uint32_t caseId, uint32_t reportId, const CIssueIDList* issues);
    bool DeleteByListID(uint32_t caseId, uint32_t listId) { return DeleteByColumn(caseId, 3, listId); }
    bool DeleteByReportID(uint32_t caseId, uint32_t reportId) { return DeleteByColumn(caseId, 4, reportId); }

    IKestrinTableOwner* GetOwner() const { return m_owner; }

protected:
    const char* CaseOrder() const override { return " ORDER BY IssueListItemID"; }

private:
    bool InsertIssue(CKestrinCursor<CIssuesListRow>& cursor, uint32_t caseId, uint32_t issueId, uint32_t listId,
                     uint32_t reportId);

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
