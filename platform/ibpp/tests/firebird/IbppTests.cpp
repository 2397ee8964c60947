// The Firebird layer against the embedded engine: transactions of both isolations, statements,
// cursors, blobs, dates, NULLs, text through the code page and the client's errors.
#include <string>
#include <vector>

#include "platform/ibpp/tests/support/FirebirdTestRun.h"

namespace {

using namespace ibpp;
using ibpptest::FirebirdTest;

// Gives each test a new database with one table T, whose columns cover the types the layer moves.
// Run works in a transaction of its own and commits, so it suits data that other transactions must
// see; a transaction from Begin is ended by the test or rolled back when dropped.
class IbppTest : public FirebirdTest {
 protected:
  void SetUp() override {
    FirebirdTest::SetUp();
    // GTEST_SKIP in the base SetUp only leaves that function, so without this check Run would go
    // on with an unset mDb.
    if (IsSkipped()) return;
    Run("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), FLAG CHAR(1), "
        "AMOUNT DOUBLE PRECISION, WHEN_AT TIMESTAMP, NOTE BLOB SUB_TYPE TEXT, DATA BLOB)");
  }

  TransactionPtr Begin(AccessMode access = AccessMode::ReadWrite,
                       Isolation isolation = Isolation::Snapshot,
                       LockResolution lock = LockResolution::Wait) {
    auto tr = TransactionFactory(mDb, access, isolation, lock);
    tr->Start();
    return tr;
  }

  // The where text is put straight after T, so it must bring its own leading space. COUNT(*) gives
  // one row that is not NULL even for an empty table, hence true from Fetch and false from Get.
  int Count(const TransactionPtr& tr, const std::string& where = "") {
    auto st = StatementFactory(mDb, tr);
    st->Execute("SELECT COUNT(*) FROM T" + where);
    EXPECT_TRUE(st->Fetch());
    int32_t n = -1;
    EXPECT_FALSE(st->Get("COUNT", n));
    return n;
  }

  // Counts in a new snapshot, so it sees what is committed at this moment and nothing of a
  // caller's uncommitted work.
  int CountNow() {
    auto tr = Begin(AccessMode::ReadOnly);
    return Count(tr);
  }
};

TEST_F(IbppTest, ParametersAndColumnsRoundTripWithNulls) {
  auto tr = Begin();
  auto st = StatementFactory(mDb, tr);
  st->Prepare("INSERT INTO T (ID, NAME, FLAG, AMOUNT, WHEN_AT) VALUES (?, ?, ?, ?, ?)");
  ASSERT_EQ(5, st->Parameters());
  st->Set(1, 1);
  st->Set(2, "Zoë's café");
  st->Set(3, "Y");
  // Set has no overload for double, so the amount goes in as text and must come back as the number
  // 2.5.
  st->Set(4, "2.5");
  st->Set(5, Timestamp(2009, 2, 28, 23, 59, 58));
  st->Execute();
  EXPECT_EQ(1, st->AffectedRows());
  // The same prepared statement runs again with new values: row 2 gets its ID and NULL in the
  // other four columns.
  st->Set(1, 2);
  for (int i = 2; i <= 5; ++i) st->SetNull(i);
  st->Execute();
  // Must come before Begin below, since a snapshot sees only what was committed when it started.
  tr->Commit();

  auto rd = Begin(AccessMode::ReadOnly);
  auto q = StatementFactory(mDb, rd);
  q->Execute("SELECT ID, NAME, FLAG, AMOUNT, WHEN_AT, OCTET_LENGTH(NAME) AS BYTES FROM T ORDER BY ID");
  ASSERT_EQ(6, q->Columns());
  EXPECT_EQ("WHEN_AT", q->ColumnName(5));
  ASSERT_TRUE(q->Fetch());
  std::string name;
  char flag = 0;
  double amount = 0;
  Timestamp when;
  int32_t bytes = 0;
  EXPECT_FALSE(q->Get("NAME", name));
  EXPECT_EQ("Zoë's café", name);
  // Stored as Windows-1252: one byte a letter.
  EXPECT_FALSE(q->Get("BYTES", bytes));
  // Ten characters give ten bytes; in UTF-8 the ë and the é would take two each and make it 12.
  EXPECT_EQ(10, bytes);
  // A lower-case name must find the column as well.
  EXPECT_FALSE(q->Get("flag", flag));
  EXPECT_EQ('Y', flag);
  EXPECT_FALSE(q->Get(4, amount));
  EXPECT_DOUBLE_EQ(2.5, amount);
  EXPECT_FALSE(q->Get(5, when));
  EXPECT_EQ(Timestamp(2009, 2, 28, 23, 59, 58), when);

  ASSERT_TRUE(q->Fetch());
  // A NULL read answers true and leaves the target as it was.
  EXPECT_TRUE(q->IsNull("NAME"));
  EXPECT_TRUE(q->Get("NAME", name));
  EXPECT_EQ("Zoë's café", name);
  EXPECT_TRUE(q->Get(3, flag));
  EXPECT_TRUE(q->Get(4, amount));
  EXPECT_TRUE(q->Get(5, when));
  EXPECT_EQ(2009, when.Year());
  EXPECT_FALSE(q->Fetch());
  // Past the end there is no current row, so Get raises instead of handing out row 2 again.
  EXPECT_THROW(q->Get(1, bytes), Exception);
}

TEST_F(IbppTest, MisuseRaisesTheLayersError) {
  auto tr = Begin();
  auto st = StatementFactory(mDb, tr);
  st->Prepare("SELECT ID, NAME FROM T WHERE ID = ?");
  EXPECT_THROW(st->Execute(), Exception);  // parameter 1 not set
  // The statement has one parameter, so position 2 is out of range.
  EXPECT_THROW(st->Set(2, 1), Exception);
  st->Set(1, 5);
  st->Execute();
  // T is still empty: a query without rows is no error, just false at the first Fetch.
  EXPECT_FALSE(st->Fetch());
  EXPECT_THROW(st->ColumnNum("MISSING"), Exception);
  Run("INSERT INTO T (ID, NAME) VALUES (5, 'five')");
  // The snapshot of tr began before the insert and would not show the row, so a new transaction is
  // needed.
  auto tr2 = Begin();
  auto st2 = StatementFactory(mDb, tr2);
  st2->Execute("SELECT ID, NAME FROM T");
  ASSERT_TRUE(st2->Fetch());
  int32_t n;
  std::string text;
  // Get does not convert between kinds: the VARCHAR into an integer, and the INTEGER into a string
  // or a char, must each raise. Column 3 lies past the two selected.
  EXPECT_THROW(st2->Get(2, n), Exception);
  EXPECT_THROW(st2->Get(1, text), Exception);
  char flag;
  EXPECT_THROW(st2->Get(1, flag), Exception);
  EXPECT_THROW(st2->Get(3, text), Exception);
  try {
    Date(2010, 2, 29);
    ADD_FAILURE() << "no 29 February 2010";
  } catch (const Exception& e) {
    // Zero in both codes marks an error the layer found itself, as ThrowLayerError raises it, and
    // not one from the client.
    EXPECT_EQ(0, e.SqlCode());
    EXPECT_EQ(0, e.EngineCode());
  }
}

TEST_F(IbppTest, RollbackAndDroppedTransactionUndoWorkCommitRetainingKeepsGoing) {
  {
    auto tr = Begin();
    StatementFactory(mDb, tr)->ExecuteImmediate("INSERT INTO T (ID) VALUES (1)");
    tr->Rollback();
    EXPECT_FALSE(tr->Started());
  }
  EXPECT_EQ(0, CountNow());
  {
    auto tr = Begin();
    StatementFactory(mDb, tr)->ExecuteImmediate("INSERT INTO T (ID) VALUES (2)");
  }  // dropped while active: rolled back
  EXPECT_EQ(0, CountNow());

  auto tr = Begin();
  auto st = StatementFactory(mDb, tr);
  st->ExecuteImmediate("INSERT INTO T (ID) VALUES (3)");
  tr->CommitRetaining();
  EXPECT_TRUE(tr->Started());
  // CountNow reads in another transaction, so the 1 proves that row 3 is committed although tr
  // goes on.
  EXPECT_EQ(1, CountNow());
  st->ExecuteImmediate("INSERT INTO T (ID) VALUES (4)");
  tr->Commit();
  EXPECT_EQ(2, CountNow());
  // The first Commit cleared the handle, so there is nothing left to end and the layer raises.
  EXPECT_THROW(tr->Commit(), Exception);
}

TEST_F(IbppTest, SnapshotKeepsItsViewReadCommittedSeesCommits) {
  auto snapshot = Begin(AccessMode::ReadOnly, Isolation::Snapshot);
  auto committed = Begin(AccessMode::ReadOnly, Isolation::ReadCommitted);
  EXPECT_EQ(0, Count(snapshot));
  EXPECT_EQ(0, Count(committed));
  // Run commits on its own. The snapshot was fixed at its Start and still counts 0, while the
  // read-committed transaction counts 1 with its next statement.
  Run("INSERT INTO T (ID) VALUES (1)");
  EXPECT_EQ(0, Count(snapshot));
  EXPECT_EQ(1, Count(committed));
  auto readOnly = Begin(AccessMode::ReadOnly);
  // This snapshot started after the insert and has a row to delete, so it is the read-only access
  // that makes the engine refuse.
  EXPECT_THROW(StatementFactory(mDb, readOnly)->ExecuteImmediate("DELETE FROM T"), Exception);
}

TEST_F(IbppTest, NamedCursorUpdatesTheRowsItLocked) {
  Run("INSERT INTO T (ID, NAME) VALUES (1, 'a')");
  Run("INSERT INTO T (ID, NAME) VALUES (2, 'b')");
  auto tr = Begin();
  auto cursor = StatementFactory(mDb, tr);
  // WITH LOCK locks each row as it is fetched, and FOR UPDATE has the engine hand over rows one at
  // a time, so the cursor stands on the row just read when the update runs.
  cursor->Prepare("SELECT ID, NAME FROM T WHERE ID > ? FOR UPDATE WITH LOCK");
  cursor->Set(1, 0);
  cursor->CursorExecute("ROWS_CURSOR");
  auto update = StatementFactory(mDb, tr);
  // The cursor needs its name before this is prepared, because the engine looks up ROWS_CURSOR
  // while preparing. Both statements must share tr.
  update->Prepare("UPDATE T SET NAME = ? WHERE CURRENT OF ROWS_CURSOR");
  int rows = 0;
  while (cursor->Fetch()) {
    std::string name;
    cursor->Get("NAME", name);
    update->Set(1, name + "!");
    update->Execute();
    ++rows;
  }
  EXPECT_EQ(2, rows);

  // The locked rows refuse a writer that does not wait.
  auto other = Begin(AccessMode::ReadWrite, Isolation::ReadCommitted, LockResolution::NoWait);
  try {
    StatementFactory(mDb, other)->ExecuteImmediate("UPDATE T SET NAME = 'x' WHERE ID = 1");
    ADD_FAILURE() << "a locked row was updated";
  } catch (const Exception& e) {
    // Firebird reports a deadlock or update conflict as -913. With Wait the statement would block
    // on tr, which this same thread holds open, and the test would hang.
    EXPECT_EQ(-913, e.SqlCode());
  }
  other->Rollback();
  tr->Commit();

  auto rd = Begin(AccessMode::ReadOnly);
  auto q = StatementFactory(mDb, rd);
  // LIST joins the names in the order of the inner query, ID 1 and then 2, so "a!,b!" shows that
  // each row was updated exactly once.
  q->Execute("SELECT LIST(NAME, ',') AS NAMES FROM (SELECT NAME FROM T ORDER BY ID)");
  ASSERT_TRUE(q->Fetch());
  std::string names;
  q->Get("NAMES", names);
  EXPECT_EQ("a!,b!", names);
}

TEST_F(IbppTest, BlobsWrittenAndReadWholeInPieces) {
  std::vector<char> data(200000);
  // Without i / 251 the bytes would repeat every 256, and a lost or doubled stretch of 256 would
  // leave the pattern in step.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  auto tr = Begin();
  auto raw = BlobFactory(mDb, tr);
  raw->Create();
  // A segment's length is a 16-bit number, at most 65535, so 200000 bytes must go out in several
  // pieces; the segment count read back below checks that.
  raw->Write(data.data(), static_cast<int>(data.size()));
  // A blob is complete only once closed, so both are closed before the INSERT refers to them.
  raw->Close();
  auto text = BlobFactory(mDb, tr);
  text->Create();
  text->Write(std::string_view("Ärger über Öl"));
  text->Close();
  auto st = StatementFactory(mDb, tr);
  st->Prepare("INSERT INTO T (ID, DATA, NOTE) VALUES (1, ?, ?)");
  st->Set(1, raw);
  st->Set(2, text);
  st->Execute();
  tr->Commit();

  auto rd = Begin(AccessMode::ReadOnly);
  auto q = StatementFactory(mDb, rd);
  q->Execute("SELECT DATA, NOTE, OCTET_LENGTH(NOTE) AS BYTES FROM T");
  ASSERT_TRUE(q->Fetch());
  auto blob = BlobFactory(mDb, rd);
  // Get ties the blob object to the value in this row; the bytes can be read only after Open.
  EXPECT_FALSE(q->Get("DATA", blob));
  blob->Open();
  int size = 0, largest = 0, segments = 0;
  blob->Info(&size, &largest, &segments);
  EXPECT_EQ(200000, size);
  EXPECT_GT(segments, 1);
  // Ten bytes more than needed: Read must cross all segments, stop at the blob's end and give the
  // true size, not the size of the buffer.
  std::vector<char> back(size + 10);
  EXPECT_EQ(size, blob->Read(back.data(), static_cast<int>(back.size())));
  back.resize(size);
  EXPECT_EQ(data, back);
  // At the end a further Read gives 0 and does not raise.
  EXPECT_EQ(0, blob->Read(back.data(), 1));
  blob->Close();

  auto note = BlobFactory(mDb, rd);
  EXPECT_FALSE(q->Get("NOTE", note));
  note->Open();
  std::string words;
  note->Read(words);
  EXPECT_EQ("Ärger über Öl", words);
  int32_t bytes = 0;
  q->Get("BYTES", bytes);
  // The text has 13 characters and so 13 stored bytes; in UTF-8 its three umlauts would make it
  // 16.
  EXPECT_EQ(13, bytes);
}

// The client's errors carry its message, SQLCODE and first status code.
TEST_F(IbppTest, ClientErrorsCarryTheirCodes) {
  Run("INSERT INTO T (ID) VALUES (1)");
  auto tr = Begin();
  try {
    StatementFactory(mDb, tr)->ExecuteImmediate("INSERT INTO T (ID) VALUES (1)");
    ADD_FAILURE();
  } catch (const Exception& e) {
    // SQLCODE -803 stands for a duplicate key. Only the word PRIMARY is looked for, as the engine
    // picks the name of the unnamed constraint itself.
    EXPECT_EQ(-803, e.SqlCode());
    EXPECT_NE(std::string::npos, e.ErrorMessage().find("PRIMARY")) << e.ErrorMessage();
    EXPECT_EQ("Statement::ExecuteImmediate", e.Context());
  }
  try {
    StatementFactory(mDb, tr)->Prepare("SELECT NOPE FROM T");
    ADD_FAILURE();
  } catch (const Exception& e) {
    // An unknown column fails in Prepare already, before anything is executed.
    EXPECT_EQ(-206, e.SqlCode());
  }

  struct Case {
    const char* server;
    std::string name;
    intptr_t status;
  } cases[] = {
      {"", ibpptest::DataFolder() + "/missing.fdb", 335544344},
      // A port of the loopback nothing listens on.
      {"127.0.0.1/1", "/tmp/any.fdb", 335544721},
  };
  for (const auto& c : cases) {
    auto db = DatabaseFactory(c.server, c.name, ibpptest::kUser, "secret-word");
    try {
      db->Connect();
      ADD_FAILURE() << c.name;
    } catch (const Exception& e) {
      EXPECT_EQ(c.status, e.EngineCode()) << e.what();
      // The password given above must not appear in the text of the error.
      EXPECT_EQ(std::string::npos, std::string(e.what()).find("secret-word"));
    }
    EXPECT_FALSE(db->Connected());
  }
}

// With the fixture's engine settings two processes open one file, and a concurrent update of
// one row fails for the second writer.
TEST(IbppProcesses, TwoProcessesShareAFile) {
  if (!ibpptest::FindFirebirdRun()) GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
  // The worker is forked before this test opens its database, so it inherits no connection to it.
  // It waits until Send brings the path.
  ibpptest::ForkedWorker child([](const std::string& path) {
    try {
      auto db = DatabaseFactory("", path, ibpptest::kUser, "");
      db->Connect();
      auto tr = TransactionFactory(db, AccessMode::ReadWrite, Isolation::ReadCommitted,
                                   LockResolution::NoWait);
      tr->Start();
      auto st = StatementFactory(db, tr);
      st->Execute("SELECT NAME FROM T WHERE ID = 1");
      std::string name;
      // Get is true for NULL, so only a fetched row holding the committed "a" gets past this.
      if (!st->Fetch() || st->Get(1, name) || name != "a") return std::string("row not seen");
      StatementFactory(db, tr)->ExecuteImmediate("UPDATE T SET NAME = 'child' WHERE ID = 1");
      return std::string("updated");
    } catch (const Exception& e) {
      // The pipe carries text, so the SQLCODE travels as a string. Without record versions,
      // reading a row with an uncommitted change can itself be a conflict under NoWait, so the
      // failure may come before the UPDATE.
      return std::to_string(e.SqlCode());
    }
  });
  auto db = ibpptest::CreateDatabase("shared.fdb");
  auto setup = TransactionFactory(db);
  setup->Start();
  StatementFactory(db, setup)->ExecuteImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
  setup->Commit();
  // Commit cleared the handle, so the same object starts again; the insert needs the table's
  // creation to be committed first.
  setup->Start();
  StatementFactory(db, setup)->ExecuteImmediate("INSERT INTO T VALUES (1, 'a')");
  setup->Commit();
  auto tr = TransactionFactory(db, AccessMode::ReadWrite, Isolation::ReadCommitted);
  tr->Start();
  // Stays uncommitted until the child has answered, as this pending change is what the child must
  // run into.
  StatementFactory(db, tr)->ExecuteImmediate("UPDATE T SET NAME = 'parent' WHERE ID = 1");
  child.Send(db->DatabaseName());
  // Result waits for the child while tr is open. A child using Wait would in turn wait for tr, and
  // neither would finish.
  EXPECT_EQ("-913", child.Result());
  tr->Commit();
}

}  // namespace
