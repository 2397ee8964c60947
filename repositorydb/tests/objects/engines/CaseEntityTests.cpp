// The case entity on every engine: storing and deleting with the audit row and the import
// bookkeeping, group links, the users by flags, lease age and roles, case-user rows, content
// movers, the case lock, and the revoking and copying of access in one transaction each.
#include "CorvantisDB/connection/ServerClock.h"
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/objects/LUpgradeFactoryImpl.h"
#include "repositorydb/tests/support/CaseFixture.h"

#include <set>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Exercises a case entity against a real database, mostly by calling one operation and then
// reading the tables directly. SetUp creates two users and one case and loads that case through
// the factory; the tests share it as m_case and add groups, roles and case-user rows around it.
// Leases are dated relative to the server's clock. Failures inside a transaction are provoked by
// renaming a table that a step needs, and the tests then check that earlier steps were undone.
class CaseEntity : public repotest::CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        m_factory = new NGDB::LCaseFactoryImpl(m_pDatabase);
        m_alice = repotest::AddUser(m_db, "alice");
        m_bob = repotest::AddUser(m_db, "bob");
        m_caseId = Case("O'Brien", "1", "", "", 0);
        m_case = m_factory->FindByUID(LIdent(m_caseId));
    }
    // Rows are dated by the clock of the server rather than that of the test machine, since a
    // difference between the two would shift every lease age.
    int64_t Now() { return ServerEpochSecondsOrLocal(m_db); }
    std::string C() const { return std::to_string(m_caseId); }
    long CaseState() { return Scalar("SELECT C_STATE FROM QVCASE WHERE C_UID = " + C()); }
    // max() over no rows yields one NULL, which becomes -1. That tells a missing row apart from a
    // row whose state is 0.
    long Flags(int32_t user)
    {
        return Scalar("SELECT COALESCE(max(CU_STATE), -1) FROM QVCASEUSER WHERE CU_CUID = " + C() + " AND CU_UUID = " +
                      std::to_string(user));
    }
    // A set makes the comparison independent of list order. It also merges a user who is listed
    // twice, so a test that cares about duplicates has to check the list itself.
    std::set<uint32_t> UserIds(unsigned long flags)
    {
        std::vector<QVDB::SUserEntry> list;
        m_case->GetUsers(list, flags);
        std::set<uint32_t> ids;
        for (const auto& e : list)
            ids.insert(e.m_ident.ToULong());
        return ids;
    }
    // The implicit roles' rows and permissions of the repository.
    long ImplicitRoles() { return Scalar("SELECT count(*) FROM QVROLE WHERE RL_TYPE = 1"); }
    long Permissions() { return Scalar("SELECT count(*) FROM QVROLEPERMISSION"); }
    // Adds one row for each repository permission named 'ADM'. The checks that later expect a
    // count of 1 rely on there being exactly one such permission.
    void GivePermission(int32_t role)
    {
        Exec("INSERT INTO QVROLEPERMISSION (RP_RLUID, RP_SUID, RP_PMUID, RP_STATE) SELECT " + std::to_string(role) +
             ", PM_SUID, PM_UID, 3 FROM QVPERMISSION WHERE PM_UID = 'ADM'");
    }
    // Goes from the case to its linked group of type 1, then to the user's role there, and accepts
    // only a role of type 1. An ordinary role held in the same implicit group is therefore not
    // returned.
    int32_t ImplicitRoleOf(int32_t caseId, int32_t user)
    {
        return Scalar("SELECT max(QUR_RLUID) FROM QVQUARRELUSERROLE, QVQUARRELCASE, QVQUARREL, QVROLE WHERE QUR_QUID = "
                      "QC_QUID AND QC_QUID = Q_UID AND Q_TYPE = 1 AND RL_UID = QUR_RLUID AND RL_TYPE = 1 AND QC_CUID = " +
                      std::to_string(caseId) + " AND QUR_UUID = " + std::to_string(user));
    }

    TPtr<NGDB::LCaseFactoryImpl> m_factory;
    TPtr<QVDB::ICase> m_case;
    int32_t m_alice = 0, m_bob = 0, m_caseId = 0;
};

TEST_P(CaseEntity, StoreWritesTheFieldsAndKeepsTheRepositoryId)
{
    // The stored repository number is changed behind the entity's back, and the entity is then
    // given 55. The 9 that remains after Store shows that this field is not written.
    Exec("UPDATE QVCASE SET C_RUID = 9 WHERE C_UID = " + C());
    m_case->GetName() = "Renamed";
    m_case->GetComment() = "it's done";
    m_case->GetState() = 2;
    m_case->GetRepositoryIdent() = LIdent(55);
    ASSERT_TRUE(m_case->Store());
    EXPECT_EQ("Renamed|it's done", Text("SELECT C_NAME || '|' || C_COMMENT FROM QVCASE WHERE C_UID = " + C()));
    EXPECT_EQ(2, CaseState());
    EXPECT_EQ(9, Scalar("SELECT C_RUID FROM QVCASE WHERE C_UID = " + C()));

    TPtr<QVDB::ICase> gone(dynamic_cast<QVDB::ICase*>(m_factory->CreateEntity().Get()));
    // No row has this number, so Store has nothing to update and must answer false instead of
    // inserting a case.
    gone->GetIdent() = LIdent(m_caseId + 100);
    EXPECT_FALSE(gone->Store());
}

TEST_P(CaseEntity, DeleteWritesTheAuditRowFirstAndMarksTheBookkeepingEvenWhenItFails)
{
    TPtr<NGDB::LUpgradeFactoryImpl> bookkeeping(new NGDB::LUpgradeFactoryImpl(m_pDatabase));
    const LIdent oldRepository(static_cast<uint64_t>(0xA1)), oldCase(static_cast<uint64_t>(0xC1));
    ASSERT_EQ(1u, bookkeeping->GetUpdateStatus(oldRepository));
    // Ties the old case to the new one before the delete, so that the delete has a bookkeeping
    // entry to mark.
    ASSERT_TRUE(bookkeeping->MarkCaseUpgraded(oldRepository, oldCase, static_cast<uint32_t>(m_caseId)));
    AddSession(m_alice, NGDB::AuditHostName());

    ASSERT_TRUE(m_case->Delete());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVCASE WHERE C_UID = " + C()));
    // The case row is already gone here, so the name must have been kept in the audit row itself.
    EXPECT_EQ("O'Brien", Text("SELECT AA_ITEMMOD_NAME FROM QVAUDITADMIN, QVEVENTCATEGORY WHERE AA_ECOPR = EC_ID AND "
                              "EC_SNAME = 'CDL'"));
    std::map<LIdent, uint32_t> cases;
    bookkeeping->ListUpgradedCases(oldRepository, cases);
    // Indexing the map adds a 0 for a missing key, so an entry that was lost fails this check just
    // as a wrong status does.
    EXPECT_EQ(4u, cases[oldCase]);

    // A delete that fails still marks the case.
    const int32_t other = Case("other");
    const LIdent otherOld(static_cast<uint64_t>(0xC2));
    ASSERT_TRUE(bookkeeping->MarkCaseUpgraded(oldRepository, otherOld, static_cast<uint32_t>(other)));
    // The entity has to be loaded before the rename, because afterwards the factory could not read
    // its row.
    TPtr<QVDB::ICase> doomed = m_factory->FindByUID(LIdent(other));
    // Takes the case table away so the delete must fail, while the bookkeeping tables stay usable.
    // It is not renamed back, so no later step of this test may read QVCASE.
    Exec("ALTER TABLE QVCASE RENAME TO QVCASE_AWAY");
    EXPECT_FALSE(doomed->Delete());
    bookkeeping->ListUpgradedCases(oldRepository, cases);
    EXPECT_EQ(4u, cases[otherOld]);
}

TEST_P(CaseEntity, GroupLinksLeaveTheImplicitGroupOut)
{
    const int32_t a = Group("A"), b = Group("B");
    EXPECT_TRUE(m_case->AddQuarrel(LIdent(a)));
    EXPECT_TRUE(m_case->AddQuarrel(LIdent(b)));
    ASSERT_TRUE(m_case->AddUser(LIdent(m_alice))); // makes the case's implicit group
    EXPECT_TRUE(m_case->RemoveQuarrel(LIdent(b)));
    std::vector<QVDB::SQuarrelEntry> groups;
    m_case->GetQuarrels(groups);
    // Three groups were linked: A, B and the implicit one. B was removed and the implicit one is
    // not reported, which leaves A.
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ("A", groups[0].m_strName);
    EXPECT_EQ(0, groups[0].m_nType);
    // Alice belongs to neither A nor B; she is listed through the implicit group that AddUser
    // made.
    EXPECT_EQ(std::set<uint32_t>{static_cast<uint32_t>(m_alice)}, UserIds(0));
    EXPECT_TRUE(m_case->RemoveUser(LIdent(m_alice)));
    EXPECT_TRUE(UserIds(0).empty());
}

TEST_P(CaseEntity, UsersByFlagsAndLeaseAgeByTheServersClock)
{
    const int32_t carol = repotest::AddUser(m_db, "carol");
    const int64_t now = Now();
    // The ages stand on both sides of the lease limit: 5 seconds still counts as live, 40 seconds
    // does not.
    CaseUser(m_caseId, m_alice, now - 5, 1);     // live, open
    CaseUser(m_caseId, m_bob, now - 40, 1);      // lease expired
    CaseUser(m_caseId, carol, now - 100000, 4);  // offline: age does not matter
    const auto A = static_cast<uint32_t>(m_alice), C3 = static_cast<uint32_t>(carol);
    // Bob's row has the same bit as Alice's and is missing only because of its age.
    EXPECT_EQ(std::set<uint32_t>{A}, UserIds(1));
    EXPECT_EQ(std::set<uint32_t>{C3}, UserIds(4));
    // Flags 5 ask for bits 1 and 4. Carol's state 4 matches, but age is ignored only when exactly
    // 4 is asked for, so her old row drops out.
    EXPECT_EQ(std::set<uint32_t>{A}, UserIds(5)); // not exactly the offline bit: age counts
    EXPECT_EQ(1u, m_case->GetUserFlags(LIdent(m_alice)));
    // A user without a row for this case has flags 0, which is not an error.
    EXPECT_EQ(0u, m_case->GetUserFlags(LIdent(repotest::AddUser(m_db, "nobody"))));

    // Flags 0: the members of the case's groups, or everyone when the case is open to all.
    EXPECT_TRUE(UserIds(0).empty());
    // The state is changed on the entity and not stored, so GetUsers decides by the entity's own
    // state and not by the row.
    m_case->GetState() = QVDB::ICase::kOpenToAll;
    EXPECT_EQ(Scalar("SELECT count(*) FROM QVUSER"), static_cast<long>(UserIds(0).size()));

    std::vector<QVDB::SUserEntry> list;
    m_case->GetUsers(list, 1);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("First Last", list[0].m_strName);
    EXPECT_EQ(1, list[0].m_nNumber);
}

TEST_P(CaseEntity, UsersWithRolesByGroupOrByCaseAndAMissingStateIsNoState)
{
    const int32_t group = Group("Team"), elsewhere = Group("Elsewhere");
    const int32_t reviewer = Role("Reviewer"), implicitRole = Role("<_implicit>", 1);
    Link(group, m_caseId);
    Member(group, m_alice, reviewer);
    // Bob's one role in the linked group is implicit, which leaves Alice alone in the list for the
    // case.
    Member(group, m_bob, implicitRole); // implicit roles are not listed
    Member(elsewhere, m_bob, reviewer);
    // The blank first name and empty last name leave nothing to show, so the display name falls
    // back to the e-mail address. The NULL state is there for the check on a missing state.
    Exec("UPDATE QVUSER SET U_STATE = NULL, U_EMAIL = 'a@x', U_FIRSTNAME = ' ', U_LASTNAME = '' WHERE U_UID = " +
         std::to_string(m_alice));

    std::vector<QVDB::SUserEntryEx> byCase;
    m_case->GetUsersEx(byCase, nullptr);
    ASSERT_EQ(1u, byCase.size());
    EXPECT_EQ(static_cast<uint32_t>(m_alice), byCase[0].m_ident.ToULong());
    // A NULL state arrives as a zero character, and one log line reports it.
    EXPECT_EQ('\0', byCase[0].m_cState);
    EXPECT_EQ("Reviewer", byCase[0].m_strRoleName);
    EXPECT_EQ("a@x", byCase[0].m_strDisplayName);
    EXPECT_EQ(1, LinesWith("no state"));

    std::vector<QVDB::SUserEntryEx> byGroup;
    // This group is not linked to the case. Bob is still returned, so a given group replaces the
    // case as the filter and does not narrow it.
    const LIdent other(elsewhere);
    m_case->GetUsersEx(byGroup, &other);
    ASSERT_EQ(1u, byGroup.size());
    EXPECT_EQ("bob", byGroup[0].m_strUserName);
    EXPECT_EQ("First Last", byGroup[0].m_strDisplayName);
}

TEST_P(CaseEntity, CaseUserDataAndContentMovers)
{
    // An empty list is accepted and writes no rows.
    m_case->AddCaseUserData({});
    std::vector<QVDB::SCaseUserData> rows;
    m_case->GetCaseUserData(rows);
    EXPECT_TRUE(rows.empty());
    LString mover;
    EXPECT_FALSE(m_case->GetAnyContentMover(mover));

    // Bob's state is 1024 + 1 = 1025. Bit 1024 is what makes him the content mover found below;
    // Alice's state of 1 does not qualify.
    m_case->AddCaseUserData({{LIdent(m_alice), 1700000000, 1}, {LIdent(m_bob), 1700000001, 1024 | 1}});
    m_case->GetCaseUserData(rows);
    ASSERT_EQ(2u, rows.size());
    for (const auto& row : rows) {
        // The rows are matched by user because their order is not relied on.
        const bool bob = row.m_user.ToULong() == static_cast<uint32_t>(m_bob);
        EXPECT_EQ(bob ? 1700000001 : 1700000000, row.m_nDate);
        EXPECT_EQ(bob ? 1025 : 1, row.m_nState);
    }
    EXPECT_TRUE(m_case->GetAnyContentMover(mover));
    EXPECT_EQ("bob", mover);
}

TEST_P(CaseEntity, LockCodesAndUnlockClearsBothMarks)
{
    LIdent alice(m_alice), bob(m_bob);
    // A successful lock answers 0 and leaves two marks: bit 4 in the state of the case and bit 8
    // in the user's own row.
    ASSERT_EQ(0, m_case->Lock(alice));
    EXPECT_EQ(4, CaseState() & 4);
    EXPECT_EQ(8, Flags(m_alice));
    // Code 3 means the case is already locked. The holder gets it too, so a lock cannot be taken
    // twice.
    EXPECT_EQ(3, m_case->Lock(alice));
    EXPECT_EQ(3, m_case->Lock(bob));

    EXPECT_TRUE(m_case->Unlock(alice));
    EXPECT_EQ(0, CaseState() & 4);
    EXPECT_EQ(-1, Flags(m_alice)); // the row went with its last bit
    EXPECT_TRUE(m_case->Unlock(alice)); // not locked: nothing to do

    // Another user with the case open: nothing changes.
    CaseUser(m_caseId, m_bob, Now(), 1);
    // Code 2 means another user is active. Both marks are checked afterwards, since a refused lock
    // must not leave one of them behind.
    EXPECT_EQ(2, m_case->Lock(alice));
    EXPECT_EQ(0, CaseState());
    EXPECT_EQ(-1, Flags(m_alice));

    // The case is gone: a bounded number of attempts, then failure.
    Exec("DELETE FROM QVCASEUSER");
    Exec("DELETE FROM QVCASE WHERE C_UID = " + C());
    EXPECT_EQ(4, m_case->Lock(alice));
    // The user rows were cleared before this attempt, so 0 shows that the failed lock left no row
    // for a case that does not exist.
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVCASEUSER"));
}

TEST_P(CaseEntity, ExclusiveStateOnlyWhileNoOtherUserHoldsALease)
{
    LIdent alice(m_alice);
    // Starts at a value that no step here stores, so the 0 expected below must have been written
    // by the call.
    unsigned long previous = 99;
    // No row before: the state is set and 0 comes back as the earlier state.
    ASSERT_EQ(0, m_case->SetUserFlagsIfNoOtherActive(alice, 8, previous));
    EXPECT_EQ(0u, previous);
    EXPECT_EQ(8, Flags(m_alice));
    // The state belongs to one session: a second session of the same user is refused while the
    // first holds it under a current lease, and gets it once that lease has lapsed.
    EXPECT_EQ(2, m_case->SetUserFlagsIfNoOtherActive(alice, 8, previous));
    // Dating the row an hour back stands in for a session that stopped renewing its lease.
    Exec("UPDATE QVCASEUSER SET CU_DATE = " + std::to_string(Now() - 3600) + " WHERE CU_UUID = " +
         std::to_string(m_alice));
    ASSERT_EQ(0, m_case->SetUserFlagsIfNoOtherActive(alice, 8, previous));
    // The earlier state is her own 8, left by the lapsed session. The caller gets it back even
    // though the new state is the same.
    EXPECT_EQ(8u, previous);
    // Her own row without the state does not stand in her way; its state is given back.
    Exec("UPDATE QVCASEUSER SET CU_STATE = 5 WHERE CU_UUID = " + std::to_string(m_alice));
    ASSERT_EQ(0, m_case->SetUserFlagsIfNoOtherActive(alice, 8, previous));
    EXPECT_EQ(5u, previous);
    ASSERT_TRUE(m_case->SetUserFlags(alice, previous)); // released as the upgrade does

    // Another user's lapsed lease does not count; a current one does, and nothing changes.
    CaseUser(m_caseId, m_bob, Now() - 3600, 1);
    // Bob's row still exists with state 1, but at 3600 seconds its lease has lapsed.
    EXPECT_EQ(0, m_case->SetUserFlagsIfNoOtherActive(alice, 8, previous));
    // Her state is set back to 1 so that the refusal below is due to Bob and not to her own
    // exclusive state. It also lets the last check see whether the refused call changed anything.
    Exec("UPDATE QVCASEUSER SET CU_STATE = 1 WHERE CU_UUID = " + std::to_string(m_alice));
    Exec("UPDATE QVCASEUSER SET CU_DATE = " + std::to_string(Now()) + " WHERE CU_UUID = " + std::to_string(m_bob));
    EXPECT_EQ(2, m_case->SetUserFlagsIfNoOtherActive(alice, 8, previous));
    EXPECT_EQ(1, Flags(m_alice));
}

TEST_P(CaseEntity, RevokeAllAccessRemovesImplicitAccessAndEveryLinkInOneTransaction)
{
    const int32_t team = Group("Team"), reviewer = Role("Reviewer");
    Link(team, m_caseId);
    Member(team, m_bob, reviewer);
    GivePermission(reviewer);
    // State 6 is bits 2 and 4. Revoking clears bit 2 and keeps bit 4, the lock mark, so 4 is
    // expected after success.
    Exec("UPDATE QVCASE SET C_STATE = 6 WHERE C_UID = " + C());
    // Adding Alice directly creates the implicit group and role that revoking has to remove,
    // beside the ordinary group Team.
    ASSERT_TRUE(m_case->AddUser(LIdent(m_alice)));
    const int32_t implicitRole = ImplicitRoleOf(m_caseId, m_alice);
    ASSERT_NE(0, implicitRole);
    GivePermission(implicitRole);
    // Taken before the failing attempt, so that the counts after it can show that removed roles
    // and permissions came back.
    const long roles = ImplicitRoles(), permissions = Permissions();

    // A step that fails undoes every step before it.
    Exec("ALTER TABLE QVQUARRELUSER RENAME TO QVQUARRELUSER_AWAY");
    EXPECT_FALSE(m_case->RevokeAllAccess());
    // The table must be back before the second attempt, which needs the same step to succeed.
    Exec("ALTER TABLE QVQUARRELUSER_AWAY RENAME TO QVQUARRELUSER");
    EXPECT_EQ(6, CaseState());
    EXPECT_EQ(roles, ImplicitRoles());
    EXPECT_EQ(permissions, Permissions());
    // The two links are Team and the implicit group.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVQUARRELCASE WHERE QC_CUID = " + C()));

    ASSERT_TRUE(m_case->RevokeAllAccess());
    EXPECT_EQ(4, CaseState());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVQUARRELCASE WHERE QC_CUID = " + C()));
    // The role is looked up by the number noted earlier, because the links that led to it are gone
    // by now.
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVROLE WHERE RL_UID = " + std::to_string(implicitRole)));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVROLEPERMISSION WHERE RP_RLUID = " + std::to_string(implicitRole)));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVQUARREL WHERE Q_TYPE = 1"));
    // The ordinary group, its members and its role stay.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVQUARRELUSERROLE WHERE QUR_RLUID = " + std::to_string(reviewer)));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVROLEPERMISSION WHERE RP_RLUID = " + std::to_string(reviewer)));
}

TEST_P(CaseEntity, CopyingAccessGivesTheTargetGroupsMembersAndRoleCopiesOrNothing)
{
    const int32_t team = Group("Team"), reviewer = Role("Reviewer");
    Link(team, m_caseId);
    ASSERT_TRUE(m_case->AddUser(LIdent(m_alice)));
    const int32_t implicitGroup =
        Scalar("SELECT max(QC_QUID) FROM QVQUARRELCASE, QVQUARREL WHERE QC_QUID = Q_UID AND Q_TYPE = 1 AND QC_CUID = " +
               C());
    // Alice now holds two roles in the implicit group, her implicit one and the ordinary Reviewer.
    // The copy has to treat them differently: the first is duplicated, the second is linked again
    // under the same number.
    Exec("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (" + std::to_string(implicitGroup) + ", " +
         std::to_string(m_alice) + ", " + std::to_string(reviewer) + ")");
    const int32_t sourceRole = ImplicitRoleOf(m_caseId, m_alice);
    GivePermission(sourceRole);

    const int32_t targetId = Case("Target");
    TPtr<QVDB::ICase> target = m_factory->FindByUID(LIdent(targetId));
    // Counted after the target case exists and before the copy, so any group the failed copy
    // leaves behind would show.
    const long groups = Scalar("SELECT count(*) FROM QVQUARREL");
    // Without this table the permissions of the implicit role cannot be copied, so the whole copy
    // must fail.
    Exec("ALTER TABLE QVROLEPERMISSION RENAME TO QVROLEPERMISSION_AWAY");
    EXPECT_FALSE(target->CopyUserWithImplicitRoleAssignments(LIdent(m_caseId)));
    Exec("ALTER TABLE QVROLEPERMISSION_AWAY RENAME TO QVROLEPERMISSION");
    EXPECT_EQ(groups, Scalar("SELECT count(*) FROM QVQUARREL"));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVQUARRELCASE WHERE QC_CUID = " + std::to_string(targetId)));

    ASSERT_TRUE(target->CopyUserWithImplicitRoleAssignments(LIdent(m_caseId)));
    std::vector<QVDB::SQuarrelEntry> linked;
    target->GetQuarrels(linked);
    ASSERT_EQ(1u, linked.size());
    EXPECT_EQ("Team", linked[0].m_strName);
    // GetQuarrels leaves the implicit group out, so its number is read from the tables.
    const int32_t newGroup =
        Scalar("SELECT max(QC_QUID) FROM QVQUARRELCASE, QVQUARREL WHERE QC_QUID = Q_UID AND Q_TYPE = 1 AND QC_CUID = " +
               std::to_string(targetId));
    // The name contains the group's own number, so group 12 is called "<_case_implicit_12>".
    // Copying the name of the source group would fail here.
    EXPECT_EQ("<_case_implicit_" + std::to_string(newGroup) + ">",
              Text("SELECT Q_NAME FROM QVQUARREL WHERE Q_UID = " + std::to_string(newGroup)));
    // UserIds reads m_case, so the same collecting is repeated here for the target case.
    EXPECT_EQ(std::set<uint32_t>{static_cast<uint32_t>(m_alice)}, [&] {
        std::vector<QVDB::SUserEntry> list;
        target->GetUsers(list, 0);
        std::set<uint32_t> ids;
        for (const auto& e : list)
            ids.insert(e.m_ident.ToULong());
        return ids;
    }());
    const int32_t copy = ImplicitRoleOf(targetId, m_alice);
    EXPECT_NE(0, copy);
    // The target needs a role of its own. With a shared one, a change of permissions or a
    // revocation on one case would reach the other.
    EXPECT_NE(sourceRole, copy);
    // The one permission given to the source role must have come along with the copy.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVROLEPERMISSION WHERE RP_RLUID = " + std::to_string(copy)));
    // The ordinary role appears in the new group under its original number, so it was linked and
    // not duplicated.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVQUARRELUSERROLE WHERE QUR_QUID = " + std::to_string(newGroup) +
                        " AND QUR_RLUID = " + std::to_string(reviewer)));
}

// Supplies the parameters without which the TEST_P bodies above would not run.
TAVREL_ENGINE_SUITE(CaseEntity);

} // namespace
