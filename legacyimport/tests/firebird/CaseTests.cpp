// Cases of the Firebird back end on seeded repositories: the case factory's searches, counts and
// additions, the case entity's row, groups, users and lease rows, and the exclusive case lock.
#include "legacyimport/firebird/LCaseFactoryImpl.h"
#include "legacyimport/firebird/LCaseImpl.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "legacyimport/firebird/StatementRun.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <set>
#include <string>

namespace {

using fbtest::Ident;
using QVFC::LIdent;
using QVFC::TPtr;

// A multiset keeps repeats, so a search that returns one case twice shows as two equal entries,
// and the order of the list plays no part. An entry whose identifier was never set gives an empty
// string.
std::multiset<std::string> Uids(const std::vector<QVDB::SCaseEntry>& list)
{
    std::multiset<std::string> uids;
    for (const auto& entry : list)
        uids.insert(entry.m_ident.ToHexString());
    return uids;
}

class CaseTest : public fbtest::CSeededTest {
protected:
    void SetUp() override
    {
        CSeededTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here; otherwise the factory would be asked for with no repository behind it.
        if (IsSkipped())
            return;
        m_cases = Factory<QVDB::ICaseFactory>();
        ASSERT_TRUE(m_cases);
    }

    // Looks the case up anew on each call, which the tests use to read back what another entity
    // has stored. A miss is recorded but does not end the test, and the empty pointer is returned,
    // so call it for rows that must exist.
    TPtr<QVDB::ICase> Find(const char* hex)
    {
        auto found = m_cases->FindByUID(Ident(hex));
        EXPECT_TRUE(found) << hex;
        return found;
    }

    TPtr<QVDB::ICaseFactory> m_cases;
};

TEST_F(CaseTest, PrefixSearchesIgnoreLetterCaseAndKeepWildcardsAndApostrophes)
{
    // The rows differ in the points under test: 03 has "alpha" only after the start of its name,
    // 04 has the client reference without the apostrophe, and N-100 and n-1x share a prefix apart
    // from letter case.
    m_seed->Case({.uid = "01", .name = "Alpha Case", .number = "N-100", .clientRef = "O'Brien matter"})
        .Case({.uid = "02", .name = "alphabet", .number = "N-200", .clientRef = "Other"})
        .Case({.uid = "03", .name = "The alpha", .number = "X-1", .clientRef = "o'brien 2"})
        .Case({.uid = "04", .name = "Beta", .number = "n-1x", .clientRef = "OBrien"});
    enum Finder { eName, eMatter, eNumber };
    struct Row {
        Finder finder;
        const char* text;
        std::multiset<std::string> expected;
    } rows[] = {
        {eName, "alp", {"01", "02"}},
        {eName, "", {"01", "02", "03", "04"}},
        {eName, "%pha", {"01", "02", "03"}},
        {eName, "case", {}},
        {eMatter, "o'brien", {"01", "03"}},
        {eMatter, "O'", {"01", "03"}},
        {eNumber, "n-1", {"01", "04"}},
        {eNumber, "N-_00", {"01", "02"}},
    };
    // The text is a pattern tied to the start of the field, with anything after it. So "alp"
    // misses "The alpha" and "case" misses "Alpha Case", while "%pha" reaches all three names with
    // alpha in them. In "N-_00" the underscore takes one character: N-100 and N-200 fit, n-1x does
    // not.
    for (const Row& row : rows) {
        QVFC::LString text = row.text;
        // Starts with one blank entry so that a search which cleared or overwrote the list would
        // be noticed. Callers who reuse a list have to clear it themselves.
        std::vector<QVDB::SCaseEntry> list(1);
        if (row.finder == eName)
            m_cases->FindByName(text, list);
        else if (row.finder == eMatter)
            m_cases->FindByMatter(text, list);
        else
            m_cases->FindByNumber(text, list);
        auto expected = row.expected;
        expected.insert(""); // the entry that was there stays
        EXPECT_EQ(expected, Uids(list)) << row.text;
    }
}

TEST_F(CaseTest, CommentsReadEmptyForNullAndWholeOtherwise)
{
    m_seed->Case({.uid = "01", .name = "No comment"}).Case({.uid = "02", .name = "Noted", .comment = "First line\nsecond"});
    std::vector<QVDB::SCaseEntry> list;
    m_cases->GetCases(list);
    ASSERT_EQ(2u, list.size());
    // The order of GetCases is not relied on. By name, "No comment" comes before "Noted", because
    // the space sorts before the "t", so index 0 is the case with the NULL comment.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.m_strName < b.m_strName; });
    EXPECT_EQ("", list[0].m_strComment);
    EXPECT_EQ("First line\nsecond", list[1].m_strComment);
    EXPECT_EQ("", Find("01")->GetComment());
    EXPECT_EQ("First line\nsecond", Find("02")->GetComment());
}

// Add returns an empty identifier and writes nothing when no identifier is wanted. With a wanted
// one it inserts a row if the identifier is free, and leaves the existing row alone if it is
// taken, returning the wanted identifier in both cases.
TEST_F(CaseTest, AddWritesUnderTheWantedIdentifierOnlyWhenItIsFree)
{
    // The second pointer is made from the raw one while the temporary still holds the entity. This
    // relies on the reference count living in the object, not in the pointer.
    TPtr<QVDB::ICase> theCase(dynamic_cast<QVDB::ICase*>(m_cases->CreateEntity().Get()));
    ASSERT_TRUE(theCase);
    theCase->GetName() = "Harrow v Pike";
    theCase->GetNumber() = "2026/7";
    theCase->GetBusinessIdent() = Ident("0a0b0c0d0e0f1011");
    theCase->GetState() = 2;

    EXPECT_TRUE(m_cases->Add(theCase, nullptr).IsEmpty());
    EXPECT_EQ(0, m_cases->Count());

    const LIdent wanted = Ident("00000000000001cc");
    EXPECT_EQ(wanted, m_cases->Add(theCase, &wanted));
    EXPECT_EQ(1, m_cases->Count());
    // The entity passed in is not given the new identifier; it comes back only as the return
    // value.
    EXPECT_TRUE(theCase->GetIdent().IsEmpty());
    // A comment never set is stored as NULL, which Text gives as "(null)". The query needs no
    // condition while the table holds a single row.
    EXPECT_EQ("(null)", m_seed->Text("SELECT c_comment FROM QVCase"));
    EXPECT_EQ("0A0B0C0D0E0F1011", m_seed->Text("SELECT c_beuid FROM QVCase"));
    auto found = Find("00000000000001cc");
    ASSERT_TRUE(found);
    EXPECT_EQ("Harrow v Pike", found->GetName());
    EXPECT_EQ(2, found->GetState());
    // Dates never set are the case's time of making, to the second.
    EXPECT_EQ(theCase->GetEstimatedStart().GetTime(), found->GetEstimatedStart().GetTime());
    EXPECT_EQ(theCase->GetActualEnd().GetTime(), found->GetActualEnd().GetTime());

    theCase->GetName() = "Other";
    theCase->GetComment() = "kept";
    // The same identifier comes back as for a real insert, so the return value does not tell a
    // caller whether a row was written. Only the unchanged name in the table shows that this call
    // wrote none.
    EXPECT_EQ(wanted, m_cases->Add(theCase, &wanted));
    EXPECT_EQ("Harrow v Pike", m_seed->Text("SELECT c_name FROM QVCase"));

    const LIdent second = Ident("00000000000002cc");
    m_cases->Add(theCase, &second);
    EXPECT_EQ("kept", Find("00000000000002cc")->GetComment());
    EXPECT_FALSE(m_cases->FindByUID(Ident("0bad")));
}

TEST_F(CaseTest, CountsByStateAndAssociatedUsers)
{
    m_seed->Case({.uid = "01", .state = 0}).Case({.uid = "02", .state = 4}).Case({.uid = "03", .state = 6});
    EXPECT_EQ(3, m_cases->Count());
    // The argument is a bit mask, and a case counts when it has all the bits asked for. With
    // states 0, 4 and 6, mask 0 matches all three, 4 matches 4 and 6, 2 matches only 6, and 8
    // matches none.
    EXPECT_EQ(3, m_cases->CountWithState(0));
    EXPECT_EQ(2, m_cases->CountWithState(4));
    EXPECT_EQ(1, m_cases->CountWithState(2));
    EXPECT_EQ(0, m_cases->CountWithState(8));

    m_seed->User({.uid = "0A", .first = "Ann"}).User({.uid = "0B", .first = "Bo"});
    m_seed->Quarrel(1, "One").Quarrel(2, "Two").QuarrelCase(1, "01").QuarrelCase(2, "01");
    m_seed->QuarrelUser(1, "0A").QuarrelUser(2, "0A").QuarrelUser(2, "0B");
    EXPECT_EQ(2, m_cases->CountAssociated());
    std::vector<QVDB::SCaseEntry> list;
    m_cases->FindByUser(Ident("0a"), list);
    // User 0A reaches case 01 through group 1 and again through group 2, and the search gives one
    // entry per path without merging them. The extra parentheses keep the macro from splitting its
    // arguments at the comma inside the braces.
    EXPECT_EQ((std::multiset<std::string> {"01", "01"}), Uids(list));
    list.clear();
    m_cases->FindByUser(Ident("0c"), list);
    EXPECT_TRUE(list.empty());
}

TEST_F(CaseTest, FindByLocationIsNotImplemented)
{
    QVFC::LString place = "Leeds";
    std::vector<QVDB::SCaseEntry> list;
    // Caught by hand and not with EXPECT_THROW, because the origin is checked too. ADD_FAILURE is
    // reached only when nothing was thrown.
    try {
        m_cases->FindByLocation(place, list);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("ICaseFactory::FindByLocation", e.Origin());
    }
}

TEST_F(CaseTest, StoreWritesEveryFieldAndTheCommentAsBlobOrNull)
{
    m_seed->Case({.uid = "01", .name = "Old", .comment = "old comment"});
    auto theCase = Find("01");
    theCase->GetName() = "New";
    theCase->GetCity() = "Leeds";
    theCase->GetClientRef() = "O'Hara";
    theCase->GetState() = 2;
    // The year counts from 1900 and the month from 0, so this is 6 May 2020, 09:30.
    theCase->GetEstimatedStart() = QVFC::LDate(2020 - 1900, 4, 6, 9, 30, 0);
    theCase->GetComment() = "new comment";
    EXPECT_TRUE(theCase->Store());
    // A second entity read from the table, so the checks see what was stored and not what is still
    // held in theCase.
    auto again = Find("01");
    EXPECT_EQ("New", again->GetName());
    EXPECT_EQ("Leeds", again->GetCity());
    EXPECT_EQ("O'Hara", again->GetClientRef());
    EXPECT_EQ(2, again->GetState());
    EXPECT_EQ(theCase->GetEstimatedStart().GetTime(), again->GetEstimatedStart().GetTime());
    EXPECT_EQ("new comment", again->GetComment());
    // Storing an empty comment over an old one must clear the column to NULL, not leave "new
    // comment" behind or write an empty blob.
    theCase->GetComment() = "";
    EXPECT_TRUE(theCase->Store());
    EXPECT_EQ("(null)", m_seed->Text("SELECT c_comment FROM QVCase"));
    EXPECT_TRUE(theCase->Delete());
    EXPECT_EQ(0, m_cases->Count());
}

TEST_F(CaseTest, GroupsUsersAndFlagsOfACase)
{
    m_seed->Case({.uid = "01", .state = 0}).Case({.uid = "02", .state = QVDB::ICase::kOpenToAll});
    m_seed->User({.uid = "0A", .first = "Ann", .last = "Ash"})
        .User({.uid = "0B", .first = " ", .last = "", .email = "bo@firm.example"})
        .User({.uid = "0C", .first = "Cy", .last = "Cole"});
    m_seed->Quarrel(1, "Team").Quarrel(2, "Own", 1).Quarrel(3, "Other team", 2);
    m_seed->QuarrelCase(1, "01").QuarrelCase(2, "01").QuarrelCase(3, "01");
    m_seed->QuarrelUser(1, "0A").QuarrelUser(3, "0A").QuarrelUser(3, "0B");
    m_seed->CaseUser({.caseUid = "01", .userUid = "0A", .state = 1}).CaseUser({.caseUid = "01", .userUid = "0C", .state = 5});
    auto theCase = Find("01");

    std::vector<QVDB::SQuarrelEntry> groups;
    theCase->GetQuarrels(groups);
    std::set<int> numbers;
    for (const auto& g : groups)
        numbers.insert(g.m_ident.ToInt());
    // Group 2, seeded with 1 as its last argument, is left out, while group 3, seeded with 2, is
    // listed. The group list of a session is narrower and drops both sorts.
    EXPECT_EQ((std::set<int> {1, 3}), numbers);

    struct Row {
        const char* caseUid;
        unsigned long flags;
        std::set<std::string> names;
    } rows[] = {
        {"01", 0, {"Ann Ash", "bo@firm.example"}},
        {"01", 1, {"Ann Ash", "Cy Cole"}},
        {"01", 4, {"Cy Cole"}},
        {"02", 0, {"Ann Ash", "bo@firm.example", "Cy Cole"}},
    };
    // With flags 0 the users come through the case's groups, or are all users when the case is
    // open to all. With other flags they come from the case-user rows whose state has those bits:
    // 1 finds states 1 and 5, 4 finds only 5. User 0B has a blank first and last name, so the
    // e-mail address stands in.
    for (const Row& row : rows) {
        std::vector<QVDB::SUserEntry> users;
        Find(row.caseUid)->GetUsers(users, row.flags);
        std::set<std::string> names;
        for (const auto& u : users) {
            names.insert(u.m_strName);
            EXPECT_EQ(-1, u.m_nNumber);
        }
        EXPECT_EQ(row.names, names) << row.caseUid << " " << row.flags;
        // Ann is in groups 1 and 3, both linked to case 01. The set of names alone would hide a
        // repeated entry, so the length of the list is compared as well.
        EXPECT_EQ(row.names.size(), users.size()) << "each user once";
    }

    EXPECT_EQ(1u, theCase->GetUserFlags(Ident("0a")));
    // A user without a case-user row reads as flags 0, just like a row whose state is 0.
    EXPECT_EQ(0u, theCase->GetUserFlags(Ident("0b")));
    EXPECT_TRUE(theCase->AddUser(Ident("0b")));
    EXPECT_TRUE(theCase->SetUserFlags(Ident("0b"), 6));
    // Resetting clears only the bits passed: 6 is binary 110, and taking away 010 leaves 100,
    // which is 4.
    EXPECT_TRUE(theCase->ResetUserFlags(Ident("0b"), 2));
    EXPECT_EQ(4u, theCase->GetUserFlags(Ident("0b")));
    EXPECT_TRUE(theCase->RemoveUser(Ident("0b")));
    // Removing a user who has no row answers false, whereas removing a group link that is already
    // gone, as below, still answers true.
    EXPECT_FALSE(theCase->RemoveUser(Ident("0b")));

    // A group identifier is the group number in four bytes, lowest byte first, so 01000000 is
    // group 1. The link is taken off and put back, which leaves the three links seeded for case
    // 01.
    EXPECT_TRUE(theCase->RemoveQuarrel(Ident("01000000")));
    EXPECT_TRUE(theCase->RemoveQuarrel(Ident("01000000")));
    EXPECT_TRUE(theCase->AddQuarrel(Ident("01000000")));
    EXPECT_EQ(3, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelCase WHERE qc_cuid = '01'"));
    // A group identifier shorter than four bytes is group 0.
    EXPECT_TRUE(theCase->AddQuarrel(Ident("01")));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelCase WHERE qc_quid = 0"));
    // A link that is there already is refused by the table's key.
    EXPECT_THROW(theCase->AddQuarrel(Ident("01000000")), QVDB::Exception);

    EXPECT_FALSE(theCase->RevokeAllAccess());
    QVFC::LString mover;
    EXPECT_FALSE(theCase->GetAnyContentMover(mover));
    EXPECT_FALSE(theCase->CopyUserWithImplicitRoleAssignments(Ident("02")));
}

TEST_F(CaseTest, UsersWithRolesPerGroupOrPerCase)
{
    m_seed->Case({.uid = "01"});
    m_seed->User({.uid = "0A", .first = "Ann", .username = "ann", .state = "Active", .loggedIn = 1})
        .User({.uid = "0B", .first = "Bo", .username = "bo", .lastLogin = ibpp::Timestamp(2024, 3, 1, 8, 0, 0)});
    m_seed->Role(10, "Editor").Role(11, "Reader").Role(12, "Implicit", 1);
    m_seed->Quarrel(1, "Linked").Quarrel(5, "Apart").QuarrelCase(1, "01");
    m_seed->QuarrelUser(1, "0A").QuarrelUserRole(1, "0A", 10).QuarrelUserRole(1, "0A", 11).QuarrelUserRole(1, "0A", 12);
    m_seed->QuarrelUser(5, "0B").QuarrelUserRole(5, "0B", 11);
    auto theCase = Find("01");

    // One entry comes back per user and role, so Ann, with two listed roles, appears twice. The
    // role seeded with 1 as its last argument is left out, and Bo is missing because group 5 is
    // not linked to the case.
    std::vector<QVDB::SUserEntryEx> users;
    theCase->GetUsersEx(users, nullptr);
    ASSERT_EQ(2u, users.size());
    std::set<std::string> roles;
    for (const auto& u : users) {
        EXPECT_EQ("ann", u.m_strUserName);
        EXPECT_EQ('A', u.m_cState);
        EXPECT_TRUE(u.m_bLoggedIn);
        // A last login that is NULL reads as time 0.
        EXPECT_EQ(0, u.m_lastLogin.GetTime());
        roles.insert(u.m_strRoleName);
    }
    EXPECT_EQ((std::set<std::string> {"Editor", "Reader"}), roles);

    users.clear();
    // With a group passed, that group alone decides, even though it is not linked to case 01.
    const LIdent apart = Ident("05000000");
    theCase->GetUsersEx(users, &apart);
    ASSERT_EQ(1u, users.size());
    EXPECT_EQ("Bo", users[0].m_strDisplayName);
    EXPECT_EQ(QVFC::LDate(2024 - 1900, 2, 1, 8, 0, 0).GetTime(), users[0].m_lastLogin.GetTime());

    // A state without a character is refused.
    m_seed->Exec("UPDATE QVUser SET u_state = '' WHERE u_uid = '0B'");
    users.clear();
    EXPECT_THROW(theCase->GetUsersEx(users, &apart), QVDB::Exception);
}

TEST_F(CaseTest, CaseUserRowsReadAndAdded)
{
    m_seed->Case({.uid = "01"});
    m_seed->CaseUser({.caseUid = "01", .userUid = "0A", .state = 3})
        .CaseUser({.caseUid = "01", .userUid = "0B", .state = 1, .date = ibpp::Timestamp(2025, 1, 2, 3, 4, 5)});
    auto theCase = Find("01");
    std::vector<QVDB::SCaseUserData> rows;
    theCase->GetCaseUserData(rows);
    ASSERT_EQ(2u, rows.size());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_user < b.m_user; });
    EXPECT_EQ(0, rows[0].m_nDate);
    EXPECT_EQ(3, rows[0].m_nState);
    EXPECT_EQ(QVFC::LDate(2025 - 1900, 0, 2, 3, 4, 5).GetTime(), rows[1].m_nDate);

    // An entity with only its identifier set is enough to write and read case-user rows; no QVCase
    // row 02 exists. The pointer other must stay in scope, because second is a plain pointer into
    // it.
    auto other = m_cases->CreateEntity();
    auto* second = dynamic_cast<QVDB::ICase*>(other.Get());
    second->GetIdent() = Ident("02");
    // An empty list is accepted and adds nothing, so the two seeded rows stay the only ones.
    second->AddCaseUserData({});
    EXPECT_EQ(2, m_seed->Number("SELECT COUNT(*) FROM QVCaseUser"));
    const int64_t when = QVFC::LDate(2025 - 1900, 5, 1, 12, 0, 0).GetTime();
    second->AddCaseUserData({{Ident("0a"), when, 1}, {Ident("0b"), 0, 2}, {Ident("0c"), when, 4}});
    EXPECT_EQ(3, m_seed->Number("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = '02'"));
    EXPECT_EQ(4, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '02' AND cu_uuid = '0C'"));
    rows.clear();
    second->GetCaseUserData(rows);
    // A date of 0 comes back as 0, and the other two rows keep their time to the second.
    for (const auto& row : rows)
        EXPECT_EQ(row.m_user == Ident("0b") ? 0 : when, row.m_nDate) << row.m_user.ToHexString();
}

TEST_F(CaseTest, LockCodesAndUnlock)
{
    m_seed->Case({.uid = "01", .state = 0}).Case({.uid = "02", .state = 4}).Case({.uid = "03", .state = 0});
    m_seed->CaseUser({.caseUid = "01", .userUid = "0A"}).CaseUser({.caseUid = "02", .userUid = "0A"});
    m_seed->CaseUser({.caseUid = "03", .userUid = "0A"}).CaseUser({.caseUid = "03", .userUid = "0B", .state = 1});
    LIdent ann = Ident("0a"), nobody = Ident("0f");
    // Lock answers 0 when the lock is taken. It answers 3 when the case state already has bit 4, 2
    // when another user of the case has state 1, and 4 when the caller has no case-user row.
    struct Row {
        const char* caseUid;
        LIdent* user;
        int code;
    } rows[] = {{"02", &ann, 3}, {"03", &ann, 2}, {"01", &nobody, 4}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.code, Find(row.caseUid)->Lock(*row.user)) << row.caseUid;
    }
    EXPECT_EQ(4, m_seed->Number("SELECT c_state FROM QVCase WHERE c_uid = '02'"));
    EXPECT_EQ(0, m_seed->Number("SELECT c_state FROM QVCase WHERE c_uid = '03'"));

    auto theCase = Find("01");
    // Unlocking a case that is not locked succeeds and must not stop the Lock that follows.
    EXPECT_TRUE(theCase->Unlock(ann));
    EXPECT_EQ(0, theCase->Lock(ann));
    EXPECT_EQ(4, m_seed->Number("SELECT c_state FROM QVCase WHERE c_uid = '01'"));
    // A lock shows in two places, as 4 in the state of the case and 8 in the state of the holder's
    // case-user row. Unlock has to clear both.
    EXPECT_EQ(8, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '01' AND cu_uuid = '0A'"));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = '02' AND cu_date IS NULL"))
        << "refused before the lease";
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVCaseUser WHERE cu_cuid = '01' AND cu_date IS NOT NULL"));
    // The lock does not nest: the user who holds it is refused with the same code as anybody else.
    EXPECT_EQ(3, theCase->Lock(ann));
    // Inside the handle's transaction the lock is committed all the same.
    m_builder->BeginTransaction();
    EXPECT_TRUE(theCase->Unlock(ann));
    // If Unlock had run inside this transaction, the rollback would bring back the states 4 and 8;
    // both read 0 below.
    m_builder->RollbackTransaction();
    EXPECT_EQ(0, m_seed->Number("SELECT c_state FROM QVCase WHERE c_uid = '01'"));
    EXPECT_EQ(0, m_seed->Number("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '01' AND cu_uuid = '0A'"));
    EXPECT_TRUE(theCase->Unlock(ann));

    // Nothing to unlock without a row.
    auto gone = m_cases->CreateEntity();
    dynamic_cast<QVDB::ICase*>(gone.Get())->GetIdent() = Ident("0e");
    EXPECT_TRUE(dynamic_cast<QVDB::ICase*>(gone.Get())->Unlock(ann));
}

TEST_F(CaseTest, LockRefusesNullStateAndStopsOnAMissingRow)
{
    m_seed->Case({.uid = "01", .state = std::nullopt}).CaseUser({.caseUid = "01", .userUid = "0A"});
    m_seed->CaseUser({.caseUid = "0E", .userUid = "0A"});
    LIdent ann = Ident("0a");
    try {
        Find("01")->Lock(ann);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(19, e.ErrorCode());
        EXPECT_EQ("Unexpected NULL in Case State field", e.Info());
        EXPECT_EQ("ICase::Lock", e.Origin());
    }
    EXPECT_EQ("(null)", m_seed->Text("SELECT c_state FROM QVCase"));

    // The lease of a case whose row is gone is renewed, but the row never comes.
    auto gone = m_cases->CreateEntity();
    auto* missing = dynamic_cast<QVDB::ICase*>(gone.Get());
    missing->GetIdent() = Ident("0e");
    int attempts = 0;
    // The hook is called with the origin of each statement run, and the comparison adds 1 for each
    // one made by Lock. The total then shows how often Lock tried before it gave up with code 8.
    FBDB::SetRunHook([&](const char* origin) { attempts += std::string(origin) == "ICase::Lock"; });
    try {
        missing->Lock(ann);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(8, e.ErrorCode());
        EXPECT_EQ("ICase::Lock", e.Origin());
    }
    // The hook refers to the local counter, so it must be taken out before the counter goes out of
    // scope.
    FBDB::SetRunHook(nullptr);
    EXPECT_EQ(FBDB::LCaseImpl::kMaxMissingAttempts, attempts);
}

TEST_F(CaseTest, LockTriesAgainAfterADeadlockAndReportsOtherClientErrors)
{
    m_seed->Case({.uid = "01"}).CaseUser({.caseUid = "01", .userUid = "0A"});
    LIdent ann = Ident("0a");
    auto theCase = Find("01");
    // The first three runs fail with a deadlock and the fourth goes through, so Lock has to repeat
    // the attempt without the caller noticing.
    int conflicts = 3;
    FBDB::SetRunHook([&](const char* origin) {
        if (std::string(origin) == "ICase::Lock" && conflicts > 0) {
            --conflicts;
            throw ibpp::Exception("Statement::Execute", "deadlock", -913, 335544336);
        }
    });
    EXPECT_EQ(0, theCase->Lock(ann));
    // Proves that the hook really fired three times; a Lock that never reached it would also have
    // answered 0.
    EXPECT_EQ(0, conflicts);
    // An error other than a deadlock is not tried again. It reaches the caller as a QVDB exception
    // that keeps the client's own code.
    FBDB::SetRunHook([](const char* origin) {
        if (std::string(origin) == "ICase::Unlock")
            throw ibpp::Exception("Statement::Execute", "connection lost", -902, 335544726);
    });
    try {
        theCase->Unlock(ann);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("ICase::Unlock", e.Origin());
        EXPECT_EQ(-902, e.NativeCode());
    }
    FBDB::SetRunHook(nullptr);
    // The failed Unlock left the lock in place, and with the hook gone the same entity can still
    // release it.
    EXPECT_TRUE(theCase->Unlock(ann));
    EXPECT_EQ(0, m_seed->Number("SELECT c_state FROM QVCase"));
}

// Two attachments taking the case-user row and the case row in opposite order: the engine
// breaks the deadlock, and the lock is taken all the same.
TEST_F(CaseTest, LockSurvivesARealDeadlock)
{
    m_seed->Case({.uid = "01"}).CaseUser({.caseUid = "01", .userUid = "0A"});
    LIdent ann = Ident("0a");
    auto theCase = Find("01");
    auto other = ibpp::DatabaseFactory("", m_seed->Database()->DatabaseName(), ibpptest::kUser, "");
    other->Connect();
    auto tr = ibpp::TransactionFactory(other, ibpp::AccessMode::ReadWrite, ibpp::Isolation::ReadCommitted,
                                       ibpp::LockResolution::Wait);
    tr->Start();
    // The update is not committed, so this attachment keeps the case row locked and Lock has to
    // wait for it. Waiting on both sides is what lets a real deadlock form.
    ibpp::StatementFactory(other, tr)->ExecuteImmediate("UPDATE QVCase SET c_name = 'held' WHERE c_uid = '01'");
    std::atomic<int> attempts {0};
    FBDB::SetRunHook([&](const char* origin) { attempts += std::string(origin) == "ICase::Lock"; });
    int result = -1;
    std::thread locker([&] { result = theCase->Lock(ann); });
    // The locker has renewed its lease and waits for the case row; take its case-user row.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bool victim = false;
    try {
        // This closes the circle: the locker holds the case-user row and wants the case row, and
        // this attachment holds the case row and wants the case-user row. The engine ends it by
        // failing one side, and the test accepts either.
        ibpp::StatementFactory(other, tr)->ExecuteImmediate(
            "UPDATE QVCaseUser SET cu_state = 0 WHERE cu_cuid = '01' AND cu_uuid = '0A'");
        tr->Commit();
    } catch (const ibpp::Exception& e) {
        EXPECT_EQ(-913, e.SqlCode());
        victim = true;
        // Gives up the case row, without which the locker would go on waiting and the join below
        // would never return.
        tr->Rollback();
    }
    // Joined before result is read and before the hook is taken out, since the other thread uses
    // both until it ends.
    locker.join();
    FBDB::SetRunHook(nullptr);
    EXPECT_EQ(0, result) << (victim ? "the other attachment was the victim" : "the locker was the victim");
    // Only a locker that lost the deadlock must have run again. If the other side lost, one
    // attempt is enough.
    if (!victim) {
        EXPECT_GE(attempts.load(), 2) << "the locker's attempt was broken off and made again";
    }
    EXPECT_EQ(4, m_seed->Number("SELECT c_state FROM QVCase"));
}

} // namespace

// Two programs locking one case over and over: whenever one holds the lock, the other does not.
TEST(CaseLockTwoProcesses, NeverBothHoldTheLock)
{
    constexpr int kRounds = 40;
    // Runs in a worker process and gets a message such as "A " followed by the database path: the
    // first letter picks the user, and the path starts at the third character. The answer is text
    // with one line per round.
    const auto work = [](const std::string& message) {
        const std::string path = message.substr(2);
        const char* me = message[0] == 'A' ? "0A" : "0B";
        const char* rival = message[0] == 'A' ? "0B" : "0A";
        std::string out;
        try {
            ibpptest::FindFirebirdRun();
            QVDB::SConnect connect {QVDB::SConnect::eConnectFirebird};
            connect.m_strDBName = path;
            connect.m_strUserName = ibpptest::kUser;
            TPtr<QVDB::IFactoryBuilder> builder(new FBDB::LFactoryBuilderImpl(&connect));
            if (!builder->Init(nullptr, nullptr, false))
                return std::string("error: init\n");
            auto theCase = builder->GetFactoryOf<QVDB::ICaseFactory>()->FindByUID(Ident("01"));
            // A separate attachment does the looking, so the check sees only what the rival has
            // committed and stays apart from the transactions of Lock.
            auto db = ibpp::DatabaseFactory("", path, ibpptest::kUser, "");
            db->Connect();
            LIdent user = Ident(me);
            for (int i = 0; i < kRounds; ++i) {
                const int code = theCase->Lock(user);
                if (code == 0) {
                    auto tr = ibpp::TransactionFactory(db, ibpp::AccessMode::ReadOnly, ibpp::Isolation::ReadCommitted);
                    tr->Start();
                    auto st = ibpp::StatementFactory(db, tr);
                    st->Execute(std::string("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = '01' AND cu_uuid = '") + rival + "'");
                    int32_t state = 0;
                    if (st->Fetch())
                        st->Get(1, state);
                    st->Close();
                    tr->Commit();
                    // Bit 8 is what Lock sets in the holder's case-user row. Finding it in the
                    // rival's row while this process holds the lock means that both hold it.
                    out += (state & 8) ? "both\n" : "0\n";
                    if (!theCase->Unlock(user))
                        out += "error: unlock\n";
                } else {
                    out += std::to_string(code) + "\n";
                }
            }
        } catch (const QVDB::Exception& e) {
            // An exception cannot cross from the worker into the test process, so it is turned
            // into an "error" line, which the parent looks for.
            out += std::string("error: ") + e.Origin().c_str() + " " + e.Info().c_str() + "\n";
        } catch (const std::exception& e) {
            out += std::string("error: ") + e.what() + "\n";
        }
        return out;
    };
    // Both workers are made before this process first turns to Firebird, so they do not start out
    // with a client or attachment already in use here.
    ibpptest::ForkedWorker first(work);
    ibpptest::ForkedWorker second(work);
    if (!ibpptest::FindFirebirdRun())
        GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
    fbtest::CRepositorySeed seed;
    // Both users need a case-user row, or Lock would answer 4 in every round and the processes
    // would never compete.
    seed.Case({.uid = "01"}).CaseUser({.caseUid = "01", .userUid = "0A"}).CaseUser({.caseUid = "01", .userUid = "0B"});
    const std::string path = seed.Database()->DatabaseName();
    first.Send("A " + path);
    second.Send("B " + path);
    int taken = 0;
    for (ibpptest::ForkedWorker* worker : {&first, &second}) {
        const std::string all = worker->Result();
        EXPECT_EQ(std::string::npos, all.find("both")) << all;
        EXPECT_EQ(std::string::npos, all.find("error")) << all;
        // Counts the rounds in which the lock was taken. "0\n3\n0\n" gives 2: each hit moves the
        // search on by two characters, past the line just counted.
        for (size_t at = 0; (at = all.find("0\n", at)) != std::string::npos; at += 2)
            ++taken;
    }
    // Without this the test would also pass if both workers were refused in every round.
    EXPECT_GT(taken, 0);
    EXPECT_EQ(0, seed.Number("SELECT c_state FROM QVCase"));
}
