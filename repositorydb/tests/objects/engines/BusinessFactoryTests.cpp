// The business factory and the business entity on every engine: adds with and without a wanted
// identifier, the row read back (display name, billable, legacy identifier), rewrites, the
// member lists with the permission join, memberships, deletion and an unreachable count.
#include "repositorydb/objects/LBusinessFactoryImpl.h"
#include "repositorydb/objects/LBusinessImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

class Businesses : public repotest::GroupRoleTest {
protected:
    TPtr<QVDB::IBusiness> NewBusiness(const char* name, const char* display, char billable)
    {
        TPtr<QVDB::IEntity> entity = m_factory->CreateEntity();
        TPtr<QVDB::IBusiness> business(dynamic_cast<QVDB::IBusiness*>(entity.Get()));
        business->GetName() = name;
        business->GetDisplayName() = display;
        business->GetCity() = "O'Hare";
        business->GetType() = 'F';
        business->GetBillable() = billable;
        return business;
    }
    std::string Names(const std::vector<QVDB::SUserEntry>& users)
    {
        std::string names;
        for (const auto& user : users)
            names += (names.empty() ? "" : ",") + user.m_strName;
        return names;
    }
    void Member(int32_t business, int32_t user, int32_t role)
    {
        Exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (" + std::to_string(business) + ", " +
             std::to_string(user) + ")");
        if (role)
            Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (" +
                 std::to_string(business) + ", " + std::to_string(user) + ", " + std::to_string(role) + ")");
    }
    int32_t Role(const std::string& permissions)
    {
        Exec("INSERT INTO QVROLE (RL_NAME, RL_TYPE, RL_STATE) VALUES ('r', 0, 0)");
        const int32_t role = Scalar("SELECT max(RL_UID) FROM QVROLE");
        for (size_t at = 0; at + 3 <= permissions.size(); at += 4)
            Exec("INSERT INTO QVROLEPERMISSION (RP_RLUID, RP_SUID, RP_PMUID, RP_STATE) VALUES (" +
                 std::to_string(role) + ", 'TM', '" + permissions.substr(at, 3) + "', 3)");
        return role;
    }

    TPtr<NGDB::LBusinessFactoryImpl> m_factory;
    void SetUp() override
    {
        GroupRoleTest::SetUp();
        if (IsSkipped())
            return;
        m_factory = new NGDB::LBusinessFactoryImpl(m_pDatabase);
    }
};

TEST_P(Businesses, AddFindAndRewrite)
{
    EXPECT_EQ(1, m_factory->GetKind());
    const long before = m_factory->Count();
    ASSERT_EQ(Scalar("SELECT count(*) FROM QVBUSINESSENTITY"), before);

    // A wanted identifier never inserts: an existing one comes back, an unknown one is empty.
    TPtr<QVDB::IBusiness> firm = NewBusiness("Firm", "", 'x');
    firm->GetLegacyIdent() = LIdent("\x0a\xbc\x01", 3);
    const LIdent unknown(999);
    EXPECT_TRUE(m_factory->Add(firm, &unknown).IsEmpty());
    EXPECT_TRUE(m_factory->Add(TPtr<QVDB::IBusiness>(), nullptr).IsEmpty());
    EXPECT_EQ(before, m_factory->Count());

    const LIdent added = m_factory->Add(firm);
    ASSERT_FALSE(added.IsEmpty());
    EXPECT_TRUE(firm->GetIdent().IsEmpty()); // the entity is not given the identifier
    EXPECT_EQ(before + 1, m_factory->Count());
    EXPECT_EQ(added, m_factory->Add(firm, &added));
    EXPECT_EQ(before + 1, m_factory->Count());

    // Display name from the name, billable from anything but 'N', legacy id as upper-case hex.
    const std::string where = " FROM QVBUSINESSENTITY WHERE BE_UID = " + std::to_string(added.ToInt());
    EXPECT_EQ("Firm", Text("SELECT BE_DISPLAYNAME" + where));
    EXPECT_EQ("0ABC01", Text("SELECT BE_QVC_BEUID" + where));
    EXPECT_EQ(1, Scalar("SELECT count(*)" + where + " AND BE_BILLABLE = " + m_db.GetDialect().BoolLiteral(true)));

    TPtr<QVDB::IBusiness> found = m_factory->FindByUID(added);
    ASSERT_TRUE(found);
    EXPECT_EQ(added, found->GetIdent());
    EXPECT_EQ("Firm", found->GetName());
    EXPECT_EQ("O'Hare", found->GetCity());
    EXPECT_EQ('F', found->GetType());
    EXPECT_EQ('Y', found->GetBillable());
    EXPECT_EQ(firm->GetLegacyIdent(), found->GetLegacyIdent());
    EXPECT_FALSE(found->Store()); // the factory writes business rows
    EXPECT_FALSE(m_factory->FindByUID(unknown));

    // A row without a name is found under its display name; 'N' stores not billable.
    found->GetName() = "";
    found->GetDisplayName() = "Shown";
    found->GetBillable() = 'N';
    m_factory->UpdateBusiness(LIdent(), LIdent(), found);
    TPtr<QVDB::IBusiness> again = m_factory->FindByUID(added);
    ASSERT_TRUE(again);
    EXPECT_EQ("Shown", again->GetName());
    EXPECT_EQ('N', again->GetBillable());

    std::vector<QVDB::SBusinessEntry> list(1);
    m_factory->GetBusinesses(list);
    ASSERT_EQ(static_cast<size_t>(before + 2), list.size()); // appended, never cleared
    EXPECT_EQ(added, list.back().m_ident);
    EXPECT_EQ("Shown", list.back().m_strDisplayName);
}

TEST_P(Businesses, MembersPermissionsAndDeletion)
{
    TPtr<QVDB::IBusiness> firm = NewBusiness("Firm", "Firm", 'Y');
    const LIdent id = m_factory->Add(firm);
    TPtr<QVDB::IBusiness> business = m_factory->FindByUID(id);
    ASSERT_TRUE(business);
    std::vector<QVDB::SUserEntry> users;
    business->GetUsers(users);
    EXPECT_TRUE(users.empty());

    const int32_t alice = repotest::AddUser(m_db, "alice");
    const int32_t bob = repotest::AddUser(m_db, "bob");
    const int32_t carol = repotest::AddUser(m_db, "carol");
    Exec("UPDATE QVUSER SET U_FIRSTNAME = '', U_LASTNAME = '', U_EMAIL = 'bob@firm' WHERE U_UID = " +
         std::to_string(bob));
    Exec("UPDATE QVUSER SET U_FIRSTNAME = '', U_LASTNAME = 'Only' WHERE U_UID = " + std::to_string(carol));
    Member(id.ToInt(), alice, Role("ADM CXR"));
    Member(id.ToInt(), bob, Role("PED"));
    Member(id.ToInt(), carol, 0);

    business->GetUsers(users);
    EXPECT_EQ(3u, users.size());
    std::string names = Names(users);
    EXPECT_NE(std::string::npos, names.find("First Last"));
    EXPECT_NE(std::string::npos, names.find("bob@firm"));
    EXPECT_NE(std::string::npos, names.find("Only")); // no leading blank
    EXPECT_EQ(std::string::npos, names.find(" Only"));
    EXPECT_EQ(-1, users[0].m_nNumber);

    std::vector<QVDB::SUserEntry> admins;
    business->GetUsersWithPerm(LString("TM"), LString("ADM"), admins);
    ASSERT_EQ(1u, admins.size());
    EXPECT_EQ(LIdent(alice), admins[0].m_ident);
    // Scope and permission are values, never SQL.
    business->GetUsersWithPerm(LString("TM' OR '1'='1"), LString("ADM"), admins);
    EXPECT_EQ(1u, admins.size());

    // Joining twice counts as success and writes nothing; leaving keeps the role rows.
    const long rows = Scalar("SELECT count(*) FROM QVBUSINESSENTITYUSER");
    EXPECT_TRUE(business->AddUser(LIdent(alice)));
    EXPECT_EQ(rows, Scalar("SELECT count(*) FROM QVBUSINESSENTITYUSER"));
    EXPECT_TRUE(business->RemoveUser(LIdent(bob)));
    EXPECT_EQ(rows - 1, Scalar("SELECT count(*) FROM QVBUSINESSENTITYUSER"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVBUSINESSUSERROLE WHERE BUR_UUID = " + std::to_string(bob)));

    // Deleting deletes the business row; its memberships are left to the repository's keys.
    EXPECT_TRUE(business->Delete());
    EXPECT_FALSE(m_factory->FindByUID(id));
}

TEST_P(Businesses, UnreachableDatabaseCountsMinusOne)
{
    TPtr<NGDB::IDatabase> none(new NGDB::IDatabase(nullptr));
    TPtr<NGDB::LBusinessFactoryImpl> factory(new NGDB::LBusinessFactoryImpl(none));
    EXPECT_EQ(-1, factory->Count());
    // The list cannot be read, which is not an empty list.
    std::vector<QVDB::SBusinessEntry> list;
    EXPECT_THROW(factory->GetBusinesses(list), QVDB::Exception);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(factory->Add(NewBusiness("x", "", 'Y')).IsEmpty());
}

TAVREL_ENGINE_SUITE(Businesses);

} // namespace
