/*
 * Refreshes annotation issue caches after a link is updated or deleted, comparing its owner now
 * with the owner as read. Inserts and suppressed sets refresh nothing.
 */
#include "kestrinconverter/tables/CIssueListDataSet.h"

#include "kestrinconverter/tables/AnnotationIssueCaches.h"

namespace KestrinConv {

bool CIssueListDataSet::UpdateForced()
{
    m_forced = true;
    const bool updated = UpdateRecord();
    m_forced = false;
    return updated;
}

void CIssueListDataSet::AfterWrite(bool insert)
{
    if (insert || Suppress || (!m_forced && IssueListId == m_listIdAsRead))
        return;
    // The annotation that lost the link, then the one that gained it.
    if (m_listIdAsRead != 0)
        RefreshAnnotationIssueCache(GetDatabase(), m_listIdAsRead);
    // Moving a link from annotation 5 to 9 refreshes 5, then 9; an owner of 0 is skipped.
    if (IssueListId != 0)
        RefreshAnnotationIssueCache(GetDatabase(), IssueListId);
    m_listIdAsRead = IssueListId;
}

void CIssueListDataSet::AfterDelete()
{
    if (!Suppress && m_removedListId != 0)
        RefreshAnnotationIssueCache(GetDatabase(), m_removedListId);
}

} // namespace KestrinConv
