// The logins of an older repository with an authentication domain on Firebird, checked by the
// run's directory server: its bind decides, whatever the stored password holds. These tests need
// the Firebird run folder as well (both fixtures, legacyimport/CMakeLists.txt).
#include "directory/DirectoryAccount.h"
#include "directory/tests/support/DirectoryTestServer.h"
#include "foundation/settings/LPassword.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "repositorydb/model/QvdbUser.h"

#include <gtest/gtest.h>

namespace {

using QVFC::LString;

// The directory's password check, as the program's authority makes it.
class CBindingAuthority : public NGDB::IDirectoryAuthority {
public:
    // The domain is not used: the account and password alone go to the directory. The reason for a
    // refusal is passed on through error, which stays untouched on success.
    bool BindAsUser(const LString&, const LString& account, const LString& password, LString& error) override
    {
        ++binds;
        std::string failure;
        if (directory::AuthenticateDirectoryAccount(account, password, &failure))
            return true;
        error = failure;
        return false;
    }
    // These logins are decided by the bind alone, so the SID stays empty and the account names are
    // reported as not found.
    LString GetDomainSid(const LString&) override { return {}; }
    bool GetAccountNames(const LString&, LString&, LString&) override { return false; }
    int binds = 0;
};

class UserDirectoryLogin : public directorytest::DirectoryTest {
protected:
    void SetUp() override
    {
        DirectoryTest::SetUp();
        if (IsSkipped())
            return;
        // The base has already checked for the directory server; this checks for the second
        // server. Skipping here leaves the members below empty.
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        m_seed = std::make_unique<fbtest::CRepositorySeed>();
        QVFC::LPassword stale;
        // Deliberately different from the directory's password, so the result of a login tells
        // which of the two was checked.
        stale.SetClearText("stale-password");
        m_seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_lastname", "u_state"},
                    {std::string("0A"), std::string("AArcher"), std::string(stale.GetEncoded()), std::string("Archer"),
                     std::string("A")});
        m_builder = m_seed->OpenBuilder();
        m_users = m_builder->GetFactoryOf<QVDB::IUserFactory>();
        ASSERT_TRUE(m_users);
    }
    // Also runs after a skipped SetUp. The factory goes before its builder and the builder before
    // the seeded repository it was opened on; the base comes last.
    void TearDown() override
    {
        m_users.Reset();
        m_builder.Reset();
        m_seed.reset();
        DirectoryTest::TearDown();
    }

    std::unique_ptr<fbtest::CRepositorySeed> m_seed;
    QVFC::TPtr<QVDB::IFactoryBuilder> m_builder;
    QVFC::TPtr<QVDB::IUserFactory> m_users;
};

TEST_F(UserDirectoryLogin, TheDirectoryBindDecidesWhateverThePasswordColumnHolds)
{
    const QVDB::SLoginRequirements requirements;
    EXPECT_TRUE(m_users->FindByCredentials("AArcher", "stale-password", true, requirements)) << "no domain yet";
    m_users->SetAuthDomain("TAVREL", nullptr);
    auto authority = std::make_shared<CBindingAuthority>();
    // From here on the factory asks this authority. It can be set after the factory was made.
    dynamic_cast<FBDB::LFactoryBuilderImpl*>(m_builder.Get())->SetDirectoryAuthority(authority);

    EXPECT_FALSE(m_users->FindByCredentials("AArcher", "stale-password", true, requirements));
    auto user = m_users->FindByCredentials("AArcher", m_server.userPassword, true, requirements);
    ASSERT_TRUE(user);
    EXPECT_EQ("Archer", user->GetLastName());
    // Without exact names "aarcher" finds the row of "AArcher", and the directory accepts the
    // login.
    EXPECT_TRUE(m_users->Login(requirements, "aarcher", m_server.userPassword, false));
    EXPECT_FALSE(m_users->FindByCredentials("AArcher", m_server.userPassword + "x", true, requirements));
    EXPECT_FALSE(m_users->FindByCredentials("nobody", m_server.userPassword, true, requirements));
    // The four attempts for "AArcher" since the authority was set must each have reached it.
    // "nobody" has no row, so the check leaves open whether that attempt was bound as well.
    EXPECT_GE(authority->binds, 4);

    // Without the domain the stored password decides again.
    m_users->SetAuthDomain("", nullptr);
    // The stored password works again in its original form, so switching the domain on did not
    // destroy it.
    EXPECT_TRUE(m_users->FindByCredentials("AArcher", "stale-password", true, requirements));
    EXPECT_FALSE(m_users->FindByCredentials("AArcher", m_server.userPassword, true, requirements));
}

} // namespace
