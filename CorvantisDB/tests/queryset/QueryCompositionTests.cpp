// Statements composed from ids, conditions, joins and sort items: the T-SQL reference forms,
// and what each engine's dialect makes of the forms that differ.
#include "CorvantisDB/queryset/CCorvantisQuerySet.h"
#include "CorvantisDB/connection/CDirectSQLUpdateableRecordset.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "CorvantisDB/postgres/PgDialect.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"
#include "CorvantisDB/tests/support/SchemaDB.h"

#include <gtest/gtest.h>

using namespace schematest;

namespace {

// Composes statements from a small query set and compares the text, blanks included, with literal
// SQL. A test picks a dialect with ComposeWith, adds conditions, joins, sorts or a row window
// through AddModifier, then reads the statement from GetSQLQuery or one clause from its own
// getter. Composing also fills the set's list of bound values, so GetSQLParameters is read only
// afterwards. The table-driven tests pass one condition at a time through Where, which puts text
// and values into one string.
class UsersSet : public CCorvantisQuerySet {
public:
    // These two fields give each set the select list "T.Id , T.Name" and take indexes 0 and 1, so
    // a field a test adds later gets index 2.
    explicit UsersSet(CCorvantisDB* db) : CCorvantisQuerySet(db)
    {
        AddField(kUsers, uId);
        AddField(kUsers, uName);
    }
    using CCorvantisQuerySet::m_bDistinct;
};

class Composition : public ::testing::Test {
protected:
    SchemaDB m_db;
};

// One condition of the Users table, written alone in the T-SQL form, followed by the values
// bound to its markers, each after a "|".
std::string Where(SchemaDB& db, const CDataRestriction& r, const CDbDialect& dialect = DbDialects::Reference())
{
    // A fresh set for each call, so the values read below belong to this condition alone.
    UsersSet set(&db);
    set.ComposeWith(dialect);
    CString text;
    // GetSQL has to run before the loop, because writing the markers is what hands their values to
    // the set. A condition Id > 7 comes out as "T.Id > ? |7"; the blank before the bar belongs to
    // the condition's own text.
    std::string out = r.GetSQL(text, set).str();
    for (const _variant_t& value : set.GetSQLParameters())
        out += "|" + value.ToString();
    return out;
}

TEST_F(Composition, ExampleSetInEachStatementForm)
{
    UsersSet set(&m_db);
    set.ComposeWith(DbDialects::Reference());
    CDataRestriction id(kUsers, uId, 5);
    CSortInfo byName(kUsers, uName, true);
    ASSERT_TRUE(set.AddModifier(&id));
    ASSERT_TRUE(set.AddModifier(&byName));
    // Conditions and sort items go in through the same AddModifier, and composition puts each into
    // its clause.
    EXPECT_EQ("SELECT T.Id , T.Name  FROM Users AS T  WHERE T.Id = ?  ORDER BY T.Name  ", set.GetSQLQuery().str());

    // The record writer is given the FROM text and the filter qualified by table names.
    CDirectSQLUpdateableRecordset writer(&m_db);
    writer.SetFromText(set.GetFromText().str());
    // The alias is dropped: "Users AS T " gives the writer the bare name "Users".
    EXPECT_EQ("Users", writer.PrimaryTable());

    // With -1 for table and field the count is COUNT(*). The sort item is still in the set but is
    // not written, while the condition and its value stay.
    set.SetCountQuery(-1, -1, false);
    EXPECT_EQ("SELECT COUNT(*)  FROM Users AS T  WHERE T.Id = ?  ", set.GetSQLQuery().str());
    // The earlier composition bound a value too; a size of 1 shows that the two lists were not
    // added together.
    ASSERT_EQ(1u, set.GetSQLParameters().size());
    EXPECT_EQ(5, set.GetSQLParameters()[0].ToLong());
}

TEST_F(Composition, DeleteFormQualifiesByTableName)
{
    class DeleteProbe : public UsersSet {
    public:
        using UsersSet::UsersSet;
        // The flag is raised only around the composition, so the set is back in its select form
        // when Compose returns.
        CString Compose()
        {
            m_bDeleteMode = true;
            CString sql = GetSQLQuery();
            m_bDeleteMode = false;
            return sql;
        }
    } set(&m_db);
    CDataRestriction id(kUsers, uId, 5);
    set.AddModifier(&id);
    // The delete form has no alias, so the column must be written Users.Id; T.Id would name
    // nothing in this statement.
    EXPECT_EQ("DELETE FROM Users WHERE Users.Id = ?  ", set.Compose().str());
}

TEST_F(Composition, ValuesAreBoundInTheOrderOfTheirMarkers)
{
    class DeleteProbe : public UsersSet {
    public:
        using UsersSet::UsersSet;
        using UsersSet::m_bDeleteMode;
    } set(&m_db);
    set.ComposeWith(DbDialects::Reference());
    CDataRestriction name(kUsers, uName, "x'); DROP TABLE Users; --", false);
    CDataRestriction id(kUsers, uId, 5);
    CDataRestriction like(kUsers, uLogin, "a\\'%", true);
    // QuoteTextList makes one text of quoted items, and composing takes it apart again into two
    // values, O'B and the empty text. The four conditions therefore bind five values.
    CDataRestriction list(kUsers, uName, CDataRestriction::QuoteTextList({"O'B", ""}), rkNotInText);
    for (const CDataRestriction* r : {&name, &id, &like, &list})
        set.AddModifier(r);
    // Only the LIKE value differs from what was passed in: its single backslash is doubled, since
    // the clause declares the backslash as the escape character. The apostrophes are not doubled,
    // because a bound value is not part of the SQL text.
    const std::vector<std::string> values = {"x'); DROP TABLE Users; --", "5", "a\\\\'%", "O'B", ""};
    // Select, delete, then select again, on one set: the last round shows that delete mode leaves
    // nothing behind in the text or the values.
    for (bool deleteMode : {false, true, false}) {
        set.m_bDeleteMode = deleteMode;
        const std::string sql = set.GetSQLQuery().str();
        const std::string q = deleteMode ? "Users." : "T.";
        EXPECT_EQ(std::string(deleteMode ? "DELETE FROM Users" : "SELECT T.Id , T.Name  FROM Users AS T ") +
                      " WHERE " + q + "Name = ? AND " + q + "Id = ? AND " + q + "Login LIKE ? ESCAPE '\\' AND " + q +
                      "Name NOT IN ( ?,? )  ",
                  sql);
        // Composing again starts a new list of values.
        std::vector<std::string> bound;
        for (const _variant_t& value : set.GetSQLParameters())
            bound.push_back(value.ToString());
        EXPECT_EQ(values, bound);
    }
}

TEST_F(Composition, CountDistinctTopAndDistinct)
{
    UsersSet set(&m_db);
    set.ComposeWith(DbDialects::Reference());
    set.m_bDistinct = true;
    // Removes the two fields of the constructor, so that DISTINCT applies to Id alone.
    set.ClearFieldsAndTables();
    set.AddField(kUsers, uId);
    EXPECT_EQ("SELECT DISTINCT T.Id  FROM Users AS T  ", set.GetSQLQuery().str());

    CQueryWindow window(10, 0, 0, 0);
    set.AddModifier(&window);
    EXPECT_EQ("SELECT DISTINCT TOP 10 T.Id  FROM Users AS T  ", set.GetSQLQuery().str());
    // The same set and window under another dialect: the limit moves from TOP 10 after DISTINCT to
    // LIMIT 10 at the end.
    set.ComposeWith(PgDialect());
    EXPECT_EQ("SELECT DISTINCT T.Id  FROM Users AS T   LIMIT 10 ", set.GetSQLQuery().str());

    // Takes the row window out again, so the count below is composed without a limit.
    set.ClearModifiers();
    // A named column with true gives COUNT(DISTINCT T.Name). m_bDistinct is still set from above,
    // yet no SELECT DISTINCT appears.
    set.SetCountQuery(kUsers, uName, true);
    CSortInfo byName(kUsers, uName, false);
    set.AddModifier(&byName); // no ORDER BY in count mode
    EXPECT_EQ("SELECT COUNT(DISTINCT T.Name)  FROM Users AS T  ", set.GetSQLQuery().str());
}

TEST_F(Composition, FromListJoinsAndSortItems)
{
    UsersSet set(&m_db);
    // Selecting a field of a second table is enough to bring that table into the FROM list.
    set.AddField(kDocs, dTitle);
    EXPECT_EQ("Users AS T , Docs AS D ", set.GetFromText().str());

    CJoinRestriction join(kUsers, uId, kDocs, dParentId, jtInner);
    set.AddModifier(&join);
    EXPECT_EQ("Users AS T ", set.GetFromText().str()); // the joined table stands in its JOIN only
    CString joins;
    EXPECT_TRUE(set.GetJoinText(joins));
    EXPECT_EQ("INNER JOIN Docs AS D ON T.Id = D.ParentId ", joins.str());

    CSortInfo other(99, 1, true); // a table the set does not have: left out
    set.AddModifier(&other);
    CString order;
    // The result tells whether there was anything to write: with only the unknown table's item, no
    // bare ORDER BY is left in the text.
    EXPECT_FALSE(set.GetOrderByText(order, false));
    EXPECT_TRUE(order.IsEmpty());
    CSortInfo byTitle(kDocs, dTitle, false);
    set.AddModifier(&byTitle);
    // The item for table 99 is still in the set and is passed over again, so only the title is
    // sorted on.
    EXPECT_TRUE(set.GetOrderByText(order, false));
    EXPECT_EQ("ORDER BY D.Title DESC  ", order.str());

    // The index is the field's place in the select list, after Id and Name. A field that the table
    // has but the set does not select gives -1.
    EXPECT_EQ(2, set.GetFieldIndex(kDocs, dTitle));
    EXPECT_EQ(-1, set.GetFieldIndex(kDocs, dKind));
}

TEST_F(Composition, JoinTexts)
{
    UsersSet set(&m_db);
    // Joins on several column pairs put the whole ON condition in parentheses, unlike the single
    // pair in the test above. Join type 7 is none of the known ones and gives an empty text.
    struct Case {
        CJoinRestriction join;
        const char* text;
    } cases[] = {
        {CJoinRestriction(kUsers, {uId, uAge}, kDocs, {dParentId, dKind}, jtLeftOuter),
         "LEFT OUTER JOIN Docs AS D ON (T.Id = D.ParentId  AND T.Age = D.Kind ) "},
        {CJoinRestriction(kUsers, {uId, uAge, uName}, kDocs, {dParentId, dKind, dTitle}, jtRightOuter),
         "RIGHT OUTER JOIN Docs AS D ON (T.Id = D.ParentId  AND T.Age = D.Kind  AND T.Name = D.Title ) "},
        {CJoinRestriction(kUsers, uId, kDocs, dParentId, 7), ""},
    };
    for (const Case& c : cases) {
        CString text;
        EXPECT_EQ(c.text, c.join.GetSQL(text, set).str());
    }
    CJoinRestriction uneven(kUsers, {uId, uAge}, kDocs, {dParentId}, jtInner);
    CString text;
    // Two columns on the left and one on the right cannot be paired, so composing throws instead
    // of writing a join with a condition left out.
    EXPECT_THROW(uneven.GetSQL(text, set), std::out_of_range);
}

TEST_F(Composition, RestrictionTextsInTSql)
{
    // Turns a braced list such as {3, 5, 8} into the vector the constructor takes, the empty list
    // included.
    auto in = [](std::vector<int32_t> v, ERestrictionKind k) { return CDataRestriction(kUsers, uId, v, k); };
    // Each text is what Where returns. 4294967295u binds as -1, the same 32 bits read as signed.
    // 4102444800 is above 2147483647 and stays in the text, while -2147483648 still fits and is
    // bound. In text lists the quoted items are bound and the numbers stay in place, so a quoted
    // '?' is a value and not a marker. The bits-set form has two markers and so binds 6 twice.
    // Kind 40 is unknown and is written as an equality.
    struct Case {
        CDataRestriction r;
        const char* text;
    } cases[] = {
        {CDataRestriction(kUsers, uName, "O'Brien", false), "T.Name = ? |O'Brien"},
        {CDataRestriction(kUsers, uName, "O'B%", true), "T.Name LIKE ? ESCAPE '\\' |O'B%"},
        // The caller's "%" and "_" stay wildcards; a backslash is itself, so it is doubled.
        {CDataRestriction(kUsers, uName, "a\\_%", true), "T.Name LIKE ? ESCAPE '\\' |a\\\\_%"},
        {CDataRestriction(kUsers, uFlag, true), "T.Flag != 0 "},
        {CDataRestriction(kUsers, uFlag, false), "T.Flag = 0 "},
        {CDataRestriction(kUsers, uFlag, 3, rkBool), "T.Flag != 0 "},
        {CDataRestriction(kUsers, uId, 4294967295u), "T.Id = ? |-1"},
        {CDataRestriction(kUsers, uId, 7, rkNotEquals), "T.Id <> ? |7"},
        {CDataRestriction(kUsers, uId, 7, rkGreater), "T.Id > ? |7"},
        {CDataRestriction(kUsers, uId, 7, rkLess), "T.Id < ? |7"},
        {CDataRestriction(kUsers, uId, 7, rkGreaterOrEqual), "T.Id >= ? |7"},
        {CDataRestriction(kUsers, uId, 7, rkLessOrEqual), "T.Id <= ? |7"},
        // A number beyond 32 bits stays in the text, where PostgreSQL reads it as a wider integer.
        {CDataRestriction::Number64(kUsers, uId, 4102444800, rkLess), "T.Id < 4102444800 "},
        {CDataRestriction::Number64(kUsers, uId, -2147483648LL, rkLess), "T.Id < ? |-2147483648"},
        {CDataRestriction(kUsers, uId, kDocs, dParentId, rkFieldEquals), "T.Id = D.ParentId "},
        {CDataRestriction(kUsers, uId, kDocs, dParentId, rkFieldLeftOuter), "T.Id *= D.ParentId "},
        {CDataRestriction(kUsers, uId, kDocs, dParentId, rkFieldRightOuter), "T.Id =* D.ParentId "},
        {CDataRestriction(kUsers, uName, rkNotEmpty), "T.Name IS NOT NULL AND T.Name != '' "},
        {CDataRestriction(kUsers, uName, rkEmpty), "(T.Name IS NULL OR T.Name = '') "},
        {CDataRestriction(kUsers, uName, "'a','b'", rkInText), "T.Name IN ( ?,? ) |a|b"},
        {CDataRestriction(kUsers, uName, " N'O''B' , 7,'?'", rkInText), "T.Name IN ( ?,7,? ) |O'B|?"},
        {CDataRestriction(kUsers, uId, " 1, -2 ", rkNotInText), "T.Id NOT IN ( 1,-2 ) "},
        {CDataRestriction(kUsers, uAge, 6, rkBitsSet), "((T.Age & ? ) = ?) |6|6"},
        {CDataRestriction(kUsers, uAge, 4, rkBitClear), "( ( ( (T.Age) \\ 4 ) mod 2 ) = 0) "},
        {CDataRestriction(kUsers, uBorn, rkIsNull), "(T.Born IS NULL) "},
        {CDataRestriction(kUsers, uBorn, rkIsNotNull), "(T.Born IS NOT NULL) "},
        {in({3, 5, 8}, rkInValues), "T.Id IN ( 3,5,8 ) "},
        {in({3}, rkNotInValues), "T.Id NOT IN ( 3 ) "},
        // An empty list matches no row rather than making the statement invalid.
        {in({}, rkInValues), "(1 = 0) "},
        {in({}, rkNotInValues), "(1 = 1) "},
        {CDataRestriction(kUsers, uName, "  ", rkInText), "(1 = 0) "},
        {CDataRestriction(kUsers, uId, 9, static_cast<ERestrictionKind>(40)), "T.Id = ? |9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Where(m_db, c.r)) << c.text;

    CDataRestriction parens(kUsers, uName, 1);
    parens.m_nOpenParens = 2;
    parens.m_nCloseParens = 3;
    // The counts are written as given and not balanced, 2 opening and 3 closing, because a group
    // may open at one condition and close at another.
    EXPECT_EQ("( ( T.Name = ? ) ) ) |1", Where(m_db, parens));
}

TEST_F(Composition, NestedConditionsConnectInListOrder)
{
    // Fields 2 and 3 are unnamed fillers: a field's id has to equal its place in the array, so B
    // and C can have ids 4 and 5 only with these in between.
    static const DB_FIELD fields[] = {{0, "X", DBF_INT, 0, 0, 0, nullptr}, {1, "A", DBF_INT, 0, 0, 0, nullptr},
                                      {2, "", 0, 0, 0, 0, nullptr},        {3, "", 0, 0, 0, 0, nullptr},
                                      {4, "B", DBF_INT, 0, 0, 0, nullptr}, {5, "C", DBF_INT, 0, 0, 0, nullptr}};
    static const DB_TABLE table = {5, "Nest", "T", 6, fields, 1, nullptr, 0, 0};
    m_db.m_schema.AddTable(&table);
    CCorvantisQuerySet set(&m_db);
    set.ComposeWith(DbDialects::Reference());
    // The condition is a local of the lambda, which works because AddModifier stores a copy.
    auto add = [&](int field, int value, ERestrictionKind kind, int open, int close, bool orNext) {
        CDataRestriction r(5, field, value, kind);
        r.m_nOpenParens = open;
        r.m_nCloseParens = close;
        // The flag sets the connector after this condition, not before it: the third call passes
        // true, and OR follows its closing parenthesis.
        r.m_bOr = orNext;
        set.AddModifier(&r);
    };
    // The group counts must even out over the whole list: 1 + 2 + 1 opened, 1 + 3 closed.
    add(1, 5, rkEquals, 1, 0, false);
    add(4, 7, rkLessOrEqual, 2, 0, false);
    add(5, 7, rkGreaterOrEqual, 0, 1, true);
    add(4, 7, rkEquals, 1, 0, true);
    add(5, 7, rkEquals, 0, 3, false);
    CString where;
    ASSERT_TRUE(set.GetWhereText(where, false));
    EXPECT_EQ("WHERE ( T.A = ? AND ( ( T.B <= ? AND T.C >= ? ) OR ( T.B = ? OR T.C = ? ) ) )  ", where.str());
    EXPECT_EQ(5u, set.GetSQLParameters().size());
}

TEST_F(Composition, EngineFormsOfTheDifferingConditions)
{
    const CDbDialect& lite = SqliteDialect();
    const CDbDialect& pg = PgDialect();
    // Equality ignores case by a collation in SQLite and by lower() on both sides in PostgreSQL;
    // the bound text keeps its case. The bit test divides by the bit and takes the remainder by 2:
    // for 4, an age of 6 gives 1 and fails, an age of 3 gives 0 and matches.
    struct Case {
        CDataRestriction r;
        const CDbDialect* dialect;
        const char* text;
    } cases[] = {
        {CDataRestriction(kUsers, uName, "O'Brien", false), &lite, "T.Name = ? COLLATE TAVREL_NOCASE |O'Brien"},
        {CDataRestriction(kUsers, uName, "O'Brien", false), &pg, "lower(T.Name) = lower(?) |O'Brien"},
        {CDataRestriction(kUsers, uName, "ob%", true), &lite, "T.Name LIKE ? ESCAPE '\\' |ob%"},
        {CDataRestriction(kUsers, uName, "ob%", true), &pg, "T.Name ILIKE ? ESCAPE '\\' |ob%"},
        {CDataRestriction(kUsers, uFlag, true), &lite, "T.Flag != 0 "},
        {CDataRestriction(kUsers, uFlag, true), &pg, "T.Flag != FALSE "},
        {CDataRestriction(kUsers, uAge, 4, rkBitClear), &pg, "( ( ( (T.Age) / 4 ) % 2 ) = 0) "},
        {CDataRestriction(kUsers, uAge, 4, rkBitClear), &lite, "( ( ( (T.Age) / 4 ) % 2 ) = 0) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Where(m_db, c.r, *c.dialect)) << c.text;
}

TEST_F(Composition, FormsNoEngineCanRunAreRefused)
{
    struct Case {
        CDataRestriction r;
        // A part of the refusal message, looked up with find, so the wording around it may change.
        const char* reason;
    } cases[] = {
        {CDataRestriction(kUsers, uId, kDocs, dParentId, rkFieldLeftOuter), "outer-join comparison *="},
        {CDataRestriction(kUsers, uName, "'a'); DROP TABLE Users; --", rkInText), "not a list"},
        {CDataRestriction(kUsers, uName, "1,", rkNotInText), "not a list"},
        {CDataRestriction(kUsers, uName, "'unterminated", rkInText), "not a list"},
    };
    for (const Case& c : cases) {
        UsersSet set(&m_db);
        set.ComposeWith(PgDialect());
        set.AddModifier(&c.r);
        // The returned text is not looked at: a refusal is kept in the set and read from
        // GetCompositionRefusal.
        set.GetSQLQuery();
        EXPECT_NE(std::string::npos, set.GetCompositionRefusal().find(c.reason)) << set.GetCompositionRefusal();
        // A later composition without the form is not refused.
        set.ClearModifiers();
        set.GetSQLQuery();
        EXPECT_EQ("", set.GetCompositionRefusal());
    }
    // The apostrophe inside an item is doubled, which is the form the list conditions read back as
    // one item.
    EXPECT_EQ("'a','O''Brien'", CDataRestriction::QuoteTextList({"a", "O'Brien"}).str());
}

TEST_F(Composition, DateTimeSetSortInEachForm)
{
    UsersSet set(&m_db);
    // Sorts on Born, with TimeSet telling for each row whether its time of day counts. A row at
    // 15:04 with TimeSet 0 sorts as midnight of that day; each dialect has its own way to cut the
    // time off.
    CDateTimeSetSortInfo sort(kUsers, uBorn, uTimeSet, false);
    struct Case {
        const CDbDialect* dialect;
        const char* text;
    } cases[] = {
        {&DbDialects::Reference(), "( case when (T.TimeSet is not NULL and T.TimeSet <> 0) then T.Born else DATEADD(dd, DATEDIFF(dd, "
                  "0, T.Born), 0) end ) desc"},
        {&SqliteDialect(),
         "( case when (T.TimeSet is not NULL and T.TimeSet <> 0) then T.Born else date(T.Born) end ) desc"},
        {&PgDialect(), "( case when (T.TimeSet is not NULL and T.TimeSet <> FALSE) then T.Born else "
                                  "date_trunc('day', T.Born) end ) desc"},
    };
    for (const Case& c : cases) {
        set.ComposeWith(*c.dialect);
        CString text;
        EXPECT_EQ(c.text, sort.GetSQL(text, set).str());
    }
    std::unique_ptr<CSortInfo> clone(sort.Clone());
    // The set holds clones, so Clone must return the derived type with its extra field; a plain
    // CSortInfo copy would lose the TimeSet column.
    EXPECT_EQ(uTimeSet, static_cast<CDateTimeSetSortInfo*>(clone.get())->m_nTimeSetFieldId);
}

TEST_F(Composition, ModifiersAreCopiedAndNullSetsHaveNoNames)
{
    UsersSet set(&m_db);
    set.ComposeWith(DbDialects::Reference());
    EXPECT_FALSE(set.AddModifier(nullptr));
    {
        // Deleted before anything is composed, so a set that kept the pointer would read freed
        // memory below.
        auto* sort = new CSortInfo(kUsers, uName, true);
        EXPECT_TRUE(set.AddModifier(sort));
        delete sort; // the set holds a clone
    }
    // A default condition names no table or field, so its names come out empty around the dot. It
    // is composed although m_bActive is false.
    CDataRestriction unset;
    EXPECT_FALSE(unset.m_bActive);
    set.AddModifier(&unset);
    EXPECT_EQ("SELECT T.Id , T.Name  FROM Users AS T  WHERE . = ?  ORDER BY T.Name  ", set.GetSQLQuery().str());

    // A bare modifier of the count kind switches the set to COUNT(*), as SetCountQuery does, and
    // the sort is left out again.
    CDataModifier count(mkCount);
    set.AddModifier(&count);
    EXPECT_EQ("SELECT COUNT(*)  FROM Users AS T  WHERE . = ?  ", set.GetSQLQuery().str());

    // Without a database there is no schema to take names from: the text keeps its separators with
    // empty names, and Open returns false.
    CCorvantisQuerySet none(nullptr);
    none.AddField(kUsers, uId);
    none.AddField(kUsers, uName);
    EXPECT_EQ("SELECT . , .  FROM  AS   ", none.GetSQLQuery().str());
    EXPECT_EQ(nullptr, none.GetRecordWriter());
    EXPECT_FALSE(none.Open());
}

} // namespace
