#include "CorvantisDB/CAutoNumberSuspender.h"

#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/DB_SCHEMA.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
// The identity column of a table: the field of the identity kind.
std::string IdentityColumn(CCorvantisDB& db, uint32_t tableId)
{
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
    // The statement fails for a table that does not exist, as switching identity insert would.
    if (!m_pDB || !m_pDB->ExecuteNoRecords("SELECT 1 FROM " + m_pDB->GetTableName(tableId) + " WHERE 1 = 0", nullptr)) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLOG_REPORT(CXLOG_ERROR, "Unable to turn off AutoNumber property in Table " + std::to_string(tableId) + ".");
        m_bOk = false;
    }
}

CAutoNumberSuspender::~CAutoNumberSuspender()
{
    if (!m_bEnabled || !m_bOk || !m_pDB->GetDialect().IsPostgres())
        return;
    const std::string column = IdentityColumn(*m_pDB, m_nTableId);
    if (column.empty())
        return;
    const std::string table = m_pDB->GetTableName(m_nTableId);
    const std::string sql = "SELECT setval(pg_get_serial_sequence(?, lower(?)), COALESCE((SELECT MAX(" + column +
                            ") FROM " + table + "), 0) + 1, false)";
    _variant_t value;
    if (!m_pDB->ExecuteScalar(sql, {_variant_t(table), _variant_t(column)}, value)) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLOG_REPORT(CXLOG_ERROR, "Unable to turn on AutoNumber property in Table " + std::to_string(m_nTableId) + ".");
        m_bOk = false;
    }
}
