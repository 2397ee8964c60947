// Named parameters of stored SQL: the literal of each value form and the substitution.
#include "CorvantisDB/postgres/PgDialect.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/connection/CSqlParamReplacer.h"
#include "CorvantisDB/connection/CSqlProc.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/SqlEscape.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

namespace {

// Checks how values and stored bytes become SQL text. CSqlParamReplacer takes a text with @Name
// tokens, receives values through its Set calls and returns the filled text from GetSQL; Filled
// runs those steps for one table row. The other tests cover decoding of stored SQL, quote
// escaping, schema checks and the form of new GUID strings. The schema test reads its result from
// log lines, so it installs a memory sink first and destroys the logger at the end.
CString Filled(const char* text, void (*fill)(CSqlParamReplacer&))
{
    CSqlParamReplacer r{CString(text)};
    fill(r);
    return r.GetSQL();
}

TEST(SqlParamReplacer, Substitution)
{
    // Names match as whole tokens and by case, so setting A leaves @A_1 and @a alone, and a name
    // without a value stays in the text. When a name is set twice the first value wins. Inserted
    // text is not searched again: the @M inside the value of N survives although M is set.
    struct Case {
        const char* text;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*fill)(CSqlParamReplacer&);
        const char* expected;
    } cases[] = {
        {"SELECT @A, @AB, @A_1, @a", [](CSqlParamReplacer& r) { r.SetParamLong("A", 1), r.SetParamLong("AB", 2); },
         "SELECT 1, 2, @A_1, @a"},
        {"@X", [](CSqlParamReplacer& r) { r.SetParamLong("X", 1), r.SetParamLong("X", 2); }, "1"},
        {"@N @M", [](CSqlParamReplacer& r) { r.SetParamString("N", "a @M b"), r.SetParamLong("M", 5); },
         "'a @M b' 5"},
        // A name ends before a UTF-8 letter, and the value stays apart from it.
        {"x = @V\xC3\xA9", [](CSqlParamReplacer& r) { r.SetParamLong("V", 3); }, "x = 3 \xC3\xA9"},
        // Whole tokens outside literals only: system names, longer names and quoted text stay.
        {"@@V x@V '@V it''s @V' @V", [](CSqlParamReplacer& r) { r.SetParamLong("V", 7); },
         "@@V x@V '@V it''s @V' 7"},
        {"@Q", [](CSqlParamReplacer& r) { r.SetParamString("Q", "it's"); }, "'it''s'"},
        {"@Q", [](CSqlParamReplacer& r) { r.SetParamString("Q", "it's", false); }, "it's"},
        {"@Q", [](CSqlParamReplacer& r) { r.SetParamString("Q", "a\r\nb\rc\nd"); },
         "'a'+CHAR(13)+CHAR(10)+'b'+CHAR(13)+'c'+CHAR(10)+'d'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Filled(c.text, c.fill).str()) << c.text;
}

TEST(SqlParamReplacer, ValueForms)
{
    // The bars keep the results apart, so one comparison shows which value form changed.
    CSqlParamReplacer r{CString("@Null|@Seven|@Eq|@EqNull|@Date|@Bad|@Ids|@Quoted|@NoList|@Empty|@Texts|@Script")};
    const long seven = 7;
    const std::vector<long> ids{1, 2, 3}, none;
    r.SetParamLongOrNull("Null", nullptr);
    r.SetParamLongOrNull("Seven", &seven);
    // This form writes the operator along with the value, "= 7" or "IS NULL", because in SQL a
    // comparison with = NULL is never true.
    r.SetParamEquals("Eq", &seven);
    r.SetParamEquals("EqNull", nullptr);
    // The literal stops at the minute: 15:04:59 becomes 15:04.
    r.SetParamDate("Date", COleDateTime(2014, 3, 7, 15, 4, 59));
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    r.SetParamDate("Bad", bad);
    r.SetParamIdList("Ids", &ids);
    r.SetParamIdList("Quoted", &ids, true);
    // A missing list and an empty one differ: null gives -1, while the empty list below gives an
    // empty text.
    r.SetParamIdList("NoList", nullptr);
    r.SetParamIdList("Empty", &none);
    r.SetParamStringList("Texts", {"a'b", "c"});
    // Two appends to one name add up, unlike a repeated Set; the empty list contributes no insert
    // of its own.
    r.AppendInsertScript("Script", &ids, "#T");
    r.AppendInsertScript("Script", &none, "#T");
    EXPECT_EQ("NULL|7|= 7|IS NULL|'03/07/2014 15:04'|NULL|1,2,3|'1,2,3'|-1||'a''b\tc'|"
              "insert #T select 1 union all select 2 union all select 3\n\n",
              r.GetSQL().str());

    // With an engine's dialect, texts and dates take that engine's literal forms.
    CSqlParamReplacer pg{CString("@T @D")};
    pg.SetDialect(PgDialect());
    pg.SetParamString("T", "a\nb");
    pg.SetParamDate("D", COleDateTime(2014, 3, 7, 15, 4, 59));
    // The line feed is joined in with || and chr(10), and the seconds are written as 00, not 59.
    EXPECT_EQ("'a'||chr(10)||'b' '2014-03-07 15:04:00'", pg.GetSQL().str());
}

TEST(StoredSql, DecodesAnsiAndUtf16Texts)
{
    // The lengths are passed explicitly because the UTF-16 text contains zero bytes, at which a
    // plain C string would end. The mark FF FE means little-endian, so E9 00 is U+00E9, or C3 A9
    // in UTF-8.
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("S\0E\0L\0\xE9\0", 8);
    EXPECT_EQ("SEL\xC3\xA9", DecodeStoredSql(utf16).str());
    // The 13 bytes are 8 of text, the zero byte and 4 more; decoding stops at the zero.
    EXPECT_EQ("SELECT 1", DecodeStoredSql(std::string("SELECT 1\0junk", 13)).str());
    EXPECT_EQ("", DecodeStoredSql(std::string("\xFF\xFE\x00\xD8", 4)).str()); // a lone surrogate
    EXPECT_EQ("", LoadStoredSql(1, "sqlite").str());
}

TEST(SqlEscape, EscapesAndSchemaChecks)
{
    EXPECT_EQ("O''Brien", EscapeSqlQuotes("O'Brien").str());
    // For a literal that stands inside another literal: each apostrophe is doubled twice, from one
    // to four.
    EXPECT_EQ("O''''Brien", EscapeSqlQuotesTwice("O'Brien").str());
    EXPECT_EQ("a]]b", EscapeSqlBrackets("a]b").str());
    EXPECT_EQ("", EscapeSqlQuotes("").str());

    for (int kind = 0; kind < 20; ++kind)
        EXPECT_EQ(kind == 6 || kind == 7 || kind == 8 || kind == 12 || kind == 16, IsNullableKind(kind)) << kind;
    EXPECT_EQ(200, GetADOTypeOfKind(DBF_TEXT));
    EXPECT_EQ(3, GetADOTypeOfKind(DBF_TEXT_NULL));
    EXPECT_EQ(0, GetADOTypeOfKind(DBF_XML_NULL));
    EXPECT_EQ(14, GetADOTypeOfKind(DBF_DECIMAL));

    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    // C has id 2 at place 1 and B has id 1 at place 2, so two fields are out of order and Validate
    // logs two lines.
    static const DB_FIELD fields[] = {{0, "A", DBF_INT, 0, 0, 0, nullptr},
                                      {2, "C", DBF_TEXT, 0, 9, 0, nullptr},
                                      {1, "B", DBF_INT, 0, 0, 0, nullptr}};
    static const DB_TABLE table = {3, "Mixed", "M", 3, fields, 1, nullptr, 0, 0};
    DB_SCHEMA schema;
    schema.AddTable(&table);
    EXPECT_FALSE(schema.Validate());
    ASSERT_EQ(2u, sink->Lines().size());
    EXPECT_EQ(0u, sink->Lines()[0].text.find("Table [Mixed] has out-of-order field ID [C]"));
    EXPECT_EQ("", schema.GetFieldName(3, 3).str());
    // Fields are looked up by place and not by id: place 1 is C with size 9, whereas the field
    // whose id is 1 has size 0.
    EXPECT_EQ(9, schema.GetFieldSize(3, 1));
    EXPECT_EQ(0, schema.GetFieldSize(3, 0));
    schema.SetTable(4, nullptr);
    EXPECT_FALSE(schema.Validate());
    // Ends the logger set up above, so that later tests do not write into this test's sink.
    CCXLogger::Destroy();
}

} // namespace

#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"

TEST(NewGuidString, LowerCaseGroupsWithoutBraces)
{
    CString a, b;
    CCorvantisUpdateableQuerySet::NewGuidString(a);
    CCorvantisUpdateableQuerySet::NewGuidString(b);
    // 32 hex digits and 4 hyphens. This has to stop the test on failure, since the loop reads all
    // 36 places.
    ASSERT_EQ(36, a.GetLength());
    EXPECT_NE(a, b);
    for (int i = 0; i < 36; ++i) {
        const char c = a.GetAt(i);
        // The hyphens follow groups of 8, 4, 4 and 4 digits, which leaves 12 for the last group.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ('-', c);
        else
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << a.str();
    }
}
