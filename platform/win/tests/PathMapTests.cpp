#include "platform/win/PathMap.h"

#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>


namespace {
void Configure(PathMap& map)
{
    EXPECT_TRUE(map.SetMapping("C:", "/srv/drive-c/"));
    EXPECT_TRUE(map.SetMapping("\\\\FileSrv\\Cases\\", "/mnt/cases"));
    EXPECT_TRUE(map.SetMapping("r:\\", "/"));
}
} // namespace

TEST(PathMap, MapsTable)
{
    PathMap map;
    Configure(map);
    struct Case {
        const char* in;
        PathMapStatus status;
        const char* out;
    } cases[] = {
        {"C:\\Cases\\Smith\\doc.txt", PathMapStatus::Mapped, "/srv/drive-c/Cases/Smith/doc.txt"},
        {"c:/Cases//x/./y", PathMapStatus::Mapped, "/srv/drive-c/Cases/x/y"},
        {"C:", PathMapStatus::Mapped, "/srv/drive-c"},
        {"C:\\", PathMapStatus::Mapped, "/srv/drive-c"},
        {"C:\\a\\..\\b", PathMapStatus::Mapped, "/srv/drive-c/b"},
        {"\\\\fileSRV\\CASES\\Jones\\t.ptf", PathMapStatus::Mapped, "/mnt/cases/Jones/t.ptf"},
        {"\\\\filesrv\\cases", PathMapStatus::Mapped, "/mnt/cases"},
        {"\\\\?\\C:\\long\\name", PathMapStatus::Mapped, "/srv/drive-c/long/name"},
        {"\\\\?\\UNC\\filesrv\\cases\\a", PathMapStatus::Mapped, "/mnt/cases/a"},
        {"R:\\x", PathMapStatus::Mapped, "/x"},
        // climbing above the mapped folder
        {"C:\\..\\etc\\passwd", PathMapStatus::Refused, ""},
        {"C:\\a\\..\\..\\b", PathMapStatus::Refused, ""},
        {"\\\\filesrv\\cases\\..\\other", PathMapStatus::Refused, ""},
        // Windows forms without a mapping
        {"D:\\data", PathMapStatus::NotMappable, ""},
        {"\\\\other\\cases\\a", PathMapStatus::NotMappable, ""},
        {"\\\\filesrv\\public\\a", PathMapStatus::NotMappable, ""},
        {"\\\\filesrv", PathMapStatus::NotMappable, ""},
        {"\\rooted\\on\\current\\drive", PathMapStatus::NotMappable, ""},
        {"C:relative", PathMapStatus::NotMappable, ""},
        {"\\\\.\\PhysicalDrive0", PathMapStatus::NotMappable, ""},
        // relative and POSIX forms
        {"images\\p1.tif", PathMapStatus::Relative, "images/p1.tif"},
        {"a\\..\\..\\b", PathMapStatus::Refused, ""},
        {"/var/data/../x", PathMapStatus::Posix, "/var/data/../x"},
        {"file.txt", PathMapStatus::Posix, "file.txt"},
        {"", PathMapStatus::Posix, ""},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(map.Map(c.in, out), c.status) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    std::string sink;
    EXPECT_EQ(map.Map(std::string("C:\\a\0b", 6), sink), PathMapStatus::Refused);
    EXPECT_EQ(map.MapOrEmpty("D:\\x"), "");
    EXPECT_EQ(map.MapOrEmpty("/x"), "/x");
}

TEST(PathMap, ConfigurationRules)
{
    PathMap map;
    struct Case {
        const char* name;
        const char* folder;
        bool ok;
    } cases[] = {
        {"C:", "/a", true},
        {"\\\\s\\share", "/b", true},
        {"C:", "relative/folder", false},
        {"C:", "", false},
        {"C:\\sub", "/a", false},
        {"\\\\server", "/a", false},
        {"\\\\s\\share\\sub", "/a", false},
        {"CC:", "/a", false},
        {"C:", "/../a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.SetMapping(c.name, c.folder), c.ok) << c.name << " " << c.folder;

    EXPECT_TRUE(map.SetMapping("c:", "/replaced")); // same drive, other case: replaces
    auto mappings = map.Mappings();
    ASSERT_EQ(mappings.size(), 2u);
    EXPECT_EQ(mappings[0], (std::pair<std::string, std::string>("C:", "/replaced")));
    EXPECT_EQ(mappings[1], (std::pair<std::string, std::string>("\\\\s\\share", "/b")));

    EXPECT_TRUE(map.RemoveMapping("\\\\S\\SHARE"));
    EXPECT_FALSE(map.RemoveMapping("\\\\S\\SHARE"));
    std::string out;
    EXPECT_EQ(map.Map("\\\\s\\share\\x", out), PathMapStatus::NotMappable);
    map.Clear();
    EXPECT_EQ(map.Map("C:\\x", out), PathMapStatus::NotMappable);
}

namespace {
void SetValue(HKEY root, const char* name, DWORD type, const std::string& data)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, "Software\\Quorvane\\Talmer Admin\\PathMap", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>(data.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}
} // namespace

TEST(PathMap, LoadsMachineThenUserMappings)
{
    TempHome home;
    SetValue(HKEY_LOCAL_MACHINE, "C:", REG_SZ, "/srv/machine-c");
    SetValue(HKEY_LOCAL_MACHINE, "\\\\FileSrv\\Cases", REG_SZ, "/mnt/cases");
    SetValue(HKEY_CURRENT_USER, "c:", REG_SZ, "/home/user/c"); // the user's entry wins
    SetValue(HKEY_CURRENT_USER, "Q:", REG_SZ, "relative");
    SetValue(HKEY_CURRENT_USER, "E:", REG_EXPAND_SZ, "/e");

    PathMap map;
    map.SetMapping("Z:", "/stale");
    std::vector<std::string> rejected;
    EXPECT_EQ(map.LoadFromRegistry(&rejected), 2);
    EXPECT_EQ(rejected.size(), 2u);
    EXPECT_EQ(map.MapOrEmpty("C:\\x"), "/home/user/c/x");
    EXPECT_EQ(map.MapOrEmpty("\\\\filesrv\\cases\\y"), "/mnt/cases/y");
    EXPECT_EQ(map.MapOrEmpty("Z:\\x"), "");
    EXPECT_EQ(map.MapOrEmpty("Q:\\x"), "");
}

TEST(PathMap, LoadWithoutKeyGivesEmptyTable)
{
    TempHome home;
    PathMap map;
    map.SetMapping("C:", "/c");
    EXPECT_EQ(map.LoadFromRegistry(), 0);
    EXPECT_TRUE(map.Mappings().empty());
}
