// The document without a repository: its user-list option, closing, the lease thread, the
// views' updates, the repository options' fallbacks and failures, and its string table.
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"

#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "repositorydb/objects/LBGThread.h"
#include "repositorydb/model/QvdbException.h"
#include "transcripts/file/CTXSessionMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <thread>

using admintest::CRecordingMainWindow;
using admintest::CRecordingView;
using QVFC::LRegKey;
using QVFC::LString;

namespace {

// gtest builds a new fixture object for each test, so the home folder and the log sink start
// afresh every time. SetUp sends the log into the sink, which is what lets Count check behaviour
// that shows only as a log line.
class AdminDocTest : public ::testing::Test {
protected:
    void SetUp() override { CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG); }
    void TearDown() override { CCXLogger::Destroy(); }

    // Counts lines that contain the text, not occurrences: a line holding it twice adds one. The
    // match is by substring, so a short text also matches longer lines, and an expected count of 1
    // also proves that nothing was logged twice.
    int Count(const std::string& text) const
    {
        const auto lines = m_sink->Texts();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    TempHome m_home;
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
};

// The fallback of -1 keeps a missing value apart from a stored 0, so a document that wrote nothing
// back cannot pass for one that wrote "off".
int StoredShowInactive()
{
    LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
    return key.ReadInt("UserListShowInactive", -1);
}

// The row with 2 shows that the stored number is compared with 1 and not tested for being
// non-zero: 2 reads as false and is then written back as 0. A missing value counts as shown and
// becomes a stored 1.
TEST_F(AdminDocTest, InactiveUsersShownOnlyForOneAndWrittenBackAsOneOrZero)
{
    struct Row {
        int stored; // -1: no value
        bool shown;
        int written;
    } rows[] = {{-1, true, 1}, {1, true, 1}, {2, false, 0}, {0, false, 0}};
    // Every row sets up its own starting value, because the document of the row before has left
    // one behind. That is why the row without a value has to delete it.
    for (const Row& row : rows) {
        {
            // The key object lives in its own block, so it is gone before the document reads the
            // setting.
            LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
            if (row.stored < 0)
                key.DeleteValue("UserListShowInactive");
            else
                ASSERT_TRUE(key.WriteInt("UserListShowInactive", row.stored));
        }
        {
            // The block ends the document's life before the registry is checked, since the value
            // is written back when the document goes.
            CAdminDoc doc;
            EXPECT_EQ(row.shown, doc.m_bShowInactiveUsers) << row.stored;
        }
        EXPECT_EQ(row.written, StoredShowInactive()) << row.stored;
    }
    // The option as changed while the document was open is what is written.
    {
        // The last row left 0 in the registry, so this document starts with the option off. The 1
        // found afterwards can only come from the assignment.
        CAdminDoc doc;
        doc.m_bShowInactiveUsers = true;
    }
    EXPECT_EQ(1, StoredShowInactive());
}

// The reader is opened and deliberately not released before the document ends, which forces the
// manager's deletion to meet a session still in use.
TEST_F(AdminDocTest, ItsEndDeletesTheProcessWideTranscriptSessionManager)
{
    // An empty transcript: page table at 8 with no pages, no auxiliary data, a plain trailer.
    const std::string path = m_home.Path() + "/empty.ptx";
    {
        // The length is given because the literal contains zero bytes; without it the string would
        // end after the first byte. With the 20 zeros appended next, the file is 24 bytes long.
        std::string bytes("\x08\0\0\0", 4);
        bytes.append(4 + 4 + 12, '\0');
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Declared outside the block because the reader is looked at after the document, and the
    // manager that opened it, have gone.
    CTXFile* held = nullptr;
    {
        CAdminDoc doc;
        held = ZelGetSessionMgr()->FindOrOpen(path.c_str(), nullptr);
        ASSERT_NE(held, nullptr);
        EXPECT_FALSE(held->m_dropped);
    }
    // The manager went with the document; the reader it could not close waits for its holder.
    EXPECT_TRUE(held->m_dropped);
    EXPECT_EQ(1, Count("CTXSessionMgr: Could not close session for " + path));
    // Asking again makes a new manager. Its empty list shows that it is not the old one, which had
    // the held reader.
    CTXSessionMgr* next = ZelGetSessionMgr();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetListHead(), nullptr);
    // The reader goes back through the new manager although that one never listed it, as the
    // manager that opened it no longer exists.
    next->Release(held);
    // The manager is process-wide, so the one made by this test is deleted here and does not last
    // into the next test.
    CTXSessionMgr::DeleteInstance();
}

// The count is kept in the test's own variable and reached by reference, so it can be read after
// the logger has been stopped without touching the logger object.
class CountingAuditLogger : public IAuditLogger {
public:
    explicit CountingAuditLogger(int& ended) : m_ended(ended) {}
    void SessionBegin() override {}
    void SessionEnd() override { ++m_ended; }
    int& m_ended;
};

// Both flags are set by hand because no repository is opened here. The close has to clear them,
// end the audit session exactly once and post its farewell even though there is no database to
// disconnect.
TEST_F(AdminDocTest, ClosingWithoutRepositoryStopsTheAuditLoggerAndSaysByeBye)
{
    CRecordingMainWindow mainWindow;
    int ended = 0;
    CAuditLoggerInstance::Start(new CountingAuditLogger(ended));
    CAdminDoc doc;
    CRecordingView view;
    doc.AddView(&view);
    doc.m_bOpen = true;
    doc.m_bLoadWanted = true;

    doc.OnCloseDocument();
    EXPECT_FALSE(doc.m_bOpen);
    EXPECT_FALSE(doc.m_bLoadWanted);
    EXPECT_EQ(1, ended);
    EXPECT_FALSE(CAuditLoggerInstance::IsStarted());
    // The whole message list is compared, so a second message or a different argument fails the
    // test as well as a missing one.
    const std::vector<CRecordingMainWindow::Message> expected{
        {AdminIds::kMsgLoadStatus, AdminIds::kStrByeBye, nullptr}};
    EXPECT_EQ(expected, mainWindow.Messages());
    // The views are gone with their windows: nothing reaches them after the close.
    doc.UpdateAllViews(nullptr, eHintListsChanged);
    EXPECT_TRUE(view.m_updates.empty());
}

// The close must clear the wanted flag first and only then wait for the load lock. In the opposite
// order the load would spin on a flag nobody clears while the close waits for a lock nobody frees.
TEST_F(AdminDocTest, ClosingWaitsForTheRunningLoadToStopAtItsNextStep)
{
    CRecordingMainWindow mainWindow;
    CAdminDoc doc;
    doc.m_bOpen = true;
    doc.m_bLoadWanted = true;

    // Guards both the locked flag and the order list, which the test and the load thread share.
    std::mutex mutex;
    std::condition_variable holding;
    bool locked = false;
    std::vector<std::string> order;
    // Stands in for a load: it holds the load lock and polls the flag between its steps.
    std::thread load([&] {
        // Taken on the load's own thread and before the test is told to go on. If the close could
        // start earlier, it might get the lock first and the order checked below would be left to
        // chance.
        doc.GetLoadLock().Lock();
        {
            std::lock_guard<std::mutex> lock(mutex);
            locked = true;
        }
        holding.notify_one();
        while (doc.m_bLoadWanted)
            std::this_thread::yield();
        {
            // The entry is added before the load lock is freed, so a close that really waits
            // cannot get its own entry in ahead of it.
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back("load stopped");
        }
        doc.GetLoadLock().Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a notification sent before the wait begins as well as a spurious
        // wake-up.
        holding.wait(lock, [&] { return locked; });
    }
    doc.OnCloseDocument();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // One entry records two facts: when the close returned, and whether the farewell had been
        // posted by then.
        order.push_back(mainWindow.Messages().empty() ? "closed, nothing posted" : "closed, bye bye posted");
    }
    // The join comes before the list is read without the mutex; a thread object still joinable at
    // its destruction would also end the program.
    load.join();
    EXPECT_EQ((std::vector<std::string>{"load stopped", "closed, bye bye posted"}), order);
}

TEST_F(AdminDocTest, LeaseThreadIsMadeOnceAndStoppedByTheDestructor)
{
    // Held by pointer so that the destructor can be run in the middle of the test, while the log
    // sink is still there to be checked.
    auto doc = std::make_unique<CAdminDoc>();
    LBGThread* first = doc->GetLeaseThread();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, doc->GetLeaseThread());
    // One start line after two calls shows that the second call returned the running thread and
    // started no other.
    EXPECT_EQ(1, Count("Background thread started OK - 15 sec interval"));
    EXPECT_TRUE(first->IsRunning());
    // Closing leaves the thread alone; only the destructor stops it, and waits for it.
    doc->OnCloseDocument();
    EXPECT_TRUE(first->IsRunning());
    // From here on the test goes by the log line and no longer touches the thread pointer, whose
    // thread ended with the document.
    doc.reset();
    EXPECT_EQ(1, Count("CAdminDoc::~CAdminDoc - Done!"));
}

TEST_F(AdminDocTest, ViewsAreToldInOrderButTheSender)
{
    CAdminDoc doc;
    CRecordingView a, b, c;
    // The first view is added twice on purpose; the size of 3 shows that a view already present is
    // not added again and so is not told twice.
    for (IAdminView* view : {static_cast<IAdminView*>(&a), static_cast<IAdminView*>(&b),
                             static_cast<IAdminView*>(&c), static_cast<IAdminView*>(&a)})
        doc.AddView(view);
    ASSERT_EQ(3u, doc.GetViews().size());

    std::vector<const char*> order;
    // Both views write their names into one shared list, which gives the order across views. The
    // base is still called so that each view's own record of updates is filled too.
    struct Ordered : CRecordingView {
        Ordered(std::vector<const char*>& order, const char* name) : m_order(order), m_name(name) {}
        void OnUpdate(IAdminView* sender, long hint, const void* object) override
        {
            m_order.push_back(m_name);
            CRecordingView::OnUpdate(sender, hint, object);
        }
        std::vector<const char*>& m_order;
        const char* m_name;
    } first(order, "first"), second(order, "second");
    CAdminDoc ordered;
    ordered.AddView(&first);
    ordered.AddView(&second);
    const QVDB::SCaseEntry entry;
    ordered.UpdateAllViews(nullptr, eHintCaseChanged, &entry);
    EXPECT_EQ((std::vector<const char*>{"first", "second"}), order);
    ASSERT_EQ(1u, first.m_updates.size());
    EXPECT_EQ(&entry, first.m_updates[0].object);

    // The sender is left out, but the others receive it as an argument, which the check on the
    // senders confirms.
    doc.UpdateAllViews(&b, eHintUserAdded);
    EXPECT_EQ(std::vector<long>{eHintUserAdded}, a.Hints());
    EXPECT_TRUE(b.m_updates.empty());
    EXPECT_EQ(std::vector<long>{eHintUserAdded}, c.Hints());
    EXPECT_EQ(&b, a.m_senders[0]);

    // A view that goes while the others are told is not told afterwards.
    struct Closing : CRecordingView {
        void OnUpdate(IAdminView* sender, long hint, const void* object) override
        {
            CRecordingView::OnUpdate(sender, hint, object);
            m_doc->RemoveView(m_other);
        }
        CAdminDoc* m_doc = nullptr;
        IAdminView* m_other = nullptr;
    } closing;
    closing.m_doc = &doc;
    closing.m_other = &c;
    doc.RemoveView(&a);
    doc.RemoveView(&b);
    doc.RemoveView(&c);
    // The closing view has to be added before its victim. The other way round the victim would
    // already have been told when it is removed, and the test would prove nothing.
    doc.AddView(&closing);
    doc.AddView(&c);
    doc.UpdateAllViews(nullptr, eHintBulkChangeEnded);
    EXPECT_EQ(1u, closing.m_updates.size());
    EXPECT_EQ(1u, c.m_updates.size()) << "only the earlier update";
}

// The repository object whose option calls raise the repository exception.
class FailingRepository : public QVDB::IRepository {
public:
    // Being marked as never returning lets the option calls below leave out a return value. The
    // text, type and code given here come back in the log as "gone, type=2, code=5".
    [[noreturn]] static void Raise() { throw QVDB::Exception(QVDB::Exception::eSystem, "LRepositoryImpl", 5, 0, "gone"); }
    bool Store() override { return false; }
    bool Delete() override { return false; }
    int GetAuthMode() override { return 1; }
    LString GetOption(const LString&) override { Raise(); }
    bool AddOption(const LString&, const LString&, bool) override { Raise(); }
    LString GetOption(unsigned long, const LString&) override { Raise(); }
    bool AddOption(unsigned long, const LString&, const LString&, bool) override { Raise(); }
    bool RemoveOption(const LString&) override { Raise(); }
    QVFC::LIdent GetUpgradeIdent() override { return {}; }
    QVFC::TPtr<QVDB::IUserSessionManager> GetUserSessionManager() override { return {}; }
    bool HasSingleSession(const QVFC::LIdent&, const QVFC::LIdent&) override { return false; }
    bool SetSessionTimeout(int) override { return false; }
    int GetSessionTimeout() override { return 600; }
    bool ReadRepositoryRow() override { return false; }
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>) override { return false; }
    bool IsAccessedRemotely() override { return false; }
};

// With no repository a read hands back the caller's fallback, so 1 gives 1 and 0 gives 0. A write
// reports success although nothing is stored, and neither counts as a lost connection.
TEST_F(AdminDocTest, OptionsWithoutRepositoryGiveTheFallbackAndStoreNothing)
{
    CAdminDoc doc;
    EXPECT_EQ(1, doc.readBoolOptionFromRepository("DefaultManagedKey", 1));
    EXPECT_EQ(0, doc.readBoolOptionFromRepository("DefaultManagedKey", 0));
    EXPECT_EQ(1, doc.GetDontShowCBStatus(3, "SecurityQuestionOptions", 1));
    EXPECT_TRUE(doc.writeBoolOptionToRepository("DefaultManagedKey", 5));
    EXPECT_TRUE(doc.writeDontShowToDB(3, "SecurityQuestionOptions", 1));
    EXPECT_FALSE(doc.IsCaseDefaultManaged());
    EXPECT_FALSE(doc.HasAuthDomain());
    EXPECT_FALSE(doc.IsCloseRequested());
}

// The reads pass a fallback of 1 and still expect 0: a failing repository does not give the
// fallback, unlike a document that has none.
TEST_F(AdminDocTest, OptionFailuresRequestTheCloseButDefaultManagedDoesNot)
{
    struct Row {
        const char* name;
        std::function<int(CAdminDoc&)> call;
        int result;
        bool closes;
        const char* logged;
    } rows[] = {
        {"read", [](CAdminDoc& d) { return d.readBoolOptionFromRepository("X", 1); }, 0, true, "gone, type=2, code=5"},
        {"write", [](CAdminDoc& d) { return int(d.writeBoolOptionToRepository("X", 1)); }, 0, true,
         "gone, type=2, code=5"},
        {"per-user read", [](CAdminDoc& d) { return d.GetDontShowCBStatus(3, "X", 1); }, 0, true,
         "gone, type=2, code=5"},
        {"per-user write", [](CAdminDoc& d) { return int(d.writeDontShowToDB(3, "X", 0)); }, 0, true,
         "gone, type=2, code=5"},
        {"default managed", [](CAdminDoc& d) { return int(d.IsCaseDefaultManaged()); }, 0, false,
         "Failed to get option DEFAULTMANAGEDKEY: gone, type=2, code=5"},
    };
    for (const Row& row : rows) {
        // Four rows expect the same text, so without clearing the sink the second row would count
        // 2 lines instead of 1.
        m_sink->Clear();
        // A close request stays with its document, so each row needs a new one. Otherwise the last
        // row, which expects no request, would see that of an earlier row.
        CAdminDoc doc;
        doc.m_pRepository = QVFC::TPtr<QVDB::IRepository>(new FailingRepository);
        EXPECT_EQ(row.result, row.call(doc)) << row.name;
        EXPECT_EQ(row.closes, doc.IsCloseRequested()) << row.name;
        EXPECT_EQ(1, Count(row.logged)) << row.name;
    }
}

// A builder that gives the factories it was given and counts its shut-downs.
class PartialBuilder : public QVDB::IFactoryBuilder {
public:
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>, const char*, bool) override { return true; }
    bool Shutdown() override { return ++m_nShutdowns > 0; }
    QVFC::LIniFile& GetIniFile() override { return m_ini; }
    bool Connect(const QVDB::SConnect*) override { return true; }
    QVFC::TPtr<QVDB::IRepository> GetRepository() override { return m_pRepository; }
    // A kind that was not given yields an empty pointer, which is how the test plays a missing
    // factory.
    QVFC::TPtr<QVDB::IFactory> GetFactory(int kind) override
    {
        auto found = m_given.find(kind);
        return found == m_given.end() ? QVFC::TPtr<QVDB::IFactory>() : found->second;
    }
    bool BeginTransaction() override { return true; }
    bool CommitTransaction() override { return true; }
    bool RollbackTransaction() override { return true; }
    QVDB::SConnect& GetConnection() override { return m_connect; }

    std::map<int, QVFC::TPtr<QVDB::IFactory>> m_given;
    QVFC::TPtr<QVDB::IRepository> m_pRepository{new FailingRepository};
    int m_nShutdowns = 0;
    QVFC::LIniFile m_ini;
    QVDB::SConnect m_connect{QVDB::SConnectBase::eConnectSqlServer};
};

// Answers nothing; only its kind and interface matter here.
class EmptyRoleFactory : public QVDB::IRoleFactory {
public:
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    int Count() override { return 0; }
    void GetRoles(std::vector<QVDB::SRoleEntry>&) override {}
    void GetAllRoles(std::vector<QVDB::SRoleEntry>&) override {}
    QVFC::TPtr<QVDB::IRole> FindByUID(int) override { return {}; }
    int Add(const QVFC::TPtr<QVDB::IRole>&) override { return -1; }
};

TEST_F(AdminDocTest, AMissingOrMistypedFactoryShutsTheBuilderDownAndKeepsNoFactory)
{
    // The test keeps its own pointer to the builder so that the shut-down count can still be read
    // after the document has given the builder up.
    QVFC::TPtr<PartialBuilder> builder(new PartialBuilder);
    // Kind 17 is a role factory; under kind 3 it is no case factory.
    builder->m_given[17] = QVFC::TPtr<QVDB::IFactory>(new EmptyRoleFactory);
    builder->m_given[3] = builder->m_given[17];
    CAdminDoc doc;
    EXPECT_FALSE(doc.UseFactoryBuilder(QVFC::TPtr<QVDB::IFactoryBuilder>(builder.Get())));
    EXPECT_EQ(1, builder->m_nShutdowns);
    // The role factory was present and of the right type, yet it is not kept: one unusable factory
    // makes the document drop them all, and the repository with them.
    EXPECT_FALSE(doc.GetRoleFactory());
    EXPECT_FALSE(doc.GetCaseFactory());
    EXPECT_FALSE(doc.GetRepository());
    EXPECT_EQ(1, Count("Some of the factories could not be obtained"));
}

TEST(AdminStrings, TheDocumentsTextsComeFromTheStringTable)
{
    const std::map<unsigned, std::string> texts{
        {AdminIds::kStrByeBye, "Bye bye!"},
        {AdminIds::kStrOpeningDatabase, "Opening Database ..."},
        {AdminIds::kStrLoadingPermissions, "Loading Permission Information"},
        {AdminIds::kStrConnectionLost,
         "The connection to the database has been lost, please try again when the database is available again."},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(text, AdminString(id)) << id;
    // An id without a text gives an empty string and not an error.
    EXPECT_EQ("", AdminString(1));
}

} // namespace
