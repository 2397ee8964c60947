#include "CorvantisDB/CForeignKeyAppender.h"

#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/CTableKeyDdl.h"
#include "platform/devkitcx/CCXLogger.h"

namespace CXDBForeignKey {

const char* CForeignKeyAppender::GetConstraintOptions(int32_t action)
{
    switch (action) {
    case eOnCascadeDoNothing:
        return " ON UPDATE NO ACTION ON DELETE NO ACTION";
    case eOnCascadeDelete:
        return " ON UPDATE CASCADE ON DELETE CASCADE";
    case eOnCascadeSetNull:
        return " ON UPDATE CASCADE ON DELETE SET NULL";
    case eOnCascadeSetDefault:
        return " ON UPDATE CASCADE ON DELETE SET DEFAULT";
    default:
        CXLogPPError("CForeignKeyAppender::GetConstraintOptions invalid option treated as eOnCascadeDoNothing");
        return " ON UPDATE NO ACTION ON DELETE NO ACTION";
    }
}

bool CForeignKeyAppender::AppendKey(const SForeignKey& key, IForeignKeyFormatter* formatter)
{
    std::string error = "The database or the key formatter was not given";
    if (m_pDB && formatter && m_pDB->IsOpen()) {
        CString name;
        formatter->GetKeyName(name, key);
        SForeignKeyDdl ddl;
        ddl.table = m_pDB->GetTableName(key.m_nChildTable);
        ddl.name = name.str();
        ddl.column = m_pDB->GetFieldName(key.m_nChildTable, key.m_nChildField);
        ddl.parentTable = m_pDB->GetTableName(key.m_nParentTable);
        ddl.parentColumn = m_pDB->GetFieldName(key.m_nParentTable, key.m_nParentField);
        ddl.options = GetConstraintOptions(key.m_nAction);
        error.clear();
        if (ddl.table.empty() || ddl.column.empty() || ddl.parentTable.empty() || ddl.parentColumn.empty())
            error = "The schema does not name the key's tables and fields";
        else if (m_pDB->GetDialect().TableKeys().AddForeignKey(*m_pDB, ddl, error))
            return true;
    }
    CXLogPPError(("CForeignKeyAppender::AppendKey failed: " + error).c_str());
    return false;
}

bool CForeignKeyAppender::AppendKeys(const std::vector<SForeignKey*>& keys, IForeignKeyFormatter* formatter)
{
    bool all = true;
    for (const SForeignKey* key : keys)
        if (key && !AppendKey(*key, formatter))
            all = false;
    return all;
}

bool CForeignKeyAppender::DeleteKey(const SForeignKey& key, IForeignKeyFormatter* formatter)
{
    std::string error = "The database or the key formatter was not given";
    if (m_pDB && formatter && m_pDB->IsOpen()) {
        CString name;
        formatter->GetKeyName(name, key);
        const std::string table = m_pDB->GetTableName(key.m_nChildTable);
        error.clear();
        if (table.empty() ||
            m_pDB->GetDialect().TableKeys().DropForeignKey(*m_pDB, table, name.str(), error))
            return true;
    }
    CXLogPPError(("CForeignKeyAppender::DeleteKey failed: " + error).c_str());
    return false;
}

bool CForeignKeyAppender::DeleteKeys(const std::vector<SForeignKey*>& keys, IForeignKeyFormatter* formatter)
{
    bool all = true;
    for (const SForeignKey* key : keys)
        if (key && !DeleteKey(*key, formatter))
            all = false;
    return all;
}

} // namespace CXDBForeignKey
