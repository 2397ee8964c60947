// SQL text that the layer fills in or writes itself, run on every engine: stored SQL with
// parameters, id-list insert scripts and decimal values.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CSqlFieldValueCollection.h"
#include "CorvantisDB/connection/CSqlProc.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/OleDecimal.h"

#include <numeric>

namespace {

// Sends composed SQL to a real engine and reads back what it did, since correct-looking text may
// still be refused or change a value. Each test starts with table T holding one row whose X is -1,
// a value no test sets as a parameter, so a missing update shows. Log lines are kept in memory for
// the tests that expect a refusal.
class SqlText : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        if (!IsPg()) {
            ado::Connection make;
            make.Open(ConnectionString());
        }
        std::string error;
        ASSERT_TRUE(m_db.OpenGeneric(ConnectionString().c_str(), &error)) << error;
        ASSERT_TRUE(m_db.ExecuteNoRecords("CREATE TABLE T (Id INTEGER, X INTEGER)", nullptr));
        ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO T VALUES (1, -1)", nullptr));
    }
    void TearDown() override
    {
        m_db.Close();
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }

    _variant_t Scalar(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar(sql, v)) << sql;
        return v;
    }

    // Looks for the text as a part of any captured line, at whatever level.
    bool Logged(const std::string& text)
    {
        for (auto& line : m_sink->Lines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    CCorvantisDB m_db;
};

// Each text has an apostrophe where it does not open a string: in a line comment, in a block
// comment or in a quoted identifier. A scan that took it for the start of a string would pass over
// the @X that follows and leave it unset.
TEST_P(SqlText, StoredSqlParametersAreSetWhereverTheTextQuotesOrComments)
{
    const char* texts[] = {
        "-- set the owner's value\nUPDATE T SET X = @X;\nSELECT X AS Done FROM T",
        "/* the owner's\n value */ UPDATE T SET X = @X;\nSELECT X AS Done FROM T",
        "SELECT 1 AS \"owner's\";\nUPDATE T SET X = @X WHERE 'it''s' <> '@X';\nSELECT X AS Done FROM T",
    };
    for (const char* text : texts) {
        // Resets X, so the 5 written by the previous text cannot make this one pass.
        ASSERT_TRUE(m_db.ExecuteNoRecords("UPDATE T SET X = -1", nullptr));
        CSqlProc proc(&m_db, CString(text));
        proc.SetParamLong("X", 5);
        EXPECT_TRUE(proc.Execute()) << text;
        EXPECT_EQ(proc.GetResultLong("Done"), 5) << text;
    }
}

// One parameter has a value and one does not. The whole text must be refused before it reaches the
// table, which the last check shows: X is still -1 although its value was set. A name inside a
// comment does not count as a parameter and is not reported.
TEST_P(SqlText, AParameterWithoutAValueIsRefusedByName)
{
    CSqlProc proc(&m_db, CString("UPDATE T SET X = @X, Id = @Other; -- not @Commented\nSELECT 1 AS Done"));
    proc.SetParamLong("X", 5);
    EXPECT_FALSE(proc.Execute());
    EXPECT_TRUE(Logged("no value was set for @Other")) << proc.GetSQL().str();
    EXPECT_FALSE(Logged("@Commented"));
    EXPECT_EQ(Scalar("SELECT X FROM T").ToLong(), -1);
}

TEST_P(SqlText, IdListScriptsRunOnTheEngine)
{
    ASSERT_TRUE(m_db.ExecuteNoRecords("CREATE TABLE Ids (Id INTEGER)", nullptr));
    // More rows than a compound SELECT may have on SQLite.
    std::vector<long> many(1000);
    std::iota(many.begin(), many.end(), 1);
    const std::vector<long> one{5000}, none;
    // @Script marks the place where the appended inserts go. Repeated appends under one name add
    // up, and the empty list contributes nothing: 1000 + 0 + 1 gives 1001 rows, and the sum is
    // 500500 (1 to 1000) plus 5000.
    CSqlProc proc(&m_db, CString("@Script\nSELECT count(*) AS N, sum(Id) AS S FROM Ids"));
    proc.AppendInsertScript("Script", &many, "Ids");
    proc.AppendInsertScript("Script", &none, "Ids");
    proc.AppendInsertScript("Script", &one, "Ids");
    ASSERT_TRUE(proc.Execute()) << proc.GetSQL().str().substr(0, 200);
    EXPECT_EQ(proc.GetResultLong("N"), 1001);
    EXPECT_EQ(proc.GetResultLong("S"), 500500 + 5000);

    CSqlFieldValueCollection values(m_db.GetDialect());
    // The ids lie above 7000 while the earlier ones end at 5000, so the count below sees only
    // these two.
    values.AppendIdListInsert("Script", {7001, 7002}, "Ids");
    ASSERT_TRUE(m_db.ExecuteNoRecords(values.ReplaceParameters("@Script"), nullptr));
    EXPECT_EQ(Scalar("SELECT count(*) FROM Ids WHERE Id > 7000").ToLong(), 2);
}

TEST_P(SqlText, DecimalsRoundTripWithEveryDigit)
{
    const CDbDialect& d = m_db.GetDialect();
    SColumnDesc amount;
    amount.kind = CTypesCXDB::eColDecimal;
    // 19 digits with 4 after the point leave 15 before it. That is more than a double can hold
    // exactly, so a detour through floating point would show in the first two cases.
    amount.precision = 19;
    amount.scale = 4;
    amount.nullable = true;
    ASSERT_TRUE(m_db.ExecuteNoRecords(
        "CREATE TABLE D (Id INTEGER, Amount " + d.Ddl().ColumnDeclaration(amount, false) + ")", nullptr));
    struct Case {
        const char* written;
        // Surplus digits are rounded half away from zero: 2.00005 becomes 2.0001 and -2.00005
        // becomes -2.0001. A negative value that rounds to zero loses its sign.
        const char* read; // as the column's scale keeps it
    } cases[] = {
        {"123456789012345.6789", "123456789012345.6789"},
        {"-999999999999999.9999", "-999999999999999.9999"},
        {"0.0001", "0.0001"},
        {"1.5", "1.5000"},
        {"2.00005", "2.0001"},
        {"-2.00005", "-2.0001"},
        {"-0.00004", "0.0000"},
    };
    int id = 0;
    for (const Case& c : cases) {
        const _variant_t value = _variant_t::Decimal(c.written);
        // A record set's new row, a composed literal and a bound parameter.
        _RecordsetPtr rs = std::make_shared<ado::Recordset>();
        std::string error;
        ASSERT_TRUE(m_db.OpenRecordset(rs, "SELECT Id, Amount FROM D", ado::adOpenKeyset, ado::adLockOptimistic,
                                       ado::adCmdText, error))
            << error;
        rs->AddNew();
        rs->GetFields().GetItem(0L).PutValue(_variant_t(++id));
        rs->GetFields().GetItem(1L).PutValue(value);
        rs->Update();
        ASSERT_TRUE(m_db.ExecuteNoRecords(
            "INSERT INTO D VALUES (" + std::to_string(++id) + ", " + d.VariantToSqlLiteral(value) + ")", nullptr));
        ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO D VALUES (?, ?)", {_variant_t(++id), value}, &error)) << error;

        // Each case wrote three rows, one for each way of writing, so after the first case id is 3
        // and rows 1 to 3 are read.
        for (int row = id - 2; row <= id; ++row) {
            const _variant_t read = Scalar("SELECT Amount FROM D WHERE Id = " + std::to_string(row));
            // The type is checked as well as the text: the column must come back as a decimal, not
            // as a double or a string.
            EXPECT_EQ(read.vt(), ado::VT_DECIMAL) << c.written;
            EXPECT_EQ(read.Text(), c.read) << c.written << " (row " << row << ")";
            DECIMAL exact;
            EXPECT_TRUE(DecimalFromText(read.Text(), exact));
            EXPECT_EQ(DecimalToText(exact), c.read);
        }
    }
}

// Ids follow the order of writing, so each expected list can be checked against the array. Rows 4
// and 10 differ only in the last decimal place, which is finer than a double can resolve at that
// size; any rounding on the way would make them equal.
TEST_P(SqlText, DecimalsCompareAsNumbers)
{
    const CDbDialect& d = m_db.GetDialect();
    SColumnDesc amount;
    amount.name = "Amount";
    amount.kind = CTypesCXDB::eColDecimal;
    amount.precision = 19;
    amount.scale = 4;
    amount.nullable = true;
    ASSERT_TRUE(m_db.ExecuteNoRecords(
        "CREATE TABLE N (Id INTEGER, Amount " + d.Ddl().ColumnDeclaration(amount, false) + ")", nullptr));
    // Written at different scales, in an order that sorts wrongly as text.
    const char* written[] = {"10",  "-9.5", "5",   "123456789012345.6789", "-10.0000", "0",
                             "2.50", "5.0001", "-999999999999999.9999", "123456789012345.6788", "-0.5"};
    int id = 0;
    for (const char* w : written) {
        std::string error;
        ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO N VALUES (?, ?)", {_variant_t(++id), _variant_t::Decimal(w)},
                                          &error))
            << error;
    }
    // Returns the first column of the rows as one string separated by blanks, in the order the
    // engine delivers them, so order and selection are checked together.
    auto ids = [&](const std::string& sql, const std::vector<_variant_t>& params = {}) {
        std::string out;
        for (auto row : m_db.GetConnection()->ExecuteWithParams(sql, params).rows)
            out += (out.empty() ? "" : " ") + std::to_string(row[0].ToLong());
        return out;
    };
    EXPECT_EQ("9 5 2 11 6 7 3 8 1 10 4", ids("SELECT Id FROM N ORDER BY Amount"));
    EXPECT_EQ("4 10 1 8 3 7 6 11 2 5 9", ids("SELECT Id FROM N ORDER BY Amount DESC"));
    // The filters mix plain numbers, the dialect's literal and bound values. "Amount = 5.0" must
    // find row 3, written as 5, but not row 8 with 5.0001. BETWEEN includes both ends, so -0.5
    // (row 11) and 2.50 (row 7) are found along with 0 (row 6).
    const struct {
        std::string where;
        std::vector<_variant_t> params;
        const char* ids;
    } filters[] = {
        {"Amount > 5", {}, "1 4 8 10"},
        {"Amount > 5.0", {}, "1 4 8 10"},
        {"Amount = 5.0", {}, "3"},
        {"Amount < -9", {}, "2 5 9"},
        {"Amount >= -10", {}, "1 2 3 4 5 6 7 8 10 11"},
        {"Amount > " + d.DecimalLiteral("123456789012345.6788"), {}, "4"},
        {"Amount > ?", {_variant_t::Decimal("5")}, "1 4 8 10"},
        {"Amount > ?", {_variant_t(5)}, "1 4 8 10"},
        {"Amount BETWEEN ? AND ?", {_variant_t::Decimal("-0.5"), _variant_t::Decimal("2.5")}, "6 7 11"},
    };
    for (const auto& f : filters)
        EXPECT_EQ(f.ids, ids("SELECT Id FROM N WHERE " + f.where + " ORDER BY Id", f.params)) << f.where;
    // The aggregates must also keep all 19 digits.
    EXPECT_EQ("123456789012345.6789", Scalar("SELECT MAX(Amount) FROM N").ToString());
    EXPECT_EQ("-999999999999999.9999", Scalar("SELECT MIN(Amount) FROM N").ToString());
}

} // namespace

TAVREL_ENGINE_SUITE(SqlText);
