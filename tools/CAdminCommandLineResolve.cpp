// The resolution steps of AdminCli's command line: directory users and groups, the role of the
// user type and the permission entries of created users.
#include "tools/commandline/CAdminCommandLine.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/CString.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/directory/CAdGroup.h"
#include "qvadmin/directory/CAdUser.h"

#include <ostream>

namespace {

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

QVDB::SPermissionEntry Entry(const char* permission, const char* name, int state)
{
    QVDB::SPermissionEntry entry;
    entry.m_strServiceId = "TM";
    entry.m_strPermissionId = permission;
    entry.m_strName = name;
    entry.m_nState = state;
    return entry;
}

} // namespace

void CAdminCommandLine::GetUsersAndGroups(std::vector<ActiveDirectory::CAdUser>& users,
                                          std::vector<ActiveDirectory::CAdGroup>& groups)
{
    ActiveDirectory::CActiveDirectory directory;
    if (!m_strADPath.empty())
        directory.SetRootADsPath(GetADPath());
    std::vector<CString> excluded(m_excludedUsers.begin(), m_excludedUsers.end());
    for (const auto& name : m_groupNames) {
        std::unique_ptr<ActiveDirectory::CAdGroup> group = directory.GetGroup(CString(name));
        if (!group)
            throw CString("Group not found: " + name);
        group->SetExcludedLowerCaseAccounts(excluded);
        groups.push_back(*group);
        group->ListUsers(users);
    }
    if (m_bAllUsers) {
        users.clear();
        ActiveDirectory::CActiveDirectory::ListDomainUsers(users);
    }
}

int CAdminCommandLine::GetUserTypeAndPrivileges(std::vector<QVDB::SPermissionEntry>& entries)
{
    const int role = GetUserTypeRoleId();
    GetPrivileges(entries);
    return role;
}

void CAdminCommandLine::SetFactories(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder)
{
    m_pRoleFactory = builder->GetFactoryOf<QVDB::IRoleFactory>();
    m_pPermissionFactory = builder->GetFactoryOf<QVDB::IPermissionFactory>();
}

int CAdminCommandLine::GetUserTypeRoleId()
{
    if (!m_pRoleFactory)
        throw CString("Failed to determine user type!");
    std::vector<QVDB::SRoleEntry> roles;
    m_pRoleFactory->GetRoles(roles);
    bool haveExternal = false;
    int externalId = 0;
    bool externalPermitted = false;
    for (const auto& role : roles) {
        const std::string name = WithoutBlanks(role.m_strName);
        if (EqualNoCase(name.c_str(), m_strUserType.c_str())) {
            m_bPowerEditorPermitted = false;
            if (QVFC::TPtr<QVDB::IRole> found = m_pRoleFactory->FindByUID(role.m_nId))
                m_bPowerEditorPermitted = found->HasPermission("TM", "AOM");
            return role.m_nId;
        }
        if (EqualNoCase(name.c_str(), "ExternalUser")) {
            haveExternal = true;
            externalId = role.m_nId;
            QVFC::TPtr<QVDB::IRole> found = m_pRoleFactory->FindByUID(role.m_nId);
            externalPermitted = found && found->HasPermission("TM", "AOM");
        }
    }
    if (!m_strUserType.empty())
        throw CString("Unknown user type: " + m_strUserType +
                      "\nValid types are:\nExternalUser\nReaderUser\nAuthorUser\nEditorUser\nPowerUser\nCaseManager\n");
    if (!haveExternal)
        throw CString("Failed to determine user type!");
    m_bPowerEditorPermitted = externalPermitted;
    return externalId;
}

void CAdminCommandLine::GetPrivileges(std::vector<QVDB::SPermissionEntry>& entries)
{
    if (!m_bAdminPriv && !m_bReplicatePriv && !m_bPowerEditorPriv)
        return;
    std::vector<QVDB::SPermissionEntry> permissions;
    if (m_pPermissionFactory)
        m_pPermissionFactory->GetPermissions(permissions, 0);
    for (const auto& permission : permissions) {
        if (m_bAdminPriv && permission.m_strName == "Administrative Privileges") {
            entries.push_back(permission);
            entries.back().m_nState = 3;
        }
        if (m_bReplicatePriv && permission.m_strName == "Replicate Case") {
            entries.push_back(permission);
            entries.back().m_nState = 3;
        }
        if (!m_bPowerEditorPriv)
            continue;
        if (!m_bPowerEditorPermitted) {
            if (!m_bPowerEditorWarned) {
                m_bPowerEditorWarned = true;
                Out() << kPowerEditorWarning << "\n";
                Out().flush();
                CXLogPPInfo(kPowerEditorWarning);
            }
        } else if (permission.m_strName == "Power Editor") {
            entries.push_back(permission);
            entries.back().m_nState = 3;
            if (permission.m_strPermissionId == "PED" && permission.m_strServiceId == "TM") {
                entries.push_back(Entry("AOD", "Delete Annotations (others)", 2));
                entries.push_back(Entry("AOM", "Modify Annotations (others)", 2));
                entries.push_back(Entry("HOD", "Delete Attachments (others)", 2));
                entries.push_back(Entry("HOM", "Modify Attachments (others)", 2));
                entries.push_back(Entry("IOD", "Delete Issue Marks (others)", 2));
                entries.push_back(Entry("QOD", "Delete Quick Marks (others)", 2));
            }
        }
    }
}
