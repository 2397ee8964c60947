// The business entity, client session and session report sets on every engine: their rows, the
// session INSERT, and their copies into another repository with and without kept ids.
#include "repositorydb/schema/RepBusinessEntityQuerySets.h"
#include "repositorydb/schema/RepRelationQuerySets.h"
#include "repositorydb/schema/RepUserQuerySets.h"
#include "repositorydb/schema/RepWebSessionQuerySets.h"
#include "repositorydb/tests/support/RepositoryRows.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <cstdlib>

using repotest::RepositoryTest;

namespace {

// The same GUID in two spellings, as a caller may pass it and as the column holds it, so a test
// can show that both mean one session.
constexpr const char* kSessionA = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
constexpr const char* kSessionAStored = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
constexpr const char* kSessionB = "{00000000-0000-0000-0000-0000000000B2}";

// The user and case ids come from the main repository. AddSession writes them into whichever
// repository it is given, so they must exist there under the same numbers.
class BusinessAndSessionSets : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        m_user = repotest::AddUser(m_db, "alice");
        m_case = repotest::AddCase(m_db, repotest::AddBusiness(m_db));
    }
    // Works on the query set directly, below the session factory, and hands back the result of
    // AddNew so that a test can also expect a refusal.
    bool AddSession(CRepositoryDB& db, const char* id, const char* token, const char* application,
                    const char* machine)
    {
        CRepWebSessionQuerySet session(&db);
        session.m_strSessionId = id;
        session.m_nUserId = m_user;
        session.m_nCaseId = m_case;
        session.m_strCaseDbConn = "Data Source=x";
        session.m_strCaseFolder = "C:\\Cases\\O'Brien";
        session.m_strAccessToken = token;
        session.m_strClientApplication = application;
        session.m_nFlags = 3;
        session.m_strClientMachine = machine;
        return session.AddNew();
    }
    int32_t AddBusiness(CRepositoryDB& db, const char* name, bool billable = true)
    {
        CBusinessEntityQuerySet business(&db);
        EXPECT_TRUE(business.m_bBillable); // billable unless set otherwise
        // One text fills all seven name and address fields, since the tests only need them set.
        for (CString* text : {&business.m_strName, &business.m_strAddress1, &business.m_strSuburb,
                              &business.m_strCity, &business.m_strPostcode, &business.m_strCountry,
                              &business.m_strDisplayName})
            *text = name;
        business.m_strType = "F";
        business.m_strPhone = "555 'x'";
        business.m_bBillable = billable;
        business.m_strQvcId = "q";
        EXPECT_TRUE(business.AddNew());
        // Read after AddNew, which puts the new row's id into the set.
        return business.m_nId;
    }
    int32_t m_user = 0, m_case = 0;
};

TEST_P(BusinessAndSessionSets, SessionInsertWritesNullsQuotesAndTheServersUtcTime)
{
    ASSERT_TRUE(AddSession(m_db, kSessionA, "", "", ""));
    ASSERT_TRUE(AddSession(m_db, kSessionB, "tok", "app", "pc"));
    // Only the first session was added with empty texts, and each must have become NULL.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSION WHERE WS_ACCESSTOKEN IS NULL AND WS_CLIENTAPPLICATION IS "
                        "NULL AND WS_CLIENTMACHINE IS NULL"));
    // The doubled apostrophe is SQL quoting for the single one that was stored. The expiry id,
    // which AddSession does not set, is an empty text and not NULL.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVWEBSESSION WHERE WS_CASEFOLDER = 'C:\\Cases\\O''Brien' AND "
                        "WS_EXPIRYID = '' AND WS_FLAGS = 3 AND WS_CLIENTMACHINE = 'pc'"));
    const CDbDialect& d = m_db.GetDialect();
    // The server itself measures the gap between the stored time and its present UTC time. A row
    // stamped in local time would be hours off wherever local time differs from UTC.
    EXPECT_LE(std::labs(Scalar("SELECT max(" + d.SecondsBetween("WS_LASTUPDATED", d.UtcNow()) + ") FROM QVWEBSESSION")),
              60);
    CRepWebSessionAccessQuerySet access(&m_db);
    EXPECT_EQ(1u, access.CountByToken("", &m_user)); // the NULL token is the empty one

    // The id is stored braced in upper case and found by either form.
    for (const char* id : {kSessionA, kSessionAStored}) {
        CRepWebSessionQuerySetById byId(&m_db, id);
        // MoveFirst belongs to the check, as a set can open without holding a row.
        ASSERT_TRUE(byId.Open() && byId.MoveFirst()) << id;
        EXPECT_EQ(kSessionAStored, byId.m_strSessionId.str());
        EXPECT_EQ("C:\\Cases\\O'Brien", byId.m_strCaseFolder.str());
        EXPECT_EQ(m_case, byId.m_nCaseId);
        EXPECT_EQ(COleDateTime::valid, byId.m_lastUpdated.GetStatus());
        EXPECT_TRUE(byId.m_strAccessToken.IsEmpty());
    }
    // A second row of the same session is refused, and answered as false.
    EXPECT_FALSE(AddSession(m_db, kSessionAStored, "", "", ""));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVWEBSESSION"));
}

// Copies run into a second repository three ways: into empty tables, over rows already there, and
// with new ids. A repository without the tables then has to raise an exception, first as
// destination and then as source.
TEST_P(BusinessAndSessionSets, SessionsAndReportsCopyWithAndWithoutKeptIds)
{
    ASSERT_TRUE(AddSession(m_db, kSessionA, "tok", "app", "pc"));
    ASSERT_TRUE(AddSession(m_db, kSessionB, "", "", ""));
    for (int type : {7, 8}) {
        CRepWebSessionReportQuerySet report(&m_db);
        report.m_strSessionId = kSessionA; // written braced, as the session is
        report.m_strReportGuid = "r";
        report.m_nReportType = type;
        ASSERT_TRUE(report.AddNew());
        EXPECT_GT(report.m_nId, 0);
    }
    // The reports were given the id without braces, so the join on the session id gives 2 only if
    // both tables store the same spelling.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVWEBSESSIONREPORT r INNER JOIN QVWEBSESSION s ON r.WSR_SESSIONID = "
                        "s.WS_SESSIONID"));

    // True asks for a repository that already has its tables, which the rows added next need; the
    // one opened with false further down has none.
    auto other = OpenOther(true);
    const int32_t user = repotest::AddUser(*other, "alice");
    const int32_t caseId = repotest::AddCase(*other, repotest::AddBusiness(*other));
    // Session rows name their user and case by number, so both repositories must have handed out
    // the same ids before anything is copied.
    ASSERT_EQ(m_user, user);
    ASSERT_EQ(m_case, caseId);
    {
        CRepWebSessionQuerySet source(&m_db);
        // Each source set lives in a block of its own, so it is gone before the next statement
        // changes the table it read.
        EXPECT_EQ(2, source.CopyToDatabase(other.get(), false));
    }
    EXPECT_EQ(1, Scalar(*other, "SELECT count(*) FROM QVWEBSESSION WHERE WS_CLIENTMACHINE IS NULL"));
    // Kept ids: the sessions present are updated in place, not added again.
    Exec("UPDATE QVWEBSESSION SET WS_CASEFOLDER = 'moved', WS_FLAGS = 9");
    {
        CRepWebSessionQuerySet source(&m_db);
        // The result counts rows handled and not rows added: both sessions were there already, and
        // it is still 2.
        EXPECT_EQ(2, source.CopyToDatabase(other.get(), true));
    }
    EXPECT_EQ(2, Scalar(*other, "SELECT count(*) FROM QVWEBSESSION WHERE WS_CASEFOLDER = 'moved' AND WS_FLAGS = 9"));

    // Report ids kept: the destination's next report id follows them.
    Exec("DELETE FROM QVWEBSESSIONREPORT WHERE WSR_REPORTTYPE = 7");
    {
        CRepWebSessionReportQuerySet source(&m_db);
        EXPECT_EQ(1, source.CopyToDatabase(other.get(), true));
    }
    // The report left is the later of the two, so its id is one that an empty destination would
    // not have given out first. Finding it there shows that the id was kept.
    const long kept = Scalar("SELECT max(WSR_ID) FROM QVWEBSESSIONREPORT");
    EXPECT_EQ(1, Scalar(*other, "SELECT count(*) FROM QVWEBSESSIONREPORT WHERE WSR_ID = " + std::to_string(kept)));
    {
        CRepWebSessionReportQuerySet source(&m_db);
        EXPECT_EQ(1, source.CopyToDatabase(other.get(), false));
    }
    // Without kept ids the same report goes in a second time, under the number after the kept one.
    EXPECT_EQ(kept + 1, Scalar(*other, "SELECT max(WSR_ID) FROM QVWEBSESSIONREPORT"));

    auto bare = OpenOther(false);
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0) {
                CRepWebSessionQuerySet source(&m_db);
                source.CopyToDatabase(bare.get(), true);
            } else {
                CRepWebSessionReportQuerySet source(bare.get());
                source.CopyToDatabase(&m_db, true);
            }
            // Records the failure without leaving the test, so the second round still runs.
            ADD_FAILURE() << "no exception " << which;
        } catch (const CCXException& e) {
            EXPECT_EQ(which == 0 ? "Failure to open client table in destination database."
                                 : "Failure to query client table in source database.",
                      e.Text());
            EXPECT_EQ(3, e.Kind());
        }
    }
}

// Follows the ids through several copies: the business keeps its id, one added afterwards gets the
// next, and a copy without kept ids gets the one after that.
TEST_P(BusinessAndSessionSets, BusinessesCopyWithTheirMembershipsAndFirstId)
{
    const int32_t second = AddBusiness(m_db, "Second", false);
    // The case from SetUp belongs to the business that is deleted next, so it goes first.
    Exec("DELETE FROM QVCASE");
    Exec("DELETE FROM QVBUSINESSENTITY WHERE BE_UID <> " + std::to_string(second)); // the first id stays free
    {
        CBusinessEntityQuerySetById byId(&m_db, second);
        ASSERT_TRUE(byId.Open() && byId.MoveFirst());
        EXPECT_EQ("Second", byId.m_strName.str());
        EXPECT_EQ("555 'x'", byId.m_strPhone.str());
        EXPECT_FALSE(byId.m_bBillable);
    }

    auto other = OpenOther(true);
    // A start value that neither copy should leave in place, so both the 0 and the real id are
    // seen to be written.
    unsigned long firstId = 99;
    {
        CBusinessEntityQuerySet none(other.get());
        // Copies from the empty repository into the full one: no rows, and a first id of 0.
        EXPECT_EQ(0, none.CopyToDatabase(&m_db, true, &firstId));
        EXPECT_EQ(0u, firstId);
    }
    {
        CBusinessEntityQuerySet source(&m_db);
        EXPECT_EQ(1, source.CopyToDatabase(other.get(), true, &firstId));
        EXPECT_EQ(static_cast<unsigned long>(second), firstId);
    }
    EXPECT_EQ(1, Scalar(*other, "SELECT count(*) FROM QVBUSINESSENTITY WHERE BE_UID = " + std::to_string(second) +
                                    " AND BE_NAME = 'Second'"));
    EXPECT_EQ(second + 1, AddBusiness(*other, "after")); // the identity goes on past the kept id
    {
        CBusinessEntityQuerySet source(&m_db);
        // The first id is optional, and null leaves it out.
        EXPECT_EQ(1, source.CopyToDatabase(other.get(), false, nullptr));
    }
    // The kept business has the id in second and "after" has second + 1, so the new copy lands on
    // second + 2.
    EXPECT_EQ(second + 2, Scalar(*other, "SELECT max(BE_UID) FROM QVBUSINESSENTITY"));

    // Memberships: a pair the destination has is counted but not added again.
    CRepUserQuerySet users(&m_db);
    // Users go over with their ids kept, because the membership rows refer to them by number.
    ASSERT_EQ(1, users.CopyToDatabase(other.get(), true));
    Exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (" + std::to_string(second) + ", " +
         std::to_string(m_user) + ")");
    // A pair that only the destination has: it must outlive the copies and makes the third row in
    // the final count.
    ASSERT_TRUE(other->ExecuteNoRecords("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (" +
                                            std::to_string(second + 1) + ", " + std::to_string(m_user) + ")",
                                        nullptr));
    Exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (" + std::to_string(second) + ", " +
         std::to_string(repotest::AddUser(m_db, "bob")) + ")");
    // Brings over bob, who was added to the source after the first copy. Alice is already there
    // but counts too, hence 2.
    ASSERT_EQ(2, users.CopyToDatabase(other.get(), true));
    // The first round adds the pairs of alice and bob and the second adds none, yet both answer 2.
    // With the destination's own pair that makes 3 rows, not 5.
    for (int round = 0; round < 2; ++round) {
        CBusinessEntityUserQuerySet memberships(&m_db);
        EXPECT_EQ(2, memberships.CopyToDatabase(other.get()));
    }
    EXPECT_EQ(3, Scalar(*other, "SELECT count(*) FROM QVBUSINESSENTITYUSER"));

    auto bare = OpenOther(false);
    try {
        CBusinessEntityQuerySet source(&m_db);
        source.CopyToDatabase(bare.get(), true, &firstId);
        FAIL() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ("Failure to open business table in destination database.", e.Text());
    }
}

} // namespace

TAVREL_ENGINE_SUITE(BusinessAndSessionSets);
