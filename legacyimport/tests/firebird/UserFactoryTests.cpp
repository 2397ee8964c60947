// The users of the Firebird back end on seeded repositories: the factory's counts, finds, lists
// and additions; the logins by name and password and by the running account; the authentication
// domain with the switch of the stored passwords; and the security questions.
#include "foundation/settings/LPassword.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "legacyimport/firebird/LUserFactoryImpl.h"
#include "legacyimport/firebird/StatementRun.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/win/WinSecurity.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using fbtest::Ident;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

// The tests compare this text directly with what u_password holds, so they rely on the same clear
// text giving the same encoded text each time.
std::string Enciphered(const char* clear)
{
    QVFC::LPassword password;
    password.SetClearText(clear);
    return password.GetEncoded();
}

// A directory that accepts one account's one password and names the running account.
class CTestAuthority : public NGDB::IDirectoryAuthority {
public:
    // The domain is recorded but not judged, so a test must look at lastDomain to see which one
    // was passed. The count goes up before the check, so refused binds count as well.
    bool BindAsUser(const LString& domain, const LString& account, const LString& password, LString& error) override
    {
        ++binds;
        lastDomain = domain;
        if (account == "ann" && password == "directory-secret")
            return true;
        error = "invalid credentials";
        return false;
    }
    // Only the exact text "corp.example" has a SID here. A caller that passed the account along
    // with the domain would get empty text.
    LString GetDomainSid(const LString& domain) override { return domain == "corp.example" ? "S-1-5-21-7-8-9" : ""; }
    // Both names are built from the account handed in: "ann" gives "corp.example\ann" and
    // "cn=ann,dc=corp,dc=example".
    bool GetAccountNames(const LString& account, LString& dnsDomainForm, LString& distinguishedName) override
    {
        dnsDomainForm = "corp.example\\" + account;
        distinguishedName = "cn=" + account + ",dc=corp,dc=example";
        return true;
    }
    // Read before and after a login to show whether the directory was asked at all.
    int binds = 0;
    std::string lastDomain;
};

class UserFactoryTest : public fbtest::CSeededTest {
protected:
    void SetUp() override
    {
        CSeededTest::SetUp();
        // A skip raised in the base's SetUp ends only that function, so the derived one has to ask
        // for it before it uses the builder.
        if (IsSkipped())
            return;
        m_users = Factory<QVDB::IUserFactory>();
        ASSERT_TRUE(m_users);
        // The cast also proves that the builder handed out the Firebird factory. A failed
        // assertion in SetUp keeps the test body from running, so the tests need no null checks of
        // their own.
        m_impl = dynamic_cast<FBDB::LUserFactoryImpl*>(m_users.Get());
        ASSERT_TRUE(m_impl);
    }

    // A user row with a password (enciphered as the repository keeps it).
    void SeedUser(const char* uid, const char* username, const char* password, const char* first = "F",
                  const char* last = "L")
    {
        // Columns and values pair up by position. The state is always "A", because a row with an
        // empty state makes the factory throw when it reads the user.
        m_seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_firstname", "u_lastname", "u_email", "u_state"},
                    {std::string(uid), std::string(username), Enciphered(password), std::string(first),
                     std::string(last), std::string("x@example.com"), std::string("A")});
    }

    void SetAuthMode(const char* mode)
    {
        // The option is written first and the repository row read again after it, so that the
        // factory already held in m_users works under the new mode.
        m_builder->GetRepository()->AddOption("auth_mode", mode, false);
        m_builder->GetRepository()->ReadRepositoryRow();
    }

    TPtr<QVDB::IUserFactory> m_users;
    // A plain pointer into the object that m_users holds. It owns nothing and must not be used
    // after m_users lets go.
    FBDB::LUserFactoryImpl* m_impl = nullptr;
};

TEST_F(UserFactoryTest, CountsFindsAndNamesUsers)
{
    EXPECT_EQ(0, m_users->Count());
    // User 02 has only blanks for a name, so after trimming nothing is left and the e-mail address
    // "bob@x" stands in. User 03 has state "I" and is still counted and listed.
    m_seed->User({.uid = "01", .first = "  Ann ", .last = "Lee  ", .email = "ann@x", .username = "ann"})
        .User({.uid = "02", .first = " ", .last = "", .email = "bob@x", .username = "O'Neil"})
        .User({.uid = "03", .first = "Cy", .last = "Po", .email = "cy@x", .username = "cy", .state = "I"});
    EXPECT_EQ(3, m_users->Count());

    auto ann = m_users->FindByUID(Ident("01"));
    ASSERT_TRUE(ann);
    // Trimmed at the two ends only: the first name's trailing blank and the joining one stay.
    EXPECT_EQ("Ann  Lee", ann->GetName());
    EXPECT_EQ('A', ann->GetState());
    // The apostrophe has to reach the comparison as data and not end a literal in the statement.
    // The next lines show that the lookup respects letter case.
    EXPECT_EQ("bob@x", m_users->FindByUsername("O'Neil")->GetName());
    EXPECT_FALSE(m_users->FindByUsername("o'neil"));
    EXPECT_FALSE(m_users->FindByUsername("ANN"));
    EXPECT_FALSE(m_users->FindByUID(Ident("09")));

    std::vector<QVDB::SUserEntry> list;
    m_users->GetUsers(list);
    // Keyed by identifier, so the comparison does not depend on the order in which the rows
    // arrive.
    std::map<std::string, std::string> names;
    for (const auto& entry : list) {
        names[entry.m_ident.ToHexString()] = entry.m_strName;
        EXPECT_EQ(-1, entry.m_nNumber);
    }
    EXPECT_EQ((std::map<std::string, std::string> {{"01", "Ann  Lee"}, {"02", "bob@x"}, {"03", "Cy Po"}}), names);

    // An empty state is no row the system wrote; NULL neither.
    m_seed->User({.uid = "04", .username = "empty", .state = ""});
    EXPECT_THROW(m_users->FindByUsername("empty"), QVDB::Exception);
    std::vector<QVDB::SUserEntryEx> all;
    // One unreadable row fails the whole list; it is not left out silently.
    EXPECT_THROW(m_users->GetUsersEx(all, nullptr), QVDB::Exception);
}

TEST_F(UserFactoryTest, AddWritesOnlyUnderAFreeWantedIdentifier)
{
    SeedUser("01", "ann", "pw");
    // CreateEntity hands back a general entity, so the user interface is reached by a cast. The
    // new object has no identifier yet.
    auto made = m_users->CreateEntity();
    TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(made.Get()));
    ASSERT_TRUE(user);
    user->GetUserName() = "zed";
    user->GetLastName() = "Zed";
    user->GetState() = 'A';
    user->GetPassword().SetClearText("secret");

    // Without a wanted identifier Add writes nothing and answers with an empty one.
    EXPECT_TRUE(m_users->Add(user, nullptr).IsEmpty());
    const LIdent taken = Ident("01");
    // A taken identifier is returned just like a free one, though the row of "ann" stays as it
    // was. The return value alone therefore does not tell a caller that a row was written; the
    // count of 1 below covers both calls.
    EXPECT_EQ(taken, m_users->Add(user, &taken));
    EXPECT_EQ("ann", m_seed->Text("SELECT u_username FROM QVUser WHERE u_uid = '01'"));
    EXPECT_EQ(1, m_users->Count());

    const LIdent wanted = Ident("0a0b");
    EXPECT_EQ(wanted, m_users->Add(user, &wanted));
    // An empty legacy GUID becomes NULL, not empty text. The identifier made from "0a0b" is stored
    // in upper case, which matters for SQL that compares u_uid as text.
    EXPECT_EQ("(null)", m_seed->Text("SELECT u_legacyguid FROM QVUser WHERE u_uid = '0A0B'"));
    EXPECT_EQ(Enciphered("secret"), m_seed->Text("SELECT u_password FROM QVUser WHERE u_uid = '0A0B'"));
    EXPECT_TRUE(user->GetIdent().IsEmpty()) << "the user object is not changed";

    // The same object can be added again because Add left its own identifier empty. Only the
    // legacy GUID differs this time, so that MapToUID has something to find.
    user->GetLegacyGuid() = "{GUID-1}";
    const LIdent third = Ident("0c");
    m_users->Add(user, &third);
    EXPECT_EQ(third, m_users->MapToUID("{GUID-1}"));
    // An unknown GUID gives an empty identifier and no exception.
    EXPECT_TRUE(m_users->MapToUID("{GUID-2}").IsEmpty());
}

TEST_F(UserFactoryTest, UsersOfABusinessOncePerUserTypeRole)
{
    // User 01 has two roles in the business and user 02 only role 12, which is seeded with 1 as
    // its last value, unlike the other two.
    m_seed->User({.uid = "01", .first = "Ann", .username = "ann", .loggedIn = 1})
        .User({.uid = "02", .first = "Bob", .username = "bob"})
        .Business("B1", "Biz")
        .BusinessUser("B1", "01")
        .BusinessUser("B1", "02")
        .Role(10, "Admin")
        .Role(11, "Reader")
        .Role(12, "Implicit", 1)
        .BusinessUserRole("B1", "01", 10)
        .BusinessUserRole("B1", "01", 11)
        .BusinessUserRole("B1", "02", 12);
    std::vector<QVDB::SUserEntryEx> list;
    const LIdent business = Ident("b1");
    m_users->GetUsersEx(list, &business);
    // A multiset ignores the order but keeps repeats, so an entry delivered twice would fail the
    // comparison. User 01 appears once for Admin and once for Reader; user 02 belongs to the
    // business but has no qualifying role and does not appear.
    std::multiset<std::string> rows;
    for (const auto& entry : list)
        rows.insert(entry.m_ident.ToHexString() + "/" + std::string(entry.m_strRoleName) + "/" +
                    (entry.m_bLoggedIn ? "in" : "out"));
    EXPECT_EQ((std::multiset<std::string> {"01/Admin/in", "01/Reader/in"}), rows);

    list.clear();
    // Without a business each user comes once and without a role name, so the two seeded users
    // give two entries. No login time was seeded, which reads as time 0.
    m_users->GetUsersEx(list, nullptr);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("", list[0].m_strRoleName);
    EXPECT_EQ(0, list[0].m_lastLogin.GetTime());
}

TEST_F(UserFactoryTest, PasswordLoginsByModeAndLetterCase)
{
    SeedUser("01", "Ann", "pw");
    // Exact names match exactly; otherwise any letter case.
    EXPECT_TRUE(m_users->FindByCredentials("Ann", "pw", true, QVDB::SLoginRequirements()));
    EXPECT_FALSE(m_users->FindByCredentials("ANN", "pw", true, QVDB::SLoginRequirements()));
    EXPECT_TRUE(m_users->FindByCredentials("aNN", "pw", false, QVDB::SLoginRequirements()));
    EXPECT_FALSE(m_users->FindByCredentials("Ann", "wrong", true, QVDB::SLoginRequirements()));
    EXPECT_TRUE(m_users->Login(QVDB::SLoginRequirements(), "Ann", "pw", true));

    SetAuthMode("insecure");
    // In this mode the password is not compared, so a text that was never stored gets through.
    EXPECT_TRUE(m_users->FindByCredentials("Ann", "anything", true, QVDB::SLoginRequirements()));

    SetAuthMode("kerberos");
    // The mode does not stop FindByCredentials, which still compares the stored password. Login is
    // the one that refuses, so the two are not interchangeable.
    EXPECT_TRUE(m_users->FindByCredentials("Ann", "pw", true, QVDB::SLoginRequirements()));
    // Refused before any statement.
    int runs = 0;
    // The hook is called for the statements run, so a count of 0 shows that Login decided from the
    // mode alone.
    FBDB::SetRunHook([&](const char*) { ++runs; });
    EXPECT_FALSE(m_users->Login(QVDB::SLoginRequirements(), "Ann", "pw", true));
    // The hook refers to the local counter, so it has to be taken off before that variable goes
    // out of scope. The checks in between are EXPECTs, which do not leave the test early.
    FBDB::SetRunHook(nullptr);
    EXPECT_EQ(0, runs);

    QVDB::SAuthToken token;
    // Starts out pointing at a real token, so that the null found afterwards must come from
    // LoginToken itself.
    QVDB::SAuthToken* out = &token;
    LString text;
    EXPECT_FALSE(m_users->LoginToken(QVDB::SLoginRequirements(), text, &token, out));
    EXPECT_EQ(nullptr, out);
}

TEST_F(UserFactoryTest, TheDomainSwitchesPasswordsAndTheDirectoryDecides)
{
    SeedUser("01", "ann", "pw");
    SeedUser("02", "bob", "twenty-characters-ok");
    // u_password is left out and so stays NULL. This row shows that switching the domain on and
    // off does not invent a password.
    m_seed->Row("QVUser", {"u_uid", "u_username", "u_state"},
                {std::string("03"), std::string("nopass"), std::string("A")});
    const std::string annBefore = m_seed->Text("SELECT u_password FROM QVUser WHERE u_uid = '01'");
    EXPECT_EQ("", m_users->GetAuthDomain(false));

    m_users->SetAuthDomain("corp.example", "S-1");
    EXPECT_EQ("corp.example", m_users->GetAuthDomain(false));
    const std::string annDisabled = m_seed->Text("SELECT u_password FROM QVUser WHERE u_uid = '01'");
    EXPECT_NE(annBefore, annDisabled);
    // Decoding the column shows what the switch did: "pw" has 2 characters and was extended to 20,
    // so the old password no longer matches the stored one. "twenty-characters-ok" has exactly 20
    // and sits right on the limit.
    QVFC::LPassword padded;
    padded.SetEncoded(annDisabled);
    EXPECT_EQ(20u, padded.GetClearText().size());
    // 20 characters and more are never extended.
    EXPECT_EQ(Enciphered("twenty-characters-ok"), m_seed->Text("SELECT u_password FROM QVUser WHERE u_uid = '02'"));

    // Disabling twice changes nothing more; one domain row.
    m_users->SetAuthDomain("corp.example", nullptr);
    // The extended password already has 20 characters, so the second call finds nothing to extend.
    EXPECT_EQ(annDisabled, m_seed->Text("SELECT u_password FROM QVUser WHERE u_uid = '01'"));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVRepOptions WHERE ro_key = 'AuthDomain'"));
    // The option is not kept as clear text, so SQL cannot look for the domain name; GetAuthDomain
    // has to be asked.
    EXPECT_NE("corp.example", m_seed->Text("SELECT ro_value FROM QVRepOptions WHERE ro_key = 'AuthDomain'"));

    // With a domain, only the directory's bind decides, whatever u_password holds; without an
    // authority nobody is let in.
    EXPECT_FALSE(m_users->FindByCredentials("ann", "pw", true, QVDB::SLoginRequirements()));
    auto authority = std::make_shared<CTestAuthority>();
    // The authority is set on the builder after the factory was made and still takes effect there.
    // The test keeps its own share of it to read the counters.
    dynamic_cast<FBDB::LFactoryBuilderImpl*>(m_builder.Get())->SetDirectoryAuthority(authority);
    EXPECT_FALSE(m_users->FindByCredentials("ann", "pw", true, QVDB::SLoginRequirements()));
    auto ann = m_users->FindByCredentials("ann", "directory-secret", true, QVDB::SLoginRequirements());
    ASSERT_TRUE(ann);
    EXPECT_EQ("corp.example", authority->lastDomain);
    // An empty password never reaches the directory.
    const int binds = authority->binds;
    EXPECT_FALSE(m_users->FindByCredentials("ann", "", true, QVDB::SLoginRequirements()));
    EXPECT_EQ(binds, authority->binds);

    // The running account's names come from the directory.
    std::string running;
    // These checks run only where the system gives a name for the running account. The expected
    // domain is the part before the backslash in the authority's answer, and the SID is found for
    // exactly that part.
    if (Win::GetUserName(running)) {
        EXPECT_EQ(running, std::string(m_users->GetWindowsUserName()));
        EXPECT_EQ("corp.example", m_users->GetWindowsUserDomain());
        EXPECT_EQ("cn=" + running + ",dc=corp,dc=example", std::string(m_users->GetWindowsUserDN()));
        EXPECT_EQ("S-1-5-21-7-8-9", m_users->GetWindowsDomainSid());
    }

    // An empty domain switches the stored passwords back on: ann's goes from 20 characters to the
    // original 2, and the column holds the same text as before the first switch.
    m_users->SetAuthDomain("", nullptr);
    EXPECT_EQ(annBefore, m_seed->Text("SELECT u_password FROM QVUser WHERE u_uid = '01'"));
    EXPECT_EQ(0, m_seed->Number("SELECT COUNT(*) FROM QVRepOptions WHERE ro_key = 'AuthDomain'"));
    EXPECT_EQ("", m_users->GetAuthDomain(false));
    EXPECT_TRUE(m_users->FindByCredentials("ann", "pw", true, QVDB::SLoginRequirements()));
    // A user without a password still has none, and no empty password lets anybody in.
    EXPECT_EQ("(null)", m_seed->Text("SELECT u_password FROM QVUser WHERE u_uid = '03'"));
    EXPECT_FALSE(m_users->FindByCredentials("nopass", "", true, QVDB::SLoginRequirements()));
}

TEST_F(UserFactoryTest, AccountLoginOnlyForTheRunningAccount)
{
    std::string running;
    ASSERT_TRUE(Win::GetUserName(running));
    std::string shouted = running;
    // The row's name is put in upper case, so the login can match the running account only if
    // letter case is ignored. The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SeedUser("01", shouted.c_str(), "pw");
    SeedUser("02", "someone-else", "pw");
    QVDB::SLoginRequirements requirements;
    // Without a domain only when forced.
    EXPECT_FALSE(m_users->LoginAccount(requirements, shouted, false, {}));
    EXPECT_TRUE(m_users->LoginAccount(requirements, shouted, true, {}));
    // Forcing lifts the need for a domain, not the need to be the running account: this user has a
    // row and is still refused.
    EXPECT_FALSE(m_users->LoginAccount(requirements, "someone-else", true, {}));
    m_users->SetAuthDomain("corp.example", nullptr);
    EXPECT_TRUE(m_users->LoginAccount(requirements, shouted, false, {}));
    EXPECT_FALSE(m_users->LoginAccount(requirements, "someone-else", false, {}));
    // Without an authority the domain forms are empty.
    EXPECT_EQ("", m_users->GetWindowsUserDomain());
    EXPECT_EQ("", m_users->GetWindowsDomainSid());
}

TEST_F(UserFactoryTest, SecurityQuestionsUnderTheUsersNumber)
{
    SeedUser("0A000000", "ann", "pw");
    SeedUser("0B000000", "bob", "pw");
    // The preference rows are keyed by the identifier's number in decimal, not by its hex text.
    // Eight hex digits make four bytes, the width of an int.
    const int ann = Ident("0a000000").ToInt();
    const int bob = Ident("0b000000").ToInt();
    m_seed->Row("QVUserPref", {"up_uuid", "up_key", "up_value"},
                {std::to_string(ann), std::string("theme"), std::string("dark")});

    // The "theme" row seeded above belongs to the same user but is not counted as a question.
    EXPECT_EQ(0, m_users->GetSecurityQACount("ann"));
    // The answer comes before the question in the arguments: "Rex" answers "pet". The question is
    // read back with a prefix, so "city" returns as "REPQ:city".
    m_users->SetSecurityQ(ann, "Rex", "pet");
    m_users->SetSecurityQ(ann, "Paris", "city");
    m_users->SetSecurityQ(bob, "Oslo", "city");
    EXPECT_EQ(2, m_users->GetSecurityQACount("ann"));
    EXPECT_EQ(0, m_users->GetSecurityQACount("nobody"));
    // Kept enciphered.
    EXPECT_EQ(0, m_seed->Number("SELECT COUNT(*) FROM QVUserPref WHERE up_key IN ('Rex', 'Paris', 'Oslo')"));

    m_users->UpdateSecurityQ(ann, "Fido", "pet");
    std::vector<QVDB::SSecurityQAEntry> list;
    m_users->GetSecurityQA("bob", list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("Oslo", list[0].m_strAnswer);
    EXPECT_EQ("REPQ:city", list[0].m_strQuestion);
    EXPECT_EQ(bob, list[0].m_user.ToInt());
    list.clear();
    m_users->GetSecurityQA("ann", list);
    // ann has two questions, but one call delivers one of them, and which one is not fixed.
    // Getting "Rex" would mean that the update was lost.
    ASSERT_EQ(1u, list.size());
    const std::set<std::string> annAnswers {"Fido", "Paris"};
    EXPECT_TRUE(annAnswers.count(list[0].m_strAnswer)) << list[0].m_strAnswer;

    // Only ann's questions go. Her "theme" preference lies in the same table and has to survive,
    // as does bob's question.
    m_users->DeleteSecurityQ(ann);
    EXPECT_EQ(0, m_users->GetSecurityQACount("ann"));
    EXPECT_EQ(1, m_users->GetSecurityQACount("bob"));
    EXPECT_EQ("dark", m_seed->Text("SELECT up_value FROM QVUserPref WHERE up_key = 'theme'"));
}

TEST_F(UserFactoryTest, ClientErrorsCarryTheOrigin)
{
    // Without the table each statement on it fails, which gives a real database error and not a
    // simulated one.
    m_seed->Exec("DROP TABLE QVUser");
    try {
        m_users->Count();
        // Reached only if the call did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        // The origin names the interface and the method called, so each of these methods has to
        // put its own name on a failure from the database.
        EXPECT_EQ("IUserFactory::Count", e.Origin());
    }
    try {
        m_users->FindByUsername("ann");
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("IUserFactory::FindByUsername", e.Origin());
    }
}

} // namespace
