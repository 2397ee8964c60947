/*
 * Checks the case event log from its code table up to its locking between processes.
 * GetCaseEventLog hands out one shared log per folder; a log takes events through AddEvent, queues
 * them while it is not open for writing, and stores them as eight-byte records that ReadEvents
 * turns back into events. Open and Close are counted for readers, and a writer keeps out writers
 * of other processes. The last test covers the plain file copy.
 */
#include "legacyimport/v8/LEventLog.h"
#include "legacyimport/v8/V8File.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace QVFC;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) { return TestFolder::Read(path); }

TEST(V8Events, CodesAndNames)
{
    EXPECT_STREQ(V8EventCode(15), "ct");
    // Two blanks stand for a number without a code of its own, whereas a number past the table
    // gives null.
    EXPECT_STREQ(V8EventCode(0), "  ");
    EXPECT_STREQ(V8EventCode(39), "pt");
    EXPECT_STREQ(V8EventCode(53), "fx");
    EXPECT_EQ(V8EventCode(54), nullptr);
    EXPECT_STREQ(V8EventName(40), "auto tag modified");
    EXPECT_STREQ(V8EventName(35), "AsyncGetHostByNameEvent   ");
    EXPECT_STREQ(V8EventName(49), "TranscriptModifiedEvent");
    EXPECT_EQ(V8EventForCode("  "), 0);
    EXPECT_EQ(V8EventForCode("zz"), kV8InvalidEvent);
    // Several numbers may share the blank code, which always leads back to 0, so only real codes
    // can make the round trip.
    for (int i = 0; i < kV8EventCount; ++i)
        if (std::strcmp(V8EventCode(i), "  ") != 0) {
            EXPECT_EQ(V8EventForCode(V8EventCode(i)), i) << i;
        }
}

TEST(LEventLog, OneLogPerFolderWhateverTheLetterCase)
{
    TestFolder dir;
    LEventLog* log = GetCaseEventLog((dir / "xscripts").c_str());
    EXPECT_EQ(GetCaseEventLog((dir / "7.ano").c_str()), log);
    // Only the letter case differs, so the lookup must return the same object even where the
    // upper-case path names no folder on disk.
    std::string upper = dir.Path();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(GetCaseEventLog((upper + "/XSCRIPTS").c_str()), log);
    // The log opens the path as first given, not its lower-cased key.
    EXPECT_EQ(log->GetPath(), dir / "case.log");
    EXPECT_TRUE(fs::exists(dir / "case.log"));
    EXPECT_NE(GetCaseEventLog((dir / "sub/7.ano").c_str()), log);
}

TEST(LEventLog, WritesRecordsAndReadsThemBack)
{
    TestFolder dir;
    fs::create_directory(dir / "Case");
    LEventLog log((dir / "Case/case.log").c_str());
    EXPECT_TRUE(fs::exists(dir / "Case/case.log"));

    // Queued while closed, written in order by the next AddEvent on the log open for writing.
    EXPECT_FALSE(log.AddEvent(30, 3, 99));
    EXPECT_EQ(log.GetPendingCount(), 1u);
    log.Open(LEventLog::modeWrite, 0);
    // The number is stored in 16 bits, so 0x10007 comes back as 7. This call also writes the event
    // queued above, ahead of its own.
    EXPECT_TRUE(log.AddEvent(15, 0x10007, 1234));
    EXPECT_EQ(log.GetPendingCount(), 0u);
    log.Close();
    // A record is a two-character code, a 16-bit number and a 32-bit position, low byte first:
    // 1234 is 0x04d2, stored as d2 04 00 00. The literal is split before "ct" because c would be
    // taken as another digit of the hexadecimal escape.
    EXPECT_EQ(Bytes(dir / "Case/case.log"), std::string("ca\x03\x00\x63\x00\x00\x00"
                                                         "ct\x07\x00\xd2\x04\x00\x00",
                                                         16));

    // A blank code reads as event 0, an unknown one as 38; a trailing piece is not read.
    TestFolder::Write(dir / "Case/case.log", Bytes(dir / "Case/case.log") + std::string("  \x01\x00\x02\x00\x00\x00zz\x00\x00\x00\x00\x00\x00" "ab", 18));
    log.Open(LEventLog::modeRead, 0);
    std::vector<SV8Event> events;
    // The result is the offset to go on from: four records of 8 bytes make 32, and the two bytes
    // left over are not counted.
    EXPECT_EQ(log.ReadEvents(0, events), 32u);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].m_event, 30);
    EXPECT_EQ(events[0].m_number, 3);
    EXPECT_EQ(events[0].m_position, 99u);
    EXPECT_EQ(events[1].m_event, 15);
    EXPECT_EQ(events[1].m_number, 7);
    EXPECT_EQ(events[2].m_event, 0);
    EXPECT_EQ(events[2].m_number, 1);
    EXPECT_EQ(events[3].m_event, kV8InvalidEvent);
    events.clear();
    // Starting at 16 skips two records. The end is the same, which lets a caller pass the last
    // result in again to get only what is new.
    EXPECT_EQ(log.ReadEvents(16, events), 32u);
    EXPECT_EQ(events.size(), 2u);
    // A reader's handle writes nothing: the event stays queued.
    EXPECT_FALSE(log.AddEvent(31, 1, 2));
    EXPECT_EQ(log.GetPendingCount(), 1u);
    log.Close();

    events.clear();
    EXPECT_EQ(log.ReadEvents(8, events), 8u); // closed: nothing read
    EXPECT_TRUE(events.empty());
}

TEST(LEventLog, ReadersShareTheHandleUntilTheLastCloses)
{
    TestFolder dir;
    LEventLog log((dir / "case.log").c_str());
    // The constructor has already created the file, so it is removed to make Open create it.
    fs::remove(dir / "case.log");
    log.Open(LEventLog::modeRead, 0); // a missing log is created empty first
    EXPECT_TRUE(fs::exists(dir / "case.log"));
    log.Open(LEventLog::modeRead, 0);
    log.Close();
    EXPECT_EQ(log.GetOpenMode(), LEventLog::modeRead);
    std::vector<SV8Event> events;
    log.ReadEvents(0, events); // the remaining reader's handle still works
    log.Close();
    EXPECT_EQ(log.GetOpenMode(), LEventLog::modeClosed);
    // A surplus Close must not upset the count of readers, or the Open for writing that follows
    // would go wrong.
    log.Close(); // once more: nothing held, nothing released
    log.Open(LEventLog::modeWrite, 0);
    EXPECT_EQ(log.GetOpenMode(), LEventLog::modeWrite);
    log.Close();
}

TEST(LEventLog, AWriterInAnotherProcessHoldsTheLogUntilTheLimit)
{
    TestFolder dir;
    std::string path = dir / "case.log";
    LEventLog log(path.c_str());
    // The child tells through the pipe that it holds the file. Without that signal the parent
    // might open the log first and the test would prove nothing.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LRawFile held = OpenV8File(path.c_str(), 1, 0);
        char byte = held.IsOpen() ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // 600 ms outlasts the parent's first limit of 100 and ends well within the second of
        // 10000. Leaving the process releases the file.
        usleep(600 * 1000);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    try {
        log.Open(LEventLog::modeWrite, 100);
        FAIL() << "opened under another writer";
    } catch (const V8Exception& e) {
        // Only the start of the message is compared, since the system's own error text follows the
        // colon.
        EXPECT_EQ(e.Message().rfind("Failed to open event log " + path + " in 100 seconds: ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(log.GetOpenMode(), LEventLog::modeClosed);
    // The lock was given back: a wait long enough outlasts the other writer.
    log.Open(LEventLog::modeWrite, 10000);
    EXPECT_TRUE(log.AddEvent(28, 1, 0));
    log.Close();
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST(V8Files, CopyReplacesTheTarget)
{
    TestFolder dir;
    TestFolder::Write(dir / "a", "new");
    // The old content is longer than the new, so any remainder of it would show in the comparison.
    TestFolder::Write(dir / "b", "older text");
    EXPECT_TRUE(CopyV8File((dir / "a").c_str(), (dir / "b").c_str()));
    EXPECT_EQ(Bytes(dir / "b"), "new");
    EXPECT_FALSE(CopyV8File((dir / "missing").c_str(), (dir / "b").c_str()));
    EXPECT_FALSE(CopyV8File(nullptr, (dir / "b").c_str()));
}

} // namespace
