#include "platform/win/WinProcess.h"

#include <gtest/gtest.h>

TEST(WinProcess, CommandLineToArgv)
{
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
