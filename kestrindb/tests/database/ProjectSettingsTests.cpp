// The per-project settings in the registry: project ids, registration with its folders,
// unique folder names, the word-index paths, where a path lies and the availability service.
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/WinSync.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {
const char* const kRoot = "Software\\Quorvane\\Talmer Quorvane";

// Collects the errors the file layer hands to the thread's handler, in order.
struct CErrorLog : XErrHandler {
    void OnError() override { errors.push_back(GetName() + ": " + GetText()); }
    std::vector<std::string> errors;
};

// Each test gets its own program folder, registry home and mount table under one scratch folder.
// The members are ready before the constructor's body runs, so the body can already point the
// manager at them.
struct ProjectSettings : ::testing::Test {
    ProjectSettings()
    {
        fs::create_directories(program);
        manager.SetProgramFolder(program);
        manager.SetMountTable(Path("mounts"));
        // One local disk mounted at the root, so an ordinary path counts as lying on this computer
        // until a test writes another table.
        Spill(Path("mounts"), "/dev/sda1 / ext4 rw 0 0\n");
    }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    static void Spill(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // Reads a project's value through the registry functions and not through the manager, so a
    // test sees what was really stored. A missing key and a missing value give different marker
    // texts, and neither can be mistaken for an empty value.
    std::string Text(const std::string& id, const std::string& name)
    {
        RegKeyHandle key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\Projects\\" + id).c_str(), 0, KEY_READ,
                          key.Receive()) != ERROR_SUCCESS)
            return "<no key>";
        char data[1024] = {0};
        DWORD type = 0, size = sizeof data;
        if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS)
            return "<none>";
        // A number comes back as decimal text, so a flag of 1 compares equal to "1" just as a
        // string value would.
        if (type == REG_DWORD)
            return std::to_string(*reinterpret_cast<DWORD*>(data));
        return data;
    }
    // The project settings: everything below the projects key (other settings, such as the
    // default sort orders a new case reads, may appear beside it).
    std::string Hive()
    {
        // The export is one text, so comparing it before and after a call shows that nothing at
        // all was written below the projects key.
        std::string text;
        RegExportText(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\Projects", text);
        return text;
    }

    TestFolder folder;
    kestrintest::CHome home{folder.Path() + "/home"};
    std::string program = folder.Path() + "/program";
    CNetProjectMgr manager{kRoot};
};
} // namespace

TEST_F(ProjectSettings, ProjectIdsAreFoundByEitherPathInAnyLetterCase)
{
    CString id;
    ASSERT_TRUE(manager.CreateProjectId(id, "/cases/Smith.qvs", true));
    // Lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, without braces.
    EXPECT_TRUE(std::regex_match(id.str(), std::regex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"))) << id.str();
    // Put straight into the registry, because creating an id stores only the project path; the
    // search by local path further down needs this value.
    kestrintest::SetRegString(HKEY_CURRENT_USER, std::string(kRoot) + "\\Projects\\" + id.str(), "Local Path",
                              "/offline/smith");
    CString other;
    // With false an id is handed out but nothing is stored, so a later search for this path must
    // fail.
    ASSERT_TRUE(manager.CreateProjectId(other, "/cases/Jones.qvs", false));
    EXPECT_NE(id.str(), other.str());

    CString found;
    EXPECT_TRUE(manager.FindProjectId("/CASES/smith.QVS", found));
    EXPECT_EQ(id.str(), found.str());
    EXPECT_TRUE(manager.FindProjectId("/Offline/Smith", found)); // the second pass
    EXPECT_EQ(id.str(), found.str());
    EXPECT_FALSE(manager.FindProjectId("/cases/Jones.qvs", found)) << "stored only with store set";
    // The variable still held the id from the search before; a failed search has to empty it.
    EXPECT_EQ("", found.str());
    CString path;
    EXPECT_TRUE(manager.GetProjectPath(id, path));
    EXPECT_EQ("/cases/Smith.qvs", path.str());
    EXPECT_EQ(std::vector<std::string>{"/cases/Smith.qvs"}, manager.GetProjectPaths());
    EXPECT_TRUE(manager.IsLocalPathRegistered("/OFFLINE/smith"));
    // Only local paths count here: the same project's own path is registered but gives false.
    EXPECT_FALSE(manager.IsLocalPathRegistered("/cases/Smith.qvs"));

    manager.SetCurrentProject("/cases/smith.qvs");
    ASSERT_NE(nullptr, manager.GetCurrentProjectId());
    EXPECT_EQ(id.str(), manager.GetCurrentProjectId());
    // An unknown path clears the current id; it does not leave the previous project's id in place.
    manager.SetCurrentProject("/cases/none.qvs");
    EXPECT_EQ(nullptr, manager.GetCurrentProjectId());
}

TEST_F(ProjectSettings, RegistrationFillsInTheFoldersOnceAndTheServerEachTime)
{
    // Taken before the two refused calls, which must leave the settings exactly as they were.
    const std::string before = Hive();
    EXPECT_FALSE(manager.RegisterProject("/cases/case.qvs", true, nullptr)) << "unregistered and no id";
    EXPECT_FALSE(manager.RegisterProject("/cases/case.qvs", true, "an-id")) << "an id, but no current project";
    EXPECT_EQ(before, Hive());

    // Registered under the given id once a current project is set.
    manager.SetCurrentProject("/cases/current.qvs");
    // The current project is not registered itself; naming one is enough for the given id to be
    // accepted.
    ASSERT_TRUE(manager.RegisterProject("/cases/case.qvs", true, "an-id"));
    EXPECT_EQ("/cases/case.qvs", Text("an-id", "Project Path"));
    // Both folders are named after the project's file name under the program folder, and the
    // folder of the project plays no part. That is why two projects of the same file name can
    // collide, as below.
    EXPECT_EQ(program + "/Offline/case.qvs", Text("an-id", "Local Path"));
    EXPECT_EQ(program + "/WordIndex/case.qvs", Text("an-id", "WordIndex Path"));
    for (const char* flag : {"New Transcripts Available", "Synch Enabled"})
        EXPECT_EQ("1", Text("an-id", flag)) << flag;
    for (const char* flag : {"Rebuild Local Word Index", "Rebuild Master Word Index", "Offline"})
        EXPECT_EQ("0", Text("an-id", flag)) << flag;
    EXPECT_EQ(manager.GetComputerName(), Text("an-id", "Server")) << "a local disk is this computer";
    EXPECT_TRUE(manager.IsProjectOnThisComputer("/cases/case.qvs"));

    // A project with its Local Path keeps folders and flags: only Server and Offline are written.
    kestrintest::SetRegString(HKEY_CURRENT_USER, std::string(kRoot) + "\\Projects\\an-id", "Server", "elsewhere");
    // "kept" is no value that registration writes, so finding it again proves that the flag was
    // not touched. "elsewhere" does the opposite for the server, which must be replaced.
    kestrintest::SetRegString(HKEY_CURRENT_USER, std::string(kRoot) + "\\Projects\\an-id", "Synch Enabled", "kept");
    // No id is passed: the project is found by its path, which was stored in the first
    // registration.
    ASSERT_TRUE(manager.RegisterProject("/cases/case.qvs", false, nullptr));
    EXPECT_EQ(manager.GetComputerName(), Text("an-id", "Server"));
    EXPECT_EQ("kept", Text("an-id", "Synch Enabled"));
    EXPECT_EQ(program + "/Offline/case.qvs", Text("an-id", "Local Path"));

    // A second project of the same file name gets numbered folders.
    fs::create_directories(program + "/Offline/case.qvs");
    // The search for a free name goes by what exists on disk, so both folders must really be there
    // for the second project to get "case0.qvs".
    fs::create_directories(program + "/WordIndex/case.qvs");
    // Stores the path under an id of its own, so the registration after it can do without one.
    ASSERT_TRUE(manager.SetProjectPath("second", "/other/case.qvs"));
    ASSERT_TRUE(manager.RegisterProject("/other/case.qvs", false, nullptr));
    EXPECT_EQ(program + "/Offline/case0.qvs", Text("second", "Local Path"));
    EXPECT_EQ(program + "/WordIndex/case0.qvs", Text("second", "WordIndex Path"));
    // The second argument was false here and true for the first project, whose flag became "1".
    EXPECT_EQ("0", Text("second", "Synch Enabled"));

    // The rebuild flags of the current project.
    manager.SetCurrentProject("/other/case.qvs");
    manager.SetRebuildLocalWordIndex(1);
    manager.SetRebuildMasterWordIndex(7);
    // A null path means the current project. A given path is matched in any letter case, and the
    // other project still answers 0, so the 7 was stored for one project only.
    EXPECT_EQ(1u, manager.GetRebuildLocalWordIndex(nullptr));
    EXPECT_EQ(7u, manager.GetRebuildMasterWordIndex("/OTHER/case.qvs"));
    EXPECT_EQ(0u, manager.GetRebuildMasterWordIndex("/cases/case.qvs"));
    manager.SetCurrentProject("/none.qvs");
    // The current project is now one that is not registered, so the setter has no place to write
    // and must not create one.
    const std::string settled = Hive();
    manager.SetRebuildLocalWordIndex(1); // not registered: nothing happens
    EXPECT_EQ(settled, Hive());
    EXPECT_EQ(nullptr, manager.GetServer("/none.qvs"));
}

TEST_F(ProjectSettings, UniqueNamesAreCutAndNumberedBeforeTheExtension)
{
    const std::string dir = Path("names");
    fs::create_directories(dir);
    // The files in taken exist before the call; expected is the name that comes out.
    struct Case {
        std::string name;
        std::vector<std::string> taken;
        std::string expected;
    };
    // A free name is kept at any length. A taken one is cut so that base and number together have
    // at most eight characters: "longcasename" becomes "longcas" plus "0". Once the numbers 0 to 9
    // are used up, the second digit costs another letter, so "abcdefgh" ends as "abcdef" plus
    // "10".
    const Case cases[] = {
        {"free.qvs", {}, "free.qvs"},
        {"case.qvs", {"case.qvs"}, "case0.qvs"},
        {"longcasename.qvs", {"longcasename.qvs"}, "longcas0.qvs"},
        {"longcasename.qvs", {"longcasename.qvs", "longcas0.qvs"}, "longcas1.qvs"},
        {"abcdefgh.qvs", {"abcdefgh.qvs", "abcdefg0.qvs", "abcdefg1.qvs", "abcdefg2.qvs", "abcdefg3.qvs",
                          "abcdefg4.qvs", "abcdefg5.qvs", "abcdefg6.qvs", "abcdefg7.qvs", "abcdefg8.qvs",
                          "abcdefg9.qvs"},
         "abcdef10.qvs"},
    };
    for (const Case& c : cases) {
        for (const std::string& t : c.taken)
            Spill(dir + "/" + t, "");
        // The path goes in as the wanted name and is overwritten with the one found.
        std::string path = dir + "/" + c.name;
        EXPECT_TRUE(CNetProjectMgr::MakeUniqueName(path)) << c.name;
        EXPECT_EQ(dir + "/" + c.expected, path) << c.name;
        for (const std::string& t : c.taken)
            fs::remove(dir + "/" + t);
    }

    // A missing folder is made (one level).
    std::string fresh = Path("made/x.qvs");
    EXPECT_TRUE(CNetProjectMgr::MakeUniqueName(fresh));
    EXPECT_TRUE(fs::is_directory(Path("made")));

    // Set only for the failures below; the checks on errors rely on no error having come before
    // them.
    CErrorLog log;
    XErrorHandlerScope scope(&log);
    // After 1024 numbered names there is none left.
    Spill(dir + "/a.qvs", "");
    // Numbers 0 to 1022 are taken here, which leaves 1023 as the last of the 1024. The next call
    // finds it, and once that file exists too there is none left.
    for (int n = 0; n < 1023; ++n)
        Spill(dir + "/a" + std::to_string(n) + ".qvs", "");
    std::string last = dir + "/a.qvs";
    EXPECT_TRUE(CNetProjectMgr::MakeUniqueName(last));
    EXPECT_EQ(dir + "/a1023.qvs", last);
    Spill(last, "");
    std::string none = dir + "/a.qvs";
    EXPECT_FALSE(CNetProjectMgr::MakeUniqueName(none));
    // On failure the path keeps the name it came with.
    EXPECT_EQ(dir + "/a.qvs", none);
    ASSERT_EQ(1u, log.errors.size());
    EXPECT_EQ("BPS_NOMOREBASENAME: Unable to create a file name for this transcript. Try renaming the source file.",
              log.errors[0]);

    // A folder that cannot be made because a file has its name.
    Spill(Path("blocked"), "");
    // "blocked" is a plain file, so it can be neither used nor created as a folder.
    std::string blocked = Path("blocked/x.qvs");
    EXPECT_FALSE(CNetProjectMgr::MakeUniqueName(blocked));
    EXPECT_EQ("READONLYERR: The directory " + Path("blocked") +
                  " could not be created. Please ensure you have write access to the parent directory.",
              log.errors.back());
}

TEST_F(ProjectSettings, WordIndexPathsComeFromTheLocationsOrTheProject)
{
    const std::string project = "/cases/Smith.qvs";
    EXPECT_EQ(nullptr, manager.GetNetworkWordIndexPath(project.c_str())) << "not registered";
    // The project now has a path but no word index path; that is added by hand so that each source
    // of the answer can be told apart.
    ASSERT_TRUE(manager.SetProjectPath("p", project.c_str()));
    kestrintest::SetRegString(HKEY_CURRENT_USER, std::string(kRoot) + "\\Projects\\p", "WordIndex Path", "/wi/own");

    EXPECT_EQ(nullptr, manager.GetWordIndexLocation("Network Word Index"));
    ASSERT_NE(nullptr, manager.GetNetworkWordIndexPath(project.c_str()));
    // With no location set, the network path falls back to the temporary folder plus the project's
    // base name with ".dir".
    EXPECT_EQ(XFileSys::GetTempPath() + "Smith.dir", manager.GetNetworkWordIndexPath(project.c_str()));
    ASSERT_NE(nullptr, manager.GetMasterWordIndexPath(project.c_str()));
    // The master path falls back differently: it takes the project's own word index path as it is.
    EXPECT_EQ("/wi/own", std::string(manager.GetMasterWordIndexPath(project.c_str())));

    const std::string locations = std::string(kRoot) + "\\Word Index Location";
    kestrintest::SetRegString(HKEY_CURRENT_USER, locations, "Network Word Index", "/net/wi/");
    kestrintest::SetRegString(HKEY_CURRENT_USER, locations, "Master Word Index", "/master");
    // A set location wins over both fallbacks and is followed by the project's whole path with its
    // extension changed to ".dir". One location ends in a slash and the other does not, yet
    // neither result has a doubled or missing one.
    EXPECT_EQ("/net/wi/cases/Smith.dir", std::string(manager.GetNetworkWordIndexPath(project.c_str())));
    EXPECT_EQ("/master/cases/Smith.dir", std::string(manager.GetMasterWordIndexPath(project.c_str())));
}

TEST_F(ProjectSettings, PathsOnNetworkSharesNameTheirServer)
{
    const std::string me = manager.GetComputerName();
    ASSERT_FALSE(me.empty());
    // The table has a share of another server, one of this computer, two NFS forms and a local
    // mount inside the first share. A space in a mount point is written as the octal escape 040,
    // and an IPv6 server stands in brackets, which the answer drops.
    Spill(Path("mounts"), "/dev/sda1 / ext4 rw 0 0\n"
                          "//fileserver/cases /mnt/cases cifs rw 0 0\n"
                          "//" + me + "/own /mnt/own cifs rw 0 0\n"
                          "nas:/export/wi /mnt/nfs\\040wi nfs4 rw 0 0\n"
                          "[fd00::5]:/export /mnt/v6 nfs rw 0 0\n"
                          "tmpfs /mnt/cases/tmp tmpfs rw 0 0\n");
    struct Case {
        std::string path;
        bool here;
        std::string server;
    };
    // Share paths name their server directly and keep its letter case. Other paths go by the mount
    // they lie under, matched by whole folder names: "/mnt/casesother" is not inside "/mnt/cases".
    // A share served by this very computer counts as being here.
    const Case cases[] = {
        {"\\\\Fileserver\\share\\case.qvs", false, "Fileserver"},
        {"//fileserver/share/case.qvs", false, "fileserver"},
        {"\\\\" + me + "\\share\\case.qvs", true, me},
        {"/mnt/cases/smith/case.qvs", false, "fileserver"},
        {"/mnt/cases", false, "fileserver"},
        {"/mnt/own/case.qvs", true, me},
        {"/mnt/nfs wi/case.qvs", false, "nas"},
        {"/mnt/v6/case.qvs", false, "fd00::5"},
        {"/mnt/cases/tmp/case.qvs", true, me}, // a later local mount inside the share
        {"/mnt/casesother/case.qvs", true, me},
        {"/home/case.qvs", true, me},
    };
    for (const Case& c : cases) {
        // Starts with a wrong value, so that an answer which is never written shows up.
        std::string server = "stale";
        EXPECT_EQ(c.here, manager.IsPathOnThisComputer(c.path.c_str(), server)) << c.path;
        EXPECT_EQ(c.server, server) << c.path;
    }
}

TEST_F(ProjectSettings, PathsThatCannotBeResolvedAreShownToThePerson)
{
    // In place before the calls, so that their message boxes are recorded here and can be counted.
    uitest::CScriptedUIServices ui;
    std::string server;
    // A share name of 1000 characters is too long to be resolved; the server comes back empty and
    // the first message box gives the reason.
    const std::string longName = "//server/" + std::string(1000, 's');
    EXPECT_FALSE(manager.IsPathOnThisComputer(longName.c_str(), server));
    EXPECT_EQ("", server);
    // The second way to fail: the table itself is missing, so even a plain local path gets no
    // answer.
    manager.SetMountTable(Path("no-such-table"));
    EXPECT_FALSE(manager.IsPathOnThisComputer("/home/case.qvs", server));
    const auto boxes = ui.CallsOf("MessageBox");
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("Cannot enable synchronization because: ERROR_MORE_DATA", boxes[0].text);
    EXPECT_EQ(0x40u, boxes[0].flags);
    EXPECT_EQ("Cannot enable synchronization because: " + Path("no-such-table") + ": No such file or directory",
              boxes[1].text);
    // A registration on such a path goes on with an empty server.
    ASSERT_TRUE(manager.SetProjectPath("p", "/home/case.qvs"));
    EXPECT_TRUE(manager.RegisterProject("/home/case.qvs", false, nullptr));
    EXPECT_EQ("", Text("p", "Server"));
}

TEST_F(ProjectSettings, TheAvailabilityServiceRunsWhileItsSemaphoreExists)
{
    EXPECT_FALSE(manager.IsProjectServiceRunning());
    {
        // The service counts as running for as long as this object lives. The end of the block
        // destroys it, and the last check must see that.
        Win::NamedSemaphore service;
        ASSERT_TRUE(service.Create(CNetProjectMgr::ProjectServiceSemaphoreName(), 1));
        // The name used by the system is the service's own with a slash in front.
        EXPECT_EQ("/Corvantis Viverodid for Kestrin 7.0 Semaphore",
                  Win::NamedSemaphore::PosixName(CNetProjectMgr::ProjectServiceSemaphoreName()));
        EXPECT_TRUE(manager.IsProjectServiceRunning());
    }
    EXPECT_FALSE(manager.IsProjectServiceRunning());
}

TEST_F(ProjectSettings, ANewCaseFileFillsInTheSettingsOfItsRegisteredProject)
{
    // Creating a case goes through the shared manager and not the fixture's own. Any earlier
    // instance is dropped first, and the new one gets this test's folder and mount table.
    CNetProjectMgr::ReleaseNetProjectMgr();
    CNetProjectMgr::GetInstance(kRoot)->SetProgramFolder(program);
    CNetProjectMgr::GetInstance(kRoot)->SetMountTable(Path("mounts"));
    const std::string path = Path("Smith.mdb");
    // Stored through the fixture's manager, yet visible to the shared one, since both work on the
    // same registry root. The registered file ends in .dud while the database ends in .mdb, and
    // the second creation below still finds the project.
    ASSERT_TRUE(manager.SetProjectPath("smith", Path("Smith.dud").c_str()));
    const std::string before = Hive();
    {
        CKestrinDB unregistered;
        // The third argument is the only one that differs from the second creation: true here
        // leaves the settings alone.
        ASSERT_TRUE(unregistered.CreateDB(path.c_str(), true, true, true, false));
    }
    EXPECT_EQ(before, Hive()) << "an unregistered creation leaves the settings untouched";
    // The block above has closed the database. Its file and data folder are removed so that the
    // second creation of the same case starts from nothing.
    fs::remove(path);
    fs::remove_all(Path("Smith.dir"));

    CKestrinDB registered;
    ASSERT_TRUE(registered.CreateDB(path.c_str(), true, false, true, false));
    EXPECT_EQ(program + "/Offline/Smith.dud", Text("smith", "Local Path"));
    EXPECT_EQ("1", Text("smith", "Synch Enabled"));
    // A project the settings do not know is created all the same, with nothing written.
    const std::string settled = Hive();
    CKestrinDB unknown;
    EXPECT_TRUE(unknown.CreateDB(Path("Unknown.mdb").c_str(), true, false, true, false));
    EXPECT_EQ(settled, Hive());
    // The shared manager still points into this test's scratch folder, so it is dropped before
    // later tests can pick it up.
    CNetProjectMgr::ReleaseNetProjectMgr();
}
