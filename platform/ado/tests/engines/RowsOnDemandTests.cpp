// Record sets read their rows as they reach them: whatever runs while a set is half-read (another
// statement, a count, a move back, a write, a transaction's end, schema changes), every row still
// comes back once, in order, with the values it had when the set was opened.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

using namespace ado;

namespace {

// More rows than a set reads at once when it opens, so that its statement is still reading.
constexpr int kRows = 300;
constexpr int kHalf = 10;

class RowsOnDemand : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_conn = std::make_shared<Connection>();
        m_conn->Open(ConnectionString());
    }

    void MakeNumbers()
    {
        m_conn->Execute("DROP TABLE IF EXISTS numbers");
        m_conn->Execute("CREATE TABLE numbers (id INTEGER PRIMARY KEY, name VARCHAR(40), half INTEGER)");
        m_conn->BeginTrans();
        for (int i = 0; i < kRows; ++i)
            m_conn->ExecuteWithParams("INSERT INTO numbers VALUES (?, ?, ?)", {Variant(i), Variant(Name(i)), Variant(i / 2)});
        m_conn->CommitTrans();
    }

    static std::string Name(int i) { return "number " + std::to_string(i) + std::string(static_cast<size_t>(i % 7), '*'); }

    _RecordsetPtr OpenHalfRead(LockTypeEnum lock = adLockReadOnly)
    {
        auto rs = std::make_shared<Recordset>();
        rs->Open("SELECT id, name, half FROM numbers ORDER BY id", m_conn, adOpenStatic, lock);
        for (int i = 0; i < kHalf; ++i) {
            EXPECT_EQ(rs->GetFields().GetItem(0L).GetValue().ToLong(), i);
            rs->MoveNext();
        }
        return rs;
    }

    // Reads from the current row to the end: each row must be the next one of the table.
    static void ExpectRowsFrom(Recordset& rs, int first, const std::string& edited = {})
    {
        int expected = first;
        for (; !rs.GetadoEOF(); rs.MoveNext(), ++expected) {
            ASSERT_EQ(rs.GetFields().GetItem(0L).GetValue().ToLong(), expected);
            const std::string name = rs.GetFields().GetItem(1L).GetValue().ToString();
            EXPECT_EQ(name, expected == kHalf && !edited.empty() ? edited : Name(expected)) << expected;
            EXPECT_EQ(rs.GetFields().GetItem(2L).GetValue().ToLong(), expected / 2);
        }
        EXPECT_EQ(expected, kRows);
    }

    _ConnectionPtr m_conn;
};

TEST_P(RowsOnDemand, WhatRunsWhileASetIsHalfReadLeavesItsRowsWhole)
{
    struct Case {
        const char* what;
        // Runs beside the half-read set; answers the row the set is on afterwards.
        std::function<int(Recordset&)> run;
    };
    const Case cases[] = {
        {"a statement on the connection",
         [this](Recordset&) {
             m_conn->Execute("UPDATE numbers SET name = 'changed' WHERE id >= 100");
             return kHalf;
         }},
        {"another set of the same statement",
         [this](Recordset&) {
             Recordset other;
             other.Open("SELECT id, name, half FROM numbers ORDER BY id", m_conn);
             ExpectRowsFrom(other, 0);
             return kHalf;
         }},
        {"the record count", [](Recordset& rs) { EXPECT_EQ(rs.GetRecordCount(), kRows); return kHalf; }},
        {"a move to the last row and back",
         [](Recordset& rs) {
             rs.MoveLast();
             EXPECT_EQ(rs.GetFields().GetItem(0L).GetValue().ToLong(), kRows - 1);
             EXPECT_EQ(rs.GetAbsolutePosition(), kRows);
             rs.PutAbsolutePosition(kHalf + 1);
             return kHalf;
         }},
        {"a move back",
         [](Recordset& rs) {
             rs.MovePrevious();
             EXPECT_EQ(rs.GetAbsolutePosition(), kHalf);
             return kHalf - 1;
         }},
        {"a find", [](Recordset& rs) { rs.Find("id = 200"); return 200; }},
        {"a requery", [](Recordset& rs) { rs.Requery(); return 0; }},
        {"a transaction begun and rolled back",
         [this](Recordset&) {
             m_conn->BeginTrans();
             m_conn->Execute("DELETE FROM numbers WHERE id > 20");
             m_conn->RollbackTrans();
             return kHalf;
         }},
        {"a change of the schema",
         [this](Recordset&) {
             m_conn->Execute("DROP TABLE numbers");
             return kHalf;
         }},
        {"another connection's change of the schema",
         [this](Recordset&) {
             auto other = std::make_shared<Connection>();
             other->Open(ConnectionString());
             other->Execute("DROP TABLE numbers");
             return kHalf;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeNumbers();
        _RecordsetPtr rs = OpenHalfRead();
        const int at = c.run(*rs);
        ExpectRowsFrom(*rs, at);
        rs->MoveFirst();
        ExpectRowsFrom(*rs, 0);
        rs->Close();
    }
}

TEST_P(RowsOnDemand, ATransactionEndsWhileASetIsHalfRead)
{
    MakeNumbers();
    m_conn->BeginTrans();
    _RecordsetPtr rs = OpenHalfRead();
    m_conn->CommitTrans();
    ExpectRowsFrom(*rs, kHalf);
    // The transaction ended: a schema change on the connection neither waits nor fails.
    m_conn->Execute("DROP TABLE numbers");
    rs->MoveFirst();
    ExpectRowsFrom(*rs, 0);
}

TEST_P(RowsOnDemand, AWriteThroughAHalfReadSetKeepsTheOtherRows)
{
    MakeNumbers();
    _RecordsetPtr rs = OpenHalfRead(adLockOptimistic);
    rs->GetFields().GetItem(1L).PutValue(Variant("edited"));
    rs->Update();
    ExpectRowsFrom(*rs, kHalf, "edited");
    rs->MoveFirst();
    ExpectRowsFrom(*rs, 0, "edited");
    EXPECT_EQ(m_conn->ExecuteWithParams("SELECT name FROM numbers WHERE id = ?", {Variant(kHalf)}).rows.at(0).at(0).ToString(),
              "edited");
}

// The edges of a set still reading (nothing counted, so it never holds its rows as values):
// before the first row, past the last, closed and run again, a value is read only on a row.
TEST_P(RowsOnDemand, ASetStillReadingHasAValueOnlyOnARow)
{
    MakeNumbers();
    Recordset rs;
    rs.Open("SELECT id, name, half FROM numbers ORDER BY id", m_conn);
    Field& id = rs.GetFields().GetItem(0L);
    rs.MovePrevious();
    EXPECT_TRUE(rs.GetBOF());
    EXPECT_FALSE(rs.GetadoEOF());
    EXPECT_THROW(id.GetValue(), ComError);
    EXPECT_THROW(rs.MovePrevious(), ComError);
    rs.MoveNext();
    EXPECT_EQ(id.GetValue().ToLong(), 0);
    rs.Move(kRows - 1);
    EXPECT_EQ(id.GetValue().ToLong(), kRows - 1);
    rs.MoveNext();
    EXPECT_TRUE(rs.GetadoEOF());
    EXPECT_THROW(id.GetValue(), ComError);
    EXPECT_THROW(rs.MoveNext(), ComError);
    rs.MovePrevious();
    EXPECT_EQ(id.GetValue().ToLong(), kRows - 1);
    rs.Requery(); // makes its fields anew
    EXPECT_EQ(rs.GetFields().GetItem(0L).GetValue().ToLong(), 0);
    rs.MoveNext();
    EXPECT_EQ(rs.GetFields().GetItem(0L).GetValue().ToLong(), 1);
    rs.Close();
    EXPECT_THROW(rs.GetadoEOF(), ComError);
    EXPECT_THROW(rs.MoveNext(), ComError);
    EXPECT_THROW(rs.GetFields().GetItem(0L).GetValue(), ComError);
}

// Rows whose texts outgrow the room the held rows have (a text of several blocks, a row
// begun in one block and ended in the next) come back whole, kept and forward-only alike.
TEST_P(RowsOnDemand, RowsLargerThanTheRoomLeftComeBackWhole)
{
    m_conn->Execute("CREATE TABLE bodies (id INTEGER PRIMARY KEY, head INTEGER, body TEXT, tail INTEGER)");
    // More rows than a forward-only set keeps behind it, so that it lets blocks go on the way.
    const auto body = [](int i) {
        const size_t size = i % 50 == 7 ? size_t(1) << 21 : i % 10 == 3 ? 5000 : i % 7 == 1 ? 3000 : size_t(i % 5) * 10;
        return std::string(size, static_cast<char>('a' + i % 26));
    };
    constexpr int kBodies = 320;
    m_conn->BeginTrans();
    for (int i = 0; i < kBodies; ++i)
        m_conn->ExecuteWithParams("INSERT INTO bodies VALUES (?, ?, ?, ?)", {Variant(i), Variant(-i), Variant(body(i)), Variant(i * 3)});
    m_conn->CommitTrans();
    for (bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "kept rows");
        Recordset rs;
        rs.PutForwardOnly(forwardOnly);
        rs.Open("SELECT id, head, body, tail FROM bodies ORDER BY id", m_conn);
        int i = 0;
        for (; !rs.GetadoEOF(); rs.MoveNext(), ++i) {
            Fields& f = rs.GetFields();
            ASSERT_EQ(f.GetItem(0L).GetValue().ToLong(), i);
            EXPECT_EQ(f.GetItem(1L).GetValue().ToLong(), -i);
            EXPECT_TRUE(f.GetItem(2L).GetValue().ToString() == body(i)) << i;
            EXPECT_EQ(f.GetItem(3L).GetValue().ToLong(), i * 3);
        }
        EXPECT_EQ(i, kBodies);
        if (!forwardOnly) {
            rs.MoveFirst();
            rs.Move(57);
            EXPECT_EQ(rs.GetFields().GetItem(2L).GetValue().Text().size(), body(57).size());
        }
    }
}

// A set hands its texts out where its rows hold them once it has read every row: a forward-only
// set that lets the rows behind it go after that still reads each row as it was (here the last
// rows are long, so the rows kept move over where the row being read was), and a value copied
// from a row keeps its text after the set moved on, closed and another set read other rows.
TEST_P(RowsOnDemand, TextsReadWhereTheRowsHoldThemStayTheRowsTexts)
{
    m_conn->Execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, note TEXT)");
    constexpr int kNotes = 520; // the set has read every row when it forgets the rows behind row 512
    const auto note = [](int i) { return std::to_string(i) + std::string(i > 512 ? 40000 : 3, char('a' + i % 26)); };
    m_conn->BeginTrans();
    for (int i = 0; i < kNotes; ++i)
        m_conn->ExecuteWithParams("INSERT INTO notes VALUES (?, ?)", {Variant(i), Variant(note(i))});
    m_conn->CommitTrans();
    for (bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "kept rows");
        std::vector<Variant> copies;
        {
            Recordset rs;
            rs.PutForwardOnly(forwardOnly);
            rs.Open("SELECT id, note FROM notes ORDER BY id", m_conn);
            int i = 0;
            for (; !rs.GetadoEOF(); rs.MoveNext(), ++i) {
                const Variant& v = rs.GetFields().GetItem(1L).GetValue();
                ASSERT_TRUE(v.ToString() == note(i)) << i;
                copies.push_back(v);
            }
            EXPECT_EQ(i, kNotes);
        }
        Recordset other;
        other.Open("SELECT note || note FROM notes ORDER BY id DESC", m_conn);
        for (int i = 0; i < kNotes; ++i)
            ASSERT_TRUE(copies[static_cast<size_t>(i)].Text() == note(i)) << i;
    }
}

TEST_P(RowsOnDemand, AClosedHalfReadSetHoldsNothing)
{
    MakeNumbers();
    _RecordsetPtr rs = OpenHalfRead();
    rs->Close();
    auto other = std::make_shared<Connection>();
    other->Open(ConnectionString());
    other->Execute("DROP TABLE numbers");
    EXPECT_THROW(m_conn->Execute("SELECT id FROM numbers"), ComError);
}

// A set the program keeps open half-read (a list it reads on later, a set held by an object)
// holds no lock: a writer on another thread's connection goes on at once.
TEST_P(RowsOnDemand, AHalfReadSetKeepsNoWriterOfAnotherThreadWaiting)
{
    MakeNumbers();
    _RecordsetPtr rs = OpenHalfRead();
    bool wrote = false;
    std::string failure;
    std::thread writer([&] {
        try {
            auto other = std::make_shared<Connection>();
            other->PutCommandTimeout(2);
            other->Open(ConnectionString());
            other->Execute("UPDATE numbers SET half = half WHERE id = 1");
            other->Execute("INSERT INTO numbers VALUES (1000, 'late', 500)");
            wrote = true;
        } catch (const ComError& e) {
            failure = e.Description();
        }
    });
    writer.join();
    EXPECT_TRUE(wrote) << failure;
    ExpectRowsFrom(*rs, kHalf);
}

// The values bound to a statement hold for every row it reads, also the rows read after the
// set was opened.
TEST_P(RowsOnDemand, BoundValuesHoldForTheRowsReadLater)
{
    MakeNumbers();
    for (bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "kept rows");
        Recordset rs;
        rs.PutForwardOnly(forwardOnly);
        rs.Open("SELECT id, name, half FROM numbers WHERE half >= ? AND name LIKE ? ORDER BY id",
                {Variant(5), Variant("number %")}, m_conn);
        ExpectRowsFrom(rs, 10);
        rs.Close();
    }
}

TEST_P(RowsOnDemand, AForwardOnlySetReadsEveryRowOnceAndRefusesToGoBack)
{
    MakeNumbers();
    Recordset rs;
    rs.PutForwardOnly(true);
    rs.Open("SELECT id, name, half FROM numbers ORDER BY id", m_conn);
    rs.MoveFirst();
    ExpectRowsFrom(rs, 0);
    EXPECT_THROW(rs.MovePrevious(), ComError);
    EXPECT_THROW(rs.MoveFirst(), ComError);
    EXPECT_THROW(rs.GetRecordCount(), ComError);
}

// A SQLite column holds values of any storage class: a row kept for a record set and turned
// into values later reads each of them as the statement's own result reads it, both kept rows
// and forward-only ones (PostgreSQL columns hold one type, and both reads share one decoder).
TEST_P(RowsOnDemand, KeptRowsReadEveryStorageClassAsTheResultDoes)
{
    if (IsPg())
        GTEST_SKIP() << "a PostgreSQL column holds values of its own type only";
    const char* columns[] = {"i INTEGER",  "s SMALLINT",       "t TINYINT",     "b BIGINT",
                             "f BIT",      "r REAL",           "d DATETIME",    "g UNIQUEIDENTIFIER",
                             "n DECIMAL(10,2)", "m DECIMAL",   "v VARCHAR(10)", "x BLOB"};
    std::string create = "CREATE TABLE kinds (", names;
    for (const char* c : columns) {
        create += std::string(names.empty() ? "" : ", ") + c;
        names += std::string(names.empty() ? "" : ", ") + std::string(c, std::strchr(c, ' '));
    }
    m_conn->Execute(create + ")");
    const Variant values[] = {Variant::Null(),
                              Variant(7),
                              Variant(-70000),                        // beyond a short
                              Variant(static_cast<int64_t>(1) << 40), // beyond a long
                              Variant(2.5),
                              Variant("12.5"),
                              Variant("2014-03-07 15:04:59"),
                              Variant("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"),
                              Variant("not a number"),
                              Variant(""),
                              Variant::Binary({0, 255, 7})};
    for (const Variant& v : values) {
        std::vector<Variant> row(std::size(columns), v);
        m_conn->ExecuteWithParams("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row);
    }
    // A computed column takes its type from its first value that is not null.
    const std::string sql = "SELECT " + names + ", i * 1 AS c FROM kinds ORDER BY rowid";
    const ResultSet result = m_conn->ExecuteWithParams(sql, {});
    ASSERT_EQ(result.rows.size(), std::size(values));
    for (bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "kept rows");
        Recordset rs;
        rs.PutForwardOnly(forwardOnly);
        rs.Open(sql, m_conn);
        for (size_t r = 0; r < result.rows.size(); ++r, rs.MoveNext()) {
            ASSERT_FALSE(rs.GetadoEOF());
            for (size_t c = 0; c < result.rows[r].size(); ++c) {
                const Variant& read = rs.GetFields().GetItem(static_cast<long>(c)).GetValue();
                EXPECT_EQ(read.vt(), result.rows[r][c].vt()) << "row " << r << " column " << result.columns[c].name;
                EXPECT_EQ(read, result.rows[r][c]) << "row " << r << " column " << result.columns[c].name;
            }
        }
        EXPECT_TRUE(rs.GetadoEOF());
    }
}

TAVREL_ENGINE_SUITE(RowsOnDemand);

} // namespace
