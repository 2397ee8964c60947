/*
 * Drives LAnnoFile against real files in a folder of the test's own: records are added, searched,
 * replaced, deleted and compacted, then checked through the object, through a second object on the
 * same path and in the raw bytes. Changes made with the event flag also reach the folder's case
 * log, which Events reads back. A deleted record stays in the file with its first byte turned into
 * '!', so offsets handed out earlier hold until a compaction. The kill and the failed write are
 * staged in a forked child that answers by its exit code.
 */
#include "legacyimport/v8/LAnnoFile.h"
#include "platform/win/StepHook.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace QVFC;
namespace fs = std::filesystem;

namespace {

class AnnoFileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir / name; }
    std::vector<SV8Annotation> Annotations(LAnnoFile& file)
    {
        std::vector<SV8Annotation> out;
        file.GetAnnotations(out);
        return out;
    }
    std::vector<SV8IssueMark> Marks(LAnnoFile& file)
    {
        std::vector<SV8IssueMark> out;
        file.GetIssueMarks(out);
        return out;
    }
    std::vector<SV8Event> Events()
    {
        // The log is found by the folder, not by the file name, so "x" need not exist. The log
        // object is shared with the code under test, hence the Close below: a handle left open for
        // reading would keep later events queued.
        LEventLog* log = GetCaseEventLog(Path("x").c_str());
        log->Open(LEventLog::modeRead, 0);
        std::vector<SV8Event> events;
        log->ReadEvents(0, events);
        log->Close();
        return events;
    }
    TestFolder dir;
};

TEST_F(AnnoFileTest, AnnotationsRoundTrip)
{
    LAnnoFile file(Path("12.ano"));
    EXPECT_TRUE(Annotations(file).empty()); // a missing file is created empty
    EXPECT_TRUE(fs::exists(Path("12.ano")));

    SV8Annotation a;
    a.m_note = "two\r\nlines \xc3\xa9";
    a.m_user = "tom";
    // Years count from 1900 and months from 0, so this is 29 February 2004, 15:30, written as
    // 20040229153000.
    a.m_date = LDate(104, 1, 29, 15, 30, 0);
    a.m_p[0] = 1;
    a.m_i = {3, 5};
    a.m_a = "extra";
    a.m_pr = true;
    // The first number in an empty file is 1. Add also fills in the caller's record: the
    // identifier is made here because none was set.
    EXPECT_EQ(file.Add(a, true), 1);
    EXPECT_EQ(a.m_guid.size(), 40u);
    SV8Annotation b;
    // A number and an identifier set beforehand are kept, and a line break at the end of the note
    // is lost on the way through the file.
    b.m_number = 7;
    b.m_guid = "kept";
    b.m_note = "ends\r\n";
    EXPECT_EQ(file.Add(b, false), 7);

    std::string text = TestFolder::Read(Path("12.ano"));
    // The text is UTF-8 in memory but one byte a letter in the file: c3 a9 becomes e9. Entries of
    // m_p that were not set are written as -1.
    EXPECT_NE(text.find("\\{=a\r\n\\id=1\r\n\\p=1 -1 -1 -1\r\n\\i=3 5 \r\n\\dt=20040229153000\r\n\\{=n\r\ntwo\r\n"
                        "lines \xe9\r\n\\}=n\r\n"),
              std::string::npos);
    // The search starts at the second record, since the first one does have these lines.
    EXPECT_EQ(text.find("\\a=", text.find("\\id=7")), std::string::npos); // no a text, no line
    EXPECT_EQ(text.find("\\i=", text.find("\\id=7")), std::string::npos);

    LAnnoFile again(Path("12.ano"));
    auto read = Annotations(again);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].m_transcript, 12);
    EXPECT_EQ(read[0].m_note, "two\r\nlines \xc3\xa9");
    EXPECT_EQ(read[0].m_date, a.m_date);
    EXPECT_EQ(read[0].m_i, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(read[0].m_a, "extra");
    EXPECT_TRUE(read[0].m_pr);
    EXPECT_EQ(read[0].m_guid, a.m_guid);
    EXPECT_EQ(read[0].m_offset, 0);
    EXPECT_EQ(read[1].m_note, "ends");
    EXPECT_EQ(read[1].m_guid, "kept");
    EXPECT_TRUE(read[1].m_i.empty());
    // An offset is the byte at which the record's opening line starts. Searching from 1 skips the
    // first record, which starts at 0.
    EXPECT_EQ(read[1].m_offset, static_cast<int32_t>(text.find("\\{=a", 1)));

    // Only written with events when asked: one event 30 for the first.
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_event, 30);
    EXPECT_EQ(events[0].m_number, 12);
    EXPECT_EQ(events[0].m_position, 0u);
}

TEST_F(AnnoFileTest, ReadsFilesWrittenByOthers)
{
    // Covers short and odd input: a list of two numbers is filled up with -1, a \pr other than 1
    // reads as false, a year before 1970 is raised to 1970, and bare line feeds in a note are
    // kept.
    TestFolder::Write(Path("3.ano"), "\\{=a\r\n\\id=1\r\n\\p=1 2\r\n\\i=3 5 \r\n\\pr=2\r\n\\ud=19990101\r\n"
                                     "\\{=n\nbare\nfeeds\n\\}=n\n\\}=a\r\n"
                                     "\\{=a\r\n\\id=4\r\n\\pr=1\r\n\\dt=1965\r\n\\}=a\r\n"
                                     "!q=2 d=2004 i=1 u=tom g=g1\r\n"
                                     "\\q=2 d=20040229 i=1 u=two words g=g2\r\n");
    LAnnoFile file(Path("3.ano"));
    auto a = Annotations(file);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].m_p[0], 1);
    EXPECT_EQ(a[0].m_p[1], 2);
    EXPECT_EQ(a[0].m_p[2], -1);
    EXPECT_EQ(a[0].m_p[3], -1);
    EXPECT_EQ(a[0].m_i, (std::vector<int32_t>{3, 5}));
    EXPECT_FALSE(a[0].m_pr);
    EXPECT_GT(a[0].m_date2.Year(), 2020); // not read back: the time of reading
    EXPECT_EQ(a[0].m_note, "bare\nfeeds");
    EXPECT_TRUE(a[1].m_pr);
    EXPECT_EQ(a[1].m_date.Year(), 1970);
    auto m = Marks(file);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(m[0].m_deleted);
    // A value ends at the first blank, so "two words" gives "two", and the identifier after the
    // stray word is not picked up.
    EXPECT_EQ(m[1].m_user, "two");
    EXPECT_EQ(m[1].m_guid, "");
    EXPECT_EQ(m[1].m_date, LDate(104, 1, 29, 0, 0, 0));
    EXPECT_EQ(m[1].m_transcript, 3);

    // Numbers continue after the highest that is not deleted.
    SV8Annotation next;
    // The highest live number is 4, so this one gets 5. Once it is deleted the highest is 4 again
    // and 5 is given out a second time: the search by number finds the live record, the one by
    // offset still finds the deleted one.
    EXPECT_EQ(file.Add(next, false), 5);
    EXPECT_TRUE(file.DeleteAnnotationByOffset(next.m_offset, true));
    SV8Annotation again;
    EXPECT_EQ(file.Add(again, false), 5);
    EXPECT_EQ(file.FindAnnotationById(5).m_offset, again.m_offset);
    EXPECT_TRUE(file.FindAnnotationByOffset(next.m_offset).m_deleted);
    // A failed search returns a blank record rather than an error. Callers tell it by the -1 in
    // number and offset; its m_p holds 0, not the -1 of an unset entry.
    SV8Annotation none = file.FindAnnotationByGuid("nothing");
    EXPECT_EQ(none.m_number, -1);
    EXPECT_EQ(none.m_offset, -1);
    EXPECT_EQ(none.m_p[0], 0);
    EXPECT_EQ(none.m_date.GetTime(), 0);
}

TEST_F(AnnoFileTest, IssueMarksAddOnceAndDeleteInPlace)
{
    LAnnoFile file(Path("4.ano"));
    SV8IssueMark m;
    m.m_q = 9;
    m.m_i = 2;
    m.m_user = "tom";
    EXPECT_EQ(file.Add(m, true), 9);
    // Equal but for the cleared identifier and offset, the twin counts as the same mark: nothing
    // is appended, and Add copies the stored identifier and offset into it.
    SV8IssueMark twin = m;
    twin.m_guid.clear();
    twin.m_offset = -1;
    EXPECT_EQ(file.Add(twin, true), 9);
    EXPECT_EQ(twin.m_guid, m.m_guid);
    EXPECT_EQ(twin.m_offset, m.m_offset);
    // A mark left at its defaults is refused with -1 and leaves the file as it was.
    SV8IssueMark negative;
    EXPECT_EQ(file.Add(negative, true), -1);
    EXPECT_EQ(Marks(file).size(), 1u);

    EXPECT_TRUE(file.DeleteIMByOffset(m.m_offset, true));
    EXPECT_FALSE(file.DeleteIMByOffset(m.m_offset, true)); // already deleted
    EXPECT_EQ(TestFolder::Read(Path("4.ano"))[0], '!');
    LAnnoFile other(Path("4.ano"));
    EXPECT_TRUE(other.FindIssueMarkByOffset(m.m_offset).m_deleted);
    // The search by number passes over deleted marks, while the search by offset returns them with
    // the flag set.
    EXPECT_EQ(other.FindIssueMarkByNumber(9).m_q, -1);
    auto events = Events();
    // Only the first Add and the first delete are logged, though the twin, the refused mark and
    // the repeated delete asked for events too.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_event, 28);
    EXPECT_EQ(events[1].m_event, 29);
}

// A mark's texts are written whole: one read with a NUL in it is written and read again as it was.
TEST_F(AnnoFileTest, AMarkTextHoldingANulIsWrittenWhole)
{
    // The length is given because a string made from the bare literal would stop at the NUL.
    TestFolder::Write(Path("5.ano"), std::string("\\q=3 d=20040229 i=1 u=tom g=a\0b\r\n", 33));
    LAnnoFile file(Path("5.ano"));
    ASSERT_EQ(Marks(file).size(), 1u);
    ASSERT_EQ(Marks(file)[0].m_guid, std::string("a\0b", 3));
    // Compacting rewrites the file from the records read, which sends the text through the writing
    // code.
    ASSERT_TRUE(file.Compact());
    ASSERT_EQ(Marks(file).size(), 1u);
    EXPECT_EQ(Marks(file)[0].m_guid, std::string("a\0b", 3));
    EXPECT_EQ(Marks(file)[0].m_user, "tom");
}

TEST_F(AnnoFileTest, UpdateAppendsAndMarksTheOldVersion)
{
    LAnnoFile file(Path("5.ano"));
    SV8Annotation a;
    a.m_note = "old";
    file.Add(a, false);
    // The copy keeps the identifier, so afterwards both versions carry it and the search by
    // identifier has to choose the live one.
    SV8Annotation changed = a;
    changed.m_note = "new";
    EXPECT_TRUE(file.Update(a.m_guid, changed, true));
    EXPECT_EQ(changed.m_number, a.m_number);
    auto all = Annotations(file);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].m_deleted);
    EXPECT_EQ(all[1].m_note, "new");
    EXPECT_EQ(file.FindAnnotationByGuid(a.m_guid).m_note, "new");
    SV8Annotation noGuid;
    EXPECT_FALSE(file.Update("", noGuid, false));
    auto events = Events();
    // The Add above asked for no event, so both come from the one Update: 30 for the appended
    // version, 31 for the old one at offset 0.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_event, 30);
    EXPECT_EQ(events[1].m_event, 31);
    EXPECT_EQ(events[1].m_position, 0u);
}

TEST_F(AnnoFileTest, CompactKeepsMarksThenAnnotationsAndSurvivesAKill)
{
    // Rebuilds the same starting file for each step: two annotations, the first deleted, followed
    // by two marks. Returns its bytes for the comparison after the kill.
    auto build = [&] {
        fs::remove(Path("6.ano"));
        LAnnoFile file(Path("6.ano"));
        SV8Annotation gone, kept;
        gone.m_note = "gone";
        kept.m_note = "kept";
        file.Add(gone, false);
        file.Add(kept, false);
        for (int q : {1, 2}) {
            SV8IssueMark m;
            m.m_q = q;
            file.Add(m, false);
        }
        file.DeleteAnnotationByOffset(gone.m_offset, false);
        return TestFolder::Read(Path("6.ano"));
    };
    for (const char* step : {"anno-compact-opened", "anno-compact-written", "anno-compact-renamed"}) {
        SCOPED_TRACE(step);
        std::string before = build();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // _exit skips destructors and the flushing of streams, much like a kill at that point.
            // Code 7 proves that the step was reached; a step that never came would end in 0.
            StepHook::Set([step](const char* reached) {
                if (std::string(reached) == step)
                    _exit(7);
            });
            LAnnoFile file(Path("6.ano"));
            file.Compact();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 7);
        // Until the rename the original must be untouched, byte for byte. After it the compacted
        // file is already in place.
        if (std::string(step) != "anno-compact-renamed") {
            EXPECT_EQ(TestFolder::Read(Path("6.ano")), before);
        }
        // A compaction after the kill must succeed whatever the child left behind, and must leave
        // no work file itself.
        LAnnoFile file(Path("6.ano"));
        EXPECT_TRUE(file.Compact());
        EXPECT_FALSE(fs::exists(Path("6.ano.compact")));
        std::string text = TestFolder::Read(Path("6.ano"));
        EXPECT_EQ(text.rfind("\\q=1 ", 0), 0u);
        size_t second = text.find("\\q=2 ");
        EXPECT_LT(second, text.find("\\{=a"));
        EXPECT_EQ(text.find("gone"), std::string::npos);
        auto annotations = Annotations(file);
        ASSERT_EQ(annotations.size(), 1u);
        EXPECT_EQ(annotations[0].m_note, "kept");
        // The marks now come first, so offsets taken before a compaction no longer apply.
        EXPECT_EQ(Marks(file)[0].m_offset, 0);
    }
}

TEST_F(AnnoFileTest, AFailedWriteIsReportedAndNeverReadsAsARecord)
{
    LAnnoFile setup(Path("8.ano"));
    SV8Annotation first;
    setup.Add(first, false);
    const auto size = fs::file_size(Path("8.ano"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Without this the signal for exceeding the size limit would end the child; ignored, the
        // write fails with an error instead. The limit is set in the child so that the parent
        // stays free of it.
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for 20 more bytes, fewer than either record below needs.
        rlimit limit{static_cast<rlim_t>(size + 20), static_cast<rlim_t>(size + 20)};
        setrlimit(RLIMIT_FSIZE, &limit);
        LAnnoFile file(Path("8.ano"));
        SV8Annotation a;
        SV8IssueMark m;
        m.m_q = 1;
        m.m_user = std::string(40, 'u');
        // A failed Add returns 0 for an annotation but -1 for a mark.
        int result = file.Add(a, false) == 0 && file.Add(m, false) == -1 ? 0 : 1;
        std::vector<SV8Annotation> list;
        file.GetAnnotations(list);
        // A failed expectation in the child would not reach the parent's result, so the outcome
        // travels in the exit code. The child's own object must still list just the first record.
        _exit(result == 0 && list.size() == 1 ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    LAnnoFile file(Path("8.ano"));
    auto list = Annotations(file);
    ASSERT_EQ(list.size(), 2u); // the torn one is there, deleted
    EXPECT_FALSE(list[0].m_deleted);
    EXPECT_TRUE(list[1].m_deleted);
    // The old end of the file is where the torn record starts, and its first byte marks it as
    // deleted.
    EXPECT_EQ(TestFolder::Read(Path("8.ano"))[size], '!');
}

} // namespace
