#pragma once
// An open repository behind a factory builder on every engine's server, for the tests of the
// administration core: the login stored for the server, a new catalog, Init. SeededRepositoryTest
// puts a small firm into it.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <string>
#include <vector>

namespace admintest {

class AdminRepositoryTest : public repotest::RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        const std::string user = m_user.empty() ? "embedded-login" : m_user;
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        ASSERT_TRUE(writer.EncryptText(user, login));
        ASSERT_TRUE(writer.EncryptText(m_password.empty() ? "pw" : m_password, password));
        ASSERT_TRUE(writer.WriteLoginInfo(m_server + "\\MSSQLSERVER", login, password, false));

        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        connect.m_strHost = m_server;
        connect.m_strDBName = NewCatalog("Admin");
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &connect;
        m_pBuilder = QVFC::TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
        ASSERT_TRUE(m_pBuilder->Init(nullptr, nullptr, false));
    }

    void TearDown() override
    {
        if (m_pBuilder)
            m_pBuilder->Shutdown();
        m_pBuilder.Reset();
        RepositoryTest::TearDown();
    }

    // The builder's own repository database.
    CRepositoryDB& Db()
    {
        return *static_cast<NGDB::LFactoryBuilderImpl&>(*m_pBuilder).GetDatabaseObject()->GetRepositoryDB();
    }
    long BuilderScalar(const std::string& sql) { return Scalar(Db(), sql); }
    void BuilderExec(const std::string& sql)
    {
        std::string error;
        ASSERT_TRUE(Db().ExecuteNoRecords(sql, &error)) << sql << ": " << error;
    }

    QVFC::TPtr<QVDB::IFactoryBuilder> m_pBuilder;
};

// A repository with something in it, made through the object model on every engine: one
// business, the six default roles and the permission catalogue of a new repository, users in
// each state with one administrator, ordinary groups and the implicit groups of cases, managed
// and unmanaged cases, and case-user rows open, offline and exclusive.
//
//   users      Admin (A, administrator, Case Manager), alice (A, Reader User), ivan (I,
//              Reader User), xena (X, Author User), paul (P, Editor User); all of the business
//   groups     "Litigation" (alice, paul; case "Managed One"), "Review" (alice; "Managed One")
//   cases      "Managed One" (state 0), "Open Matter" (state 2: open to all users)
//   implicit   alice and xena are users of "Managed One" itself (its implicit group), alice as
//              Editor User
//   case-user  alice has "Managed One" open (1), xena holds it offline (4), paul holds
//              "Open Matter" exclusively (8)
class SeededRepositoryTest : public AdminRepositoryTest {
protected:
    void SetUp() override
    {
        AdminRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Seed();
    }

    template <class T>
    QVFC::TPtr<T> Factory(int kind)
    {
        QVFC::TPtr<QVDB::IFactory> factory = m_pBuilder->GetFactory(kind);
        return QVFC::TPtr<T>(dynamic_cast<T*>(factory.Get()));
    }
    QVFC::TPtr<QVDB::IUserFactory> Users() { return Factory<QVDB::IUserFactory>(2); }
    QVFC::TPtr<QVDB::ICaseFactory> Cases() { return Factory<QVDB::ICaseFactory>(3); }
    QVFC::TPtr<QVDB::IQuarrelFactory> Groups() { return Factory<QVDB::IQuarrelFactory>(6); }

    // The number of the user type of that name; 0 when there is none.
    int RoleNumber(const std::string& name)
    {
        std::vector<QVDB::SRoleEntry> roles;
        Factory<QVDB::IRoleFactory>(17)->GetRoles(roles);
        for (const auto& role : roles)
            if (role.m_strName == name)
                return role.m_nId;
        return 0;
    }

    QVFC::LIdent AddUser(const std::string& name, const std::string& first, const std::string& last, char state,
                         const std::string& role)
    {
        QVFC::TPtr<QVDB::IUserFactory> users = Users();
        QVFC::TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(users->CreateEntity().Get()));
        EXPECT_TRUE(user);
        if (!user)
            return {};
        user->GetUserName() = name;
        user->GetFirstName() = first;
        user->GetLastName() = last;
        user->GetEmail() = name + "@firm.example";
        user->GetState() = state;
        user->GetPassword().SetClearText(("pw-" + name).c_str());
        const QVFC::LIdent id = users->Add(user, nullptr);
        EXPECT_FALSE(id.IsEmpty()) << name;
        EXPECT_TRUE(user->AddBusiness(m_business)) << name;
        EXPECT_TRUE(user->SetBusinessRole(m_business, RoleNumber(role))) << name;
        return id;
    }

    QVFC::LIdent AddCase(const std::string& name, int32_t state)
    {
        QVFC::TPtr<QVDB::ICaseFactory> cases = Cases();
        QVFC::TPtr<QVDB::ICase> theCase(dynamic_cast<QVDB::ICase*>(cases->CreateEntity().Get()));
        EXPECT_TRUE(theCase);
        if (!theCase)
            return {};
        theCase->GetName() = name;
        theCase->GetNumber() = "N-" + name;
        theCase->GetLocation() = "/cases/" + name + "/case.tvp";
        theCase->GetClientRef() = "CM-" + name;
        theCase->GetComment() = "about " + name;
        theCase->GetCountry() = "AU";
        theCase->GetState() = state;
        theCase->GetBusinessIdent() = m_business;
        const QVFC::LIdent id = cases->Add(theCase);
        EXPECT_FALSE(id.IsEmpty()) << name;
        return id;
    }

    QVFC::LIdent AddGroup(const std::string& name)
    {
        QVFC::TPtr<QVDB::IQuarrelFactory> groups = Groups();
        QVFC::TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(groups->CreateEntity().Get()));
        EXPECT_TRUE(group);
        if (!group)
            return {};
        group->GetName() = name;
        const QVFC::LIdent id = groups->Add(group);
        EXPECT_FALSE(id.IsEmpty()) << name;
        return id;
    }

    QVFC::TPtr<QVDB::IUser> User(const QVFC::LIdent& id) { return Users()->FindByUID(id); }
    QVFC::TPtr<QVDB::IQuarrel> Group(const QVFC::LIdent& id) { return Groups()->FindByUID(id); }

    void Seed()
    {
        QVFC::TPtr<QVDB::IBusinessFactory> businesses = Factory<QVDB::IBusinessFactory>(1);
        QVFC::TPtr<QVDB::IBusiness> firm(dynamic_cast<QVDB::IBusiness*>(businesses->CreateEntity().Get()));
        ASSERT_TRUE(firm);
        firm->GetName() = "Firm";
        firm->GetDisplayName() = "The Firm";
        firm->GetType() = 'F';
        m_business = businesses->Add(firm);
        ASSERT_FALSE(m_business.IsEmpty());

        m_admin = AddUser("Admin", "Ada", "Admin", 'A', "Case Manager");
        m_alice = AddUser("alice", "Alice", "Archer", 'A', "Reader User");
        m_ivan = AddUser("ivan", "Ivan", "Idle", 'I', "Reader User");
        m_xena = AddUser("xena", "Xena", "Fixed", 'X', "Author User");
        m_paul = AddUser("paul", "Paul", "Pending", 'P', "Editor User");
        QVDB::SPermissionEntry adm;
        adm.m_strServiceId = "TM";
        adm.m_strPermissionId = "ADM";
        adm.m_nState = 3;
        ASSERT_TRUE(User(m_admin)->SetBusinessPerms(m_business, {adm}));

        m_managed = AddCase("Managed One", 0);
        m_unmanaged = AddCase("Open Matter", QVDB::ICase::kOpenToAll);

        m_litigation = AddGroup("Litigation");
        m_review = AddGroup("Review");
        for (const auto& id : {m_alice, m_paul})
            ASSERT_TRUE(Group(m_litigation)->AddUser(id));
        ASSERT_TRUE(Group(m_litigation)->AddCase(m_managed));
        ASSERT_TRUE(Group(m_review)->AddUser(m_alice));
        ASSERT_TRUE(Group(m_review)->AddCase(m_managed));

        // The case's own users go into its implicit group.
        ASSERT_TRUE(User(m_alice)->AddCase(m_managed));
        ASSERT_TRUE(User(m_alice)->SetCaseRole(m_managed, RoleNumber("Editor User")));
        ASSERT_TRUE(User(m_xena)->AddCase(m_managed));

        ASSERT_TRUE(User(m_alice)->SetCaseFlags(m_managed, QVDB::IUser::kCaseOpen));
        ASSERT_TRUE(User(m_xena)->SetCaseFlags(m_managed, QVDB::IUser::kCaseOffline));
        ASSERT_TRUE(User(m_paul)->SetCaseFlags(m_unmanaged, QVDB::IUser::kCaseExclusive));
    }

    QVFC::LIdent m_business;
    QVFC::LIdent m_admin, m_alice, m_ivan, m_xena, m_paul;
    QVFC::LIdent m_managed, m_unmanaged;
    QVFC::LIdent m_litigation, m_review;
};


} // namespace admintest
