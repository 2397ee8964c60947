#pragma once
// Named keys and column changes of existing tables, which the engines keep differently:
// PostgreSQL adds and drops constraints and changes columns in place; SQLite declares them in
// CREATE TABLE, so a table gains or loses a key, or changes a column, by being rebuilt with its
// rows, indexes and triggers. One implementation per engine. Names are quoted as the engine's
// DDL renderer quotes them (IDdlRenderer::Name).
#include <string>
#include <vector>

class IDbStatements;
struct SColumnDesc;

struct SForeignKeyDdl {
    std::string table;        // the child table
    std::string name;         // the constraint's name
    std::string column;       // the child column
    std::string parentTable;
    std::string parentColumn;
    std::string options;      // " ON UPDATE … ON DELETE …"
    // A key of several columns names them here, in order, in place of column and parentColumn.
    std::vector<std::string> columns;
    std::vector<std::string> parentColumns;

    // The child's and the parent's columns, each quoted by the engine's quoting, joined by ", ".
    template <typename Quote>
    std::string ColumnList(bool parent, Quote quote) const
    {
        const std::vector<std::string>& many = parent ? parentColumns : columns;
        if (many.empty())
            return quote(parent ? parentColumn : column);
        std::string list;
        for (size_t i = 0; i < many.size(); ++i)
            list += (i ? ", " : "") + quote(many[i]);
        return list;
    }
};

// A foreign key as the engine keeps it, taken away for a while: its table, its name and the
// engine's own text of its definition (columns, parent, actions), which puts it back as it was.
struct SSetAsideForeignKey {
    std::string table;      // the child table, as the engine names it
    std::string name;       // the constraint's name
    std::string definition; // "FOREIGN KEY (…) REFERENCES … ON UPDATE … ON DELETE …"
};

// An index of a table taken away for a while: its name and the engine's own text that makes it
// again as it was.
struct SSetAsideIndex {
    std::string table;       // as the engine names it
    std::string name;        // the index's name, or its key constraint's (quoted where needed)
    std::string definition;  // a key constraint's definition ("PRIMARY KEY (…)"), or the index's CREATE INDEX
    bool constraint = false; // a primary or unique key that owns the index
};

class ITableKeyDdl {
public:
    virtual ~ITableKeyDdl() = default;

    // The table constraints that declare the table's keys of the list in its CREATE TABLE, for
    // an engine that cannot add them later without rebuilding the table; empty for an engine
    // that adds them in place (AddForeignKeys then). A key declared so carries the name and
    // actions, in the same text, that AddForeignKey would give it.
    virtual std::vector<std::string> CreateTableKeys(const std::string& table,
                                                     const std::vector<SForeignKeyDdl>& keys) const
    {
        (void)table;
        (void)keys;
        return {};
    }

    // Adds the key unless the table has a constraint of that name already (true then too).
    // Rows that break the key make it fail, and the table stays as it was.
    virtual bool AddForeignKey(IDbStatements& db, const SForeignKeyDdl& key, std::string& error) const = 0;
    // Adds the keys, each as AddForeignKey would; errors gets one text per key, empty for a key
    // that was added or was there. An engine that rebuilds tables to add keys rebuilds each
    // table once for all of its keys.
    virtual void AddForeignKeys(IDbStatements& db, const std::vector<SForeignKeyDdl>& keys,
                                std::vector<std::string>& errors) const
    {
        errors.assign(keys.size(), std::string());
        for (size_t i = 0; i < keys.size(); ++i)
            if (!AddForeignKey(db, keys[i], errors[i]) && errors[i].empty())
                errors[i] = "The key " + keys[i].name + " could not be added";
    }
    // Drops the named key; true when the table or the key does not exist.
    virtual bool DropForeignKey(IDbStatements& db, const std::string& table, const std::string& name,
                                std::string& error) const = 0;
    // Drops the table's key constraint (primary, unique or foreign) of that name; true when the
    // table or the constraint does not exist. Refused (false) while other tables' keys refer to
    // the key.
    virtual bool DropKeyConstraint(IDbStatements& db, const std::string& table, const std::string& name,
                                   std::string& error) const = 0;
    // Takes away the foreign keys of the tables (their own keys, as children) and the keys of
    // any table that refer to the referred tables (as parents), and answers them, so that many
    // rows go in unchecked and each key checks them all once when it comes back
    // (RestoreForeignKeys); with nothing referring to it, a referred table's primary key can go
    // and come back too (SetAsideIndexes). For use inside a transaction that also puts them
    // back: a failure in between takes the whole change back. An engine that declares keys in
    // CREATE TABLE takes none away (answers none, true).
    virtual bool SetAsideForeignKeys(IDbStatements& db, const std::vector<std::string>& tables,
                                     const std::vector<std::string>& referred, std::vector<SSetAsideForeignKey>& keys,
                                     std::string& error) const
    {
        (void)db;
        (void)tables;
        (void)referred;
        (void)error;
        keys.clear();
        return true;
    }
    // Puts the keys back under their names with their definitions; rows that break one make it
    // fail (the caller's transaction then takes everything back).
    virtual bool RestoreForeignKeys(IDbStatements& db, const std::vector<SSetAsideForeignKey>& keys,
                                    std::string& error) const
    {
        (void)db;
        if (keys.empty())
            return true;
        error = "This engine cannot put foreign keys back";
        return false;
    }
    // Takes away the table's indexes that nothing else needs (no other table's key refers to
    // one) and answers them, so that many rows go in without each index kept up row by row and
    // each is built once, by sorting, when it comes back (RestoreIndexes). For use inside a
    // transaction that also puts them back. An engine that does not answers none (true).
    virtual bool SetAsideIndexes(IDbStatements& db, const std::string& table, std::vector<SSetAsideIndex>& indexes,
                                 std::string& error) const
    {
        (void)db;
        (void)table;
        (void)error;
        indexes.clear();
        return true;
    }
    // Makes the indexes again under their names with their definitions; rows that break a
    // unique one make it fail (the caller's transaction then takes everything back).
    virtual bool RestoreIndexes(IDbStatements& db, const std::vector<SSetAsideIndex>& indexes, std::string& error) const
    {
        (void)db;
        if (indexes.empty())
            return true;
        error = "This engine cannot put indexes back";
        return false;
    }
    // The names of the table's foreign keys, as the engine keeps them.
    virtual std::vector<std::string> ForeignKeyNames(IDbStatements& db, const std::string& table) const = 0;
    // Gives the table a primary key of the columns under the name, unless it has a primary
    // key already.
    virtual bool EnsurePrimaryKey(IDbStatements& db, const std::string& table, const std::string& name,
                                  const std::vector<std::string>& columns, std::string& error) const = 0;
    // Gives the table's column of the description's name the description's type, size,
    // nullability, default and identity, its rows kept, all or nothing: rows the changed
    // column cannot hold make it fail and leave the table as it was.
    virtual bool AlterColumn(IDbStatements& db, const std::string& table, const SColumnDesc& column,
                             std::string& error) const = 0;
};

// The implementations, in the engines' folders; CDbDialect::TableKeys gives the one of an
// engine.
const ITableKeyDdl& SqliteTableKeyDdl();
const ITableKeyDdl& PgTableKeyDdl();
