/*
 * Writes one JOIN clause from the joined table's name and alias and the column pairs that link it
 * to the base table. The base table appears only by its alias, so the FROM clause must already
 * have introduced it.
 */
#include "CorvantisDB/queryset/CJoinRestriction.h"

#include "CorvantisDB/queryset/IQueryComposer.h"

#include <stdexcept>

CJoinRestriction::CJoinRestriction(int32_t tableId, int32_t fieldId, int32_t joinedTableId, int32_t joinedFieldId,
                                   int32_t joinType)
    : CDataModifier(tableId, mkJoin), m_nJoinType(joinType), m_nJoinedTableId(joinedTableId),
      m_joinedFields{joinedFieldId}, m_fields{fieldId}
{
}

CJoinRestriction::CJoinRestriction(int32_t tableId, const std::vector<int32_t>& fields, int32_t joinedTableId,
                                   const std::vector<int32_t>& joinedFields, int32_t joinType)
    : CDataModifier(tableId, mkJoin), m_nJoinType(joinType), m_nJoinedTableId(joinedTableId),
      m_joinedFields(joinedFields), m_fields(fields)
{
}

CString& CJoinRestriction::GetSQL(CString& sql, const IQueryComposer& owner) const
{
    // Checked before any text is built, since pair(0) needs a first entry and each later index
    // must exist in both lists.
    if (m_fields.empty() || m_fields.size() != m_joinedFields.size())
        throw std::out_of_range("invalid vector<T> subscript");
    const std::string name = owner.GetTableName(m_nJoinedTableId).str();
    const std::string joined = owner.GetTableAlias(m_nJoinedTableId).str();
    const std::string base = owner.GetTableAlias(m_nTableId).str();
    auto pair = [&](size_t i) {
        return base + "." + owner.GetFieldName(m_nTableId, m_fields.at(i)).str() + " = " + joined + "." +
               owner.GetFieldName(m_nJoinedTableId, m_joinedFields.at(i)).str();
    };
    const bool several = m_fields.size() > 1;
    std::string out;
    const char* keyword = m_nJoinType == jtInner        ? "INNER JOIN "
                          : m_nJoinType == jtLeftOuter  ? "LEFT OUTER JOIN "
                          : m_nJoinType == jtRightOuter ? "RIGHT OUTER JOIN "
                                                        : nullptr;
    if (keyword)
        out = keyword + name + " AS " + joined + " ON " + (several ? "(" : "") + pair(0) + " ";
    for (size_t i = 1; i < m_fields.size(); ++i)
        out += " AND " + pair(i) + " ";
    if (several)
        out += ") ";
    sql = out;
    return sql;
}
