#include "fileutil/files/CIntentJournal.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Entries = CIntentJournal::Entries;

TEST(IntentJournal, AJournalItsWriterHoldsIsNotAdoptedAndOneLeftIsReadBackToItsLastWholeLine)
{
    TestFolder dir;
    const std::string path = dir.Path() + "/job.importing";
    CIntentJournal writer;
    ASSERT_TRUE(writer.Create(path));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    CIntentJournal other;
    EXPECT_FALSE(other.Create(path)) << "never over an existing journal";
    EXPECT_TRUE(writer.Note("temp", "/tmp/a b.tmp"));
    EXPECT_TRUE(writer.Note("transcript", "g\tuid"));
    EXPECT_FALSE(writer.Note("bad\tkey", "v"));
    EXPECT_FALSE(writer.Note("bad", "two\nlines"));
    EXPECT_FALSE(other.Adopt(path)) << "its writer still runs";

    writer.Release();
    EXPECT_TRUE(fs::exists(path));
    { std::ofstream(path, std::ios::app) << "video\t/cut"; } // a kill in the middle of a line
    ASSERT_TRUE(other.Adopt(path));
    const Entries expected{{"temp", "/tmp/a b.tmp"}, {"transcript", "g\tuid"}};
    EXPECT_EQ(other.GetEntries(), expected);
    EXPECT_EQ(other.Value("video"), "");
    CIntentJournal third;
    EXPECT_FALSE(third.Adopt(path)) << "one adopter at a time";

    // The adopter notes on after the last whole line.
    EXPECT_TRUE(other.Note("temp", "/tmp/b.tmp"));
    other.Release();
    ASSERT_TRUE(other.Adopt(path));
    EXPECT_EQ(other.Values("temp"), (std::vector<std::string>{"/tmp/a b.tmp", "/tmp/b.tmp"}));
    EXPECT_EQ(other.Value("temp"), "/tmp/b.tmp");
    EXPECT_EQ(other.Value("video"), "");
    EXPECT_TRUE(other.Finish());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(other.IsHeld());
    EXPECT_FALSE(third.Adopt(path));
}

// Lines noted together reach the file in order in one write, or none of them does.
TEST(IntentJournal, LinesNotedTogetherAreAllWrittenInOrderOrNoneIs)
{
    TestFolder dir;
    const std::string path = dir.Path() + "/job.creating";
    CIntentJournal writer;
    ASSERT_TRUE(writer.Create(path));
    ASSERT_TRUE(writer.Note("server", "s1"));
    EXPECT_FALSE(writer.Note(Entries{{"catalog", "c1"}, {"folder", "two\nlines"}, {"file", "f1"}}));
    EXPECT_FALSE(writer.Note(Entries{{"catalog", "c1"}, {"bad\tkey", "v"}}));
    EXPECT_EQ(writer.GetEntries(), (Entries{{"server", "s1"}}));
    EXPECT_EQ(fs::file_size(path), std::string("server\ts1\n").size()) << "a refused batch writes nothing";
    const Entries together{{"catalog", "c1"}, {"folder", "/d/a.dir"}, {"file", "/d/a.qvp"}};
    ASSERT_TRUE(writer.Note(together));
    writer.Release();
    CIntentJournal adopter;
    ASSERT_TRUE(adopter.Adopt(path));
    const Entries expected{{"server", "s1"}, {"catalog", "c1"}, {"folder", "/d/a.dir"}, {"file", "/d/a.qvp"}};
    EXPECT_EQ(adopter.GetEntries(), expected);
    EXPECT_TRUE(adopter.Finish());
}

TEST(IntentJournal, OnlyRegularFilesOfTheSuffixAreFoundAndAdopted)
{
    TestFolder dir;
    const std::string real = dir.Path() + "/a.importing";
    {
        CIntentJournal left;
        ASSERT_TRUE(left.Create(real));
        ASSERT_TRUE(left.Note("k", "v"));
    }
    fs::create_symlink(real, dir.Path() + "/b.importing");
    fs::create_directory(dir.Path() + "/c.importing");
    TestFolder::Write(dir.Path() + "/d.copying", "k\tv\n");
    TestFolder::Write(dir.Path() + "/.importing", "k\tv\n");
    EXPECT_EQ(CIntentJournal::Find(dir.Path(), ".importing"), std::vector<std::string>{real});
    CIntentJournal journal;
    EXPECT_FALSE(journal.Adopt(dir.Path() + "/b.importing")) << "never through a link";
    EXPECT_FALSE(journal.Adopt(dir.Path() + "/c.importing"));
    EXPECT_FALSE(journal.Create(dir.Path() + "/b.importing"));
    EXPECT_TRUE(CIntentJournal::Find(dir.Path() + "/none", ".importing").empty());
}

} // namespace
