#pragma once
// A group of the directory: its name ("name") and the account names to leave out when its
// members are listed. A copy carries the DN and the name, never the leave-out list.
#include "qvadmin/directory/CAdObject.h"
#include "qvadmin/directory/CAdUser.h"

#include "directory/DirectoryEntry.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ActiveDirectory {

// The member entries one walk over many groups has read (an import's), by the member's DN as
// the groups name it: a user in several groups is read once. A member the directory did not
// show is kept as not shown; a read that failed otherwise is not kept.
class CAdMemberCache {
public:
    void Clear() { m_entries.clear(); }

private:
    friend class CAdGroup;
    std::unordered_map<std::string, std::optional<directory::CDirectoryEntry>> m_entries;
};

class CAdGroup : public CAdObject {
public:
    CAdGroup() = default;
    CAdGroup(const CAdGroup& other) : CAdObject(other), m_sName(other.m_sName) {}
    CAdGroup& operator=(const CAdGroup& other)
    {
        CAdObject::operator=(other);
        m_sName = other.m_sName;
        return *this;
    }

    CString GetName() const { return m_sName; }
    void SetName(const CString& name) { m_sName = name; }
    const std::vector<CString>& GetExcludedAccounts() const { return m_excluded; }
    void SetExcludedAccounts(const std::vector<CString>& accounts)
    {
        m_excluded = accounts;
        m_bExcludedLowerCase = false;
    }
    // A leave-out list of lower-case names, which the members' account names are lower-cased
    // for (the command-line import's /EXCLUDEUSER).
    void SetExcludedLowerCaseAccounts(const std::vector<CString>& accounts)
    {
        m_excluded = accounts;
        m_bExcludedLowerCase = true;
    }

    // Appends the users that belong to the group, directly or through nested groups, in
    // directory order within each group; a user reached through two paths comes twice. Users
    // on the leave-out list are skipped among the group's own members (not among those of a
    // nested group). A nested group that is already being expanded on the current path (a
    // cycle) is passed over. Raises the directory's COM error.
    void ListUsers(std::vector<CAdUser>& users) const;
    // The same over a connection the caller keeps (one for many groups), with the members read
    // by the groups before when a cache is given.
    void ListUsers(directory::CDirectoryConnection& connection, std::vector<CAdUser>& users,
                   CAdMemberCache* cache = nullptr) const;

private:
    void ListUsers(directory::CDirectoryConnection& connection, std::set<std::string>& path,
                   std::vector<CAdUser>& users, CAdMemberCache& cache) const;

    CString m_sName;
    std::vector<CString> m_excluded;
    bool m_bExcludedLowerCase = false;
};

} // namespace ActiveDirectory
