/*
 * Changes who belongs to a business or a case, with the roles and lease flags that go with it,
 * through query sets and SQL on one connection. Operations hold the given lock while they use the
 * database; those that add members, look up implicit roles or take a user out of a case also open
 * a transaction, so a return before Commit leaves no half-made membership. Joining a case builds a
 * chain of group, member row, default role and implicit role, and leaving takes it down.
 * Operations call one another under the lock, so one thread must be able to enter it twice.
 */
#include "repositorydb/database/CRepositoryManager.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "fileutil/progress/ReportException.h"
#include "foundation/threads/LScopedLock.h"
#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/RepCaseUserQuerySets.h"
#include "repositorydb/schema/RepQuarrelQuerySets.h"
#include "repositorydb/schema/RepRelationQuerySets.h"
#include "repositorydb/schema/RepRoleQuerySets.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;
using QVFC::LScopedLock;
using QVFC::LString;

namespace {
// Role id a new member gets when DefaultRole finds no role row to use.
constexpr int32_t kFallbackRole = 6;
// Type number shared by implicit roles and implicit groups. RemoveCaseUser filters both tables on
// it, so a row stored with another number would not be found again there.
constexpr int32_t kImplicit = 1;

// Callers pass unsigned ids, while the query sets and SQL values take int32_t. Ids up to
// 2147483647 keep their value; a larger one turns negative, as 4294967295 becomes -1.
int32_t Id(uint32_t id)
{
    return static_cast<int32_t>(id);
}

// Widens an id for the %lu of the log and name formats. Arguments of a printf-style call are not
// converted to the type the format names, and unsigned long is wider than uint32_t on some
// platforms.
unsigned long U(uint32_t id)
{
    return id;
}
} // namespace

// Both pointers are stored as given and not released here, so the database and the lock must
// outlive the manager.
CRepositoryManager::CRepositoryManager(CRepositoryDB* database, QVFC::LSyncObject* lock)
    : m_pDB(database), m_pLock(lock)
{
}

// Inserts a role row of the implicit type and hands its id back through roleId. It links the role
// to nobody: the caller adds the row that ties it to a user. It opens no transaction either, so
// the callers here open theirs first; if the second write fails, their rollback also removes the
// row with the temporary name.
bool CRepositoryManager::CreateImplicitRole(uint32_t& roleId, bool forCase)
{
    LScopedLock lock(m_pLock);
    CRepRoleQuerySet role(m_pDB);
    role.OpenForInsert();
    // The final name contains the row's own id, which is known only after the insert, so the row
    // is first stored under a placeholder.
    role.m_strName = forCase ? "<_case_implicit_TEMP>" : "<_business_implicit_TEMP>";
    role.m_nType = kImplicit;
    role.m_nState = 0;
    if (!role.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not save new implicit role for role %lu", U(roleId));
        return false;
    }
    roleId = static_cast<uint32_t>(role.m_nId);
    // Second write of the same row: a case role that received id 42 is renamed to
    // <_case_implicit_42>, a business role to <_business_implicit_42>.
    role.m_strName.Format(forCase ? "<_case_implicit_%lu>" : "<_business_implicit_%lu>", U(roleId));
    if (!role.Update()) {
        CXLogPPErrorF("CRepositoryManager could not save implicit role for role %lu", U(roleId));
        return false;
    }
    return true;
}

// Fills role in both outcomes, so callers may ignore the result: true means the id came from a
// stored role, false that it is the fallback. logMissing decides whether the fallback leaves a
// warning in the log.
bool CRepositoryManager::DefaultRole(int32_t& role, bool logMissing)
{
    CRepRoleQuerySetByState byState(m_pDB);
    if (byState.Open(false) && byState.MoveFirst()) {
        role = byState.m_nId;
        return true;
    }
    role = kFallbackRole;
    if (logMissing)
        CXLogPPWarn("CRepositoryManager unable to find default role for adding user to business.");
    return false;
}

// Makes the user a member of the business and gives the member a default role. A user who is
// already a member counts as success and keeps the present roles, because the method returns
// before either insert.
bool CRepositoryManager::SP_ADDBUSINESSUSER(uint32_t business, uint32_t user)
{
    LScopedLock lock(m_pLock);
    // One bound look-up (kept prepared from user to user), then an insert that reads no rows.
    auto f = [&](int32_t field) { return m_pDB->GetFieldName(RS::QVBUSINESSENTITYUSER, field); };
    // Table and field names come from the schema and are joined into the text, while the two ids
    // are bound. The text is therefore the same for each user, which is what lets the prepared
    // statement be used again.
    const std::string exists = "SELECT COUNT(*) FROM " + m_pDB->GetTableName(RS::QVBUSINESSENTITYUSER) + " WHERE " +
                               f(RS::BEU_BEUID) + " = ? AND " + f(RS::BEU_UUID) + " = ?";
    _variant_t members;
    // The values fill the question marks in order: business first, then user.
    if (!m_pDB->ExecuteScalar(exists, {Id(business), Id(user)}, members))
        return false;
    if (members.ToLong() > 0)
        return true;
    // Opened after the look-up, so that an existing member costs no transaction. From here the
    // member row and its role row stand or fall together.
    CTransaction transaction(m_pDB);
    CBusinessEntityUserQuerySet member(m_pDB);
    member.m_nBusinessId = Id(business);
    member.m_nUserId = Id(user);
    if (!member.OpenForInsert() || !member.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not add user %lu to business %lu", U(user), U(business));
        return false;
    }
    int32_t role = 0;
    // The result is not needed: without a default role, role becomes 6 and the warning is logged.
    DefaultRole(role, true);
    CBusinessEntityRoleQuerySet roles(m_pDB);
    roles.m_nBusinessId = Id(business);
    roles.m_nUserId = Id(user);
    roles.m_nRoleId = role;
    if (!roles.OpenForInsert() || !roles.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not save the role of user %lu in business %lu", U(user), U(business));
        return false;
    }
    return transaction.Commit();
}

// Deletes the member row if there is one. A user who was not a member is no error, so a repeated
// call also returns true; false means that the look-up could not be opened.
bool CRepositoryManager::SP_REMOVEBUSINESSUSER(uint32_t business, uint32_t user)
{
    LScopedLock lock(m_pLock);
    CBusinessEntityUserQuerySetByBusinessAndUser member(m_pDB, Id(business), Id(user));
    if (!member.Open(false)) {
        CXLogPPErrorF("CRepositoryManager could not open table for relationship between business %lu and user %lu",
                      U(business), U(user));
        return false;
    }
    if (member.MoveFirst())
        member.DeleteCurrentRecord();
    return true;
}

// Finds the user's implicit role in the business or makes one on first use, so a later call
// returns the same id. The look-up and the inserts share one lock and one transaction, so another
// thread using the same lock cannot create a second role in between.
uint32_t CRepositoryManager::GetImplicitBusinessRole(uint32_t business, uint32_t user)
{
    LScopedLock lock(m_pLock);
    CTransaction transaction(m_pDB);
    CBusinessEntityRoleQuerySetByBusinessUserAndRoleType found(m_pDB, Id(business), Id(user));
    if (!found.Open(false)) {
        CXLogPPErrorF("CRepositoryManager could not get the default role for business %lu and user %lu", U(business),
                      U(user));
        return 0;
    }
    // Here the role id is a column of the link row between business, user and role, hence
    // m_nRoleId; GetImplicitCaseRole reads a role's own id instead.
    if (found.MoveFirst()) {
        transaction.Commit();
        return static_cast<uint32_t>(found.m_nRoleId);
    }
    // CreateImplicitRole takes the same lock again and writes inside this transaction. Its role is
    // of no use without the link row below, so a failure there rolls both back.
    uint32_t role = 0;
    if (!CreateImplicitRole(role, false))
        return 0;
    CBusinessEntityRoleQuerySet roles(m_pDB);
    roles.m_nBusinessId = Id(business);
    roles.m_nUserId = Id(user);
    roles.m_nRoleId = Id(role);
    if (!roles.OpenForInsert() || !roles.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not save role for business %lu and user %lu", U(business), U(user));
        return 0;
    }
    // The id is handed out after the commit has succeeded; before that the role could still
    // disappear.
    return transaction.Commit() ? role : 0;
}

// Adds the user to the case's implicit group, creating the group for the first user. A new member
// gets two role rows: a default role and an implicit role of their own, which starts with copies
// of the permissions of their implicit business roles. All writes share one transaction, so a
// failure at any step leaves neither a group without a member nor a member without roles.
bool CRepositoryManager::SP_ADDCASEUSER(uint32_t caseId, uint32_t user)
{
    LScopedLock lock(m_pLock);
    CTransaction transaction(m_pDB);
    CRepQuarrelCaseQuerySetByCaseAndQuarrelType implicitGroup(m_pDB, Id(caseId));
    if (!implicitGroup.Open(false)) {
        CXLogPPErrorF("CRepositoryManager could not find implicit quarrel for case %lu", U(caseId));
        return false;
    }
    int32_t group = 0;
    if (implicitGroup.MoveFirst()) {
        group = implicitGroup.m_nId;
    } else {
        // First user of this case: the group is inserted under a placeholder name, renamed with
        // its new id (id 12 gives <_case_implicit_12>), then linked to the case. Without the link
        // row the next call would not find the group and would create another.
        CRepQuarrelQuerySet quarrel(m_pDB);
        quarrel.m_strName = "<_case_implicit_TEMP>";
        quarrel.m_nType = kImplicit;
        if (!quarrel.AddNew()) {
            CXLogPPErrorF("CRepositoryManager could not save new implicit quarrel for case %lu", U(caseId));
            return false;
        }
        group = quarrel.m_nId;
        quarrel.m_strName.Format("<_case_implicit_%lu>", U(static_cast<uint32_t>(group)));
        if (!quarrel.Update()) {
            CXLogPPErrorF("CRepositoryManager could not save implicit quarrel for case %lu", U(caseId));
            return false;
        }
        CRepQuarrelCaseQuerySet link(m_pDB);
        link.m_nQuarrelId = group;
        link.m_nCaseId = Id(caseId);
        if (!link.AddNew()) {
            CXLogPPErrorF("CRepositoryManager could not save case relationship for new implicit quarrel for case %lu",
                          U(caseId));
            return false;
        }
    }
    const unsigned long g = U(static_cast<uint32_t>(group));
    CRepQuarrelUserQuerySetByIds member(m_pDB, Id(user), group);
    if (!member.Open(false)) {
        CXLogPPErrorF("CRepositoryManager could not open quarrel table for quarrel %lu and user %lu", g, U(user));
        return false;
    }
    // Already a member: stop before the role inserts, so that a repeated call does not add a
    // second implicit role.
    if (member.MoveFirst())
        return transaction.Commit();
    // The query set that just found no row is reused for the insert, so its key fields have to be
    // set here.
    member.m_nQuarrelId = group;
    member.m_nUserId = Id(user);
    if (!member.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not save quarrel table for quarrel %lu and user %lu", g, U(user));
        return false;
    }

    CDefaultRoleQuerySetByCaseAndUser businessRole(m_pDB, Id(caseId), Id(user));
    if (!businessRole.Open(false)) {
        CXLogPPErrorF("CRepositoryManager could not open role table for case %lu and user %lu", U(caseId), U(user));
        return false;
    }
    // A role found for this case and user takes precedence. Otherwise DefaultRole chooses, without
    // a warning, and may give 6.
    int32_t role = 0;
    if (businessRole.MoveFirst())
        role = businessRole.m_nId;
    else
        DefaultRole(role, false);
    CRepQuarrelUserRoleQuerySet roles(m_pDB);
    roles.m_nQuarrelId = group;
    roles.m_nUserId = Id(user);
    roles.m_nRoleId = role;
    if (!roles.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not save the default role for quarrel %lu and user %lu", g, U(user));
        return false;
    }
    uint32_t implicitRole = 0;
    if (!CreateImplicitRole(implicitRole, true)) {
        CXLogPPErrorF("CRepositoryManager could not save the implicit role for quarrel %lu and user %lu", g, U(user));
        return false;
    }
    // Second role row of the same group and user, beside the default role above. RemoveCaseUser
    // later finds the implicit role through this row.
    CRepQuarrelUserRoleQuerySet own(m_pDB);
    own.m_nQuarrelId = group;
    own.m_nUserId = Id(user);
    own.m_nRoleId = Id(implicitRole);
    if (!own.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not save the implicit user role for quarrel %lu and user %lu", g,
                      U(user));
        return false;
    }

    // Every permission row of the user's implicit business roles, copied to the new role.
    auto t = [&](int32_t table) { return m_pDB->GetTableName(table); };
    auto f = [&](int32_t table, int32_t field) { return m_pDB->GetFieldName(table, field); };
    // One insert-select does the copying. If user 9 has implicit business role 30 and the new role
    // is 42, each permission row of role 30 is written again with role id 42 and the same
    // remaining columns. The condition names the user and the role type but no business, so the
    // implicit roles of all the user's businesses contribute. The arguments must stay in the order
    // of the placeholders.
    CString copy;
    copy.Format("insert into %s select %d as %s, %s, %s, %s from %s, %s, %s  where %s = %s and %s = %s and %s = %d and "
                "%s = %d",
                t(RS::QVROLEPERMISSION).c_str(), Id(implicitRole), f(RS::QVROLEPERMISSION, RS::RP_RLUID).c_str(),
                f(RS::QVROLEPERMISSION, RS::RP_SUID).c_str(), f(RS::QVROLEPERMISSION, RS::RP_PMUID).c_str(),
                f(RS::QVROLEPERMISSION, RS::RP_STATE).c_str(), t(RS::QVROLEPERMISSION).c_str(),
                t(RS::QVBUSINESSUSERROLE).c_str(), t(RS::QVROLE).c_str(), f(RS::QVROLEPERMISSION, RS::RP_RLUID).c_str(),
                f(RS::QVBUSINESSUSERROLE, RS::BUR_RLUID).c_str(), f(RS::QVROLEPERMISSION, RS::RP_RLUID).c_str(),
                f(RS::QVROLE, RS::RL_UID).c_str(), f(RS::QVBUSINESSUSERROLE, RS::BUR_UUID).c_str(), Id(user),
                f(RS::QVROLE, RS::RL_TYPE).c_str(), kImplicit);
    std::string error;
    if (!m_pDB->ExecuteNoRecords(copy.str(), &error)) {
        CXLogPPErrorF("CRepositoryManager could not save the implicit roles for quarrel %lu and user %lu - %s", g,
                      U(user), error.c_str());
        return false;
    }
    return transaction.Commit();
}

// Returns the id of the user's implicit role in the case, making the role when there is none.
// Unlike SP_ADDCASEUSER it does not create the group: a user who is not in the case's group gets
// 0. A role made here starts without copied permissions.
uint32_t CRepositoryManager::GetImplicitCaseRole(uint32_t caseId, uint32_t user)
{
    LScopedLock lock(m_pLock);
    CTransaction transaction(m_pDB);
    CRepQuarrelQuerySetByCaseTypeAndUser group(m_pDB, Id(caseId), Id(user));
    if (!group.Open(false) || !group.MoveFirst()) {
        CXLogPPErrorF("CRepositoryManager could not run find quarrel for case %lu and user %lu", U(caseId), U(user));
        return 0;
    }
    // The query set takes case, user and group in this order; all three are plain integers, so the
    // compiler would not notice a swap.
    CDefaultRoleQuerySetByCaseQuarrelUserAndType found(m_pDB, Id(caseId), Id(user), group.m_nId);
    if (!found.Open(false)) {
        CXLogPPErrorF("CRepositoryManager could not run find default role for case %lu and user %lu", U(caseId),
                      U(user));
        return 0;
    }
    if (found.MoveFirst()) {
        transaction.Commit();
        return static_cast<uint32_t>(found.m_nId);
    }
    uint32_t role = 0;
    if (!CreateImplicitRole(role, true))
        return 0;
    CRepQuarrelUserRoleQuerySet roles(m_pDB);
    roles.m_nQuarrelId = group.m_nId;
    roles.m_nUserId = Id(user);
    roles.m_nRoleId = Id(role);
    if (!roles.AddNew()) {
        CXLogPPErrorF("CRepositoryManager could not save new quarrel user role for case %lu and user %lu", U(caseId),
                      U(user));
        return 0;
    }
    return transaction.Commit() ? role : 0;
}

// Keeps exceptions from reaching the caller: they are reported and turned into false. The lock is
// declared outside the try block and so stays held while RemoveCaseUser unwinds its transaction.
bool CRepositoryManager::SP_REMOVECASEUSER(uint32_t caseId, uint32_t user)
{
    LScopedLock lock(m_pLock);
    try {
        return RemoveCaseUser(caseId, user);
    } catch (...) {
        ReportCurrentException();
    }
    return false;
}

// Takes the user's roles, permissions and membership out of the case's implicit group, and the
// group itself once it is empty. The ids are read first and the deletes follow in one transaction.
// A case without an implicit group has no users, so that is success with nothing deleted.
bool CRepositoryManager::RemoveCaseUser(uint32_t caseId, uint32_t user)
{
    const char* kWhere = "CRepositoryManager::SP_REMOVECASEUSER";
    CString sql, error;
    CSimpleQuerySet query(m_pDB, ado::adOpenStatic, ado::adLockReadOnly);
    sql.Format("SELECT QVQUARREL.Q_UID FROM QVQUARREL INNER JOIN QVQUARRELCASE ON QVQUARREL.Q_UID = "
               "QVQUARRELCASE.QC_QUID WHERE (QVQUARREL.Q_TYPE = %d) AND (QVQUARRELCASE.QC_CUID = %d)",
               kImplicit, Id(caseId));
    if (!query.Open(sql, error)) {
        CXLogPPErrorF("%s - SELECT QVQUARREL: %s", kWhere, error.GetString());
        return false;
    }
    if (!query.MoveFirst())
        return true;
    const int32_t group = static_cast<int32_t>(query.GetFieldLong("Q_UID"));
    // The same query set runs three statements in turn, so it is closed before each new Open.
    query.Close();
    if (group == 0) {
        CXLogPPErrorF("%s: Unable to obtain quarrel id", kWhere);
        return false;
    }
    // The implicit role must be looked up before the deletes: it is reached through the
    // QVQUARRELUSERROLE rows, and those go first.
    sql.Format("SELECT QVROLE.RL_UID FROM QVQUARRELUSERROLE INNER JOIN QVROLE ON QVQUARRELUSERROLE.QUR_RLUID = "
               "QVROLE.RL_UID WHERE (QVQUARRELUSERROLE.QUR_UUID = %d) AND (QVQUARRELUSERROLE.QUR_QUID = %d) AND "
               "(QVROLE.RL_TYPE = %d)",
               Id(user), group, kImplicit);
    if (!query.Open(sql, error)) {
        CXLogPPErrorF("%s - SELECT QVROLE: %s", kWhere, error.GetString());
        return false;
    }
    // Zero stands for no implicit role and skips the role deletes below; the membership is still
    // removed.
    int32_t implicitRole = 0;
    if (query.MoveFirst())
        implicitRole = static_cast<int32_t>(query.GetFieldLong("RL_UID"));
    else
        CXLogPPInfo("No role was associated with the case user.");
    query.Close();

    CTransaction transaction(m_pDB);
    auto run = [&](const CString& statement, const char* what) {
        std::string failure;
        if (m_pDB->ExecuteNoRecords(statement.str(), &failure))
            return true;
        CXLogPPErrorF("%s - %s: %s", kWhere, what, failure.c_str());
        return false;
    };
    // Rows that refer to a role go before the role: the user's links to roles first, then the
    // role's permissions, then the role. This removes the link to the default role too, but the
    // default role itself stays, as other users may share it.
    sql.Format("DELETE FROM QVQUARRELUSERROLE WHERE (QUR_QUID = %d) AND (QUR_UUID = %d)", group, Id(user));
    if (!run(sql, "DELETE FROM QVQUARRELUSERROLE"))
        return false;
    if (implicitRole != 0) {
        sql.Format("DELETE FROM QVRolePermission WHERE rp_rluid = %d", implicitRole);
        if (!run(sql, "DELETE FROM QVRolePermission"))
            return false;
        sql.Format("DELETE FROM QVRole WHERE rl_uid = %d", implicitRole);
        if (!run(sql, "DELETE FROM QVRole"))
            return false;
    }
    sql.Format("DELETE FROM QVQuarrelUser WHERE qu_quid = %d AND qu_uuid = %d", group, Id(user));
    if (!run(sql, "DELETE FROM QVQuarrelUser"))
        return false;
    // Counted after the member row is gone and inside the same transaction, so the user being
    // removed is not included. With users 5 and 9 in the group, removing 5 counts 1 and the group
    // stays; removing 9 then counts 0 and it goes.
    sql.Format("SELECT COUNT(*) AS UserCount FROM QVQUARRELUSER WHERE (QU_QUID = %d)", group);
    if (!query.Open(sql, error)) {
        CXLogPPErrorF("%s - SELECT UserCount: %s", kWhere, error.GetString());
        return false;
    }
    const long remaining = query.MoveFirst() ? query.GetFieldLong("UserCount") : 0;
    query.Close();
    if (remaining == 0) {
        CXLogPPInfo("No remaining users in the case - remove quarrel.");
        sql.Format("DELETE FROM QVQuarrel WHERE q_uid = %d", group);
        if (!run(sql, "DELETE FROM QVQuarrel"))
            return false;
    }
    return transaction.Commit();
}

// Replaces the whole state and does not merge it: a row with state 9 that is set to 8 ends with 8.
bool CRepositoryManager::SP_SETCASEFLAGS(uint32_t caseId, uint32_t user, uint32_t flags)
{
    if (flags == 0)
        return false;
    LScopedLock lock(m_pLock);
    // The database server's clock is used, so that leases written from different machines can be
    // compared.
    const int64_t now = GetSQLServerTime(m_pDB);
    const CDbDialect& dialect = m_pDB->GetDialect();
    // The names as the other statements write them (unquoted, so that PostgreSQL folds them).
    auto q = [&](int32_t field) { return m_pDB->GetFieldName(RS::QVCASEUSER, field); };
    // The first list names the columns in the order of the bound values below; the second names
    // the key, case and user, that decides between insert and update.
    const std::string sql = dialect.Upsert(m_pDB->GetTableName(RS::QVCASEUSER),
                                           {q(RS::CU_CUID), q(RS::CU_UUID), q(RS::CU_DATE), q(RS::CU_STATE)},
                                           {q(RS::CU_CUID), q(RS::CU_UUID)});
    std::string error;
    const bool ok = m_pDB->ExecuteNoRecords(
        sql, {_variant_t(Id(caseId)), _variant_t(Id(user)), _variant_t(now), _variant_t(Id(flags))}, &error);
    if (!ok)
        CXLogPPError((LString("SP_SETCASEFLAGS - failure to update case flags - User: ") + std::to_string(user) +
                      " Case: " + std::to_string(caseId))
                         .c_str());
    return ok;
}

// Takes the given flags out of the user's row for the case. A missing row means there is nothing
// to clear and counts as success.
bool CRepositoryManager::SP_RESETCASEFLAGS(uint32_t caseId, uint32_t user, uint32_t flags)
{
    LScopedLock lock(m_pLock);
    CRepCaseUserQuerySetByCaseAndUser row(m_pDB, Id(caseId), Id(user));
    if (flags == 0) {
        if (row.Open(false) && row.MoveFirst())
            row.DeleteCurrentRecord();
        return true;
    }
    if (!row.Open(false)) {
        CXLogPPErrorF("CRepositoryManager could not open table for relationship between case %lu and user %lu",
                      U(caseId), U(user));
        return false;
    }
    if (!row.MoveFirst())
        return true;
    const uint32_t state = static_cast<uint32_t>(row.m_nState);
    // Giving up an exclusive hold also clears the offline flag on all rows of the case, this
    // user's included. It happens only when the row has the exclusive flag and the caller clears
    // it.
    if ((state & CRepCaseUserQuerySet::kExclusive) && (flags & CRepCaseUserQuerySet::kExclusive)) {
        CRepCaseUserQuerySetByCase all(m_pDB, Id(caseId));
        if (all.Open(false) && all.MoveFirst()) {
            do {
                all.m_nState &= ~CRepCaseUserQuerySet::kOffline;
                all.Update();
            } while (all.MoveNext());
        }
        // The row of this user may have changed with the others.
        row.Open(false);
        if (!row.MoveFirst())
            return true;
    }
    // A state of 9 with flags 1 leaves 8, so the row is kept and its time renewed. With flags 9
    // nothing is left and the row is deleted.
    const uint32_t remaining = static_cast<uint32_t>(row.m_nState) & ~flags;
    if (remaining != 0) {
        row.m_nState = static_cast<int32_t>(remaining);
        row.SetDateToServerTime();
        row.Update();
    } else {
        row.DeleteCurrentRecord();
    }
    return true;
}

// Expired rows are dealt with before the user's own row is renewed. If the user's own lease has
// timed out, its flags are therefore cleared first, and the renewal touches the row only if it
// still exists.
bool CRepositoryManager::SP_RENEWCASELEASE(uint32_t caseId, uint32_t user, uint32_t timeoutSeconds)
{
    LScopedLock lock(m_pLock);
    CRepCaseUserQuerySetByTimeOut expired(m_pDB, static_cast<int32_t>(timeoutSeconds));
    if (expired.Open(false) && expired.MoveFirst()) {
        do {
            // The reset enters the lock again and works through its own query set. A row whose
            // flags all lie within 905 is deleted by it; a row with other flags keeps those and
            // gets a new time.
            if (!(expired.m_nState & CRepCaseUserQuerySet::kOffline))
                SP_RESETCASEFLAGS(static_cast<uint32_t>(expired.m_nCaseId), static_cast<uint32_t>(expired.m_nUserId),
                                  kExpiredLeaseFlags);
        } while (expired.MoveNext());
    }
    CRepCaseUserQuerySetByCaseAndUser own(m_pDB, Id(caseId), Id(user));
    if (own.Open(false) && own.MoveFirst()) {
        own.SetDateToServerTime();
        own.Update();
    }
    return true;
}

// The decision is left to the procedure object: Execute reports whether the call ran, GetResult
// whether the lease was granted, and both must be true. The third argument is ignored.
bool CRepositoryManager::SP_TAKECASELEASE(uint32_t caseId, uint32_t user, uint32_t)
{
    LScopedLock lock(m_pLock);
    const int32_t c = Id(caseId), u = Id(user);
    CCaseUserProc proc(m_pDB, c, u);
    proc.m_nLeaseTimeout = 30;
    return proc.Execute() && proc.GetResult();
}
