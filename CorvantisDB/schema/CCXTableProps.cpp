#include "CorvantisDB/schema/CCXTableProps.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "platform/devkitcx/CCXLogger.h"

CCXTableProps::CCXTableProps(int capacity, const std::string& tableName, EDatabaseType dbType)
    : m_capacity(capacity < 0 ? 0 : capacity), m_tableName(tableName), m_dbType(dbType)
{
    m_columns.reserve(static_cast<size_t>(m_capacity));
}

SColumnDesc* CCXTableProps::Next(const std::string& name)
{
    if (static_cast<int>(m_columns.size()) >= m_capacity)
        return nullptr;
    m_columns.push_back(SColumnDesc{});
    m_columns.back().name = name;
    return &m_columns.back();
}

int CCXTableProps::AddColumnText(const std::string& name, int size, bool nullable, bool indexed)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColText;
    c->size = size;
    c->nullable = nullable;
    if (indexed)
        m_indexColumns.push_back(name);
    return 1;
}

int CCXTableProps::AddColumnLong(const std::string& name, bool key, bool nullable, bool autoIncrement,
                                 bool hasDefault, int32_t defaultValue)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColLong;
    c->nullable = nullable;
    c->autoIncrement = autoIncrement;
    c->hasDefault = hasDefault;
    c->defaultLong = defaultValue;
    if (key) {
        if (m_dbType == eSqlServerCE)
            AddPrimaryKeyConstraint(name);
        else
            m_indexColumns.push_back(name);
    }
    return 1;
}

int CCXTableProps::AddColumnBigInt(const std::string& name, bool nullable)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColBigInt;
    c->nullable = nullable;
    return 1;
}

int CCXTableProps::AddColumnBool(const std::string& name, bool nullable, bool hasDefault, bool defaultValue)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColBool;
    c->nullable = nullable;
    c->hasDefault = hasDefault;
    c->defaultBool = defaultValue;
    return 1;
}

int CCXTableProps::AddColumnDateTime(const std::string& name, bool nullable, int defaultKind)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColDateTime;
    c->nullable = nullable;
    c->defaultUtcNow = defaultKind == eDefaultUtcNow;
    return 1;
}

int CCXTableProps::AddColumnDecimal(const std::string& name, bool nullable)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColDecimal;
    c->nullable = nullable;
    return 1;
}

int CCXTableProps::AddColumnReplicationID(const std::string& name, bool nullable, bool indexed, bool defaultNewId)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColGuid;
    c->nullable = nullable;
    c->defaultNewId = defaultNewId;
    if (indexed)
        m_indexColumns.push_back(name);
    return 1;
}

int CCXTableProps::AddColumnXml(const std::string& name, bool nullable)
{
    if (m_dbType == eJet) {
        CXLOG_REPORT(CXLOG_ERROR, "Jet does not support XML columns");
        return 0;
    }
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColXml;
    c->nullable = nullable;
    return 1;
}

int CCXTableProps::AddColumnBinary(const std::string& name, int size, bool nullable)
{
    SColumnDesc* c = Next(name);
    if (!c)
        return 0;
    c->kind = eColBinary;
    c->size = size;
    c->nullable = nullable;
    return 1;
}

int CCXTableProps::AddPrimaryKeyConstraint(const std::string& columnName)
{
    if (static_cast<int>(m_constraintColumns.size()) >= m_capacity)
        return 0;
    m_constraintColumns.push_back(columnName);
    return 1;
}

const std::vector<std::string>& CCXTableProps::GetPrimaryKeyColumns() const
{
    return m_constraintColumns.empty() ? m_indexColumns : m_constraintColumns;
}

std::string CCXTableProps::GetPrimaryKeyName() const
{
    return m_constraintColumns.empty() ? GetIndexName() : GetConstraintName();
}

int CCXTableProps::AddField(const DB_FIELD& f)
{
    if (f.nFlags == kNotStoredField)
        return 0;
    const std::string name = f.pszName ? f.pszName : "";
    switch (f.nKind) {
    case DBF_TEXT: return AddColumnText(name, f.nSize, false, false);
    case DBF_INT: return AddColumnLong(name, (f.nFlags & 1) != 0, false, false, (f.nFlags & 8) != 0, f.nDefault);
    case DBF_BIT: return AddColumnBool(name, false, f.nDefault != 0, f.nDefault == 1);
    case DBF_DATETIME: return AddColumnDateTime(name, false, f.nDefault == 1 ? eDefaultUtcNow : eDefaultNone);
    case DBF_IDENTITY: return AddColumnLong(name, (f.nFlags & 1) != 0, false, true, false, 0);
    case DBF_INT_NULL:
        return AddColumnLong(name, false, true, false, f.nDefault != 0 || (f.nFlags & 8) != 0, f.nDefault);
    case DBF_TEXT_NULL: return AddColumnText(name, f.nSize, true, false);
    case DBF_DATETIME_NULL: return AddColumnDateTime(name, true, f.nDefault == 1 ? eDefaultUtcNow : eDefaultNone);
    case DBF_TEXT_KEY: return AddColumnText(name, f.nSize, false, true);
    case DBF_GUID: return AddColumnReplicationID(name, (f.nFlags & 16) != 0, (f.nFlags & 4) != 0, false);
    case DBF_XML: return AddColumnXml(name, false);
    case DBF_XML_NULL: return AddColumnXml(name, true);
    case DBF_DECIMAL: return AddColumnDecimal(name, false);
    case DBF_DECIMAL_NULL: return AddColumnDecimal(name, true);
    case DBF_BIGINT: return AddColumnBigInt(name, false);
    default: return 0; // 13, 14 and unknown codes make no column
    }
}

CCXTableProps TablePropsOf(const DB_TABLE& table, EDatabaseType dbType)
{
    CCXTableProps props(table.nFieldCount, table.pszName ? table.pszName : "", dbType);
    for (int32_t i = 0; i < table.nFieldCount && table.pFields; ++i)
        props.AddField(table.pFields[i]);
    return props;
}
