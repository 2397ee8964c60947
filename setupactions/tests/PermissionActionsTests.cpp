#include "SessionFixture.h"

#include "setupactions/CPermissionActions.h"
#include "setupactions/CServiceManager.h"
#include "setupactions/SetupActions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

} // namespace

class FolderRightsTests : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        fs::create_directories(m_root + "/Data/sub/deeper");
        Touch(m_root + "/Data/top.txt");
        Touch(m_root + "/Data/sub/deeper/leaf.txt");
        m_outside = m_root + "/outside.txt";
        Touch(m_outside);
        fs::create_symlink(m_outside, m_root + "/Data/sub/link-to-outside");
        fs::create_directories(m_root + "/elsewhere");
        fs::create_directory_symlink(m_root + "/elsewhere", m_root + "/Data/folder-link");
    }

    std::string Acl(const std::string& rel) { return Output("getfacl -p --omit-header '" + m_root + rel + "' 2>&1"); }
    // Whether getfacl's listing holds the entry ("group:users:rw-") with those rights in effect.
    static bool Has(const std::string& acl, const std::string& entry)
    {
        std::string trustee = entry.substr(0, entry.rfind(':') + 1);
        std::string rights = entry.substr(entry.rfind(':') + 1);
        size_t at = 0;
        while ((at = acl.find(trustee, at)) != std::string::npos) {
            if (at == 0 || acl[at - 1] == '\n') {
                std::string line = acl.substr(at, acl.find('\n', at) - at);
                size_t effective = line.find("#effective:");
                std::string granted = effective == std::string::npos ? line.substr(trustee.size(), 3)
                                                                     : line.substr(effective + 11, 3);
                return granted == rights;
            }
            at += trustee.size();
        }
        return false;
    }

    std::string m_outside;
};

TEST_F(FolderRightsTests, UsersAndANamedGroupOnTheWholeTree)
{
    m_session->Prime("CustomActionData", "/Data?staff");
    EXPECT_EQ(DirGrantAccessToAllUsers(Handle()), 0u);
    EXPECT_TRUE(m_boxes.empty());
    for (const char* folder : {"/Data", "/Data/sub", "/Data/sub/deeper"}) {
        std::string acl = Acl(folder);
        EXPECT_TRUE(Has(acl, "group:users:rwx")) << folder << "\n" << acl;
        EXPECT_TRUE(Has(acl, "group:staff:rwx")) << acl;
        EXPECT_TRUE(Has(acl, "default:group:users:rwx")) << acl;
        EXPECT_TRUE(Has(acl, "default:group:staff:rwx")) << acl;
    }
    for (const char* file : {"/Data/top.txt", "/Data/sub/deeper/leaf.txt"}) {
        std::string acl = Acl(file);
        EXPECT_TRUE(Has(acl, "group:users:rw-")) << file << "\n" << acl;
        EXPECT_TRUE(Has(acl, "group:staff:rwx")) << acl;
    }
    // Links below the folder are not followed.
    EXPECT_EQ(Acl("/outside.txt").find("group:users"), std::string::npos);
    EXPECT_EQ(Acl("/elsewhere").find("group:users"), std::string::npos);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "> DirGrantAccessToAllUsers()", "Fetching directory from 'CustomActionData' property.",
                         "Directory = /Data", "Group = staff", "> ApplyACLsToDirectory(" + m_root + "/Data)",
                         "Adding group", "< ApplyACLsToDirectory()", "< DirGrantAccessToAllUsers()"}));

    // A new file below inherits the users' entry.
    Touch(m_root + "/Data/sub/new.txt");
    EXPECT_TRUE(Has(Acl("/Data/sub/new.txt"), "group:users:rw-"));
}

TEST_F(FolderRightsTests, WindowsFormThroughThePathMapAndOnePart)
{
    SetMachineValue("Software\\Quorvane\\Talmer Admin\\PathMap", "C:", "/");
    m_session->Prime("CustomActionData", "?C:\\Data?");
    EXPECT_EQ(DirGrantAccessToAllUsers(Handle()), 0u);
    EXPECT_TRUE(Logged("Group = "));
    EXPECT_FALSE(Logged("Adding group"));
    std::string acl = Acl("/Data/top.txt");
    EXPECT_TRUE(Has(acl, "group:users:rw-")) << acl;
    EXPECT_EQ(acl.find("group:staff"), std::string::npos);
}

TEST_F(FolderRightsTests, FailuresAndTheirLines)
{
    struct Case {
        const char* data;
        const char* usersGroup;
        UINT result;
        std::vector<std::string> errors;
        bool box;
    } cases[] = {
        {"a?b?c", nullptr, 0, {"QV_ERROR: Incorrect number of parameters, 1 or 2 expected, 3 extracted."}, false},
        {"", nullptr, 0, {"QV_ERROR: DebugCA:65, 0", "QV_ERROR: Incorrect number of parameters, 1 or 2 expected, 0 extracted."}, false},
        {"/Data?no-such-group-of-setupactions", nullptr, 1332, {"QV_ERROR: DirGrantAccessToAllUsers:154, 1332"}, true},
        {"/Data", "no-such-users-group", 1332,
         {"QV_ERROR: DirGrantAccessToAllUsers:20, 1332", "QV_ERROR: DirGrantAccessToAllUsers:99, 1332"}, true},
        {"/Missing", nullptr, 2, {"QV_ERROR: DirGrantAccessToAllUsers:93, 2"}, true},
        {"Q:\\Unmapped", nullptr, 3, {"QV_ERROR: DirGrantAccessToAllUsers:93, 3"}, true},
    };
    for (const auto& c : cases) {
        m_session->Prime("CustomActionData", c.data);
        SetSetting("UsersGroup", c.usersGroup ? c.usersGroup : "users");
        size_t before = Log().size();
        m_boxes.clear();
        EXPECT_EQ(DirGrantAccessToAllUsers(Handle()), c.result) << c.data;
        std::vector<std::string> lines = Log();
        lines.erase(lines.begin(), lines.begin() + long(before));
        std::vector<std::string> errors;
        for (const auto& line : lines)
            if (line.rfind("QV_ERROR", 0) == 0)
                errors.push_back(line);
        EXPECT_EQ(errors, c.errors) << c.data;
        EXPECT_EQ(m_boxes.size(), c.box ? 1u : 0u) << c.data;
        // A count error ends the action without its exit line.
        EXPECT_EQ(lines.back() == "< DirGrantAccessToAllUsers()", c.result != 0 || c.box) << c.data;
    }
}

using KeyAndSqlTests = SessionFixture;

TEST_F(KeyAndSqlTests, KeyRightsCannotBeWrittenAndTheActionGoesOn)
{
    m_session->Prime("CustomActionData", "Software\\Missing");
    EXPECT_EQ(RegGrantAccessToAllUsers(Handle()), 0u);
    EXPECT_TRUE(Logged("QV_ERROR: RegGrantAccessToAllUsers:17, 2"));
    EXPECT_EQ(m_boxes.size(), 1u);

    SetMachineValue("Software\\Present", "v", "1");
    m_session->Prime("CustomActionData", "Software\\Present");
    EXPECT_EQ(RegGrantAccessToAllUsers(Handle()), 0u);
    EXPECT_TRUE(Logged("> SetKeySecurity(Software\\Present)"));
    EXPECT_TRUE(Logged("QV_ERROR: RegGrantAccessToAllUsers:54, 50"));
    EXPECT_EQ(m_boxes.size(), 2u);

    m_session->Prime("CustomActionData", std::string(300, 'k')); // beyond 259 characters
    EXPECT_EQ(RegGrantAccessToAllUsers(Handle()), 234u);
    EXPECT_TRUE(Logged("QV_ERROR: RegGrantAccessToAllUsers:78, 234"));
}

TEST_F(KeyAndSqlTests, GroupNameFromTheHostName)
{
    char host[256] = {0};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(GetVXNSecurityGroup(Handle()), 0u);
    std::string group = std::string("SQLServerMSSQLUser$") + host + "$TALMERQUORVANE";
    EXPECT_EQ(m_session->Property("VxnSqlGroup"), group);
    EXPECT_TRUE(Logged("Vorbex Tavrel SQL group is " + group));
    EXPECT_EQ(Log().back(), "< GetVXNSecurityGroup()");
}

namespace {

struct FakeServices : IServiceManager {
    bool manager = true;
    std::optional<std::string> unit = "sqlbrowser.service";
    std::optional<DWORD> state = SERVICE_RUNNING;
    bool Open() override { return manager; }
    std::optional<std::string> OpenService(const std::string&) override { return unit; }
    std::optional<DWORD> QueryState(const std::string&) override { return state; }
};

} // namespace

TEST_F(KeyAndSqlTests, BrowserStates)
{
    struct Case {
        bool manager;
        std::optional<std::string> unit;
        std::optional<DWORD> state;
        std::optional<std::string> running;
        const char* line;
    } cases[] = {
        {true, "u", SERVICE_RUNNING, "1", "SERVICE_STATUS.dwCurrentState = SERVICE_RUNNING"},
        {true, "u", SERVICE_STOPPED, std::nullopt, "The SQL Browser Service is not running."},
        {true, "u", std::nullopt, "1", "Failed to query status of SQL browser service."},
        {true, std::nullopt, SERVICE_RUNNING, "1", "Failed to open SQL browser service."},
        {false, "u", SERVICE_RUNNING, "1", "Failed to open service control manager."},
    };
    for (const auto& c : cases) {
        m_session->Prime("SQLBrowserRunning", "1");
        FakeServices services;
        services.manager = c.manager;
        services.unit = c.unit;
        services.state = c.state;
        EXPECT_EQ(CPermissionActions::GetSQLBrowserStatus(services), 0u);
        EXPECT_EQ(m_session->Property("SQLBrowserRunning"), c.running) << c.line;
        EXPECT_EQ(Log().back(), c.line);
    }
    EXPECT_TRUE(Logged("QV_ERROR: SQLBrowserStatus:28, 1"));
    EXPECT_EQ(Log()[0], "GetSQLBrowserStatus");
}

TEST_F(KeyAndSqlTests, SystemctlAnswersWithinItsTimeLimit)
{
    auto script = [&](const char* name, const char* body) {
        std::string path = m_root + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    };
    EXPECT_EQ(CSystemdServiceManager(script("active", "echo active")).QueryState("u"), SERVICE_RUNNING);
    EXPECT_EQ(CSystemdServiceManager(script("inactive", "echo inactive; exit 3")).QueryState("u"), SERVICE_STOPPED);
    EXPECT_EQ(CSystemdServiceManager(script("odd", "echo what")).QueryState("u"), std::nullopt);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CSystemdServiceManager(script("hangs", "sleep 30"), 1).QueryState("u"), std::nullopt);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_REQUEST_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // The browser has no unit here by default: its state is unknown, counted as running.
    EXPECT_EQ(CSystemdServiceManager().OpenService("SQLBrowser"), std::nullopt);
    EXPECT_EQ(GetSQLBrowserStatus(Handle()), 0u);
    EXPECT_EQ(m_session->Property("SQLBrowserRunning"), "1");
}
