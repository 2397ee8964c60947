/*
 * Serves a repository in directory mode with fresh directory calls and keeps no state between
 * them, so its methods may be called in any order. The SID and account lookups both derive the
 * domain's DNS name from the dc= parts of a DN, and both turn a COM error into a log line and an
 * empty or false answer.
 */
#include "qvadmin/directory/CDirectoryAuthority.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/directory/DirectoryAccount.h"
#include "platform/directory/DirectoryConnection.h"
#include "platform/directory/DirectoryError.h"
#include "platform/directory/DirectoryEscape.h"
#include "platform/directory/DirectorySearch.h"
#include "platform/directory/DirectorySid.h"
#include "qvadmin/directory/CActiveDirectory.h"

#include <strings.h>

namespace ActiveDirectory {

std::string DnsNameOfDn(const std::string& dn)
{
    std::string name;
    size_t start = 0;
    // The last component sets end to dn.size(), so start becomes one more than that and the loop
    // ends; an empty DN takes one pass and gives an empty name.
    while (start <= dn.size()) {
        size_t end = dn.find(',', start);
        if (end == std::string::npos)
            end = dn.size();
        std::string part = dn.substr(start, end - start);
        while (!part.empty() && part.front() == ' ')
            part.erase(0, 1);
        // The prefix matches in any case, and a bare "dc=" is dropped so that no empty label
        // appears: "OU=Staff, DC=corp,DC=example" gives "corp.example".
        if (part.size() > 3 && strncasecmp(part.c_str(), "dc=", 3) == 0)
            name += (name.empty() ? "" : ".") + part.substr(3);
        start = end + 1;
    }
    return name;
}

// For a root of "dc=corp,dc=example", both "CORP" and "corp.example" match, while "example" does
// not.
bool NamesDirectoryDomain(const std::string& domain, const std::string& rootDn)
{
    const std::string dns = DnsNameOfDn(rootDn);
    if (domain.empty() || dns.empty())
        return false;
    const std::string firstLabel = dns.substr(0, dns.find('.'));
    return strcasecmp(domain.c_str(), dns.c_str()) == 0 || strcasecmp(domain.c_str(), firstLabel.c_str()) == 0;
}

bool CDirectoryAuthority::BindAsUser(const QVFC::LString& /*domain: the configured directory's*/,
                                     const QVFC::LString& account, const QVFC::LString& password,
                                     QVFC::LString& error)
{
    // The caller's error text is replaced only on failure; after success it holds what it held
    // before.
    std::string failure;
    if (directory::AuthenticateDirectoryAccount(account, password, &failure))
        return true;
    error = failure;
    return false;
}

// An empty domain skips the name check and gets the SID of the directory's root. An empty answer
// can also mean that objectSid is missing or unreadable, which is not logged here.
QVFC::LString CDirectoryAuthority::GetDomainSid(const QVFC::LString& domain)
{
    try {
        CActiveDirectory directory;
        const std::string root = directory.GetRootADsPath().GetString();
        // A repository naming another domain than the directory's gets none, never this one's.
        if (!domain.empty() && !NamesDirectoryDomain(domain, root)) {
            CXLogPPErrorF("The directory serves %s, not the domain %s", DnsNameOfDn(root).c_str(), domain.c_str());
            return {};
        }
        auto connection = directory::CDirectoryConnection::Open();
        const directory::CDirectoryEntry entry = connection->ReadEntry(root, {"objectSid"});
        std::vector<std::string> values;
        if (!entry.Read("objectSid", values) || values.empty())
            return {};
        const QVFC::LSid sid = directory::SidFromOctets(values.front().data(), values.front().size());
        return sid.IsEmpty() ? QVFC::LString() : sid.ToString();
    } catch (const _com_error& e) {
        CXLogPPErrorF("Failed to read the domain's objectSid, HRESULT = %d", static_cast<int>(e.Error()));
        return {};
    }
}

bool CDirectoryAuthority::GetAccountNames(const QVFC::LString& account, QVFC::LString& dnsDomainForm,
                                          QVFC::LString& distinguishedName)
{
    if (account.empty())
        return false;
    try {
        CActiveDirectory directory;
        SDirectorySearch search = directory.GetDirectorySearch();
        directory.SelectSubTreeSearch(search, 2);
        // Computer accounts are of class user too; the person category keeps them out.
        search.request.filter = "(&(objectClass=user)(objectCategory=person)(sAMAccountName=" +
                                directory::EscapeFilterValue(account) + "))";
        search.request.attributes = {"distinguishedName"};
        directory::CDirectorySearch rows(search.connection, search.request);
        if (rows.NextRow() != S_OK)
            return false;
        const std::string dn = rows.Row().Dn();
        // The DN was copied first because this call moves on to the next row. A second match makes
        // the name ambiguous, so neither output is touched.
        if (rows.NextRow() == S_OK) {
            CXLogPPErrorF("More than one directory account is named %s", account.c_str());
            return false;
        }
        distinguishedName = dn;
        // With the base "dc=corp,dc=example", account "jdoe" becomes "corp.example\jdoe", spelled
        // as the caller passed it.
        dnsDomainForm = DnsNameOfDn(search.request.base) + "\\" + account;
        return true;
    } catch (const _com_error& e) {
        CXLogPPErrorF("Failed to find the directory account %s, HRESULT = %d", account.c_str(),
                      static_cast<int>(e.Error()));
        return false;
    }
}

} // namespace ActiveDirectory
