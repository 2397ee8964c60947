// The connection class and its transactions, on every engine of the test run.
#include "CorvantisDB/tests/support/DbEngineTest.h"
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <filesystem>

namespace {

// Opens a connection on the test's own database, creates an items table in it and logs into
// memory, so a test can judge a call by its result, the rows left behind and the lines logged. The
// tests cover opening, executing, nested transactions, backup with restore, and the SQL text of
// the dialect. Where PostgreSQL and SQLite behave differently, IsPg() picks the expectation.
class CorvantisDB : public corvantistest::DbEngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be checked again
        // here before a database is used.
        if (IsSkipped())
            return;
        // The sink is in place before the first statement runs, since LinesWith can only count
        // what was logged after this point.
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        m_params = Params(Database());
        std::string error;
        ASSERT_TRUE(m_db.Open(m_params.get(), &error)) << error;
        // The identity column comes from the dialect because its declaration differs by engine.
        // Tests rely on ids counting 1, 2, 3 in insertion order.
        ASSERT_TRUE(m_db.ExecuteNoRecords("CREATE TABLE items (id " + m_db.GetDialect().IdentityColumn() +
                                              ", name VARCHAR(40), qty INTEGER)",
                                          nullptr));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped or failed SetUp as well, so this may meet a
        // connection that was never opened. The connection closes while logger and base fixture
        // still exist.
        m_db.Close();
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }

    // The condition is appended directly to the table name, so it must begin with a space, as in "
    // WHERE qty = 9". Without one, all rows are counted.
    long Count(const std::string& where = {})
    {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar("SELECT count(*) FROM items" + where, v));
        return v.ToLong();
    }

    // Counts lines, not occurrences: a line holding the text twice adds 1. A negative level
    // accepts lines of every level.
    int LinesWith(const std::string& text, int level = -1)
    {
        int n = 0;
        for (auto& line : m_sink->Lines())
            n += line.text.find(text) != std::string::npos && (level < 0 || line.level == level);
        return n;
    }

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    std::unique_ptr<IDBConnParamsInterface> m_params;
    CCorvantisDB m_db;
};

// A temporary table lives only as long as its session. The insert into scratch therefore succeeds
// only if the second Open kept the existing session instead of connecting again.
TEST_P(CorvantisDB, OpenWithEqualParametersKeepsTheConnection)
{
    ASSERT_TRUE(m_db.ExecuteNoRecords("CREATE TEMPORARY TABLE scratch (x INTEGER)", nullptr));
    std::string error;
    // A separate object with the same content, so the match has to be made on the parameter values
    // and not on the pointer.
    auto same = Params(Database());
    EXPECT_TRUE(m_db.Open(same.get(), &error));
    EXPECT_TRUE(m_db.ExecuteNoRecords("INSERT INTO scratch VALUES (1)", nullptr)); // same session
    EXPECT_TRUE(m_db.IsOpenWith(nullptr));

    auto other = Params(MakeDatabase());
    EXPECT_TRUE(m_db.Open(other.get(), &error)) << error;
    EXPECT_FALSE(m_db.IsOpenWith(same.get()));
    // The database is named by a different parameter on each engine: the catalog on PostgreSQL,
    // the file on SQLite.
    EXPECT_EQ(m_db.GetConnParams()->GetParam(IsPg() ? "Initial Catalog" : "Data Source"),
              other->GetParam(IsPg() ? "Initial Catalog" : "Data Source"));
    _variant_t v;
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT 1", v));
    // Reopening with null parameters reuses the held ones.
    EXPECT_TRUE(m_db.Close());
    EXPECT_TRUE(m_db.Open(static_cast<IDBConnParamsInterface*>(nullptr), &error));
    EXPECT_TRUE(m_db.IsOpen());
}

TEST_P(CorvantisDB, ExecutesScalarsMapsAndRecordSets)
{
    EXPECT_TRUE(m_db.ExecuteNoRecords("INSERT INTO items (name, qty) VALUES ('bolt', 3)", nullptr));
    // The apostrophe in the bound value is not doubled, as it never becomes part of the SQL text.
    EXPECT_TRUE(m_db.ExecuteNoRecords("INSERT INTO items (name, qty) VALUES (?, ?)", {_variant_t("nut's"), _variant_t(5)},
                                      nullptr));
    _variant_t v;
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT max(qty) FROM items", v));
    EXPECT_EQ(v.ToLong(), 5);
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT name FROM items WHERE qty = ?", {_variant_t(5)}, v));
    EXPECT_EQ(v.ToString(), "nut's");

    // A statement without rows executes; its scalar is null.
    v = _variant_t(1);
    // v held 1 before the call, so the null must come from the call itself. The update also turns
    // quantities 3 and 5 into 4 and 6, which is why the first row reads 4 further down.
    EXPECT_TRUE(m_db.ExecuteScalar("UPDATE items SET qty = qty + 1", v));
    EXPECT_TRUE(v.IsNull());
    // The call reports success and still logs one line at error level.
    EXPECT_EQ(LinesWith("SQL statement yielded no records - not typical for execute scalar", CXLOG_ERROR), 1);

    std::map<std::string, _variant_t> row;
    row["name"] = _variant_t("kept");
    EXPECT_TRUE(m_db.ExecuteIntoMap("SELECT name, qty FROM items ORDER BY id", row));
    EXPECT_EQ(row["name"].ToString(), "kept"); // an earlier entry keeps its value
    EXPECT_EQ(row["qty"].ToLong(), 4);         // the first row only

    _RecordsetPtr rs = std::make_shared<ado::Recordset>();
    std::string error;
    ASSERT_TRUE(m_db.OpenRecordset(rs, "SELECT id, name, qty FROM items ORDER BY id", ado::adOpenKeyset,
                                   ado::adLockOptimistic, ado::adCmdText, error));
    EXPECT_EQ(rs->GetRecordCount(), 2);
    std::unique_ptr<IUpdateableRecordset> writer(m_db.CreateUpdateableRecordset(rs));
    writer->AddNew();
    // The third argument picks the field, here by zero-based position (id is 0, name is 1) and in
    // the next call by name.
    writer->SetFieldValue(1, 1, _variant_t(1), _variant_t("washer"));
    writer->SetFieldValue(1, 2, _variant_t("qty"), _variant_t(9));
    writer->Update();
    // Two rows were inserted before, so the identity of the new one is 3. It is read after Update,
    // which is what writes the row.
    EXPECT_EQ(writer->GetNewRecordId(), 3);
    EXPECT_EQ(Count(" WHERE name = 'washer' AND qty = 9"), 1);

    _RecordsetPtr none;
    EXPECT_FALSE(m_db.OpenRecordset(none, "SELECT 1", ado::adOpenStatic, ado::adLockReadOnly, 1, error));
    EXPECT_FALSE(m_db.OpenRecordset(rs, "SELECT * FROM missing_table", ado::adOpenStatic, ado::adLockReadOnly, 1, error));
    EXPECT_FALSE(error.empty());
}

// A failed statement is run a second time wrapped in sp_executesql, and only that second failure
// is logged. Wrapping puts the statement inside a string literal, so each apostrophe is doubled:
// 'it''s' becomes ''it''''s''.
TEST_P(CorvantisDB, FailedStatementIsTriedTwiceUnlessPartlyApplied)
{
    std::string error;
    EXPECT_FALSE(m_db.ExecuteNoRecords("INSERT INTO missing_table VALUES ('it''s')", &error));
    EXPECT_FALSE(error.empty());
    // The one logged failure is the second attempt, through the wrapped form.
    EXPECT_EQ(LinesWith("Failed to execute the SQL command:\n DECLARE @sSQL nvarchar(MAX)\r\nSELECT @sSQL = 'INSERT "
                        "INTO missing_table VALUES (''it''''s'')'\r\nEXEC sp_executesql @sSql"),
              1);
    EXPECT_TRUE(m_db.GetConnection()->GetErrors().empty());

    // Emptied so that the counts below see only the next statement.
    m_sink->Clear();
    // Text that already calls sp_executesql is not wrapped again: the logged command is the
    // statement as it was given.
    EXPECT_FALSE(m_db.ExecuteNoRecords("EXEC sp_executesql broken", &error));
    EXPECT_EQ(LinesWith("Failed to execute the SQL command:\n EXEC sp_executesql broken"), 1);

    // The first statement of this batch stands on SQLite: running it again would insert twice.
    m_sink->Clear();
    EXPECT_FALSE(m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('once'); INSERT INTO missing_table VALUES (1)",
                                       &error));
    // PostgreSQL runs the batch as one implicit transaction, so the failure also undoes the first
    // insert and a retry cannot double it. SQLite keeps the first insert, so one row stays and no
    // wrapped attempt may appear in the log.
    EXPECT_EQ(Count(" WHERE name = 'once'"), IsPg() ? 0 : 1);
    EXPECT_EQ(LinesWith("sp_executesql"), IsPg() ? 1 : 0);
}

// A CTransaction that leaves its scope without Commit rolls back its own level only. Of three
// inserts, the one from the uncommitted inner scope disappears, while those of the outer scope and
// of a later committed inner scope stay.
TEST_P(CorvantisDB, InnerRollbackUndoesOnlyTheInnerWork)
{
    {
        CTransaction outer(&m_db);
        m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('outer')", nullptr);
        {
            CTransaction inner(&m_db);
            EXPECT_EQ(m_db.GetTransactionLevel(), 2);
            m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('inner')", nullptr);
        } // not committed
        EXPECT_EQ(LinesWith("transaction rollback", CXLOG_ERROR), 1);
        {
            // Opened after the rollback of its predecessor, which shows that the outer transaction
            // is still usable and can be nested into again.
            CTransaction kept(&m_db);
            m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('kept')", nullptr);
            EXPECT_TRUE(kept.Commit());
        }
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(m_db.GetTransactionLevel(), 0);
    EXPECT_EQ(Count(" WHERE name = 'outer'"), 1);
    EXPECT_EQ(Count(" WHERE name = 'inner'"), 0);
    EXPECT_EQ(Count(" WHERE name = 'kept'"), 1);

    {
        CTransaction outer(&m_db);
        // Destroyed before outer, as locals go in reverse order. Its commit is provisional: the
        // row becomes permanent only if outer commits too, which does not happen here.
        CTransaction inner(&m_db);
        m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('gone')", nullptr);
        EXPECT_TRUE(inner.Commit());
    } // outer rolls back, inner work with it
    EXPECT_EQ(Count(" WHERE name = 'gone'"), 0);
}

// After an error PostgreSQL refuses further statements in the transaction until a rollback. The
// rollback of the inner level clears that state, so the insert of 'b' works and both rows are
// committed.
TEST_P(CorvantisDB, InnerRollbackRecoversFromAFailedStatement)
{
    CTransaction outer(&m_db);
    m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('a')", nullptr);
    {
        CTransaction inner(&m_db);
        EXPECT_FALSE(m_db.ExecuteNoRecords("INSERT INTO missing_table VALUES (1)", nullptr));
    }
    EXPECT_TRUE(m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('b')", nullptr));
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(Count(), 2);
}

TEST_P(CorvantisDB, CommitAfterAFailureIsNotReportedAsSuccess)
{
    CTransaction t(&m_db);
    m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('a')", nullptr);
    m_db.ExecuteNoRecords("INSERT INTO missing_table VALUES (1)", nullptr);
    if (IsPg()) {
        // The server has given up the transaction: the commit must say so.
        EXPECT_THROW(m_db.CommitTransaction(), ado::ComError);
        // The failed commit does not lower the level, so the transaction still counts as open when
        // t leaves its scope.
        EXPECT_EQ(m_db.GetTransactionLevel(), 1);
    } else {
        // On SQLite a failed statement leaves the transaction intact, so the commit succeeds and
        // keeps the one good row.
        EXPECT_TRUE(t.Commit());
        EXPECT_EQ(Count(), 1);
    }
}

// Begins and commits must pair up: three begins in the loop and one more give level 4, and four
// commits bring it back to 0 with the row stored.
TEST_P(CorvantisDB, LevelsCountOnlyOneEngineTransaction)
{
    for (int i = 0; i < 3; ++i)
        m_db.BeginTransaction();
    m_db.BeginTransaction();
    EXPECT_EQ(m_db.GetTransactionLevel(), 4);
    m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('deep')", nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(m_db.CommitTransaction());
    EXPECT_EQ(Count(), 1);
    EXPECT_FALSE(m_db.CommitTransaction()); // nothing begun: the level stays at 0
    EXPECT_EQ(m_db.GetTransactionLevel(), 0);
    // A rollback with nothing begun must not take the level to -1, or the next begin would be
    // counted wrongly.
    m_db.RollbackTransaction();
    EXPECT_EQ(m_db.GetTransactionLevel(), 0);
}

// The backup is taken while the table holds 'before', then the table is changed to 'after'.
// Finding 'before' in the restored copy and 'after' in the source shows that the file holds the
// earlier state and that the restore touched only the copy.
TEST_P(CorvantisDB, BackupAndRestoreRoundTrip)
{
    m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('before')", nullptr);
    const std::string file = Temp() + "/items.bak";
    std::string error;
    ASSERT_TRUE(m_db.Backup(Database(), file, &error, true)) << error;
    EXPECT_EQ(LinesWith("Attempting to backup " + Database() + " to " + file, CXLOG_INFO), 1);
    // Only its owner may read a backup, and it was put in place whole.
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              std::filesystem::status(file).permissions());
    EXPECT_FALSE(std::filesystem::exists(file + ".~backup"));
    m_db.ExecuteNoRecords("DELETE FROM items", nullptr);
    m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('after')", nullptr);

    const std::string copy = MakeDatabase();
    if (IsPg()) {
        // The server's stored login is what the restore connects with.
        adotest::TempFolder home;
        // Points the login store at an empty folder, so the first restore finds no login for the
        // server and throws.
        setenv("TAVREL_HOME", home.Path().c_str(), 1);
        const std::string server = Cluster().host + "," + Cluster().port;
        EXPECT_THROW(m_db.RestoreDatabase(server.c_str(), copy, file, "", "", "", &error), CCXException);
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        writer.EncryptText(Cluster().user, login);
        writer.EncryptText(Cluster().password, password);
        // The login is stored encrypted under the server name with an instance suffix, while the
        // restore is called with the bare server name and still has to find it.
        ASSERT_TRUE(writer.WriteLoginInfo(server + "\\MSSQLSERVER", login, password, false));
        // The result is kept in a variable so that the environment is reset before ASSERT_TRUE,
        // which would leave the function on failure.
        const bool restored = m_db.RestoreDatabase(server.c_str(), copy, file, "", "", "", &error);
        unsetenv("TAVREL_HOME");
        ASSERT_TRUE(restored) << error;
    } else {
        // On SQLite no server or login is needed, and the target file is passed as the path
        // argument near the end.
        ASSERT_TRUE(m_db.RestoreDatabase("", "items", file, "", "", copy, &error)) << error;
    }
    CCorvantisDB restored;
    auto params = Params(copy);
    ASSERT_TRUE(restored.Open(params.get(), &error)) << error;
    _variant_t v;
    EXPECT_TRUE(restored.ExecuteScalar("SELECT name FROM items", v));
    EXPECT_EQ(v.ToString(), "before");
    EXPECT_EQ(Count(" WHERE name = 'after'"), 1);

    // The folder does not exist, so the backup must return false and fill in the error.
    EXPECT_FALSE(m_db.Backup(Database(), Temp() + "/no/such/folder/x.bak", &error, false));
    EXPECT_FALSE(error.empty());
}

// Only the data name is filled in. The log name keeps the value it had before the call, on both
// engines.
TEST_P(CorvantisDB, LogicalFileNames)
{
    std::string data, log = "unchanged";
    EXPECT_TRUE(m_db.GetLogicalMdfAndLogFileNames(data, log));
    EXPECT_EQ(log, "unchanged");
    if (IsPg())
        EXPECT_EQ(data, Database());
    else
        EXPECT_EQ(std::filesystem::path(data).filename(), std::filesystem::path(Database()).filename());
}

// Runs the text composed by the dialect instead of comparing it, so what counts is that the engine
// accepts it and returns the same values.
TEST_P(CorvantisDB, DialectSqlRunsOnTheEngine)
{
    const CDbDialect& d = m_db.GetDialect();
    double date = 0;
    ASSERT_TRUE(ado::ParseIsoDate("2023-11-30 23:59:58", &date));
    // The text holds an apostrophe, a CR LF pair, a lone CR and a lone LF, each of which a literal
    // must carry through unchanged.
    const _variant_t values[] = {_variant_t("It's\r\na\rb\nc"), _variant_t(-7), _variant_t::Date(date),
                                 _variant_t(true), _variant_t::Decimal("12.25")};
    m_db.ExecuteNoRecords("CREATE TABLE lit (t VARCHAR(40), n INTEGER, d TIMESTAMP, b BOOLEAN, m NUMERIC(8,2))", nullptr);
    std::string list;
    for (const auto& v : values)
        list += (list.empty() ? "" : ", ") + d.VariantToSqlLiteral(v);
    std::string error;
    ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO lit VALUES (" + list + ")", &error)) << error;
    std::map<std::string, _variant_t> row;
    ASSERT_TRUE(m_db.ExecuteIntoMap("SELECT t, n, d, b, m FROM lit", row));
    EXPECT_EQ(row["t"].ToString(), "It's\r\na\rb\nc");
    EXPECT_EQ(row["n"].ToLong(), -7);
    EXPECT_EQ(ado::FormatIsoDate(row["d"].ToDate()), "2023-11-30 23:59:58");
    EXPECT_TRUE(row["b"].ToBool());
    EXPECT_DOUBLE_EQ(row["m"].ToDouble(), 12.25);

    m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('Mixed Case')", nullptr);
    m_db.ExecuteNoRecords("INSERT INTO items (name) VALUES ('other')", nullptr);
    _variant_t v;
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT count(*) FROM items WHERE " + d.CaseBlindEquals("name", "'mixed CASE'"), v));
    EXPECT_EQ(v.ToLong(), 1);
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT count(*) FROM items WHERE " + d.ExactEquals("name", "'mixed CASE'"), v));
    EXPECT_EQ(v.ToLong(), 0);
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT count(*) FROM items WHERE " + d.ExactEquals("name", "'Mixed Case'"), v));
    EXPECT_EQ(v.ToLong(), 1);
    // A row limit may stand before the column list or after ORDER BY, so both pieces are composed
    // in. Skipping one row and taking one gives 'other', the second by id.
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT " + d.Top(1) + "name FROM items ORDER BY id" + d.Limit(1, 1), v));
    EXPECT_EQ(v.ToString(), "other");
    // Names are written bare in the composed statements: a mixed-case name reads back too.
    EXPECT_TRUE(m_db.ExecuteScalar("INSERT INTO items (name) VALUES ('new')" + d.IdentityReadBack("Id"), v));
    // Two rows were inserted above, so the id read back is 3.
    EXPECT_EQ(v.ToLong(), 3);
    EXPECT_TRUE(m_db.ExecuteScalar("SELECT count(*) FROM " + d.QuoteIdentifier("[items]"), v));
    EXPECT_EQ(v.ToLong(), 3);
}

} // namespace

// TEST_P only registers patterns; the tests run once the suite is instantiated for the engines.
TAVREL_ENGINE_SUITE(CorvantisDB);
