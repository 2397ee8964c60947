// AdminCli against the run's directory server, into every engine's repository: an import of a
// group's users, no user switch, an unknown group, one failing user among several, and the
// support user refused in directory mode.
#include "directory/tests/support/DirectoryTestServer.h"
#include "foundation/settings/LRegKey.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "tools/CAdImportShell.h"

#include <pwd.h>
#include <set>
#include <unistd.h>
#include <sstream>

namespace {

constexpr const char* kBanner = "Vorbex Tavrel Active Directory Import Tool...\n";

class AdminCliImport : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!directorytest::FindLdapServer(&m_ldap))
            GTEST_SKIP() << "no directory server in this run";
        directorytest::PointSettingsAt(m_ldap);
    }
    struct SRun {
        int code = -1;
        std::string out;
    };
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
    std::set<std::string> UserNames()
    {
        std::vector<QVDB::SUserEntryEx> users;
        Users()->GetUsersEx(users, nullptr);
        std::set<std::string> names;
        for (const auto& u : users)
            names.insert(u.m_strUserName);
        return names;
    }
    // The line the run prints before it asks the directory.
    std::string Connecting() const
    {
        return "Connecting to the directory server " + m_ldap.uri + " (gives up after 15 seconds)...\n";
    }
    directorytest::LdapServer m_ldap;
};

TEST_P(AdminCliImport, ImportsTheGroupsUsersAndTheGroup)
{
    const SRun run = Run({"Admin/pw-Admin", "/USERGROUP:Solo+SoloNest", "/USERTYPE:ReaderUser",
                          "/DEFAULTPASS:new-users-pw", "/c", "/EXCLUDEUSER:AARCHER"});
    EXPECT_EQ(run.code, 0) << run.out;
    // Ann is left out of Solo by the exclusion; SoloNest's nested members still bring her.
    EXPECT_EQ(run.out, kBanner + Connecting() + "Importing user: p(*)\\q\nImporting user: aarcher\n"
                                              "Importing group: Solo\nImporting group: SoloNest\n");
    const std::set<std::string> names = UserNames();
    EXPECT_TRUE(names.count("aarcher") && names.count("p(*)\\q")) << run.out;
    QVFC::TPtr<QVDB::IUser> ann = Users()->FindByUsername("aarcher");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->GetState(), 'A');
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVQUARREL WHERE Q_NAME = 'SoloNest'"), 1);
    for (const auto& line : m_sink->Texts())
        EXPECT_EQ(line.find("new-users-pw"), std::string::npos) << line;
}

TEST_P(AdminCliImport, NoUserSwitchImportsNothing)
{
    const long users = BuilderScalar("SELECT COUNT(*) FROM QVUSER");
    const SRun run = Run({"Admin/pw-Admin"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, kBanner + Connecting());
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVUSER"), users);
}

TEST_P(AdminCliImport, UnknownGroupImportsNothing)
{
    const long users = BuilderScalar("SELECT COUNT(*) FROM QVUSER");
    // With /USERS too the groups are still looked up.
    for (const char* all : {"/c", "/USERS"}) {
        const SRun run = Run({"Admin/pw-Admin", "/USERGROUP:Staff+NoSuchGroup", "/DEFAULTPASS:new-users-pw", all});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, kBanner + Connecting() + "ERROR: Group not found: NoSuchGroup\n");
        EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVUSER"), users);
    }
}

TEST_P(AdminCliImport, OneFailingUserAmongSeveral)
{
    if (IsPg()) {
        BuilderExec("CREATE FUNCTION tavrel_refuse_bob() RETURNS trigger AS $$ BEGIN IF NEW.U_USERNAME = 'BBaker' THEN "
                    "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        BuilderExec("CREATE TRIGGER refuse_bob BEFORE INSERT ON QVUSER FOR EACH ROW EXECUTE FUNCTION "
                    "tavrel_refuse_bob()");
    } else {
        BuilderExec("CREATE TRIGGER refuse_bob BEFORE INSERT ON QVUSER WHEN NEW.U_USERNAME = 'BBaker' BEGIN SELECT "
                    "RAISE(ABORT, 'refused'); END");
    }
    const SRun run = Run({"Admin/pw-Admin", "/USERGROUP:Staff", "/DEFAULTPASS:new-users-pw", "/NOCREATEUSERGRP"});
    EXPECT_EQ(run.code, 1);
    // Bob's two error lines, and the users after him are still imported.
    EXPECT_EQ(run.out, kBanner + Connecting() + "Importing user: AArcher\nImporting user: BBaker\n"
                                              "ERROR: An exception was generated while adding a users!\n"
                                              "The user row could not be written, type=2, code=0\n"
                                              "Importing user: p(*)\\q\nImporting user: AArcher\nImporting user: plain\n");
    const std::set<std::string> names = UserNames();
    EXPECT_FALSE(names.count("BBaker"));
    EXPECT_TRUE(names.count("AArcher") && names.count("p(*)\\q") && names.count("plain"));
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVQUARREL WHERE Q_NAME = 'Staff'"), 0);
}

TEST_P(AdminCliImport, SupportUserRefusedInDirectoryMode)
{
    // Ann administers the repository; in directory mode her directory password logs her in.
    const QVFC::LIdent ann = AddUser("AArcher", "Ann", "Archer", 'A', "Case Manager");
    ASSERT_TRUE(User(ann)->SetBusinessPerms(m_business, {{"TM", "ADM", "", 3}}));
    Users()->SetAuthDomain("tavrel.test", "S-1-5-21-1004332252-1177238915-682003330");
    std::string enciphered;
    ASSERT_TRUE(qv_password_management_writer::CSqlServerPasswordWriter().EncryptText("support-pw", enciphered));
    QVFC::LRegKey(HKEY_LOCAL_MACHINE, kAdminToolKey, false, true).WriteString(kSupportPasswordValue, enciphered.c_str());

    const SRun run = Run({"AArcher/" + m_ldap.userPassword, "/CTSUser"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "Creating user for Customer Support...\n"
                                              "WARNING: The customer technical support user cannot be created for a "
                                              "repository set to use active directory authentication.\n");
    EXPECT_FALSE(Users()->FindByUsername(kSupportUserName));
    for (const auto& line : m_sink->Texts())
        EXPECT_EQ(line.find(m_ldap.userPassword), std::string::npos) << line;
}

// The fixture's directory has a person entry for the account the test runs as, with the
// process's SID: the automatic login of a repository in directory mode.
TEST_P(AdminCliImport, AutomaticLoginAndItsFailures)
{
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_TRUE(account && account->pw_name);
    const std::string self = account->pw_name;
    Users()->SetAuthDomain("tavrel.test", "S-1-5-21-1004332252-1177238915-682003330");

    // The account is the directory's, but the repository has no user of that name.
    SRun run = Run({});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "ERROR: Error logging into database!\n");

    const QVFC::LIdent id = AddUser(self, "Current", "Account", 'A', "Reader User");
    run = Run({});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "ERROR: User does not have permission to modify repository!\n");

    ASSERT_TRUE(User(id)->SetBusinessPerms(m_business, {{"TM", "ADM", "", 3}}));
    run = Run({});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, kBanner + Connecting());

    // Below a directory path that does not hold the account its SID cannot be checked.
    run = Run({"/ADPATH:ou=Groups," + m_ldap.base});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "ERROR: Auto login failure!\n");
}

TAVREL_ENGINE_SUITE(AdminCliImport);

} // namespace
