#pragma once
// One table definition as the database creator builds it from a table description: its
// columns in order, the columns of its primary index and of its primary-key constraint. The
// DDL renderer of the connection's engine turns it into a CREATE TABLE statement.
#include "CorvantisDB/schema/CTypesCXDB.h"

#include <cstdint>
#include <string>
#include <vector>

struct DB_TABLE;
struct DB_FIELD;

struct SColumnDesc {
    std::string name;
    CTypesCXDB::EColumnKind kind = CTypesCXDB::eColText;
    int size = 0; // text: characters, binary: bytes; 0 or less: no limit
    // Decimal: digits in all and after the point (a column made by table creation).
    int precision = 18;
    int scale = 3;
    bool nullable = false;
    bool autoIncrement = false;
    bool hasDefault = false;
    int32_t defaultLong = 0;
    bool defaultBool = false;
    bool defaultUtcNow = false;
    bool defaultNewId = false;
    // A column constraint written in place of NULL or NOT NULL and the default, when given.
    std::string constraint;
};

class CCXTableProps : public CTypesCXDB {
public:
    CCXTableProps(int capacity, const std::string& tableName, EDatabaseType dbType);
    virtual ~CCXTableProps() = default;

    // Each answers 1 when the column was added, 0 when the capacity is reached (or, for XML,
    // on Jet).
    int AddColumnText(const std::string& name, int size, bool nullable, bool indexed);
    int AddColumnLong(const std::string& name, bool key, bool nullable, bool autoIncrement, bool hasDefault,
                      int32_t defaultValue);
    // A 64-bit integer, without default or key.
    int AddColumnBigInt(const std::string& name, bool nullable);
    int AddColumnBool(const std::string& name, bool nullable, bool hasDefault, bool defaultValue);
    int AddColumnDateTime(const std::string& name, bool nullable, int defaultKind);
    int AddColumnDecimal(const std::string& name, bool nullable);
    int AddColumnReplicationID(const std::string& name, bool nullable, bool indexed, bool defaultNewId);
    int AddColumnXml(const std::string& name, bool nullable);
    int AddColumnBinary(const std::string& name, int size, bool nullable);
    int AddPrimaryKeyConstraint(const std::string& columnName);

    // Adds the column of one field description as its type code says (1 added, 0 not: the
    // capacity reached, a field that is not stored, or a type code that makes no column).
    int AddField(const DB_FIELD& field);

    const std::string& GetTableName() const { return m_tableName; }
    // The names the primary key takes: "<table>Index" for the primary index, "<table>_PK" for
    // the primary-key constraint of SQL Server Compact.
    std::string GetIndexName() const { return m_tableName + "Index"; }
    std::string GetConstraintName() const { return m_tableName + "_PK"; }
    EDatabaseType GetDBType() const { return m_dbType; }
    const std::vector<SColumnDesc>& GetColumns() const { return m_columns; }
    const std::vector<std::string>& GetIndexColumns() const { return m_indexColumns; }
    const std::vector<std::string>& GetKeyConstraintColumns() const { return m_constraintColumns; }
    // The columns of the primary key: the constraint's, else the primary index's.
    const std::vector<std::string>& GetPrimaryKeyColumns() const;
    // The primary key's name: the constraint's when it has columns, else the index's.
    std::string GetPrimaryKeyName() const;
    int GetCapacity() const { return m_capacity; }

private:
    SColumnDesc* Next(const std::string& name);

    int m_capacity;
    std::string m_tableName;
    EDatabaseType m_dbType;
    std::vector<SColumnDesc> m_columns;
    std::vector<std::string> m_indexColumns;
    std::vector<std::string> m_constraintColumns;
};

// The table definition of a table description, every stored field added in order.
CCXTableProps TablePropsOf(const DB_TABLE& table, EDatabaseType dbType);
