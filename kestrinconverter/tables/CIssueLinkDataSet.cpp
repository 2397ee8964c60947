/*
 * Gives two views of the issue links. The first reads and writes link rows of the case and
 * remembers the owner as read, so that a derived class can see when a link moves to another
 * annotation. The second joins the links of one annotation with their issues and defines only a
 * load.
 */
#include "kestrinconverter/tables/CIssueLinkDataSet.h"

#include "kestrinconverter/tables/CQueryCondition.h"
#include "kestrinconverter/tables/CQuerySortItem.h"

#include <initializer_list>

namespace KestrinConv {

CIssueLinkDataSet::CIssueLinkDataSet(CKestrinQueryDatabase* db) : CKestrinAdoRecordset(db, 1)
{
    for (int field : {kCaseField, kIdField, kIssueField, kListField, kReportField})
        AddField(kTable, field);
    KeyFieldId = kIdField;
    KeyTableId = kTable;
    CQueryCondition ofCase(kTable, kCaseField, static_cast<int32_t>(GetCaseId()), CQueryCondition::kEqual);
    AddModifier(&ofCase);
}

bool CIssueLinkDataSet::LoadRow()
{
    RowId = GetFieldLong(kTable, kIdField);
    IssueId = GetFieldLong(kTable, kIssueField);
    IssueListId = GetFieldLong(kTable, kListField);
    ReportId = GetFieldLong(kTable, kReportField);
    m_listIdAsRead = IssueListId;
    SetRecord(&RowId);
    return true;
}

bool CIssueLinkDataSet::WriteRecord()
{
    return SetFieldULong(GetCaseId(), kTable, kCaseField) && SetFieldULong(RowId, kTable, kIdField) &&
           SetFieldULong(IssueId, kTable, kIssueField) && SetFieldULong(IssueListId, kTable, kListField) &&
           SetFieldULong(ReportId, kTable, kReportField);
}

void CIssueLinkDataSet::Clear()
{
    RowId = 0;
    IssueId = 0;
    IssueListId = 0;
    ReportId = 0;
    // With 0 here the derived data set sees no earlier owner whose cache would need a refresh.
    m_listIdAsRead = 0;
}

CAnnotationIssuesDataSet::CAnnotationIssuesDataSet(CKestrinQueryDatabase* db, uint32_t annotationId)
    : CKestrinAdoRecordset(db, 0)
{
    // Link id and issue id come from the links, name and colour from the issues; LoadRow reads the
    // same four, so the two lists must change together.
    AddField(kListTable, 1);
    AddField(kListTable, 2);
    AddField(kIssueTable, 3);
    AddField(kIssueTable, 2);
    KeyFieldId = 1;
    KeyTableId = kListTable;
    const auto caseId = static_cast<int32_t>(GetCaseId());
    CQueryCondition ofCase(kListTable, 0, caseId, CQueryCondition::kEqual);
    // Issue ids are counted per case: the issue is the one of this case.
    CQueryCondition issueOfCase(kIssueTable, 0, caseId, CQueryCondition::kEqual);
    // A link to issue 4 meets the issue row whose id is 4. Without the case condition on the issue
    // table, an issue 4 of another case would match too and the link would come up twice.
    CQueryCondition joined(kListTable, 2, kIssueTable, 1, CQueryCondition::kColumnEqual);
    CQueryCondition ofAnnotation(kListTable, 3, static_cast<int32_t>(annotationId), CQueryCondition::kEqual);
    CQuerySortItem byName(kIssueTable, 3, true);
    for (const CQueryModifier* m :
         std::initializer_list<const CQueryModifier*>{&ofCase, &issueOfCase, &joined, &ofAnnotation, &byName})
        AddModifier(m);
}

bool CAnnotationIssuesDataSet::LoadRow()
{
    RowId = GetFieldLong(kListTable, 1);
    IssueId = GetFieldLong(kListTable, 2);
    IssueName = GetFieldString(kIssueTable, 3);
    Colour = static_cast<int32_t>(GetFieldLong(kIssueTable, 2));
    SetRecord(&RowId);
    return true;
}

} // namespace KestrinConv
