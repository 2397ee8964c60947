/*
 * Keeps each user's active and quick-mark settings for the issues of a case. A load finds the row
 * for one user and issue and copies it into the issue; without a row it sets defaults on the issue
 * and passes it to the save. The save updates or inserts that row, and when the issue is to have
 * the quick mark it first clears the mark the user already has.
 */
#include "kestrinconverter/tables/CIssueSettingsTable.h"

namespace KestrinConv {

const KestrinColumnMap<CIssueSettingsRow>& CIssueSettingsTable::Columns() const
{
    using L = kestrin70::IssueSettingsCX;
    using R = CIssueSettingsRow;
    static const KestrinColumnMap<CIssueSettingsRow> columns = {
        {L::CaseItemID, &R::CaseItemID}, {L::IssueSettingsItemID, &R::IssueSettingsItemID},
        {L::UserID, &R::UserID},         {L::IssueItemID, &R::IssueItemID},
        {L::IsActive, &R::IsActive},     {L::IsQuickMark, &R::IsQuickMark},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CIssueSettingsTable::ForeignKeys() const
{
    using L = kestrin70::IssueSettingsCX;
    return {{"fk_IssueSetIssue", L::IssueItemID, kestrin70::IssueCX::Name, kestrin70::IssueCX::IssueItemID},
            {"fk_IssueSetUser", L::UserID, kestrin70::UserCX::Name, kestrin70::UserCX::UserID}};
}

void CIssueSettingsTable::DumpRow(std::FILE* file, const CIssueSettingsRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.IssueSettingsItemID));
    std::fprintf(file, "dwUserID: %d\n", static_cast<int>(row.UserID));
    std::fprintf(file, "dwIssueID: %d\n", static_cast<int>(row.IssueItemID));
    std::fprintf(file, "dwActive: %d\n", static_cast<int>(row.IsActive));
    std::fprintf(file, "dwQuickMark: %d\n\n", static_cast<int>(row.IsQuickMark));
}

bool CIssueSettingsTable::OpenSetting(uint32_t caseId, uint32_t userId, uint32_t issueId,
                                      CKestrinCursor<CIssueSettingsRow>& cursor, bool updatable)
{
    // Loading asks for a read-only cursor; saving needs an updatable one, since it writes through
    // it.
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND UserID = %lu AND IssueItemID = %lu", cursor,
                      updatable, caseId, userId, issueId);
}

namespace {
// The issue's active and quick-mark bytes (and the flags that mirror them).
void SetIssueFlags(CKestrinIssue& issue, bool active, bool quickMark)
{
    issue.Flag1 = active ? 1 : 0;
    issue.Flag2 = quickMark ? 1 : 0;
    issue.IsActive = active;
    issue.IsQuickMark = quickMark;
}
} // namespace

bool CIssueSettingsTable::LoadIssueSettings(uint32_t caseId, uint32_t userId, CKestrinIssue* issue)
{
    if (!issue)
        return false;
    CKestrinCursor<CIssueSettingsRow> cursor(Columns());
    if (!OpenSetting(caseId, userId, issue->ID, cursor, false))
        return false;
    if (cursor.MoveNext()) {
        SetIssueFlags(*issue, cursor.GetRow().IsActive != 0, cursor.GetRow().IsQuickMark != 0);
        // Puts the stored numbers over the 0 or 1 just set, so a stored 2 stays 2 in Flag1 while
        // IsActive is true.
        issue->Flag1 = static_cast<uint8_t>(cursor.GetRow().IsActive);
        issue->Flag2 = static_cast<uint8_t>(cursor.GetRow().IsQuickMark);
        return true;
    }
    // Without this check a failed read would pass for a missing row, and the defaults would be
    // saved.
    if (cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    cursor.Close();
    SetIssueFlags(*issue, true, issue->ID == 0);
    // The answer is not used: the load succeeds with the defaults even when they cannot be
    // written. For issue 0, Flag2 is 1 here, so the save also takes the quick mark from the issue
    // that had it.
    SaveIssueSettings(caseId, userId, issue);
    return true;
}

bool CIssueSettingsTable::SaveIssueSettings(uint32_t caseId, uint32_t userId, CKestrinIssue* issue)
{
    if (!issue)
        return false;
    CKestrinCursor<CIssueSettingsRow> cursor(Columns());
    if (!OpenSetting(caseId, userId, issue->ID, cursor, true))
        return false;
    const bool found = cursor.MoveNext();
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    CIssueSettingsRow& row = cursor.GetRow();
    if (!found) {
        row = CIssueSettingsRow();
        // The id is drawn before any mark is cleared, so a failed draw leaves the user's present
        // quick mark alone.
        if (!AllocateId(caseId, row.IssueSettingsItemID))
            return false;
    }
    row.CaseItemID = caseId;
    row.UserID = userId;
    // The two bytes are saved, not IsActive and IsQuickMark; a caller that changes only those
    // flags changes nothing in the row.
    row.IsActive = issue->Flag1;
    row.IsQuickMark = issue->Flag2;
    row.IssueItemID = issue->ID;
    // Must come before the write: the clear takes the first marked row, which afterwards could be
    // the one just saved.
    if (issue->Flag2 != 0 && !ClearQuickMark(caseId, userId))
        return false;
    const bool written = found ? cursor.SetData() : cursor.Insert();
    Keep(cursor.GetLastResult());
    return written;
}

bool CIssueSettingsTable::ClearQuickMark(uint32_t caseId, uint32_t userId)
{
    CKestrinCursor<CIssueSettingsRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND UserID = %lu AND IsQuickMark = 1", cursor, true,
                    caseId, userId))
        return false;
    if (!cursor.MoveNext())
        return Keep(cursor.GetLastResult());
    cursor.GetRow().IsQuickMark = 0;
    const bool written = cursor.SetData();
    Keep(cursor.GetLastResult());
    return written;
}

} // namespace KestrinConv
