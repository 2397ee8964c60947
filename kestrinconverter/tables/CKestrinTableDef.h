#pragma once
// The definition of one 7.0 table as its record set builds it: the columns in table order with
// their kinds, the key columns, the primary key's name "<table>Index" and, on Jet, each column's
// type name. The connection turns it into the engine's CREATE TABLE, the key part of it.
#include "CorvantisDB/schema/CCXTableProps.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace KestrinConv {

// The provider kinds of a connection; the definitions choose the Jet type names by them.
enum EKestrinProvider : int { kProviderNone = 0, kProviderJet = 1, kProviderSqlServer = 2 };

// The OLE DB type codes a column is described with (the provider maps them to its own types).
enum EKestrinOleDbType : uint16_t {
    kDbTypeI4 = 3,
    kDbTypeDate = 7,
    kDbTypeBool = 11,
    kDbTypeWStr = 130,
    kDbTypeDbTimestamp = 135,
};

// The column properties a definition sets, each required.
enum class EKestrinColumnProperty { Nullable, AutoIncrement, FixedLength, Default };

class CKestrinTableDef {
public:
    struct SColumn {
        SColumnDesc desc;
        // "Long", "VarChar", "LongText", "Bit", "DateTime" on Jet; null for other providers.
        const char* jetTypeName = nullptr;
        bool key = false;
        uint16_t oleDbType = 0;
        // In the order they were set: Nullable first, then the kind's own.
        std::vector<std::pair<EKestrinColumnProperty, bool>> properties;
    };

    // Room for exactly capacity columns.
    CKestrinTableDef(int capacity, const std::string& tableName, int providerKind);
    virtual ~CKestrinTableDef() = default;

    // Each answers 1 when the column was added, 0 when the definition is full (nothing changes).
    // Longs are 64-bit (the ids are unsigned 32-bit); texts count characters, 255 and less being
    // Jet's VarChar, more its LongText; a key column joins the primary key in the order added.
    // A date is a timestamp for a server (kind 2), an automation date for the others.
    int AddLongColumn(const std::string& name, bool isKey, bool nullable, bool autoIncrement);
    int AddTextColumn(const std::string& name, int width, bool nullable);
    int AddBitColumn(const std::string& name, bool nullable, bool hasDefault, bool defaultValue);
    int AddDateTimeColumn(const std::string& name, bool nullable);

    const std::string& GetTableName() const { return m_tableName; }
    std::string GetIndexName() const { return m_tableName + "Index"; }
    int GetProviderKind() const { return m_provider; }
    int GetCapacity() const { return m_capacity; }
    const std::vector<SColumn>& GetColumns() const { return m_columns; }
    const std::vector<std::string>& GetKeyColumns() const { return m_keyColumns; }

private:
    SColumn* Next(const std::string& name, CTypesCXDB::EColumnKind kind, bool nullable, const char* jetType,
                  uint16_t oleDbType);

    int m_capacity;
    std::string m_tableName;
    int m_provider;
    std::vector<SColumn> m_columns;
    std::vector<std::string> m_keyColumns;
};

} // namespace KestrinConv
