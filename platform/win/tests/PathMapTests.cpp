/*
 * Checks how PathMap turns Windows paths into POSIX ones, which mappings it accepts, and how a
 * whole table is replaced. Each test builds its own map, so no mapping carries over from one to
 * the next. Within a test the order matters, since later checks rely on the mappings that earlier
 * steps left.
 */
#include "platform/win/PathMap.h"

#include <gtest/gtest.h>

namespace {
// The names and folders vary in letter case and trailing separators on purpose: lookups must not
// depend on either. Mapping r: to the root also shows that joining gives /x and not //x.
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
    // Parent steps are judged by depth below the mapped folder. In C:\a\..\b the path goes down
    // one level and back to 0, so it maps; in C:\a\..\..\b the second step would go above the
    // folder, so it is refused.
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
        // A leftover value, so a row expecting an empty result proves that Map cleared the output.
        std::string out = "stale";
        EXPECT_EQ(map.Map(c.in, out), c.status) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    std::string sink;
    // The explicit length keeps the embedded zero byte in the string. Built from the literal
    // alone, the path would end at C:\a and map normally.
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
    // All rows act on the same map, and only the first two may leave a mapping behind.
    for (const auto& c : cases)
        EXPECT_EQ(map.SetMapping(c.name, c.folder), c.ok) << c.name << " " << c.folder;

    EXPECT_TRUE(map.SetMapping("c:", "/replaced")); // same drive, other case: replaces
    auto mappings = map.Mappings();
    // Two entries show that the refused rows added nothing and that c: took the place of C:
    // instead of standing beside it.
    ASSERT_EQ(mappings.size(), 2u);
    EXPECT_EQ(mappings[0], (std::pair<std::string, std::string>("C:", "/replaced")));
    EXPECT_EQ(mappings[1], (std::pair<std::string, std::string>("\\\\s\\share", "/b")));

    EXPECT_TRUE(map.RemoveMapping("\\\\S\\SHARE"));
    // The second removal finds nothing left to remove and reports that.
    EXPECT_FALSE(map.RemoveMapping("\\\\S\\SHARE"));
    std::string out;
    EXPECT_EQ(map.Map("\\\\s\\share\\x", out), PathMapStatus::NotMappable);
    map.Clear();
    EXPECT_EQ(map.Map("C:\\x", out), PathMapStatus::NotMappable);
}

TEST(PathMap, ReplaceInstallsAWholeTable)
{
    PathMap map;
    // Must be gone after the replacement, which installs a new table and does not merge into the
    // old one.
    map.SetMapping("Z:", "/stale");
    std::vector<std::string> rejected;
    EXPECT_EQ(map.ReplaceMappings({{"C:", "/first"}, {"Q:", "relative"}, {"c:\\", "/second"}}, &rejected), 1);
    ASSERT_EQ(rejected.size(), 1u);
    // Only the start is compared, so the rejected entry may carry more text after the name.
    EXPECT_EQ(rejected[0].rfind("Q:", 0), 0u);
    EXPECT_EQ(map.Mappings(), (std::vector<std::pair<std::string, std::string>>{{"C:", "/second"}}));
}
