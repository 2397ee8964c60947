#pragma once
// The record writer that needs no record set: it composes INSERT, UPDATE and DELETE statements
// from the query set's FROM and WHERE texts and the values it was given, and runs them through
// the database.
#include "CorvantisDB/CSqlFieldValueCollection.h"
#include "CorvantisDB/CUpdateableRecordset.h"

#include <memory>
#include <string>

class CCorvantisDB;

class CDirectSQLUpdateableRecordset : public IUpdateableRecordset {
public:
    explicit CDirectSQLUpdateableRecordset(CCorvantisDB* database);

    void SetFromText(const std::string& text) override { m_strFrom = text; }
    void SetWhereText(const std::string& text) override { m_strWhere = text; }
    void AddNew() override { m_bAdding = true; }
    // Runs the INSERT (reading the new row's identity back) or the UPDATE; raises E_FAIL when
    // it did not run, and refuses an UPDATE without a WHERE text. The values are emptied
    // in every case.
    void Update() override;
    // Runs the DELETE; nothing without a WHERE text.
    void Delete() override;
    // Keeps the value's literal under the column's name; a column set twice keeps the first.
    void SetFieldValue(unsigned long tableId, unsigned long fieldId, const _variant_t& column,
                       const _variant_t& value) override;
    long GetNewRecordId() override { return m_nNewRecordId; }
    bool IsDirectSQL() override { return true; }
    void CancelUpdate() override {}

    // The table written: the FROM text before its first " AS " (found without regard to case),
    // trimmed; a FROM text without one is taken whole, in upper case.
    std::string PrimaryTable() const;
    // The statement Update would run now.
    std::string InsertStatement() const;
    std::string UpdateStatement() const;

private:
    void Clear();
    void NoteSeveralTables() const;
    // The identity column of the primary table, from the schema of the tables given values.
    std::string IdentityColumn() const;

    CCorvantisDB* m_pDB;
    std::string m_strFrom;
    std::string m_strWhere;
    std::unique_ptr<CSqlFieldValueCollection> m_values;
    std::vector<unsigned long> m_tableIds;
    bool m_bAdding = false;
    int32_t m_nNewRecordId = -1;
};
