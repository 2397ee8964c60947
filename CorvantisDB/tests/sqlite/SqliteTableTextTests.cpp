// The definitions of SQLite's stored CREATE TABLE texts.
#include "CorvantisDB/sqlite/SqliteTableText.h"

#include <gtest/gtest.h>

using namespace sqlitetext;

TEST(SqliteTableText, SplitsAtTopLevelCommasOnly)
{
    struct Case {
        const char* sql;
        std::vector<std::string> items;
        const char* tail;
    };
    const Case cases[] = {
        {"CREATE TABLE t (a INTEGER, b TEXT)", {"a INTEGER", " b TEXT"}, ")"},
        {"CREATE TABLE \"x (\" (a DECIMAL(18,3), \"b,c\" TEXT DEFAULT 'x,)'\n) WITHOUT ROWID",
         {"a DECIMAL(18,3)", " \"b,c\" TEXT DEFAULT 'x,)'\n"},
         ") WITHOUT ROWID"},
        {"CREATE TABLE [t] (a -- one, (\n, b /* ) , */ INT, `c``,` INT)", {"a -- one, (\n", " b /* ) , */ INT", " `c``,` INT"}, ")"},
    };
    for (const Case& c : cases) {
        TableText text;
        ASSERT_TRUE(SplitCreateTable(c.sql, text)) << c.sql;
        EXPECT_EQ(c.items, text.items) << c.sql;
        EXPECT_EQ(c.tail, text.tail) << c.sql;
        EXPECT_EQ(c.sql, JoinDefinitions(text.head, text));
    }
    TableText text;
    for (const char* bad : {"CREATE TABLE t a INT", "CREATE TABLE t (a INT", "CREATE TABLE t (a 'x)", ") (", ""})
        EXPECT_FALSE(SplitCreateTable(bad, text)) << bad;
}

TEST(SqliteTableText, NamedConstraints)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {" CONSTRAINT \"FK_a\"\"b\" FOREIGN KEY (\"x\") REFERENCES \"p\" (\"id\")", "FK_a\"b", "FOREIGN"},
        {"constraint [PK_t] primary key (a)", "PK_t", "PRIMARY"},
        {" CONSTRAINT ck CHECK (a > 0)", "ck", "CHECK"},
        {"\"constraint\" INTEGER FOREIGN", "", ""}, // a column named constraint
        {"a INTEGER CONSTRAINT nn NOT NULL", "", ""},
        {"CONSTRAINT", "", ""},
        {" CONSTRAINT \xc3\x89" "F \"\"K1", "", ""}, // no constraint follows the name
        {"CONSTRAINT a DEFAULT 1", "", ""},
        {" CONSTRAINT \"\" FOREIGN KEY (\"x\") REFERENCES \"p\" (\"id\")", "", ""}, // an empty name names nothing
    };
    for (const auto& [item, name, kind] : cases) {
        std::string n, k;
        NamedConstraint(item, n, k);
        EXPECT_EQ(name, n) << item;
        EXPECT_EQ(kind, k) << item;
    }
}
