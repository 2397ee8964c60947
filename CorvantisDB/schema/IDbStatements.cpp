#include "CorvantisDB/schema/IDbStatements.h"

#include "platform/devkitcx/CCXLogger.h"

CTransaction::CTransaction(IDbStatements* database) : m_pDatabase(database)
{
    if (!m_pDatabase)
        return;
    if (m_pDatabase->IsRemoteAccess())
        CXLOG_REPORT(CXLOG_ERROR, "CTransaction not initiated - database is remote access");
    else
        m_pDatabase->BeginTransaction();
}

bool CTransaction::Commit()
{
    if (!m_pDatabase)
        return false;
    if (m_pDatabase->IsRemoteAccess()) {
        CXLogPPInfo("CTransaction no commit - database is remote access");
        m_bPending = false;
        return true;
    }
    if (!m_pDatabase->CommitTransaction())
        return false;
    CXLogPPInfo("transaction commit");
    m_bPending = false;
    return true;
}

CTransaction::~CTransaction()
{
    if (!m_pDatabase || !m_bPending)
        return;
    if (m_pDatabase->IsRemoteAccess()) {
        CXLogPPInfo("CTransaction no rollback - database is remote access");
        return;
    }
    CXLOG_REPORT(CXLOG_ERROR, "transaction rollback");
    try {
        m_pDatabase->RollbackTransaction();
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "transaction rollback failed: " + e.Description());
    }
}
