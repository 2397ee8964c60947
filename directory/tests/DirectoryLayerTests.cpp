/*
 * Exercises the parts of the directory layer that can be checked without a running server:
 * escaping and DN parsing, the choice of the root naming context, SID octets, error mapping,
 * refused connections, the page guard and entry lookups. Many tests walk a table of cases and
 * stream the case into the assertion, so a failure names its input. The connection tests each
 * create a TempHome first, because the settings they read or write belong to the current home.
 */
#include "directory/DirectoryAccount.h"
#include "directory/DirectoryConnection.h"
#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/DirectorySid.h"
#include "directory/tests/support/DirectoryTestServer.h"
#include "directory/DirectoryAccount.h"
#include "directory/DirectoryConnection.h"
#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/DirectorySearch.h"
#include "directory/DirectorySid.h"
#include "directory/tests/support/DirectoryTestServer.h"

#include <ldap.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace directory;

TEST(DirectoryEscape, FilterValuesAndRdnValues)
{
    struct Case {
        std::string value, filter, rdn;
    };
    // The C++ literals double each backslash: "a\\2ab" is the text a\2ab, the escape \2a followed
    // by a plain b. The two escapes differ by context: a filter escapes * and parentheses wherever
    // they stand, while a DN value escapes # only at its start and spaces only at its ends. The
    // NUL case gives its length, 6, because a bare literal would end at the zero.
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"a*b", "a\\2ab", "a*b"},
        {"(x)", "\\28x\\29", "(x)"},
        {"back\\slash", "back\\5cslash", "back\\\\slash"},
        {std::string("nul\0in", 6), "nul\\00in", "nul\\00in"},
        {"*)(uid=*", "\\2a\\29\\28uid=\\2a", "*)(uid=*"},
        {"a,b+c;d<e>f\"g", "a,b+c;d<e>f\"g", "a\\,b\\+c\\;d\\<e\\>f\\\"g"},
        {"#lead", "#lead", "\\#lead"},
        {" both ", " both ", "\\ both\\ "},
        {"mid#dle", "mid#dle", "mid#dle"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.filter, EscapeFilterValue(c.value)) << c.value;
        EXPECT_EQ(c.rdn, EscapeDnValue(c.value)) << c.value;
        // The empty value is checked for its escapes only and takes no part in the round trip
        // through a DN.
        if (!c.value.empty()) {
            // Whatever the value, the composed DN names one entry whose RDN value is the value.
            const std::string dn = "cn=" + EscapeDnValue(c.value) + ",ou=People,dc=tavrel,dc=test";
            EXPECT_EQ(c.value, RdnValue(dn)) << dn;
        }
    }
}

TEST(DirectoryEscape, RdnValueAndDnKey)
{
    // The escapes are undone: \5C comes back as a backslash and \2C as a comma that does not end
    // the RDN.
    EXPECT_EQ("Paren (Star*) Back\\slash, Comma",
              RdnValue("cn=Paren (Star*) Back\\5Cslash\\2C Comma,ou=People,dc=tavrel,dc=test"));
    EXPECT_EQ("Ann Archer", RdnValue("CN=Ann Archer,OU=People,DC=tavrel,DC=test"));
    // Text that is no DN raises instead of giving an empty name, so callers cannot mistake it for
    // a value.
    EXPECT_THROW(RdnValue("not a dn"), _com_error);
    EXPECT_THROW(RdnValue(""), _com_error);
    // Keys are for comparing: letter case and the space after a comma do not count, but one
    // differing letter in the RDN does.
    EXPECT_EQ(DnKey("CN=Ann Archer, OU=People,DC=Tavrel,DC=test"), DnKey("cn=ann archer,ou=people,dc=tavrel,dc=test"));
    EXPECT_NE(DnKey("cn=CycleA,ou=Groups,dc=tavrel,dc=test"), DnKey("cn=CycleB,ou=Groups,dc=tavrel,dc=test"));
}

TEST(DirectoryRootDse, DefaultNamingContextFirstThenFirstNamingContext)
{
    EXPECT_EQ("dc=a", ChooseRootNamingContext({"dc=a"}, {"dc=b", "dc=c"}));
    EXPECT_EQ("dc=b", ChooseRootNamingContext({}, {"dc=b", "dc=c"}));
    // An empty string counts as absent in both lists, so the choice passes over two of them and
    // lands on dc=b.
    EXPECT_EQ("dc=b", ChooseRootNamingContext({""}, {"", "dc=b"}));
    EXPECT_EQ("", ChooseRootNamingContext({}, {}));
}

TEST(DirectorySid, OctetsWithTheLengthTheirHeaderSays)
{
    const std::vector<uint8_t> domainUser = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0, 0xDC, 0xF4, 0xDC, 0x3B, 0x83, 0x3D,
                                             0x2B, 0x46, 0x82, 0x8B, 0xA6, 0x28, 0x51, 0x04, 0, 0};
    EXPECT_EQ("S-1-5-21-1004336348-1177238915-682003330-1105",
              SidFromOctets(domainUser.data(), domainUser.size()).ToString());

    // The longer, shorter, revision and count cases each break a single rule and keep the others,
    // so a dropped check shows up as its own failing case.
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer = domainUser;
    longer.push_back(0);
    std::vector<uint8_t> shorter(domainUser.begin(), domainUser.end() - 1);
    std::vector<uint8_t> revision = domainUser;
    revision[0] = 2;
    // The length is right for 16 sub-authorities, 8 + 4 * 16 = 72 bytes, so only the upper bound
    // of 15 can refuse it.
    std::vector<uint8_t> tooMany(8 + 4 * 16, 0);
    tooMany[0] = 1;
    tooMany[1] = 16;
    const Bad bad[] = {
        {"empty", {}},      {"header only short", {1, 0, 0, 0}}, {"a byte more", longer},
        {"a byte less", shorter}, {"revision 2", revision},      {"16 sub-authorities", tooMany},
    };
    for (const Bad& b : bad)
        EXPECT_TRUE(SidFromOctets(b.bytes.data(), b.bytes.size()).IsEmpty()) << b.what;
    // Size 8 would pass the minimum length, which leaves the null pointer as the only reason to
    // refuse.
    EXPECT_TRUE(SidFromOctets(nullptr, 8).IsEmpty());
    const std::vector<uint8_t> world = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ("S-1-1-0", SidFromOctets(world.data(), world.size()).ToString());
}

TEST(DirectoryError, LdapResultsBecomeTheDirectoryHresults)
{
    struct Case {
        int ldap;
        uint32_t hr;
    };
    // Two LDAP codes share 0x8007203A, so the HRESULT alone cannot tell them apart; NativeError,
    // checked below, keeps the LDAP code.
    const Case cases[] = {
        {LDAP_SUCCESS, 0},
        {LDAP_NO_SUCH_OBJECT, 0x80072030u},
        {LDAP_SERVER_DOWN, 0x8007203Au},
        {LDAP_CONNECT_ERROR, 0x8007203Au},
        {LDAP_INVALID_CREDENTIALS, 0x8007052Eu},
        {LDAP_INSUFFICIENT_ACCESS, 0x80070005u},
        {LDAP_SIZELIMIT_EXCEEDED, 0x80072023u},
        {LDAP_FILTER_ERROR, 0x8007203Eu},
        {LDAP_OTHER, 0x80004005u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hr, static_cast<uint32_t>(LdapResultToHresult(c.ldap))) << c.ldap;
    try {
        ThrowLdapError(LDAP_NO_SUCH_OBJECT, "Reading x");
        // FAIL returns from the test, so this line is reached only if ThrowLdapError came back
        // without raising.
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(LDAP_NO_SUCH_OBJECT, e.NativeError());
        EXPECT_EQ("Reading x: No such object", e.Description());
    }
}

TEST(DirectoryConnection, WithoutUriTheDirectoryIsNotAvailable)
{
    TempHome home;
    try {
        CDirectoryConnection::Open();
        FAIL() << "an unconfigured directory connected";
    } catch (const _com_error& e) {
        EXPECT_EQ(E_DIRECTORY_SERVER_DOWN, e.Error());
    }
}

TEST(DirectoryConnection, EmptyPasswordsAreRefusedBeforeAnyBind)
{
    TempHome home;
    // Settings that would bind somewhere: the refusals must come before any connection.
    directorytest::PointSettingsAtNothing();
    DirectorySettings settings = ReadDirectorySettings();
    // The error code shows that nothing was contacted: an attempt on these settings would end in
    // E_DIRECTORY_SERVER_DOWN, not E_INVALIDARG. The refusal matters because in LDAP a simple bind
    // with a DN and an empty password is an unauthenticated bind, which a server may accept
    // without checking anything.
    try {
        CDirectoryConnection::OpenAs(settings, "cn=Ann Archer,ou=People,dc=tavrel,dc=test", "");
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(E_INVALIDARG, e.Error());
    }
    // The same rule holds for the configured account: a bind DN without a password must not slip
    // through as a weaker bind.
    settings.bindDn = "cn=Reader,dc=tavrel,dc=test";
    settings.bindPassword.clear();
    try {
        CDirectoryConnection::Open(settings);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(E_INVALIDARG, e.Error());
    }
    std::string failure;
    EXPECT_FALSE(AuthenticateDirectoryAccount("AArcher", "", &failure));
    EXPECT_EQ("An empty password is not accepted.", failure);
    // The password is filled in here, so the missing account name is the only thing left to
    // refuse.
    EXPECT_FALSE(AuthenticateDirectoryAccount("", "secret", &failure));
    EXPECT_EQ("No account name was given.", failure);
}

// A server that keeps a paged search going with repeated or empty pages is cut off; pages that
// bring new entries go on, and the last page (no cookie) ends the search whatever it holds.
TEST(DirectorySearchPages, RepeatedCookiesAndPagesWithNothingNewEndTheSearch)
{
    struct Page {
        std::vector<std::string> dns;
        std::string cookie;
        bool accepted;
    };
    // Each refused case fails for one reason. In "cookie seen before" cn=b is new but c1 is not;
    // in "the same entries again" c2 is new but both DNs are known, whatever their order. A single
    // new DN beside an old one is enough to go on.
    const struct {
        const char* name;
        std::vector<Page> pages;
    } cases[] = {
        {"ordinary", {{{"cn=a", "cn=b"}, "c1", true}, {{"cn=c"}, "c2", true}, {{"cn=d"}, "", true}}},
        {"empty last page", {{{"cn=a"}, "c1", true}, {{}, "", true}}},
        {"empty page asking for more", {{{"cn=a"}, "c1", true}, {{}, "c2", false}}},
        {"cookie seen before", {{{"cn=a"}, "c1", true}, {{"cn=b"}, "c1", false}}},
        {"the same entries again", {{{"cn=a", "cn=b"}, "c1", true}, {{"cn=b", "cn=a"}, "c2", false}}},
        {"one new entry among old ones", {{{"cn=a"}, "c1", true}, {{"cn=a", "cn=b"}, "c2", true}}},
    };
    for (const auto& c : cases) {
        // The guard remembers cookies and DNs across calls, so each case needs its own and must
        // feed its pages in order.
        directory::CSearchPageGuard guard;
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_EQ(c.pages[i].accepted, guard.Accept(c.pages[i].dns, c.pages[i].cookie)) << c.name << ", page " << i;
    }
}

TEST(DirectoryEntry, ValuesInPlaceAnswerAsReadAndTheEntryAnswersNameAndDnItself)
{
    const CDirectoryEntry entry("cn=Ann Archer,ou=People,dc=tavrel,dc=test",
                                {{"sAMAccountName", {"AArcher"}}, {"objectClass", {"top", "user"}}});
    struct Case {
        const char* attribute;
        std::vector<std::string> values; // empty: not set
    };
    // Attribute names match in any letter case. "name" and "distinguishedName" are not among the
    // values given to the entry; they are answered from its DN.
    const Case cases[] = {
        {"samaccountname", {"AArcher"}},
        {"objectClass", {"top", "user"}},
        {"name", {"Ann Archer"}},
        {"NAME", {"Ann Archer"}},
        {"distinguishedName", {"cn=Ann Archer,ou=People,dc=tavrel,dc=test"}},
        {"sn", {}},
    };
    // The copy must give the same answers as the entry it was made from.
    const CDirectoryEntry copy = entry;
    for (const CDirectoryEntry* e : {&entry, &copy})
        for (const Case& c : cases) {
            // Starting with a stale value shows that Read empties the vector when the attribute is
            // not set, as for "sn".
            std::vector<std::string> read{"left over"};
            EXPECT_EQ(!c.values.empty(), e->Read(c.attribute, read)) << c.attribute;
            EXPECT_EQ(c.values, read) << c.attribute;
            const std::vector<std::string>* held = e->Values(c.attribute);
            EXPECT_EQ(c.values.empty(), held == nullptr) << c.attribute;
            if (held) {
                EXPECT_EQ(c.values, *held) << c.attribute;
            }
        }
    // A DN whose RDN does not parse raises on "name" each time it is asked.
    const CDirectoryEntry odd("not a DN", {});
    EXPECT_THROW(odd.Values("name"), _com_error);
    EXPECT_THROW(odd.Values("name"), _com_error);
    // The whole DN is given back unparsed, so it is still available when its RDN is malformed.
    EXPECT_EQ("not a DN", odd.Values("distinguishedName")->front());
}
