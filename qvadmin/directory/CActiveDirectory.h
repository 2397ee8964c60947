#pragma once
// Users and groups of the Windows domain's directory, read over LDAP (directory/): the
// root of the domain, person accounts and security groups, single look-ups and whether the
// directory can be reached at all. Nothing is kept beyond the root path; every operation asks
// the directory again. Failures raise the directory's COM error (_com_error with its HRESULT).
#include "directory/DirectorySearch.h"
#include "foundation/text/LSid.h"
#include "qvadmin/directory/CAdGroup.h"
#include "qvadmin/directory/CAdUser.h"

#include <memory>
#include <vector>

namespace ActiveDirectory {

// Only global and universal security groups (SAM_GROUP_OBJECT).
constexpr long kSamGroupObject = 268435456;

// A search bound to the directory root: the connection and the request being prepared.
struct SDirectorySearch {
    std::shared_ptr<directory::CDirectoryConnection> connection;
    directory::SearchRequest request;
};

class CActiveDirectory {
public:
    CActiveDirectory() = default;
    virtual ~CActiveDirectory() = default;

    // The DN of the directory root, fetched once (the settings' base, else the root DSE's
    // default naming context) and kept.
    CString GetRootADsPath();
    // Presets the root; the root DSE is then never asked.
    void SetRootADsPath(const CString& path) { m_sRootADsPath = path; }

    SDirectorySearch GetDirectorySearch();
    // A subtree search of pages of 500, a time-out of 600 seconds and the size limit (0: none).
    void SelectSubTreeSearch(SDirectorySearch& search, int sizeLimit);

    // Whether the directory can be reached: a connection binds and the root is known. Never
    // raises.
    bool IsActiveDirectoryAvailable();
    // Whether a person account of exactly that account name exists.
    bool CheckIfUserExists(const CString& accountName);
    // The first security group of that name; null when none.
    std::unique_ptr<CAdGroup> GetGroup(const CString& groupName);
    // The account's security identifier; empty when the account is not found.
    QVFC::LSid GetUserSid(const CString& accountName);
    // Appends every security group, every person account of the domain.
    void ListGroups(std::vector<CAdGroup>& groups);
    void ListUsers(std::vector<CAdUser>& users);

    // The same on a directory object of its own with the default root (C++ does not let a
    // static operation share the member's name and arguments).
    static void ListDomainGroups(std::vector<CAdGroup>& groups);
    static void ListDomainUsers(std::vector<CAdUser>& users);
    // On the given directory object, or on one of its own when none is given.
    static std::unique_ptr<CAdGroup> GetGroup(const CString& groupName, CActiveDirectory* directory);

    // The DNS domain of this computer; empty when it has none.
    static CString GetDnsDomainName();
    // The account-domain SID of the current user as text.
    static CString GetDomainSidString();
    // This computer's name when the current account is one of this computer's own (its
    // DOMAIN\user form names the computer); empty otherwise.
    static CString GetLocalLogonDomain();

private:
    std::unique_ptr<directory::CDirectorySearch> Execute(const std::string& filter,
                                                          const std::vector<std::string>& attributes, int sizeLimit);

    CString m_sRootADsPath;
};

// The SAM-compatible form "DOMAIN\user" of a Unix account name on a computer: the name itself
// when it carries a domain already (winbind's "DOMAIN\user"), the computer's name and the
// account's for a local account, empty for a name in "user@realm" form.
CString SamCompatibleName(const std::string& accountName, const std::string& computerName);
// The domain part of a SAM-compatible name when it names the computer (case-blind); else empty.
CString LocalLogonDomainOf(const CString& samCompatibleName, const std::string& computerName);

} // namespace ActiveDirectory
