/*
 * Checks the wrapper around binary SIDs and the account lookups that fill it. Expected values are
 * worked out from the machine's own passwd and group entries, so the tests follow whichever
 * account runs them. Users get the relative id 1000 + 2 * uid and groups 1001 + 2 * gid, so user
 * ids are even and group ids odd and the two cannot collide.
 */
#include "foundation/text/LSid.h"

#include "platform/win/WinError.h"
#include "platform/win/WinSecurity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using namespace QVFC;

namespace {
// S-1-5-18, the local system account.
const uint8_t kLocalSystem[] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
// S-1-5-32-544, the administrators' alias.
const uint8_t kAdministrators[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};

// Gives an empty name when the effective user has no passwd entry, and copies the name out of the
// static record that getpwuid returns.
std::string CurrentUserName()
{
    struct passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "";
}
} // namespace

TEST(LSid, CopiesCompareAndTextForms)
{
    LSid system(kLocalSystem), admins(kAdministrators);
    EXPECT_EQ(system.ToString(), "S-1-5-18");
    // Sub-authorities are stored low byte first: 0x20, 2 is 0x0220, or 544.
    EXPECT_EQ(admins.ToString(), "S-1-5-32-544");
    LSid copy(system);
    EXPECT_TRUE(copy == system);
    EXPECT_NE(copy.Get(), system.Get()); // a deep copy
    EXPECT_FALSE(copy == admins);
    copy = admins;
    EXPECT_TRUE(copy == admins);
    // Self-assignment must not free the bytes it is about to copy.
    copy = copy;
    EXPECT_EQ(copy.ToString(), "S-1-5-32-544");

    LSid empty, alsoEmpty(empty);
    EXPECT_TRUE(empty == alsoEmpty);
    EXPECT_FALSE(empty == system);
    EXPECT_FALSE(system == empty);
    EXPECT_EQ(empty.ToString(), "");
    copy = empty;
    EXPECT_TRUE(copy.IsEmpty());
    // The first byte is the revision. With 2 in place of 1 the SID is not valid, and the wrapper
    // stays empty.
    const uint8_t invalid[] = {2, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
    EXPECT_TRUE(LSid(invalid).IsEmpty());
}

TEST(LSid, CurrentUserAndDomainFollowTheAccount)
{
    LString domain = GetAccountDomainSidString();
    ASSERT_EQ(domain.rfind("S-1-5-21-", 0), 0u) << domain;
    EXPECT_EQ(std::count(domain.begin(), domain.end(), '-'), 6); // S-1-5-21-a-b-c
    LSid user = GetCurrentUserSid();
    // Uid 1000, for example, gives the relative id 3000.
    EXPECT_EQ(user.ToString(), domain + "-" + std::to_string(1000u + 2u * ::geteuid()));
    EXPECT_TRUE(GetCurrentUserSid() == user); // the same account gives the same SID

    std::string name = CurrentUserName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(GetAccountSidString(name.c_str()), user.ToString());
    // The zero fill and the spare byte keep the name terminated even if gethostname cuts it.
    char host[256] = {0};
    ::gethostname(host, sizeof host - 1);
    // With no dot in the name, find gives npos and substr keeps all of it.
    std::string shortHost = std::string(host).substr(0, std::string(host).find('.'));
    EXPECT_EQ(GetAccountSidString((shortHost + "\\" + name).c_str()), user.ToString());
    // A foreign domain prefix makes the lookup fail; it is not ignored.
    EXPECT_EQ(GetAccountSidString(("otherdomain\\" + name).c_str()), "");
    EXPECT_EQ(GetAccountSidString("no-such-account-here"), "");
    EXPECT_EQ(GetAccountSidString(""), "");
}

TEST(LSid, GroupsGetOddRelativeIds)
{
    // A group that is no user's name.
    struct group* entry = ::getgrnam("users");
    if (!entry || ::getpwnam("users"))
        GTEST_SKIP() << "no group named users without a user of that name";
    EXPECT_EQ(GetAccountSidString("users"), GetAccountDomainSidString() + "-" + std::to_string(1001u + 2u * entry->gr_gid));
}

TEST(WinSecurity, LookupReportsTheSizesItNeeds)
{
    std::string name = CurrentUserName();
    // Both sizes are too small on purpose. The failing call writes the needed sizes back, and the
    // second call passes them on unchanged.
    DWORD sidSize = 4, domainSize = 1;
    uint8_t sid[SECURITY_MAX_SID_SIZE];
    char domain[256];
    SID_NAME_USE use;
    EXPECT_FALSE(Win::LookupAccountName(nullptr, name.c_str(), sid, &sidSize, domain, &domainSize, &use));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // 8 header bytes plus five sub-authorities of 4: 21, the three domain numbers and the relative
    // id.
    EXPECT_EQ(sidSize, 28u);
    EXPECT_GT(domainSize, 1u);
    ASSERT_TRUE(Win::LookupAccountName(nullptr, name.c_str(), sid, &sidSize, domain, &domainSize, &use));
    EXPECT_EQ(use, SidTypeUser);
    // On success the size is the length without the terminator.
    EXPECT_EQ(std::strlen(domain), domainSize);
    EXPECT_FALSE(Win::LookupAccountName(nullptr, "no-such-account-here", sid, &sidSize, domain, &domainSize, &use));
    EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);

    // sid still holds the user's SID from the successful lookup. A null buffer asks only for the
    // size: 24 bytes, one sub-authority less than the user's 28.
    DWORD domainSidSize = 0;
    EXPECT_FALSE(Win::GetWindowsAccountDomainSid(sid, nullptr, &domainSidSize));
    EXPECT_EQ(domainSidSize, 24u);
    EXPECT_FALSE(Win::GetWindowsAccountDomainSid(kLocalSystem, nullptr, &domainSidSize));
    EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
}
