// PostgreSQL adds and drops named constraints in place; the catalog answers which a table has.
// Composed statements write names bare, which PostgreSQL folds to lower case, so a plain name
// is quoted in that form (as table creation writes it).
#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/schema/TableKeyDdlSteps.h"
#include "CorvantisDB/postgres/PgDdlRenderer.h"
#include "CorvantisDB/postgres/PgDialect.h"

#include <cctype>
#include <stdexcept>

namespace {

using Params = std::vector<ado::Variant>;
using tablekeys::Guarded;
using tablekeys::Run;

// The views that read a column (bound: the table, the column's name), and the views that read
// those, each once with its definition, the views read by others after them.
constexpr const char* kDependentViews =
    "WITH RECURSIVE deps(oid, depth) AS ("
    " SELECT r.ev_class, 1 FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid JOIN pg_attribute a ON a.attrelid = "
    "d.refobjid AND a.attnum = d.refobjsubid WHERE d.classid = 'pg_rewrite'::regclass AND d.refobjid = to_regclass(?) "
    "AND a.attname = ? AND r.ev_class <> d.refobjid"
    " UNION SELECT r.ev_class, deps.depth + 1 FROM deps JOIN pg_depend d ON d.refobjid = deps.oid JOIN pg_rewrite r ON "
    "r.oid = d.objid WHERE d.classid = 'pg_rewrite'::regclass AND r.ev_class <> d.refobjid AND deps.depth < 100)"
    " SELECT c.oid::regclass::text, pg_get_viewdef(c.oid) FROM deps JOIN pg_class c ON c.oid = deps.oid WHERE "
    "c.relkind = 'v' GROUP BY c.oid ORDER BY max(deps.depth) DESC";

// No fields are kept, so one const instance can be shared. A name goes to the server in two forms:
// Name gives the quoted form for statement text and for to_regclass, which parses its argument as
// an identifier, while PgFoldedName gives the bare stored form that conname and attname are
// compared with. With the two swapped, a lookup finds nothing.
class PgKeys : public ITableKeyDdl {
public:
    static std::string Name(const std::string& name) { return PgDialect().Ddl().Name(name); }


    // A constraint of that name on the table, of whatever kind, counts as the key being there:
    // nothing is run and the call succeeds. Columns and parent table are not compared, so a
    // changed key has to be dropped before it is added again.
    bool AddForeignKey(IDbStatements& db, const SForeignKeyDdl& key, std::string& error) const override
    {
        return Guarded(error, [&] {
            if (!Has(db, key.table, key.name, nullptr))
                Run(db, AddStatement(key));
        });
    }

    // One catalog read tells which keys the tables have, and one text adds the others, in a
    // savepoint: a round trip each instead of two a key. When the text fails, each key is
    // added on its own, so that each failure is told and the others are kept.
    void AddForeignKeys(IDbStatements& db, const std::vector<SForeignKeyDdl>& keys,
                        std::vector<std::string>& errors) const override
    {
        // One slot per key, at the same index. An empty text after the call means that the key was
        // added or was there already.
        errors.assign(keys.size(), std::string());
        if (keys.empty())
            return;
        std::string error;
        const bool together = Guarded(error, [&] {
            std::string rows;
            Params params;
            // The key's index travels as a literal and comes back as k.i, which ties a found row
            // to its key in whatever order the rows arrive. Two keys give (0, ?::text, ?::text),
            // (1, ?::text, ?::text) and four bound values, table before name.
            for (size_t i = 0; i < keys.size(); ++i) {
                rows += (i ? ", (" : "(") + std::to_string(i) + ", ?::text, ?::text)";
                params.emplace_back(Name(keys[i].table));
                params.emplace_back(PgFoldedName(keys[i].name));
            }
            std::vector<bool> present(keys.size(), false);
            for (auto row : Run(db,
                                "SELECT k.i FROM (VALUES " + rows +
                                    ") AS k(i, t, n) WHERE EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conrelid = "
                                    "to_regclass(k.t) AND c.conname = k.n)",
                                params)
                                .rows)
                present[static_cast<size_t>(row[0].ToInt64())] = true;
            // A key whose table is missing counts as not present, since to_regclass gives null for
            // it; its ALTER TABLE then fails the whole text, and the loop at the end tells the
            // error for that key. A key listed twice also fails here, but on its own the second
            // one is found present and skipped.
            std::string text;
            for (size_t i = 0; i < keys.size(); ++i)
                if (!present[i])
                    text += AddStatement(keys[i]) + ";\n";
            // Leaving the lambda here counts as success, and no transaction is opened.
            if (text.empty())
                return;
            CTransaction transaction(&db);
            Run(db, text);
            if (!transaction.Commit())
                throw std::runtime_error("The foreign keys could not be committed");
        });
        if (together)
            return;
        // AddForeignKey asks the catalog again, so keys that were present are passed over here as
        // well. The substitute text keeps a failed key from having an empty slot, which would read
        // as success.
        for (size_t i = 0; i < keys.size(); ++i)
            if (!AddForeignKey(db, keys[i], errors[i]) && errors[i].empty())
                errors[i] = "The key " + keys[i].name + " could not be added";
    }

    // Kind f limits this to foreign keys: another constraint of the same name stays. A key that is
    // not there is a success, so the call can be repeated.
    bool DropForeignKey(IDbStatements& db, const std::string& table, const std::string& name,
                        std::string& error) const override
    {
        return Guarded(error, [&] {
            if (Has(db, table, name, "f"))
                Run(db, "ALTER TABLE " + Name(table) + " DROP CONSTRAINT " + Name(name));
        });
    }

    // The kinds are tried in turn up to the first hit, which costs one to three catalog reads; a
    // check constraint of the name is left alone. The statement has no CASCADE, so a primary or
    // unique key fails to drop while a foreign key still rests on it.
    bool DropKeyConstraint(IDbStatements& db, const std::string& table, const std::string& name,
                           std::string& error) const override
    {
        return Guarded(error, [&] {
            if (Has(db, table, name, "p") || Has(db, table, name, "u") || Has(db, table, name, "f"))
                Run(db, "ALTER TABLE " + Name(table) + " DROP CONSTRAINT " + Name(name));
        });
    }

    // One catalog read names the keys with the server's own text of each, and one text drops
    // them all; one text adds them again, each key checking the rows once.
    bool SetAsideForeignKeys(IDbStatements& db, const std::vector<std::string>& tables,
                             const std::vector<std::string>& referred, std::vector<SSetAsideForeignKey>& keys,
                             std::string& error) const override
    {
        // Emptied before the early return, so that keys from an earlier call are not taken for the
        // result of this one.
        keys.clear();
        if (tables.empty() && referred.empty())
            return true;
        return Guarded(error, [&] {
            std::string rows;
            Params params;
            // Each name is tagged with its side: 0 matches the keys that the table holds
            // (conrelid), 1 the keys that refer to it (confrelid). One name in each list gives
            // (?::text, 0), (?::text, 1).
            auto add = [&](const std::vector<std::string>& names, int asParent) {
                for (const std::string& name : names) {
                    rows += std::string(rows.empty() ? "" : ", ") + "(?::text, " + std::to_string(asParent) + ")";
                    params.emplace_back(Name(name));
                }
            };
            add(tables, 0);
            add(referred, 1);
            // DISTINCT keeps a key single when it matches from both sides, as a key from A to B
            // does with A in tables and B in referred; listed twice, its second DROP would fail.
            // The definitions are read before the drops because the catalog no longer has them
            // afterwards.
            for (auto row : Run(db,
                                "SELECT DISTINCT c.conrelid::regclass::text, c.conname, pg_get_constraintdef(c.oid) "
                                "FROM (VALUES " + rows +
                                    ") AS t(n, parent) JOIN pg_constraint c ON c.contype = 'f' AND CASE WHEN "
                                    "t.parent = 1 THEN c.confrelid ELSE c.conrelid END = to_regclass(t.n) ORDER BY 1, 2",
                                params)
                                .rows)
                keys.push_back({row[0].ToString(), row[1].ToString(), row[2].ToString()});
            std::string text;
            // The table text comes from regclass, which already quotes and adds the schema where
            // needed, so it is used as it is. The constraint's name is the raw conname and still
            // has to be quoted.
            for (const SSetAsideForeignKey& key : keys)
                text += "ALTER TABLE " + key.table + " DROP CONSTRAINT " + ado::QuoteSqlIdentifier(key.name) + ";\n";
            if (!text.empty())
                Run(db, text);
        });
    }

    // Takes the list that SetAsideForeignKeys filled. The server's definition begins with FOREIGN
    // KEY, so just the table and the name go in front. The referred columns need their primary or
    // unique key again by now, so RestoreIndexes comes first when both were set aside.
    bool RestoreForeignKeys(IDbStatements& db, const std::vector<SSetAsideForeignKey>& keys,
                            std::string& error) const override
    {
        if (keys.empty())
            return true;
        return Guarded(error, [&] {
            std::string text;
            for (const SSetAsideForeignKey& key : keys)
                text += "ALTER TABLE " + key.table + " ADD CONSTRAINT " + ado::QuoteSqlIdentifier(key.name) + " " +
                        key.definition + ";\n";
            Run(db, text);
        });
    }

    // The indexes of a table that can go and come back as they were: valid, not the table's
    // cluster or replica identity, no other constraint (another table's foreign key, an
    // exclusion) resting on one, no comment on one, and a key constraint named as its index.
    bool SetAsideIndexes(IDbStatements& db, const std::string& table, std::vector<SSetAsideIndex>& indexes,
                         std::string& error) const override
    {
        indexes.clear();
        return Guarded(error, [&] {
            // For an index behind a primary or unique key, k is filled and the row carries the
            // constraint's name and definition. For a plain index k is null, and COALESCE falls
            // back to the index's own name and its CREATE INDEX text. IS DISTINCT FROM is needed
            // for that null: with <> the comparison would give null, and an index on which another
            // constraint rests would slip through.
            for (auto row :
                 Run(db,
                     "SELECT i.indrelid::regclass::text, COALESCE(k.conname, i.indexrelid::regclass::text), "
                     "COALESCE(pg_get_constraintdef(k.oid), pg_get_indexdef(i.indexrelid)), (k.oid IS NOT NULL)::int "
                     "FROM pg_index i JOIN pg_class x ON x.oid = i.indexrelid LEFT JOIN pg_constraint k ON k.conindid "
                     "= i.indexrelid AND k.conrelid = i.indrelid AND k.contype IN ('p', 'u') WHERE i.indrelid = "
                     "to_regclass(?) AND i.indisvalid AND i.indisready AND NOT i.indisclustered AND NOT "
                     "i.indisreplident AND (k.oid IS NULL OR k.conname = x.relname) AND NOT EXISTS (SELECT 1 FROM "
                     "pg_constraint o WHERE o.conindid = i.indexrelid AND o.oid IS DISTINCT FROM k.oid) AND NOT EXISTS "
                     "(SELECT 1 FROM pg_description d WHERE d.objoid = i.indexrelid OR d.objoid = k.oid) ORDER BY 2",
                     {ado::Variant(Name(table))})
                     .rows)
                indexes.push_back({row[0].ToString(), row[1].ToString(), row[2].ToString(), row[3].ToInt64() != 0});
            // The server refuses DROP INDEX for an index that a constraint owns, hence the two
            // statements. A plain index's name is regclass text, already quoted where needed;
            // quoting it again would make the quotes or the schema's dot part of the name.
            tablekeys::RunEach(db, indexes, [](const SSetAsideIndex& index) {
                return index.constraint
                           ? "ALTER TABLE " + index.table + " DROP CONSTRAINT " + ado::QuoteSqlIdentifier(index.name)
                           : "DROP INDEX " + index.name;
            });
        });
    }

    // Adding a key constraint builds its index anew under the constraint's name, which is why
    // SetAsideIndexes takes just those whose two names agree. A plain index's definition is a
    // complete statement and runs unchanged.
    bool RestoreIndexes(IDbStatements& db, const std::vector<SSetAsideIndex>& indexes, std::string& error) const override
    {
        return Guarded(error, [&] {
            tablekeys::RunEach(db, indexes, [](const SSetAsideIndex& index) {
                return index.constraint ? "ALTER TABLE " + index.table + " ADD CONSTRAINT " +
                                              ado::QuoteSqlIdentifier(index.name) + " " + index.definition
                                        : index.definition;
            });
        });
    }

    std::vector<std::string> ForeignKeyNames(IDbStatements& db, const std::string& table) const override
    {
        std::vector<std::string> names;
        std::string error;
        // The outcome is not passed on: a failed read gives an empty list, like a table without
        // foreign keys or one that does not exist.
        Guarded(error, [&] {
            for (auto row : Run(db,
                                "SELECT conname FROM pg_constraint WHERE conrelid = to_regclass(?) AND contype = 'f' "
                                "ORDER BY conname",
                                {ado::Variant(Name(table))})
                                .rows)
                names.push_back(row[0].ToString());
        });
        return names;
    }

    bool EnsurePrimaryKey(IDbStatements& db, const std::string& table, const std::string& name,
                          const std::vector<std::string>& columns, std::string& error) const override
    {
        return Guarded(error, [&] {
            ado::ResultSet r = Run(db, "SELECT count(*) FROM pg_constraint WHERE conrelid = to_regclass(?) AND contype = 'p'",
                                   {ado::Variant(Name(table))});
            // A table can have one primary key, so one with another name or other columns counts
            // too and is kept. A missing table also counts zero, and the ALTER TABLE below then
            // reports it.
            if (!r.rows.empty() && r.rows[0][0].ToInt64() > 0)
                return;
            std::string list;
            for (const std::string& c : columns)
                list += (list.empty() ? "" : ", ") + Name(c);
            Run(db, "ALTER TABLE " + Name(table) + " ADD CONSTRAINT " + Name(name) + " PRIMARY KEY (" + list +
                        ")");
        });
    }

    bool AlterColumn(IDbStatements& db, const std::string& table, const SColumnDesc& column,
                     std::string& error) const override
    {
        return Guarded(error, [&] {
            const PgDdlRenderer ddl;
            const std::string t = Name(table), c = Name(column.name);
            const Params where{ado::Variant(t), ado::Variant(PgFoldedName(column.name))};
            ado::ResultSet found =
                Run(db, "SELECT attidentity, format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                        "to_regclass(?) AND attname = ? AND attnum > 0 AND NOT attisdropped",
                    where);
            if (found.rows.empty())
                throw std::runtime_error("Table " + table + " has no column " + column.name);
            const bool identity = !found.rows[0][0].IsNullOrEmpty() && !found.rows[0][0].ToString().empty();
            const bool wantIdentity = column.kind == CTypesCXDB::eColLong && column.autoIncrement;
            const std::string alter = "ALTER TABLE " + t + " ALTER COLUMN " + c;
            // The order of the steps matters: what rests on the old type (size checks, identity,
            // default) goes first, then the type changes, then nullability, default, check and
            // identity follow the new description. One transaction holds them together, so that a
            // failure part way does not leave the column without its checks or its views.
            CTransaction transaction(&db);
            // The size checks of the column, which the server named itself when the table was made.
            for (auto row : Run(db,
                                "SELECT n.conname FROM pg_constraint n JOIN pg_attribute a ON a.attrelid = n.conrelid "
                                "AND a.attnum = ANY(n.conkey) WHERE n.conrelid = to_regclass(?) AND a.attname = ? AND "
                                "n.contype = 'c' AND cardinality(n.conkey) = 1 AND pg_get_constraintdef(n.oid) ~ "
                                "'^CHECK \\(\\(?(char_length|octet_length)\\('",
                                where)
                                .rows)
                Run(db, "ALTER TABLE " + t + " DROP CONSTRAINT " + ado::QuoteSqlIdentifier(row[0].ToString()));
            if (identity && !wantIdentity)
                Run(db, alter + " DROP IDENTITY IF EXISTS");
            // The default goes before the type change because the server would have to convert it
            // too, and fails the change when it cannot.
            if (!(identity && wantIdentity))
                Run(db, alter + " DROP DEFAULT"); // an identity has none to drop
            const std::string type = ddl.ColumnType(column);
            // The server spells timestamp(3) with its time zone clause, so that spelling is
            // accepted as equal. Otherwise such a column would be altered, and its views made
            // again, with nothing to change.
            const std::string kept = found.rows[0][1].ToString();
            if (kept != type && kept != (type == "timestamp(3)" ? "timestamp(3) without time zone" : type)) {
                // The server changes no column type under a view: the views that read the
                // column (and the views that read those) are made again around the change.
                std::vector<std::pair<std::string, std::string>> views;
                // The deepest views come first: if V1 reads the column and V2 reads V1, their
                // depths are 1 and 2, and V2 is dropped before V1, since DROP VIEW refuses a view
                // that another one reads. A view reached on two paths counts with its greater
                // depth. The definitions are held in the list before the drops, and the reverse
                // walk makes V1 before V2.
                for (auto row : Run(db, kDependentViews, where).rows)
                    views.emplace_back(row[0].ToString(), row[1].ToString());
                for (const auto& view : views)
                    Run(db, "DROP VIEW " + view.first);
                Run(db, alter + " TYPE " + type + " USING " + c + "::" + type);
                for (auto view = views.rbegin(); view != views.rend(); ++view)
                    Run(db, "CREATE VIEW " + view->first + " AS " + view->second);
            }
            // An identity must be NOT NULL, so wantIdentity overrides nullable, and this has to
            // run before ADD GENERATED. SET NOT NULL fails while the column holds nulls.
            Run(db, alter + (column.nullable && !wantIdentity ? " DROP NOT NULL" : " SET NOT NULL"));
            const std::string value = ddl.ColumnDefault(column);
            if (!value.empty())
                Run(db, alter + " SET DEFAULT " + value);
            const std::string check = ddl.SizeCheck(column);
            if (!check.empty())
                Run(db, "ALTER TABLE " + t + " ADD" + check);
            if (wantIdentity && !identity) {
                Run(db, alter + " ADD GENERATED BY DEFAULT AS IDENTITY");
                // A new identity starts at 1 whatever the rows hold, so its sequence is moved past
                // them. The final false makes the given value the next one handed out: a maximum
                // of 41 sets 42 and the next row gets 42, while an empty table gives 0 + 1 = 1.
                // The table is bound quoted and the column bare, because pg_get_serial_sequence
                // parses the first and takes the second literally.
                Run(db, "SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT MAX(" + c + ") FROM " + t +
                            "), 0) + 1, false)",
                    {ado::Variant(t), ado::Variant(PgFoldedName(column.name))});
            }
            if (!transaction.Commit())
                throw std::runtime_error("The change of column " + column.name + " could not be committed");
        });
    }

private:
    // The server pairs the two column lists by position, so both must come in the same order:
    // false gives the key's own columns, true those of the parent.
    static std::string AddStatement(const SForeignKeyDdl& key)
    {
        return "ALTER TABLE " + Name(key.table) + " ADD CONSTRAINT " + Name(key.name) + " FOREIGN KEY (" +
               key.ColumnList(false, &Name) + ") REFERENCES " + Name(key.parentTable) + " (" +
               key.ColumnList(true, &Name) + ")" +
               key.options;
    }

    // Whether the table has a constraint of the name (of the kind, when one is given); false
    // for a table that does not exist.
    bool Has(IDbStatements& db, const std::string& table, const std::string& name, const char* kind) const
    {
        std::string sql = "SELECT count(*) FROM pg_constraint WHERE conrelid = to_regclass(?) AND conname = ?";
        Params params{ado::Variant(Name(table)), ado::Variant(PgFoldedName(name))};
        // Without a kind, a constraint of any kind counts. AddForeignKey needs that, because the
        // server refuses a second constraint of the same name on a table.
        if (kind) {
            sql += " AND contype = ?";
            params.emplace_back(kind);
        }
        ado::ResultSet r = Run(db, sql, params);
        return !r.rows.empty() && r.rows[0][0].ToInt64() > 0;
    }
};

} // namespace

const ITableKeyDdl& PgTableKeyDdl()
{
    // Made at the first call, which the language protects against two threads at once, and kept
    // until the program ends, so a caller may hold the reference.
    static const PgKeys keys;
    return keys;
}
