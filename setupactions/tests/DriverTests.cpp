// The driver as a maintainer script calls it: the built setupactions-run on the built library.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

// What one run of the driver left. Only the stream that was captured is filled, the other string
// stays empty; exitCode is -1 when the child did not exit by itself, for example after a signal.
struct DriverRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Standard output, or with errorOutput standard error instead.
DriverRun RunDriver(std::vector<std::string> args, bool errorOutput = false)
{
    // The program's path becomes argv[0], so callers pass only the arguments that follow it.
    args.insert(args.begin(), SETUPACTIONS_RUN);
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
        // Only the chosen stream goes into the pipe; the other one still leads to the test's own
        // output.
        dup2(pipeFds[1], errorOutput ? 2 : 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        // The pointers refer to the strings in args, which must stay unchanged until execv has
        // copied them. execv needs the null pointer as the end of the list.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. 99 is none of the codes the tests expect, so a driver that
        // cannot be started is not mistaken for one of its own failures.
        _exit(99);
    }
    // The parent must give up its write end, or read would never report the end of the output and
    // the loop below would hang.
    close(pipeFds[1]);
    DriverRun run;
    char buffer[4096];
    ssize_t n;
    // Reads to the end before waiting for the child: in the other order a child with more output
    // than the pipe holds would block while the parent waits for it.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        (errorOutput ? run.err : run.out).append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(Driver, EveryActionIsExportedByName)
{
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here and not
    // in the middle of an action. The lookups below use plain names, which C++ name mangling would
    // break.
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
    // A property the action has changed is printed as a "property:" line, between the action's log
    // and the result.
    DriverRun run = RunDriver({"CheckLicenseViewed", "--prop", "EulaDialogTitle=Licence", "--root", "/tmp"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "QV_ERROR: Failed to find EULA dialog window.\nproperty: LicenseViewed=1\n"
              "note: no licence dialog is shown here, so the gate opens without it (LicenseViewed=1)\nresult: 0\n");

    run = RunDriver({"CheckLicenseViewed", "--prop", "LicenseViewed=1"});
    EXPECT_EQ(run.out, "result: 0\n"); // unchanged: nothing to report

    run = RunDriver({"GetNoiseWordsPath", "--prop", "CASE_ROOT=D:\\Data\\Cases\\"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "CASE_ROOT: D:\\Data\\Cases\ntarget: NOISE_WORDS=D:\\Data\\Data\nresult: 0\n");
}

TEST(Driver, ComponentsAndARootOfItsOwn)
{
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/setupactions-driver-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    std::filesystem::create_directories(root + "/old");
    std::ofstream(root + "/old/a.js") << "a";
    // The --component option takes two ids and a path. The key file /old/key.js is never created:
    // its folder is what counts, and a.js from there must turn up in /new, the folder named by
    // CustomActionData.
    DriverRun run = RunDriver({"MigrateGlobalSettings", "--root", root, "--prop", "CustomActionData=/new",
                               "--component", "{A5D4A948-B9AB-4615-AC1D-B3F6807883D2}",
                               "{75E1973B-A7EB-40E3-9009-0DBEE7A71A43}", "/old/key.js"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "> MigrateGlobalSettings()\n< MigrateGlobalSettings()\nresult: 0\n");
    EXPECT_TRUE(std::filesystem::exists(root + "/new/a.js"));

    // An option may be repeated. LicenseViewed given as empty counts as not yet viewed, so the
    // outcome equals that of a run without it.
    run = RunDriver({"CheckLicenseViewed", "--prop", "EulaDialogTitle=T", "--prop", "LicenseViewed=", "--root", root});
    EXPECT_EQ(run.out, "QV_ERROR: Failed to find EULA dialog window.\nproperty: LicenseViewed=1\n"
              "note: no licence dialog is shown here, so the gate opens without it (LicenseViewed=1)\nresult: 0\n");
    std::filesystem::remove_all(root);
}

TEST(Driver, ExitCodesOfItsOwnFailures)
{
    // 124 stands for a command line the driver refuses, such as a property without "=", a relative
    // or missing root, or a missing parameter text. 126 stands for a name that is no action. Other
    // codes come from the action itself, like the 1 for three parts where four are expected.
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
    // --help alone prints the usage and the actions and ends at once; an unknown action lists them.
    for (const char* help : {"--help", "-h"}) {
        DriverRun run = RunDriver({help});
        EXPECT_EQ(run.exitCode, 0) << help;
        // Position 0 means that nothing is printed ahead of the usage text.
        EXPECT_EQ(0u, run.out.find("usage: setupactions-run ACTION")) << run.out;
        EXPECT_NE(run.out.find("\n  InstallSendTo "), std::string::npos) << run.out;
    }
    // The list of actions goes to standard error here, so this run captures that stream.
    DriverRun unknown = RunDriver({"NoSuchAction"}, true);
    EXPECT_NE(unknown.err.find("no action NoSuchAction\nactions:\n  CheckLicenseViewed "), std::string::npos)
        << unknown.err;
    // Only the actions run: no other symbol of the library or of what it loads is called.
    EXPECT_EQ(RunDriver({"MsiCloseHandle"}).exitCode, 126);
    // Had the C library's abort been called, the child would have died by a signal and RunDriver
    // would have returned -1 in place of 126.
    EXPECT_EQ(RunDriver({"abort"}).exitCode, 126);
}

// An action that must not stop the installer logs its failure and answers success: the driver
// says after its lines what was skipped or answered by default, and why.
TEST(Driver, SaysWhyAnActionSucceededAfterAnError)
{
    char pattern[] = "/tmp/setupactions-driver-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    std::filesystem::create_directories(root + "/home/ann"); // a profile without a SendTo folder
    // Set in the test process because execv hands the environment on to each driver started below.
    setenv("TAVREL_HOME", (root + "/.tavrel").c_str(), 1);     // the registry store the children open
    // The whole list is compared, so a surplus, missing or reordered explanation fails; an empty
    // list demands that nothing is explained. The part counts follow the question marks: txt?A.Doc
    // has 2 parts, a?b?c has 3, and an empty text has 0.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said; // the explanation lines, in order
    } cases[] = {
        {{"InstallFileAssociation"},
         {"note: the property CustomActionData is not set; the action reads it as empty (the line "
          "\"QV_ERROR: DebugCA:65, 0\")",
          "skipped: nothing was registered: CustomActionData must be EXTENSION?PROGID?SETDEFAULT?INSTALL, and 0 "
          "parts were given"}},
        {{"InstallFileAssociation", "--prop", "CustomActionData=txt?A.Doc"},
         {"skipped: nothing was registered: CustomActionData must be EXTENSION?PROGID?SETDEFAULT?INSTALL, and 2 "
          "parts were given"}},
        {{"RegGrantAccessToAllUsers", "--prop", "CustomActionData=Software\\No Such Key"},
         {"skipped: the key HKEY_LOCAL_MACHINE\\Software\\No Such Key cannot be opened (error 2): nothing was "
          "changed, and the installer goes on"}},
        {{"RegGrantAccessToAllUsers", "--prop", "CustomActionData="},
         {"skipped: rights per registry key are not supported by the registry store here: HKEY_LOCAL_MACHINE is "
          "unchanged, and the installer goes on"}},
        {{"InstallSendTo", "--root", root + "/home/ann"}, // no profiles folder below this root
         {"note: the property Installed is not set; the action reads it as empty (the line \"QV_ERROR: "
          "DebugCA:65, 0\")",
          "skipped: no Send To file was made or removed: the profiles folder " + root +
              "/home/ann/home/ cannot be read (error 2)"}},
        {{"InstallSendTo", "--root", root, "--prop", "Installed=1"}, {}}, // a missing SendTo is no error
        {{"DirGrantAccessToAllUsers", "--prop", "CustomActionData=a?b?c"},
         {"skipped: no folder's rights were changed: CustomActionData must be FOLDER or FOLDER?GROUP, and 3 parts "
          "were given"}},
        {{"CheckLicenseViewed"},
         {"note: EulaDialogTitle is not set and no licence dialog is shown here, so the gate opens without it "
          "(LicenseViewed=1)"}},
    };
    for (const auto& c : cases) {
        DriverRun run = RunDriver(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0];
        std::vector<std::string> said;
        size_t start = 0;
        // Walks the output line by line and keeps the explanations, leaving out the action's own
        // log lines and the result.
        for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = run.out.substr(start, end - start);
            if (line.rfind("skipped: ", 0) == 0 || line.rfind("note: ", 0) == 0)
                said.push_back(line);
        }
        EXPECT_EQ(said, c.said) << run.out;
        // "result: 0" and its line break are 10 characters, so this checks that the result is the
        // last line, after all explanations.
        EXPECT_EQ(run.out.substr(run.out.size() - 10), "result: 0\n") << run.out;
    }

    // The browser's state: whatever this machine has, an unknown state is said to count as running.
    DriverRun browser = RunDriver({"GetSQLBrowserStatus", "--root", root});
    // The state depends on the machine running the test, so the note is demanded only when the
    // action has logged an error about it.
    if (browser.out.find("QV_ERROR: SQLBrowserStatus:") != std::string::npos)
        EXPECT_NE(browser.out.find("\nnote: the browser service"), std::string::npos) << browser.out;
    std::filesystem::remove_all(root);
}
