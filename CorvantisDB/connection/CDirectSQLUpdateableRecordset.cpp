/*
 * Turns the values given for one row into a single INSERT or UPDATE with bound markers, or deletes
 * the rows of a filter, all against the table that PrimaryTable takes from the FROM text.
 * SetFieldValue gathers the values, AddNew makes the coming Update an INSERT, and Update composes
 * and runs the statement, then empties what was gathered. The FROM and WHERE texts and the
 * filter's values outlive that, so one writer can serve several rows.
 */
#include "CorvantisDB/connection/CDirectSQLUpdateableRecordset.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}


bool HasText(const std::string& s)
{
    return s.find_first_not_of(" \t\r\n") != std::string::npos;
}
} // namespace

CDirectSQLUpdateableRecordset::CDirectSQLUpdateableRecordset(CCorvantisDB* database) : m_pDB(database) {}

std::string CDirectSQLUpdateableRecordset::PrimaryTable() const
{
    // The upper-case copy serves to find the marker, and the offset is then applied to the text as
    // given: "Cases as c" gives "Cases", while "Cases" alone gives "CASES".
    const size_t as = QVFC::UpperCase(m_strFrom).find(" AS ");
    const std::string table = as == std::string::npos ? QVFC::UpperCase(Trim(m_strFrom)) : Trim(m_strFrom.substr(0, as));
    return table;
}

void CDirectSQLUpdateableRecordset::NoteSeveralTables() const
{
    if (m_strFrom.find(',') != std::string::npos)
        CXLogPPInfoF("CDirectSQLUpdateableRecordset : There were more then one table in the query set, We picked %s "
                     "from %s as the primary table to update",
                     PrimaryTable().c_str(), m_strFrom.c_str());
}

void CDirectSQLUpdateableRecordset::SetFieldValue(unsigned long tableId, unsigned long fieldId, const _variant_t&,
                                                  const _variant_t& value)
{
    if (!m_pDB)
        throw ado::ComError(E_POINTER, "The record writer has no database");
    const std::string name = m_pDB->GetFieldName(tableId, fieldId);
    if (name.empty())
        throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION,
                            "Field " + std::to_string(fieldId) + " of table " + std::to_string(tableId) +
                                " has no column name");
    m_values.emplace(name, value);
    if (std::find(m_tableIds.begin(), m_tableIds.end(), tableId) == m_tableIds.end())
        m_tableIds.push_back(tableId);
}

// Empty when no value was given for a field of the primary table or its schema shows no identity;
// the INSERT then runs without a read-back.
std::string CDirectSQLUpdateableRecordset::IdentityColumn() const
{
    const std::string primary = PrimaryTable();
    for (unsigned long tableId : m_tableIds) {
        const std::string name = m_pDB->GetTableName(tableId);
        if (QVFC::UpperCase(name) != QVFC::UpperCase(primary))
            continue;
        // Field ids are walked upward from 0 and the first one without a name ends the walk, so an
        // identity column is found only when no id before it is unnamed.
        for (unsigned long field = 0;; ++field) {
            const std::string column = m_pDB->GetFieldName(tableId, field);
            if (column.empty())
                break;
            if (m_pDB->GetFieldKind(tableId, field) == DBF_IDENTITY)
                return column;
        }
    }
    return {};
}

std::string CDirectSQLUpdateableRecordset::InsertStatement(std::vector<_variant_t>& params) const
{
    params.clear();
    std::string names, marks;
    // The map yields the columns in name order, and one pass fills names, markers and values so
    // that they agree: NAME and AGE give "(AGE, NAME) VALUES(?, ?)" with the age bound first.
    for (const auto& [name, value] : m_values) {
        names += (names.empty() ? "" : ", ") + name;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(value);
    }
    std::string sql = "INSERT INTO " + PrimaryTable() + " (" + names + ") VALUES(" + marks + ")";
    const std::string identity = IdentityColumn();
    if (!identity.empty())
        sql += m_pDB->GetDialect().IdentityReadBack(identity);
    return sql;
}

std::string CDirectSQLUpdateableRecordset::UpdateStatement(std::vector<_variant_t>& params) const
{
    params.clear();
    std::string pairs;
    for (const auto& [name, value] : m_values) {
        pairs += (pairs.empty() ? "" : ", ") + name + " = ?";
        params.push_back(value);
    }
    // The filter's markers follow those of the values.
    params.insert(params.end(), m_whereParams.begin(), m_whereParams.end());
    // The WHERE text is appended as it stands, so it must bring its own WHERE keyword.
    return "UPDATE " + PrimaryTable() + " SET " + pairs + " " + m_strWhere;
}

// Ends the adding state too, so each new row needs its own AddNew.
void CDirectSQLUpdateableRecordset::Clear()
{
    m_values.clear();
    m_tableIds.clear();
    m_bAdding = false;
}

void CDirectSQLUpdateableRecordset::Update()
{
    if (!m_pDB) {
        Clear();
        throw ado::ComError(E_POINTER, "The record writer has no database");
    }
    // Copied because Clear resets the flag before the failure text at the end is chosen.
    const bool adding = m_bAdding;
    if (!adding && !HasText(m_strWhere)) {
        // Without a WHERE text the UPDATE would change every row of the table.
        Clear();
        CXLOG_REPORT(CXLOG_ERROR, "CDirectSQLUpdateableRecordset: an UPDATE without a WHERE text was refused");
        throw ado::ComError(E_FAIL, "An UPDATE without a WHERE text was refused: it would change every row");
    }
    if (m_values.empty()) {
        Clear();
        throw ado::ComError(E_FAIL, "No column values were given for the row");
    }
    NoteSeveralTables();
    bool ran;
    std::vector<_variant_t> params;
    if (adding) {
        const std::string sql = InsertStatement(params);
        const bool readBack = !IdentityColumn().empty();
        _variant_t value;
        ran = readBack ? m_pDB->ExecuteScalar(sql, params, value) : m_pDB->ExecuteNoRecords(sql, params, nullptr);
        // Reset before the result is looked at, so that a failed INSERT does not leave the id of
        // an earlier row; an UPDATE does not touch the id.
        m_nNewRecordId = -1;
        if (ran && readBack && !value.IsNullOrEmpty()) {
            try {
                m_nNewRecordId = static_cast<int32_t>(value.ToInt64());
            } catch (const ado::ComError&) {
                // The INSERT has already run here, so an identity that cannot be read as a number
                // leaves the id at -1 instead of failing the Update.
                m_nNewRecordId = -1;
            }
        }
    } else {
        const std::string sql = UpdateStatement(params);
        ran = m_pDB->ExecuteNoRecords(sql, params, nullptr);
    }
    Clear();
    if (!ran)
        throw ado::ComError(E_FAIL, adding ? "The INSERT statement failed" : "The UPDATE statement failed");
}

void CDirectSQLUpdateableRecordset::Delete()
{
    if (!m_pDB || !HasText(m_strWhere))
        return;
    NoteSeveralTables();
    m_pDB->ExecuteNoRecords("Delete FROM " + PrimaryTable() + " " + m_strWhere, m_whereParams, nullptr);
}
