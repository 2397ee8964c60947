#pragma once
// The IssuesListCX rows of a case keyed by their annotation list (IssueListID) or by their
// report (ReportItemID), as the add operation chooses; every row of a key is kept.
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowMap.h"

#include <cstdint>

namespace KestrinConv {

class CIssuesListMap : public CKestrinMultiRowMap<uint32_t, CIssuesListRow> {
public:
    void AddByIssueList(const CIssuesListRow& row) { Add(row.IssueListID, row); }
    void AddByReport(const CIssuesListRow& row) { Add(row.ReportItemID, row); }
};

} // namespace KestrinConv
