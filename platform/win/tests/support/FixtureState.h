#pragma once
// The state file a service fixture (the pg cluster, the directory server) leaves for the tests of
// its run: one KEY=value per line.
#include <fstream>
#include <map>
#include <string>

namespace testsupport {

// The file's keys and values; empty when there is no file (the fixture did not run).
inline std::map<std::string, std::string> ReadFixtureState(const char* path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

} // namespace testsupport
