// Table maintenance of CCorvantisDB by table and field id: columns added to existing tables and
// rows deleted, in the forms of the connection's engine.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/CString.h"

namespace {

// Whether the table has the column; false also when the catalog could not be read.
bool HasColumn(CCorvantisDB& db, const std::string& table, const std::string& column)
{
    _variant_t count;
    return db.ExecuteScalar(db.GetDialect().Ddl().ColumnExistsQuery(),
                            {_variant_t(table), _variant_t(column)}, count) &&
           !count.IsNullOrEmpty() && count.ToInt64() > 0;
}

// The column a nullable kind adds, as table creation makes it; false for kinds that cannot be
// added to a table that already has rows.
// flaggedDefault: the field's flag 8 says that its default is given, 0 included, as table
// creation reads it.
bool AddedColumn(int kind, int size, int defaultValue, bool flaggedDefault, const char* constraintText, SColumnDesc& c)
{
    c.nullable = true;
    switch (kind) {
    case DBF_BIT:
        c.kind = CTypesCXDB::eColBool;
        if (defaultValue == 1 || defaultValue == 2) {
            c.nullable = false;
            c.hasDefault = true;
            c.defaultBool = defaultValue == 1;
        }
        return true;
    case DBF_INT_NULL:
    case DBF_DECIMAL_NULL:
        c.kind = kind == DBF_INT_NULL ? CTypesCXDB::eColLong : CTypesCXDB::eColDecimal;
        // An added decimal column is a bare decimal, of scale 0.
        c.scale = 0;
        c.hasDefault = (defaultValue != 0 || flaggedDefault) && kind == DBF_INT_NULL;
        c.defaultLong = defaultValue;
        if (defaultValue != 0 && kind == DBF_DECIMAL_NULL)
            c.constraint = "NULL DEFAULT " + std::to_string(defaultValue);
        return true;
    case DBF_TEXT_NULL:
        if (size < 1)
            return false;
        c.kind = CTypesCXDB::eColText;
        c.size = size;
        c.constraint = constraintText ? constraintText : "";
        return true;
    case DBF_DATETIME_NULL: c.kind = CTypesCXDB::eColDateTime; return true;
    case DBF_GUID: c.kind = CTypesCXDB::eColGuid; return true;
    case DBF_XML_NULL:
        c.kind = CTypesCXDB::eColXml;
        c.constraint = constraintText ? constraintText : "";
        return true;
    default: return false;
    }
}

bool AddColumn(CCorvantisDB& db, const std::string& table, const std::string& column, const std::string& definition)
{
    CXLogPPInfoF("Ensuring that %s column exists in %s table.", column.c_str(), table.c_str());
    if (HasColumn(db, table, column))
        return true;
    std::string error;
    if (db.ExecuteNoRecords(db.GetDialect().Ddl().AddColumn(table, column, definition), &error))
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

    SColumnDesc c;
    c.name = column;
    const bool flaggedDefault = field && (field->nFlags & 8) != 0;
    if (!AddedColumn(kind, size, defaultValue, flaggedDefault, constraintText, c)) {
        if (CXLogEnabled(CXLOG_ERROR)) {
            CString text;
            text.Format("Tried to add non-nullable field %s to existing database table %s", column.c_str(),
                        table.c_str());
            CXLOG_REPORT(CXLOG_ERROR, text.str());
        }
        return false;
    }
    return AddColumn(*this, table, column, GetDialect().Ddl().ColumnDeclaration(c, false));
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
    SColumnDesc c;
    c.name = column;
    c.kind = CTypesCXDB::eColLong;
    c.hasDefault = true;
    c.defaultLong = defaultValue;
    return AddColumn(*this, table, column, GetDialect().Ddl().ColumnDeclaration(c, false));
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
