/*
 * Answers who belongs to a business and what they may do there, and adds or removes members. The
 * entity is its own query set, so each list callback reads the entity's current row. Every
 * statement is tied to the business through the row number of its identifier, bound as a
 * parameter. The three permission questions share one join and differ only in what they select
 * from it, while membership changes go through the repository manager's procedures.
 */
#include "repositorydb/objects/LBusinessImpl.h"

#include "repositorydb/database/CRepositoryManager.h"
#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/objects/RepEntityRows.h"

using QVFC::LIdent;
using QVFC::LString;

namespace NGDB {

LBusinessImpl::LBusinessImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

bool LBusinessImpl::Delete()
{
    // RowNumber gives 0 for an identifier of fewer than four bytes, so for an entity without a
    // number the statement looks for row 0.
    return Execute("DELETE FROM QVBusinessEntity WHERE be_uid = ?;", {_variant_t(RowNumber(m_ident))});
}

void LBusinessImpl::GetUsers(std::vector<QVDB::SUserEntry>& list)
{
    ReadList(*this, "LBusinessImpl::GetUsers",
             "SELECT u_uid, u_lastname, u_firstname, u_email   FROM QVUser, QVBusinessEntityUser  WHERE u_uid     = "
             "beu_uuid    AND beu_beuid = ?;",
             {_variant_t(RowNumber(m_ident))}, [&] { list.push_back(ReadUserEntry(*this)); });
}

namespace {

// The members of the business (first marker) whose role grants the permission (scope and
// permission markers).
constexpr const char* kUsersWithPerm =
    "FROM QVUser, QVBusinessEntityUser, QVBusinessUserRole,        QVRolePermission  WHERE u_uid     = beu_uuid    "
    "AND bur_uuid  = beu_uuid    AND bur_beuid = beu_beuid    AND rp_rluid  = bur_rluid    AND beu_beuid = ?   AND "
    "rp_suid = ?   AND rp_pmuid = ?";

} // namespace

void LBusinessImpl::GetUsersWithPerm(const LString& scope, const LString& permission,
                                     std::vector<QVDB::SUserEntry>& list)
{
    // The markers are filled by position: business, scope, permission. A changed order in
    // kUsersWithPerm must be followed here and in the two checks below.
    ReadList(*this, "LBusinessImpl::GetUsersWithPerm",
             CString("SELECT u_uid, u_lastname, u_firstname, u_email   ") + kUsersWithPerm + ";",
             {_variant_t(RowNumber(m_ident)), _variant_t(scope), _variant_t(permission)},
             [&] { list.push_back(ReadUserEntry(*this)); });
}

bool LBusinessImpl::UserHasPerm(const LIdent& user, const LString& scope, const LString& permission)
{
    // Bound to the member, the join reads that member's rows through the keys.
    bool found = false;
    // The count is of granting role rows, not of users: a member with two roles that both grant
    // the permission gives 2, and anything above 0 is a yes. The member's marker is appended to
    // the shared text, so its value comes last.
    ReadList(*this, "LBusinessImpl::UserHasPerm",
             CString("SELECT COUNT(*) AS THECOUNT ") + kUsersWithPerm + " AND beu_uuid = ?;",
             {_variant_t(RowNumber(m_ident)), _variant_t(scope), _variant_t(permission), _variant_t(RowNumber(user))},
             [&] { found = GetFieldLong("THECOUNT") > 0; });
    return found;
}

bool LBusinessImpl::AnyUserHasPerm(const LString& scope, const LString& permission)
{
    bool found = false;
    // EXISTS lets the server stop at the first match, and the CASE around it returns one row with
    // 1 or 0 whether or not anyone matches.
    ReadList(*this, "LBusinessImpl::AnyUserHasPerm",
             CString("SELECT CASE WHEN EXISTS (SELECT 1 ") + kUsersWithPerm + ") THEN 1 ELSE 0 END AS THEANSWER;",
             {_variant_t(RowNumber(m_ident)), _variant_t(scope), _variant_t(permission)},
             [&] { found = GetFieldLong("THEANSWER") != 0; });
    return found;
}

bool LBusinessImpl::AddUser(const LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    // The manager is handed the connection's lock instead of the lock being taken here; RemoveUser
    // does the same.
    CRepositoryManager manager(db, GetDatabaseLock());
    return manager.SP_ADDBUSINESSUSER(static_cast<uint32_t>(RowNumber(m_ident)), static_cast<uint32_t>(RowNumber(user)));
}

bool LBusinessImpl::RemoveUser(const LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    CRepositoryManager manager(db, GetDatabaseLock());
    return manager.SP_REMOVEBUSINESSUSER(static_cast<uint32_t>(RowNumber(m_ident)),
                                         static_cast<uint32_t>(RowNumber(user)));
}

} // namespace NGDB
