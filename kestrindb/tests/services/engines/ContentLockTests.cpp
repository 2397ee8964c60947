// Content locks on every engine: lock objects of different owners on one item, expired rows,
// renewals by hand and by the timer, the manager of the active user's lock, and two
// connections racing for one exclusive lock.
#include "CorvantisDB/schema/CDbDialect.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/properties/ContentLockOwner.h"
#include "kestrindb/services/ContentDataLock.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <atomic>
#include <chrono>
#include <thread>

using kestrintest::CaseTest;

namespace {

namespace KS = KestrinSchema;
using L = KestrinDBLockRequirements::EAccessLock;
constexpr auto kRead = KestrinDBLockRequirements::eReadOnly;
constexpr auto kWrite = KestrinDBLockRequirements::eReadWrite;
constexpr auto kExclusive = KestrinDBLockRequirements::eExclusive;
constexpr auto kUsage = IKestrinDBManager::eDefaultUsage;

// The owner's own database, and another connection for the timer's renewals.
class CTwoConnections : public IKestrinDBManager {
public:
    CTwoConnections(CKestrinDB* main, CKestrinDB* timer) : m_main(main), m_timer(timer) {}
    // Renewals run on the lock's timer while the test uses the main connection, so giving them a
    // connection of their own keeps the two from sharing one. Both pointers are borrowed, and the
    // databases must outlive the locks that use this manager.
    CKestrinDB* GetDB(EDBUsageType usage) override { return usage == eTimerUsage ? m_timer : m_main; }
    bool IsOpen() override { return true; }

private:
    CKestrinDB* m_main;
    CKestrinDB* m_timer;
};

class ContentLocks : public CaseTest {
protected:
    void SetUp() override
    {
        // The owner text is the process's: each test starts as a fresh process would, whatever
        // an earlier test of the same run made.
        SetContentLockOwner(CString(""));
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::CONTENTLOCKS, KS::QVUSER});
        AddCaseRow();
        // The two users give the holder text its names: the first is reported as Ann Smith
        // (asmith) when her lock is in the way.
        Exec("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
             "UserGUID) VALUES (1, 1, 'Smith', 'Ann', 'asmith', 'x', 'g1')");
        Exec("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
             "UserGUID) VALUES (2, 2, 'Jones', 'Bob', 'bjones', 'x', 'g2')");
        ASSERT_TRUE(OpenCase(m_db));
        ASSERT_TRUE(OpenCase(m_second));
    }
    void TearDown() override
    {
        // The locks are locals of the test bodies, so they are destroyed before this point and can
        // still delete their rows over an open connection.
        m_second.Close();
        m_db.Close();
        CaseTest::TearDown();
        SetContentLockOwner(CString(""));
    }
    // The defaults give a lock on content 7 over m_db, with an owner text of its own. The 5 is the
    // lifetime of a row in minutes, and a renewal interval of 60 seconds keeps the timer from
    // interfering with a short test.
    std::unique_ptr<CContentDataLock> Lock(int userId, CKestrinDB* db = nullptr, unsigned long contentId = 7,
                                           int renewalSeconds = 60, bool freshOwner = true)
    {
        return std::make_unique<CContentDataLock>(std::make_shared<CKestrinDBShell>(db ? db : &m_db), contentId,
                                                  CKestrinDataTypes::DataType(12), renewalSeconds, 5, userId,
                                                  freshOwner);
    }
    long Rows(const std::string& where = "1 = 1") { return Scalar("SELECT COUNT(*) FROM ContentLocks WHERE " + where); }
    // Minutes from the server's clock to the row's expiration.
    long MinutesLeft(const std::string& where)
    {
        const CDbDialect& d = m_setup->GetDialect();
        // The server's clock is used on both sides, so a difference to the test machine's clock
        // does not matter. The division drops the remainder: 299 seconds give 4 minutes, which is
        // why the tests accept 4 for a fresh lock of 5 minutes.
        return Scalar("SELECT MIN(" + d.SecondsBetween(d.UtcNow(), "Expiration") + ") FROM ContentLocks WHERE " +
                      where) / 60;
    }
    // Moves the expiration into the past and leaves the rows in place, so a test sees expired
    // locks without waiting for their lifetime to pass.
    void ExpireAll()
    {
        const CDbDialect& d = m_setup->GetDialect();
        Exec("UPDATE ContentLocks SET Expiration = " + d.AddMinutes(d.UtcNow(), "-10"));
    }

    CKestrinDB m_db;
    CKestrinDB m_second;
};

} // namespace

TEST_P(ContentLocks, OwnersShareReadLocksAndHoldWriteAndExclusiveLocksAlone)
{
    EXPECT_EQ("", GetContentLockOwner().str());
    auto a = Lock(1);
    EXPECT_EQ(a->GetOwnerText().str(), GetContentLockOwner().str());
    // This is the length of a GUID written with hyphens: 32 digits and 4 hyphens.
    EXPECT_EQ(36u, a->GetOwnerText().str().size());
    auto b = Lock(2, &m_second);
    auto c = Lock(1);
    auto d = Lock(2);
    auto e = Lock(2, &m_second);
    EXPECT_NE(a->GetOwnerText().str(), b->GetOwnerText().str());

    EXPECT_TRUE(a->LockData(kRead, false, kUsage));
    EXPECT_TRUE(a->HasLock(kRead));
    EXPECT_TRUE(b->LockData(kRead, false, kUsage));
    // The two read locks do not stop a writer. The second writer is refused because of this lock,
    // and the exclusive take is refused while the three rows stand. Neither refused take leaves a
    // row, so the count below stays 3.
    EXPECT_TRUE(c->LockData(kWrite, false, kUsage));
    EXPECT_FALSE(d->LockData(kWrite, false, kUsage));
    EXPECT_FALSE(d->HasLock(kWrite));
    EXPECT_EQ("", d->GetHolderText().str());
    EXPECT_FALSE(e->LockData(kExclusive, false, kUsage));
    EXPECT_EQ("Ann Smith (asmith)", e->GetHolderText().str());
    EXPECT_EQ(3, Rows());
    EXPECT_EQ(1, Rows("UserID = 2"));

    EXPECT_TRUE(e->IsLocked(kUsage));
    EXPECT_EQ(3, e->GetLockCount());
    // This lock has taken nothing, so it sees the item as locked but not by itself.
    EXPECT_FALSE(e->IsLockedByMe(kUsage));
    EXPECT_TRUE(a->IsLockedByMe(kUsage));
    // Another item, or another content type, is not locked.
    auto other = Lock(2, nullptr, 8);
    EXPECT_FALSE(other->IsLocked(kUsage));
    EXPECT_TRUE(other->LockData(kExclusive, false, kUsage));

    // Expired rows are no locks, and the next take of the item deletes them.
    ExpireAll();
    EXPECT_FALSE(e->IsLocked(kUsage));
    EXPECT_FALSE(a->IsLockedByMe(kUsage));
    EXPECT_TRUE(e->LockData(kExclusive, false, kUsage));
    EXPECT_EQ(1, Rows("ContentId = 7"));
    EXPECT_NEAR(5, MinutesLeft("ContentId = 7"), 1);

    // Releases delete the owner's rows; one with none left answers false and stays held.
    EXPECT_TRUE(e->UnlockData(kUsage));
    EXPECT_FALSE(e->HasLock(kExclusive));
    EXPECT_EQ(0, Rows("ContentId = 7"));
    // HasLock answers from the lock object and not from the table. The row of this lock was
    // deleted when the exclusive lock was taken, yet the object still counts itself as the holder,
    // whereas IsLockedByMe above already said false.
    EXPECT_TRUE(a->HasLock(kRead));
    EXPECT_FALSE(a->UnlockData(kUsage));
    EXPECT_TRUE(a->HasLock(kRead));
}

TEST_P(ContentLocks, TakesRenewalsAndReleasesOfOneLockObject)
{
    auto lock = Lock(0);
    ASSERT_TRUE(lock->LockData(kRead, false, kUsage));
    // User id 0 stands for no user and is stored as NULL.
    EXPECT_EQ(1, Rows("UserID IS NULL"));
    EXPECT_TRUE(lock->IsTimerRunning());

    // A take of the kind it holds runs nothing.
    Exec("DELETE FROM ContentLocks");
    EXPECT_TRUE(lock->LockData(kRead, false, kUsage));
    EXPECT_EQ(0, Rows());
    // A take of another kind replaces the owner's row.
    ASSERT_TRUE(lock->LockData(kWrite, false, kUsage));
    ASSERT_TRUE(lock->LockData(kExclusive, false, kUsage));
    EXPECT_EQ(1, Rows());
    EXPECT_EQ(1, Rows("LockType = 3"));

    // A renewal moves the expiration and inserts nothing; without rows it fails.
    ExpireAll();
    // The second argument asks for a renewal. Without it, a take of the kind already held would
    // return at once and the expiration would stay in the past.
    ASSERT_TRUE(lock->LockData(kExclusive, true, kUsage));
    EXPECT_EQ(1, Rows());
    EXPECT_NEAR(5, MinutesLeft("1 = 1"), 1);
    Exec("DELETE FROM ContentLocks");
    EXPECT_FALSE(lock->LockData(kExclusive, true, kUsage));
    // A renewal that finds no row means the lock is lost, so the object stops counting itself as
    // the holder. This differs from the failed statements below, where the row may still be there
    // and the lock is kept.
    EXPECT_FALSE(lock->HasLock(kExclusive));
    EXPECT_EQ(0, Rows());

    // A renewal whose statements fail answers false and keeps the lock held for the next try.
    ASSERT_TRUE(lock->LockData(kRead, false, kUsage));
    // Renaming the table makes the statements fail but keeps the row, so the later renewal has
    // something to extend once the name is restored.
    Exec("ALTER TABLE ContentLocks RENAME TO ContentLocksAside");
    EXPECT_FALSE(lock->LockData(kRead, true, kUsage));
    EXPECT_TRUE(lock->HasLock(kRead));
    Exec("ALTER TABLE ContentLocksAside RENAME TO ContentLocks");
    EXPECT_TRUE(lock->LockData(kRead, true, kUsage));
    ASSERT_TRUE(lock->UnlockData(kUsage));

    EXPECT_THROW(
        {
            try {
                // The lock was released just before, so the id check applies even when nothing is
                // held. The inner catch compares the text and throws again, because EXPECT_THROW
                // has to see the exception itself.
                lock->UnlockData(5, kUsage);
            } catch (const CCXException& e) {
                EXPECT_EQ("Attempting to unlock a lock established by a different Content", e.Text());
                throw;
            }
        },
        CCXException);
    // A lock object moved to another item releases the first.
    ASSERT_TRUE(lock->LockData(kRead, false, kUsage));
    ASSERT_TRUE(lock->LockData(9, kRead, false, kUsage));
    EXPECT_EQ(0, Rows("ContentId = 7"));
    EXPECT_EQ(1, Rows("ContentId = 9"));
    EXPECT_EQ(1, Lines("Reusing lock object for ContentId: 9 (was previously ContentId: 7)", CXLOG_WARN));
    // Destroying a held lock releases it.
    lock.reset();
    EXPECT_EQ(0, Rows());
}

TEST_P(ContentLocks, TheTimerRenewsAHeldLockUntilItIsReleased)
{
    CKestrinDB timerDb;
    ASSERT_TRUE(OpenCase(timerDb));
    auto manager = std::make_shared<CTwoConnections>(&m_db, &timerDb);
    // The interval is one second here, so that a renewal comes within the wait below.
    CContentDataLock lock(manager, 7, CKestrinDataTypes::DataType(12), 1, 5, 1, true);
    ASSERT_TRUE(lock.LockData(kRead, false, kUsage));
    ExpireAll();
    bool renewed = false;
    // Polls for up to 50 times 100 milliseconds, or 5 seconds, and stops at the first renewal.
    // ExpireAll put the row 10 minutes into the past, so 4 or more minutes left can only come from
    // the timer.
    for (int wait = 0; wait < 50 && !renewed; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        renewed = MinutesLeft("1 = 1") >= 4;
    }
    EXPECT_TRUE(renewed);
    EXPECT_TRUE(lock.UnlockData(kUsage));
    // The timer has to be stopped before timerDb is closed below, or a renewal could run on a
    // closed connection.
    EXPECT_FALSE(lock.IsTimerRunning());
    EXPECT_EQ(0, Rows());
    timerDb.Close();
}

TEST_P(ContentLocks, StoredOwnerTextIsSharedByTheUsersLockObjects)
{
    struct CLockSettings : CZelSettings {
        const char* GetSectionName() override { return "ContentLocks"; }
    } settings;
    QVFC::LString stored;
    auto fresh = Lock(1);
    settings.ReadString("ContentDataLockOwner", stored, "none", 255);
    // A lock with a fresh owner does not store its text. The first lock made without that option
    // finds nothing stored and writes its own, and the second one picks that up.
    EXPECT_EQ("none", stored);
    auto first = Lock(1, nullptr, 7, 60, false);
    auto second = Lock(1, nullptr, 7, 60, false);
    EXPECT_EQ(first->GetOwnerText().str(), second->GetOwnerText().str());
    settings.ReadString("ContentDataLockOwner", stored, "none", 255);
    EXPECT_EQ(first->GetOwnerText().str(), stored);
    EXPECT_NE(fresh->GetOwnerText().str(), stored);
    ASSERT_TRUE(first->LockData(kRead, false, kUsage));
    ASSERT_TRUE(second->LockData(kRead, false, kUsage));
    // The second take replaced the row of the first: they are one owner.
    EXPECT_EQ(1, Rows());
    // The row now on the table was written by the second lock, but ownership goes by the owner
    // text, so the first one counts it as its own.
    EXPECT_TRUE(first->IsLockedByMe(kUsage));
}

TEST_P(ContentLocks, TheManagerHoldsOneReadLockOfTheActiveUser)
{
    auto registry = ObjReg::CObjectRegistry::Create();
    registry->Register(&m_db);
    m_db.SetObjectRegistry(registry);
    CSimpleLockManager manager(registry, true);
    // No user is registered yet, so the take fails, logs the reason and leaves the manager without
    // a current lock. The same manager works once the user is registered, so it looks the user up
    // when needed and not at construction.
    EXPECT_FALSE(manager.LockContentReadOnly(7, CKestrinDataTypes::DataType(12)));
    EXPECT_EQ(nullptr, manager.GetCurrentLock());
    EXPECT_EQ(1, Lines("Failed to acquire the user", CXLOG_ERROR));

    CKestrinUser user;
    user.SetUserId(1);
    registry->Register(&user);
    EXPECT_EQ(1u, manager.GetUserID());
    ASSERT_TRUE(manager.LockContentReadOnly(7, CKestrinDataTypes::DataType(12)));
    ASSERT_TRUE(manager.LockContentReadOnly(8, CKestrinDataTypes::DataType(12)));
    // The lock it replaced released its own row.
    EXPECT_EQ(0, Rows("ContentId = 7"));
    EXPECT_EQ(1, Rows("ContentId = 8 AND UserID = 1"));

    auto elsewhere = Lock(1, &m_second, 9);
    auto otherUser = Lock(2, &m_second, 9);
    ASSERT_TRUE(elsewhere->LockData(kRead, false, kUsage));
    ASSERT_TRUE(otherUser->LockData(kRead, false, kUsage));
    EXPECT_TRUE(manager.UnlockData());
    // The release goes by user and not by lock object. It also removes the row for content 9 that
    // the same user took over another connection with another owner text, while the row of user 2
    // stays. A second call finds nothing to delete and answers false.
    EXPECT_EQ(0, Rows("UserID = 1"));
    EXPECT_EQ(1, Rows("UserID = 2"));
    EXPECT_FALSE(manager.UnlockData());
    // The user is a local that is destroyed before the registry, so it has to be taken out first.
    registry->Unregister(&user);
    registry->Unregister(&m_db);
}

TEST_P(ContentLocks, TwoConnectionsNeverHoldOneItemExclusivelyTogether)
{
    std::atomic<int> holders{0}, overlaps{0}, taken{0};
    auto run = [&](CKestrinDB* db, int userId) {
        auto lock = Lock(userId, db);
        for (int i = 0; i < 40; ++i) {
            // A refused take is expected when the other thread holds the item, so it uses up one
            // of the 40 rounds and is not a failure.
            if (!lock->LockData(kExclusive, false, kUsage))
                continue;
            ++taken;
            if (++holders > 1)
                ++overlaps;
            std::this_thread::yield();
            // The counter goes down before the release. The other thread can take the lock as soon
            // as the row is gone, and if this thread were still counted then, a correct handover
            // would look like an overlap.
            --holders;
            EXPECT_TRUE(lock->UnlockData(kUsage));
        }
    };
    std::thread one(run, &m_db, 1);
    std::thread two(run, &m_second, 2);
    one.join();
    two.join();
    EXPECT_EQ(0, overlaps.load());
    // Without at least one successful take, the check for overlaps would pass without having
    // tested anything.
    EXPECT_GT(taken.load(), 0);
    EXPECT_EQ(0, Rows());
}

TAVREL_ENGINE_SUITE(ContentLocks);
