// A list read whose statement fails (here: the connection is gone) raises the repository's
// system exception instead of answering an empty list, which its callers would take for a table
// without rows; the counts still answer -1, by which the document's load tells a lost connection.
#include "repositorydb/objects/LBusinessFactoryImpl.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LPermissionFactoryImpl.h"
#include "repositorydb/objects/LQuarrelFactoryImpl.h"
#include "repositorydb/objects/LRoleFactoryImpl.h"
#include "repositorydb/objects/LUserFactoryImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

#include <functional>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// An own type gives these tests a suite name of their own; the rows and the database object come
// from the base.
class ListReads : public repotest::GroupRoleTest {};

TEST_P(ListReads, AFailedStatementRaisesInsteadOfAnsweringAnEmptyList)
{
    const int32_t firm = repotest::AddBusiness(m_db);
    const int32_t userId = repotest::AddUser(m_db, "alice");
    const int32_t caseId = repotest::AddCase(m_db, firm, "case");
    Exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('group', 0)");
    // The insert gives no id back. The highest one is the new row because nothing else writes
    // between the two statements.
    const int32_t groupId = static_cast<int32_t>(Scalar("SELECT max(Q_UID) FROM QVQUARREL"));

    NGDB::LCaseFactoryImpl cases(m_pDatabase);
    NGDB::LUserFactoryImpl users(m_pDatabase);
    NGDB::LQuarrelFactoryImpl groups(m_pDatabase);
    NGDB::LRoleFactoryImpl roles(m_pDatabase);
    NGDB::LPermissionFactoryImpl permissions(m_pDatabase);
    NGDB::LBusinessFactoryImpl businesses(m_pDatabase);
    // The entities have to be loaded while the connection is still open, because the second pass
    // below calls their list methods after it is gone.
    TPtr<QVDB::ICase> theCase = cases.FindByUID(LIdent(caseId));
    TPtr<QVDB::IUser> theUser = users.FindByUID(LIdent(userId));
    TPtr<QVDB::IQuarrel> theGroup = groups.FindByUID(LIdent(groupId));
    TPtr<QVDB::IBusiness> theFirm = businesses.FindByUID(LIdent(firm));
    // A role that the repository already holds is enough here, so the first one listed is taken
    // instead of adding a row.
    std::vector<QVDB::SRoleEntry> allRoles;
    roles.GetAllRoles(allRoles);
    ASSERT_FALSE(allRoles.empty());
    TPtr<QVDB::IRole> theRole = roles.FindByUID(allRoles.front().m_nId);
    ASSERT_TRUE(theCase && theUser && theGroup && theFirm && theRole);

    // The lambdas below capture these lists by reference, so they are declared first and outlive
    // the table. Both passes use the same ones.
    std::vector<QVDB::SCaseEntry> caseList;
    std::vector<QVDB::SUserEntry> userList;
    std::vector<QVDB::SUserEntryEx> userExList;
    std::vector<QVDB::SQuarrelEntry> groupList;
    std::vector<QVDB::SRoleEntry> roleList;
    std::vector<QVDB::SPermissionEntry> permissionList;
    std::vector<QVDB::SBusinessEntry> businessList;
    LString pattern("c");
    const LIdent firmIdent(firm);
    // Each entry pairs a name for the failure message with a read. Having them in one table makes
    // the failing pass run exactly the calls that the working pass ran. A new list read is covered
    // by adding a line here.
    const std::pair<const char*, std::function<void()>> reads[] = {
        {"cases", [&] { cases.GetCases(caseList); }},
        {"cases by name", [&] { cases.FindByName(pattern, caseList); }},
        {"users", [&] { users.GetUsers(userList); }},
        {"users of the business", [&] { users.GetUsersEx(userExList, &firmIdent); }},
        {"groups", [&] { groups.GetQuarrels(groupList); }},
        {"groups by name", [&] { groups.FindByName(LString("group"), groupList); }},
        {"user types", [&] { roles.GetRoles(roleList); }},
        {"permissions", [&] { permissions.GetPermissions(permissionList, 0); }},
        {"businesses", [&] { businesses.GetBusinesses(businessList); }},
        {"the case's users", [&] { theCase->GetUsers(userList, 0); }},
        {"the case's groups", [&] { theCase->GetQuarrels(groupList); }},
        {"the user's groups", [&] { theUser->GetQuarrels(groupList); }},
        {"the user's cases", [&] { theUser->GetCases(caseList, 0); }},
        {"the user's businesses", [&] { theUser->GetBusinesses(businessList); }},
        {"the user's business rights", [&] { theUser->GetBusinessPerms(firmIdent, permissionList); }},
        {"the group's users", [&] { theGroup->GetUsers(userList); }},
        {"the group's cases", [&] { theGroup->GetCases(caseList); }},
        {"the type's rights", [&] { theRole->GetPermissions(permissionList); }},
        {"the business's administrators", [&] { theFirm->GetUsersWithPerm("TM", "ADM", userList); }},
    };
    // The pass on the open connection shows that each call and its statement are sound, so that an
    // exception in the second pass can be put down to the lost connection.
    for (const auto& [what, read] : reads)
        EXPECT_NO_THROW(read()) << what;

    // Closed underneath the factories and entities, which keep their database object and learn of
    // it only when a statement fails.
    m_db.GetConnection()->Close();
    for (const auto& [what, read] : reads) {
        // A flag is used so that a read which returns quietly is reported by its name and the loop
        // goes on to the others. An exception of another type is not caught here and fails the
        // test.
        bool raised = false;
        try {
            read();
        } catch (const QVDB::Exception& e) {
            raised = true;
            // The type matters as well: eSystem marks a failure of the database, whereas a refused
            // input is raised as eAppl.
            EXPECT_EQ(QVDB::Exception::eSystem, e.Type()) << what;
        }
        EXPECT_TRUE(raised) << what;
    }
    // A case, a user and a group were stored above, so a working count would be at least 1, and an
    // empty table would give 0. The value -1 can only mean that the count failed.
    EXPECT_EQ(-1, cases.Count());
    EXPECT_EQ(-1, users.Count());
    EXPECT_EQ(-1, groups.Count());
}

} // namespace

TAVREL_ENGINE_SUITE(ListReads);
