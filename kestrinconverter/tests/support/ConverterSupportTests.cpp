// The converter's support: change-event kinds and the event flag, temporary names and folders,
// error names, and the project entries under the converter's own key.
#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileErrObj.h"
#include "fileutil/files/XFileSys.h"
#include "kestrinconverter/support/CConverterFileSys.h"
#include "kestrinconverter/support/CKestrinDBEventSender.h"
#include "kestrinconverter/support/KestrinProjectEnvironment.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {
// Keeps the class of each event it receives, in order, so a test can tell both how many came and
// which.
struct CountingConsumer : CEventConsumer {
    std::string GetName() const override { return "CountingConsumer"; }
    void OnEvent(const CZelEvent& event) override { received.push_back(event.GetEventClass()); }
    std::vector<int> received;
};

// Collects the errors raised on this thread, in order; the note that a message text is missing
// (the converter keeps none) is left out.
struct CErrorLog : XErrHandler {
    void OnError() override
    {
        if (GetName() != "XERR_RESDATA")
            names.push_back(GetName());
    }
    std::vector<std::string> names;
};
} // namespace

TEST(ConverterEventSender, RegistersEveryDataTypeWithSixEventNumbers)
{
    KestrinConv::CKestrinDBEventSender* sender = KestrinConv::GetKestrinDBEventSender();
    ASSERT_NE(sender, nullptr);
    // The same object each time: there is one sender for the process.
    EXPECT_EQ(sender, KestrinConv::GetKestrinDBEventSender());
    EXPECT_EQ("CKestrinDBEventSender", sender->GetName());
    int registered = 0;
    // Looks at 22 classes with 20 numbers each, wider than what is registered, so extra
    // registrations would show too. Six numbers for each of 19 data types make 114.
    for (int eventClass = 3900; eventClass <= 6000; eventClass += 100)
        for (int number = 0; number < 20; ++number)
            registered += sender->IsEventRegistered(eventClass, number) ? 1 : 0;
    EXPECT_EQ(114, registered);
    EXPECT_EQ(5800, EventClassOfDataType(18));
    EXPECT_TRUE(sender->IsEventRegistered(5800, 13));
    // Three near misses: the class after 5800, a number that class 4000 does not have, and a class
    // between two hundreds.
    EXPECT_FALSE(sender->IsEventRegistered(5900, 8));
    EXPECT_FALSE(sender->IsEventRegistered(4000, 7));
    EXPECT_FALSE(sender->IsEventRegistered(4050, 8));
}

TEST(ConverterEventSender, NothingIsSentWithTheEventFlagClear)
{
    CountingConsumer consumer;
    // Subscribed before either send, and the same event goes out twice. The empty list after the
    // first send is therefore due to the flag and not to a missing subscription.
    consumer.Subscribe(4300, 9);
    CZelEvent event(4300, 9);
    EXPECT_FALSE(SendKestrinChangeEvent(false, event));
    EXPECT_TRUE(consumer.received.empty());
    EXPECT_TRUE(SendKestrinChangeEvent(true, event));
    EXPECT_EQ(std::vector<int>{4300}, consumer.received);
}

namespace {
// Puts back the two things these tests change for the whole process, the random source and TEMP,
// even when an assertion ends a test early.
struct ConverterFiles : ::testing::Test {
    ~ConverterFiles() override
    {
        // An empty function brings back the usual source. A test's source may refer to its local
        // variables, so it must not stay in place after the test.
        CConverterFileSys::SetRandomSource({});
        if (hadTemp)
            setenv("TEMP", savedTemp.c_str(), 1);
        else
            unsetenv("TEMP");
    }
    TestFolder folder;
    // Kept apart from the value so that an unset TEMP and an empty one are restored differently.
    // It must stay declared before savedTemp, whose initial value reads it.
    bool hadTemp = std::getenv("TEMP") != nullptr;
    std::string savedTemp = hadTemp ? std::getenv("TEMP") : "";
};
} // namespace

TEST_F(ConverterFiles, TemporaryNamesTakeFourCharactersAndFourDigits)
{
    std::string path;
    // Of "project" the first four characters are used, so the name starts with "proj".
    ASSERT_TRUE(CConverterFileSys::MakeTempFileName("project", folder.Path().c_str(), path));
    // The folder's path is escaped before it goes into the pattern, since a dot or bracket in it
    // would otherwise act as a regular expression.
    EXPECT_TRUE(std::regex_match(path, std::regex(std::regex_replace(folder.Path(), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                                                  "/proj[0-9A-F]{4}\\.tmp")))
        << path;
    // The call creates the file, empty, and so reserves the name.
    EXPECT_EQ(0u, fs::file_size(path));

    // Two numbers per try, the low byte of each.
    uint32_t numbers[] = {0x1AB, 0xCD, 0x12, 0x34};
    size_t next = 0;
    CConverterFileSys::SetRandomSource([&] { return numbers[next++ % 4]; });
    // Without a prefix the name starts with "~sfx". The folder's closing slash is not doubled, and
    // the extension may come without its dot; the second call passes the dot and no slash.
    ASSERT_TRUE(CConverterFileSys::MakeTempFileName(nullptr, (folder.Path() + "/").c_str(), path, "dat"));
    EXPECT_EQ(folder.Path() + "/~sfxABCD.dat", path);
    // The same numbers again: that name is taken, the next try's is free.
    next = 0;
    ASSERT_TRUE(CConverterFileSys::MakeTempFileName(nullptr, folder.Path().c_str(), path, ".dat"));
    EXPECT_EQ(folder.Path() + "/~sfx1234.dat", path);
}

TEST_F(ConverterFiles, After128TakenNamesTheLimitIsRaised)
{
    CConverterFileSys::SetRandomSource([] { return 0x100u; }); // always "0000"
    std::string path;
    ASSERT_TRUE(CConverterFileSys::MakeTempFileName("ab", folder.Path().c_str(), path));
    EXPECT_EQ(folder.Path() + "/ab0000.tmp", path);
    CErrorLog log;
    XErrorHandlerScope scope(&log);
    // Has a value of its own to show that a failed call leaves the caller's string alone.
    std::string again = "untouched";
    EXPECT_FALSE(CConverterFileSys::MakeTempFileName("ab", folder.Path().c_str(), again));
    EXPECT_EQ("untouched", again);
    // A taken name raises no error by itself; only the limit at the end does.
    EXPECT_EQ(std::vector<std::string>{"XERR_DEVICETEMPLIMIT"}, log.names);

    // A folder that is not there: each try raises its error, then the limit.
    log.names.clear();
    CConverterFileSys::SetRandomSource({});
    EXPECT_FALSE(CConverterFileSys::MakeTempFileName("ab", (folder.Path() + "/missing").c_str(), again));
    // 128 tries with one error each, and the limit after them, make 129.
    ASSERT_EQ(129u, log.names.size());
    EXPECT_EQ("XERR_FILENOTFOUND", log.names.front());
    EXPECT_EQ("XERR_DEVICETEMPLIMIT", log.names.back());
}

TEST_F(ConverterFiles, TheTemporaryFolderIsTempWhenSet)
{
    setenv("TEMP", "/some/temp", 1);
    // The value is handed back as it stands; the test makes no such folder.
    EXPECT_EQ("/some/temp", CConverterFileSys::GetTempPath());
    unsetenv("TEMP");
    EXPECT_EQ(XFileSys::GetTempPath(), CConverterFileSys::GetTempPath());
    EXPECT_EQ(CConverterFileSys::GetWindowsPath(), CConverterFileSys::GetTempPath());
    EXPECT_FALSE(CConverterFileSys::GetWindowsPath().empty());
}

TEST_F(ConverterFiles, FoldersOpenWithATrailingSeparatorAndAtTheRoot)
{
    // Listens during the whole test, so the list at the end also proves that none of the
    // successful opens raised an error.
    CErrorLog log;
    XErrorHandlerScope scope(&log);
    fs::create_directories(folder.Path() + "/sub");
    // The same folder plain, with a slash and with a backslash at the end, and the root, which is
    // nothing but a separator.
    for (const std::string& path : {folder.Path() + "/sub", folder.Path() + "/sub/", folder.Path() + "/sub\\",
                                    std::string("/")}) {
        XDirectory directory;
        EXPECT_TRUE(directory.Open(path.c_str(), 0)) << path;
        XDirectory created;
        EXPECT_TRUE(created.Open(path.c_str(), 1)) << path;
    }
    XDirectory missing;
    // A missing folder and an empty path raise one error each, both XERR_FILEBADPATH.
    EXPECT_FALSE(missing.Open((folder.Path() + "/none").c_str(), 0));
    EXPECT_FALSE(missing.Open("", 1));
    EXPECT_EQ((std::vector<std::string>{"XERR_FILEBADPATH", "XERR_FILEBADPATH"}), log.names);
}

TEST_F(ConverterFiles, RunTimeErrorNumbersHaveTheirNames)
{
    // The numbers are written out and follow Linux. Several share a name, such as 1 and 13, and 17
    // ends as XERR_FILEGENERIC.
    const struct {
        int err;
        const char* name;
    } cases[] = {{1, "XERR_FILEACCESSDENIED"}, {13, "XERR_FILEACCESSDENIED"}, {2, "XERR_FILENOTFOUND"},
                 {23, "XERR_FILENOTFOUND"},    {5, "XERR_FILEHARDIO"},       {22, "XERR_FILEHARDIO"},
                 {9, "XERR_FILEBADHANDLE"},    {20, "XERR_FILEBADPATH"},     {24, "XERR_FILETOOMANYOPEN"},
                 {28, "XERR_FILEDISKFULL"},    {36, "XERR_FILESHAREVIOLATION"}, {17, "XERR_FILEGENERIC"}};
    CErrorLog log;
    XErrorHandlerScope scope(&log);
    XFileErrObj reporter;
    for (const auto& c : cases) {
        reporter.RaiseErrno(c.err, "C:\\data\\file.txt");
        EXPECT_EQ(c.name, log.GetName()) << c.err;
    }
}

namespace {
// Gives each test a home and a program folder of its own. The manager is released in the
// destructor's body, which runs before the members go, so it never outlives the folders it was set
// up with.
struct ConverterProjects : ::testing::Test {
    ConverterProjects() { fs::create_directories(program); }
    ~ConverterProjects() override { CNetProjectMgr::ReleaseNetProjectMgr(); }
    // Reads the registry directly and not through the manager, so a test sees what was really
    // stored. A missing key and a missing value give different markers, and a DWORD comes back in
    // decimal, so a set flag reads "1".
    std::string Value(const std::string& id, const std::string& name)
    {
        RegKeyHandle key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kConverterRegistryRoot) + "\\Projects\\" + id).c_str(), 0,
                          KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return "<no key>";
        char data[1024] = {0};
        DWORD type = 0, size = sizeof data;
        if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS)
            return "<none>";
        return type == REG_DWORD ? std::to_string(*reinterpret_cast<DWORD*>(data)) : std::string(data);
    }
    TestFolder folder;
    kestrintest::CHome home{folder.Path() + "/home"};
    std::string program = folder.Path() + "/program";
};
} // namespace

TEST_F(ConverterProjects, TheFirstRootStays)
{
    // Releases any manager left from before, so that the next call is the one that fixes the root.
    CNetProjectMgr::ReleaseNetProjectMgr();
    CNetProjectMgr* manager = GetNetProjectMgr();
    EXPECT_EQ(kConverterRegistryRoot, manager->GetKeyPath());
    // A later call with another root gets the existing manager, and its key path does not change.
    EXPECT_EQ(manager, CNetProjectMgr::GetInstance("Software\\Other"));
    EXPECT_EQ(kConverterRegistryRoot, CNetProjectMgr::GetInstance("Software\\Other")->GetKeyPath());
    EXPECT_EQ(manager, GetNetProjectMgr());
}

TEST_F(ConverterProjects, TheOfflineSetUpAndTheOfflineTest)
{
    CNetProjectMgr::ReleaseNetProjectMgr();
    CNetProjectMgr* manager = GetNetProjectMgr();
    manager->SetProgramFolder(program);
    manager->SetMountTable(folder.Path() + "/mounts");
    // A mount table with nothing but the root on a local disk, so the result does not depend on
    // the mounts of the machine running the test.
    std::ofstream(folder.Path() + "/mounts") << "/dev/sda1 / ext4 rw 0 0\n";
    CString id;
    ASSERT_TRUE(manager->CreateProjectId(id, "/cases/Proj.dud", true));
    EXPECT_TRUE(std::regex_match(id.str(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << id.str();
    EXPECT_FALSE(manager->UpdateOfflineFlag("/cases/Proj.dud")) << "no Local Path yet";
    // A refused update must leave no trace: the value is still missing and not 0.
    EXPECT_EQ("<none>", Value(id.str(), "Offline"));

    ASSERT_TRUE(manager->EnableSynchronization("/cases/Proj.dud", true, nullptr));
    EXPECT_EQ("/cases/Proj.dud", Value(id.str(), "Project Path"));
    // Both local paths are the program folder, a fixed subfolder and the project's file name.
    EXPECT_EQ(program + "/Offline/Proj.dud", Value(id.str(), "Local Path"));
    EXPECT_EQ(program + "/WordIndex/Proj.dud", Value(id.str(), "WordIndex Path"));
    EXPECT_EQ("1", Value(id.str(), "New Transcripts Available"));
    EXPECT_EQ("1", Value(id.str(), "Synch Enabled"));
    EXPECT_EQ("0", Value(id.str(), "Rebuild Local Word Index"));
    EXPECT_EQ("0", Value(id.str(), "Rebuild Master Word Index"));
    EXPECT_EQ(manager->GetComputerName(), Value(id.str(), "Server"));
    EXPECT_EQ("0", Value(id.str(), "Offline"));

    // The local copy's path in other letter case is the local copy: offline.
    std::string local = program + "/OFFLINE/proj.DUD";
    EXPECT_TRUE(manager->UpdateOfflineFlag(local.c_str()));
    EXPECT_EQ("1", Value(id.str(), "Offline"));
    // The flag follows the path of the latest call: the master's path sets it back to 0, and the
    // false here means "not offline", while an unknown project gives false as well.
    EXPECT_FALSE(manager->UpdateOfflineFlag("/cases/Proj.dud"));
    EXPECT_EQ("0", Value(id.str(), "Offline"));
    // The current project is empty in the converter: no project, false.
    EXPECT_FALSE(manager->UpdateOfflineFlag(nullptr));
    EXPECT_FALSE(manager->UpdateOfflineFlag("/cases/unknown.dud"));

    manager->SetRebuildLocalWordIndex(1); // no current project: nothing happens
    EXPECT_EQ("0", Value(id.str(), "Rebuild Local Word Index"));
    CString path;
    // The way back, from the ID to the path the project was created with.
    ASSERT_TRUE(manager->GetProjectPath(id.str().c_str(), path));
    EXPECT_EQ("/cases/Proj.dud", path.str());
}
