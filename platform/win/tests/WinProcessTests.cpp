/*
 * Checks the splitting of Windows command lines into arguments, then starts real children to check
 * exit codes, timeouts and ending a child through a job. The splitting tables follow the Windows
 * quoting rules and expect shell characters such as ; and $ to stay plain text.
 */
#include "platform/win/WinProcess.h"

#include "platform/win/WinError.h"

#include <gtest/gtest.h>

TEST(WinProcess, CommandLineToArgv)
{
    // Backslashes are special only before a quote: a\\b keeps both, while in "a\\" the pair
    // shrinks to one and the quote closes, giving a\. A doubled quote inside quotes yields one
    // literal quote.
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"  prog  a   b ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" -t", {"C:\\Program Files\\x.exe", "-t"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\b \\\"q\\\"", {"p", "a\\\\b", "\"q\""}},
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p ;rm -rf $HOME", {"p", ";rm", "-rf", "$HOME"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineToArgv(c.line), c.args) << c.line;
}

TEST(WinProcess, SplitCommandArguments)
{
    // An empty pair of quotes still counts as an argument, and an unclosed quote runs to the end
    // of the text.
    struct Case {
        const char* arguments;
        std::vector<std::string> args;
    } cases[] = {
        {nullptr, {}},
        {" \t ", {}},
        {"\"C:\\Program Files\\x.exe\" -t", {"C:\\Program Files\\x.exe", "-t"}},
        {"\"\" x", {"", "x"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"\"unclosed arg", {"unclosed arg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandArguments(c.arguments), c.args) << (c.arguments ? c.arguments : "(null)");
}

TEST(WinProcess, WaitForExitGivesTheCodeOrTimesOut)
{
    WinProcess quick;
    ASSERT_TRUE(quick.Create(std::vector<std::string>{"/bin/sh", "-c", "exit 3"}, -1, -1, -1));
    DWORD code = 0;
    EXPECT_TRUE(quick.WaitForExit(10000, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(quick.Close());

    WinProcess slow;
    ASSERT_TRUE(slow.Create(std::vector<std::string>{"/bin/sleep", "30"}, -1, -1, -1));
    // The wait gives up while the child sleeps on; a timeout does not end it.
    EXPECT_FALSE(slow.WaitForExit(50, &code));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    WinJob job;
    ASSERT_TRUE(job.Assign(slow));
    job.Close();  // ends the child, which Close then reaps
    EXPECT_TRUE(slow.Close());
}
