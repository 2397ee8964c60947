// The directory classes against the run's directory server: the root, availability, look-ups,
// the lists across pages, and group expansion (nesting, cycles, two paths, the leave-out list).
#include "directory/DirectoryConnection.h"
#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/tests/support/DirectoryTestServer.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/directory/CActiveDirectory.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ActiveDirectory;
using directorytest::GroupDn;
using directorytest::PeopleDn;

namespace {

// Each test gets its own memory sink for the log. The logger is set up after the base fixture and
// destroyed before it, so the base steps run outside the logger's lifetime.
class ActiveDirectoryServer : public directorytest::DirectoryTest {
protected:
    void SetUp() override
    {
        DirectoryTest::SetUp();
        CCXLogger::InitLoggerWithSink(m_sink);
    }
    void TearDown() override
    {
        CCXLogger::Destroy();
        DirectoryTest::TearDown();
    }
    // Counts the lines whose level matches exactly and whose text contains the given part. The
    // sink is never cleared, so counts add up over a test: a second check that still expects 1
    // proves that nothing new was logged in between.
    int Lines(const std::string& text, int level) const
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.level == level && line.text.find(text) != std::string::npos;
        return n;
    }
    // Keeps order and duplicates, so a comparison with an expected list checks both the order of
    // the expansion and how often an account turns up.
    static std::vector<std::string> Accounts(const std::vector<CAdUser>& users)
    {
        std::vector<std::string> names;
        for (const CAdUser& u : users)
            names.emplace_back(u.GetSAMAccountName().GetString());
        return names;
    }

    // gtest builds a new fixture object for each test, so the sink starts empty. It is shared with
    // the logger, and the fixture's own reference keeps the lines readable.
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
};

TEST_F(ActiveDirectoryServer, RootIsFetchedOnceAndAPresetRootAsksNothing)
{
    CActiveDirectory directory;
    EXPECT_EQ(m_server.base, std::string(directory.GetRootADsPath().GetString()));
    EXPECT_EQ(1, Lines("Fetching root ADs path.", CXLOG_DEBUG));
    // With no server left to ask, the next answer can only come from the root the object has
    // already stored. The log count staying at 1 shows the same thing.
    directorytest::PointSettingsAtNothing();
    EXPECT_EQ(m_server.base, std::string(directory.GetRootADsPath().GetString()));
    EXPECT_EQ(1, Lines("Fetching root ADs path.", CXLOG_DEBUG));

    CActiveDirectory preset;
    // The settings still point at nothing here, so a preset root has to be returned as it stands,
    // without a fetch.
    preset.SetRootADsPath("dc=elsewhere");
    EXPECT_EQ("dc=elsewhere", std::string(preset.GetRootADsPath().GetString()));
    EXPECT_EQ(1, Lines("Fetching root ADs path.", CXLOG_DEBUG));

    // The settings' base answers without the root DSE.
    directorytest::PointSettingsAt(m_server, directorytest::Bind::Service, true);
    CActiveDirectory configured;
    EXPECT_EQ(m_server.base, std::string(configured.GetRootADsPath().GetString()));
}

TEST_F(ActiveDirectoryServer, AvailableOnlyWhileTheServerAnswers)
{
    CActiveDirectory directory;
    EXPECT_TRUE(directory.IsActiveDirectoryAvailable());
    directorytest::PointSettingsAtNothing();
    CActiveDirectory unreachable;
    EXPECT_FALSE(unreachable.IsActiveDirectoryAvailable());
    // Counted before the preset object is asked below, so both lines belong to the one failed
    // check. IsActiveDirectoryAvailable turns the error into false and two log lines and lets no
    // exception out.
    EXPECT_EQ(1, Lines("_com_error caught, HRESULT = -2147016646", CXLOG_ERROR));
    EXPECT_EQ(1, Lines("ADsOpenObject() returned -2147016646", CXLOG_ERROR));
    // A preset root does not make an unreachable directory available.
    CActiveDirectory preset;
    preset.SetRootADsPath(m_server.base.c_str());
    EXPECT_FALSE(preset.IsActiveDirectoryAvailable());
}

TEST_F(ActiveDirectoryServer, LooksUpPersonAccountsLiterally)
{
    CActiveDirectory directory;
    // Case does not matter ("aarcher" finds AArcher), but filter characters count as plain text.
    // "axxb" exists, so "a*b" would be found if the star worked as a wildcard. The last name would
    // close its own clause and add one that matches every account if it went into the filter
    // unescaped. "Staff" is a group, so it does not count as a user.
    const std::map<std::string, bool> cases = {
        {"AArcher", true}, {"aarcher", true}, {"plain", true},  {"axxb", true},  {"p(*)\\q", true},
        {"a*b", false},    {"*", false},      {"WS01$", false}, {"Staff", false}, {"AArcher)(|(sAMAccountName=*", false},
    };
    for (const auto& [account, exists] : cases)
        EXPECT_EQ(exists, directory.CheckIfUserExists(account.c_str())) << account;

    // The SID is the domain's SID with the account's own number, 1105, at the end.
    EXPECT_EQ("S-1-5-21-1004336348-1177238915-682003330-1105", directory.GetUserSid("AArcher").ToString());
    // An account that is not found gives an empty SID and no exception, so callers have to test
    // IsEmpty before they use the result.
    EXPECT_TRUE(directory.GetUserSid("nobody").IsEmpty());
    EXPECT_TRUE(directory.GetUserSid("*").IsEmpty());
}

TEST_F(ActiveDirectoryServer, FindsAndListsSecurityGroupsOnly)
{
    CActiveDirectory directory;
    auto staff = directory.GetGroup("Staff");
    ASSERT_TRUE(staff);
    EXPECT_EQ("Staff", std::string(staff->GetName().GetString()));
    EXPECT_EQ(GroupDn("Staff"), staff->GetDistinguishedName().GetString());
    // Called without an object this time. The name carries a parenthesis, a star and a backslash,
    // so it has to survive escaping both in the search filter and in the DN.
    auto odd = CActiveDirectory::GetGroup("Odd (Grp*) \\ back", nullptr);
    ASSERT_TRUE(odd);
    // Compared by key and not as text, because a DN with special characters can be written with
    // more than one valid escaping.
    EXPECT_EQ(directory::DnKey(GroupDn("Odd (Grp*) \\ back")), directory::DnKey(odd->GetDistinguishedName().GetString()));
    // "Odd*" and "*" would find something if they were read as patterns, and "AArcher" exists but
    // is a user. Each of them has to give an empty result.
    for (const char* missing : {"Mailing", "LocalAdmins", "Odd*", "*", "AArcher"})
        EXPECT_FALSE(directory.GetGroup(missing)) << missing;

    std::vector<CAdGroup> groups;
    CActiveDirectory::ListDomainGroups(groups);
    // A set, because the order in which the server returns groups is not part of the contract.
    std::set<std::string> names;
    for (const CAdGroup& g : groups) {
        names.insert(g.GetName().GetString());
        EXPECT_FALSE(g.GetDistinguishedName().IsEmpty());
    }
    EXPECT_EQ((std::set<std::string>{"Staff", "Nested", "Solo", "SoloNest", "Empty", "CycleA", "CycleB",
                                     "Odd (Grp*) \\ back"}),
              names);
}

TEST_F(ActiveDirectoryServer, ListsEveryPersonAccountAcrossPages)
{
    std::vector<CAdUser> users;
    CActiveDirectory::ListDomainUsers(users);
    ASSERT_EQ(625u, users.size());
    // One line with the full total: the count runs on across the pages and does not start again
    // with each one.
    EXPECT_EQ(1, Lines("iters: 625", CXLOG_INFO));
    // Keyed by the exact account name. The at() calls below throw when a name is absent, so a
    // missing account fails the test instead of yielding an empty user.
    std::map<std::string, CAdUser> byAccount;
    for (const CAdUser& u : users)
        byAccount[u.GetSAMAccountName().GetString()] = u;
    EXPECT_FALSE(byAccount.count("WS01$"));

    const CAdUser& ann = byAccount.at("AArcher");
    EXPECT_EQ("Ann Archer", std::string(ann.GetName().GetString()));
    EXPECT_EQ("Ann", std::string(ann.GetGivenName().GetString()));
    EXPECT_EQ("Archer", std::string(ann.GetSN().GetString()));
    EXPECT_EQ(PeopleDn("Ann Archer"), ann.GetDistinguishedName().GetString());
    EXPECT_FALSE(ann.GetDisabled());
    EXPECT_TRUE(byAccount.at("BBaker").GetDisabled());
    // bulk050 and bulk051 are neighbours with different states, so the flag has to come from each
    // entry's own data and must not carry over from the one read before.
    EXPECT_TRUE(byAccount.at("bulk050").GetDisabled());
    EXPECT_FALSE(byAccount.at("bulk051").GetDisabled());
    // 66048 is "enabled, password never expires": bit 1 clear.
    const CAdUser& paren = byAccount.at("p(*)\\q");
    // 66048 is 65536 + 512, so 66048 & 2 is 0 and the account counts as enabled.
    EXPECT_FALSE(paren.GetDisabled());
    // The name comes back as plain text. The comma and the backslash, which need escaping inside a
    // DN, carry no escapes here.
    EXPECT_EQ("Paren (Star*) Back\\slash, Comma", std::string(paren.GetName().GetString()));
    // No first name, last name or account control: empty and enabled.
    const CAdUser& plain = byAccount.at("plain");
    EXPECT_TRUE(plain.GetGivenName().IsEmpty());
    EXPECT_TRUE(plain.GetSN().IsEmpty());
    EXPECT_FALSE(plain.GetDisabled());
}

TEST_F(ActiveDirectoryServer, ReadsOneUserByDn)
{
    // The constructor itself reads the entry, so the getters have their values at once and any
    // failure shows up as an exception from the construction.
    CAdUser bob(CString(PeopleDn("Bob Baker")));
    EXPECT_EQ("BBaker", std::string(bob.GetSAMAccountName().GetString()));
    EXPECT_TRUE(bob.GetDisabled());
    CAdUser plain(CString(PeopleDn("Plain")));
    EXPECT_TRUE(plain.GetGivenName().IsEmpty());
    EXPECT_FALSE(plain.GetDisabled());
    try {
        CAdUser gone(CString(PeopleDn("Gone")));
        // Reached only if the constructor did not throw. FAIL returns from the test and throws
        // nothing, so the handler below cannot swallow it.
        FAIL();
    } catch (const _com_error& e) {
        // HRESULT is signed, while the literal with its top bit set is unsigned. The cast makes
        // both sides the same type.
        EXPECT_EQ(static_cast<HRESULT>(0x80072030u), e.Error());
    }
    // The service account is no user: it lacks the account name.
    EXPECT_THROW(CAdUser(CString("cn=Reader,dc=tavrel,dc=test")), _com_error);
}

TEST_F(ActiveDirectoryServer, ExpandsGroupsThroughNestingAndCycles)
{
    // The accounts are listed in the order of the expansion, with repeats: an account reached by
    // two paths is expected twice.
    struct Case {
        const char* group;
        std::vector<CString> leaveOut;
        std::vector<std::string> accounts;
    };
    // Leaving AArcher out of Staff drops only the first of her two entries, the direct one; the
    // one through the nested group stays. In SoloNest the excluded p(*)\q is still listed, because
    // it comes through a nested group. "aarcher" excludes nobody, since this list is
    // case-sensitive, unlike the account look-up. The two cycle rows give the same two accounts,
    // in an order that depends on the group the walk starts from.
    const Case cases[] = {
        // Direct members, a nested group (Ann a second time through it), and two members that
        // are neither users nor groups (the service account and a DN that names nothing).
        {"Staff", {}, {"AArcher", "BBaker", "p(*)\\q", "AArcher", "plain"}},
        // The leave-out list applies to the group's own members only, and exactly.
        {"Staff", {"AArcher"}, {"BBaker", "p(*)\\q", "AArcher", "plain"}},
        {"Staff", {"aarcher", "nobody"}, {"AArcher", "BBaker", "p(*)\\q", "AArcher", "plain"}},
        {"Solo", {}, {"AArcher"}},
        {"Solo", {"AArcher"}, {}},
        {"SoloNest", {}, {"p(*)\\q", "AArcher"}},
        {"SoloNest", {"p(*)\\q"}, {"p(*)\\q", "AArcher"}},
        {"Empty", {}, {}},
        // Each group of the cycle is expanded once on the path.
        {"CycleA", {}, {"plain", "BBaker"}},
        {"CycleB", {}, {"BBaker", "plain"}},
        {"Odd (Grp*) \\ back", {}, {"axxb"}},
    };
    for (const Case& c : cases) {
        CAdGroup group;
        // Only the DN is set. The expansion does not need the group's name.
        group.SetDistinguishedName(CString(GroupDn(c.group)));
        group.SetExcludedAccounts(c.leaveOut);
        std::vector<CAdUser> users;
        group.ListUsers(users);
        EXPECT_EQ(c.accounts, Accounts(users)) << c.group;
    }
    // Eleven expansions leave one such line, and the Staff rows, which run three times, cannot be
    // its source. A group without members logs the failed read and still returns an empty list.
    // The check has to stay ahead of the second loop, which expands the same groups again.
    EXPECT_EQ(1, Lines("Failed call to pADs->Get(Member) - HR is -2147463155", CXLOG_ERROR));
    // The same groups one after the other over one connection, each member read once for all
    // of them (the members the groups before read, shown or not, answer from the cache).
    auto connection = directory::CDirectoryConnection::Open();
    // Lives longer than the groups that use it. Leave-out lists must not leak into it: Solo is
    // expanded with AArcher left out, and the SoloNest row right after it still has to list her.
    CAdMemberCache cache;
    for (const Case& c : cases) {
        CAdGroup group;
        group.SetDistinguishedName(CString(GroupDn(c.group)));
        group.SetExcludedAccounts(c.leaveOut);
        std::vector<CAdUser> users;
        group.ListUsers(*connection, users, &cache);
        EXPECT_EQ(c.accounts, Accounts(users)) << c.group << " with the members read before";
    }
}

TEST_F(ActiveDirectoryServer, ExpansionRaisesWhenTheDirectoryFails)
{
    CAdGroup gone;
    gone.SetDistinguishedName(CString(GroupDn("Gone")));
    // Shared by both failing calls, so the final check covers the two of them: neither may leave a
    // partial list behind. The first fails on a DN that names nothing while the server answers,
    // the second on a server that does not answer.
    std::vector<CAdUser> users;
    EXPECT_THROW(gone.ListUsers(users), _com_error);
    directorytest::PointSettingsAtNothing();
    CAdGroup staff;
    staff.SetDistinguishedName(CString(GroupDn("Staff")));
    EXPECT_THROW(staff.ListUsers(users), _com_error);
    EXPECT_TRUE(users.empty());
}

} // namespace
