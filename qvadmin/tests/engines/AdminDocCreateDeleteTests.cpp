// The create, copy and delete commands of the document on every engine: a user in one
// transaction, groups of type 0 with their audit rows, group copies with their names and
// members, the deletes of users, groups and cases (the case's files in a temporary folder, case
// management faked), and the bulk forms with their summaries.
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/tests/support/AdminDocFixture.h"
#include "qvadmin/tests/support/FakeAdminServices.h"
#include "repositorydb/model/QvdbException.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using admintest::AdminDocTest;
using admintest::CFakeCaseManagement;
using QVFC::LIdent;
using QVFC::TPtr;

namespace {

// Adds to the seeded repository a group "Staff" with ivan and one case in it, so that a group copy
// has a member and a case to carry over. Results are read back in two ways: with SQL and fresh
// factory lookups for what was stored, and from the calls and hints kept by the fake UI and view.
// The tests clear those records between steps to tell one command's messages from the next one's.
class AdminDocCreateDelete : public AdminDocTest {
protected:
    void SetUp() override
    {
        AdminDocTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's SetUp, so it is checked
        // here before its members are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The group is filled before LoadAndPump, so the document's load already finds it.
        m_staff = AddGroup("Staff");
        ASSERT_TRUE(Group(m_staff)->AddUser(m_ivan));
        ASSERT_TRUE(Group(m_staff)->AddCase(m_unmanaged));
        Connect();
        // Marks the administrator as the person at work, which is the account DeleteUser and
        // DeleteUsers must refuse.
        m_doc->m_adminUserId = m_admin;
        LoadAndPump();
    }
    // Counts the audit rows of one event for one item name. An event name that is not in the
    // category table makes the subselect NULL, so the count is then 0 and not an error.
    long Audits(const char* event, const std::string& name)
    {
        return BuilderScalar("SELECT count(*) FROM QVAUDITADMIN WHERE AA_ECOPR = (SELECT EC_ID FROM QVEVENTCATEGORY "
                             "WHERE EC_SNAME = '" + std::string(event) + "') AND AA_ITEMMOD_NAME = '" + name + "'");
    }
    long Count(const std::string& table) { return BuilderScalar("SELECT count(*) FROM " + table); }
    // Compares the whole name, case included, and gives an empty identifier when no group has it;
    // the tests read that as "not created".
    LIdent GroupNamed(const std::string& name)
    {
        std::vector<QVDB::SQuarrelEntry> groups;
        Groups()->GetQuarrels(groups);
        for (const auto& g : groups)
            if (g.m_strName == name)
                return g.m_ident;
        return {};
    }
    // Gives the names of the first recorded summary with this id. The result is empty when there
    // was no such summary.
    std::vector<std::string> SummaryNames(unsigned id)
    {
        // The call is taken by value, so sorting its names leaves the recorded calls as they were.
        for (auto call : m_docUi.m_calls)
            if (call.operation == "Summary" && call.number == id) {
                std::sort(call.names.begin(), call.names.end()); // the summary shows them sorted
                return call.names;
            }
        return {};
    }
    // Keeps one entry for each recorded box, repeats included, so a question asked twice shows as
    // two equal ids.
    std::vector<unsigned> MessageIds()
    {
        std::vector<unsigned> ids;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            ids.push_back(call.helpId);
        return ids;
    }
    // A case of the repository whose settings file is at `path`.
    LIdent CaseAt(const std::string& name, const std::string& path)
    {
        const LIdent id = AddCase(name, 0);
        TPtr<QVDB::ICase> theCase = Cases()->FindByUID(id);
        // GetLocation gives a reference to the field; the new path reaches the database only with
        // Store.
        theCase->GetLocation() = path;
        EXPECT_TRUE(theCase->Store());
        // Gives the case a row in QVCASEUSER, so that deleting it has a link to take away.
        EXPECT_TRUE(User(m_alice)->AddCase(id));
        EXPECT_NE(nullptr, m_doc->GetCaseEntry(id));
        return id;
    }
    // Asks the database and not the document, so an entry dropped from the document's own lists
    // cannot pass for a deleted row.
    bool CaseRowExists(const LIdent& id) { return BuilderScalar("SELECT count(*) FROM QVCASE WHERE C_UID = " + N(id)) > 0; }

    LIdent m_staff;
};

TEST_P(AdminDocCreateDelete, CreateUserWritesOneTransactionAndRoleMinusOneWritesNoRoleOrAudit)
{
    QVDB::SUserEntryEx entry;
    entry.m_strUserName = "zed";
    entry.m_strFirstName = "Zed";
    entry.m_strLastName = "Zulu";
    entry.m_strEmail = "zed@firm.example";
    entry.m_cState = 'A';
    const std::vector<QVDB::SPermissionEntry> perms = {{"TM", "PED", "", 3}};
    // With a real role number the role, the extra permission and the audit row must all be there
    // afterwards.
    const LIdent zed = m_doc->CreateUser(entry, "secret-1", RoleNumber("Editor User"), perms, nullptr);
    ASSERT_FALSE(zed.IsEmpty());
    TPtr<QVDB::IUser> stored = User(zed);
    ASSERT_TRUE(stored);
    EXPECT_EQ("secret-1", stored->GetPassword().GetClearText());
    ASSERT_TRUE(stored->GetBusinessRole(m_business));
    EXPECT_EQ("Editor User", stored->GetBusinessRole(m_business)->GetName());
    std::vector<QVDB::SPermissionEntry> stored_perms;
    stored->GetBusinessPerms(m_business, stored_perms);
    // Looks at PED alone, so other permissions in the list do not matter, but a second PED row
    // would fail.
    EXPECT_EQ(1, std::count_if(stored_perms.begin(), stored_perms.end(),
                               [](const auto& p) { return p.m_strPermissionId == "PED"; }));
    EXPECT_EQ(1, Audits("SEADDD", "zed"));

    entry.m_strUserName = "yan";
    // The same entry under another name: -1 stands for "no role" and the permission list is empty,
    // yet the user must be created.
    const LIdent yan = m_doc->CreateUser(entry, "secret-2", -1, {}, nullptr);
    ASSERT_FALSE(yan.IsEmpty());
    std::vector<QVDB::SBusinessEntry> businesses;
    User(yan)->GetBusinesses(businesses);
    EXPECT_EQ(1u, businesses.size()) << "the business is joined all the same";
    // Joining the business gives the repository's default user type, and nothing more is set.
    ASSERT_TRUE(User(yan)->GetBusinessRole(m_business));
    EXPECT_NE("Editor User", User(yan)->GetBusinessRole(m_business)->GetName());
    EXPECT_EQ(0, Audits("SEADDD", "yan"));

    // A taken name raises, and nothing of the attempt stays.
    const long users = Count("QVUSER"), audits = Count("QVAUDITADMIN");
    // Differs from the seeded "alice" only in case, so the clash has to be found without regard to
    // case. A role and a permission are passed as well; the two counts taken before show that
    // neither a user row nor an audit row is left behind.
    entry.m_strUserName = "ALICE";
    EXPECT_THROW(m_doc->CreateUser(entry, "secret-3", 1, perms, nullptr), QVDB::Exception);
    EXPECT_EQ(users, Count("QVUSER"));
    EXPECT_EQ(audits, Count("QVAUDITADMIN"));
}

TEST_P(AdminDocCreateDelete, CreatedGroupsAreNamedGroupsAndCasesAreFoundByTheirWholeName)
{
    QVDB::SQuarrelEntry group;
    group.m_strName = "Trial Team";
    group.m_nType = 1; // a case's implicit group is never made here
    const LIdent id = m_doc->CreateQuarrel(group);
    ASSERT_FALSE(id.IsEmpty());
    EXPECT_EQ(0, BuilderScalar("SELECT Q_TYPE FROM QVQUARREL WHERE Q_UID = " + N(id)));
    EXPECT_EQ(1, Audits("GADD", "Trial Team"));

    QVDB::SCaseEntry entry;
    entry.m_strName = "Brand New";
    entry.m_strLocation = "/cases/brand/case.tvp";
    entry.m_strComment = "fresh";
    entry.m_strClientRef = "CM-9";
    entry.m_nState = QVDB::ICase::kOpenToAll;
    entry.m_strCatalog = "BRAND";
    const LIdent caseId = m_doc->CreateCase(entry, false);
    ASSERT_FALSE(caseId.IsEmpty());
    TPtr<QVDB::ICase> stored = Cases()->FindByUID(caseId);
    ASSERT_TRUE(stored);
    EXPECT_EQ("/cases/brand/case.tvp", stored->GetLocation());
    EXPECT_EQ("CM-9", stored->GetClientRef());
    EXPECT_EQ(QVDB::ICase::kOpenToAll, stored->GetState());
    EXPECT_EQ("BRAND", stored->GetCatalog());
    // The entry names no business; the case gets the one the document has loaded.
    EXPECT_EQ(m_business, stored->GetBusinessIdent());
    EXPECT_EQ(1, Audits("CADD", "Brand New"));

    EXPECT_TRUE(m_doc->CaseExistsByName("brand new"));
    EXPECT_FALSE(m_doc->CaseExistsByName("Brand")) << "a prefix is no name";
    // In an SQL LIKE pattern "_" matches any single character, so "Brand_New" would find "Brand
    // New" if the name were used as a pattern.
    EXPECT_FALSE(m_doc->CaseExistsByName("Brand_New")) << "nor is a wildcard";
    // A document that was given no factory builder has nothing to search and answers false.
    CAdminDoc closed;
    EXPECT_FALSE(closed.CaseExistsByName("Brand New"));
}

TEST_P(AdminDocCreateDelete, MapV8UserFindsTheUserOfALegacyIdentifier)
{
    TPtr<QVDB::IUser> paul = User(m_paul);
    paul->GetLegacyGuid() = "7F0C-LEGACY";
    ASSERT_TRUE(paul->Store());
    EXPECT_EQ(m_paul, m_doc->MapV8User("7F0C-LEGACY"));
    // An unknown legacy identifier gives an empty result and does not raise.
    EXPECT_TRUE(m_doc->MapV8User("nobody").IsEmpty());
}

TEST_P(AdminDocCreateDelete, GroupCopiesTakeTheNextFreeNameTheMembersAndTheCases)
{
    // Takes the first name a copy of "Staff" would get, so the copy has to put the prefix on once
    // more.
    AddGroup("Copy of Staff");
    const std::string longName(95, 'L');
    const LIdent longGroup = AddGroup(longName);
    // Ninety-three ASCII characters and a two-byte one: "Copy of " pushes it over the cut.
    const std::string accented = std::string(91, 'a') + "\xC3\xA9" + "b";
    // The name has 91 + 1 + 1 = 93 characters in 94 bytes. With the 8 characters of "Copy of " it
    // is 101 characters in 102 bytes, one character over the limit of 100.
    const LIdent accentedGroup = AddGroup(accented);
    std::string clash = "Busy";
    const LIdent busy = AddGroup(clash);
    // Each round puts one more prefix on `clash` and adds that group, so the names with one to ten
    // prefixes are all taken. The longest has 4 + 10 * 8 = 84 characters, and one more prefix
    // makes 92, still under 100: the copy fails on the number of tries and not on the length.
    for (int i = 0; i < 10; ++i)
        AddGroup(clash = "Copy of " + clash);
    // An identifier without a row. Its name "Ghost" exists only in the selection below.
    const LIdent gone(987654);

    m_view.Clear();
    const CEntitySelection groups{{m_staff, Entity(CEntity::eQuarrel, m_staff, "Staff")},
                                  {longGroup, Entity(CEntity::eQuarrel, longGroup, longName.c_str())},
                                  {accentedGroup, Entity(CEntity::eQuarrel, accentedGroup, accented.c_str())},
                                  {busy, Entity(CEntity::eQuarrel, busy, "Busy")},
                                  {gone, Entity(CEntity::eQuarrel, gone, "Ghost")}};
    // The bulk form returns true although two of the five groups cannot be copied; the failures
    // are told through the summary.
    EXPECT_TRUE(m_doc->CopyQuarrels(groups));

    const LIdent copy = GroupNamed("Copy of Copy of Staff");
    ASSERT_FALSE(copy.IsEmpty());
    std::vector<QVDB::SUserEntry> users;
    Group(copy)->GetUsers(users);
    ASSERT_EQ(1u, users.size());
    EXPECT_EQ(m_ivan, users[0].m_ident);
    std::vector<QVDB::SCaseEntry> cases;
    Group(copy)->GetCases(cases);
    ASSERT_EQ(1u, cases.size());
    EXPECT_EQ(m_unmanaged, cases[0].m_ident);

    // 8 + 95 = 103 characters are cut to 100, so the copy keeps 92 of the 95 letters. The name is
    // plain ASCII, so substr, which counts bytes, gives the same cut.
    EXPECT_FALSE(GroupNamed(("Copy of " + longName).substr(0, 100)).IsEmpty());
    // 100 characters: the two-byte one stays whole and the "b" after it goes.
    EXPECT_FALSE(GroupNamed("Copy of " + std::string(91, 'a') + "\xC3\xA9").IsEmpty());
    // `clash` still holds the name with ten prefixes, so this is the eleventh, which must not have
    // been tried.
    EXPECT_TRUE(GroupNamed("Copy of " + clash).IsEmpty()) << "ten clashes make nothing";

    EXPECT_EQ((std::vector<std::string>{"Busy", "Ghost"}), SummaryNames(61515));
    EXPECT_EQ("Copying groups ...", m_ui.ProgressWindows().back()->caption);
    ASSERT_FALSE(m_view.m_hints.empty());
    // The end of the bulk change must be the last hint, after those of the single copies.
    EXPECT_EQ(eHintBulkChangeEnded, m_view.m_hints.back());
}

TEST_P(AdminDocCreateDelete, DeletingUsersAndGroupsRemovesTheirLinksButNeverTheOwnAccount)
{
    const LIdent carl = AddUser("carl", "Carl", "New", 'A', "Reader User");
    ASSERT_NE(nullptr, m_doc->GetUserEntry(carl));
    // Counted with carl already added. The counts must be the same after he is deleted, so his
    // delete takes nobody else's links.
    const long caseUsers = Count("QVCASEUSER"), groupUsers = Count("QVQUARRELUSER");
    m_view.Clear();
    EXPECT_TRUE(m_doc->DeleteUser(carl));
    EXPECT_FALSE(User(carl));
    EXPECT_EQ(caseUsers, Count("QVCASEUSER"));
    EXPECT_EQ(groupUsers, Count("QVQUARRELUSER"));
    EXPECT_EQ((std::vector<long>{eHintUserRemoved}), m_view.Only({eHintUserRemoved}));
    EXPECT_EQ(0u, m_doc->m_mapUsers.count(carl));

    // Alice is in groups and cases; the administrator is refused and listed.
    WaitForLoad();
    // Finishes and delivers any load still under way before the count is taken, so that the "loads
    // + 1" below measures DeleteUsers alone.
    m_window.Pump();
    const int loads = m_window.CountDelivered(1026, 0);
    const CEntitySelection users{{m_alice, Entity(CEntity::eUser, m_alice, "alice")},
                                 {m_admin, Entity(CEntity::eUser, m_admin, "Ada Admin")}};
    // True although one of the two is refused; the refused account appears in the summary under
    // its name from the selection.
    EXPECT_TRUE(m_doc->DeleteUsers(users));
    EXPECT_FALSE(User(m_alice));
    EXPECT_TRUE(User(m_admin));
    EXPECT_EQ(0, BuilderScalar("SELECT count(*) FROM QVQUARRELUSER WHERE QU_UUID = " + N(m_alice)));
    EXPECT_EQ((std::vector<std::string>{"Ada Admin"}), SummaryNames(61508));
    EXPECT_EQ("Deleting users ...", m_ui.ProgressWindows().back()->caption);
    WaitForLoad();
    m_window.Pump();
    EXPECT_EQ(loads + 1, m_window.CountDelivered(1026, 0)) << "one load at the end";
    // The single form has no summary and reports the refusal by its return value.
    EXPECT_FALSE(m_doc->DeleteUser(m_admin));

    // The second entry has neither a row nor a name, so the summary has to fall back on
    // "<Unknown>".
    const CEntitySelection groups{{m_litigation, Entity(CEntity::eQuarrel, m_litigation, "Litigation")},
                                  {LIdent(987654), Entity(CEntity::eQuarrel, LIdent(987654), "")}};
    m_view.Clear();
    EXPECT_TRUE(m_doc->DeleteQuarrels(groups));
    EXPECT_FALSE(Group(m_litigation));
    EXPECT_EQ(0, BuilderScalar("SELECT count(*) FROM QVQUARRELUSER WHERE QU_QUID = " + N(m_litigation)));
    EXPECT_EQ(0, BuilderScalar("SELECT count(*) FROM QVQUARRELCASE WHERE QC_QUID = " + N(m_litigation)));
    // Two groups were selected but only one existed, so there is one hint: a failed delete must
    // not tell the views that something went.
    EXPECT_EQ(1u, m_view.Only({eHintGroupRemoved}).size());
    EXPECT_EQ((std::vector<std::string>{"<Unknown>"}), SummaryNames(61509));
    // The UI calls are not cleared in this test, so this covers the user deletes above as well.
    EXPECT_TRUE(MessageIds().empty()) << "a missing entity fails quietly";
}

TEST_P(AdminDocCreateDelete, DeletingACaseRemovesItsFilesOnlyAfterTheCommit)
{
    CFakeCaseManagement management;
    TestFolder root;
    const std::string folder = root.Path() + "/matter";
    std::filesystem::create_directories(folder + "/content");
    const std::string path = folder + "/case.qvs";
    std::ofstream(path) << "[repository]\n";
    const LIdent kase = CaseAt("Matter", path);
    // Lets the fake look at the database when it is told to delete the project. Its answers are
    // kept in rowGoneAtDeletion, which shows whether the row went before the files did.
    management.caseRowGone = [&] { return !CaseRowExists(kase); };

    m_view.Clear();
    EXPECT_TRUE(m_doc->DeleteCase(kase));
    EXPECT_FALSE(CaseRowExists(kase));
    EXPECT_EQ(0, BuilderScalar("SELECT count(*) FROM QVCASEUSER WHERE CU_CUID = " + N(kase)));
    // The lock is held around the file deletion and given back after it.
    EXPECT_EQ((std::vector<std::string>{"Lock Matter", "DeleteProject " + path, "Unlock Matter"}), management.calls);
    EXPECT_EQ((std::vector<bool>{true}), management.rowGoneAtDeletion);
    EXPECT_EQ(1u, m_view.Only({eHintCaseRemoved}).size());
    EXPECT_TRUE(MessageIds().empty());

    // The file gone but its folder still there: the row goes, and so does the folder.
    const std::string folder2 = root.Path() + "/halfgone";
    std::filesystem::create_directories(folder2);
    // Only the folder is made, not the case file. A folder alone is enough to go on without the
    // question that a case with neither gets.
    const LIdent half = CaseAt("Half", folder2 + "/case.qvs");
    management.calls.clear();
    // Drops the earlier boxes, so the single box checked below belongs to this bulk delete.
    m_ui.ClearCalls();
    EXPECT_TRUE(m_doc->DeleteCases({{half, Entity(CEntity::eCase, half, "Half")}}));
    EXPECT_FALSE(CaseRowExists(half));
    EXPECT_EQ((std::vector<std::string>{"Lock Half", "DeleteProject " + folder2 + "/case.qvs", "Unlock Half"}),
              management.calls);
    EXPECT_EQ(true, management.rowGoneAtDeletion.back());
    // The person is told what went.
    const auto boxes = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Deleted 1 case:\n\nHalf\n\nIts database, case file and content folder were removed.", boxes[0].text);

    // Two at once: the message counts them and speaks of theirs.
    std::vector<std::pair<LIdent, std::string>> pair;
    // Both cases have a folder and no case file, as "Half" had.
    for (const char* name : {"First", "Second"}) {
        const std::string where = root.Path() + "/" + name;
        std::filesystem::create_directories(where);
        pair.emplace_back(CaseAt(name, where + "/case.qvs"), name);
    }
    m_ui.ClearCalls();
    EXPECT_TRUE(m_doc->DeleteCases({{pair[0].first, Entity(CEntity::eCase, pair[0].first, "First")},
                                    {pair[1].first, Entity(CEntity::eCase, pair[1].first, "Second")}}));
    const auto both = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(1u, both.size());
    // Checks the fixed parts before and after the list, which leaves the order of the two names
    // open.
    EXPECT_NE(std::string::npos, both[0].text.find("Deleted 2 cases:\n\n")) << both[0].text;
    EXPECT_NE(std::string::npos, both[0].text.find("\n\nTheir databases, case files and content folders were removed."))
        << both[0].text;
}

TEST_P(AdminDocCreateDelete, ACaseWithoutFilesAsksFirstAndAHeldOrLockedCaseStays)
{
    CFakeCaseManagement management;
    TestFolder root;
    // Neither the folder nor the file exists, and this is what makes DeleteCase ask.
    const LIdent missing = CaseAt("Nowhere", root.Path() + "/none/case.qvs");

    // The answers are used in order: No leaves the row and returns false, then Yes lets the second
    // call remove it.
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdNo, AdminIds::kIdYes});
    EXPECT_FALSE(m_doc->DeleteCase(missing));
    EXPECT_TRUE(CaseRowExists(missing));
    m_view.Clear();
    EXPECT_TRUE(m_doc->DeleteCase(missing));
    EXPECT_FALSE(CaseRowExists(missing));
    EXPECT_EQ((std::vector<unsigned>{61556, 61556}), MessageIds());
    EXPECT_EQ(1u, m_view.Only({eHintCaseRemoved}).size());
    // rfind from position 0 can match only at the very start, so a result of 0 means that the call
    // begins with "DeleteProject".
    for (const std::string& call : management.calls)
        EXPECT_NE(0u, call.rfind("DeleteProject", 0)) << "no files to remove";

    // Another holder of the case file keeps it, and the repository is unchanged.
    const std::string folder = root.Path() + "/held";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/case.qvs";
    std::ofstream(path) << "[repository]\n";
    const LIdent held = CaseAt("Held Matter", path);
    {
        // Opened read-only and locked as shared: even a holder that only reads must stop the
        // delete. The descriptor belongs to this block, so the file is no longer held when the
        // next part begins.
        WinFd other(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(other.Valid());
        // Try does not wait, so a lock that cannot be had fails the test at once and does not hang
        // it.
        ASSERT_TRUE(LockFileFd(other.Get(), FileLockKind::Shared, FileLockWait::Try));
        m_ui.ClearCalls();
        EXPECT_FALSE(m_doc->DeleteCase(held));
        EXPECT_TRUE(CaseRowExists(held));
        const auto boxes = m_ui.CallsOf("MessageBox");
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(61553u, boxes[0].helpId);
        EXPECT_EQ("Cannot delete case Held Matter - it appears to be in use by another application.", boxes[0].text);
    }

    // The case lock refused: nothing is asked or changed; the bulk form lists the case.
    management.grantLock = false;
    management.calls.clear();
    m_ui.ClearCalls();
    EXPECT_TRUE(m_doc->DeleteCases({{held, Entity(CEntity::eCase, held, "Held Matter")}}));
    EXPECT_TRUE(CaseRowExists(held));
    // There is no "Unlock": a lock that was refused is not given back.
    EXPECT_EQ((std::vector<std::string>{"Lock Held Matter"}), management.calls);
    EXPECT_EQ((std::vector<std::string>{"Held Matter"}), SummaryNames(61507));
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty()) << "nothing went, nothing said to have gone";
    EXPECT_TRUE(std::filesystem::exists(path));
}

// TEST_P only defines the tests; this line gives them the engines to run on.
TAVREL_ENGINE_SUITE(AdminDocCreateDelete);

} // namespace
