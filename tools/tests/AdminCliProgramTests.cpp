// AdminCli's program entry: usage without arguments (no log), "--help", and the passwords
// gone from the process's arguments once parsed.
#include "tools/CAdImportShell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

// Runs the program's entry function in-process, with string streams for the console, and checks
// exit codes, text, the log file and the argument buffers. Main gives each argument its own
// writable, NUL-terminated buffer, because passwords are overwritten in place, and copies the
// buffers into `after` when asked. The test works in a temporary home and starts with the run
// without arguments, since the log must still be absent then.
int Main(std::vector<std::string> args, std::string& out, std::vector<std::string>* after = nullptr)
{
    args.insert(args.begin(), "AdminCli");
    std::vector<std::vector<char>> storage;
    for (const auto& a : args)
        storage.emplace_back(a.c_str(), a.c_str() + a.size() + 1);
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    std::ostringstream o;
    std::istringstream in;
    const int code = AdminCliMain(static_cast<int>(argv.size()), argv.data(), o, in);
    out = o.str();
    if (after)
        for (char* a : argv)
            after->push_back(a);
    return code;
}

TEST(AdminCliProgram, UsageHelpAndScrubbedArguments)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-cli-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    ::setenv("TAVREL_HOME", pattern.c_str(), 1);

    std::string out;
    EXPECT_EQ(Main({}, out), 1);
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(out.rfind("Imports users and groups from Active Directory into Vorbex Tavrel Repository.\n\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(pattern + "/Vorbex Tavrel/Log")) << "no log without arguments";

    EXPECT_EQ(Main({"--help"}, out), 0);
    EXPECT_NE(out.find("ADMINCLI username/password"), std::string::npos);

    std::vector<std::string> after;
    EXPECT_EQ(Main({"admin/topsecret", "/DEFAULTPASS:newusers"}, out, &after), 1);
    EXPECT_EQ(out, "Vorbex Tavrel Active Directory Import Tool...\n"
                   "ERROR: Failed to get default repository properties from registry!\n");
    // The nine letters of "topsecret" become nine x, so the argument keeps its length.
    EXPECT_EQ(after[1], "admin/xxxxxxxxx");
    EXPECT_EQ(after[2], "/DEFAULTPASS:xxxxxxxx");
    EXPECT_TRUE(std::filesystem::exists(pattern + "/Vorbex Tavrel/Log/Vorbex Tavrel Admin Tool.log"));

    ::unsetenv("TAVREL_HOME");
    std::filesystem::remove_all(pattern);
}

} // namespace
