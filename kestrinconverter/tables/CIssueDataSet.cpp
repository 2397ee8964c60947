/*
 * Reads and writes the issues of the open case and keeps copies of the name and colour last read.
 * After an ordinary update those copies decide whether the annotations' issue caches are
 * refreshed; after a deletion they are refreshed without a comparison. Inserts and forced updates
 * skip that step.
 */
#include "kestrinconverter/tables/CIssueDataSet.h"

#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/tables/AnnotationIssueCaches.h"
#include "kestrinconverter/tables/CQueryCondition.h"
#include "kestrinconverter/tables/CQuerySortItem.h"
#include "platform/ado/sqlite/CaseFold.h"

namespace KestrinConv {

CIssueDataSet::CIssueDataSet(CKestrinQueryDatabase* db, const CQueryModifier* modifier) : CKestrinAdoRecordset(db, 1)
{
    for (int field : {kCaseField, kIdField, kColourField, kNameField})
        AddField(kTable, field);
    KeyFieldId = kIdField;
    KeyTableId = kTable;
    CQueryCondition ofCase(kTable, kCaseField, static_cast<int32_t>(GetCaseId()), CQueryCondition::kEqual);
    AddModifier(&ofCase);
    if (modifier) {
        AddModifier(modifier);
    } else {
        CQuerySortItem byId(kTable, kIdField, true);
        AddModifier(&byId);
    }
}

bool CIssueDataSet::LoadRow()
{
    RowId = GetFieldLong(kTable, kIdField);
    Colour = GetFieldLong(kTable, kColourField);
    Name = GetFieldString(kTable, kNameField);
    m_nameAsRead = Name;
    m_colourAsRead = Colour;
    SetRecord(&RowId);
    return true;
}

bool CIssueDataSet::WriteRecord()
{
    return SetFieldULong(GetCaseId(), kTable, kCaseField) && SetFieldULong(RowId, kTable, kIdField) &&
           SetFieldULong(Colour, kTable, kColourField) && SetFieldString(Name, kTable, kNameField);
}

bool CIssueDataSet::UpdateForced()
{
    m_forced = true;
    const bool updated = UpdateRecord();
    m_forced = false;
    return updated;
}

void CIssueDataSet::Clear()
{
    RowId = 0;
    Colour = 0;
    Name.clear();
}

void CIssueDataSet::CopyOut(CKestrinIssue& issue) const
{
    issue.ID = RowId;
    issue.Name = Name;
    // The colour is unsigned here and signed in the issue: 4294967295 goes out as -1, and CopyIn
    // turns it back.
    issue.ColorIndex = static_cast<int32_t>(Colour);
    issue.IsActive = true;
    issue.IsQuickMark = false;
}

void CIssueDataSet::CopyIn(const CKestrinIssue& issue)
{
    RowId = issue.ID;
    Name = issue.Name;
    Colour = static_cast<uint32_t>(issue.ColorIndex);
}

void CIssueDataSet::AfterWrite(bool insert)
{
    // Names that differ only in letter case are one name to the caches.
    if (insert || m_forced)
        return;
    // Changing Fraud to FRAUD with the same colour refreshes nothing; a new colour alone is enough
    // for a refresh.
    if (ado::CompareCaseBlind(Name, m_nameAsRead) != 0 || Colour != m_colourAsRead)
        RefreshAnnotationIssueCaches(GetDatabase(), RowId);
    // The values just written become the basis for comparison, so a second update of the same row
    // is measured against them.
    m_nameAsRead = Name;
    m_colourAsRead = Colour;
}

void CIssueDataSet::AfterDelete()
{
    // Uses the id that BeforeDelete put aside, so it does not depend on what RowId holds after the
    // deletion.
    RefreshAnnotationIssueCaches(GetDatabase(), m_removedId);
}

} // namespace KestrinConv
