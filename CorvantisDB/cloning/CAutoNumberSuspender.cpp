/*
 * Brackets a run of inserts with the dialect's identity-insert statements: the constructor issues
 * the first, the destructor the second. A failed start is logged and kept in m_bOk, which the
 * caller must test through IsOk before inserting. When not enabled, it touches nothing and reports
 * success.
 */
#include "CorvantisDB/cloning/CAutoNumberSuspender.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
// The identity column of a table: the field of the identity kind.
std::string IdentityColumn(CCorvantisDB& db, uint32_t tableId)
{
    // The walk ends only at an empty name, the sign that the fields are used up; the first
    // identity field wins.
    for (unsigned long field = 0;; ++field) {
        const std::string name = db.GetFieldName(tableId, field);
        if (name.empty())
            return {};
        if (db.GetFieldKind(tableId, field) == DBF_IDENTITY)
            return name;
    }
}
} // namespace

CAutoNumberSuspender::CAutoNumberSuspender(bool enable, CCorvantisDB* database, uint32_t tableId, uint32_t extra)
    : m_bEnabled(enable), m_pDB(database), m_nTableId(tableId), m_nExtra(extra)
{
    if (!m_bEnabled)
        return;
    if (!m_pDB ||
        !m_pDB->ExecuteNoRecords(m_pDB->GetDialect().IdentityInsertOn(m_pDB->GetTableName(tableId)), nullptr)) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLOG_REPORT(CXLOG_ERROR, "Unable to turn off AutoNumber property in Table " + std::to_string(tableId) + ".");
        m_bOk = false;
    }
}

CAutoNumberSuspender::~CAutoNumberSuspender()
{
    // A start that failed has nothing to undo, and this test also keeps a null database from being
    // used below.
    if (!m_bEnabled || !m_bOk)
        return;
    const std::string table = m_pDB->GetTableName(m_nTableId);
    if (!m_pDB->GetDialect().IdentityInsertOff(*m_pDB, table, IdentityColumn(*m_pDB, m_nTableId))) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLOG_REPORT(CXLOG_ERROR, "Unable to turn on AutoNumber property in Table " + std::to_string(m_nTableId) + ".");
        m_bOk = false;
    }
}
