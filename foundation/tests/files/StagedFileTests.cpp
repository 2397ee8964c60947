// A file staged beside its target: renamed over it only when committed, removed when not, taken
// over when a killed writer left it, refused while another writer holds it.
#include "foundation/files/CStagedFile.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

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

TEST(StagedFile, IsTheContentModeNeverALinkAndWhatNoWriterHoldsIsRemoved)
{
    namespace fs = std::filesystem;
    TestFolder dir;
    const std::string target = dir / "doc.pex", outside = dir / "outside.bin";
    TestFolder::Write(dir / "new.bin", "new");
    TestFolder::Write(outside, "outside");
    // A link at the staged name is never written through.
    fs::create_symlink(outside, target + ".~staged");
    EXPECT_FALSE(CStagedFile::Replace(dir / "new.bin", target));
    EXPECT_EQ("outside", TestFolder::Read(outside));
    fs::remove(target + ".~staged");

    // A file left with another mode is not taken over as it is: a new one is made, with a new
    // content file's mode (never re-moded). A second name of a file elsewhere is left alone
    // (AFifoOrASecondLinkAtTheStagedNameIsLeftAlone).
    TestFolder::Write(target + ".~staged", "left");
    fs::permissions(target + ".~staged", fs::perms::all);
    ASSERT_TRUE(CStagedFile::Replace(dir / "new.bin", target));
    EXPECT_EQ(fs::perms(acltest::NewContentFileMode()), fs::status(target).permissions());

    // The staged files of a folder that no writer holds go; a held one stays.
    const std::string other = dir / "other.pex";
    TestFolder::Write(target + ".~staged", "left by a killed writer");
    CStagedFile held(other);
    ASSERT_TRUE(held.Begin());
    CStagedFile::RemoveAbandoned(dir.Path());
    EXPECT_FALSE(fs::exists(target + ".~staged"));
    EXPECT_TRUE(fs::exists(held.Path()));
    EXPECT_EQ("new", TestFolder::Read(target));
}

// A name swapped in at a staged file's place by someone else: a FIFO is neither waited on by
// the sweep nor by a writer, and a second name of a file elsewhere is never cut.
TEST(StagedFile, AFifoOrASecondLinkAtTheStagedNameIsLeftAlone)
{
    namespace fs = std::filesystem;
    TestFolder dir;
    const std::string fifo = dir / "a.pex", linked = dir / "b.pex", outside = dir / "outside.bin";
    TestFolder::Write(outside, "outside");
    TestFolder::Write(dir / "new.bin", "new");
    ASSERT_EQ(::mkfifo((fifo + ".~staged").c_str(), 0600), 0);
    fs::create_hard_link(outside, linked + ".~staged");

    CStagedFile::RemoveAbandoned(dir.Path()); // returns: nothing waits on the FIFO
    EXPECT_TRUE(fs::is_fifo(fifo + ".~staged"));
    EXPECT_EQ(fs::hard_link_count(outside), 2u);
    EXPECT_FALSE(CStagedFile::Replace(dir / "new.bin", fifo));
    EXPECT_FALSE(CStagedFile::Replace(dir / "new.bin", linked));
    EXPECT_EQ("outside", TestFolder::Read(outside));
    EXPECT_FALSE(fs::exists(fifo));
    EXPECT_FALSE(fs::exists(linked));
}
