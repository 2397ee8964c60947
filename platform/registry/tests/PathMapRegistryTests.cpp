/*
 * Checks how LoadPathMapFromRegistry fills a PathMap from the PathMap key under HKEY_LOCAL_MACHINE
 * and HKEY_CURRENT_USER. SetValue puts entries into the store that TempHome selects through
 * TAVREL_HOME, so a test constructs its TempHome before the first registry call and then judges
 * the loaded map by MapOrEmpty.
 */
#include "platform/registry/PathMapRegistry.h"

#include "platform/registry/RegKeyHandle.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

namespace {
void SetValue(HKEY root, const char* name, DWORD type, const std::string& data)
{
    RegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(root, "Software\\Quorvane\\Talmer Admin\\PathMap", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>(data.size() + 1)),
              ERROR_SUCCESS);
}
} // namespace

TEST(PathMapRegistry, LoadsMachineThenUserMappings)
{
    TempHome home;
    SetValue(HKEY_LOCAL_MACHINE, "C:", REG_SZ, "/srv/machine-c");
    SetValue(HKEY_LOCAL_MACHINE, "\\\\FileSrv\\Cases", REG_SZ, "/mnt/cases");
    SetValue(HKEY_CURRENT_USER, "c:", REG_SZ, "/home/user/c"); // the user's entry wins
    SetValue(HKEY_CURRENT_USER, "Q:", REG_SZ, "relative");
    SetValue(HKEY_CURRENT_USER, "E:", REG_EXPAND_SZ, "/e");

    PathMap map;
    // A mapping set by hand beforehand has to be gone after the load, which replaces the table
    // instead of adding to it.
    map.SetMapping("Z:", "/stale");
    std::vector<std::string> rejected;
    // Three entries are usable but the answer is 2, because C: and c: are one mapping. Q:
    // (relative target) and E: (REG_EXPAND_SZ) are the two rejected.
    EXPECT_EQ(LoadPathMapFromRegistry(map, &rejected), 2);
    EXPECT_EQ(rejected.size(), 2u);
    EXPECT_EQ(map.MapOrEmpty("C:\\x"), "/home/user/c/x");
    EXPECT_EQ(map.MapOrEmpty("\\\\filesrv\\cases\\y"), "/mnt/cases/y");
    EXPECT_EQ(map.MapOrEmpty("Z:\\x"), "");
    EXPECT_EQ(map.MapOrEmpty("Q:\\x"), "");
}

TEST(PathMapRegistry, LoadWithoutKeyGivesEmptyTable)
{
    TempHome home;
    PathMap map;
    map.SetMapping("C:", "/c");
    EXPECT_EQ(LoadPathMapFromRegistry(map), 0);
    EXPECT_TRUE(map.Mappings().empty());
}
