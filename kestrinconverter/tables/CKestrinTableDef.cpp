/*
 * Collects a table's columns one call at a time. Each Add method goes through Next, which checks
 * the room left, appends a column with what all kinds share and hands back a pointer to it,
 * through which the caller fills in what belongs to its own kind. Columns stay in call order, so
 * the calls themselves fix the table's layout.
 */
#include "kestrinconverter/tables/CKestrinTableDef.h"

namespace KestrinConv {

CKestrinTableDef::CKestrinTableDef(int capacity, const std::string& tableName, int providerKind)
    : m_capacity(capacity > 0 ? capacity : 0), m_tableName(tableName), m_provider(providerKind)
{
    // Next stops at the capacity, so with this room reserved push_back never moves the elements
    // while columns are being added.
    m_columns.reserve(static_cast<size_t>(m_capacity));
}

CKestrinTableDef::SColumn* CKestrinTableDef::Next(const std::string& name, CTypesCXDB::EColumnKind kind, bool nullable,
                                                  const char* jetType, uint16_t oleDbType)
{
    // A capacity of 0 or less was stored as 0, so here even the first column is turned away.
    if (static_cast<int>(m_columns.size()) >= m_capacity)
        return nullptr;
    SColumn column;
    column.desc.name = name;
    column.desc.kind = kind;
    column.desc.nullable = nullable;
    column.jetTypeName = m_provider == kProviderJet ? jetType : nullptr;
    column.oleDbType = oleDbType;
    column.properties.emplace_back(EKestrinColumnProperty::Nullable, nullable);
    m_columns.push_back(column);
    // The pointer must lead to the stored copy, since the local column ends with this call.
    return &m_columns.back();
}

int CKestrinTableDef::AddLongColumn(const std::string& name, bool isKey, bool nullable, bool autoIncrement)
{
    SColumn* column = Next(name, CTypesCXDB::eColBigInt, nullable, "Long", kDbTypeI4);
    if (!column)
        return 0;
    column->desc.autoIncrement = autoIncrement;
    if (autoIncrement)
        column->properties.emplace_back(EKestrinColumnProperty::AutoIncrement, true);
    column->key = isKey;
    if (isKey)
        m_keyColumns.push_back(name);
    return 1;
}

int CKestrinTableDef::AddTextColumn(const std::string& name, int width, bool nullable)
{
    // Width 255 gives "VarChar" and 256 "LongText"; Next drops either name unless the provider is
    // Jet.
    SColumn* column = Next(name, CTypesCXDB::eColText, nullable, width <= 255 ? "VarChar" : "LongText", kDbTypeWStr);
    if (!column)
        return 0;
    column->desc.size = width;
    column->properties.emplace_back(EKestrinColumnProperty::FixedLength, false);
    return 1;
}

int CKestrinTableDef::AddBitColumn(const std::string& name, bool nullable, bool hasDefault, bool defaultValue)
{
    SColumn* column = Next(name, CTypesCXDB::eColBool, nullable, "Bit", kDbTypeBool);
    if (!column)
        return 0;
    column->desc.hasDefault = hasDefault;
    // A defaultValue of true without hasDefault is stored as false, and no Default property is
    // set.
    column->desc.defaultBool = hasDefault && defaultValue;
    if (hasDefault)
        column->properties.emplace_back(EKestrinColumnProperty::Default, defaultValue);
    return 1;
}

int CKestrinTableDef::AddDateTimeColumn(const std::string& name, bool nullable)
{
    return Next(name, CTypesCXDB::eColDateTime, nullable, "DateTime",
                m_provider == kProviderSqlServer ? kDbTypeDbTimestamp : kDbTypeDate)
               ? 1
               : 0;
}

} // namespace KestrinConv
