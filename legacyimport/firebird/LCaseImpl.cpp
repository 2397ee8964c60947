/*
 * Works on one case and the rows tied to it: its groups, its users with their flags, and the
 * exclusive lock. Most methods bind the object's identifier into a statement run by RunStatements,
 * while changes to case users, leases and flags go through the stored procedures. Lock and Unlock
 * take another path: LockAttempts gives each attempt a transaction of its own, repeats it after a
 * conflict and returns the value it produced. The lock lives in two places, a bit in c_state and
 * the exclusive flag of the user, and both are changed in one transaction so that they agree.
 */
#include "legacyimport/firebird/LCaseImpl.h"

#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

#include <optional>

namespace FBDB {

namespace {
// The SQL code Firebird gives for deadlocks and update conflicts. LockAttempts takes it as a
// reason to try again, and other database errors as final.
constexpr int kLockConflict = -913;


// Reads C_UID and C_STATE of the locked row; NULL in either raises code 19.
int32_t LockedState(const ibpp::Statement& st, const char* origin)
{
    // Columns are read by position, so the SELECT statements in Lock and Unlock must keep the
    // identifier first and the state second.
    std::string uid;
    if (st.Get(1, uid))
        QVDB::ThrowMiscEx(origin, 19, "Unexpected NULL in Case UID field");
    int32_t state = 0;
    if (st.Get(2, state))
        QVDB::ThrowMiscEx(origin, 19, "Unexpected NULL in Case State field");
    return state;
}

bool IsLockConflict(const QVDB::Exception& e)
{
    // The conversion to a repository exception keeps the database's code as the native code, which
    // is why the same number can be compared here.
    return e.NativeCode() == kLockConflict;
}
} // namespace

bool LCaseImpl::Store()
{
    return RunStatements(Handle("ICase::Store"), "ICase::Store", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Writes every column that FindByUID of the factory reads, except the key and c_ruid, so
        // the repository a case belongs to cannot be changed through Store. The key is the last
        // parameter, 16, after the fifteen values.
        st->Prepare("UPDATE QVCase SET c_beuid     = ?,  c_number    = ?,  c_name      = ?,  c_eststart  = ?,  "
                    "c_estend    = ?,  c_actstart  = ?,  c_actend    = ?,  c_country   = ?,  c_city      = ?,  "
                    "c_courttype = ?,  c_courtname = ?,  c_location  = ?,  c_clientref = ?,  c_comment   = ?,  "
                    "c_state     = ?  WHERE  c_uid       = ?  ");
        st->Set(1, db_ident2hex(m_businessIdent));
        st->Set(2, m_strNumber);
        st->Set(3, m_strName);
        st->Set(4, db_date2timestamp(m_estStart));
        st->Set(5, db_date2timestamp(m_estEnd));
        st->Set(6, db_date2timestamp(m_actStart));
        st->Set(7, db_date2timestamp(m_actEnd));
        st->Set(8, m_strCountry);
        st->Set(9, m_strCity);
        st->Set(10, m_strCourtType);
        st->Set(11, m_strCourtName);
        st->Set(12, m_strLocation);
        st->Set(13, m_strClientRef);
        db_settextblob(*st, 14, m_strComment, tr);
        st->Set(15, m_nState);
        st->Set(16, db_ident2hex(m_ident));
        st->Execute();
        // Reached whenever the statement ran without raising; the number of rows changed is not
        // looked at, so a case without a row gives true as well.
        return true;
    });
}

bool LCaseImpl::Delete()
{
    return RunStatements(Handle("ICase::Delete"), "ICase::Delete", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // True comes back here too whether or not a row was there to delete.
        st->Prepare("DELETE FROM QVCase WHERE c_uid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        return true;
    });
}

bool LCaseImpl::RenewLease(const QVFC::LIdent& user)
{
    // No transaction is passed here, whereas Lock passes its own to the same procedure so that the
    // renewal stands or falls with the lock.
    return Handle("StoredProc::RenewCaseLease").GetStoredProc().RenewCaseLease(m_ident, user);
}

void LCaseImpl::GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list)
{
    RunStatements(Handle("ICase::GetQuarrels"), "ICase::GetQuarrels", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Groups of type 1 are left out. A group whose type is NULL drops out as well, since the
        // comparison is then not true.
        st->Prepare("SELECT q_uid, q_name, q_type FROM QVQuarrelCase JOIN QVQuarrel ON q_uid = qc_quid "
                    "WHERE qc_cuid = ? AND q_type <> 1");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadQuarrelEntry(*st));
    });
}

bool LCaseImpl::AddQuarrel(const QVFC::LIdent& group)
{
    return RunStatements(Handle("ICase::AddQuarrel"), "ICase::AddQuarrel", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("INSERT INTO QVQuarrelCase (qc_quid, qc_cuid) VALUES (?, ?)");
        // Groups are keyed by a number in the tables, not by a hex identifier like cases and
        // users, hence the conversion. RemoveQuarrel and GetUsersEx do the same.
        st->Set(1, GroupNumber(group));
        st->Set(2, db_ident2hex(m_ident));
        st->Execute();
        return true;
    });
}

bool LCaseImpl::RemoveQuarrel(const QVFC::LIdent& group)
{
    return RunStatements(Handle("ICase::RemoveQuarrel"), "ICase::RemoveQuarrel", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("DELETE FROM QVQuarrelCase WHERE qc_quid = ? AND qc_cuid = ?");
        st->Set(1, GroupNumber(group));
        st->Set(2, db_ident2hex(m_ident));
        st->Execute();
        return true;
    });
}

bool LCaseImpl::AddUser(const QVFC::LIdent& user)
{
    return Handle("StoredProc::AddCaseUser").GetStoredProc().AddCaseUser(m_ident, user);
}

bool LCaseImpl::RemoveUser(const QVFC::LIdent& user)
{
    return Handle("StoredProc::RemoveCaseUser").GetStoredProc().RemoveCaseUser(m_ident, user);
}

bool LCaseImpl::SetUserFlags(const QVFC::LIdent& user, unsigned long flags)
{
    // The procedure takes a signed 32-bit value, so bits of flags above the lowest 32 are dropped
    // where unsigned long is wider.
    return Handle("StoredProc::SetCaseFlags").GetStoredProc().SetCaseFlags(m_ident, user, static_cast<int32_t>(flags));
}

bool LCaseImpl::ResetUserFlags(const QVFC::LIdent& user, unsigned long flags)
{
    return Handle("StoredProc::ResetCaseFlags").GetStoredProc().ResetCaseFlags(m_ident, user, static_cast<int32_t>(flags));
}

unsigned long LCaseImpl::GetUserFlags(const QVFC::LIdent& user)
{
    return RunStatements(Handle("ICase::GetUserFlags"), "ICase::GetUserFlags", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ? AND cu_uuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Set(2, db_ident2hex(user));
        st->Execute();
        // A user without a row for this case has no flags set.
        int32_t state = 0;
        if (st->Fetch())
            st->Get("CU_STATE", state);
        st->Close();
        // The step through uint32_t prevents sign extension where unsigned long has 64 bits. A
        // state with just bit 31 set reads as a negative number and should come out as 0x80000000,
        // not 0xFFFFFFFF80000000.
        return static_cast<unsigned long>(static_cast<uint32_t>(state));
    });
}

int LCaseImpl::SetUserFlagsIfNoOtherActive(const QVFC::LIdent&, unsigned long, unsigned long&)
{
    QVDB::ThrowNotImplEx("ICase::SetUserFlagsIfNoOtherActive");
}

void LCaseImpl::GetUsers(std::vector<QVDB::SUserEntry>& list, unsigned long flags)
{
    RunStatements(Handle("ICase::GetUsers"), "ICase::GetUsers", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Flags take precedence over everything else: with any given, the users come from the
        // case-user rows that share at least one bit. Flags of 5 match states 1, 4 and 5 but not
        // 2. Groups and the open-to-all bit are then not considered.
        if (flags != 0) {
            st->Prepare("SELECT DISTINCT u_uid, u_firstname, u_lastname, u_email FROM QVUser JOIN QVCaseUser "
                        "ON u_uid = cu_uuid WHERE cu_cuid = ? AND BIN_AND(cu_state, ?) <> 0");
            st->Set(1, db_ident2hex(m_ident));
            st->Set(2, static_cast<int32_t>(flags));
        } else if (m_nState & kOpenToAll) {
            // A case open to all lists the whole user table, so no parameter is bound. The bit is
            // taken from the state held in this object, not read again from the row.
            st->Prepare("SELECT DISTINCT u_uid, u_firstname, u_lastname, u_email FROM QVUser");
        } else {
            // DISTINCT is needed because a user may belong to several groups that hold the case
            // and would otherwise appear once for each.
            st->Prepare("SELECT DISTINCT u_uid, u_firstname, u_lastname, u_email FROM QVUser, QVQuarrelUser, "
                        "QVQuarrelCase WHERE u_uid = qu_uuid AND qu_quid = qc_quid AND qc_cuid = ?");
            st->Set(1, db_ident2hex(m_ident));
        }
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadUserEntry(*st));
    });
}

void LCaseImpl::GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const QVFC::LIdent* group)
{
    RunStatements(Handle("ICase::GetUsersEx"), "ICase::GetUsersEx", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        if (group) {
            // With a group given, the case identifier takes no part in the query: the members of
            // that group are listed whether or not it holds this case. The entry carries a role
            // name, so a member with two roles of type 0 in the group appears twice.
            st->Prepare("SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, "
                        "u_loggedin, rl_name FROM QVUser, QVQuarrelUser, QVQuarrelUserRole, QVRole "
                        "WHERE qu_uuid = u_uid AND qur_uuid = u_uid AND qur_quid = qu_quid AND rl_uid = qur_rluid "
                        "AND rl_type = 0 AND qu_quid = ?");
            st->Set(1, GroupNumber(*group));
        } else {
            // Without a group, the groups holding the case supply the roles. The result has one
            // row for each group and role of type 0, so a user can appear several times.
            st->Prepare("SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, "
                        "u_loggedin, rl_name FROM QVUser, QVQuarrelCase, QVQuarrelUserRole, QVQuarrel, QVRole "
                        "WHERE qur_rluid = rl_uid AND qur_uuid = u_uid AND qur_quid = qc_quid AND qur_quid = q_uid "
                        "AND qc_cuid = ? AND rl_type = 0");
            st->Set(1, db_ident2hex(m_ident));
        }
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadUserEntryEx(*st));
    });
}

void LCaseImpl::GetCaseUserData(std::vector<QVDB::SCaseUserData>& list)
{
    RunStatements(Handle("ICase::GetCaseUserData"), "ICase::GetCaseUserData", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT cu_uuid, cu_date, cu_state FROM QVCaseUser WHERE cu_cuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        while (st->Fetch()) {
            QVDB::SCaseUserData row;
            row.m_user = ReadHexIdent(*st, "CU_UUID");
            ibpp::Timestamp date;
            // A NULL date is reported as 0, and the stamp is then not converted.
            row.m_nDate = st->Get("CU_DATE", date) ? 0 : db_timestamp2date(date).GetTime();
            row.m_nState = ReadInt(*st, "CU_STATE");
            list.push_back(row);
        }
    });
}

void LCaseImpl::AddCaseUserData(const std::vector<QVDB::SCaseUserData>& list)
{
    // Each entry gets a RunStatements call of its own. If one raises, the entries after it are not
    // tried; an empty list touches nothing.
    for (const QVDB::SCaseUserData& row : list) {
        RunStatements(Handle("ICase::AddCaseUserData"), "ICase::AddCaseUserData", EAccess::eWrite,
                      [&](const ibpp::TransactionPtr& tr) {
                          auto st = db_statement(m_database->GetDatabase(), tr);
                          st->Prepare("INSERT INTO QVCaseUser (cu_cuid, cu_uuid, cu_date, cu_state) VALUES (?, ?, ?, ?)");
                          st->Set(1, db_ident2hex(m_ident));
                          st->Set(2, db_ident2hex(row.m_user));
                          st->Set(3, db_date2timestamp(QVFC::LDate(row.m_nDate)));
                          st->Set(4, row.m_nState);
                          st->Execute();
                      });
    }
}

// Runs attempt(transaction) under the handle's lock until it gives a result: each attempt in a
// new read-write, read committed transaction that waits on locks, never the handle's. An
// attempt gives no result when the case row was not found; deadlocks and update conflicts
// begin a new attempt.
template <class F>
auto LCaseImpl::LockAttempts(const char* origin, const char* method, F&& attempt) -> decltype(attempt(ibpp::TransactionPtr()))
{
    QVFC::LTrace trace("ICase", method);
    IDatabase& handle = Handle(origin);
    // Held over all attempts, so another thread taking this lock cannot slip in between a failed
    // attempt and the next.
    QVFC::LScopedLock whole(handle.GetLock());
    int missing = 0;
    for (;;) {
        // Taken a second time by a thread that already holds it, so the handle's lock has to be
        // reentrant.
        QVFC::LScopedLock once(handle.GetLock());
        try {
            CallRunHook(origin);
            // Read committed matters together with waiting: once a competing transaction has
            // ended, this one sees the state it committed and not an older snapshot. A failed
            // attempt's transaction is not used again.
            auto tr = ibpp::TransactionFactory(handle.GetDatabase(), ibpp::AccessMode::ReadWrite,
                                               ibpp::Isolation::ReadCommitted, ibpp::LockResolution::Wait);
            tr->Start();
            // Tests whether the optional holds a value, not the value itself. The 0 of a
            // successful Lock and the false of a refused Unlock are therefore results that end the
            // loop.
            if (auto result = attempt(tr))
                return result;
        } catch (const QVDB::Exception& e) {
            // A procedure's own deadlock arrives converted already.
            if (!IsLockConflict(e))
                throw;
            // Skips the count at the end of the loop, so attempts lost to conflicts do not use up
            // the limit for missing rows.
            continue;
        } catch (const ibpp::Exception& e) {
            // The same conflict in its unconverted form, raised by the statements that the attempt
            // runs itself.
            if (e.SqlCode() == kLockConflict)
                continue;
            trace.Error("IBPP::Exception - %s", e.ErrorMessage().c_str());
            ThrowIBPPEx(origin, e);
        } catch (...) {
            // Exceptions raised inside the two handlers above do not land here, because handlers
            // of one try block do not catch from each other. What arrives is of neither type.
            trace.Error("Unhandled exception");
            QVDB::ThrowUnknownEx(origin);
        }
        // Reached only when an attempt returned without a result. If the limit were 3, the third
        // such attempt would raise.
        if (++missing >= kMaxMissingAttempts)
            QVDB::ThrowSystemEx(origin, eErrNotFound, 0, "The case row is missing");
    }
}

int LCaseImpl::Lock(QVFC::LIdent& user)
{
    // The result is 0 when the lock was taken, 2 when another user is active in the case, 3 when
    // the case is locked already and 4 when a procedure refused. Every result but 0 rolls back
    // first, so nothing of the attempt stays.
    const std::optional<int> result = LockAttempts("ICase::Lock", "Lock", [&](const ibpp::TransactionPtr& tr) -> std::optional<int> {
        StoredProc& procedures = m_database->GetStoredProc();
        // The renewal runs in this transaction, so the later refusals with 2 and 3 undo it too.
        if (!procedures.RenewCaseLease(m_ident, user, tr)) {
            tr->Rollback();
            return 4;
        }
        auto row = db_statement(m_database->GetDatabase(), tr);
        auto other = db_statement(m_database->GetDatabase(), tr);
        // WITH LOCK holds the row from the fetch until the transaction ends. Of two callers the
        // second waits here and then reads the state the first one committed; a plain SELECT would
        // let both see an unlocked case.
        row->Prepare("SELECT c_uid, c_state FROM QVCase WHERE c_uid = ? FOR UPDATE OF c_state WITH LOCK");
        row->Set(1, db_ident2hex(m_ident));
        row->CursorExecute("case_lock");
        // No row means no result, which sends LockAttempts into another attempt until its limit is
        // reached.
        if (!row->Fetch())
            return std::nullopt;
        const int32_t state = LockedState(*row, "ICase::Lock");
        row->Close();
        // Whose lock it is does not matter: a user who already holds the case locked gets 3 as
        // well.
        if (state & kLocked) {
            tr->Rollback();
            return 3;
        }
        // Looks for bit 1 in the flags of the other users; the caller's own row is excluded, so
        // being active in the case does not stop a user from locking it.
        other->Prepare("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ? AND cu_uuid <> ? AND BIN_AND(cu_state, 1) <> 0");
        other->Set(1, db_ident2hex(m_ident));
        other->Set(2, db_ident2hex(user));
        other->Execute();
        const bool inUse = other->Fetch();
        other->Close();
        if (inUse) {
            tr->Rollback();
            return 2;
        }
        other->Prepare("UPDATE QVCase SET c_state = ? WHERE c_uid = ?");
        // The new state is built from the value read under the row lock, so no change made by
        // others in between is lost and the remaining bits are kept.
        other->Set(1, state | kLocked);
        other->Set(2, db_ident2hex(m_ident));
        other->Execute();
        // If the flag is refused, the rollback also takes back the state written just above, and
        // no case stays locked without a user marked as holding it.
        if (!procedures.SetCaseFlags(m_ident, user, static_cast<int32_t>(kUserExclusive), tr)) {
            tr->Rollback();
            return 4;
        }
        tr->Commit();
        return 0;
    });
    // Can be read without a test, because LockAttempts either returns an optional with a value or
    // raises.
    return *result;
}

bool LCaseImpl::Unlock(QVFC::LIdent& user)
{
    const std::optional<bool> result = LockAttempts("ICase::Unlock", "Unlock", [&](const ibpp::TransactionPtr& tr) -> std::optional<bool> {
        auto row = db_statement(m_database->GetDatabase(), tr);
        row->Prepare("SELECT c_uid, c_state FROM QVCase WHERE c_uid = ? FOR UPDATE OF c_state WITH LOCK");
        row->Set(1, db_ident2hex(m_ident));
        row->CursorExecute("case_unlock");
        // Nothing to release: no case row, or no lock on it.
        if (!row->Fetch())
            return true;
        const int32_t state = LockedState(*row, "ICase::Unlock");
        row->Close();
        // Without the lock bit the user's flags are left alone, and unlocking twice gives true
        // both times.
        if (!(state & kLocked)) {
            tr->Rollback();
            return true;
        }
        // The flag is reset first; if that is refused, the state is not touched and the case stays
        // locked.
        if (!m_database->GetStoredProc().ResetCaseFlags(m_ident, user, static_cast<int32_t>(kUserExclusive), tr)) {
            tr->Rollback();
            return false;
        }
        auto update = db_statement(m_database->GetDatabase(), tr);
        // In two's complement -5 has every bit set but the one worth 4, so this clears the lock
        // bit alone: state 6 becomes 2. The row is still held by this transaction, so the server
        // can work from its current value.
        update->Prepare("UPDATE QVCase SET c_state = BIN_AND(c_state, -5) WHERE c_uid = ?");
        update->Set(1, db_ident2hex(m_ident));
        update->Execute();
        tr->Commit();
        return true;
    });
    return *result;
}

} // namespace FBDB
