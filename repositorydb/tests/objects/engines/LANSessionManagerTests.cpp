// The LAN user-session manager on every engine, through a factory builder opened on the test's
// server: create, set the case, touch with the sweep of other stale sessions, find, delete,
// the time-out without the option, and the failures without a builder or a session.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "repositorydb/objects/LANUserSessionManager.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/objects/LRepositoryImpl.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/tests/support/RepositoryRows.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

using QVFC::LString;
using QVFC::TPtr;

namespace {

// Each test gets a new catalog with one user and one case in it, made through a builder of its
// own. m_pDb is a raw pointer reached through that builder, so it is for use only while m_builder
// is held; the tests read and age rows through it behind the managers' backs.
class LanSessions : public repotest::RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so the flag has to be
        // looked at here before a server is touched.
        if (IsSkipped())
            return;
        // The connect data below carries no user or password, so the login has to be stored before
        // the builder connects.
        StoreServerLogin();
        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        connect.m_strHost = m_server;
        connect.m_strServer = "MSSQLSERVER";
        connect.m_strDBName = NewCatalog("Lan");
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &connect;
        m_builder = NGDB::NewFactoryBuilder(&create);
        // A failure here leaves SetUp with m_pDb still null; the test body is then not run, but
        // TearDown is.
        ASSERT_TRUE(m_builder->Init(nullptr, nullptr, false));
        m_pDb = static_cast<NGDB::LFactoryBuilderImpl&>(*m_builder).GetDatabaseObject()->GetRepositoryDB();
        m_alice = repotest::AddUser(*m_pDb, "alice");
        m_case = repotest::AddCase(*m_pDb, repotest::AddBusiness(*m_pDb));
    }
    void TearDown() override
    {
        // The builder is null when SetUp was left early by a skip, and TearDown runs in that case
        // too.
        if (m_builder)
            m_builder->Shutdown();
        m_builder.Reset();
        RepositoryTest::TearDown();
    }
    TPtr<QVDB::IUserSessionManager> Manager() { return m_builder->GetRepository()->GetUserSessionManager(); }
    std::string Where(const LString& id)
    {
        // The text starts with a blank so that it can be put straight after a statement, and
        // further conditions can follow it with AND. The dialect writes the literal, which lets
        // one text serve each engine.
        return " WHERE WS_SESSIONID = " + m_pDb->GetDialect().TextLiteral(id);
    }
    long Count(const std::string& sql) { return Scalar(*m_pDb, sql); }

    TPtr<QVDB::IFactoryBuilder> m_builder;
    CRepositoryDB* m_pDb = nullptr;
    int32_t m_alice = 0, m_case = 0;
};

TEST_P(LanSessions, CreateSetCaseTouchFindAndDelete)
{
    TPtr<QVDB::IUserSessionManager> manager = Manager();
    ASSERT_TRUE(manager);
    // Because each call gives a new object, a test must keep the manager that made a session in
    // order to go on with that session.
    EXPECT_NE(manager, Manager()); // a new manager on every call
    EXPECT_EQ(600, manager->GetSessionTimeoutInSecs());
    EXPECT_EQ(m_server + "\\MSSQLSERVER", manager->GetServerName());

    QVDB::SLoginRequirements requirements;
    requirements.m_strApplication = "Vorbex Tavrel";
    requirements.m_strClientMachine = "PC-1";
    ASSERT_TRUE(manager->Create(static_cast<unsigned long>(m_alice), requirements));
    const LString id = manager->GetSessionId();
    EXPECT_EQ(36u, id.size());
    EXPECT_EQ(1, Count("SELECT count(*) FROM QVWEBSESSION" + Where(id) + " AND WS_CASEID = 0 AND WS_ACCESSTOKEN IS NULL"));

    ASSERT_TRUE(manager->SetCase(static_cast<unsigned long>(m_case), "Data Source=c", "/cases/c"));
    unsigned long user = 0, caseNumber = 0;
    // Asked through another manager, which did not create the session, so the user and the case
    // cannot come from fields of the first one.
    EXPECT_TRUE(Manager()->FindSession(id.c_str(), user, caseNumber));
    EXPECT_EQ(static_cast<unsigned long>(m_alice), user);
    EXPECT_EQ(static_cast<unsigned long>(m_case), caseNumber);
    // The audit row opened for the case has no closing time yet; the Delete at the end must leave
    // no such open row.
    EXPECT_EQ(1, Count("SELECT count(*) FROM QVWEBSESSIONAUDIT WHERE WSA_CASECLOSED IS NULL"));

    // Touch sweeps the other stale sessions: one idle past the time-out, flagged or not.
    TPtr<QVDB::IUserSessionManager> other = Manager(), flagged = Manager();
    ASSERT_TRUE(other->Create(static_cast<unsigned long>(m_alice), requirements));
    ASSERT_TRUE(flagged->Create(static_cast<unsigned long>(m_alice), requirements));
    const CDbDialect& d = m_pDb->GetDialect();
    // 86400 seconds is a day, far beyond the time-out of 600. The statement has no condition of
    // its own: without Where() after it, it would age all the sessions.
    const std::string dayOld = "UPDATE QVWEBSESSION SET WS_LASTUPDATED = " + d.AddSeconds(d.UtcNow(), "-86400");
    EXPECT_TRUE(m_pDb->ExecuteNoRecords(dayOld + Where(other->GetSessionId()), nullptr));
    EXPECT_TRUE(m_pDb->ExecuteNoRecords(dayOld + ", WS_FLAGS = 268435456" + Where(flagged->GetSessionId()), nullptr));
    // The manager's own session is made just as old, to show that Touch renews it and does not
    // sweep it away with the others.
    EXPECT_TRUE(m_pDb->ExecuteNoRecords(dayOld + Where(id), nullptr));
    ASSERT_TRUE(manager->Touch());
    EXPECT_EQ(1, Count("SELECT count(*) FROM QVWEBSESSION" + Where(id)));
    EXPECT_EQ(0, Count("SELECT count(*) FROM QVWEBSESSION" + Where(other->GetSessionId())));
    // The session with WS_FLAGS set keeps its row although it is as old as the one that was
    // removed.
    EXPECT_EQ(1, Count("SELECT count(*) FROM QVWEBSESSION" + Where(flagged->GetSessionId())));
    // Its row is gone, so there is nothing left to renew.
    EXPECT_FALSE(other->Touch());

    // With the option stored, the sweep takes it.
    ASSERT_TRUE(m_builder->GetRepository()->SetSessionTimeout(45));
    // The manager answered 600 before and answers 45 now, so the time-out is not fixed when the
    // manager is made.
    EXPECT_EQ(45, manager->GetSessionTimeoutInSecs());

    EXPECT_TRUE(manager->Delete());
    EXPECT_EQ(0, Count("SELECT count(*) FROM QVWEBSESSION" + Where(id)));
    EXPECT_EQ(0, Count("SELECT count(*) FROM QVWEBSESSIONAUDIT WHERE WSA_CASECLOSED IS NULL"));
    // Both start at 7 so that a failed look-up that wrote zeros would be noticed.
    user = caseNumber = 7;
    EXPECT_FALSE(manager->FindSession(id.c_str(), user, caseNumber));
    EXPECT_EQ(7u, user); // unchanged
    EXPECT_EQ(7u, caseNumber);
}

TEST_P(LanSessions, FailuresAreLoggedAndAnsweredFalse)
{
    TPtr<QVDB::IUserSessionManager> manager = Manager();
    // Emptied first so that the counts below hold only what this one Touch logs: a line for the
    // missing id and a line for the failed load.
    m_sink->Clear();
    EXPECT_FALSE(manager->Touch());
    EXPECT_EQ(1, LinesWith("Invalid session ID.", CXLOG_ERROR));
    EXPECT_EQ(1, LinesWith("Failed to load user session.", CXLOG_ERROR));
    EXPECT_FALSE(manager->Delete());
    EXPECT_FALSE(manager->SetCase(1, "", ""));

    // An empty builder pointer is accepted by the constructor; it is the calls that need the
    // repository which fail and log.
    TPtr<NGDB::LLANUserSessionManager> orphan(new NGDB::LLANUserSessionManager(TPtr<QVDB::IFactoryBuilder>()));
    m_sink->Clear();
    EXPECT_FALSE(orphan->Create(1, QVDB::SLoginRequirements()));
    EXPECT_EQ(1, LinesWith("Unexpected NULL FactoryBuilder."));
    // Without a builder no option can be read, so the default of 600 is answered, and the log
    // tells that the builder was not there.
    EXPECT_EQ(600, orphan->GetSessionTimeoutInSecs());
    EXPECT_EQ(1, LinesWith("Unable to acquire builder"));
    EXPECT_FALSE(orphan->RemoveStaleSessions());
}

TAVREL_ENGINE_SUITE(LanSessions);

} // namespace
