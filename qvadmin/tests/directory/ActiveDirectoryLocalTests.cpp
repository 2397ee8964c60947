// What the directory classes decide without a directory: the copies of a group, account
// control values and the local logon domain.
#include "qvadmin/directory/CActiveDirectory.h"

#include <gtest/gtest.h>

using namespace ActiveDirectory;

// The leave-out list belongs to the object, not to its value: the copy constructor starts with an
// empty one, and assignment takes over the name while the target keeps its list.
TEST(AdGroup, ACopyCarriesDnAndNameButNeverTheLeaveOutList)
{
    CAdGroup group;
    group.SetDistinguishedName("cn=Staff,ou=Groups,dc=tavrel,dc=test");
    group.SetName("Staff");
    group.SetExcludedAccounts({"AArcher"});
    CAdGroup copy(group);
    EXPECT_EQ(group.GetDistinguishedName(), copy.GetDistinguishedName());
    EXPECT_EQ(group.GetName(), copy.GetName());
    EXPECT_TRUE(copy.GetExcludedAccounts().empty());
    CAdGroup assigned;
    assigned.SetExcludedAccounts({"BBaker"});
    assigned = group;
    EXPECT_EQ(CString("Staff"), assigned.GetName());
    EXPECT_EQ(1u, assigned.GetExcludedAccounts().size()) << "assignment keeps the own list";
}

TEST(AdUser, DisabledIsBitOneOfTheAccountControl)
{
    // Only the bit of value 2 decides: 514 is 512 + 2 and 66050 is 66048 + 2, so both are
    // disabled. Text that is empty or does not start with a digit counts as not disabled.
    const std::pair<const char*, bool> cases[] = {
        {"512", false}, {"514", true}, {"66048", false}, {"66050", true}, {"2", true}, {"", false}, {"x2", false},
    };
    for (const auto& [text, disabled] : cases) {
        CAdUser user;
        user.SetDisabled(ParseAccountControl(text));
        EXPECT_EQ(disabled, user.GetDisabled()) << text;
    }
}

TEST(ActiveDirectoryLocal, LocalLogonDomainIsTheComputersOwn)
{
    struct Case {
        const char* account;
        const char* host;
        const char* sam;
        const char* domain;
    };
    // A bare account gets the host up to its first dot as prefix; one that already has a prefix is
    // kept as written. The prefix is compared with the host ignoring case, so "WS01" matches
    // "ws01" and comes back in its own spelling. The "@" form and an empty account give an empty
    // name, and from that an empty domain.
    const Case cases[] = {
        {"ann", "ws01", "ws01\\ann", "ws01"},
        {"ann", "ws01.tavrel.test", "ws01\\ann", "ws01"},
        {"TAVREL\\ann", "ws01", "TAVREL\\ann", ""},
        {"WS01\\ann", "ws01", "WS01\\ann", "WS01"},
        {"ann@TAVREL.TEST", "ws01", "", ""},
        {"", "ws01", "", ""},
    };
    for (const Case& c : cases) {
        const CString sam = SamCompatibleName(c.account, c.host);
        EXPECT_EQ(CString(c.sam), sam) << c.account;
        EXPECT_EQ(CString(c.domain), LocalLogonDomainOf(sam, c.host)) << c.account;
    }
}
