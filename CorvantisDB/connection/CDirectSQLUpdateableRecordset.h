#pragma once
// The record writer that needs no record set: it composes INSERT, UPDATE and DELETE statements
// from the query set's FROM and WHERE texts and the values it was given, and runs them through
// the database with every value bound.
#include "CorvantisDB/connection/CUpdateableRecordset.h"

#include <map>
#include <string>
#include <vector>

class CCorvantisDB;

class CDirectSQLUpdateableRecordset : public IUpdateableRecordset {
public:
    explicit CDirectSQLUpdateableRecordset(CCorvantisDB* database);

    void SetFromText(const std::string& text) override { m_strFrom = text; }
    void SetWhereText(const std::string& text, const std::vector<_variant_t>& params) override
    {
        m_strWhere = text;
        m_whereParams = params;
    }
    void AddNew() override { m_bAdding = true; }
    // Runs the INSERT (reading the new row's identity back) or the UPDATE; raises E_FAIL when
    // it did not run, and refuses an UPDATE without a WHERE text. The values are emptied
    // in every case.
    void Update() override;
    // Runs the DELETE; nothing without a WHERE text.
    void Delete() override;
    // Keeps the value under the column's name; a column set twice keeps the first.
    void SetFieldValue(unsigned long tableId, unsigned long fieldId, const _variant_t& column,
                       const _variant_t& value) override;
    long GetNewRecordId() override { return m_nNewRecordId; }
    bool IsDirectSQL() override { return true; }
    // Drops the values given so far: none of them goes into the next row written.
    void CancelUpdate() override { Clear(); }

    // The table written: the FROM text before its first " AS " (found without regard to case),
    // trimmed; a FROM text without one is taken whole, in upper case.
    std::string PrimaryTable() const;
    // The statement Update would run now, with the values bound to its "?" markers.
    std::string InsertStatement(std::vector<_variant_t>& params) const;
    std::string UpdateStatement(std::vector<_variant_t>& params) const;

private:
    void Clear();
    void NoteSeveralTables() const;
    // The identity column of the primary table, from the schema of the tables given values.
    std::string IdentityColumn() const;

    CCorvantisDB* m_pDB;
    std::string m_strFrom;
    std::string m_strWhere;
    std::vector<_variant_t> m_whereParams;
    std::map<std::string, _variant_t> m_values;
    std::vector<unsigned long> m_tableIds;
    bool m_bAdding = false;
    int32_t m_nNewRecordId = -1;
};
