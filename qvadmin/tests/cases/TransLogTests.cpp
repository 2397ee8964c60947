// The transaction log of the batch import and the batch status list kept in it: the commit's
// one rename (a process killed at each step keeps a whole commit and its pending lines), the
// pieces a long line comes back in, the fixed names opened without following links, and the
// status lines whose texts read back whatever they hold.
#include "fileutil/files/XFileSys.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/cases/CBatchImportStatus.h"
#include "qvadmin/cases/CTransLog.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary folder of the test's own, as TMPDIR, so the log's files start from nothing.
class TempFolder {
public:
    std::string Folder() const { return XFileSys::GetTempPath(); }

private:
    TempHome m_home;
    TempTmpDir m_tmp;
};

std::vector<std::string> Entries(const CTransLog& log)
{
    std::vector<std::string> entries;
    for (int i = 0; i < log.GetCount(); ++i)
        entries.push_back(log.GetEntry(i));
    return entries;
}

using Lines = std::vector<std::string>;

TEST(TransLog, CommitsHoldTheLinesWrittenSinceOpening)
{
    TempFolder temp;
    uitest::CScriptedUIServices ui;
    {
        CTransLog log;
        ASSERT_TRUE(log.SetName("case-batch-import"));
        EXPECT_EQ(log.PendingPath(), temp.Folder() + "TransLog-case-batch-import-pnd.xml");
        EXPECT_EQ(log.CommittedPath(), temp.Folder() + "TransLog-case-batch-import-cmt.xml");
        EXPECT_EQ(log.GetCount(), 0);
        EXPECT_EQ(log.Write("one"), 0);
        EXPECT_EQ(log.Write("two"), 0);
        EXPECT_EQ(Slurp(log.PendingPath()), "one\ntwo\n"); // flushed at each line
        ASSERT_TRUE(log.Commit());
        EXPECT_EQ(Entries(log), (Lines{"one\n", "two\n"}));
        EXPECT_EQ(Slurp(log.PendingPath()), "");
        EXPECT_FALSE(fs::exists(log.TemporaryPath()));
        EXPECT_EQ(log.GetEntry(-1), "");
        EXPECT_EQ(log.GetEntry(2), "");
        // Lines left pending when the program ends are not committed; the next open empties them.
        EXPECT_EQ(log.Write("lost"), 0);
    }
    {
        CTransLog log;
        ASSERT_TRUE(log.SetName("case-batch-import"));
        EXPECT_EQ(Entries(log), (Lines{"one\n", "two\n"}));
        EXPECT_EQ(Slurp(log.PendingPath()), "");
        // A 5000-character line comes back in the reader's pieces.
        const std::string longLine(5000, 'x');
        EXPECT_EQ(log.Write(longLine), 0);
        ASSERT_TRUE(log.Commit());
        EXPECT_EQ(Entries(log), (Lines{std::string(4095, 'x'), std::string(905, 'x') + "\n"}));
        // Two commits in a row leave an empty committed file.
        ASSERT_TRUE(log.Commit());
        ASSERT_TRUE(log.Commit());
        EXPECT_EQ(log.GetCount(), 0);
        EXPECT_EQ(Slurp(log.CommittedPath()), "");
        // Purge rewinds the pending file: what follows overwrites it.
        EXPECT_EQ(log.Write("abcdef"), 0);
        EXPECT_TRUE(log.Purge());
        EXPECT_EQ(log.Write("xy"), 0);
        EXPECT_EQ(Slurp(log.PendingPath()), "xy\ndef\n");
    }
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
}

TEST(TransLog, AClosedLogOnlyShowsItsMessages)
{
    TempFolder temp;
    uitest::CScriptedUIServices ui;
    CTransLog log;
    EXPECT_EQ(log.Write("x"), -1);
    EXPECT_FALSE(log.Purge());
    EXPECT_FALSE(log.Commit());
    EXPECT_FALSE(log.SetName("../elsewhere"));
    std::vector<std::string> texts;
    for (const uitest::SUICall& call : ui.CallsOf("MessageBox"))
        texts.push_back(call.text);
    EXPECT_EQ(texts, (Lines{"Cannot write to transaction log - 'pending' file is closed.",
                            "Cannot purge the transaction log - 'pending' file is closed.",
                            "Cannot commit the transaction log - 'pending' file is closed.",
                            "Failed to get the path to your temporary directory."}));
    // A log opened twice says so and starts again.
    ui.ClearCalls();
    ASSERT_TRUE(log.SetName("twice"));
    EXPECT_TRUE(log.Open());
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, "Tried to re-open an already open transaction log file.");
}

TEST(TransLog, FixedNamesAreNotFollowedThroughLinks)
{
    TempFolder temp;
    uitest::CScriptedUIServices ui;
    const std::string victim = temp.Folder() + "victim.txt";
    std::ofstream(victim) << "keep";
    const std::string pending = temp.Folder() + "TransLog-linked-pnd.xml";
    fs::create_symlink(victim, pending);
    CTransLog log;
    EXPECT_FALSE(log.SetName("linked"));
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, "Failed to open the 'pending' transaction log file '" + pending + "'.");
    EXPECT_EQ(Slurp(victim), "keep");
    EXPECT_EQ(log.Write("x"), -1);
    // A committed name that is a link is not read either.
    fs::remove(pending);
    fs::create_symlink(victim, temp.Folder() + "TransLog-linked-cmt.xml");
    ASSERT_TRUE(log.SetName("linked"));
    EXPECT_EQ(log.GetCount(), 0);
}

TEST(TransLog, AnOlderProgramsBrokenCommitBecomesTheCommittedFile)
{
    TempFolder temp;
    uitest::CScriptedUIServices ui;
    // Broken off between its renames: the newest lines under the temporary name, the previous
    // commit under the pending name.
    std::ofstream(temp.Folder() + "TransLog-old-tmp.xml") << "newest\n";
    std::ofstream(temp.Folder() + "TransLog-old-pnd.xml") << "previous\n";
    CTransLog log;
    ASSERT_TRUE(log.SetName("old"));
    EXPECT_EQ(Entries(log), (Lines{"newest\n"}));
    EXPECT_FALSE(fs::exists(log.TemporaryPath()));
}

// A child process commits and is killed before each step of the commit: the committed file is
// always one whole commit, and the lines written since are either committed or still pending.
TEST(TransLog, AKilledCommitKeepsAWholeCommitAndThePendingLines)
{
    for (int step = CTransLog::eCommitFlushed; step <= CTransLog::eCommitReopened + 1; ++step) {
        SCOPED_TRACE(step);
        TempFolder temp;
        {
            CTransLog log;
            ASSERT_TRUE(log.SetName("killed"));
            log.Write("old");
            ASSERT_TRUE(log.Commit());
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CTransLog log;
            if (!log.SetName("killed"))
                _exit(3);
            log.Write("new 1");
            log.Write("new 2");
            log.SetCommitStepObserver([step](CTransLog::ECommitStep at) {
                if (at == step)
                    ::raise(SIGKILL);
            });
            log.Commit();
            ::raise(SIGKILL); // after the whole commit
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string base = temp.Folder() + "TransLog-killed-";
        const std::string committed = Slurp(base + "cmt.xml"), pending = Slurp(base + "pnd.xml");
        if (step <= CTransLog::eCommitRenamed) {
            EXPECT_EQ(committed, "old\n");
            EXPECT_EQ(pending, "new 1\nnew 2\n");
        } else {
            EXPECT_EQ(committed, "new 1\nnew 2\n");
            EXPECT_EQ(pending, "");
        }
        // The next run opens and commits again.
        CTransLog log;
        ASSERT_TRUE(log.SetName("killed"));
        log.Write("again");
        ASSERT_TRUE(log.Commit());
        EXPECT_EQ(Entries(log), (Lines{"again\n"}));
    }
}

TEST(BatchImportStatus, EntriesByPathIndexAndId)
{
    TempFolder temp;
    uitest::CScriptedUIServices ui;
    CBatchImportStatus status;
    EXPECT_TRUE(status.SetCaseStatus("/cases/a.qvp", 2, ""));
    EXPECT_TRUE(status.SetCaseStatus("/cases/b.qvp", 2, ""));
    EXPECT_TRUE(status.SetCaseStatus("/cases/c.qvp", 2, ""));
    // The same path again updates it without a new id; status 2 is refused on an entry.
    EXPECT_TRUE(status.SetCaseStatus("/cases/b.qvp", 1, "disk full"));
    EXPECT_TRUE(status.SetCaseStatus("/cases/c.qvp", 2, "ignored"));
    EXPECT_EQ(status.GetCount(), 3);
    EXPECT_EQ(status.GetStatusAt(1), 1);
    EXPECT_EQ(status.GetErrorAt(1), "disk full");
    EXPECT_EQ(status.GetStatusAt(2), 2);
    EXPECT_EQ(status.GetErrorAt(2), "");
    EXPECT_EQ(status.GetIdAt(2), 2);
    // Paths compare with letter case.
    EXPECT_EQ(status.FindPath("/cases/B.qvp"), -1);
    EXPECT_FALSE(status.SetStatusAt(0, 2, ""));
    EXPECT_FALSE(status.SetStatusAt(3, 0, ""));
    EXPECT_TRUE(status.SetStatusAt(0, 0, ""));
    EXPECT_EQ(status.CountSucceeded(), 1);
    EXPECT_EQ(status.CountFailed(), 1);
    EXPECT_EQ(status.GetStatusTextById(0), "Succeeded");
    EXPECT_EQ(status.GetStatusTextById(1), "Failed");
    EXPECT_EQ(status.GetStatusTextById(2), "Unknown");
    EXPECT_EQ(status.GetStatusTextById(7), "");
    EXPECT_TRUE(status.RemoveById(0));
    EXPECT_FALSE(status.RemoveById(0));
    EXPECT_EQ(status.GetPathAt(0), "/cases/b.qvp");
    EXPECT_EQ(status.GetIdAt(0), 1);
    EXPECT_EQ(status.GetPathById(2), "/cases/c.qvp");
    EXPECT_EQ(status.GetErrorById(1), "disk full");
    EXPECT_EQ(status.GetPathAt(-1), "");
    EXPECT_EQ(status.GetStatusAt(5), -1);
    EXPECT_EQ(status.GetIdAt(5), -1);
}

TEST(BatchImportStatus, TheNextRunOffersWhatDidNotSucceed)
{
    TempFolder temp;
    uitest::CScriptedUIServices ui;
    const std::string odd = "C:\\Smith & \"Jones\"\\<case></Path>\r\nx&amp;.qvp";
    const std::string oddError = "The converter said: 100% </ErrorMessage> <Status>Succeeded</Status>\nline 2";
    const std::string longPath = "/" + std::string(5000, 'p') + "&.qvp";
    {
        CBatchImportStatus status;
        status.SetCaseStatus("/cases/done.qvp", 2, "");
        status.SetCaseStatus(odd, 2, "");
        status.SetCaseStatus("/cases/later.qvt", 2, "");
        status.SetCaseStatus(longPath, 2, "");
        status.SetStatusAt(0, 0, "");
        status.SetStatusAt(1, 1, oddError);
        status.SetStatusAt(3, 1, "long");
        EXPECT_TRUE(status.SaveToLog());
        const std::string saved = Slurp(status.Log().CommittedPath());
        EXPECT_EQ(saved.substr(0, saved.find('\n')),
                  "<Op>ImportCase</Op><Path>/cases/done.qvp</Path><Status>Succeeded</Status><ErrorMessage></ErrorMessage>");
        EXPECT_NE(saved.find("<Status>Unknown</Status>"), std::string::npos);
    }
    CBatchImportStatus next;
    EXPECT_EQ(next.GetCount(), 0);
    EXPECT_EQ(next.CountUnsucceededInLog(), 3);
    next.LoadUnsucceededFromLog();
    ASSERT_EQ(next.GetCount(), 3);
    EXPECT_EQ(next.GetPathAt(0), odd);
    EXPECT_EQ(next.GetStatusAt(0), 1);
    EXPECT_EQ(next.GetErrorAt(0), oddError);
    EXPECT_EQ(next.GetPathAt(1), "/cases/later.qvt");
    EXPECT_EQ(next.GetStatusAt(1), 2);
    EXPECT_EQ(next.GetPathAt(2), longPath);
    EXPECT_EQ(next.GetErrorAt(2), "long");
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
}

TEST(BatchImportStatus, ElementTexts)
{
    struct Row {
        const char* element;
        const char* line;
        const char* text;
    } rows[] = {
        {"Path", "<Op>ImportCase</Op><Path>/a/b</Path>", "/a/b"},
        {"Path", "<Path>/a</Path><Path>/b</Path>", "/a"},
        {"Path", "<Path>/a", ""},
        {"Path", "/a</Path>", ""},
        {"Path", "</Path><Path>x</Path>", "x"},
        {"Status", "<Path>x</Path>", ""},
        {"Path", "<Path>a&amp;b&lt;&gt;&#13;&#10;</Path>", "a&b<>\r\n"},
        // An older log's bare texts read as they stand.
        {"Path", "<Path>R&D \"case\"</Path>", "R&D \"case\""},
        {"Path", "<Path>&amp</Path>", "&amp"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CBatchImportStatus::GetElementText(row.element, row.line), row.text) << row.line;
}

} // namespace
