/*
 * Changes one role row and the permission rows that belong to it, each identified by the role's
 * number, a service and a permission. Numbers are written into the SQL text, while names and
 * identifiers are bound to markers, so quotes in them need no escaping. PermissionRow builds the
 * condition shared by removing a permission and by setting or clearing its state bits.
 */
#include "repositorydb/objects/LRoleImpl.h"

#include "repositorydb/objects/RepEntityRows.h"

using QVFC::LString;

namespace NGDB {

LRoleImpl::LRoleImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

LRoleImpl::LRoleImpl(int32_t number, const LString& name, const QVFC::TPtr<IDatabase>& database)
    : IRole(number, name), CRepDBSimpleQuerySet(database)
{
}

bool LRoleImpl::Store()
{
    if (!NameHoldsNoNul("role name", m_strName))
        return false;
    return Execute(CString("UPDATE QVRole SET rl_name = ?, rl_type = ") + SqlText(m_nType) +
                       " WHERE rl_uid = " + SqlText(m_nRoleId) + ";",
                   {_variant_t(m_strName)});
}

bool LRoleImpl::Delete()
{
    return Execute(CString("DELETE FROM QVRole WHERE rl_uid = ") + SqlText(m_nRoleId) + ";");
}

CString LRoleImpl::PermissionRow(const LString& service, const LString& permission,
                                 std::vector<_variant_t>& params) const
{
    // Replaces whatever the list held. The order must follow the markers, service before
    // permission. A statement put in front must not add a marker of its own, and nothing can
    // follow the text, as it ends the statement.
    params = {_variant_t(service), _variant_t(permission)};
    return CString(" WHERE rp_rluid = ") + SqlText(m_nRoleId) + " AND rp_suid = ? AND rp_pmuid = ?;";
}

void LRoleImpl::GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions)
{
    // The join leaves out permission rows that have no matching catalogue row. The state listed is
    // pm_state, not the rp_state that SetPermissionState and ClearPermissionState change.
    const CString sql = CString("SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVRolePermission, QVPermission "
                                "WHERE rp_suid = pm_suid AND rp_pmuid = pm_uid AND rp_rluid = ") +
                        SqlText(m_nRoleId) + ";";
    ReadList(*this, "LRoleImpl::GetPermissions", sql, [&] {
        QVDB::SPermissionEntry entry;
        GetFieldLString("PM_SUID", entry.m_strServiceId);
        GetFieldLString("PM_UID", entry.m_strPermissionId);
        GetFieldLString("PM_NAME", entry.m_strName);
        entry.m_nState = static_cast<int32_t>(GetFieldLong("PM_STATE"));
        permissions.push_back(entry);
    });
}

// The presence of the row decides; its state bits are not looked at.
bool LRoleImpl::HasPermission(LString service, LString permission)
{
    const CString sql = CString("SELECT 1 AS ret FROM QVRolePermission WHERE rp_suid = ? AND rp_pmuid = ? AND "
                                "rp_rluid = ") +
                        SqlText(m_nRoleId) + ";";
    bool found = false;
    ReadRows(*this, "LRoleImpl::HasPermission", sql, {_variant_t(service), _variant_t(permission)},
             [&] { found = true; });
    return found;
}

bool LRoleImpl::AddPermission(LString service, LString permission, int state)
{
    return Execute(CString("INSERT INTO QVRolePermission (rp_rluid, rp_suid, rp_pmuid, rp_state) VALUES (") +
                       SqlText(m_nRoleId) + ", ?, ?, " + SqlText(state) + ");",
                   {_variant_t(service), _variant_t(permission)});
}

bool LRoleImpl::RemovePermission(LString service, LString permission)
{
    std::vector<_variant_t> params;
    const CString row = PermissionRow(service, permission, params);
    return Execute(CString("DELETE FROM QVRolePermission") + row, params);
}

// Adds bits and leaves the others as they are: a state of 1 with bits 4 becomes 5.
bool LRoleImpl::SetPermissionState(LString service, LString permission, int bits)
{
    std::vector<_variant_t> params;
    const CString row = PermissionRow(service, permission, params);
    return Execute(CString("UPDATE QVRolePermission SET rp_state = (rp_state | ") + SqlText(bits) + ")" + row, params);
}

bool LRoleImpl::ClearPermissionState(LString service, LString permission, int bits)
{
    std::vector<_variant_t> params;
    const CString row = PermissionRow(service, permission, params);
    // The complement keeps every bit except the given ones: for bits 4 it is -5, and a state of 5
    // becomes 1.
    return Execute(CString("UPDATE QVRolePermission SET rp_state = (rp_state & ") + SqlText(~bits) + ")" + row,
                   params);
}

} // namespace NGDB
