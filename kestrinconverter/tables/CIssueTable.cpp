/*
 * Stores the named issues of a case and, beside them, one user's settings for each. Saving settles
 * the id, writes the issue row and then passes the settings to the owner's settings table; loading
 * gathers the issue rows first and joins the settings to them by issue id. The owner supplies both
 * that table and the user, so loading, saving and deleting all return false without one.
 */
#include "kestrinconverter/tables/CIssueTable.h"

#include "kestrinconverter/tables/CIssueSettingsTable.h"

#include <map>

namespace KestrinConv {

const KestrinColumnMap<CIssueAccessor>& CIssueTable::Columns() const
{
    using L = kestrin70::IssueCX;
    using R = CIssueAccessor;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID},
        {L::IssueItemID, &R::dwID},
        {L::ColorIndex, &R::nColorIndex},
        {L::IssueName, &R::szIssueName, static_cast<int>(R::kIssueNameWidth)},
    };
    return columns;
}

void CIssueTable::DumpRow(std::FILE* file, const CIssueAccessor& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.dwID));
    std::fprintf(file, "nColorIndex: %d\n", static_cast<int>(row.nColorIndex));
    std::fprintf(file, "szIssueName: %s\n\n", row.szIssueName.c_str());
}

uint32_t CIssueTable::CurrentUser() const
{
    const uint32_t user = m_owner ? m_owner->GetCurrentUserId() : 0;
    return user != 0 ? user : 1;
}

bool CIssueTable::CreateTable()
{
    if (!CKestrinRowTable::CreateTable())
        return false;
    // Id 0 is set explicitly because Save draws a fresh id for -1 only; with 0 the row keeps that
    // id.
    CKestrinIssue issue;
    issue.SetID(0);
    issue.Set(kDefaultIssueName, 0, 1, 1);
    issue.IsActive = true;
    issue.IsQuickMark = true;
    Save(1, &issue);
    return true;
}

bool CIssueTable::LoadAll(uint32_t caseId, CIssueList* list)
{
    if (!list)
        return false;
    // Emptied before the first step that can fail, so issues of an earlier load do not linger; a
    // failure further on can leave the list partly filled.
    list->DeleteAll();
    CIssueSettingsTable* settings = m_owner ? m_owner->GetIssueSettingsTable() : nullptr;
    if (!settings)
        return false;
    CKestrinCursor<CIssueAccessor> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    // The rows are read whole first: a settings row written for an issue must not wait on this
    // select.
    std::vector<CIssueAccessor> rows;
    while (cursor.MoveNext())
        rows.push_back(cursor.GetRow());
    if (!Keep(cursor.GetLastResult()))
        return false;
    cursor.Close();
    // The user's settings rows are read once; an issue without one is given the defaults
    // (and its row written) by the settings table.
    const uint32_t user = CurrentUser();
    std::map<uint32_t, CIssueSettingsRow> own;
    {
        // The inner block ends this cursor's life before the loop below, where LoadIssueSettings
        // may write a settings row.
        CKestrinCursor<CIssueSettingsRow> settingsCursor(settings->Columns());
        if (!settings->OpenByCase(caseId, settingsCursor))
            return Keep(settings->GetLastResult());
        // The query narrows by case only, so other users' rows are passed over here; if an issue
        // had two rows for this user, emplace would keep the first.
        while (settingsCursor.MoveNext())
            if (settingsCursor.GetRow().UserID == user)
                own.emplace(settingsCursor.GetRow().IssueItemID, settingsCursor.GetRow());
        if (!Keep(settingsCursor.GetLastResult()))
            return false;
    }
    for (const CIssueAccessor& row : rows) {
        auto issue = std::make_unique<CKestrinIssue>();
        issue->SetID(row.dwID);
        // The cast turns a stored 4294967295 back into the colour index -1.
        issue->Set(row.szIssueName, static_cast<int32_t>(row.nColorIndex), 1, 0);
        issue->IsActive = true;
        issue->IsQuickMark = false;
        const auto found = own.find(row.dwID);
        if (found != own.end()) {
            issue->IsActive = found->second.IsActive != 0;
            issue->IsQuickMark = found->second.IsQuickMark != 0;
            // The flags take the stored number, where the fields above take only zero or not: a
            // stored 2 gives IsActive true and Flag1 2.
            issue->Flag1 = static_cast<uint8_t>(found->second.IsActive);
            issue->Flag2 = static_cast<uint8_t>(found->second.IsQuickMark);
        } else if (!settings->LoadIssueSettings(caseId, user, issue.get())) {
            // A last result that is not negative would pass through Keep as a success, so E_FAIL
            // replaces it.
            return Keep(settings->GetLastResult() < 0 ? settings->GetLastResult() : E_FAIL);
        }
        list->Add(std::move(issue));
    }
    return true;
}

bool CIssueTable::Save(uint32_t caseId, CKestrinIssue* issue)
{
    if (!issue)
        return false;
    CIssueSettingsTable* settings = m_owner ? m_owner->GetIssueSettingsTable() : nullptr;
    // The id is settled before the row is looked up, since it is the search key. An explicit id
    // such as 30 moves the counter, so that a later draw does not hand out 30 again.
    if (issue->ID == static_cast<uint32_t>(-1)) {
        uint32_t id = 0;
        if (!AllocateId(caseId, id))
            return false;
        issue->SetID(id);
    } else if (!RaiseNextId(caseId, issue->ID, true)) {
        return false;
    }
    CKestrinCursor<CIssueAccessor> cursor(Columns());
    if (!OpenById(caseId, issue->ID, cursor))
        return false;
    // No row and a failed read both give false; only a negative result marks the failure. A
    // missing row then leads to Insert, a present one to SetData.
    const bool found = cursor.MoveNext();
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    CIssueAccessor& row = cursor.GetRow();
    row.dwProjID = caseId;
    row.dwID = issue->ID;
    row.nColorIndex = static_cast<uint32_t>(issue->ColorIndex);
    row.szIssueName = issue->Name;
    const bool written = found ? cursor.SetData() : cursor.Insert();
    if (!Keep(written ? S_OK : cursor.GetLastResult()))
        return false;
    cursor.Close();
    if (!settings)
        return false;
    if (!settings->SaveIssueSettings(caseId, CurrentUser(), issue))
        return Keep(settings->GetLastResult() < 0 ? settings->GetLastResult() : E_FAIL);
    return true;
}

bool CIssueTable::Delete(uint32_t caseId, CKestrinIssue* issue)
{
    if (!issue)
        return false;
    CIssueSettingsTable* settings = m_owner ? m_owner->GetIssueSettingsTable() : nullptr;
    CKestrinCursor<CIssueAccessor> cursor(Columns());
    // The issue row is opened before anything is deleted, so a failed select leaves the settings
    // untouched.
    if (!OpenById(caseId, issue->ID, cursor))
        return false;
    // The settings go first; that none were there is no failure.
    if (!settings || (!settings->DeleteByIssue(caseId, issue) && settings->GetLastResult() < 0))
        return false;
    return DeleteAll(cursor);
}

} // namespace KestrinConv
