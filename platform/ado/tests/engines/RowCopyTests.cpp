// Copying the rows of a query on one connection into a table of another, by the engines' own
// copy, on every engine of the test run.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <algorithm>

using namespace ado;

namespace {

class RowCopyTest : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_source->Open(ConnectionString());
        m_target->Open(ConnectionStringFor(MakeDatabase()));
        const std::string table = IsPg() ? "CREATE TABLE people (id INTEGER, name VARCHAR(20), born TIMESTAMP, "
                                           "active BOOLEAN, fee NUMERIC(10,2), score DOUBLE PRECISION, photo BYTEA)"
                                         : "CREATE TABLE people (id INTEGER, name VARCHAR(20), born DATETIME, "
                                           "active BOOLEAN, fee NUMERIC(10,2), score DOUBLE PRECISION, photo BLOB)";
        m_source->Execute(table);
        m_target->Execute(table);
    }

    RowCopy People(size_t batchRows) const
    {
        RowCopy copy;
        copy.select = "SELECT id, name, born, active, fee, score, photo FROM people ORDER BY id";
        copy.table = "people";
        for (const char* name : {"id", "name", "born", "active", "fee", "score", "photo"})
            copy.columns.push_back({name, Variant(), 0});
        copy.batchRows = batchRows;
        return copy;
    }

    // A copy of two columns into the table of the name.
    static RowCopy TwoColumns(const std::string& select, const std::string& table, const char* first,
                              const char* second, size_t batchRows, size_t expectedRows)
    {
        RowCopy copy;
        copy.select = select;
        copy.table = table;
        copy.columns = {{first, Variant(), 0}, {second, Variant(), 0}};
        copy.batchRows = batchRows;
        copy.expectedRows = expectedRows;
        return copy;
    }

    ResultSet Rows(Connection& c) { return c.ExecuteWithParams("SELECT * FROM people ORDER BY id", {}); }

    // Every copy runs as one of rows not counted and as one of many rows (which PostgreSQL
    // carries in COPY's binary form where it can): both make the same rows.
    static constexpr size_t kForms[] = {0, 1000000};
    static std::string Form(size_t expectedRows) { return expectedRows ? "many rows expected" : "rows not counted"; }
    // The statements the target ran, its engine's look-ups of the catalog apart.
    uint64_t Statements() const
    {
        const auto counts = m_target->Engine().Counts();
        return counts.statements - counts.catalog;
    }

    _ConnectionPtr m_source = std::make_shared<Connection>();
    _ConnectionPtr m_target = std::make_shared<Connection>();
};

// Every kind arrives as the source stored it, texts with the characters COPY's text form
// escapes among them; a batch is one statement.
TEST_P(RowCopyTest, RowsArriveAsStoredOneStatementABatch)
{
    double born = 0;
    ASSERT_TRUE(ParseIsoDate("1980-07-01 08:30:15", &born));
    const std::vector<std::vector<Variant>> rows = {
        {Variant(int32_t(1)), Variant("tab\there"), Variant::Date(born), Variant(true), Variant::Decimal("12.50"),
         Variant(2.25), Variant::Binary({0, 255, '\\', '\t', 7})},
        {Variant(int32_t(2)), Variant("back\\slash\nline\r"), Variant::Null(), Variant(false), Variant::Null(),
         Variant(-1e300), Variant::Null()},
        {Variant(int32_t(3)), Variant("\\N"), Variant::Null(), Variant::Null(), Variant::Decimal("-0.01"),
         Variant(0.1), Variant::Binary({})},
        {Variant(int32_t(4)), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
         Variant::Null()},
        {Variant(int32_t(5)), Variant(""), Variant::Null(), Variant(true), Variant::Decimal("0"), Variant(1e-7),
         Variant::Null()},
    };
    for (const auto& row : rows)
        m_source->ExecuteWithParams("INSERT INTO people VALUES (?, ?, ?, ?, ?, ?, ?)", row);

    for (size_t expected : kForms) {
        SCOPED_TRACE(Form(expected));
        m_target->Execute("DELETE FROM people");
        const uint64_t before = Statements();
        std::vector<size_t> seen;
        RowCopy copy = People(2);
        copy.expectedRows = expected;
        copy.afterRow = [&](size_t row) {
            seen.push_back(row);
            return true;
        };
        ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));
        EXPECT_EQ(Statements(), before + 3); // 2 + 2 + 1 rows
        EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 4}));

        const ResultSet from = Rows(*m_source), to = Rows(*m_target);
        ASSERT_EQ(to.rows.size(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < 7; ++c)
                EXPECT_EQ(from.rows[r][c], to.rows[r][c]) << "row " << r << " column " << c;
        EXPECT_EQ(to.rows[1][1].Text(), "back\\slash\nline\r");
        EXPECT_EQ(to.rows[2][1].Text(), "\\N");
        EXPECT_TRUE(to.rows[3][1].IsNullOrEmpty());
        // Both sides of the copy take statements again.
        EXPECT_EQ(m_source->ExecuteWithParams("SELECT COUNT(*) FROM people", {}).rows.at(0).at(0).ToLong(), 5);
    }
}

// A column of another type on each side (a number into a wider one or into a text, a text
// into another kind of text) gets the values as the target's type reads them.
TEST_P(RowCopyTest, ColumnsOfOtherTypesGetTheValuesConverted)
{
    m_target->Execute("DROP TABLE people");
    m_target->Execute("CREATE TABLE people (id BIGINT, name TEXT, born VARCHAR(40), active BOOLEAN, fee NUMERIC(12,3), "
                      "score DOUBLE PRECISION, photo VARCHAR(20))");
    m_source->Execute("INSERT INTO people (id, name, fee, active) VALUES (1, 'Ann', 2.5, TRUE), (2, 'Bo', NULL, FALSE)");
    for (size_t expected : kForms) {
        SCOPED_TRACE(Form(expected));
        m_target->Execute("DELETE FROM people");
        RowCopy copy = People(10);
        copy.select = "SELECT id, name, id * 10, active, fee, score, name FROM people ORDER BY id";
        copy.expectedRows = expected;
        ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));
        const ResultSet to =
            m_target->ExecuteWithParams("SELECT id, name, born, active, fee, photo FROM people ORDER BY id", {});
        ASSERT_EQ(to.rows.size(), 2u);
        EXPECT_EQ(to.rows[1][0].ToInt64(), 2);
        EXPECT_EQ(to.rows[1][1].Text(), "Bo");
        EXPECT_EQ(to.rows[1][2].ToString(), "20");
        EXPECT_TRUE(to.rows[0][3].ToBool());
        EXPECT_DOUBLE_EQ(to.rows[0][4].ToDouble(), 2.5);
        EXPECT_TRUE(to.rows[1][4].IsNullOrEmpty());
        EXPECT_EQ(to.rows[0][5].Text(), "Ann");
    }
}

// A NULL takes the column's value for NULL; a text longer than its limit is cut to that many
// characters (not bytes) and reported; a stop leaves the rows read so far written.
TEST_P(RowCopyTest, RulesForNullsAndLongTextsAndAStop)
{
    m_source->Execute("INSERT INTO people (id, name, active) VALUES (1, 'ab\tcdef', NULL), (2, 'éééééé', TRUE), "
                      "(3, 'abcd', FALSE), (4, 'a\\bc', NULL), (5, 'x', NULL)");
    for (size_t expected : kForms) {
        SCOPED_TRACE(Form(expected));
        m_target->Execute("DELETE FROM people");
        RowCopy copy = People(3);
        copy.expectedRows = expected;
        copy.columns[1].maxChars = 4;
        copy.columns[3].nullAs = Variant(false);
        std::vector<std::string> cuts;
        copy.onCut = [&](size_t row, size_t column, const std::string& text, const std::string& cut) {
            cuts.push_back(std::to_string(row) + "," + std::to_string(column) + ":" + text + ">" + cut);
        };
        copy.afterRow = [](size_t row) { return row < 3; };
        ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));

        EXPECT_EQ(cuts, (std::vector<std::string>{"0,1:ab\tcdef>ab\tc", "1,1:éééééé>éééé"}));
        const ResultSet to = Rows(*m_target);
        ASSERT_EQ(to.rows.size(), 4u); // rows 0 to 3
        const char* names[] = {"ab\tc", "éééé", "abcd", "a\\bc"};
        const bool active[] = {false, true, false, false};
        for (size_t r = 0; r < 4; ++r) {
            EXPECT_EQ(to.rows[r][1].Text(), names[r]) << r;
            ASSERT_FALSE(to.rows[r][3].IsNullOrEmpty()) << r;
            EXPECT_EQ(to.rows[r][3].ToBool(), active[r]) << r;
        }
        EXPECT_EQ(m_source->ExecuteWithParams("SELECT COUNT(*) FROM people", {}).rows.at(0).at(0).ToLong(), 5);
    }
}

// Inside a transaction each row keeps the key it was given, whatever rows and sequence the
// target held: keys next in line, below the rows there, past gaps, out of order; a row given
// none is numbered as the target numbers it (SQLite). Keys that are not the rowid are given as
// they are.
TEST_P(RowCopyTest, RowsKeepTheKeysTheyWereGiven)
{
    struct Case {
        const char* what;
        const char* table;                // the target's, after "CREATE TABLE numbered "
        std::vector<const char*> before;  // run on the target first
        std::vector<int64_t> ids;         // 0: none (NULL)
        std::vector<int64_t> expected;    // the target's keys after the copy
        bool sqliteOnly;
    };
    const std::vector<Case> cases = {
        {"an empty table", "(id INTEGER PRIMARY KEY, name VARCHAR(20))", {}, {1, 2, 3, 7, 8, 5, 9},
         {1, 2, 3, 5, 7, 8, 9}, false},
        {"rows there already", "(id INTEGER PRIMARY KEY, name VARCHAR(20))",
         {"INSERT INTO numbered VALUES (10, 'n10'), (3, 'n3')"}, {1, 2, 4, 5, 11, 12}, {1, 2, 3, 4, 5, 10, 11, 12},
         false},
        {"a sequence past the rows", "(id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20))",
         {"INSERT INTO numbered VALUES (100, 'x')", "DELETE FROM numbered"}, {1, 2, 3, 0, 4}, {1, 2, 3, 4, 101}, true},
        {"no key among given ones", "(id INTEGER PRIMARY KEY, name VARCHAR(20))", {}, {1, 2, 0, 0, 6, 7},
         {1, 2, 3, 4, 6, 7}, true},
        {"a table without rowid", "(id INTEGER PRIMARY KEY, name VARCHAR(20)) WITHOUT ROWID", {}, {1, 2, 3},
         {1, 2, 3}, true},
        {"a descending key", "(id INTEGER PRIMARY KEY DESC, name VARCHAR(20))", {}, {1, 2, 3}, {1, 2, 3}, true},
        {"rows skipped by the table's own rule", "(id INTEGER PRIMARY KEY, name VARCHAR(20) UNIQUE ON CONFLICT IGNORE)",
         {"INSERT INTO numbered VALUES (0, 'n3')"}, {1, 2, 3, 4, 5}, {0, 1, 2, 4, 5}, true},
    };
    m_source->Execute("CREATE TABLE numbered (id INTEGER, name VARCHAR(20))");
    for (const Case& k : cases) {
        if (k.sqliteOnly && IsPg())
            continue;
        std::string rows;
        for (int64_t id : k.ids) {
            const std::string value = id ? std::to_string(id) : "NULL";
            rows += (rows.empty() ? "(" : ", (") + value + ", 'n" + (id ? value : "ull") + "')";
        }
        m_source->Execute("DELETE FROM numbered");
        m_source->Execute("INSERT INTO numbered VALUES " + rows);
        for (size_t expected : kForms) {
            SCOPED_TRACE(std::string(k.what) + ", " + Form(expected));
            m_target->Execute("DROP TABLE IF EXISTS numbered");
            m_target->Execute(std::string("CREATE TABLE numbered ") + k.table);
            for (const char* sql : k.before)
                m_target->Execute(sql);
            const RowCopy copy = TwoColumns("SELECT id, name FROM numbered", "numbered", "id", "name", 2, expected);
            m_target->BeginTrans();
            ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));
            m_target->CommitTrans();
            const ResultSet to = m_target->ExecuteWithParams("SELECT id, name FROM numbered ORDER BY id", {});
            std::vector<int64_t> ids;
            for (size_t r = 0; r < to.rows.size(); ++r) {
                ids.push_back(to.rows[r][0].ToInt64());
                const std::string name = to.rows[r][1].Text();
                if (std::find(k.ids.begin(), k.ids.end(), ids.back()) != k.ids.end()) {
                    EXPECT_EQ(name, "n" + std::to_string(ids.back())); // the row with its own key
                }
            }
            EXPECT_EQ(ids, k.expected);
        }
    }
}

// A column without a declared type keeps each value's storage class (SQLite): numbers at their
// limits, a text that reads as a number, a text holding a NUL, an empty text apart from an empty
// value of bytes, and NULL, across full batches and the short last one.
TEST_P(RowCopyTest, ValuesKeepTheirStorageClassesByteForByte)
{
    if (IsPg())
        GTEST_SKIP() << "storage classes are SQLite's";
    const char* values[] = {"9223372036854775807", "-9223372036854775808", "-0.0", "1.5e300", "'12'", "' 7 '",
                            "CAST(X'610062' AS TEXT)", "''", "X''", "X'00FF'", "NULL"};
    m_source->Execute("CREATE TABLE loose (n INTEGER, v)");
    m_target->Execute("CREATE TABLE loose (n INTEGER, v)");
    for (size_t i = 0; i < std::size(values); ++i)
        m_source->Execute("INSERT INTO loose VALUES (" + std::to_string(i) + ", " + values[i] + ")");
    for (size_t expected : kForms) {
        SCOPED_TRACE(Form(expected));
        m_target->Execute("DELETE FROM loose");
        const RowCopy copy = TwoColumns("SELECT n, v FROM loose ORDER BY n", "loose", "n", "v", 4, expected);
        ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));
        const std::string read = "SELECT n, typeof(v) || ':' || hex(v) FROM loose ORDER BY n";
        const ResultSet from = m_source->ExecuteWithParams(read, {}), to = m_target->ExecuteWithParams(read, {});
        ASSERT_EQ(to.rows.size(), std::size(values));
        for (size_t r = 0; r < to.rows.size(); ++r)
            EXPECT_EQ(to.rows[r][1].Text(), from.rows[r][1].Text()) << values[r];
        EXPECT_EQ(to.rows[6][1].Text(), "text:610062");
        EXPECT_EQ(to.rows[7][1].Text(), "text:");
        EXPECT_EQ(to.rows[8][1].Text(), "blob:");
    }
}

// SQLite writes a batch by one statement from the copy's feed; where the target holds a table
// of the feed's name, the copy binds the batch to multi-row VALUES of at most 128 rows instead,
// and the same values arrive.
TEST_P(RowCopyTest, ATableNamedAsTheFeedLeavesTheCopyToValuesWithTheSameRows)
{
    if (IsPg())
        GTEST_SKIP() << "the feed is SQLite's";
    const char* values[] = {"-9223372036854775808", "1.5e300", "' 7 '", "CAST(X'610062' AS TEXT)", "X'00FF'", "NULL"};
    m_source->Execute("CREATE TABLE loose (n INTEGER, v)");
    m_target->Execute("CREATE TABLE loose (n INTEGER, v)");
    m_source->Execute("BEGIN");
    for (int i = 0; i < 300; ++i)
        m_source->Execute("INSERT INTO loose VALUES (" + std::to_string(i) + ", " + values[i % std::size(values)] + ")");
    m_source->Execute("COMMIT");
    const std::string read = "SELECT n, typeof(v) || ':' || hex(v) FROM loose ORDER BY n";
    const ResultSet from = m_source->ExecuteWithParams(read, {});
    for (const bool nameTaken : {false, true}) {
        SCOPED_TRACE(nameTaken ? "name taken" : "feed");
        if (nameTaken)
            m_target->Execute("CREATE TABLE ado_copy_feed_2 (x)");
        m_target->Execute("DELETE FROM loose");
        const uint64_t before = Statements();
        const RowCopy copy = TwoColumns("SELECT n, v FROM loose ORDER BY n", "loose", "n", "v", 300, 0);
        ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));
        EXPECT_EQ(Statements(), before + (nameTaken ? 3 : 1)); // 3 × 100 rows, or the batch at once
        const ResultSet to = m_target->ExecuteWithParams(read, {});
        ASSERT_EQ(to.rows.size(), from.rows.size());
        for (size_t r = 0; r < to.rows.size(); ++r)
            EXPECT_EQ(to.rows[r][1].Text(), from.rows[r][1].Text()) << "row " << r;
    }
}

// A failing batch raises the engine's error; the batches before it stay, and both connections
// take statements again.
TEST_P(RowCopyTest, AFailingBatchRaisesAndTheBatchesBeforeStay)
{
    m_target->Execute("CREATE UNIQUE INDEX people_id ON people (id)");
    std::string rows;
    for (int id = 1; id <= 6; ++id)
        rows += (id > 1 ? ", (" : "(") + std::to_string(id) + ")";
    m_source->Execute("INSERT INTO people (id) VALUES " + rows);
    for (size_t expected : kForms) {
        SCOPED_TRACE(Form(expected));
        m_target->Execute("DELETE FROM people");
        m_target->Execute("INSERT INTO people (id) VALUES (5)");
        RowCopy copy = People(2);
        copy.expectedRows = expected;
        try {
            m_target->CopyRowsFrom(*m_source, copy);
            ADD_FAILURE() << "a repeated key was copied";
        } catch (const ComError&) {
        }
        EXPECT_EQ(Rows(*m_target).rows.size(), 5u); // 5, then 1 to 4
        EXPECT_EQ(m_source->ExecuteWithParams("SELECT COUNT(*) FROM people", {}).rows.at(0).at(0).ToLong(), 6);
    }
}

// A source that fails while its rows are read raises the engine's error; the batches read
// before it stay written (SQLite), the rows read since are dropped, and both connections take
// statements again.
TEST_P(RowCopyTest, ASourceFailingMidwayRaisesAndTheBatchesBeforeStay)
{
    std::string rows;
    for (int id = 1; id <= 7; ++id)
        rows += (id > 1 ? ", (" : "(") + std::to_string(id) + ")";
    m_source->Execute("INSERT INTO people (id) VALUES " + rows);
    // Read in the order the rows went in (a sort would compute every row before the first).
    const std::string fails = "abs(CASE WHEN id = 6 THEN -9223372036854775807 - 1 ELSE id END)";
    for (size_t expected : kForms) {
        SCOPED_TRACE(Form(expected));
        m_target->Execute("DELETE FROM people");
        RowCopy copy = People(2);
        copy.select = "SELECT " + fails + ", name, born, active, fee, score, photo FROM people";
        copy.expectedRows = expected;
        size_t seen = 0;
        copy.afterRow = [&](size_t) {
            ++seen;
            return true;
        };
        EXPECT_THROW(m_target->CopyRowsFrom(*m_source, copy), ComError);
        if (!IsPg()) {
            EXPECT_EQ(Rows(*m_target).rows.size(), 4u); // two batches of two
            EXPECT_EQ(seen, 5u);                        // rows 1 to 5, the fifth not written
        }
        EXPECT_EQ(m_source->ExecuteWithParams("SELECT COUNT(*) FROM people", {}).rows.at(0).at(0).ToLong(), 7);
        m_target->Execute("INSERT INTO people (id) VALUES (100)");
    }
}

// A copy of many rows holds the pages it writes in a raised page cache while its transaction
// lasts (SQLite); the connection's own size comes back once no transaction is open, and a copy
// outside one sets it back at its end.
TEST_P(RowCopyTest, AManyRowsCopyRaisesTheCacheUntilTheTransactionEnds)
{
    if (IsPg())
        GTEST_SKIP() << "the page cache is SQLite's";
    m_source->Execute("INSERT INTO people (id) VALUES (1), (2), (3)");
    const auto cache = [&] { return m_target->ExecuteWithParams("PRAGMA cache_size", {}).rows.at(0).at(0).ToInt64(); };
    m_target->Execute("PRAGMA cache_size = -3000");
    RowCopy copy = People(2);
    copy.expectedRows = 5000;
    m_target->BeginTrans();
    ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));
    EXPECT_EQ(cache(), -64 * 1024);
    m_target->CommitTrans();
    EXPECT_EQ(cache(), -3000);
    EXPECT_EQ(Rows(*m_target).rows.size(), 3u);

    ASSERT_TRUE(m_target->CopyRowsFrom(*m_source, copy));
    EXPECT_EQ(cache(), -3000);
    EXPECT_EQ(Rows(*m_target).rows.size(), 6u);
}

TAVREL_ENGINE_SUITE(RowCopyTest);

} // namespace
