#pragma once
// A fake listing tool for the instance finder: a small shell script that prints a prepared
// output, notes each run in a count file and ends with a given exit code, configured as the
// command of a finder mode in the registry store of the test.
#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"
#include "foundation/settings/LRegKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace findertest {

class FakeListing {
public:
    explicit FakeListing(std::string folder) : m_folder(std::move(folder)) {}

    // Writes the script and configures it (with extra arguments, when given) for the mode.
    void Install(int mode, const std::string& output, int exitCode = 0, const std::string& arguments = {})
    {
        const std::string out = m_folder + "/listing" + std::to_string(mode) + ".txt";
        const std::string script = m_folder + "/listing" + std::to_string(mode) + ".sh";
        std::ofstream(out, std::ios::binary) << output;
        std::ofstream(script) << "#!/bin/sh\necho run >> " << CountFile() << "\ncat " << out << "\nexit " << exitCode
                              << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Configure(mode, script + (arguments.empty() ? "" : " " + arguments));
    }
    static void Configure(int mode, const std::string& command)
    {
        QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kInstanceFinderKey, false, true);
        ASSERT_TRUE(key.Open(true));
        ASSERT_TRUE(key.WriteString(mode == 0 ? "SqlcmdListing" : "OsqlListing", command.c_str()));
    }
    int Runs() const
    {
        std::ifstream in(CountFile());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            ++n;
        return n;
    }
    std::string CountFile() const { return m_folder + "/runs"; }

private:
    std::string m_folder;
};

} // namespace findertest
