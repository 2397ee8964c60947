/*
 * Writes one ORDER BY item as SQL text, with table aliases, column names and dialect forms
 * supplied by the query composer.
 */
#include "CorvantisDB/queryset/CSortInfo.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/queryset/IQueryComposer.h"

CString& CSortInfo::GetSQL(CString& sql, const IQueryComposer& owner) const
{
    // Ascending is the SQL default, so it adds no keyword.
    sql = owner.GetTableAlias(m_nTableId) + "." + owner.GetFieldName(m_nTableId, m_nFieldId) +
          (m_bAscending ? " " : " DESC ");
    return sql;
}

CString& CDateTimeSetSortInfo::GetSQL(CString& sql, const IQueryComposer& owner) const
{
    const std::string alias = owner.GetTableAlias(m_nTableId).str();
    const std::string timeSet = alias + "." + owner.GetFieldName(m_nTableId, m_nTimeSetFieldId).str();
    const std::string date = alias + "." + owner.GetFieldName(m_nTableId, m_nFieldId).str();
    // A NULL or false companion column leads to the date alone: an unset 09:00 sorts ascending
    // before a set 08:00 of the same day.
    const std::string zero = owner.GetSqlDialect().BoolLiteral(false);
    // A time-set column that is a bit compares with the engine's false; T-SQL writes 0.
    sql = "( case when (" + timeSet + " is not NULL and " + timeSet + " <> " + zero + ") then " + date + " else " +
          owner.GetSqlDialect().DateOnly(date) + " end ) " + (m_bAscending ? "asc" : "desc");
    return sql;
}
