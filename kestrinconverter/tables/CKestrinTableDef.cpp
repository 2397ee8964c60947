#include "kestrinconverter/tables/CKestrinTableDef.h"

namespace KestrinConv {

CKestrinTableDef::CKestrinTableDef(int capacity, const std::string& tableName, int providerKind)
    : m_capacity(capacity > 0 ? capacity : 0), m_tableName(tableName), m_provider(providerKind)
{
    m_columns.reserve(static_cast<size_t>(m_capacity));
}

CKestrinTableDef::SColumn* CKestrinTableDef::Next(const std::string& name, CTypesCXDB::EColumnKind kind, bool nullable,
                                                  const char* jetType)
{
    if (static_cast<int>(m_columns.size()) >= m_capacity)
        return nullptr;
    SColumn column;
    column.desc.name = name;
    column.desc.kind = kind;
    column.desc.nullable = nullable;
    column.jetTypeName = m_provider == kProviderJet ? jetType : nullptr;
    m_columns.push_back(column);
    return &m_columns.back();
}

int CKestrinTableDef::AddLongColumn(const std::string& name, bool isKey, bool nullable, bool autoIncrement)
{
    SColumn* column = Next(name, CTypesCXDB::eColBigInt, nullable, "Long");
    if (!column)
        return 0;
    column->desc.autoIncrement = autoIncrement;
    column->key = isKey;
    if (isKey)
        m_keyColumns.push_back(name);
    return 1;
}

int CKestrinTableDef::AddTextColumn(const std::string& name, int width, bool nullable)
{
    SColumn* column = Next(name, CTypesCXDB::eColText, nullable, width <= 255 ? "VarChar" : "LongText");
    if (!column)
        return 0;
    column->desc.size = width;
    return 1;
}

int CKestrinTableDef::AddBitColumn(const std::string& name, bool nullable, bool hasDefault, bool defaultValue)
{
    SColumn* column = Next(name, CTypesCXDB::eColBool, nullable, "Bit");
    if (!column)
        return 0;
    column->desc.hasDefault = hasDefault;
    column->desc.defaultBool = hasDefault && defaultValue;
    return 1;
}

int CKestrinTableDef::AddDateTimeColumn(const std::string& name, bool nullable)
{
    return Next(name, CTypesCXDB::eColDateTime, nullable, "DateTime") ? 1 : 0;
}

} // namespace KestrinConv
