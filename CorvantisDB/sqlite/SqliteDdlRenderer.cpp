#include "CorvantisDB/sqlite/SqliteDdlRenderer.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "platform/ado/AdoEngine.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/ValueCollations.h"
#include "platform/devkitcx/CCXException.h"

#include <cctype>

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
    case CTypesCXDB::eColBigInt:
        // SQLite's integers hold 64 bits whatever the declaration; BIGINT reads back as one.
        return "BIGINT" + null + (c.hasDefault ? " DEFAULT " + std::to_string(c.defaultLong) : std::string());
    case CTypesCXDB::eColBool:
        return "BIT" + null + (c.hasDefault ? std::string(" DEFAULT ") + (c.defaultBool ? "1" : "0") : std::string());
    case CTypesCXDB::eColDateTime:
        return "DATETIME" + null + (c.defaultUtcNow ? " DEFAULT (datetime('now'))" : "");
    case CTypesCXDB::eColDecimal:
        // TEXT affinity keeps each value's text as written, where a numeric affinity would turn
        // it into a double of 15 digits; the sqlite3 tool shows that text, and the engine reads
        // a column declared so back as a decimal of its scale. The collation compares the texts
        // as numbers.
        return "DECIMAL TEXT(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")" + null +
               " COLLATE " + ado::kDecimalCollation;
    case CTypesCXDB::eColGuid:
        // Written with or without braces, in either case: the collation compares the GUIDs.
        return "UNIQUEIDENTIFIER" + null + " COLLATE " + ado::kGuidCollation +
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

std::string SqliteDdlRenderer::TableCountQuery() const
{
    return "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
}

std::string SqliteDdlRenderer::TableExistsQuery() const
{
    return std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE ") +
           ado::kCaseBlindCollation;
}

std::string SqliteDdlRenderer::IndexExistsQuery() const
{
    return std::string("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE ") +
           ado::kCaseBlindCollation;
}

std::string SqliteDdlRenderer::ColumnExistsQuery() const
{
    return std::string("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE ") + ado::kCaseBlindCollation;
}

bool SqliteDdlRenderer::SetTextColumnSize(IDbStatements& db, const std::string& table, const std::string& column,
                                          int size, std::string& error) const
{
    // SQLite keeps a column's size check in the table's declaration, and the rows do not depend
    // on it: the declaration is written anew with the new size, and the schema's version moves
    // on so that every connection reads it again.
    _variant_t text, version;
    if (!db.ExecuteScalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                          {_variant_t(table)}, text) ||
        text.IsNullOrEmpty()) {
        error = "The table " + table + " does not exist.";
        return false;
    }
    std::string sql = text.ToString();
    const std::string check = "length(" + Name(column) + ") <= ";
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const size_t at = lower(sql).find(lower(check));
    size_t end = at == std::string::npos ? at : at + check.size();
    while (end != std::string::npos && end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end])))
        ++end;
    if (at == std::string::npos || end == at + check.size() || size <= 0) {
        error = "The column " + column + " of " + table + " has no size to change.";
        return false;
    }
    sql.replace(at + check.size(), end - at - check.size(), std::to_string(size));
    if (!db.ExecuteScalar("PRAGMA schema_version", version) || version.IsNullOrEmpty()) {
        error = "The schema version of the database cannot be read.";
        return false;
    }
    const bool ok =
        db.ExecuteNoRecords("PRAGMA writable_schema = ON", &error) &&
        db.ExecuteNoRecords("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ? COLLATE NOCASE",
                            {_variant_t(sql), _variant_t(table)}, &error) &&
        db.ExecuteNoRecords("PRAGMA schema_version = " + std::to_string(version.ToInt64() + 1), &error);
    std::string offError;
    const bool off = db.ExecuteNoRecords("PRAGMA writable_schema = OFF", &offError);
    if (ok && !off)
        error = offError;
    return ok && off;
}
