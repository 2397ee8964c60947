// PostgreSQL adds and drops named constraints in place; the catalog answers which a table has.
// Composed statements write names bare, which PostgreSQL folds to lower case, so a plain name
// is quoted in that form (as table creation writes it).
#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/CTableKeyDdl.h"
#include "CorvantisDB/IDdlRenderer.h"
#include "CorvantisDB/postgres/PgDdlRenderer.h"
#include "CorvantisDB/postgres/PgDialect.h"

#include <cctype>
#include <stdexcept>

namespace {

using Params = std::vector<ado::Variant>;

class PgKeys : public ITableKeyDdl {
public:
    static std::string Name(const std::string& name) { return PgDialect().Ddl().Name(name); }


    bool AddForeignKey(CCorvantisDB& db, const SForeignKeyDdl& key, std::string& error) const override
    {
        return Guarded(error, [&] {
            if (Has(db, key.table, key.name, nullptr))
                return;
            Run(db, "ALTER TABLE " + Name(key.table) + " ADD CONSTRAINT " + Name(key.name) +
                        " FOREIGN KEY (" + Name(key.column) + ") REFERENCES " + Name(key.parentTable) + " (" +
                        Name(key.parentColumn) + ")" + key.options);
        });
    }

    bool DropForeignKey(CCorvantisDB& db, const std::string& table, const std::string& name,
                        std::string& error) const override
    {
        return Guarded(error, [&] {
            if (Has(db, table, name, "f"))
                Run(db, "ALTER TABLE " + Name(table) + " DROP CONSTRAINT " + Name(name));
        });
    }

    std::vector<std::string> ForeignKeyNames(CCorvantisDB& db, const std::string& table) const override
    {
        std::vector<std::string> names;
        std::string error;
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

    bool EnsurePrimaryKey(CCorvantisDB& db, const std::string& table, const std::string& name,
                          const std::vector<std::string>& columns, std::string& error) const override
    {
        return Guarded(error, [&] {
            ado::ResultSet r = Run(db, "SELECT count(*) FROM pg_constraint WHERE conrelid = to_regclass(?) AND contype = 'p'",
                                   {ado::Variant(Name(table))});
            if (!r.rows.empty() && r.rows[0][0].ToInt64() > 0)
                return;
            std::string list;
            for (const std::string& c : columns)
                list += (list.empty() ? "" : ", ") + Name(c);
            Run(db, "ALTER TABLE " + Name(table) + " ADD CONSTRAINT " + Name(name) + " PRIMARY KEY (" + list +
                        ")");
        });
    }

private:
    template <class F>
    static bool Guarded(std::string& error, F&& work)
    {
        try {
            work();
            return true;
        } catch (const ado::ComError& e) {
            error = e.Description();
        } catch (const std::exception& e) {
            error = e.what();
        }
        return false;
    }

    static ado::ResultSet Run(CCorvantisDB& db, const std::string& sql, const Params& params = {})
    {
        if (!db.GetConnection())
            throw std::runtime_error("The database is not open");
        return db.GetConnection()->ExecuteWithParams(sql, params);
    }

    // Whether the table has a constraint of the name (of the kind, when one is given); false
    // for a table that does not exist.
    bool Has(CCorvantisDB& db, const std::string& table, const std::string& name, const char* kind) const
    {
        std::string sql = "SELECT count(*) FROM pg_constraint WHERE conrelid = to_regclass(?) AND conname = ?";
        Params params{ado::Variant(Name(table)), ado::Variant(PgFoldedName(name))};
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
    static const PgKeys keys;
    return keys;
}
