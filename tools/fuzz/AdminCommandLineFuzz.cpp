// AdminCli's parser over arbitrary argument vectors: the input is cut at NUL bytes into the
// arguments after the program name.
#include "tools/commandline/CAdminCommandLine.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Turns raw bytes into an argument list, parses it, scrubs the passwords in a writable copy and
// parses that copy with a second parser. Both parsers must agree on the compared names, switches,
// server and port, while the password has to change. A broken expectation traps, which the fuzzer
// reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One empty argument exists from the start so that back() is valid; the bytes "a", NUL, "b"
    // give {"a", "b"}.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::ostringstream out;
    CAdminCommandLine line;
    line.SetOutput(&out);
    line.ParseCommandLine(args);

    // The scrubbed copy must leave the switches readable and the passwords gone.
    std::vector<std::vector<char>> storage;
    // The null entry takes the program name's place, so the arguments begin at index 1.
    std::vector<char*> argv{nullptr};
    for (const auto& arg : args) {
        storage.emplace_back(arg.begin(), arg.end());
        storage.back().push_back('\0');
    }
    for (auto& arg : storage)
        argv.push_back(arg.data());
    CAdminCommandLine::ScrubPasswords(static_cast<int>(argv.size()), argv.data());
    CAdminCommandLine again;
    again.SetOutput(&out);
    std::vector<std::string> scrubbed;
    for (auto& arg : storage)
        scrubbed.emplace_back(arg.data());
    again.ParseCommandLine(scrubbed);
    if (again.GetUserName() != line.GetUserName() || again.IsAllUsers() != line.IsAllUsers() ||
        again.GetGroupNames() != line.GetGroupNames() || again.GetExcludedUsers() != line.GetExcludedUsers() ||
        again.GetServer() != line.GetServer() || again.GetPort() != line.GetPort())
        __builtin_trap();
    // A password already made of x alone, such as "xxx", looks the same after scrubbing and is let
    // through.
    if (!line.GetPassword().empty() && again.GetPassword() == line.GetPassword() &&
        line.GetPassword().find_first_not_of('x') != std::string::npos)
        __builtin_trap();
    return 0;
}
