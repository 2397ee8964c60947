/*
 * Turns each changed issue of the in-memory tree into two UPDATE statements run inside one
 * transaction; a statement that reports false and a thrown ADO error both end as a log line and a
 * false result.
 */
#include "kestrindb/CIssueDbWriter.h"

#include "kestrindb/IKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

bool CIssueDbWriter::SaveChangedIssues(IKestrinDB& db, const CIssueDataList& changed)
{
    std::string error;
    try {
        // Returning before Commit leaves the transaction uncommitted, so issues already updated in
        // the loop are not stored either.
        CTransaction transaction(&db);
        for (const auto& issue : changed) {
            const std::string numbering = issue->GetNumberingText();
            // A top-level issue has no parent and gets NULL as ParentIssueId, not 0.
            const _variant_t parent =
                issue->m_pParent ? _variant_t(static_cast<long>(issue->m_pParent->m_nId)) : _variant_t::Null();
            // Both statements only update, so the issue's two rows must exist beforehand.
            // SortOrder is derived from the same text as Numbering, which keeps them in step.
            if (!db.ExecuteNoRecords("UPDATE Issue SET Color = ?, Name = ?, Numbering = ?, SortOrder = ? WHERE "
                                     "IssueId = ?",
                                     {_variant_t(static_cast<long>(issue->m_nColor)), _variant_t(issue->m_strName),
                                      _variant_t(numbering), _variant_t(CIssueData::GetSortOrderKey(numbering)),
                                      _variant_t(static_cast<long>(issue->m_nId))},
                                     &error) ||
                !db.ExecuteNoRecords("UPDATE IssueRelationship SET ParentIssueId = ?, Rank = ? WHERE IssueId = ?",
                                     {parent, _variant_t(static_cast<long>(issue->m_nRank)),
                                      _variant_t(static_cast<long>(issue->m_nId))},
                                     &error)) {
                CXLogPPErrorF("CIssueDbWriter: the issues could not be saved: %s", error.c_str());
                return false;
            }
        }
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CIssueDbWriter: the issues could not be saved: %s", e.Description().c_str());
        return false;
    }
}
