#include "CorvantisDB/schema/DB_SCHEMA.h"

#include "platform/ado/AdoDefs.h"
#include "platform/devkitcx/CCXLogger.h"

bool IsNullableKind(int kind)
{
    return kind == DBF_INT_NULL || kind == DBF_TEXT_NULL || kind == DBF_DATETIME_NULL || kind == DBF_XML_NULL ||
           kind == DBF_DECIMAL_NULL;
}

int GetADOTypeOfKind(int kind)
{
    switch (kind) {
    case 0:
    case DBF_XML:
    case DBF_XML_NULL:
        return ado::adEmpty;
    case DBF_TEXT:
        return 200; // adVarChar
    case DBF_BIT:
        return ado::adBoolean;
    case DBF_GUID:
        return ado::adGUID;
    case DBF_DECIMAL:
    case DBF_DECIMAL_NULL:
        return ado::adDecimal;
    case DBF_BIGINT:
        return ado::adBigInt;
    default:
        return ado::adInteger;
    }
}

void DB_SCHEMA::AddTable(const DB_TABLE* table)
{
    if (table)
        SetTable(table->nTableId, table);
}

void DB_SCHEMA::SetTable(uint32_t tableId, const DB_TABLE* table)
{
    m_tables[tableId] = table;
    if (tableId >= m_nTableCount)
        m_nTableCount = tableId + 1;
}

const DB_TABLE* DB_SCHEMA::GetTableDef(uint32_t tableId) const
{
    auto it = m_tables.find(tableId);
    return it == m_tables.end() ? nullptr : it->second;
}

const DB_FIELD* DB_SCHEMA::GetFieldDef(uint32_t tableId, uint32_t fieldId) const
{
    const DB_TABLE* table = GetTableDef(tableId);
    if (!table || !table->pFields || table->nFieldCount < 0 || fieldId >= static_cast<uint32_t>(table->nFieldCount))
        return nullptr;
    return &table->pFields[fieldId];
}

CString DB_SCHEMA::GetTableAlias(uint32_t tableId) const
{
    const DB_TABLE* table = GetTableDef(tableId);
    return table ? CString(table->pszAlias) : CString();
}

CString DB_SCHEMA::GetTableName(uint32_t tableId) const
{
    const DB_TABLE* table = GetTableDef(tableId);
    return table ? CString(table->pszName) : CString();
}

CString DB_SCHEMA::GetFieldName(uint32_t tableId, uint32_t fieldId) const
{
    const DB_FIELD* field = GetFieldDef(tableId, fieldId);
    return field ? CString(field->pszName) : CString();
}

int DB_SCHEMA::GetFieldKind(uint32_t tableId, uint32_t fieldId) const
{
    const DB_FIELD* field = GetFieldDef(tableId, fieldId);
    return field ? field->nKind : 0;
}

int DB_SCHEMA::GetFieldSize(uint32_t tableId, uint32_t fieldId) const
{
    const DB_FIELD* field = GetFieldDef(tableId, fieldId);
    return field && (field->nKind == DBF_TEXT || field->nKind == DBF_TEXT_NULL) ? field->nSize : 0;
}

int DB_SCHEMA::GetFieldDefault(uint32_t tableId, uint32_t fieldId) const
{
    const DB_FIELD* field = GetFieldDef(tableId, fieldId);
    return field ? field->nDefault : 0;
}

bool DB_SCHEMA::Validate() const
{
    bool ok = true;
    for (const auto& [id, table] : m_tables) {
        if (!table)
            return false;
        for (int i = 0; i < table->nFieldCount; ++i) {
            const DB_FIELD& field = table->pFields[i];
            if (field.nFieldId != i) {
                CXLOG_REPORT(CXLOG_ERROR, std::string("Table [") + (table->pszName ? table->pszName : "") +
                                              "] has out-of-order field ID [" + (field.pszName ? field.pszName : "") +
                                              "]");
                ok = false;
            }
        }
    }
    return ok;
}
