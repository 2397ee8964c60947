// Case leases and the repository manager on every engine: the lease boundary, offline and
// live leases that block, renewal, two connections racing for the same cases, memberships with
// their implicit groups and roles, and the case flags.
#include "CorvantisDB/connection/ServerClock.h"
#include "repositorydb/database/CRepositoryManager.h"
#include "repositorydb/schema/RepCaseUserQuerySets.h"
#include "repositorydb/tests/support/RepositoryRows.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <atomic>
#include <thread>

using repotest::RepositoryTest;

namespace {

class CaseLease : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        m_business = repotest::AddBusiness(m_db);
        m_case = repotest::AddCase(m_db, m_business);
        m_alice = repotest::AddUser(m_db, "alice");
        m_bob = repotest::AddUser(m_db, "bob");
    }
    int64_t Now() { return ServerEpochSecondsOrLocal(m_db); }
    void Lease(int32_t user, int64_t date, int32_t state)
    {
        Exec("INSERT INTO QVCASEUSER (CU_CUID, CU_UUID, CU_DATE, CU_STATE) VALUES (" + std::to_string(m_case) + ", " +
             std::to_string(user) + ", " + std::to_string(date) + ", " + std::to_string(state) + ")");
    }
    long Rows(const std::string& where = "") { return Scalar("SELECT count(*) FROM QVCASEUSER" + where); }

    int32_t m_business = 0, m_case = 0, m_alice = 0, m_bob = 0;
};

TEST_P(CaseLease, WhatBlocksATake)
{
    CRepositoryManager manager(&m_db);
    struct Case {
        const char* what;
        int64_t age; // seconds before now of the other user's row
        int32_t state;
        bool taken;
    } cases[] = {
        {"no row", -1, 0, true},
        {"a live lease of another user", 5, 8, false},
        {"a lease well past the time-out", 300, 8, true},
        {"an old row taken offline", 100000, 4, false},
        {"an old row with 4 among other flags", 100000, 12, true},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM QVCASEUSER");
        if (c.age >= 0)
            Lease(m_bob, Now() - c.age, c.state);
        EXPECT_EQ(c.taken, manager.SP_TAKECASELEASE(m_case, m_alice)) << c.what;
        EXPECT_EQ(c.taken ? 1 : 0, Rows(" WHERE CU_UUID = " + std::to_string(m_alice) + " AND CU_STATE = 8")) << c.what;
    }
}

TEST_P(CaseLease, BoundaryOwnLeaseAndRenewal)
{
    CRepositoryManager manager(&m_db);
    // A row exactly the time-out old has expired ("greater than" the limit holds a case). The
    // server's clock may tick between the row and the take, which only makes the row older.
    Lease(m_bob, Now() - 30, 8);
    EXPECT_TRUE(manager.SP_TAKECASELEASE(m_case, m_alice));

    // The user's own live lease blocks as well; after the time-out the row is renewed, not
    // duplicated.
    Exec("DELETE FROM QVCASEUSER");
    Lease(m_alice, Now() - 10, 8);
    EXPECT_FALSE(manager.SP_TAKECASELEASE(m_case, m_alice));
    Exec("UPDATE QVCASEUSER SET CU_DATE = " + std::to_string(Now() - 31));
    const int64_t before = Now();
    EXPECT_TRUE(manager.SP_TAKECASELEASE(m_case, m_alice));
    EXPECT_EQ(1, Rows());
    EXPECT_GE(Scalar("SELECT CU_DATE FROM QVCASEUSER"), before);

    // A case that is not in the repository is never leased.
    EXPECT_FALSE(manager.SP_TAKECASELEASE(m_case + 1000, m_alice));
    EXPECT_EQ(0, Rows(" WHERE CU_CUID = " + std::to_string(m_case + 1000)));
}

TEST_P(CaseLease, TwoConnectionsNeverBothWin)
{
    constexpr int kCases = 12;
    std::vector<int32_t> cases;
    for (int i = 0; i < kCases; ++i)
        cases.push_back(repotest::AddCase(m_db, m_business, "race" + std::to_string(i)));
    std::unique_ptr<CRepositoryDB> second(new CRepositoryDB);
    ASSERT_TRUE(second->OpenDB(RepositoryTest::m_user.c_str(), m_password.c_str(),
                               m_db.GetConnParams()->GetInitialCatalog().c_str(), m_server.c_str()));
    std::vector<std::atomic<int>> wins(kCases);
    auto take = [&](CRepositoryDB* db, int32_t user) {
        CRepositoryManager manager(db);
        for (int i = 0; i < kCases; ++i)
            if (manager.SP_TAKECASELEASE(cases[i], user))
                ++wins[i];
    };
    std::thread a(take, &m_db, m_alice), b(take, second.get(), m_bob);
    a.join();
    b.join();
    for (int i = 0; i < kCases; ++i) {
        EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVCASEUSER WHERE CU_CUID = " + std::to_string(cases[i]))) << i;
        EXPECT_EQ(1, wins[i].load()) << i;
    }
    second->Close();
}

TEST_P(CaseLease, FlagsSetResetAndRenew)
{
    CRepositoryManager manager(&m_db);
    EXPECT_FALSE(manager.SP_SETCASEFLAGS(m_case, m_alice, 0));
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(manager.SP_SETCASEFLAGS(m_case, m_alice, 3));
    EXPECT_TRUE(manager.SP_SETCASEFLAGS(m_case, m_alice, 9)); // upsert on the key: still one row
    EXPECT_EQ(1, Rows(" WHERE CU_STATE = 9"));
    EXPECT_TRUE(manager.SP_RESETCASEFLAGS(m_case, m_alice, 1));
    EXPECT_EQ(1, Rows(" WHERE CU_STATE = 8"));
    EXPECT_TRUE(manager.SP_RESETCASEFLAGS(m_case, m_alice, 8)); // nothing left: the row goes
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(manager.SP_SETCASEFLAGS(m_case, m_alice, 2));
    EXPECT_TRUE(manager.SP_RESETCASEFLAGS(m_case, m_alice, 0));
    EXPECT_EQ(0, Rows());

    // Renewal clears 905 from the expired rows, except those taken offline, and renews the
    // caller's row. Clearing an exclusive lease releases the case's offline mark as well.
    const int64_t old = Now() - 1000;
    Lease(m_bob, old, 8 | 2);
    const int32_t offline = repotest::AddUser(m_db, "carol");
    Lease(offline, old, 4 | 8);
    Lease(m_alice, old, 2);
    EXPECT_TRUE(manager.SP_RENEWCASELEASE(m_case, m_alice, 60));
    EXPECT_EQ(2, Scalar("SELECT CU_STATE FROM QVCASEUSER WHERE CU_UUID = " + std::to_string(m_bob)));
    EXPECT_EQ(8, Scalar("SELECT CU_STATE FROM QVCASEUSER WHERE CU_UUID = " + std::to_string(offline)));
    EXPECT_GT(Scalar("SELECT CU_DATE FROM QVCASEUSER WHERE CU_UUID = " + std::to_string(m_alice)), old);
}

TEST_P(CaseLease, MembershipsKeepImplicitGroupsAndRoles)
{
    CRepositoryManager manager(&m_db);
    // Without a default role a new business member gets role 6 and a warning.
    Exec("UPDATE QVROLE SET RL_STATE = 0");
    m_sink->Clear();
    ASSERT_TRUE(manager.SP_ADDBUSINESSUSER(m_business, m_alice));
    EXPECT_EQ(1, LinesWith("unable to find default role", CXLOG_WARN));
    EXPECT_EQ(6, Scalar("SELECT BUR_RLUID FROM QVBUSINESSUSERROLE WHERE BUR_UUID = " + std::to_string(m_alice)));
    ASSERT_TRUE(manager.SP_ADDBUSINESSUSER(m_business, m_alice)); // already a member
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVBUSINESSENTITYUSER"));

    // The user's implicit business role, with a permission that the case role copies.
    const uint32_t businessRole = manager.GetImplicitBusinessRole(m_business, m_alice);
    ASSERT_NE(0u, businessRole);
    EXPECT_EQ(businessRole, manager.GetImplicitBusinessRole(m_business, m_alice));
    EXPECT_EQ("<_business_implicit_" + std::to_string(businessRole) + ">",
              Text("SELECT RL_NAME FROM QVROLE WHERE RL_UID = " + std::to_string(businessRole)));
    Exec("INSERT INTO QVROLEPERMISSION (RP_RLUID, RP_SUID, RP_PMUID, RP_STATE) VALUES (" +
         std::to_string(businessRole) + ", 'TM', 'AOM', 1)");

    ASSERT_TRUE(manager.SP_ADDCASEUSER(m_case, m_alice));
    const long group = Scalar("SELECT QC_QUID FROM QVQUARRELCASE WHERE QC_CUID = " + std::to_string(m_case));
    EXPECT_EQ("<_case_implicit_" + std::to_string(group) + ">",
              Text("SELECT Q_NAME FROM QVQUARREL WHERE Q_UID = " + std::to_string(group)));
    EXPECT_EQ(1, Scalar("SELECT Q_TYPE FROM QVQUARREL WHERE Q_UID = " + std::to_string(group)));
    const uint32_t caseRole = manager.GetImplicitCaseRole(m_case, m_alice);
    ASSERT_NE(0u, caseRole);
    EXPECT_EQ("<_case_implicit_" + std::to_string(caseRole) + ">",
              Text("SELECT RL_NAME FROM QVROLE WHERE RL_UID = " + std::to_string(caseRole)));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVROLEPERMISSION WHERE RP_PMUID = 'AOM' AND RP_RLUID = " +
                        std::to_string(caseRole)));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVQUARRELUSERROLE WHERE QUR_UUID = " + std::to_string(m_alice)));

    // The same user twice: one membership, no new roles.
    const long roles = Scalar("SELECT count(*) FROM QVROLE");
    ASSERT_TRUE(manager.SP_ADDCASEUSER(m_case, m_alice));
    EXPECT_EQ(roles, Scalar("SELECT count(*) FROM QVROLE"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVQUARRELUSER"));

    // A second member keeps the group when the first leaves; the last one takes it along.
    ASSERT_TRUE(manager.SP_ADDCASEUSER(m_case, m_bob));
    ASSERT_TRUE(manager.SP_REMOVECASEUSER(m_case, m_alice));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVQUARREL WHERE Q_UID = " + std::to_string(group)));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVROLE WHERE RL_UID = " + std::to_string(caseRole)));
    ASSERT_TRUE(manager.SP_REMOVECASEUSER(m_case, m_bob));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVQUARREL WHERE Q_UID = " + std::to_string(group)));

    ASSERT_TRUE(manager.SP_REMOVEBUSINESSUSER(m_business, m_alice));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVBUSINESSENTITYUSER"));
}

// A lease held until after 2038 blocks a take, and the time-out set compares its limit whole
// once that limit passes 2038.
TEST_P(CaseLease, LeaseTimesPast2038)
{
    constexpr int64_t k2040 = 2208988800; // 2040-01-01 00:00 UTC, past 32 bits
    {
        CRepCaseUserQuerySet lease(&m_db);
        lease.m_nCaseId = m_case;
        lease.m_nUserId = m_bob;
        lease.m_nDate = k2040;
        lease.m_nState = 8;
        ASSERT_TRUE(lease.AddNew());
    }
    CRepositoryManager manager(&m_db);
    EXPECT_FALSE(manager.SP_TAKECASELEASE(m_case, m_alice));
    EXPECT_EQ(0, Rows(" WHERE CU_UUID = " + std::to_string(m_alice)));
    Lease(m_alice, k2040 + 3600, 8);

    // The leases expired by a limit a minute after bob's (a time-out that reaches forward sets
    // the limit past the server's clock): bob's only.
    CRepCaseUserQuerySetByTimeOut expired(&m_db, static_cast<int32_t>(Now() - (k2040 + 60)));
    EXPECT_GE(expired.GetLimit(), k2040 + 60);
    std::vector<int32_t> users;
    for (bool row = expired.Open() && expired.MoveFirst(); row; row = expired.MoveNext())
        users.push_back(expired.m_nUserId);
    EXPECT_EQ(std::vector<int32_t>{m_bob}, users);
}

} // namespace

TAVREL_ENGINE_SUITE(CaseLease);
