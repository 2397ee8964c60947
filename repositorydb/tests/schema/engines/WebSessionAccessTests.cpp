// The live-session counts and lists: the "less than" boundary of the time-out by the server's
// clock, the token rules, and lists that append.
#include "repositorydb/schema/RepClientQuerySets.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"
#include "repositorydb/tests/support/RepositoryRows.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

using repotest::RepositoryTest;

namespace {

class WebSessionAccess : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        m_user = repotest::AddUser(m_db, "alice");
        m_case = repotest::AddCase(m_db, repotest::AddBusiness(m_db));
    }
    // A session last updated the given seconds ago by the server's clock.
    void Add(int n, int age, const char* token, const char* expiry = nullptr)
    {
        const CDbDialect& d = m_db.GetDialect();
        char id[64];
        std::snprintf(id, sizeof id, "{%08d-0000-0000-0000-000000000000}", n);
        Exec("INSERT INTO QVWEBSESSION (WS_SESSIONID, WS_USERID, WS_CASEID, WS_LASTUPDATED, WS_CASEDBCONN, "
             "WS_CASEFOLDER, WS_EXPIRYID, WS_ACCESSTOKEN, WS_CLIENTAPPLICATION, WS_CLIENTMACHINE) VALUES ('" +
             std::string(id) + "', " + std::to_string(m_user) + ", " + std::to_string(m_case) + ", " +
             d.AddSeconds(d.UtcNow(), std::to_string(-age)) + ", 'c', 'f', " +
             (expiry ? d.TextLiteral(expiry) : "NULL") + ", " + (token ? d.TextLiteral(token) : "NULL") +
             ", 'app', 'machine')");
    }
    int32_t m_user = 0, m_case = 0;
};

TEST_P(WebSessionAccess, CountsAtTheBoundaryAndByToken)
{
    CRepWebSessionAccessQuerySet sessions(&m_db);
    Add(1, 10, "tok");
    Add(2, 590, "tok", "expired"); // an expiry mark does not matter, only the age
    Add(3, 600, "tok");            // exactly the time-out old: not live
    Add(4, 10, "");
    Add(5, 10, nullptr);
    Add(6, 10, "other");
    struct Case {
        const char* what;
        unsigned long count;
    } cases[] = {
        {"by user and case", sessions.CountByUserAndCase(&m_user, &m_case)},
        {"token, user and case", sessions.CountByTokenUserAndCase("tok", &m_user, &m_case)},
        {"empty token matches empty and NULL", sessions.CountByToken("", &m_user)},
        {"other tokens than tok, only different", sessions.CountByOtherToken("tok", true, &m_user)},
        {"other tokens than tok, not empty", sessions.CountByOtherToken("tok", false, &m_user)},
        {"any non-empty token", sessions.CountByOtherToken("", false, nullptr)},
    };
    const unsigned long expected[] = {5, 2, 2, 2, 1, 3};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(expected[i], cases[i].count) << cases[i].what;

    CSessionTimeoutOptionQuerySet timeout(&m_db);
    ASSERT_TRUE(timeout.SetSessionTimeout(60));
    EXPECT_EQ(4u, sessions.CountByUserAndCase(&m_user, nullptr));
}

TEST_P(WebSessionAccess, ListsAppendWithTheUsersText)
{
    CRepWebSessionAccessQuerySet sessions(&m_db);
    Add(1, 10, "tok");
    Add(2, 10, "tok");
    std::vector<SAccessListItem> items(2);
    EXPECT_EQ(4u, sessions.ListByToken("tok", &m_user, items));
    EXPECT_EQ("alice (Last, First)", items[2].m_strUser.str());
    EXPECT_EQ("app", items[2].m_strClientApplication.str());
    EXPECT_EQ("machine", items[3].m_strClientMachine.str());
    items.clear();
    EXPECT_EQ(1u, sessions.ListExcludingSession("tok", &m_user, &m_case, "00000001-0000-0000-0000-000000000000", items));
    items.clear();
    EXPECT_EQ(1u, sessions.ListForSession("tok", &m_user, &m_case, "{00000002-0000-0000-0000-000000000000}", items));
}

TEST_P(WebSessionAccess, TokensAreBoundAndStayOutOfTheLog)
{
    CRepWebSessionAccessQuerySet sessions(&m_db);
    // Each token has a near twin that a quoting fault would confuse it with.
    const char* const tokens[] = {"O'Brien", "O''Brien", "back\\slash", "back\\\\slash",
                                  "'; DELETE FROM QVWEBSESSION; --", "\\'", "?"};
    const unsigned long others = std::size(tokens) - 1;
    int n = 0;
    for (const char* token : tokens)
        Add(++n, 10, token);
    for (const char* token : tokens) {
        EXPECT_EQ(1u, sessions.CountByToken(token, &m_user)) << token;
        EXPECT_EQ(1u, sessions.CountByTokenUserAndCase(token, &m_user, &m_case)) << token;
        EXPECT_EQ(others, sessions.CountByOtherToken(token, true, &m_user)) << token;
        std::vector<SAccessListItem> items;
        EXPECT_EQ(1u, sessions.ListByToken(token, &m_user, items)) << token;
        items.clear();
        EXPECT_EQ(others, sessions.ListByOtherToken(token, &m_user, items)) << token;
    }

    // A statement that fails is logged without the token it was given.
    Exec("ALTER TABLE QVWEBSESSION RENAME TO QVWEBSESSION_AWAY");
    m_sink->Clear();
    std::vector<SAccessListItem> items;
    EXPECT_EQ(0u, sessions.CountByToken("secret-token", &m_user));
    EXPECT_EQ(0u, sessions.ListByToken("secret-token", &m_user, items));
    EXPECT_EQ(0u, sessions.ListForSession("secret-token", &m_user, &m_case, "{00000001-0000-0000-0000-000000000000}",
                                          items));
    ASSERT_FALSE(m_sink->Lines().empty());
    for (const CCXMemorySink::Line& line : m_sink->Lines())
        EXPECT_EQ(std::string::npos, line.text.find("secret-token")) << line.text;
}

} // namespace

TAVREL_ENGINE_SUITE(WebSessionAccess);
