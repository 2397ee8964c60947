// Table maintenance of CCorvantisDB by table and field id: columns added to existing tables and
// rows deleted, in the forms of the connection's engine.
#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/DB_SCHEMA.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/CString.h"

namespace {

// Whether the table has the column; false also when the catalog could not be read.
bool HasColumn(CCorvantisDB& db, const std::string& table, const std::string& column)
{
    const std::string sql = db.GetDialect().ColumnCountQuery();
    _variant_t count;
    return db.ExecuteScalar(sql, {_variant_t(table), _variant_t(column)}, count) && !count.IsNullOrEmpty() &&
           count.ToInt64() > 0;
}

bool AddColumn(CCorvantisDB& db, const std::string& table, const std::string& column, const std::string& definition)
{
    CXLogPPInfoF("Ensuring that %s column exists in %s table.", column.c_str(), table.c_str());
    if (HasColumn(db, table, column))
        return true;
    std::string error;
    if (db.ExecuteNoRecords("alter table " + table + " add " + column + " " + definition, &error))
        return true;
    if (CXLogEnabled(CXLOG_ERROR)) {
        CString text;
        text.Format("Failed to ensure %s %s column exists in db: %s", table.c_str(), column.c_str(), error.c_str());
        CXLOG_REPORT(CXLOG_ERROR, text.str());
    }
    return false;
}

// Runs a DELETE; a failure stops the caller's operation with a CCXException of code 2.
void DeleteRows(CCorvantisDB& db, const std::string& sql, const char* context)
{
    std::string error;
    if (db.ExecuteNoRecords(sql, &error))
        return;
    const char* where = context ? context : "";
    if (CXLogEnabled(CXLOG_ERROR)) {
        CString text;
        text.Format("%s Could not modify local Repository. Sql Error: '%s'.", where, error.c_str());
        CXLOG_REPORT(CXLOG_ERROR, text.str());
    }
    CString message;
    message.Format("%s Could not modify local Repository.", where);
    ThrowCXExceptionFn(2, message, __FILE__, __LINE__, nullptr);
}

} // namespace

int CCorvantisDB::GetADOType(int fieldKind)
{
    return GetADOTypeOfKind(fieldKind);
}

bool CCorvantisDB::EnsureColumn(unsigned long tableId, unsigned long fieldId)
{
    const std::string table = GetTableName(tableId);
    const std::string column = GetFieldName(tableId, fieldId);
    const int kind = GetFieldKind(tableId, fieldId);
    const DB_FIELD* field = GetFieldDef(tableId, fieldId);
    const int size = field ? field->nSize : GetFieldSize(tableId, fieldId);
    const int defaultValue = static_cast<int>(GetFieldDefault(tableId, fieldId));
    const char* constraintText = field ? field->pszConstraint : nullptr;

    std::string constraint = "NULL";
    const std::string type = GetDialect().ColumnType(kind, size);
    switch (kind) {
    case DBF_BIT:
        if (defaultValue == 1 || defaultValue == 2)
            constraint = "not null DEFAULT " + GetDialect().BoolLiteral(defaultValue == 1);
        break;
    case DBF_INT_NULL:
    case DBF_DECIMAL_NULL:
        if (defaultValue != 0)
            constraint = "null DEFAULT " + std::to_string(defaultValue);
        break;
    case DBF_TEXT_NULL:
    case DBF_XML_NULL:
        if (constraintText)
            constraint = constraintText;
        break;
    default:
        break;
    }
    if (type.empty()) {
        if (CXLogEnabled(CXLOG_ERROR)) {
            CString text;
            text.Format("Tried to add non-nullable field %s to existing database table %s", column.c_str(),
                        table.c_str());
            CXLOG_REPORT(CXLOG_ERROR, text.str());
        }
        return false;
    }
    return AddColumn(*this, table, column, type + " " + constraint);
}

bool CCorvantisDB::EnsureNumberColumn(unsigned long tableId, unsigned long fieldId, int defaultValue)
{
    const std::string table = GetTableName(tableId);
    const std::string column = GetFieldName(tableId, fieldId);
    if (GetFieldKind(tableId, fieldId) != DBF_INT) {
        if (CXLogEnabled(CXLOG_ERROR)) {
            CString text;
            text.Format("Table %s Column %s is not number type", table.c_str(), column.c_str());
            CXLOG_REPORT(CXLOG_ERROR, text.str());
        }
        return false;
    }
    return AddColumn(*this, table, column, "int not null DEFAULT " + std::to_string(defaultValue));
}

void CCorvantisDB::DeleteAllFromTable(unsigned long tableId, unsigned long fieldId, uint32_t value, const char* context)
{
    CString sql;
    sql.Format("DELETE FROM %s where %s = %d", GetTableName(tableId).c_str(), GetFieldName(tableId, fieldId).c_str(),
               static_cast<int32_t>(value));
    DeleteRows(*this, sql.str(), context);
}

void CCorvantisDB::DeleteAllFromTable(unsigned long tableId, const char* context)
{
    DeleteRows(*this, "DELETE FROM " + GetTableName(tableId), context);
}
