// Titles compared with their digit runs as numbers, under the user's default flags.
#include "kestrindb/core/NaturalSortString.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

TEST(NaturalSortString, ComparesDigitRunsByValue)
{
    struct SCase {
        const char* a;
        const char* b;
        int flags;
        int sign;
    } cases[] = {
        {"Exhibit 9", "Exhibit 10", 1, -1},
        {"Exhibit 9", "Exhibit 10", 0, 1},
        {"abc", "ABC", 1, 0},
        {"abc", "ABC", 0, 0},
        {"abc", "ABC", 9, 1},
        {"Exhibit 007", "Exhibit 7", 1, 0},
        {"Ex 999999999999", "Ex 1000000000000", 1, -1}, // beyond 32 bits
        {"Ex 4294967297", "Ex 2", 1, 1},
        {"Ex", "Ex 1", 1, -1},
        {"", "a", 1, -1},
        {"", "", 1, 0},
        {"\xC3\xA9t\xC3\xA9 2", "\xC3\xA9t\xC3\xA9 10", 1, -1}, // UTF-8 bytes are no digits
        {"Tab 10a", "Tab 10b", 1, -1},
    };
    for (const SCase& c : cases) {
        const CNaturalSortString a(c.a, c.flags), b(c.b, c.flags);
        EXPECT_EQ(c.sign, a.Compare(b) < 0 ? -1 : (a.Compare(b) > 0 ? 1 : 0)) << c.a << " / " << c.b << " " << c.flags;
        EXPECT_EQ(-c.sign, b.Compare(a) < 0 ? -1 : (b.Compare(a) > 0 ? 1 : 0)) << c.a << " / " << c.b;
    }
}

TEST(NaturalSortString, DefaultFlagsComeFromTheUsersPrivateOptions)
{
    TestFolder folder;
    kestrintest::CHome home(folder.Path());
    EXPECT_EQ(1, CNaturalSortString::GetDefaultFlags());
    EXPECT_LT(CNaturalSortString("Exhibit 9").Compare(CNaturalSortString("Exhibit 10")), 0);
    RegKeyHandle key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\PrivateOptions", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr));
    const DWORD zero = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.Get(), "NS_GetDefaultFlagsForComplete", 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&zero), sizeof zero));
    EXPECT_EQ(0, CNaturalSortString::GetDefaultFlags());
    EXPECT_GT(CNaturalSortString("Exhibit 9").Compare(CNaturalSortString("Exhibit 10")), 0);
}
