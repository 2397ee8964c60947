// The web-session factory and entity on every engine: adds under fresh GUIDs with retries,
// live finds, flags, expiry, the user-tracking audit trail of the session entity, abandoned
// visits, the tracking report and its applications.
#include "platform/ado/AdoVariant.h"
#include "repositorydb/objects/LWebSessionFactoryImpl.h"
#include "repositorydb/objects/LWebSessionImpl.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

#include <algorithm>
#include <cctype>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Fails the first inserts, as a clash of ids or a lost connection would.
class FailingInserts : public NGDB::LWebSessionFactoryImpl {
public:
    // The count covers the leading calls of InsertSessionRow only: with 1 the second try reaches
    // the real insert, with 5 the first five tries all fail.
    FailingInserts(const TPtr<NGDB::IDatabase>& database, int failures)
        : NGDB::LWebSessionFactoryImpl(database), m_nFailures(failures)
    {
    }
    // Ids in the order they were tried, failed tries included, so the size is the number of
    // attempts and neighbouring entries show whether a retry drew a new GUID.
    std::vector<std::string> m_tried;

protected:
    bool InsertSessionRow(CRepWebSessionQuerySet& set) override
    {
        m_tried.push_back(set.m_strSessionId.str());
        // The value before the decrement decides. Starting at 1, the first call sees 1 and fails,
        // the second sees 0 and goes on to the base class. A failed try returns before it touches
        // the database, so it leaves no row behind.
        if (m_nFailures-- > 0)
            return false;
        return NGDB::LWebSessionFactoryImpl::InsertSessionRow(set);
    }

private:
    // Goes below zero once the failures are used up, which still reads as none left.
    int m_nFailures;
};

// Fixture with a factory and one business, user and case, whose ids the tests put into sessions
// and audit rows. Added goes through the factory, while Idle and Visit write by plain SQL, to
// reach states such as an old timestamp or a visit without a session that the factory would not
// produce on demand.
class WebSessions : public repotest::GroupRoleTest {
protected:
    void SetUp() override
    {
        GroupRoleTest::SetUp();
        // A skip in the base SetUp does not leave this override, so it has to return itself before
        // the database is used.
        if (IsSkipped())
            return;
        m_factory = new NGDB::LWebSessionFactoryImpl(m_pDatabase);
        m_business = repotest::AddBusiness(m_db);
        m_alice = repotest::AddUser(m_db, "alice");
        m_case = repotest::AddCase(m_db, m_business, "Smith v Jones");
    }
    // Builds the entity in memory only. Its id and row come with Add, so a test can still change
    // fields in between, as the flag and NULL tests do.
    TPtr<NGDB::LWebSessionImpl> NewSession(const char* application = "Vorbex Tavrel", const char* token = "tok")
    {
        TPtr<QVDB::IEntity> entity = m_factory->CreateEntity();
        TPtr<NGDB::LWebSessionImpl> session(dynamic_cast<NGDB::LWebSessionImpl*>(entity.Get()));
        // The getters return references, and assigning through them is how the fields are set.
        session->GetUserId() = static_cast<unsigned long>(m_alice);
        session->GetClientApplication() = application;
        session->GetAccessToken() = token;
        session->GetClientMachine() = "PC-1";
        session->GetCaseDbConnection() = "";
        return session;
    }
    TPtr<NGDB::LWebSessionImpl> Added(const char* application = "Vorbex Tavrel")
    {
        TPtr<NGDB::LWebSessionImpl> session = NewSession(application);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed add is
        // noted here and the test runs on.
        EXPECT_FALSE(m_factory->Add(session).IsEmpty());
        return session;
    }
    std::string Id(QVDB::IEntity& session)
    {
        return std::string(session.GetIdent().GetData(), static_cast<size_t>(session.GetIdent().GetLength()));
    }
    std::string Where(QVDB::IEntity& session)
    {
        // The entity's id is in lower case without braces, which is not how the column holds it,
        // so SessionGuidText converts it first. The text starts with a blank and ends after the
        // condition, so callers append it to a statement and may add " AND ..." behind it.
        return " WHERE WS_SESSIONID = " + m_db.GetDialect().TextLiteral(SessionGuidText(Id(session).c_str()));
    }
    // Moves the last update back by the server's own UTC clock, so the age does not hang on the
    // clock of the test machine. Idle(session, 3600) makes the session an hour old.
    void Idle(QVDB::IEntity& session, int seconds)
    {
        const CDbDialect& d = m_db.GetDialect();
        Exec("UPDATE QVWEBSESSION SET WS_LASTUPDATED = " + d.AddSeconds(d.UtcNow(), std::to_string(-seconds)) +
             Where(session));
    }
    std::string Date(int y, int m, int d, int h, int mi, int s)
    {
        // Months count from 1 here, so 2024, 2, 29 is the leap day; the LDate values of the report
        // test count them from 0.
        return m_db.GetDialect().DateLiteral(ado::OleDateFromParts({y, m, d, h, mi, s}));
    }
    // An audit row of a visit; closed is a date literal or NULL.
    long Visit(const std::string& session, int32_t user, int32_t caseId, const std::string& opened,
               const std::string& closed, const std::string& application, int caseFlags = 0,
               const std::string& userName = "Old User", const std::string& caseName = "Old Case")
    {
        const CDbDialect& d = m_db.GetDialect();
        // The opening and closing times go in as raw SQL, which lets callers pass a literal, the
        // LocalNow expression or NULL, while the texts are quoted. The user and case names are
        // stored as given and need not match live rows, so a report shows which of the two sources
        // it took a name from.
        Exec("INSERT INTO QVWEBSESSIONAUDIT (WSA_SESSIONID, WSA_USERID, WSA_CASEID, WSA_CASEOPENED, WSA_CASECLOSED, "
             "WSA_CLIENTAPPLICATION, WSA_CLIENTMACHINE, WSA_AUDITFLAGS, WSA_AUDITUSERNAME, WSA_AUDITCASENAME, "
             "WSA_AUDITCASEFLAGS) VALUES (" +
             d.TextLiteral(SessionGuidText(session.c_str())) + ", " + std::to_string(user) + ", " +
             std::to_string(caseId) + ", " + opened + ", " + closed + ", " + d.TextLiteral(application) +
             ", 'PC', 0, " + d.TextLiteral(userName) + ", " + d.TextLiteral(caseName) + ", " +
             std::to_string(caseFlags) + ")");
        // The highest id is the row just inserted, as long as ids rise and nothing else writes to
        // the table.
        return Scalar("SELECT max(WSA_UID) FROM QVWEBSESSIONAUDIT");
    }
    long Flags(long audit) { return Scalar("SELECT WSA_AUDITFLAGS FROM QVWEBSESSIONAUDIT WHERE WSA_UID = " + std::to_string(audit)); }
    // The extra condition is put behind an existing WHERE, so it must begin with " AND".
    long Open(const std::string& where = "") { return Scalar("SELECT count(*) FROM QVWEBSESSIONAUDIT WHERE WSA_CASECLOSED IS NULL" + where); }

    TPtr<NGDB::LWebSessionFactoryImpl> m_factory;
    int32_t m_business = 0, m_alice = 0, m_case = 0;
};

// A well-formed GUID that no test adds as a session, so visits under it have no session row.
constexpr const char* kGone = "00000000-0000-4000-8000-0000000000aa";

TEST_P(WebSessions, AddRetriesWithNewGuidsAndGivesUpAfterFive)
{
    EXPECT_EQ(23, m_factory->GetKind());
    TPtr<FailingInserts> flaky(new FailingInserts(m_pDatabase, 1));
    TPtr<NGDB::LWebSessionImpl> session = NewSession();
    const LIdent id = flaky->Add(session);
    // Fatal, because the lines below index the second entry.
    ASSERT_EQ(2u, flaky->m_tried.size());
    EXPECT_NE(flaky->m_tried[0], flaky->m_tried[1]);
    // The row and the entity carry the second GUID, in its lower-case form without braces.
    EXPECT_EQ(flaky->m_tried[1], Id(*session));
    EXPECT_EQ(LIdent(flaky->m_tried[1].c_str()), id);
    EXPECT_EQ(36u, flaky->m_tried[1].size());
    EXPECT_TRUE(std::none_of(flaky->m_tried[1].begin(), flaky->m_tried[1].end(), ::isupper));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSION" + Where(*session)));
    EXPECT_EQ(1, m_factory->Count());

    // Five failures use up every attempt. A sixth try would get through to the real insert and
    // show up both as a sixth id and as a second row.
    TPtr<FailingInserts> broken(new FailingInserts(m_pDatabase, 5));
    TPtr<NGDB::LWebSessionImpl> lost = NewSession();
    EXPECT_TRUE(broken->Add(lost).IsEmpty());
    EXPECT_EQ(5u, broken->m_tried.size());
    // After giving up, the entity must not keep the id of a failed try, or it would pass for a
    // stored session.
    EXPECT_TRUE(lost->GetIdent().IsEmpty());
    EXPECT_EQ(1, m_factory->Count());
}

TEST_P(WebSessions, FindByIdReadsLiveRowsInEveryGuidForm)
{
    TPtr<NGDB::LWebSessionImpl> session = NewSession("", "");
    session->GetClientMachine() = "";
    session->GetFlags() = 5;
    // The apostrophe and the backslashes must come back unchanged, so this value tests the quoting
    // of the insert on each engine.
    session->GetCaseFolder() = "C:\\Cases\\O'Brien";
    ASSERT_FALSE(m_factory->Add(session).IsEmpty());
    // Empty token, application and machine are stored as NULL.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSION" + Where(*session) +
                        " AND WS_ACCESSTOKEN IS NULL AND WS_CLIENTAPPLICATION IS NULL AND WS_CLIENTMACHINE IS NULL"));

    // The opposite spelling of the entity's id: braces and capitals instead of neither.
    std::string upper = "{" + Id(*session) + "}";
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    for (const std::string& form : {Id(*session), upper}) {
        TPtr<QVDB::IWebSession> found = m_factory->FindByID(LString(form));
        ASSERT_TRUE(found) << form;
        EXPECT_EQ(static_cast<unsigned long>(m_alice), found->GetUserId());
        EXPECT_EQ(5u, found->GetFlags());
        EXPECT_EQ("C:\\Cases\\O'Brien", found->GetCaseFolder());
        EXPECT_EQ(0u, found->GetAuditId());
        // Compared loosely, as the row was stamped some time before this line runs.
        EXPECT_LT(std::abs(static_cast<long>(found->GetLastUpdated().GetTime() - QVFC::LDate().GetTime())), 120L);
    }
    EXPECT_FALSE(m_factory->FindByID(LString(kGone)));
    // Text that is no GUID and contains quotes must find nothing, rather than match the one row
    // present.
    EXPECT_FALSE(m_factory->FindByID(LString("x' OR '1'='1")));

    // An expired row still exists but is not found.
    Exec("UPDATE QVWEBSESSION SET WS_EXPIRYID = 'run'" + Where(*session));
    EXPECT_FALSE(m_factory->FindByID(LString(Id(*session))));
    EXPECT_EQ(1, m_factory->Count());
}

// The limit is 600 seconds: two sessions are a day old and one is new. The first run stamps only
// the unflagged idle session, the second takes both idle ones, and deleting the second run leaves
// 3 - 2 = 1 row.
TEST_P(WebSessions, ExpirySparesFlaggedSessionsUnlessAsked)
{
    TPtr<NGDB::LWebSessionImpl> idle = Added(), flagged = Added(), fresh = Added();
    Idle(*idle, 86400);
    Idle(*flagged, 86400);
    // Set after the session was made idle. Run 2 still counts it as expired, so setting a flag
    // must not renew the last update.
    flagged->SetFlag(0x80000000u);
    const LString run("it's run 1");
    m_factory->ExpireSessions(run, 600, false);
    QVDB::IWebSessionFactory::SessionList list{{LString("stale"), LString("entry")}};
    m_factory->ExpireAndListSessions(run, 600, list, false);
    ASSERT_EQ(1u, list.size()); // cleared first
    EXPECT_EQ(Id(*idle), list[0].first);
    EXPECT_EQ("it's run 1", Text("SELECT WS_EXPIRYID FROM QVWEBSESSION" + Where(*idle)));

    m_factory->ExpireSessions(LString("run 2"), 600, true);
    // GetExpiredSessions is given an empty list, so the count of 2 does not depend on whether that
    // call clears it.
    list.clear();
    m_factory->GetExpiredSessions(LString("run 2"), list);
    EXPECT_EQ(2u, list.size()); // stamped again, and the flagged one too
    m_factory->DeleteExpiredSessions(LString("run 2"));
    EXPECT_EQ(1, m_factory->Count());
    EXPECT_TRUE(m_factory->FindByID(LString(Id(*fresh))));
}

TEST_P(WebSessions, SessionKeepsOneAuditRowPerCaseVisit)
{
    // The case state of 2 is what the audit row should later show in its case flags.
    Exec("UPDATE QVCASE SET C_STATE = 2 WHERE C_UID = " + std::to_string(m_case));
    TPtr<NGDB::LWebSessionImpl> session = Added();
    session->GetCaseId() = static_cast<unsigned long>(m_case);
    ASSERT_TRUE(session->Store());
    // A second store with the same case finds the visit already open and must not begin another.
    ASSERT_TRUE(session->Store());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSIONAUDIT"));
    const long audit = Scalar("SELECT max(WSA_UID) FROM QVWEBSESSIONAUDIT");
    EXPECT_EQ(audit, Scalar("SELECT WS_AUDITID FROM QVWEBSESSION" + Where(*session)));
    const std::string row = " FROM QVWEBSESSIONAUDIT WHERE WSA_UID = " + std::to_string(audit);
    EXPECT_EQ("Tavrel", Text("SELECT WSA_CLIENTAPPLICATION" + row));
    EXPECT_EQ("First Last (alice)", Text("SELECT WSA_AUDITUSERNAME" + row));
    EXPECT_EQ("Smith v Jones", Text("SELECT WSA_AUDITCASENAME" + row));
    EXPECT_EQ(2, Scalar("SELECT WSA_AUDITCASEFLAGS" + row));
    // The audit row holds the session id in the same stored form as the session table, so the two
    // can be matched as text.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSIONAUDIT WHERE WSA_SESSIONID = " +
                        m_db.GetDialect().TextLiteral(SessionGuidText(Id(*session).c_str()))));

    // Leaving the case closes the visit and clears the session's audit row.
    session->GetCaseId() = 0;
    ASSERT_TRUE(session->Store());
    EXPECT_EQ(0, Open());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSION" + Where(*session) + " AND WS_AUDITID IS NULL"));

    // A new visit is closed when the session is deleted.
    session->GetCaseId() = static_cast<unsigned long>(m_case);
    ASSERT_TRUE(session->Store());
    EXPECT_EQ(1, Open());
    EXPECT_TRUE(session->Delete());
    EXPECT_EQ(0, Open());
    EXPECT_EQ(0, m_factory->Count());
}

// The word is cut only if it stands first and something follows it: "Vorbex Tavrel" gives
// "Tavrel", but "Vorbex" alone stays whole rather than becoming empty, and a word further inside
// is left alone.
TEST_P(WebSessions, AuditedApplicationCutsOnlyALeadingProductWord)
{
    struct {
        const char* given;
        const char* audited;
    } cases[] = {{"Vorbex Tavrel", "Tavrel"}, {"Talmer Admin", "Admin"}, {"My Vorbex Tool", "My Vorbex Tool"},
                 {"Portal (Talmer )", "Portal (Talmer )"}, {"Vorbex", "Vorbex"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.audited, NGDB::LWebSessionImpl::AuditedApplication(LString(c.given))) << c.given;
}

// Offline visits carry 4 in their case flags, joined with the case state: 4 for the untouched
// case, 2 + 4 = 6 once its state is 2.
TEST_P(WebSessions, OfflineVisitsAndStoringOnline)
{
    TPtr<NGDB::LWebSessionImpl> session = Added();
    ASSERT_TRUE(session->StoreOffline(static_cast<unsigned long>(m_case)));
    EXPECT_EQ(0u, session->GetCaseId()); // the session's own case stays
    const long first = Scalar("SELECT max(WSA_UID) FROM QVWEBSESSIONAUDIT");
    EXPECT_EQ(4, Scalar("SELECT WSA_AUDITCASEFLAGS FROM QVWEBSESSIONAUDIT WHERE WSA_UID = " + std::to_string(first)));
    EXPECT_EQ(static_cast<unsigned long>(first), session->GetAuditId());
    // While a row is held nothing more is written.
    session->StoreOffline(static_cast<unsigned long>(m_case));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSIONAUDIT"));

    Exec("UPDATE QVCASE SET C_STATE = 2 WHERE C_UID = " + std::to_string(m_case));
    // A second session of the same user on the same case gives two open offline rows, so that
    // going online has to choose between them.
    TPtr<NGDB::LWebSessionImpl> other = Added();
    other->StoreOffline(static_cast<unsigned long>(m_case));
    const long second = Scalar("SELECT max(WSA_UID) FROM QVWEBSESSIONAUDIT");
    EXPECT_EQ(6, Scalar("SELECT WSA_AUDITCASEFLAGS FROM QVWEBSESSIONAUDIT WHERE WSA_UID = " + std::to_string(second)));

    // Online closes the latest open offline row only, and the held row is kept.
    EXPECT_TRUE(session->StoreOnline(static_cast<unsigned long>(m_case)));
    // The row just closed belongs to the other session, since the match is by user and case and
    // not by session. This session therefore still holds its own row.
    EXPECT_EQ(static_cast<unsigned long>(first), session->GetAuditId());
    EXPECT_EQ(1, Open(" AND WSA_UID = " + std::to_string(first)));
    EXPECT_EQ(0, Open(" AND WSA_UID = " + std::to_string(second)));
    // The same step through the factory, case first and then user. It takes the one offline row
    // still open.
    m_factory->StoreOnline(LIdent(m_case), LIdent(m_alice));
    EXPECT_EQ(0, Open());

    m_sink->Clear();
    // No offline row is open any more. The result is true all the same, and only the log tells
    // that nothing was closed.
    EXPECT_TRUE(session->StoreOnline(static_cast<unsigned long>(m_case)));
    EXPECT_EQ(1, LinesWith("Failed to store online"));
}

// Bits add up whichever way they are set: 1 from the add, 1 | 2 = 3 through the entity, 3 | 8 = 11
// through the factory.
TEST_P(WebSessions, SetFlagOrsIntoTheRow)
{
    TPtr<NGDB::LWebSessionImpl> session = NewSession();
    session->GetFlags() = 1;
    ASSERT_FALSE(m_factory->Add(session).IsEmpty());
    session->SetFlag(2);
    EXPECT_EQ(3, Scalar("SELECT WS_FLAGS FROM QVWEBSESSION" + Where(*session)));
    m_factory->SetFlag(LString(Id(*session)), 8);
    EXPECT_EQ(11, Scalar("SELECT WS_FLAGS FROM QVWEBSESSION" + Where(*session)));
    m_factory->SetFlag(LString(kGone), 16); // no live session: nothing
    EXPECT_EQ(11, Scalar("SELECT WS_FLAGS FROM QVWEBSESSION" + Where(*session)));
}

// A visit gets mark 64 if it is open, not offline, and its session is missing or idle beyond the
// limit. Here 3600 seconds exceed 600, so the stale visit is marked along with the one that has no
// session, and the other three stay at 0.
TEST_P(WebSessions, AbandonedVisitsAreMarkedOnce)
{
    TPtr<NGDB::LWebSessionImpl> live = Added(), idle = Added();
    Idle(*idle, 3600);
    // Visits are opened here in the server's local time, whereas Idle shifts session times in UTC.
    const std::string now = m_db.GetDialect().LocalNow();
    const long gone = Visit(kGone, m_alice, m_case, now, "NULL", "App");
    const long offline = Visit(kGone, m_alice, m_case, now, "NULL", "App", 4);
    const long closed = Visit(kGone, m_alice, m_case, now, now, "App");
    const long active = Visit(Id(*live), m_alice, m_case, now, "NULL", "App");
    const long stale = Visit(Id(*idle), m_alice, m_case, now, "NULL", "App");

    std::vector<QVDB::SUserTrackingReport> list;
    // Without options the rows are marked all the same.
    EXPECT_FALSE(m_factory->GetAuditSessions(nullptr, list, 600));
    EXPECT_EQ(1, LinesWith("Audit options not provided."));
    QVDB::IWebSessionFactory::SAuditSessionOptions options;
    options.m_clientApplications.push_back(LString("App"));
    EXPECT_TRUE(m_factory->GetAuditSessions(&options, list, 600));
    // The marking has run twice by now, once in the call without options. The flag is still
    // exactly 64, so a repeat adds nothing.
    EXPECT_EQ(64, Flags(gone));
    EXPECT_EQ(64, Flags(stale));
    EXPECT_EQ(0, Flags(offline));
    EXPECT_EQ(0, Flags(closed));
    EXPECT_EQ(0, Flags(active));
    // Marking does not filter the report: all five visits carry "App" and no dates are set, so
    // open, closed and marked ones are all listed.
    EXPECT_EQ(5u, list.size());

    // No applications: false, and no statement for an engine to refuse.
    options.m_clientApplications.clear();
    m_sink->Clear();
    EXPECT_FALSE(m_factory->GetAuditSessions(&options, list, 600));
    EXPECT_EQ(1, LinesWith("failed to query for audits."));
    EXPECT_EQ(0, LinesWith("RepDBSimpleQuerySet.cpp"));
}

TEST_P(WebSessions, TrackingReportSelectsAndSorts)
{
    const int32_t bob = repotest::AddUser(m_db, "bob");
    // A small initial letter tells the sort orders apart: compared byte by byte, "aaron" would
    // come after "First" and "Gone".
    Exec("UPDATE QVUSER SET U_FIRSTNAME = 'aaron' WHERE U_UID = " + std::to_string(bob));
    const int32_t other = repotest::AddCase(m_db, m_business, "Acme ]]> Widgets");
    // No user has this id, so the report has to fall back on the name kept in the audit row and
    // add "(Deleted)".
    const int32_t gone = 9999;
    // The opening times lie on both sides of 1 March: one second before it, its first and last
    // seconds, noon, and the first second after it. The row for "Other" is inside the day but has
    // an application that is not asked for, which leaves three rows.
    Visit(kGone, m_alice, m_case, Date(2024, 2, 29, 23, 59, 59), "NULL", "Web");
    Visit(kGone, m_alice, m_case, Date(2024, 3, 1, 0, 0, 0), Date(2024, 3, 1, 5, 0, 0), "Web");
    Visit(kGone, bob, other, Date(2024, 3, 1, 23, 59, 59), Date(2024, 3, 2, 1, 0, 0), "Desk");
    Visit(kGone, gone, other, Date(2024, 3, 1, 12, 0, 0), Date(2024, 3, 1, 13, 0, 0), "Web", 0, "Gone ]]> User");
    Visit(kGone, m_alice, m_case, Date(2024, 3, 2, 0, 0, 0), "NULL", "Web");
    Visit(kGone, m_alice, m_case, Date(2024, 3, 1, 8, 0, 0), "NULL", "Other");

    QVDB::IWebSessionFactory::SAuditSessionOptions options;
    options.m_bUseDates = true;
    // LDate counts years from 1900 and months from 0, so 124, 2, 1 is 1 March 2024. The start hour
    // is later than the end hour on purpose: only the days count, and the whole of 1 March is
    // covered.
    options.m_from = QVFC::LDate(124, 2, 1, 15, 0, 0);
    options.m_to = QVFC::LDate(124, 2, 1, 9, 0, 0);
    // "desk" must still find the visit stored as "Desk".
    options.m_clientApplications = {LString("Web"), LString("desk")};
    // The options are captured by reference, so changes made between calls apply to the next run;
    // only the order is set here.
    auto run = [&](bool byUser) {
        options.m_bOrderByUser = byUser;
        std::vector<QVDB::SUserTrackingReport> list;
        EXPECT_TRUE(m_factory->GetAuditSessions(&options, list, 600));
        return list;
    };

    // By case: "Acme" before "Smith"; within Acme the users by name without regard to case
    // ("aaron" before "Gone"). A "]]>" in a name is split over two sections.
    std::vector<QVDB::SUserTrackingReport> byCase = run(false);
    ASSERT_EQ(3u, byCase.size());
    EXPECT_EQ("<![CDATA[Acme ]]]]><![CDATA[> Widgets]]>", byCase[0].m_strCase);
    // The live user row supplies the name, not the "Old User" stored with the visit.
    EXPECT_EQ("<![CDATA[aaron Last (bob)]]>", byCase[0].m_strUser);
    EXPECT_EQ("Desk", byCase[0].m_strClientApplication);
    EXPECT_EQ("<![CDATA[Gone ]]]]><![CDATA[> User (Deleted)]]>", byCase[1].m_strUser);
    EXPECT_EQ("<![CDATA[Smith v Jones]]>", byCase[2].m_strCase);
    EXPECT_EQ(m_alice, byCase[2].m_nUserId);
    EXPECT_EQ(1, byCase[2].m_caseOpened.Day());
    // The closing hour identifies the visit opened at midnight, the only Smith row inside the day.
    EXPECT_EQ(5, byCase[2].m_caseClosed.Hour());

    // By user: "aaron", "First", "Gone".
    std::vector<QVDB::SUserTrackingReport> byUser = run(true);
    ASSERT_EQ(3u, byUser.size());
    EXPECT_EQ(bob, byUser[0].m_nUserId);
    EXPECT_EQ(m_alice, byUser[1].m_nUserId);
    EXPECT_EQ(gone, byUser[2].m_nUserId);

    // Chosen cases and users: only those that still exist.
    options.m_bUseCases = true;
    options.m_cases = {LIdent(other)};
    // Both visits to this case count, including the one of the missing user, because no users are
    // chosen yet.
    EXPECT_EQ(2u, run(true).size());
    options.m_bUseUsers = true;
    options.m_users = {LIdent(bob), LIdent(gone)};
    std::vector<QVDB::SUserTrackingReport> chosen = run(true);
    // Choosing users drops the missing one although it is named in the list, so 2 rows become 1.
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(bob, chosen[0].m_nUserId);

    // Without dates the rows of 29 February and 2 March come in, by opening time.
    options = {};
    // The reset also lifts the case and user choices. Of the six visits, those for "Desk" and
    // "Other" fall away, which leaves four.
    options.m_clientApplications = {LString("Web")};
    std::vector<QVDB::SUserTrackingReport> all = run(false);
    ASSERT_EQ(4u, all.size());
    // Index 0 is the Acme visit, as cases still sort first; the opening times order the three
    // Smith visits after it.
    EXPECT_EQ(29, all[1].m_caseOpened.Day());
    EXPECT_EQ(1, all[2].m_caseOpened.Day());
    EXPECT_EQ(2, all[3].m_caseOpened.Day());

    std::vector<LString> applications{LString("kept")};
    EXPECT_TRUE(m_factory->GetClientApplications(applications));
    // The names are appended to what the list held: 1 kept entry plus 3 applications, each once
    // although "Web" has four visits, in sorted order.
    ASSERT_EQ(4u, applications.size());
    EXPECT_EQ("Desk", applications[1]);
    EXPECT_EQ("Other", applications[2]);
    EXPECT_EQ("Web", applications[3]);
}

// TEST_P bodies do not run until their suite is instantiated, which is done here with the engines.
TAVREL_ENGINE_SUITE(WebSessions);

} // namespace
