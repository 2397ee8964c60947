/*
 * Tests the transcript record file together with the index, text files and event log that lie in
 * the same folder. Most tests change the folder through one LXScriptFile and then read it with a
 * fresh object or as raw bytes, so that what reached the disk is checked and not only what is in
 * memory. The compaction test kills a child process at named steps and lets the parent carry on
 * with what is left. The last test covers the date parser alone.
 */
#include "legacyimport/v8/LXScriptFile.h"
#include "platform/win/StepHook.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace QVFC;
namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so a test starts with a folder of its own and no
// records or events from another.
class XScriptTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir / name; }
    std::vector<SV8Transcript> List(LXScriptFile& file)
    {
        std::vector<SV8Transcript> out;
        file.GetTranscripts(out);
        return out;
    }
    // Returns the event numbers of the case log in the order they are read. The log is opened
    // without waiting and closed again before the numbers are collected.
    std::vector<int> EventNumbers()
    {
        LEventLog* log = GetCaseEventLog(Path("xscripts").c_str());
        log->Open(LEventLog::modeRead, 0);
        std::vector<SV8Event> events;
        log->ReadEvents(0, events);
        log->Close();
        std::vector<int> numbers;
        for (const auto& e : events)
            numbers.push_back(e.m_event);
        return numbers;
    }
    TestFolder dir;
};

TEST_F(XScriptTest, NewTranscriptsAndTheirIndexEntries)
{
    LXScriptFile file(Path("xscripts"));
    EXPECT_TRUE(fs::exists(Path("transid.idx")));
    EXPECT_TRUE(List(file).empty());
    EXPECT_TRUE(fs::exists(Path("xscripts")));

    SV8Transcript first;
    first.m_name = "Day \xc3\xa9";
    first.m_comments = "abc";
    // LDate counts years from 1900 and months from 0, so this is 29 February 2004, 15:30, written
    // below as 20040229153000.
    first.m_date = LDate(104, 1, 29, 15, 30, 0);
    EXPECT_EQ(file.AddTranscript(first, true), 1);
    EXPECT_EQ(first.m_textPath, Path("1.txt"));
    TestFolder::Write(Path("2.ano"), "");
    SV8Transcript third;
    EXPECT_EQ(file.AddTranscript(third, false), 3); // 2.ano takes 2
    // The text is written only after its record was added, so its digest cannot have been known at
    // that time. The later reading has to supply it.
    TestFolder::Write(Path("3.txt"), "text of three");
    // Only the first add passed true; the second left no event.
    EXPECT_EQ(EventNumbers(), std::vector<int>{15});
    // rfind with position 0 is a test for the beginning of the text, since the record of
    // transcript 3 follows. The name is stored in Windows-1252, where the two UTF-8 bytes c3 a9
    // become the single byte e9.
    std::string text = TestFolder::Read(Path("xscripts"));
    EXPECT_EQ(text.rfind("\\{=t\r\n\\id=1\r\n\\dt=20040229153000\r\n\\n=Day \xe9\r\n\\fp=1\r\n\\lp=25\r\n\\nl=0\r\n"
                         "\\np=0\r\n\\c=0\r\n\\vf=\r\n\\{=c\r\nabc\r\n\\}=c\r\n\\}=t\r\n",
                         0),
              0u);

    LXScriptFile again(Path("xscripts"));
    auto records = List(again);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_name, "Day \xc3\xa9");
    // The line end that the writer puts after the comment is kept by the reader, so "abc" comes
    // back two characters longer.
    EXPECT_EQ(records[0].m_comments, "abc\r\n");
    EXPECT_EQ(records[0].m_date, first.m_date);
    // The digest of the text file went into the index, and is found by it.
    LIdent digest = LXScriptFile::ComputeDigest(Path("3.txt"));
    EXPECT_EQ(records[1].m_digest, digest);
    SV8Transcript found;
    again.GetTranscriptByDigest(found, digest);
    EXPECT_EQ(found.m_number, 3);
    // Read again and again, the index does not grow.
    auto size = fs::file_size(Path("transid.idx"));
    LXScriptFile third_reader(Path("xscripts"));
    List(third_reader);
    EXPECT_EQ(fs::file_size(Path("transid.idx")), size);

    LTransIDXFile index(Path("transid.idx"));
    EXPECT_EQ(index.FindById(3).m_digest, digest);
}

TEST_F(XScriptTest, ReadsDeletedAndIncompleteRecords)
{
    // Three records: one marked deleted by '!' in place of its first backslash, one without a
    // number, and one whose connection has an odd count of digits.
    TestFolder::Write(Path("xscripts"), "!{=t\r\n\\id=4\r\n\\}=t\r\n\\{=t\r\n\\n=no id\r\n\\tc=0A0bzz\r\n\\}=t\r\n\\{=t\r\n\\tc=0a0\r\n\\to=5\r\n\\}=t\r\n");
    LXScriptFile file(Path("xscripts"));
    auto records = List(file);
    ASSERT_EQ(records.size(), 3u);
    // "0a0" gives one byte; the single digit left over is dropped.
    EXPECT_EQ(records[2].m_connection.ToHexString(), "0a");
    EXPECT_TRUE(records[0].m_deleted);
    EXPECT_EQ(records[0].m_number, 4);
    EXPECT_EQ(records[1].m_number, -1);
    EXPECT_EQ(records[1].m_connection.ToHexString(), "0a0b00"); // read up to the first pair that is no hexadecimal
    // The stored 5 is read back as 1.
    EXPECT_EQ(records[2].m_to, 1);
    SV8Transcript none;
    // The record of 4 is in the list but marked deleted, so a search by number misses it.
    file.GetTranscript(none, 4);
    EXPECT_EQ(none.m_number, -1);
    EXPECT_EQ(none.m_position, -1);
}

TEST_F(XScriptTest, UpdatesAppendMarkAndReport)
{
    LXScriptFile file(Path("xscripts"));
    SV8Transcript t;
    ASSERT_EQ(file.AddTranscript(t, false), 1);
    TestFolder::Write(Path("1.txt"), "words");
    SV8Transcript connected = t;
    connected.m_name = "renamed";
    connected.m_connection = LIdent("\x01\x02");
    ASSERT_TRUE(file.UpdateTranscript(1, connected, true));
    SV8Transcript cleared = connected;
    cleared.m_connection.Clear();
    ASSERT_TRUE(file.UpdateTranscript(1, cleared, true));
    // Two logged updates leave three events, so one update can report more than one. The add
    // passed false and left none.
    EXPECT_EQ(EventNumbers(), (std::vector<int>{19, 26, 27}));
    // The first version starts at offset 0 and was marked in place; the newer versions stand after
    // it.
    EXPECT_EQ(TestFolder::Read(Path("xscripts"))[0], '!');
    LTransIDXFile index(Path("transid.idx"));
    EXPECT_EQ(index.FindById(1).m_digest, LXScriptFile::ComputeDigest(Path("1.txt")));

    // Without a reload the delete finds the newest version.
    ASSERT_TRUE(file.DeleteTranscript(1, true));
    auto records = List(file);
    // The added record and its two updates are all still in the file; deletion removes no bytes.
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records)
        EXPECT_TRUE(r.m_deleted);
    EXPECT_FALSE(file.DeleteTranscript(1, false));
    // A fresh reader: a mark in place within the same second changes neither size nor time.
    EXPECT_EQ(LTransIDXFile(Path("transid.idx")).FindById(1).m_number, -1);
}

TEST_F(XScriptTest, CompactDropsDeletedRecordsAndSurvivesAKill)
{
    // Each round starts without a record file and ends the child at another step of the
    // compaction.
    for (const char* step : {"xscripts-compact-opened", "xscripts-compact-written", "xscripts-compact-renamed"}) {
        SCOPED_TRACE(step);
        fs::remove(Path("xscripts"));
        {
            // The inner block destroys this object before the fork, so the child does not inherit
            // it.
            LXScriptFile file(Path("xscripts"));
            for (int i = 0; i < 3; ++i) {
                SV8Transcript t;
                file.AddTranscript(t, false);
            }
            file.DeleteTranscript(1, false);
        }
        std::string before = TestFolder::Read(Path("xscripts"));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves with _exit, which skips the destructors and exit handlers of the test
        // process it was copied from. Status 7 proves that the step was reached; 0 would mean that
        // Compact ran to its end.
        if (child == 0) {
            StepHook::Set([step](const char* reached) {
                if (std::string(reached) == step)
                    _exit(7);
            });
            LXScriptFile file(Path("xscripts"));
            file.Compact();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 7);
        // Up to the rename the old file must be unchanged byte for byte. After it the compacted
        // file has taken its place, so the comparison no longer applies.
        if (std::string(step) != "xscripts-compact-renamed") {
            EXPECT_EQ(TestFolder::Read(Path("xscripts")), before);
        }
        LXScriptFile file(Path("xscripts"));
        // Compaction must work again over whatever the killed child left, and leave no work file
        // behind.
        EXPECT_TRUE(file.Compact());
        EXPECT_FALSE(fs::exists(Path("xscripts.compact")));
        auto records = List(file);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].m_number, 2);
        // Record 1 is gone, so record 2 has moved up to the start of the file.
        EXPECT_EQ(records[0].m_position, 0);
        EXPECT_FALSE(records[0].m_deleted);
    }
}

TEST(ParseV8Date, ReadsAsFarAsTheTextGoes)
{
    // A year before 1970 is raised to 1970.
    EXPECT_EQ(ParseV8Date("19650101").Year(), 1970);
    EXPECT_EQ(ParseV8Date("19"), LDate(70, 0, 1, 0, 0, 0));
    EXPECT_EQ(ParseV8Date("2004"), LDate(104, 0, 1, 0, 0, 0));
    EXPECT_EQ(ParseV8Date("20040229153000"), LDate(104, 1, 29, 15, 30, 0));
    // A day that is absent counts as 1, as in "2004", but a day that is there and unreadable gives
    // 0.
    EXPECT_EQ(ParseV8Date("200402xx"), LDate(104, 1, 0, 0, 0, 0));
}

} // namespace
