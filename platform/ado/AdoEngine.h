#pragma once
// The seam between the ADO shapes and the engines: one interface, a SQLite and a PostgreSQL
// implementation in their own folders.
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/AdoDefs.h"
#include "platform/ado/AdoVariant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ado {

struct ColumnInfo {
    std::string name;
    DataTypeEnum type = adVariant;
    int32_t definedSize = 0;
    // The table and column the value was read from; empty for computed columns.
    std::string baseTable;
    std::string baseColumn;
    // Where an engine names the source by number (PostgreSQL: table oid and column number).
    uint32_t sourceTableId = 0;
    int sourceColumnId = 0;
};

struct ResultSet {
    bool hasColumns = false; // false for statements without rows
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;
    int64_t affected = -1;
};

class IEngine {
public:
    virtual ~IEngine() = default;
    virtual EngineKind Kind() const = 0;
    // Raise a ComError carrying the engine's code on failure.
    virtual void Open(const EngineTarget& target) = 0;
    virtual void Close() = 0;
    // Runs a batch of one or more statements and answers the last result that has columns
    // (else the last one). Parameters bind to "?" markers and need a batch of one statement.
    virtual ResultSet Execute(const std::string& sql, const std::vector<Variant>& params) = 0;
    // Seconds a statement may run; 0 is no limit.
    virtual void SetCommandTimeout(int seconds) = 0;
    // The primary key columns of a table, in key order.
    virtual std::vector<std::string> KeyColumns(const std::string& table) = 0;
    // The base table and column of each result column, filled in where the engine knows them.
    virtual void ResolveBaseColumns(ResultSet& result) = 0;
    // Whether the engine is inside a transaction that a failure has spoiled; statements then
    // fail until it is rolled back.
    virtual bool InFailedTransaction() const = 0;
    // Copies the open database into a backup file, and a backup file into a database
    // (replacing it).
    virtual void Backup(const std::string& database, const std::string& file) = 0;
    virtual void Restore(const std::string& database, const std::string& file) = 0;
    // The name of the open database (SQLite: its file path).
    virtual std::string DatabaseName() = 0;
};

std::unique_ptr<IEngine> CreateEngine(EngineKind kind);

} // namespace ado
