/*
 * Pins down how connection strings are parsed, quoted, masked and mapped to an engine, and how a
 * statement is wrapped for sp_executesql and taken out again. Most tests work on plain text and
 * compare the result with literal expectations. The mapping tests read the EngineTarget that comes
 * back and open no connection. Malformed text has to raise ComError in the parser, while masking
 * has to cope with the same text.
 */
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/AdoError.h"

#include <gtest/gtest.h>

using namespace ado;

// Parameters come back in the order written, with spaces around names and values dropped. Inside
// quotes a semicolon is plain text and a doubled quote stands for one, so "a;b""c" reads as a;b"c.
// A closing semicolon adds no parameter, while "A=" adds one with an empty value.
TEST(ConnectionString, ParsesQuotedAndPlainValues)
{
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=srv", {{"Provider", "SQLOLEDB"}, {"Data Source", "srv"}}},
        {" Password = \"a;b\"\"c\" ; User Id=x", {{"Password", "a;b\"c"}, {"User Id", "x"}}},
        {"Password='it''s;x'", {{"Password", "it's;x"}}},
        {"A=;B=1;", {{"A", ""}, {"B", "1"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        auto params = ParseConnectionString(c.text);
        // Stops the test on a wrong count, since the loop below indexes expected by the size of
        // params.
        ASSERT_EQ(params.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < params.size(); ++i) {
            EXPECT_EQ(params[i].name, c.expected[i].first) << c.text;
            EXPECT_EQ(params[i].value, c.expected[i].second) << c.text;
        }
    }
    EXPECT_THROW(ParseConnectionString("Password=\"open"), ComError);
    EXPECT_THROW(ParseConnectionString("JustAName"), ComError);
    // Text after a closing quote is neither part of the value nor dropped unseen.
    EXPECT_THROW(ParseConnectionString("Password=\"a\"-rest;X=1"), ComError);
    EXPECT_THROW(ParseConnectionString("Data Source='db' x"), ComError);
}

TEST(ConnectionString, QuotedValueCannotAddAParameter)
{
    // Set between plain quotes, this value would end the password at x and add a second Data
    // Source, making three parameters instead of two.
    const std::string evil = "x\";Data Source=\"elsewhere";
    const std::string text = "Data Source=\"db\";Password=" + QuoteConnectionValue(evil);
    auto params = ParseConnectionString(text);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1].value, evil);
    // The name is looked up in lower case, so the search has to ignore case.
    EXPECT_EQ(FindConnectionValue(params, "data source"), "db");
}

TEST(ConnectionString, MasksEverySecretWhereverItStands)
{
    // A masked value is always eight asterisks, whatever its length, and loses its quotes; names
    // keep their spelling and other parts stay as written. A semicolon inside quotes does not end
    // a secret, and an unterminated quote hides everything up to the end, Y=2 included.
    struct Case {
        const char* text;
        const char* masked;
    } cases[] = {
        {"Provider=\"P\";User Id=\"sa\";Password=\"pw\";Initial Catalog=\"db\"",
         "Provider=\"P\";User Id=********;Password=********;Initial Catalog=\"db\""},
        {"Data Source=x;Password=last", "Data Source=x;Password=********"},
        {"password=a;PWD=b;Jet OLEDB:Database Password=c;Password=d",
         "password=********;PWD=********;Jet OLEDB:Database Password=********;Password=********"},
        {"Password=\"a;Password=b\";X=1", "Password=********;X=1"},
        {"X=1;Password=\"unterminated;Y=2", "X=1;Password=********"},
        // The value is masked to the end of its part, text after the closing quote included.
        {"Password=\"a\"-rest;X=1", "Password=********;X=1"},
        {"User Id='u' x ;PWD=\"p\"\"q\"r", "User Id=********;PWD=********"},
        {"Data Source=srv", "Data Source=srv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskConnectionString(c.text), c.masked) << c.text;
}

TEST(ConnectionString, MapsProvidersToEngines)
{
    // SQL Server providers lead to PostgreSQL. The port follows a comma in Data Source, and
    // without any encryption keyword sslmode is "prefer".
    EngineTarget pg = MapConnectionString("Provider=MSOLEDBSQL;Data Source=db.example,5433;Initial Catalog=Repo;"
                                          "User Id=u;Password=p");
    EXPECT_EQ(pg.kind, EngineKind::Postgres);
    EXPECT_EQ(pg.host, "db.example");
    EXPECT_EQ(pg.port, "5433");
    EXPECT_EQ(pg.dbname, "Repo");
    EXPECT_EQ(pg.user, "u");
    EXPECT_EQ(pg.password, "p");
    EXPECT_EQ(pg.sslmode, "prefer");

    // The instance name after the backslash is dropped and the dot becomes localhost. With no
    // Initial Catalog the database is postgres, just as for master in any case.
    EngineTarget inst = MapConnectionString("Provider=SQLOLEDB.1;Data Source=.\\SQLEXPRESS;Integrated Security=SSPI;"
                                            "User Id=u;Password=p");
    EXPECT_EQ(inst.host, "localhost");
    EXPECT_EQ(inst.dbname, "postgres");
    EXPECT_EQ(MapConnectionString("Provider=SQLOLEDB;Data Source=h;Initial Catalog=MASTER").dbname, "postgres");
    // Integrated Security=SSPI wins over the Password given beside it.
    EXPECT_EQ(inst.password, "");

    // Jet and SQL Server CE providers name a file and lead to SQLite. A Jet file must already
    // exist, whereas a bare Data Source without a provider may create its file.
    EngineTarget jet = MapConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/a.mdb");
    EXPECT_EQ(jet.kind, EngineKind::Sqlite);
    EXPECT_EQ(jet.path, "/tmp/a.mdb");
    EXPECT_FALSE(jet.createIfMissing);
    EngineTarget ce = MapConnectionString("Provider=\"Microsoft.SQLSERVER.CE.OLEDB.3.5\";Data Source=\"/tmp/b.sdf\";"
                                          "SSCE:Max Database Size=256");
    EXPECT_EQ(ce.kind, EngineKind::Sqlite);
    EXPECT_EQ(ce.path, "/tmp/b.sdf");
    EngineTarget embedded = MapConnectionString("Data Source=/tmp/c.db");
    EXPECT_TRUE(embedded.createIfMissing);

    // An unknown provider raises instead of falling back to some engine, and so does a file
    // provider without a Data Source.
    EXPECT_THROW(MapConnectionString("Provider=Nope;Data Source=x"), ComError);
    EXPECT_THROW(MapConnectionString("Provider=Microsoft.Jet.OLEDB.4.0"), ComError);
}

TEST(ConnectionString, TransportSecurityDoesNotDependOnTheProvider)
{
    // Encryption asked for by either keyword means verify-full, which also checks the server's
    // certificate and host name; TrustServerCertificate=yes lowers it to require.
    const char* tail = ";Data Source=h;Encrypt=yes";
    for (const char* provider : {"MSOLEDBSQL", "SQLOLEDB"}) {
        EXPECT_EQ(MapConnectionString(std::string("Provider=") + provider + tail).sslmode, "verify-full") << provider;
        EXPECT_EQ(MapConnectionString(std::string("Provider=") + provider + tail + ";TrustServerCertificate=yes").sslmode,
                  "require");
        EXPECT_EQ(MapConnectionString(std::string("Provider=") + provider + ";Data Source=h;Use Encryption for Data=True")
                      .sslmode,
                  "verify-full");
    }
}

TEST(ExecuteSqlWrapper, RoundTripsStatementsWithApostrophes)
{
    const std::string sql = "SELECT 'it''s' AS x";
    const std::string wrapped = WrapExecuteSql(sql);
    // Each apostrophe of the statement is doubled, so the pair in it''s becomes four. The text is
    // compared exactly, including the differing case of @sSQL and @sSql.
    EXPECT_EQ(wrapped, "DECLARE @sSQL nvarchar(MAX)\r\nSELECT @sSQL = 'SELECT ''it''''s'' AS x'\r\nEXEC sp_executesql @sSql");
    std::string inner;
    // Unwrapping has to undo the doubling exactly, giving back the statement with its own doubled
    // apostrophe intact.
    ASSERT_TRUE(UnwrapExecuteSql(wrapped, &inner));
    EXPECT_EQ(inner, sql);
    EXPECT_FALSE(UnwrapExecuteSql("SELECT 1", &inner));
    // A lone apostrophe would have closed the literal: not the wrapper's form.
    EXPECT_FALSE(UnwrapExecuteSql("DECLARE @sSQL nvarchar(MAX)\r\nSELECT @sSQL = 'a'b'\r\nEXEC sp_executesql @sSql", &inner));
}
