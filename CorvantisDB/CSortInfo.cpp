#include "CorvantisDB/CSortInfo.h"

#include "CorvantisDB/CCorvantisQuerySet.h"
#include "CorvantisDB/QueryDialect.h"

CString& CSortInfo::GetSQL(CString& sql, const CCorvantisQuerySet& owner) const
{
    sql = owner.GetTableAlias(m_nTableId) + "." + owner.GetFieldName(m_nTableId, m_nFieldId) +
          (m_bAscending ? " " : " DESC ");
    return sql;
}

CString& CDateTimeSetSortInfo::GetSQL(CString& sql, const CCorvantisQuerySet& owner) const
{
    const std::string alias = owner.GetTableAlias(m_nTableId).str();
    const std::string timeSet = alias + "." + owner.GetFieldName(m_nTableId, m_nTimeSetFieldId).str();
    const std::string date = alias + "." + owner.GetFieldName(m_nTableId, m_nFieldId).str();
    const std::string zero = QueryDialect::BitFalse(owner.GetSqlDialect());
    // A time-set column that is a bit compares with the engine's false; T-SQL writes 0.
    sql = "( case when (" + timeSet + " is not NULL and " + timeSet + " <> " + zero + ") then " + date + " else " +
          QueryDialect::DateOnly(owner.GetSqlDialect(), date) + " end ) " + (m_bAscending ? "asc" : "desc");
    return sql;
}
