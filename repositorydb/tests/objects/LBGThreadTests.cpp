// The lease-renewal thread with cases and users of its own: passes driven by posting the lease
// timer's message, renewals of every pair, a renewal that throws, pairs opened twice, Init(0),
// Stop during a pass, and the session keep-alive timers.
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/objects/LBGThread.h"
#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/objects/LUserImpl.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

constexpr auto kPatience = std::chrono::seconds(20); // only a guard against a hang

struct Events {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    void Add()
    {
        std::lock_guard<std::mutex> guard(lock);
        ++count;
        changed.notify_all();
    }
    bool WaitFor(int wanted)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kPatience, [&] { return count >= wanted; });
    }
    int Get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return count;
    }
};

class TestThread;

// A case whose lease renewal is counted, and may throw or wait at a gate.
class FakeCase : public NGDB::LCaseImpl {
public:
    explicit FakeCase(int id) : NGDB::LCaseImpl(TPtr<NGDB::IDatabase>(new NGDB::IDatabase(nullptr))) { m_ident = LIdent(id); }
    bool RenewLease(const LIdent& user) override
    {
        {
            std::unique_lock<std::mutex> guard(m_gateLock);
            m_lastUser = user;
            if (m_thread)
                m_timerState = m_thread->GetLeaseTimerState();
            m_entered = true;
            m_gateChanged.notify_all();
            m_gateChanged.wait(guard, [&] { return m_gateOpen; });
        }
        renewals.Add();
        if (m_bThrow)
            QVDB::ThrowApplEx("LCaseImpl::RenewLease", 7, 0, "lease lost");
        return true;
    }
    void CloseGate()
    {
        std::lock_guard<std::mutex> guard(m_gateLock);
        m_gateOpen = false;
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> guard(m_gateLock);
        m_gateOpen = true;
        m_gateChanged.notify_all();
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> guard(m_gateLock);
        return m_gateChanged.wait_for(guard, kPatience, [&] { return m_entered; });
    }

    Events renewals;
    bool m_bThrow = false;
    LBGThread* m_thread = nullptr;
    int m_timerState = -1;
    LIdent m_lastUser;

private:
    std::mutex m_gateLock;
    std::condition_variable m_gateChanged;
    bool m_gateOpen = true;
    bool m_entered = false;
};

// The lease thread needs only the user's identifier.
class FakeUser : public NGDB::LUserImpl {
public:
    explicit FakeUser(int id) : NGDB::LUserImpl(TPtr<NGDB::IDatabase>(new NGDB::IDatabase(nullptr))) { m_ident = LIdent(id); }
};

// Answers an unhandled message number as a barrier: every message posted before it was handled.
class TestThread : public LBGThread {
public:
    static constexpr int kBarrier = 9000;
    ~TestThread() override
    {
        if (IsRunning()) {
            Stop();
            Wait(INFINITE);
        }
    }
    void OnUnhandledMessage(const QVFC::LMsg& message) override
    {
        if (message.number == kBarrier)
            barriers.Add();
    }
    bool Sync()
    {
        const int wanted = barriers.Get() + 1;
        PostMessage(kBarrier);
        return barriers.WaitFor(wanted);
    }
    void Pass() { PostMessage(kTimer); }

    Events barriers;
};

class LeaseThread : public ::testing::Test {
protected:
    void SetUp() override { CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG); }
    void TearDown() override { CCXLogger::Destroy(); }
    int LinesWith(const std::string& text)
    {
        int n = 0;
        for (const std::string& line : m_sink->Texts())
            n += line.find(text) != std::string::npos;
        return n;
    }
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
};

TEST_F(LeaseThread, EachPassRenewsEveryPairAndRearmsAfterIt)
{
    TPtr<FakeCase> one(new FakeCase(1)), two(new FakeCase(2));
    TPtr<FakeUser> admin(new FakeUser(42));
    TestThread thread;
    one->m_thread = &thread;
    ASSERT_TRUE(thread.Start());
    thread.Init(15);
    thread.OpenCase(one, admin);
    thread.OpenCase(two, admin);
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(15000u, thread.GetInterval());
    EXPECT_EQ(1, thread.GetLeaseTimerState()); // the first pass comes an interval after Init

    thread.Pass();
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(1, one->renewals.Get());
    EXPECT_EQ(1, two->renewals.Get());
    EXPECT_EQ(LIdent(42), one->m_lastUser);
    // During the pass no timer is armed; after it the next one is, measured from its end.
    EXPECT_EQ(0, one->m_timerState);
    EXPECT_EQ(1, thread.GetLeaseTimerState());
}

TEST_F(LeaseThread, InitZeroArmsNothing)
{
    TestThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Init(0);
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(0u, thread.GetInterval());
    EXPECT_EQ(0, thread.GetLeaseTimerState());
    // A pass asked for without an interval does not arm one either.
    thread.Pass();
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(0, thread.GetLeaseTimerState());
}

TEST_F(LeaseThread, ThrowingRenewalDropsItsPairOnALaterTurn)
{
    TPtr<FakeCase> failing(new FakeCase(0x1234)), good(new FakeCase(2));
    failing->m_bThrow = true;
    TPtr<FakeUser> admin(new FakeUser(42));
    TestThread thread;
    ASSERT_TRUE(thread.Start());
    thread.OpenCase(failing, admin);
    thread.OpenCase(good, admin);
    thread.Pass();
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(1, failing->renewals.Get());
    EXPECT_EQ(1, good->renewals.Get());
    EXPECT_EQ(1, LinesWith("QVDB Exception in LCaseImpl::RenewLease: lease lost"));
    EXPECT_EQ(1, LinesWith("Removing lease maintenance for case " + LIdent(0x1234).ToHexString()));
    thread.Pass();
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(1, failing->renewals.Get());
    EXPECT_EQ(2, good->renewals.Get());
}

TEST_F(LeaseThread, TwoOpensNeedTwoCloses)
{
    TPtr<FakeCase> held(new FakeCase(1)), other(new FakeCase(9));
    TPtr<FakeUser> admin(new FakeUser(42));
    TestThread thread;
    ASSERT_TRUE(thread.Start());
    thread.OpenCase(held, admin);
    thread.OpenCase(held, admin);
    thread.OpenCase(held, TPtr<FakeUser>()); // no pair without a user
    int expected = 0;
    for (int closes = 0; closes < 3; ++closes) {
        thread.Pass();
        ASSERT_TRUE(thread.Sync());
        expected += 2 - std::min(closes, 2);
        EXPECT_EQ(expected, held->renewals.Get()) << closes;
        thread.CloseCase(held, admin);
    }
    thread.CloseCase(other, admin);
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(2, LinesWith("Case not found - Exit LBGThread::OnCloseCase")); // the third close and the other case
    EXPECT_EQ(1, LinesWith("LBGThread::OpenCase = admin user is null"));
}

TEST_F(LeaseThread, StopDuringAPassEndsAfterIt)
{
    TPtr<FakeCase> slow(new FakeCase(1));
    TPtr<FakeUser> admin(new FakeUser(42));
    TestThread thread;
    ASSERT_TRUE(thread.Start());
    thread.OpenCase(slow, admin);
    slow->CloseGate();
    thread.Pass();
    ASSERT_TRUE(slow->WaitEntered());
    thread.Stop();
    thread.Pass(); // after the stop: never handled
    slow->OpenGate();
    thread.Wait(INFINITE);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(1, slow->renewals.Get());
    EXPECT_EQ(1, LinesWith("Exit LBGThread::OnExit"));
}

class FakeSessions : public QVDB::IUserSessionManager {
public:
    explicit FakeSessions(const char* key) : m_key(key) {}
    bool Create(unsigned long, const QVDB::SLoginRequirements&) override { return true; }
    bool Delete() override { return true; }
    bool SetCase(unsigned long, const char*, const char*) override { return true; }
    bool Touch() override
    {
        touches.Add();
        return m_bTouchWorks;
    }
    int GetSessionTimeoutInSecs() override { return 1; }
    LString GetServerName() override { return m_key; }
    bool FindSession(const char*, unsigned long&, unsigned long&) override { return false; }

    Events touches;
    bool m_bTouchWorks = true;

private:
    LString m_key;
};

class Sink : public IUserSessionNotify {
public:
    void OnSessionTouched(const LIdent& key) override
    {
        {
            std::lock_guard<std::mutex> guard(touched.lock);
            m_key = key;
        }
        touched.Add();
    }
    Events touched;
    LIdent m_key;
};

TEST_F(LeaseThread, SessionTimersTouchUntilStopped)
{
    TPtr<FakeSessions> sessions(new FakeSessions("host\\server"));
    Sink sink;
    TestThread thread;
    ASSERT_TRUE(thread.Start());
    thread.StartTouch(sessions, &sink);
    // Armed at three quarters of the time-out, and again after each touch that worked.
    ASSERT_TRUE(sink.touched.WaitFor(2));
    EXPECT_EQ(LIdent("host\\server"), sink.m_key);

    // A key with no timer changes nothing: after every stored key the stored ones are listed,
    // before one the entries from there on are skipped.
    thread.StopTouch(TPtr<QVDB::IUserSessionManager>(new FakeSessions("host\\zz")));
    thread.StopTouch(TPtr<QVDB::IUserSessionManager>(new FakeSessions("host\\aa")));
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(1, LinesWith("Unable to find session timer: host\\zz"));
    EXPECT_EQ(1, LinesWith("Existing server session: host\\server"));
    EXPECT_EQ(1, LinesWith("Skip Session cleanup: host\\server"));
    thread.StopTouch(sessions);
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(2, LinesWith("Session cleanup: host\\server")); // the skip line above, and this one
    thread.StopTouch(TPtr<QVDB::IUserSessionManager>());
    ASSERT_TRUE(thread.Sync());
    EXPECT_EQ(1, LinesWith("Invalid parameter specified"));
}

} // namespace
