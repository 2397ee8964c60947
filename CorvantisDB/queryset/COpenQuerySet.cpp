/*
 * Opens the inherited record set over the caller's SQL text and numeric ADO options, turning an
 * ADO error into a logged false result.
 */
#include "CorvantisDB/queryset/COpenQuerySet.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "platform/devkitcx/CCXLogger.h"

bool COpenQuerySet::Open(const char* sql, long cursorType, long lockType, long options)
{
    if (!m_pDB)
        return false;
    if (m_bOpen && !Close())
        return false;
    try {
        std::string error;
        m_bOpen = m_pDB->OpenRecordset(m_pRecordset, sql ? sql : "", static_cast<ado::CursorTypeEnum>(cursorType),
                                       static_cast<ado::LockTypeEnum>(lockType), options, error);
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, e.Description());
        // The error list must be logged before the next call clears it from the connection.
        LogAdoErrorList(m_pDB->GetConnection());
        ClearConnectionErrors();
        m_bOpen = false;
    }
    return m_bOpen;
}
