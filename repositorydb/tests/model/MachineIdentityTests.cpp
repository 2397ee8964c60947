/*
 * Checks the text that identifies a machine and session, and the registry values behind it. The
 * identity is the hex form of address, user, session number and GUID joined by "::", and the GUID
 * is stored so that later calls give the same result. A DWORD switch under HKEY_LOCAL_MACHINE
 * turns the identity off, which leaves it empty. Each test points TAVREL_HOME at a folder of its
 * own, so values written by one do not reach the next.
 */
#include "foundation/settings/LRegKey.h"
#include "platform/win/tests/support/TestFolder.h"
#include "repositorydb/model/MachineIdentity.h"

#include <gtest/gtest.h>

#include <cstdlib>

using QVFC::LRegKey;

namespace {

class MachineIdentity : public ::testing::Test {
protected:
    void SetUp() override { setenv("TAVREL_HOME", m_home.Path().c_str(), 1); }
    void TearDown() override { unsetenv("TAVREL_HOME"); }
    // The probe must open without creating, or the checks that reads create nothing would
    // themselves make the key.
    static bool KeyExists(HKEY root, const char* path)
    {
        LRegKey key(root, path, true, false, true);
        return key.IsOpen();
    }
    TestFolder m_home;
};

TEST_F(MachineIdentity, TextOfTheParts)
{
    // "-::S-1::7::g" as lower-case hex.
    EXPECT_EQ(FormatMachineIdentity("-", "S-1", 7, "g"), "2d3a3a532d313a3a373a3a67");
    EXPECT_NE(FormatMachineIdentity("-", "S-1", 7, "g"), FormatMachineIdentity("-", "S-1", 8, "g"))
        << "another session, another identity";
    // A plain text over 256 bytes keeps the end: the address goes first.
    const std::string address(300, 'A');
    const QVFC::LString identity = FormatMachineIdentity(address.c_str(), "S-1-5-21-1", 1, "guid");
    // The plain text has 300 + 2 + 10 + 2 + 1 + 2 + 4 = 321 bytes. The last 256 are kept, which
    // drops 65 of the letters A and gives 512 hex digits.
    EXPECT_EQ(identity.size(), 512u);
    EXPECT_EQ(identity.substr(identity.size() - 8), "67756964"); // "guid"
    EXPECT_EQ(identity.substr(0, 2), "41");
}

TEST_F(MachineIdentity, TheGuidIsKeptUntilItIsDeleted)
{
    const QVFC::LString first = GetMachineIdentity();
    const QVFC::LString guid = GetMachineGuid();
    ASSERT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid.find_first_of("ABCDEF{}"), std::string::npos) << "lower case, no braces";
    EXPECT_EQ(GetMachineIdentity(), first);
    EXPECT_EQ(GetMachineGuid(), guid);
    // With empty parts and session 0 the text begins "::::0::", 14 hex digits. Skipping 12 leaves
    // one colon and the GUID, the tail both identities share.
    EXPECT_NE(first.find(FormatMachineIdentity("", "", 0, guid.c_str()).substr(12)), std::string::npos);

    {
        LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\ContentLocks", true);
        ASSERT_TRUE(key.DeleteValue(kMachineGuidValue));
    }
    const QVFC::LString second = GetMachineGuid();
    EXPECT_NE(second, guid);
    EXPECT_NE(GetMachineIdentity(), first);
}

TEST_F(MachineIdentity, TheSwitchTurnsItOffOnlyAtOne)
{
    struct Case {
        int value; // -1: no value
        bool disabled;
    } cases[] = {{-1, false}, {0, false}, {2, false}, {1, true}};
    for (const Case& c : cases) {
        LRegKey key(HKEY_LOCAL_MACHINE, kMachineIdentityKey, true, true);
        if (c.value < 0)
            key.DeleteValue(kMachineIdentitySwitch);
        else
            ASSERT_TRUE(key.WriteInt(kMachineIdentitySwitch, c.value));
        EXPECT_EQ(IsMachineIdentityDisabled(), c.disabled) << c.value;
        EXPECT_EQ(GetMachineIdentity().empty(), c.disabled) << c.value;
    }
    LRegKey key(HKEY_LOCAL_MACHINE, kMachineIdentityKey, true, true);
    // The text replaces the DWORD 1 left by the last case, so the switch goes from on to off by
    // its type alone.
    ASSERT_TRUE(key.WriteString(kMachineIdentitySwitch, "1"));
    EXPECT_FALSE(IsMachineIdentityDisabled()) << "a text is not the DWORD switch";
}

TEST_F(MachineIdentity, UserSettingReadsCreateNothing)
{
    const char* path = "Software\\Quorvane\\Talmer Quorvane\\Lists";
    EXPECT_EQ(ReadUserRegistryInt(path, "Columns", 12), 12);
    EXPECT_EQ(ReadUserRegistryString(path, "Sort", "name"), "name");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMachineIdentityKey));
    EXPECT_FALSE(IsMachineIdentityDisabled());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMachineIdentityKey)) << "the switch read creates nothing";

    {
        LRegKey key(HKEY_CURRENT_USER, path, true, true);
        ASSERT_TRUE(key.WriteString("Columns", "7"));
        ASSERT_TRUE(key.WriteInt("Width", 240));
        ASSERT_TRUE(key.WriteString("Sort", "date"));
    }
    EXPECT_EQ(ReadUserRegistryInt(path, "Columns", 12), 12) << "a text is not a DWORD";
    EXPECT_EQ(ReadUserRegistryInt(path, "Width", 12), 240);
    EXPECT_EQ(ReadUserRegistryString(path, "Sort", "name"), "date");
    // The type check works both ways: Width holds a DWORD, so the text reader returns its default.
    EXPECT_EQ(ReadUserRegistryString(path, "Width", "none"), "none");
    EXPECT_EQ(ReadUserRegistryString(path, "Missing", "none"), "none");
}

} // namespace
