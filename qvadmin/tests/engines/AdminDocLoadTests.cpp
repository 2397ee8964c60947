// The document's background load and merge on every engine: the status posts, the hints of a
// first and of a later merge, one load at a time, one completion while one is pending, the
// immediate update, the lost connection posted once, a connection lost during a load, the security-question mode, and the
// relation loads of the report views.
#include "qvadmin/tests/support/AdminDocFixture.h"

#include "foundation/threads/LScopedLock.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbException.h"

#include <atomic>
#include <functional>
#include <thread>

using admintest::AdminDocTest;
using QVFC::LIdent;

namespace {

const std::vector<unsigned> kFullLoad = {61446, 61447, 61448, 61449, 61451, 61452, 61450};

// A case factory whose every read raises, as reads do when the connection is gone.
class LostCaseFactory : public QVDB::ICaseFactory {
public:
    [[noreturn]] static void Lost() { throw QVDB::Exception(QVDB::Exception::eSystem, "test", 0, 0, "lost"); }
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { Lost(); }
    QVFC::TPtr<QVDB::ICase> FindByUID(const LIdent&) override { Lost(); }
    void FindByName(QVFC::LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByMatter(QVFC::LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByNumber(QVFC::LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByUser(const LIdent&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByLocation(QVFC::LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    LIdent Add(const QVFC::TPtr<QVDB::ICase>&, const LIdent*) override { Lost(); }
    void GetCases(std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    int CountAssociated() override { Lost(); }
    int CountWithState(int32_t) override { Lost(); }
};

// The repository's case factory that loses the connection once it has read the cases, so that
// the reads after it in the same load fail.
class CasesThenLostConnection : public QVDB::ICaseFactory {
public:
    CasesThenLostConnection(QVFC::TPtr<QVDB::ICaseFactory> real, std::function<void()> lose)
        : m_real(std::move(real)), m_lose(std::move(lose))
    {
    }
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return m_real->CreateEntity(); }
    int Count() override { return m_real->Count(); }
    QVFC::TPtr<QVDB::ICase> FindByUID(const LIdent& id) override { return m_real->FindByUID(id); }
    void FindByName(QVFC::LString& t, std::vector<QVDB::SCaseEntry>& l) override { m_real->FindByName(t, l); }
    void FindByMatter(QVFC::LString& t, std::vector<QVDB::SCaseEntry>& l) override { m_real->FindByMatter(t, l); }
    void FindByNumber(QVFC::LString& t, std::vector<QVDB::SCaseEntry>& l) override { m_real->FindByNumber(t, l); }
    void FindByUser(const LIdent& u, std::vector<QVDB::SCaseEntry>& l) override { m_real->FindByUser(u, l); }
    void FindByLocation(QVFC::LString& t, std::vector<QVDB::SCaseEntry>& l) override { m_real->FindByLocation(t, l); }
    LIdent Add(const QVFC::TPtr<QVDB::ICase>& c, const LIdent* e) override { return m_real->Add(c, e); }
    void GetCases(std::vector<QVDB::SCaseEntry>& list) override
    {
        m_real->GetCases(list);
        m_lose();
    }
    int CountAssociated() override { return m_real->CountAssociated(); }
    int CountWithState(int32_t m) override { return m_real->CountWithState(m); }

private:
    QVFC::TPtr<QVDB::ICaseFactory> m_real;
    std::function<void()> m_lose;
};

class AdminDocLoad : public AdminDocTest {
protected:
    void SetUp() override
    {
        AdminDocTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_brown = AddCase("Brown", 0);
        Connect();
    }
    QVFC::LMutex& DatabaseLock()
    {
        return *static_cast<NGDB::LFactoryBuilderImpl&>(*m_pBuilder).GetDatabaseObject()->GetLock();
    }

    // Runs a load that loses the connection after its cases, delivers what is posted and checks
    // that nothing of the caches was taken away and that the lost connection was told.
    void LoseTheConnectionDuringALoad()
    {
        m_view.Clear();
        const QVFC::TPtr<QVDB::ICaseFactory> cases = m_doc->m_pCaseFactory;
        m_doc->m_pCaseFactory = QVFC::TPtr<QVDB::ICaseFactory>(new CasesThenLostConnection(
            cases, [this] { static_cast<NGDB::LFactoryBuilderImpl&>(*m_pBuilder).GetDatabaseObject()->GetRepositoryDB()->Close(); }));
        m_doc->StartUpdateThread();
        WaitForLoad();
        m_window.Pump();
        m_doc->m_pCaseFactory = cases;

        EXPECT_TRUE(m_doc->IsCloseRequested());
        EXPECT_EQ(1, m_window.m_closes) << "told without waiting for another command";
        EXPECT_TRUE(m_view.Only({eHintCaseRemoved, eHintUserRemoved, eHintGroupRemoved, eHintUserTypeRemoved,
                                 eHintPermissionRemoved})
                        .empty());
        EXPECT_EQ(3u, m_doc->m_mapCases.size());
        EXPECT_EQ(5u, m_doc->m_mapUsers.size());
        EXPECT_EQ(2u, m_doc->m_mapQuarrels.size());
        EXPECT_FALSE(m_doc->m_mapRoles.empty());
        EXPECT_FALSE(m_doc->m_mapPermissions.empty());
    }

    LIdent m_brown;
};

TEST_P(AdminDocLoad, FirstMergeFillsTheCachesAndSendsOnlyTheLoadHints)
{
    LoadAndPump();
    EXPECT_EQ(kFullLoad, m_window.m_status);
    EXPECT_EQ(1, m_window.m_statusWindowShown);
    EXPECT_EQ((std::vector<long>{1, 5, 9, 22, 13, 17}), m_view.m_hints);
    EXPECT_EQ(3u, m_doc->m_mapCases.size());
    EXPECT_EQ(5u, m_doc->m_mapUsers.size());
    EXPECT_EQ(2u, m_doc->m_mapQuarrels.size());
    EXPECT_FALSE(m_doc->m_mapRoles.empty());
    EXPECT_FALSE(m_doc->m_mapPermissions.empty());
    EXPECT_TRUE(m_doc->m_mapNewCases.empty());
    EXPECT_EQ("Managed One", m_doc->m_mapCases.at(m_managed).m_strName);
    EXPECT_EQ("Reader User", m_doc->m_mapUsers.at(m_alice).m_strRoleName);
    // Roles are keyed by their number, permissions by their identifier's characters.
    EXPECT_TRUE(m_doc->m_mapRoles.count(LIdent(1)));
    EXPECT_TRUE(m_doc->m_mapPermissions.count(LIdent("ADM")));
    EXPECT_FALSE(m_doc->m_bFirstLoad);
    EXPECT_FALSE(m_doc->m_bMergePending.load());
}

TEST_P(AdminDocLoad, LaterMergeHintsOnlyTheComparedFields)
{
    LoadAndPump();
    BuilderExec("UPDATE QVCASE SET C_NAME = 'Managed Two' WHERE C_UID = " + N(m_managed));
    BuilderExec("UPDATE QVCASE SET C_NUMBER = 'X-99' WHERE C_UID = " + N(m_unmanaged));
    BuilderExec("UPDATE QVUSER SET U_EMAIL = 'new@firm' WHERE U_UID = " + N(m_alice));
    BuilderExec("UPDATE QVUSER SET U_FIRSTNAME = 'Paula' WHERE U_UID = " + N(m_paul));
    const LIdent added = AddCase("White", 0);
    m_view.Clear();

    LoadAndPump();
    // A refresh is one bulk change (31 … 23) for the lists.
    EXPECT_EQ((std::vector<long>{31, 2, 3, 29, 6, 27, 28, 22, 23}), m_view.m_hints);
    EXPECT_EQ(&m_doc->m_mapCases.at(m_managed), m_view.m_objects[1]);
    EXPECT_EQ(&m_doc->m_mapCases.at(added), m_view.m_objects[2]);
    EXPECT_EQ(&m_doc->m_mapUsers.at(m_paul), m_view.m_objects[4]);
    EXPECT_EQ("Managed Two", m_doc->m_mapCases.at(m_managed).m_strName);
    EXPECT_EQ("N-Open Matter", m_doc->m_mapCases.at(m_unmanaged).m_strNumber) << "the number is not merged";
    EXPECT_EQ("alice@firm.example", m_doc->m_mapUsers.at(m_alice).m_strEmail) << "the e-mail is not merged";
    EXPECT_EQ("Paula", m_doc->m_mapUsers.at(m_paul).m_strFirstName);
}

TEST_P(AdminDocLoad, RowDeletedElsewhereIsRemovedWithoutCountingAsAChange)
{
    LoadAndPump();
    m_view.Clear();
    BuilderExec("DELETE FROM QVCASE WHERE C_UID = " + N(m_brown));
    LoadAndPump();
    EXPECT_EQ((std::vector<long>{31, 4, 29, 27, 28, 23}), m_view.m_hints);
    EXPECT_FALSE(m_doc->m_mapCases.count(m_brown));

    // An unchanged repository sends no per-entry hint at all.
    m_view.Clear();
    LoadAndPump();
    EXPECT_EQ((std::vector<long>{31, 29, 27, 28, 23}), m_view.m_hints);
}

TEST_P(AdminDocLoad, OneLoadAtATimeAndOneCompletionWhilePending)
{
    {
        // The load waits for the connection the test holds.
        QVFC::LScopedLock hold(DatabaseLock());
        m_doc->StartUpdateThread();
        m_doc->StartUpdateThread(); // a refresh while the load runs starts nothing
    }
    WaitForLoad();
    EXPECT_EQ(kFullLoad.size() + 1, m_ui.PendingPosts()) << "the steps of one load and its completion";

    // A second load that ends before the first merge ran posts no second completion.
    m_doc->StartUpdateThread();
    WaitForLoad();
    EXPECT_EQ(2 * kFullLoad.size() + 1, m_ui.PendingPosts());
    m_window.Pump();
    EXPECT_EQ(2, m_window.CountDelivered(1025, 61446));
    EXPECT_EQ(2, m_window.CountDelivered(1025, 61450));
    EXPECT_EQ(1, m_window.CountDelivered(1026, 0));
    EXPECT_EQ((std::vector<long>{1, 5, 9, 22, 13, 17}), m_view.m_hints);
}

TEST_P(AdminDocLoad, UpdateNowStopsTheRunningLoadAndRunsANewOne)
{
    LoadAndPump();
    m_window.m_status.clear();
    std::atomic<bool> held{false};
    std::thread holder([&] {
        QVFC::LScopedLock hold(DatabaseLock());
        held = true;
        // The load waits in its read of the cases; let go once UpdateNow has asked it to stop.
        while (m_ui.PendingPosts() < 2) // its first two steps
            std::this_thread::yield();
        while (m_doc->m_bLoadWanted.load())
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    m_doc->StartUpdateThread();
    m_doc->UpdateNow();
    holder.join();
    m_window.Pump();
    // The stopped load ended after its cases; the new one ran through.
    std::vector<unsigned> expected = {61446, 61447};
    expected.insert(expected.end(), kFullLoad.begin(), kFullLoad.end());
    EXPECT_EQ(expected, m_window.m_status);
    EXPECT_EQ(2, m_window.CountDelivered(1026, 0));
}

TEST_P(AdminDocLoad, LostConnectionIsPostedOnceHoweverManyOperationsFail)
{
    LoadAndPump();
    const QVFC::TPtr<QVDB::ICaseFactory> cases = m_doc->m_pCaseFactory;
    m_doc->m_pCaseFactory = QVFC::TPtr<QVDB::ICaseFactory>(new LostCaseFactory);
    m_doc->StartUpdateThread();
    WaitForLoad();
    m_window.Pump();
    EXPECT_TRUE(m_doc->IsCloseRequested());
    EXPECT_EQ(1, m_window.CountDelivered(1025, 61450)) << "the failed load did not complete";
    EXPECT_EQ(1, m_window.CountDelivered(1026, 0));
    m_doc->UpdateNow();
    m_doc->PostCloseIfRequested();
    const CEntitySelection users{{m_alice, Entity(CEntity::eUser, m_alice, "alice")}};
    EXPECT_FALSE(m_doc->AddCaseUsers(m_managed, users, true));
    m_window.Pump();
    EXPECT_EQ(1, m_window.m_closes);
    EXPECT_EQ(1, m_window.CountDelivered(1026, 1));
    EXPECT_EQ(3u, m_doc->m_mapCases.size()) << "no merge of a failed load";
    m_doc->m_pCaseFactory = cases;
}

// The statements of the lists after the cases fail silently (each answers an empty list): the
// load ends as failed and tells the lost connection, and neither it nor a merge posted by the
// load before it takes the unread lists as emptied.
TEST_P(AdminDocLoad, ConnectionLostDuringALoadMergesNothingAndIsTold)
{
    LoadAndPump();
    LoseTheConnectionDuringALoad();
    EXPECT_EQ(1, m_window.CountDelivered(1025, 61450)) << "the failed load did not complete";
}

TEST_P(AdminDocLoad, ConnectionLostDuringALoadKeepsAPendingMergeFromTakingItsPartialLists)
{
    LoadAndPump();
    m_doc->StartUpdateThread();
    WaitForLoad(); // its merge is posted, not yet delivered
    LoseTheConnectionDuringALoad();
}

TEST_P(AdminDocLoad, SecurityQuestionModeOpensTheOwnUserDialogWithoutHangingTheRefresh)
{
    m_doc->m_adminUserId = m_alice;
    m_doc->m_bSecurityQuestionMode = true;
    int refreshes = 0;
    m_dialogs.m_ownUser = [&](CAdminDoc& doc) {
        // The refresh timer fires while the dialog is up: on the thread that holds the load
        // lock nothing starts and nothing waits.
        doc.StartUpdateThread();
        doc.UpdateNow();
        ++refreshes;
    };
    LoadAndPump();
    EXPECT_EQ(1, refreshes);
    EXPECT_EQ(1u, m_ui.CallsOf("ShowOwnUserDialog").size());
    EXPECT_EQ(m_alice.ToBase32String(), m_ui.CallsOf("ShowOwnUserDialog")[0].text);
    EXPECT_EQ(1, m_window.CountDelivered(1025, 61446)) << "no second load was started";
    EXPECT_FALSE(m_doc->IsCloseRequested()) << "a new password set: the administrator stays";
    LoadAndPump();
    EXPECT_EQ(1u, m_ui.CallsOf("ShowOwnUserDialog").size()) << "only the first merge opens it";
}

TEST_P(AdminDocLoad, CancellingTheNewPasswordAfterTheSecurityQuestionsLogsOut)
{
    m_doc->m_adminUserId = m_alice;
    m_doc->m_bSecurityQuestionMode = true;
    m_dialogs.m_bOwnUserOk = false;
    LoadAndPump();
    EXPECT_EQ(1u, m_ui.CallsOf("ShowOwnUserDialog").size());
    EXPECT_TRUE(m_doc->IsCloseRequested());
    EXPECT_EQ(1, m_window.m_closes);
}

TEST_P(AdminDocLoad, LoadWhileTheUserInterfaceWritesSharesTheConnectionSafely)
{
    LoadAndPump();
    const CEntitySelection users{{m_ivan, Entity(CEntity::eUser, m_ivan, "ivan")},
                                 {m_paul, Entity(CEntity::eUser, m_paul, "paul")}};
    auto caseUsers = [&] {
        std::vector<QVDB::SUserEntry> list;
        m_doc->GetCaseFactory()->FindByUID(m_brown)->GetUsers(list, 0);
        return list.size();
    };
    for (int round = 0; round < 5; ++round) {
        m_doc->StartUpdateThread();
        EXPECT_TRUE(m_doc->AddCaseUsers(m_brown, users, false));
        EXPECT_EQ(2u, caseUsers());
        EXPECT_TRUE(m_doc->RemoveCaseUsers(m_brown, users));
        WaitForLoad();
    }
    EXPECT_EQ(0u, caseUsers());
    EXPECT_FALSE(m_doc->IsCloseRequested());
    EXPECT_TRUE(m_ui.CallsOf("ShowErrors").empty());
}

TEST_P(AdminDocLoad, RelationLoadsCopyTheRelationsAndNeverRefetchOnTheirThread)
{
    LoadAndPump();
    const LIdent carol = AddUser("carol", "Carol", "Late", 'A', "Reader User"); // not cached yet
    QVFC::TPtr<QVDB::ICase> managed = m_doc->GetCaseFactory()->FindByUID(m_managed);
    ASSERT_TRUE(managed->AddUser(carol));
    ASSERT_TRUE(managed->SetUserFlags(carol, 4));
    m_view.Clear();

    QVDB::SCaseEntry entry;
    CAdminDoc::QuarrelMultimap groups;
    CAdminDoc::UserMultimap caseUsers, offline, open;
    std::vector<QVFC::LString> categories{"stale"};
    bool loaded = false;
    std::thread worker([&] { loaded = m_doc->LoadCR(m_managed, true, entry, groups, caseUsers, offline, open, categories); });
    worker.join();
    ASSERT_TRUE(loaded);
    EXPECT_EQ("Managed One", entry.m_strName);
    EXPECT_EQ("N-Managed One", entry.m_strNumber);
    EXPECT_EQ(2u, groups.size());
    ASSERT_EQ(1u, offline.size()) << "the user missing from the cache is skipped";
    EXPECT_TRUE(offline.count(m_xena));
    EXPECT_TRUE(categories.empty()) << "no case-management service, no categories";
    EXPECT_TRUE(m_view.m_hints.empty()) << "the worker sends no hint";
    EXPECT_EQ(0u, m_doc->m_mapUsers.count(carol));
    // The missing user is refreshed on the user-interface thread.
    m_window.Pump();
    EXPECT_EQ(1u, m_doc->m_mapUsers.count(carol));
    EXPECT_EQ((std::vector<long>{7}), m_view.Only({7}));

    // Without relations only the entry is read.
    EXPECT_FALSE(m_doc->LoadCR(m_managed, false, entry, groups, caseUsers, offline, open, categories));
    EXPECT_EQ("Managed One", entry.m_strName);
    EXPECT_TRUE(groups.empty());

    std::atomic<bool> goOn{true};
    QVDB::SQuarrelEntry group;
    CAdminDoc::CaseMultimap groupCases;
    CAdminDoc::UserMultimap groupUsers;
    EXPECT_TRUE(m_doc->LoadQR(m_litigation, goOn, group, groupCases, groupUsers));
    EXPECT_EQ("Litigation", group.m_strName);
    EXPECT_EQ(1u, groupCases.size());
    EXPECT_EQ(2u, groupUsers.size());
    goOn = false;
    EXPECT_FALSE(m_doc->LoadQR(m_litigation, goOn, group, groupCases, groupUsers));

    goOn = true;
    QVDB::SUserEntryEx user;
    CAdminDoc::QuarrelMultimap userGroups;
    CAdminDoc::CaseMultimap userCases, userOffline, userOpen;
    EXPECT_TRUE(m_doc->LoadUR(m_xena, goOn, user, userGroups, userCases, userOffline, userOpen));
    EXPECT_EQ("xena", user.m_strUserName);
    EXPECT_EQ("Author User", user.m_strRoleName);
    EXPECT_EQ(1u, userOffline.size());
    EXPECT_FALSE(m_doc->LoadUR(LIdent(987654), goOn, user, userGroups, userCases, userOffline, userOpen));
    EXPECT_EQ(1, LinesWith("User not found!"));
}

TAVREL_ENGINE_SUITE(AdminDocLoad);

} // namespace
