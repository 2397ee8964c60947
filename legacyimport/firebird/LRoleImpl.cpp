/*
 * Writes a role's own row and manages the permission rows tied to it by the role's number. Methods
 * build on m_nRoleId, which must hold the number of a stored role; an object fresh from the
 * factory's CreateEntity has 0 until Add or the caller sets it. Nothing is cached: each permission
 * call goes to QVRolePermission, while Store writes the name and type held in memory. The three
 * methods that change or remove an existing permission row share ChangePermission.
 */
#include "legacyimport/firebird/LRoleImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

bool LRoleImpl::Store()
{
    return RunStatements(Handle("IRole::Store"), "IRole::Store", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // The number is the key and is not changed here; it is bound last because its placeholder
        // stands last.
        st->Prepare("UPDATE QVRole SET rl_name = ?, rl_type = ? WHERE rl_uid = ?");
        st->Set(1, m_strName);
        st->Set(2, m_nType);
        st->Set(3, m_nRoleId);
        st->Execute();
        return true;
    });
}

// Deletes the QVRole row alone; this method issues no statement for the role's rows in
// QVRolePermission. The object keeps its fields afterwards, and the result is true also when no
// row matched.
bool LRoleImpl::Delete()
{
    return RunStatements(Handle("IRole::Delete"), "IRole::Delete", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("DELETE FROM QVRole WHERE rl_uid = ?");
        st->Set(1, m_nRoleId);
        st->Execute();
        return true;
    });
}

void LRoleImpl::GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions)
{
    RunStatements(Handle("IRole::GetPermissions"), "IRole::GetPermissions", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // A permission is identified by service and permission identifier together, so the join
        // needs both. Being an inner join, it leaves out a role's row that has no counterpart in
        // QVPermission. Entries are appended to the caller's vector.
        st->Prepare("SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVRolePermission JOIN QVPermission "
                    "ON rp_suid = pm_suid AND rp_pmuid = pm_uid WHERE rp_rluid = ?");
        st->Set(1, m_nRoleId);
        st->Execute();
        while (st->Fetch()) {
            QVDB::SPermissionEntry entry;
            entry.m_strServiceId = ReadText(*st, "PM_SUID");
            entry.m_strPermissionId = ReadText(*st, "PM_UID");
            entry.m_strName = ReadText(*st, "PM_NAME");
            entry.m_nState = ReadInt(*st, "PM_STATE");
            permissions.push_back(entry);
        }
    });
}

// The existence of the row decides. Its rp_state is not looked at, so a permission whose state is
// 0 still counts as held.
bool LRoleImpl::HasPermission(QVFC::LString service, QVFC::LString permission)
{
    return RunStatements(Handle("IRole::HasPermission"), "IRole::HasPermission", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Here the role number is the third placeholder, while the statements given to
        // ChangePermission have it ahead of the two identifiers.
        st->Prepare("SELECT 1 AS ret FROM QVRolePermission WHERE rp_suid = ? AND rp_pmuid = ? AND rp_rluid = ?");
        st->Set(1, service);
        st->Set(2, permission);
        st->Set(3, m_nRoleId);
        st->Execute();
        const bool found = st->Fetch();
        st->Close();
        return found;
    });
}

// A plain insert that does not look for an existing row first; use SetPermissionState or
// ClearPermissionState to alter the state of a permission already held.
bool LRoleImpl::AddPermission(QVFC::LString service, QVFC::LString permission, int state)
{
    return RunStatements(Handle("IRole::AddPermission"), "IRole::AddPermission", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("INSERT INTO QVRolePermission (rp_rluid, rp_suid, rp_pmuid, rp_state) VALUES (?, ?, ?, ?)");
        st->Set(1, m_nRoleId);
        st->Set(2, service);
        st->Set(3, permission);
        st->Set(4, static_cast<int32_t>(state));
        st->Execute();
        return true;
    });
}

// Runs one statement on the row of this role, service and permission. The SQL must have its
// placeholders in the order bits, role, service, permission, with the bits left out when the
// pointer is null.
bool LRoleImpl::ChangePermission(const char* origin, const char* sql, const QVFC::LString& service,
                                 const QVFC::LString& permission, const int* bits)
{
    return RunStatements(Handle(origin), origin, EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare(sql);
        // Counts the placeholder positions: without bits the role, service and permission are 1, 2
        // and 3, with bits they move to 2, 3 and 4.
        int n = 1;
        if (bits)
            st->Set(n++, static_cast<int32_t>(*bits));
        st->Set(n++, m_nRoleId);
        st->Set(n++, service);
        st->Set(n, permission);
        st->Execute();
        return true;
    });
}

bool LRoleImpl::RemovePermission(QVFC::LString service, QVFC::LString permission)
{
    return ChangePermission("IRole::RemovePermission",
                            "DELETE FROM QVRolePermission WHERE rp_rluid = ? AND rp_suid = ? AND rp_pmuid = ?", service,
                            permission, nullptr);
}

// The database combines old and new bits in the statement itself, so the state need not be read
// first: 5 with bits 2 becomes 7, and bits already set stay set.
bool LRoleImpl::SetPermissionState(QVFC::LString service, QVFC::LString permission, int bits)
{
    return ChangePermission("IRole::SetPermissionState",
                            "UPDATE QVRolePermission SET rp_state = BIN_OR(rp_state, ?) WHERE rp_rluid = ? AND "
                            "rp_suid = ? AND rp_pmuid = ?",
                            service, permission, &bits);
}

// Keeps the bits that are not named: 7 with bits 2 becomes 5. Clearing the last bit leaves a row
// with state 0, which HasPermission still finds; RemovePermission takes the row away.
bool LRoleImpl::ClearPermissionState(QVFC::LString service, QVFC::LString permission, int bits)
{
    return ChangePermission("IRole::ResetPermissionState",
                            "UPDATE QVRolePermission SET rp_state = BIN_AND(rp_state, BIN_NOT(?)) WHERE rp_rluid = ? "
                            "AND rp_suid = ? AND rp_pmuid = ?",
                            service, permission, &bits);
}

} // namespace FBDB
