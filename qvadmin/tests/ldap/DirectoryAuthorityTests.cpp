// The directory behind a repository in directory mode, against the run's directory server:
// the password check of an account, the domain's SID and an account's names, and a directory
// login through the user factory end to end.
#include "directory/tests/support/DirectoryTestServer.h"
#include "qvadmin/directory/CDirectoryAuthority.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/tests/support/RepositoryRows.h"

using namespace ActiveDirectory;
using QVFC::LString;

namespace {
const char* const kDomainSid = "S-1-5-21-1004336348-1177238915-682003330";

// Adds nothing to the base and only gives these tests their own suite name. The name tests below
// use plain TEST, since they work on strings and need no server.
class DirectoryAuthority : public directorytest::DirectoryTest {};
} // namespace

TEST(DirectoryAuthorityNames, DnsNameAndDomainMatch)
{
    EXPECT_EQ("tavrel.test", DnsNameOfDn("dc=tavrel,dc=test"));
    // Only the dc parts count, joined by dots. Other parts are passed over, as are the case of
    // "DC" and the space after a comma, so a DN without any dc part gives an empty name.
    EXPECT_EQ("corp.example", DnsNameOfDn("OU=People, DC=corp,DC=example"));
    EXPECT_EQ("", DnsNameOfDn("o=org"));
    // The full DNS name or its first label matches, in any case. Part of a label ("tav"), the last
    // label alone ("test") or an empty name does not.
    for (const char* same : {"tavrel.test", "TAVREL", "Tavrel.Test"})
        EXPECT_TRUE(NamesDirectoryDomain(same, "dc=tavrel,dc=test")) << same;
    for (const char* other : {"", "tavrel.example", "test", "tav"})
        EXPECT_FALSE(NamesDirectoryDomain(other, "dc=tavrel,dc=test")) << other;
}

TEST_F(DirectoryAuthority, BindsSidAndNames)
{
    CDirectoryAuthority authority;
    LString error;
    EXPECT_TRUE(authority.BindAsUser("TAVREL", "AArcher", m_server.userPassword, error)) << error;
    EXPECT_FALSE(authority.BindAsUser("TAVREL", "AArcher", m_server.userPassword + "x", error));
    // The password tried contains the real one, so this shows that the error text does not repeat
    // what was typed.
    EXPECT_EQ(std::string::npos, error.find(m_server.userPassword));
    // In LDAP a simple bind with a name and an empty password can succeed without checking
    // anything, so it must never count as a login.
    EXPECT_FALSE(authority.BindAsUser("TAVREL", "AArcher", "", error)) << "an empty password never binds";
    EXPECT_FALSE(authority.BindAsUser("TAVREL", "nobody", m_server.userPassword, error));

    // An empty name asks for the domain of the configured server.
    EXPECT_EQ(kDomainSid, authority.GetDomainSid(""));
    EXPECT_EQ(kDomainSid, authority.GetDomainSid("tavrel"));
    EXPECT_EQ("", authority.GetDomainSid("elsewhere.example")) << "another domain never gets this one's SID";

    // The preset text shows what is written: success replaces both values, while a failure below
    // leaves them as they were.
    LString dnsForm = "kept", dn = "kept";
    ASSERT_TRUE(authority.GetAccountNames("AArcher", dnsForm, dn));
    EXPECT_EQ("tavrel.test\\AArcher", dnsForm);
    EXPECT_EQ(directorytest::PeopleDn("Ann Archer"), dn);
    LString missing = "kept";
    EXPECT_FALSE(authority.GetAccountNames("nobody", missing, missing));
    EXPECT_FALSE(authority.GetAccountNames("*", missing, missing));
    EXPECT_EQ("kept", missing);

    // The same object has answered both questions before. Now it must fail without throwing and
    // must not hand out a remembered SID.
    directorytest::PointSettingsAtNothing();
    EXPECT_FALSE(authority.BindAsUser("TAVREL", "AArcher", m_server.userPassword, error));
    EXPECT_EQ("", authority.GetDomainSid(""));
}

namespace {
class DirectoryLogin : public admintest::AdminRepositoryTest {
protected:
    void SetUp() override
    {
        AdminRepositoryTest::SetUp();
        // The base's skip ends only its own SetUp, so it is checked again here before the builder
        // is used.
        if (IsSkipped())
            return;
        if (!directorytest::FindLdapServer(&m_server))
            GTEST_SKIP() << "no directory server in this run";
        directorytest::PointSettingsAt(m_server);
        // The setter belongs to the implementation class. The cast is unchecked and relies on the
        // fixture's builder being of that type.
        static_cast<NGDB::LFactoryBuilderImpl&>(*m_pBuilder)
            .SetDirectoryAuthority(std::make_shared<CDirectoryAuthority>());
        m_users = m_pBuilder->GetFactoryOf<QVDB::IUserFactory>().Get();
        ASSERT_TRUE(m_users);
    }
    directorytest::LdapServer m_server;
    QVDB::IUserFactory* m_users = nullptr;
};
} // namespace

TEST_P(DirectoryLogin, ADirectoryRepositoryChecksPasswordsAgainstTheDirectory)
{
    // The account has to exist on both sides: the repository holds the user, and the directory
    // decides on the password.
    repotest::AddUser(Db(), "AArcher");
    m_users->SetAuthDomain("TAVREL", "");
    ASSERT_EQ("TAVREL", m_users->GetAuthDomain(false));
    QVDB::SLoginRequirements requirements{0, "Admin", nullptr, "host-a"};
    EXPECT_TRUE(m_users->FindByCredentials("AArcher", m_server.userPassword, false, requirements));
    EXPECT_FALSE(m_users->FindByCredentials("AArcher", "wrong", false, requirements));
    EXPECT_FALSE(m_users->FindByCredentials("AArcher", "", false, requirements));

    // The domain was set with an empty SID above. This call fetches it from the directory and
    // stores it.
    m_users->UpdateADSid(false);
    EXPECT_EQ(kDomainSid, m_users->GetAuthDomainSid(false));
}

TAVREL_ENGINE_SUITE(DirectoryLogin);
