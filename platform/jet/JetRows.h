#pragma once
// The rows of a Jet database as the copy reads them: table by table, each with its columns and
// its rows of values. The program reads them through mdbtools; tests hand in rows of their own.
#include <cstdint>
#include <string>
#include <vector>

namespace jet {

enum class ColumnKind {
    Bool,     // Yes/No: Jet keeps -1 (some writers 1) for Yes
    Integer,  // Byte, Integer, Long Integer
    Real,     // Single, Double, Currency, Decimal
    DateTime, // an OLE date: days since 30 December 1899, the fraction the time of day
    Text,     // Text and Memo, UTF-8
    Binary,   // Binary and OLE objects
    Guid,     // Replication ID, as text with braces
};

struct Column {
    std::string name;
    ColumnKind kind = ColumnKind::Text;
};

struct Value {
    bool isNull = true;
    int64_t integer = 0; // Bool, Integer
    double real = 0;     // Real, DateTime
    std::string bytes;   // Text, Binary, Guid
};

class ITableReader {
public:
    virtual ~ITableReader() = default;
    // The user tables of the database (no system tables), in catalog order.
    virtual bool TableNames(std::vector<std::string>& names, std::string& error) = 0;
    // Starts reading a table: its columns in order.
    virtual bool OpenTable(const std::string& name, std::vector<Column>& columns, std::string& error) = 0;
    // The next row of the open table, one value per column: 1 a row, 0 the end, -1 a failure.
    virtual int NextRow(std::vector<Value>& row, std::string& error) = 0;
};

} // namespace jet
