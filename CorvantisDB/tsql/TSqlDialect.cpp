#include "CorvantisDB/tsql/TSqlDialect.h"

#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/DB_SCHEMA.h"
#include "platform/devkitcx/CCXException.h"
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
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            return name;
        std::string out = "[";
        for (char c : name) {
            if (c == ']')
                out += ']';
            out += c;
        }
        return out + "]";
    }
    std::string TextLiteral(const std::string& text) const override
    {
        return "'" + EscapeNewlines(DoubledQuotes(text)) + "'";
    }
    // 8-bit literals take line breaks as character codes.
    std::string EscapeNewlines(const std::string& text) const override { return JoinedNewlines(text, "+", "CHAR"); }
    // Month, day, year and the time to the minute; seconds are dropped.
    std::string DateLiteral(double oleDate) const override
    {
        return COleDateTime(oleDate).Format("'%m/%d/%Y %H:%M'");
    }
    std::string BoolLiteral(bool value) const override { return value ? "1" : "0"; }

    std::string Top(int rows, int offset) const override
    {
        return offset > 0 ? std::string() : "TOP " + std::to_string(rows) + " ";
    }
    std::string Limit(int rows, int offset) const override
    {
        if (offset <= 0)
            return {};
        return " OFFSET " + std::to_string(offset) + " ROWS FETCH NEXT " + std::to_string(rows) + " ROWS ONLY";
    }

    // The server's collation compares text without regard to case.
    std::string CaseBlindEquals(const std::string& left, const std::string& right) const override
    {
        return left + " = " + right;
    }
    std::string CaseBlindLike(const std::string& left, const std::string& pattern) const override
    {
        return left + " LIKE " + pattern;
    }
    std::string BitClear(const std::string& column, int32_t number) const override
    {
        return "( ( ( (" + column + ") \\ " + std::to_string(number) + " ) mod 2 ) = 0) ";
    }
    std::string OuterComparison(const std::string& left, const char* op, const std::string& right,
                                std::string*) const override
    {
        return left + " " + op + " " + right + " ";
    }
    std::string DateOnly(const std::string& expression) const override
    {
        return "DATEADD(dd, DATEDIFF(dd, 0, " + expression + "), 0)";
    }

    std::string IdentityColumn() const override { return "INT IDENTITY(1,1) PRIMARY KEY"; }
    std::string IdentityReadBack(const std::string&) const override { return "; SELECT SCOPE_IDENTITY()"; }
    std::string IdentityInsertOn(const std::string& table) const override
    {
        return "Set IDENTITY_INSERT " + table + " ON";
    }
    bool IdentityInsertOff(CCorvantisDB& db, const std::string& table, const std::string&) const override
    {
        return db.ExecuteNoRecords("Set IDENTITY_INSERT " + table + " OFF", nullptr);
    }

    std::string ColumnType(int kind, int size) const override
    {
        switch (kind) {
        case DBF_BIT: return "BIT";
        case DBF_INT_NULL: return "int";
        case DBF_TEXT_NULL: return size < 1 ? std::string() : "nvarchar(" + std::to_string(size) + ")";
        case DBF_DATETIME_NULL: return "datetime";
        case DBF_GUID: return "uniqueidentifier";
        case DBF_XML_NULL: return "xml";
        case DBF_DECIMAL_NULL: return "decimal";
        default: return {};
        }
    }
    std::string DecimalColumnType(int precision, int scale) const override
    {
        return "decimal(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    }
    std::string ColumnCountQuery() const override
    {
        return "SELECT count(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? AND COLUMN_NAME = ?";
    }
    std::string FileNamesQuery() const override { return "SELECT FILE_NAME(1) AS 'FN1', FILE_NAME(2) AS 'FN2'"; }
    bool SuspendTrigger(CCorvantisDB& db, const std::string& table, const std::string& trigger,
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
            if (std::find(keyColumns.begin(), keyColumns.end(), c) == keyColumns.end())
                sets += (sets.empty() ? "" : ", ") + c + " = s." + c;
        }
        for (const std::string& k : keyColumns)
            on += (on.empty() ? "t." : " AND t.") + k + " = s." + k;
        return "MERGE INTO " + table + " AS t USING (SELECT " + values + ") AS s ON " + on +
               (sets.empty() ? "" : " WHEN MATCHED THEN UPDATE SET " + sets) + " WHEN NOT MATCHED THEN INSERT (" + names +
               ") VALUES (" + inserted + ");";
    }
    const char* StoredSqlEngine() const override { return nullptr; }

    void Backup(CCorvantisDB& db, const std::string& databaseName, const std::string& file) const override
    {
        Run(db, "BACKUP DATABASE " + QuoteIdentifier(databaseName) + " TO DISK = " + TextLiteral(file) + " WITH INIT");
    }
    void Restore(CCorvantisDB&, const RestoreRequest& request) const override
    {
        CCorvantisDB master;
        ISQLServerDBConnParams params;
        params.SetMasterLogin(request.server, request.login, request.password);
        std::string openError;
        if (!master.Open(&params, &openError))
            ThrowCXExceptionFn(3, "The master database is not available on the specified server.", __FILE__, __LINE__,
                               "%s", openError.c_str());
        Run(master, "RESTORE DATABASE " + QuoteIdentifier(request.database) + " FROM DISK = " +
                        TextLiteral(request.backupFile) + " WITH REPLACE");
    }

private:
    static void Run(CCorvantisDB& db, const std::string& sql)
    {
        std::string error;
        if (!db.ExecuteNoRecords(sql, &error))
            throw ado::ComError(E_FAIL, error);
    }
};

} // namespace

const CDbDialect& TSqlDialect()
{
    static const CTSqlDialect dialect;
    return dialect;
}
