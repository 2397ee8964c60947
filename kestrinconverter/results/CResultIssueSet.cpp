/*
 * Loads the open case's issues through a query over the issue table and keeps name and colour in a
 * map keyed by issue id. Open must succeed before Find has anything to answer; ids are then looked
 * up without touching the database.
 */
#include "kestrinconverter/results/CResultIssueSet.h"

#include "kestrinconverter/tables/CConverterQuerySet.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

namespace KestrinConv {

namespace {
enum { kIssueTable = 6 };
enum { kCaseField = 0, kIssueField = 1, kColourField = 2, kNameField = 3 };
} // namespace

bool CResultIssueSet::Open()
{
    // Emptied before the first check, so a failed Open leaves no issues from an earlier one.
    // Pointers that Find gave out before this call end here.
    m_issues.clear();
    m_usable = false;
    if (m_database.GetOpenState() != 1)
        return false;
    // The statement of the case's issues in id order, as the issue table's data set selects them.
    CConverterQuerySet set(&m_database);
    for (int field : {kCaseField, kIssueField, kColourField, kNameField})
        set.AddField(kIssueTable, field);
    CQueryCondition ofCase(kIssueTable, kCaseField, static_cast<int32_t>(m_database.GetCaseId()),
                           CQueryCondition::kEqual);
    CQuerySortItem byId(kIssueTable, kIssueField);
    if (!set.AddModifier(&ofCase) || !set.AddModifier(&byId) || !set.Open())
        return false;
    for (bool more = set.MoveFirst() && !set.IsEOF(); more; more = set.MoveNext()) {
        if (set.IsEOF())
            break;
        Issue issue;
        issue.Colour = set.GetFieldLong(kIssueTable, kColourField);
        issue.Name = set.GetFieldString(kIssueTable, kNameField);
        // emplace keeps the first row when an id comes twice.
        m_issues.emplace(set.GetFieldLong(kIssueTable, kIssueField), std::move(issue));
    }
    m_usable = true;
    return true;
}

const CResultIssueSet::Issue* CResultIssueSet::Find(uint32_t id) const
{
    auto found = m_issues.find(id);
    return found == m_issues.end() ? nullptr : &found->second;
}

} // namespace KestrinConv
