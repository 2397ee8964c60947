#include "CorvantisDB/CTriggerSuspender.h"

#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/DB_SCHEMA.h"
#include "platform/devkitcx/CCXLogger.h"

CTriggerSuspender::CTriggerSuspender(CCorvantisDB* database, uint32_t tableId) : m_pDB(database), m_nTableId(tableId)
{
    const DB_TABLE* table = m_pDB ? m_pDB->GetTableDef(tableId) : nullptr;
    if (!table || !table->pObjects)
        return;
    const bool pg = m_pDB->GetDialect().IsPostgres();
    const std::string tableName = table->pszName ? table->pszName : "";
    for (const DB_OBJECT* object = table->pObjects; object->nKind != DBOBJ_END; ++object) {
        if (object->nKind != DBOBJ_TRIGGER || !object->pszName)
            continue;
        const std::string name = object->pszName;
        bool done;
        std::string definition;
        if (pg) {
            done = m_pDB->ExecuteNoRecords("ALTER TABLE " + tableName + " DISABLE TRIGGER " + name, nullptr);
        } else {
            _variant_t sql;
            done = m_pDB->ExecuteScalar(
                       "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE AND "
                       "tbl_name = ? COLLATE NOCASE",
                       {_variant_t(name), _variant_t(tableName)}, sql) &&
                   sql.vt() == ado::VT_BSTR;
            if (done) {
                definition = sql.Text();
                done = m_pDB->ExecuteNoRecords("DROP TRIGGER " + name, nullptr);
            }
        }
        if (done) {
            m_names.emplace_back(name);
            m_definitions.emplace_back(definition);
        } else {
            CXLOG_REPORT(CXLOG_ERROR, "Could not disable trigger " + name + " on " + tableName);
            m_bOk = false;
        }
    }
}

CTriggerSuspender::~CTriggerSuspender()
{
    Restore();
}

void CTriggerSuspender::Restore()
{
    const DB_TABLE* table = m_pDB ? m_pDB->GetTableDef(m_nTableId) : nullptr;
    if (table && !m_names.empty()) {
        const bool pg = m_pDB->GetDialect().IsPostgres();
        const std::string tableName = table->pszName ? table->pszName : "";
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (pg)
                m_pDB->ExecuteNoRecords("ALTER TABLE " + tableName + " ENABLE TRIGGER " + m_names[i].str(), nullptr);
            else
                m_pDB->ExecuteNoRecords(m_definitions[i].str(), nullptr);
        }
    }
    m_names.clear();
    m_definitions.clear();
}
