// The client programs a dump or restore runs: their errors, and their end with the program.
#include "platform/ado/AdoError.h"
#include "platform/ado/postgres/PgEngine.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Whether the process is gone (or only a zombie waiting for its new parent to reap it).
bool Gone(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the pid can be signalled.
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The line reads like "123 (sh) Z 1", and the name in parentheses may itself hold spaces or a
    // parenthesis, so the state is found from the last one.
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

template <typename Test>
bool Within(std::chrono::seconds limit, Test test)
{
    // The steady clock keeps the limit unaffected by changes of the system time. The test runs
    // before the first look at the clock, so it is tried at least once.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!test()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(ClientPrograms, AFailureRaisesWithTheProgramsErrorOutput)
{
    try {
        // The third argument reaches the child as PGPASSWORD, which its shell expands into the
        // error output. The expected message carries that output without its line end.
        ado::RunChildProgram("sh", {"-c", "echo \"$PGPASSWORD broke\" >&2; exit 3"}, "secret");
        FAIL() << "no error raised";
    } catch (const ado::ComError& e) {
        EXPECT_EQ("sh failed: secret broke", std::string(e.what()));
    }
    EXPECT_NO_THROW(ado::RunChildProgram("/bin/true", {}, ""));
    EXPECT_THROW(ado::RunChildProgram("/nonexistent/pg_dump", {}, ""), ado::ComError);
}

// A program killed while its pg_dump or pg_restore runs takes the child with it.
TEST(ClientPrograms, AChildEndsWithTheProgramThatStartedIt)
{
    adotest::TempFolder temp;
    const std::string pidFile = temp.Path() + "/child.pid";
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        try {
            // The rename makes the pid file appear whole, so a reader cannot catch it half
            // written. With exec, sleep keeps the shell's pid, the one in the file.
            ado::RunChildProgram("/bin/sh", {"-c", "echo $$ > '" + pidFile + "'.new && mv '" + pidFile +
                                                       "'.new '" + pidFile + "' && exec sleep 60"},
                                 "");
        } catch (...) {
        }
        // Leaves the forked copy at once, without running the destructors or the rest of the test
        // program a second time.
        _exit(0);
    }
    pid_t child = 0;
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
        std::ifstream in(pidFile);
        return static_cast<bool>(in >> child);
    }));
    ASSERT_GT(child, 0);
    // Shows the child running before the kill; without this, finding it gone later would prove
    // nothing.
    ASSERT_FALSE(Gone(child));
    // SIGKILL cannot be caught, so the program gets no chance to end its child itself.
    kill(program, SIGKILL);
    int status = 0;
    ASSERT_EQ(program, waitpid(program, &status, 0));
    // The child is not this process's own, so waitpid cannot wait for it and its state is polled.
    const bool gone = Within(std::chrono::seconds(10), [&] { return Gone(child); });
    // The result is already stored, so this clean-up cannot turn a failure into a pass.
    if (!gone)
        kill(child, SIGKILL);
    EXPECT_TRUE(gone) << "the child " << child << " outlived the program";
}

} // namespace
