/*
 * Turns the stored settings into a bound LDAP session and reads entries over it. Open tries the
 * Kerberos ticket, then either the service account or an anonymous bind; OpenAs goes straight to a
 * simple bind with the DN and password it is given. Each bind attempt first calls Connect, which
 * puts a new session in m_session, and resets that session when the bind fails. ReadEntry and
 * ReadEntries work on this session, so they need a connection that one of the open functions
 * returned.
 */
#include "directory/DirectoryConnection.h"

#include "directory/DirectoryError.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbCipher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace directory {

namespace {
// A key that is not open and a read that fails both give an empty text, so ReadDirectorySettings
// needs no error path for either.
std::string ReadValue(QVFC::LRegKey& key, const char* name)
{
    QVFC::LString value;
    if (!key.IsOpen() || !key.ReadString(name, value, ""))
        return {};
    return value;
}

// Whether a Kerberos ticket cache of the logged-on user exists: the one KRB5CCNAME names (any
// cache that is not a file counts as present), or the default file cache of the user.
bool KerberosTicketCachePresent()
{
    std::string path;
    if (const char* name = std::getenv("KRB5CCNAME"); name && *name) {
        path = name;
        // FILE:/tmp/a is checked as /tmp/a and DIR:/tmp/b as the directory /tmp/b. A text with
        // another prefix, such as KEYRING:, gives no path to check.
        if (path.rfind("FILE:", 0) == 0)
            path.erase(0, 5);
        else if (path.find(':') != std::string::npos && path.rfind("DIR:", 0) != 0)
            return true;
        else if (path.rfind("DIR:", 0) == 0)
            path.erase(0, 4);
    } else {
        // An unset or empty KRB5CCNAME leads here; for user id 1000 the path is /tmp/krb5cc_1000.
        path = "/tmp/krb5cc_" + std::to_string(getuid());
    }
    struct stat st {};
    // Existence is all that is tested. Whether the ticket is still good shows in the bind, and
    // TryKerberos returns false when that is refused.
    return stat(path.c_str(), &st) == 0;
}

// Entry reads in flight at once on one connection: enough to hide the round trips, well below
// what servers let one connection have pending (OpenLDAP's default: 100 for an anonymous one).
constexpr size_t kReadsInFlight = 16;
// What a read may take: the server's time limit and the client's wait.
constexpr int kReadTimeoutSeconds = 600;

// GSSAPI asks nothing interactively: the ticket is the credential.
int NoInteraction(LDAP*, unsigned, void*, void*) { return LDAP_SUCCESS; }
} // namespace

DirectorySettings ReadDirectorySettings()
{
    DirectorySettings settings;
    QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kDirectorySettingsKey, true, false, true);
    settings.uri = ReadValue(key, "URI");
    settings.base = ReadValue(key, "Base");
    settings.bindDn = ReadValue(key, "BindDN");
    const std::string enciphered = ReadValue(key, "BindPassword");
    // A missing password stays empty instead of going through the cipher, so that Open can
    // recognise it and refuse the service bind.
    if (!enciphered.empty())
        settings.bindPassword = QVDB::db_decrypt(enciphered, 64);
    if (key.IsOpen()) {
        const int timeout = key.ReadInt("Timeout", kDefaultDirectoryTimeoutSeconds);
        // A stored zero or negative number is ignored and the default of 15 seconds stays.
        if (timeout > 0)
            settings.timeoutSeconds = timeout;
    }
    return settings;
}

// Only the first default value is looked at. Without a usable one, the contexts "" and "dc=a" give
// "dc=a", as empty texts are skipped.
std::string ChooseRootNamingContext(const std::vector<std::string>& defaultNamingContext,
                                    const std::vector<std::string>& namingContexts)
{
    if (!defaultNamingContext.empty() && !defaultNamingContext.front().empty())
        return defaultNamingContext.front();
    for (const std::string& context : namingContexts)
        if (!context.empty())
            return context;
    return {};
}

std::vector<char*> ServerAttributes(const std::vector<std::string>& attributes, std::vector<std::string>& storage)
{
    storage.clear();
    for (const std::string& a : attributes)
        if (!IsComputedAttribute(a))
            storage.push_back(a);
    // An empty list would ask the server for all user attributes, so a request for "name" alone
    // must send this marker instead.
    if (storage.empty())
        storage.push_back(LDAP_NO_ATTRS);
    // Pointers are taken only once storage has stopped growing, since a later push_back could move
    // the texts. The caller must keep storage alive and unchanged for as long as it uses the list.
    std::vector<char*> list;
    for (std::string& a : storage)
        list.push_back(a.data());
    list.push_back(nullptr);
    return list;
}

std::shared_ptr<CDirectoryConnection> CDirectoryConnection::Open() { return Open(ReadDirectorySettings()); }

// TryKerberos succeeds, returns false so that the next way is tried, or raises when the server
// cannot be reached. A refused service bind raises as well; it does not fall back to the anonymous
// one.
std::shared_ptr<CDirectoryConnection> CDirectoryConnection::Open(const DirectorySettings& settings)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<CDirectoryConnection> connection(new CDirectoryConnection(settings));
    if (connection->TryKerberos()) {
        connection->m_bind = Bind::Kerberos;
        return connection;
    }
    if (!settings.bindDn.empty()) {
        // Without its password the bind would be an unauthenticated one that servers accept.
        if (settings.bindPassword.empty())
            ThrowDirectoryError(E_INVALIDARG, "The directory service account " + settings.bindDn + " has no password");
        connection->SimpleBind(settings.bindDn, settings.bindPassword);
        connection->m_bind = Bind::Service;
    } else {
        connection->SimpleBind({}, {});
        connection->m_bind = Bind::Anonymous;
    }
    return connection;
}

std::shared_ptr<CDirectoryConnection> CDirectoryConnection::OpenAs(const DirectorySettings& settings,
                                                                   const std::string& dn, const std::string& password)
{
    if (dn.empty() || password.empty())
        ThrowDirectoryError(E_INVALIDARG, "A directory account bind needs a DN and a password");
    std::shared_ptr<CDirectoryConnection> connection(new CDirectoryConnection(settings));
    // Kerberos is not tried here: a bind with the logged-on user's ticket would succeed without
    // testing the password given.
    connection->SimpleBind(dn, password);
    connection->m_bind = Bind::Account;
    return connection;
}

// Prepares the session in a local owner and moves it to m_session last, so a failure on the way
// leaves the member as it was. ldap_initialize does not contact the server; the bind that follows
// does.
void CDirectoryConnection::Connect()
{
    if (m_settings.uri.empty())
        ThrowDirectoryError(E_DIRECTORY_SERVER_DOWN, "No directory server is configured");
    LdapSession session;
    int rc = ldap_initialize(session.Receive(), m_settings.uri.c_str());
    if (rc != LDAP_SUCCESS)
        ThrowLdapError(rc, "The directory server address " + m_settings.uri + " is not usable");
    // SASL binds exist only from version 3 of the protocol on, so the version has to be set before
    // TryKerberos binds.
    const int version = LDAP_VERSION3;
    ldap_set_option(session.Get(), LDAP_OPT_PROTOCOL_VERSION, &version);
    // A domain's subtree searches end in references to its other partitions; they are not
    // followed, as ADSI did not by default.
    ldap_set_option(session.Get(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    // Connecting and every bind give up after the setting's time: a server that is unreachable,
    // or that takes the connection and never answers, is reported as not operational.
    timeval timeout{m_settings.timeoutSeconds, 0};
    ldap_set_option(session.Get(), LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    ldap_set_option(session.Get(), LDAP_OPT_TIMEOUT, &timeout);
    m_session = std::move(session);
}

// False means that the caller may try another bind: either there was no ticket cache and no
// session was made, or the bind was refused and its session is already reset.
bool CDirectoryConnection::TryKerberos()
{
    if (!KerberosTicketCachePresent())
        return false;
    Connect();
    const int rc = ldap_sasl_interactive_bind_s(m_session.Get(), nullptr, "GSSAPI", nullptr, nullptr,
                                                LDAP_SASL_QUIET, &NoInteraction, nullptr);
    if (rc == LDAP_SUCCESS) {
        CXLogPPDebug("Bound to the directory with the Kerberos ticket of the logged-on user.");
        return true;
    }
    m_session.Reset();
    // A server that cannot be reached would only make the next way wait as long again.
    if (rc == LDAP_SERVER_DOWN || rc == LDAP_TIMEOUT || rc == LDAP_CONNECT_ERROR)
        ThrowLdapError(rc, "The directory server " + m_settings.uri + " cannot be reached");
    CXLogPPDebugF("The Kerberos bind to the directory failed (%s); trying the next way.", ldap_err2string(rc));
    return false;
}

// An empty dn with an empty password makes the anonymous bind; both callers stop a DN without a
// password before it gets here. The error text names the DN but not the password.
void CDirectoryConnection::SimpleBind(const std::string& dn, const std::string& password)
{
    Connect();
    // berval takes a non-const pointer, hence the cast. The length travels with it, so the
    // password needs no terminating NUL.
    berval credentials{static_cast<ber_len_t>(password.size()), const_cast<char*>(password.data())};
    const int rc = ldap_sasl_bind_s(m_session.Get(), dn.empty() ? nullptr : dn.c_str(), LDAP_SASL_SIMPLE,
                                    &credentials, nullptr, nullptr, nullptr);
    if (rc != LDAP_SUCCESS) {
        m_session.Reset();
        ThrowLdapError(rc, dn.empty() ? std::string("The anonymous directory bind failed")
                                      : "The directory bind as " + dn + " failed");
    }
}

std::string CDirectoryConnection::ReadRootNamingContext()
{
    // The empty DN names the root DSE. Its namingContexts is an operational attribute, which a
    // server returns only when it is asked for by name.
    CDirectoryEntry root = ReadEntry("", {"defaultNamingContext", "namingContexts"});
    std::vector<std::string> defaults, contexts;
    root.Read("defaultNamingContext", defaults);
    root.Read("namingContexts", contexts);
    return ChooseRootNamingContext(defaults, contexts);
}

CDirectoryEntry CDirectoryConnection::ReadEntry(const std::string& dn, const std::vector<std::string>& attributes)
{
    std::vector<std::string> storage;
    std::vector<char*> list = ServerAttributes(attributes, storage);
    timeval timeout{kReadTimeoutSeconds, 0};
    LdapMessageOwner result;
    // A base search with a filter that every entry matches is the LDAP way to read one entry by
    // its DN.
    const int rc = ldap_search_ext_s(m_session.Get(), dn.c_str(), LDAP_SCOPE_BASE, "(objectClass=*)", list.data(), 0,
                                     nullptr, nullptr, &timeout, 1, result.Receive());
    if (rc != LDAP_SUCCESS)
        ThrowLdapError(rc, "The directory object " + dn + " could not be read");
    LDAPMessage* entry = ldap_first_entry(m_session.Get(), result.Get());
    // A search can succeed and still return nothing, for instance when access rules hide the
    // entry; callers then see the same error as for a missing DN.
    if (!entry)
        ThrowLdapError(LDAP_NO_SUCH_OBJECT, "The directory object " + dn + " could not be read");
    // entry points into result, so its content is copied out before result is released on return.
    return CDirectoryEntry(m_session.Get(), entry);
}

} // namespace directory

namespace directory {

// Works as a sliding window: next is the read being waited for, sent the first one not yet sent,
// and ids holds the message id of a read in flight or -1. With 40 DNs the first pass sends 0 to 15
// and waits for 0; each later pass sends one more until all are out. Answers may arrive in another
// order, but libldap holds them until their id is asked for, so reads keeps the order of dns.
std::vector<CDirectoryConnection::SEntryRead> CDirectoryConnection::ReadEntries(
    const std::vector<std::string>& dns, const std::vector<std::string>& attributes)
{
    std::vector<std::string> storage;
    std::vector<char*> list = ServerAttributes(attributes, storage);
    LDAP* ld = m_session.Get();
    std::vector<SEntryRead> reads(dns.size());
    std::vector<int> ids(dns.size(), -1);
    // Raising the error and catching it at once gives the kept failure the same HRESULT, text and
    // native code as in ReadEntry.
    const auto failed = [&](size_t i, int rc) {
        try {
            ThrowLdapError(rc, "The directory object " + dns[i] + " could not be read");
        } catch (const _com_error& e) {
            reads[i].failure = e;
        }
    };
    // Reads sent and not yet answered are abandoned, whatever ends the walk.
    struct Pending {
        LDAP* ld;
        std::vector<int>& ids;
        size_t from = 0, to = 0;
        ~Pending()
        {
            for (size_t i = from; i < to; ++i)
                if (ids[i] >= 0)
                    ldap_abandon_ext(ld, ids[i], nullptr, nullptr);
        }
    } pending{ld, ids};

    // next and sent are references to the fields of pending, so its destructor knows the open
    // range even when an exception ends the walk.
    for (size_t& next = pending.from; next < dns.size(); ++next) {
        for (size_t& sent = pending.to; sent < dns.size() && sent - next < kReadsInFlight; ++sent) {
            timeval limit{kReadTimeoutSeconds, 0};
            const int rc = ldap_search_ext(ld, dns[sent].c_str(), LDAP_SCOPE_BASE, "(objectClass=*)", list.data(), 0,
                                           nullptr, nullptr, &limit, 1, &ids[sent]);
            if (rc != LDAP_SUCCESS) {
                // The -1 keeps the code below from waiting for a read that never went out, and
                // pending from abandoning it.
                ids[sent] = -1;
                failed(sent, rc);
            }
        }
        if (ids[next] < 0)
            continue;
        timeval wait{kReadTimeoutSeconds, 0};
        LdapMessageOwner result;
        // LDAP_MSG_ALL waits until the read is complete. The return value is 0 on a time-out, -1
        // on a failure and otherwise the type of the message.
        const int type = ldap_result(ld, ids[next], LDAP_MSG_ALL, &wait, result.Receive());
        if (type == 0) {
            ldap_abandon_ext(ld, ids[next], nullptr, nullptr);
            ids[next] = -1;
            failed(next, LDAP_TIMEOUT);
            continue;
        }
        // Answered or failed, this read leaves pending nothing to abandon.
        ids[next] = -1;
        int rc = LDAP_OTHER;
        if (type > 0) {
            int err = LDAP_SUCCESS;
            // rc says whether the message could be parsed, err what the server answered; err
            // counts only after a successful parse.
            rc = ldap_parse_result(ld, result.Get(), &err, nullptr, nullptr, nullptr, nullptr, 0);
            if (rc == LDAP_SUCCESS)
                rc = err;
        } else if (ldap_get_option(ld, LDAP_OPT_RESULT_CODE, &rc) != LDAP_OPT_SUCCESS || rc == LDAP_SUCCESS)
            rc = LDAP_OTHER; // the connection failed without saying how
        LDAPMessage* entry = rc == LDAP_SUCCESS ? ldap_first_entry(ld, result.Get()) : nullptr;
        if (rc == LDAP_SUCCESS && !entry)
            rc = LDAP_NO_SUCH_OBJECT;
        if (rc != LDAP_SUCCESS) {
            failed(next, rc);
            continue;
        }
        // An entry that cannot be decoded fails alone, and the walk goes on to the next DN.
        try {
            reads[next].entry = CDirectoryEntry(ld, entry);
        } catch (const _com_error& e) {
            reads[next].failure = e;
        }
    }
    return reads;
}

} // namespace directory
