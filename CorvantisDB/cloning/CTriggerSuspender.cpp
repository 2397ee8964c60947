#include "CorvantisDB/cloning/CTriggerSuspender.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "platform/devkitcx/CCXLogger.h"

CTriggerSuspender::CTriggerSuspender(CCorvantisDB* database, uint32_t tableId) : m_pDB(database), m_nTableId(tableId)
{
    const DB_TABLE* table = m_pDB ? m_pDB->GetTableDef(tableId) : nullptr;
    if (!table || !table->pObjects)
        return;
    const CDbDialect& dialect = m_pDB->GetDialect();
    const std::string tableName = table->pszName ? table->pszName : "";
    for (const DB_OBJECT* object = table->pObjects; object->nKind != DBOBJ_END; ++object) {
        if (object->nKind != DBOBJ_TRIGGER || !object->pszName)
            continue;
        const std::string name = object->pszName;
        std::string resume;
        if (dialect.SuspendTrigger(*m_pDB, tableName, name, &resume)) {
            m_names.emplace_back(name);
            m_resume.push_back(std::move(resume));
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
    if (m_pDB)
        for (const std::string& statement : m_resume)
            m_pDB->ExecuteNoRecords(statement, nullptr);
    m_names.clear();
    m_resume.clear();
}
