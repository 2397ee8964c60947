// The choice of a dialect, and the forms that differ between the T-SQL reference and the
// engines.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/postgres/PgDialect.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(DbDialect, ChosenByConnectionAndNeverByFallback)
{
    struct Case {
        const char* connection;
        const char* dialect;
    } cases[] = {
        {"Data Source=/tmp/x.sqlite", "SQLite"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/x.mdb", "SQLite"},
        {"Provider=Microsoft.SQLSERVER.CE.OLEDB.3.5;Data Source=/tmp/x.sdf", "SQLite"},
        {"Provider=SQLOLEDB;Data Source=db.example,5432;Initial Catalog=cases", "PostgreSQL"},
        {"Provider=MSOLEDBSQL;Data Source=db.example;Initial Catalog=cases", "PostgreSQL"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.dialect, DbDialects::ForConnectionString(c.connection).Name()) << c.connection;
    EXPECT_STREQ("T-SQL", DbDialects::Reference().Name());
    EXPECT_THROW(DbDialects::ForConnectionString("Provider=Some.Other.Provider;Data Source=x"), ado::ComError);
    // A kind without a dialect is refused, not given another engine's forms.
    EXPECT_THROW(DbDialects::For(static_cast<ado::EngineKind>(7)), ado::ComError);
}

TEST(DbDialect, TheReferenceHasNoDdlAndNoAdministration)
{
    CCorvantisDB closed;
    EXPECT_THROW(DbDialects::Reference().Ddl(), ado::ComError);
    EXPECT_THROW(DbDialects::Reference().Admin(closed), ado::ComError);
    // A connection that is not open has nothing to back up.
    std::string error;
    EXPECT_FALSE(closed.Backup("x", "/tmp/never-written.bak", &error, true));
    EXPECT_FALSE(error.empty());
}

TEST(DbDialect, FormsOfTheReferenceAndEachEngine)
{
    double date = 0;
    ASSERT_TRUE(ado::ParseIsoDate("2014-03-07 15:04:59", &date));
    using Form = std::function<std::string(const CDbDialect&)>;
    struct Case {
        Form form;
        const char* tsql;
        const char* sqlite;
        const char* pg;
    } cases[] = {
        {[](const CDbDialect& d) { return d.TextLiteral("It's\r\nx"); }, "'It''s'+CHAR(13)+CHAR(10)+'x'",
         "'It''s'||char(13)||char(10)||'x'", "'It''s'||chr(13)||chr(10)||'x'"},
        {[&](const CDbDialect& d) { return d.DateLiteral(date); }, "'03/07/2014 15:04'", "'2014-03-07 15:04:59'",
         "'2014-03-07 15:04:59'"},
        {[](const CDbDialect& d) { return d.VariantToSqlLiteral(_variant_t(true)); }, "1", "1", "TRUE"},
        {[](const CDbDialect& d) { return d.QuoteIdentifier("a]b"); }, "[a]]b]", "\"a]b\"", "\"a]b\""},
        {[](const CDbDialect& d) { return "SELECT " + d.Top(5) + "x FROM t" + d.Limit(5); }, "SELECT TOP 5 x FROM t",
         "SELECT x FROM t LIMIT 5", "SELECT x FROM t LIMIT 5"},
        {[](const CDbDialect& d) { return "SELECT " + d.Top(5, 10) + "x FROM t ORDER BY x" + d.Limit(5, 10); },
         "SELECT x FROM t ORDER BY x OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
         "SELECT x FROM t ORDER BY x LIMIT 5 OFFSET 10", "SELECT x FROM t ORDER BY x LIMIT 5 OFFSET 10"},
        {[](const CDbDialect& d) { return d.CaseBlindLike("T.Name", "'a%'"); }, "T.Name LIKE 'a%' ESCAPE '\\'",
         "T.Name LIKE 'a%' ESCAPE '\\'", "T.Name ILIKE 'a%' ESCAPE '\\'"},
        {[](const CDbDialect& d) { return d.IdentityReadBack("Id"); }, "; SELECT SCOPE_IDENTITY()", " RETURNING Id",
         " RETURNING Id"},
        {[](const CDbDialect& d) { return d.IdentityReadBack("Two Words"); }, "; SELECT SCOPE_IDENTITY()",
         " RETURNING \"Two Words\"", " RETURNING \"Two Words\""},
        {[](const CDbDialect& d) { return d.IdentityInsertOn("Users"); }, "Set IDENTITY_INSERT Users ON",
         "SELECT 1 FROM Users WHERE 1 = 0", "SELECT 1 FROM Users WHERE 1 = 0"},
        {[](const CDbDialect& d) { return d.IdListInsert("#T", {4, 5}) + "|" + d.IdListInsert("#T", {}); },
         "insert #T select 4 union all select 5|", "INSERT INTO #T VALUES (4), (5);|",
         "INSERT INTO #T VALUES (4), (5);|"},
        {[](const CDbDialect& d) { return std::string(d.StoredSqlEngine() ? d.StoredSqlEngine() : "(none)"); },
         "(none)", "sqlite", "pg"},
        {[](const CDbDialect& d) {
             std::string refusal;
             const std::string text = d.OuterComparison("T.Id", "*=", "D.Id", &refusal);
             return text + refusal.substr(0, 30);
         },
         "T.Id *= D.Id ", "The outer-join comparison *= o", "The outer-join comparison *= o"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tsql, c.form(DbDialects::Reference())) << c.tsql;
        EXPECT_EQ(c.sqlite, c.form(SqliteDialect())) << c.sqlite;
        EXPECT_EQ(c.pg, c.form(PgDialect())) << c.pg;
    }
}

} // namespace
