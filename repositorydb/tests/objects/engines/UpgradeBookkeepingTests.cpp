// The bookkeeping of imports on every engine: its tables made on the first status, case-blind
// as made; the status of a first meeting and after; an older case table brought up to date;
// case marks that update or insert; lists that clear their map and keep a key's first row;
// and deleted cases marked whichever old repository they came from.
#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "repositorydb/objects/LUpgradeFactoryImpl.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

using QVFC::LIdent;
using QVFC::TPtr;

namespace {

// Checks the upgrade factory from both sides: a test writes through one route, the factory or
// plain SQL, and reads through the other. Most tests call GetUpdateStatus first, because the
// bookkeeping tables come into being on that call and the marks and lists need them.
class UpgradeBookkeeping : public repotest::GroupRoleTest {
protected:
    void SetUp() override
    {
        GroupRoleTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it uses the database.
        if (IsSkipped())
            return;
        m_factory = new NGDB::LUpgradeFactoryImpl(m_pDatabase);
    }
    static LIdent Id(uint64_t number) { return LIdent(number); }
    long Tables()
    {
        // Adds up one existence query per table, so 0 means that no table is there and 5 that the
        // whole set is.
        long found = 0;
        for (const char* t : {"UPGRADE_STATUS", "UPGRADE_USERMAP", "UPGRADE_CASES", "UPGRADE_QUARRELS", "UPGRADE_ROLES"}) {
            _variant_t n;
            m_db.ExecuteScalar(m_db.GetDialect().Ddl().TableExistsQuery(), {_variant_t(std::string(t))}, n);
            found += n.ToLong();
        }
        return found;
    }

    TPtr<NGDB::LUpgradeFactoryImpl> m_factory;
    // Its text form is the 16 digits 00000000ABCDEF12. The letters in it matter: a later test
    // writes the same key in small letters and expects both to be one key.
    const LIdent m_repo = Id(0xABCDEF12);
};

TEST_P(UpgradeBookkeeping, FirstStatusMakesCaseBlindTablesThenAnswersTheStoredCode)
{
    EXPECT_EQ(0, Tables());
    EXPECT_TRUE(m_factory->MarkCaseDeleted(5)); // no bookkeeping yet: nothing to mark
    // The first meeting answers 1 but leaves a row behind that reads as 8 from the next call on.
    // The row count of 1 shows that the second call added nothing.
    EXPECT_EQ(1u, m_factory->GetUpdateStatus(m_repo));
    EXPECT_EQ(5, Tables());
    EXPECT_EQ(8u, m_factory->GetUpdateStatus(m_repo));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM UPGRADE_STATUS"));

    // Identifier texts compare without regard to case, as the tables were made.
    Exec("INSERT INTO UPGRADE_STATUS (US_STATUS, R_QVC_UID) VALUES (4, '00000000000000ab')");
    // A missed match would pass for a first meeting and answer 1 instead of the stored 4.
    EXPECT_EQ(4u, m_factory->GetUpdateStatus(Id(0xAB)));
    Exec("INSERT INTO UPGRADE_USERMAP (UUM_REPID, UUM_OLDUID, UUM_NEWUID) VALUES ('00000000000000ab', '0a', 3)");
    std::map<LIdent, uint32_t> users;
    EXPECT_EQ(1u, m_factory->ListUpgradedUsers(Id(0xAB), users));
    // The stored text is hex: '0a' comes back as an identifier of the single byte 0x0A, not as two
    // characters.
    EXPECT_EQ(3u, users[LIdent("\x0a", 1)]);
}

TEST_P(UpgradeBookkeeping, ALaterStatusReplacesTheOneRecordedBefore)
{
    ASSERT_EQ(1u, m_factory->GetUpdateStatus(m_repo));
    ASSERT_TRUE(m_factory->SetUpdateStatus(m_repo, 4));
    EXPECT_EQ(4u, m_factory->GetUpdateStatus(m_repo));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM UPGRADE_STATUS"));
    // Bookkeeping that holds two rows of a key takes the new status in both.
    Exec("INSERT INTO UPGRADE_STATUS (US_STATUS, R_QVC_UID) VALUES (8, '00000000abcdef12')");
    // The older row holds 4 and the one just inserted 8, so the count below reaches 2 only if the
    // update also changes the older row.
    ASSERT_TRUE(m_factory->SetUpdateStatus(m_repo, 8));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM UPGRADE_STATUS WHERE US_STATUS = 8"));
}

TEST_P(UpgradeBookkeeping, AnOlderCaseTableGainsItsTwoColumnsAndItsRowsListAsUnknown)
{
    // Builds the table by hand with its two key columns alone; UC_STATUS and UC_NEW_CASEID are
    // left out. It must exist before the first status call, which then has to extend it instead of
    // making it.
    CCXTableProps old(2, "UPGRADE_CASES", eSqlServer);
    old.AddColumnText("UC_REPID", 16, true, false);
    old.AddColumnText("UC_CASEID", 16, true, false);
    Exec(m_db.GetDialect().Ddl().CreateTable(old));
    Exec("INSERT INTO UPGRADE_CASES (UC_REPID, UC_CASEID) VALUES (" + SqlHexText(m_repo).str() + ", '0C')");
    Exec("INSERT INTO UPGRADE_CASES (UC_REPID, UC_CASEID) VALUES (" + SqlHexText(m_repo).str() + ", '')");

    EXPECT_EQ(1u, m_factory->GetUpdateStatus(m_repo));
    std::map<LIdent, uint32_t> cases{{Id(99), 1}};
    EXPECT_EQ(1u, m_factory->ListUpgradedCases(m_repo, cases)); // the row without an id is skipped
    // A row that was there before the status column lists as 8, the same code that a repository
    // answers after its first meeting.
    EXPECT_EQ(8u, cases[LIdent("\x0c", 1)]);
}

TEST_P(UpgradeBookkeeping, CaseMarksUpdateTheirRowOrInsertOne)
{
    ASSERT_EQ(1u, m_factory->GetUpdateStatus(m_repo));
    const LIdent failed = Id(0x10), twice = Id(0x20);
    // The first mark of a case inserts its row and a later one updates it: four marks on two cases
    // leave two rows, with the new identifiers 7 and 9 from the last mark of each.
    EXPECT_TRUE(m_factory->MarkCaseFailed(m_repo, failed));
    EXPECT_TRUE(m_factory->MarkCaseUpgraded(m_repo, failed, 7));
    EXPECT_TRUE(m_factory->MarkCaseUpgraded(m_repo, twice, 8));
    EXPECT_TRUE(m_factory->MarkCaseUpgraded(m_repo, twice, 9));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM UPGRADE_CASES"));
    EXPECT_EQ(7, Scalar("SELECT UC_NEW_CASEID FROM UPGRADE_CASES WHERE UC_CASEID = " + SqlHexText(failed).str()));
    EXPECT_EQ(9, Scalar("SELECT UC_NEW_CASEID FROM UPGRADE_CASES WHERE UC_CASEID = " + SqlHexText(twice).str()));
    std::map<LIdent, uint32_t> cases;
    EXPECT_EQ(2u, m_factory->ListUpgradedCases(m_repo, cases));
    // The map holds the status of a case, not its new identifier: 1 stands for upgraded, although
    // the row's UC_NEW_CASEID is 7.
    EXPECT_EQ(1u, cases[failed]);

    // A failure after a success takes the new identifier back: the 9 becomes NULL and the status
    // goes from 1 to 2.
    EXPECT_TRUE(m_factory->MarkCaseFailed(m_repo, twice));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM UPGRADE_CASES WHERE UC_NEW_CASEID IS NULL AND UC_STATUS = 2"));
}

TEST_P(UpgradeBookkeeping, ListsClearTheirMapAndKeepTheFirstRowOfAKey)
{
    ASSERT_EQ(1u, m_factory->GetUpdateStatus(m_repo));
    const LIdent other = Id(0x77);
    // Unlike the case marks, these additions insert without looking for the key, so Id(1) now has
    // two rows. The list settles it by keeping 10 and dropping 11.
    EXPECT_TRUE(m_factory->AddUpgradedUser(m_repo, Id(1), 10));
    EXPECT_TRUE(m_factory->AddUpgradedUser(m_repo, Id(1), 11));
    // An empty identifier is a valid key for a user and is listed, whereas the case list skips a
    // row without one.
    EXPECT_TRUE(m_factory->AddUpgradedUser(m_repo, LIdent(), 12));
    EXPECT_TRUE(m_factory->AddUpgradedUser(other, Id(2), 13));
    EXPECT_TRUE(m_factory->AddUpgradedQuarrel(m_repo, Id(3), 30));
    EXPECT_TRUE(m_factory->AddUpgradedQuarrel(m_repo, Id(3), 31));
    EXPECT_TRUE(m_factory->AddUpgradedRole(m_repo, -4, 40));
    EXPECT_TRUE(m_factory->AddUpgradedRole(m_repo, -4, 41));

    std::map<LIdent, uint32_t> users{{Id(5), 5}};
    EXPECT_EQ(2u, m_factory->ListUpgradedUsers(m_repo, users));
    // Comparing the whole map proves three things at once: the old entry for 5 is gone, 11 did not
    // replace 10, and the other repository's 13 stayed out.
    EXPECT_EQ((std::map<LIdent, uint32_t>{{Id(1), 10}, {LIdent(), 12}}), users);
    std::map<LIdent, uint32_t> groups;
    EXPECT_EQ(1u, m_factory->ListUpgradedQuarrels(m_repo, groups));
    EXPECT_EQ(30u, groups[Id(3)]);
    std::map<int32_t, uint32_t> roles;
    EXPECT_EQ(1u, m_factory->ListUpgradedRoles(m_repo, roles));
    EXPECT_EQ(40u, roles[-4]);
    // A repository without rows still clears the map, so the role -4 from the call before does not
    // linger.
    EXPECT_EQ(0u, m_factory->ListUpgradedRoles(Id(0x999), roles));
    EXPECT_TRUE(roles.empty());
}

TEST_P(UpgradeBookkeeping, ADeletedCaseIsMarkedWhicheverOldRepositoryItCameFrom)
{
    const LIdent second = Id(0x5EC0);
    ASSERT_EQ(1u, m_factory->GetUpdateStatus(m_repo));
    EXPECT_TRUE(m_factory->MarkCaseUpgraded(m_repo, Id(1), 7));
    // The second repository was never asked for its status; the tables made for the first one
    // serve both.
    EXPECT_TRUE(m_factory->MarkCaseUpgraded(second, Id(2), 7));
    EXPECT_TRUE(m_factory->MarkCaseUpgraded(second, Id(3), 8));
    // Takes the new identifier alone, so both rows that lead to 7 go to status 4, while the row
    // for 8 keeps its 1.
    EXPECT_TRUE(m_factory->MarkCaseDeleted(7));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM UPGRADE_CASES WHERE UC_STATUS = 4"));
    EXPECT_EQ(1, Scalar("SELECT UC_STATUS FROM UPGRADE_CASES WHERE UC_NEW_CASEID = 8"));
}

// A TEST_P body runs only once its suite is instantiated, so this line has to stay with the tests.
TAVREL_ENGINE_SUITE(UpgradeBookkeeping);

} // namespace
