// The user entity on every engine: opening cases with their codes, the case lists by mask and
// by permission, the effective permissions of a case, the exclusive lease, deleting in one
// transaction, and the preferences with their structured values.
#include "CorvantisDB/connection/ServerClock.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/tests/support/UserFixture.h"

#include <algorithm>
#include <set>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Fixture with two users, alice and bob, whose ids are known, and a loaded entity for alice as the
// object under test. Helpers write rows straight into the tables, so a test can set up lease ages
// and flags that the entity's own calls would not produce.
class UserEntity : public repotest::UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // A skip in the base SetUp only ends that function, so it has to be asked about here
        // before any user is created.
        if (IsSkipped())
            return;
        m_alice = User("alice");
        m_bob = User("bob");
        m_user = Entity(m_alice);
        ASSERT_TRUE(m_user);
    }
    void TearDown() override
    {
        // The entity is released before the base class takes its own state down.
        m_user.Reset();
        UserTest::TearDown();
    }
    // Taken as the zero point for the lease ages: tests subtract seconds from it and store the
    // result in CU_DATE.
    int64_t Now() { return ServerEpochSecondsOrLocal(m_db); }
    // Collecting into a set makes the comparison independent of row order; a case listed twice
    // would not show.
    static std::set<std::string> Names(const std::vector<QVDB::SCaseEntry>& list)
    {
        std::set<std::string> names;
        for (const QVDB::SCaseEntry& e : list)
            names.insert(e.m_strName);
        return names;
    }
    std::set<std::string> CasesOf(uint32_t mask)
    {
        std::vector<QVDB::SCaseEntry> list;
        m_user->GetCases(list, mask);
        return Names(list);
    }
    // Without a matching row max() yields NULL, which becomes -1, so a missing row can be told
    // from one whose flags are 0.
    long Flags(int32_t caseId, int32_t user)
    {
        return Scalar("SELECT COALESCE(max(CU_STATE), -1) FROM QVCASEUSER WHERE CU_CUID = " + std::to_string(caseId) +
                      " AND CU_UUID = " + std::to_string(user));
    }
    // Inserts a plain row with no check for an existing one, so the same code can be given to two
    // roles with different states.
    void Permission(int32_t role, const std::string& scope, const std::string& code, int state)
    {
        Exec("INSERT INTO QVROLEPERMISSION (RP_RLUID, RP_SUID, RP_PMUID, RP_STATE) VALUES (" + std::to_string(role) +
             ", " + Lit(scope) + ", " + Lit(code) + ", " + std::to_string(state) + ")");
    }
    void BusinessRole(int32_t user, int32_t role)
    {
        Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (" + std::to_string(m_business) +
             ", " + std::to_string(user) + ", " + std::to_string(role) + ")");
    }

    int32_t m_alice = 0, m_bob = 0;
    TPtr<NGDB::LUserImpl> m_user;
};

TEST_P(UserEntity, OpenCaseCodes)
{
    const int64_t now = Now();
    const int32_t free = Case("Free"), heldByBob = Case("Held"), offline = Case("Offline"), mine = Case("Mine");
    const int32_t locked = Case("Locked", "1", "", "", QVDB::ICase::kLocked);
    CaseUser(heldByBob, m_alice, now, 1); // alice's own row does not hide bob's exclusive hold
    CaseUser(heldByBob, m_bob, now, 8);
    // More than a day old, yet opening still answers 4: an offline hold does not run out the way a
    // normal lease does.
    CaseUser(offline, m_alice, now - 100000, 4);
    CaseUser(mine, m_alice, now - 10, 1);
    struct Row {
        const char* what;
        int32_t caseId;
        int code;
    } rows[] = {
        {"held exclusively by another user", heldByBob, 8},
        {"held offline by this user", offline, 4},
        {"already open by this user", mine, 2},
        {"locked case", locked, 8},
        {"unknown case", 987654, 0},
        {"free case", free, 1},
        {"free case again", free, 2},
    };
    // The order of the rows matters: the first opening of the free case answers 1 and leaves a
    // lease, which is why the second answers 2.
    for (const Row& c : rows)
        EXPECT_EQ(c.code, m_user->OpenCase(LIdent(c.caseId))) << c.what;
    // Opening renews the user's own lease and keeps its flags.
    EXPECT_GE(Scalar("SELECT CU_DATE FROM QVCASEUSER WHERE CU_CUID = " + std::to_string(mine)), now);
    EXPECT_EQ(1, Flags(mine, m_alice));
    EXPECT_EQ(1, Flags(free, m_alice));
    // Only the case opened with code 1 is listed, and once despite two openings. The case that
    // answered 2 through a row written by the test is not in the list.
    ASSERT_EQ(1u, m_user->GetOpenCases().size());
    EXPECT_TRUE(m_user->GetOpenCases()[0] == LIdent(free));
    EXPECT_TRUE(m_user->CloseCase(LIdent(free)));
    EXPECT_TRUE(m_user->CloseCase(LIdent(free))); // not in the list: still true
    EXPECT_TRUE(m_user->GetOpenCases().empty());

    // A case-user row that cannot be written gives the lease failure code: one open case per
    // user is all the index below lets in.
    const int32_t blocked = Case("Blocked");
    // Alice has state 1 rows for both the held case and her own, which would already violate the
    // unique index. Keeping only the row of her own case lets the index be created and leaves that
    // row to collide with the next opening.
    Exec("DELETE FROM QVCASEUSER WHERE CU_UUID = " + std::to_string(m_alice) + " AND CU_CUID <> " + std::to_string(mine));
    Exec("CREATE UNIQUE INDEX QVCASEUSER_ONE_STATE ON QVCASEUSER (CU_STATE, CU_UUID)");
    // As a signed 32-bit number this is -65536, so it cannot be mistaken for one of the small
    // answer codes.
    EXPECT_EQ(static_cast<int>(0xFFFF0000u), m_user->OpenCase(LIdent(blocked)));
    // A failed opening must not leave the case in the entity's list.
    EXPECT_TRUE(m_user->GetOpenCases().empty());
}

TEST_P(UserEntity, CaseListsByMaskAndPermission)
{
    const int64_t now = Now();
    const int32_t viaGroup = Case("ViaGroup");
    Case("ToAll", "1", "", "", QVDB::ICase::kOpenToAll);
    const int32_t live = Case("Live"), stale = Case("Stale"), away = Case("Away");
    Case("Unrelated");
    const int32_t group = Group("Team");
    Link(group, viaGroup);
    Member(group, m_alice);
    // The three ages straddle the lease limit: 5 seconds is live, 30 seconds is over, and the
    // offline row is 604800 seconds old.
    CaseUser(live, m_alice, now - 5, 1);
    CaseUser(stale, m_alice, now - 30, 1);
    CaseUser(away, m_alice, now - 7 * 24 * 3600, 4);

    // Mask 0 asks for access by group or open to all. Live, Stale and Away have only a case-user
    // row, so they are missing here.
    EXPECT_EQ((std::set<std::string>{"ViaGroup", "ToAll"}), CasesOf(0));
    EXPECT_EQ((std::set<std::string>{"Live"}), CasesOf(1)); // a lease 30 seconds old has ended
    EXPECT_EQ((std::set<std::string>{"Away"}), CasesOf(4));
    // 5 is 1 and 4 together. Away carries flag 4 but its date is a week old, so it drops out
    // although mask 4 alone finds it.
    EXPECT_EQ((std::set<std::string>{"Live"}), CasesOf(5)); // any mask but 4 alone wants a live lease
    std::vector<QVDB::SQuarrelEntry> groups;
    // Alice is now in two groups, but the implicit one is left out of the result.
    Member(Group("<implicit>", 1), m_alice);
    m_user->GetQuarrels(groups);
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ("Team", groups[0].m_strName);

    // A permission by each of the three ways.
    const int32_t groupRole = Role("InGroup"), businessRole = Role("InBusiness");
    const int32_t perm = Case("PermGroup"), ordinary = Case("PermOrdinary");
    const int32_t g2 = Group("Second"), g3 = Group("Third");
    Link(g2, perm);
    Member(g2, m_alice, groupRole);
    Permission(groupRole, "TM", "PED", 3);
    Link(g3, ordinary);
    Member(g3, m_alice);
    BusinessRole(m_alice, businessRole);
    // State 0 is enough for the search below to find cases by this permission; it goes by the row,
    // not by its state.
    Permission(businessRole, "TM", "ADM", 0);
    QVDB::SPermissionEntry ped, adm, other;
    ped.m_strServiceId = adm.m_strServiceId = other.m_strServiceId = "TM";
    ped.m_strPermissionId = "PED";
    adm.m_strPermissionId = "ADM";
    // The quote checks that the code reaches the query as a value: the outcome must be an empty
    // list, not a broken statement.
    other.m_strPermissionId = "X'Y";
    std::vector<QVDB::SCaseEntry> list;
    // Alice holds this role only in the group Second, so only the case linked to that group
    // counts, not those of her other groups.
    m_user->GetCasesWithPerm(ped, list);
    EXPECT_EQ((std::set<std::string>{"PermGroup"}), Names(list));
    list.clear();
    // Through the business role: the cases of ordinary groups not open to all, and those open to all.
    m_user->GetCasesWithPerm(adm, list);
    EXPECT_EQ((std::set<std::string>{"ViaGroup", "PermGroup", "PermOrdinary", "ToAll"}), Names(list));
    list.clear();
    m_user->GetCasesWithPerm(other, list);
    EXPECT_TRUE(list.empty());
}

TEST_P(UserEntity, EffectivePermissionsOfACase)
{
    const int32_t caseId = Case("Perms"), toAll = Case("ToAll", "1", "", "", QVDB::ICase::kOpenToAll);
    const int32_t implicit = Group("<implicit>", 1);
    Link(implicit, caseId);
    const int32_t r1 = Role("R1", 1), r2 = Role("R2", 1);
    // Alice gets one role through her membership row and a second through the separate role table;
    // the permissions of both must be counted.
    Member(implicit, m_alice, r1);
    Exec("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (" + std::to_string(implicit) + ", " +
         std::to_string(m_alice) + ", " + std::to_string(r2) + ")");
    Permission(r1, "TM", "AOM", 1);
    Permission(r2, "TM", "AOM", 2);
    Permission(r2, "TM", "ADM", 4);
    // Starts with one blank entry to show that the call appends; the results therefore begin at
    // index 1.
    std::vector<QVDB::SPermissionEntry> list(1);
    m_user->GetAllCasePerms(LIdent(caseId), list, false);
    ASSERT_EQ(3u, list.size()); // appended, the run of AOM merged
    EXPECT_EQ("ADM", list[1].m_strPermissionId);
    EXPECT_EQ(4, list[1].m_nState);
    EXPECT_EQ("AOM", list[2].m_strPermissionId);
    // States 1 and 2 from the two roles merge into 3.
    EXPECT_EQ(3, list[2].m_nState);

    // Without group permissions the business's; a case open to all adds those of role 1.
    const int32_t business = Role("Biz", 1);
    Exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (" + std::to_string(m_business) + ", " +
         std::to_string(m_alice) + ")");
    BusinessRole(m_alice, business);
    Permission(business, "TM", "XCC", 3);
    // Clears whatever role 1 held before, so that the XCC row added next is its only contribution
    // and the list sizes below are exact.
    Exec("DELETE FROM QVROLEPERMISSION WHERE RP_RLUID = 1");
    Permission(1, "TM", "XCC", 8);
    list.clear();
    m_user->GetAllCasePerms(LIdent(Case("NoGroups")), list, false);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(3, list[0].m_nState);
    list.clear();
    m_user->GetAllCasePerms(LIdent(toAll), list, false);
    ASSERT_EQ(1u, list.size());
    // The business gives 3 and role 1 gives 8, merged into 11 in a single entry.
    EXPECT_EQ(11, list[0].m_nState);
    list.clear();
    m_user->GetAllCasePerms(LIdent(toAll), list, true); // open to all ignored: the business's
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(3, list[0].m_nState);

    // The implicit case role's own list, written and read back; an empty list clears it.
    auto homs = [&] {
        // A fresh list on each call, since the role may hold other permissions too; only the HOM
        // entries are counted.
        std::vector<QVDB::SPermissionEntry> own;
        m_user->GetCasePerms(LIdent(caseId), own);
        return std::count_if(own.begin(), own.end(), [](const auto& e) { return e.m_strPermissionId == "HOM"; });
    };
    QVDB::SPermissionEntry entry;
    entry.m_strServiceId = "TM";
    entry.m_strPermissionId = "HOM";
    entry.m_nState = 3;
    EXPECT_TRUE(m_user->SetCasePerms(LIdent(caseId), {entry}));
    EXPECT_EQ(1, homs());
    EXPECT_TRUE(m_user->SetCasePerms(LIdent(caseId), {}));
    EXPECT_EQ(0, homs());
}

TEST_P(UserEntity, ExclusiveLeaseIsTheLeaseBatch)
{
    const int32_t caseId = Case("Exclusive");
    CaseUser(caseId, m_bob, Now() - 5, 1);
    EXPECT_FALSE(m_user->LockCaseExclusive(LIdent(caseId)));
    // With no WHERE clause this ages each lease row in the table. Bob's is then 60 seconds old,
    // past the limit, and no longer blocks alice.
    Exec("UPDATE QVCASEUSER SET CU_DATE = " + std::to_string(Now() - 60));
    EXPECT_TRUE(m_user->LockCaseExclusive(LIdent(caseId)));
    // 8 is the same flag that makes a case held by bob answer 8 in OpenCaseCodes.
    EXPECT_EQ(8, Flags(caseId, m_alice));
}

TEST_P(UserEntity, DeleteIsOneTransaction)
{
    // Both users get a preference, so each deletion has a dependent row to remove besides the user
    // itself.
    m_user->SetPref("k", "v");
    TPtr<NGDB::LUserImpl> bob = Entity(m_bob);
    bob->SetPref("k", "v");
    // Counted beforehand, because the check is that the failed deletion adds no audit row, not
    // that the table is empty.
    const long audits = Scalar("SELECT count(*) FROM QVAUDITADMIN");
    // A row that refers to bob keeps his row from going: nothing of the deletion stays.
    Exec("CREATE TABLE HOLDUSER (H_UUID INTEGER NOT NULL REFERENCES QVUSER (U_UID))");
    Exec("INSERT INTO HOLDUSER (H_UUID) VALUES (" + std::to_string(m_bob) + ")");
    EXPECT_FALSE(bob->Delete());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSERPREF WHERE UP_UUID = " + std::to_string(m_bob)));
    EXPECT_EQ(audits, Scalar("SELECT count(*) FROM QVAUDITADMIN"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSER WHERE U_UID = " + std::to_string(m_bob)));

    EXPECT_TRUE(m_user->Delete());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVUSER WHERE U_UID = " + std::to_string(m_alice)));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVUSERPREF WHERE UP_UUID = " + std::to_string(m_alice)));
    // The successful deletion leaves an audit row that still names the user after the user's own
    // row is gone.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVAUDITADMIN, QVEVENTCATEGORY WHERE AA_ECOPR = EC_ID AND EC_SNAME = "
                        "'SEDL' AND AA_ITEMMOD_NAME = 'alice'"));
}

TEST_P(UserEntity, StoreWritesTheRecord)
{
    // The getters return references, so these lines change only the object in memory; the database
    // sees them at Store.
    m_user->GetFirstName() = "Alicia";
    m_user->GetState() = 'I';
    m_user->GetPassword() = "new one";
    EXPECT_TRUE(m_user->Store());
    // A second entity is loaded to read what was stored rather than what m_user still holds.
    TPtr<NGDB::LUserImpl> read = Entity(m_alice);
    EXPECT_EQ("Alicia Last", read->GetName());
    EXPECT_EQ('I', read->GetState());
    EXPECT_TRUE(m_factory->FindByCredentials("alice", "new one", true, QVDB::SLoginRequirements()));
}

TEST_P(UserEntity, Preferences)
{
    m_user->SetPref("Key", "it's");
    // Writing the same key again replaces the value; the count below confirms that no second row
    // appears.
    m_user->SetPref("Key", "it's new");
    EXPECT_EQ("it's new", m_user->GetPref("Key"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSERPREF WHERE UP_KEY = 'Key'"));
    // A missing key reads as an empty text, so GetPref alone cannot tell it from a stored empty
    // value.
    EXPECT_EQ("", m_user->GetPref("missing"));
    m_user->SetPrefs({{"A", "1"}, {"B", "2"}});
    std::map<LString, LString> all{{"A", "kept"}};
    m_user->GetAllPrefs(all);
    EXPECT_EQ("kept", all["A"]); // an existing key keeps its value
    EXPECT_EQ("2", all["B"]);
    // Key, A and B: the entry that was already in the map is not counted twice.
    EXPECT_EQ(3u, all.size());
    m_user->RemovePref("B");
    EXPECT_EQ("", m_user->GetPref("B"));
    EXPECT_EQ("", Entity(m_bob)->GetPref("A")); // per user
}

TEST_P(UserEntity, RecentCasesRows)
{
    // Identifiers whose base-32 text is 9 characters: 51 of them with their blanks fill a row.
    std::vector<LIdent> ids;
    // The first two bytes come from the counter, which makes the identifiers differ; the upper
    // bound ends the search if too few have the wanted length.
    for (uint32_t i = 1; ids.size() < 100 && i < 100000; ++i) {
        const uint8_t bytes[5] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 3, 4, 5};
        LIdent id(reinterpret_cast<const char*>(bytes), 5);
        if (id.ToBase32String().size() == 9)
            ids.push_back(id);
    }
    ASSERT_EQ(100u, ids.size()) << "no identifiers of 9 characters";
    m_user->SetRecentCases(ids);
    // Each identifier takes 10 characters with its blank: 51 make 510 here, and the remaining 49
    // make 490 in the next row.
    EXPECT_EQ(510u, m_user->GetPref("MyCases.0").size());
    EXPECT_EQ(490u, m_user->GetPref("MyCases.1").size());
    // The empty row ends the list. It is counted in the table because GetPref would return the
    // same empty text if the row did not exist.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSERPREF WHERE UP_KEY = 'MyCases.2' AND UP_VALUE = ''"));
    std::vector<LIdent> read;
    m_user->GetRecentCases(read);
    EXPECT_TRUE(ids == read);

    // A shorter list ends at its own terminator; the rows behind it stay unread.
    m_user->SetRecentCases({ids[5]});
    EXPECT_EQ(ids[5].ToBase32String() + " ", m_user->GetPref("MyCases.0"));
    // The former 490 characters were overwritten by the terminator; without that, reading would go
    // on into the old identifiers.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVUSERPREF WHERE UP_KEY = 'MyCases.1' AND UP_VALUE = ''"));
    read.clear();
    m_user->GetRecentCases(read);
    ASSERT_EQ(1u, read.size());
    EXPECT_TRUE(read[0] == ids[5]);
    m_user->SetRecentCases({}); // stores nothing
    read.clear();
    m_user->GetRecentCases(read);
    // The single identifier from the previous call is still there, so an empty list does not clear
    // the recent cases.
    EXPECT_EQ(1u, read.size());
}

TEST_P(UserEntity, IssuesAndOrganisations)
{
    const LIdent c(0x1A2B);
    const LString base = NGDB::CasePrefBase(c);
    LIdent ten, twenty;
    ten.SetULong(10);
    twenty.SetULong(20);
    // Written by hand to fix the stored format: hexadecimal entries with a 0x prefix, separated by
    // commas and closed by a semicolon.
    m_user->SetPref(base + ".CurrentIssues", "0x" + ten.ToHexString() + ", 0x" + twenty.ToHexString() + ";");
    m_user->SetPref(base + ".ActiveIssues", "A, I;");
    std::vector<int> issues;
    std::vector<bool> active;
    // Starts at -1 so that the 0 expected below proves the call set it, there being no primary
    // issue stored yet.
    int primary = -1;
    m_user->GetIssuePrefs(c, issues, active, primary);
    EXPECT_EQ((std::vector<int>{10, 20}), issues);
    EXPECT_EQ((std::vector<bool>{true, false}), active);
    EXPECT_EQ(0, primary);

    // 70000 does not fit in 16 bits, so it shows that neither the list nor the primary issue is
    // cut short on the way through the text.
    m_user->SetIssuePrefs(c, {3, 70000}, {false, true}, 70000);
    issues.clear();
    active.clear();
    m_user->GetIssuePrefs(c, issues, active, primary);
    EXPECT_EQ((std::vector<int>{3, 70000}), issues);
    EXPECT_EQ((std::vector<bool>{false, true}), active);
    EXPECT_EQ(70000, primary);
    m_user->SetIssuePrefs(c, {}, {}, 0);
    // An empty list is stored as the bare terminator, not as an empty value.
    EXPECT_EQ(";", m_user->GetPref(base + ".CurrentIssues"));
    // Decimal entries are read as well.
    m_user->SetPref(base + ".CurrentIssues", "12, 0x" + ten.ToHexString() + ";");
    issues.clear();
    m_user->GetIssuePrefs(c, issues, active, primary);
    EXPECT_EQ((std::vector<int>{12, 10}), issues);

    std::vector<LString> orgs;
    m_user->GetOrganizations(c, orgs);
    EXPECT_EQ(std::vector<LString>{""}, orgs); // an empty value gives one empty text
    m_user->SetOrganizations(c, {"Smith & Co", "", "O'Hara"});
    // Names are joined by a comma without a blank, and the empty one in the middle keeps its
    // place, so reading returns three entries again.
    EXPECT_EQ("Smith & Co,,O'Hara;", m_user->GetPref(base + ".Organization"));
    orgs.clear();
    m_user->GetOrganizations(c, orgs);
    EXPECT_EQ((std::vector<LString>{"Smith & Co", "", "O'Hara"}), orgs);
}

// The TEST_P bodies are only patterns until a suite is instantiated with parameters; this line
// does so for the engines.
TAVREL_ENGINE_SUITE(UserEntity);

} // namespace
