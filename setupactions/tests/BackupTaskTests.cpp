/*
 * Feeds parameter texts to the backup-task action and compares the cron entry, the log lines and
 * the return code it leaves behind. The fixture tests put the text in the session's BackupParams
 * property, run the action and read the entry back from etc/cron.d under m_root, so they cover the
 * path from property to file. The plain tests at the end call the parser and the text builder
 * directly and need neither that root folder nor root rights.
 */
#include "SessionFixture.h"

#include "setupactions/CBackupTask.h"
#include "setupactions/SetupActions.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

class BackupTaskTests : public SessionFixture {
protected:
    // GTEST_SKIP returns from here and keeps the test body from running, so the bodies may rely on
    // root rights, for instance for chown. The base SetUp comes first because the lines below use
    // m_root and the machine values.
    void SetUp() override
    {
        SessionFixture::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "the task's program must be owned by root";
        // Maps the drive to a folder: C:\Program\backup.exe in the parameters becomes
        // /opt/Program/backup.exe in the entry.
        SetMachineValue("Software\\Quorvane\\Talmer Admin\\PathMap", "C:", "/opt");
        m_program = MakeProgram("/opt/Program/backup.exe", "exit 0");
    }

    // Takes a path as seen inside the session's root and returns the real one with m_root in
    // front. The explicit chmod is needed because a stream creates files without execute bits, and
    // because the umask would otherwise drop bits such as the group write of 0775.
    std::string MakeProgram(const std::string& path, const std::string& body, mode_t mode = 0755)
    {
        fs::create_directories(fs::path(m_root + path).parent_path());
        std::ofstream(m_root + path) << "#!/bin/sh\n" << body << "\n";
        chmod((m_root + path).c_str(), mode);
        return m_root + path;
    }

    UINT Run(const std::string& params)
    {
        m_session->Prime("BackupParams", params);
        return QVScheduleTask(Handle());
    }

    // A missing entry reads as an empty string, so comparing with a full text also fails when no
    // file was written.
    std::string Entry(const std::string& name) const
    {
        std::ifstream in(m_root + "/etc/cron.d/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_program;
};

TEST_F(BackupTaskTests, CreatesReplacesAndDeletesTheEntry)
{
    EXPECT_EQ(Run("Backup?C:\\Program\\backup.exe?2006-01-01T02:00:00?Install"), 0u);
    // 02:00 becomes minute 0, hour 2. The start lies in the past, so the job carries no date test.
    EXPECT_EQ(Entry("Backup"), "# Author: Vorbex Tavrel\n"
                               "# Task: Backup, daily from 2006-01-01T02:00:00\n"
                               "0 2 * * * root '/opt/Program/backup.exe'\n");
    EXPECT_TRUE(Logged("_install = true"));
    EXPECT_TRUE(Logged("Success! Task successfully registered."));
    struct stat st {};
    ASSERT_EQ(stat((m_root + "/etc/cron.d/Backup").c_str(), &st), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, so one of those would
    // fail the comparison too.
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A start still to come is kept by a date test; the entry is replaced whole.
    EXPECT_EQ(Run("Backup?C:\\Program\\backup.exe?2999-05-06T23:59:00?Install"), 0u);
    EXPECT_EQ(Entry("Backup"), "# Author: Vorbex Tavrel\n"
                               "# Task: Backup, daily from 2999-05-06T23:59:00\n"
                               "59 23 * * * root [ \"$(date +\\%Y\\%m\\%d)\" -ge 29990506 ] && "
                               "'/opt/Program/backup.exe'\n");
    // Exactly one file remains after two installs: the second neither added an entry nor left a
    // working file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root + "/etc/cron.d"), fs::directory_iterator()), 1);

    EXPECT_EQ(Run("Backup?C:\\Program\\backup.exe?2006-01-01T02:00:00?remove=all"), 0u);
    EXPECT_FALSE(fs::exists(m_root + "/etc/cron.d/Backup"));
    // The entry is already gone, so a second removal fails with 1. An install would have returned
    // 0, which shows that the spelling Remove=ALL is taken as a removal as well.
    EXPECT_EQ(Run("Backup?C:\\Program\\backup.exe?2006-01-01T02:00:00?Remove=ALL"), 1u);
    EXPECT_TRUE(Logged("Failed to uninstall task"));
    EXPECT_EQ(Log()[Log().size() - 2], "The system cannot find the file specified.");
}

TEST_F(BackupTaskTests, RefusalsChangeNothing)
{
    MakeProgram("/opt/writable.exe", "exit 0", 0775);
    MakeProgram("/opt/theirs.exe", "exit 0");
    ASSERT_EQ(chown((m_root + "/opt/theirs.exe").c_str(), 1234, 1234), 0);
    // The codes are Win32 errors wrapped as HRESULTs: a1 is a bad path name (no absolute path), 2
    // a file not found, 5 access denied. Access is denied for a program its group can write, for
    // one owned by another user and for a folder.
    struct Case {
        const char* params;
        const char* line;
    } cases[] = {
        {"Backup?C:\\Program\\backup.exe?Install", "QV_ERROR: Incorrect number of parameters, 4 expected, 3 extracted."},
        {"Backup?backup.exe?2006-01-01T02:00:00?Install", "Cannot put the executable path: 800700a1"},
        {"Backup?/opt/missing.exe?2006-01-01T02:00:00?Install", "Cannot put the executable path: 80070002"},
        {"Backup?/opt/writable.exe?2006-01-01T02:00:00?Install", "Cannot put the executable path: 80070005"},
        {"Backup?/opt/theirs.exe?2006-01-01T02:00:00?Install", "Cannot put the executable path: 80070005"},
        {"Backup?/opt?2006-01-01T02:00:00?Install", "Cannot put the executable path: 80070005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.params), 1u) << c.params;
        EXPECT_TRUE(Logged(c.line)) << c.params;
    }
    EXPECT_FALSE(fs::exists(m_root + "/etc/cron.d/Backup"));
}

TEST_F(BackupTaskTests, UnparsableStartIsLoggedAndMidnightUsed)
{
    EXPECT_EQ(Run("Nightly Backup.v2?/opt/Program/backup.exe?tomorrow?Install"), 0u);
    EXPECT_TRUE(Logged("Cannot put start boundary: 80070057"));
    EXPECT_TRUE(Logged("Success! Task successfully registered."));
    // The leading line break in the searched text ties the match to the start of a line. The blank
    // and the dot of the task name both become underscores in the file name.
    EXPECT_NE(Entry("Nightly_Backup_v2").find("\n0 0 * * * root '/opt/Program/backup.exe'\n"), std::string::npos);
}

TEST_F(BackupTaskTests, AProgramWithBlanksQuotesAndPercentReachesCronAsOneArgument)
{
    std::string out = m_root + "/ran";
    std::string name = "/opt/my 'odd' \"50%\" prog";
    MakeProgram(name, "printf '%s|%s' \"$#\" \"$0\" > '" + out + "'");
    // The session's root stands for "/" on the machine that runs the entry.
    CBackupTask task;
    // The real path goes in, m_root included, because the shell started below sees the machine's
    // own file system.
    ASSERT_TRUE(task.Parse("T?" + m_root + name + "?2006-01-01T02:00:00?Install"));
    std::string text = task.EntryText(m_root + name, std::time(nullptr));
    // Keeps only the command: everything after the last "root ", without the closing line break
    // that pop_back removes.
    std::string line = text.substr(text.rfind("root ") + 5);
    line.pop_back();
    // cron ends the command at an unescaped "%" and drops the backslash of an escaped one.
    std::string command;
    // For example 50\% comes out as 50%, while a bare % would cut the command there and the
    // program would not be found.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '%') {
            command += '%';
            ++i;
        } else if (line[i] == '%') {
            break;
        } else {
            command += line[i];
        }
    }
    pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit leaves without running the test program's exit
        // handlers in the child.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(out);
    std::string ran((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The script reports its argument count and its own path: 0 arguments and the unbroken name
    // mean the shell took the quoted path as one word.
    EXPECT_EQ(ran, "0|" + m_root + name);
}

TEST(BackupTaskTest, TheTestEntryWritesToStandardError)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(QVScheduleTaskTest("Backup?C:\\Program\\backup.exe?Install"), 1u);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "QV_ERROR: Incorrect number of parameters, 4 expected, 3 extracted.\n< QVScheduleTaskTest()\n");
}

TEST(BackupTaskTest, StartBoundaries)
{
    struct Case {
        const char* text;
        bool ok;
        long date;
        int hour, minute;
    } cases[] = {
        {"2006-01-01T02:00:00", true, 20060101, 2, 0},
        {"2006-01-01T02:30:00+01:00", true, 20060101, 2, 30},
        {"2006-01-01 02:00:00", false, 0, 0, 0},
        {"2006-13-01T02:00:00", false, 0, 0, 0},
        {"2006-01-01T24:00:00", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    // The offset +01:00 is accepted but not applied: 02:30 stays 2:30. A blank in place of the T,
    // month 13 and hour 24 are refused.
    for (const auto& c : cases) {
        auto start = CBackupTask::ParseStart(c.text);
        ASSERT_EQ(start.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(start->date, c.date);
            EXPECT_EQ(start->hour, c.hour);
            EXPECT_EQ(start->minute, c.minute);
        }
    }
    // Each character outside letters, digits, _ and - becomes one underscore, so "/../" gives four
    // and the name holds no path separator.
    EXPECT_EQ(CBackupTask::EntryName("Back up.daily/../x"), "Back_up_daily____x");
}

TEST(BackupTaskTest, OutsideTextStartsNoLineOfItsOwn)
{
    SetMsiNotifier([](const MsiMessageBoxShown&) {});
    CBackupTask task;
    ASSERT_TRUE(task.Parse("x\n* * * * * root /bin/evil?/opt/b.exe?2006-01-01T02:00:00\r\n* * * * * root /bin/evil?Install"));
    // Each \r or \n turns into one underscore, hence "_" in the name and "__" in the start. The
    // start still parses as 02:00 despite the text behind it.
    EXPECT_EQ(task.EntryText("/opt/b.exe", std::time(nullptr)), "# Author: Vorbex Tavrel\n"
                                              "# Task: x_* * * * * root /bin/evil, daily from "
                                              "2006-01-01T02:00:00__* * * * * root /bin/evil\n"
                                              "0 2 * * * root '/opt/b.exe'\n");
    SetMsiNotifier({});
}
