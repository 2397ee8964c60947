// The user's cases with the lease and the per-user case flags, roles, permissions and
// preferences.
#include "foundation/text/LTrace.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LRoleImpl.h"
#include "legacyimport/firebird/LUserImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"
#include "legacyimport/firebird/UserPrefTexts.h"

#include <algorithm>
#include <optional>

namespace FBDB {

namespace {
// Opens and closes cases for a user and reads or changes the user's case flags, roles, permissions
// and preferences. Case lists go through ReadCaseList, replacements of implicit permissions
// through SetImplicitPerms, and recent cases and issues through GetPref and SetPref. Opening is
// the longest path: lease, the user's flags, a row lock on the case, the case's state, then the
// open flag. The cases opened are remembered in m_openCases under m_openLock, and CloseCase acts
// only on those. Where both locks are needed, the handle's is taken before m_openLock.
constexpr int kLockConflict = -913;
constexpr int32_t kOpenToAll = 2;
// A bit of c_state, tested with &: a state of 6 is both open to all (2) and locked (4).
constexpr int32_t kCaseLockedState = 4;

// A macro, so that the compiler joins it with the literals around it. The branches of a UNION must
// have the same columns in the same order, and ReadCaseEntry reads these, so change the list and
// that reader together.
#define FB_CASE_COLUMNS "c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state"

// The query must deliver all four columns under these names. One that has no rp_state of its own
// has to supply it under that alias, as GetCasePerms does for a case open to all.
QVDB::SPermissionEntry ReadPermission(const ibpp::Statement& st)
{
    QVDB::SPermissionEntry entry;
    entry.m_strServiceId = ReadText(st, "PM_SUID");
    entry.m_strPermissionId = ReadText(st, "PM_UID");
    entry.m_strName = ReadText(st, "PM_NAME");
    entry.m_nState = ReadInt(st, "RP_STATE");
    return entry;
}

// The first role row of the executed query, bound to the handle; empty without one.
QVFC::TPtr<QVDB::IRole> ReadRole(ibpp::Statement& st, const QVFC::TPtr<IDatabase>& database)
{
    if (!st.Fetch())
        return {};
    QVFC::TPtr<LRoleImpl> role(new LRoleImpl(ReadInt(st, "RL_UID"), ReadText(st, "RL_NAME"), database));
    // GetType returns a reference, so the type is set by assigning to the call.
    role->GetType() = ReadInt(st, "RL_TYPE");
    // Only the first row is used; closing the cursor drops the others.
    st.Close();
    return QVFC::TPtr<QVDB::IRole>(role);
}

// The test is in the WHERE clause, so the presence of a row is the answer. A state of 6 gives 6 &
// 2 = 2 and a row; 5 gives 0 and none. A missing case and a NULL state also count as not open to
// all. It runs on a statement of its own, in the caller's transaction.
bool IsOpenToAll(const ibpp::DatabasePtr& database, const ibpp::TransactionPtr& tr, const QVFC::LIdent& caseIdent)
{
    auto st = db_statement(database, tr);
    st->Prepare("SELECT c_state FROM QVCase WHERE c_uid = ? AND BIN_AND(c_state, 2) <> 0");
    st->Set(1, db_ident2hex(caseIdent));
    st->Execute();
    const bool open = st->Fetch();
    st->Close();
    return open;
}
} // namespace

// ---- cases ----

void LUserImpl::ReadCaseList(const char* origin, const char* sql, const std::function<void(ibpp::Statement&)>& bind,
                             std::vector<QVDB::SCaseEntry>& list)
{
    RunStatements(Handle(origin), origin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare(sql);
        // The caller's parameters can be set only once the statement is prepared and must be there
        // before it is executed, hence the callback at this point.
        bind(*st);
        st->Execute();
        // One blob object on the statement's own database and transaction serves all the rows.
        auto blob = ibpp::BlobFactory(m_database->GetDatabase(), tr);
        while (st->Fetch())
            list.push_back(ReadCaseEntry(*st, blob));
    });
}

void LUserImpl::GetCases(std::vector<QVDB::SCaseEntry>& list, uint32_t mask)
{
    const QVFC::LString user = db_ident2hex(m_ident);
    // With a mask, only the user's own case flags decide: group membership and the open-to-all bit
    // play no part. A mask of 3 finds a cu_state of 2, since they share that bit, but not one of
    // 4.
    if (mask != 0) {
        ReadCaseList("IUser::GetCases",
                     "SELECT DISTINCT " FB_CASE_COLUMNS " FROM QVCase JOIN QVCaseUser ON c_uid = cu_cuid "
                     "WHERE cu_uuid = ? AND BIN_AND(cu_state, CAST(? AS INTEGER)) <> 0",
                     [&](ibpp::Statement& st) {
                         st.Set(1, user);
                         // The cast keeps the bit pattern: 0x80000000 is bound as a negative
                         // number and still selects the top bit.
                         st.Set(2, static_cast<int32_t>(mask));
                     },
                     list);
        return;
    }
    // UNION removes equal rows, so a case that is reached through two groups, or through a group
    // and the open-to-all bit, comes once.
    ReadCaseList("IUser::GetCases",
                 "SELECT " FB_CASE_COLUMNS " FROM QVCase, QVQuarrelUser, QVQuarrelCase "
                 "WHERE c_uid = qc_cuid AND qu_quid = qc_quid AND qu_uuid = ? "
                 "UNION SELECT " FB_CASE_COLUMNS " FROM QVCase WHERE BIN_AND(c_state, 2) <> 0",
                 [&](ibpp::Statement& st) { st.Set(1, user); }, list);
}

void LUserImpl::GetCasesWithPerm(const QVDB::SPermissionEntry& permission, std::vector<QVDB::SCaseEntry>& list)
{
    const QVFC::LString user = db_ident2hex(m_ident);
    const QVFC::LString& scope = permission.m_strServiceId;
    const QVFC::LString& perm = permission.m_strPermissionId;
    // Three routes lead to a case: a role the user holds in one of its groups; for a case not open
    // to all, a business role of a user who is in one of its ordinary groups; for a case open to
    // all, a business role alone. Only the scope and the permission identifier of the entry are
    // compared, not its name or state.
    ReadCaseList("IUser::GetCasesWithPerm",
                 "SELECT " FB_CASE_COLUMNS " FROM QVCase, QVQuarrelUserRole, QVQuarrelCase, QVRolePermission "
                 "WHERE c_uid = qc_cuid AND qur_quid = qc_quid AND rp_rluid = qur_rluid AND qur_uuid = ? "
                 "AND rp_suid = ? AND rp_pmuid = ? "
                 "UNION SELECT " FB_CASE_COLUMNS " FROM QVCase, QVQuarrel, QVQuarrelCase, QVQuarrelUser, "
                 "QVBusinessUserRole, QVRolePermission WHERE qc_cuid = c_uid AND qc_quid = qu_quid AND q_uid = qc_quid "
                 "AND bur_uuid = qu_uuid AND bur_rluid = rp_rluid AND q_type = 0 AND BIN_AND(c_state, 2) = 0 "
                 "AND qu_uuid = ? AND rp_suid = ? AND rp_pmuid = ? "
                 "UNION SELECT " FB_CASE_COLUMNS " FROM QVCase, QVBusinessUserRole, QVRolePermission "
                 "WHERE BIN_AND(c_state, 2) <> 0 AND bur_rluid = rp_rluid AND bur_uuid = ? AND rp_suid = ? "
                 "AND rp_pmuid = ?",
                 [&](ibpp::Statement& st) {
                     // Each branch of the UNION takes user, scope and permission in that order:
                     // the turns fill 1 to 3, 4 to 6 and 7 to 9. A further branch needs the same
                     // order and one more turn.
                     for (int i = 0; i < 3; ++i) {
                         st.Set(3 * i + 1, user);
                         st.Set(3 * i + 2, scope);
                         st.Set(3 * i + 3, perm);
                     }
                 },
                 list);
}

int LUserImpl::OpenCase(const QVFC::LIdent& caseIdent)
{
    static constexpr const char* kOrigin = "IUser::OpenCase";
    QVFC::LTrace trace("IUser", "OpenCase");
    IDatabase& handle = Handle(kOrigin);
    // Held over all tries, so that no other thread uses the handle between a failed try and the
    // next. The loop takes the same lock again in each turn, which needs a lock its owner may take
    // twice.
    QVFC::LScopedLock whole(handle.GetLock());
    const QVFC::LString caseHex = db_ident2hex(caseIdent);
    const QVFC::LString userHex = db_ident2hex(m_ident);
    // A turn ends in a return or an exception; only a lock conflict starts another.
    for (;;) {
        QVFC::LScopedLock once(handle.GetLock());
        // In a transaction begun by the caller this method neither commits nor rolls back: a
        // refusal returns its code and leaves what was done to the caller.
        bool own = !handle.InTransaction();
        ibpp::TransactionPtr tr;
        // An own transaction is rolled back on every way out but the commit.
        auto refuse = [&](int code) {
            if (own)
                tr->Rollback();
            return code;
        };
        try {
            CallRunHook(kOrigin);
            if (own) {
                // Wait lets a second opener stand in line for the case row instead of failing at
                // once, and read committed lets it then see what the first one committed.
                tr = ibpp::TransactionFactory(handle.GetDatabase(), ibpp::AccessMode::ReadWrite,
                                              ibpp::Isolation::ReadCommitted, ibpp::LockResolution::Wait);
                tr->Start();
            } else {
                tr = handle.GetTransaction();
            }
            StoredProc& procedures = handle.GetStoredProc();
            // The lease is renewed before anything is checked, but in the same transaction. A
            // later refusal of an own transaction therefore undoes the renewal too, for instance
            // when the case turns out not to exist.
            if (!procedures.RenewCaseLease(caseIdent, m_ident, tr))
                return refuse(kLeaseFailed);
            auto flags = db_statement(handle.GetDatabase(), tr);
            flags->Prepare("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ? AND cu_uuid = ?");
            flags->Set(1, caseHex);
            flags->Set(2, userHex);
            flags->Execute();
            // No row means that the user has no flags for this case yet, which is no obstacle to
            // opening it.
            if (flags->Fetch()) {
                int32_t state = 0;
                if (flags->Get(1, state)) {
                    // Called for the rollback alone; the code it returns is dropped because the
                    // next line raises.
                    refuse(0);
                    QVDB::ThrowMiscEx(kOrigin, 19, "Unexpected NULL in Case User State field");
                }
                flags->Close();
                // Tested before the open flag: when both are set the answer is kCaseLocked.
                if (state & static_cast<int32_t>(kCaseExclusive))
                    return refuse(kCaseLocked);
                // The flag in the database decides, not m_openCases. A case left open by another
                // object of the same user is reported as already open, and it does not join this
                // object's list, so CloseCase here will not reset it.
                if (state & static_cast<int32_t>(kCaseOpen))
                    return refuse(kAlreadyOpen);
            }
            auto row = db_statement(handle.GetDatabase(), tr);
            // WITH LOCK holds the row until the transaction ends, so the state read below cannot
            // be changed by another transaction before the open flag is committed.
            row->Prepare("SELECT c_uid, c_state FROM QVCase WHERE c_uid = ? FOR UPDATE OF c_state WITH LOCK");
            row->Set(1, caseHex);
            row->CursorExecute("case_open");
            // The first place where a missing case shows, as the steps above do not read QVCase
            // here.
            if (!row->Fetch())
                return refuse(kNoSuchCase);
            std::string uid;
            if (row->Get(1, uid)) {
                refuse(0);
                QVDB::ThrowMiscEx(kOrigin, 19, "Unexpected NULL in Case UID field");
            }
            int32_t caseState = 0;
            if (row->Get(2, caseState)) {
                refuse(0);
                QVDB::ThrowMiscEx(kOrigin, 19, "Unexpected NULL in Case State field");
            }
            // Closing ends the cursor only; the row lock belongs to the transaction and stays.
            row->Close();
            if (caseState & kCaseLockedState)
                return refuse(kCaseLocked);
            // A refusal by this procedure is reported with the same code as a failed lease.
            if (!procedures.SetCaseFlags(caseIdent, m_ident, static_cast<int32_t>(kCaseOpen), tr))
                return refuse(kLeaseFailed);
            if (own)
                tr->Commit();
            // The case is remembered after the commit, so a commit that raises does not leave it
            // in the list.
            QVFC::LScopedLock list(m_openLock);
            // The case may be listed already, for example when its open flag was cleared through
            // ResetCaseFlags and it is now opened again. CloseCase erases one entry, so there must
            // be no second.
            if (std::find(m_openCases.begin(), m_openCases.end(), caseIdent) == m_openCases.end())
                m_openCases.push_back(caseIdent);
            return kOpened;
        } catch (const QVDB::Exception&) {
            // The procedures' errors, a deadlock among them, end the opening.
            throw;
        } catch (const ibpp::Exception& e) {
            // -913 is Firebird's code for a deadlock or lock conflict. An own transaction is let
            // go as tr leaves the loop body, and the next turn starts a new one and repeats all
            // the steps.
            if (e.SqlCode() == kLockConflict)
                continue;
            trace.Error("IBPP::Exception - %s", e.ErrorMessage().c_str());
            ThrowIBPPEx(kOrigin, e);
        } catch (...) {
            QVDB::ThrowUnknownEx(kOrigin);
        }
    }
}

bool LUserImpl::CloseCase(const QVFC::LIdent& caseIdent)
{
    QVFC::LTrace trace("IUser", "CloseCase");
    trace.Test("User '%s' closing case %s", m_strUserName.c_str(), caseIdent.ToBase32String().c_str());
    IDatabase& handle = Handle("StoredProc::ResetCaseFlags");
    // The handle's lock comes first, then m_openLock, the order OpenCase uses. The reverse could
    // leave two threads waiting for each other.
    QVFC::LScopedLock lock(handle.GetLock());
    QVFC::LScopedLock list(m_openLock);
    const auto found = std::find(m_openCases.begin(), m_openCases.end(), caseIdent);
    if (found == m_openCases.end())
        return true;
    // If this raises, the entry is not erased and the case can be closed again later. If it
    // returns false, the entry goes all the same and the caller gets the false.
    const bool reset = handle.GetStoredProc().ResetCaseFlags(caseIdent, m_ident, static_cast<int32_t>(kCaseOpen));
    m_openCases.erase(found);
    return reset;
}

// Changes the flags in the database only. An open flag set this way does not enter m_openCases, so
// CloseCase would not reset it.
bool LUserImpl::SetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags)
{
    return Handle("StoredProc::SetCaseFlags").GetStoredProc().SetCaseFlags(caseIdent, m_ident, static_cast<int32_t>(flags));
}

// Like SetCaseFlags it leaves m_openCases alone: a case whose open flag is cleared here is still
// listed by OpenCases until CloseCase.
bool LUserImpl::ResetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags)
{
    return Handle("StoredProc::ResetCaseFlags")
        .GetStoredProc()
        .ResetCaseFlags(caseIdent, m_ident, static_cast<int32_t>(flags));
}

uint32_t LUserImpl::GetCaseFlags(const QVFC::LIdent& caseIdent)
{
    return RunStatements(Handle("IUser::GetCaseFlags"), "IUser::GetCaseFlags", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ? AND cu_uuid = ?");
        st->Set(1, db_ident2hex(caseIdent));
        st->Set(2, db_ident2hex(m_ident));
        st->Execute();
        // The starting value is the answer when there is no row. OpenCase is stricter with the
        // same column and raises on NULL.
        int32_t state = 0;
        if (st->Fetch())
            st->Get("CU_STATE", state);
        st->Close();
        return static_cast<uint32_t>(state);
    });
}

bool LUserImpl::LockCaseExclusive(const QVFC::LIdent&)
{
    QVDB::ThrowNotImplEx("IUser::LockCaseExclusive");
}

// ---- roles and permissions ----

bool LUserImpl::SetBusinessRole(const QVFC::LIdent& business, int role)
{
    return RunStatements(Handle("IUser::SetBusinessRole"), "IUser::SetBusinessRole", EAccess::eWrite,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             // The subquery limits the change to the link with a type-0 role. With
                             // links to role 3 (type 0) and role 40 (type 1), setting 5 turns the
                             // 3 into 5 and leaves 40, whose permissions GetBusinessPerms reads.
                             // Being an UPDATE, it creates no link where the user has none.
                             st->Prepare("UPDATE QVBusinessUserRole SET bur_rluid = ? WHERE bur_beuid = ? AND "
                                         "bur_uuid = ? AND bur_rluid IN (SELECT rl_uid FROM QVRole WHERE rl_type = 0)");
                             st->Set(1, static_cast<int32_t>(role));
                             st->Set(2, db_ident2hex(business));
                             st->Set(3, db_ident2hex(m_ident));
                             st->Execute();
                             return true;
                         });
}

QVFC::TPtr<QVDB::IRole> LUserImpl::GetBusinessRole(const QVFC::LIdent& business)
{
    return RunStatements(Handle("IUser::GetBusinessRole"), "IUser::GetBusinessRole", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             // A user may also be linked to a type-1 role in the same business;
                             // the filter keeps that one from being returned as the user's role.
                             st->Prepare("SELECT rl_uid, rl_name, rl_type FROM QVBusinessUserRole JOIN QVRole ON "
                                         "bur_rluid = rl_uid WHERE bur_beuid = ? AND bur_uuid = ? AND rl_type = 0");
                             st->Set(1, db_ident2hex(business));
                             st->Set(2, db_ident2hex(m_ident));
                             st->Execute();
                             return ReadRole(*st, m_database);
                         });
}

bool LUserImpl::SetImplicitPerms(const char* origin, bool caseRole, const QVFC::LIdent& scope,
                                 const std::vector<QVDB::SPermissionEntry>* list)
{
    IDatabase& handle = Handle(origin);
    // Serves the four setters of business and case permissions. Lookup, removal and inserts share
    // a transaction, so in an own one a failed insert brings the old permissions back.
    return RunStatements(handle, origin, EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        StoredProc& procedures = handle.GetStoredProc();
        const int32_t role = caseRole ? procedures.GetImplicitCaseRole(scope, m_ident, tr)
                                      : procedures.GetImplicitBusinessRole(scope, m_ident, tr);
        // A negative number means that there is no such role. This is checked before the removal,
        // so false also means that nothing was deleted.
        if (role < 0)
            return false;
        auto remove = db_statement(handle.GetDatabase(), tr);
        // The list replaces the whole set and is not merged: permissions A and B followed by a
        // list of B and C leave B and C.
        remove->Prepare("DELETE FROM QVRolePermission WHERE rp_rluid = ?");
        remove->Set(1, role);
        remove->Execute();
        // A null list, from the SetUserType forms, and an empty one have the same effect: the role
        // stays, without permissions.
        if (list && !list->empty()) {
            auto insert = db_statement(handle.GetDatabase(), tr);
            // Prepared once and executed for each entry, with all four parameters set anew every
            // time.
            insert->Prepare("INSERT INTO QVRolePermission ( rp_rluid, rp_suid, rp_pmuid, rp_state )      VALUES        "
                            "          ( ?, ?, ?, ? );");
            for (const QVDB::SPermissionEntry& entry : *list) {
                insert->Set(1, role);
                insert->Set(2, entry.m_strServiceId);
                insert->Set(3, entry.m_strPermissionId);
                insert->Set(4, entry.m_nState);
                insert->Execute();
            }
        }
        return true;
    });
}

bool LUserImpl::SetBusinessPerms(const QVFC::LIdent& business, const std::vector<QVDB::SPermissionEntry>& list)
{
    return SetImplicitPerms("IUser::SetBusinessPerms", false, business, &list);
}

bool LUserImpl::SetBusinessPermsSetUserType(const QVFC::LIdent& business, int)
{
    // The null list asks for removal only. Errors carry the name IUser::SetBusinessPerms, as for
    // the method above.
    return SetImplicitPerms("IUser::SetBusinessPerms", false, business, nullptr);
}

void LUserImpl::GetBusinessPerms(const QVFC::LIdent& business, std::vector<QVDB::SPermissionEntry>& list)
{
    RunStatements(Handle("IUser::GetBusinessPerms"), "IUser::GetBusinessPerms", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // A permission is identified by scope and identifier together, so both are joined. Only
        // type-1 roles count: what the user may do through the type-0 role from GetBusinessRole is
        // not in this list.
        st->Prepare("SELECT pm_suid, pm_uid, pm_name, rp_state FROM QVBusinessUserRole, QVRolePermission, "
                    "QVPermission, QVRole WHERE pm_suid = rp_suid AND pm_uid = rp_pmuid AND rp_rluid = bur_rluid "
                    "AND rl_uid = rp_rluid AND bur_uuid = ? AND rl_type = 1 AND bur_beuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Set(2, db_ident2hex(business));
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadPermission(*st));
    });
}

bool LUserImpl::AddCase(const QVFC::LIdent& caseIdent)
{
    // Case first, user second, as the procedure expects; both have the same type.
    return Handle("StoredProc::AddCaseUser").GetStoredProc().AddCaseUser(caseIdent, m_ident);
}

bool LUserImpl::RemoveCase(const QVFC::LIdent& caseIdent)
{
    return Handle("StoredProc::RemoveCaseUser").GetStoredProc().RemoveCaseUser(caseIdent, m_ident);
}

bool LUserImpl::SetCaseRole(const QVFC::LIdent& caseIdent, int role)
{
    return RunStatements(Handle("IUser::SetCaseRole"), "IUser::SetCaseRole", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Only the link in the case's own group (type 1) changes, and there only the one to a
        // type-0 role. Roles the user holds in other groups that contain the case stay. The case
        // is the last parameter because it stands inside the subquery.
        st->Prepare("UPDATE QVQuarrelUserRole SET qur_rluid = ? WHERE qur_uuid = ? AND qur_quid IN "
                    "(SELECT qc_quid FROM QVQuarrelCase JOIN QVQuarrel ON qc_quid = q_uid WHERE q_type = 1 AND "
                    "qc_cuid = ?) AND qur_rluid IN (SELECT rl_uid FROM QVRole WHERE rl_type = 0)");
        st->Set(1, static_cast<int32_t>(role));
        st->Set(2, db_ident2hex(m_ident));
        st->Set(3, db_ident2hex(caseIdent));
        st->Execute();
        return true;
    });
}

QVFC::TPtr<QVDB::IRole> LUserImpl::GetCaseRole(const QVFC::LIdent& caseIdent)
{
    return RunStatements(Handle("IUser::GetCaseRole"), "IUser::GetCaseRole", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        if (IsOpenToAll(m_database->GetDatabase(), tr, caseIdent)) {
            // The user is not consulted: for a case open to all everybody gets the same role, and
            // there is no parameter to bind.
            st->Prepare("SELECT rl_uid, rl_name, rl_type FROM QVRole WHERE rl_uid = 1");
        } else {
            st->Prepare("SELECT rl_uid, rl_name, rl_type FROM QVQuarrelCase, QVQuarrelUserRole, QVQuarrel, QVRole "
                        "WHERE qc_quid = qur_quid AND q_uid = qur_quid AND rl_uid = qur_rluid AND qc_cuid = ? "
                        "AND qur_uuid = ? AND rl_type = 0");
            st->Set(1, db_ident2hex(caseIdent));
            st->Set(2, db_ident2hex(m_ident));
        }
        st->Execute();
        return ReadRole(*st, m_database);
    });
}

bool LUserImpl::SetCasePerms(const QVFC::LIdent& caseIdent, const std::vector<QVDB::SPermissionEntry>& list)
{
    QVFC::LTrace trace("IUser", "SetCasePerms");
    return SetImplicitPerms("IUser::SetCasePerms", true, caseIdent, &list);
}

bool LUserImpl::SetCasePermsSetUserType(const QVFC::LIdent& caseIdent, int)
{
    // Empties the permissions of the user's implicit role for the case, reporting errors under
    // IUser::SetCasePerms.
    return SetImplicitPerms("IUser::SetCasePerms", true, caseIdent, nullptr);
}

void LUserImpl::GetCasePerms(const QVFC::LIdent& caseIdent, std::vector<QVDB::SPermissionEntry>& list)
{
    QVFC::LTrace trace("IUser", "GetCasePerms");
    RunStatements(Handle("IUser::GetCasePerms"), "IUser::GetCasePerms", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        if (IsOpenToAll(m_database->GetDatabase(), tr, caseIdent)) {
            // The constant takes the place of a role's state, so that ReadPermission finds its
            // column. A pm_state of 3 has bit 2 and is listed; 1 is not.
            st->Prepare("SELECT pm_suid, pm_uid, pm_name, 3 AS rp_state FROM QVPermission WHERE BIN_AND(pm_state, 2) <> 0");
        } else {
            // The permissions of the user's type-1 role in a group of the case; those of a type-0
            // role are left to GetAllCasePerms.
            st->Prepare("SELECT pm_suid, pm_uid, pm_name, rp_state FROM QVQuarrelCase, QVQuarrelUserRole, "
                        "QVRolePermission, QVPermission, QVRole WHERE pm_suid = rp_suid AND pm_uid = rp_pmuid AND "
                        "rp_rluid = qur_rluid AND rl_uid = rp_rluid AND qur_quid = qc_quid AND qur_uuid = ? AND "
                        "rl_type = 1 AND qc_cuid = ?");
            st->Set(1, db_ident2hex(m_ident));
            st->Set(2, db_ident2hex(caseIdent));
        }
        st->Execute();
        while (st->Fetch())
            list.push_back(ReadPermission(*st));
    });
}

void LUserImpl::GetAllCasePerms(const QVFC::LIdent& caseIdent, std::vector<QVDB::SPermissionEntry>& list, bool)
{
    RunStatements(Handle("IUser::GetAllCasePerms"), "IUser::GetAllCasePerms", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        const QVFC::LString user = db_ident2hex(m_ident);
        auto st = db_statement(m_database->GetDatabase(), tr);
        if (IsOpenToAll(m_database->GetDatabase(), tr, caseIdent)) {
            // Role 1 is not tied to the user's business role rows, so its permissions come once
            // for each such row, and not at all for a user without one. The merge below folds the
            // repeats into one entry.
            st->Prepare("SELECT pm_suid, pm_uid, pm_name, rp_state FROM QVRole, QVBusinessUserRole, QVRolePermission, "
                        "QVPermission WHERE pm_suid = rp_suid AND pm_uid = rp_pmuid AND rp_rluid = rl_uid AND "
                        "((bur_rluid = rl_uid AND rl_type = 1) OR rl_uid = 1) AND bur_uuid = ? "
                        "ORDER BY pm_suid, pm_uid");
            st->Set(1, user);
            st->Execute();
        } else {
            // Roles of both types count here. The ORDER BY is needed by the merge, which compares
            // a row only with the one before it.
            st->Prepare("SELECT pm_suid, pm_uid, pm_name, rp_state FROM QVQuarrelCase, QVQuarrelUserRole, QVQuarrel, "
                        "QVRolePermission, QVPermission WHERE pm_suid = rp_suid AND pm_uid = rp_pmuid AND "
                        "rp_rluid = qur_rluid AND q_uid = qur_quid AND qc_quid = qur_quid AND qc_cuid = ? AND "
                        "qur_uuid = ? AND q_type = 1 ORDER BY pm_suid, pm_uid");
            st->Set(1, db_ident2hex(caseIdent));
            st->Set(2, user);
            st->Execute();
            // The first fetch decides between the two sources. A role in the case's own group that
            // has no permissions gives no row either and also leads to the business roles.
            if (!st->Fetch()) {
                // No role in the case's own group: the user's business roles answer. Read in the same
                // transaction: the handle's stays as the caller left it.
                st->Prepare("SELECT pm_suid, pm_uid, pm_name, rp_state FROM QVBusinessEntityUser, QVBusinessUserRole, "
                            "QVRolePermission, QVPermission WHERE pm_suid = rp_suid AND pm_uid = rp_pmuid AND "
                            "rp_rluid = bur_rluid AND beu_beuid = bur_beuid AND beu_uuid = bur_uuid AND bur_uuid = ? "
                            "ORDER BY pm_suid, pm_uid");
                st->Set(1, user);
                st->Execute();
            } else {
                // The first row is read already: merge from it.
                QVDB::SPermissionEntry current = ReadPermission(*st);
                // Rows of the same scope and permission are joined by or'ing their states: (S, P,
                // 1), (S, P, 2), (S, Q, 1) become (S, P, 3) and (S, Q, 1).
                while (st->Fetch()) {
                    QVDB::SPermissionEntry next = ReadPermission(*st);
                    if (next.m_strServiceId == current.m_strServiceId && next.m_strPermissionId == current.m_strPermissionId) {
                        current.m_nState |= next.m_nState;
                    } else {
                        list.push_back(current);
                        current = next;
                    }
                }
                // An entry is appended when the next one differs, so the last is still pending
                // after the loop.
                list.push_back(current);
                // This result is complete; going on would fetch again from the finished statement.
                return;
            }
        }
        // The same merge for the open case and for the business roles. Here no row has been read
        // yet and there may be none, hence the optional.
        std::optional<QVDB::SPermissionEntry> current;
        while (st->Fetch()) {
            QVDB::SPermissionEntry next = ReadPermission(*st);
            if (current && next.m_strServiceId == current->m_strServiceId &&
                next.m_strPermissionId == current->m_strPermissionId) {
                current->m_nState |= next.m_nState;
                continue;
            }
            if (current)
                list.push_back(*current);
            current = next;
        }
        // Appends the pending last entry; without any row the list stays as it was.
        if (current)
            list.push_back(*current);
    });
}

// ---- preferences ----

QVFC::LString LUserImpl::GetPref(const QVFC::LString& key)
{
    return RunStatements(Handle("IUser::GetPref"), "IUser::GetPref", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT up_value FROM QVUserPref WHERE up_uuid = ? AND up_key = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Set(2, key);
        st->Execute();
        QVFC::LString value;
        // Should the key have several rows, the last one fetched is returned.
        while (st->Fetch())
            value = ReadText(*st, "UP_VALUE");
        return value;
    });
}

void LUserImpl::SetPref(const QVFC::LString& key, const QVFC::LString& value)
{
    // The removal and the insert in one transaction: a failed insert keeps the old value.
    RunStatements(Handle("IUser::SetPref"), "IUser::SetPref", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        // Removing first makes the method serve new and existing keys alike, and leaves a single
        // row for the key.
        auto remove = db_statement(m_database->GetDatabase(), tr);
        // As in Delete, a failure of the removal is raised under IUser::RemovePref, to tell it
        // from one of the insert.
        try {
            remove->Prepare("DELETE FROM QVUserPref WHERE up_uuid = ? AND up_key = ?");
            remove->Set(1, db_ident2hex(m_ident));
            remove->Set(2, key);
            remove->Execute();
        } catch (const ibpp::Exception& e) {
            ThrowIBPPEx("IUser::RemovePref", e);
        }
        auto insert = db_statement(m_database->GetDatabase(), tr);
        insert->Prepare("INSERT INTO QVUserPref (up_uuid, up_key, up_value) VALUES (?, ?, ?)");
        insert->Set(1, db_ident2hex(m_ident));
        insert->Set(2, key);
        // An empty value is written as a row too, though GetPref then answers as for a missing
        // key.
        insert->Set(3, value);
        insert->Execute();
    });
}

void LUserImpl::RemovePref(const QVFC::LString& key)
{
    RunStatements(Handle("IUser::RemovePref"), "IUser::RemovePref", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // A key without a row is no error: nothing is deleted.
        st->Prepare("DELETE FROM QVUserPref WHERE up_uuid = ? AND up_key = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Set(2, key);
        st->Execute();
    });
}

void LUserImpl::GetAllPrefs(std::map<QVFC::LString, QVFC::LString>& prefs)
{
    RunStatements(Handle("IUser::GetAllPrefs"), "IUser::GetAllPrefs", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Every key of the user comes back, the ones SetRecentCases and SetIssuePrefs write
        // included.
        st->Prepare("SELECT up_key, up_value FROM QVUserPref WHERE up_uuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        while (st->Fetch())
            prefs.emplace(ReadText(*st, "UP_KEY"), ReadText(*st, "UP_VALUE"));
    });
}

void LUserImpl::SetPrefs(const std::map<QVFC::LString, QVFC::LString>& prefs)
{
    // Each key is set by a SetPref of its own. Unless the caller has begun a transaction on the
    // handle, a failure midway keeps the keys already written. Preferences not in the map are not
    // touched.
    for (const auto& [key, value] : prefs)
        SetPref(key, value);
}

void LUserImpl::GetRecentCases(std::vector<QVFC::LIdent>& list)
{
    // The list is spread over numbered keys from 0 upwards and the first empty value ends it. With
    // values under 0 and 1, the key for 2 is read, found empty and the loop stops; anything after
    // a gap is not reached.
    for (int n = 0;; ++n) {
        const QVFC::LString value = GetPref(RecentCasesKey(n));
        if (value.empty())
            break;
        ParseRecentCases(value, list);
    }
}

void LUserImpl::SetRecentCases(const std::vector<QVFC::LIdent>& list)
{
    const std::vector<QVFC::LString> values = RecentCasesValues(list);
    // The values get the numbers from 0 on in their order, which is the order GetRecentCases reads
    // them in.
    for (size_t n = 0; n < values.size(); ++n)
        SetPref(RecentCasesKey(static_cast<int>(n)), values[n]);
}

void LUserImpl::GetIssuePrefs(const QVFC::LIdent& caseIdent, std::vector<int>& issues, std::vector<bool>&, int&)
{
    // Only the issues are filled; the active flags and the primary issue keep what the caller had
    // in them.
    ParseCurrentIssues(GetPref(CurrentIssuesKey(caseIdent)), issues);
}

void LUserImpl::SetIssuePrefs(const QVFC::LIdent& caseIdent, const std::vector<int>& issues, const std::vector<bool>&, int)
{
    // One preference per case, under the key GetIssuePrefs reads; the active flags and the primary
    // issue passed in are dropped.
    SetPref(CurrentIssuesKey(caseIdent), CurrentIssuesValue(issues));
}

} // namespace FBDB
