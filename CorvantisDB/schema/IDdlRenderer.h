#pragma once
// The DDL of one engine: tables from table definitions, the statements that drop a table's
// objects, and the catalog queries of table maintenance. Names are quoted here; values never
// appear in DDL. A connection's dialect gives it: db.GetDialect().Ddl().
//
// Text columns (type codes 1, 7 and 9) compare without regard to case as SQL Server's default
// collation does, accented letters included, on every engine: SQLite declares them with the
// collation TAVREL_NOCASE (platform/ado/sqlite/CaseFold.h), PostgreSQL makes them citext in a
// database whose character classes are those of Unicode (PgEngineAdmin); sizes are kept by a
// CHECK on both. The dialect's case-blind comparison is the same one.
// SQLite keeps GUIDs and decimals as text: their columns take the collations TAVREL_GUID and
// TAVREL_DECIMAL (platform/ado/sqlite/ValueCollations.h), which compare the values; PostgreSQL's
// uuid and numeric do so themselves.
#include "CorvantisDB/schema/CCXTableProps.h"

#include <string>
#include <vector>

class IDbStatements;
struct DB_TABLE;

class IDdlRenderer {
public:
    virtual ~IDdlRenderer() = default;

    // A table, column or object name as DDL writes it: quoted, and spelled so that the bare
    // names of composed statements find it (PostgreSQL folds bare names to lower case).
    virtual std::string Name(const std::string& name) const = 0;

    // "CREATE TABLE <name> (<column declarations>[, <primary key>][, <extra>...])": the extra
    // table constraints (foreign keys, checks) are written after the primary key as given.
    // Raises a CCXException (kind 3) for a definition the engine cannot hold.
    virtual std::string CreateTable(const CCXTableProps& props,
                                    const std::vector<std::string>& extraConstraints = {}) const = 0;
    // What follows a column's name in its declaration: type, NULL or NOT NULL, default and size
    // check. For an identity column that is the table's only key, the key is part of it.
    virtual std::string ColumnDeclaration(const SColumnDesc& column, bool soleIdentityKey) const = 0;

    // Changes the largest length of an existing text column (its size check), keeping its
    // rows; inside a transaction the change is part of it. False with the error text when the
    // table has no such column with a size.
    virtual bool SetTextColumnSize(IDbStatements& db, const std::string& table, const std::string& column, int size,
                                   std::string& error) const = 0;

    // Statements that leave nothing to fail when the item is missing.
    std::string DropTable(const std::string& table) const { return "DROP TABLE IF EXISTS " + Name(table); }
    // Drops a table's object of a kind (2 trigger, 3 index, 4 view, 6 stored procedure) when it
    // exists; empty for kinds with nothing to drop.
    virtual std::string DropObject(int kind, const std::string& name, const std::string& table) const = 0;

    // Queries answering a count, with "?" bound to the table name (and then the column name),
    // both compared without regard to case.
    virtual std::string TableExistsQuery() const = 0;
    virtual std::string ColumnExistsQuery() const = 0;
    // The same with "?" bound to an index's name.
    virtual std::string IndexExistsQuery() const = 0;
    // A query answering how many tables of its own the open database holds.
    virtual std::string TableCountQuery() const = 0;
    // The statement after which the connection's commits no longer wait for the disk, their
    // writes still surviving the end of the process; empty for an engine that cannot be told.
    virtual std::string CommitsWithoutWaitingStatement() const { return {}; }
    // The statement after which they wait for it again, as a connection just opened does.
    virtual std::string CommitsWaitingStatement() const { return {}; }

    std::string AddColumn(const std::string& table, const std::string& column, const std::string& declaration) const
    {
        return "ALTER TABLE " + Name(table) + " ADD COLUMN " + Name(column) + " " + declaration;
    }
    std::string DropColumn(const std::string& table, const std::string& column) const
    {
        return "ALTER TABLE " + Name(table) + " DROP COLUMN " + Name(column);
    }
    // "CREATE TABLE" of a table description with every stored field, and extra constraints.
    std::string CreateTable(const DB_TABLE& table, const std::vector<std::string>& extraConstraints = {}) const;

protected:
    // The CREATE TABLE of the columns, the primary key and the extra constraints; a keyed
    // identity column declares the key itself (no key constraint then). Empty without columns.
    std::string JoinedCreateTable(const CCXTableProps& props, const std::vector<std::string>& extraConstraints,
                                  const SColumnDesc* keyedIdentity) const;
};
