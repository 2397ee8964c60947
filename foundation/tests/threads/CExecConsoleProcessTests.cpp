#include "foundation/threads/CExecConsoleProcess.h"

#include "platform/devkitcx/CCXException.h"
#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using QVFC::LString;

TEST(CExecConsoleProcess, CollectsJoinedOutputAndExitCode)
{
    const char* quiet = "sh -c \"exit 3\"";
    CExecConsoleProcess p(quiet);
    LString text = "kept";
    EXPECT_EQ(p.Execute(&text), 3);
    EXPECT_EQ(text, "kept");

    // Standard error arrives in the same text, in the order written; more than one read's worth.
    const char* mixed = "sh -c \"echo out1; echo err1 1>&2; echo out2; i=0; while [ $i -lt 100 ]; do "
                        "printf 0123456789; i=$((i+1)); done; exit 0\"";
    CExecConsoleProcess q(mixed);
    LString all;
    EXPECT_EQ(q.Execute(&all), 0);
    std::string digits;
    for (int i = 0; i < 100; ++i)
        digits += "0123456789";
    EXPECT_EQ(all, "out1\nerr1\nout2\n" + digits);
    // The same object runs again; without a text the output is dropped.
    EXPECT_EQ(q.Execute(nullptr), 0);

    // Arguments reach the program as given, with no shell between.
    const char* literal = "printf %s \"$HOME;`id`\"";
    CExecConsoleProcess r(literal);
    LString echoed;
    EXPECT_EQ(r.Execute(&echoed), 0);
    EXPECT_EQ(echoed, "$HOME;`id`");
}

TEST(CExecConsoleProcess, MissingProgramRaises)
{
    const char* missing = "/nonexistent/tavrel-no-such-program --flag";
    CExecConsoleProcess p(missing);
    try {
        p.Execute(nullptr);
        FAIL() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Text(), "CreateProcess() failed.");
        EXPECT_EQ(e.Detail(), Win32ErrorText(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(e.Kind(), 0);
        EXPECT_EQ(e.SourceFile(), "ExecConsoleProcess");
    }
}

namespace {
// Alive and not a zombie.
bool Running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    if (!std::getline(stat, s))
        return false;
    const size_t close = s.rfind(')');
    return close != std::string::npos && close + 2 < s.size() && s[close + 2] != 'Z';
}
} // namespace

TEST(CExecConsoleProcess, DestroyingTheObjectEndsItsChildren)
{
    // The shell leaves a sleeper behind in its process group and ends at once.
    const char* line = "sh -c \"sleep 60 >/dev/null 2>&1 & echo $!\"";
    pid_t sleeper = 0;
    {
        CExecConsoleProcess p(line);
        LString out;
        EXPECT_EQ(p.Execute(&out), 0);
        sleeper = static_cast<pid_t>(std::stol(out));
        ASSERT_GT(sleeper, 0);
        EXPECT_TRUE(Running(sleeper));
    }
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = !Running(sleeper);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
    if (!gone)
        kill(sleeper, SIGKILL);
}
