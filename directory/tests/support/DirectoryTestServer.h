#pragma once
// The run's directory server (started by the ldap fixture, tests/ldap/ldap-fixture) and the
// directory settings that point the layer at it, for the tests of every area.
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace directorytest {

struct LdapServer {
    std::string uri;
    std::string base;
    std::string readerDn;
    std::string readerPassword;
    std::string userPassword; // the password of the test users Ann Archer and Bob Baker
};

// False when the fixture did not start a server (its state file is missing).
bool FindLdapServer(LdapServer* server);
// The same from the state file of a server started apart from the run (a benchmark's own).
bool FindLdapServer(const std::string& stateFile, LdapServer* server);

enum class Bind { Service, Anonymous };
// Writes the directory settings into the registry store of the current TAVREL_HOME: the
// server's URI, the base when asked, and the service account with its password enciphered.
// Kerberos is kept out of the way (KRB5CCNAME names a cache that does not exist).
void PointSettingsAt(const LdapServer& server, Bind bind = Bind::Service, bool withBase = false);
// Settings that name a server where none listens.
void PointSettingsAtNothing();

// A test on a fresh TAVREL_HOME whose settings point at the run's server; skipped without one.
class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { m_home.reset(); }

    std::unique_ptr<TempHome> m_home;
    LdapServer m_server;
};

// DNs of the test domain.
std::string PeopleDn(const std::string& cn);
std::string GroupDn(const std::string& cn);

} // namespace directorytest
