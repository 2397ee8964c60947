/*
 * Moves report definitions between their table and CKestrinReport objects, together with the
 * issues and users kept in other tables. Those tables come from m_owner; where the owner or one of
 * them is null, that part is left out and the report itself is still handled. The loads gather the
 * issue rows first and then build the report from its row. Save and Delete run inside
 * InTransaction and answer for the report's row alone, not for the linked rows.
 */
#include "kestrinconverter/tables/CReportTable.h"

#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "kestrinconverter/tables/CUserTable.h"

#include <map>

namespace KestrinConv {

uint32_t NextReportOrResultId(CNextIdsRow& row)
{
    // Starting from the larger counter keeps an id drawn for one kind from being drawn again for
    // the other. With dwReport 20 and dwResult 23 the counters become 24 and 23 and the id is 24;
    // the next draw gives 25. Only the row in memory changes here.
    const uint32_t m = std::max(row.dwReport, row.dwResult);
    row.dwResult = m;
    row.dwReport = m + 1;
    return m + 1;
}

const KestrinColumnMap<CReportRow>& CReportTable::Columns() const
{
    using L = kestrin70::ReportCX;
    using R = CReportRow;
    constexpr int text = static_cast<int>(R::kTextWidth);
    // Built at the first call and shared by every table object. The order matters: counted from 0,
    // TranscriptItemID is entry 3 and SearchGroupItemID entry 4, the numbers the header hands to
    // OpenByColumn.
    static const KestrinColumnMap<CReportRow> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::ReportItemID, &R::ReportItemID},
        {L::UserID, &R::UserID},
        {L::TranscriptItemID, &R::TranscriptItemID},
        {L::SearchGroupItemID, &R::SearchGroupItemID},
        {L::ReportTypeID, &R::ReportTypeID},
        {L::IsAutoConflate, &R::IsAutoConflate},
        {L::IsAutoSynonym, &R::IsAutoSynonym},
        {L::IsOnlyNonEmptyNotes, &R::IsOnlyNonEmptyNotes},
        {L::AttachTypeID, &R::AttachTypeID},
        {L::IsGroupByIssues, &R::IsGroupByIssues},
        {L::SortTypeID, &R::SortTypeID},
        {L::CreationDate, &R::CreationDate},
        {L::SearchTerm, &R::SearchTerm, text},
        {L::CommentText, &R::CommentText, text},
        {L::Description, &R::Description, text},
        {L::UserList, &R::UserList, text},
        {L::ReportName, &R::ReportName, text},
        {L::QAPairs, &R::QAPairs},
        {L::LineLimit, &R::LineLimit},
        {L::IsEntireHighlight, &R::IsEntireHighlight},
        {L::IsLineLimit, &R::IsLineLimit},
        {L::IsQA, &R::IsQA},
        {L::PrintFlags, &R::PrintFlags},
        {L::OnlyFollowupFlags, &R::OnlyFollowupFlags},
        {L::Flags, &R::Flags, 0, true},
        {L::AddImagePixels, &R::AddImagePixels},
        {L::PixelsX, &R::PixelsX, 0, true},
        {L::PixelsY, &R::PixelsY, 0, true},
        {L::ImageEntirePage, &R::ImageEntirePage},
        {L::IncludeImageAnnots, &R::IncludeImageAnnots},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CReportTable::ForeignKeys() const
{
    using L = kestrin70::ReportCX;
    // Each entry names the key, the column here, and the table and column it points to. UserID has
    // no key.
    return {{"fk_ReportTranscript", L::TranscriptItemID, kestrin70::TranscriptCX::Name,
             kestrin70::TranscriptCX::TranscriptItemID},
            {"fk_ReportGroup", L::SearchGroupItemID, kestrin70::SearchGroupCX::Name,
             kestrin70::SearchGroupCX::SearchGroupItemID}};
}

void CReportTable::DumpRow(std::FILE* file, const CReportRow& row) const
{
    // The labels differ from the column names: dwLinesBefore shows QAPairs and dwLinesAfter
    // LineLimit, for example. Values print as signed, so 0xFFFFFFFF shows as -1. Not every column
    // is printed.
    const auto n = [](uint32_t v) { return static_cast<int>(v); };
    std::fprintf(file, "dwProjID: %d\n", n(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", n(row.ReportItemID));
    std::fprintf(file, "dwUserID: %d\n", n(row.UserID));
    std::fprintf(file, "dwGroupID: %d\n", n(row.SearchGroupItemID));
    std::fprintf(file, "dwTranscriptID: %d\n", n(row.TranscriptItemID));
    std::fprintf(file, "dwReportType: %d\n", n(row.ReportTypeID));
    std::fprintf(file, "bAutoConflate: %d\n", n(row.IsAutoConflate));
    std::fprintf(file, "bAutoSynonym: %d\n", n(row.IsAutoSynonym));
    std::fprintf(file, "bOnlyNonEmptyNotes: %d\n", n(row.IsOnlyNonEmptyNotes));
    std::fprintf(file, "dwAttachMode: %d\n", n(row.AttachTypeID));
    std::fprintf(file, "dwSortBy: %d\n", n(row.SortTypeID));
    std::fprintf(file, "dwGroupBy: %d\n", n(row.IsGroupByIssues));
    // The date's whole days.
    std::fprintf(file, "dtCreationDate: %d\n", static_cast<int>(row.CreationDate));
    std::fprintf(file, "szSearchTerm: %s\n", row.SearchTerm.c_str());
    std::fprintf(file, "szCommentText: %s\n", row.CommentText.c_str());
    std::fprintf(file, "szDescription: %s\n", row.Description.c_str());
    std::fprintf(file, "szUserList: %s\n", row.UserList.c_str());
    std::fprintf(file, "dwLinesBefore: %d\n", n(row.QAPairs));
    std::fprintf(file, "dwLinesAfter: %d\n", n(row.LineLimit));
    std::fprintf(file, "dwPrintFlags: %d\n\n", n(row.PrintFlags));
}

bool CReportTable::InsertDefaultReport(uint32_t caseId)
{
    CKestrinCursor<CReportRow> cursor(Columns());
    // Opened only to have a cursor to insert through; none of the case's rows is read.
    if (!OpenByCase(caseId, cursor))
        return false;
    cursor.GetRow() = CReportRow();
    cursor.GetRow().CaseItemID = caseId;
    const bool inserted = cursor.Insert();
    Keep(cursor.GetLastResult());
    return inserted;
}

namespace {
// The issues of the report in the map's order, following the database's events.
std::unique_ptr<CIssueIDList> IssuesOf(CIssuesListMap& map, uint32_t reportId)
{
    auto issues = std::make_unique<CIssueIDList>(true);
    // The map itself remembers where the walk stands, so one walk has to end before the next
    // begins. A report without issues gets an empty list, not null.
    for (const CIssuesListRow* row = map.FindFirst(reportId); row; row = map.FindNext())
        issues->Add(row->IssueItemID);
    return issues;
}
} // namespace

bool CReportTable::LoadAll(uint32_t caseId, CKestrinNode* parent)
{
    CKestrinCursor<CReportRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    CIssuesListMap issues;
    CKestrinUserList users;
    std::map<uint32_t, std::vector<uint32_t>> reportUsers;
    CIssuesListTable* issueTable = m_owner ? m_owner->GetIssuesListTable() : nullptr;
    CUserListTable* userLists = m_owner ? m_owner->GetUserListTable() : nullptr;
    // The answers of these lookups are not checked: when one fails, the reports still load, with
    // whatever it delivered.
    if (issueTable)
        issueTable->LoadMap(caseId, issues, true);
    // The case's users and user lists are read once, not a statement a report.
    if (m_owner) {
        // The users have to be read before the user lists, which are resolved against them.
        if (CUserTable* userTable = m_owner->GetUserTable())
            userTable->LoadAll(caseId, &users);
    }
    if (userLists)
        userLists->LoadUsersOfItems(caseId, CUserListTable::kItemReport, users, reportUsers);
    while (cursor.MoveNext()) {
        const CReportRow& row = cursor.GetRow();
        if (row.ReportItemID == 0)
            continue;
        // A user id that is not in the list leaves the name empty; the report is loaded all the
        // same.
        const CKestrinUserRecord* user = users.FindById(row.UserID);
        auto report = std::make_unique<CKestrinReport>(row, user ? user->ShortName : std::string(),
                                                       IssuesOf(issues, row.ReportItemID));
        if (userLists) {
            const auto it = reportUsers.find(row.ReportItemID);
            if (it != reportUsers.end())
                report->UserIds = it->second;
        }
        // The parent takes the report over. Without a parent, the report is destroyed at the end
        // of its round.
        if (parent)
            parent->AppendChild(report.release());
    }
    // MoveNext answers false at the end and on a failure alike; the last result tells them apart.
    // Reports appended before a failure stay with the parent.
    return Keep(cursor.GetLastResult());
}

bool CReportTable::Load(uint32_t caseId, uint32_t reportId, CKestrinReport* report)
{
    if (!report)
        return false;
    CKestrinCursor<CReportRow> cursor(Columns());
    if (!OpenById(caseId, reportId, cursor, false))
        return false;
    // The issue rows of this report alone, not the case's whole map: the same rows in the same
    // order.
    CIssuesListMap issues;
    // If these rows cannot be opened, the report loads with an empty issue list.
    if (CIssuesListTable* issueTable = m_owner ? m_owner->GetIssuesListTable() : nullptr) {
        CKestrinCursor<CIssuesListRow> links(issueTable->Columns());
        if (issueTable->OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND ReportItemID = %lu", links, false,
                                   caseId, reportId))
            while (links.MoveNext())
                issues.AddByReport(links.GetRow());
    }
    if (!cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    const CReportRow& row = cursor.GetRow();
    // Report 0 counts as a success, but the caller's object is left as it was.
    if (row.ReportItemID == 0)
        return true;
    std::string userName;
    if (m_owner)
        if (CUserTable* users = m_owner->GetUserTable())
            users->GetUserShortName(caseId, row.UserID, userName);
    // From here on the answer is true, whether or not the users of the report can be read.
    report->FromRecord(row, userName, IssuesOf(issues, row.ReportItemID));
    if (m_owner)
        if (CUserListTable* userLists = m_owner->GetUserListTable())
            userLists->LoadItemUsers(caseId, row.ReportItemID, CUserListTable::kItemReport, report->UserIds);
    return true;
}

bool CReportTable::Save(uint32_t caseId, CKestrinReport* report)
{
    if (!report)
        return false;
    // The id is drawn apart: the report keeps it even when its write is taken back.
    if (report->ID == 0 && !AllocateId(caseId, report->ID))
        return false;
    return InTransaction([&] {
        CKestrinCursor<CReportRow> cursor(Columns());
        if (!OpenById(caseId, report->ID, cursor))
            return false;
        const bool found = cursor.MoveNext();
        // No row and no error means a new report, which is inserted below. A negative result is a
        // failed read and must not lead to an insert.
        if (!found && cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        CReportRow& row = cursor.GetRow();
        // Blanked also for an update, so that a column ToRecord does not set is written with its
        // default and not with the stored value.
        row = CReportRow();
        row.CaseItemID = caseId;
        report->ToRecord(row);
        CUserTable* userTable = m_owner ? m_owner->GetUserTable() : nullptr;
        // Comes after ToRecord, so that the id found for the name in ExtraText is the one written.
        if (userTable)
            userTable->FindUserID(caseId, report->ExtraText, row.UserID);
        std::unique_ptr<CIssueIDList> issues = report->GetIssueIds();
        const bool written = found ? cursor.SetData() : cursor.Insert();
        Keep(cursor.GetLastResult());
        // The row goes first: when its write fails, no issue or user row has been touched.
        if (!written)
            return false;
        cursor.Close();
        // The issues and users are written each as a whole or not at all; neither changes the
        // answer.
        CIssuesListTable* issueTable = m_owner ? m_owner->GetIssuesListTable() : nullptr;
        // A null issue list leaves the stored issues as they are.
        if (issues && issueTable)
            issueTable->SetReportIssues(caseId, report->ID, issues.get());
        if (m_owner)
            if (CUserListTable* userLists = m_owner->GetUserListTable())
                userLists->SaveItemUsers(caseId, report->ID, CUserListTable::kItemReport, report->UserIds);
        return true;
    });
}

bool CReportTable::Delete(uint32_t caseId, CKestrinReport* report)
{
    if (!report)
        return false;
    return InTransaction([&] {
        CKestrinCursor<CReportRow> cursor(Columns());
        if (!OpenById(caseId, report->ID, cursor))
            return false;
        CIssuesListTable* issueTable = m_owner ? m_owner->GetIssuesListTable() : nullptr;
        bool deleted = false;
        // Each round goes back to the first row left, as the one before it was deleted. The break
        // on a failed Delete is needed, or the same row would come up again without end.
        while (cursor.MoveFirst()) {
            // The issue rows point to the report, so they go before it.
            if (issueTable)
                issueTable->DeleteByReportID(caseId, cursor.GetRow().ReportItemID);
            if (!cursor.Delete())
                break;
            deleted = true;
        }
        Keep(cursor.GetLastResult());
        // Runs even when no report row was found; the answer is still false then.
        if (m_owner)
            if (CUserListTable* userLists = m_owner->GetUserListTable())
                userLists->DeleteItemUsers(caseId, report->ID, CUserListTable::kItemReport);
        return deleted;
    });
}

} // namespace KestrinConv
