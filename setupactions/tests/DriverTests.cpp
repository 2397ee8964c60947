// The driver as a maintainer script calls it: the built setupactions-run on the built library.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

struct DriverRun {
    int exitCode = -1;
    std::string out;
};

DriverRun RunDriver(std::vector<std::string> args)
{
    args.insert(args.begin(), SETUPACTIONS_RUN);
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(99);
    }
    close(pipeFds[1]);
    DriverRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.out.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(Driver, EveryActionIsExportedByName)
{
    void* library = dlopen(SETUPACTIONS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"CheckLicenseViewed", "DirGrantAccessToAllUsers", "RegGrantAccessToAllUsers",
                             "GetVXNSecurityGroup", "GetSQLBrowserStatus", "InstallFileAssociation", "InstallSendTo",
                             "QVScheduleTask", "QVScheduleTaskTest", "GetNoiseWordsPath",
                             "MigrateGlobalSettings"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    dlclose(library);
}

TEST(Driver, RunsAnActionAndPrintsWhatItDid)
{
    DriverRun run = RunDriver({"CheckLicenseViewed", "--prop", "EulaDialogTitle=Licence", "--root", "/tmp"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "QV_ERROR: Failed to find EULA dialog window.\nproperty: LicenseViewed=1\nresult: 0\n");

    run = RunDriver({"CheckLicenseViewed", "--prop", "LicenseViewed=1"});
    EXPECT_EQ(run.out, "result: 0\n"); // unchanged: nothing to report

    run = RunDriver({"GetNoiseWordsPath", "--prop", "CASE_ROOT=D:\\Data\\Cases\\"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "CASE_ROOT: D:\\Data\\Cases\ntarget: NOISE_WORDS=D:\\Data\\Data\nresult: 0\n");
}

TEST(Driver, ComponentsAndARootOfItsOwn)
{
    char pattern[] = "/tmp/setupactions-driver-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    std::filesystem::create_directories(root + "/old");
    std::ofstream(root + "/old/a.js") << "a";
    DriverRun run = RunDriver({"MigrateGlobalSettings", "--root", root, "--prop", "CustomActionData=/new",
                               "--component", "{A5D4A948-B9AB-4615-AC1D-B3F6807883D2}",
                               "{75E1973B-A7EB-40E3-9009-0DBEE7A71A43}", "/old/key.js"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "> MigrateGlobalSettings()\n< MigrateGlobalSettings()\nresult: 0\n");
    EXPECT_TRUE(std::filesystem::exists(root + "/new/a.js"));

    run = RunDriver({"CheckLicenseViewed", "--prop", "EulaDialogTitle=T", "--prop", "LicenseViewed=", "--root", root});
    EXPECT_EQ(run.out, "QV_ERROR: Failed to find EULA dialog window.\nproperty: LicenseViewed=1\nresult: 0\n");
    std::filesystem::remove_all(root);
}

TEST(Driver, ExitCodesOfItsOwnFailures)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{}, 124},
        {{"CheckLicenseViewed", "--prop", "novalue"}, 124},
        {{"CheckLicenseViewed", "--root", "relative"}, 124},
        {{"CheckLicenseViewed", "--root", "/nonexistent-folder-of-setupactions"}, 124},
        {{"CheckLicenseViewed", "--bogus"}, 124},
        {{"QVScheduleTaskTest"}, 124},
        {{"QVScheduleTaskTest", "a?b?c"}, 1}, // the action's own failure
        {{"NoSuchAction"}, 126},
        {{"MsiNoSuchCall"}, 126},
    };
    for (const auto& c : cases) {
        DriverRun run = RunDriver(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]);
    }
    // --help alone prints the usage and ends at once.
    for (const char* help : {"--help", "-h"}) {
        DriverRun run = RunDriver({help});
        EXPECT_EQ(run.exitCode, 0) << help;
        EXPECT_EQ(0u, run.out.find("usage: setupactions-run ACTION")) << run.out;
    }
}
