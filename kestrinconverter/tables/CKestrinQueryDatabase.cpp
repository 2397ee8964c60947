/*
 * Answers questions about a numbered schema from one constant table: which SQL name, alias and
 * column a table id and field id stand for. The name lookups and the validity check go through
 * FindQueryTable, so an id absent from the list gets an empty text or false, not an error. A field
 * id is the zero-based position in a table's column list, so reordering a list changes the meaning
 * of the numbers callers hold. The remaining methods are base behaviour that a database with its
 * own allocator or event route overrides.
 */
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

#include "kestrinconverter/support/CKestrinDBEventSender.h"

namespace KestrinConv {

namespace {
// The tables the query sets name by number (the database's data types), with the column names
// by field id. Tables not listed here have no data set yet.
const KestrinQueryTable kTables[] = {
    {1,
     "TranscriptsCX",
     "Tx",
     {"CaseItemID", "TranscriptItemID", "FolderItemID", "dwFlags", "dwFileFormat", "dwDate", "dwTime",
      "szDescription", "TxTypeSort", "szFileBaseName", "szNotes", "szDeponent", "szDepoAttorney", "szDepoParty",
      "szVolume", "szDefendant", "szPlaintiff", "szCaseNumber", "szGUID", "BundleID", "dwDocType"}},
    {2,
     "TranscriptTOCEntryCX",
     "Te",
     {"CaseItemID", "TOCEntryItemID", "EntryTypeID", "ParentItemID", "TopPoint", "BottomPoint", "TranscriptItemID",
      "PubExhibitID", "ActionID", "EntryTitle", "MetaData"}},
    {3,
     "NextIds",
     "Nx",
     {"dwProjID", "dwProject", "dwIssue", "dwAnnot", "dwUser", "dwTranscript", "dwEntry", "dwIssueListID", "dwGroup",
      "dwDocRef", "dwReport", "dwIssueSettings", "dwOfflineDocRef", "dwPubExhibit", "dwBundle", "dwOfflinePubExhibit",
      "dwUserList", "dwMachineName", "dwNameLookup"}},
    {4,
     "IssueSettingsCX",
     "Ss",
     {"CaseItemID", "IssueSettingsItemID", "UserID", "IssueItemID", "IsActive", "IsQuickMark"}},
    {5,
     "AllAnnotCX",
     "An",
     {"CaseItemID", "AnnotID", "UserID", "TranscriptItemID", "PubExhibitID", "Date", "Comments", "CommentSortCache",
      "Attachment", "HasAttachmentCache", "FollowUp", "Importance", "CitationComment", "Weight", "Flags",
      "CachedLocationStr", "EndPoint", "Chronology", "StartPoint", "IssueSortCache", "IssueColorCache"}},
    {6, "IssueCX", "Iu", {"CaseItemID", "IssueItemID", "ColorIndex", "IssueName"}},
    {7, "IssuesListCX", "Il", {"CaseItemID", "IssueListItemID", "IssueItemID", "IssueListID", "ReportItemID"}},
    {8, "SearchGroupCX", "Sg", {"CaseItemID", "SearchGroupItemID", "IsVisible", "Description"}},
    {9, "GroupMemberCX", "Gm", {"CaseItemID", "SearchGroupMemberID", "ItemID", "SearchGroupItemID", "RefType"}},
    {10,
     "ReportsCX",
     "Rp",
     {"CaseItemID", "ReportItemID", "UserID", "ReportTypeID", "ReportName", "Description", "TranscriptItemID",
      "SearchGroupItemID", "AttachTypeID", "SortTypeID", "IsGroupByIssues", "SearchTerm", "CommentText", "Flags",
      "CreationDate"}},
    {13,
     "DocumentsCX",
     "Dc",
     {"CaseItemID", "PubExhibitID", "PubExhibitName", "BeginBatesStr", "EndBatesStr", "FullTitle", "ExType", "Date"}},
};
} // namespace

const KestrinQueryTable* FindQueryTable(int32_t tableId)
{
    // The ids are matched, not used as an index: the list skips 11 and 12, so the entry at
    // position 10 has id 13.
    for (const KestrinQueryTable& t : kTables)
        if (t.Id == tableId)
            return &t;
    return nullptr;
}

// True exactly when GetFieldName would answer a text that is not empty for the same pair.
bool QuerySchemaKnows(int32_t tableId, int32_t fieldId)
{
    const KestrinQueryTable* t = FindQueryTable(tableId);
    // IssueCX (id 6) has four columns, so field 3 passes as IssueName while 4 and -1 are refused.
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return t && fieldId >= 0 && static_cast<size_t>(fieldId) < t->Columns.size() &&
           !t->Columns[static_cast<size_t>(fieldId)].empty();
}

bool CKestrinQueryDatabase::SendChangeEvent(CZelEvent& event)
{
    return SendKestrinChangeEvent(m_sendEvents, event);
}

// Matches HasIdAllocator answering false here: the caller's id is left untouched, so it holds
// nothing usable. A class that answers true there must override this too.
bool CKestrinQueryDatabase::AllocateId(int32_t, uint32_t&)
{
    return false;
}

std::string CKestrinQueryDatabase::GetTableAlias(int32_t tableId) const
{
    const KestrinQueryTable* t = FindQueryTable(tableId);
    return t ? t->Alias : "";
}

std::string CKestrinQueryDatabase::GetTableName(int32_t tableId) const
{
    const KestrinQueryTable* t = FindQueryTable(tableId);
    return t ? t->Name : "";
}

std::string CKestrinQueryDatabase::GetFieldName(int32_t tableId, int32_t fieldId) const
{
    const KestrinQueryTable* t = FindQueryTable(tableId);
    // Both ends are checked before indexing, since operator[] does no check of its own: (6, 1)
    // gives IssueItemID, (6, 4) an empty text.
    if (!t || fieldId < 0 || static_cast<size_t>(fieldId) >= t->Columns.size())
        return "";
    return t->Columns[static_cast<size_t>(fieldId)];
}

} // namespace KestrinConv
