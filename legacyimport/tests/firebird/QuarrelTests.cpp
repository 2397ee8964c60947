// Groups of the Firebird back end on seeded repositories: the group factory's counts, searches
// and additions, and the group entity's members, cases and roles.
#include "legacyimport/firebird/LQuarrelFactoryImpl.h"
#include "legacyimport/firebird/LQuarrelImpl.h"
#include "legacyimport/firebird/StatementRun.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using fbtest::Ident;
using QVFC::LIdent;
using QVFC::TPtr;

// Checks group reads and writes in two directions: rows go in through m_seed and are read by the
// factory or an entity, or the entities write and m_seed's plain SQL shows what reached the
// tables. SetUp seeds the same four groups and two users for each test, so the expected numbers
// follow from it. Group identifiers are four bytes, low byte first: Ident("03000000") is q_uid 3.
// Where a list starts with an entry in it, the test shows whether the call appends or leaves the
// list as it was.
std::multiset<int> Numbers(const std::vector<QVDB::SQuarrelEntry>& list)
{
    // A multiset ignores the order of the rows but keeps repeats, so a group listed twice fails
    // the comparison.
    std::multiset<int> numbers;
    for (const auto& entry : list)
        numbers.insert(entry.m_ident.ToInt());
    return numbers;
}

class QuarrelTest : public fbtest::CSeededTest {
protected:
    void SetUp() override
    {
        CSeededTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // seeding below would still run.
        if (IsSkipped())
            return;
        m_groups = Factory<QVDB::IQuarrelFactory>();
        ASSERT_TRUE(m_groups);
        // Group 2 has type 1, the type that the listings leave out. The two groups named "Team"
        // show that a name need not be unique, and the apostrophe in group 3 tests how names get
        // into the SQL.
        m_seed->Quarrel(1, "Team").Quarrel(2, "Own case", 1).Quarrel(3, "O'Neill & Co", 2).Quarrel(4, "Team");
        m_seed->User({.uid = "0A", .first = "Ann", .last = "Ash", .username = "ann"})
            .User({.uid = "0B", .first = "Bo", .username = "bo"});
        m_seed->QuarrelUser(1, "0A").QuarrelUser(2, "0A").QuarrelUser(3, "0A").QuarrelUser(1, "0B");
    }

    // Builds a group in memory; nothing is written until a test passes it to Add. The getters
    // return references, so assigning to them sets the fields.
    TPtr<QVDB::IQuarrel> NewGroup(const char* name, int32_t type)
    {
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(m_groups->CreateEntity().Get()));
        group->GetName() = name;
        group->GetType() = type;
        return group;
    }

    TPtr<QVDB::IQuarrelFactory> m_groups;
};

TEST_F(QuarrelTest, CountsAndListsLeaveOutTheCasesOwnGroups)
{
    // The count and the listing cover different sets: Count gives 2, while GetQuarrels brings back
    // groups 1, 3 and 4. Don't size a list by Count.
    EXPECT_EQ(2, m_groups->Count());
    // The one default entry reads as number 0. Its presence in the expected set shows that
    // GetQuarrels appends and does not clear.
    std::vector<QVDB::SQuarrelEntry> list(1);
    m_groups->GetQuarrels(list);
    EXPECT_EQ((std::multiset<int> {0, 1, 3, 4}), Numbers(list));

    // Names match exactly and by case: "team" finds nothing and "Team" finds both groups. "Own
    // case" stays hidden even when its exact name is given, because of its type.
    struct Row {
        const char* name;
        std::multiset<int> expected;
    } rows[] = {{"Team", {1, 4}}, {"O'Neill & Co", {3}}, {"team", {}}, {"Own case", {}}};
    for (const Row& row : rows) {
        std::vector<QVDB::SQuarrelEntry> found;
        m_groups->FindByName(row.name, found);
        EXPECT_EQ(row.expected, Numbers(found)) << row.name;
    }
    std::vector<QVDB::SQuarrelEntry> ofUser;
    // Ann belongs to groups 1, 2 and 3, but group 2 is of type 1 and drops out.
    m_groups->FindByUser(Ident("0a"), ofUser);
    EXPECT_EQ((std::multiset<int> {1, 3}), Numbers(ofUser));
    ofUser.clear();
    m_groups->FindByUser(Ident("0c"), ofUser);
    EXPECT_TRUE(ofUser.empty());

    auto found = m_groups->FindByUID(Ident("03000000"));
    ASSERT_TRUE(found);
    EXPECT_EQ("O'Neill & Co", found->GetName());
    EXPECT_EQ(2, found->GetType());
    EXPECT_FALSE(m_groups->FindByUID(Ident("09000000")));
}

TEST_F(QuarrelTest, AddWritesTheWantedOrTheNextGeneratedNumber)
{
    auto group = NewGroup("New team", 0);
    const LIdent taken = Ident("01000000");
    // Number 1 is taken, yet Add returns it as if it had been written. The returned identifier is
    // therefore no proof of a new row; the name in the table is still "Team".
    EXPECT_EQ(taken, m_groups->Add(group, &taken));
    EXPECT_EQ("Team", m_seed->Text("SELECT q_name FROM QVQuarrel WHERE q_uid = 1"));

    const LIdent free = Ident("07000000");
    EXPECT_EQ(free, m_groups->Add(group, &free));
    EXPECT_EQ("New team", m_seed->Text("SELECT q_name FROM QVQuarrel WHERE q_uid = 7"));

    // The entity's own identifier, 0x63 or 99, must play no part in the number that Add draws.
    group->GetIdent() = Ident("63000000");
    // The restart value counts as already drawn, so the next number is 41 and not 40.
    m_seed->Exec("ALTER SEQUENCE SEQ_QUARREL_UID RESTART WITH 40");
    const LIdent drawn = m_groups->Add(group, nullptr);
    EXPECT_EQ(41, drawn.ToInt());
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVQuarrel WHERE q_uid = 41 AND q_name = 'New team'"));
    // Add leaves the entity's identifier as it was. A caller that needs the drawn number must keep
    // the return value.
    EXPECT_EQ(Ident("63000000"), group->GetIdent());
    // Four seeded groups plus 7 and 41 make six; the attempt on number 1 added nothing.
    EXPECT_EQ(6, m_seed->Number("SELECT COUNT(*) FROM QVQuarrel"));
}

TEST_F(QuarrelTest, MembersAndCasesOfAGroup)
{
    m_seed->Case({.uid = "C1", .name = "First", .comment = "noted"}).Case({.uid = "C2", .name = "Second"});
    m_seed->QuarrelCase(1, "C1").QuarrelCase(1, "C2");
    auto team = m_groups->FindByUID(Ident("01000000"));
    std::vector<QVDB::SUserEntry> users;
    team->GetUsers(users);
    std::set<std::string> names;
    for (const auto& u : users)
        names.insert(u.m_strName);
    // First and last name are joined by a blank, and Bo, who has no last name, gets no trailing
    // one.
    EXPECT_EQ((std::set<std::string> {"Ann Ash", "Bo"}), names);

    std::vector<QVDB::SCaseEntry> cases;
    team->GetCases(cases);
    std::map<std::string, std::string> comments;
    for (const auto& c : cases)
        comments[c.m_strName] = c.m_strComment;
    EXPECT_EQ((std::map<std::string, std::string> {{"First", "noted"}, {"Second", ""}}), comments);

    EXPECT_TRUE(team->RemoveUser(Ident("0b")));
    // Removing a member who is already gone still returns true, so the result does not tell
    // whether a row was there.
    EXPECT_TRUE(team->RemoveUser(Ident("0b")));
    // No user 0C is seeded: AddUser does not ask for an existing user, but it throws when the same
    // membership is added twice.
    EXPECT_TRUE(team->AddUser(Ident("0c")));
    EXPECT_THROW(team->AddUser(Ident("0c")), QVDB::Exception);
    EXPECT_TRUE(team->RemoveCase(Ident("c2")));
    EXPECT_TRUE(team->RemoveCase(Ident("c2")));
    EXPECT_TRUE(team->AddCase(Ident("c3")));
    // C1 and C3 remain: C2 was removed, and C3 was accepted without a seeded case.
    EXPECT_EQ(2, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelCase WHERE qc_quid = 1"));

    team->GetName() = "Renamed";
    team->GetType() = 2;
    EXPECT_TRUE(team->Store());
    EXPECT_EQ(2, m_seed->Number("SELECT q_type FROM QVQuarrel WHERE q_name = 'Renamed' AND q_uid = 1"));
    EXPECT_TRUE(team->Delete());
    EXPECT_FALSE(m_groups->FindByUID(Ident("01000000")));
    // Delete takes the group's row and leaves the memberships of Ann and 0C, Bo's having been
    // removed above.
    EXPECT_EQ(2, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelUser WHERE qu_quid = 1")) << "left to the database";
}

TEST_F(QuarrelTest, UsersWithTheirBusinessRolesAndRolesInTheGroup)
{
    m_seed->Business("B1", "Firm").BusinessUser("B1", "0A").BusinessUser("B1", "0B");
    m_seed->Role(10, "Editor").Role(11, "Reader").Role(12, "Implicit", 1);
    m_seed->BusinessUserRole("B1", "0A", 10).BusinessUserRole("B1", "0A", 11).BusinessUserRole("B1", "0A", 12);
    auto team = m_groups->FindByUID(Ident("01000000"));

    int runs = 0;
    // The hook is shared by the whole back end and captures a local by reference, so it must be
    // cleared before this test ends.
    FBDB::SetRunHook([&](const char*) { ++runs; });
    std::vector<QVDB::SUserEntryEx> users(1);
    // Without a business there is nothing to look up: the call runs no statement and leaves the
    // list's one entry alone.
    team->GetUsersEx(users, nullptr);
    FBDB::SetRunHook(nullptr);
    EXPECT_EQ(0, runs);
    EXPECT_EQ(1u, users.size());

    users.clear();
    const LIdent firm = Ident("b1");
    team->GetUsersEx(users, &firm);
    // Ann comes back once per role, so a user can fill several entries. Her role 12 is of type 1
    // and is left out.
    std::multiset<std::string> roles;
    for (const auto& u : users) {
        EXPECT_EQ("ann", u.m_strUserName);
        roles.insert(u.m_strRoleName);
    }
    EXPECT_EQ((std::multiset<std::string> {"Editor", "Reader"}), roles) << "Bo has no role in the business";

    // With no roles held, the 99 already in the list must survive.
    std::vector<unsigned long> held {99};
    team->GetUserRoles(Ident("0a"), held);
    EXPECT_EQ((std::vector<unsigned long> {99}), held);
    team->AddUserRoles(Ident("0a"), {});
    team->AddUserRoles(Ident("0a"), {3, 5});
    held.clear();
    team->GetUserRoles(Ident("0a"), held);
    EXPECT_EQ((std::multiset<unsigned long> {3, 5}), std::multiset<unsigned long>(held.begin(), held.end()));
    // The first refused row ends it; the row before it stays.
    EXPECT_THROW(team->AddUserRoles(Ident("0a"), {7, 5, 8}), QVDB::Exception);
    // The rows are 3, 5 and 7: 7 was written, the second 5 was refused as a duplicate, and 8 was
    // not reached.
    EXPECT_EQ(3, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelUserRole"));
}

} // namespace
