#pragma once
// The directory behind a repository in directory mode, over the configured LDAP directory: the
// password check of an account, the domain's SID and an account's directory names. The program
// sets one on the factory builder before anybody logs in.
#include "repositorydb/model/IDirectoryAuthority.h"

namespace ActiveDirectory {

class CDirectoryAuthority : public NGDB::IDirectoryAuthority {
public:
    bool BindAsUser(const QVFC::LString& domain, const QVFC::LString& account, const QVFC::LString& password,
                    QVFC::LString& error) override;
    QVFC::LString GetDomainSid(const QVFC::LString& domain) override;
    bool GetAccountNames(const QVFC::LString& account, QVFC::LString& dnsDomainForm,
                         QVFC::LString& distinguishedName) override;
};

// "dc=corp,dc=example" → "corp.example"; the components that are not dc= are left out.
std::string DnsNameOfDn(const std::string& dn);
// Whether a domain as a repository names it (its DNS name or its first label, any case) is the
// directory's domain of that DN.
bool NamesDirectoryDomain(const std::string& domain, const std::string& rootDn);

} // namespace ActiveDirectory
