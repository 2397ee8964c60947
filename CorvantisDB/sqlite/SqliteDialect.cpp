#include "CorvantisDB/sqlite/SqliteDialect.h"

#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/sqlite/SqliteDdlRenderer.h"
#include "CorvantisDB/sqlite/SqliteEngineAdmin.h"
#include "platform/ado/sqlite/CaseFold.h"

namespace {

class CSqliteDialect final : public CDbDialect {
public:
    const char* Name() const override { return "SQLite"; }

    SqlLexing Lexing() const override
    {
        SqlLexing l;
        l.bracketNames = l.backquoteNames = true;
        return l;
    }
    std::string QuoteIdentifier(const std::string& name) const override { return DoubleQuotedName(name); }
    std::string TextLiteral(const std::string& text) const override
    {
        return "'" + EscapeNewlines(DoubledQuotes(text)) + "'";
    }
    std::string EscapeNewlines(const std::string& text) const override { return JoinedNewlines(text, "||", "char"); }
    // ISO form with seconds, which the engine's date functions read.
    std::string DateLiteral(double oleDate) const override { return "'" + ado::FormatIsoDate(oleDate) + "'"; }
    std::string BoolLiteral(bool value) const override { return value ? "1" : "0"; }
    // A bare number would be read as a double, which keeps 15 digits: the text is the value,
    // and decimal columns keep it as written.
    std::string DecimalLiteral(const std::string& text) const override
    {
        const std::string plain = PlainDecimal(text);
        return plain.empty() ? plain : "'" + plain + "'";
    }

    std::string Top(int, int) const override { return {}; }
    std::string Limit(int rows, int offset) const override { return LimitClause(rows, offset); }

    std::string CaseBlindEquals(const std::string& left, const std::string& right) const override
    {
        // The collation of the system's text columns, which folds accented letters too.
        return left + " = " + right + " COLLATE " + ado::kCaseBlindCollation;
    }
    std::string ExactEquals(const std::string& left, const std::string& right) const override
    {
        return left + " = " + right + " COLLATE BINARY";
    }
    // LIKE already ignores the case of ASCII letters.
    std::string CaseBlindLike(const std::string& left, const std::string& pattern) const override
    {
        return left + " LIKE " + pattern + " ESCAPE '\\'";
    }
    // Integers divide without a remainder; % is the modulus.
    std::string BitClear(const std::string& column, int32_t number) const override
    {
        return "( ( ( (" + column + ") / " + std::to_string(number) + " ) % 2 ) = 0) ";
    }
    std::string OuterComparison(const std::string& left, const char* op, const std::string& right,
                                std::string* refusal) const override
    {
        return RefusedOuterComparison(Name(), left, op, right, refusal);
    }
    std::string DateOnly(const std::string& expression) const override { return "date(" + expression + ")"; }

    // 'now' is read once per statement step; dates are ISO texts.
    std::string UtcNow() const override { return "datetime('now')"; }
    std::string LocalNow() const override { return "datetime('now', 'localtime')"; }
    std::string EpochSeconds(const std::string& expression) const override
    {
        return "CAST(strftime('%s', " + expression + ") AS INTEGER)";
    }
    std::string SecondsBetween(const std::string& from, const std::string& to) const override
    {
        return "(" + EpochSeconds(to) + " - " + EpochSeconds(from) + ")";
    }
    std::string AddSeconds(const std::string& expression, const std::string& seconds) const override
    {
        return "datetime(" + expression + ", (" + seconds + ") || ' seconds')";
    }
    std::string AddMinutes(const std::string& expression, const std::string& minutes) const override
    {
        return "datetime(" + expression + ", (" + minutes + ") || ' minutes')";
    }

    std::string IdentityColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    std::string IdentityReadBack(const std::string& column) const override { return ReturningClause(column); }
    // Explicit ids are taken at any time, and the AUTOINCREMENT counter follows the highest id
    // written: there is nothing to switch, only the table to check.
    std::string IdentityInsertOn(const std::string& table) const override
    {
        return "SELECT 1 FROM " + table + " WHERE 1 = 0";
    }
    bool IdentityInsertOff(IDbStatements&, const std::string&, const std::string&) const override { return true; }

    std::string FileNamesQuery() const override
    {
        return "SELECT file AS FN1, NULL AS FN2 FROM pragma_database_list WHERE name = 'main'";
    }
    // A trigger cannot be disabled: its definition is kept and the trigger dropped, to be made
    // again from the kept definition.
    bool SuspendTrigger(IDbStatements& db, const std::string& table, const std::string& trigger,
                        std::string* resume) const override
    {
        _variant_t sql;
        if (!db.ExecuteScalar("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE AND "
                              "tbl_name = ? COLLATE NOCASE",
                              {_variant_t(trigger), _variant_t(table)}, sql) ||
            sql.vt() != ado::VT_BSTR)
            return false;
        if (!db.ExecuteNoRecords("DROP TRIGGER " + trigger, nullptr))
            return false;
        if (resume)
            *resume = sql.Text();
        return true;
    }

    std::string IdListInsert(const std::string& target, const std::vector<int32_t>& ids) const override
    {
        return ValuesIdListInsert(target, ids);
    }
    const ITableKeyDdl& TableKeys() const override { return SqliteTableKeyDdl(); }
    std::string Upsert(const std::string& table, const std::vector<std::string>& columns,
                       const std::vector<std::string>& keyColumns) const override
    {
        return OnConflictUpsert(table, columns, keyColumns);
    }
    const char* StoredSqlEngine() const override { return "sqlite"; }

    const IDdlRenderer& Ddl() const override
    {
        static const SqliteDdlRenderer ddl;
        return ddl;
    }
    std::unique_ptr<IDbEngineAdmin> Admin(IDbStatements& db) const override
    {
        return std::make_unique<SqliteEngineAdmin>(db);
    }
};

} // namespace

const CDbDialect& SqliteDialect()
{
    static const CSqliteDialect dialect;
    return dialect;
}
