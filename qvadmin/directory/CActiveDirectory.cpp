/*
 * Builds LDAP filters, runs them as searches under the directory root and turns the rows into
 * user, group and SID values. Look-ups and listings go through Execute, which takes the root from
 * GetRootADsPath, opens a connection and fills in the request; the caller then steps through the
 * rows with NextRow and reads columns of the current row. The root path is the one piece of state
 * kept between calls. The functions towards the end work on computer and account names instead and
 * need no directory object.
 */
#include "qvadmin/directory/CActiveDirectory.h"

#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/DirectorySid.h"
#include "platform/devkitcx/CCXLogger.h"
#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/DirectorySid.h"
#include "platform/win/WinSecurity.h"

#include <netdb.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

namespace ActiveDirectory {

namespace {
// Computer accounts also carry objectClass=user in Active Directory; the objectCategory term keeps
// them out.
constexpr const char* kPersonFilter = "(&(objectClass=user)(objectCategory=person)(sAMAccountName=%s))";

// Puts the value in place of the first "%s" exactly as given, so callers escape it beforehand. The
// pattern must contain "%s": without it, replace would raise std::out_of_range.
std::string Format(const char* pattern, const std::string& value)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, value);
    return text;
}

// Matches the group's name attribute, not its sAMAccountName. "Sales" gives
// (&(objectClass=group)(sAMAccountType=268435456)(name=Sales)).
std::string GroupFilter(const std::string& name)
{
    return "(&(objectClass=group)(sAMAccountType=" + std::to_string(kSamGroupObject) + ")(name=" +
           directory::EscapeFilterValue(name) + "))";
}

// The first value of a column that must be set; raises its HRESULT when it is not.
// Read in place: a listing of many rows copies only the value it keeps.
std::string RequiredColumn(directory::CDirectorySearch& search, const char* column)
{
    const std::vector<std::string>* values = search.Row().Values(column);
    if (!values || values->empty())
        directory::ThrowDirectoryError(directory::E_ADS_COLUMN_NOT_SET,
                                       std::string("The directory row has no \"") + column + "\"");
    return values->front();
}

// For attributes an entry may lack. Callers cannot tell a missing column from one whose first
// value is empty text.
std::string OptionalColumn(directory::CDirectorySearch& search, const char* column)
{
    const std::vector<std::string>* values = search.Row().Values(column);
    if (!values || values->empty())
        return {};
    return values->front();
}

std::string HostName()
{
    // The buffer is zeroed and its last byte withheld from gethostname, so the name ends in a NUL
    // even if it was cut to fit.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}
} // namespace

CString CActiveDirectory::GetRootADsPath()
{
    CXLogPPDebug("CActiveDirectory::GetRootADsPath");
    if (m_sRootADsPath.IsEmpty()) {
        CXLogPPDebug("Fetching root ADs path.");
        std::shared_ptr<directory::CDirectoryConnection> connection;
        try {
            connection = directory::CDirectoryConnection::Open();
        } catch (const _com_error& e) {
            // Logged here and raised again. The root stays empty, so the next call tries to
            // connect once more.
            CXLogPPErrorF("ADsOpenObject() returned %d", e.Error());
            throw;
        }
        const std::string base = connection->Settings().base;
        // A base from the settings wins over the directory's own answer. An empty result does not
        // count as fetched: the next call asks again.
        m_sRootADsPath = base.empty() ? connection->ReadRootNamingContext() : base;
    }
    CXLogPPDebugF("m_sRootADsPath is %s", m_sRootADsPath.GetString());
    return m_sRootADsPath;
}

SDirectorySearch CActiveDirectory::GetDirectorySearch()
{
    CXLogPPDebug("CActiveDirectory::GetDirectorySearch");
    SDirectorySearch search;
    // Outside the try because GetRootADsPath already logs its own failure to connect.
    search.request.base = GetRootADsPath().GetString();
    try {
        search.connection = directory::CDirectoryConnection::Open();
    } catch (const _com_error& e) {
        CXLogPPErrorF("ADsOpenObject() returned %d", e.Error());
        throw;
    }
    return search;
}

void CActiveDirectory::SelectSubTreeSearch(SDirectorySearch& search, int sizeLimit)
{
    CXLogPPDebug("CActiveDirectory::SelectSubTreeSearch");
    // Paging lets a listing run past the number of entries a server returns in one reply.
    search.request.pageSize = 500;
    search.request.timeoutSeconds = 600;
    search.request.sizeLimit = sizeLimit;
}

// Each call prepares a fresh request, so no filter or attribute list carries over from an earlier
// search. The caller owns the result and must get S_OK from NextRow before it reads a column.
std::unique_ptr<directory::CDirectorySearch> CActiveDirectory::Execute(const std::string& filter,
                                                                        const std::vector<std::string>& attributes,
                                                                        int sizeLimit)
{
    SDirectorySearch search = GetDirectorySearch();
    SelectSubTreeSearch(search, sizeLimit);
    search.request.filter = filter;
    search.request.attributes = attributes;
    return std::make_unique<directory::CDirectorySearch>(search.connection, search.request);
}

bool CActiveDirectory::IsActiveDirectoryAvailable()
{
    CXLogPPDebug("CActiveDirectory::IsActiveDirectoryAvailable");
    try {
        // A preset root would answer without asking anything: the directory must bind as well.
        if (!m_sRootADsPath.IsEmpty())
            directory::CDirectoryConnection::Open();
        // With no root yet, this call opens a connection itself, so on either path an Open has
        // succeeded before true is returned.
        return !GetRootADsPath().IsEmpty();
    } catch (const _com_error& e) {
        CXLogPPErrorF("_com_error caught, HRESULT = %d", e.Error());
        return false;
    }
}

bool CActiveDirectory::CheckIfUserExists(const CString& accountName)
{
    CXLogPPDebug("CActiveDirectory::CheckIfUserExists");
    // The account name is escaped so that characters such as "*" or "(" match literally instead of
    // changing the filter. One row is enough to answer.
    auto search = Execute(Format(kPersonFilter, directory::EscapeFilterValue(accountName.GetString())),
                          {"sAMAccountName"}, 1);
    return search->NextRow() == S_OK;
}

QVFC::LSid CActiveDirectory::GetUserSid(const CString& accountName)
{
    CXLogPPDebug("CActiveDirectory::GetUserSid");
    auto search = Execute(Format(kPersonFilter, directory::EscapeFilterValue(accountName.GetString())), {"objectSid"}, 1);
    if (search->NextRow() != S_OK)
        return {};
    // An account that is found but has no objectSid raises an error, unlike an unknown account,
    // which gives an empty SID. The value is binary and may hold NUL bytes, hence the explicit
    // size below.
    const std::string sid = RequiredColumn(*search, "objectSid");
    return directory::SidFromOctets(sid.data(), sid.size());
}

std::unique_ptr<CAdGroup> CActiveDirectory::GetGroup(const CString& groupName)
{
    CXLogPPDebug("CActiveDirectory::GetGroup");
    auto search = Execute(GroupFilter(groupName.GetString()), {"name", "distinguishedName"}, 1);
    if (search->NextRow() != S_OK)
        return nullptr;
    auto group = std::make_unique<CAdGroup>();
    group->SetName(CString(RequiredColumn(*search, "name")));
    group->SetDistinguishedName(CString(RequiredColumn(*search, "distinguishedName")));
    return group;
}

// Without a directory object, a temporary one works out the root anew on each call. The returned
// group belongs to the caller either way.
std::unique_ptr<CAdGroup> CActiveDirectory::GetGroup(const CString& groupName, CActiveDirectory* directory)
{
    if (directory)
        return directory->GetGroup(groupName);
    CActiveDirectory own;
    return own.GetGroup(groupName);
}

// Groups are appended as their rows arrive: if a later row raises, those before it are already in
// the caller's vector.
void CActiveDirectory::ListGroups(std::vector<CAdGroup>& groups)
{
    CXLogPPDebug("CActiveDirectory::ListGroups");
    auto search = Execute("(&(objectClass=group)(sAMAccountType=" + std::to_string(kSamGroupObject) + "))",
                          {"name", "distinguishedName"}, 0);
    while (search->NextRow() == S_OK) {
        CAdGroup group;
        for (const char* column : {"name", "distinguishedName"}) {
            CXLogPPDebugF("Querying \"%s\"", column);
            std::vector<std::string> values;
            // A failed read and a column without values end the listing alike, with E_FAIL rather
            // than the E_ADS_COLUMN_NOT_SET of RequiredColumn.
            if (FAILED(search->GetColumn(column, values)) || values.empty()) {
                CXLogPPErrorF("value of \"%s\" is NULL", column);
                directory::ThrowDirectoryError(E_FAIL, std::string("A group has no \"") + column + "\"");
            }
            CXLogPPDebug(values.front().c_str());
            // Compares the text, since column is a plain character pointer and == would compare
            // addresses.
            if (std::strcmp(column, "name") == 0)
                group.SetName(CString(values.front()));
            else
                group.SetDistinguishedName(CString(values.front()));
        }
        groups.push_back(group);
    }
}

// Account name, name and distinguished name must be present, and a row lacking one ends the whole
// listing with an error. Surname, given name and account control may be missing. Users appended
// before an error stay in the vector.
void CActiveDirectory::ListUsers(std::vector<CAdUser>& users)
{
    CXLogPPDebug("CActiveDirectory::ListUsers");
    auto search = Execute("(&(objectClass=user)(objectCategory=person))",
                          {"sAMAccountName", "name", "distinguishedName", "userAccountControl", "sn", "givenName"}, 0);
    int iterations = 0;
    while (search->NextRow() == S_OK) {
        ++iterations;
        CAdUser user;
        user.SetSAMAccountName(CString(RequiredColumn(*search, "sAMAccountName")));
        CXLogPPInfoF("sAMaccountName - %s", user.GetSAMAccountName().GetString());
        user.SetName(CString(RequiredColumn(*search, "name")));
        CXLogPPInfoF("name - %s", user.GetName().GetString());
        user.SetDistinguishedName(CString(RequiredColumn(*search, "distinguishedName")));
        CXLogPPInfoF("distinguishedName - %s", user.GetDistinguishedName().GetString());
        user.SetGivenName(CString(OptionalColumn(*search, "givenName")));
        user.SetSN(CString(OptionalColumn(*search, "sn")));
        // Without this attribute the user keeps the disabled flag it was constructed with.
        const std::string control = OptionalColumn(*search, "userAccountControl");
        if (!control.empty()) {
            user.SetDisabled(ParseAccountControl(control));
            CXLogPPInfoF("userAccountControl - %s", control.c_str());
        }
        users.push_back(user);
    }
    CXLogPPInfoF("iters: %d", iterations);
}

void CActiveDirectory::ListDomainGroups(std::vector<CAdGroup>& groups)
{
    CActiveDirectory own;
    own.ListGroups(groups);
}

void CActiveDirectory::ListDomainUsers(std::vector<CAdUser>& users)
{
    CActiveDirectory own;
    own.ListUsers(users);
}

CString CActiveDirectory::GetDnsDomainName()
{
    const std::string host = HostName();
    if (host.empty())
        return {};
    std::string full = host;
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    // The resolver is asked only when the host name has no dot. "pc7" with the canonical name
    // "pc7.corp.example" yields "corp.example"; if the look-up fails, full stays "pc7" and the
    // result is empty.
    if (host.find('.') == std::string::npos && getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
        if (found && found->ai_canonname)
            full = found->ai_canonname;
        // The canonical name belongs to this list, so it is copied into full before the list is
        // freed.
        freeaddrinfo(found);
    }
    const size_t dot = full.find('.');
    return dot == std::string::npos ? CString() : CString(full.substr(dot + 1));
}

CString CActiveDirectory::GetDomainSidString() { return CString(QVFC::GetAccountDomainSidString()); }

CString SamCompatibleName(const std::string& accountName, const std::string& computerName)
{
    if (accountName.empty())
        return {};
    // Tested before the "@", so a name holding both characters is returned unchanged.
    if (accountName.find('\\') != std::string::npos)
        return CString(accountName);
    if (accountName.find('@') != std::string::npos)
        return {};
    // "ann" on "pc7.corp.example" becomes "pc7\ann". When there is no dot, find gives npos and
    // substr keeps the whole name.
    const std::string shortName = computerName.substr(0, computerName.find('.'));
    return CString(shortName + "\\" + accountName);
}

// Returns the domain in the spelling of the account name: "PC7\ann" on "pc7.corp.example" gives
// "PC7", while "CORP\ann" gives an empty text.
CString LocalLogonDomainOf(const CString& samCompatibleName, const std::string& computerName)
{
    const std::string name = samCompatibleName.GetString();
    const size_t slash = name.find('\\');
    if (slash == std::string::npos)
        return {};
    const std::string domain = name.substr(0, slash);
    const std::string shortName = computerName.substr(0, computerName.find('.'));
    // The empty test matters when the computer name is unknown: "ann" then becomes "\ann", and its
    // empty domain would otherwise equal the empty computer name.
    if (domain.empty() || strcasecmp(domain.c_str(), shortName.c_str()) != 0)
        return {};
    return CString(domain);
}

CString CActiveDirectory::GetLocalLogonDomain()
{
    std::string account;
    if (!Win::GetUserName(account))
        return {};
    // Read once and used for both steps, so a bare account name is compared with the same computer
    // name it was given.
    const std::string host = HostName();
    return LocalLogonDomainOf(SamCompatibleName(account, host), host);
}

} // namespace ActiveDirectory
