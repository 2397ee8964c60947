// The one-statement insert-or-replace of each dialect.
#include "CorvantisDB/connection/DbDialects.h"

#include <gtest/gtest.h>

// Composes the insert-or-replace text for table t through each dialect and compares it as a whole
// string, so changed spacing or column order fails. Key columns form the conflict target and the
// others the update list: with key a, c only b is updated, and with all three as key the text ends
// in DO NOTHING.
TEST(Upsert, FormsOfEachDialect)
{
    const std::vector<std::string> columns{"a", "b", "c"};
    struct Case {
        const CDbDialect& dialect;
        // An empty key leaves no row to match on, so a plain INSERT is expected.
        std::vector<std::string> key;
        const char* sql;
    };
    const Case cases[] = {
        {DbDialects::For(ado::EngineKind::Sqlite), {"a"},
         "INSERT INTO t (a, b, c) VALUES (?, ?, ?) ON CONFLICT (a) DO UPDATE SET b = excluded.b, c = excluded.c"},
        {DbDialects::For(ado::EngineKind::Postgres), {"a", "c"},
         "INSERT INTO t (a, b, c) VALUES (?, ?, ?) ON CONFLICT (a, c) DO UPDATE SET b = excluded.b"},
        {DbDialects::For(ado::EngineKind::Postgres), {"a", "b", "c"},
         "INSERT INTO t (a, b, c) VALUES (?, ?, ?) ON CONFLICT (a, b, c) DO NOTHING"},
        {DbDialects::For(ado::EngineKind::Sqlite), {}, "INSERT INTO t (a, b, c) VALUES (?, ?, ?)"},
        {DbDialects::Reference(), {"a"},
         "MERGE INTO t AS t USING (SELECT ? AS a, ? AS b, ? AS c) AS s ON t.a = s.a WHEN MATCHED THEN UPDATE SET "
         "b = s.b, c = s.c WHEN NOT MATCHED THEN INSERT (a, b, c) VALUES (s.a, s.b, s.c);"},
        {DbDialects::Reference(), {}, "INSERT INTO t (a, b, c) VALUES (?, ?, ?)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sql, c.dialect.Upsert("t", columns, c.key)) << c.dialect.Name();
}
