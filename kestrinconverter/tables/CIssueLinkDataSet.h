#pragma once
// The issue links of the case (IssuesListCX, table 7 of the schema: one issue of one annotation
// or report) as a data set, and the issues of one annotation (its links joined with IssueCX) by
// name, as the annotations' issue caches list them.
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"

#include <cstdint>
#include <string>

namespace KestrinConv {

class CIssueLinkDataSet : public CKestrinAdoRecordset {
public:
    enum { kTable = 7 };
    enum { kCaseField = 0, kIdField = 1, kIssueField = 2, kListField = 3, kReportField = 4 };

    explicit CIssueLinkDataSet(CKestrinQueryDatabase* db);

    bool LoadRow() override;
    bool WriteRecord() override;
    int32_t GetEventKey() const override { return -1; }
    void Clear();

    uint32_t IssueId = 0;
    // The owning annotation (an issue list's id is its annotation's).
    uint32_t IssueListId = 0;
    uint32_t ReportId = 0;

protected:
    // The owner when the row was last read.
    uint32_t m_listIdAsRead = 0;
};

// The issues of one annotation, by name: link id, issue id, name and colour value.
class CAnnotationIssuesDataSet : public CKestrinAdoRecordset {
public:
    enum { kListTable = 7, kIssueTable = 6 };

    CAnnotationIssuesDataSet(CKestrinQueryDatabase* db, uint32_t annotationId);

    bool LoadRow() override;
    int32_t GetEventKey() const override { return -1; }

    uint32_t IssueId = 0;
    std::string IssueName;
    int32_t Colour = 0;
};

} // namespace KestrinConv
