// The user entity of the Firebird back end on seeded repositories: its cases with the lease and
// the per-user case flags, its roles and permissions, and its preferences.
#include "legacyimport/firebird/LUserImpl.h"
#include "legacyimport/firebird/StatementRun.h"
#include "legacyimport/firebird/UserPrefTexts.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace {

using fbtest::Ident;
using QVFC::LIdent;
using QVFC::TPtr;
using QVDB::IUser;

// Follows one user, Ann, through the user entity: which cases she sees, how she opens and closes
// them, which roles and permissions she holds, and what her preferences keep. SetUp seeds Ann and
// Bob and loads Ann; each test adds its own cases, groups, roles and businesses, calls m_ann, and
// checks the answer or the tables. Three facts recur: case state 2 opens a case to everyone, a
// group of type 1 is a case's own group, and a role of type 1 is the implicit role whose
// permissions are set directly. The last test covers the preference text functions without a
// database.
std::set<std::string> Uids(const std::vector<QVDB::SCaseEntry>& list)
{
    // The set hides repeated cases, so a test that cares about repeats must check the list's size
    // as well.
    std::set<std::string> uids;
    for (const auto& entry : list)
        uids.insert(entry.m_ident.ToHexString());
    return uids;
}

std::map<std::string, int> States(const std::vector<QVDB::SPermissionEntry>& list)
{
    // Later entries overwrite earlier ones with the same service and permission, so repeats do not
    // show here.
    std::map<std::string, int> states;
    for (const auto& p : list)
        states[std::string(p.m_strServiceId) + "/" + std::string(p.m_strPermissionId)] = p.m_nState;
    return states;
}

// Gives each test the user factory and Ann already loaded. Her entity remembers the cases it has
// opened, so tests of closing depend on which object is used.
class UserCaseTest : public fbtest::CSeededTest {
protected:
    void SetUp() override
    {
        CSeededTest::SetUp();
        // A skip raised in the base class must also end this function; otherwise m_users would be
        // fetched without a repository.
        if (IsSkipped())
            return;
        m_users = Factory<QVDB::IUserFactory>();
        ASSERT_TRUE(m_users);
        m_seed->User({.uid = "0A", .first = "Ann", .username = "ann"}).User({.uid = "0B", .username = "bob"});
        m_ann = m_users->FindByUID(Ident("0a"));
        ASSERT_TRUE(m_ann);
    }

    TPtr<QVDB::IUserFactory> m_users;
    TPtr<IUser> m_ann;
};

TEST_F(UserCaseTest, CasesByGroupOpenToAllAndFlags)
{
    // Each case is reachable in a different way: 01 through Ann's group 1 and also in Bob's group
    // 2, 02 by its state, 03 through Bob's group alone, and 04 through nothing but Ann's case-user
    // row.
    m_seed->Case({.uid = "01", .name = "Grouped", .comment = "with a comment"})
        .Case({.uid = "02", .name = "Open to all", .state = 2})
        .Case({.uid = "03", .name = "Other group"})
        .Case({.uid = "04", .name = "Flagged"})
        .Quarrel(1, "Mine")
        .Quarrel(2, "Theirs")
        .QuarrelUser(1, "0A")
        .QuarrelUser(2, "0B")
        .QuarrelCase(1, "01")
        .QuarrelCase(2, "01")
        .QuarrelCase(2, "03")
        .CaseUser({.caseUid = "04", .userUid = "0A", .state = 1})
        .CaseUser({.caseUid = "03", .userUid = "0A", .state = 4});
    std::vector<QVDB::SCaseEntry> list;
    // Mask 0 asks for the cases open to the user by group or by state. A case-user row alone does
    // not bring a case in, so 03 and 04 are missing.
    m_ann->GetCases(list, 0);
    EXPECT_EQ((std::set<std::string> {"01", "02"}), Uids(list));
    EXPECT_EQ(2u, list.size()) << "a case through two groups once";
    for (const auto& entry : list)
        if (entry.m_ident == Ident("01")) {
            EXPECT_EQ("with a comment", entry.m_strComment);
        }
    list.clear();
    // Any other mask changes the question: the case-user flags decide and groups no longer count.
    // Mask 1 finds 04, whose flags are 1.
    m_ann->GetCases(list, 1);
    EXPECT_EQ((std::set<std::string> {"04"}), Uids(list));
    list.clear();
    // One shared bit is enough: 5 is 4 and 1, so it takes 03 with flags 4 and 04 with flags 1.
    m_ann->GetCases(list, 5);
    EXPECT_EQ((std::set<std::string> {"03", "04"}), Uids(list));
    EXPECT_EQ(4u, m_ann->GetCaseFlags(Ident("03")));
    // A missing case-user row reads as no flags, not as an error.
    EXPECT_EQ(0u, m_ann->GetCaseFlags(Ident("02")));
    // Setting and resetting touch just the bits given: 4 with 16 set is 20, and 20 with 4 reset is
    // 16.
    EXPECT_TRUE(m_ann->SetCaseFlags(Ident("03"), 16));
    EXPECT_TRUE(m_ann->ResetCaseFlags(Ident("03"), 4));
    EXPECT_EQ(16u, m_ann->GetCaseFlags(Ident("03")));
    // The flags are not stored when there is no case-user row, since the call does not create one.
    // False is the caller's sign of that.
    EXPECT_FALSE(m_ann->SetCaseFlags(Ident("02"), 16)) << "no case-user row";
}

TEST_F(UserCaseTest, CasesWithAPermissionThroughTheThreeWays)
{
    // Role 10 holds "edit" with state 0 and still counts for case 01: holding the permission
    // decides, not its state.
    m_seed->Case({.uid = "01"}).Case({.uid = "02"}).Case({.uid = "03", .state = 2}).Case({.uid = "04"})
        .Quarrel(1, "Ordinary").Quarrel(2, "Own", 1).QuarrelUser(1, "0A").QuarrelUser(2, "0A")
        .QuarrelCase(2, "01").QuarrelCase(1, "02").QuarrelCase(1, "04")
        .Role(10, "Case role").Role(11, "Business role").Role(12, "Unrelated")
        .QuarrelUserRole(2, "0A", 10)
        .BusinessUserRole("B1", "0A", 11)
        .RolePermission(10, "CASE", "edit", 0)
        .RolePermission(11, "CASE", "edit", 1)
        .RolePermission(12, "CASE", "print", 1);
    QVDB::SPermissionEntry edit;
    edit.m_strServiceId = "CASE";
    edit.m_strPermissionId = "edit";
    std::vector<QVDB::SCaseEntry> list;
    m_ann->GetCasesWithPerm(edit, list);
    // 01 by the role in its own group, 02 and 04 by the business role over an ordinary group,
    // 03 open to all by the business role.
    EXPECT_EQ((std::set<std::string> {"01", "02", "03", "04"}), Uids(list));
    // "print" belongs to role 12 alone, which Ann does not have, so even the case open to all is
    // left out.
    QVDB::SPermissionEntry print = edit;
    print.m_strPermissionId = "print";
    list.clear();
    m_ann->GetCasesWithPerm(print, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(UserCaseTest, OpenAndCloseCodes)
{
    // The four cases differ in what stands in the way: nothing for 01, the case's own state 4 for
    // 02, Ann's flag 8 for 03, and a missing case for 09, which has just a case-user row.
    m_seed->Case({.uid = "01"}).Case({.uid = "02", .state = 4}).Case({.uid = "03"})
        .CaseUser({.caseUid = "01", .userUid = "0A"})
        .CaseUser({.caseUid = "02", .userUid = "0A"})
        .CaseUser({.caseUid = "03", .userUid = "0A", .state = 8})
        .CaseUser({.caseUid = "09", .userUid = "0A"});
    // Opening sets bit 1 of cu_state and fills cu_date, the time of the lease.
    EXPECT_EQ(IUser::kOpened, m_ann->OpenCase(Ident("01")));
    EXPECT_EQ(1, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '01'"));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = '01' AND cu_date IS NOT NULL"));
    EXPECT_EQ(IUser::kAlreadyOpen, m_ann->OpenCase(Ident("01")));
    // Closing clears the bit, which makes the next opening succeed again. Without it the answer
    // would stay kAlreadyOpen.
    EXPECT_TRUE(m_ann->CloseCase(Ident("01")));
    EXPECT_EQ(0, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '01'"));
    EXPECT_EQ(IUser::kOpened, m_ann->OpenCase(Ident("01")));

    // Refusals change nothing.
    EXPECT_EQ(IUser::kCaseLocked, m_ann->OpenCase(Ident("02")));
    EXPECT_EQ(IUser::kCaseLocked, m_ann->OpenCase(Ident("03")));
    // A refused opening must leave cu_date empty, or the case would look leased by someone who
    // never got it.
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = '02' AND cu_date IS NULL"));
    EXPECT_EQ(0, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '02'"));
    // A case row that is gone: no lease left behind.
    EXPECT_EQ(IUser::kNoSuchCase, m_ann->OpenCase(Ident("09")));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = '09' AND cu_date IS NULL"));
    // No case-user row: the lease procedure refuses.
    EXPECT_EQ(IUser::kLeaseFailed, m_users->FindByUID(Ident("0b"))->OpenCase(Ident("01")));

    // A case opened through another object is closed here without a statement.
    auto again = m_users->FindByUID(Ident("0a"));
    // The second object did not open case 01, so its CloseCase returns true, runs nothing, and
    // leaves the open bit set by m_ann.
    int runs = 0;
    FBDB::SetRunHook([&](const char*) { ++runs; });
    EXPECT_TRUE(again->CloseCase(Ident("01")));
    FBDB::SetRunHook(nullptr);
    EXPECT_EQ(0, runs);
    EXPECT_EQ(1, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '01'"));
    // The open bit is read from the database, so an object that did not open the case still learns
    // that it is open.
    EXPECT_EQ(IUser::kAlreadyOpen, again->OpenCase(Ident("01")));

    m_seed->Exec("UPDATE QVCaseUser SET cu_state = NULL WHERE cu_cuid = '02'");
    // EXPECT_THROW would check the type alone; the catch also checks the code and the text.
    // ADD_FAILURE is reached just when nothing is thrown.
    try {
        m_ann->OpenCase(Ident("02"));
        // A NULL state must not pass for 0, which would mean not opened.
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(19, e.ErrorCode());
        EXPECT_EQ("Unexpected NULL in Case User State field", e.Info());
    }
}

TEST_F(UserCaseTest, OpenTriesAgainAfterADeadlock)
{
    m_seed->Case({.uid = "01"}).CaseUser({.caseUid = "01", .userUid = "0A"});
    // The hook fails the first two runs made for OpenCase with Firebird's deadlock error, and lets
    // later ones through.
    int conflicts = 2;
    FBDB::SetRunHook([&](const char* origin) {
        if (std::string(origin) == "IUser::OpenCase" && conflicts > 0) {
            --conflicts;
            throw ibpp::Exception("Statement::Execute", "deadlock", -913, 335544336);
        }
    });
    EXPECT_EQ(IUser::kOpened, m_ann->OpenCase(Ident("01")));
    FBDB::SetRunHook(nullptr);
    // Both conflicts must have been used up; otherwise the opening would have succeeded without a
    // retry and the test would prove nothing.
    EXPECT_EQ(0, conflicts);
}

// Another attachment holds the case row: the opening waits for it on its own thread, then opens.
TEST_F(UserCaseTest, OpenWaitsForAnotherAttachmentsLock)
{
    m_seed->Case({.uid = "01"}).CaseUser({.caseUid = "01", .userUid = "0A"});
    // A lock has to belong to another attachment to stand in the way, so the test connects a
    // second time to the same database.
    auto other = ibpp::DatabaseFactory("", m_seed->Database()->DatabaseName(), ibpptest::kUser, "");
    other->Connect();
    auto tr = ibpp::TransactionFactory(other, ibpp::AccessMode::ReadWrite, ibpp::Isolation::ReadCommitted,
                                       ibpp::LockResolution::Wait);
    tr->Start();
    // The update is left uncommitted, and that is what holds the row.
    ibpp::StatementFactory(other, tr)->ExecuteImmediate("UPDATE QVCase SET c_name = 'held' WHERE c_uid = '01'");
    // The opener thread writes the result while this thread reads it, hence the atomic. -1 means
    // that the opening has not returned.
    std::atomic<int> result {-1};
    std::thread opener([&] { result = m_ann->OpenCase(Ident("01")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // This has to stay an EXPECT: an ASSERT would leave the function with the thread still
    // joinable, and its destructor would end the whole program.
    EXPECT_EQ(-1, result.load()) << "the opening waits for the row";
    // The commit has to come before the join. The opener waits for this row, so joining first
    // would leave the two threads waiting for each other.
    tr->Commit();
    opener.join();
    EXPECT_EQ(IUser::kOpened, result.load());
    EXPECT_EQ(1, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '01'"));
}

TEST_F(UserCaseTest, RolesInBusinessesAndCases)
{
    // Case 01 has its own group with two roles for Ann, 11 and the implicit 12. Case 02 has no
    // group and is open to all.
    m_seed->Case({.uid = "01"}).Case({.uid = "02", .state = 2})
        .Role(1, "Everyone").Role(10, "Admin").Role(11, "Reader").Role(12, "Implicit", 1)
        .Business("B1", "Biz").BusinessUser("B1", "0A").BusinessUserRole("B1", "0A", 10)
        .Quarrel(5, "Own", 1).QuarrelCase(5, "01").QuarrelUserRole(5, "0A", 11).QuarrelUserRole(5, "0A", 12);
    auto role = m_ann->GetBusinessRole(Ident("b1"));
    ASSERT_TRUE(role);
    EXPECT_EQ(10, role->GetRoleId());
    // Setting a business role replaces the one held: 10 gives way to 11.
    EXPECT_TRUE(m_ann->SetBusinessRole(Ident("b1"), 11));
    EXPECT_EQ(11, m_ann->GetBusinessRole(Ident("b1"))->GetRoleId());
    // No role in the business gives an empty pointer, which a caller must test before using it.
    EXPECT_FALSE(m_ann->GetBusinessRole(Ident("b2")));

    // Of Ann's two roles in the own group, the ordinary one is returned; role 12 is of type 1 and
    // is passed over.
    EXPECT_EQ(11, m_ann->GetCaseRole(Ident("01"))->GetRoleId());
    EXPECT_TRUE(m_ann->SetCaseRole(Ident("01"), 10));
    EXPECT_EQ(10, m_ann->GetCaseRole(Ident("01"))->GetRoleId());
    EXPECT_EQ(12, m_seed->Number("SELECT qur_rluid FROM QVQuarrelUserRole WHERE qur_rluid = 12")) << "type 1 kept";
    // For the case open to all the answer is the seeded role 1, though no row links it to Ann.
    // Once that role is deleted, the answer is empty.
    auto everyone = m_ann->GetCaseRole(Ident("02"));
    ASSERT_TRUE(everyone);
    EXPECT_EQ("Everyone", everyone->GetName());
    m_seed->Exec("DELETE FROM QVRole WHERE rl_uid = 1");
    EXPECT_FALSE(m_ann->GetCaseRole(Ident("02")));
}

TEST_F(UserCaseTest, ImplicitPermissionsReplacedAndRead)
{
    // The pm_state values 2, 1 and 3 matter for case 02 below; for case 01 it is the state in the
    // role's own row that is reported.
    m_seed->Case({.uid = "01"}).Case({.uid = "02", .state = 2})
        .Permission("CASE", "edit", "Edit", 2).Permission("CASE", "print", "Print", 1).Permission("DOC", "edit", "Doc edit", 3)
        .Role(12, "Implicit", 1)
        .Quarrel(5, "Own", 1).QuarrelCase(5, "01").QuarrelUserRole(5, "0A", 12)
        .RolePermission(12, "CASE", "print", 1);
    std::vector<QVDB::SPermissionEntry> list;
    m_ann->GetCasePerms(Ident("01"), list);
    EXPECT_EQ((std::map<std::string, int> {{"CASE/print", 1}}), States(list));

    QVDB::SPermissionEntry edit;
    edit.m_strServiceId = "CASE";
    edit.m_strPermissionId = "edit";
    edit.m_nState = 3;
    // The new list replaces the old one: "print" disappears and "edit" is stored with the state
    // given, 3, not the 2 of the catalogue.
    EXPECT_TRUE(m_ann->SetCasePerms(Ident("01"), {edit}));
    list.clear();
    m_ann->GetCasePerms(Ident("01"), list);
    EXPECT_EQ((std::map<std::string, int> {{"CASE/edit", 3}}), States(list));
    // An empty list is a real instruction here and removes the implicit role's permissions.
    EXPECT_TRUE(m_ann->SetCasePerms(Ident("01"), {}));
    EXPECT_EQ(0, m_seed->Number("SELECT COUNT(*) FROM QVRolePermission WHERE rp_rluid = 12"));
    EXPECT_FALSE(m_users->FindByUID(Ident("0b"))->SetCasePerms(Ident("01"), {edit})) << "no implicit role";

    // Open to all: every permission with bit 2 of pm_state, state 3.
    list.clear();
    m_ann->GetCasePerms(Ident("02"), list);
    // The catalogue states 2 and 3 contain bit 2, while "print" with 1 does not. Both are reported
    // as 3, whatever their own state.
    EXPECT_EQ((std::map<std::string, int> {{"CASE/edit", 3}, {"DOC/edit", 3}}), States(list));

    // The business's implicit role is made by its procedure for a member.
    m_seed->Business("B1", "Biz").BusinessUser("B1", "0A");
    EXPECT_TRUE(m_ann->SetBusinessPerms(Ident("b1"), {edit}));
    list.clear();
    m_ann->GetBusinessPerms(Ident("b1"), list);
    EXPECT_EQ((std::map<std::string, int> {{"CASE/edit", 3}}), States(list));
    // This call takes no permissions, and the ones set just before are gone afterwards.
    EXPECT_TRUE(m_ann->SetBusinessPermsSetUserType(Ident("b1"), 1));
    list.clear();
    m_ann->GetBusinessPerms(Ident("b1"), list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(m_ann->SetBusinessPerms(Ident("b2"), {edit})) << "not a member";
}

TEST_F(UserCaseTest, AllCasePermsMergeStatesPerScopeAndPermission)
{
    // Both services have a permission called "edit", so merging by permission name alone would mix
    // them. Role 20 comes from the business and overlaps on DOC.
    m_seed->Case({.uid = "01"}).Case({.uid = "02"})
        .Permission("CASE", "edit", "Edit").Permission("DOC", "edit", "Doc edit")
        .Role(10, "A").Role(11, "B").Role(20, "Business")
        .Quarrel(5, "Own", 1).QuarrelCase(5, "01").QuarrelUserRole(5, "0A", 10).QuarrelUserRole(5, "0A", 11)
        .RolePermission(10, "CASE", "edit", 1).RolePermission(11, "CASE", "edit", 2).RolePermission(11, "DOC", "edit", 4)
        .Business("B1", "Biz").BusinessUser("B1", "0A").BusinessUserRole("B1", "0A", 20)
        .RolePermission(20, "DOC", "edit", 1);
    std::vector<QVDB::SPermissionEntry> list;
    // States from several roles are joined bit by bit: 1 and 2 make 3 for CASE. DOC stays 4 and
    // not 5, because the business role is not consulted once the case's own group gives Ann a
    // role.
    m_ann->GetAllCasePerms(Ident("01"), list, false);
    EXPECT_EQ((std::map<std::string, int> {{"CASE/edit", 3}, {"DOC/edit", 4}}), States(list));
    // The map above would hide a permission listed once per role, so the size shows that the
    // entries were really merged.
    EXPECT_EQ(2u, list.size());

    // No role in case 02's own group: the business roles answer, inside the caller's open
    // transaction without ending it.
    m_builder->BeginTransaction();
    list.clear();
    m_ann->GetAllCasePerms(Ident("02"), list, false);
    EXPECT_EQ((std::map<std::string, int> {{"DOC/edit", 1}}), States(list));
    // This write shows whether the transaction is still the caller's. Had GetAllCasePerms ended
    // it, the rollback could not take the preference back.
    m_ann->SetPref("inside", "1");
    m_builder->RollbackTransaction();
    EXPECT_EQ("", m_ann->GetPref("inside")) << "the caller's transaction was not committed";
}

TEST_F(UserCaseTest, PreferencesRecentCasesAndCurrentIssues)
{
    // A missing preference reads as an empty string, so GetPref cannot tell it from a stored empty
    // one.
    EXPECT_EQ("", m_ann->GetPref("missing"));
    m_ann->SetPref("theme", "dark");
    // A second write to the same key updates the row and does not add another, as the count
    // confirms.
    m_ann->SetPref("theme", "light");
    EXPECT_EQ("light", m_ann->GetPref("theme"));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVUserPref WHERE up_key = 'theme'"));
    // GetAllPrefs fills in missing keys and leaves present ones: "theme" stays "kept" although
    // "light" is stored.
    std::map<QVFC::LString, QVFC::LString> prefs {{"theme", "kept"}};
    m_ann->SetPrefs({{"a", "1"}, {"b", "2"}});
    m_ann->GetAllPrefs(prefs);
    EXPECT_EQ("kept", prefs["theme"]);
    EXPECT_EQ("2", prefs["b"]);
    m_ann->RemovePref("a");
    EXPECT_EQ("", m_ann->GetPref("a"));

    // 60 identifiers of 12 base-32 characters and a blank: 780 characters over two values.
    std::vector<LIdent> recent;
    for (uint32_t i = 1; i <= 60; ++i)
        recent.emplace_back(static_cast<uint64_t>(0x0102030405060000ull + i));
    m_ann->SetRecentCases(recent);
    // A value stays below 512 characters. At 13 characters per identifier at most 39 fit, which is
    // 507, so 60 need a second value.
    EXPECT_LT(m_seed->Number("SELECT CHAR_LENGTH(up_value) FROM QVUserPref WHERE up_key = 'MyCases.0'"), 512);
    EXPECT_GT(m_seed->Number("SELECT CHAR_LENGTH(up_value) FROM QVUserPref WHERE up_key = 'MyCases.1'"), 0);
    EXPECT_EQ("", m_ann->GetPref("MyCases.2"));
    // An empty value is written after the last filled one. GetPref gives the same answer for a
    // missing row, so the count is needed to show that it exists.
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVUserPref WHERE up_key = 'MyCases.2'"));
    std::vector<LIdent> back;
    m_ann->GetRecentCases(back);
    EXPECT_EQ(recent, back);
    // Passing an empty list is not a way to clear the recent cases; the earlier ones stay.
    m_ann->SetRecentCases({});
    back.clear();
    m_ann->GetRecentCases(back);
    EXPECT_EQ(recent, back) << "an empty list writes nothing";

    const LIdent theCase = Ident("0102ab");
    std::vector<bool> active;
    // The 7 shows that GetIssuePrefs leaves this argument alone here, so a caller must give it a
    // starting value.
    int primary = 7;
    m_ann->SetIssuePrefs(theCase, {31, 2}, {}, 0);
    // Issue numbers are stored as four bytes in hex, low byte first: 31 is 0x1f and becomes
    // 0x1f000000.
    EXPECT_EQ("0x1f000000, 0x02000000;",
              m_seed->Text("SELECT up_value FROM QVUserPref WHERE up_key = 'Case.0x0102ab.CurrentIssues'"));
    std::vector<int> issues;
    m_ann->GetIssuePrefs(theCase, issues, active, primary);
    EXPECT_EQ((std::vector<int> {31, 2}), issues);
    EXPECT_EQ(7, primary);
    // Written directly, past SetIssuePrefs, to try text that it would not compose. The short
    // "0x1f" reads as 0, not 31, while the decimal 17 is accepted.
    m_ann->SetPref(FBDB::CurrentIssuesKey(theCase), "0x1f, 17;");
    issues.clear();
    m_ann->GetIssuePrefs(theCase, issues, active, primary);
    EXPECT_EQ((std::vector<int> {0, 17}), issues);
}

// The preference readers and composers on their own.
TEST(UserPrefTexts, ReadersAndComposers)
{
    // Hex entries need four full bytes: "0x" and the seven digits of "0x0100000" give 0, and eight
    // f digits give -1. Decimal entries stop at the first other character, so "12abc" is 12, and
    // too large a number ends at 2147483647. Text that starts with neither is dropped.
    struct Row {
        const char* text;
        std::vector<int> issues;
    } rows[] = {
        {"", {}},
        {";", {}},
        {"0x", {0}},
        {"0x1f000000, 0x02000000;", {31, 2}},
        {"  17,18 ;", {17, 18}},
        {"0xffffffff", {-1}},
        {"99999999999999999999", {2147483647}},
        {"x12", {}},
        {"12abc,3", {12, 3}},
        {"0x0100000", {0}},
    };
    for (const Row& row : rows) {
        std::vector<int> issues;
        FBDB::ParseCurrentIssues(row.text, issues);
        EXPECT_EQ(row.issues, issues) << row.text;
    }
    EXPECT_EQ(";", FBDB::CurrentIssuesValue({}));
    // Issue 0 is written as a bare "0x", which the reader above turns back into 0.
    EXPECT_EQ("0x, 0x01000000;", FBDB::CurrentIssuesValue({0, 1}));
    // No identifiers give no values, not even the closing empty one, which fits SetRecentCases
    // writing nothing for an empty list.
    EXPECT_TRUE(FBDB::RecentCasesValues({}).empty());
    const std::vector<QVFC::LString> one = FBDB::RecentCasesValues({Ident("01")});
    // One value with the identifier, then the empty one that follows the last.
    ASSERT_EQ(2u, one.size());
    EXPECT_EQ("", one[1]);
    std::vector<LIdent> parsed;
    // Several separators in a row produce no empty identifiers, and the same identifier twice is
    // kept twice.
    FBDB::ParseRecentCases(one[0] + "|;,:." + one[0], parsed);
    EXPECT_EQ((std::vector<LIdent> {Ident("01"), Ident("01")}), parsed);
    // An identifier no value could hold is left out; the others stay in order.
    const LIdent huge(std::string(400, 'x').c_str());
    const std::vector<QVFC::LString> values = FBDB::RecentCasesValues({Ident("01"), huge, Ident("02")});
    // One filled value and the closing empty one: the identifier left out does not split the list.
    ASSERT_EQ(2u, values.size());
    parsed.clear();
    FBDB::ParseRecentCases(values[0], parsed);
    EXPECT_EQ((std::vector<LIdent> {Ident("01"), Ident("02")}), parsed);
}

} // namespace
