#include "kestrindb/KestrinDBUpgrader.h"

#include "kestrindb/CKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

CKestrinDBUpgrader::CKestrinDBUpgrader(CKestrinDB* database, _IVersionUpgrade::IVersionUpgradeCallback* callback,
                                       ICXCloneProgress* progress, bool suppressMarkup)
    : m_pProgress(progress), m_bSuppressMarkup(suppressMarkup), m_pDB(database), m_pCallback(callback)
{
}

bool CKestrinDBUpgrader::SyncIssueRelationshipTable()
{
    if (!m_pDB)
        return false;
    // One statement, so the ranks are read and written in one step on every engine: the
    // largest rank is read inside the insert.
    const std::string sql =
        "INSERT INTO IssueRelationship (IssueId, Rank) SELECT Issue.IssueId, (SELECT COALESCE(MAX(Rank), 0) FROM "
        "IssueRelationship) + ROW_NUMBER() OVER (ORDER BY Issue.Name, Issue.IssueId) FROM Issue LEFT OUTER JOIN "
        "IssueRelationship ON IssueRelationship.IssueId = Issue.IssueId WHERE IssueRelationship.IssueId IS NULL";
    std::string error;
    if (m_pDB->ExecuteNoRecords(sql, &error))
        return true;
    CXLogPPErrorF("Failed to pre-populate IssueRelationship table: %s", error.c_str());
    return false;
}
