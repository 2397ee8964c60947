// Rows held in blocks: every row reads back as appended across the block boundaries, with and
// without a first block sized in advance.
#include "platform/ado/AdoEngine.h"
#include "platform/ado/AdoError.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(RowTable, RowsReadBackAcrossBlocks)
{
    const size_t rows = 3 * RowTable::kRowsPerBlock + 7;
    for (size_t reserved : {size_t(0), size_t(10), rows, RowTable::kRowsPerBlock + 1}) {
        RowTable t;
        t.SetWidth(2);
        t.reserve(reserved);
        for (size_t i = 0; i < rows; ++i) {
            t.Emplace(static_cast<int32_t>(i));
            t.Append(Variant("row " + std::to_string(i) + " with a text longer than its buffer"));
            ASSERT_EQ(i + 1, t.size());
        }
        RowTable::Row added = t.AppendRow();
        added[0] = Variant(-1);
        ASSERT_EQ(rows + 1, t.size());
        size_t i = 0;
        for (RowTable::Row row : t) {
            if (i == rows) {
                EXPECT_EQ(-1, row[0].ToLong());
                EXPECT_TRUE(row[1].IsNull());
            } else {
                ASSERT_EQ(static_cast<int32_t>(i), row[0].ToLong()) << reserved;
                ASSERT_EQ("row " + std::to_string(i) + " with a text longer than its buffer", row[1].Text());
            }
            ++i;
        }
        EXPECT_EQ(rows + 1, i);
        EXPECT_THROW(t.at(rows + 1), ComError);
        t.clear();
        EXPECT_TRUE(t.empty());
    }
}

// A first block grows as rows come: values read back the same whether or not it was reserved
// (above); a word of a statement counts only as a whole word, in any case.
TEST(SqlWords, WholeWordsInAnyCase)
{
    const struct {
        const char* sql;
        bool has;
    } cases[] = {
        {"create table t (a int)", true},   {"SELECT 1; DROP TABLE t", true}, {"x.Alter", true},
        {"SELECT created FROM t", false},   {"SELECT a_drop, drop_b FROM t", false},
        {"INSERT INTO t VALUES ('ROLLBACK')", true}, {"", false}, {"DROP", true}, {"DROPS", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.has, ado::SqlHasAnyWord(c.sql, {"CREATE", "ALTER", "DROP", "ROLLBACK"})) << c.sql;
}
