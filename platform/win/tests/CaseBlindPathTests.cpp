// The case-blind lookup of a path: exact paths, components in another letter case at every
// level, and names that exist in no case.
#include "platform/win/CaseBlindPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

TEST(CaseBlindPath, FindsComponentsInAnyCase)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("caseblind-" + std::to_string(std::random_device()()));
    fs::create_directories(root / "Vol" / "Images");
    std::ofstream(root / "Vol" / "Images" / "A.TIF") << "x";
    const std::string base = root.string();
    const std::pair<std::string, std::string> cases[] = {
        {base + "/Vol/Images/A.TIF", base + "/Vol/Images/A.TIF"},
        {base + "/vol/IMAGES/a.tif", base + "/Vol/Images/A.TIF"},
        {base + "/VOL/images", base + "/Vol/Images"},
        {base + "/vol/images/b.tif", ""},
        {base + "/none/a.tif", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        std::string found = "untouched";
        EXPECT_EQ(FindPathCaseBlind(path, found), !expected.empty()) << path;
        EXPECT_EQ(found, expected.empty() ? "untouched" : expected) << path;
    }
    fs::remove_all(root);
}

} // namespace
