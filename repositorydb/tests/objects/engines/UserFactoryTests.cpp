// The user factory's additions, lists, audit rows, security questions and directory settings
// on every engine.
#include "CorvantisDB/connection/ServerClock.h"
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/tests/support/UserFixture.h"

#include <iterator>
#include <map>
#include <set>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Adds to the shared user fixture a clock and a ready-made new user. The tests compare what the
// factory answers with what plain SQL finds in the tables, so a change to a table or column name
// has to be made here too.
class UserFactory : public repotest::UserTest {
protected:
    // Lease ages are counted back from the server's clock, so that a difference between its clock
    // and this computer's does not make a lease look older or younger.
    int64_t Now() { return ServerEpochSecondsOrLocal(m_db); }
    TPtr<QVDB::IUser> NewUser(const std::string& name)
    {
        // The new TPtr takes its hold within this statement, while the temporary from CreateEntity
        // still keeps the entity alive.
        TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(m_factory->CreateEntity().Get()));
        // The getters hand out references, so assigning to their result sets the field.
        user->GetUserName() = name;
        user->GetFirstName() = "New";
        user->GetLastName() = "Person";
        user->GetPassword() = "typed";
        user->GetState() = 'P';
        // Derived from the name, so a test can look the user up again: "newbie" gets
        // "LEGACY-newbie".
        user->GetLegacyGuid() = "LEGACY-" + name;
        return user;
    }
    QVDB::SLoginRequirements m_req{0, "Admin", nullptr, "host-a"};
};

TEST_P(UserFactory, AddRefusesATakenNameAndKeepsAWantedIdentifier)
{
    const int32_t taken = User("taken");
    try {
        // An identifier that no user is expected to have, so the refusal can come only from the
        // name.
        const LIdent fresh(999999);
        m_factory->Add(NewUser("TAKEN"), &fresh);
        FAIL() << "no exception";
    } catch (const QVDB::Exception& e) {
        // The name is compared without regard to case, yet the message quotes it as the caller
        // wrote it: TAKEN, not the stored taken.
        EXPECT_EQ(11, e.ErrorCode());
        EXPECT_NE(std::string::npos, e.Info().find("A user with the username 'TAKEN' already exists."))
            << e.Info();
    }
    // A wanted identifier that a user has is answered as it is, and nothing is written.
    const long rows = Scalar("SELECT count(*) FROM QVUSER");
    const LIdent existing(taken);
    // "other" is a free name, so an Add that looked at the name alone would have written a row
    // here.
    EXPECT_TRUE(m_factory->Add(NewUser("other"), &existing) == existing);
    EXPECT_EQ(rows, Scalar("SELECT count(*) FROM QVUSER"));

    TPtr<QVDB::IUser> user = NewUser("newbie");
    const LIdent id = m_factory->Add(user, nullptr);
    ASSERT_FALSE(id.IsEmpty());
    // With no wanted identifier the factory chooses one, answers it and also sets it in the entity
    // passed in.
    EXPECT_TRUE(user->GetIdent() == id);
    TPtr<QVDB::IUser> read = m_factory->FindByUID(id);
    ASSERT_TRUE(read);
    EXPECT_EQ('P', read->GetState());
    // The password was given as plain text; that it opens a login shows that Add stored it in the
    // form the credential check compares with.
    EXPECT_TRUE(m_factory->FindByCredentials("newbie", "typed", true, m_req));
    EXPECT_TRUE(m_factory->MapToUID("LEGACY-newbie") == id);
    EXPECT_TRUE(m_factory->MapToUID("LEGACY-none").IsEmpty());
}

TEST_P(UserFactory, Lists)
{
    // Counted first because the database may already hold users; the checks below rely on the
    // difference of one, not on a fixed total.
    const long before = Scalar("SELECT count(*) FROM QVUSER");
    const int32_t mail = User("mail", "pw", "", "", "m@x.example", "I");
    std::vector<QVDB::SUserEntry> users;
    m_factory->GetUsers(users);
    ASSERT_EQ(before + 1, static_cast<long>(users.size()));
    auto named = std::find_if(users.begin(), users.end(), [&](const QVDB::SUserEntry& u) {
        return static_cast<int32_t>(u.m_ident.ToULong()) == mail;
    });
    ASSERT_NE(users.end(), named);
    // With both first and last name blank, the entry falls back on the mail address.
    EXPECT_EQ("m@x.example", named->m_strName);
    EXPECT_EQ(-1, named->m_nNumber);

    std::vector<QVDB::SUserEntryEx> all;
    // A null business lists every user. A role belongs to a user within a business, so the role
    // names stay empty in this form.
    m_factory->GetUsersEx(all, nullptr);
    EXPECT_EQ(users.size(), all.size());
    // The list's set was read forward only; the factory's next set counts again.
    EXPECT_EQ(static_cast<int>(all.size()), m_factory->Count());
    for (const QVDB::SUserEntryEx& u : all)
        EXPECT_EQ("", u.m_strRoleName);

    // A business: its members with their user type; one without members adds nothing.
    const int32_t role = Role("Reviewer");
    // Membership and role are two separate rows: one puts the user into the business, the other
    // gives the role that is listed as the type.
    Exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (" + std::to_string(m_business) + ", " +
         std::to_string(mail) + ")");
    Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (" + std::to_string(m_business) + ", " +
         std::to_string(mail) + ", " + std::to_string(role) + ")");
    // Starts with one blank element to show that GetUsersEx appends: the member arrives at index
    // 1. A caller that reuses a vector must clear it first.
    std::vector<QVDB::SUserEntryEx> members(1);
    const LIdent business(m_business);
    m_factory->GetUsersEx(members, &business);
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ("Reviewer", members[1].m_strRoleName);
    EXPECT_EQ('I', members[1].m_cState);
    const LIdent empty(repotest::AddBusiness(m_db, "Empty"));
    m_factory->GetUsersEx(members, &empty);
    EXPECT_EQ(2u, members.size());
}

// The last login as stored, in local time: NULL is the date of time 0, a date before 1970 or
// 1900 and a text in a shorter form read as the engine's own reading gives them.
TEST_P(UserFactory, ListedLastLoginsAreTheStoredLocalTimes)
{
    struct Case {
        const char* stored; // nullptr: NULL
        // The month counts from 0 as in the C library's tm, while the day counts from 1: February
        // 29 is 1 and 29.
        int year, month, day, hour, minute, second;
    } cases[] = {
        {nullptr, 0, 0, 0, 0, 0, 0},
        {"2024-02-29 23:59:59", 2024, 1, 29, 23, 59, 59},
        {"2023-11-15 08:05:00", 2023, 10, 15, 8, 5, 0},
        {"1969-07-20 20:17:40", 1969, 6, 20, 20, 17, 40},
        {"1899-12-30 12:00:00", 1899, 11, 30, 12, 0, 0},
        {"2024-1-5 10:20:00", 2024, 0, 5, 10, 20, 0},
    };
    std::map<int32_t, const Case*> byUser;
    for (const Case& c : cases) {
        // The map grows by one on each pass, which gives the distinct names login0 to login5.
        const int32_t id = User("login" + std::to_string(byUser.size()));
        Exec("UPDATE QVUSER SET U_LASTLOGIN = " + (c.stored ? "'" + std::string(c.stored) + "'" : std::string("NULL")) +
             " WHERE U_UID = " + std::to_string(id));
        // Points into the local array, which outlives the map's use below.
        byUser[id] = &c;
    }
    std::vector<QVDB::SUserEntryEx> all;
    m_factory->GetUsersEx(all, nullptr);
    size_t seen = 0;
    for (const QVDB::SUserEntryEx& u : all) {
        auto found = byUser.find(static_cast<int32_t>(u.m_ident.ToULong()));
        // Users that the database held before are passed over.
        if (found == byUser.end())
            continue;
        ++seen;
        const Case& c = *found->second;
        const std::string what = c.stored ? c.stored : "NULL";
        if (!c.stored) {
            EXPECT_EQ(0, u.m_lastLogin.GetTime()) << what;
            continue;
        }
        EXPECT_EQ(c.year, u.m_lastLogin.Year()) << what;
        EXPECT_EQ(c.month, u.m_lastLogin.Month()) << what;
        EXPECT_EQ(c.day, u.m_lastLogin.Day()) << what;
        EXPECT_EQ(c.hour, u.m_lastLogin.Hour()) << what;
        EXPECT_EQ(c.minute, u.m_lastLogin.Minute()) << what;
        EXPECT_EQ(c.second, u.m_lastLogin.Second()) << what;
    }
    // Without this count the test would also pass if the list left out some of the six users, as
    // their checks would simply not run.
    EXPECT_EQ(std::size(cases), seen);
}

TEST_P(UserFactory, UsersWithOfflineCases)
{
    const int32_t ann = User("ann"), ben = User("ben");
    const int32_t c1 = Case("Alpha"), c2 = Case("Beta");
    const int64_t now = Now();
    struct Row {
        // Seconds since the lease was last renewed, taken off the server's time; 7 * 24 * 3600 is
        // a week.
        int64_t age;
        int32_t state;
        // The second flag is compared only for a listed row; for the others it has no effect.
        bool listed, expired;
    } rows[] = {
        {7 * 24 * 3600, 4, true, true}, // offline: listed whatever the lease's age
        {5, 4, true, false},
        {7 * 24 * 3600, 1, false, false}, // open alone is never listed
        {5, 1, false, false},
        {5, 128, true, false}, // the replication states while their lease is live
        {5, 512 | 1, true, false},
        {31, 256, false, false},
    };
    for (const Row& c : rows) {
        // Leaves one row at most in the table, so the list's size alone tells whether this state
        // and age are listed.
        Exec("DELETE FROM QVCASEUSER");
        CaseUser(c1, ann, now - c.age, c.state);
        std::vector<QVDB::SOfflineCaseEntry> list;
        m_factory->GetUsersWithOfflineCases(list, nullptr);
        // An ASSERT, not an EXPECT: it ends the test before list[0] would be read from an empty
        // list. The rows place the end of a live lease between 5 and 31 seconds.
        ASSERT_EQ(c.listed ? 1u : 0u, list.size()) << c.state << " " << c.age;
        if (!c.listed)
            continue;
        EXPECT_EQ(c.expired, list[0].m_bExpired) << c.state << " " << c.age;
        EXPECT_EQ("Alpha", list[0].m_strCaseName);
        EXPECT_EQ("ann", list[0].m_strUserName);
        // The state comes back whole: 512 | 1 is listed for its 512 and answered as 513, with the
        // open bit still in it.
        EXPECT_EQ(c.state, list[0].m_nState);
        EXPECT_EQ(c1, static_cast<int32_t>(list[0].m_case.ToULong()));
    }

    // The lease date in the server's local time; the filter by case.
    Exec("DELETE FROM QVCASEUSER");
    CaseUser(c1, ann, now, 4);
    CaseUser(c2, ben, now, 4);
    std::vector<QVDB::SOfflineCaseEntry> list;
    const LIdent beta(c2);
    m_factory->GetUsersWithOfflineCases(list, &beta);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("ben", list[0].m_strUserName);
    const LString serverLocal = Text("SELECT " + m_db.GetDialect().LocalNow());
    const QVFC::LDate expected = ParseSqlDate(serverLocal);
    // The lease was written as epoch seconds and is read as local time. Five seconds allow for the
    // time between the two clock readings; a mix-up with UTC would be off by the zone's whole
    // offset.
    EXPECT_LE(std::llabs(static_cast<long long>(list[0].m_leaseDate.GetTime() - expected.GetTime())), 5)
        << serverLocal << " " << list[0].m_leaseDate.Format("%Y-%m-%d %H:%M:%S");
    list.clear();
    m_factory->GetUsersWithOfflineCases(list, nullptr);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("Alpha", list[0].m_strCaseName);
}

TEST_P(UserFactory, AuditSessionsAndTheAdministratorsReport)
{
    std::vector<QVDB::SAdminAuditEntry> report;
    m_factory->GetAdminAuditReport(report);
    EXPECT_TRUE(report.empty());

    // Without an administrator's session of this computer the row names nobody.
    m_factory->AuditUsersAdded("first batch");
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVAUDITADMIN WHERE AA_ASUID IS NULL AND AA_UNAME IS NULL AND "
                        "AA_ITEMMOD_NAME = 'first batch'"));

    const int32_t admin = User("admin");
    // Uses the computer name that the audit itself works with, so that the later AuditUsersAdded
    // finds this session as its own.
    const QVDB::SLoginRequirements here(0, "Admin", nullptr, NGDB::AuditHostName().c_str());
    m_factory->AuditAdminSession("admin", here);
    m_factory->AuditMoverSession("admin", QVDB::SLoginRequirements(0, "Mover", nullptr, "elsewhere"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVAUDITSESSION, QVEVENTCATEGORY WHERE AS_APP_LOGIN = EC_ID AND "
                        "EC_SNAME = 'VRTAD' AND AS_USERIPADDRESS = '0.0.0.0' AND AS_AUID = " +
                        std::to_string(admin)));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVAUDITSESSION, QVEVENTCATEGORY WHERE AS_APP_LOGIN = EC_ID AND "
                        "EC_SNAME = 'CMOV' AND AS_CLIENTMACHINE = 'elsewhere'"));
    // Holds the text that ends a CDATA section. The table keeps it as it is; the splitting is done
    // when the report is read.
    m_factory->AuditUsersAdded("x]]>y");
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVAUDITADMIN, QVEVENTCATEGORY WHERE AA_ECOPR = EC_ID AND EC_SNAME = "
                        "'SEADDD' AND AA_UNAME = 'admin' AND AA_ASUID IS NOT NULL AND AA_ITEMMOD_NAME = 'x]]>y'"));
    // Moves the first row far into the past, so that the report's order and its first date do not
    // hang on two rows written within the same second.
    Exec("UPDATE QVAUDITADMIN SET AA_MOD_DATE = '2020-01-02 03:04:05' WHERE AA_ITEMMOD_NAME = 'first batch'");

    m_factory->GetAdminAuditReport(report);
    ASSERT_EQ(2u, report.size());
    const QVDB::SAdminAuditEntry& newest = report[0];
    // The end mark is split over two sections: the first closes after x]] and the next opens with
    // >y, so a reader joins them to x]]>y again.
    EXPECT_EQ("<![CDATA[x]]]]><![CDATA[>y]]>", newest.m_strModified);
    EXPECT_EQ("<![CDATA[none]]>", newest.m_strCaseName);
    EXPECT_EQ("<![CDATA[none]]>", newest.m_strAffected);
    EXPECT_EQ("admin", newest.m_strUserName);
    EXPECT_EQ("USERS ADDED", newest.m_strEvent);
    EXPECT_EQ("2020-01-02 03:04:05", report[1].m_modified.Format("%Y-%m-%d %H:%M:%S"));
    for (const QVDB::SAdminAuditEntry& e : report) {
        // Each entry repeats the range of the whole report: the oldest date as its first, the
        // newest as its last.
        EXPECT_EQ("2020-01-02 03:04:05", e.m_first.Format("%Y-%m-%d %H:%M:%S"));
        EXPECT_EQ(newest.m_modified.GetTime(), e.m_last.GetTime());
    }
    EXPECT_EQ("<![CDATA[a]]>", NGDB::AuditCData("a"));
    // Two end marks in a row give three sections, holding ]], >]] and >, which join to the text
    // passed in.
    EXPECT_EQ("<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>", NGDB::AuditCData("]]>]]>"));
}

TEST_P(UserFactory, SecurityQuestions)
{
    const int32_t eve = User("eve");
    m_factory->SetSecurityQ(eve, "first answer", "O'Neil?");
    // The same pair again is not refused and makes a second row, which the count of 3 below
    // includes.
    m_factory->SetSecurityQ(eve, "first answer", "O'Neil?");
    m_factory->SetSecurityQ(eve, " other ", "2");
    // A preference that is no security question; counting and deleting must both pass it by.
    Exec("INSERT INTO QVUSERPREF (UP_UUID, UP_KEY, UP_VALUE) VALUES (" + std::to_string(eve) + ", 'k', 'v')");
    EXPECT_EQ(3, m_factory->GetSecurityQACount("eve"));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVUSERPREF WHERE UP_KEY LIKE '%answer%'")); // kept enciphered

    // Finds rows by their question, so both copies of O'Neil? take the new answer. The quote in it
    // also has to survive the way into the SQL.
    m_factory->UpdateSecurityQ(eve, "second", "O'Neil?");
    // An unknown question changes nothing and adds no row; the list still has three entries.
    m_factory->UpdateSecurityQ(eve, "unused", "no such question");
    // An answer holding a NUL is kept whole.
    m_factory->UpdateSecurityQ(eve, QVFC::LString("ot\0her", 6), "2");
    std::vector<QVDB::SSecurityQAEntry> list;
    m_factory->GetSecurityQA("eve", list);
    ASSERT_EQ(3u, list.size());
    // A multiset because the two equal entries must both be counted and the order of the rows is
    // not fixed.
    std::multiset<std::string> answers;
    for (const QVDB::SSecurityQAEntry& e : list) {
        answers.insert(e.m_strQuestion + "=" + e.m_strAnswer);
        EXPECT_EQ(eve, static_cast<int32_t>(e.m_user.ToULong()));
    }
    // The question is listed with a REPQ: prefix that the caller did not pass. The length 13 is
    // the 7 characters of REPQ:2= plus the 6 of the answer; without it the text would end at the
    // NUL.
    EXPECT_EQ((std::multiset<std::string>{"REPQ:O'Neil?=second", "REPQ:O'Neil?=second", std::string("REPQ:2=ot\0her", 13)}),
              answers);

    list.clear();
    m_factory->GetSecurityQA("nobody", list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(0, m_factory->GetSecurityQACount("nobody"));
    m_factory->DeleteSecurityQ(eve);
    EXPECT_EQ(0, m_factory->GetSecurityQACount("eve"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSERPREF")); // other preferences stay
    EXPECT_EQ(0, LinesWith("answer"));
}

TEST_P(UserFactory, DirectoryModeSwitchesEveryPassword)
{
    const int32_t a = User("a", "pa"), b = User("b", "pb");
    // Reads the column directly, past the factory, so the tests see the stored form itself.
    auto stored = [&](int32_t u) { return Text("SELECT U_PASSWORD FROM QVUSER WHERE U_UID = " + std::to_string(u)); };
    const std::string pa = stored(a), pb = stored(b);
    EXPECT_EQ("", m_factory->GetAuthDomain(false));

    m_factory->SetAuthDomain("corp.example", "S-1-5-21-1-2-3");
    EXPECT_EQ("corp.example", m_factory->GetAuthDomain(false));
    EXPECT_EQ("S-1-5-21-1-2-3", m_factory->GetAuthDomainSid(false));
    // Setting a domain changes the stored password of each user, so that the repository's own
    // passwords no longer match.
    EXPECT_NE(pa, stored(a));
    EXPECT_NE(pb, stored(b));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVREPOPTIONS WHERE RO_VALUE = 'corp.example'")); // enciphered

    // A second domain replaces both options; the passwords stay switched off.
    m_factory->SetAuthDomain("other.example", "");
    EXPECT_EQ("other.example", m_factory->GetAuthDomain(false));
    EXPECT_EQ("", m_factory->GetAuthDomainSid(false));
    // Both options keep their row even when the SID is empty, and the second call leaves no
    // duplicates.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVREPOPTIONS WHERE RO_KEY IN ('AuthDomain', "
                        "'CE587ACD-D252-43c8-8D79-1EB9F8566174')"));
    SetAuthMode("");
    m_factory->SetAuthDomain("", "");
    // Two calls with a domain and one without bring back the exact stored text. If the second call
    // had switched the passwords again, a single way back would not restore them.
    EXPECT_EQ(pa, stored(a));
    EXPECT_EQ(pb, stored(b));
    EXPECT_EQ("", m_factory->GetAuthDomain(false));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVREPOPTIONS WHERE RO_KEY IN ('AuthDomain', "
                        "'CE587ACD-D252-43c8-8D79-1EB9F8566174')"));
    EXPECT_TRUE(m_factory->FindByCredentials("a", "pa", true, m_req));
}

TEST_P(UserFactory, UpdateADSidTakesTheDomainEntrysSid)
{
    m_factory->UpdateADSid(false); // no domain: nothing asked
    // The directory counts its SID lookups, which shows that it was not asked, not merely that
    // nothing changed.
    EXPECT_EQ(0, m_pDirectory->m_nSidLookups);

    m_factory->SetAuthDomain("corp.example", "S-1-5-21-9-9-9");
    m_factory->UpdateADSid(false); // already set: not looked up
    EXPECT_EQ(0, m_pDirectory->m_nSidLookups);

    // An empty SID with a domain set is the one state in which the directory is asked.
    m_factory->SetAuthDomain("corp.example", "");
    try {
        m_factory->UpdateADSid(false);
        FAIL() << "no exception";
    } catch (const QVDB::Exception& e) {
        // The directory has no SID to give yet, and that is an error for the caller, not a silent
        // return.
        EXPECT_EQ(31, e.ErrorCode());
        EXPECT_NE(std::string::npos,
                  e.Info().find("You must logon to a machine with appropriate access to the correct "
                                             "domain in order to gain access to this repository.\r\nPlease contact "
                                             "your Vorbex Tavrel Administrator."))
            << e.Info();
    }
    m_pDirectory->m_strSid = "S-1-5-21-10-20-30";
    m_factory->UpdateADSid(false);
    EXPECT_EQ("S-1-5-21-10-20-30", m_factory->GetAuthDomainSid(false));
    // The option already had a row with an empty value; the SID takes its place instead of adding
    // a second row.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVREPOPTIONS WHERE RO_KEY = 'CE587ACD-D252-43c8-8D79-1EB9F8566174'"));
}

TAVREL_ENGINE_SUITE(UserFactory);

} // namespace
