// The document's single entities on every engine: fetches that bring the caches in step with
// rows another administrator changed (through a second connection) and tell the views, cache
// look-ups, queued refreshes from another thread, the writes of one entity and the derived
// values.
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "qvadmin/document/ICaseSelectionSource.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "repositorydb/objects/LRepositoryImpl.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Every hint a view is told, with the name of the entry it names ("" for none).
class RecordingView : public IAdminView {
public:
    // The pointer has no type of its own, so the hint number decides the cast. The name is copied
    // during the call because a removed entry is gone from the cache soon after, and a kept
    // pointer would then dangle.
    void OnUpdate(IAdminView*, long hint, const void* object) override
    {
        std::string name;
        if (object) {
            // The range tests need the changed, added and removed hints of one kind to be
            // consecutive numbers. A hint outside the three ranges is recorded with an empty name
            // even if it carries an object.
            if (hint >= eHintCaseChanged && hint <= eHintCaseRemoved)
                name = static_cast<const QVDB::SCaseEntry*>(object)->m_strName;
            else if (hint >= eHintUserChanged && hint <= eHintUserRemoved)
                name = static_cast<const QVDB::SUserEntryEx*>(object)->m_strUserName;
            else if (hint >= eHintGroupChanged && hint <= eHintGroupRemoved)
                name = static_cast<const QVDB::SQuarrelEntry*>(object)->m_strName;
        }
        hints.emplace_back(hint, name);
    }
    // Hands out the hints told since the last call and empties the list, so each check sees just
    // what its own step caused. Where the preparing hints don't matter, a test calls it and drops
    // the result.
    std::vector<std::pair<long, std::string>> Take() { return std::exchange(hints, {}); }

    std::vector<std::pair<long, std::string>> hints;
};

using Hints = std::vector<std::pair<long, std::string>>;

// Two connections work on one repository: the document under test uses the base fixture's builder,
// and m_pOther changes rows behind its back. No load runs here, so the caches start empty and a
// test first fetches whatever it wants to find cached.
class DocLookup : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base only returns from the base's SetUp, not from this
        // one. Without the check below, the document would be set up on a builder that may not be
        // there.
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        // Set by hand, as nothing in this fixture logs in. User types and permissions are read and
        // written for this business.
        m_doc->m_businessId = m_business;
        m_doc->AddView(&m_view);

        // The other administrator: a connection of its own on the same repository.
        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        // Host and database name are taken from the first connection, so that both see the same
        // rows. What one stores, the other must be able to fetch.
        connect.m_strHost = m_pBuilder->GetConnection().m_strHost;
        connect.m_strDBName = m_pBuilder->GetConnection().m_strDBName;
        NGDB::SFactoryBuilderCreate create;
        // Only the address of connect is passed on. It is a local that lives until SetUp returns,
        // so it outlasts both the creation of the builder and its Init.
        create.pConnect = &connect;
        m_pOther = TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
        ASSERT_TRUE(m_pOther->Init(nullptr, nullptr, false));
    }
    // Runs even after a SetUp that ended early, hence the null checks. The view leaves the
    // document first, then the document goes, then the second connection is shut down and
    // released, and only then does the base take down its own part.
    void TearDown() override
    {
        if (m_doc)
            m_doc->RemoveView(&m_view);
        m_doc.reset();
        if (m_pOther)
            m_pOther->Shutdown();
        m_pOther.Reset();
        SeededRepositoryTest::TearDown();
    }

    // The number picks the factory and T names its interface, and the two must agree: 3 for cases,
    // 2 for users, 6 for groups. A mismatch makes the cast yield null, which the three helpers
    // below would dereference.
    template <class T>
    TPtr<T> Other(int kind)
    {
        TPtr<QVDB::IFactory> factory = m_pOther->GetFactory(kind);
        return TPtr<T>(dynamic_cast<T*>(factory.Get()));
    }
    TPtr<QVDB::ICase> OtherCase(const LIdent& id) { return Other<QVDB::ICaseFactory>(3)->FindByUID(id); }
    TPtr<QVDB::IUser> OtherUser(const LIdent& id) { return Other<QVDB::IUserFactory>(2)->FindByUID(id); }
    TPtr<QVDB::IQuarrel> OtherGroup(const LIdent& id) { return Other<QVDB::IQuarrelFactory>(6)->FindByUID(id); }

    // The cache of user types as a load fills it: keyed by the role number as 4 bytes.
    void CacheRoles()
    {
        // Reads the roles through the document's own factory but fills the map directly, standing
        // in for a load. A test that looks up a user type by name has to call this first.
        std::vector<QVDB::SRoleEntry> roles;
        m_doc->GetRoleFactory()->GetRoles(roles);
        for (const auto& role : roles)
            m_doc->m_mapRoles[LIdent(role.m_nId)] = role;
    }

    // The case fetches so far: each logs this one line.
    int GetCaseLines()
    {
        // Counts from the start of the log, so a caller notes the number before a step and
        // compares afterwards: a step that fetches two cases raises it by 2. Level and text must
        // both match exactly, and each match adds 1.
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.level == CXLOG_INFO && line.text == "GetCase";
        return n;
    }

    std::unique_ptr<CAdminDoc> m_doc;
    RecordingView m_view;
    TPtr<QVDB::IFactoryBuilder> m_pOther;
};

// Follows one case through its life in the cache: added, unchanged, changed field by field,
// removed, and unknown. The rows change through the other connection, so the document can learn of
// it only by fetching.
TEST_P(DocLookup, CaseFetchReconcilesTheCacheWithRowsChangedElsewhere)
{
    // Not cached: inserted, "added" with the entry (the number is not taken).
    ASSERT_TRUE(m_doc->GetCase(m_managed));
    EXPECT_EQ((Hints{{eHintCaseAdded, "Managed One"}}), m_view.Take());
    const QVDB::SCaseEntry& cached = m_doc->m_mapCases.at(m_managed);
    EXPECT_EQ("/cases/Managed One/case.tvp", cached.m_strLocation);
    EXPECT_EQ("CM-Managed One", cached.m_strClientRef);
    EXPECT_EQ("about Managed One", cached.m_strComment);
    EXPECT_TRUE(cached.m_strNumber.empty());

    // Unchanged: nothing told.
    ASSERT_TRUE(m_doc->GetCase(m_managed));
    EXPECT_TRUE(m_view.Take().empty());

    // Each compared field alone makes a change; letter case counts.
    const std::vector<std::function<void(QVDB::ICase&)>> edits = {
        [](QVDB::ICase& c) { c.GetName() = "managed one"; },
        [](QVDB::ICase& c) { c.GetLocation() = "/moved/case.tvp"; },
        [](QVDB::ICase& c) { c.GetComment() = "new comment"; },
        [](QVDB::ICase& c) { c.GetClientRef() = "CM-2"; },
        [](QVDB::ICase& c) { c.GetState() = QVDB::ICase::kOpenToAll; },
    };
    // The edits pile up. By round i the cache already holds the earlier ones, so just the new
    // field differs and one hint must come of it. Round 0 changes "Managed One" to "managed one",
    // and that name stays for the rounds after it.
    for (size_t i = 0; i < edits.size(); ++i) {
        TPtr<QVDB::ICase> other = OtherCase(m_managed);
        edits[i](*other);
        ASSERT_TRUE(other->Store());
        ASSERT_TRUE(m_doc->GetCase(m_managed));
        EXPECT_EQ((Hints{{eHintCaseChanged, other->GetName()}}), m_view.Take()) << "edit " << i;
    }
    EXPECT_EQ("managed one", m_doc->m_mapCases.at(m_managed).m_strName);
    EXPECT_EQ(QVDB::ICase::kOpenToAll, m_doc->m_mapCases.at(m_managed).m_nState);

    // Deleted elsewhere: "removed" with the cached entry, then 30, and gone.
    ASSERT_TRUE(OtherCase(m_unmanaged));
    // The case has to be cached before it is deleted, since a fetch that finds neither entry nor
    // row tells nothing. The "added" hint this causes is dropped by the Take below.
    ASSERT_TRUE(m_doc->GetCase(m_unmanaged));
    m_view.Take();
    ASSERT_TRUE(OtherCase(m_unmanaged)->Delete());
    EXPECT_FALSE(m_doc->GetCase(m_unmanaged));
    // The entry must still exist while the first hint is told, because the view reads the name
    // through the pointer. The second hint names no entry, so it is recorded with an empty name.
    EXPECT_EQ((Hints{{eHintCaseRemoved, "Open Matter"}, {eHintEntryRefetchRemoved, ""}}), m_view.Take());
    EXPECT_EQ(0u, m_doc->m_mapCases.count(m_unmanaged));
    // Neither cached nor found: nothing.
    EXPECT_FALSE(m_doc->GetCase(m_unmanaged));
    EXPECT_TRUE(m_view.Take().empty());
}

TEST_P(DocLookup, UserAndGroupFetchesTellAddedChangedAndRemoved)
{
    ASSERT_TRUE(m_doc->GetUser(m_alice));
    ASSERT_TRUE(m_doc->GetQuarrel(m_review));
    EXPECT_EQ((Hints{{eHintUserAdded, "alice"}, {eHintGroupAdded, "Review"}}), m_view.Take());
    const QVDB::SUserEntryEx& alice = m_doc->m_mapUsers.at(m_alice);
    EXPECT_EQ("Reader User", alice.m_strRoleName) << "the user type held in the document's business";
    EXPECT_EQ('A', alice.m_cState);
    EXPECT_EQ("Alice Archer", alice.m_strDisplayName);
    EXPECT_EQ("alice@firm.example", alice.m_strEmail);

    // The user's type changed elsewhere is a change of the user; an e-mail alone is not.
    ASSERT_TRUE(OtherUser(m_alice)->SetBusinessRole(m_business, RoleNumber("Power User")));
    {
        // This e-mail edit and the user type set above reach the document in a single fetch and
        // give one hint, not one each.
        TPtr<QVDB::IUser> other = OtherUser(m_alice);
        other->GetEmail() = "elsewhere@firm.example";
        ASSERT_TRUE(other->Store());
    }
    ASSERT_TRUE(m_doc->GetUser(m_alice));
    EXPECT_EQ((Hints{{eHintUserChanged, "alice"}}), m_view.Take());
    EXPECT_EQ("Power User", m_doc->m_mapUsers.at(m_alice).m_strRoleName);
    {
        TPtr<QVDB::IUser> other = OtherUser(m_alice);
        // State and first name change in one Store, so one hint is expected again. Nobody writes
        // the display name here: it follows from the first and last names, "Alicia" and "Archer".
        other->GetState() = 'I';
        other->GetFirstName() = "Alicia";
        ASSERT_TRUE(other->Store());
    }
    ASSERT_TRUE(m_doc->GetUser(m_alice));
    EXPECT_EQ((Hints{{eHintUserChanged, "alice"}}), m_view.Take());
    EXPECT_EQ('I', m_doc->m_mapUsers.at(m_alice).m_cState);
    EXPECT_EQ("Alicia Archer", m_doc->m_mapUsers.at(m_alice).m_strDisplayName) << "copied with the change";

    {
        TPtr<QVDB::IQuarrel> other = OtherGroup(m_review);
        other->GetName() = "Review Team";
        ASSERT_TRUE(other->Store());
    }
    ASSERT_TRUE(m_doc->GetQuarrel(m_review));
    EXPECT_EQ((Hints{{eHintGroupChanged, "Review Team"}}), m_view.Take());

    ASSERT_TRUE(OtherUser(m_alice)->Delete());
    ASSERT_TRUE(OtherGroup(m_review)->Delete());
    EXPECT_FALSE(m_doc->GetUser(m_alice));
    EXPECT_FALSE(m_doc->GetQuarrel(m_review));
    // Each fetch finishes its own pair, removal and then refetch, before the next fetch begins.
    // The hints are not gathered by kind.
    EXPECT_EQ((Hints{{eHintUserRemoved, "alice"},
                     {eHintEntryRefetchRemoved, ""},
                     {eHintGroupRemoved, "Review Team"},
                     {eHintEntryRefetchRemoved, ""}}),
              m_view.Take());
    EXPECT_TRUE(m_doc->m_mapUsers.empty());
    EXPECT_TRUE(m_doc->m_mapQuarrels.empty());
}

// The entry look-ups answer from the cache and fall back to a fetch when the identifier is missing
// there. A fetch made this way tells the views just as a direct one does.
TEST_P(DocLookup, CacheEntriesAreRefetchedWhenMissing)
{
    // A case another administrator made after the last load.
    const LIdent added = AddCase("Late Arrival", 0);
    QVDB::SCaseEntry* entry = m_doc->GetCaseEntry(added);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("Late Arrival", entry->m_strName);
    // The result points into the cache and is not a copy, so a caller that writes through it
    // changes what the whole document sees. It must not be used once the entry has been removed.
    EXPECT_EQ(entry, &m_doc->m_mapCases.at(added));
    EXPECT_EQ((Hints{{eHintCaseAdded, "Late Arrival"}}), m_view.Take());
    const int fetches = GetCaseLines();
    EXPECT_EQ(entry, m_doc->GetCaseEntry(added));
    EXPECT_EQ(fetches, GetCaseLines()) << "a cached entry is not fetched again";

    EXPECT_NE(nullptr, m_doc->GetUserEntry(m_paul));
    EXPECT_NE(nullptr, m_doc->GetQuarrelEntry(m_litigation));
    // The tests take this number for an identifier that no seeded row has. Seeding a row with it
    // would break every check for something unknown.
    const LIdent unknown(987654);
    EXPECT_EQ(nullptr, m_doc->GetCaseEntry(unknown));
    EXPECT_EQ(nullptr, m_doc->GetUserEntry(unknown));
    EXPECT_EQ(nullptr, m_doc->GetQuarrelEntry(unknown));
    // A row that is simply not there is logged as a warning. When the fetch raises instead, the
    // same text is logged as an error, as RepositoryExceptionsReachFetchCallersOnly checks.
    EXPECT_EQ(1, LinesWith("Couldn't find case in database", CXLOG_WARN));
    EXPECT_EQ(1, LinesWith("Couldn't find quarrel in database", CXLOG_WARN));

    // Without a repository nothing is fetched.
    CAdminDoc closed;
    EXPECT_FALSE(closed.GetCase(m_managed));
    EXPECT_EQ(nullptr, closed.GetUserEntry(m_alice));
}

TEST_P(DocLookup, NameLookupsIgnoreLetterCaseAndReadOnlyTheCache)
{
    // Unlike the look-ups by identifier, these have no fetch to fall back on. The user exists in
    // the repository, yet the answer is null until something has cached it.
    EXPECT_EQ(nullptr, m_doc->GetUserNameEntry("Admin")) << "the cache is empty: nothing is fetched";
    for (const LIdent& id : {m_alice, m_admin, m_ivan})
        ASSERT_TRUE(m_doc->GetUser(id));
    ASSERT_TRUE(m_doc->GetCase(m_managed));
    ASSERT_TRUE(m_doc->GetQuarrel(m_litigation));
    CacheRoles();

    QVDB::SUserEntryEx* admin = m_doc->GetUserNameEntry("ADMIN");
    ASSERT_NE(nullptr, admin);
    EXPECT_EQ(m_admin, admin->m_ident);
    EXPECT_EQ(nullptr, m_doc->GetUserNameEntry("Ada Admin")) << "users are found by user name";
    ASSERT_NE(nullptr, m_doc->GetCaseNameEntry("managed ONE"));
    EXPECT_EQ(m_managed, m_doc->GetCaseNameEntry("managed ONE")->m_ident);
    EXPECT_EQ(nullptr, m_doc->GetCaseNameEntry("Open Matter")) << "not cached";
    ASSERT_NE(nullptr, m_doc->GetQuarrelNameEntry("litigation"));
    EXPECT_EQ(m_litigation, m_doc->GetQuarrelNameEntry("litigation")->m_ident);

    EXPECT_EQ(RoleNumber("Case Manager"), m_doc->GetRoleIdByName("CASE manager"));
    // -1 stands for no such user type. UpdateUser takes the same number to mean that the type is
    // to be kept.
    EXPECT_EQ(-1, m_doc->GetRoleIdByName("Chief Justice"));
    EXPECT_EQ(-1, m_doc->GetRoleIdByName(""));
}

TEST_P(DocLookup, RefreshQueuesFilledElsewhereRunCasesThenUsersThenGroups)
{
    // All three are cached before the rows change, so that the refresh reports them as changed.
    // Uncached ones would be reported as added.
    ASSERT_TRUE(m_doc->GetCase(m_managed));
    ASSERT_TRUE(m_doc->GetUser(m_paul));
    ASSERT_TRUE(m_doc->GetQuarrel(m_review));
    m_view.Take();
    {
        TPtr<QVDB::ICase> c = OtherCase(m_managed);
        c->GetName() = "Renamed Case";
        ASSERT_TRUE(c->Store());
        TPtr<QVDB::IUser> u = OtherUser(m_paul);
        u->GetUserName() = "paul2";
        ASSERT_TRUE(u->Store());
        TPtr<QVDB::IQuarrel> g = OtherGroup(m_review);
        g->GetName() = "Renamed Group";
        ASSERT_TRUE(g->Store());
    }

    // Declared outside the block because the window is gone at its end; the messages are copied
    // out before that.
    std::vector<admintest::CRecordingMainWindow::Message> posts;
    {
        admintest::CRecordingMainWindow window;
        std::thread worker([&] {
            // Queued in the reverse of the order expected later, so the order of the hints can
            // come only from RunRefreshQueues and not from the order of queueing.
            m_doc->QueueQuarrelRefresh(m_review);
            m_doc->QueueUserRefresh(m_paul);
            m_doc->QueueCaseRefresh(m_managed);
            m_doc->QueueCaseRefresh(m_managed);
            m_doc->PostRefreshQueues();
        });
        // The worker must have ended before its messages are read, and this also ensures that all
        // four refreshes were queued ahead of the checks.
        worker.join();
        posts = window.Messages();
    }
    // Four queued refreshes lead to one message, because the queues are posted by a single call
    // and not entry by entry.
    ASSERT_EQ(1u, posts.size());
    EXPECT_EQ(1026u, posts[0].message);
    // The last parameter tells the uses of message 1026 apart: the load tests count a finished
    // load under 0 and a lost connection under 1, and queued refreshes come under 2.
    EXPECT_EQ(2u, posts[0].wParam);
    EXPECT_EQ(m_doc.get(), posts[0].doc) << "the message names its document";
    EXPECT_TRUE(m_view.Take().empty()) << "queueing refreshes nothing";

    const int fetches = GetCaseLines();
    m_doc->RunRefreshQueues();
    // The case is fetched twice but appears once: the first fetch brings the cache in step, and
    // the second finds nothing left to change.
    EXPECT_EQ((Hints{{eHintCaseChanged, "Renamed Case"}, {eHintUserChanged, "paul2"}, {eHintGroupChanged, "Renamed Group"}}),
              m_view.Take());
    EXPECT_EQ(fetches + 2, GetCaseLines()) << "a case queued twice is refreshed twice";
    EXPECT_TRUE(m_doc->m_lstCaseRefresh.empty());
    EXPECT_TRUE(m_doc->m_lstUserRefresh.empty());
    EXPECT_TRUE(m_doc->m_lstQuarrelRefresh.empty());
}

// A case factory whose reads fail as a lost connection does.
class LostCases : public QVDB::ICaseFactory {
public:
    // Since this is marked as not returning, the overrides that call it need no return value. The
    // text and the 7 turn up again in the log line that the test looks for.
    [[noreturn]] static void Lost() { throw QVDB::Exception(QVDB::Exception::eSystem, "test", 7, 0, "link down"); }
    TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    // The counts and CreateEntity do not raise; the look-ups, the list of cases and Add do.
    int Count() override { return -1; }
    TPtr<QVDB::ICase> FindByUID(const LIdent&) override { Lost(); }
    void FindByName(LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByMatter(LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByNumber(LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByUser(const LIdent&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    void FindByLocation(LString&, std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    LIdent Add(const TPtr<QVDB::ICase>&, const LIdent*) override { Lost(); }
    void GetCases(std::vector<QVDB::SCaseEntry>&) override { Lost(); }
    int CountAssociated() override { return -1; }
    int CountWithState(int32_t) override { return -1; }
};

// The same failure is seen at several levels: GetCase lets the exception through, RefreshCase
// turns it into false, GetCaseEntry into null, and the summary into an empty text.
TEST_P(DocLookup, RepositoryExceptionsReachFetchCallersOnly)
{
    m_doc->m_pCaseFactory = TPtr<QVDB::ICaseFactory>(new LostCases);
    EXPECT_THROW(m_doc->GetCase(m_managed), QVDB::Exception);
    EXPECT_FALSE(m_doc->RefreshCase(m_managed));
    // The line is made of the exception's own parts: its text, eSystem as type 2, and code 7. A
    // count of one also shows that the GetCase before it raised without logging this line.
    EXPECT_EQ(1, LinesWith("link down, type=2, code=7", CXLOG_ERROR));
    EXPECT_EQ(nullptr, m_doc->GetCaseEntry(m_managed)) << "logged, and the look-up goes on";
    EXPECT_EQ(1, LinesWith("Couldn't find case in database", CXLOG_ERROR));
    EXPECT_EQ("", m_doc->GetUserCaseSummary(m_alice, m_managed));
}

TEST_P(DocLookup, UpdateUserWritesTheUserWholeInOneTransaction)
{
    QVDB::SPermissionEntry cxr;
    cxr.m_strServiceId = "TM";
    cxr.m_strPermissionId = "CXR";
    cxr.m_nState = 3;
    ASSERT_TRUE(m_doc->GetUser(m_alice));
    // A copy, so the edits below leave the cached entry alone until a fetch brings them in.
    QVDB::SUserEntryEx entry = m_doc->m_mapUsers.at(m_alice);
    // Taken before the first write, so that the encoded form can be compared afterwards; a
    // password enciphered anew could differ even for the same clear text.
    const std::string oldPassword = User(m_alice)->GetPassword().GetEncoded();
    entry.m_strFirstName = "Alicia";
    entry.m_strEmail = "alicia@firm.example";
    entry.m_cState = 'P';

    // Role -1 keeps the user type; the permissions are replaced; no password keeps it.
    ASSERT_TRUE(m_doc->UpdateUser(entry, nullptr, -1, {cxr}));
    TPtr<QVDB::IUser> stored = User(m_alice);
    EXPECT_EQ("Alicia", stored->GetFirstName());
    EXPECT_EQ("alicia@firm.example", stored->GetEmail());
    EXPECT_EQ('P', stored->GetState());
    EXPECT_EQ(oldPassword, std::string(stored->GetPassword().GetEncoded()));
    EXPECT_EQ("Reader User", stored->GetBusinessRole(m_business)->GetName());
    std::vector<QVDB::SPermissionEntry> perms;
    stored->GetBusinessPerms(m_business, perms);
    ASSERT_EQ(1u, perms.size());
    EXPECT_EQ("CXR", perms[0].m_strPermissionId);

    // A role number sets the type; an empty list clears the permissions; a password is kept
    // enciphered.
    ASSERT_TRUE(m_doc->UpdateUser(entry, "n3w-secret", RoleNumber("Author User"), {}));
    stored = User(m_alice);
    EXPECT_EQ("Author User", stored->GetBusinessRole(m_business)->GetName());
    // The vector still holds CXR from the read above. It is emptied so that a leftover cannot pass
    // for a stored permission.
    perms.clear();
    stored->GetBusinessPerms(m_business, perms);
    EXPECT_TRUE(perms.empty());
    EXPECT_EQ("n3w-secret", std::string(stored->GetPassword().GetClearText()));
    // The clear text can be had back, as the line above shows, but it must not appear anywhere in
    // the encoded form.
    EXPECT_EQ(std::string::npos, std::string(stored->GetPassword().GetEncoded()).find("n3w-secret"));

    // A role that does not exist fails the write: nothing of it stays.
    entry.m_strLastName = "Never";
    EXPECT_FALSE(m_doc->UpdateUser(entry, nullptr, 99999, {cxr}));
    // The new last name was part of the failed write, so finding "Archer" shows that the user's
    // row was undone along with the role. The type is still the one set by the write before.
    stored = User(m_alice);
    EXPECT_EQ("Archer", stored->GetLastName());
    EXPECT_EQ("Author User", stored->GetBusinessRole(m_business)->GetName());

    // An unknown user writes nothing.
    const long permissionRows = BuilderScalar("SELECT COUNT(*) FROM QVRolePermission");
    // Everything but the identifier is valid, so only the missing user can make the write fail.
    // The row count then shows that CXR was not stored for a user who does not exist.
    QVDB::SUserEntryEx unknown = entry;
    unknown.m_ident = LIdent(987654);
    EXPECT_FALSE(m_doc->UpdateUser(unknown, "pw", -1, {cxr}));
    EXPECT_EQ(permissionRows, BuilderScalar("SELECT COUNT(*) FROM QVRolePermission"));
}

TEST_P(DocLookup, CaseAndGroupWritesAndTheVersionEightIdentifier)
{
    ASSERT_TRUE(m_doc->GetCase(m_managed));
    QVDB::SCaseEntry caseEntry = m_doc->m_mapCases.at(m_managed);
    caseEntry.m_strName = "Managed Two";
    caseEntry.m_strLocation = "/elsewhere/case.tvp";
    m_view.Take();
    ASSERT_TRUE(m_doc->UpdateCase(caseEntry));
    // Read through the other connection, so the write must really have reached the repository and
    // not just the document's objects.
    EXPECT_EQ("Managed Two", OtherCase(m_managed)->GetName());
    EXPECT_EQ("/elsewhere/case.tvp", OtherCase(m_managed)->GetLocation());
    EXPECT_EQ("Managed One", m_doc->m_mapCases.at(m_managed).m_strName) << "the cache waits for the next fetch";

    QVDB::SQuarrelEntry group;
    group.m_ident = m_review;
    group.m_strName = "Appeals";
    ASSERT_TRUE(m_doc->UpdateQuarrel(group));
    EXPECT_EQ("Appeals", OtherGroup(m_review)->GetName());
    // This test never fetched the group before, so the entry found here was put into the cache by
    // UpdateQuarrel itself. UpdateCase leaves that step to its caller.
    EXPECT_EQ("Appeals", m_doc->m_mapQuarrels.at(m_review).m_strName) << "refreshed after the write";

    QVDB::SCaseEntry missingCase;
    missingCase.m_ident = LIdent(987654);
    EXPECT_FALSE(m_doc->UpdateCase(missingCase));
    QVDB::SQuarrelEntry missingGroup;
    missingGroup.m_ident = LIdent(987654);
    EXPECT_FALSE(m_doc->UpdateQuarrel(missingGroup));

    // The user is found by user name, and the answer is that user's identifier. An unknown name
    // gives an empty identifier, as checked below.
    EXPECT_EQ(m_xena, m_doc->UpdateV8UserGUID("xena", "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
    EXPECT_EQ("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", User(m_xena)->GetLegacyGuid());
    EXPECT_TRUE(m_doc->UpdateV8UserGUID("nobody", "{00000000-0000-0000-0000-000000000001}").IsEmpty());
}

TEST_P(DocLookup, UserCaseSummaryNamesTheCaseRoleOrTheGroupAccessComesThrough)
{
    // alice holds a role in the case itself.
    EXPECT_EQ("Case: Managed One\nPath: /cases/Managed One/case.tvp\nClient-Matter: CM-Managed One\n"
              "User Type: Editor User",
              m_doc->GetUserCaseSummary(m_alice, m_managed));

    // paul reaches it through a group only: his business type, and the last of the case's groups.
    for (const LIdent& id : {m_litigation, m_review})
        ASSERT_TRUE(m_doc->GetQuarrel(id));
    std::vector<QVDB::SQuarrelEntry> groups;
    // The order of the groups comes from the repository, so the expected text takes the name from
    // this list instead of fixing one of the two.
    OtherCase(m_managed)->GetQuarrels(groups);
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("Case: Managed One\nPath: /cases/Managed One/case.tvp\nClient-Matter: CM-Managed One\n"
              "User Type: Editor User (via " +
                  groups.back().m_strName + ")",
              m_doc->GetUserCaseSummary(m_paul, m_managed));

    // Only the groups the cache holds count.
    m_doc->m_mapQuarrels.erase(groups.back().m_ident);
    // With the last group gone from the cache, the one before it becomes the last that counts.
    // Access itself is unchanged; only the group named differs.
    EXPECT_EQ("Case: Managed One\nPath: /cases/Managed One/case.tvp\nClient-Matter: CM-Managed One\n"
              "User Type: Editor User (via " +
                  groups.front().m_strName + ")",
              m_doc->GetUserCaseSummary(m_paul, m_managed));

    EXPECT_EQ("", m_doc->GetUserCaseSummary(m_paul, LIdent(987654)));
    EXPECT_EQ("", m_doc->GetUserCaseSummary(LIdent(987654), m_managed));
    // Given a case, the answer is the role held in that case; given an empty identifier, it is the
    // type held in the business. For alice these differ, Editor User against Reader User, so a
    // mix-up would show.
    EXPECT_EQ("Editor User", m_doc->GetRoleName(m_managed, m_alice));
    EXPECT_EQ("Reader User", m_doc->GetRoleName(LIdent(), m_alice));
    EXPECT_EQ("", m_doc->GetRoleName(LIdent(), LIdent(987654)));
    // Identifiers that are not found must not be taken for a lost connection, which would ask the
    // document to close.
    EXPECT_FALSE(m_doc->IsCloseRequested());
}

TEST_P(DocLookup, AdministratorsAreTheUsersHoldingAdministrativePrivileges)
{
    EXPECT_TRUE(m_doc->IsAdminUser(m_admin));
    EXPECT_FALSE(m_doc->IsAdminUser(m_alice));
    EXPECT_TRUE(m_doc->HasAdminUsers());

    // An empty list takes away all permissions of the one administrator, so both answers turn
    // false. No user was cached in this test, which means the answers come from the repository.
    ASSERT_TRUE(User(m_admin)->SetBusinessPerms(m_business, {}));
    EXPECT_FALSE(m_doc->IsAdminUser(m_admin));
    EXPECT_FALSE(m_doc->HasAdminUsers());

    // Another business's document has no administrators of this one.
    m_doc->m_businessId = LIdent(987654);
    EXPECT_FALSE(m_doc->HasAdminUsers());
    CAdminDoc closed;
    EXPECT_FALSE(closed.IsAdminUser(m_admin));
    EXPECT_FALSE(closed.HasAdminUsers());
}

TEST_P(DocLookup, RepositoryIdentifierAndVersionText)
{
    BuilderExec("UPDATE QVRepository SET R_VERSION = 1, R_MINORVERSION = 29");
    // The statement above changes the row without the repository object knowing. It has to read
    // the row again before the version text, 1 and 29 joined by a point, can be right.
    ASSERT_TRUE(m_doc->GetRepository()->ReadRepositoryRow());
    EXPECT_EQ("1.29", m_doc->GetRepositoryVersion());
    EXPECT_EQ(m_doc->GetRepository()->GetIdent().ToBase32String(), m_doc->GetRepositoryId());
    EXPECT_FALSE(m_doc->GetRepositoryId().empty());

    CAdminDoc closed;
    EXPECT_EQ("", closed.GetRepositoryVersion());
    EXPECT_EQ("", closed.GetRepositoryId());
}

// The cases list names the selection; the document answers with the cache's entries.
class SelectionSource : public ICaseSelectionSource {
public:
    bool IsActiveView() override { return active; }
    // The selection is keyed by identifier, so the order of ids is lost and a repeated one is kept
    // once.
    void GetSelection(CEntitySelection& selection) override
    {
        for (const LIdent& id : ids)
            selection.emplace(id, CEntity(CEntity::eCase, id, ""));
    }
    bool active = true;
    std::vector<LIdent> ids;
};

TEST_P(DocLookup, SelectedCasesComeFromTheActiveCasesList)
{
    std::vector<QVDB::SCaseEntry*> list;
    EXPECT_FALSE(m_doc->GetSelectedCases(list)) << "no cases list";

    SelectionSource source;
    const LIdent unknown(987654);
    source.ids = {unknown, m_unmanaged, m_managed};
    // The document is given the bare address of a local, so the test takes it back at the end,
    // before source goes out of scope.
    m_doc->SetCaseSelectionSource(&source);
    source.active = false;
    EXPECT_FALSE(m_doc->GetSelectedCases(list));
    EXPECT_TRUE(list.empty());

    source.active = true;
    ASSERT_TRUE(m_doc->GetSelectedCases(list));
    // In identifier order, an unknown case as none.
    std::vector<LIdent> sorted = source.ids;
    std::sort(sorted.begin(), sorted.end());
    // The unknown case keeps its place as a null pointer and is not left out, so the list is as
    // long as the selection. Callers have to check each entry before using it.
    ASSERT_EQ(3u, list.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] == unknown)
            EXPECT_EQ(nullptr, list[i]);
        else
            EXPECT_EQ(&m_doc->m_mapCases.at(sorted[i]), list[i]);
    }
    m_doc->SetCaseSelectionSource(nullptr);
}

// Repository management as far as the search-index commands reach it.
class IndexBuilds : public IRepositoryManagementServices {
public:
    int ShowManageRepositories(CAdminDoc*, int, int&) override { return 0; }
    bool CreateRepository(int&) override { return false; }
    bool ChangeRepositoryName(LString&) override { return false; }
    bool ImportVersion9or10(CAdminDoc&) override { return false; }
    void ImportVersion8(CAdminDoc&) override {}
    // Names are copied during the call because the entries belong to the document's cache. A null
    // entry is recorded as "(none)", so it would show up in the comparison.
    void UpdateSearchIndexes(const QVDB::SConnect& connect, const std::vector<QVDB::SCaseEntry*>& cases,
                             int mode) override
    {
        database = connect.m_strDBName;
        for (const QVDB::SCaseEntry* entry : cases)
            names.push_back(entry ? std::string(entry->m_strName) : "(none)");
        modes.push_back(mode);
    }
    std::string database;
    std::vector<std::string> names;
    std::vector<int> modes;
};

TEST_P(DocLookup, SearchIndexCommandsBuildTheSelectedCases)
{
    IndexBuilds builds;
    // This registration outlives the test body unless it is undone, and builds is a local. It is
    // cleared before the checks, and nothing in between leaves the test early.
    SetRepositoryManagementServices(&builds);
    SelectionSource source;
    source.ids = {m_managed};
    m_doc->UpdateSearchIndex(1);
    EXPECT_TRUE(builds.modes.empty()) << "no cases list";

    m_doc->SetCaseSelectionSource(&source);
    m_doc->UpdateSearchIndex(1);
    m_doc->UpdateSearchIndex(0);
    source.active = false;
    m_doc->UpdateSearchIndex(1);
    m_doc->SetCaseSelectionSource(nullptr);
    SetRepositoryManagementServices(nullptr);

    // Of the four commands, the first has no source and the last an inactive one, so only the two
    // in the middle arrive, in their order. The case was not cached beforehand; its name shows
    // that the selection fetched it.
    EXPECT_EQ((std::vector<int>{1, 0}), builds.modes);
    EXPECT_EQ((std::vector<std::string>{"Managed One", "Managed One"}), builds.names);
    EXPECT_EQ(std::string(m_pBuilder->GetConnection().m_strDBName), builds.database);
}

// Tests written with TEST_P run only where their suite is instantiated, so without this line none
// of the above would run.
TAVREL_ENGINE_SUITE(DocLookup);

} // namespace
