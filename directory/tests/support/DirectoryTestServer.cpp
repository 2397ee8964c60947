/*
 * Prepares the directory settings that the tests run with. FindLdapServer loads the server's
 * address and accounts from a state file, and the PointSettings functions write them, or a dead
 * address, to the registry key that the directory layer reads. DirectoryTest joins the two before
 * each test.
 */
#include "directory/tests/support/DirectoryTestServer.h"

#include "directory/DirectoryConnection.h"
#include "directory/DirectoryEscape.h"
#include "platform/registry/WinReg.h"
#include "platform/win/tests/support/FixtureState.h"
#include "repositorydb/model/QvdbCipher.h"

#include <cstdlib>
#include <fstream>

namespace directorytest {

namespace {
void SetValue(HKEY key, const char* name, const std::string& value)
{
    // The size includes the terminating zero, as REG_SZ data requires.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>(value.size() + 1)));
}

void WriteSettings(const std::string& uri, const std::string& base, const std::string& dn, const std::string& password)
{
    setenv("KRB5CCNAME", "FILE:/nonexistent/tavrel-no-ticket", 1);
    HKEY key = nullptr;
    // Removing the key first drops a Base or BindDN left by an earlier call, since empty values
    // are not written below. The result is ignored because the key may not exist yet.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, directory::kDirectorySettingsKey);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, directory::kDirectorySettingsKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    SetValue(key, "URI", uri);
    if (!base.empty())
        SetValue(key, "Base", base);
    // Without a DN the password is not stored either, which is how Bind::Anonymous takes effect
    // although PointSettingsAt passes the reader's password.
    if (!dn.empty()) {
        SetValue(key, "BindDN", dn);
        SetValue(key, "BindPassword", QVDB::db_encrypt(password, 64));
    }
    RegCloseKey(key);
}
} // namespace

bool FindLdapServer(LdapServer* server) { return FindLdapServer(TAVREL_LDAP_STATE, server); }

bool FindLdapServer(const std::string& stateFile, LdapServer* server)
{
    auto state = testsupport::ReadFixtureState(stateFile.c_str());
    server->uri = state["LDAPURI"];
    server->base = state["LDAPBASE"];
    server->readerDn = state["LDAPREADERDN"];
    server->readerPassword = state["LDAPREADERPASSWORD"];
    server->userPassword = state["LDAPUSERPASSWORD"];
    return !server->uri.empty();
}

void PointSettingsAt(const LdapServer& server, Bind bind, bool withBase)
{
    WriteSettings(server.uri, withBase ? server.base : std::string(),
                  bind == Bind::Service ? server.readerDn : std::string(), server.readerPassword);
}

void PointSettingsAtNothing()
{
    // A port of the loopback that nothing listens on: the fixture's ports are 20000 and up.
    WriteSettings("ldap://127.0.0.1:9/", "", "", "");
}

void DirectoryTest::SetUp()
{
    if (!FindLdapServer(&m_server))
        GTEST_SKIP() << "no directory server in this run (the ldap fixture did not start one)";
    // The home must exist before the settings are written, as they go into the current home's
    // store.
    m_home = std::make_unique<TempHome>();
    PointSettingsAt(m_server);
}

// Escaping keeps a comma inside the name: "a,b" becomes cn=a\,b,ou=People and stays one RDN.
std::string PeopleDn(const std::string& cn) { return "cn=" + directory::EscapeDnValue(cn) + ",ou=People,dc=tavrel,dc=test"; }
std::string GroupDn(const std::string& cn) { return "cn=" + directory::EscapeDnValue(cn) + ",ou=Groups,dc=tavrel,dc=test"; }

} // namespace directorytest
