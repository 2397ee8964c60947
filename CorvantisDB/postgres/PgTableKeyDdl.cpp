// PostgreSQL adds and drops named constraints in place; the catalog answers which a table has.
// Composed statements write names bare, which PostgreSQL folds to lower case, so a plain name
// is quoted in that form (as table creation writes it).
#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/CTableKeyDdl.h"
#include "CorvantisDB/postgres/PgDialect.h"

#include <cctype>
#include <stdexcept>

namespace {

using Params = std::vector<ado::Variant>;

// The name as the server keeps it: a plain name (ASCII letters, digits and underscores, not
// starting with a digit) folded to lower case as the bare names of composed statements are,
// any other exactly as given; cut to 63 bytes on a character boundary.
std::string Folded(std::string name)
{
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (unsigned char c : name)
        plain = plain && c < 0x80 && (std::isalnum(c) || c == '_');
    if (plain)
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() > 63) {
        size_t cut = 63;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

class PgKeys : public ITableKeyDdl {
public:
    std::string QuoteName(const std::string& name) const override
    {
        return PgDialect().QuoteIdentifier(Folded(name));
    }

    bool AddForeignKey(CCorvantisDB& db, const SForeignKeyDdl& key, std::string& error) const override
    {
        return Guarded(error, [&] {
            if (Has(db, key.table, key.name, nullptr))
                return;
            Run(db, "ALTER TABLE " + QuoteName(key.table) + " ADD CONSTRAINT " + QuoteName(key.name) +
                        " FOREIGN KEY (" + QuoteName(key.column) + ") REFERENCES " + QuoteName(key.parentTable) + " (" +
                        QuoteName(key.parentColumn) + ")" + key.options);
        });
    }

    bool DropForeignKey(CCorvantisDB& db, const std::string& table, const std::string& name,
                        std::string& error) const override
    {
        return Guarded(error, [&] {
            if (Has(db, table, name, "f"))
                Run(db, "ALTER TABLE " + QuoteName(table) + " DROP CONSTRAINT " + QuoteName(name));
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
                                {ado::Variant(QuoteName(table))})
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
                                   {ado::Variant(QuoteName(table))});
            if (!r.rows.empty() && r.rows[0][0].ToInt64() > 0)
                return;
            std::string list;
            for (const std::string& c : columns)
                list += (list.empty() ? "" : ", ") + QuoteName(c);
            Run(db, "ALTER TABLE " + QuoteName(table) + " ADD CONSTRAINT " + QuoteName(name) + " PRIMARY KEY (" + list +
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
        Params params{ado::Variant(QuoteName(table)), ado::Variant(Folded(name))};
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
