#include "CorvantisDB/postgres/PgDialect.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"
#include "CorvantisDB/connection/CSqlFieldValueCollection.h"
#include "CorvantisDB/connection/DbDialects.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

TEST(SqlLiterals, VariantLiteralsPerEngine)
{
    double date = 0;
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
        {_variant_t::Decimal("-12.50"), "'-12.50'", "-12.50"},
        {_variant_t::Decimal("1; DROP TABLE x"), "", ""},
        {_variant_t(1.5), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqliteDialect().VariantToSqlLiteral(c.value), c.sqlite) << c.value.ToString();
        EXPECT_EQ(PgDialect().VariantToSqlLiteral(c.value), c.pg) << c.value.ToString();
    }
    EXPECT_EQ(SqliteDialect().QuoteIdentifier("[a]]b]"), "\"a]b\"");
    EXPECT_EQ(PgDialect().QuoteIdentifier("we\"ird"), "\"we\"\"ird\"");
}

TEST(SqlLiterals, ReplacesOnlyWholeParameterNames)
{
    CSqlFieldValueCollection c(SqliteDialect());
    const int32_t id = 7;
    c.SetFieldLong("Id", &id);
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
    c.SetFieldStringList("L", {"a", "it's"});
    c.AppendIdListInsert("S", {1, 2}, "#T");
    c.AppendIdListInsert("S", {3}, "#T");
    c.AppendIdListInsert("E", {}, "#T");
    EXPECT_EQ(c.GetValues().at("N"), "NULL");
    EXPECT_EQ(c.GetValues().at("L"), "'a\tit''s'");
    EXPECT_EQ(c.GetValues().at("S"), "INSERT INTO #T VALUES (1), (2);\nINSERT INTO #T VALUES (3);\n");
    EXPECT_EQ(c.GetValues().at("E"), "\n");
}

TEST(SqlLiterals, ParametersAreReplacedOnlyWhereTheEngineReadsCode)
{
    const std::map<std::string, std::string> values{{"X", "5"}};
    const CDbDialect& tsql = DbDialects::Reference();
    const CDbDialect& sqlite = SqliteDialect();
    const CDbDialect& pg = PgDialect();
    struct Case {
        const char* text;
        std::vector<const CDbDialect*> dialects;
        const char* expected;
    } cases[] = {
        // An apostrophe in a comment or a quoted name starts no literal.
        {"-- set the owner's value\nUPDATE T SET X = @X", {&tsql, &sqlite, &pg},
         "-- set the owner's value\nUPDATE T SET X = 5"},
        {"/* it's */ @X -- @X", {&tsql, &sqlite, &pg}, "/* it's */ 5 -- @X"},
        {"\"owner's\" = @X, \"a\"\"@X\" @X", {&tsql, &sqlite, &pg}, "\"owner's\" = 5, \"a\"\"@X\" 5"},
        {"[owner's]]@X] = @X", {&tsql, &sqlite}, "[owner's]]@X] = 5"},
        {"`it's` @X", {&sqlite}, "`it's` 5"},
        // A value never lands inside a literal, whatever its form.
        {"'@X' 'it''s @X' @X", {&tsql, &sqlite, &pg}, "'@X' 'it''s @X' 5"},
        {"E'it\\'s @X' @X", {&pg}, "E'it\\'s @X' 5"},
        {"E'it\\'s @X' @X", {&tsql, &sqlite}, "E'it\\'s 5 ' @X"},
        {"$$ it's @X $$ $f$ @X $f$ @X $1", {&pg}, "$$ it's @X $$ $f$ @X $f$ 5 $1"},
        {"$$ it's @X $$ @X", {&tsql, &sqlite}, "$$ it's @X $$ @X"},
        // Nested comments where the engine nests them.
        {"/* a /* b */ @X */ @X", {&tsql, &pg}, "/* a /* b */ @X */ 5"},
        {"/* a /* b */ @X */ @X", {&sqlite}, "/* a /* b */ 5 */ 5"},
        // Left open, a literal or comment runs to the end.
        {"@X 'open @X", {&tsql, &sqlite, &pg}, "5 'open @X"},
        {"@X /* open @X", {&tsql, &sqlite, &pg}, "5 /* open @X"},
    };
    for (const Case& c : cases)
        for (const CDbDialect* d : c.dialects)
            EXPECT_EQ(SubstituteSqlParameters(c.text, values, d->Lexing()), c.expected) << d->Name() << ": " << c.text;

    // A value never runs into the text around it: the closing quote of a literal before it
    // and the value's opening quote would read as one doubled quote.
    const std::map<std::string, std::string> glued{{"V", PgDialect().TextLiteral("\\' @X")}, {"N", "-1"}, {"X", "5"}};
    EXPECT_EQ(SubstituteSqlParameters("E'a'@V @X|2-@N|@V'b'", glued, PgDialect().Lexing()),
              "E'a' '\\'' @X' 5|2- -1|'\\'' @X' 'b'");

    // Parameters without a value are named, once each, in text order; system names and names
    // inside literals are none.
    std::vector<std::string> unreplaced;
    SubstituteSqlParameters("@B @X @A '@C' @@D -- @E\n@B", values, SqliteDialect().Lexing(), &unreplaced);
    EXPECT_EQ(unreplaced, (std::vector<std::string>{"B", "A"}));
    // So is one whose value would change how the engine reads the text after it.
    unreplaced.clear();
    EXPECT_EQ(SubstituteSqlParameters("@X$a$ @X", values, PgDialect().Lexing(), &unreplaced), "@X$a$ 5");
    EXPECT_EQ(unreplaced, (std::vector<std::string>{"X"}));
}
