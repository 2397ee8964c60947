// A file staged beside its target: renamed over it only when committed, removed when not, taken
// over when a killed writer left it, refused while another writer holds it.
#include "foundation/files/CStagedFile.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>

TEST(StagedFile, ReplacesTheTargetOnlyWhole)
{
    TestFolder dir;
    const std::string target = dir / "doc.pex";
    TestFolder::Write(target, "old");
    TestFolder::Write(dir / "new.bin", "new");
    {
        CStagedFile staged(target);
        ASSERT_TRUE(staged.Begin());
        EXPECT_EQ(target + ".~staged", staged.Path());
        ASSERT_TRUE(staged.CopyFrom(dir / "new.bin"));
        EXPECT_EQ("old", TestFolder::Read(target));
    } // not committed: gone, the target as it was
    EXPECT_FALSE(std::filesystem::exists(target + ".~staged"));
    EXPECT_EQ("old", TestFolder::Read(target));

    // What a killed writer left (no lock holds it) is taken over and emptied first.
    TestFolder::Write(target + ".~staged", "left by a killed writer");
    CStagedFile staged(target);
    ASSERT_TRUE(staged.Begin());
    EXPECT_EQ("", TestFolder::Read(staged.Path()));
    // A second writer of the same target is refused while the first holds it.
    CStagedFile second(target);
    EXPECT_FALSE(second.Begin());
    ASSERT_TRUE(staged.CopyFrom(dir / "new.bin"));
    ASSERT_TRUE(staged.Commit());
    EXPECT_EQ("new", TestFolder::Read(target));
    EXPECT_FALSE(std::filesystem::exists(target + ".~staged"));
    EXPECT_FALSE(staged.Commit());

    CStagedFile nowhere(dir / "no/such/folder/x");
    EXPECT_FALSE(nowhere.Begin());
    EXPECT_FALSE(nowhere.Commit());
}
