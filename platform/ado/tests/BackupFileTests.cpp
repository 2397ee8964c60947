// A backup file is there whole or not at all: what killed runs left beside it goes, what a live
// backup is writing stays, and nothing is followed through a link.
#include "platform/ado/AdoError.h"
#include "platform/ado/BackupFile.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(BackupFile, TheRemainsOfKilledRunsGoAndALiveBackupIsLeftAlone)
{
    adotest::TempFolder dir;
    const std::string folder = dir.Path();
    // What killed runs left: a working file and its journal, a journal alone; beside them a
    // link of a working file's name, whose target stays as it is.
    std::ofstream(folder + "/old.bak.~backup") << "half";
    std::ofstream(folder + "/old.bak.~backup-journal") << "j";
    std::ofstream(folder + "/gone.bak.~backup-journal") << "j";
    std::ofstream(folder + "/target.txt") << "kept";
    fs::create_symlink(folder + "/target.txt", folder + "/link.bak.~backup");
    std::ofstream(folder + "/Case.bak") << "the older backup";

    ado::BackupFile live(folder + "/Live.bak");
    std::ofstream(live.WorkingPath()) << "live";
    {
        ado::BackupFile unfinished(folder + "/Case.bak");
        std::ofstream(unfinished.WorkingPath()) << "partial";
        // A second backup of the name the live one writes is refused and leaves it.
        EXPECT_THROW(ado::BackupFile(folder + "/Live.bak"), ado::ComError);
    }
    EXPECT_EQ("the older backup", Read(folder + "/Case.bak"));
    for (const char* gone : {"/old.bak.~backup", "/old.bak.~backup-journal", "/gone.bak.~backup-journal",
                             "/Case.bak.~backup"})
        EXPECT_FALSE(fs::exists(folder + gone)) << gone;
    EXPECT_TRUE(fs::is_symlink(folder + "/link.bak.~backup"));
    EXPECT_EQ("kept", Read(folder + "/target.txt"));

    EXPECT_EQ("live", Read(live.WorkingPath()));
    EXPECT_FALSE(fs::exists(folder + "/Live.bak"));
    live.Commit();
    EXPECT_EQ("live", Read(folder + "/Live.bak"));
    EXPECT_FALSE(fs::exists(folder + "/Live.bak.~backup"));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(folder + "/Live.bak").permissions());
}
