#include "CorvantisDB/sqlite/SqliteDdlRenderer.h"

#include "CorvantisDB/DB_SCHEMA.h"
#include "platform/ado/AdoEngine.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/devkitcx/CCXException.h"

namespace {

std::string SizeCheck(const std::string& quoted, int size)
{
    return size > 0 ? " CHECK (length(" + quoted + ") <= " + std::to_string(size) + ")" : std::string();
}

// A version-4 GUID in the braced upper-case form.
constexpr const char* kNewGuid =
    "('{' || upper(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' "
    "|| substr('89AB', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))) "
    "|| '}')";

} // namespace

std::string SqliteDdlRenderer::Name(const std::string& name) const
{
    return ado::QuoteSqlIdentifier(name);
}

std::string SqliteDdlRenderer::ColumnDeclaration(const SColumnDesc& c, bool soleIdentityKey) const
{
    const std::string null = !c.constraint.empty() ? " " + c.constraint : c.nullable ? " NULL" : " NOT NULL";
    const std::string name = Name(c.name);
    switch (c.kind) {
    case CTypesCXDB::eColText:
        return (c.size > 0 ? "NVARCHAR(" + std::to_string(c.size) + ")" : std::string("NVARCHAR")) + null +
               " COLLATE " + ado::kCaseBlindCollation + SizeCheck(name, c.size);
    case CTypesCXDB::eColLong:
        if (soleIdentityKey)
            return "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT";
        return "INTEGER" + null + (c.hasDefault ? " DEFAULT " + std::to_string(c.defaultLong) : std::string());
    case CTypesCXDB::eColBool:
        return "BIT" + null + (c.hasDefault ? std::string(" DEFAULT ") + (c.defaultBool ? "1" : "0") : std::string());
    case CTypesCXDB::eColDateTime:
        return "DATETIME" + null + (c.defaultUtcNow ? " DEFAULT (datetime('now'))" : "");
    case CTypesCXDB::eColDecimal:
        // TEXT affinity keeps each value's text as written, where a numeric affinity would turn
        // it into a double of 15 digits; the sqlite3 tool shows that text, and the engine reads
        // a column declared so back as a decimal of its scale.
        return "DECIMAL TEXT(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")" + null;
    case CTypesCXDB::eColGuid:
        return "UNIQUEIDENTIFIER" + null + " COLLATE NOCASE" +
               (c.defaultNewId ? std::string(" DEFAULT ") + kNewGuid : std::string());
    case CTypesCXDB::eColXml:
        return "TEXT" + null;
    case CTypesCXDB::eColBinary:
        return (c.size > 0 ? "VARBINARY(" + std::to_string(c.size) + ")" : std::string("BLOB")) + null +
               SizeCheck(name, c.size);
    }
    return {};
}

std::string SqliteDdlRenderer::CreateTable(const CCXTableProps& props,
                                           const std::vector<std::string>& extraConstraints) const
{
    const std::vector<std::string>& key = props.GetPrimaryKeyColumns();
    // SQLite numbers rows only in a table's sole integer key, so an identity column is that key.
    const SColumnDesc* identity = nullptr;
    for (const SColumnDesc& c : props.GetColumns())
        if (c.autoIncrement)
            identity = &c;
    if (identity && !(key.empty() || (key.size() == 1 && key[0] == identity->name)))
        ThrowCXExceptionFn(3, "The table cannot be created on SQLite.", __FILE__, __LINE__,
                           "Table %s: the identity column %s must be the table's only key column.",
                           props.GetTableName().c_str(), identity->name.c_str());
    return JoinedCreateTable(props, extraConstraints, identity);
}

std::string SqliteDdlRenderer::DropObject(int kind, const std::string& name, const std::string&) const
{
    switch (kind) {
    case DBOBJ_TRIGGER: return "DROP TRIGGER IF EXISTS " + Name(name);
    case DBOBJ_INDEX: return "DROP INDEX IF EXISTS " + Name(name);
    case DBOBJ_VIEW: return "DROP VIEW IF EXISTS " + Name(name);
    default: return {}; // SQLite keeps no stored procedures
    }
}

std::string SqliteDdlRenderer::TableExistsQuery() const
{
    return std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE ") +
           ado::kCaseBlindCollation;
}

std::string SqliteDdlRenderer::ColumnExistsQuery() const
{
    return std::string("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE ") + ado::kCaseBlindCollation;
}
