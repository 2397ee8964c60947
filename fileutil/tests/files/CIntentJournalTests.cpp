/*
 * Takes CIntentJournal, a text file of key, tab and value lines, through its life: Create starts
 * and holds one, Note appends, Release lets go but leaves the file, Adopt takes over a file left
 * behind, and Finish removes it. Several journal objects in one process play the separate writers,
 * since a hold also keeps out other objects of the same process. The tests compare the entries
 * read back as well as the bytes and names left on disk.
 */
#include "fileutil/files/CIntentJournal.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
    // The first tab ends the key and the line break ends the entry, so a tab in a key or a break
    // in a value would read back as something else. A tab inside a value is harmless: "g\tuid"
    // above comes back whole.
    EXPECT_FALSE(writer.Note("bad\tkey", "v"));
    EXPECT_FALSE(writer.Note("bad", "two\nlines"));
    EXPECT_FALSE(other.Adopt(path)) << "its writer still runs";

    writer.Release();
    EXPECT_TRUE(fs::exists(path));
    { std::ofstream(path, std::ios::app) << "video\t/cut"; } // a kill in the middle of a line
    // The half line has no line break, so it does not count as an entry, and asking for its key
    // gives an empty value.
    ASSERT_TRUE(other.Adopt(path));
    const Entries expected{{"temp", "/tmp/a b.tmp"}, {"transcript", "g\tuid"}};
    EXPECT_EQ(other.GetEntries(), expected);
    EXPECT_EQ(other.Value("video"), "");
    CIntentJournal third;
    EXPECT_FALSE(third.Adopt(path)) << "one adopter at a time";

    // The adopter notes on after the last whole line.
    EXPECT_TRUE(other.Note("temp", "/tmp/b.tmp"));
    other.Release();
    // Adopting again reads the lines from disk. Had the half line stayed in the file, the new line
    // would have run into it, and "video" would now have the value "/cuttemp\t/tmp/b.tmp".
    ASSERT_TRUE(other.Adopt(path));
    EXPECT_EQ(other.Values("temp"), (std::vector<std::string>{"/tmp/a b.tmp", "/tmp/b.tmp"}));
    // For a repeated key Value gives the latest entry, Values all of them in file order.
    EXPECT_EQ(other.Value("temp"), "/tmp/b.tmp");
    EXPECT_EQ(other.Value("video"), "");
    EXPECT_TRUE(other.Finish());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(other.IsHeld());
    // Adopt does not create a file: once Finish has removed it there is nothing to take over.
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
    // The bad line stands third, after a good one, so a journal that wrote line by line would
    // leave "catalog" behind.
    EXPECT_FALSE(writer.Note(Entries{{"catalog", "c1"}, {"folder", "two\nlines"}, {"file", "f1"}}));
    EXPECT_FALSE(writer.Note(Entries{{"catalog", "c1"}, {"bad\tkey", "v"}}));
    EXPECT_EQ(writer.GetEntries(), (Entries{{"server", "s1"}}));
    // "server", tab, "s1" and line break make 10 bytes, the size from before the two refused
    // batches.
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
        // The journal goes out of scope without Finish, which ends the hold and leaves the file,
        // as an interrupted job would.
        CIntentJournal left;
        ASSERT_TRUE(left.Create(real));
        ASSERT_TRUE(left.Note("k", "v"));
    }
    fs::create_symlink(real, dir.Path() + "/b.importing");
    fs::create_directory(dir.Path() + "/c.importing");
    TestFolder::Write(dir.Path() + "/d.copying", "k\tv\n");
    TestFolder::Write(dir.Path() + "/.importing", "k\tv\n");
    // The link, the folder, the file of another suffix and the file whose whole name is the suffix
    // are passed over.
    EXPECT_EQ(CIntentJournal::Find(dir.Path(), ".importing"), std::vector<std::string>{real});
    CIntentJournal journal;
    EXPECT_FALSE(journal.Adopt(dir.Path() + "/b.importing")) << "never through a link";
    EXPECT_FALSE(journal.Adopt(dir.Path() + "/c.importing"));
    EXPECT_FALSE(journal.Create(dir.Path() + "/b.importing"));
    EXPECT_TRUE(CIntentJournal::Find(dir.Path() + "/none", ".importing").empty());
}

// A journal is outside input: whatever stands at its name that is not this user's regular text
// file of one link within the bound is left alone, neither written nor cut (a second link would
// cut the last line off a file elsewhere; a FIFO would hang the adopter).
TEST(IntentJournal, ANameThatIsNoOwnTextJournalWithinTheBoundIsNeverWrittenOrCut)
{
    TestFolder dir;
    const std::string outside = dir.Path() + "/outside.txt";
    const std::string outsideText = "kept\tline\nlast line without its break";
    TestFolder::Write(outside, outsideText);
    // The first line is a proper entry, so only the size, kMaxBytes plus 9 bytes, can be the
    // ground for refusing.
    const std::string large = "file\t/x\n" + std::string(CIntentJournal::kMaxBytes, 'x') + "\n";
    // The explicit length of 11 keeps the zero byte, at which the literal would otherwise end. The
    // "cut" at the end has no line break, so an adopter that trimmed before checking would change
    // the file.
    const std::string binary = std::string("file\t/x\n\0\x01\x02", 11) + "\ncut";
    struct SCase {
        const char* name;
        std::function<void(const std::string&)> plant;
        std::string leftAs; // the bytes at the name afterwards, when it is a file
    };
    const SCase cases[] = {
        {"hard link", [&](const std::string& p) { fs::create_hard_link(outside, p); }, outsideText},
        {"symbolic link", [&](const std::string& p) { fs::create_symlink(outside, p); }, outsideText},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, ""},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, ""},
        {"binary", [&](const std::string& p) { TestFolder::Write(p, binary); }, binary},
        {"over the bound", [&](const std::string& p) { TestFolder::Write(p, large); }, large},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path() + "/" + c.name + ".importing";
        c.plant(path);
        CIntentJournal journal;
        EXPECT_FALSE(journal.Adopt(path));
        EXPECT_FALSE(journal.IsHeld());
        EXPECT_TRUE(journal.GetEntries().empty());
        // An empty leftAs marks the FIFO and the folder, which have no bytes to compare; opening
        // the FIFO for reading would block the test.
        if (!c.leftAs.empty()) {
            EXPECT_TRUE(TestFolder::Read(path) == c.leftAs) << "neither cut nor written";
        }
        // symlink_status looks at the name itself, where exists on the path would follow the link
        // to its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "left where it is";
    }
    EXPECT_EQ(TestFolder::Read(outside), outsideText);
}

} // namespace
