// SQLite keeps a table's constraints in its CREATE TABLE text and cannot add or drop one, nor
// change a column, in place: the table is made again under a passing name with the changed
// definitions, the rows
// copied, the old table dropped and the new one renamed, and its indexes, triggers and
// AUTOINCREMENT counter put back. It all runs in one transaction (a savepoint inside the
// caller's), so a failure leaves the table as it was.
#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/schema/TableKeyDdlSteps.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"
#include "CorvantisDB/sqlite/SqliteTableText.h"
#include "foundation/text/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>

namespace {

using Params = std::vector<ado::Variant>;
using tablekeys::Guarded;
using tablekeys::Run;


// Names compare as QVFC::UpperCase folds them (ASCII letters), without making copies: a new
// database compares every table's name with every key's.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

class SqliteKeys : public ITableKeyDdl {
public:
    static std::string Name(const std::string& name) { return SqliteDialect().Ddl().Name(name); }

    // A key's table constraint; the rebuild and CREATE TABLE write the same text.
    static std::string Definition(const SForeignKeyDdl& key)
    {
        return "CONSTRAINT " + Name(key.name) + " FOREIGN KEY (" + key.ColumnList(false, &Name) + ") REFERENCES " +
               Name(key.parentTable) + " (" + key.ColumnList(true, &Name) + ")" + key.options;
    }

    std::vector<std::string> CreateTableKeys(const std::string& table,
                                             const std::vector<SForeignKeyDdl>& keys) const override
    {
        // The table's keys, each name once.
        std::vector<const SForeignKeyDdl*> own;
        for (const SForeignKeyDdl& key : keys)
            if (SameName(key.table, table) && std::none_of(own.begin(), own.end(), [&](const SForeignKeyDdl* k) {
                    return SameName(k->name, key.name);
                }))
                own.push_back(&key);
        std::vector<std::string> definitions;
        definitions.reserve(own.size());
        for (const SForeignKeyDdl* key : own)
            definitions.push_back(Definition(*key));
        return definitions;
    }

    bool AddForeignKey(IDbStatements& db, const SForeignKeyDdl& key, std::string& error) const override
    {
        return Guarded(error, [&] {
            std::string table;
            sqlitetext::TableText text;
            if (!ReadTable(db, key.table, table, text))
                throw std::runtime_error("no such table: " + key.table);
            if (FindConstraint(text, key.name, nullptr) >= 0)
                return; // already there
            text.items.push_back(" " + Definition(key));
            Rebuild(db, table, text, SameName(key.parentTable, table));
        });
    }

    void AddForeignKeys(IDbStatements& db, const std::vector<SForeignKeyDdl>& keys,
                        std::vector<std::string>& errors) const override
    {
        errors.assign(keys.size(), std::string());
        // The keys of each table, in their order; a table is rebuilt once for all of them.
        std::vector<std::vector<size_t>> tables;
        for (size_t i = 0; i < keys.size(); ++i) {
            auto same = std::find_if(tables.begin(), tables.end(),
                                     [&](const std::vector<size_t>& t) { return SameName(keys[t.front()].table, keys[i].table); });
            if (same == tables.end())
                tables.push_back({i});
            else
                same->push_back(i);
        }
        if (tables.empty())
            return;
        // Outside a transaction, enforcement is switched off once for all rebuilds, and they run
        // in one transaction: a new database's tables get their keys at the cost of one commit.
        Pragma enforcement(db, "foreign_keys", 0);
        std::string error;
        Guarded(error, [&] {
            CTransaction transaction(&db);
            for (const std::vector<size_t>& group : tables) {
                std::string failure;
                const bool rebuilt = Guarded(failure, [&] {
                    std::string table;
                    sqlitetext::TableText text;
                    if (!ReadTable(db, keys[group.front()].table, table, text))
                        throw std::runtime_error("no such table: " + keys[group.front()].table);
                    bool added = false, refersToItself = false;
                    for (size_t i : group) {
                        const SForeignKeyDdl& key = keys[i];
                        if (FindConstraint(text, key.name, nullptr) >= 0)
                            continue; // already there
                        text.items.push_back(" " + Definition(key));
                        added = true;
                        refersToItself = refersToItself || SameName(key.parentTable, table);
                    }
                    if (added)
                        Rebuild(db, table, text, refersToItself);
                });
                // A table whose keys fail together gets them one by one, so that each key's own
                // failure is told and the others are kept.
                if (!rebuilt)
                    for (size_t i : group)
                        AddForeignKey(db, keys[i], errors[i]);
            }
            if (!transaction.Commit())
                throw std::runtime_error("The foreign keys could not be committed");
        });
        if (!error.empty())
            for (std::string& e : errors)
                if (e.empty())
                    e = error;
    }

    bool DropForeignKey(IDbStatements& db, const std::string& tableName, const std::string& name,
                        std::string& error) const override
    {
        return Guarded(error, [&] {
            std::string table;
            sqlitetext::TableText text;
            if (!ReadTable(db, tableName, table, text))
                return;
            const int at = FindConstraint(text, name, "FOREIGN");
            if (at < 0)
                return;
            text.items.erase(text.items.begin() + at);
            Rebuild(db, table, text, false);
        });
    }

    bool DropKeyConstraint(IDbStatements& db, const std::string& tableName, const std::string& name,
                           std::string& error) const override
    {
        return Guarded(error, [&] {
            std::string table;
            sqlitetext::TableText text;
            if (!ReadTable(db, tableName, table, text))
                return;
            const int at = FindConstraint(text, name, nullptr);
            if (at < 0)
                return;
            std::string found, kind;
            sqlitetext::NamedConstraint(text.items[static_cast<size_t>(at)], found, kind);
            if (kind == "CHECK")
                return;
            text.items.erase(text.items.begin() + at);
            Rebuild(db, table, text, false);
        });
    }

    // The table's indexes made by CREATE INDEX (those its constraints declare have no text of
    // their own and stay), dropped and made again from the texts the file keeps: SQLite stores
    // the text it is given back as it was, so each comes back byte for byte. None while another
    // table's key refers to the table (SQLite looks for the referred key's index as each row
    // comes in) or a temporary table of the name would take the texts' unqualified names.
    bool SetAsideIndexes(IDbStatements& db, const std::string& tableName, std::vector<SSetAsideIndex>& indexes,
                         std::string& error) const override
    {
        indexes.clear();
        return Guarded(error, [&] {
            for (auto row : Run(db,
                                "SELECT tbl_name, name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = "
                                "?1 COLLATE NOCASE AND sql IS NOT NULL AND NOT EXISTS (SELECT 1 FROM main.sqlite_master "
                                "t, pragma_foreign_key_list(t.name, 'main') f WHERE t.type = 'table' AND f.\"table\" = "
                                "?1 COLLATE NOCASE) AND NOT EXISTS (SELECT 1 FROM temp.sqlite_master WHERE type = "
                                "'table' AND name = ?1 COLLATE NOCASE) ORDER BY name",
                                {ado::Variant(tableName)})
                                .rows)
                indexes.push_back({row[0].ToString(), ado::QuoteSqlIdentifier(row[1].ToString()), row[2].ToString(), false});
            tablekeys::RunEach(db, indexes, [](const SSetAsideIndex& index) { return "DROP INDEX main." + index.name; });
        });
    }

    bool RestoreIndexes(IDbStatements& db, const std::vector<SSetAsideIndex>& indexes, std::string& error) const override
    {
        return Guarded(error, [&] {
            tablekeys::RunEach(db, indexes, [](const SSetAsideIndex& index) { return index.definition; });
        });
    }

    std::vector<std::string> ForeignKeyNames(IDbStatements& db, const std::string& tableName) const override
    {
        std::vector<std::string> names;
        std::string error;
        Guarded(error, [&] {
            std::string table;
            sqlitetext::TableText text;
            if (!ReadTable(db, tableName, table, text))
                return;
            for (const std::string& item : text.items) {
                std::string name, kind;
                sqlitetext::NamedConstraint(item, name, kind);
                if (kind == "FOREIGN")
                    names.push_back(name);
            }
        });
        return names;
    }

    bool EnsurePrimaryKey(IDbStatements& db, const std::string& tableName, const std::string& name,
                          const std::vector<std::string>& columns, std::string& error) const override
    {
        return Guarded(error, [&] {
            std::string table;
            sqlitetext::TableText text;
            if (!ReadTable(db, tableName, table, text))
                throw std::runtime_error("no such table: " + tableName);
            if (Count(db, "SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0", {ado::Variant(table)}) > 0)
                return;
            std::string list;
            for (const std::string& c : columns)
                list += (list.empty() ? "" : ", ") + Name(c);
            text.items.push_back(" CONSTRAINT " + Name(name) + " PRIMARY KEY (" + list + ")");
            Rebuild(db, table, text, false);
        });
    }

    bool AlterColumn(IDbStatements& db, const std::string& tableName, const SColumnDesc& column,
                     std::string& error) const override
    {
        return Guarded(error, [&] {
            std::string table;
            sqlitetext::TableText text;
            if (!ReadTable(db, tableName, table, text))
                throw std::runtime_error("no such table: " + tableName);
            int at = -1;
            bool tableKey = false;
            for (size_t i = 0; i < text.items.size(); ++i) {
                const std::string& item = text.items[i];
                const size_t first = item.find_first_not_of(" \t\r\n");
                const std::vector<std::string> words = sqlitetext::LeadingWords(item, 3);
                if (words.empty())
                    continue;
                const bool quoted = first != std::string::npos && std::string("\"[`'").find(item[first]) != std::string::npos;
                const std::string keyword = quoted ? std::string() : QVFC::UpperCase(words[0]);
                if (keyword == "CONSTRAINT" || keyword == "PRIMARY" || keyword == "UNIQUE" || keyword == "CHECK" ||
                    keyword == "FOREIGN") {
                    tableKey = tableKey || keyword == "PRIMARY" ||
                               (keyword == "CONSTRAINT" && words.size() > 2 && QVFC::UpperCase(words[2]) == "PRIMARY");
                    continue;
                }
                if (at < 0 && SameName(words[0], column.name))
                    at = static_cast<int>(i);
            }
            if (at < 0)
                throw std::runtime_error("Table " + table + " has no column " + column.name);
            // A key the column declares itself stays with it; SQLite numbers rows only in a
            // table's sole integer key, so an identity column must be that key.
            const bool keyed = Count(db, "SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0 AND name = ? COLLATE NOCASE",
                                     {ado::Variant(table), ado::Variant(column.name)}) > 0;
            const bool inlineKey = keyed && !tableKey;
            const bool identity = column.kind == CTypesCXDB::eColLong && column.autoIncrement;
            const bool otherKey =
                !inlineKey && Count(db, "SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0", {ado::Variant(table)}) > 0;
            if (identity && otherKey)
                throw std::runtime_error("Table " + table + ": the identity column " + column.name +
                                         " must be the table's only key column");
            std::string declaration = SqliteDialect().Ddl().ColumnDeclaration(column, identity);
            if (inlineKey && !identity)
                declaration += " PRIMARY KEY";
            const std::string& old = text.items[static_cast<size_t>(at)];
            const size_t indent = std::min(old.find_first_not_of(" \t\r\n"), old.size());
            text.items[static_cast<size_t>(at)] = old.substr(0, indent) + Name(column.name) + " " + declaration;
            // SQLite keeps any value in any column: a number column that took a value that is
            // no number is refused, as a server refuses the conversion.
            const bool number = column.kind == CTypesCXDB::eColLong || column.kind == CTypesCXDB::eColBigInt ||
                                column.kind == CTypesCXDB::eColBool;
            Rebuild(db, table, text, false, [&](const std::string& passing) {
                if (number && Count(db, "SELECT count(*) FROM " + Name(passing) + " WHERE typeof(" + Name(column.name) +
                                            ") NOT IN ('integer', 'null')",
                                    {}) > 0)
                    throw std::runtime_error("Column " + column.name + " of table " + table +
                                             " holds values that are no numbers");
            });
        });
    }

private:
    static int64_t Count(IDbStatements& db, const std::string& sql, const Params& params)
    {
        ado::ResultSet r = Run(db, sql, params);
        return r.rows.empty() || r.rows[0][0].IsNullOrEmpty() ? 0 : r.rows[0][0].ToInt64();
    }

    // The table's stored name and its definitions; false when there is no such table.
    static bool ReadTable(IDbStatements& db, const std::string& name, std::string& table, sqlitetext::TableText& text)
    {
        ado::ResultSet r =
            Run(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                {ado::Variant(name)});
        if (r.rows.empty())
            return false;
        table = r.rows[0][0].ToString();
        if (!sqlitetext::SplitCreateTable(r.rows[0][1].ToString(), text))
            throw std::runtime_error("The definition of table " + table + " could not be read");
        return true;
    }

    // The position of the constraint of that name (of the kind, when one is given), or -1.
    static int FindConstraint(const sqlitetext::TableText& text, const std::string& wanted, const char* wantedKind)
    {
        for (size_t i = 0; i < text.items.size(); ++i) {
            std::string name, kind;
            sqlitetext::NamedConstraint(text.items[i], name, kind);
            if (!name.empty() && SameName(name, wanted) && (!wantedKind || kind == wantedKind))
                return static_cast<int>(i);
        }
        return -1;
    }

    // Restores a connection setting when the rebuild ends, however it ends.
    struct Pragma {
        IDbStatements& db;
        std::string name;
        int64_t before;
        bool changed = false;
        Pragma(IDbStatements& d, const std::string& n, int64_t wanted) : db(d), name(n)
        {
            before = Count(db, "PRAGMA " + name, {});
            if (before != wanted) {
                Run(db, "PRAGMA " + name + " = " + std::to_string(wanted));
                changed = Count(db, "PRAGMA " + name, {}) == wanted;
            }
        }
        bool Now() const { return changed ? !before : before; }
        ~Pragma()
        {
            if (!changed)
                return;
            try {
                Run(db, "PRAGMA " + name + " = " + std::to_string(before));
            } catch (const ado::ComError&) {
            }
        }
    };

    // The check sees the rows copied under the passing name, before the old table goes; it
    // raises to leave the table as it was.
    void Rebuild(IDbStatements& db, const std::string& table, const sqlitetext::TableText& text, bool refersToItself,
                 const std::function<void(const std::string&)>& check = {}) const
    {
        const Params tableParam{ado::Variant(table)};
        // Dropping a table while keys are enforced deletes its rows first, which would run the
        // actions of the keys that refer to it. Enforcement cannot be switched inside a
        // transaction: there the rebuild is only safe when no row can refer to this table.
        Pragma keys(db, "foreign_keys", 0);
        if (keys.Now()) {
            const bool referred =
                refersToItself ||
                Count(db,
                      "SELECT count(*) FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table' "
                      "AND f.\"table\" = ? COLLATE NOCASE",
                      tableParam) > 0;
            if (referred && Count(db, "SELECT count(*) FROM (SELECT 1 FROM " + Name(table) + " LIMIT 1)", {}) > 0)
                throw std::runtime_error("Table " + table +
                                         " has rows that other rows may refer to: its keys can only be changed "
                                         "outside a transaction");
        }
        // Views that name the table stay valid without a check while it is renamed into place.
        Pragma legacy(db, "legacy_alter_table", 1);

        std::vector<std::string> objects;
        for (auto row : Run(db,
                            "SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? "
                            "COLLATE NOCASE AND sql IS NOT NULL ORDER BY type, name",
                            tableParam)
                            .rows)
            objects.push_back(row[0].ToString());
        std::string columns;
        for (auto row : Run(db, "SELECT name FROM pragma_table_xinfo(?) WHERE hidden = 0 ORDER BY cid", tableParam).rows)
            columns += (columns.empty() ? "" : ", ") + Name(row[0].ToString());
        const bool counted =
            Count(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'", {}) > 0;
        int64_t sequence = -1;
        if (counted) {
            ado::ResultSet r = Run(db, "SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE", tableParam);
            if (!r.rows.empty() && !r.rows[0][0].IsNullOrEmpty())
                sequence = r.rows[0][0].ToInt64();
        }

        const std::string passing = "tavrel_rebuild_" + table;
        CTransaction transaction(&db);
        Run(db, "DROP TABLE IF EXISTS " + Name(passing));
        Run(db, sqlitetext::JoinDefinitions("CREATE TABLE " + Name(passing) + " (", text));
        Run(db, "INSERT INTO " + Name(passing) + " (" + columns + ") SELECT " + columns + " FROM " +
                    Name(table));
        if (check)
            check(passing);
        Run(db, "DROP TABLE " + Name(table));
        Run(db, "ALTER TABLE " + Name(passing) + " RENAME TO " + Name(table));
        for (const std::string& sql : objects)
            Run(db, sql);
        if (sequence >= 0) {
            Run(db, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?", {ado::Variant(sequence), tableParam[0]});
            if (Count(db, "SELECT count(*) FROM sqlite_sequence WHERE name = ?", tableParam) == 0)
                Run(db, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", {tableParam[0], ado::Variant(sequence)});
        }
        if (!keys.Now() && Count(db, "SELECT count(*) FROM pragma_foreign_key_check(?)", tableParam) > 0)
            throw std::runtime_error("Rows of table " + table + " break its foreign keys");
        if (!transaction.Commit())
            throw std::runtime_error("The rebuild of table " + table + " could not be committed");
    }
};

} // namespace

const ITableKeyDdl& SqliteTableKeyDdl()
{
    static const SqliteKeys keys;
    return keys;
}
