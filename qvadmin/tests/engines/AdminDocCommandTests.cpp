// The relation and force-state commands on every engine: each command's progress title and
// repository effect, a missing fixed entity, the silent group form, the activation that never
// touches the logged-in administrator, and the role setters.
#include "qvadmin/tests/support/AdminDocFixture.h"

#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <functional>
#include <memory>

using admintest::AdminDocTest;
using QVFC::LIdent;

namespace {

// Adds two cases, a group and a user to the seeded repository, all without links to each other,
// and then connects and loads the document. The tests run the document's commands on them and
// compare three things: the links in the repository, the progress windows, and the failures listed
// through ShowErrors.
class AdminDocCommands : public AdminDocTest {
protected:
    void SetUp() override
    {
        AdminDocTest::SetUp();
        // The base SetUp may have skipped or failed and returns only from itself; without this
        // check the rows below would be written to a repository that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_fresh = AddCase("Fresh", 0);
        m_fresh2 = AddCase("Fresh Two", 0);
        m_staff = AddGroup("Staff");
        m_carl = AddUser("carl", "Carl", "New", 'A', "Reader User");
        // Connecting and loading come after the inserts, so that the load finds the new cases,
        // group and user.
        Connect();
        LoadAndPump();
    }
    // A selection is keyed by the entity's id, and the name beside it is what the commands can
    // show. Neither ivan nor paul is linked to the fresh cases or the staff group at the start.
    CEntitySelection UserSelection()
    {
        return {{m_ivan, Entity(CEntity::eUser, m_ivan, "ivan")}, {m_paul, Entity(CEntity::eUser, m_paul, "paul")}};
    }
    CEntitySelection CaseSelection()
    {
        return {{m_fresh, Entity(CEntity::eCase, m_fresh, "Fresh")},
                {m_fresh2, Entity(CEntity::eCase, m_fresh2, "Fresh Two")}};
    }
    CEntitySelection GroupSelection() { return {{m_staff, Entity(CEntity::eQuarrel, m_staff, "Staff")}}; }
    // Reads the state of one case and user link straight from the table, past the caches. MAX over
    // no rows gives NULL and COALESCE turns that into -1, so a missing link differs from a link
    // whose state is 0.
    long CaseUserState(const LIdent& kase, const LIdent& user)
    {
        return BuilderScalar("SELECT COALESCE(MAX(CU_STATE), -1) FROM QVCASEUSER WHERE CU_CUID = " + N(kase) +
                             " AND CU_UUID = " + N(user));
    }
    // Gives sizes as long, the type of the expected counts, so that no signed value is compared
    // with an unsigned one.
    template <class List>
    static long Size(const List& list)
    {
        return static_cast<long>(list.size());
    }

    LIdent m_fresh, m_fresh2, m_staff, m_carl;
};

TEST_P(AdminDocCommands, EveryRelationCommandLinksAndUnlinksUnderItsTitle)
{
    // This and the counters below fetch the entity and its list anew on every call, so they see
    // what the command wrote and not what a test object remembers.
    auto caseUsers = [&] {
        std::vector<QVDB::SUserEntry> list;
        Cases()->FindByUID(m_fresh)->GetUsers(list, 0);
        return Size(list);
    };
    auto caseGroups = [&] {
        std::vector<QVDB::SQuarrelEntry> list;
        Cases()->FindByUID(m_fresh)->GetQuarrels(list);
        return Size(list);
    };
    auto groupUsers = [&] {
        std::vector<QVDB::SUserEntry> list;
        Group(m_staff)->GetUsers(list);
        return Size(list);
    };
    auto groupCases = [&] {
        std::vector<QVDB::SCaseEntry> list;
        Group(m_staff)->GetCases(list);
        return Size(list);
    };
    auto userGroups = [&] {
        std::vector<QVDB::SQuarrelEntry> list;
        User(m_carl)->GetQuarrels(list);
        return Size(list);
    };
    auto userCases = [&] { // of the two fresh cases
        std::vector<QVDB::SCaseEntry> list;
        User(m_carl)->GetCases(list, 0);
        return static_cast<long>(std::count_if(list.begin(), list.end(), [&](const QVDB::SCaseEntry& c) {
            return c.m_ident == m_fresh || c.m_ident == m_fresh2;
        }));
    };
    struct Row {
        const char* title;
        std::function<bool()> run;
        std::function<long()> links;
        long expected;
    };
    // The rows depend on their order: each "Adding" is followed by its "Removing", which needs the
    // links just written and brings the count back to 0 for the rows after it.
    const Row rows[] = {
        {"Adding users to case ...", [&] { return m_doc->AddCaseUsers(m_fresh, UserSelection(), true); }, caseUsers, 2},
        {"Removing users from case ...", [&] { return m_doc->RemoveCaseUsers(m_fresh, UserSelection()); }, caseUsers, 0},
        {"Adding groups to case ...", [&] { return m_doc->AddCaseQuarrels(m_fresh, GroupSelection(), true); }, caseGroups, 1},
        {"Removing groups from case ...", [&] { return m_doc->RemoveCaseQuarrels(m_fresh, GroupSelection()); }, caseGroups, 0},
        {"Adding group to cases ...", [&] { return m_doc->AddQuarrelCases(m_staff, CaseSelection()); }, groupCases, 2},
        {"Removing group from cases ...", [&] { return m_doc->RemoveQuarrelCases(m_staff, CaseSelection()); }, groupCases, 0},
        {"Adding users to group ...", [&] { return m_doc->AddQuarrelUsers(m_staff, UserSelection(), true); }, groupUsers, 2},
        {"Removing users from group ...", [&] { return m_doc->RemoveQuarrelUsers(m_staff, UserSelection()); }, groupUsers, 0},
        {"Adding user to groups ...", [&] { return m_doc->AddUserQuarrels(m_carl, GroupSelection()); }, userGroups, 1},
        {"Removing user from groups ...", [&] { return m_doc->RemoveUserQuarrels(m_carl, GroupSelection()); }, userGroups, 0},
        {"Adding user to cases ...", [&] { return m_doc->AddUserCases(m_carl, CaseSelection()); }, userCases, 2},
        {"Removing user from cases ...", [&] { return m_doc->RemoveUserCases(m_carl, CaseSelection()); }, userCases, 0},
    };
    for (const Row& row : rows) {
        // Counted before the command, so that the checks can demand exactly one new window, closed
        // again when the command returns.
        const size_t windows = m_ui.ProgressWindows().size();
        EXPECT_TRUE(row.run()) << row.title;
        EXPECT_EQ(row.expected, row.links()) << row.title;
        ASSERT_EQ(windows + 1, m_ui.ProgressWindows().size()) << row.title;
        EXPECT_EQ(row.title, m_ui.ProgressWindows().back()->caption);
        EXPECT_FALSE(m_ui.ProgressWindows().back()->open);
    }
    EXPECT_TRUE(m_ui.CallsOf("ShowErrors").empty());

    // Adding what is linked already lists nothing and links once; without show no window opens.
    const size_t windows = m_ui.ProgressWindows().size();
    // The rows above removed every link they made, so the first call writes both links and the
    // second finds them in place.
    ASSERT_TRUE(m_doc->AddCaseUsers(m_fresh, UserSelection(), false));
    ASSERT_TRUE(m_doc->AddCaseUsers(m_fresh, UserSelection(), false));
    ASSERT_TRUE(m_doc->AddQuarrelUsers(m_staff, UserSelection(), false));
    ASSERT_TRUE(m_doc->AddQuarrelUsers(m_staff, UserSelection(), false));
    EXPECT_EQ(2, caseUsers());
    EXPECT_EQ(2, groupUsers());
    EXPECT_EQ(windows, m_ui.ProgressWindows().size());
    EXPECT_TRUE(m_ui.CallsOf("ShowErrors").empty());
}

// A link that is not written is a failure: listed in the summary and answered false, so that
// a true answer means the links are in the database. One that is there already is no failure.
TEST_P(AdminDocCommands, UnwrittenLinksAreFailuresAndExistingOnesAreNot)
{
    const LIdent ghost(987654); // no such row: the link breaks the foreign key
    const CEntitySelection users{{m_ivan, Entity(CEntity::eUser, m_ivan, "ivan")},
                                 {ghost, Entity(CEntity::eUser, ghost, "ghost")}};
    // Each selection pairs a real entity with the ghost, so every command has one link that can be
    // written and one that cannot.
    const CEntitySelection groups{{m_staff, Entity(CEntity::eQuarrel, m_staff, "Staff")},
                                  {ghost, Entity(CEntity::eQuarrel, ghost, "ghost")}};
    const CEntitySelection cases{{m_fresh, Entity(CEntity::eCase, m_fresh, "Fresh")},
                                 {ghost, Entity(CEntity::eCase, ghost, "ghost")}};
    const std::pair<const char*, std::function<bool()>> rows[] = {
        {"AddCaseUsers", [&] { return m_doc->AddCaseUsers(m_fresh, users, true); }},
        {"AddCaseQuarrels", [&] { return m_doc->AddCaseQuarrels(m_fresh, groups, true); }},
        {"AddQuarrelCases", [&] { return m_doc->AddQuarrelCases(m_staff, cases); }},
        {"AddQuarrelUsers", [&] { return m_doc->AddQuarrelUsers(m_staff, users, true); }},
        {"AddUserCases", [&] { return m_doc->AddUserCases(m_carl, cases); }},
        {"AddUserQuarrels", [&] { return m_doc->AddUserQuarrels(m_carl, groups); }},
    };
    for (const auto& [name, run] : rows) {
        // The summaries pile up over the rows, so each run is measured against the number before
        // it.
        const size_t summaries = m_ui.CallsOf("ShowErrors").size();
        EXPECT_FALSE(run()) << name;
        ASSERT_EQ(summaries + 1, m_ui.CallsOf("ShowErrors").size()) << name;
        EXPECT_EQ("ghost", m_ui.CallsOf("ShowErrors").back().text) << name;
        // The second time the good half is there already and only the broken link fails.
        EXPECT_FALSE(run()) << name;
        EXPECT_EQ("ghost", m_ui.CallsOf("ShowErrors").back().text) << name;
    }
    // Two commands reach the staff group: AddQuarrelUsers brings ivan and AddUserQuarrels brings
    // carl. Both ran twice, so a count of 2 shows that repeating a command makes no second link.
    std::vector<QVDB::SUserEntry> members;
    Group(m_staff)->GetUsers(members);
    EXPECT_EQ(2u, members.size()) << "ivan and carl, each once";
}

// Each relation command leaves one log line, kept at the program's own level (errors only):
// the command with its fixed entity, the items and how many failed.
TEST_P(AdminDocCommands, EachRelationCommandLeavesOneLogLine)
{
    auto sink = std::make_shared<CCXMemorySink>();
    // At this level anything milder than an error is dropped, so the line of a successful command
    // has to be logged as an error to appear here.
    CCXLogger::InitLoggerWithSink(sink, CXLOG_ERROR);
    const LIdent ghost(987654);
    const CEntitySelection users{{m_ivan, Entity(CEntity::eUser, m_ivan, "ivan")},
                                 {ghost, Entity(CEntity::eUser, ghost, "ghost")}};
    EXPECT_FALSE(m_doc->AddCaseUsers(m_fresh, users, false));
    // paul was never added to this case; removing a link that is not there still counts as done.
    EXPECT_TRUE(m_doc->RemoveCaseUsers(m_fresh, UserSelection()));
    std::vector<std::string> lines;
    // Other lines may reach the sink too, so only those that name the fixed case are compared.
    for (const std::string& text : sink->Texts())
        if (text.find("case \"Fresh\"") != std::string::npos)
            lines.push_back(text);
    // The lines are copied already, so the logger is taken down before the check and does not stay
    // on this test's sink.
    CCXLogger::Destroy();
    EXPECT_EQ((std::vector<std::string>{"Adding users to case \"Fresh\": \"ivan\", \"ghost\": 1 of 2 failed",
                                         "Removing users from case \"Fresh\": \"ivan\", \"paul\": done"}),
              lines);
}

TEST_P(AdminDocCommands, MissingFixedEntityChangesNothingAndOpensNothing)
{
    const LIdent gone(987654);
    const size_t windows = m_ui.ProgressWindows().size();
    // The fixed entity comes first in each call: a case for AddCaseUsers and ForceUsersOnline, a
    // group for RemoveQuarrelUsers, a user for AddUserCases and ForceCasesOpen. That gives the
    // two, one and two log lines expected below.
    EXPECT_FALSE(m_doc->AddCaseUsers(gone, UserSelection(), true));
    EXPECT_FALSE(m_doc->RemoveQuarrelUsers(gone, UserSelection()));
    EXPECT_FALSE(m_doc->AddUserCases(gone, CaseSelection()));
    EXPECT_FALSE(m_doc->ForceUsersOnline(gone, UserSelection()));
    EXPECT_FALSE(m_doc->ForceCasesOpen(gone, CaseSelection()));
    EXPECT_EQ(windows, m_ui.ProgressWindows().size());
    EXPECT_EQ(2, LinesWith("Case not found"));
    EXPECT_EQ(1, LinesWith("Quarrel not found"));
    EXPECT_EQ(2, LinesWith("User not found"));
    // A missing entity is an ordinary failure and must not make the document ask to be closed.
    EXPECT_FALSE(m_doc->IsCloseRequested());

    // The silent group form: false when the group is missing or any addition failed.
    EXPECT_FALSE(m_doc->AddQuarrelUsers(gone, std::vector<LIdent>{m_alice}));
    // The type is spelled out to choose the form that takes plain ids instead of a selection with
    // names.
    EXPECT_TRUE(m_doc->AddQuarrelUsers(m_staff, std::vector<LIdent>{m_ivan, m_carl}));
    std::vector<QVDB::SUserEntry> members;
    Group(m_staff)->GetUsers(members);
    EXPECT_EQ(2u, members.size());
    // A user named twice joins once and a member stays one; a user who is gone is left out,
    // which makes the answer false, and the others are still written.
    EXPECT_TRUE(m_doc->AddQuarrelUsers(m_staff, std::vector<LIdent>{m_alice, m_alice, m_ivan}));
    EXPECT_FALSE(m_doc->AddQuarrelUsers(m_staff, std::vector<LIdent>{LIdent(987654), m_xena}));
    // Emptied first, so that the count does not depend on whether GetUsers replaces the list or
    // appends to it.
    members.clear();
    Group(m_staff)->GetUsers(members);
    // ivan and carl from the first call, alice from the second and xena from the third, who was
    // written although the id beside hers was missing.
    EXPECT_EQ(4u, members.size());
}

TEST_P(AdminDocCommands, ForceStatesSetAndClearTheMarksOfEitherSide)
{
    struct Row {
        const char* title;
        std::function<bool()> run;
        long aliceInFresh; // CU_STATE afterwards, -1 for no row: the flags are set, not added
    };
    // Both halves of the table work on the same link, once from alice's side and once from the
    // side of the case, so the same states must come out.
    const CEntitySelection alice{{m_alice, Entity(CEntity::eUser, m_alice, "alice")}};
    const CEntitySelection smith{{m_fresh, Entity(CEntity::eCase, m_fresh, "Fresh")}};
    // Each row starts from the state the row before left. Opening gives 1, and going offline gives
    // 4 and not 5, because the state is replaced. Closing leaves the 4 as it is, also when
    // repeated, and going to the network takes the row away, which reads as -1.
    const Row rows[] = {
        {"Force open cases ...", [&] { return m_doc->ForceCasesOpen(m_alice, smith); }, 1},
        {"Force cases offline ...", [&] { return m_doc->ForceCasesOffline(m_alice, smith); }, 4},
        {"Force close cases ...", [&] { return m_doc->ForceCasesClose(m_alice, smith); }, 4},
        {"Force close cases ...", [&] { return m_doc->ForceCasesClose(m_alice, smith); }, 4}, // closed already
        {"Force cases to network ...", [&] { return m_doc->ForceCasesOnline(m_alice, smith); }, -1},
        {"Forcing users to open case ...", [&] { return m_doc->ForceUsersOpen(m_fresh, alice); }, 1},
        {"Forcing users to offline ...", [&] { return m_doc->ForceUsersOffline(m_fresh, alice); }, 4},
        {"Forcing users to close case ...", [&] { return m_doc->ForceUsersClose(m_fresh, alice); }, 4},
        {"Forcing users to network ...", [&] { return m_doc->ForceUsersOnline(m_fresh, alice); }, -1},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(row.run()) << row.title;
        EXPECT_EQ(row.aliceInFresh, CaseUserState(m_fresh, m_alice)) << row.title;
        EXPECT_EQ(row.title, m_ui.ProgressWindows().back()->caption);
    }
    EXPECT_TRUE(m_ui.CallsOf("ShowErrors").empty());
}

TEST_P(AdminDocCommands, DeactivationSparesTheLoggedInAdministratorAndListsOnlyThem)
{
    // Makes alice the logged-in administrator in place of the seeded one, so the selection holds a
    // user the command must pass over.
    m_doc->m_adminUserId = m_alice;
    CEntitySelection users{{m_alice, Entity(CEntity::eUser, m_alice, "alice")},
                           {m_paul, Entity(CEntity::eUser, m_paul, "paul")}};
    const LIdent gone(987654);
    // The selection calls this entry "ghost", but the summary shows "<Unknown>", so the listed
    // names do not come from the selection.
    users.emplace(gone, Entity(CEntity::eUser, gone, "ghost"));
    // The answer is true although two of the three users were left out: being passed over is
    // listed but does not make the command fail.
    EXPECT_TRUE(m_doc->SetUsersState(users, 'I'));
    auto state = [&](const LIdent& id) {
        return m_doc->GetUserFactory()->FindByUID(id)->GetState();
    };
    EXPECT_EQ('I', state(m_paul));
    EXPECT_EQ('A', state(m_alice));
    // at() throws when the key is missing, so this also demands that paul is still in the cache.
    EXPECT_EQ('I', m_doc->m_mapUsers.at(m_paul).m_cState) << "the cached entry is renewed";
    ASSERT_EQ(1u, m_ui.CallsOf("ShowErrors").size());
    // alice is listed by her full name and not by her user name, and paul, who was changed, is not
    // listed.
    EXPECT_EQ("Alice Archer,<Unknown>", m_ui.CallsOf("ShowErrors")[0].text);
    EXPECT_EQ(61486u, m_ui.CallsOf("ShowErrors")[0].flags);
    EXPECT_EQ(700u, m_ui.CallsOf("ShowErrors")[0].helpId);
    EXPECT_EQ("Updating users ...", m_ui.ProgressWindows().back()->caption);
}

TEST_P(AdminDocCommands, RoleSettersWriteTheBusinessAndTheCaseRole)
{
    // Roles are set by number, and RoleNumber looks it up by name because the numbers belong to
    // the seeded repository.
    EXPECT_TRUE(m_doc->SetUserRole(m_ivan, RoleNumber("Editor User")));
    QVFC::TPtr<QVDB::IUser> ivan = User(m_ivan);
    ASSERT_TRUE(ivan->GetBusinessRole(m_doc->m_businessId));
    EXPECT_EQ("Editor User", ivan->GetBusinessRole(m_doc->m_businessId)->GetName());

    // The fresh case has no users, so ivan is linked to it first; the case role and permissions
    // set below belong to that pair.
    ASSERT_TRUE(ivan->AddCase(m_fresh));
    const std::vector<QVDB::SPermissionEntry> rights = {{"TM", "PED", "", 3}};
    EXPECT_TRUE(m_doc->SetCaseUserRole(m_fresh, m_ivan, RoleNumber("Author User"), &rights));
    ASSERT_TRUE(ivan->GetCaseRole(m_fresh));
    EXPECT_EQ("Author User", ivan->GetCaseRole(m_fresh)->GetName());
    std::vector<QVDB::SPermissionEntry> stored;
    // The stored list holds just the one permission passed in, so the command wrote the rights
    // together with the role.
    ivan->GetCasePerms(m_fresh, stored);
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ("PED", stored[0].m_strPermissionId);

    // An unknown user sets nothing and is no failure.
    EXPECT_TRUE(m_doc->SetUserRole(LIdent(987654), 2));
}

TAVREL_ENGINE_SUITE(AdminDocCommands);

} // namespace
