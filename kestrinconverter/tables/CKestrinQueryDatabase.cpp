#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

namespace KestrinConv {

namespace {
// The tables the query sets name by number. Tables without columns here are named by their
// users, which add the columns they read.
const KestrinQueryTable kTables[] = {
    {1, "TranscriptsCX", "Tx", {}},
    {3,
     "NextIds",
     "Nx",
     {"dwProjID", "dwProject", "dwIssue", "dwAnnot", "dwUser", "dwTranscript", "dwEntry", "dwIssueListID", "dwGroup",
      "dwDocRef", "dwReport", "dwIssueSettings", "dwOfflineDocRef", "dwPubExhibit", "dwBundle", "dwOfflinePubExhibit",
      "dwUserList", "dwMachineName", "dwNameLookup"}},
    {5,
     "AllAnnotCX",
     "An",
     {"CaseItemID", "AnnotID", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "IssueSortCache",
      "IssueColorCache"}},
    {6, "IssueCX", "Iu", {"CaseItemID", "IssueItemID", "ColorIndex", "IssueName"}},
    {7, "IssuesListCX", "Il", {"CaseItemID", "IssueListItemID", "IssueItemID", "IssueListID", "ReportItemID"}},
    {8, "SearchGroupCX", "Sg", {}},
    {9, "GroupMemberCX", "Gm", {}},
    {13, "DocumentsCX", "Dc", {}},
};
} // namespace

const KestrinQueryTable* FindQueryTable(int32_t tableId)
{
    for (const KestrinQueryTable& t : kTables)
        if (t.Id == tableId)
            return &t;
    return nullptr;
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
    if (!t || fieldId < 0 || static_cast<size_t>(fieldId) >= t->Columns.size())
        return "";
    return t->Columns[static_cast<size_t>(fieldId)];
}

} // namespace KestrinConv
