#include "repositorydb/schema/RepositoryTables.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "platform/devkitcx/CCXException.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RepositoryTables {

bool TableExists(CCorvantisDB& db, uint32_t tableId)
{
    // Asked of the catalog: a failed statement would spoil the transaction of an upgrade.
    _variant_t count;
    return db.ExecuteScalar(db.GetDialect().Ddl().TableExistsQuery(), {_variant_t(db.GetTableName(tableId))}, count) &&
           !count.IsNullOrEmpty() && count.ToInt64() > 0;
}

bool EnsureUserNameIndex(CCorvantisDB& db, std::string* error)
{
    namespace RS = RepositorySchema;
    const std::string table = db.GetTableName(RS::QVUSER);
    const std::string column = db.GetFieldName(RS::QVUSER, RS::U_USERNAME);
    return db.ExecuteNoRecords("CREATE INDEX IF NOT EXISTS IX_" + table + "_" + column + " ON " + table + " (" + column +
                                   ")",
                               error);
}

bool ColumnExists(CCorvantisDB& db, uint32_t tableId, uint32_t fieldId)
{
    _variant_t count;
    return db.ExecuteScalar(db.GetDialect().Ddl().ColumnExistsQuery(),
                            {_variant_t(db.GetTableName(tableId)), _variant_t(db.GetFieldName(tableId, fieldId))},
                            count) &&
           !count.IsNullOrEmpty() && count.ToInt64() > 0;
}

bool SetTextColumnSize(CCorvantisDB& db, uint32_t tableId, uint32_t fieldId, std::string* error, int size)
{
    std::string text;
    const bool ok = db.GetDialect().Ddl().SetTextColumnSize(
        db, db.GetTableName(tableId), db.GetFieldName(tableId, fieldId),
        size > 0 ? size : db.GetFieldSize(tableId, fieldId), text);
    if (!ok && error)
        *error = text;
    return ok;
}

bool SetColumnType(CCorvantisDB& db, uint32_t tableId, uint32_t fieldId, std::string* error)
{
    const DB_FIELD* field = RepositorySchema::Get().GetFieldDef(tableId, fieldId);
    const std::string table = db.GetTableName(tableId);
    CCXTableProps props(1, table, eSqlServer);
    if (!field || !props.AddField(*field) || !db.GetConnection()) {
        if (error)
            *error = "The repository has no column " + std::to_string(fieldId) + " in table " + table + ".";
        return false;
    }
    const SColumnDesc& column = props.GetColumns().front();
    try {
        const ado::ResultSet read = db.GetConnection()->ExecuteWithParams(
            "SELECT " + column.name + " FROM " + table + " WHERE 1 = 0", {});
        if (!read.columns.empty() && read.columns.front().type == GetADOTypeOfKind(field->nKind))
            return true;
    } catch (const ado::ComError& e) {
        if (error)
            *error = e.Description();
        return false;
    }
    std::string text;
    if (db.GetDialect().TableKeys().AlterColumn(db, table, column, text))
        return true;
    if (error)
        *error = text;
    return false;
}

bool CreateTable(CCorvantisDB& db, uint32_t tableId, bool skipWhenExists, std::string* error)
{
    const DB_TABLE* table = RepositorySchema::Get().GetTableDef(tableId);
    if (!table) {
        if (error)
            *error = "The repository has no table " + std::to_string(tableId) + ".";
        return false;
    }
    if (skipWhenExists && TableExists(db, tableId))
        return true;
    std::string sql;
    try {
        sql = db.GetDialect().Ddl().CreateTable(*table);
    } catch (const CCXException& e) {
        if (error)
            *error = e.Text() + " " + e.Detail();
        return false;
    }
    return db.ExecuteNoRecords(sql, error);
}

} // namespace RepositoryTables
