// The database handle of the Firebird back end on a repository of the test schema: its
// transaction, the statement run, the stored procedures, the generators and blobs read whole.
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/DbIdentity.h"
#include "legacyimport/firebird/IDatabase.h"
#include "legacyimport/firebird/StatementRun.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using FBDB::EAccess;
using FBDB::RunStatements;
using QVFC::LIdent;

// TAVREL_SOURCE_ROOT has to expand to a string literal, because the path is joined to it at
// compile time.
const std::string kSchema = TAVREL_SOURCE_ROOT "/legacyimport/tests/firebird/data/qv-schema.sql";

// Googletest builds a new fixture object for each test, and the counts below rely on starting with
// an empty QVCase. The handle and Replace share the connection m_db, while CommittedCount opens a
// second one so that it cannot see uncommitted work.
class DatabaseHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once and the test body is not run, so the null m_handle
        // and m_db are not touched there.
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        m_handle = new FBDB::IDatabase(nullptr);
        m_db = ibpptest::DatabaseFromScript(kSchema, "repository.fdb");
        // The handle is built with neither database nor transaction, so both are given to it
        // before a test uses it. The transaction is only created here, not started; that is why
        // InTransaction is false at the start of a test.
        m_handle->SetDatabase(m_db);
        m_handle->SetTransaction(ibpp::TransactionFactory(m_db, ibpp::AccessMode::ReadWrite,
                                                          ibpp::Isolation::ReadCommitted, ibpp::LockResolution::Wait));
    }

    // Works inside the handle's transaction if one has been started, and otherwise in one that
    // RunStatements commits itself. The origin is the name an exception from the run will carry.
    // Inserting the same caseId twice raises, which one test uses.
    void Insert(const std::string& caseId, const char* origin = "ICaseFactory::Add")
    {
        RunStatements(*m_handle, origin, EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
            auto st = FBDB::db_statement(m_handle->GetDatabase(), tr);
            st->Prepare("INSERT INTO QVCase (c_uid, c_name) VALUES (?, ?)");
            // Parameters are numbered from 1, in the order of the question marks.
            st->Set(1, caseId);
            st->Set(2, "name");
            st->Execute();
        });
    }

    // Seen from a connection of its own, as another program sees it.
    int CommittedCount(const std::string& sql)
    {
        auto db = ibpp::DatabaseFactory("", m_db->DatabaseName(), ibpptest::kUser, "");
        db->Connect();
        auto tr = ibpp::TransactionFactory(db, ibpp::AccessMode::ReadOnly);
        tr->Start();
        auto st = ibpp::StatementFactory(db, tr);
        st->Execute(sql);
        // -1 tells a query without a row apart from a real count of 0. The SQL must give an
        // integer in its first column.
        int32_t n = -1;
        if (st->Fetch())
            st->Get(1, n);
        return n;
    }

    // Reads the flags back directly from the table, so the flag procedures are not checked by
    // their own answers. The result is -1 when the pair has no row.
    int32_t CaseState(const LIdent& caseId, const LIdent& user)
    {
        return RunStatements(*m_handle, "ICase::GetUserFlags", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
            auto st = FBDB::db_statement(m_handle->GetDatabase(), tr);
            st->Prepare("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ? AND cu_uuid = ?");
            // The columns hold identifiers as upper-case hex text, so the raw bytes would match
            // nothing.
            st->Set(1, FBDB::db_ident2hex(caseId));
            st->Set(2, FBDB::db_ident2hex(user));
            st->Execute();
            int32_t state = -1;
            if (st->Fetch())
                st->Get("CU_STATE", state);
            return state;
        });
    }

    // Runs a schema change in a transaction of its own, apart from the handle's. The commit is
    // needed because Firebird applies such changes when their transaction commits.
    void Replace(const std::string& ddl)
    {
        auto tr = ibpp::TransactionFactory(m_db);
        tr->Start();
        ibpp::StatementFactory(m_db, tr)->ExecuteImmediate(ddl);
        tr->Commit();
    }

    QVFC::TPtr<FBDB::IDatabase> m_handle;
    // Kept beside the handle because CommittedCount still needs the database name after the handle
    // has been detached.
    ibpp::DatabasePtr m_db;
};

// Checks the handle's transaction from outside: work becomes visible to the second connection at
// commit and not before.
TEST_F(DatabaseHandleTest, TransactionBeginsOnceAndEndsOnlyWhenBegun)
{
    // With nothing begun, both calls must do nothing and raise nothing.
    m_handle->Commit();
    m_handle->Rollback();
    EXPECT_FALSE(m_handle->InTransaction());

    // Own transactions commit after the last statement.
    Insert("0A");
    EXPECT_EQ(1, CommittedCount("SELECT COUNT(*) FROM QVCase"));

    m_handle->Start();
    ASSERT_TRUE(m_handle->InTransaction());
    // The insert joins the started transaction, so RunStatements must not commit it. The count
    // below therefore stays 1, for 0A alone.
    Insert("0B");
    m_handle->Start();  // a second Start changes nothing: the work stays in the first
    EXPECT_TRUE(m_handle->InTransaction());
    Insert("0C");
    EXPECT_EQ(1, CommittedCount("SELECT COUNT(*) FROM QVCase"));
    // Takes back both 0B and 0C, which shows that the second Start neither committed the first
    // insert nor moved the later one elsewhere.
    m_handle->Rollback();
    EXPECT_FALSE(m_handle->InTransaction());
    EXPECT_EQ(1, CommittedCount("SELECT COUNT(*) FROM QVCase"));

    m_handle->Start();
    Insert("0D");
    m_handle->Commit();
    // The two rows are 0A and 0D.
    EXPECT_EQ(2, CommittedCount("SELECT COUNT(*) FROM QVCase"));
}

TEST_F(DatabaseHandleTest, StatementRunConvertsErrorsAndRollsBackItsOwnTransaction)
{
    Insert("0A");
    try {
        // The second row with the same c_uid breaks the unique key. The client's -803 is kept as
        // the native code, and the repository code becomes 11.
        Insert("0A", "ICaseFactory::Add");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(11, e.ErrorCode());
        EXPECT_EQ(-803, e.NativeCode());
        EXPECT_EQ("ICaseFactory::Add", e.Origin());
    }

    // A failure after a first statement leaves nothing of it.
    const auto twoInserts = [&](auto&& fail) {
        // The insert of 0B succeeds, then fail throws where a second statement would run. The
        // exception leaves the callable, and RunStatements has to roll back before passing it on.
        RunStatements(*m_handle, "ICaseFactory::Add", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
            FBDB::db_statement(m_handle->GetDatabase(), tr)
                ->ExecuteImmediate("INSERT INTO QVCase (c_uid) VALUES ('0B')");
            fail();
        });
    };
    try {
        twoInserts([] { QVDB::ThrowMiscEx("inner", 19, "Unexpected NULL in UID field"); });
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        // A repository exception passes unchanged.
        EXPECT_EQ("inner", e.Origin());
        EXPECT_EQ(19, e.ErrorCode());
    }
    try {
        // An exception that is neither a client error nor a repository one is turned into
        // eUnknown, under the origin given to the run.
        twoInserts([] { throw std::runtime_error("other"); });
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(QVDB::Exception::eUnknown, e.Type());
        EXPECT_EQ("ICaseFactory::Add", e.Origin());
    }
    // The one row is 0A from the start; 0B was inserted twice and rolled back twice.
    EXPECT_EQ(1, CommittedCount("SELECT COUNT(*) FROM QVCase"));

    // Queries run read-only when they have a transaction of their own.
    EXPECT_THROW(RunStatements(*m_handle, "ICaseFactory::Count", EAccess::eRead,
                               [&](const ibpp::TransactionPtr& tr) {
                                   // Firebird refuses a write in a read-only transaction, and the
                                   // client error arrives converted. The run has its own
                                   // transaction because Start was not called.
                                   FBDB::db_statement(m_handle->GetDatabase(), tr)
                                       ->ExecuteImmediate("DELETE FROM QVCase");
                               }),
                 QVDB::Exception);
}

// Walks a case user, a business user and a session user through adding, use and removal. The order
// matters, as later answers depend on the rows left by earlier calls.
TEST_F(DatabaseHandleTest, StoredProceduresAnswerAndChangeCaseUsers)
{
    FBDB::StoredProc& sp = m_handle->GetStoredProc();
    const LIdent caseId("case-1");
    const LIdent user("user-1");
    const LIdent business("firm");

    // There is no row for the pair yet, so there is no lease to renew and the answer is false.
    EXPECT_FALSE(sp.RenewCaseLease(caseId, user));
    EXPECT_TRUE(sp.AddCaseUser(caseId, user));
    // Adding a pair that is already there also succeeds, but must not make a second row. The count
    // looks for 'case-1' in hex: 63 61 73 65 2D 31.
    EXPECT_TRUE(sp.AddCaseUser(caseId, user));
    EXPECT_EQ(1, CommittedCount("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = '636173652D31'"));
    EXPECT_TRUE(sp.RenewCaseLease(caseId, user));
    // A renewed lease is stored as a time in the future, so cu_date is an end and not a start.
    EXPECT_EQ(1, CommittedCount("SELECT COUNT(*) FROM QVCaseUser WHERE cu_date > CURRENT_TIMESTAMP"));
    // Setting 1 | 8 gives 9, and resetting 8 leaves 1. Reset clears the named bits and keeps the
    // others.
    EXPECT_TRUE(sp.SetCaseFlags(caseId, user, 1 | 8));
    EXPECT_TRUE(sp.ResetCaseFlags(caseId, user, 8));
    EXPECT_EQ(1, CaseState(caseId, user));
    EXPECT_TRUE(sp.RemoveCaseUser(caseId, user));
    // Removing what is no longer there answers false, unlike adding twice.
    EXPECT_FALSE(sp.RemoveCaseUser(caseId, user));

    // -1 means that there is no role, here because the user does not belong to the business yet.
    EXPECT_EQ(-1, sp.GetImplicitBusinessRole(business, user));
    EXPECT_TRUE(sp.AddBusinessUser(business, user));
    const int32_t role = sp.GetImplicitBusinessRole(business, user);
    EXPECT_GE(role, 100);
    // Asking again must return the role found before and not allocate another one.
    EXPECT_EQ(role, sp.GetImplicitBusinessRole(business, user));
    // The pair was removed from the case above, so no role can be found for it.
    EXPECT_EQ(-1, sp.GetImplicitCaseRole(caseId, user));
    EXPECT_TRUE(sp.RemoveBusinessUser(business, user));
    EXPECT_TRUE(sp.AddSessionUser(LIdent("session"), user));
    EXPECT_TRUE(sp.RemoveSessionUser(LIdent("session"), user));
    EXPECT_FALSE(sp.RemoveSessionUser(LIdent("session"), user));

    // An empty identifier passes as empty text.
    EXPECT_TRUE(sp.AddCaseUser(LIdent(), user));
    // Firebird keeps empty text and NULL apart, so this comparison would not count a row stored
    // with NULL.
    EXPECT_EQ(1, CommittedCount("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = ''"));
}

// A procedure can be handed a transaction, or else it joins the one started on the handle. In both
// cases ending it is left to the caller.
TEST_F(DatabaseHandleTest, StoredProceduresRunInTheTransactionTheyAreGiven)
{
    FBDB::StoredProc& sp = m_handle->GetStoredProc();
    const LIdent caseId("c");
    const LIdent user("u");
    auto tr = ibpp::TransactionFactory(m_db);
    tr->Start();
    // The call reports success while the second connection still counts 0, so the procedure has
    // not committed the caller's transaction.
    EXPECT_TRUE(sp.AddCaseUser(caseId, user, tr));
    EXPECT_EQ(0, CommittedCount("SELECT COUNT(*) FROM QVCaseUser"));
    tr->Rollback();
    EXPECT_EQ(0, CommittedCount("SELECT COUNT(*) FROM QVCaseUser"));

    m_handle->Start();
    // Without a transaction argument the started one of the handle is used; a transaction of its
    // own would have been committed and counted.
    EXPECT_TRUE(sp.AddCaseUser(caseId, user));
    EXPECT_EQ(0, CommittedCount("SELECT COUNT(*) FROM QVCaseUser"));
    m_handle->Rollback();
    EXPECT_EQ(0, CommittedCount("SELECT COUNT(*) FROM QVCaseUser"));
}

// Redefines procedures with the same parameters but with a NULL answer or no row at all, to check
// how StoredProc reads such results.
TEST_F(DatabaseHandleTest, NoRowOrNullIsFailure)
{
    FBDB::StoredProc& sp = m_handle->GetStoredProc();
    Replace("ALTER PROCEDURE sp_AddCaseUser (cuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS "
            "BEGIN success = NULL; SUSPEND; END");
    // A SUSPEND that is never reached keeps the procedure selectable while it returns no row. The
    // output is set to 1, so code that read it without a fetched row would wrongly report success;
    // the 7 below serves the same end.
    Replace("ALTER PROCEDURE sp_RemoveCaseUser (cuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS "
            "BEGIN success = 1; IF (1 = 0) THEN SUSPEND; END");
    Replace("ALTER PROCEDURE sp_GetImplicitCaseRole (cuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (rl_uid INTEGER) "
            "AS BEGIN rl_uid = 7; IF (1 = 0) THEN SUSPEND; END");
    EXPECT_FALSE(sp.AddCaseUser(LIdent("c"), LIdent("u")));
    EXPECT_FALSE(sp.RemoveCaseUser(LIdent("c"), LIdent("u")));
    EXPECT_EQ(-1, sp.GetImplicitCaseRole(LIdent("c"), LIdent("u")));

    // With the procedure gone the statement itself fails. That has to be raised as an error and
    // not be mistaken for a plain false.
    Replace("DROP PROCEDURE sp_SetCaseFlags");
    try {
        sp.SetCaseFlags(LIdent("c"), LIdent("u"), 1);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("StoredProc::SetCaseFlags", e.Origin());
        EXPECT_EQ(QVDB::Exception::eSystem, e.Type());
    }
}

// Identity numbers must not depend on the fate of the caller's transaction, or a rollback could
// lead to the same number being given out twice.
TEST_F(DatabaseHandleTest, GeneratorsCommitInTheirOwnTransaction)
{
    m_handle->Start();
    // The first role number is not assumed, only the steps from it. If it were 100, the calls
    // would give 100, 101 and, after the rollback, 102.
    const int32_t role = FBDB::db_identity(*m_handle, FBDB::eRoleIdentity);
    EXPECT_EQ(role + 1, FBDB::db_identity(*m_handle, FBDB::eRoleIdentity));
    m_handle->Rollback();
    EXPECT_EQ(role + 2, FBDB::db_identity(*m_handle, FBDB::eRoleIdentity));
    // The kinds count separately: the role numbers taken above do not move these two, which start
    // at 1.
    EXPECT_EQ(1, FBDB::db_identity(*m_handle, FBDB::eDocTypeIdentity));
    EXPECT_EQ(1, FBDB::db_identity(*m_handle, FBDB::eQuarrelIdentity));
    EXPECT_EQ(2, FBDB::db_identity(*m_handle, FBDB::eQuarrelIdentity));

    // The procedure sets id to 1 but returns no row, so the answer has to be -1.
    Replace("ALTER PROCEDURE DT_UID_GEN RETURNS (id INTEGER) AS BEGIN id = 1; IF (1 = 0) THEN SUSPEND; END");
    EXPECT_EQ(-1, FBDB::db_identity(*m_handle, FBDB::eDocTypeIdentity));
    Replace("DROP PROCEDURE QUARREL_UID_GEN");
    try {
        FBDB::db_identity(*m_handle, FBDB::eQuarrelIdentity);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("db_identity", e.Origin());
        EXPECT_EQ(QVDB::Exception::eSystem, e.Type());
    }
}

// Tests both sides of the limit: exactly kMaxBlobBytes is read whole, and one byte more is
// refused.
TEST_F(DatabaseHandleTest, BlobsReadWholeUpToTheLimit)
{
    for (int size : {FBDB::kMaxBlobBytes, FBDB::kMaxBlobBytes + 1}) {
        std::string text(static_cast<size_t>(size), 'x');
        // Marks at both ends show a cut or shifted read, which a text of equal letters would hide.
        text[0] = 'a';
        text.back() = 'z';
        const std::string id = "C" + std::to_string(size);
        RunStatements(*m_handle, "ICase::SetComment", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
            // The blob is created in the transaction that inserts the row, and is written and
            // closed before it is bound as a parameter.
            auto blob = ibpp::BlobFactory(m_handle->GetDatabase(), tr);
            blob->Create();
            blob->Write(text);
            blob->Close();
            auto st = FBDB::db_statement(m_handle->GetDatabase(), tr);
            st->Prepare("INSERT INTO QVCase (c_uid, c_comment) VALUES (?, ?)");
            st->Set(1, id);
            st->Set(2, blob);
            st->Execute();
        });
        // The callback gets the blob while the transaction that read it is still open, since a
        // blob cannot be read after that has ended.
        const auto read = [&](auto&& into) {
            RunStatements(*m_handle, "ICase::GetComment", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
                auto st = FBDB::db_statement(m_handle->GetDatabase(), tr);
                st->Prepare("SELECT c_comment FROM QVCase WHERE c_uid = ?");
                st->Set(1, id);
                st->Execute();
                // The assertion returns from this lambda only, so the callback is skipped and the
                // test goes on.
                ASSERT_TRUE(st->Fetch());
                auto blob = ibpp::BlobFactory(m_handle->GetDatabase(), tr);
                st->Get("C_COMMENT", blob);
                into(blob);
            });
        };
        if (size == FBDB::kMaxBlobBytes) {
            QVFC::LBuffer buffer;
            read([&](const ibpp::BlobPtr& blob) { FBDB::db_blob2buffer(blob, buffer); });
            // Must hold before the two At calls, which rely on the length.
            ASSERT_EQ(size, buffer.Length());
            EXPECT_EQ('a', buffer.At(0));
            EXPECT_EQ('z', buffer.At(size - 1));
            QVFC::LString back;
            read([&](const ibpp::BlobPtr& blob) { FBDB::db_blob2string(blob, back); });
            EXPECT_EQ(text, back);
        } else {
            try {
                QVFC::LBuffer buffer;
                read([&](const ibpp::BlobPtr& blob) { FBDB::db_blob2buffer(blob, buffer); });
                ADD_FAILURE();
            } catch (const QVDB::Exception& e) {
                EXPECT_EQ(QVDB::Exception::eSystem, e.Type());
                EXPECT_EQ(3, e.ErrorCode());
                // The origin is that of the helper and not ICase::GetComment, because
                // RunStatements lets repository exceptions through unchanged.
                EXPECT_EQ("db_blob2buffer", e.Origin());
            }
        }
    }
}

TEST_F(DatabaseHandleTest, DetachedHandleRefusesWorkAndDBImplKeepsItAlive)
{
    // One reference is the fixture's and the other the entity's.
    FBDB::DBImpl entity(m_handle);
    EXPECT_EQ(2, m_handle->GetRefCount());
    m_handle->Start();
    Insert("0A");
    // Ends the started transaction without a commit, so 0A is lost and the count is 0.
    m_handle->DetachBuilder();
    EXPECT_FALSE(m_handle->InTransaction());
    EXPECT_EQ(nullptr, m_handle->GetBuilder());
    EXPECT_EQ(0, CommittedCount("SELECT COUNT(*) FROM QVCase"));
    // From here on the entity holds the only reference, so the handle must still exist for the
    // call below.
    m_handle.Reset();
    try {
        // The callable is empty, so the error can come only from the check of the handle, made
        // before any statement.
        RunStatements(*entity.GetDatabase(), "ICase::Update", EAccess::eWrite, [](const ibpp::TransactionPtr&) {});
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(12, e.ErrorCode());
        EXPECT_EQ("ICase::Update", e.Origin());
    }
}

} // namespace
