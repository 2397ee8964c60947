/*
 * Creates repository tables from their schema definitions, with the column types of the database's
 * dialect, and tells whether a table is there.
 */
#include "repositorydb/RepositoryTables.h"

#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/CDbDialect.h"
#include "repositorydb/RepositorySchema.h"

namespace RepositoryTables {

namespace {
// The plain kinds take the type of their nullable counterpart and add NOT NULL; a kind without a
// case of its own gets no NOT NULL here.
std::string ColumnOf(const CDbDialect& d, const DB_FIELD& f)
{
    switch (f.nKind) {
    case DBF_TEXT: return d.ColumnType(DBF_TEXT_NULL, f.nSize) + " NOT NULL";
    case DBF_INT: return d.ColumnType(DBF_INT_NULL, 0) + " NOT NULL";
    case DBF_DATETIME: return d.ColumnType(DBF_DATETIME_NULL, 0) + " NOT NULL";
    case DBF_IDENTITY: return d.IdentityColumn();
    case DBF_GUID: return d.ColumnType(DBF_GUID, 0) + " NOT NULL";
    default: return d.ColumnType(f.nKind, f.nSize);
    }
}
} // namespace

bool TableExists(CCorvantisDB& db, uint32_t tableId)
{
    // Asked of the catalog: a failed statement would spoil the transaction of an upgrade.
    _variant_t count;
    // The table counts as present when its first field is found. A failed query answers false,
    // like a missing table.
    return db.ExecuteScalar(db.GetDialect().ColumnCountQuery(),
                            {_variant_t(db.GetTableName(tableId)), _variant_t(db.GetFieldName(tableId, 0))}, count) &&
           !count.IsNullOrEmpty() && count.ToInt64() > 0;
}

bool CreateTable(CCorvantisDB& db, uint32_t tableId, bool skipWhenExists, std::string* error)
{
    const DB_TABLE* table = RepositorySchema::Get().GetTableDef(tableId);
    if (!table) {
        if (error)
            *error = "The repository has no table " + std::to_string(tableId) + ".";
        return false;
    }
    // An existing table is accepted by its first field alone; its other columns are not compared.
    if (skipWhenExists && TableExists(db, tableId))
        return true;
    std::string columns, keys;
    for (int i = 0; i < table->nFieldCount; ++i) {
        const DB_FIELD& f = table->pFields[i];
        columns += (i ? ", " : "") + std::string(f.pszName) + " " + ColumnOf(db.GetDialect(), f);
        // Flagged fields A and B give "PRIMARY KEY (A, B)" in field order. An identity field stays
        // out of this clause even when flagged.
        if ((f.nFlags & 1) && f.nKind != DBF_IDENTITY)
            keys += (keys.empty() ? "" : ", ") + std::string(f.pszName);
    }
    if (!keys.empty())
        columns += ", PRIMARY KEY (" + keys + ")";
    return db.ExecuteNoRecords("CREATE TABLE " + std::string(table->pszName) + " (" + columns + ")", error);
}

} // namespace RepositoryTables
