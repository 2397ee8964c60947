// AdminCli's run on every engine's repository, without a directory server: the connection
// failures, the administrator's login failures, the customer support user and the
// administrative user of a new repository. The printed lines and the exit code are what
// scripts rely on; no password may reach the output or the log.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "foundation/settings/LRegKey.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "tools/CAdImportShell.h"

#include "directory/DirectoryConnection.h"
#include "platform/registry/WinReg.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kBanner = "Vorbex Tavrel Active Directory Import Tool...\n";

struct SRun {
    int code = -1;
    std::string out;
};

void StoreSupportPassword(const std::string& clear)
{
    std::string enciphered;
    ASSERT_TRUE(qv_password_management_writer::CSqlServerPasswordWriter().EncryptText(clear, enciphered));
    QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kAdminToolKey, false, true);
    ASSERT_TRUE(key.WriteString(kSupportPasswordValue, enciphered.c_str()));
}

class AdminCliRun : public admintest::SeededRepositoryTest {
protected:
    SRun Run(std::vector<std::string> args, bool withServer = true, const std::string& input = "")
    {
        if (withServer) {
            args.push_back("/SERVER:" + m_server);
            args.push_back("/DBNAME:" + std::string(m_pBuilder->GetConnection().m_strDBName));
        }
        std::ostringstream out;
        std::istringstream in(input);
        CAdImportShell shell(args, out, in);
        SRun run;
        run.code = shell.Execute();
        run.out = out.str();
        return run;
    }
    // No line of the log holds the text.
    void ExpectNotLogged(const std::string& secret)
    {
        for (const auto& line : m_sink->Texts())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    long Count(const std::string& sql) { return BuilderScalar(sql); }
    QVFC::TPtr<QVDB::IUser> Support() { return Users()->FindByUsername(kSupportUserName); }
};

TEST_P(AdminCliRun, ConnectionAndLoginFailures)
{
    struct Case {
        std::vector<std::string> args;
        bool withServer;
        const char* message;
    } cases[] = {
        {{"Admin/pw-Admin", "/SERVER:127.0.0.1,1\\NOSUCH", "/DBNAME:none"}, false,
         "Failed to connect to repository. Check connection parameters."},
        {{"Admin/pw-Admin"}, false, "Failed to get default repository properties from registry!"},
        {{"Admin/wrong"}, true, "Invalid administrator username/password!"},
        {{"nobody/pw"}, true, "Invalid administrator username/password!"},
        {{"/USERS"}, true, "Active Directory authentication not enabled. You must supply a username and password!"},
        {{"alice/pw-alice"}, true, "User does not have permission to modify repository!"},
        // The support user is made only for a logged-in administrator.
        {{"alice/pw-alice", "/CTSUser"}, true, "User does not have permission to modify repository!"},
        {{"/CTSUser"}, true, "Active Directory authentication not enabled. You must supply a username and password!"},
    };
    StoreSupportPassword("support-secret");
    for (const auto& c : cases) {
        const SRun run = Run(c.args, c.withServer);
        EXPECT_EQ(run.code, 1) << c.message;
        EXPECT_EQ(run.out, std::string(kBanner) + "ERROR: " + c.message + "\n");
    }
    EXPECT_FALSE(Support());
    ExpectNotLogged("pw-Admin");
    ExpectNotLogged("pw-alice");
    ExpectNotLogged("support-secret");
}

TEST_P(AdminCliRun, ForeignDomainFailsTheAutomaticLogin)
{
    Users()->SetAuthDomain("other.example", "S-1-5-21-1-2-3");
    const SRun run = Run({});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) +
                           "ERROR: You are not currently logged into the correct domain. Auto login failure!\n");
}

TEST_P(AdminCliRun, HelpStopsBeforeAnyConnection)
{
    // The server named here does not exist: a connection attempt would print its error.
    const SRun run = Run({"Admin/pw-Admin", "/SERVER:127.0.0.1,1", "/?", "/USERS"}, false);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.rfind(std::string(kBanner) + "Imports users and groups from Active Directory", 0), 0u);
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos);
}

TEST_P(AdminCliRun, SupportUserCreatedAndReset)
{
    // Without the installation's setting there is no password to give it.
    SRun run = Run({"Admin/pw-Admin", "/CTSUser"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "Creating user for Customer Support...\n" +
                           "ERROR: The Customer Support user's password is not set up: HKEY_LOCAL_MACHINE\\" +
                           kAdminToolKey + "\\" + kSupportPasswordValue + " is missing.\n");
    EXPECT_FALSE(Support());

    StoreSupportPassword("first-secret");
    run = Run({"Admin/pw-Admin", "/CTSUser"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, std::string(kBanner) + "Creating user for Customer Support...\n");
    QVFC::TPtr<QVDB::IUser> support = Support();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->GetFirstName(), "Customer");
    EXPECT_EQ(support->GetLastName(), "Support");
    EXPECT_EQ(support->GetState(), 'A');
    const QVFC::LIdent id = support->GetIdent();
    std::vector<QVDB::SPermissionEntry> rights;
    support->GetBusinessPerms(m_business, rights);
    std::set<std::string> held;
    for (const auto& r : rights)
        if (r.m_nState == 3)
            held.insert(r.m_strServiceId + "/" + r.m_strPermissionId);
    EXPECT_TRUE(held.count("TM/ADM") && held.count("TM/CXR"));
    const QVDB::SLoginRequirements who(0, "test", "", "here");
    EXPECT_TRUE(Users()->Login(who, kSupportUserName, "first-secret", true));

    // A later run gives the existing user the current password and makes it active again.
    support->GetState() = 'I';
    support->Store();
    StoreSupportPassword("second-secret");
    run = Run({"Admin/pw-Admin", "/CTSUser"});
    EXPECT_EQ(run.code, 0) << run.out;
    support = Support();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->GetIdent(), id);
    EXPECT_EQ(support->GetState(), 'A');
    EXPECT_FALSE(Users()->Login(who, kSupportUserName, "first-secret", true));
    EXPECT_TRUE(Users()->Login(who, kSupportUserName, "second-secret", true));
    ExpectNotLogged("first-secret");
    ExpectNotLogged("second-secret");
}

TEST_P(AdminCliRun, PasswordsThroughStandardInput)
{
    StoreSupportPassword("support-secret");
    SRun run = Run({"Admin", "/STDINPASS", "/CTSUser"}, true, "pw-Admin\n");
    EXPECT_EQ(run.code, 0) << run.out;
    run = Run({"Admin/pw-Admin", "/STDINPASS", "/CTSUser"}, true, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "ERROR: /STDINPASS: no password line on standard input!\n");
}

TEST_P(AdminCliRun, ServerTakesTheHostWithItsPortInEitherForm)
{
    const size_t comma = m_server.rfind(',');
    if (comma == std::string::npos)
        GTEST_SKIP() << "the embedded server has no port";
    StoreSupportPassword("support-secret");
    for (const char sep : {',', ':'}) {
        std::string server = m_server;
        server[comma] = sep;
        const SRun run = Run({"Admin/pw-Admin", "/CTSUser", "/SERVER:" + server,
                              "/DBNAME:" + std::string(m_pBuilder->GetConnection().m_strDBName)},
                             false);
        EXPECT_EQ(run.code, 0) << server << ": " << run.out;
    }
}

// A directory server that takes the connection and never answers, and none at all: the run
// says what it tries and gives up within the directory's time-out.
TEST_P(AdminCliRun, UnreachableDirectoryFailsWithinItsTimeout)
{
    setenv("KRB5CCNAME", "FILE:/nonexistent/tavrel-no-ticket", 1);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string uri = "ldap://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    RegDeleteKeyA(HKEY_LOCAL_MACHINE, directory::kDirectorySettingsKey);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, directory::kDirectorySettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "URI", 0, REG_SZ, reinterpret_cast<const BYTE*>(uri.c_str()),
                   static_cast<DWORD>(uri.size() + 1));
    const DWORD seconds = 2;
    RegSetValueExA(key, "Timeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds), sizeof seconds);
    RegCloseKey(key);

    const auto start = std::chrono::steady_clock::now();
    SRun run = Run({"Admin/pw-Admin", "/USERS"});
    const auto waited = std::chrono::steady_clock::now() - start;
    ::close(listener);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "Connecting to the directory server " + uri +
                           " (gives up after 2 seconds)...\nERROR: Failed to connect to the Active Directory "
                           "service.\n");
    EXPECT_LT(waited, std::chrono::seconds(6));

    RegDeleteKeyA(HKEY_LOCAL_MACHINE, directory::kDirectorySettingsKey);
    run = Run({"Admin/pw-Admin", "/USERS"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "No directory server is set up (value URI of HKEY_LOCAL_MACHINE\\" +
                           directory::kDirectorySettingsKey +
                           ").\nERROR: Failed to connect to the Active Directory service.\n");
}

TEST_P(AdminCliRun, SupportUserRefusedInDirectoryMode)
{
    StoreSupportPassword("support-secret");
    Users()->SetAuthDomain("tavrel.test", "S-1-5-21-1-2-3");
    // A named login is a named login, whatever the repository's mode: the directory answers it
    // here, and there is none in this run.
    const SRun run = Run({"Admin/pw-Admin", "/CTSUser"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "ERROR: Invalid administrator username/password!\n");
    EXPECT_FALSE(Support());
}

TEST_P(AdminCliRun, NewRepositoryOnAnInUseOneNeedsItsAdministrator)
{
    const long users = Count("SELECT COUNT(*) FROM QVUSER");
    // The domain switch would turn every stored password off: a wrong login changes nothing.
    SRun run = Run({"newadmin/newpassword", "/CREATEADREPO:x"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "ERROR: Invalid administrator username/password!\n");
    EXPECT_EQ(Users()->GetAuthDomain(false), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QVUSER"), users);

    // An existing domain stays; no administrative user is added to a repository with users.
    Users()->SetAuthDomain("kept.example", "S-1-5-21-9-9-9");
    run = Run({"Admin/pw-Admin", "/CREATEADREPO:x"});
    EXPECT_EQ(Users()->GetAuthDomain(false), "kept.example");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QVUSER"), users);
    EXPECT_EQ(run.out.find("administrative user"), std::string::npos) << run.out;
}

TAVREL_ENGINE_SUITE(AdminCliRun);

// A repository the database's own creation just made: no business, no user.
class AdminCliNewRepository : public admintest::AdminRepositoryTest {
protected:
    SRun Run(std::vector<std::string> args)
    {
        args.push_back("/SERVER:" + m_server);
        args.push_back("/DBNAME:" + std::string(m_pBuilder->GetConnection().m_strDBName));
        std::ostringstream out;
        std::istringstream in;
        CAdImportShell shell(args, out, in);
        SRun run;
        run.code = shell.Execute();
        run.out = out.str();
        return run;
    }
    QVFC::TPtr<QVDB::IUserFactory> Users()
    {
        return m_pBuilder->GetFactoryOf<QVDB::IUserFactory>();
    }
};

TEST_P(AdminCliNewRepository, CreatesTheAdministratorAndTheDomain)
{
    const SRun run = Run({"firstadmin/first-password", "/CREATEADREPO:new", "/ADMINUSERFIRSTNAME:Ann",
                          "/ADMINUSERLASTNAME:Archer", "/CTSUser"});
    // The computer's DNS domain becomes the repository's; a computer without one leaves the
    // repository in password mode, where the new administrator's password logs it in.
    const std::string domain = ActiveDirectory::CActiveDirectory::GetDnsDomainName().GetString();
    EXPECT_EQ(Users()->GetAuthDomain(false), domain);
    QVFC::TPtr<QVDB::IUser> admin = Users()->FindByUsername("firstadmin");
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->GetFirstName(), "Ann");
    EXPECT_EQ(admin->GetLastName(), "Archer");
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVBUSINESSENTITY"), 1);
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVBUSINESSENTITYUSER"), 1);
    if (domain.empty()) {
        // Support user: no password setting in this test.
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.out.find("Creating user for Customer Support...\n"), std::string::npos) << run.out;
    }
    for (const auto& line : m_sink->Texts())
        EXPECT_EQ(line.find("first-password"), std::string::npos) << line;
}

TEST_P(AdminCliNewRepository, NoAdministratorWithoutNameAndPassword)
{
    for (const char* credentials : {"", "firstadmin"}) {
        std::vector<std::string> args{"/CREATEADREPO:new"};
        if (*credentials)
            args.push_back(credentials);
        const SRun run = Run(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out.find(std::string(kBanner) + "ERROR: The administrative user needs a user name and a password.\n"),
                  0u)
            << run.out;
        EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVUSER"), 0);
    }
}

TEST_P(AdminCliNewRepository, FailedTransactionLeavesNoUser)
{
    // Adding the new user to the business fails inside the transaction.
    if (IsPg()) {
        BuilderExec("CREATE FUNCTION tavrel_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                    "LANGUAGE plpgsql");
        BuilderExec("CREATE TRIGGER refuse_member BEFORE INSERT ON QVBUSINESSENTITYUSER FOR EACH ROW EXECUTE "
                    "FUNCTION tavrel_refuse()");
    } else {
        BuilderExec("CREATE TRIGGER refuse_member BEFORE INSERT ON QVBUSINESSENTITYUSER BEGIN SELECT "
                    "RAISE(ABORT, 'refused'); END");
    }
    const long permissions = BuilderScalar("SELECT COUNT(*) FROM QVROLEPERMISSION");
    const long roles = BuilderScalar("SELECT COUNT(*) FROM QVBUSINESSUSERROLE");
    const SRun run = Run({"firstadmin/first-password", "/CREATEADREPO:new"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.find(std::string(kBanner) + "ERROR: The administrative user could not be created.\n"), 0u)
        << run.out;
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVUSER"), 0);
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVBUSINESSENTITYUSER"), 0);
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVROLEPERMISSION"), permissions);
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVBUSINESSUSERROLE"), roles);
}

TAVREL_ENGINE_SUITE(AdminCliNewRepository);

} // namespace
