#pragma once
// The database a query set is built on: its connection, its SQL dialect, and the schema that
// names tables and fields by number (alias, table name, column name).
#include "platform/ado/AdoConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDbDialect;

namespace KestrinConv {

// One table of the numbered schema: its SQL name, alias and column names by field id.
struct KestrinQueryTable {
    int32_t Id;
    const char* Name;
    const char* Alias;
    std::vector<std::string> Columns;
};

// The schema's entry of a table id, or null.
const KestrinQueryTable* FindQueryTable(int32_t tableId);

class CKestrinQueryDatabase {
public:
    virtual ~CKestrinQueryDatabase() = default;

    // The open connection the query sets run on (null when none is open).
    virtual std::shared_ptr<ado::Connection> GetConnection() const = 0;
    virtual const CDbDialect& GetDialect() const = 0;
    // By the schema table; an unknown id answers an empty text.
    virtual std::string GetTableAlias(int32_t tableId) const;
    virtual std::string GetTableName(int32_t tableId) const;
    virtual std::string GetFieldName(int32_t tableId, int32_t fieldId) const;
    // 1 while the database is open.
    virtual int32_t GetOpenState() const = 0;
    virtual uint32_t GetCaseId() const = 0;
    virtual std::string GetCaseGuid() const = 0;
};

} // namespace KestrinConv
