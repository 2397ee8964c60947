// The import of a version 9 or 10 repository read through the Firebird back end (a seeded
// repository of the embedded engine) into a real repository on every engine: roles, users in
// every state, groups of every type, locked, open-to-all and ordinary cases with their users and
// preferences, the administrator check over the old logins, and a second run that copies only
// what is new. The cases are projects of the earlier product generation, converted by the
// program's older-project converter.
#include "foundation/settings/LPassword.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "qvadmin/repoimport/CUpgradeAdminCheck.h"
#include "qvadmin/tests/support/RepositoryImportFixture.h"

#include <filesystem>
#include <set>
#include <unistd.h>

using importtest::RepositoryImportTest;
using importtest::SMemCase;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

std::string Enciphered(const char* clear)
{
    QVFC::LPassword password;
    password.SetClearText(clear);
    return password.GetEncoded();
}

class FirebirdRepositoryImport : public RepositoryImportTest {
protected:
    void SetUp() override
    {
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        m_writeOldForEachRun = false; // the seed below, with the shapes of the older back end
        RepositoryImportTest::SetUp();
        if (IsSkipped())
            return;
        m_converter.real = [](ProcInfoMgmt::IProcessInformationMgr* results) {
            return std::unique_ptr<IQVProjectConverter>(
                std::make_unique<CQVProjectConverter>(kProjectConverterDtd, kProjectConverterDtdType, results));
        };
        m_seed = std::make_unique<fbtest::CRepositorySeed>();
        Seed();
        OpenOld();
    }
    void TearDown() override
    {
        m_oldBuilder.Reset();
        RepositoryImportTest::TearDown();
        m_seed.reset();
    }

    // An older project of one issue (5) in the test's folder; its project file.
    std::string OldProject(const std::string& title, const std::string& name, const std::string& number)
    {
        oldproject::COldProjectBuilder project(Temp() + "/old", title + "_" + std::to_string(getpid()));
        project.CaseFile(name, number, "20190314092653", 9);
        project.Issues({{5, "Fraud", ""}});
        return project.ProjectFile();
    }

    // The old repository's builder afresh, as the import page makes it.
    void OpenOld()
    {
        m_oldBuilder = m_seed->OpenBuilder();
        m_old.repositoryId = m_oldBuilder->GetRepository()->GetIdent();
    }

    void SeedUser(const char* uid, const char* name, const char* first, const char* last, const char* state,
                  const char* password = "secret-pw")
    {
        m_seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_firstname", "u_lastname", "u_email", "u_state"},
                    {std::string(uid), std::string(name), Enciphered(password), std::string(first), std::string(last),
                     std::string(name) + "@firm.example", std::string(state)});
        m_seed->BusinessUser("0F", uid);
    }

    // A firm with built-in roles (type 0), a custom one (type 2), an implicit one (type 1);
    // users active, inactive and removed; groups of types 0, 1 and 2; an ordinary, an
    // open-to-all and a locked case.
    void Seed()
    {
        m_seed->Business("0F", "Old Firm");
        m_seed->Permission("TM", "ADM", "Administer", 1).Permission("TM", "PED", "Power Editor", 2);
        m_seed->Role(1, "Administrator", 0).Role(3, "Editor User", 0).Role(4, "Author User", 0)
            .Role(7, "Paralegal", 2).Role(20, "Implicit", 1)
            .RolePermission(1, "TM", "ADM", 1).RolePermission(7, "TM", "PED", 1).RolePermission(20, "TM", "PED", 1);
        SeedUser("0A01", "admin", "Ada", "Admin", "A", "admin-pw");
        SeedUser("0A02", "ann", "Ann", "Archer", "A");
        SeedUser("0A03", "ivy", "Ivy", "Idle", "I");
        SeedUser("0A04", "xen", "Xen", "Gone", "X");
        m_seed->BusinessUserRole("0F", "0A01", 1).BusinessUserRole("0F", "0A02", 3).BusinessUserRole("0F", "0A03", 7)
            .BusinessUserRole("0F", "0A04", 3);

        std::filesystem::create_directories(Temp() + "/old");
        m_alphaFile = OldProject("alpha", "Alpha", "N-1");
        m_openFile = OldProject("open", "Open", "N-2");
        m_lockedFile = OldProject("locked", "Locked", "N-3");
        m_seed->Case({.uid = "0C01", .name = "Alpha", .number = "N-1", .location = m_alphaFile.c_str(), .business = "0F"})
            .Case({.uid = "0C02", .name = "Open", .number = "N-2", .location = m_openFile.c_str(), .state = 2,
                   .business = "0F"})
            .Case({.uid = "0C03", .name = "Locked", .number = "N-3", .location = m_lockedFile.c_str(), .state = 4,
                   .business = "0F"});
        m_seed->Quarrel(11, "Team", 0).Quarrel(12, "Alpha own", 1).Quarrel(13, "Clients", 2)
            .QuarrelUser(11, "0A02").QuarrelUser(11, "0A03").QuarrelUser(12, "0A02").QuarrelUser(13, "0A03")
            .QuarrelCase(11, "0C01").QuarrelCase(12, "0C01")
            .QuarrelUserRole(11, "0A02", 7).QuarrelUserRole(12, "0A02", 4).QuarrelUserRole(12, "0A02", 20);
        m_seed->CaseUser({.caseUid = "0C01", .userUid = "0A02"}).CaseUser({.caseUid = "0C03", .userUid = "0A02"});
        // Ann's recent cases and current issues of Alpha, as the older program stored them.
        m_seed->Row("QVUserPref", {"up_uuid", "up_key", "up_value"},
                    {std::string("0A02"), std::string("MyCases.0"), std::string(Ident("0c01").ToBase32String()) + " "});
        m_seed->Row("QVUserPref", {"up_uuid", "up_key", "up_value"},
                    {std::string("0A02"), std::string("Case.0x0c01.CurrentIssues"), std::string("0x05000000;")});
    }

    static LIdent Ident(const char* hex) { return fbtest::Ident(hex); }
    SMemCase Old(const char* uid, const char* number)
    {
        SMemCase c;
        c.entry.m_ident = Ident(uid);
        c.entry.m_strNumber = number;
        return c;
    }
    int RolesNamed(const std::string& name)
    {
        std::vector<QVDB::SRoleEntry> roles;
        Factory<QVDB::IRoleFactory>(17)->GetAllRoles(roles);
        int n = 0;
        for (const auto& r : roles)
            n += r.m_strName == name;
        return n;
    }
    int GroupsNamed(const std::string& name)
    {
        std::vector<QVDB::SQuarrelEntry> found;
        Factory<QVDB::IQuarrelFactory>(6)->FindByName(name, found);
        int n = 0;
        for (const auto& g : found)
            n += g.m_strName == name;
        return n;
    }

    std::unique_ptr<fbtest::CRepositorySeed> m_seed;
    std::string m_alphaFile, m_openFile, m_lockedFile;
};

TEST_P(FirebirdRepositoryImport, TheAdministratorCheckUsesTheOldLogins)
{
    CUpgradeAdminCheck check;
    ASSERT_EQ(CUpgradeAdminCheck::EPrepare::Ready, check.Prepare(m_oldBuilder));
    EXPECT_TRUE(check.IsAdministrator("admin", "admin-pw"));
    EXPECT_FALSE(check.IsAdministrator("admin", "wrong"));
    EXPECT_FALSE(check.IsAdministrator("ann", "secret-pw")) << "no TM/ADM holder";
}

TEST_P(FirebirdRepositoryImport, RolesUsersGroupsAndCasesAreCopiedByTheImportRules)
{
    // The wizard's list: the old repository's cases as its case factory gives them.
    std::vector<QVDB::SCaseEntry> oldCases;
    TPtr<QVDB::ICaseFactory>(dynamic_cast<QVDB::ICaseFactory*>(m_oldBuilder->GetFactory(3).Get()))->GetCases(oldCases);
    ASSERT_EQ(3u, oldCases.size());
    for (const QVDB::SCaseEntry& entry : oldCases)
        m_cases.push_back(std::make_shared<QVDB::CCaseEntryOpt>(entry, QVDB::CCaseEntryOpt::eImport));
    ASSERT_TRUE(Import() || !m_ui.results.empty());

    // Built-in roles are never copied; the custom one is, with its permission.
    EXPECT_EQ(1, RolesNamed("Paralegal"));
    std::map<int32_t, uint32_t> roleMap;
    Factory<QVDB::IUpgradeFactory>(22)->ListUpgradedRoles(m_old.repositoryId, roleMap);
    EXPECT_EQ(1u, roleMap.count(7));
    EXPECT_EQ(0u, roleMap.count(3));

    // Users of every state arrive with their passwords.
    for (const char* name : {"admin", "ann", "ivy", "xen"})
        EXPECT_TRUE(NewUserNamed(name)) << name;
    TPtr<QVDB::IUser> ann = NewUserNamed("ann");
    ASSERT_TRUE(ann);
    EXPECT_EQ("Archer", ann->GetLastName());
    EXPECT_EQ("secret-pw", ann->GetPassword().GetClearText());
    EXPECT_EQ('I', NewUserNamed("ivy")->GetState());

    // The ordinary group is copied; the case's own group is not a group of its own.
    EXPECT_EQ(1, GroupsNamed("Team"));
    EXPECT_EQ(0, GroupsNamed("Alpha own"));

    // The cases reach the converter, the locked one is reported, not converted.
    std::set<std::string> converted;
    for (const auto& call : m_converter.calls)
        converted.insert(call.source);
    EXPECT_TRUE(converted.count(m_alphaFile));
    EXPECT_TRUE(converted.count(m_openFile));
    EXPECT_FALSE(converted.count(m_lockedFile));
    TPtr<QVDB::ICase> alpha = NewCaseFor(Old("0C01", "N-1"));
    ASSERT_TRUE(alpha);
    // Converted: the new case's database and project file are there.
    EXPECT_TRUE(CatalogExists(alpha->GetCatalog())) << alpha->GetCatalog();
    EXPECT_TRUE(std::filesystem::exists(std::string(alpha->GetLocation()))) << alpha->GetLocation();
    std::vector<QVDB::SQuarrelEntry> groups;
    alpha->GetQuarrels(groups);
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ("Team", groups[0].m_strName);
    // Ann's role in the case's own group and her own permissions there.
    ASSERT_TRUE(ann->GetCaseRole(alpha->GetIdent()));
    EXPECT_EQ(4, ann->GetCaseRole(alpha->GetIdent())->GetRoleId());
    std::vector<QVDB::SPermissionEntry> permissions;
    ann->GetCasePerms(alpha->GetIdent(), permissions);
    ASSERT_EQ(1u, permissions.size());
    EXPECT_EQ("PED", permissions[0].m_strPermissionId);
    EXPECT_TRUE(NewCaseFor(Old("0C02", "N-2"))) << "the open-to-all case";
    EXPECT_FALSE(NewCaseFor(Old("0C03", "N-3"))) << "the locked case";
    std::vector<int> issues;
    std::vector<bool> active;
    int primary = 0;
    ann->GetIssuePrefs(alpha->GetIdent(), issues, active, primary);
    EXPECT_EQ(1u, issues.size());
    std::vector<LIdent> recent;
    ann->GetRecentCases(recent);
    EXPECT_EQ(std::vector<LIdent> {alpha->GetIdent()}, recent);
    EXPECT_EQ(1, m_ui.Count("The case named 'Locked' is locked and cannot be imported."));
}

TEST_P(FirebirdRepositoryImport, ASecondImportCopiesOnlyWhatIsNewAndMakesGroupNamesUnique)
{
    // A group of that name is in the new repository already.
    auto newGroups = Factory<QVDB::IQuarrelFactory>(6);
    TPtr<QVDB::IQuarrel> taken(dynamic_cast<QVDB::IQuarrel*>(newGroups->CreateEntity().Get()));
    taken->GetName() = "Team";
    ASSERT_FALSE(newGroups->Add(taken, nullptr).IsEmpty());
    ASSERT_TRUE(Import());
    EXPECT_EQ(1, GroupsNamed("Team_1"));
    EXPECT_TRUE(m_converter.calls.empty());

    SeedUser("0A05", "eve", "Eve", "Ellis", "A");
    m_seed->Quarrel(14, "Night", 0).QuarrelUser(14, "0A05");
    m_oldBuilder.Reset();
    OpenOld();
    ASSERT_TRUE(Import());
    EXPECT_TRUE(NewUserNamed("eve"));
    EXPECT_EQ(1, GroupsNamed("Night"));
    EXPECT_EQ(1, GroupsNamed("Team_1"));
    EXPECT_EQ(0, GroupsNamed("Team_2")) << "a group mapped before is not copied again";
    EXPECT_EQ(1, RolesNamed("Paralegal"));
    EXPECT_GE(LinesWith("Skipping user already in the map."), 4);
}

TAVREL_ENGINE_SUITE(FirebirdRepositoryImport);

} // namespace
