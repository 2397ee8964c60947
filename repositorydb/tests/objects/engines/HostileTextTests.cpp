// Text the caller gives reaches the repository as bound values: names, a location, service and
// permission codes and audit names with apostrophes, backslashes and the LIKE wildcards are
// stored as given and found only by themselves.
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LPermissionFactoryImpl.h"
#include "repositorydb/objects/LQuarrelFactoryImpl.h"
#include "repositorydb/objects/LRoleFactoryImpl.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

#include <iterator>
#include <utility>

using QVFC::LString;
using QVFC::TPtr;

namespace {

// Sends awkward text through the group, role, case and permission factories and the audit writer,
// then reads it back. The tests that search store all values first, so every lookup runs with its
// near twins present and must return exactly one row. The checking queries quote with the
// dialect's TextLiteral or pick the row by its identifier.
class HostileText : public repotest::GroupRoleTest {
protected:
    // MakeUpper works in place, so a copy is changed. The same helper prepares the stored location
    // and the expected one.
    static std::string Upper(const char* text)
    {
        LString upper(text);
        upper.MakeUpper();
        return upper;
    }
};

// Each value has a near twin that a quoting or pattern fault would confuse it with.
const char* const kNames[] = {"O'Brien", "O''Brien", "back\\slash", "back\\\\slash", "100%", "100_",
                              "a'; DELETE FROM QVQUARREL; --", "\\'", "'"};
// Codes fit the two- and three-letter service and permission columns.
const std::pair<const char*, const char*> kCodes[] = {{"'%", "\\_'"}, {"''", "%_%"}, {"\\'", "''\\"}, {"%_", "\\\\'"}};

TEST_P(HostileText, NamesAreStoredAsGivenAndFoundOnlyByThemselves)
{
    NGDB::LQuarrelFactoryImpl groups(m_pDatabase);
    NGDB::LRoleFactoryImpl roles(m_pDatabase);
    NGDB::LCaseFactoryImpl cases(m_pDatabase);
    const int32_t firm = repotest::AddBusiness(m_db);
    int n = 0;
    for (const char* name : kNames) {
        const std::string tag = std::to_string(++n);
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(groups.CreateEntity().Get()));
        // The row is added under a plain numbered name and the awkward one is written by Store, so
        // this exercises the update of an existing row. The role below goes the same way.
        group->GetName() = "group " + tag;
        group->GetType() = 0;
        group->GetIdent() = groups.Add(group);
        group->GetName() = name;
        ASSERT_TRUE(group->Store()) << name;

        TPtr<QVDB::IRole> role(dynamic_cast<QVDB::IRole*>(roles.CreateEntity().Get()));
        role->GetName() = "role " + tag;
        role->GetType() = 0;
        ASSERT_GT(roles.Add(role), 0) << name;
        role->GetName() = name;
        ASSERT_TRUE(role->Store()) << name;
        // Selected by number, so the check does not depend on quoting the name under test.
        EXPECT_EQ(name, Text("SELECT RL_NAME FROM QVROLE WHERE RL_UID = " + std::to_string(role->GetRoleId())));

        const int32_t kase = repotest::AddCase(m_db, firm, "case " + tag);
        Exec("UPDATE QVCASE SET C_LOCATION = " + m_db.GetDialect().TextLiteral(Upper(name)) +
             " WHERE C_UID = " + std::to_string(kase));
    }
    // A second loop, because the twins must already be stored. Taken as a pattern, "100%" would
    // match "100_" too and give two rows instead of one.
    for (const char* name : kNames) {
        std::vector<QVDB::SQuarrelEntry> found;
        groups.FindByName(LString(name), found);
        ASSERT_EQ(1u, found.size()) << name;
        EXPECT_EQ(name, found[0].m_strName);

        std::vector<QVDB::SCaseEntry> located;
        LString location(name);
        cases.FindByLocation(location, located);
        ASSERT_EQ(1u, located.size()) << name;
        EXPECT_EQ(Upper(name), located[0].m_strLocation);
    }
    // One group per name is still there, so the value that contains a DELETE statement was stored
    // as text and not run.
    EXPECT_EQ(static_cast<long>(std::size(kNames)), Scalar("SELECT COUNT(*) FROM QVQUARREL WHERE Q_TYPE = 0"));
}

TEST_P(HostileText, ServiceAndPermissionCodesAreBound)
{
    NGDB::LRoleFactoryImpl roles(m_pDatabase);
    NGDB::LPermissionFactoryImpl permissions(m_pDatabase);
    TPtr<QVDB::IRole> role(dynamic_cast<QVDB::IRole*>(roles.CreateEntity().Get()));
    role->GetName() = "Codes";
    role->GetType() = 0;
    ASSERT_GT(roles.Add(role), 0);
    for (const auto& [service, permission] : kCodes) {
        // The permission is entered first, since GetServicePerms below is expected to list it for
        // its service code.
        Exec("INSERT INTO QVPERMISSION (PM_SUID, PM_UID, PM_NAME, PM_STATE) VALUES (" +
             m_db.GetDialect().TextLiteral(service) + ", " + m_db.GetDialect().TextLiteral(permission) + ", " +
             m_db.GetDialect().TextLiteral(std::string(service) + "|" + permission) + ", 0)");
        ASSERT_TRUE(role->AddPermission(LString(service), LString(permission), 1)) << service;
    }
    for (const auto& [service, permission] : kCodes) {
        std::vector<QVDB::SPermissionEntry> listed;
        // As a pattern, the code "%_" would match every other service code here and list four
        // permissions instead of one.
        permissions.GetServicePerms(LString(service), listed);
        ASSERT_EQ(1u, listed.size()) << service;
        EXPECT_EQ(permission, listed[0].m_strPermissionId);
        EXPECT_TRUE(role->HasPermission(LString(service), LString(permission))) << service;
        EXPECT_FALSE(role->HasPermission(LString(service), LString("XYZ"))) << service;

        // The state was added as 1. Setting 4 and then clearing 1 must leave 4.
        ASSERT_TRUE(role->SetPermissionState(LString(service), LString(permission), 4)) << service;
        ASSERT_TRUE(role->ClearPermissionState(LString(service), LString(permission), 1)) << service;
        // The service code and the role are enough to find the row, as no service code occurs
        // twice in the table.
        EXPECT_EQ(4, Scalar("SELECT RP_STATE FROM QVROLEPERMISSION WHERE RP_SUID = " +
                            m_db.GetDialect().TextLiteral(service) + " AND RP_RLUID = " +
                            std::to_string(role->GetRoleId())))
            << service;
    }
    // Each removal takes its own row only.
    long left = static_cast<long>(std::size(kCodes));
    // Runs once all four pairs have been checked, so the first removal meets the full set. The
    // expected count then falls through 3, 2 and 1 to 0, and a removal that also hit a twin would
    // break the sequence.
    for (const auto& [service, permission] : kCodes) {
        ASSERT_TRUE(role->RemovePermission(LString(service), LString(permission))) << service;
        EXPECT_FALSE(role->HasPermission(LString(service), LString(permission))) << service;
        EXPECT_EQ(--left, Scalar("SELECT COUNT(*) FROM QVROLEPERMISSION WHERE RP_RLUID = " +
                                 std::to_string(role->GetRoleId())));
    }
}

TEST_P(HostileText, AuditNamesAndTheHostAreBound)
{
    CRepDBSimpleQuerySet set(m_pDatabase);
    for (const char* name : kNames) {
        NGDB::AdminAuditRow row(NGDB::AdminAuditEvent::eGroupAdded);
        // The name is given as plain text, so no group has to exist for it.
        row.modified = NGDB::AuditName::Text(name);
        ASSERT_TRUE(NGDB::WriteAdminAuditRow(set, row)) << name;
        // The newest row is found by its highest identifier, which keeps the awkward name out of
        // the query.
        EXPECT_EQ(name, Text("SELECT AA_ITEMMOD_NAME FROM QVAUDITADMIN WHERE AA_UID = (SELECT MAX(AA_UID) FROM "
                             "QVAUDITADMIN)"));
    }
}

} // namespace

TAVREL_ENGINE_SUITE(HostileText);
