// The group factory and the group entity: implicit groups kept out of every list, the unique
// name on Add, members, cases, a member's roles in the group, the members with their user
// types in a business, and the audit rows of group events.
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/objects/LQuarrelFactoryImpl.h"
#include "repositorydb/objects/LQuarrelImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

#include <algorithm>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Tests the group factory and the group entity against the engine under test. Groups are made
// either by direct SQL, which can give a row any type, or by NewGroup followed by Add, which goes
// through the factory. Type 1 marks an implicit group: its row exists and can be read by
// identifier, but lists, finds and counts pass over it. Changes to an entity reach the table
// through Store, while members, cases and roles are written by their own calls. The audit tests
// first add a session, because the audit rows are expected to name that session's user.
class Groups : public repotest::GroupRoleTest {
protected:
    // Skips the factory and its name check, so two rows may share a name. The new identifier is
    // read back as the highest one, which holds as long as identifiers grow and nothing else
    // inserts in between.
    LIdent AddGroupRow(const std::string& name, int type)
    {
        Exec("INSERT INTO QVQUARREL (Q_NAME, Q_TYPE) VALUES (" + m_db.GetDialect().TextLiteral(name) + ", " +
             std::to_string(type) + ")");
        return LIdent(static_cast<int32_t>(Scalar("SELECT max(Q_UID) FROM QVQUARREL")));
    }
    // Sorts before joining, so the result does not depend on row order. Two groups give, for
    // example, "Kind two:2;O'Brien:0;".
    static std::string Names(const std::vector<QVDB::SQuarrelEntry>& groups)
    {
        std::vector<std::string> names;
        for (const auto& g : groups)
            names.push_back(g.m_strName + ":" + std::to_string(g.m_nType));
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& n : names)
            joined += n + ";";
        return joined;
    }
    // The group exists in memory only; a row appears when the caller passes it to Add.
    TPtr<QVDB::IQuarrel> NewGroup(NGDB::LQuarrelFactoryImpl& factory, const std::string& name)
    {
        TPtr<QVDB::IEntity> entity = factory.CreateEntity();
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(entity.Get()));
        group->GetName() = name;
        return group;
    }
};

TEST_P(Groups, ListsFindsAndCountLeaveImplicitGroupsOut)
{
    NGDB::LQuarrelFactoryImpl factory(m_pDatabase);
    EXPECT_EQ(6, factory.GetKind());
    // With an implicit group as the only row, the list must be empty and the count 0.
    const LIdent implicit = AddGroupRow("Smith", 1);
    std::vector<QVDB::SQuarrelEntry> groups;
    factory.GetQuarrels(groups);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(0, factory.Count());

    const LIdent named = AddGroupRow("O'Brien", 0);
    AddGroupRow("Smith", 0);
    AddGroupRow("Kind two", 2);
    // Puts one default entry in front. It has an empty name and type 0, so it appears as ":0;" in
    // the expected text, and it sorts first because a colon comes before letters.
    groups.resize(1); // lists append
    factory.GetQuarrels(groups);
    EXPECT_EQ(":0;Kind two:2;O'Brien:0;Smith:0;", Names(groups));
    // Listing and counting differ: "Kind two" has type 2, so it is in the list of three real
    // groups but not in the count.
    EXPECT_EQ(2, factory.Count()); // type 0 only

    struct Case {
        const char* name;
        const char* found;
    } finds[] = {{"O'Brien", "O'Brien:0;"}, {"Smith", "Smith:0;"}, {"Kind two", "Kind two:2;"}, {"None", ""}};
    // "Smith" exists with type 1 and with type 0, and the find must return just the second. Type 2
    // is found as well.
    for (const Case& c : finds) {
        std::vector<QVDB::SQuarrelEntry> found;
        factory.FindByName(LString(c.name), found);
        EXPECT_EQ(c.found, Names(found)) << c.name;
    }

    // The user is a member of a named and of an implicit group, so the single result shows that
    // the implicit one was filtered out and not merely absent.
    const int32_t user = repotest::AddUser(m_db, "member");
    Exec("INSERT INTO QVQUARRELUSER (QU_QUID, QU_UUID) VALUES (" + SqlText(named).str() + ", " + std::to_string(user) + ")");
    Exec("INSERT INTO QVQUARRELUSER (QU_QUID, QU_UUID) VALUES (" + SqlText(implicit).str() + ", " + std::to_string(user) + ")");
    std::vector<QVDB::SQuarrelEntry> mine;
    factory.FindByUser(LIdent(user), mine);
    EXPECT_EQ("O'Brien:0;", Names(mine));
    ASSERT_EQ(1u, mine.size());
    EXPECT_TRUE(mine[0].m_ident == named);

    // Reading by identifier does not filter by type, so the implicit group comes back with its
    // name and type 1.
    TPtr<QVDB::IQuarrel> read = factory.FindByUID(implicit);
    ASSERT_TRUE(read);
    EXPECT_EQ("Smith", read->GetName());
    EXPECT_EQ(1, read->GetType());
    EXPECT_TRUE(read->GetIdent() == implicit);
    EXPECT_FALSE(factory.FindByUID(LIdent(static_cast<int32_t>(999999))));
}

TEST_P(Groups, AddKeepsNamesUniqueAndReusesOnlyAnExistingRow)
{
    NGDB::LQuarrelFactoryImpl factory(m_pDatabase);
    AddGroupRow("Case's own", 1);

    // The name of an implicit group is free; the new row has the name and type given.
    TPtr<QVDB::IQuarrel> group = NewGroup(factory, "Case's own");
    EXPECT_EQ(0, group->GetType());
    // Changed from the default 0, so that the SELECT below tells a stored type from a default one.
    group->GetType() = 2;
    const LIdent id = factory.Add(group);
    ASSERT_FALSE(id.IsEmpty());
    EXPECT_TRUE(group->GetIdent() == id);
    EXPECT_EQ(2, Scalar("SELECT Q_TYPE FROM QVQUARREL WHERE Q_UID = " + SqlText(id).str()));

    // A taken name (compared case-blind, as the server compares names) is refused with code 11.
    try {
        // The name is held by a group of type 2 while the new one has type 0, so a name is taken
        // across types, apart from the implicit type 1. The refusal comes as an exception, not as
        // an empty identifier.
        factory.Add(NewGroup(factory, "CASE'S OWN"));
        ADD_FAILURE() << "a second group of the name was added";
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(QVDB::Exception::eExists, e.Type());
        EXPECT_EQ(11, e.ErrorCode());
        EXPECT_EQ("LQuarrelFactoryImpl::Add", e.Origin());
        EXPECT_EQ("A group with the name 'CASE'S OWN' already exists.", e.Info());
    }
    // The implicit row and the first added group; the refused one left nothing behind.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVQUARREL"));

    // An existing identifier with a row is answered and nothing is written; one without a row
    // gives a new row of its own.
    EXPECT_TRUE(factory.Add(NewGroup(factory, "Case's own"), &id) == id);
    // No row has this identifier. The case factory answers such an id with an empty identifier,
    // whereas the group factory inserts a new row under an identifier of its own.
    const LIdent gone(static_cast<int32_t>(424242));
    TPtr<QVDB::IQuarrel> fresh = NewGroup(factory, "Fresh");
    const LIdent made = factory.Add(fresh, &gone);
    EXPECT_FALSE(made.IsEmpty());
    EXPECT_FALSE(made == gone);
    EXPECT_EQ("Fresh", Text("SELECT Q_NAME FROM QVQUARREL WHERE Q_UID = " + SqlText(made).str()));
    // Two rows from before plus "Fresh". The call with the existing identifier added none and did
    // not throw, although its name was taken: the identifier decides before the name does.
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM QVQUARREL"));
}

TEST_P(Groups, MembersCasesAndRolesInTheGroup)
{
    NGDB::LQuarrelFactoryImpl factory(m_pDatabase);
    TPtr<QVDB::IQuarrel> group = NewGroup(factory, "Team");
    ASSERT_FALSE(factory.Add(group).IsEmpty());
    // The assignment changes the object alone; Store writes it to the row.
    group->GetName() = "Team O'Neil";
    ASSERT_TRUE(group->Store());
    EXPECT_EQ("Team O'Neil", Text("SELECT Q_NAME FROM QVQUARREL"));

    const LIdent ann(repotest::AddUser(m_db, "ann"));
    const LIdent bob(repotest::AddUser(m_db, "bob"));
    // Leaves bob with a blank first name and an empty last name, so his entry must fall back to
    // the e-mail address.
    Exec("UPDATE QVUSER SET U_FIRSTNAME = ' ', U_LASTNAME = '', U_EMAIL = 'bob@firm' WHERE U_USERNAME = 'bob'");
    EXPECT_TRUE(group->AddUser(ann));
    EXPECT_TRUE(group->AddUser(bob));
    EXPECT_FALSE(group->AddUser(ann)); // the membership exists
    std::vector<QVDB::SUserEntry> users;
    group->GetUsers(users);
    ASSERT_EQ(2u, users.size());
    // Sorts by display name. Capitals come before small letters in byte order, so "First Last"
    // (ann) precedes "bob@firm".
    std::sort(users.begin(), users.end(), [](auto& a, auto& b) { return a.m_strName < b.m_strName; });
    EXPECT_EQ("First Last", users[0].m_strName);
    EXPECT_EQ("bob@firm", users[1].m_strName);
    EXPECT_EQ(-1, users[0].m_nNumber);
    EXPECT_TRUE(group->RemoveUser(bob));
    // Emptied so that the size below speaks for the second read alone.
    users.clear();
    group->GetUsers(users);
    ASSERT_EQ(1u, users.size());
    EXPECT_TRUE(users[0].m_ident == ann);

    const int32_t firm = repotest::AddBusiness(m_db);
    const LIdent one(repotest::AddCase(m_db, firm, "One")), two(repotest::AddCase(m_db, firm, "Two"));
    EXPECT_TRUE(group->AddCase(one));
    EXPECT_TRUE(group->AddCase(two));
    EXPECT_TRUE(group->RemoveCase(one));
    std::vector<QVDB::SCaseEntry> cases;
    group->GetCases(cases);
    ASSERT_EQ(1u, cases.size());
    EXPECT_EQ("Two", cases[0].m_strName);
    EXPECT_EQ("1", cases[0].m_strNumber);
    EXPECT_TRUE(cases[0].m_ident == two);

    // An empty role list is accepted and writes no rows.
    group->AddUserRoles(ann, {});
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVQUARRELUSERROLE"));
    group->AddUserRoles(ann, {1, 3, 5});
    group->AddUserRoles(bob, {2});
    // The 9 is there beforehand to show that roles are appended. The sort starts after it to keep
    // it in front, and bob's role 2 must not appear.
    std::vector<unsigned long> roles{9};
    group->GetUserRoles(ann, roles);
    std::sort(roles.begin() + 1, roles.end());
    EXPECT_EQ((std::vector<unsigned long>{9, 1, 3, 5}), roles);

    // Deleting the group writes its audit row (naming the group as it stood), then the row goes.
    AddSession(ann.ToULong(), NGDB::AuditHostName());
    ASSERT_TRUE(group->Delete());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVQUARREL"));
    // The group's row is already gone here, so the name must have been stored in the audit row as
    // text.
    EXPECT_EQ("Team O'Neil|ann", Text("SELECT AA_ITEMMOD_NAME || '|' || AA_UNAME FROM QVAUDITADMIN WHERE AA_ECOPR = "
                                      "(SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = 'GDL')"));
}

TEST_P(Groups, MembersWithTheirUserTypesInABusiness)
{
    NGDB::LQuarrelFactoryImpl factory(m_pDatabase);
    TPtr<QVDB::IQuarrel> group = NewGroup(factory, "Team");
    ASSERT_FALSE(factory.Add(group).IsEmpty());
    const int32_t firm = repotest::AddBusiness(m_db), other = repotest::AddBusiness(m_db, "Other");
    const int32_t ann = repotest::AddUser(m_db, "ann"), bob = repotest::AddUser(m_db, "bob"),
                  cat = repotest::AddUser(m_db, "cat");
    Exec("UPDATE QVUSER SET U_STATE = 'A', U_LOGGEDIN = 1 WHERE U_UID = " + std::to_string(ann));
    // bob's state is empty: he is listed without one.
    const long manager = Scalar("SELECT RL_UID FROM QVROLE WHERE RL_NAME = 'Case Manager'");
    const long reader = Scalar("SELECT RL_UID FROM QVROLE WHERE RL_NAME = 'Reader User'");
    Exec("INSERT INTO QVROLE (RL_NAME, RL_TYPE) VALUES ('implicit', 1)");
    const long implicit = Scalar("SELECT max(RL_UID) FROM QVROLE");
    // Puts a user into a business and gives the roles there. The membership row comes first and is
    // written even for an empty role list.
    auto inBusiness = [&](int32_t business, int32_t user, std::initializer_list<long> roles) {
        Exec("INSERT INTO QVBUSINESSENTITYUSER (BEU_BEUID, BEU_UUID) VALUES (" + std::to_string(business) + ", " +
             std::to_string(user) + ")");
        for (long r : roles)
            Exec("INSERT INTO QVBUSINESSUSERROLE (BUR_BEUID, BUR_UUID, BUR_RLUID) VALUES (" + std::to_string(business) +
                 ", " + std::to_string(user) + ", " + std::to_string(r) + ")");
    };
    // ann has three roles but the one of type 1 is to be left out, bob has one, and cat belongs to
    // another business although all three are in the group.
    inBusiness(firm, ann, {manager, reader, implicit});
    inBusiness(firm, bob, {reader});
    inBusiness(other, cat, {manager});
    for (int32_t u : {ann, bob, cat})
        ASSERT_TRUE(group->AddUser(LIdent(u)));

    std::vector<QVDB::SUserEntryEx> users(1);
    group->GetUsersEx(users, nullptr);
    EXPECT_EQ(1u, users.size()); // no business: nothing runs
    const LIdent business(firm);
    group->GetUsersEx(users, &business);
    // The default entry, two rows for ann and one for bob: a member is listed once per role, not
    // once per user.
    ASSERT_EQ(4u, users.size());
    std::vector<std::string> rows;
    // Starts at 1 to pass over the default entry. A zero state is shown as '0', as otherwise a
    // null character would end up inside the text.
    for (size_t i = 1; i < users.size(); ++i)
        rows.push_back(users[i].m_strUserName + ":" + users[i].m_strRoleName + ":" +
                       std::string(1, users[i].m_cState ? users[i].m_cState : '0') + ":" +
                       (users[i].m_bLoggedIn ? "in" : "out") + ":" + users[i].m_strDisplayName);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<std::string>{"ann:Case Manager:A:in:First Last", "ann:Reader User:A:in:First Last",
                                        "bob:Reader User:0:out:First Last"}),
              rows);
    EXPECT_EQ(1, LinesWith("The user bob has no state"));
}

TEST_P(Groups, AuditRowsOfGroupEvents)
{
    const LIdent admin(repotest::AddUser(m_db, "admin"));
    const LIdent member(repotest::AddUser(m_db, "o'member"));
    const LIdent kase(repotest::AddCase(m_db, repotest::AddBusiness(m_db), "Case 'X'"));
    AddSession(admin.ToULong(), NGDB::AuditHostName());
    NGDB::LQuarrelFactoryImpl factory(m_pDatabase);
    TPtr<QVDB::IQuarrel> group = NewGroup(factory, "G'1");
    ASSERT_FALSE(factory.Add(group).IsEmpty());

    // This call is given the group's name as text, while the two after it are given identifiers
    // and the names must still appear in their rows.
    EXPECT_TRUE(group->AuditQuarrelAdded(LIdent(), LString("G'1")));
    EXPECT_TRUE(group->AuditCaseAdded(group->GetIdent(), kase));
    group->AuditUserAdded(group->GetIdent(), member);
    // Turns one audit row into a single text, picked by its event code. COALESCE shows an unset
    // name as '-', since joining with NULL would make the whole text NULL on engines that follow
    // the standard.
    auto row = [&](const char* code) {
        return Text(std::string("SELECT COALESCE(AA_CNAME, '-') || '|' || AA_ITEMMOD_NAME || '|' || "
                                "COALESCE(AA_ITEMAFCT_NAME, '-') || '|' || AA_UNAME FROM QVAUDITADMIN WHERE AA_ECOPR = "
                                "(SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = '") +
                    code + "')");
    };
    EXPECT_EQ("-|G'1|-|admin", row("GADD"));
    // The case event fills both the case name and the affected item with the case. The member
    // event puts the user in the affected item and leaves the case name unset.
    EXPECT_EQ("Case 'X'|G'1|Case 'X'|admin", row("CASADTGRP"));
    EXPECT_EQ("-|G'1|o'member|admin", row("AUSRADTGRP"));

    // The addition's audit answers true even when its row cannot be written.
    Exec("DELETE FROM QVEVENTCATEGORY WHERE EC_SNAME = 'GADD'");
    // Compared after the call, because the answer true alone does not tell whether a row was
    // written.
    const long rows = Scalar("SELECT count(*) FROM QVAUDITADMIN");
    EXPECT_TRUE(group->AuditQuarrelAdded(LIdent(), LString("G'1")));
    EXPECT_EQ(rows, Scalar("SELECT count(*) FROM QVAUDITADMIN"));
}

} // namespace

TAVREL_ENGINE_SUITE(Groups);
