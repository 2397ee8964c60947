/*
 * Loads, saves, moves, deletes and counts the annotations of a case through cursors bound by the
 * column maps given here. LoadSet takes the longest path: JoinSql builds the query, the rows are
 * read whole, then author, file name, issues and offline state are added and the finished
 * annotations join the set in order. Save and Delete change the annotation and its issue rows
 * inside one transaction, reaching the issue rows through the owner's sibling table. Results of
 * database steps are handed to Keep, whose answer often serves as the method's own.
 */
#include "kestrinconverter/tables/CAnnotationTable.h"

#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserTable.h"
#include "kestrinconverter/tables/KestrinRowCaches.h"

#include <algorithm>

namespace KestrinConv {

// The order of the entries matters: OpenByTranscript in the header passes 3, the place of
// TranscriptItemID counted from 0. Keep that number in step when an entry is added or moved.
const KestrinColumnMap<CAnnotationAccessor>& CAnnotationTable::Columns() const
{
    using L = kestrin70::AnnotationCX;
    using R = CAnnotationAccessor;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID},
        {L::AnnotationItemID, &R::dwID},
        {L::UserID, &R::dwUserID},
        {L::TranscriptItemID, &R::dwFileID},
        {L::StartPoint, &R::dwStartPoint},
        {L::EndPoint, &R::dwEndPoint},
        {L::Chronology, &R::dwDate},
        {L::Comments, &R::szComment, 1025},
        {L::FollowUp, &R::FollowUp},
        {L::Importance, &R::Importance},
        {L::CitationComment, &R::CitationComment},
        {L::Weight, &R::Weight},
        {L::Flags, &R::Flags},
        {L::Attachment, &R::Attachment, 260},
        {L::CachedLocationStr, &R::CachedLocationStr, 1025},
    };
    return columns;
}

// These names become the select list in JoinSql, so the prefixes a, t, u and o must be the aliases
// its FROM clause gives. The u and o columns may only stand in the four-table map, because the
// two-table query does not join those tables.
const KestrinColumnMap<CAnnotationFullAccessor>& CAnnotationTable::JoinColumns(bool fourTable)
{
    using R = CAnnotationFullAccessor;
    using A = CAnnotationAccessor;
    // The annotation's own columns name their field in the base; the binder reads by position.
    static const KestrinColumnMap<R> two = {
        {"a.CaseItemID", static_cast<uint32_t R::*>(&A::dwProjID)},
        {"a.AnnotationItemID", static_cast<uint32_t R::*>(&A::dwID)},
        {"a.UserID", static_cast<uint32_t R::*>(&A::dwUserID)},
        {"a.TranscriptItemID", static_cast<uint32_t R::*>(&A::dwFileID)},
        {"a.StartPoint", static_cast<uint32_t R::*>(&A::dwStartPoint)},
        {"a.EndPoint", static_cast<uint32_t R::*>(&A::dwEndPoint)},
        {"a.Chronology", static_cast<uint32_t R::*>(&A::dwDate)},
        {"a.Comments", static_cast<std::string R::*>(&A::szComment), 1025},
        {"a.FollowUp", static_cast<uint8_t R::*>(&A::FollowUp)},
        {"a.Importance", static_cast<uint8_t R::*>(&A::Importance)},
        {"a.CitationComment", static_cast<uint8_t R::*>(&A::CitationComment)},
        {"a.Weight", static_cast<uint32_t R::*>(&A::Weight)},
        {"a.Flags", static_cast<uint32_t R::*>(&A::Flags)},
        {"a.Attachment", static_cast<std::string R::*>(&A::Attachment), 260},
        {"a.CachedLocationStr", static_cast<std::string R::*>(&A::CachedLocationStr), 1025},
        {"t.dwFlags", &R::tdwFlags},
        {"t.szDescription", &R::tszDescription, 127},
        {"t.szGUID", &R::tszGUID, 41},
    };
    // Starts as a copy of the two-table map, so the 18 shared columns keep their places and the
    // three extra ones follow. A column added to the first map therefore reaches both forms.
    static const KestrinColumnMap<R> four = [] {
        KestrinColumnMap<R> columns = two;
        columns.push_back({"u.UserNameShort", &R::uUserNameShort, 16});
        columns.push_back({"o.IsInactive", &R::oIsInactive});
        columns.push_back({"o.ComputerName", &R::oComputerName, 15});
        return columns;
    }();
    return fourTable ? four : two;
}

std::vector<SKestrinForeignKey> CAnnotationTable::ForeignKeys() const
{
    using L = kestrin70::AnnotationCX;
    return {{"fk_AnnotTx", L::TranscriptItemID, kestrin70::TranscriptCX::Name,
             kestrin70::TranscriptCX::TranscriptItemID}};
}

void CAnnotationTable::DumpRow(std::FILE* file, const CAnnotationAccessor& row) const
{
    // The fields are unsigned and the format is %d, so large values print as negative numbers:
    // 4294967295 shows as -1.
    const auto n = [](uint32_t v) { return static_cast<int>(v); };
    std::fprintf(file, "dwProjID: %d\n", n(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", n(row.dwID));
    std::fprintf(file, "dwUserID: %d\n", n(row.dwUserID));
    std::fprintf(file, "dwFileID: %d\n", n(row.dwFileID));
    std::fprintf(file, "dwStartPoint: %d\n", n(row.dwStartPoint));
    std::fprintf(file, "dwEndPoint: %d\n", n(row.dwEndPoint));
    std::fprintf(file, "dwDate: %d\n", n(row.dwDate));
    std::fprintf(file, "szComment: %s\n\n", row.szComment.c_str());
}

// The batch spans the whole walk, while each row is written in a transaction of its own.
bool CAnnotationTable::MoveToTranscript(uint32_t caseId, uint32_t fromTranscript, uint32_t toTranscript)
{
    return InBatch([&] {
        CKestrinCursor<CAnnotationAccessor> cursor(Columns());
        if (!OpenByTranscript(caseId, fromTranscript, cursor))
            return false;
        while (cursor.MoveNext()) {
            cursor.GetRow().dwFileID = toTranscript;
            // A row that cannot be moved leaves those moved before it, on every engine.
            if (!InTransaction([&] { return cursor.SetData(); }))
                return Keep(cursor.GetLastResult());
        }
        // MoveNext is false at the end of the rows and also on an error; the cursor's last result
        // tells the two apart.
        return Keep(cursor.GetLastResult());
    });
}

// Needs an owner that has its transcript table and, for the four-table form, the user and offline
// tables as well; LoadSet checks this before calling. The params get one value in the four-table
// form, for the single question mark in its text, and stay as they are in the two-table form.
std::string CAnnotationTable::JoinSql(bool fourTable, uint32_t caseId, const std::string& transcriptCondition,
                                      std::vector<ado::Variant>& params)
{
    CTranscriptTable* transcripts = m_owner ? m_owner->GetTranscriptTable() : nullptr;
    CUserTable* users = m_owner ? m_owner->GetUserTable() : nullptr;
    COfflineDocTable* offline = m_owner ? m_owner->GetOfflineDocTable() : nullptr;
    const std::string& list = ColumnList(JoinColumns(fourTable));
    // The condition is spliced in before the last test, so it must be empty or end in AND. For
    // transcript 12 the text runs "t.TranscriptItemID > 0 AND a.TranscriptItemID = 12 AND
    // a.AnnotationItemID > 0".
    const std::string tail = " WHERE a.CaseItemID = " + std::to_string(caseId) +
                             " AND a.CaseItemID = t.CaseItemID AND t.TranscriptItemID > 0 AND " + transcriptCondition +
                             " a.AnnotationItemID > 0";
    if (!fourTable)
        return "SELECT " + list + " FROM ( " + m_tableName + " a INNER JOIN " + transcripts->GetTableName() +
               " t ON a.TranscriptItemID = t.TranscriptItemID )" + tail;
    // The computer's name is bound: whatever it holds, it selects only its own rows.
    params.push_back(ado::Variant(m_owner->GetComputerName()));
    // The computer's name is tested in the ON clause and not in WHERE: there it would drop every
    // annotation whose transcript has no offline row for this computer. The LEFT JOIN to the users
    // likewise keeps annotations whose author has no row.
    return "SELECT " + list + " FROM ( ( ( " + m_tableName + " a INNER JOIN " + transcripts->GetTableName() +
           " t ON a.TranscriptItemID = t.TranscriptItemID ) LEFT JOIN " + users->GetTableName() +
           " u ON (a.UserID = u.UserID AND a.CaseItemID = u.CaseItemID) ) LEFT JOIN " + offline->GetTableName() +
           " o ON (a.TranscriptItemID = o.TranscriptItemID AND a.CaseItemID = o.CaseItemID AND o.ComputerName = ?) )" +
           tail;
}

// The set is emptied before the tables are checked and filled only after the last step that can
// fail, so a load that returns false leaves it empty and never half filled.
bool CAnnotationTable::LoadSet(uint32_t caseId, CAnnotationSet* set, uint32_t type, uint32_t transcriptId,
                               bool twoTable)
{
    if (!set)
        return false;
    // Taken from the end, so that no remaining annotation has to move up.
    while (set->GetCount() > 0)
        set->RemoveAt(set->GetCount() - 1);
    if (!m_owner || !m_owner->GetTranscriptTable() || !m_owner->GetUserTable() || !m_owner->GetOfflineDocTable() ||
        !m_owner->GetIssuesListTable())
        return Keep(E_FAIL);
    std::string condition;
    if (type == kSetTranscript || type == kSetTranscriptOffline) {
        // These two kinds take the transcript from the set's own filter and ignore the
        // transcriptId argument; without a filter or with id 0 there is nothing to ask for.
        const CKestrinAnnotationFilter* filter = set->GetFilter();
        if (!filter || filter->TranscriptID == 0)
            return false;
        condition = "a.TranscriptItemID = " + std::to_string(filter->TranscriptID) + " AND";
    } else if (type == kTranscript) {
        condition = "a.TranscriptItemID = " + std::to_string(transcriptId) + " AND";
    }
    // Being offline is not part of the SQL; the rows are all read and the others skipped in the
    // loop below.
    const bool offlineOnly = type == kOffline || type == kSetTranscriptOffline;
    const bool fourTable = !twoTable;
    const std::string computer = m_owner->GetComputerName();

    std::vector<ado::Variant> params;
    const std::string sql = JoinSql(fourTable, caseId, condition, params);
    CKestrinCursor<CAnnotationFullAccessor> cursor(JoinColumns(fourTable));
    cursor.Open(m_connection, sql, false, params);
    m_sql = sql;
    if (!Keep(cursor.GetLastResult()))
        return false;
    // The rows are read whole before the other tables are asked.
    std::vector<CAnnotationFullAccessor> rows;
    while (cursor.MoveNext())
        if (cursor.GetRow().dwID != 0)
            rows.push_back(cursor.GetRow());
    if (!Keep(cursor.GetLastResult()))
        return false;
    // The rows are copied by now, so the cursor is closed before the sibling tables run their own
    // reads.
    cursor.Close();

    CKestrinUserList users;
    COfflineDocTable* offline = m_owner->GetOfflineDocTable();
    // Only the two-table form needs the user list, because the four-table join already brings the
    // author's short name.
    if (twoTable && !m_owner->GetUserTable()->LoadAll(caseId, &users))
        return Keep(m_owner->GetUserTable()->GetLastResult());
    // The offline table answers from its rows of this computer, read once; a computer without
    // active rows is asked nothing more (its empty cache would be read again row by row).
    const bool anyOfflineHere = twoTable && offline->AnyActive(caseId, computer);
    CIssuesListMap issueRows;
    // The issue rows of the whole case are read once and looked up per annotation, which saves a
    // query for each of them.
    if (!m_owner->GetIssuesListTable()->LoadMap(caseId, issueRows, false))
        return Keep(m_owner->GetIssuesListTable()->GetLastResult());

    std::vector<std::unique_ptr<CKestrinAnnotation>> loaded;
    loaded.reserve(rows.size());
    for (const CAnnotationFullAccessor& row : rows) {
        // A transcript without an offline row has no computer name in the join, and its
        // oIsInactive may read as 0 just like an active one. The name is what shows that a row was
        // there.
        const bool isOffline = fourTable ? row.oIsInactive == 0 && !row.oComputerName.empty()
                                         : anyOfflineHere && offline->IsActive(caseId, row.dwFileID, computer);
        if (offlineOnly && !isOffline)
            continue;
        // Stays in place when the author has no user row in either form.
        std::string author = "Default";
        if (fourTable) {
            if (!row.uUserNameShort.empty())
                author = row.uUserNameShort;
        } else if (const CKestrinUserRecord* user = users.FindById(row.dwUserID)) {
            author = user->ShortName;
        }
        // The file name is worked out from a transcript row, so one is made up here from the GUID
        // and flags that the join carried.
        CTranscriptAccessor transcript;
        transcript.szGUID = row.tszGUID;
        transcript.dwFlags = row.tdwFlags;
        auto issues = std::make_unique<CIssueIDList>(true);
        // FindNext goes on from the place FindFirst set in the map, so no other search of
        // issueRows may come between them.
        for (const CIssuesListRow* link = issueRows.FindFirst(row.dwID); link; link = issueRows.FindNext())
            issues->Add(link->IssueItemID);
        auto annotation = std::make_unique<CKestrinAnnotation>(
            row, author, CTranscriptRowCache::FileNameOf(transcript), row.tszDescription, std::move(issues));
        annotation->IsOffline = isOffline ? 1 : 0;
        loaded.push_back(std::move(annotation));
    }
    // In the set's order first, so that each one joins the set at its end instead of moving
    // those after it.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [&](const auto& a, const auto& b) { return set->Compare(*a, *b) < 0; });
    for (auto& annotation : loaded)
        set->AddFiltered(std::move(annotation));
    return true;
}

// Updates the row with the annotation's id or inserts one when there is none. The annotation
// itself changes as well: its ID, TranscriptItemID and TranscriptTitle may be set before the
// transaction starts, and they keep those values if the write then fails.
bool CAnnotationTable::Save(uint32_t caseId, CKestrinAnnotation* annotation)
{
    if (!annotation)
        return false;
    CTranscriptTable* transcripts = m_owner ? m_owner->GetTranscriptTable() : nullptr;
    CUserTable* users = m_owner ? m_owner->GetUserTable() : nullptr;
    CIssuesListTable* issueLists = m_owner ? m_owner->GetIssuesListTable() : nullptr;
    if (!transcripts || !users || !issueLists)
        return Keep(E_FAIL);
    if (annotation->ID == 0) {
        uint32_t id = 0;
        if (!AllocateId(caseId, id))
            return false;
        annotation->ID = id;
    }
    // Author and transcript first: nothing else reads while the row is written.
    uint32_t userId = 0;
    users->FindUserID(caseId, annotation->UserName, userId);
    uint32_t transcriptId = 0;
    std::string description;
    // The title is replaced only when the transcript is found; otherwise the old title stays while
    // the transcript id becomes 0.
    if (transcripts->FindIdAndDescriptionByFileName(caseId, annotation->TranscriptFile, transcriptId, description))
        annotation->TranscriptTitle = description;
    annotation->TranscriptItemID = transcriptId;
    return InTransaction([&] {
        CKestrinCursor<CAnnotationAccessor> cursor(Columns());
        if (!OpenById(caseId, annotation->ID, cursor))
            return false;
        const bool found = cursor.MoveNext();
        // No row is the normal case for a new annotation and leads to Insert below; only a
        // negative result is an error.
        if (!found && cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        CAnnotationAccessor& row = cursor.GetRow();
        // For an insert the cursor's row buffer is reset, so that fields not set below start from
        // their defaults.
        if (!found)
            row = CAnnotationAccessor();
        annotation->WriteRecord(row);
        // These assignments come after WriteRecord so that the case, the author and the transcript
        // found above win over whatever it put there.
        row.dwProjID = caseId;
        row.dwUserID = userId;
        row.dwFileID = transcriptId;
        // The flags are stored as exactly 0 or 1, whatever nonzero value the annotation holds.
        row.FollowUp = annotation->FollowUp ? 1 : 0;
        row.Importance = annotation->Importance ? 1 : 0;
        row.CitationComment = annotation->CitationComment ? 1 : 0;
        row.Weight = annotation->Weight;
        row.Flags = annotation->Flags;
        const bool written = found ? cursor.SetData() : cursor.Insert();
        if (!Keep(written ? S_OK : cursor.GetLastResult()))
            return false;
        cursor.Close();
        // An annotation without an issue list is saved with this empty one, so issue rows stored
        // earlier do not outlive it.
        CIssueIDList none;
        // The issue table may refuse without a negative result of its own; E_FAIL then keeps the
        // failure from being recorded as a success.
        if (!issueLists->SetListIssues(caseId, annotation->ID, annotation->Issues ? annotation->Issues.get() : &none))
            return Keep(issueLists->GetLastResult() < 0 ? issueLists->GetLastResult() : E_FAIL);
        return true;
    });
}

// True only once a row has been deleted, so an id that has no row gives false.
bool CAnnotationTable::Delete(uint32_t caseId, const CKestrinAnnotation* annotation)
{
    CIssuesListTable* issueLists = m_owner ? m_owner->GetIssuesListTable() : nullptr;
    if (!annotation || !issueLists)
        return false;
    bool deleted = false;
    InTransaction([&] {
        CKestrinCursor<CAnnotationAccessor> cursor(Columns());
        if (!OpenById(caseId, annotation->ID, cursor))
            return false;
        // Goes back to the first row each time: the one just deleted is gone, so the next becomes
        // the first, until none is left.
        while (cursor.MoveFirst()) {
            // That the annotation had no issue rows is no failure.
            if (!issueLists->DeleteByListID(caseId, cursor.GetRow().dwID) && issueLists->GetLastResult() < 0)
                return Keep(issueLists->GetLastResult());
            if (!cursor.Delete())
                break;
            deleted = true;
        }
        Keep(cursor.GetLastResult());
        return true;
    });
    return deleted;
}

// Uses the same transcript join and id tests as LoadSet, so annotations that LoadSet would not
// read are not counted. The caller's count is written only on success.
bool CAnnotationTable::Count(uint32_t caseId, uint32_t* count)
{
    if (!count)
        return false;
    CTranscriptTable* transcripts = m_owner ? m_owner->GetTranscriptTable() : nullptr;
    CUserTable* users = m_owner ? m_owner->GetUserTable() : nullptr;
    if (!transcripts || !users)
        return Keep(E_FAIL);
    struct SCount {
        uint32_t value = 0;
    };
    static const KestrinColumnMap<SCount> columns = {{"COUNT(a.AnnotationItemID)", &SCount::value}};
    // The LEFT JOIN keeps annotations whose author has no user row in the count.
    m_sql = "SELECT COUNT(a.AnnotationItemID) FROM ( ( ( " + m_tableName + " a INNER JOIN " +
            transcripts->GetTableName() + " t ON a.TranscriptItemID = t.TranscriptItemID ) LEFT JOIN " +
            users->GetTableName() + " u ON (a.UserID = u.UserID AND a.CaseItemID = u.CaseItemID) )  ) WHERE " +
            "a.CaseItemID = " + std::to_string(caseId) +
            " AND a.CaseItemID = t.CaseItemID AND t.TranscriptItemID > 0 AND   a.AnnotationItemID > 0";
    CKestrinCursor<SCount> cursor(columns);
    cursor.Open(m_connection, m_sql, false);
    if (!Keep(cursor.GetLastResult()))
        return false;
    // COUNT gives one row even when nothing matches, with the value 0. Getting no row is therefore
    // a failure, recorded as E_FAIL when the cursor has no error of its own.
    if (!cursor.MoveNext()) {
        Keep(cursor.GetLastResult() < 0 ? cursor.GetLastResult() : E_FAIL);
        return false;
    }
    *count = cursor.GetRow().value;
    return true;
}

} // namespace KestrinConv
