/*
 * Checks, without opening a database, the SQL text made from values. The first test runs one table
 * of variants through both dialects' literal and identifier quoting. The other two fill a
 * CSqlFieldValueCollection by field name, then read the stored literals back through
 * ReplaceParameters or GetValues.
 */
#include "CorvantisDB/postgres/PgDialect.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"
#include "CorvantisDB/CSqlFieldValueCollection.h"

#include <gtest/gtest.h>

TEST(SqlLiterals, VariantLiteralsPerEngine)
{
    double date = 0;
    // Stops the test here on failure, since the table below would otherwise be built from a date
    // of 0.
    ASSERT_TRUE(ado::ParseIsoDate("2024-03-05 14:07:09", &date));
    struct Case {
        _variant_t value;
        const char* sqlite;
        const char* pg;
    } cases[] = {
        {_variant_t(), "NULL", "NULL"},
        {_variant_t::Null(), "NULL", "NULL"},
        {_variant_t(-42), "-42", "-42"},
        {_variant_t(int64_t(5000000000)), "5000000000", "5000000000"},
        {_variant_t::Date(date), "'2024-03-05 14:07:09'", "'2024-03-05 14:07:09'"},
        {_variant_t("It's\r\nx"), "'It''s'||char(13)||char(10)||'x'", "'It''s'||chr(13)||chr(10)||'x'"},
        {_variant_t("a\nb\rc"), "'a'||char(10)||'b'||char(13)||'c'", "'a'||chr(10)||'b'||chr(13)||'c'"},
        {_variant_t(true), "1", "TRUE"},
        {_variant_t(false), "0", "FALSE"},
        {_variant_t::Decimal("-12.50"), "-12.50", "-12.50"},
        {_variant_t::Decimal("1; DROP TABLE x"), "", ""},
        {_variant_t(1.5), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqliteDialect().VariantToSqlLiteral(c.value), c.sqlite) << c.value.ToString();
        EXPECT_EQ(PgDialect().VariantToSqlLiteral(c.value), c.pg) << c.value.ToString();
    }
    // The brackets come off and the doubled ]] inside them becomes one ], so the name a]b is what
    // gets double quotes.
    EXPECT_EQ(SqliteDialect().QuoteIdentifier("[a]]b]"), "\"a]b\"");
    EXPECT_EQ(PgDialect().QuoteIdentifier("we\"ird"), "\"we\"\"ird\"");
}

TEST(SqlLiterals, ReplacesOnlyWholeParameterNames)
{
    CSqlFieldValueCollection c(SqliteDialect());
    const int32_t id = 7;
    c.SetFieldLong("Id", &id);
    // This name begins with the other one, so replacing by prefix would turn @IdList into 7List.
    c.SetFieldValue("IdList", _variant_t("1,2"));
    c.SetFieldValue("Id", _variant_t(99)); // the first value of a name stays
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"@Id, @IdList, @Id2", "7, '1,2', @Id2"},
        {"@ID = @Id", "@ID = 7"},
        {"x=@Id", "x=7"},
        {"@Id_x @Id@Id @@Id", "@Id_x 7@Id @@Id"},
        {"'@Id' = @Id", "'@Id' = 7"},
        {"none", "none"},
    };
    // Names match by case, and a letter, digit or underscore after one makes it another name. An @
    // right after a name or another @ starts no parameter, so @Id@Id gives 7@Id; quoted text stays
    // untouched.
    for (const Case& k : cases)
        EXPECT_EQ(c.ReplaceParameters(k.text), k.expected) << k.text;

    // A literal that itself holds "@Name" is not scanned again for that name.
    CSqlFieldValueCollection self(SqliteDialect());
    self.SetFieldValue("A", _variant_t("@A"));
    EXPECT_EQ(self.ReplaceParameters("@A"), "'@A'");
    // Nor is any other name's parameter inside a value replaced.
    CSqlFieldValueCollection two(SqliteDialect());
    two.SetFieldValue("A", _variant_t("x @B"));
    two.SetFieldValue("B", _variant_t("1; DROP TABLE t"));
    EXPECT_EQ(two.ReplaceParameters("@A, @B"), "'x @B', '1; DROP TABLE t'");
}

TEST(SqlLiterals, ListsNullsAndInsertScripts)
{
    CSqlFieldValueCollection c(PgDialect());
    c.SetFieldLong("N", nullptr);
    // The strings are joined by a tab first and quoted as one literal, doubling the apostrophe.
    c.SetFieldStringList("L", {"a", "it's"});
    c.AppendIdListInsert("S", {1, 2}, "#T");
    // A second call under the same name adds its own line, whereas SetFieldValue keeps the first
    // value.
    c.AppendIdListInsert("S", {3}, "#T");
    // An empty list still creates the entry, holding just the line end, so at("E") below finds it.
    c.AppendIdListInsert("E", {}, "#T");
    EXPECT_EQ(c.GetValues().at("N"), "NULL");
    EXPECT_EQ(c.GetValues().at("L"), "'a\tit''s'");
    EXPECT_EQ(c.GetValues().at("S"), "insert #T select 1 union all select 2\ninsert #T select 3\n");
    EXPECT_EQ(c.GetValues().at("E"), "\n");
}
