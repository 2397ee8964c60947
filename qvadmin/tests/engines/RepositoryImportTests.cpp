// The import of an older repository into a real repository on every engine: mapping of roles,
// users and groups, the case phase with its checks, conversions and registrations, and the
// bookkeeping that lets a later run pick up where one ended. The Firebird test program runs them
// again with the old repository read through the Firebird back end
// (tests/firebird/OldRepositoryOnFirebird.cpp); a test resting on what only the memory store
// holds skips there.
#ifdef TAVREL_OLD_REPOSITORY_ON_FIREBIRD
// Tests of a name of their own there: CTest knows a test by its name alone.
#define RepositoryImport RepositoryImportOnFirebird
#endif
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "qvadmin/tests/support/RepositoryImportFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

using importtest::RepositoryImportTest;
using importtest::SMemCase;
using importtest::SMemGroup;
using importtest::SMemRole;
using importtest::SMemUser;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr int kBuiltInRole = 3, kCaseRole = 4; // user types of every repository
const QVDB::SPermissionEntry kPed{"TM", "PED", "Power Editor", 1};

class RepositoryImport : public RepositoryImportTest {
protected:
    // An old repository with a built-in role, a custom role, a custom role no longer listed,
    // users and a case with its groups, users, records and preferences.
    void BuildOldRepository()
    {
        m_old.roles.push_back({kBuiltInRole, "Editor User", 0, {}});
        m_old.roles.push_back({kCaseRole, "Author User", 0, {}});
        m_old.roles.push_back({7, "Paralegal", 2, {kPed}});
        m_old.roles.push_back({9, "Retired Role", 2, {}, false});
        SMemUser& ann = AddOldUser("U-ANN", "ann", "Ann", "Archer");
        ann.businessRoles[m_old.businesses.front().id] = kBuiltInRole;
        ann.businessPermissions[m_old.businesses.front().id] = {kPed};
        SMemUser& bob = AddOldUser("U-BOB", "bob", "Bob", "Baker");
        bob.businessRoles[m_old.businesses.front().id] = 7;
        SMemUser& cat = AddOldUser("U-CAT", "cat", "", "", "cats-password");
        cat.businessRoles[m_old.businesses.front().id] = 9;
        AddOldUser("U-DAN", "dan", "Dan", "Dyer");

        SMemGroup team{LIdent("G-TEAM"), "Team", 0, {LIdent("U-ANN"), LIdent("U-DAN")}, {}};
        team.roles[LIdent("U-ANN")] = {7, kBuiltInRole};
        m_old.groups.push_back(team);
        m_old.groups.push_back({LIdent("G-EMPTY"), "Nobody", 0, {}, {}});

        SMemCase& c = AddOldCase("C-ONE", "Alpha");
        c.userStates[LIdent("U-ANN")] = 0;
        c.groups.push_back(LIdent("G-TEAM"));
        c.records.push_back({LIdent("U-ANN"), 1000, 1});
        c.records.push_back({LIdent("U-GONE"), 2000, 1}); // a user the old repository lost
        ann.caseRoles[c.entry.m_ident] = kCaseRole;
        ann.casePermissions[c.entry.m_ident] = {kPed};
        ann.recentCases = {c.entry.m_ident};
        ann.issues[c.entry.m_ident] = {{5, 0, 9}, {true, false, true}, 9};
        SMemUser& dan = *m_old.User(LIdent("U-DAN"));
        dan.issues[c.entry.m_ident] = {{5}, {true}, 5};
    }

    const LIdent& NewBusiness() { return m_newBusiness = CRepositoryImporter::GetBusinessID(m_pBuilder); }
    int RolesNamed(const std::string& name)
    {
        std::vector<QVDB::SRoleEntry> roles;
        Factory<QVDB::IRoleFactory>(17)->GetAllRoles(roles);
        int n = 0;
        for (const auto& r : roles)
            n += r.m_strName == name;
        return n;
    }
    TPtr<QVDB::IQuarrel> NewGroupNamed(const std::string& name)
    {
        std::vector<QVDB::SQuarrelEntry> found;
        Factory<QVDB::IQuarrelFactory>(6)->FindByName(name, found);
        return found.size() == 1 ? Factory<QVDB::IQuarrelFactory>(6)->FindByUID(found.front().m_ident)
                                 : TPtr<QVDB::IQuarrel>();
    }
    void AddNewGroup(const std::string& name)
    {
        auto groups = Factory<QVDB::IQuarrelFactory>(6);
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(groups->CreateEntity().Get()));
        group->GetName() = name;
        ASSERT_FALSE(groups->Add(group, nullptr).IsEmpty());
    }
    std::string Message(const char* format, const std::string& name, const std::string& second = "")
    {
        return LString::Formatted(format, name.c_str(), second.c_str());
    }

    LIdent m_newBusiness;
};

TEST_P(RepositoryImport, FirstImportMapsRolesUsersAndGroupsAndRegistersTheCaseWithItsUsers)
{
    BuildOldRepository();
    TPtr<QVDB::IUser> presentBob = AddNewUser("bob");
    AddNewGroup("Team");
    m_converter.items = {{5, 50}};
    Choose(*m_old.Case(LIdent("C-ONE")), QVDB::CCaseEntryOpt::eImport | QVDB::CCaseEntryOpt::eBuildWordIndex);

    ASSERT_TRUE(Import());
    EXPECT_EQ(4u, Status());
    NewBusiness();

    // Roles: the custom one copied with its permission, built-in and unlisted ones not.
    EXPECT_EQ(1, RolesNamed("Paralegal"));
    EXPECT_EQ(0, RolesNamed("Retired Role"));
    EXPECT_EQ(1, RolesNamed("Editor User"));
    std::map<int32_t, uint32_t> roleMap;
    Factory<QVDB::IUpgradeFactory>(22)->ListUpgradedRoles(m_old.repositoryId, roleMap);
    ASSERT_EQ(1u, roleMap.size());
    const int paralegal = static_cast<int>(roleMap.at(7));
    std::vector<QVDB::SPermissionEntry> permissions;
    Factory<QVDB::IRoleFactory>(17)->FindByUID(paralegal)->GetPermissions(permissions);
    ASSERT_EQ(1u, permissions.size());
    EXPECT_EQ("PED", permissions[0].m_strPermissionId);

    // Users: copied with their business roles (built-in kept, unmapped custom role 6); one
    // matched by user name keeps what it had.
    TPtr<QVDB::IUser> ann = NewUserNamed("ann"), cat = NewUserNamed("cat"), dan = NewUserNamed("dan");
    ASSERT_TRUE(ann && cat && dan);
    EXPECT_EQ("Archer", ann->GetLastName());
    EXPECT_EQ("secret-pw", ann->GetPassword().GetClearText());
    ASSERT_TRUE(ann->GetBusinessRole(m_newBusiness));
    EXPECT_EQ(kBuiltInRole, ann->GetBusinessRole(m_newBusiness)->GetRoleId());
    ASSERT_TRUE(cat->GetBusinessRole(m_newBusiness));
    EXPECT_EQ(6, cat->GetBusinessRole(m_newBusiness)->GetRoleId());
    TPtr<QVDB::IUser> bob = NewUserNamed("bob");
    EXPECT_EQ(presentBob->GetIdent(), bob->GetIdent());
    EXPECT_EQ("Present", bob->GetLastName());
    EXPECT_FALSE(bob->GetBusinessRole(m_newBusiness));

    // Groups: a taken name gets a suffix; only mapped roles reach the members; empty groups
    // stay behind.
    TPtr<QVDB::IQuarrel> team = NewGroupNamed("Team_1");
    ASSERT_TRUE(team);
    std::vector<QVDB::SUserEntry> members;
    team->GetUsers(members);
    EXPECT_EQ(2u, members.size());
    std::vector<unsigned long> annRoles;
    team->GetUserRoles(ann->GetIdent(), annRoles);
    EXPECT_EQ(std::vector<unsigned long>{static_cast<unsigned long>(paralegal)}, annRoles);
    EXPECT_FALSE(NewGroupNamed("Nobody"));

    // The conversion got every mapped user.
    ASSERT_EQ(1u, m_converter.calls.size());
    EXPECT_EQ(4u, m_converter.calls[0].users.size());
    EXPECT_EQ(4u, m_converter.calls[0].userMap.size());
    EXPECT_EQ(m_pBuilder->GetConnection().GetFormattedHost(true, true), m_converter.calls[0].server);

    // The case: registered with the converted project, its group, users and records.
    const SMemCase& old = *m_old.Case(LIdent("C-ONE"));
    TPtr<QVDB::ICase> c = NewCaseFor(old);
    ASSERT_TRUE(c);
    EXPECT_EQ("Alpha", c->GetName());
    EXPECT_EQ(m_converter.GetCatalog(), c->GetCatalog());
    EXPECT_EQ(m_converter.calls[0].target, c->GetLocation());
    EXPECT_EQ(m_newBusiness, c->GetBusinessIdent());
    std::vector<QVDB::SQuarrelEntry> caseGroups;
    c->GetQuarrels(caseGroups);
    ASSERT_EQ(1u, caseGroups.size());
    EXPECT_EQ("Team_1", caseGroups[0].m_strName);
    ASSERT_TRUE(ann->GetCaseRole(c->GetIdent()));
    const int caseRole = ann->GetCaseRole(c->GetIdent())->GetRoleId();
    if (OldInMemory()) {
        EXPECT_EQ(kCaseRole, caseRole);
        permissions.clear();
        ann->GetCasePerms(c->GetIdent(), permissions);
        ASSERT_EQ(1u, permissions.size());
        EXPECT_EQ("PED", permissions[0].m_strPermissionId);
    } else {
        // The older back end takes a built-in role in any group of the case for the case role
        // (Team's or the case's own), and keeps a user's own case permissions in an implicit role,
        // which the Firebird program's writer leaves out.
        EXPECT_TRUE(caseRole == kCaseRole || caseRole == kBuiltInRole) << caseRole;
    }
    // Dan reaches the old case through the group: access, but no role of his own.
    std::vector<QVDB::SUserEntry> access;
    c->GetUsers(access, 0);
    EXPECT_TRUE(std::any_of(access.begin(), access.end(), [&](auto& u) { return u.m_ident == dan->GetIdent(); }));
    // The older back end lists a case's own users only, so Dan's role is not looked for there.
    if (OldInMemory()) {
        EXPECT_EQ(1, LinesWith("Unable to obtain user's case role. User may be included in the case via a user group",
                               CXLOG_INFO));
    }
    std::vector<QVDB::SCaseUserData> records;
    c->GetCaseUserData(records);
    ASSERT_EQ(1u, records.size()) << "the record of the unmapped user is left out";
    EXPECT_EQ(ann->GetIdent(), records[0].m_user);
    EXPECT_EQ(0, records[0].m_nState);

    // Preferences: the recent case, and issues through the item map (0 where it has none).
    std::vector<LIdent> recent;
    ann->GetRecentCases(recent);
    EXPECT_EQ(std::vector<LIdent>{c->GetIdent()}, recent);
    std::vector<int> issues;
    std::vector<bool> active;
    int primary = -1;
    ann->GetIssuePrefs(c->GetIdent(), issues, active, primary);
    EXPECT_EQ((std::vector<int>{50, 0, 0}), issues);
    // The older back end keeps the current issues only, without their flags and primary issue.
    if (OldInMemory()) {
        EXPECT_EQ((std::vector<bool>{true, false, true}), active);
        EXPECT_EQ(0, primary);
    }
    issues.clear();
    dan->GetIssuePrefs(c->GetIdent(), issues, active, primary);
    EXPECT_EQ(std::vector<int>{50}, issues);
    if (OldInMemory()) {
        EXPECT_EQ(50, primary);
    }

    // Bookkeeping, word index and the results shown.
    EXPECT_EQ(1u, CaseStatuses()[old.entry.m_ident]);
    ASSERT_EQ(1u, m_indexed.size());
    EXPECT_EQ(c->GetCatalog(), m_indexed[0].first);
    EXPECT_EQ(c->GetLocation(), m_indexed[0].second);
    EXPECT_TRUE(m_ui.shown);
    EXPECT_EQ("Import Messages", m_ui.title);
    for (const char* text : {"The import process for user roles has completed.",
                             "The import process for users has completed.",
                             "The import process for groups has completed.",
                             "The case named 'Alpha' was imported successfully.",
                             "The case named 'Alpha' was indexed successfully."})
        EXPECT_EQ(1, m_ui.Count(text)) << text;
    ASSERT_EQ(1u, m_services.ProgressWindows().size());
    EXPECT_EQ("Stop Import", m_services.ProgressWindows()[0]->cancelText);
    EXPECT_EQ("Importing Repository ...", m_services.ProgressWindows()[0]->caption);
}

TEST_P(RepositoryImport, ASecondImportCopiesOnlyWhatAppearedSinceAndAnEmptyListStillMaps)
{
    BuildOldRepository();
    ASSERT_TRUE(Import());
    EXPECT_EQ(4u, Status());
    EXPECT_TRUE(m_converter.calls.empty());
    EXPECT_TRUE(NewUserNamed("ann"));
    EXPECT_EQ(1, m_ui.Count("The import process for groups has completed."));

    m_old.roles.push_back({11, "Clerk", 2, {}});
    AddOldUser("U-EVE", "eve", "Eve", "Ellis");
    m_old.groups.push_back({LIdent("G-NIGHT"), "Night", 0, {LIdent("U-EVE")}, {}});
    m_old.Group(LIdent("G-TEAM"))->members.push_back(LIdent("U-EVE"));
    ASSERT_TRUE(Import());

    EXPECT_EQ(1, RolesNamed("Paralegal"));
    EXPECT_EQ(1, RolesNamed("Clerk"));
    EXPECT_TRUE(NewUserNamed("eve"));
    EXPECT_TRUE(NewGroupNamed("Night"));
    EXPECT_TRUE(NewGroupNamed("Team"));
    EXPECT_FALSE(NewGroupNamed("Team_1")) << "a group mapped before is not copied again";
    std::vector<QVDB::SUserEntry> members;
    NewGroupNamed("Team")->GetUsers(members);
    EXPECT_EQ(2u, members.size()) << "a user added later does not join a group imported before";
    EXPECT_GE(LinesWith("Skipping user already in the map."), 4);
}

// An old name holding a NUL would be cut in the new repository to another name, and each of its
// numbered names with it, so that the search for a free group name went on for ever: the user
// and the group are left out with a message that says why, and the rest is imported.
TEST_P(RepositoryImport, AUserOrGroupNameHoldingANulIsReportedAndLeftOut)
{
    if (!OldInMemory())
        GTEST_SKIP() << "a name holding a NUL is the memory store's";
    using namespace std::string_literals;
    BuildOldRepository();
    AddOldUser("U-NUL", "eve\0x"s, "Eve", "Ellis");
    m_old.groups.push_back({LIdent("G-NUL"), "Te\0am"s, 0, {LIdent("U-ANN")}, {}});
    Import();

    EXPECT_TRUE(NewUserNamed("ann"));
    EXPECT_TRUE(NewGroupNamed("Team"));
    EXPECT_FALSE(NewUserNamed("eve"));
    EXPECT_FALSE(NewGroupNamed("Te"));
    EXPECT_EQ(1, m_ui.Count("The import process for groups has completed."));
    int refused = 0;
    for (const auto& result : m_ui.results)
        if (result.text.find("holds a NUL character") != std::string::npos) {
            ++refused;
            EXPECT_EQ(ProcInfoMgmt::eError, result.type) << result.text;
        }
    EXPECT_EQ(2, refused) << "the user and the group";
}

TEST_P(RepositoryImport, DomainModeKeepsLongPasswordsAndPadsShortOnesAndNoPasswordIsLogged)
{
    ASSERT_TRUE(m_pBuilder->GetRepository()->AddOption(LString("AuthDomain"), LString("FIRM"), false));
    const std::string longPassword = "correct-horse-battery-staple";
    AddOldUser("U-LONG", "long", "Lou", "Long", longPassword);
    AddOldUser("U-SHORT", "short", "Sue", "Short", "tiny12");
    ASSERT_TRUE(Import());

    EXPECT_EQ(longPassword, NewUserNamed("long")->GetPassword().GetClearText());
    const std::string padded = NewUserNamed("short")->GetPassword().GetClearText();
    EXPECT_NE("tiny12", padded);
    EXPECT_EQ(0u, padded.find("tiny12"));
    EXPECT_EQ(1, LinesWith("Password detail: 1", CXLOG_WARN));
    for (const std::string& secret : {longPassword, std::string("tiny12"), padded})
        EXPECT_EQ(0, LinesWith(secret)) << "a password reached the log";
}

// One old case in a given state, imported under an open-case mode with scripted answers.
struct SCaseCheckRow {
    const char* label;
    int32_t caseState;
    int32_t userState; // Ann's case-user state
    int mode;
    std::vector<int> answers;
    const char* message; // with the case name and Ann's display name; null: no message
    int prompts;
    bool imported;
};

TEST_P(RepositoryImport, CasesInUseAreSkippedAskedAboutOrImportedAsTheModeSays)
{
    const SCaseCheckRow rows[] = {
        {"locked and open", 4, 1, 2, {}, "The case named '%s' is locked and cannot be imported.", 0, false},
        {"exclusive", 0, 8, 2, {}, "The case named '%s' is exclusively opened by user(s) %s and cannot be imported.", 0,
         false},
        {"open, skipped quietly", 0, 1, 0, {}, "The case named '%s' is opened by user(s) %s and cannot be imported.",
         0, false},
        {"offline, skipped quietly", 0, 4, 0, {},
         "The case named '%s' was not imported because user(s) %s were offline.", 0, false},
        {"open, imported quietly", 0, 1, 2, {}, nullptr, 0, true},
        {"open, asked: Upgrade", 0, 2, 1, {IRepositoryImportUI::kUpgrade},
         "The case named '%s' is open.  The system will attempt to import it anyway.", 1, true},
        {"offline, asked: Skip", 0, 4, 1, {IRepositoryImportUI::kSkip},
         "The case named '%s' was not imported because user(s) %s were offline.", 1, false},
    };
    AddOldUser("U-ANN", "ann", "Ann", "Archer");
    int n = 0;
    for (const SCaseCheckRow& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string id = "C-" + std::to_string(n), name = "Case" + std::to_string(n++);
        SMemCase& c = AddOldCase(id, name, row.caseState);
        c.userStates[LIdent("U-ANN")] = row.userState;
        m_cases.Clear();
        Choose(c);
        m_options.m_nOpenCaseMode = row.mode;
        const size_t converted = m_converter.calls.size();
        m_ui.answers.assign(row.answers.begin(), row.answers.end());
        const bool result = Import();
        EXPECT_EQ(row.imported, result);
        EXPECT_EQ(row.imported ? 1u : 0u, m_converter.calls.size() - converted);
        EXPECT_EQ(row.imported ? 1 : 0, NewCasesNumbered("N-" + id));
        ASSERT_EQ(static_cast<size_t>(row.prompts), m_ui.prompts.size());
        if (row.prompts) {
            EXPECT_EQ(row.userState != 4, m_ui.prompts[0].first) << "the open or the offline form";
        }
        int stateMessages = 0;
        for (const auto& r : m_ui.results)
            stateMessages += r.text.find("The case named '" + name + "' is") == 0 ||
                             r.text.find("was not imported because user(s)") != std::string::npos;
        if (row.message) {
            EXPECT_EQ(1, m_ui.Count(Message(row.message, name, "Ann Archer")));
            EXPECT_EQ(1, stateMessages) << "one state message only";
        } else {
            EXPECT_EQ(0, stateMessages);
        }
    }
}

TEST_P(RepositoryImport, StopOnTheFirstOpenCaseCancelsEveryCaseAfterIt)
{
    AddOldUser("U-ANN", "ann", "Ann", "Archer");
    SMemCase& first = AddOldCase("C-1", "First");
    first.userStates[LIdent("U-ANN")] = 1;
    Choose(first);
    Choose(AddOldCase("C-2", "Second"));
    Choose(AddOldCase("C-3", "Third"));
    m_options.m_nOpenCaseMode = CRepImportOPtions::ePromptForOpenCases;
    // The scripted question answers Stop, as its close box does.
    EXPECT_FALSE(Import());

    ASSERT_EQ(1u, m_ui.prompts.size());
    EXPECT_EQ("The case [ First ] is currently open by users:\n[Ann Archer]\n\nIf you skip the case now, you can "
              "complete the import at a later time.\n\nImporting the case in this state is not recommended, but may "
              "be warranted in some situations.",
              m_ui.prompts[0].second);
    for (const char* name : {"First", "Second", "Third"})
        EXPECT_EQ(1, m_ui.Count(Message("The import process for the case named '%s' has been cancelled by the user.",
                                        name)));
    EXPECT_EQ(1, m_ui.Count("The import process for users has completed.")) << "earlier results stay";
    EXPECT_TRUE(m_converter.calls.empty());
    EXPECT_TRUE(CaseStatuses().empty());
    EXPECT_EQ(8u, Status());
}

TEST_P(RepositoryImport, AFailedConversionIsReportedWithItsTextAndRetriedByALaterImport)
{
    const std::pair<HRESULT, const char*> rows[] = {
        {static_cast<HRESULT>(0x80040167u), "[ %s ] is an invalid or unexpected version."},
        {static_cast<HRESULT>(0x80090011u), "[ %s ] does not exist"},
        {E_FAIL, "Unknown Error"},
    };
    int n = 0;
    for (const auto& [code, text] : rows) {
        SMemCase& c = AddOldCase("C-" + std::to_string(n), "Case" + std::to_string(n));
        m_converter.failures[c.entry.m_strLocation] = code;
        Choose(c);
        ++n;
    }
    EXPECT_FALSE(Import());
    n = 0;
    for (const auto& [code, text] : rows) {
        const SMemCase& c = m_old.cases[n];
        const std::string error = LString::Formatted(text, c.entry.m_strLocation.c_str());
        EXPECT_EQ(1, m_ui.Count(Message("The case named '%s' was not imported due to the following error: %s.",
                                        c.entry.m_strName, error)))
            << error;
        EXPECT_EQ(2u, CaseStatuses()[c.entry.m_ident]);
        ++n;
    }
    EXPECT_EQ(8u, Status());

    // Every case of the old repository: the failed ones are tried again.
    m_cases.Clear();
    m_converter.failures.erase(m_old.cases[0].entry.m_strLocation);
    m_converter.calls.clear();
    EXPECT_FALSE(Import(true));
    EXPECT_EQ(3u, m_converter.calls.size());
    EXPECT_EQ(1u, CaseStatuses()[m_old.cases[0].entry.m_ident]);
    EXPECT_EQ(1, NewCasesNumbered(m_old.cases[0].entry.m_strNumber));
}

TEST_P(RepositoryImport, AnErrorWhileACaseIsRegisteredKeepsNothingOfItAndALaterImportMakesItWhole)
{
    if (!OldInMemory())
        GTEST_SKIP() << "the failure is the memory store's hook";
    AddOldUser("U-ANN", "ann", "Ann", "Archer");
    SMemCase& c = AddOldCase("C-ONE", "Alpha");
    c.userStates[LIdent("U-ANN")] = 0;
    c.records.push_back({LIdent("U-ANN"), 1000, 1});
    Choose(c);
    m_old.onCaseUserData = [] { throw CCXException(3, "The old repository went away.", "", "test", 1); };
    EXPECT_FALSE(Import());
    EXPECT_EQ(1, m_ui.Count("The case named 'Alpha' was not imported due to the following error: The old repository "
                            "went away.."));
    EXPECT_EQ(2u, CaseStatuses()[c.entry.m_ident]) << "left for a later run";
    EXPECT_EQ(0, NewCasesNumbered("N-C-ONE")) << "no registration without its users";
    ASSERT_EQ(1u, m_converter.made.size());
    EXPECT_FALSE(CatalogExists(m_converter.made[0])) << "the converted database is removed";
    EXPECT_FALSE(std::filesystem::exists(m_converter.calls[0].target));
    EXPECT_EQ(8u, Status());

    m_old.onCaseUserData = nullptr;
    m_cases.Clear();
    EXPECT_TRUE(Import(true));
    EXPECT_EQ(2u, m_converter.calls.size());
    ASSERT_EQ(1, NewCasesNumbered("N-C-ONE"));
    std::vector<QVDB::SCaseUserData> records;
    NewCaseFor(c)->GetCaseUserData(records);
    EXPECT_EQ(1u, records.size());
    EXPECT_EQ(1u, CaseStatuses()[c.entry.m_ident]);
    m_services.ScriptMessageBoxAnswers({6}); // Yes: import again
    m_cases.Clear();
    EXPECT_TRUE(Import(true));
    EXPECT_EQ(1, m_ui.Count("The case named 'Alpha' has already been imported."));
    EXPECT_EQ(1, NewCasesNumbered("N-C-ONE"));
}

// An import ended at any boundary of its writes, by a kill (a process that dies there) or by an
// error raised there, is completed by the next run: every group with all its members, every
// user with its business, role and permissions, every case registered once with its users, no
// converted database left unregistered, the old repository unchanged. Inside the conversion
// ("database", "tables": the case database made, its tables made) it is killed only.
TEST_P(RepositoryImport, AnImportEndedAtAnyStepIsCompletedByTheNextRun)
{
    constexpr int kUsers = 6;
    struct SRound {
        std::string step;
        bool kill;
    };
    std::vector<SRound> rounds;
    for (const char* step : {"role", "user", "group member", "database", "tables", "converted", "registered"})
        for (const bool kill : {true, false})
            if (kill || (std::string(step) != "database" && std::string(step) != "tables"))
                rounds.push_back({step, kill});
    // A fresh old repository of its own key and names for each round, the same in every process.
    // The two test programs share the PostgreSQL cluster and run at once, and a case's catalog is
    // named after its title: each program's titles are its own.
#ifdef TAVREL_OLD_REPOSITORY_ON_FIREBIRD
    auto prefix = [](size_t round) { return "fb" + std::to_string(round) + "-"; };
#else
    auto prefix = [](size_t round) { return "r" + std::to_string(round) + "-"; };
#endif
    auto prepare = [&](size_t round) {
        const std::string p = prefix(round);
        m_old = importtest::SMemStore();
        m_old.repositoryId = LIdent(("OLD" + std::to_string(round + 1)).c_str());
        m_old.roles.push_back({kBuiltInRole, "Editor User", 0, {}});
        m_old.roles.push_back({7, p + "Paralegal", 2, {kPed}});
        std::vector<LIdent> ids;
        for (int i = 0; i < kUsers; ++i) {
            SMemUser& u =
                AddOldUser("U-" + p + std::to_string(i), p + "user" + std::to_string(i), "First", "Last" + std::to_string(i));
            u.businessRoles[m_old.businesses.front().id] = kBuiltInRole;
            u.businessPermissions[m_old.businesses.front().id] = {kPed};
            ids.push_back(u.id);
        }
        SMemGroup wide{LIdent(("G-A" + p).c_str()), p + "Wide", 0, ids, {}};
        wide.roles[ids[0]] = {7};
        m_old.groups.push_back(wide);
        m_old.groups.push_back({LIdent(("G-B" + p).c_str()), p + "Narrow", 0, {ids[4], ids[5]}, {}});
        m_cases.Clear();
        for (int i = 0; i < 2; ++i) {
            SMemCase& c = AddOldCase("C-" + p + std::to_string(i), p + "Case" + std::to_string(i));
            c.entry.m_strLocation = Temp() + "/old/" + p + "Case" + std::to_string(i) + ".qvp";
            c.userStates[ids[i]] = 0;
            c.groups.push_back(wide.id);
            m_old.User(ids[i])->caseRoles[c.entry.m_ident] = kCaseRole;
            m_old.User(ids[i])->casePermissions[c.entry.m_ident] = {kPed};
            Choose(c);
        }
        m_converter.made.clear();
        return ids;
    };
    auto madeFile = [&](size_t round) { return Temp() + "/made-" + prefix(round); };
    auto oldFile = [&](size_t round) { return Temp() + "/old-" + prefix(round); };
    auto writeMade = [&](size_t round) {
        std::ofstream out(madeFile(round));
        for (const std::string& catalog : m_converter.made)
            out << catalog << "\n";
    };
    // Each run of the old repository, written by the run: "<where it lies>\n<what it holds>".
    auto writeOld = [&](size_t round) {
        const std::string name = WriteOld();
        std::ofstream(oldFile(round), std::ios::binary) << name << "\n" << DescribeOld();
    };
    m_writeOldForEachRun = false; // every round's runs read one old repository

    // The killed runs are processes forked before this one first reads an old repository (a
    // forked copy of a process that used the Firebird engine shares its lock state and fails);
    // each waits for its round.
    CloseBuilder();
    std::vector<std::unique_ptr<ibpptest::ForkedWorker>> killed(rounds.size());
    for (size_t round = 0; round < rounds.size(); ++round) {
        if (!rounds[round].kill)
            continue;
        killed[round] = std::make_unique<ibpptest::ForkedWorker>([&, round](const std::string& go) -> std::string {
            if (go.empty())
                return {};
            OpenBuilder();
            prepare(round);
            writeOld(round);
            const std::string step = rounds[round].step;
            CCorvantisDBCreator::SetStepHook([&](const char* reached) {
                if (reached == step)
                    _exit(0);
            });
            m_stepHook = [&](const std::string& reached) {
                if (reached != step)
                    return;
                writeMade(round);
                _exit(0); // dies there, as a killed program would
            };
            Import();
            return "the step was never reached";
        });
    }
    OpenBuilder();

    for (size_t round = 0; round < rounds.size(); ++round) {
        const std::string& step = rounds[round].step;
        SCOPED_TRACE(step + (rounds[round].kill ? ", killed" : ", raised"));
        const std::string p = prefix(round);
        if (rounds[round].kill) {
            killed[round]->Send("go");
            ASSERT_EQ(killed[round]->Result(), "") << "the run died at its step";
            // What the child wrote, read afresh.
            CloseBuilder();
            OpenBuilder();
        } else {
            prepare(round);
            writeOld(round);
            bool raised = false;
            m_stepHook = [&](const std::string& reached) {
                if (reached == step && !raised) {
                    raised = true;
                    throw std::runtime_error("ended at " + reached);
                }
            };
            try {
                EXPECT_FALSE(Import());
            } catch (const std::runtime_error&) {
                // Roles have no guard of their own: the error ends the import.
            }
            EXPECT_TRUE(raised);
            writeMade(round);
        }
        m_stepHook = nullptr;
        const std::vector<LIdent> ids = prepare(round);
        std::vector<std::string> madeBefore;
        {
            std::ifstream in(madeFile(round));
            for (std::string line; std::getline(in, line);)
                madeBefore.push_back(line);
        }
        std::string oldName, before;
        {
            std::ifstream in(oldFile(round), std::ios::binary);
            std::getline(in, oldName);
            before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_FALSE(before.empty()) << "the old repository was written";

        // Every case of the old repository, opened afresh: those imported before are recognised.
        ReopenOld(oldName);
        m_cases.Clear();
        ASSERT_TRUE(Import(true)) << "the next run completes the import";
        EXPECT_EQ(before, DescribeOld()) << "the old repository is unchanged";
        const LIdent business = CRepositoryImporter::GetBusinessID(m_pBuilder);

        std::map<LIdent, uint32_t> users, groups;
        Factory<QVDB::IUpgradeFactory>(22)->ListUpgradedUsers(m_old.repositoryId, users);
        Factory<QVDB::IUpgradeFactory>(22)->ListUpgradedQuarrels(m_old.repositoryId, groups);
        ASSERT_EQ(static_cast<size_t>(kUsers), users.size());
        for (int i = 0; i < kUsers; ++i) {
            SCOPED_TRACE(i);
            TPtr<QVDB::IUser> user = NewUserNamed(p + "user" + std::to_string(i));
            ASSERT_TRUE(user);
            EXPECT_EQ(users[ids[i]], user->GetIdent().ToULong());
            TPtr<QVDB::IRole> role = user->GetBusinessRole(business);
            ASSERT_TRUE(role) << "the user has its business and role";
            EXPECT_EQ(kBuiltInRole, role->GetRoleId());
            // The older back end keeps no permissions of a user's own (see OldRepositoryOnFirebird).
            std::vector<QVDB::SPermissionEntry> permissions;
            user->GetBusinessPerms(business, permissions);
            EXPECT_EQ(OldInMemory() ? 1u : 0u, permissions.size()) << "the user has its permissions";
        }
        std::vector<QVDB::SPermissionEntry> rolePermissions;
        std::vector<QVDB::SRoleEntry> roles;
        Factory<QVDB::IRoleFactory>(17)->GetAllRoles(roles);
        for (const auto& r : roles)
            if (r.m_strName == p + "Paralegal")
                Factory<QVDB::IRoleFactory>(17)->FindByUID(r.m_nId)->GetPermissions(rolePermissions);
        EXPECT_EQ(1, RolesNamed(p + "Paralegal"));
        EXPECT_EQ(1u, rolePermissions.size()) << "the role has its permission";
        // The groups mapped are the new groups of the old ones' names (the older back end numbers
        // its groups itself).
        ASSERT_EQ(2u, groups.size());
        std::set<uint32_t> mapped, named;
        for (const auto& [old, mappedTo] : groups)
            mapped.insert(mappedTo);
        for (const SMemGroup& old : m_old.groups) {
            TPtr<QVDB::IQuarrel> group = NewGroupNamed(old.name);
            ASSERT_TRUE(group) << old.name;
            named.insert(group->GetIdent().ToULong());
            std::vector<QVDB::SUserEntry> members;
            group->GetUsers(members);
            EXPECT_EQ(old.members.size(), members.size()) << old.name << " has every member";
        }
        EXPECT_EQ(mapped, named);

        std::set<std::string> registered;
        for (const SMemCase& old : m_old.cases) {
            EXPECT_EQ(1, NewCasesNumbered(old.entry.m_strNumber)) << old.entry.m_strName;
            TPtr<QVDB::ICase> c = NewCaseFor(old);
            ASSERT_TRUE(c);
            registered.insert(c->GetCatalog());
            std::vector<QVDB::SUserEntry> access;
            c->GetUsers(access, 0);
            EXPECT_FALSE(access.empty()) << "the case has its users";
            EXPECT_TRUE(std::filesystem::exists(std::string(c->GetLocation().c_str())));
        }
        for (const std::string& catalog : madeBefore)
            EXPECT_TRUE(registered.count(catalog) || !CatalogExists(catalog)) << catalog << " is registered or removed";
        // A conversion names its catalog after its target's title (or that and a number when
        // the name is taken): none of a case is left unregistered, also one killed in the
        // making.
        for (const SMemCase& old : m_old.cases) {
            const std::string title = std::filesystem::path(std::string(old.entry.m_strLocation)).stem().string();
            for (const std::string& catalog : {title, title + "1"})
                EXPECT_TRUE(registered.count(catalog) || !CatalogExists(catalog)) << catalog << " is registered or removed";
        }
        for (const auto& file : std::filesystem::directory_iterator(m_target)) {
            if (file.path().extension() != ".qvs" || file.path().filename().string().rfind(p, 0) != 0)
                continue;
            bool named = false;
            for (const SMemCase& old : m_old.cases)
                named = named || NewCaseFor(old)->GetLocation() == file.path().string().c_str();
            EXPECT_TRUE(named) << file.path() << " belongs to a registered case";
        }
        EXPECT_TRUE(m_pBuilder->GetRepository()
                        ->GetOption(LString(("RepositoryImport.Conversion." + m_old.repositoryId.ToBase32String()).c_str()))
                        .empty());
    }
}

TEST_P(RepositoryImport, ACompletedRepositoryIsAskedAboutOnlyWhenEveryCaseIsImported)
{
    AddOldUser("U-ANN", "ann", "Ann", "Archer");
    ASSERT_TRUE(Import());
    ASSERT_EQ(4u, Status());
    AddOldUser("U-EVE", "eve", "Eve", "Ellis");

    m_services.ScriptMessageBoxAnswers({7}); // No
    EXPECT_FALSE(Import(true));
    auto boxes = m_services.CallsOf("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find("The selected repository has already been import.\n"));
    EXPECT_EQ(0x24u, boxes[0].flags);
    EXPECT_FALSE(NewUserNamed("eve")) << "nothing is copied after No";
    EXPECT_FALSE(m_ui.shown);

    EXPECT_TRUE(Import(false)) << "the wizard's road does not ask";
    EXPECT_EQ(1u, m_services.CallsOf("MessageBox").size());
    EXPECT_TRUE(NewUserNamed("eve"));
}

TEST_P(RepositoryImport, CasesWithTheSameFileNameGetTwoProjectFiles)
{
    SMemCase& a = AddOldCase("C-A", "A");
    SMemCase& b = AddOldCase("C-B", "B");
    const std::string file = "Same_" + std::to_string(getpid()) + ".qvp";
    a.entry.m_strLocation = Temp() + "/old/a/" + file;
    b.entry.m_strLocation = "C:\\Old\\b\\" + file; // a Windows-form location names the same file
    Choose(a, QVDB::CCaseEntryOpt::eImport | QVDB::CCaseEntryOpt::eBuildWordIndex);
    Choose(b, QVDB::CCaseEntryOpt::eImport | QVDB::CCaseEntryOpt::eBuildWordIndex);
    m_indexAnswer = std::nullopt;
    EXPECT_TRUE(Import()) << "a cancelled index changes no counter";

    ASSERT_EQ(2u, m_converter.calls.size());
    EXPECT_EQ(m_target + "Same_" + std::to_string(getpid()) + ".qvs", m_converter.calls[0].target);
    EXPECT_EQ(m_target + "Same_" + std::to_string(getpid()) + "~1.qvs", m_converter.calls[1].target);
    EXPECT_TRUE(std::filesystem::exists(m_converter.calls[1].target));
    EXPECT_EQ(1, m_ui.Count("Indexing of the case named 'A' was canceled."));
    EXPECT_EQ(1, m_ui.Count("Indexing of the case named 'B' was canceled."));
}

TEST_P(RepositoryImport, AMissingFactoryEndsTheImportBeforeAnyCaseWithoutResults)
{
    if (!OldInMemory())
        GTEST_SKIP() << "the factory is taken away from the memory store's builder";
    AddOldUser("U-ANN", "ann", "Ann", "Archer");
    Choose(AddOldCase("C-ONE", "Alpha"));
    static_cast<importtest::CMemFactoryBuilder&>(*m_oldBuilder).TakeAwayFactory(17);
    EXPECT_FALSE(Import());
    EXPECT_EQ(1, LinesWith("Unable to get old role factory.", CXLOG_ERROR));
    EXPECT_EQ(1, LinesWith("Unable to map user roles.", CXLOG_ERROR));
    EXPECT_FALSE(m_ui.shown);
    EXPECT_FALSE(NewUserNamed("ann"));
    EXPECT_TRUE(m_converter.calls.empty());
    EXPECT_TRUE(m_services.ProgressWindows().empty() || !m_services.ProgressWindows()[0]->open);

    // Nor does one start while another bulk run holds the message list.
    CRepositoryManagement::CBulkRun other;
    ASSERT_FALSE(other.IsRefused());
    EXPECT_FALSE(Import());
    EXPECT_EQ(1, LinesWith("the repository import is not started", CXLOG_ERROR));
    EXPECT_EQ(other.GetList(), CRepositoryManagement::GetCurrentMessageList());
}

TAVREL_ENGINE_SUITE(RepositoryImport);

} // namespace
