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

// Rows of a result, held in one block of values, row after row.
class RowTable {
public:
    class Row {
    public:
        Row(Variant* cells, size_t width) : m_cells(cells), m_width(width) {}
        Variant& operator[](size_t i) const { return m_cells[i]; }
        Variant& at(size_t i) const;
        size_t size() const { return m_width; }

    private:
        Variant* m_cells;
        size_t m_width;
    };
    class Iterator {
    public:
        Iterator(Variant* cells, size_t width) : m_cells(cells), m_width(width) {}
        Row operator*() const { return Row(m_cells, m_width); }
        Iterator& operator++()
        {
            m_cells += m_width;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_cells != o.m_cells; }

    private:
        Variant* m_cells;
        size_t m_width;
    };

    void SetWidth(size_t width) { m_width = width; }
    size_t Width() const { return m_width; }
    size_t size() const { return m_width ? m_cells.size() / m_width : 0; }
    bool empty() const { return size() == 0; }
    void reserve(size_t rows) { m_cells.reserve(rows * m_width); }
    void clear() { m_cells.clear(); }
    Row operator[](size_t i) const { return Row(const_cast<Variant*>(m_cells.data()) + i * m_width, m_width); }
    Row at(size_t i) const;
    Iterator begin() const { return Iterator(const_cast<Variant*>(m_cells.data()), m_width); }
    Iterator end() const { return Iterator(const_cast<Variant*>(m_cells.data()) + size() * m_width, m_width); }
    // Appends a row of nulls and answers it for filling.
    Row AppendRow();
    // Appends one value: rows are filled value by value, m_width values a row.
    void Append(Variant value) { m_cells.push_back(std::move(value)); }

private:
    size_t m_width = 0;
    std::vector<Variant> m_cells;
};

struct ResultSet {
    bool hasColumns = false; // false for statements without rows
    std::vector<ColumnInfo> columns;
    RowTable rows;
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

// A name in double quotes, each inner double quote doubled: the quoting both engines read.
std::string QuoteSqlIdentifier(const std::string& name);

} // namespace ado
