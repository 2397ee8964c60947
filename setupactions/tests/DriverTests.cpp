// The driver as a maintainer script calls it: the built setupactions-run on the built library.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
}
