#pragma once
// A bound connection to the directory server. On Windows every directory object was bound
// through ADSI as the logged-on user; here the connection comes from the directory settings of
// the installation:
//
//   HKEY_LOCAL_MACHINE\SOFTWARE\Quorvane\Talmer Quorvane\Directory
//     "URI"           REG_SZ  the server, "ldap://host[:port]" (or ldaps://); none: no directory
//     "Base"          REG_SZ  the domain's naming context; none: the server's root DSE says
//     "BindDN"        REG_SZ  the service account's DN
//     "BindPassword"  REG_SZ  its password, enciphered with the repository value cipher
//     "Timeout"       REG_DWORD  seconds that reaching the server and each bind may take
//                                (default 15); an unreachable server fails within it
//
// The bind: SASL GSSAPI as the logged-on user when a Kerberos ticket cache exists, else the
// service account when one is set, else anonymous. Secrets never reach the log.
#include "directory/DirectoryEntry.h"
#include "directory/LdapHandles.h"
#include "platform/ado/AdoError.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace directory {

constexpr const char* kDirectorySettingsKey = "SOFTWARE\\Quorvane\\Talmer Quorvane\\Directory";

constexpr int kDefaultDirectoryTimeoutSeconds = 15;

struct DirectorySettings {
    std::string uri;
    std::string base;
    std::string bindDn;
    std::string bindPassword; // clear text, in memory only
    int timeoutSeconds = kDefaultDirectoryTimeoutSeconds;
};

// The settings of the installation; the password deciphered. Missing values stay empty.
DirectorySettings ReadDirectorySettings();

// The root naming context a root DSE names: its "defaultNamingContext", else its first
// "namingContexts"; empty when it names neither.
std::string ChooseRootNamingContext(const std::vector<std::string>& defaultNamingContext,
                                    const std::vector<std::string>& namingContexts);

class CDirectoryConnection {
public:
    enum class Bind { Kerberos, Service, Anonymous, Account };

    // Connects to the settings' server and binds as the head of this file says. Raises the
    // directory's COM error: "server not operational" without a URI or when the server cannot
    // be reached, the mapped LDAP result when a bind is refused.
    static std::shared_ptr<CDirectoryConnection> Open(const DirectorySettings& settings);
    static std::shared_ptr<CDirectoryConnection> Open();
    // A connection of its own to the settings' server, bound with a simple bind as the DN and
    // password. An empty DN or password is refused (E_INVALIDARG) before anything is sent: a
    // simple bind without a password is an unauthenticated bind that servers accept.
    static std::shared_ptr<CDirectoryConnection> OpenAs(const DirectorySettings& settings, const std::string& dn,
                                                        const std::string& password);

    LDAP* Handle() const { return m_session.Get(); }
    Bind BoundAs() const { return m_bind; }
    const DirectorySettings& Settings() const { return m_settings; }

    // The root naming context from the root DSE.
    std::string ReadRootNamingContext();
    // The entry of the DN with the attributes asked for ("name" and "distinguishedName" are
    // answered by the entry itself). Raises the directory's COM error; a DN that names no entry
    // raises the "no such object" error.
    CDirectoryEntry ReadEntry(const std::string& dn, const std::vector<std::string>& attributes);
    // The entries of the DNs in their order, each read as ReadEntry reads it, with the error
    // ReadEntry would raise kept in its place. The reads are sent ahead of their answers, a
    // window at a time, so that a long list costs the server's work rather than a round trip a
    // DN; every read sent is answered or abandoned before this returns.
    struct SEntryRead {
        CDirectoryEntry entry;
        std::optional<_com_error> failure;
    };
    std::vector<SEntryRead> ReadEntries(const std::vector<std::string>& dns,
                                        const std::vector<std::string>& attributes);

private:
    explicit CDirectoryConnection(const DirectorySettings& settings) : m_settings(settings) {}
    void Connect();
    bool TryKerberos();
    void SimpleBind(const std::string& dn, const std::string& password);

    DirectorySettings m_settings;
    LdapSession m_session;
    Bind m_bind = Bind::Anonymous;
};

// The attributes to ask the server for: those the entry does not answer itself, or "1.1" (no
// attributes) when none is left. The array points into the texts and ends with a null.
std::vector<char*> ServerAttributes(const std::vector<std::string>& attributes, std::vector<std::string>& storage);

} // namespace directory
