/*
 * Checks how case folders are worked out from string values under one registry key, and which
 * paths count as lying inside the cases folder. A test stores the values it needs, asks the shared
 * locations object, then looks at the returned folder and at the lines the lookup left in the log
 * sink. A value that is absent leads to one log line and a fallback folder, and for the other
 * folders that fallback lies below the cases folder.
 */
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {
struct CaseLocationsTest : ::testing::Test {
    void SetCases(const std::string& value) { kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Cases", value); }
    int Lines(const std::string& text, int level) { return kestrintest::CountLines(*home.sink, text, level); }
    TestFolder folder;
    // Built from folder.Path(), so folder has to stay declared above it; members are constructed
    // in declaration order and destroyed in reverse.
    kestrintest::CHome home{folder.Path()};
    CCaseLocations locations;
};
} // namespace

TEST_F(CaseLocationsTest, WithoutACasesValueTheDefaultFolderIsUsedAndLogged)
{
    std::string cases;
    EXPECT_FALSE(locations.GetCasesLocation(cases));
    EXPECT_EQ(kDefaultCasesFolder, cases);
    EXPECT_EQ(1, Lines("Unable to retrieve default case folder location.", CXLOG_INFO));
    EXPECT_EQ(std::string(kDefaultCasesFolder) + "/Upgrade Backup", locations.GetUpgradeBackupFolder());
    std::string preferred;
    // The answer is false, yet the folder in use is still handed back through the second argument.
    EXPECT_FALSE(locations.IsInCasesFolder("C:\\VORBEX_TAVREL\\CASES\\x.mdf", preferred));
    EXPECT_EQ(kDefaultCasesFolder, preferred);
}

TEST_F(CaseLocationsTest, InCasesFolderIgnoresLetterCaseAndATrailingSeparator)
{
    struct Case {
        const char* path;
        bool inside;
    };
    // CasesOld shares the leading text of /srv/Cases but is a different folder, so a plain prefix
    // match would be wrong. The cases folder itself does not count as inside.
    const Case cases[] = {{"/srv/Cases/Smith.mdf", true},     {"/SRV/cases/Smith/Smith.mdf", true},
                          {"/srv/CasesOld/Smith.mdf", false}, {"/srv/Cases", false},
                          {"/other/Smith.mdf", false}};
    for (const char* stored : {"/srv/Cases", "/srv/Cases/"}) {
        SetCases(stored);
        for (const Case& c : cases) {
            std::string preferred;
            EXPECT_EQ(c.inside, locations.IsInCasesFolder(c.path, preferred)) << stored << " " << c.path;
            // The folder comes back exactly as stored, with its trailing separator if it had one.
            EXPECT_EQ(stored, preferred);
        }
    }
    // The value stored last is "/srv/Cases/", so the join must not produce a double separator.
    EXPECT_EQ("/srv/Cases/Upgrade Backup", locations.GetUpgradeBackupFolder());
}

TEST_F(CaseLocationsTest, OtherFoldersFallBackBelowTheCasesFolder)
{
    SetCases("/d/Cases");
    EXPECT_EQ("/d/Cases/Offline", locations.GetOfflineCasesFolder());
    EXPECT_EQ(1, Lines("Unable to retrieve offline case folder location.", CXLOG_ERROR));
    EXPECT_EQ("/d/Cases/RAS", locations.GetRASCasesFolder());
    EXPECT_EQ(1, Lines("Unable to retrieve RAS case folder location.", CXLOG_ERROR));
    EXPECT_EQ("/d/Cases/Demo", locations.GetDemoCasesFolder());
    EXPECT_EQ(1, Lines("Unable to retrieve demo case folder location.", CXLOG_INFO));
    // The same object picks up the new value, so an earlier fallback must not be remembered.
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Offline", "/e/Offline");
    EXPECT_EQ("/e/Offline", locations.GetOfflineCasesFolder());
}

TEST_F(CaseLocationsTest, DemoSettingsAndTheOlderDemoFolders)
{
    EXPECT_FALSE(locations.GetDemoAdded());
    locations.SetDemoAdded(true);
    // A fresh object sees the flag, so it has to be stored outside the object that set it.
    EXPECT_TRUE(CCaseLocations().GetDemoAdded());
    for (int row : {0, 4, 5, 6, 14})
        kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, CCaseLocations::kOldDemos[row].locationValue,
                                  "/demo/" + std::to_string(row));
    // The map is keyed by the row in kOldDemos, and rows without a stored folder are left out.
    EXPECT_EQ((std::map<int, std::string>{{0, "/demo/0"}, {4, "/demo/4"}, {5, "/demo/5"}, {6, "/demo/6"}, {14, "/demo/14"}}),
              locations.GetOldDemoFolders());
    locations.SetOldDemoRemoved(4); // rows 4, 5 and 6 share the flag
    EXPECT_EQ((std::map<int, std::string>{{0, "/demo/0"}, {14, "/demo/14"}}), locations.GetOldDemoFolders());
}
