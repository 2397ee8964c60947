/*
 * Turns annotation rows into annotation objects and back. The five public loads all lead to Load,
 * which reads users, files, issue links and active exhibits once, joins them to each row in memory
 * and touches the caller's set only after the cursor has ended without error. SaveAnnotation and
 * DeleteAnnotation change a row and its issue links inside one InTransaction call, whose lambda
 * answers false to have both taken back. Every cursor here is built on the map from Columns, which
 * is made again when the connection's dialect changes.
 */
#include "kestrinconverter/tables/CExhibitAnnotationTable.h"

#include "kestrinconverter/model/CKestrinLists.h"
#include "kestrinconverter/model/CProperIssueIDList.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CProperIssueListTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tables/CUserTable.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

namespace KestrinConv {

namespace {

using R = CExhibitAnnotationRow;

// The names that PostgreSQL reserves (Top goes with them, as the three edges of one rectangle).
bool IsQuotedColumn(const char* name)
{
    // The comparison is exact in case, so it relies on the spelling of the layout's constants.
    // Bottom stays unquoted.
    return std::strcmp(name, "Top") == 0 || std::strcmp(name, "Left") == 0 || std::strcmp(name, "Right") == 0;
}

} // namespace

const KestrinColumnMap<R>& CExhibitAnnotationTable::Columns() const
{
    using L = kestrin70::ExhibitAnnotationCX;
    const CDbDialect& dialect = m_connection.GetDialect();
    // Dialects are compared by address: as long as the connection returns the same object, the
    // finished map is reused.
    if (m_dialect == &dialect)
        return m_columns;
    constexpr int w = static_cast<int>(R::kTextWidth);
    KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID},
        {L::ID, &R::dwID},
        {L::UserID, &R::dwUserID},
        {L::PubExhibitFileID, &R::dwPubExhibitFileID},
        {L::Top, &R::dwTop},
        {L::Bottom, &R::dwBottom},
        {L::Right, &R::dwRight},
        {L::Left, &R::dwLeft},
        {L::DateValid, &R::dwDateValid},
        {L::Date, &R::dwDate},
        {L::ProperIssueListID, &R::dwProperIssueListID},
        {L::Comments, &R::szComment, w},
        {L::Attachment, &R::szAttachment, w},
        {L::PageNum, &R::dwPageNum},
        {L::FollowUp, &R::bFollowUp},
        {L::Importance, &R::bImportance},
        {L::CitationComment, &R::bCitationComment},
        {L::Weight, &R::dwWeight},
        {L::Flags, &R::dwFlags},
    };
    // The loop below writes one name for each of the map's 19 entries. A column added to the map
    // needs this number and the size of m_names raised with it.
    static_assert(std::tuple_size_v<decltype(m_names)> == 19);
    for (size_t i = 0; i < columns.size(); ++i) {
        m_names[i] = IsQuotedColumn(columns[i].name) ? dialect.QuoteIdentifier(columns[i].name) : columns[i].name;
        // The map keeps a bare pointer, so the text must live in m_names, a member that lasts as
        // long as the map; a local string would leave the pointer dangling.
        columns[i].name = m_names[i].c_str();
    }
    m_columns = std::move(columns);
    m_dialect = &dialect;
    // The column list that statements use must follow the new names, so it is reset once the map
    // has been replaced.
    ResetColumnList();
    return m_columns;
}

// Numbers are printed as signed, so an edge of -5, stored as 4294967291, shows as -5 again.
void CExhibitAnnotationTable::DumpRow(std::FILE* file, const R& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.dwID));
    std::fprintf(file, "dwUserID: %d\n", static_cast<int>(row.dwUserID));
    std::fprintf(file, "dwPubExhibitFileID: %d\n", static_cast<int>(row.dwPubExhibitFileID));
    std::fprintf(file, "dwTop: %d\n", static_cast<int>(row.dwTop));
    std::fprintf(file, "dwBottom: %d\n", static_cast<int>(row.dwBottom));
    std::fprintf(file, "dwRight: %d\n", static_cast<int>(row.dwRight));
    std::fprintf(file, "dwLeft: %d\n", static_cast<int>(row.dwLeft));
    std::fprintf(file, "dwDateValid: %d\n", static_cast<int>(row.dwDateValid));
    std::fprintf(file, "dwDate: %d\n", static_cast<int>(row.dwDate));
    std::fprintf(file, "dwProperIssueListID: %d\n", static_cast<int>(row.dwProperIssueListID));
    std::fprintf(file, "szComment: %s\n\n", row.szComment.c_str());
    std::fprintf(file, "szAttachment: %s\n\n", row.szAttachment.c_str());
    std::fprintf(file, "dwPageNum: %d\n\n", static_cast<int>(row.dwPageNum));
}

bool CExhibitAnnotationTable::OpenByFile(uint32_t caseId, uint32_t fileId, CKestrinCursor<R>& cursor)
{
    // The flag is true here, where MoveAnnotationsToFile writes the rows back through the cursor,
    // and false in Load, which only reads.
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND PubExhibitFileID = %lu", cursor, true, caseId,
                      fileId);
}

// Rows are rewritten one by one and no transaction is opened here, so rows moved before a failure
// are not taken back by this method.
bool CExhibitAnnotationTable::MoveAnnotationsToFile(uint32_t caseId, uint32_t oldFileId, uint32_t newFileId)
{
    CKestrinCursor<R> cursor(Columns());
    if (!OpenByFile(caseId, oldFileId, cursor))
        return false;
    while (cursor.MoveNext()) {
        cursor.GetRow().dwPubExhibitFileID = newFileId;
        if (!cursor.SetData())
            return Keep(cursor.GetLastResult());
    }
    // MoveNext ends the loop both after the last row and on a read error; the cursor's last result
    // tells the two apart.
    return Keep(cursor.GetLastResult());
}

uint32_t CExhibitAnnotationTable::FilterFileId(const CAnnotationSet& set)
{
    return set.GetFilter() ? set.GetFilter()->Value1 : 0;
}

bool CExhibitAnnotationTable::LoadAnnotations(uint32_t caseId, CAnnotationSet* set)
{
    return Load(caseId, set, ELoad::All, false, 0);
}

bool CExhibitAnnotationTable::LoadAvailableAnnotations(uint32_t caseId, CAnnotationSet* set)
{
    return Load(caseId, set, ELoad::All, true, 0);
}

bool CExhibitAnnotationTable::LoadAnnotationsOfFile(uint32_t caseId, CAnnotationSet* set)
{
    // The 0 is not used as a file id: for ELoad::OfFile, Load replaces it with the one from the
    // set's filter.
    return Load(caseId, set, ELoad::OfFile, false, 0);
}

bool CExhibitAnnotationTable::LoadAvailableAnnotationsOfFile(uint32_t caseId, CAnnotationSet* set)
{
    return Load(caseId, set, ELoad::OfFile, true, 0);
}

bool CExhibitAnnotationTable::LoadAnnotationsOfFileWithIssues(uint32_t caseId, uint32_t fileId, CAnnotationSet* set)
{
    return Load(caseId, set, ELoad::OfFileWithIssues, false, fileId);
}

bool CExhibitAnnotationTable::Load(uint32_t caseId, CAnnotationSet* set, ELoad kind, bool availableOnly,
                                   uint32_t fileId)
{
    if (!set || !m_owner)
        return false;
    // Only this kind takes its file from the filter; OfFileWithIssues keeps the id it was called
    // with. A filter whose first value is 0 is accepted and selects the rows with file id 0.
    if (kind == ELoad::OfFile) {
        if (!set->GetFilter())
            return false;
        fileId = FilterFileId(*set);
    }
    const bool ofFile = kind != ELoad::All;
    CKestrinCursor<R> cursor(Columns());
    const bool opened = ofFile ? OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND PubExhibitFileID = %lu",
                                            cursor, false, caseId, fileId)
                               : OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId);
    if (!opened)
        return false;

    // What each row is matched with is read once for all rows: the users and files of the
    // case, the issues of the lists the rows name, the exhibits active here. A read that fails
    // leaves its part empty (no user: "Default"; no file: the row skipped).
    CKestrinUserList users;
    if (CUserTable* userTable = m_owner->GetUserTable())
        userTable->LoadAll(caseId, &users);
    // Both maps point at records owned by the lists users and files, so the lists must outlive the
    // row loop and stay unchanged during it.
    std::unordered_map<uint32_t, const CKestrinUserRecord*> userById;
    for (uint16_t i = 0; i < users.GetCount(); ++i)
        userById.emplace(users.GetAt(i)->ID, users.GetAt(i)); // the first of an id counts
    CPubExhibitFileList files;
    if (CPubExhibitFileTable* fileTable = m_owner->GetPubExhibitFileTable())
        fileTable->LoadAll(caseId, &files);
    std::unordered_map<uint32_t, const CKestrinPubExhibitFile*> fileById;
    for (int i = 0; i < files.GetCount(); ++i)
        fileById.emplace(files.GetAt(i)->ID, files.GetAt(i));
    std::unordered_map<uint32_t, std::vector<uint32_t>> links;
    // The loads of a file pass the file's id to narrow the links; a load of the whole case passes
    // null.
    if (CProperIssueListTable* lists = m_owner->GetProperIssueListTable())
        lists->LoadLinksOfAnnotations(caseId, m_tableName, ofFile ? &fileId : nullptr, links);
    // If availableOnly is set and this stays empty, every row is skipped and the load still
    // succeeds with nothing added.
    std::set<uint32_t> active;
    if (availableOnly)
        if (COfflineExTable* offline = m_owner->GetOfflineExTable())
            offline->ActiveItems(caseId, m_owner->GetComputerName(), active);

    // A named empty vector, so that the reference issues in the loop has something lasting to bind
    // to when a row's list has no links.
    const std::vector<uint32_t> noIssues;
    CIssueIDList work(true);
    // Annotations are gathered here rather than added at once, so the set is not left half filled
    // by a read that breaks off.
    std::vector<std::unique_ptr<CKestrinAnnotationBase>> built;
    std::unique_ptr<CKestrinUserRecord> temporary;
    while (cursor.MoveNext()) {
        const R& row = cursor.GetRow();
        const auto list = links.find(row.dwProperIssueListID);
        const std::vector<uint32_t>& issues = list == links.end() ? noIssues : list->second;
        auto given = std::make_unique<CIssueIDList>(true);
        if (kind == ELoad::OfFileWithIssues)
            for (uint32_t issue : issues)
                given->Add(issue);

        const auto file = fileById.find(row.dwPubExhibitFileID);
        if (file == fileById.end())
            continue;
        // Availability is decided by the exhibit the file belongs to, not by the file's own id.
        if (availableOnly && active.count(file->second->PubExhibitID) == 0)
            continue;

        // A row of no known user is made by a temporary user "Default" (empty password), made
        // once for the load: the annotation copies only its name and id.
        const auto found = userById.find(row.dwUserID);
        if (found == userById.end() && !temporary)
            temporary = std::make_unique<CKestrinUserRecord>("Default", "");
        const CKestrinUserRecord& user = found == userById.end() ? *temporary : *found->second;
        const SAnnotationUser author{user.ID, user.ShortName};
        auto annotation = std::make_unique<CKestrinExhibitAnnotation>(&author);

        // Edges are stored unsigned and turned back to signed here, the reverse of the casts in
        // SaveAnnotation: 4294967291 becomes -5.
        const SAnnotationRect rect{static_cast<int32_t>(row.dwLeft), static_cast<int32_t>(row.dwTop),
                                   static_cast<int32_t>(row.dwRight), static_cast<int32_t>(row.dwBottom)};
        annotation->SetPlacement(rect, file->second->ID, row.dwPageNum, file->second->PubExhibitID);
        // The stored date counts only with its valid flag: a row with dwDateValid 0 and dwDate 500
        // loads with date 0.
        annotation->SetContent(row.dwDateValid != 0 ? row.dwDate : 0, std::move(given), row.dwProperIssueListID,
                               row.szComment.c_str(), row.szAttachment.c_str());
        annotation->ID = row.dwID;
        annotation->FollowUp = row.bFollowUp != 0;
        annotation->Importance = row.bImportance != 0;
        annotation->CitationComment = row.bCitationComment != 0;
        annotation->Weight = row.dwWeight;
        annotation->Flags = row.dwFlags;

        // The work list is shared by all rows, so the previous row's issues must go first. The
        // annotation's own list is emptied too, so that the merge starts from nothing whether or
        // not given was filled.
        work.RemoveAll();
        annotation->Issues->RemoveAll();
        for (uint32_t issue : issues)
            work.Add(issue);
        annotation->MergeIssues(work);
        built.push_back(std::move(annotation));
    }
    // Checked before the set is touched: after a read error the annotations built so far are freed
    // with built, and the set stays as it was.
    if (!Keep(cursor.GetLastResult()))
        return false;
    // Handed over in the set's order, each finds its place at the set's end: in the order of
    // the rows, every one could move those after its place, which grows with the square of
    // their number.
    std::stable_sort(built.begin(), built.end(), [&](const auto& a, const auto& b) { return set->Compare(*a, *b) < 0; });
    // The sort is stable, so annotations that compare equal are handed over in the order of their
    // rows.
    for (auto& annotation : built)
        set->AddFiltered(std::move(annotation));
    return true;
}

bool CExhibitAnnotationTable::SaveAnnotation(uint32_t caseId, CKestrinExhibitAnnotation* annotation)
{
    if (!annotation)
        return false;
    CProperIssueListTable* lists = m_owner ? m_owner->GetProperIssueListTable() : nullptr;
    if (!lists)
        return false;
    // The annotation's id is drawn before the transaction, so taking its rows back never hands
    // the id out again.
    if (annotation->ID == 0) {
        uint32_t id = 0;
        if (!AllocateId(caseId, id))
            return false;
        // The id stays with the annotation even if the transaction fails. A later save then skips
        // the drawing, finds no row under that id and inserts one.
        annotation->ID = id;
    }
    // The issue links are written before the row because the row needs the list id they yield.
    // Answering false from any point takes both back.
    return InTransaction([&] {
        CKestrinCursor<R> cursor(Columns());
        if (!OpenById(caseId, annotation->ID, cursor))
            return false;
        const bool found = cursor.MoveNext();
        // No row is the normal case for a new annotation and leads to Insert below; only a
        // negative result is a failed read.
        if (!found && cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());

        CProperIssueIDList issues(annotation->UserID, static_cast<int32_t>(annotation->ProperIssueListID), false);
        // An annotation without an issue list is saved with an empty one, and an id that occurs
        // twice is added once.
        if (annotation->Issues)
            for (uint32_t issue : annotation->Issues->GetIds())
                if (!issues.Contains(issue))
                    issues.Add(issue);
        uint32_t listId = 0;
        if (!lists->SaveLinks(caseId, &issues, listId)) {
            // The failure happened in the other table, so its error is copied to this one; E_FAIL
            // fills in when that table failed without a negative result, so the caller still finds
            // an error here.
            m_lastResult = lists->GetLastResult() < 0 ? lists->GetLastResult() : E_FAIL;
            return false;
        }

        const uint32_t date = annotation->GetDate();
        // All 19 fields are assigned below, so an update keeps nothing of the old row and an
        // insert does not depend on what the cursor's row held. A new column has to be set here
        // too.
        R& row = cursor.GetRow();
        row.dwProjID = caseId;
        row.dwID = annotation->ID;
        row.dwPubExhibitFileID = annotation->FileID;
        row.dwTop = static_cast<uint32_t>(annotation->Rect.Top);
        row.dwBottom = static_cast<uint32_t>(annotation->Rect.Bottom);
        row.dwLeft = static_cast<uint32_t>(annotation->Rect.Left);
        row.dwRight = static_cast<uint32_t>(annotation->Rect.Right);
        row.dwUserID = annotation->UserID;
        row.dwPageNum = annotation->PageNum;
        row.bFollowUp = annotation->FollowUp ? 1 : 0;
        row.bImportance = annotation->Importance ? 1 : 0;
        row.bCitationComment = annotation->CitationComment ? 1 : 0;
        row.dwWeight = annotation->Weight;
        row.dwFlags = annotation->Flags;
        // Both texts are limited to 1024, one less than the column width of 1025 given in Columns.
        row.szComment = Utf8Left(annotation->Comments, R::kTextKept);
        row.szAttachment = Utf8Left(annotation->Attachment, R::kTextKept);
        // A date of 0 is no date: it loads as none either way, and the row says so.
        row.dwDateValid = date != 0 ? 1 : 0;
        row.dwDate = date;
        // This is the id SaveLinks returned, which need not be the one the annotation carries.
        row.dwProperIssueListID = listId;
        const bool written = found ? cursor.SetData() : cursor.Insert();
        Keep(written ? S_OK : cursor.GetLastResult());
        return written;
    });
}

bool CExhibitAnnotationTable::DeleteAnnotation(uint32_t caseId, const CKestrinExhibitAnnotation* annotation)
{
    if (!annotation)
        return false;
    CProperIssueListTable* lists = m_owner ? m_owner->GetProperIssueListTable() : nullptr;
    if (!lists)
        return false;
    return InTransaction([&] {
        CKestrinCursor<R> cursor(Columns());
        if (!OpenById(caseId, annotation->ID, cursor))
            return false;
        // Stays false when no row has the annotation's id, so deleting an annotation that was
        // never saved answers false.
        bool deleted = false;
        // Each pass asks for the first row again, since the one before it has just been deleted;
        // the loop ends when none is left.
        while (cursor.MoveFirst()) {
            lists->DeleteLinks(caseId, annotation->ProperIssueListID); // a list without rows is no failure
            // The links are already gone at this point. If this first deletion fails, deleted is
            // still false and the transaction brings them back.
            if (!cursor.Delete())
                break;
            deleted = true;
        }
        Keep(cursor.GetLastResult());
        return deleted;
    });
}

} // namespace KestrinConv
