/*
 * Composes the T-SQL spelling of the pieces that SQL statements are built from: literals, quoted
 * names, paging, comparisons, date arithmetic, identity handling and upserts. Most members only
 * turn text into text and keep no state, so one constant object serves the whole program through
 * TSqlDialect(). Arguments such as columns and expressions are SQL text already and are pasted in
 * as they come; only the literal and identifier members escape anything. Members that need a real
 * engine behind them throw instead of returning a form.
 */
#include "CorvantisDB/tsql/TSqlDialect.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "platform/mfc/COleDateTime.h"

#include <algorithm>

namespace {

// The steps run their statements on the database given; no engine here reads T-SQL, so on an
// engine they fail with its error.
class CTSqlDialect final : public CDbDialect {
public:
    const char* Name() const override { return "T-SQL"; }

    // Bracketed names and nested comments; the batches declare "@Name" variables of their own.
    SqlLexing Lexing() const override
    {
        SqlLexing l;
        l.bracketNames = l.nestedComments = l.atVariables = true;
        return l;
    }
    std::string QuoteIdentifier(const std::string& name) const override
    {
        // A name already in brackets is returned as it is, so quoting twice does no harm:
        // "[Users]" stays "[Users]". The size test also keeps front() and back() away from an
        // empty string.
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            return name;
        std::string out = "[";
        for (char c : name) {
            // A closing bracket inside the name is doubled, so "a]b" becomes "[a]]b]" and the name
            // does not end early.
            if (c == ']')
                out += ']';
            out += c;
        }
        return out + "]";
    }
    std::string TextLiteral(const std::string& text) const override
    {
        // Quotes are doubled first. Were the line breaks replaced first, any quotes that step puts
        // in to close and reopen the literal would be doubled as well.
        return "'" + EscapeNewlines(DoubledQuotes(text)) + "'";
    }
    // 8-bit literals take line breaks as character codes.
    std::string EscapeNewlines(const std::string& text) const override { return JoinedNewlines(text, "+", "CHAR"); }
    // Month, day, year and the time to the minute; seconds are dropped.
    std::string DateLiteral(double oleDate) const override
    {
        // The quotes are part of the format, so the result is a finished literal: 1.5, which is
        // noon on the day after the OLE epoch, gives '12/31/1899 12:00'.
        return COleDateTime(oleDate).Format("'%m/%d/%Y %H:%M'");
    }
    std::string BoolLiteral(bool value) const override { return value ? "1" : "0"; }

    std::string Top(int rows, int offset) const override
    {
        // Top and Limit are called with the same numbers and exactly one of them yields text,
        // since T-SQL does not take TOP and OFFSET in one query. Rows 10 and offset 0 give "TOP 10
        // " and an empty Limit; rows 10 and offset 20 give an empty Top and " OFFSET 20 ROWS FETCH
        // NEXT 10 ROWS ONLY".
        return offset > 0 ? std::string() : "TOP " + std::to_string(rows) + " ";
    }
    std::string Limit(int rows, int offset) const override
    {
        if (offset <= 0)
            return {};
        // T-SQL accepts OFFSET only after an ORDER BY, which the statement around this text has to
        // supply.
        return " OFFSET " + std::to_string(offset) + " ROWS FETCH NEXT " + std::to_string(rows) + " ROWS ONLY";
    }

    // The server's collation compares text without regard to case.
    std::string CaseBlindEquals(const std::string& left, const std::string& right) const override
    {
        return left + " = " + right;
    }
    // A binary collation compares the stored characters themselves.
    std::string ExactEquals(const std::string& left, const std::string& right) const override
    {
        // COLLATE is written on the right operand only, but an explicit collation governs the
        // whole comparison.
        return left + " = " + right + " COLLATE Latin1_General_BIN2";
    }
    std::string CaseBlindLike(const std::string& left, const std::string& pattern) const override
    {
        // The C++ literal holds a single backslash, so a % or _ meant literally has to arrive in
        // the pattern with a backslash before it.
        return left + " LIKE " + pattern + " ESCAPE '\\'";
    }
    std::string Concatenate(const std::string& left, const std::string& right) const override
    {
        return left + " + " + right;
    }
    std::string BitClear(const std::string& column, int32_t number) const override
    {
        return "( ( ( (" + column + ") \\ " + std::to_string(number) + " ) mod 2 ) = 0) ";
    }
    std::string OuterComparison(const std::string& left, const char* op, const std::string& right,
                                std::string*) const override
    {
        // The comparison stays a plain one and nothing is written through the unnamed pointer, so
        // a caller's string keeps its value.
        return left + " " + op + " " + right + " ";
    }
    std::string DateOnly(const std::string& expression) const override
    {
        // Counts the whole days since day 0 and adds them back to day 0, which drops the time:
        // 17:30 becomes 00:00 of the same day.
        return "DATEADD(dd, DATEDIFF(dd, 0, " + expression + "), 0)";
    }

    std::string UtcNow() const override { return "GETUTCDATE()"; }
    std::string LocalNow() const override { return "GETDATE()"; }
    std::string EpochSeconds(const std::string& expression) const override
    {
        return "DATEDIFF(second, '1970-01-01 00:00 AM', " + expression + ")";
    }
    std::string SecondsBetween(const std::string& from, const std::string& to) const override
    {
        // The result is positive when the second argument is the later one. DATEDIFF counts the
        // second boundaries crossed, not elapsed time, and returns a 32-bit int, which spans about
        // 68 years.
        return "DATEDIFF(s, " + from + ", " + to + ")";
    }
    std::string AddSeconds(const std::string& expression, const std::string& seconds) const override
    {
        // DATEADD wants the amount before the date, the reverse of the parameters here. The amount
        // is SQL text, so it may be a column as well as a number.
        return "DATEADD(second, " + seconds + ", " + expression + ")";
    }
    std::string AddMinutes(const std::string& expression, const std::string& minutes) const override
    {
        return "DATEADD(mi, " + minutes + ", " + expression + ")";
    }

    std::string IdentityColumn() const override { return "INT IDENTITY(1,1) PRIMARY KEY"; }
    // The leading semicolon lets this be appended to an INSERT and run in the same batch.
    // SCOPE_IDENTITY() needs that, and it ignores ids generated by triggers.
    std::string IdentityReadBack(const std::string&) const override { return "; SELECT SCOPE_IDENTITY()"; }
    std::string IdentityInsertOn(const std::string& table) const override
    {
        return "Set IDENTITY_INSERT " + table + " ON";
    }
    bool IdentityInsertOff(IDbStatements& db, const std::string& table, const std::string&) const override
    {
        // IdentityInsertOn only returns its statement, while this one runs it and reports success.
        // SQL Server allows the setting for one table per session, so it has to be off before
        // another table can have it.
        return db.ExecuteNoRecords("Set IDENTITY_INSERT " + table + " OFF", nullptr);
    }

    std::string FileNamesQuery() const override { return "SELECT FILE_NAME(1) AS 'FN1', FILE_NAME(2) AS 'FN2'"; }
    bool SuspendTrigger(IDbStatements& db, const std::string& table, const std::string& trigger,
                        std::string* resume) const override
    {
        return AlterTrigger(db, table, trigger, resume);
    }

    std::string IdListInsert(const std::string& target, const std::vector<int32_t>& ids) const override
    {
        return UnionIdListInsert(target, ids);
    }
    // Statements in T-SQL run on no engine here, and keys of existing tables are engine steps.
    const ITableKeyDdl& TableKeys() const override
    {
        throw ado::ComError(E_FAIL, "Keys of existing tables are changed through an engine's dialect, not T-SQL text");
    }
    std::string Upsert(const std::string& table, const std::vector<std::string>& columns,
                       const std::vector<std::string>& keyColumns) const override
    {
        // With no key there is nothing to match on, so the result is a plain INSERT. Both forms
        // hold one "?" per column in the order of the columns, so callers bind the values the same
        // way.
        if (keyColumns.empty()) {
            std::string names, marks;
            for (const std::string& c : columns) {
                names += (names.empty() ? "" : ", ") + c;
                marks += marks.empty() ? "?" : ", ?";
            }
            return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        }
        std::string values, on, sets, names, inserted;
        for (const std::string& c : columns) {
            values += (values.empty() ? "? AS " : ", ? AS ") + c;
            names += (names.empty() ? "" : ", ") + c;
            inserted += (inserted.empty() ? "s." : ", s.") + c;
            // Key columns are left out of the UPDATE part. Names are compared exactly, so a key
            // has to be spelled as in the column list, and it has to be in that list because the
            // source row s holds nothing else.
            if (std::find(keyColumns.begin(), keyColumns.end(), c) == keyColumns.end())
                sets += (sets.empty() ? "" : ", ") + c + " = s." + c;
        }
        for (const std::string& k : keyColumns)
            on += (on.empty() ? "t." : " AND t.") + k + " = s." + k;
        // Columns Id and Name with key Id give "ON t.Id = s.Id WHEN MATCHED THEN UPDATE SET Name =
        // s.Name", then the INSERT of both. When the columns are all keys, the WHEN MATCHED part
        // is dropped, since a SET list cannot be empty, and an existing row stays as it is. MERGE
        // must end with a semicolon.
        return "MERGE INTO " + table + " AS t USING (SELECT " + values + ") AS s ON " + on +
               (sets.empty() ? "" : " WHEN MATCHED THEN UPDATE SET " + sets) + " WHEN NOT MATCHED THEN INSERT (" + names +
               ") VALUES (" + inserted + ");";
    }
    const char* StoredSqlEngine() const override { return nullptr; }

    // The reference forms are composed for no engine: there is no DDL to run and no server to
    // administer.
    const IDdlRenderer& Ddl() const override { throw NoEngine("DDL"); }
    std::unique_ptr<IDbEngineAdmin> Admin(IDbStatements&) const override { throw NoEngine("database administration"); }

private:
    // Builds the error and leaves the throw to the caller, so functions that return a reference or
    // a pointer need no return statement.
    static ado::ComError NoEngine(const char* what)
    {
        return ado::ComError(E_FAIL, std::string("The T-SQL reference forms run on no engine: there is no ") + what +
                                         " for them.");
    }
};

} // namespace

const CDbDialect& TSqlDialect()
{
    // Made on the first call, which C++ keeps to one thread, and alive until the program ends, so
    // callers may keep the reference.
    static const CTSqlDialect dialect;
    return dialect;
}
