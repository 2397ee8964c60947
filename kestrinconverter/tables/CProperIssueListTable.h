#pragma once
// The record set of ProperIssueListCX: the issues an exhibit annotation is filed under, one row
// per issue of a numbered list. List ids and row ids are drawn from one counter; the first row
// of a list is keyed by the list's own id.
#include "kestrinconverter/model/CProperIssueIDList.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <unordered_map>
#include <vector>

namespace KestrinConv {

class CProperIssueListTable : public CKestrinRowTable<CProperIssueListRow> {
public:
    CProperIssueListTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                          const std::string& tableName = kestrin70::ProperIssueListCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    const KestrinColumnMap<CProperIssueListRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CProperIssueListRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwProperIssueList; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwProperIssueList = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    // The list's ids become those of the stored list, in row order; its user and id those of
    // the rows (unchanged when there are none).
    bool LoadLinks(uint32_t caseId, uint32_t listId, CProperIssueIDList* list);
    // Stores the list: a list not stored yet first draws its id (reported in listId); issues
    // new to the stored rows are inserted, rows of issues no longer in the list deleted. In one
    // transaction, so a failure leaves the rows there were.
    bool SaveLinks(uint32_t caseId, CProperIssueIDList* list, uint32_t& listId);
    // True when a row went.
    bool DeleteLinks(uint32_t caseId, uint32_t listId);
    // The issues of every list that the case's rows of an annotation table name (those on one
    // file when given), by list id, each list's issues in the order of its row ids: one
    // statement for them all, where a LoadLinks per annotation would be one each.
    bool LoadLinksOfAnnotations(uint32_t caseId, const std::string& annotationTable, const uint32_t* fileId,
                                std::unordered_map<uint32_t, std::vector<uint32_t>>& links);

protected:
    size_t KeyColumnCount() const override { return 4; }

private:
    bool OpenList(uint32_t caseId, uint32_t listId, CKestrinCursor<CProperIssueListRow>& cursor, bool updatable)
    {
        return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND ProperIssueListID = %lu", cursor, updatable,
                          caseId, listId);
    }

    IKestrinTableOwner* m_owner;
};

} // namespace KestrinConv
