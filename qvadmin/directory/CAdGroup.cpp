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
    ListUsers(*connection, users);
}

void CAdGroup::ListUsers(directory::CDirectoryConnection& connection, std::vector<CAdUser>& users,
                         CAdMemberCache* cache) const
{
    std::set<std::string> path;
    CAdMemberCache own;
    ListUsers(connection, path, users, cache ? *cache : own);
}

void CAdGroup::ListUsers(directory::CDirectoryConnection& connection, std::set<std::string>& path,
                         std::vector<CAdUser>& users, CAdMemberCache& cache) const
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

    // The members not read before are read together before the first is looked at; a failed
    // read raises when its turn comes, so what was appended before it is what a read one by one
    // would have appended.
    // A nested group expanded on the way may read (and keep) a member queued here first.
    std::vector<std::string> unread;
    std::unordered_map<std::string_view, size_t> slot;
    for (const std::string& member : members)
        if (!cache.m_entries.count(member) && slot.emplace(member, unread.size()).second)
            unread.push_back(member);
    std::vector<directory::CDirectoryConnection::SEntryRead> reads =
        connection.ReadEntries(unread, CAdUser::UserAttributes());
    for (const std::string& member : members) {
        auto known = cache.m_entries.find(member);
        if (known == cache.m_entries.end()) {
            directory::CDirectoryConnection::SEntryRead& read = reads[slot.at(member)];
            if (read.failure && !MemberIsInvisible(*read.failure))
                throw *read.failure;
            known = cache.m_entries
                        .emplace(member, read.failure ? std::nullopt
                                                      : std::optional<directory::CDirectoryEntry>(std::move(read.entry)))
                        .first;
        }
        if (!known->second)
            continue;
        const directory::CDirectoryEntry& entry = *known->second;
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
            nested.ListUsers(connection, path, users, cache);
        }
    }
    path.erase(key);
}

} // namespace ActiveDirectory
