#include "qvadmin/directory/CAdGroup.h"

#include "directory/DirectoryConnection.h"
#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "platform/devkitcx/CCXLogger.h"

#include <ldap.h>

#include <algorithm>

namespace ActiveDirectory {

namespace {
// A member the directory does not show (gone, or hidden from this account) is passed over, as
// a member that is neither user nor group is. Any other failure (the server went away, a time
// limit) raises: a membership read in part must not pass for the whole.
bool MemberIsInvisible(const _com_error& e)
{
    return e.NativeError() == LDAP_NO_SUCH_OBJECT || e.NativeError() == LDAP_INSUFFICIENT_ACCESS;
}
} // namespace

void CAdGroup::ListUsers(std::vector<CAdUser>& users) const
{
    CXLogPPDebug("CAdGroup::ListUsers");
    auto connection = directory::CDirectoryConnection::Open();
    std::set<std::string> path;
    ListUsers(*connection, path, users);
}

void CAdGroup::ListUsers(directory::CDirectoryConnection& connection, std::set<std::string>& path,
                         std::vector<CAdUser>& users) const
{
    const directory::CDirectoryEntry group = connection.ReadEntry(m_sDistinguishedName.GetString(), {"member"});
    const std::string key = directory::DnKey(group.Dn());
    path.insert(key);

    std::vector<std::string> members;
    if (!group.Read("member", members)) {
        CXLogPPErrorF("Failed call to pADs->Get(Member) - HR is %d", directory::E_ADS_PROPERTY_NOT_FOUND);
        path.erase(key);
        return;
    }
    if (members.size() > 1)
        CXLogPPInfoF("Group LowerBound = %d Group UpperBound = %d", 0, static_cast<int>(members.size()) - 1);

    for (const std::string& member : members) {
        directory::CDirectoryEntry entry;
        try {
            entry = connection.ReadEntry(member, CAdUser::UserAttributes());
        } catch (const _com_error& e) {
            if (!MemberIsInvisible(e))
                throw;
            continue;
        }
        if (entry.HasObjectClass("user")) {
            CAdUser user(entry);
            CString account = user.GetSAMAccountName();
            if (m_bExcludedLowerCase)
                account.MakeLower();
            if (std::find(m_excluded.begin(), m_excluded.end(), account) != m_excluded.end())
                continue;
            users.push_back(user);
        } else if (entry.HasObjectClass("group")) {
            if (path.count(directory::DnKey(entry.Dn()))) {
                CXLogPPInfoF("Group %s is already being expanded; its nesting forms a cycle.", entry.Dn().c_str());
                continue;
            }
            CAdGroup nested;
            nested.SetDistinguishedName(CString(entry.Dn()));
            nested.ListUsers(connection, path, users);
        }
    }
    path.erase(key);
}

} // namespace ActiveDirectory
