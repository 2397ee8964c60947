// The role and permission factories and the role entity: user types against implicit roles,
// new role rows with the server's number, the permission catalogue by mask and service, and a
// role's permission rows with their state bits.
#include "repositorydb/objects/LPermissionFactoryImpl.h"
#include "repositorydb/objects/LRoleFactoryImpl.h"
#include "repositorydb/objects/LRoleImpl.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

#include <algorithm>

using QVFC::LString;
using QVFC::TPtr;

namespace {

// Runs the role and permission code against the rows a fresh repository holds: six roles of type 0
// and eleven catalogue permissions under the service TM. A role is built in memory by NewRole,
// gets its number from the factory's Add, and is then worked on through the entity, while Exec,
// Scalar and Text change or read the tables directly. Expected counts build on the delivered rows,
// so a change to those rows changes the numbers here. List calls append to the vector they get,
// which is why a test clears it before it counts afresh.
class Roles : public repotest::GroupRoleTest {
protected:
    template <class Entry>
    static std::string Joined(const std::vector<Entry>& entries, std::string (*text)(const Entry&))
    {
        // The texts are sorted before joining, so an expected string such as "TM.CXR:3;TM.XCC:3;"
        // holds whatever order an engine returns the rows in. Duplicates stay, so repeated rows
        // show up as repeated items.
        std::vector<std::string> items;
        for (const Entry& e : entries)
            items.push_back(text(e));
        std::sort(items.begin(), items.end());
        std::string joined;
        for (const auto& i : items)
            joined += i + ";";
        return joined;
    }
    static std::string RoleText(const QVDB::SRoleEntry& r) { return r.m_strName + ":" + std::to_string(r.m_nType); }
    static std::string PermText(const QVDB::SPermissionEntry& p)
    {
        return p.m_strServiceId + "." + p.m_strPermissionId + ":" + std::to_string(p.m_nState);
    }
    TPtr<QVDB::IRole> NewRole(NGDB::LRoleFactoryImpl& factory, const std::string& name, int type)
    {
        TPtr<QVDB::IEntity> entity = factory.CreateEntity();
        // Both pointers hold the same object, so its reference count must live in the object
        // itself; the role stays alive when entity goes out of scope on return.
        TPtr<QVDB::IRole> role(dynamic_cast<QVDB::IRole*>(entity.Get()));
        role->GetName() = name;
        role->GetType() = type;
        return role;
    }
};

TEST_P(Roles, UserTypesImplicitRolesAndNewRows)
{
    NGDB::LRoleFactoryImpl factory(m_pDatabase);
    EXPECT_EQ(17, factory.GetKind());
    EXPECT_EQ(6, factory.Count());
    std::vector<QVDB::SRoleEntry> roles;
    factory.GetRoles(roles);
    EXPECT_EQ("Author User:0;Case Manager:0;Editor User:0;External User:0;Power User:0;Reader User:0;",
              Joined(roles, &RoleText));

    // A null role is answered with -1 instead of a number, and nothing is added: the count further
    // down is still 6.
    EXPECT_EQ(-1, factory.Add(TPtr<QVDB::IRole>()));
    TPtr<QVDB::IRole> implicit = NewRole(factory, "ann's copy", 1);
    const int number = factory.Add(implicit);
    ASSERT_GT(number, 0);
    EXPECT_EQ(number, implicit->GetRoleId());
    EXPECT_TRUE(implicit->GetIdent().IsEmpty());
    TPtr<QVDB::IRole> found = factory.FindByUID(number);
    ASSERT_TRUE(found);
    EXPECT_EQ("ann's copy", found->GetName());
    EXPECT_EQ(1, found->GetType());
    EXPECT_EQ(number, found->GetRoleId());
    // No role has been given a number this far past the newest one, so the lookup must come back
    // as a null pointer.
    EXPECT_FALSE(factory.FindByUID(number + 1000));

    // The implicit role is no user type; lists append.
    EXPECT_EQ(6, factory.Count());
    roles.clear();
    factory.GetRoles(roles);
    EXPECT_EQ(6u, roles.size());
    factory.GetAllRoles(roles);
    factory.GetAllRoles(roles);
    EXPECT_EQ(6u + 2 * 7, roles.size());
    // The vector keeps its 6 user types and gains 7 rows from each GetAllRoles call, 6 + 2 * 7 =
    // 20. The new role is found twice, once per call, which also shows that GetRoles left it out.
    EXPECT_EQ(2, std::count_if(roles.begin(), roles.end(), [&](auto& r) { return r.m_nId == number; }));

    // With each role turned to type 1 no user type is left, so both the count and the list must go
    // by RL_TYPE and not by the number of rows.
    Exec("UPDATE QVROLE SET RL_TYPE = 1");
    EXPECT_EQ(0, factory.Count());
    roles.clear();
    factory.GetRoles(roles);
    EXPECT_TRUE(roles.empty());
}

TEST_P(Roles, PermissionCatalogueByMaskAndServiceAppendsAndAddsWithoutState)
{
    NGDB::LPermissionFactoryImpl factory(m_pDatabase);
    EXPECT_EQ(16, factory.GetKind());
    EXPECT_FALSE(factory.CreateEntity());
    EXPECT_EQ(11, factory.Count());

    struct Case {
        int mask;
        // Mask 0 means no filter and gives all 11 rows; another mask picks rows by their state
        // bits. The two rows found for mask 2 have state 3, which is 1 | 2, so they are also among
        // the four for mask 1. No delivered row has bit 4.
        size_t rows;
    } masks[] = {{0, 11}, {1, 4}, {2, 2}, {4, 0}};
    for (const Case& c : masks) {
        std::vector<QVDB::SPermissionEntry> list;
        factory.GetPermissions(list, c.mask);
        EXPECT_EQ(c.rows, list.size()) << c.mask;
    }
    std::vector<QVDB::SPermissionEntry> list;
    factory.GetPermissions(list, 2);
    EXPECT_EQ("TM.CXR:3;TM.XCC:3;", Joined(list, &PermText));
    factory.GetPermissions(list, 2); // appended, not replaced
    EXPECT_EQ(4u, list.size());

    QVDB::SPermissionEntry added;
    added.m_strServiceId = "O'";
    added.m_strPermissionId = "X'Y";
    added.m_strName = "Quoted 'one'";
    // This state is given on purpose although Add does not keep it: the row read back below has
    // state 0.
    added.m_nState = 3;
    ASSERT_TRUE(factory.Add(added));
    EXPECT_EQ(12, factory.Count());
    std::vector<QVDB::SPermissionEntry> service;
    factory.GetServicePerms(LString("O'"), service);
    ASSERT_EQ(1u, service.size());
    EXPECT_EQ("O'.X'Y:0", PermText(service[0])); // the new row has no state bits
    EXPECT_EQ("Quoted 'one'", service[0].m_strName);
    service.clear();
    factory.GetServicePerms(LString("TM"), service);
    EXPECT_EQ(11u, service.size());

    Exec("DELETE FROM QVPERMISSION");
    EXPECT_EQ(0, factory.Count());
}

TEST_P(Roles, PermissionRowsOfARole)
{
    NGDB::LRoleFactoryImpl factory(m_pDatabase);
    TPtr<QVDB::IRole> role = NewRole(factory, "Checker", 0);
    ASSERT_GT(factory.Add(role), 0);
    // The list starts with one blank entry, so a call that finds no rows can be told from one that
    // clears or fills the vector.
    std::vector<QVDB::SPermissionEntry> list(1);
    role->GetPermissions(list);
    EXPECT_EQ(1u, list.size()); // none: the list stays as it was

    const LString tm("TM");
    EXPECT_FALSE(role->HasPermission(tm, LString("ADM")));
    ASSERT_TRUE(role->AddPermission(tm, LString("ADM"), 1));
    ASSERT_TRUE(role->AddPermission(tm, LString("CXR"), 2));
    // The same permission is accepted a second time and makes a second row, which the joined list
    // below shows as TM.CXR twice.
    ASSERT_TRUE(role->AddPermission(tm, LString("CXR"), 2)); // the table has no key
    ASSERT_TRUE(role->AddPermission(LString("O'"), LString("X'Y"), 0));
    EXPECT_TRUE(role->HasPermission(tm, LString("ADM")));
    EXPECT_TRUE(role->HasPermission(tm, LString("CXR")));
    EXPECT_TRUE(role->HasPermission(LString("O'"), LString("X'Y")));
    EXPECT_FALSE(role->HasPermission(tm, LString("PED")));

    // The listed state is the catalogue's; rows without a catalogue entry are not listed.
    list.clear();
    role->GetPermissions(list);
    EXPECT_EQ("TM.ADM:1;TM.CXR:3;TM.CXR:3;", Joined(list, &PermText));

    const std::string state = "SELECT RP_STATE FROM QVROLEPERMISSION WHERE RP_PMUID = 'ADM' AND RP_RLUID = " +
                              std::to_string(role->GetRoleId());
    // Setting adds bits to those present and clearing takes away just the named ones: the row
    // starts at 1, 1 | 12 gives 13, and 13 without 4 leaves 9.
    ASSERT_TRUE(role->SetPermissionState(tm, LString("ADM"), 4 | 8));
    EXPECT_EQ(13, Scalar(state));
    ASSERT_TRUE(role->ClearPermissionState(tm, LString("ADM"), 4));
    EXPECT_EQ(9, Scalar(state));
    ASSERT_TRUE(role->SetPermissionState(LString("O'"), LString("X'Y"), 2));
    EXPECT_EQ(2, Scalar("SELECT RP_STATE FROM QVROLEPERMISSION WHERE RP_SUID = 'O'''"));

    ASSERT_TRUE(role->RemovePermission(tm, LString("CXR")));
    // One removal took both CXR rows; had it taken a single row, the permission would still be
    // found here.
    EXPECT_FALSE(role->HasPermission(tm, LString("CXR")));
    EXPECT_TRUE(role->HasPermission(tm, LString("ADM")));

    role->GetName() = "Checker's";
    role->GetType() = 1;
    // The getters return references, so the two assignments above change the entity in memory; the
    // row changes when Store writes it.
    ASSERT_TRUE(role->Store());
    EXPECT_EQ("Checker's:1", Text("SELECT RL_NAME || ':' || CAST(RL_TYPE AS VARCHAR(10)) FROM QVROLE WHERE RL_UID = " +
                                  std::to_string(role->GetRoleId())));

    NGDB::LRoleImpl copy(m_pDatabase);
    // Assign takes over the role's number along with name and type, so the copy stands for the
    // same row and not for a new role.
    copy.Assign(*role);
    EXPECT_EQ(role->GetRoleId(), copy.GetRoleId());
    EXPECT_EQ("Checker's", copy.GetName());
    EXPECT_EQ(1, copy.GetType());
}

TEST_P(Roles, DeleteKeepsThePermissionRows)
{
    NGDB::LRoleFactoryImpl factory(m_pDatabase);
    TPtr<QVDB::IRole> role = NewRole(factory, "Short-lived", 0);
    ASSERT_GT(factory.Add(role), 0);
    ASSERT_TRUE(role->AddPermission(LString("TM"), LString("ADM"), 1));
    const std::string rows = "SELECT count(*) FROM QVROLEPERMISSION WHERE RP_RLUID = " + std::to_string(role->GetRoleId());
    // The permission rows are not removed with the role, and their key refuses to lose its
    // role: the delete fails and both stay.
    EXPECT_FALSE(role->Delete());
    EXPECT_TRUE(factory.FindByUID(role->GetRoleId()));
    EXPECT_EQ(1, Scalar(rows));

    // The permission row has to go before its role; with no row left that refers to the role, the
    // same Delete call now succeeds.
    ASSERT_TRUE(role->RemovePermission(LString("TM"), LString("ADM")));
    EXPECT_TRUE(role->Delete());
    EXPECT_FALSE(factory.FindByUID(role->GetRoleId()));
}

} // namespace

// Parameterised tests run only when their suite is instantiated, so the suite has to be named here
// as well as in the TEST_P lines.
TAVREL_ENGINE_SUITE(Roles);
