// The user factory's finds and logins on every engine: users read from their rows, the
// password check by authentication mode, directory domain and exact-name flag, the
// pass-through marker, account, web-session and token logins, and the current account.
#include "foundation/settings/LInstallSettings.h"
#include "platform/registry/WinReg.h"

#include <cstring>
#include "platform/win/WinSecurity.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/tests/support/UserFixture.h"

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

class UserLogin : public repotest::UserTest {
protected:
    void SetDomain() { m_factory->SetAuthDomain(m_pDirectory->m_strDomain.c_str(), ""); }
    void SetMarker(const char* marker)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, QVFC::kInstallSecurityKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, NGDB::kPassThroughMarkerValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(marker),
                       static_cast<DWORD>(std::strlen(marker) + 1));
        RegCloseKey(key);
    }
    QVDB::SLoginRequirements m_req{0, "Admin", nullptr, "host-a"};
};

TEST_P(UserLogin, UsersAreReadFromTheirRows)
{
    const long before = m_factory->Count();
    EXPECT_GE(before, 0);
    const int32_t mail = User("mail", "pw", "  ", " ", "m@x.example");
    const int32_t first = User("first", "pw", "Ann", "");
    const int32_t none = User("nostate", "pw", "No", "State", "", "");
    EXPECT_EQ(before + 3, m_factory->Count());

    EXPECT_EQ("m@x.example", m_factory->FindByUID(LIdent(mail))->GetName());
    TPtr<QVDB::IUser> ann = m_factory->FindByUsername("first");
    ASSERT_TRUE(ann);
    EXPECT_EQ("Ann", ann->GetName()); // no trailing blank
    EXPECT_EQ(first, static_cast<int32_t>(ann->GetIdent().ToULong()));
    EXPECT_EQ('A', ann->GetState());
    EXPECT_EQ(QVDB::db_encrypt("pw", 64), ann->GetPassword().GetEncoded());
    // A row without a state is found all the same, without one.
    TPtr<QVDB::IUser> stateless = m_factory->FindByUID(LIdent(none));
    ASSERT_TRUE(stateless);
    EXPECT_EQ('\0', stateless->GetState());
    EXPECT_FALSE(m_factory->FindByUsername("nobody"));
    EXPECT_FALSE(m_factory->FindByUsername("first' OR '1'='1"));
}

TEST_P(UserLogin, CredentialsByModeDomainAndExactName)
{
    User("Alice", "secret");
    m_pDirectory->m_accounts["Alice"] = {"dir-pass", "", ""};
    m_pDirectory->m_accounts["alice"] = {"dir-pass", "", ""};
    struct Row {
        bool domain;
        const char* mode;
        bool exact;
        const char* name;
        const char* password;
        bool found;
    } rows[] = {
        // The repository's own passwords: checked by default, not in the insecure mode.
        {false, "", true, "Alice", "secret", true},
        {false, "", true, "Alice", "wrong", false},
        {false, "", true, "Alice", "", false},
        {false, "insecure", true, "Alice", "wrong", true},
        {false, "kerberos", true, "Alice", "secret", true},
        // Without the exact flag the names are compared upper-cased.
        {false, "", false, "ALICE", "secret", true},
        {false, "", false, "alICE", "wrong", false},
        // With a domain the directory checks the password; the stored one does not count.
        {true, "", true, "Alice", "dir-pass", true},
        {true, "", true, "Alice", "secret", false},
        {true, "", false, "alice", "dir-pass", true},
        {true, "insecure", true, "Alice", "wrong", false},
        {true, "kerberos", true, "Alice", "dir-pass", true},
        // An empty password would be an unauthenticated bind: refused before the directory.
        {true, "", true, "Alice", "", false},
        {true, "insecure", false, "alice", "", false},
    };
    for (const Row& c : rows) {
        m_factory->SetAuthDomain(c.domain ? m_pDirectory->m_strDomain.c_str() : "", "");
        SetAuthMode(c.mode);
        const int binds = m_pDirectory->m_nBinds;
        const bool found = static_cast<bool>(m_factory->FindByCredentials(c.name, c.password, c.exact, m_req));
        EXPECT_EQ(c.found, found) << c.domain << " " << c.mode << " " << c.exact << " " << c.name << " " << c.password;
        EXPECT_EQ(c.domain && *c.password ? binds + 1 : binds, m_pDirectory->m_nBinds) << c.name << " " << c.password;
        // Login refuses every password under the kerberos mode and otherwise answers alike.
        const bool loggedIn = static_cast<bool>(m_factory->Login(m_req, c.name, c.password, c.exact));
        EXPECT_EQ(std::string(c.mode) == "kerberos" ? false : c.found, loggedIn) << c.mode << " " << c.name;
    }
    // A NUL is part of a password: the text before it is not the password.
    m_factory->SetAuthDomain("", "");
    SetAuthMode("");
    EXPECT_FALSE(m_factory->FindByCredentials("Alice", QVFC::LString("secret\0more", 11), true, m_req));
    EXPECT_TRUE(m_factory->FindByCredentials("Alice", "secret", true, m_req));
    // Refusals are logged, never with a password or its enciphered form.
    EXPECT_GT(LinesWith("LogonUser failed."), 0);
    for (const char* secret : {"dir-pass", "secret", "wrong"}) {
        EXPECT_EQ(0, LinesWith(secret)) << secret;
        EXPECT_EQ(0, LinesWith(QVDB::db_encrypt(secret, 64))) << secret;
    }
}

TEST_P(UserLogin, PassThroughMarker)
{
    User("bob", "stored");
    SetDomain();
    const std::string marker = "~~~{4A1C6A0E-2B1D-4E4B-9C38-0E1D2F3A4B5C}~~~{7D2E9F10-3C4B-4A5D-8E6F-1A2B3C4D5E6F}~~~";
    ASSERT_EQ(85u, marker.size());
    // Without the setting the marker is a password like any other, and the empty password
    // matches no empty setting.
    EXPECT_FALSE(m_factory->FindByCredentials("bob", marker, true, m_req));
    EXPECT_FALSE(m_factory->FindByCredentials("bob", "", true, m_req));
    SetMarker(marker.c_str());
    const int binds = m_pDirectory->m_nBinds;
    EXPECT_TRUE(m_factory->FindByCredentials("bob", marker, true, m_req));
    EXPECT_EQ(binds, m_pDirectory->m_nBinds);
    EXPECT_FALSE(m_factory->FindByCredentials("bob", marker.substr(0, 84), true, m_req));
    EXPECT_FALSE(m_factory->FindByCredentials("bob", marker + "x", true, m_req));
    EXPECT_EQ(0, LinesWith(marker));
    EXPECT_EQ(0, LinesWith("stored"));

    EXPECT_TRUE(NGDB::ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(NGDB::ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(NGDB::ConstantTimeEquals("abc", "ab"));
    EXPECT_FALSE(NGDB::ConstantTimeEquals("", "a"));
}

TEST_P(UserLogin, WithoutADirectoryNoDirectorySignIn)
{
    User("carol", "pw");
    m_pDirectory->m_accounts["carol"] = {"dir", "", ""};
    SetDomain();
    m_pDatabase->SetDirectoryAuthority(nullptr);
    EXPECT_FALSE(m_factory->FindByCredentials("carol", "dir", true, m_req));
    EXPECT_EQ(0, LinesWith("dir\t"));
}

TEST_P(UserLogin, AccountSessionAndTokenLogins)
{
    const int32_t dan = User("dan");
    // An account is trusted by name only in directory mode, or when forced.
    EXPECT_FALSE(m_factory->LoginAccount(m_req, "dan", false, {}));
    EXPECT_TRUE(m_factory->LoginAccount(m_req, "dan", true, {}));
    SetDomain();
    EXPECT_TRUE(m_factory->LoginAccount(m_req, "dan", false, {}));
    EXPECT_FALSE(m_factory->LoginAccount(m_req, "nobody", false, {}));

    const std::string session = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    for (int flags : {0, 3}) {
        Exec("DELETE FROM QVWEBSESSION");
        Exec("INSERT INTO QVWEBSESSION (WS_SESSIONID, WS_USERID, WS_CASEID, WS_LASTUPDATED, WS_CASEDBCONN, WS_CASEFOLDER, "
             "WS_FLAGS) VALUES (" +
             Lit(session) + ", " + std::to_string(dan) + ", 0, " + m_db.GetDialect().LocalNow() + ", 'c', 'f', " +
             std::to_string(flags) + ")");
        uint8_t flag = 7;
        TPtr<QVDB::IUser> user = m_factory->LoginSession(m_req, session, &flag);
        ASSERT_TRUE(user) << flags;
        EXPECT_EQ("dan", user->GetUserName());
        EXPECT_EQ(flags & 1, flag);
        EXPECT_TRUE(m_factory->LoginSession(m_req, session, nullptr));
    }
    // A session id holding a NUL is not the session whose id ends there.
    for (const std::string& unknown :
         {std::string("1A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), std::string("x' OR '1'='1"), session + '\0' + "x"}) {
        uint8_t flag = 7;
        EXPECT_FALSE(m_factory->LoginSession(m_req, unknown, &flag)) << unknown;
        EXPECT_EQ(7, flag);
    }

    QVDB::SAuthToken token;
    LString text;
    for (const char* mode : {"", "negotiate"}) {
        SetAuthMode(mode);
        QVDB::SAuthToken* out = &token;
        EXPECT_FALSE(m_factory->LoginToken(m_req, text, &token, out));
        EXPECT_EQ(*mode ? nullptr : &token, out) << mode;
    }
}

TEST_P(UserLogin, CurrentAccountNames)
{
    std::string account;
    ASSERT_TRUE(Win::GetUserName(account));
    EXPECT_EQ(account, m_factory->GetWindowsUserName());
    // Not in the directory: no directory names, and the host's account domain.
    EXPECT_EQ("", m_factory->GetWindowsUserDomain());
    EXPECT_EQ("", m_factory->GetWindowsUserDN());
    const LString local = m_factory->GetWindowsDomainSid();
    EXPECT_EQ(0u, local.find("S-1-5-21-")) << local;

    m_pDirectory->m_strSid = "S-1-5-21-100-200-300";
    struct Row {
        const char* dnsForm;
        const char* domain;
    } rows[] = {{"corp.example\\someone", "corp.example"}, {"a\\b\\someone", "a\\b"}, {"corp.example", "corp.example"}};
    for (const Row& c : rows) {
        m_pDirectory->m_accounts[account] = {"", c.dnsForm, "CN=someone,DC=corp,DC=example"};
        EXPECT_EQ(c.domain, m_factory->GetWindowsUserDomain()) << c.dnsForm;
    }
    EXPECT_EQ("CN=someone,DC=corp,DC=example", m_factory->GetWindowsUserDN());
    EXPECT_EQ("S-1-5-21-100-200-300", m_factory->GetWindowsDomainSid());
}

TEST_P(UserLogin, TheBuilderHandsOutTheUserFactory)
{
    NGDB::SFactoryBuilderCreate create;
    TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    TPtr<QVDB::IFactory> factory = builder->GetFactory(2);
    ASSERT_TRUE(factory);
    EXPECT_EQ(2, factory->GetKind());
    EXPECT_TRUE(dynamic_cast<QVDB::IUserFactory*>(factory.Get()));
    EXPECT_EQ(factory.Get(), builder->GetFactory(2).Get());
}

TAVREL_ENGINE_SUITE(UserLogin);

} // namespace
