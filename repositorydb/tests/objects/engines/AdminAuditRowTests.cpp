// The administration audit rows: the event's category, the latest session of this computer
// and the administrator program, the administrator's name, and the item names as given or as
// read by number, apostrophes included.
#include "CorvantisDB/connection/DbDialects.h"
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/objects/CAuditLogger.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

using NGDB::AdminAuditRow;
using NGDB::AuditName;
using QVFC::LIdent;
using QVFC::LString;
namespace Ev = NGDB::AdminAuditEvent;

namespace {

// Writes administration audit rows through a query set and reads the newest one back as one joined
// string, which is compared with the expected session, administrator and item names. The fixture
// supplies the database, and the tests add users, cases, a group and login sessions for the writer
// to find. One plain test needs no engine: it looks at the generated statement and its bound
// values. The last test drives the logger object and shows that it leaves the audit table as it
// was.
class AdminAuditRows : public repotest::GroupRoleTest {
protected:
    // The newest row's columns, joined by "|" (NULL as "-").
    std::string LastRow()
    {
        // Each column is cast to text before COALESCE, so that a number such as the session can
        // share the '-' fallback with the names. A row for session 7 without item names reads
        // "7|name|-|-|-".
        auto col = [&](const std::string& c) {
            const std::string sql = "SELECT COALESCE(CAST(" + c + " AS VARCHAR(100)), '-') FROM QVAUDITADMIN "
                                    "WHERE AA_UID = (SELECT max(AA_UID) FROM QVAUDITADMIN)";
            return Text(sql);
        };
        return col("AA_ASUID") + "|" + col("AA_UNAME") + "|" + col("AA_CNAME") + "|" + col("AA_ITEMMOD_NAME") + "|" +
               col("AA_ITEMAFCT_NAME");
    }
    long LastEvent() { return Scalar("SELECT AA_ECOPR FROM QVAUDITADMIN WHERE AA_UID = (SELECT max(AA_UID) FROM QVAUDITADMIN)"); }
    // The category number is looked up by its short code, so the tests do not depend on the
    // numbers a repository gives its categories.
    long EventId(const char* code) { return Scalar(std::string("SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = '") + code + "'"); }
};

TEST_P(AdminAuditRows, EveryEventIsTiedToTheLatestAdministrationSessionOfThisComputer)
{
    const std::string host = NGDB::AuditHostName();
    ASSERT_FALSE(host.empty());
    const int32_t admin = repotest::AddUser(m_db, "o'admin");
    const int32_t other = repotest::AddUser(m_db, "elsewhere");
    const int32_t member = repotest::AddUser(m_db, "d'arcy");
    const int32_t firm = repotest::AddBusiness(m_db);
    const int32_t kase = repotest::AddCase(m_db, firm, "Smith v O'Brien");
    // The doubled apostrophes are SQL quoting; the stored name is Team 'A'.
    Exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES ('Team ''A''', 0)");
    const LIdent group(static_cast<int32_t>(Scalar("SELECT max(Q_UID) FROM QVQUARREL")));
    // This session must be added before the two decoys below. They are later, so a lookup that
    // took the latest session without checking computer and program would pick one of them.
    const long session = AddSession(admin, host);
    AddSession(other, host + "-other"); // another computer's later login
    AddSession(other, host, 3);         // another program's later login on this one

    CRepDBSimpleQuerySet set(m_pDatabase);
    struct Case {
        const char* event;
        // A default AuditName leaves its column NULL, Text is stored as given, and the Of... forms
        // carry a number from which the name is read.
        AuditName caseName, modified, affected;
        const char* names; // case | modified | affected
    } cases[] = {
        {Ev::eCaseAdded, AuditName::Text("Smith v O'Brien"), AuditName::OfCase(kase), {}, "Smith v O'Brien|Smith v O'Brien|-"},
        {Ev::eCaseDeleted, {}, AuditName::OfCase(kase), {}, "-|Smith v O'Brien|-"},
        {Ev::eUserAddedToCase, AuditName::OfCase(kase), AuditName::OfCase(kase), AuditName::OfUser(member), "Smith v O'Brien|Smith v O'Brien|d'arcy"},
        {Ev::eGroupAddedToCase, AuditName::OfCase(kase), AuditName::OfCase(kase), AuditName::OfGroup(group), "Smith v O'Brien|Smith v O'Brien|Team 'A'"},
        {Ev::eGroupAdded, {}, AuditName::Text("Team 'A'"), {}, "-|Team 'A'|-"},
        {Ev::eGroupDeleted, {}, AuditName::OfGroup(group), {}, "-|Team 'A'|-"},
        {Ev::eCaseAddedToGroup, AuditName::OfCase(kase), AuditName::OfGroup(group), AuditName::OfCase(kase), "Smith v O'Brien|Team 'A'|Smith v O'Brien"},
        {Ev::eUserAddedToGroup, {}, AuditName::OfGroup(group), AuditName::OfUser(member), "-|Team 'A'|d'arcy"},
        {Ev::eUsersAdded, {}, AuditName::OfUser(member), {}, "-|d'arcy|-"},
        {Ev::eUsersDeleted, {}, AuditName::Text("d'arcy"), {}, "-|d'arcy|-"},
        {Ev::eCaseAddedToUser, AuditName::OfCase(kase), AuditName::OfUser(member), AuditName::OfCase(kase), "Smith v O'Brien|d'arcy|Smith v O'Brien"},
        {Ev::eGroupAddedToUser, {}, AuditName::OfUser(member), AuditName::OfGroup(group), "-|d'arcy|Team 'A'"},
    };
    for (const Case& c : cases) {
        // A fresh row for each event keeps names of the previous case from carrying over.
        AdminAuditRow row(c.event);
        row.caseName = c.caseName;
        row.modified = c.modified;
        row.affected = c.affected;
        ASSERT_TRUE(NGDB::WriteAdminAuditRow(set, row)) << c.event;
        // For the group deletion this expects the session number followed by "|o'admin|-|Team
        // 'A'|-".
        EXPECT_EQ(std::to_string(session) + "|o'admin|" + c.names, LastRow()) << c.event;
        EXPECT_EQ(EventId(c.event), LastEvent()) << c.event;
    }
    // The table has twelve events, so twelve dated rows show that each write added one row and
    // filled its date.
    EXPECT_EQ(12, Scalar("SELECT count(*) FROM QVAUDITADMIN WHERE AA_MOD_DATE IS NOT NULL"));

    // A second login of the administration program here: later rows name the newer session.
    const long newer = AddSession(other, host);
    ASSERT_TRUE(NGDB::WriteAdminAuditRow(set, AdminAuditRow(Ev::eGroupAdded)));
    // The administrator's name follows the session: the newer login belongs to "elsewhere", so
    // o'admin is no longer named.
    EXPECT_EQ(std::to_string(newer) + "|elsewhere|-|-|-", LastRow());

    // A connection told whom it acts for names that administrator and that administrator's
    // session, whoever logged in here later; before any session of theirs only the name.
    m_pDatabase->SetAuditUser(LIdent(admin));
    ASSERT_TRUE(NGDB::WriteAdminAuditRow(set, AdminAuditRow(Ev::eGroupAdded)));
    // The newer session of the other user is passed over, although it is the latest on this
    // computer.
    EXPECT_EQ(std::to_string(session) + "|o'admin|-|-|-", LastRow());
    m_pDatabase->SetAuditUser(LIdent(member));
    ASSERT_TRUE(NGDB::WriteAdminAuditRow(set, AdminAuditRow(Ev::eGroupAdded)));
    // This user has no session at all, so the session column stays NULL while the name is still
    // found by number.
    EXPECT_EQ("-|d'arcy|-|-|-", LastRow());
    m_pDatabase->SetAuditUser(LIdent());
}

TEST_P(AdminAuditRows, WithoutASessionTheRowHasNoSessionAndNoAdministrator)
{
    // The other computer's name starts with this one's, so matching by prefix instead of the whole
    // name would wrongly find this session.
    AddSession(repotest::AddUser(m_db, "remote"), NGDB::AuditHostName() + ".elsewhere");
    CRepDBSimpleQuerySet set(m_pDatabase);
    AdminAuditRow row(Ev::eGroupAdded);
    row.modified = AuditName::Text("Lone");
    ASSERT_TRUE(NGDB::WriteAdminAuditRow(set, row));
    EXPECT_EQ("-|-|-|Lone|-", LastRow());
    EXPECT_EQ(EventId("GADD"), LastEvent());

    // An unknown event code has no category: the row is refused, and the failure is answered.
    EXPECT_FALSE(NGDB::WriteAdminAuditRow(set, AdminAuditRow("NOSUCH")));
    // The one row is the "Lone" row written above; the refused write added nothing.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVAUDITADMIN"));
}

TEST(AdminAuditSql, UsesTheEngineRowWindowAndClockAndBindsTheTexts)
{
    // One name is given by number and one as text, to show both ways into the statement: the
    // number 7 is written into a subquery, the text is bound as a parameter.
    AdminAuditRow row(Ev::eCaseDeleted);
    row.modified = AuditName::OfCase(LIdent(static_cast<int32_t>(7)));
    row.affected = AuditName::Text("it's");
    std::vector<_variant_t> params;
    const std::string sql = NGDB::AdminAuditSql(DbDialects::Reference(), row, "it's-host", LIdent(), params).str();
    EXPECT_NE(std::string::npos, sql.find("(SELECT TOP 1 AS_UID FROM QVAUDITSESSION WHERE AS_CLIENTMACHINE = ? "
                                          "AND AS_APP_LOGIN = 2 ORDER BY AS_UID DESC)")) << sql;
    EXPECT_NE(std::string::npos, sql.find("(SELECT C_NAME FROM QVCASE WHERE C_UID = 7)")) << sql;
    EXPECT_NE(std::string::npos, sql.find(DbDialects::Reference().LocalNow())) << sql;
    // Both the host and the affected text contain "it's", so this one search shows that neither
    // was written into the statement.
    EXPECT_EQ(std::string::npos, sql.find("it's")) << sql;
    std::vector<std::string> bound;
    for (const _variant_t& value : params)
        bound.push_back(value.ToString());
    // The values stand in the order of their placeholders: host for the session, event code, host
    // again for finding the administrator's name, then the affected text.
    EXPECT_EQ((std::vector<std::string>{"it's-host", "CDL", "it's-host", "it's"}), bound);

    // With the acting administrator: the session is theirs, and the name read by their number.
    const std::string acted =
        NGDB::AdminAuditSql(DbDialects::Reference(), row, "h", LIdent(static_cast<int32_t>(42)), params).str();
    EXPECT_NE(std::string::npos, acted.find("AS_APP_LOGIN = 2 AND AS_AUID = 42 ORDER BY")) << acted;
    EXPECT_NE(std::string::npos, acted.find("(SELECT U_USERNAME FROM QVUSER WHERE U_UID = 42)")) << acted;
    // The same vector held four values from the first call, so a size of three also shows that it
    // is filled afresh. The second host value is gone because the name is now read by number 42.
    EXPECT_EQ(3u, params.size()) << "host, event, the affected text";
}

TEST_P(AdminAuditRows, TheLoggerRecordsNothingAndSaysNoSessionWasOpened)
{
    const long rows = Scalar("SELECT count(*) FROM QVAUDITADMIN");
    {
        // The inner block destroys the logger before the info lines are counted below, so a line
        // written on destruction is included.
        NGDB::CAuditLogger logger(m_pDatabase, LIdent(static_cast<int32_t>(5)));
        logger.SessionBegin();
        logger.SessionEnd();
        EXPECT_EQ(0, LinesWith("A session was never opened"));
    }
    EXPECT_EQ(1, LinesWith("A session was never opened", CXLOG_INFO));
    EXPECT_EQ(rows, Scalar("SELECT count(*) FROM QVAUDITADMIN"));
}

} // namespace

// TEST_P bodies run only when their suite is instantiated with parameters, so without this line
// the engine tests would not run.
TAVREL_ENGINE_SUITE(AdminAuditRows);
